#include "app/LigacaoCliente.h"

#include <QPushButton>

#include "config/BibliotecaTEF.h"
#include "config/ChavesMenu.h"
#include "customers/cadastro/TfrmCADASTROCLIENTE.h"
#include "customers/identificacao/CPFNoPinPad.h"
#include "customers/identificacao/ClientesDb.h"
#include "customers/identificacao/DocumentoDaVenda.h"
#include "customers/identificacao/SaldoAReceber.h"
#include "customers/identificacao/TFRM_entracpfcnpj.h"
#include "customers/pesquisa/TfrmLocalizarclientes.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"
#include "platform/files/BaseFolder.h"
#include "platform/tef/TPdkTEFAPI.h"
#include "platform/types/DocumentNumbers.h"
#include "platform/ui/Dialogs.h"
#include "sale/VendaNaTela.h"
#include "shell/startup/ShellLog.h"

namespace morvela::app {

namespace {

QString QC(const std::string& s) { return QString::fromStdString(s); }
void LogCliente(const QString& t) { shell::registrarLog(t); }

void FalhaCliente(const QString& texto, const std::exception& e) {
  const QString t = texto + QString::fromUtf8(e.what());
  LogCliente(t);
  ui::dialogs().message(t, {}, ui::MessageKind::Error);
}

// TBCONFIGURACOES USA_VOXA anything but 'N': customers are registered in the back office.
bool UsaVoxa(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select first 1 USA_VOXA from TBCONFIGURACOES");
  q.Open();
  return q.Eof() || q.FieldByName("USA_VOXA").IsNull() || q.FieldByName("USA_VOXA").AsString() != "N";
}

}  // namespace

Identificacao AbreIdentificacaoCliente(db::Database& banco, QWidget* dono) {
  Identificacao r;
  try {
    customers::TFRM_entracpfcnpj::Opcoes opcoes;
    opcoes.usaVoxa = UsaVoxa(banco);
    opcoes.log = [](const std::string& t) { LogCliente(QC(t)); };
    // A name nobody has, when the terminal registers its own customers: the customer register.
    QWidget* aberto = dono;
    opcoes.CadastroClientes = [&banco, &aberto] { return customers::AbreCadastroCliente(banco, aberto); };
    customers::TFRM_entracpfcnpj dialogo(banco, std::move(opcoes), dono);
    aberto = &dialogo;
    dialogo.showModal();
    r.documento = dialogo.Documento();
    r.cliente = dialogo.Cliente();
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    FalhaCliente(
        QString::fromUtf8("Erro PDV 21810 - Identificação do cliente - Falha ao abrir a identificação do cliente! "),
        e);
  }
  return r;
}

namespace {

// A register customer onto the open sale, with the document the sale carries.
void AplicaCliente(sale::VendaNaTela& f, db::Database& banco, const customers::ClienteEscolhido& c,
                   const std::string& documento) {
  // A delivery sale keeps the receiver and address of its delivery: the customer brings the
  // document, the code and the credit, and the sale screen names that customer.
  customers::ClienteVenda cliente = f.Venda.ComDestinoDaEntrega(customers::ClienteVendaEscolhido(c, documento));
  if (c.Nome.empty()) cliente.nomeNaTela = cliente.nome;
  f.Venda.DefineCliente(std::move(cliente));
  f.Venda.Valores.Limite_Cliente = c.Limite;
  f.Venda.Marcas.Usa_CashBack = c.Usa_CashBack;
  f.Venda.Valores.Total_Receber = Currency();
  if (c.Limite > Currency()) {
    try {
      f.Venda.Valores.Total_Receber = customers::SaldoAReceberCliente(banco, c.Codigo);
    } catch (const db::DatabaseError& e) {
      if (e.IsConnectionLost()) throw;
      FalhaCliente(QString::fromUtf8("Erro PDV 21811 - Identificação do cliente - Falha ao ler os títulos em aberto do "
                                     "cliente! "),
                   e);
    }
  }
}

// The typed identification: the dialog, then its customer onto the open sale.
void Chama_Rotina_Entra_CPF(sale::VendaNaTela& f, db::Database& banco) {
  f.MostraStatus("Entre com o CPF/CNPJ");
  const Identificacao id = AbreIdentificacaoCliente(banco, f.Janela());
  const customers::DocumentoAvaliado a = customers::AvaliaDocumento(id.documento);
  using A = customers::AvaliacaoDocumento;
  switch (a.avaliacao) {
    case A::Vazio: f.MostraStatus("Caixa Livre"); return;
    case A::TamanhoInvalido:
      f.LimpaStatus();
      ui::dialogs().message(QString::fromUtf8("Atenção Cliente Selecionado possui CPF ou CNPJ Inválido Cadastrado"));
      {
        // The sale keeps no document, as its screen shows: never an earlier one the operator no longer sees.
        customers::ClienteVenda semDocumento = f.Venda.Cliente();
        semDocumento.documento.clear();
        f.Venda.DefineCliente(std::move(semDocumento));  // the screen's document field empties with it
      }
      return;
    case A::CPFInvalido:
    case A::CNPJInvalido: f.MostraStatus(QString::fromUtf8(customers::TextoDaAvaliacao(a.avaliacao))); return;
    case A::CPF:
    case A::CNPJ: break;
  }
  AplicaCliente(f, banco, id.cliente, a.documento);
  f.MostraStatus(QString::fromUtf8(customers::TextoDaAvaliacao(a.avaliacao)));
}

// The register customer of the open sale's code, read again; nullopt when it has none there or the
// read failed (shown and logged as `falha`).
std::optional<customers::ClienteEscolhido> ClienteDoCodigo(db::Database& banco, int codigo, const char* falha) {
  try {
    return customers::ClientePorCodigo(banco, codigo);
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    FalhaCliente(QString::fromUtf8(falha), e);
    return std::nullopt;
  }
}

QString HoraCliente() { return QString::fromStdString(db::HoraAgoraBR()); }

// The PIN pad through the TEF library: the library lives as long as the PIN pad.
class PinPadDaBibliotecaTEF : public tef::PinPadCPFdoTEF {
 public:
  explicit PinPadDaBibliotecaTEF(std::unique_ptr<tef::TPdkTEFAPI> tef)
      : tef::PinPadCPFdoTEF(*tef), tef_(std::move(tef)) {}

