// The whole program offscreen with the demo data: login, [F1], two scanned products,
// "Tele-Entrega" with the demo customer found through "Cliente F3" (her region sets the fee), a
// payment kind and the cash she will hand over, "Gravar"; [F4] in cash: the order carries the
// fee, its one TELE_ENTREGA row is stored, and both copies of the delivery note are printed.
// A sale whose delivery was recorded and which is then cancelled leaves no delivery. A program
// killed with SIGKILL after the delivery and the promoter were recorded restores the sale with both
// at the next start, and it completes with one delivery and the fee counted once. A connection lost while the delivery
// form or a screen it opens reads or writes closes them for the sale form's one notice, and the sale goes on.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/ConclusaoDeTeste.h"
#include "tests/support/LinhasConsulta.h"
#include "tests/support/ProgramaDeTeste.h"

#include "app/LigacaoCliente.h"
#include "app/LigacaoConclusao.h"
#include "app/LigacaoEntrega.h"
#include "app/LigacaoImpressos.h"
#include "app/LigacaoOrcamentos.h"
#include "customers/entrega/TFRM_TELE_ENTREGA.h"
#include "customers/pesquisa/TFRM_PESQUISA_CLIENTE.h"
#include "db/TerminalSchema.h"
#include "db/demo/DemoData.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/Query.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "sale/vendedor/TfrmLocalizarVendedor.h"
#include "shell/startup/Programa.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/ProcessoFilho.h"
#include "tests/support/RoteiroVenda.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fstream>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace programa_entrega_test {
namespace {

using namespace morvela;

namespace {

class SaidaGuardada : public print::report::SaidaRelatorios {
 public:
  void Imprimir(const print::report::Relatorio& r, const std::string&, int) override {
    textos.push_back(r.TextoPlano());
  }
  void Visualizar(const print::report::Relatorio& r, const std::string&) override { textos.push_back(r.TextoPlano()); }
  std::vector<std::string> textos;
};

QString CodigoDeBarras(db::Database& banco, int codigo) {
  db::Query q(banco);
  q.SQL.Add("select CODBARRAS from PRODUTOS where CODIGO = :C");
  q.ParamByName("C").AsInteger(codigo);
  q.Open();
  return QString::fromStdString(q.FieldByName("CODBARRAS").AsString());
}

// The program with the completion, the printouts of the sale's tail, the delivery, the customer
// identification and the salesperson wired as the running program wires them: the printouts and the
// services first, the form made with them, then the rest connected to it.
struct ProgramaDaEntrega {
  std::shared_ptr<app::ImpressosDoFormulario> impressos;
  testsupport::ConclusaoDeTeste completa;

  // The printouts' services and, for a restored sale, its quotes, salesperson and customer read again; the
  // completion's [F10] service.
  sale::ServicosDaVenda Servicos(db::Database& banco) {
    impressos = app::CriaImpressos(banco);
    return completa.Servicos(
        banco,
        app::ServicosDaIdentificacao(banco, app::ServicosDosOrcamentos(banco, app::ServicosDosImpressos(impressos))));
  }

