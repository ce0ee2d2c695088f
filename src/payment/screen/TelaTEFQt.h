/*
 * Implements the TelaTEF interface for one owner window: questions are answered through return
 * values, while the QR text is left in a public field and announced through the refresh callback.
 */
#pragma once
// The payment screen's side of the card path: the TEF dialogs and the window's event loop.

#include "payment/tef/PagamentoTEF.h"

class QWidget;

namespace morvela::payment {

class TelaTEFQt : public TelaTEF {
 public:
  TelaTEFQt(QWidget* dono, std::function<void()> atualiza) : dono_(dono), atualiza_(std::move(atualiza)) {}
  std::optional<Inclusao> IncluirPagamento(Currency valor) override;
  std::optional<Inclusao> IncluirPagamentoDoTipo(Currency valor, const std::string& codigo) override;
  bool Confirma(const std::string& texto) override;
  void Erro(const std::string& texto) override;
  void MensagemTemporizada(const std::string& texto, int ms) override;
  int Menu(const std::string& titulo, const std::vector<std::string>& opcoes, int selecionado, bool atalhos,
           bool voltar) override;
  std::string Campo(const tef::TPdkTEFDefinicaoCampo& d, bool voltar) override;
  void QRCode(const std::string& dados) override;
  void ProcessaEventos() override;
  void Pausa(int ms) override;
  void Atualiza() override;

  // The last text given to QRCode; it stays until the next call replaces it.
  std::string QRCodeAtual;

 private:
  // Not owned. It is the parent of the dialogs and has to outlive this object unless null.
  QWidget* dono_;
  // May be empty, in which case Atualiza does nothing.
  std::function<void()> atualiza_;
};

}  // namespace morvela::payment
