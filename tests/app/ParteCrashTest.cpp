// A table split between two persons survives a crash between its parts: the whole program offscreen
// loads the demo table 12 for two persons, pays the first part and is killed before that part is
// committed, once it is committed, with the second sale open and its part not rung yet, or with the
// second part rung (its restored sale then taken back or declined). At the next start the second
// part (and the first when it was not committed) is rung once and paid once, and the table closes
// after the last: nothing lost, nothing charged twice.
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

#include <csignal>
#include <cstdlib>
#include <fstream>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace parte_crash_test {
namespace {

using namespace morvela;

constexpr const char* kFilhoPronto = "MORVELA_PARTE_CRASH_READY";
constexpr const char* kFilhoInstancia = "MORVELA_PARTE_CRASH_LOCKS";
constexpr const char* kFilhoEtapa = "MORVELA_PARTE_CRASH_STEP";

std::string Linhas(db::Database& banco, const std::string& sql) { return testsupport::LinhasDaConsulta(banco, sql); }

// Table 12 chosen and split between two persons.
void DivideEntreDuas(ui::ScriptedDialogs& script) {
  script.onModal([](QDialog& f) {
    auto& tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f);
    tela.MesaClick(1);
    tela.Edt_Qtd_Pessoas->setText("2");
    emit tela.Edt_Qtd_Pessoas->editingFinished();
    tela.ConfirmaPessoasClick();
  });
}

// Runs only as the child of ParteCrash: pays the first part and is killed where its settings say.
TEST(ParteCrashFilho, PaysThePartAndDies) {
  const char* pronto = std::getenv(kFilhoPronto);
  if (!pronto) GTEST_SKIP() << "the child of ParteCrash";
  const std::string etapa = std::getenv(kFilhoEtapa) ? std::getenv(kFilhoEtapa) : "";
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pdv.Spd_Cardapio->click();
    testsupport::AvisaPronto(pronto, std::to_string(pdv.Venda.NumeroPedido()) + "\n" +
                                         std::to_string(pdv.QuantidadeItens()) + "\n" +
                                         std::to_string(pdv.Venda.Mesa.qtdImpressoes) + "\n");
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
  });
  DivideEntreDuas(script);
  testsupport::PagaEmDinheiro(script, "100");
  testsupport::ConclusaoDeTeste conclusao;  // made before the form, connected to it
  testsupport::RodaProgramaDeTeste(
      std::getenv("MORVELA_HOME"), QString::fromUtf8(std::getenv(kFilhoInstancia)),
      [etapa, &conclusao](db::Database& banco) {
        sale::ServicosDaVenda servicos = app::ServicosDasComandas(banco);
        // The next sale's start: killed before its part is rung ("ParteDaMesa")
        // or once it is ("lancada").
        servicos.ParteDaMesa = [parte = servicos.ParteDaMesa, etapa, &banco](sale::VendaNaTela& form) {
          const bool devida = Linhas(banco, "select count(*) from MESA_PARTES") == "1 ";
          if (devida && etapa == "ParteDaMesa") raise(SIGKILL);
          parte(form);
          if (form.Venda.Marcas.Fechar_Mesa && etapa == "lancada") raise(SIGKILL);
        };
        return conclusao.Servicos(banco, std::move(servicos));
      },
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
  bool restaura;        // a sale is offered back at the restart
  int partesAPagar;     // payments made after the restart
  bool recusa = false;  // the sale offered back is declined (and cancelled)
};

const Queda kQuedas[] = {
    {"Confirmada", true, 2},     // the first part written, not committed
    {"Emissao", false, 1},       // the first part committed, the next sale not open
    {"ParteDaMesa", false, 1},   // the next sale open, its part not rung
    {"lancada", true, 1},        // the second part rung into the open sale
    {"lancada", true, 1, true},  // the same, the restored sale declined: the part is rung again
};