  void Liga(sale::TfrmPDV& form, db::Database& banco) {
    app::LigaImpressos(form, impressos);
    auto conclusao = completa.conclusao;
    completa.Liga(form);
    app::LigaOrcamentos(form, banco);
    app::LigaIdentificacaoCliente(form, banco, *conclusao);
    app::LigaTeleEntrega(form, banco, *conclusao, impressos);
    conclusao->AposConcluir = [impressos = impressos, f = &form, anterior = conclusao->AposConcluir](
                                  const sale::completion::VendaParaConcluir& v,
                                  const sale::completion::PagamentoConcluido& p) {
      if (anterior) anterior(v, p);
      app::FimDeVenda fim;
      fim.numeroPedido = v.numeroPedido;
      fim.teleEntrega = v.temTeleEntrega;
      impressos->ImprimeFimDeVenda(*f, fim);
    };
  }
};

int RodaPrograma(const std::filesystem::path& home, const QString& locks) {
  ProgramaDaEntrega programa;
  return testsupport::RodaProgramaDeTeste(
      home, locks, [&programa](db::Database& banco) { return programa.Servicos(banco); },
      [&programa](sale::TfrmPDV& form, db::Database& banco) { programa.Liga(form, banco); });
}

int RodaPrograma(shelltest::TempHome& home, QTemporaryDir& locks) { return RodaPrograma(home.path(), locks.path()); }

std::string Linhas(db::Database& banco, const std::string& sql) { return testsupport::LinhasDaConsulta(banco, sql); }

// The delivery form's road: "Novo", the customer through "Cliente F3", the payment kind, the cash,
// "Gravar" and "Sair - Esc". With `endereco` the street is typed over the customer's.
void RegistraEntrega(ui::ScriptedDialogs& script, QString& numero, QString& taxa, QString& troco,
                     const char* endereco = nullptr) {
  script.onModal([&numero, &taxa, &troco, endereco](QDialog& f) {
    auto& tela = dynamic_cast<customers::entrega::TFRM_TELE_ENTREGA&>(f);
    tela.Btn_Novo->click();
    QTest::keyClick(&tela, Qt::Key_F3);
    if (endereco) {
      tela.Edt_endereco->selectAll();
      QTest::keyClicks(tela.Edt_endereco, endereco);
    }
    tela.RxDB_Especie->setCurrentIndex(1);
    emit tela.RxDB_Especie->activated(1);
    tela.Edt_valor_dinheiro->setFocus();
    tela.Edt_valor_dinheiro->selectAll();
    QTest::keyClicks(tela.Edt_valor_dinheiro, "100");
    QTest::keyClick(tela.Edt_valor_dinheiro, Qt::Key_Return);
    tela.Btn_Gravar->click();
    numero = tela.Edt_cod_tele->text();
    taxa = tela.Edt_valor_tele->text();
    troco = tela.Edt_Troco->text();
    QTest::keyClick(&tela, Qt::Key_Escape);
  });
  // "Cliente F3" opens the customer search; the CPF finds her and [F5] selects her.
  script.onModal([](QDialog& f) {
    auto* pesquisa = dynamic_cast<customers::TFRM_PESQUISA_CLIENTE*>(&f);
    ASSERT_TRUE(pesquisa) << f.metaObject()->className();
    EXPECT_EQ(pesquisa->windowTitle(), QString::fromUtf8("Sistema PDV - Tele Entrega - Pesquisa Cliente"));
    QTest::keyClicks(pesquisa->Edt_cliente, "52998224725");
    QTest::keyClick(pesquisa->Edt_cliente, Qt::Key_Return);
    QTest::keyClick(pesquisa->Edt_cliente, Qt::Key_F5);
  });
}

// The salesperson search: the demo's promoter chosen with "&OK".
void EscolhePromotor(ui::ScriptedDialogs& script) {
  script.onModal([](QDialog& f) {
    auto& tela = dynamic_cast<sale::vendedor::TfrmLocalizarVendedor&>(f);
    const auto& lista = tela.Modelo().Lista();
    for (std::size_t i = 0; i < lista.size(); ++i)
      if (lista[i].TIPOVENDEDOR == "P") tela.DBGrid1->setCurrentCell(static_cast<int>(i), 0);
    tela.OKClick();
  });
}

// The delivery notes among the printouts, in the order printed.
std::vector<std::string> NotasDeEntrega(const SaidaGuardada& saida) {
  std::vector<std::string> notas;
  for (const std::string& t : saida.textos)
    if (t.find("**** ESTE DOCUMENTO NÃO TEM VALOR FISCAL ****") != std::string::npos) notas.push_back(t);
  return notas;
}

// The crash test's child: where it says what its screen showed, its instance folder, the two codes.
constexpr const char* kFilhoPronto = "MORVELA_TELE_CRASH_READY";
constexpr const char* kFilhoInstancia = "MORVELA_TELE_CRASH_LOCKS";
constexpr const char* kFilhoCodigos = "MORVELA_TELE_CRASH_CODES";
constexpr const char* kRuaDaEntrega = "AVENIDA DA ENTREGA";

class ProgramaEntrega : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::resetTermination();
    demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    codigos = {CodigoDeBarras(demo->db(), 1), CodigoDeBarras(demo->db(), 2)};
    demo->db().Disconnect();
    home.writeProgramHome(*demo);
    print::report::SetSaidaDoPrograma(saida);
  }
  void TearDown() override {
    print::report::SetSaidaDoPrograma(nullptr);
    ui::resetTermination();
  }

