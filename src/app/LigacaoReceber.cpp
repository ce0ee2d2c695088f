/*
 * Carries a customer's receipt from the fiscal menu's click into the open sale. The click handler
 * checks the sale, reads TIPO_CR and runs one of two modal screens; each path gives back a
 * Recebimento (amount, customer, titles), or nullopt when there is nothing to receive.
 * LancaNaVenda then writes that result into the sale, so a cancelled screen leaves the sale as it
 * was. Failures are shown and logged where they are caught, except a lost connection, which is
 * thrown again through each catch until it leaves the handler.
 */
#include "app/LigacaoReceber.h"

#include <QLabel>
#include <QLineEdit>

#include "cash/TfrmMenuFiscal.h"
#include "config/ConfigIniFile.h"
#include "customers/pesquisa/TFRM_PESQUISA_CLIENTE.h"
#include "customers/receber/ContaCorrenteCliente.h"
#include "customers/receber/ImpressaoTitulo.h"
#include "customers/receber/ListagemContasReceber.h"
#include "customers/receber/RecebimentoNaVenda.h"
#include "customers/receber/TFRM_Contas_Receber.h"
#include "customers/receber/TFrm_Listagem_Contas_Receber.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/print/report/Renderizador.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/Dialogs.h"
#include "sale/VendaNaTela.h"
#include "shell/login/Permissoes.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::app {

