#pragma once
// The sale screen as the program's wiring sees it: the open sale, the terminal's settings and fiscal
// component it is given (Ajustes()), plus what the wiring does to the screen, each a method. What the form asks
// of the rest of the program is given when it is made (ServicosDaVenda).
// The widgets stay the form's own (TfrmPDV); CriaTelaDeVenda builds the form.
//
// Include as: #include "sale/VendaNaTela.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/AjustesDoPDV.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/types/Currency.h"
#include "sale/ComandosDaVenda.h"
#include "sale/ServicosDaVenda.h"
#include "sale/items/EntradaItem.h"
#include "sale/items/ListaItens.h"
#include "sale/lifecycle/EstadoCaixa.h"
#include "sale/lifecycle/InicioVenda.h"
#include "sale/lifecycle/VendaAberta.h"
#include "shell/login/UsuarioLogado.h"
#include "shell/startup/FormularioPrincipal.h"

class QLineEdit;
class QWidget;

namespace morvela::config {
class ConfigFeedback;
class ConfigIniView;
}  // namespace morvela::config

namespace morvela::sale::touch {
class PainelTouch;
}

namespace morvela::sale {

class VendaNaTela : public shell::FormularioPrincipal {
 public:
  VendaNaTela(db::Database& banco, config::AjustesDoPDV& ajustes);
  VendaNaTela(const VendaNaTela&) = delete;
  VendaNaTela& operator=(const VendaNaTela&) = delete;
  ~VendaNaTela() override = default;

  // The open sale this form renders.
  VendaAberta Venda;

  // The company and the program (the operator and the terminal are the model's: Venda.Operador,
  // Venda.Terminal).
  QString Codigo_Empresa;
  QString Mensagem;  // text of the next daily-log entry
  bool Cadastro_Empresa = false;
  int OldWidth = 0, OldHeight = 0;
  QStringList FRespostalist;  // the scale test's answers, saved beside the program on close

  // The NFC-e certificate serial in use ("Não Instalado" once the missing certificate was reported).
  QString NumeroSerieCertificado;
  // The last service status: true for "Emissão Online".
  bool EmissaoOnline = false;

  // The terminal's settings and the run's fiscal component, made before the form and given to it: the form
  // reads PDV.ini into them as it starts (FormCreate) and Config.ini and TBCONFIGURACOES when it is shown.
  config::AjustesDoPDV& Ajustes() { return ajustes_; }
  const config::AjustesDoPDV& Ajustes() const { return ajustes_; }

  // The operator's commands: the form emits them, the wiring connects to them.
  ComandosDaVenda& Comandos() { return comandos_; }

  // Item entry: the open sale's lines (Cds_Itens) and the entry that fills them from EdtCodigo.
  items::ListaItens& Cds_Itens;
  virtual items::EntradaItem& Entrada() = 0;

  int QuantidadeItens() const { return Venda.QuantidadeItens(); }
  Currency Totvenda() const { return Venda.Total(); }

  // The form as a window: the parent of the dialogs the wiring opens.
  virtual QWidget* Janela() = 0;

  // For the settings panel: what Config.ini's reading applies to this screen, and where the settings
  // readers report (the daily log and the message box).
  virtual std::unique_ptr<config::ConfigIniView> VistaConfigIni() = 0;
  static std::unique_ptr<config::ConfigFeedback> RetornoConfiguracoes();
  // The module switches of TBCONFIGURACOES read again into the command buttons.
  virtual void RecarregaModulos() = 0;
  // After the panel's "&Sair": the terminal number, series and emitter just read reach the sale's model
  // and the screen, and the module switches the buttons.
  virtual void AplicaConfiguracoesLidas() = 0;
  // The screen back to the resolution it had (OldWidth x OldHeight).
  virtual bool VoltaResolucao() = 0;

