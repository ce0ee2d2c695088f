// The payment screen's commands: each logs its line, asks what it needs and hands the rule to
// the model.

#include "customers/identificacao/SaldoAReceber.h"
#include "payment/screen/DialogosPagamento.h"
#include "payment/screen/TFRM_Entra_Vale_Troca.h"
#include "payment/screen/TFrmFormaPagamento_API.h"

#include "platform/db/UnitOfWork.h"
#include "platform/types/DocumentNumbers.h"
#include "platform/ui/Dialogs.h"
#include "shell/login/Permissoes.h"
#include "shell/login/SupervisorAuthorisation.h"

#include <QLineEdit>
#include <QTableWidget>

namespace morvela::payment {

namespace {
QString indisponivel(const QString& comando) {
  return comando + QString::fromUtf8(" ainda não disponível nesta versão.");
}

// The time of Agora() is cut down to its day, because a gift voucher is marked as received with a
// date and not with an instant.
db::Date hoje() { return db::Date(std::chrono::floor<std::chrono::days>(Agora())); }
}  // namespace

// Asks for the permission in the name of the operator logged in at this screen. The optional
// porSupervisor becomes true only when the operation was authorised by someone other than that
// operator; a refusal sets it to false, so it must be read together with the return value.
bool TFrmFormaPagamento_API::autoriza(int permissao, bool* porSupervisor) {
  const shell::Autorizacao a =
      shell::AutorizaOperacao(banco_, QString::fromStdString(Dados.CodigoUsuario), permissao, this);
  if (porSupervisor) *porSupervisor = a.autorizado && !a.peloOperador;
  return a.autorizado;
}

// One press does as little as it can: with a discount panel open it only closes that panel, and
// only with none open does it leave. Leaving goes in a fixed order: cards are reversed, the
// order's entries are deleted, then reject() closes the screen.
void TFrmFormaPagamento_API::btn_SairClick() {
  const QString pedido = QString::number(modelo_.NumeroPedido);
  // This branch does not return. After the model has resumed from the cancelled card, the same
  // press goes on to the card check and to Sair().
  if (venda_.Status == TStatusVenda::stsCancelada) {
    logVenda("2221 - ESC do FormaPagamento_API - Cancelamento transação TEF - Pedido: " + pedido +
             " Hora: " + horaAgora());
    modelo_.RetomaAposCancelamentoTEF();
    DBG_Forma->setFocus();
  }
  // Leaving unpaid takes back the cards this sale charged: nothing else would undo them once
  // the screen is gone. A card the provider does not take back keeps the screen open.
  if (modelo_.Painel() == PainelDesconto::Nenhum && !estornaCartoes()) {
    // estornaCartoes() stops at the first kind of card it cannot reverse and starts with TEF. TEF
    // transactions still approved here are therefore the cause, and an empty list means that the
    // SmartTEF refund failed.
    const QString texto =
        !tef_->TransacoesAprovadas().empty()
            ? QString::fromUtf8(
                  "Erro PDV 20707 - Forma Pagamento API - Transações TEF aprovadas não foram canceladas "
                  "pelo provedor; conclua a venda ou tente sair novamente. Pedido: ") +
                  pedido
            : QString::fromUtf8(
                  "Erro PDV 20710 - Forma Pagamento API - Pagamentos SmartTEF aprovados não foram "
                  "estornados; conclua a venda ou tente sair novamente. Pedido: ") +
                  pedido;
    ui::dialogs().message(texto);
    logVenda(texto);
    Exibe();
    DBG_Forma->setFocus();
    return;
  }
  // Sair() closes an open panel in the model and tells which one it was. Both panel cases return
  // here, so nothing below runs while a discount was being typed.
  switch (modelo_.Sair()) {
    case AcaoSair::FechaPainelValor:
      logVenda("2245 - ESC do FormaPagamento_API - Cancelamento Painel Desconto F6 - Pedido: " + pedido +
               " Hora: " + horaAgora());
      DBG_Forma->setFocus();
      return;
    case AcaoSair::FechaPainelPercentual:
      logVenda("2254 - ESC do FormaPagamento_API - Cancelamento Painel Desconto F5 - Pedido: " + pedido +
               " Hora: " + horaAgora());
      DBG_Forma->setFocus();
      return;
    case AcaoSair::SaiSemPagar: break;
  }
  // The deletion waits until the cards have been reversed. A screen kept open by a card that was
  // not taken back therefore still has the order's entries in the database.
  try {
    ApagaLancamentosDoPedido(banco_, modelo_.NumeroPedido);
  } catch (const std::exception& e) {
    falha(QString::fromUtf8("Erro PDV 9501 - Ocorreu um erro no Forma Pagamento API ao deletar os lançamentos do "
                            "pedido (caixa, títulos e baixas)! "),
          e);
  }
  logVenda("2213 - ESC do FormaPagamento_API - Saída de pagina - Pedido: " + pedido + " Hora: " + horaAgora());
  reject();
}

// Returns true when no approved card is left, which includes a sale that never had one. TEF goes
// first, and if it fails the SmartTEF payments are not touched, so a later attempt finds them
// still listed.
bool TFrmFormaPagamento_API::estornaCartoes() {
  const QString pedido = QString::number(modelo_.NumeroPedido);
  if (!tef_->TransacoesAprovadas().empty()) {
    logVenda("20706 - Saída do FormaPagamento_API com transações TEF aprovadas - cancelando - Pedido: " + pedido +
             " Hora: " + horaAgora());
    tef_->CancelarVenda();
    // Success is judged by reading the list again after CancelarVenda(): a single transaction
    // still approved counts as failure.
    if (!tef_->TransacoesAprovadas().empty()) return false;
    modelo_.RetomaAposCancelamentoTEF();
  }
  if (!TransacoesSmartTEF.empty()) {
    logVenda("20709 - Saída do FormaPagamento_API com pagamentos SmartTEF aprovados - estornando - Pedido: " + pedido +
             " Hora: " + horaAgora());
    // Without a refund service the payments would stay charged, so its absence is treated like a
    // refund that failed.
    if (!servicos_.EstornaCartoesTEF || !servicos_.EstornaCartoesTEF(*this)) return false;
  }
  return true;
}

// Gives the keys back after a card was abandoned and marks the sale as cancelled, the status
// btn_SairClick looks for to make the model resume. F2 and F3 are not among the keys enabled here.
void TFrmFormaPagamento_API::CancelaInclusaoPagamento() {
  venda_.Status = TStatusVenda::stsCancelada;
  for (Botao b : {Botao::F4, Botao::F5, Botao::F6, Botao::F7, Botao::F8, Botao::F9, Botao::F10, Botao::F11, Botao::F1})
    modelo_.Habilita(b, true);
  Exibe();
  DBG_Forma->setFocus();
}

// The instalment service works on this screen directly and reports through the model:
// controle_parcelado set means the sale can be completed at once, by the same route and with the
// same checks as F4.
void TFrmFormaPagamento_API::btn_CrediarioClick() {
  logVenda(" 2683 - Pressionado Parcelamento  F3");
  if (!servicos_.VendaPrazo) {
    ui::dialogs().message(indisponivel("Venda a prazo"));
    return;
  }
  servicos_.VendaPrazo(*this);
  if (modelo_.controle_parcelado) btn_FinalizaClick();
}

// The single way to complete a sale; the cash, instalment and card commands end here too. Each
// step may stop it: the model's check, the card confirmation, then the storing. The screen closes
// with accept() only after all three have passed.
void TFrmFormaPagamento_API::btn_FinalizaClick() {
  if (!modelo_.PodeFinalizar()) {
    DBG_Forma->setFocus();
    return;
  }
  // A card that settles part of the sale is confirmed before the sale is stored; declined, it is
  // undone and its amount is owed again.
  if (!tef_->ConfirmaCartoesDaVenda()) {
    Exibe();
    DBG_Forma->setFocus();
    return;
  }
  logVenda(" 1118 - Finalização do Pagamento no FormaPagamento_API - Pedido: " + QString::number(modelo_.NumeroPedido) +
           " Valor Pago R$:" + QString::fromStdString(modelo_.Vl_Pago.FormatBR()) + " Hora: " + horaAgora());
  // The NSU numbers are collected before the unit of work starts, so no database transaction stays
  // open while a dialog waits for the operator. Each number is stored by line index, so the
  // payment lines must not be reordered inside the loop.
  for (std::size_t linha : modelo_.LinhasQuePedemNSU(config_.NSU)) {
    const FormaPagamento& f = modelo_.Formas()[linha];
    QString nsu;
    // A PedeNSU service, when set, replaces the dialog and gets the whole payment line instead of
    // just its ESPECIE.
    if (servicos_.PedeNSU) {
      nsu = servicos_.PedeNSU(f);
    } else {
      TFrm_Entra_NSU dialogo(config_.TIPO_TEF, QString::fromStdString(f.ESPECIE), this);
      dialogo.showModal();
      nsu = dialogo.NSU();
    }
    modelo_.DefineNSU(linha, nsu.toStdString());
  }
  // F4 is off while the sale is being written, and a failed write turns it on again so the
  // operator can retry.
  modelo_.Habilita(Botao::F4, false);
  if (!gravaFinalizacao()) {
    modelo_.Habilita(Botao::F4, true);
    return;
  }
  // Stored (the unit of work committed): its cards are no longer open.
  tef_->VendaConcluida();
  // The status changes only once the sale is stored; a failed attempt returns earlier and leaves
  // it as it was.
  venda_.Status = TStatusVenda::stsFinalizada;
  modelo_.Finaliza_venda = true;
  accept();
}

// Writes the voucher marks and the payment as one unit and returns true only when it was
// committed. A false result covers a voucher used elsewhere, an order found to be paid already and
// any other failure; each has been dealt with here, so the caller shows no message of its own.
bool TFrmFormaPagamento_API::gravaFinalizacao() {
  bool escrita = false;  // every write done: what fails now is the commit
  // Cleared at each attempt, so a doubt left by an earlier commit does not carry over to this one.
  commitIncerto_ = false;
  try {
    // The marks and the payment stand or fall together. If the exchange voucher is marked and the
    // gift voucher then throws ValeJaUtilizado, the first mark is not kept either.
    db::RunInUnitOfWork(banco_, [this, &escrita] {
      if (modelo_.controle_vale_troca) MarcaValeTrocaRecebido(banco_, modelo_.Numero_Vale_Troca, modelo_.NumeroPedido);
      if (modelo_.controle_vale_Presente)
        MarcaValePresenteRecebido(banco_, modelo_.Numero_Vale_Presente, hoje(), modelo_.NumeroPedido);
      if (servicos_.GravaPagamento) servicos_.GravaPagamento(*this);
      escrita = true;
    });
  } catch (const ValeJaUtilizado& e) {
    // Taken on another terminal since it was checked: no longer deducted here.
    ui::dialogs().message(QString::fromUtf8("Erro PDV 9502 - Forma de Pagamento API - ") + QString::fromUtf8(e.what()) +
                          QString::fromUtf8(" - Favor Verificar"));
    Mensagem = QString::fromUtf8("Erro PDV 9502 - Forma de Pagamento API - ") + QString::fromUtf8(e.what());
    Geralog();
    // The kind of voucher is read from the start of the exception's text. Rewording that message
    // would make RetiraVale() take the wrong voucher off the sale.
    const bool presente = QString::fromUtf8(e.what()).startsWith("Vale Presente");
    modelo_.RetiraVale(presente);
    return false;
  } catch (const std::exception& e) {
    const auto* d = dynamic_cast<const db::DatabaseError*>(&e);
    const bool semConexao = d && d->IsConnectionLost();
    // The outcome is in doubt only when both hold: all writes were done and the connection was
    // lost. A connection lost during the writes means that no commit had been reached.
    commitIncerto_ = escrita && semConexao;
    // Refused because the order is paid already (stored by a commit whose reply a lost connection swallowed): its
    // cards are in it, and the sale leaves the screen as a stored one.
    bool pago = false;
    // The order is looked up only while there is a connection to ask; with the connection lost,
    // the original error is shown.
    if (!semConexao) {
      try {
        pago = PedidoJaPago(banco_, modelo_.NumeroPedido);
      } catch (const std::exception&) {
        // Not known: the failure is shown as it is.
      }
    }
    if (pago) {
      // Returning false keeps btn_FinalizaClick from adding its own closing steps to what was done
      // for the stored sale here.
      vendaGravadaComCartoes(QString::fromUtf8(e.what()));
      return false;
    }
    falha(QString::fromUtf8("Erro PDV 9503 - Forma de Pagamento API - Falha ao gravar o pagamento: "), e);
    return false;
  }
  // The vouchers are forgotten only after the commit. After a general failure they stay in the
  // model, so the next F4 marks them again.
  modelo_.Numero_Vale_Troca.clear();
  modelo_.controle_vale_troca = false;
  modelo_.Numero_Vale_Presente.clear();
  modelo_.controle_vale_Presente = false;
  return true;
}

// Permission comes before the panel opens, so a refusal changes nothing in the model. The field's
// text is selected so that typing replaces the old percentage.
void TFrmFormaPagamento_API::btn_DescontoPercClick() {
  logVenda(" 3373 - Pressionado Pressionado Desconto Percentual - F5");
  if (!autoriza(shell::PERMISSAO_DESCONTO)) return;
  modelo_.AbreDescontoPercentual();
  Exibe();
  Edt_desconto->setFocus();
  Edt_desconto->selectAll();
}

// Works as F5 does and needs the same permission, but opens the panel for an amount in money.
void TFrmFormaPagamento_API::btn_DescontoRealClick() {
  logVenda(" 3231 - Pressionado Pressionado Desconto Real - F6");
  if (!autoriza(shell::PERMISSAO_DESCONTO)) return;
  modelo_.AbreDescontoValor();
  Exibe();
  Edt_desconto_real->setFocus();
  Edt_desconto_real->selectAll();
}

// Serves both voucher kinds; presente selects the gift voucher. The dialog checks the number
// against the database, and the model then deducts the value.
void TFrmFormaPagamento_API::abreVale(bool presente) {
  // The key of a voucher already deducted offers to take it off the sale: it is then not marked
  // used at [F4] and keeps its value for another sale.
  const std::string numero = presente ? modelo_.Numero_Vale_Presente : modelo_.Numero_Vale_Troca;
  if ((presente ? modelo_.controle_vale_Presente : modelo_.controle_vale_troca) && !numero.empty()) {
    const QString nome = QString::fromUtf8(presente ? "Vale Presente" : "Vale Troca");
    const Currency valor = presente ? modelo_.Vl_Presente : modelo_.Vl_Troca;
    // Answering no does not end the command: the entry dialog still opens, so another voucher can
    // be given.
    if (MensagemConfirmacao(QString::fromUtf8("Retirar o %1 nº %2 de R$ %3 desta venda?")
                                .arg(nome, QString::fromStdString(numero), QString::fromStdString(valor.FormatBR())))) {
      logVenda("20717 - " + nome +
               " retirado da venda no FormaPagamento_API - Pedido: " + QString::number(modelo_.NumeroPedido) +
               " Vale: " + QString::fromStdString(numero) + " Hora: " + horaAgora());
      modelo_.RetiraVale(presente);
      DBG_Forma->setFocus();
      return;
    }
  }
  modelo_.PainelValeCaption = presente ? "(-) Vale Presente" : "(-) Vale Troca";
  // Remembers whether the panel was already showing for an earlier voucher, so that cancelling or
  // a refusal can put it back.
  const bool jaHavia = modelo_.PainelValeVisivel;
  modelo_.PainelValeVisivel = true;
  Exibe();
  // Numbers of both kinds go to the dialog as already belonging to this sale; with one exchange
  // voucher and no gift voucher the set holds one entry.
  std::set<std::string> daVenda;
  for (const std::string* n : {&modelo_.Numero_Vale_Troca, &modelo_.Numero_Vale_Presente})
    if (!n->empty()) daVenda.insert(*n);
  auto confere = [this, presente](const std::string& numero) {
    return presente ? ConfereValePresente(banco_, numero) : ConfereValeTroca(banco_, numero);
  };
  TFRM_Entra_Vale_Troca dialogo(presente, Dados.TipoTEF, confere, daVenda, this);
  dialogo.showModal();
  if (!dialogo.Aceito()) {
    modelo_.PainelValeVisivel = jaHavia;
    // The caption was overwritten before the dialog opened and is worked out again from what is
    // deducted. With both kinds in the sale, the gift voucher's caption is used.
    if (jaHavia) modelo_.PainelValeCaption = modelo_.controle_vale_Presente ? "(-) Vale Presente" : "(-) Vale Troca";
    // Called after the panel has been restored, so whatever it raises finds the screen as it was
    // before the command.
    dialogo.LevantaConexaoPerdida();
    return;
  }
  if (presente) {
    modelo_.AplicaValePresente(dialogo.Vale().valor, dialogo.Vale().numero);
  } else if (!modelo_.AplicaValeTroca(dialogo.Vale().valor, dialogo.Vale().numero)) {
    // Refused (its message shown): the panel as it was.
    modelo_.PainelValeVisivel = jaHavia;
    if (jaHavia) modelo_.PainelValeCaption = modelo_.controle_vale_Presente ? "(-) Vale Presente" : "(-) Vale Troca";
  }
  DBG_Forma->setFocus();
}

void TFrmFormaPagamento_API::btn_ValeTrocaClick() {
  logVenda(" 3287 - Pressionado Vale Troca - F7");
  abreVale(false);
}

void TFrmFormaPagamento_API::btn_ValePresenteClick() {
  logVenda(" 2344 - Pressionado Vale Presente - F11");
  abreVale(true);
}

// Cash completes the sale only if the model agrees; otherwise the screen stays open. F4's checks
// still apply afterwards.
void TFrmFormaPagamento_API::btn_DinheiroClick() {
  if (modelo_.FinalizaDinheiro()) btn_FinalizaClick();
}

// Needs both the permission and the operator's confirmation before the service charge is removed.
void TFrmFormaPagamento_API::btn_CancelaServicoClick() {
  logVenda(" 2879 - Pressionado Cancela Serviço - F9");
  if (!autoriza(shell::PERMISSAO_CANCELAR_TAXA_SERVICO)) return;
  if (!MensagemConfirmacao(QString::fromUtf8("Tem certeza que deseja cancelar a Taxa de Serviço?"))) return;
  modelo_.RemoveTaxaServico();
  DBG_Forma->setFocus();
}

void TFrmFormaPagamento_API::btn_AlteraServicoClick() {
  logVenda(" 3126 - Pressionado Altera Serviço - F10");
  bool porSupervisor = false;
  if (!autoriza(shell::PERMISSAO_ALTERAR_TAXA_SERVICO, &porSupervisor)) return;
  if (!MensagemConfirmacao(QString::fromUtf8("Tem certeza que deseja alterar a Taxa de Serviço?"))) return;
  TFrm_Entra_Servico dialogo(this);
  dialogo.showModal();
  // The dialog returns a plain number, so its values must keep matching those of TipoServico.
  const auto tipo = static_cast<ModeloPagamento::TipoServico>(dialogo.Tipo());
  // The model is told whether a supervisor gave the permission, so its rule can depend on who
  // authorised the change.
  modelo_.AlteraTaxaServico(dialogo.Valor(), tipo, porSupervisor);
}

// An unknown customer code ends the command without a message and leaves the cashback fields
// alone. The dialog gets the balance still open, and the amount it returns is applied only if the
// operator chose to use it.
void TFrmFormaPagamento_API::cashbackDoCliente(const std::string& codigo) {
  const std::optional<ClienteCashback> cliente = LeClienteCashback(banco_, codigo);
  if (!cliente) return;
  modelo_.Usa_CashBack = cliente->USA_CASHBACK == "S";
  TFrm_CashBack dialogo(*cliente, modelo_.Vl_saldo, this);
  dialogo.showModal();
  modelo_.Valor_utilizado_Cashback = dialogo.Valor_utilizado;
  if (dialogo.Valor_utilizado && modelo_.AplicaCashback(dialogo.valor_Cash)) DBG_Forma->setFocus();
}

void TFrmFormaPagamento_API::identificaCliente() {
  if (!servicos_.IdentificaCliente) {
    ui::dialogs().message(indisponivel(QString::fromUtf8("Identificação do cliente")));
    return;
  }
  // An empty result means that nobody was identified, and the customer already on the sale stays.
  const std::optional<ClienteIdentificado> r = servicos_.IdentificaCliente();
  if (r) aplicaClienteIdentificado(*r);
}

void TFrmFormaPagamento_API::localizaCliente() {
  logVenda(" 2924 - Pressionado Localizar Cliente - Ctrl+L");
  if (!servicos_.LocalizaCliente) {
    ui::dialogs().message(indisponivel(QString::fromUtf8("Localização do cliente")));
    return;
  }
  const std::optional<ClienteIdentificado> r = servicos_.LocalizaCliente(*this);
  if (r) aplicaClienteIdentificado(*r);
}

// The document is judged before anything is copied, so a customer with an unusable CPF or CNPJ
// leaves the previous one on the sale.
void TFrmFormaPagamento_API::aplicaClienteIdentificado(const ClienteIdentificado& identificado) {
  const ClienteIdentificado* r = &identificado;
  const docs::DocumentoAvaliado doc = docs::AvaliaDocumento(r->Documento);
  using A = docs::AvaliacaoDocumento;
  switch (doc.avaliacao) {
    case A::Vazio:
    case A::TamanhoInvalido:
      linhaProduto({});
      ui::dialogs().message(QString::fromUtf8("Atenção Cliente Selecionado possui CPF ou CNPJ Inválido Cadastrado"));
      return;
    case A::CPFInvalido:
    case A::CNPJInvalido: linhaProduto(QString::fromUtf8(docs::TextoDaAvaliacao(doc.avaliacao))); return;
    case A::CPF:
    case A::CNPJ: break;
  }
  // Only the CPF is confirmed on the product line; a CNPJ leaves the line as it was.
  if (doc.avaliacao == A::CPF)
    linhaProduto("CPF OK");
  else
    LinhaProdutoVenda.clear();
  modelo_.Cliente = r->Cliente;
  // Must follow the copy of the whole customer, which would otherwise overwrite the evaluated
  // document with the one from the record.
  modelo_.Cliente.documento = doc.documento;
  modelo_.Usa_CashBack = r->Usa_CashBack;
  ClienteDaVenda = *r;
  // The amount already owed is queried only for a customer with a credit limit above zero.
  if (r->Limite > Currency()) Total_Receber = customers::SaldoAReceberCliente(banco_, r->Cliente.codigo);
}

// The text is kept in the screen even when no service is there to display it.
void TFrmFormaPagamento_API::linhaProduto(const QString& texto) {
  LinhaProdutoVenda = texto;
  if (servicos_.MostraLinhaProduto) servicos_.MostraLinhaProduto(texto);
}

void TFrmFormaPagamento_API::btn_CashBackClick() {
  logVenda(" 2923 - Pressionado CashBack - F12");
  if (!modelo_.Cliente.codigo.empty()) {
    cashbackDoCliente(modelo_.Cliente.codigo);
    return;
  }
  identificaCliente();
  // The code is tested again because identification can be unavailable, be abandoned or end in a
  // refused document, each of which leaves it empty.
  if (!modelo_.Cliente.codigo.empty()) cashbackDoCliente(modelo_.Cliente.codigo);
}

void TFrmFormaPagamento_API::btn_GavetaClick() {
  logVenda(" 2786 - Pressionado Abre Gaveta");
  if (servicos_.AbreGaveta)
    servicos_.AbreGaveta();
  else
    ui::dialogs().message(indisponivel("Abertura da gaveta"));
}

}  // namespace morvela::payment