  shelltest::TempHome home;
  QTemporaryDir locks;
  std::unique_ptr<shelltest::ShellTestDatabase> demo;
  std::vector<QString> codigos;
  std::shared_ptr<SaidaGuardada> saida = std::make_shared<SaidaGuardada>();
};

}  // namespace

TEST_F(ProgramaEntrega, ADeliveryForADemoCustomerPaidInCash) {
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  int pedido = 0;
  bool botaoVisivel = false;
  QString nome, total, saldo, numero, taxa, troco;
  Currency valorTele, receber;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pedido = pdv.Venda.NumeroPedido();
    botaoVisivel = pdv.Spd_tele_entrega->isVisibleTo(&pdv) && pdv.Spd_tele_entrega->isEnabled();
    testsupport::Escaneia(pdv, codigos);
    total = pdv.Edt_Total_venda->text();
    pdv.Spd_tele_entrega->click();
    nome = pdv.LbNome->text();
    valorTele = pdv.Venda.Valores.Valor_Tele_Entrega;
    receber = pdv.Venda.Valores.Valor_a_ser_Recebido;
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  RegistraEntrega(script, numero, taxa, troco);
  testsupport::PagaEmDinheiro(script, "100", &saldo);
  script.answerConfirm(true);  // close the register

  EXPECT_EQ(RodaPrograma(home, locks), 0);
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_TRUE(botaoVisivel);
  EXPECT_EQ(nome, "MARIA DA SILVA DEMONSTRACAO");
  EXPECT_EQ(taxa, "7,50");  // her region, CENTRO
  EXPECT_EQ(valorTele, Currency::ParseBR("7,50"));
  EXPECT_EQ(receber, Currency::ParseBR("100"));
  const Currency produtos = Currency::ParseBR(total.toStdString());
  const Currency comTaxa = produtos + Currency::ParseBR("7,50");
  EXPECT_EQ(saldo.toStdString(), comTaxa.FormatBR());
  EXPECT_EQ(troco.toStdString(), (Currency::ParseBR("100") - comTaxa).FormatBRNoGrouping(2));

  db::Database banco;
  banco.Connect(demo->params());
  const std::string n = std::to_string(pedido);
  EXPECT_EQ(Linhas(banco, "select TX_SERVICO, FATURADO from PEDIDOS where NUMERO = " + n), "7.50:S ");
  // One delivery, its total the order's once the note was printed.
  EXPECT_EQ(Linhas(banco,
                   "select ID_TELE, CLI_CODIGO, NOME_CLIENTE, VALOR_TELE, CANCELADA, REGIAO, COD_ESPECIE "
                   "from TELE_ENTREGA"),
            numero.toStdString() + ":" + std::to_string(demo::kClienteMaria) +
                ":MARIA DA SILVA DEMONSTRACAO:7.50:N:CENTRO:1 ");
  EXPECT_EQ(Linhas(banco,
                   "select t.PED_CODIGO from TELE_ENTREGA t join PEDIDOS p on p.NUMERO = t.PED_CODIGO "
                   "where t.PED_TOTAL = p.VL_TOTAL"),
            n + " ");

  // The delivery note, the customer's copy first.
  const std::vector<std::string> notas = NotasDeEntrega(*saida);
  ASSERT_EQ(notas.size(), 2u);
  EXPECT_NE(notas[0].find("Tele Entrega - Via Cliente"), std::string::npos);
  EXPECT_NE(notas[1].find("Tele Entrega - Via Empresa"), std::string::npos);
  for (const std::string& t : notas) {
    EXPECT_NE(t.find("MARIA DA SILVA DEMONSTRACAO"), std::string::npos) << t;
    EXPECT_NE(t.find("RUA DA PRAIA"), std::string::npos) << t;
    EXPECT_NE(t.find("Tele Entrega: " + numero.toStdString()), std::string::npos) << t;
    EXPECT_NE(t.find("100,00"), std::string::npos) << t;  // the cash to collect
  }
}