TEST(ParteCrash, EveryPartOfASplitTableIsRungOnceAndPaidOnce) {
  for (const Queda& queda : kQuedas) {
    SCOPED_TRACE(std::string("killed at: ") + queda.etapa + (queda.recusa ? ", restore declined" : ""));
    ui::resetTermination();
    shelltest::TempHome home;
    QTemporaryDir locks, instanciaFilho;
    auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    const std::string faturadosAntes = Linhas(demo->db(), "select count(*) from PEDIDOS where FATURADO = 'S'");
    demo->db().Disconnect();
    home.writeProgramHome(*demo);

    const std::string pronto = (instanciaFilho.path() + "/pronto").toStdString();
    const pid_t filho = testsupport::IniciaFilho(
        "ParteCrashFilho.*",
        {{kFilhoPronto, pronto}, {kFilhoInstancia, instanciaFilho.path().toStdString()}, {kFilhoEtapa, queda.etapa}});
    ASSERT_GT(filho, 0);
    ASSERT_TRUE(testsupport::EsperaOFilhoPronto(filho, pronto)) << "the child ended before the table was rung";
    ASSERT_TRUE(testsupport::MorreuPorSigkill(filho));
    std::ifstream in(pronto);
    int pedido = 0, itensNoFilho = 0, partes = 0;
    in >> pedido >> itensNoFilho >> partes;
    EXPECT_EQ(itensNoFilho, 1);
    EXPECT_EQ(partes, 2);
    {
      db::Database banco;
      banco.Connect(demo->params());
      testsupport::EsperaOFilhoDesligar(banco);
      // Killed after the first part was committed: the second is owed, recorded with it.
      EXPECT_EQ(Linhas(banco, "select PARTES_RESTANTES from MESA_PARTES"),
                std::string(queda.etapa) == "Confirmada" ? "" : "1 ");
    }

    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    testsupport::EntraComoCaixa(script);
    if (queda.restaura) script.answerConfirm(!queda.recusa);  // restore the interrupted sale, or not
    std::vector<int> itens, restantes;
    script.onModal([&](QDialog& f) {
      auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
      for (int i = 0; i < queda.partesAPagar; ++i) {
        itens.push_back(pdv.QuantidadeItens());
        restantes.push_back(pdv.Venda.Mesa.qtdImpressoes);
        QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
      }
      itens.push_back(pdv.QuantidadeItens());
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    for (int i = 0; i < queda.partesAPagar; ++i) testsupport::PagaEmDinheiro(script, "100");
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
    EXPECT_EQ(script.messages().join("|").toStdString(), "");
    // Each part on screen with its one line; after the last, an empty sale.
    const std::vector<int> itensEsperados =
        queda.partesAPagar == 2 ? std::vector<int>{1, 1, 0} : std::vector<int>{1, 0};
    const std::vector<int> restantesEsperados = queda.partesAPagar == 2 ? std::vector<int>{2, 1} : std::vector<int>{1};
    EXPECT_EQ(itens, itensEsperados);
    EXPECT_EQ(restantes, restantesEsperados);

    db::Database banco;
    banco.Connect(demo->params());
    // Two parts paid, each a sale of one person's share; the table closed after the last.
    EXPECT_EQ(Linhas(banco, "select count(*) - " + faturadosAntes + " from PEDIDOS where FATURADO = 'S'"), "2 ");
    EXPECT_EQ(Linhas(banco,
                     "select count(*), count(distinct i.PRECO) from ITENS i join PEDIDOS p on p.NUMERO = i.NROPED "
                     "where p.FATURADO = 'S' and p.NUMERO >= " +
                         std::to_string(pedido)),
              "2:1 ");
    EXPECT_EQ(Linhas(banco, "select count(*) from MESA where NUM_MESA = 12"), "0 ");
    EXPECT_EQ(Linhas(banco, "select count(*) from MESA_ITENS where FK_MESA = 1"), "0 ");
    EXPECT_EQ(Linhas(banco,
                     "select (select count(*) from MESA_PARTES) + (select count(*) from MESA_PARTES_MESA) + "
                     "(select count(*) from MESA_PARTES_ITENS) + (select count(*) from VENDA_ABERTA_MESA) "
                     "from RDB$DATABASE"),
              "0 ");
    banco.Disconnect();
    ui::resetTermination();
  }
}

}  // namespace
}  // namespace parte_crash_test
