// The printouts behind the real sale form: [END] opens the drawer, [F10] takes the day's
// ticket and, once the order is stored, prints its receipt on the configured port.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/LigacaoImpressos.h"
#include "platform/db/DatabaseError.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "sale/items/LinhaItem.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/FormularioDeVenda.h"

using namespace morvela;

namespace {

// Runs the printouts behind a real sale form against a test database, with scripted dialogs, and
// checks what reaches the printer. The printouts object is made first, the form is built with the
// services taken from it, and it is then tied back to the finished form. Tests press keys on the
// form or call the end-of-sale printing directly. Output is read either as raw bytes from files in
// the temporary home or through a collector set as the program's report output, which is shared by
// the whole process and so is set back to null after the printing.
std::string Ler(const std::filesystem::path& p) {
  std::stringstream s;
  s << std::ifstream(p, std::ios::binary).rdbuf();
  return s.str();
}

// The termination state lives outside the fixture, so it is reset on both sides of a test: one
// test's request to end the program must not reach the next.
class FormWiring : public ::testing::Test {
 protected:
  FormWiring() { ui::resetTermination(); }
  ~FormWiring() override { ui::resetTermination(); }
  void SetUp() override {
    // The port is a plain file in the temporary home, so what is printed on it can be read back as
    // text.
    home.writePdvIni("[CONFIG]\nModelo=0\nPorta=" + (home.path() / "cupom.txt").string() + "\nLinhas=0\n");
    // The form takes its services from this object, so it has to exist before the form;
    // LigaImpressos needs the form, so it comes last.
    ligacao = app::CriaImpressos(base.db());
    form = std::make_unique<morvela::testsupport::FormularioDeVenda>(base.db(), app::ServicosDosImpressos(ligacao));
    form->recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
    form->NumeroSerieCertificado = "123";
    app::LigaImpressos(*form, ligacao);
    // Pauses are noted instead of waited for, which keeps the test quick and lets it count them.
    ligacao->SetEspera([this](std::chrono::milliseconds ms) { esperas.push_back(ms); });
  }
  // Members are destroyed in reverse order, so the form goes while the scripted dialogs, the
  // database and the temporary home are still there.
  shelltest::TempHome home;
  shelltest::ShellTestDatabase base;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  std::unique_ptr<sale::TfrmPDV> form;
  std::shared_ptr<app::ImpressosDoFormulario> ligacao;
  std::vector<std::chrono::milliseconds> esperas;
};

TEST_F(FormWiring, EndKeyOpensTheDrawer) {
  form->Ajustes().Configuracoes.configIni.chkAbrirGaveta = true;
  form->Ajustes().Configuracoes.configIni.EndGaveta = (home.path() / "gaveta").string();
  // Model 5 is set in memory over the 0 written to the ini file; the bytes expected below belong
  // to this model.
  form->Ajustes().Configuracoes.pdvIni.cbxModelo = 5;
  form->FormKeyDown(Qt::Key_End, Qt::NoModifier);
  // The whole file is compared, so an extra byte before or after these seven (the last two being
  // CR and LF) fails the test.
  EXPECT_EQ(Ler(home.path() / "gaveta"), std::string("\x1B\x26\x30\x0C\x30\r\n", 7));
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
}

TEST_F(FormWiring, F10TakesTheTicketAndPrintsTheStoredOrdersReceipt) {
  // The payment screen stands in: it finishes the sale without NFC-e with the change it gave.
  QObject::connect(&form->Comandos(), &sale::ComandosDaVenda::Pagamento, [this] {
    // The change has to be in place before the sale is concluded: the 3 units set here are the
    // 3,00 looked for on the receipt.
    form->Venda.Valores.Valor_Troco_Pedido = Currency::FromUnits(3);
    form->ConcluiVendaSemNFCe();
  });
  form->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
  // [F1] opened the order; its number ties the hand-made line below to it.
  const int pedido = form->Venda.NumeroPedido();
  ASSERT_GT(pedido, 0);
  sale::items::LinhaItem l;
  l.NROPED = pedido;
  l.CODPRODUTO = 100;
  l.DESCRICAO = "PRODUTO";
  l.QUANTIDADE = Currency::FromUnits(1);
  // The line is filled by hand, so its amounts have to agree: 1 x 5 = 5 in all three fields.
  l.PRECO = l.TOTAL = l.VALOR_TOTAL = Currency::FromUnits(5);
  form->Cds_Itens.Acrescenta(l);
  form->FormKeyDown(Qt::Key_F10, Qt::NoModifier);
  // The count starts at 1, so this relies on no earlier ticket having been taken in this database.
  EXPECT_EQ(form->Venda.Senha.numero, "1");
  const std::string cupom = Ler(home.path() / "cupom.txt");
  // The number is padded with zeros to eight digits: order 12 is looked for as 00000012. The sum
  // holds for numbers of up to eight digits.
  EXPECT_NE(cupom.find("PEDIDO: " + std::string(8 - std::to_string(pedido).size(), '0') + std::to_string(pedido)),
            std::string::npos)
      << cupom;
  EXPECT_NE(cupom.find("VALOR TROCO    R$     3,00"), std::string::npos) << cupom;
  EXPECT_EQ(esperas.size(), 2u);
}

// Keeps the report printouts in the order they were made.
class Relatorios : public print::report::SaidaRelatorios {
 public:
  // Printing and previewing go to the same list, so a test sees the order of the reports but not
  // which of the two ways each one took.
  void Imprimir(const print::report::Relatorio& r, const std::string&, int) override { titulos.push_back(r.Titulo()); }
  void Visualizar(const print::report::Relatorio& r, const std::string&) override { titulos.push_back(r.Titulo()); }
  std::vector<std::string> titulos;
};

// Keeps the text of each report printed.
class Textos : public print::report::SaidaRelatorios {
 public:
  void Imprimir(const print::report::Relatorio& r, const std::string&, int) override {
    // The text is taken during the call, so the collector keeps no reference to a report that may
    // be gone afterwards.
    textos.push_back(r.TextoPlano());
  }
  void Visualizar(const print::report::Relatorio& r, const std::string&) override { textos.push_back(r.TextoPlano()); }
  std::vector<std::string> textos;
};

TEST_F(FormWiring, TheTailOfACompletedSalePrintsTicketDebtAndDeliveryInOrder) {
  auto relatorios = std::make_shared<Relatorios>();
  print::report::SetSaidaDoPrograma(relatorios);
  form->Ajustes().Configuracoes.tabela.Chk_Imprime_Via_Cliente = true;  // IMP_DIV 'S'
  form->Ajustes().Configuracoes.configIni.CB_Emite_Senha = true;
  form->Venda.Senha.numero = "7";
  form->Venda.Senha.infoCozinha = "SEM CEBOLA";
  // The mark on the sale is set as well as the request's teleEntrega field, because the test also
  // checks that printing clears the mark.
  form->Venda.Marcas.Tem_Tele_Entrega = true;
  form->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
  const int pedido = form->Venda.NumeroPedido();
  // No customer: the cashback statement has nobody to print for.
  ligacao->ImprimeFimDeVenda(
      *form,
      {.numeroPedido = pedido, .confirmaDivida = true, .extratoCashback = true, .teleEntrega = true, .codCliente = ""});
  print::report::SetSaidaDoPrograma(nullptr);
  // The delivery note is there twice, one title per copy, and its trailing space is part of the
  // title. The cashback statement was asked for but is absent, since the customer code is empty.
  const std::vector<std::string> esperados = {"Senha 7", "Relatório de Confissão Dívida Cliente",
                                              "PDV - Módulo Tele Entrega - Comprovante ",
                                              "PDV - Módulo Tele Entrega - Comprovante "};
  EXPECT_EQ(relatorios->titulos, esperados);
  EXPECT_TRUE(form->Venda.Senha.infoCozinha.empty()) << "the kitchen note went with the ticket";
  EXPECT_FALSE(form->Venda.Marcas.Tem_Tele_Entrega);

  // Nothing asked: nothing printed.
  relatorios->titulos.clear();
  print::report::SetSaidaDoPrograma(relatorios);
  // The ticket follows this setting, not a field of the request, so it is switched off here; the
  // other printouts stay off because their fields are left at their defaults.
  form->Ajustes().Configuracoes.configIni.CB_Emite_Senha = false;
  ligacao->ImprimeFimDeVenda(*form, {.numeroPedido = pedido});
  print::report::SetSaidaDoPrograma(nullptr);
  EXPECT_TRUE(relatorios->titulos.empty());
}

// [F10] on a terminal whose printouts are reports: the order receipt comes first, then the ticket, as the
// completion runs them (the sale's tail, then the order's closing).
TEST_F(FormWiring, ASaleWithoutNFCePrintsItsOrderReceiptBeforeTheSidePrintouts) {
  auto relatorios = std::make_shared<Relatorios>();
  form->Ajustes().Configuracoes.configIni.TipoImpressora = "1";
  form->Ajustes().Configuracoes.configIni.CB_Emite_Senha = true;
  QObject::connect(&form->Comandos(), &sale::ComandosDaVenda::Pagamento, [this] {
    // Printing runs before the closing, inside the payment signal, so both steps happen within the
    // one [F10] below.
    ligacao->ImprimeFimDeVenda(*form,
                               {.numeroPedido = form->Venda.NumeroPedido(), .confirmaDivida = true, .semNFCe = true});
    form->ConcluiVendaSemNFCe();
  });
  form->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
  const int pedido = form->Venda.NumeroPedido();
  sale::items::LinhaItem l;
  l.NROPED = pedido;
  l.CODPRODUTO = 100;
  l.DESCRICAO = "PRODUTO";
  l.QUANTIDADE = Currency::FromUnits(1);
  l.PRECO = l.TOTAL = l.VALOR_TOTAL = Currency::FromUnits(5);
  form->Cds_Itens.Acrescenta(l);
  print::report::SetSaidaDoPrograma(relatorios);
  form->FormKeyDown(Qt::Key_F10, Qt::NoModifier);
  print::report::SetSaidaDoPrograma(nullptr);
  // The lists are compared whole, so a second order receipt from the closing step would fail too.
  // The debt confirmation is asked for above, yet no such report is expected.
  const std::vector<std::string> esperados = {"Pedido " + std::to_string(pedido), "Senha 1"};
  EXPECT_EQ(relatorios->titulos, esperados);
}

// [F10] with a kitchen note on a terminal whose printouts are reports, the connection lost once the order is stored:
// the order receipt hands the loss on, and the note of this sale's ticket does not stay for the next sale's.
TEST_F(FormWiring, AKitchenNoteDoesNotOutliveASaleWhoseReceiptMetALostConnection) {
  auto relatorios = std::make_shared<Relatorios>();
  form->Ajustes().Configuracoes.configIni.TipoImpressora = "1";
  form->Ajustes().Configuracoes.configIni.CB_Emite_Senha = true;
  bool perdida = false;
  QObject::connect(&form->Comandos(), &sale::ComandosDaVenda::Pagamento, [this, &perdida] {
    // The cut is made inside the payment signal, after [F10] has done its work up to there; made
    // any earlier, it would hit that work instead of the receipt.
    morvela::testsupport::CortaAsOutrasConexoes(base.params());
    // The exception is caught within the slot, because Qt does not support exceptions thrown
    // through a signal's emission.
    try {
      ligacao->ImprimeFimDeVenda(*form, {.numeroPedido = form->Venda.NumeroPedido(), .semNFCe = true});
    } catch (const db::DatabaseError& e) {
      // It stays false both when nothing is thrown and when the database fails for another reason,
      // so the check below accepts just a lost connection.
      perdida = e.IsConnectionLost();
    }
  });
  form->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
  sale::items::LinhaItem l;
  l.NROPED = form->Venda.NumeroPedido();
  l.CODPRODUTO = 100;
  l.DESCRICAO = "PRODUTO";
  l.QUANTIDADE = Currency::FromUnits(1);
  l.PRECO = l.TOTAL = l.VALOR_TOTAL = Currency::FromUnits(5);
  form->Cds_Itens.Acrescenta(l);
  form->Venda.Senha.infoCozinha = "SEM CEBOLA";
  print::report::SetSaidaDoPrograma(relatorios);
  form->FormKeyDown(Qt::Key_F10, Qt::NoModifier);
  print::report::SetSaidaDoPrograma(nullptr);
  EXPECT_TRUE(perdida) << "the receipt handed the lost connection on";
  EXPECT_EQ(form->Venda.Senha.infoCozinha, "") << "the stored sale's kitchen note is left for the next sale's ticket";
}

// A sale handed to its note ([F4]) whose emission met a lost connection: the tail's side printouts (its ticket) show no
// box of the engine's text; the loss is the sale form's notice's.
TEST_F(FormWiring, TheSidePrintoutsOfASaleAfterALostConnectionShowNoEngineText) {
  auto relatorios = std::make_shared<Relatorios>();
  form->Ajustes().Configuracoes.configIni.CB_Emite_Senha = true;
  form->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
  const int pedido = form->Venda.NumeroPedido();
  morvela::testsupport::CortaAsOutrasConexoes(base.params());
  print::report::SetSaidaDoPrograma(relatorios);
  // Handing the loss on and returning normally are both accepted; what counts is that no message
  // box was recorded.
  try {
    ligacao->ImprimeFimDeVenda(*form, {.numeroPedido = pedido});
  } catch (const db::DatabaseError&) {}
  print::report::SetSaidaDoPrograma(nullptr);
  for (const QString& m : script.messages()) ADD_FAILURE() << "box: " << m.toStdString();
}

// The delivery note of a sale whose delivery row holds no change shows the payment screen's change.
TEST_F(FormWiring, TheDeliveryNoteShowsThePaymentScreensChange) {
  auto textos = std::make_shared<Textos>();
  print::report::SetSaidaDoPrograma(textos);
  form->Venda.Marcas.Tem_Tele_Entrega = true;
  form->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
  // The order has no lines, so the 7,35 can reach the note just through this request.
  ligacao->ImprimeFimDeVenda(*form, {.numeroPedido = form->Venda.NumeroPedido(),
                                     .teleEntrega = true,
                                     .recebido = Currency::ParseBR("50,00"),
                                     .troco = Currency::ParseBR("7,35")});
  print::report::SetSaidaDoPrograma(nullptr);
  ASSERT_EQ(textos->textos.size(), 2u) << "the customer's and the shop's copy";
  for (const std::string& t : textos->textos) {
    const auto i = t.find("TROCO:");
    ASSERT_NE(i, std::string::npos) << t;
    // Looks at the rest of the TROCO: line alone, so 7,35 elsewhere on the note does not count.
    // With no line break after it, substr stops at the end of the text.
    EXPECT_NE(t.substr(i, t.find('\n', i) - i).find("7,35"), std::string::npos) << t;
  }
}

TEST_F(FormWiring, ReceivablesPaidThroughTheSalePrintTheReceiptTwice) {
  base.db().ExecuteImmediate("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (7, 'ANA PAGADORA')");
  // A title of 102.5 with a balance of 0 stands for one already paid; 501 is the key the request
  // passes as reciboPagamento.
  base.db().ExecuteImmediate(
      "INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, VALOR, SALDO, STATUS_PAG) VALUES (501, 7, 102.5, 0, '2')");
  // Committed before the printing, so that a read in another transaction finds both rows.
  base.db().CommitRetaining();
  auto textos = std::make_shared<Textos>();
  print::report::SetSaidaDoPrograma(textos);
  form->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
  ligacao->ImprimeFimDeVenda(*form, {.numeroPedido = form->Venda.NumeroPedido(),
                                     .codCliente = "7",
                                     .reciboPagamento = 501,
                                     .vlContasReceber = Currency::ParseBR("102,50")});
  print::report::SetSaidaDoPrograma(nullptr);
  // An ASSERT, because the checks below index both copies; a further report, such as a ticket,
  // would fail it as well.
  ASSERT_EQ(textos->textos.size(), 2u);
  for (const std::string& t : textos->textos) {
    EXPECT_NE(t.find("Recebemos de"), std::string::npos) << t;
    EXPECT_NE(t.find("ANA PAGADORA"), std::string::npos) << t;
    EXPECT_NE(t.find("102,50"), std::string::npos) << t;
  }
  // The copies have a fixed order: the first lacks the company's mark and the second carries it.
  EXPECT_EQ(textos->textos[0].find("Via Caixa Empresa"), std::string::npos);
  EXPECT_NE(textos->textos[1].find("Via Caixa Empresa"), std::string::npos);
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
}

}  // namespace