TEST_F(ProgramaEntrega, ACancelledSaleLeavesNoDeliveryBehind) {
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  int cancelado = 0, seguinte = 0;
  QString numero, taxa, troco;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    cancelado = pdv.Venda.NumeroPedido();
    testsupport::Escaneia(pdv, codigos);
    pdv.Spd_tele_entrega->click();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F5);  // cancel the sale
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    seguinte = pdv.Venda.NumeroPedido();
    testsupport::Escaneia(pdv, std::vector<QString>{codigos[0]});
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  RegistraEntrega(script, numero, taxa, troco);
  script.onModal([](QDialog& f) {  // the supervisor authorises the cancellation
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), "ADMIN");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), "ADMIN");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
  });
  script.answerConfirm(true);  // cancel the open sale
  testsupport::PagaEmDinheiro(script, "100");
  script.answerConfirm(true);  // close the register

  EXPECT_EQ(RodaPrograma(home, locks), 0);
  EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString() << " / "
                                   << script.messages().join("|").toStdString();
  EXPECT_FALSE(numero.isEmpty());
  EXPECT_NE(seguinte, cancelado);

  db::Database banco;
  banco.Connect(demo->params());
  EXPECT_EQ(Linhas(banco, "select STATUS from PEDIDOS where NUMERO = " + std::to_string(cancelado)), "CANCELADA ");
  EXPECT_EQ(Linhas(banco, "select FATURADO, TX_SERVICO from PEDIDOS where NUMERO = " + std::to_string(seguinte)),
            "S:0.00 ");
  EXPECT_EQ(Linhas(banco, "select count(*) from TELE_ENTREGA"), "0 ");
  for (const std::string& t : saida->textos) EXPECT_EQ(t.find("Tele Entrega - Via"), std::string::npos);
}

// Runs only as the child of ProgramaEntrega.ARestoredSaleCompletesWithItsDeliveryAndPromoter: the whole
// program rings the two products, records the delivery to another street and chooses the promoter,
// tells the parent what its screen shows, and waits to be killed.
TEST(ProgramaEntregaFilho, RecordsTheDeliveryAndThePromoterAndWaitsToBeKilled) {
  const char* pronto = std::getenv(kFilhoPronto);
  if (!pronto) GTEST_SKIP() << "the child of ProgramaEntrega";
  const QStringList codigos = QString::fromUtf8(std::getenv(kFilhoCodigos)).split(';');
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  QString numero, taxa, troco;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    testsupport::Escaneia(pdv, codigos);
    pdv.Spd_tele_entrega->click();
    pdv.SpdAlteraVend->click();
    testsupport::AvisaPronto(pronto, std::to_string(pdv.Venda.NumeroPedido()) + "\n" +
                                         pdv.Edt_Total_venda->text().toStdString() + "\n" + numero.toStdString() +
                                         "\n" + taxa.toStdString() + "\n" + pdv.Venda.Promotor().nome + "\n");
    for (;;) QThread::msleep(50);  // killed here, with the sale on screen
  });
  RegistraEntrega(script, numero, taxa, troco, kRuaDaEntrega);
  EscolhePromotor(script);
  RodaPrograma(std::getenv("MORVELA_HOME"), QString::fromUtf8(std::getenv(kFilhoInstancia)));
  ADD_FAILURE() << "the program ended before its sale was on screen";
}