namespace {

using customers::receber::Recebimento;

QString QRec(const std::string& s) { return QString::fromStdString(s); }

void AvisoRecebimento(const std::string& texto) {
  ui::dialogs().message(QRec(texto));
  shell::GeraLog(texto);
}

// A database failure of the receipt: a lost connection goes on to the sale form's handler.
void FalhaRecebimento(const std::string& texto, const std::exception& e) {
  // The bare throw resends the exception being handled with its original type, so this function
  // may only be called from inside a catch block; elsewhere it would end the program.
  if (const auto* d = dynamic_cast<const db::DatabaseError*>(&e); d && d->IsConnectionLost()) throw;
  AvisoRecebimento(texto + e.what());
}

// 'C': the current account's amount and its customer.
std::optional<Recebimento> PelaContaCorrente(sale::VendaNaTela& form, db::Database& banco) {
  customers::receber::InteracaoConta i;
  i.Mensagem = AvisoRecebimento;
  i.Log = [](const std::string& t) { shell::GeraLog(t); };
  customers::receber::ContaCorrenteCliente modelo(banco, std::move(i));
  // The screen works on modelo, so modelo is declared first and is destroyed after it.
  customers::receber::TFRM_Contas_Receber tela(modelo, form.Janela());
  tela.showModal();
  // A lost connection closed the screen: nothing of it reaches the sale, and the sale form's notice reconnects.
  tela.LevantaConexaoPerdida();
  // The screen's close gives no result code: a positive amount together with a customer is what
  // counts as a receipt. A zero or negative amount, or no customer, ends quietly.
  if (tela.Vl_Receber() <= Currency() || !tela.Cliente()) return std::nullopt;
  // The title list stays empty here, since the current account is paid as one amount.
  return Recebimento{tela.Vl_Receber(), *tela.Cliente(), {}};
}

// The print panel's receipt or debt confirmation of the current title, on the printer chosen.
void ImprimeTitulo(db::Database& banco, int codigoEmpresa, const customers::receber::PedidoImpressao& p) {
  if (p.a4) return;  // the list prints the 80 mm layouts only
  try {
    // The report is built once and reused below, so all copies carry the same date and time.
    const auto relatorio = customers::receber::RelatorioDoTitulo(banco, p.titulo, codigoEmpresa, db::AgoraLocal());
    if (!relatorio) return;
    auto& saida = print::report::SaidaDoPrograma();
    // Each copy goes out as its own job of 1: copias = 3 sends three jobs, or opens three
    // previews, and 0 does nothing.
    for (int i = 0; i < p.copias; ++i) {
      if (p.preview)
        saida.Visualizar(*relatorio, p.impressora);
      else
        saida.Imprimir(*relatorio, p.impressora, 1);
    }
  } catch (const std::exception& e) {
    // Caught here so that a printer failure is reported and the list stays open; only a lost
    // connection goes further.
    FalhaRecebimento("Erro PDV 22226 - Contas Receber - Ocorreu um erro ao imprimir o título! ", e);
  }
}

// Config.ini [IMPRESSORAS] ENDERECO_IMPRESSORA_REL: the printer the print panel starts on.
QString ImpressoraDosRelatorios() {
  try {
    return QRec(ini::TIniFile(config::CaminhoConfigIni()).ReadString("IMPRESSORAS", "ENDERECO_IMPRESSORA_REL", ""));
  } catch (const std::exception& e) {
    // Logged without a message box: an unreadable file merely leaves the list with no starting
    // printer.
    shell::GeraLog(std::string("Erro PDV 22227 - Contas Receber - Falha ao ler o Config.ini: ") + e.what());
    return {};
  }
}

// 'T': the selected titles with their interest, for their customer.
std::optional<Recebimento> PelaListagem(sale::VendaNaTela& form, db::Database& banco, const QString& usuario,
                                        const PesquisaDeCliente& pesquisa) {
  // The list's buttons follow the permissions of the user the menu authorised.
  customers::receber::PermissoesListagem p;
  {
    // The block ends the query before the list's own reads begin.
    db::Query aux(banco);
    p.novo = shell::RetornaPermissaoUsuario(aux, usuario, 560);
    p.gerarParcelas = shell::RetornaPermissaoUsuario(aux, usuario, 565);
    p.retornoRemessa = shell::RetornaPermissaoUsuario(aux, usuario, 566);
    p.receber = shell::RetornaPermissaoUsuario(aux, usuario, 567);
  }
  // Window the customer search opens over. The callback below captures this variable by reference,
  // so repointing it to the list further down also changes the parent the search gets.
  QWidget* dono = form.Janela();
  customers::receber::InteracaoListagem i;
  i.Mensagem = AvisoRecebimento;
  i.JuroDiario = [&banco] { return customers::receber::LeJuroDiario(banco); };
  // Captures locals of this function by reference, so the callback must not outlive this call.
  i.EscolheCliente = [&pesquisa, &banco, &dono]() -> std::optional<customers::ClienteEscolhido> {
    try {
      return pesquisa ? pesquisa(dono) : customers::AbrePesquisaCliente(banco, dono);
    } catch (const std::exception& e) {
      FalhaRecebimento("Erro PDV 22220 - Contas Receber - Falha ao pesquisar o cliente! ", e);
      // A failed search looks to the list like a search where no customer was chosen.
      return std::nullopt;
    }
  };
  customers::receber::ListagemContasReceber modelo(banco, p, std::move(i));
  // Declared outside the block so that the result survives the screen, which is destroyed before
  // the customer is read and any message is shown.
  std::optional<customers::receber::EntregaListagem> entrega;
  {
    customers::receber::TFrm_Listagem_Contas_Receber tela(modelo, form.Janela());
    // From here the search opens over the list instead of the sale form behind it.
    dono = &tela;
    for (const std::string& n : print::report::NomesImpressoras()) tela.Impressoras << QRec(n);
    tela.ImpressoraPadrao = ImpressoraDosRelatorios();
    // Company 1 stands in when the field is empty, not a number or not positive: "3" gives 3, ""
    // converts to 0 and gives 1.
    const int empresa = form.Codigo_Empresa.toInt() > 0 ? form.Codigo_Empresa.toInt() : 1;
    tela.Imprime = [&banco, empresa](const customers::receber::PedidoImpressao& p) {
      ImprimeTitulo(banco, empresa, p);
    };
    // Called by hand before showModal so that a connection lost in the first read can be raised
    // without showing the list. The printers, default printer and print callback are set before
    // it.
    tela.FormShow();
    tela.LevantaConexaoPerdida();  // met by the first read, the list is not shown
    tela.showModal();
    tela.LevantaConexaoPerdida();
    entrega = modelo.Entrega();
  }
  if (!entrega || entrega->Vl_Receber.IsZero()) return std::nullopt;
  // The list hands over only the customer's code; the full record the sale needs is read here.
  const auto cliente = customers::receber::LeClienteRecebimento(banco, entrega->CODCLIENTE);
  if (!cliente) {
    AvisoRecebimento("Erro PDV 22221 - Contas Receber - O cliente " + std::to_string(entrega->CODCLIENTE) +
                     " dos títulos selecionados não está cadastrado: nada foi recebido.");
    return std::nullopt;
  }
  // Vl_Receber only decided whether there is something to receive; the amount charged in the sale
  // is ValorDaVenda.
  return Recebimento{entrega->ValorDaVenda(), *cliente, entrega->titulos};
}

// The receipt into the open sale: first its item (durable before anything else changes), shown in the banner as
// an entered product is, then the customer, the flag and the titles the settlement reads.
void LancaNaVenda(sale::VendaNaTela& form, const Recebimento& r, bool contaCorrente) {
  try {
    // If this fails, nothing below has run: the flag, customer and titles are unchanged, and the
    // user can try the receipt again.
    form.Entrada().AcrescentaLinhaPronta(customers::receber::LinhaPagamentoBoleto(form.Venda.NumeroPedido(), r.valor));
  } catch (const std::exception& e) {
    FalhaRecebimento("Erro PDV 22222 - Contas Receber - Falha ao lançar o pagamento na venda! ", e);
    return;
  }
  // Set only once the item is in; from now on the click handler refuses a second receipt for this
  // sale.
  form.Venda.Marcas.Pagamento_boleto = true;
  const customers::receber::ClienteRecebimento& c = r.cliente;
  form.Venda.DefineCliente(customers::ClienteVenda{.documento = c.Documento(),
                                                   .codigo = std::to_string(c.CODIGO),
                                                   .nome = c.NOME,
                                                   .endereco = c.ENDERECO,
                                                   .numero = c.NUMERO,
                                                   .complemento = c.COMPL,
                                                   .bairro = c.BAIRRO,
                                                   .cidade = c.CIDADE,
                                                   .uf = c.UF,
                                                   .cep = c.CEP,
                                                   .fone = c.TELEFONE,
                                                   .celular = {},
                                                   .bloqueio = c.BLOQUEADO,
                                                   .nomeNaTela = c.NOME});
  // The new value is computed from the one already held, so this must run once per receipt.
  form.Venda.Valores.Vl_Contas_Receber =
      customers::receber::ContasReceberComRecebimento(form.Venda.Valores.Vl_Contas_Receber, r, contaCorrente);
  // Replaces the whole list; after a current account receipt it becomes empty.
  form.Venda.Titulos = r.titulos;
  // Drawn last, when the customer and amounts are already in place.
  form.Renderiza();
  shell::GeraLog("Contas Receber - Pedido: " + std::to_string(form.Venda.NumeroPedido()) +
                 " Cliente: " + std::to_string(c.CODIGO) + " Valor: " + r.valor.FormatBRNoGrouping(4) +
                 " Títulos: " + std::to_string(r.titulos.size()));
}

// The checks run from cheapest to dearest: open sale, no earlier receipt, then the database read
// of TIPO_CR. Each one that fails tells the user and stops before a screen opens.
void Rxbtn_Receber_ClienteClick(sale::VendaNaTela& form, db::Database& banco, const QString& usuario,
                                const PesquisaDeCliente& pesquisa) {
  if (!form.Venda.Aberta()) {
    AvisoRecebimento("Caixa está fechado! Clique em F1 para abrir o caixa.");
    return;
  }
  // One receipt per sale: the settlement after the payment works from what this one handed over.
  if (form.Venda.Marcas.Pagamento_boleto) {
    AvisoRecebimento(
        "Erro PDV 22223 - Contas Receber - Esta venda já tem um recebimento de cliente; finalize ou cancele a venda "
        "antes de receber outro.");
    return;
  }
  std::string tipo;
  try {
    tipo = customers::receber::LeTipoCR(banco);
  } catch (const std::exception& e) {
    FalhaRecebimento("Erro PDV 22224 - Contas Receber - Falha ao ler TIPO_CR na tabela TBCONFIGURACOES! ", e);
    return;
  }
  // Stays empty for a TIPO_CR other than "C" or "T", and the click then does nothing.
  std::optional<Recebimento> r;
  try {
    if (tipo == "C")
      r = PelaContaCorrente(form, banco);
    else if (tipo == "T")
      r = PelaListagem(form, banco, usuario, pesquisa);
  } catch (const std::exception& e) {
    // Also receives the lost connection raised by either screen, which FalhaRecebimento throws on
    // again instead of showing.
    FalhaRecebimento("Erro PDV 22225 - Contas Receber - Falha no recebimento! ", e);
    return;
  }
  // Kept outside the try because LancaNaVenda reports a failed item under its own error number.
  if (r) LancaNaVenda(form, *r, tipo == "C");
}

}  // namespace

void LigaReceber(sale::VendaNaTela& form, db::Database& banco, cash::GanchosMenuFiscal& menuFiscal,
                 PesquisaDeCliente pesquisa) {
  // The form and database are held by reference and must outlive the menu hook; the search is
  // copied, and may be empty.
  menuFiscal.ReceberClientes = [&form, &banco, pesquisa](const QString& usuario) {
    Rxbtn_Receber_ClienteClick(form, banco, usuario, pesquisa);
  };
}

}  // namespace morvela::app