  // Appends Mensagem to the day's log.
  virtual void GeraLog() = 0;
  // The service status into the status panel (Modo_on_offline).
  virtual void Modo_on_offline() = 0;
  // Keeps the open sale's customer, salesperson, promoter and recorded delivery with it (one write).
  virtual void GuardaEstadoDaVenda() = 0;
  // Keeps the table rung into the open sale with it, inside the caller's unit of work.
  virtual void GuardaMesaDaVenda() = 0;
  // The recorded delivery (Venda.Entrega) onto the sale; its receiver and address back as the sale's
  // customer data after a customer was identified on a delivery sale.
  virtual void AplicaEntrega() = 0;
  virtual void AplicaDestinoDaEntrega() = 0;
  // A failure no command caught: a lost connection opens the one notice; others are logged.
  virtual void ApplicationEvents1Exception(const std::exception& e) = 0;
  // The paid sale ends (without NFC-e: as a 'PEDIDO' with its order receipt) and the next one opens.
  virtual void ConcluiVendaSemNFCe() = 0;
  virtual void ConcluiVenda() = 0;
  // Redraws the screen, or the customer's fields, from the model.
  virtual void Renderiza() = 0;
  virtual void RenderizaCliente() = 0;

  // What the wiring shows on the screen.
  // The status caption shows `texto`, or nothing.
  virtual void MostraStatus(const QString& texto) = 0;
  virtual void LimpaStatus() = 0;
  // The item entry's status caption: `texto`, in red when `emVermelho`, else in the usual colour.
  virtual void MostraStatusDoItem(const QString& texto, bool emVermelho) = 0;
  // The code field shows `texto`.
  virtual void MostraCodigo(const QString& texto) = 0;
  // The code field: emptied; given the focus; given the focus unless the touch panel is in use
  // (Config.ini CheckBoxUsaPainelTouch), where the panel keeps it.
  virtual void LimpaCodigo() = 0;
  virtual void FocaCodigo() = 0;
  virtual void FocaCodigoSemPainel() = 0;
  // The product line emptied: code, unit price, amount and quantity.
  virtual void LimpaLinhaDoProduto() = 0;
  // The quantity field emptied.
  virtual void LimpaQuantidade() = 0;
  // The sale's total field: the amount, or empty for a zero total.
  virtual void MostraTotal(Currency total) = 0;
  // The item count caption.
  virtual void MostraQuantidadeDeItens(const QString& texto) = 0;
  // The back-office "server offline" notice shown or hidden.
  virtual void MostraRetaguardaOffline(bool offline) = 0;
  // A command button enabled or disabled.
  virtual void HabilitaBotao(BotaoVenda botao, bool habilitado) = 0;
  // A command button's tip.
  virtual void DicaDoBotao(BotaoVenda botao, const QString& dica) = 0;
  // The sale's note field (Edit3): its text.
  virtual QString Observacao() const = 0;
  // The settings panel's key rules on the note field: only the keys they accept type there, and Enter gives
  // the code field the focus unless the touch panel keeps it (FocaCodigoSemPainel).
  virtual void FiltraTeclasDaObservacao() = 0;
  // The index of the item list's current line; -1 when none is.
  virtual int LinhaAtualDosItens() const = 0;
  // The code typed in the code field (EdtCodigo), without surrounding blanks.
  virtual QString CodigoDigitado() const = 0;
  // The touch panel in the screen's button panel (PanelVendaBotoes), made there on first use; the form owns it.
  virtual touch::PainelTouch& PainelTouchDaTela() = 0;

 protected:
  config::AjustesDoPDV& ajustes_;

 private:
  ComandosDaVenda comandos_;
};

// The sale form over `banco` and the terminal's `ajustes` (which must outlive it), asking `servicos` what it
// needs of the rest of the program.
std::unique_ptr<VendaNaTela> CriaTelaDeVenda(db::Database& banco, config::AjustesDoPDV& ajustes,
                                             ServicosDaVenda servicos = {}, QWidget* parent = nullptr);

}  // namespace morvela::sale
