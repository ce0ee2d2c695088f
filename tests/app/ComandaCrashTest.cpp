// A table rung into the sale survives a crash: the whole program offscreen rings two of the demo
// table 12's beers and its portion, and is killed with SIGKILL with the table rung and not yet paid,
// or while the payment is being completed. At the next start the restored sale carries the table:
// it cannot be loaded into the sale again, and paying the sale closes the table once, its items
// charged once. Killed once the payment was stored, the table is closed once and nothing is left to
// restore.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/BancoDoFilho.h"
#include "tests/support/ConclusaoDeTeste.h"
#include "tests/support/LinhasConsulta.h"
#include "tests/support/ProcessoFilho.h"
#include "tests/support/ProgramaDeTeste.h"
#include "tests/support/RoteiroVenda.h"

#include "app/LigacaoComandas.h"
#include "app/LigacaoConclusao.h"
#include "customers/tabs/TFrm_Pesquisa_Comandas.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "sale/completion/ConclusaoVenda.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <fstream>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace comanda_crash_test {
namespace {

using namespace morvela;

// The child's settings: where it says it stands with the table rung, its instance folder, and the
// completion step it dies at ("" : it waits with the table rung; "pago": once the payment is stored).
constexpr const char* kFilhoPronto = "MORVELA_MESA_CRASH_READY";
constexpr const char* kFilhoInstancia = "MORVELA_MESA_CRASH_LOCKS";
constexpr const char* kFilhoEtapa = "MORVELA_MESA_CRASH_STEP";

// The items of table 12 as the payment leaves them: two beers and the portion paid, the third beer
// and the soft drinks still owed.
constexpr const char* kMesaPaga =
    "CALDO VERDE:1.000:S CHOPP 300ML:1.000:N CHOPP 300ML:2.000:S PORCAO DE FRITAS:1.000:S REFRIGERANTE LATA:2.000:N ";
constexpr const char* kItensPagos = "3002:2:9.500000:19.00 3003:1:38.900000:38.90 ";
constexpr const char* kSqlMesa =
    "select NOME_PRODUTO, QTD, PAGO from MESA_ITENS where FK_MESA = 1 order by NOME_PRODUTO, PAGO, QTD";

std::string Linhas(db::Database& banco, const std::string& sql) { return testsupport::LinhasDaConsulta(banco, sql); }

// Table 12 chosen, two of its three beers and its portion marked, "Selecionar".
void EscolheDuasCervejasEAPorcao(ui::ScriptedDialogs& script) {
  script.onModal([](QDialog& f) {
    auto& tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f);
    tela.MesaClick(1);
    tela.ItemClick(0, 0);  // three beers: the quantity box asks
    tela.ItemClick(2, 0);  // the portion (the beer's rest is row 1 now)
    QTest::keyClick(&tela, Qt::Key_F4);
  });
  script.onModal([](QDialog& f) {
    auto* edit = f.findChild<QLineEdit*>("Edit1");
    edit->selectAll();
    QTest::keyClicks(edit, "2");
    QTest::keyClick(edit, Qt::Key_Return);
  });
}

// Runs only as the child of ComandaCrash: rings the table and is killed where its settings say.
TEST(ComandaCrashFilho, RingsTheTableAndDies) {
  const char* pronto = std::getenv(kFilhoPronto);
  if (!pronto) GTEST_SKIP() << "the child of ComandaCrash";
  const std::string etapa = std::getenv(kFilhoEtapa) ? std::getenv(kFilhoEtapa) : "";
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pdv.Spd_Cardapio->click();
    testsupport::AvisaPronto(
        pronto, std::to_string(pdv.Venda.NumeroPedido()) + "\n" + std::to_string(pdv.QuantidadeItens()) + "\n");
    if (etapa.empty())
      for (;;) QThread::msleep(50);  // killed here, with the table rung and not paid
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    raise(SIGKILL);  // the payment was stored and the step not reached: the sale is complete
  });
  EscolheDuasCervejasEAPorcao(script);
  testsupport::PagaEmDinheiro(script, "100");
  testsupport::ConclusaoDeTeste conclusao;  // made before the form, connected to it
  testsupport::RodaProgramaDeTeste(
      std::getenv("MORVELA_HOME"), QString::fromUtf8(std::getenv(kFilhoInstancia)),
      [&](db::Database& b) { return conclusao.Servicos(b, app::ServicosDasComandas(b)); },
      [&](sale::TfrmPDV& form, db::Database& banco) {
        conclusao.Liga(form).Ganchos.AoIniciarEtapa = [etapa](sale::completion::EtapaConclusao e) {
          if (etapa == sale::completion::NomeEtapa(e)) raise(SIGKILL);
        };
        app::LigaComandas(form, banco);
      });
  ADD_FAILURE() << "the program ended before it was killed";
}

struct Queda {
  const char* etapa;
  bool restaura;  // the sale is still open at the restart
};

const Queda kQuedas[] = {
    {"", true},              // the table rung, not paid
    {"LimpaComanda", true},  // completing: the table about to be closed
    {"Confirmada", true},    // completing: everything written, not committed
    {"pago", false},         // the payment stored
};