 private:
  std::unique_ptr<tef::TPdkTEFAPI> tef_;
};

std::unique_ptr<tef::PinPadCPF> PinPadDoTerminal(const sale::VendaNaTela& f) {
  auto biblioteca = std::make_unique<tef::TPdkTEFAPI>();
  config::ConfiguraBibliotecaTEF(*biblioteca, f.Ajustes().Configuracoes.tef, {},
                                 (files::BaseFolder() / "TEF" / "Troca").string());
  biblioteca->QuandoGravarLog = [](const std::string& linha, bool& tratado) {
    tratado = true;
    LogCliente(QC(linha));
  };
  return std::make_unique<PinPadDaBibliotecaTEF>(std::move(biblioteca));
}

// [F3] on the PIN pad: true when the typed identification must follow.
bool CPFNoPinPad(sale::VendaNaTela& f, const FabricaPinPadCPF& fabrica) {
  std::unique_ptr<tef::PinPadCPF> pinpad = fabrica ? fabrica() : PinPadDoTerminal(f);
  const customers::LeituraCPFPinPad l =
      customers::LeCPFNoPinPad(*pinpad, f.Ajustes().Configuracoes.tef.PortaPinPad);  // other failures leave
  f.Venda.Marcas.Obter_CPF = l.obterCPF;
  if (l.desfecho == customers::DesfechoCPFPinPad::CPF) {
    customers::ClienteVenda cliente = f.Venda.Cliente();
    cliente.documento = l.cpf;
    f.Venda.DefineCliente(std::move(cliente));
  } else {
    f.MostraStatus(QString::fromUtf8(l.status));
  }
  return l.identificacaoDigitada;
}

// A customer chosen for the payment screen with the document it is identified by.
payment::ClienteIdentificado ClienteParaOPagamento(const customers::ClienteEscolhido& c, const std::string& documento) {
  payment::ClienteIdentificado r;
  r.Documento = customers::AvaliaDocumento(documento).documento;
  r.Cliente = customers::ClienteVendaEscolhido(c, r.Documento);
  r.Limite = c.Limite;
  r.Usa_CashBack = c.Usa_CashBack;
  return r;
}

}  // namespace

void LigaIdentificacaoCliente(sale::VendaNaTela& form, db::Database& banco, ConclusaoDoFormulario& conclusao,
                              FabricaPinPadCPF pinpad) {
  sale::VendaNaTela* f = &form;
  // The customer the payment screen handed back ([F12], the sale on account) on the sale screen as
  // [F3] puts it: the register's data by its code, the document the payment screen took. Without a
  // code only the document stands.
  conclusao.ClienteDevolvido = [f, &banco] {
    const int codigo = f->Venda.Cliente().CodigoNumerico();
    customers::ClienteEscolhido c;
    if (codigo != 0) {
      const auto lido = ClienteDoCodigo(banco, codigo,
                                        "Erro PDV 23104 - Identificação do cliente - Falha ao ler o cliente "
                                        "identificado no pagamento! ");
      if (!lido) return;
      c = *lido;
    }
    AplicaCliente(*f, banco, c, f->Venda.Cliente().documento);
  };
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::IdentificaCliente,
                   [f, &banco, pinpad = std::move(pinpad)] {
                     f->LimpaStatus();
                     f->Venda.Marcas.Obter_CPF = false;
                     f->HabilitaBotao(sale::BotaoVenda::IdentificaCliente, false);
                     struct Reabilita {
                       sale::VendaNaTela* f;
                       ~Reabilita() { f->HabilitaBotao(sale::BotaoVenda::IdentificaCliente, true); }
                     } reabilita{f};
                     const QString pedido = QString::number(f->Venda.NumeroPedido());
                     LogCliente("7659 - Entrada CPF F3 - Pedido: " + pedido + " Hora: " + HoraCliente());
                     const config::ChavesMenu chaves = config::LerChavesMenu(banco);
                     if (!customers::UsaCPFNoPinPad(chaves.USA_TEF, chaves.CPF_PINPAD)) {
                       Chama_Rotina_Entra_CPF(*f, banco);
                     } else {
                       bool digitada = false;
                       try {
                         digitada = CPFNoPinPad(*f, pinpad);
                       } catch (...) {
                         // Any other PIN-pad failure: the typed identification, then the failure goes on.
                         f->Venda.Marcas.Obter_CPF = false;
                         Chama_Rotina_Entra_CPF(*f, banco);
                         throw;
                       }
                       if (digitada) Chama_Rotina_Entra_CPF(*f, banco);
                     }
                     f->GuardaEstadoDaVenda();
                     LogCliente("6496 - Saida CPF F3 - CPF: " + QC(docs::MascaraCPF(f->Venda.Cliente().documento)) +
                                "  - Pedido: " + pedido + " Hora: " + HoraCliente());
                   });