// The delivery (fee, receiver, the street typed over the customer's) and the promoter recorded before
// the crash are the restored sale's: it completes with them, the fee counted once, one delivery row
// under the number drawn before the crash, and nothing left of the open sale.
TEST_F(ProgramaEntrega, ARestoredSaleCompletesWithItsDeliveryAndPromoter) {
  QTemporaryDir instanciaFilho;
  const std::string pronto = (instanciaFilho.path() + "/pronto").toStdString();
  const pid_t filho = testsupport::IniciaFilho("ProgramaEntregaFilho.*",
                                               {{kFilhoPronto, pronto},
                                                {kFilhoInstancia, instanciaFilho.path().toStdString()},
                                                {kFilhoCodigos, (codigos[0] + ";" + codigos[1]).toStdString()}});
  ASSERT_GT(filho, 0);
  const bool saiu = !testsupport::EsperaOFilhoPronto(filho, pronto);
  ASSERT_FALSE(saiu) << "the child ended before its sale was on screen";
  kill(filho, SIGKILL);
  ASSERT_TRUE(testsupport::MorreuPorSigkill(filho));
  std::ifstream in(pronto);
  std::string linha, total, numero, taxa, promotor;
  std::getline(in, linha);
  const int pedido = std::stoi(linha);
  std::getline(in, total);
  std::getline(in, numero);
  std::getline(in, taxa);
  std::getline(in, promotor);
  ASSERT_FALSE(numero.empty());
  EXPECT_EQ(taxa, "7,50");
  EXPECT_EQ(promotor, "BRUNO PROMOTOR");
  const std::string n = std::to_string(pedido);
  {
    // Killed: the delivery and the promoter stand only with the open sale.
    db::Database banco;
    banco.Connect(demo->params());
    EXPECT_EQ(Linhas(banco, "select count(*) from TELE_ENTREGA"), "0 ");
    EXPECT_EQ(Linhas(banco, "select ID_TELE, VALOR_TELE, COD_PROMOTOR, END_TELE from VENDA_ABERTA where NUMERO = " + n),
              numero + ":7.50:2:" + kRuaDaEntrega + " ");
  }

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  script.answerConfirm(true);  // restore the interrupted sale
  int restaurado = 0;
  bool temEntrega = false;
  QString nome, rua, totalRestaurado, nomePromotor, codPromotor, saldo;
  Currency valorTele, receber;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    restaurado = pdv.Venda.NumeroPedido();
    temEntrega = pdv.Venda.Marcas.Tem_Tele_Entrega;
    valorTele = pdv.Venda.Valores.Valor_Tele_Entrega;
    receber = pdv.Venda.Valores.Valor_a_ser_Recebido;
    nome = QString::fromStdString(pdv.Venda.Cliente().nome);
    rua = QString::fromStdString(pdv.Venda.Cliente().endereco);
    totalRestaurado = pdv.Edt_Total_venda->text();
    nomePromotor = QString::fromStdString(pdv.Venda.Promotor().nome);
    codPromotor = QString::fromStdString(pdv.Venda.Promotor().codigo);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  testsupport::PagaEmDinheiro(script, "100", &saldo);
  script.answerConfirm(true);  // close the register

  EXPECT_EQ(RodaPrograma(home, locks), 0);
  EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString() << " / "
                                   << script.messages().join("|").toStdString();
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_EQ(restaurado, pedido);
  EXPECT_TRUE(temEntrega);
  EXPECT_EQ(valorTele, Currency::ParseBR("7,50"));
  EXPECT_EQ(receber, Currency::ParseBR("100"));
  EXPECT_EQ(nome, "MARIA DA SILVA DEMONSTRACAO");
  EXPECT_EQ(rua.toStdString(), kRuaDaEntrega);      // the delivery's street, not the register's read again
  EXPECT_EQ(totalRestaurado.toStdString(), total);  // the products only
  EXPECT_EQ(nomePromotor, "BRUNO PROMOTOR");
  EXPECT_EQ(codPromotor, "2");
  const Currency comTaxa = Currency::ParseBR(total) + Currency::ParseBR("7,50");
  EXPECT_EQ(saldo.toStdString(), comTaxa.FormatBR());

  db::Database banco;
  banco.Connect(demo->params());
  EXPECT_EQ(Linhas(banco, "select TX_SERVICO, FATURADO, COD_PROMOTOR from PEDIDOS where NUMERO = " + n), "7.50:S:2 ");
  EXPECT_EQ(Linhas(banco,
                   "select ID_TELE, PED_CODIGO, CLI_CODIGO, NOME_CLIENTE, END_TELE, VALOR_TELE, CANCELADA, REGIAO, "
                   "COD_ESPECIE from TELE_ENTREGA"),
            numero + ":" + n + ":" + std::to_string(demo::kClienteMaria) +
                ":MARIA DA SILVA DEMONSTRACAO:" + kRuaDaEntrega + ":7.50:N:CENTRO:1 ");
  EXPECT_EQ(Linhas(banco, "select count(*) from VENDA_ABERTA"), "0 ");
  const std::vector<std::string> notas = NotasDeEntrega(*saida);
  ASSERT_EQ(notas.size(), 2u);
  for (const std::string& t : notas) {
    EXPECT_NE(t.find(kRuaDaEntrega), std::string::npos) << t;
    EXPECT_NE(t.find("Tele Entrega: " + numero), std::string::npos) << t;
    EXPECT_NE(t.find("100,00"), std::string::npos) << t;
  }
}