TEST(ComandaCrash, ARestoredSaleClosesItsTableOnceAndChargesItsItemsOnce) {
  for (const Queda& queda : kQuedas) {
    SCOPED_TRACE(std::string("killed at: ") + (*queda.etapa ? queda.etapa : "the table rung"));
    ui::resetTermination();
    shelltest::TempHome home;
    QTemporaryDir locks, instanciaFilho;
    auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    const std::string mesaAntes = Linhas(demo->db(), kSqlMesa);
    demo->db().Disconnect();
    home.writeProgramHome(*demo);

    const std::string pronto = (instanciaFilho.path() + "/pronto").toStdString();
    const pid_t filho = testsupport::IniciaFilho(
        "ComandaCrashFilho.*",
        {{kFilhoPronto, pronto}, {kFilhoInstancia, instanciaFilho.path().toStdString()}, {kFilhoEtapa, queda.etapa}});
    ASSERT_GT(filho, 0);
    ASSERT_TRUE(testsupport::EsperaOFilhoPronto(filho, pronto)) << "the child ended before the table was rung";
    if (!*queda.etapa) kill(filho, SIGKILL);
    ASSERT_TRUE(testsupport::MorreuPorSigkill(filho));
    std::ifstream in(pronto);
    int pedido = 0, itensNoFilho = 0;
    in >> pedido >> itensNoFilho;
    EXPECT_EQ(itensNoFilho, 2);
    const std::string n = std::to_string(pedido);
    {
      db::Database banco;
      banco.Connect(demo->params());
      testsupport::EsperaOFilhoDesligar(banco);
      if (queda.restaura) {
        // Killed: the table stands with the open sale only, as it was on the table.
        EXPECT_EQ(Linhas(banco, kSqlMesa), mesaAntes);
        // ([F4] wrote the order's items for the payment screen; the completion writes them again.)
        if (!*queda.etapa) {
          EXPECT_EQ(Linhas(banco, "select count(*) from ITENS where NROPED = " + n), "0 ");
        }
        EXPECT_EQ(Linhas(banco, "select FECHAR_MESA, FECHAR_MESA_PARCIAL from VENDA_ABERTA where NUMERO = " + n),
                  "S:S ");
        EXPECT_EQ(
            Linhas(banco, "select PRODUTO, QTD from VENDA_ABERTA_MESA_ITENS where NROPED = " + n + " order by ORDEM"),
            "CHOPP 300ML:2.0000 PORCAO DE FRITAS:1.0000 ");
      } else {
        EXPECT_EQ(Linhas(banco, kSqlMesa), kMesaPaga);
        EXPECT_EQ(Linhas(banco, "select count(*) from VENDA_ABERTA where NUMERO = " + n), "0 ");
      }
    }

    if (queda.restaura) {
      ui::ScriptedDialogs script;
      ui::ScopedDialogs scope{script};
      testsupport::EntraComoCaixa(script);
      script.answerConfirm(true);  // restore the interrupted sale
      int restaurado = 0, itens = 0, selecionados = 0;
      bool fecharMesa = false;
      script.onModal([&](QDialog& f) {
        auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
        restaurado = pdv.Venda.NumeroPedido();
        itens = pdv.QuantidadeItens();
        fecharMesa = pdv.Venda.Marcas.Fechar_Mesa;
        selecionados = static_cast<int>(pdv.Venda.Mesa.comanda.Cds_Produtos_Selecionados.size());
        pdv.Spd_Cardapio->click();  // the sale has its table already: refused, the screen not opened
        QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
        QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
      });
      testsupport::PagaEmDinheiro(script, "100");
      script.answerConfirm(true);               // close the register
      testsupport::ConclusaoDeTeste conclusao;  // made before the form, connected to it
      const int saida = testsupport::RodaProgramaDeTeste(
          home, locks, [&conclusao](db::Database& b) { return conclusao.Servicos(b, app::ServicosDasComandas(b)); },
          [&conclusao](sale::TfrmPDV& form, db::Database& banco) {
            conclusao.Liga(form);
            app::LigaComandas(form, banco);
          });
      EXPECT_EQ(saida, 0);
      EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
      EXPECT_EQ(script.messages().join("|").toStdString(),
                "Erro PDV 21401 - Esta venda já tem uma mesa/comanda; finalize ou cancele a venda antes de "
                "carregar outra.");
      EXPECT_EQ(restaurado, pedido);
      EXPECT_EQ(itens, 2);
      EXPECT_TRUE(fecharMesa);
      EXPECT_EQ(selecionados, 2);
    }

    db::Database banco;
    banco.Connect(demo->params());
    EXPECT_EQ(Linhas(banco, "select FATURADO, VL_TOTAL from PEDIDOS where NUMERO = " + n), "S:57.90 ");
    EXPECT_EQ(Linhas(banco, "select CODPRODUTO, QUANTIDADE, PRECO, VALOR_TOTAL from ITENS where NROPED = " + n +
                                " order by SEQ"),
              kItensPagos);
    EXPECT_EQ(Linhas(banco, kSqlMesa), kMesaPaga);
    EXPECT_EQ(Linhas(banco, "select count(*) from VENDA_ABERTA where NUMERO = " + n), "0 ");
    EXPECT_EQ(Linhas(banco,
                     "select (select count(*) from VENDA_ABERTA_MESA) + (select count(*) from "
                     "VENDA_ABERTA_MESA_ITENS) from RDB$DATABASE"),
              "0 ");
    banco.Disconnect();
    ui::resetTermination();
  }
}

}  // namespace
}  // namespace comanda_crash_test