  conclusao.ServicosDoPagamento = [f, &banco,
                                   anterior = conclusao.ServicosDoPagamento](payment::ServicosPagamento& servicos) {
    if (anterior) anterior(servicos);
    servicos.IdentificaCliente = [f, &banco]() -> std::optional<payment::ClienteIdentificado> {
      const Identificacao id = AbreIdentificacaoCliente(banco, f->Janela());
      if (id.documento.empty()) return std::nullopt;
      return ClienteParaOPagamento(id.cliente, id.documento);
    };
    // The lookup grid over every customer; the one selected is taken with its own document.
    servicos.LocalizaCliente =
        [f, &banco](payment::TFrmFormaPagamento_API& tela) -> std::optional<payment::ClienteIdentificado> {
      customers::TfrmLocalizarclientes::Opcoes o;
      o.nomeNaVenda = f->Venda.Cliente().nomeNaTela;
      o.log = [](const std::string& t) { LogCliente(QString::fromStdString(t)); };
      customers::TfrmLocalizarclientes grade(banco, o, &tela);
      grade.showModal();
      const customers::SelecaoLocalizada& s = grade.Selecionado();
      if (s.NomeCliente.empty()) return std::nullopt;
      const customers::ClienteEscolhido& c = s.Cliente;
      return ClienteParaOPagamento(c, c.TipoPessoa == "J" || c.CPF.empty() ? c.CGC : c.CPF);
    };
  };
}

sale::ServicosDaVenda ServicosDaIdentificacao(db::Database& banco, sale::ServicosDaVenda servicos) {
  // A restored sale's customer, read again by its code; the document stays the one the sale had.
  servicos.ClienteRecuperado = [&banco, anterior = servicos.ClienteRecuperado](sale::VendaNaTela& form) {
    if (anterior) anterior(form);
    const int codigo = form.Venda.Cliente().CodigoNumerico();
    if (codigo == 0) return;
    const auto c = ClienteDoCodigo(banco, codigo,
                                   "Erro PDV 23101 - Identificação do cliente - Falha ao ler o cliente da venda "
                                   "recuperada! ");
    if (c) AplicaCliente(form, banco, *c, form.Venda.Cliente().documento);
  };
  return servicos;
}

}  // namespace morvela::app
