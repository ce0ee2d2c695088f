// A quote rung into the sale survives a crash: a child process loads demo quote 1001 into its sale
// and is killed with SIGKILL; the whole program started again restores the sale with its quote,
// its customer and salesperson, and its payment invoices the quote once.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/BancoDoFilho.h"
#include "tests/support/ConclusaoDeTeste.h"
#include "tests/support/LinhasConsulta.h"
#include "tests/support/ProgramaDeTeste.h"
#include "tests/support/RoteiroVenda.h"

#include "app/LigacaoConclusao.h"
#include "app/LigacaoOrcamentos.h"
#include "customers/orcamentos/TFRM_Pesquisa_Pedidos.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace morvela;

namespace {

constexpr testsupport::VariaveisBanco kBancoOrc{"MORVELA_ORC_CRASH_DB", "MORVELA_ORC_CRASH_PASSWORD"};
constexpr const char* kProntoOrc = "MORVELA_ORC_CRASH_READY";

// The quote search of the child: quote 1001 marked, then "Selecionar".
void MarcaOrcamento1001(ui::ScriptedDialogs& script) {
  script.onModal([](QDialog& f) {
    auto& tela = dynamic_cast<customers::orcamentos::TFRM_Pesquisa_Pedidos&>(f);
    const auto& lista = tela.Modelo().Lista();
    for (std::size_t i = 0; i < lista.size(); ++i)
      if (lista[i].ID_ORCAMENTO == 1001) tela.GradeClick(static_cast<int>(i));
    QTest::keyClick(tela.DBGrid_Orcamentos, Qt::Key_F5);
  });
}

// Runs only as the child of OrcamentoCrash: opens a sale, rings quote 1001 with [F12], tells the
// parent its order number and waits to be killed.
TEST(OrcamentoCrashChild, LoadsTheQuoteAndWaitsToBeKilled) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kBancoOrc)) GTEST_SKIP() << "the child of OrcamentoCrash";
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  MarcaOrcamento1001(script);
  morvela::testsupport::FormularioDeVenda form(banco, app::ServicosDosOrcamentos(banco));
  app::LigaOrcamentos(form, banco);
  form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
  form.SB_IniciaVendaClick();
  form.Comandos().Orcamentos();  // [F12]
  ASSERT_TRUE(script.scriptUsed()) << script.messages().join("|").toStdString();
  ASSERT_EQ(form.QuantidadeItens(), 2) << script.messages().join("|").toStdString();
  const std::string pronto = std::getenv(kProntoOrc);
  {
    std::ofstream out(pronto + ".tmp");
    out << form.Venda.NumeroPedido() << "\n";
  }
  std::rename((pronto + ".tmp").c_str(), pronto.c_str());
  for (;;) QThread::msleep(50);  // killed here, with the quote's lines on screen
}

TEST(OrcamentoCrash, TheRestoredSaleInvoicesItsQuoteOnce) {
  ui::resetTermination();
  auto base = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  const db::ConnectionParams params = base->params();
  base->db().Disconnect();  // the embedded file is the child's while it runs
  QTemporaryDir dir, locks;
  shelltest::TempHome home;
  home.writeProgramHome(*base);

  const std::string pronto = (dir.path() + "/pronto").toStdString();
  const pid_t pid = testsupport::IniciaFilho("OrcamentoCrashChild.*",
                                             testsupport::AmbienteDoBanco(kBancoOrc, params, {{kProntoOrc, pronto}}));
  ASSERT_GT(pid, 0);
  int estado = 0;
  const bool saiu = !testsupport::EsperaOFilhoPronto(pid, pronto, &estado);
  ASSERT_FALSE(saiu) << "the child ended before its sale was on screen, status " << estado;
  kill(pid, SIGKILL);
  waitpid(pid, &estado, 0);
  ASSERT_TRUE(WIFSIGNALED(estado));
  int pedido = 0;
  {
    std::ifstream in(pronto);
    in >> pedido;
  }
  ASSERT_GT(pedido, 0);

  // The program again: the sale is restored and paid in cash, then the register is closed.
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  script.onModal([](QDialog& f) {
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), "CAIXA");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), "1234");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
  });
  script.answerConfirm(true);  // restore the interrupted sale
  int restaurado = 0, itens = 0;
  QString cliente, vendedor;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    restaurado = pdv.Venda.NumeroPedido();
    itens = pdv.QuantidadeItens();
    cliente = pdv.LbNome->text();
    vendedor = QString::fromStdString(pdv.Venda.Vendedor().nome);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  QString aPagar;
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    aPagar = tela.Edt_Saldo_Pagar->text();
    testsupport::DigitaDinheiro(tela, "50");
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
  script.answerConfirm(true);               // close the register
  testsupport::ConclusaoDeTeste conclusao;  // made before the form, connected to it
  const int saida = testsupport::RodaProgramaDeTeste(
      home, locks, [&conclusao](db::Database& b) { return conclusao.Servicos(b, app::ServicosDosOrcamentos(b)); },
      [&conclusao](sale::TfrmPDV& form, db::Database& banco) {
        conclusao.Liga(form);
        app::LigaOrcamentos(form, banco);
      });
  EXPECT_EQ(saida, 0);
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_EQ(restaurado, pedido);
  EXPECT_EQ(itens, 2);
  EXPECT_EQ(cliente, "JOAO PEREIRA DEMONSTRACAO");
  EXPECT_EQ(vendedor, "ANA VENDEDORA");
  EXPECT_EQ(aPagar, "36,80");  // as in a sale that was never interrupted

  db::Database banco;
  banco.Connect(params);
  const std::string n = std::to_string(pedido);
  EXPECT_EQ(testsupport::LinhasDaConsulta(banco, "select FATURADO, NROPED from ORCAMENTO where ID_ORCAMENTO = 1001"),
            "S:" + n + " ");
  EXPECT_EQ(testsupport::LinhasDaConsulta(
                banco, "select NUMERO, ORCAMENTO, NUM_ORC, VL_TOTAL, CODCLIENTE from PEDIDOS where NUM_ORC = 1001"),
            n + ":S:1001:36.80:2 ");
  EXPECT_EQ(testsupport::LinhasDaConsulta(banco, "select count(*) from VENDA_ABERTA_ORCAMENTOS"), "0 ");
  ui::resetTermination();
}

}  // namespace