// Where the connection is cut on the road of the delivery: before the form opens (its lookups meet it), at "Gravar"
// (the delivery's number drawn), in the customer search of "Cliente F3" (as it opens, its list read; or once open, at
// the search typed), at "Cadastrar Cliente" (the document's check), and in the delivery query (its list of the day).
enum class CorteNaEntrega { Abertura, Gravar, PesquisaF3, BuscaF3, CadastrarCliente, Consulta };

class EntregaSemConexao : public ProgramaEntrega, public ::testing::WithParamInterface<CorteNaEntrega> {};

// The cut met: no message (none with the engine's text, none of the step's own), the sale form's notice once, and
// after [Reconectar] the sale still open with its two items; the delivery then opened again and recorded, the sale
// paid: one delivery row for the order, the fee counted once, and no customer written by the step the cut broke.
TEST_P(EntregaSemConexao, ClosesTheScreensForTheSaleFormsNoticeAndTheSaleGoesOn) {
  const CorteNaEntrega corte = GetParam();
  auto corta = [this] { testsupport::CortaAsOutrasConexoes(demo->params()); };
  std::string clientesAntes;
  {
    db::Database banco;
    banco.Connect(demo->params());
    clientesAntes = Linhas(banco, "select count(*) from CLIENTES");
  }

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  int pedido = 0, pedidoDepois = 0, itensDepois = -1;
  bool abertaDepois = false, entregaDepois = true;
  QString numero, taxa, troco, saldo;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pedido = pdv.Venda.NumeroPedido();
    testsupport::Escaneia(pdv, codigos);
    if (corte == CorteNaEntrega::Abertura) corta();
    pdv.Spd_tele_entrega->click();  // meets the cut; the notice reconnects
    abertaDepois = pdv.Venda.Aberta();
    pedidoDepois = pdv.Venda.NumeroPedido();
    itensDepois = pdv.QuantidadeItens();
    entregaDepois = pdv.Venda.Entrega.has_value();
    pdv.Spd_tele_entrega->click();  // opened again: the delivery recorded
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  if (corte != CorteNaEntrega::Abertura)
    script.onModal([&](QDialog& f) {
      auto& tela = dynamic_cast<customers::entrega::TFRM_TELE_ENTREGA&>(f);
      switch (corte) {
        case CorteNaEntrega::Gravar:
          tela.Btn_Novo->click();
          QTest::keyClick(&tela, Qt::Key_F3);
          tela.RxDB_Especie->setCurrentIndex(1);
          emit tela.RxDB_Especie->activated(1);
          corta();
          tela.Btn_Gravar->click();
          break;
        case CorteNaEntrega::PesquisaF3:
          tela.Btn_Novo->click();
          corta();
          QTest::keyClick(&tela, Qt::Key_F3);
          break;
        case CorteNaEntrega::BuscaF3:
          tela.Btn_Novo->click();
          QTest::keyClick(&tela, Qt::Key_F3);
          break;
        case CorteNaEntrega::CadastrarCliente:
          tela.Btn_Novo->click();
          QTest::keyClicks(tela.Edt_Cliente, "JOANA DA ENTREGA");
          QTest::keyClicks(tela.Edt_CPF_CNPJ, "11144477735");
          corta();
          tela.Rxbtn_Cadastrar_Cliente->click();
          break;
        case CorteNaEntrega::Consulta:
          corta();
          tela.Btn_Consulta->click();
          break;
        case CorteNaEntrega::Abertura: break;
      }
    });
  if (corte == CorteNaEntrega::Gravar)  // the customer found by her CPF and selected before the cut
    script.onModal([](QDialog& f) {
      auto& pesquisa = dynamic_cast<customers::TFRM_PESQUISA_CLIENTE&>(f);
      QTest::keyClicks(pesquisa.Edt_cliente, "52998224725");
      QTest::keyClick(pesquisa.Edt_cliente, Qt::Key_Return);
      QTest::keyClick(pesquisa.Edt_cliente, Qt::Key_F5);
    });
  // The search closes itself on the cut, at its opening or at Enter: the loss leaves no key or show event (the
  // modal loop could not carry it), and it reaches the notice once the search is closed.
  bool pesquisaFechada = false;
  if (corte == CorteNaEntrega::PesquisaF3)
    script.onModal([&](QDialog& f) {
      EXPECT_NE(dynamic_cast<customers::TFRM_PESQUISA_CLIENTE*>(&f), nullptr) << f.metaObject()->className();
      pesquisaFechada = !f.isVisible() && f.result() == QDialog::Rejected;
    });
  if (corte == CorteNaEntrega::BuscaF3)
    script.onModal([&](QDialog& f) {
      auto& pesquisa = dynamic_cast<customers::TFRM_PESQUISA_CLIENTE&>(f);
      QTest::keyClicks(pesquisa.Edt_cliente, "52998224725");
      corta();
      try {
        QTest::keyClick(pesquisa.Edt_cliente, Qt::Key_Return);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "the search's Enter let the loss out of its key event: " << e.what();
        throw;
      }
      pesquisaFechada = !f.isVisible() && f.result() == QDialog::Rejected;
    });
  int avisos = 0;
  script.onModal([&](QDialog& f) {
    ++avisos;
    EXPECT_STREQ(f.metaObject()->className(), "morvela::sale::TFormAvisoPerdaConexao");
    if (auto* b = f.findChild<QPushButton*>("BtnReconectar")) b->click();
  });
  RegistraEntrega(script, numero, taxa, troco);
  testsupport::PagaEmDinheiro(script, "100", &saldo);
  script.answerConfirm(true);  // close the register

  EXPECT_EQ(RodaPrograma(home, locks), 0);
  EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString() << " / "
                                   << script.messages().join("|").toStdString();
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_EQ(avisos, 1);
  if (corte == CorteNaEntrega::PesquisaF3 || corte == CorteNaEntrega::BuscaF3) EXPECT_TRUE(pesquisaFechada);
  EXPECT_TRUE(abertaDepois);
  EXPECT_EQ(pedidoDepois, pedido);
  EXPECT_EQ(itensDepois, 2);
  EXPECT_FALSE(entregaDepois) << "nothing of the broken delivery reached the sale";
  EXPECT_EQ(taxa, "7,50");

  db::Database banco;
  banco.Connect(demo->params());
  const std::string n = std::to_string(pedido);
  EXPECT_EQ(Linhas(banco, "select ID_TELE, PED_CODIGO, VALOR_TELE from TELE_ENTREGA"),
            numero.toStdString() + ":" + n + ":7.50 ");
  EXPECT_EQ(Linhas(banco, "select TX_SERVICO, FATURADO from PEDIDOS where NUMERO = " + n), "7.50:S ");
  EXPECT_EQ(Linhas(banco, "select count(*) from CLIENTES"), clientesAntes);
}

std::string NomeDoCorte(const ::testing::TestParamInfo<CorteNaEntrega>& i) {
  static const char* const nomes[] = {"Abertura", "Gravar", "PesquisaF3", "BuscaF3", "CadastrarCliente", "Consulta"};
  return nomes[static_cast<int>(i.param)];
}

INSTANTIATE_TEST_SUITE_P(Cortes, EntregaSemConexao,
                         ::testing::Values(CorteNaEntrega::Abertura, CorteNaEntrega::Gravar, CorteNaEntrega::PesquisaF3,
                                           CorteNaEntrega::BuscaF3, CorteNaEntrega::CadastrarCliente,
                                           CorteNaEntrega::Consulta),
                         NomeDoCorte);

}  // namespace
}  // namespace programa_entrega_test
