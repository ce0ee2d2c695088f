#pragma once
// The commands the operator gives on the sale screen (a key or a button), each a signal. The sale
// form owns one and emits the signal; the program's wiring (and a test) connects what carries the
// command out. A command nobody connected to is not available: the form says so on the screen.
//
// Include as: #include "sale/ComandosDaVenda.h"

#include <QMetaMethod>
#include <QObject>

namespace morvela::sale {

class ComandosDaVenda : public QObject {
  Q_OBJECT

 public:
  using Comando = void (ComandosDaVenda::*)();

  explicit ComandosDaVenda(QObject* parent = nullptr) : QObject(parent) {}

  // True when something is connected to `comando`.
  bool Atendido(Comando comando) const { return isSignalConnected(QMetaMethod::fromSignal(comando)); }

 Q_SIGNALS:
  void PesquisaProduto();        // [F2]
  void IdentificaCliente();      // [F3]
  void Pagamento();              // [F4] and the hand-over of [F10] (payment screen)
  void CancelaItem();            // [F6]
  void AlteraQuantidade();       // [F8]
  void MenuFiscal();             // [F11]
  void Orcamentos();             // [F12]
  void Gaveta();                 // [END]: the cash drawer (printing)
  void Vendedor();               // "Vendedor"
  void Cardapio();               // "Mesas/Comandas"
  void TeleEntrega();            // "Tele-Entrega"
  void DescontoItem();           // Ctrl+D
  void InfoCozinha();            // Ctrl+S
  void TransmiteContingencia();  // the reprint and retransmission form
};

}  // namespace morvela::sale
