// The next part of a table split between persons that cannot be rung stays owed: the whole program
// offscreen pays the first of two parts of the demo table 12 and its next part fails to ring (its
// product is gone from the recorded part). The sale stays empty, the table cannot be loaded whole
// again, and once the part can be rung "Mesas/Comandas" rings it: the table closes after it, each
// part paid once.
#include "ShellTestDatabase.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/ConclusaoDeTeste.h"
#include "tests/support/LinhasConsulta.h"
#include "tests/support/ProgramaDeTeste.h"
#include "tests/support/RoteiroVenda.h"

#include "app/LigacaoComandas.h"
#include "app/LigacaoConclusao.h"
#include "customers/tabs/TFrm_Pesquisa_Comandas.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tests/support/CortaConexoes.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace parte_da_mesa_test {
namespace {

using namespace morvela;

std::string Linhas(db::Database& banco, const std::string& sql) { return testsupport::LinhasDaConsulta(banco, sql); }

void Executa(db::Database& banco, const std::string& sql) {
  db::RunInUnitOfWork(banco, [&] {
    db::Query q(banco);
    q.SQL.Add(sql);
    q.ExecSQL();
  });
}

TEST(ParteDaMesa, APartThatFailsToRingStaysOwedAndTheTableIsNotLoadedWholeAgain) {
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  const std::string faturadosAntes = Linhas(demo->db(), "select count(*) from PEDIDOS where FATURADO = 'S'");
  demo->db().Disconnect();
  home.writeProgramHome(*demo);

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  db::Database* banco = nullptr;
  std::string produto;
  int itensAposFalha = -1, itensAposRetomar = -1, restantesAposRetomar = -1;
  bool mesaAposFalha = true;
  std::string partesAposFalha;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pdv.Spd_Cardapio->click();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);  // the first part; the next fails to ring
    itensAposFalha = pdv.QuantidadeItens();
    mesaAposFalha = pdv.Venda.Marcas.Fechar_Mesa;
    partesAposFalha = Linhas(*banco, "select PARTES_RESTANTES, coalesce(NROPED, 0) from MESA_PARTES");
    pdv.Spd_Cardapio->click();  // the part still fails: the tabs screen opens, table 12 is refused
    Executa(*banco, "update MESA_PARTES_ITENS set COD_PRODUTO = " + produto);
    pdv.Spd_Cardapio->click();  // rung now
    itensAposRetomar = pdv.QuantidadeItens();
    restantesAposRetomar = pdv.Venda.Mesa.qtdImpressoes;
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  script.onModal([](QDialog& f) {
    auto& tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f);
    tela.MesaClick(1);
    tela.Edt_Qtd_Pessoas->setText("2");
    emit tela.Edt_Qtd_Pessoas->editingFinished();
    tela.ConfirmaPessoasClick();
  });
  testsupport::PagaEmDinheiro(script, "100");
  script.onModal([](QDialog& f) {
    auto& tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f);
    tela.MesaClick(1);
    QTest::keyClick(&tela, Qt::Key_F4);  // the whole table
  });
  testsupport::PagaEmDinheiro(script, "100");
  script.answerConfirm(true);               // close the register
  testsupport::ConclusaoDeTeste conclusao;  // made before the form, connected to it
  const int saida = testsupport::RodaProgramaDeTeste(
      home, locks,
      [&](db::Database& b) {
        sale::ServicosDaVenda servicos = app::ServicosDasComandas(b);
        servicos.ParteDaMesa = [parte = servicos.ParteDaMesa, &b, &produto](sale::VendaNaTela& form) {
          // The recorded part loses its product before its first ring.
          if (produto.empty() && Linhas(b, "select count(*) from MESA_PARTES") == "1 ") {
            produto = Linhas(b, "select COD_PRODUTO from MESA_PARTES_ITENS");
            produto.pop_back();
            Executa(b, "update MESA_PARTES_ITENS set COD_PRODUTO = 999999");
          }
          parte(form);
        };
        return conclusao.Servicos(b, std::move(servicos));
      },
      [&](sale::TfrmPDV& form, db::Database& b) {
        banco = &b;
        conclusao.Liga(form);
        app::LigaComandas(form, b);
      });
  EXPECT_EQ(saida, 0);
  EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
  const std::string mensagens = script.messages().join("|").toStdString();
  EXPECT_NE(mensagens.find("Erro PDV 23143 - A próxima parte do pagamento da mesa/comanda 12 não foi lançada; "
                           "restam 1 partes a pagar"),
            std::string::npos)
      << mensagens;
  EXPECT_NE(mensagens.find("Erro PDV 23144 - A mesa/comanda 12 está sendo paga em partes (restam 1)"),
            std::string::npos)
      << mensagens;
  EXPECT_EQ(itensAposFalha, 0);
  EXPECT_FALSE(mesaAposFalha);
  EXPECT_EQ(partesAposFalha, "1:0 ");
  EXPECT_EQ(itensAposRetomar, 1);
  EXPECT_EQ(restantesAposRetomar, 1);

  db::Database b;
  b.Connect(demo->params());
  EXPECT_EQ(Linhas(b, "select count(*) - " + faturadosAntes + " from PEDIDOS where FATURADO = 'S'"), "2 ");
  EXPECT_EQ(Linhas(b, "select count(*) from MESA where NUM_MESA = 12"), "0 ");
  EXPECT_EQ(Linhas(b,
                   "select (select count(*) from MESA_PARTES) + (select count(*) from MESA_PARTES_ITENS) "
                   "from RDB$DATABASE"),
            "0 ");
  b.Disconnect();
  ui::resetTermination();
}

// The connection goes as the sale that follows the first of two parts of table 12 opens and takes the next part: on
// the search for the part owed, or on the ring of its lines (the database ends it as the part is given to the sale).
// The completion of the sale already paid ends as it does: no message with the engine's text or of a part not rung,
// the sale form's one notice reconnects, "Mesas/Comandas" then rings the part and the table closes once it is paid,
// each part charged once.
TEST(ParteDaMesa, ALostConnectionAsTheNextPartIsTakenReachesTheSaleFormsNotice) {
  for (const bool noLancamento : {false, true}) {
    SCOPED_TRACE(noLancamento ? "cut on the part's ring" : "cut on the search for the part");
    // The database ends the attachment from inside a trigger. Through a server the client can then wait for ever on a
    // request the ended attachment never answers (tests/support/CortaConexoes.h shuts the sockets of the attachments it
    // ends; a trigger cannot), so this cut runs on the embedded engine only.
    if (noLancamento && dbtest::TestDatabase::ThroughServer()) continue;
    ui::resetTermination();
    shelltest::TempHome home;
    QTemporaryDir locks;
    auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    const std::string faturadosAntes = Linhas(demo->db(), "select count(*) from PEDIDOS where FATURADO = 'S'");
    if (noLancamento) {
      demo->db().ExecuteImmediate("CREATE SEQUENCE G_TESTE_CORTA");
      demo->db().CommitRetaining();
      demo->db().ExecuteImmediate(
          "CREATE TRIGGER T_TESTE_CORTA FOR MESA_PARTES BEFORE UPDATE AS BEGIN "
          "IF (NEW.NROPED IS NOT NULL AND GEN_ID(G_TESTE_CORTA, 1) = 1) THEN "
          "EXECUTE STATEMENT 'delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = ' || CURRENT_CONNECTION "
          "ON EXTERNAL '" +
          demo->params().location + "' WITH AUTONOMOUS TRANSACTION; END");
      demo->db().CommitRetaining();
    }
    demo->db().Disconnect();
    home.writeProgramHome(*demo);

    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    testsupport::EntraComoCaixa(script);
    int itensAposCorte = -1, itensAposRetomar = -1;
    script.onModal([&](QDialog& f) {
      auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
      pdv.Spd_Cardapio->click();
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);  // the first part; the next sale meets the cut
      itensAposCorte = pdv.QuantidadeItens();
      pdv.Spd_Cardapio->click();  // the part rung now
      itensAposRetomar = pdv.QuantidadeItens();
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    script.onModal([](QDialog& f) {
      auto& tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f);
      tela.MesaClick(1);
      tela.Edt_Qtd_Pessoas->setText("2");
      emit tela.Edt_Qtd_Pessoas->editingFinished();
      tela.ConfirmaPessoasClick();
    });
    testsupport::PagaEmDinheiro(script, "100");
    int avisos = 0;
    script.onModal([&](QDialog& f) {
      ++avisos;
      EXPECT_STREQ(f.metaObject()->className(), "morvela::sale::TFormAvisoPerdaConexao");
      if (auto* b = f.findChild<QPushButton*>("BtnReconectar")) b->click();
    });
    testsupport::PagaEmDinheiro(script, "100");
    script.answerConfirm(true);  // close the register
    testsupport::ConclusaoDeTeste conclusao;
    bool cortou = false;
    const int saida = testsupport::RodaProgramaDeTeste(
        home, locks,
        [&](db::Database& b) {
          sale::ServicosDaVenda servicos = app::ServicosDasComandas(b);
          servicos.ParteDaMesa = [&, parte = servicos.ParteDaMesa, &b](sale::VendaNaTela& form) {
            if (!noLancamento && !cortou && Linhas(b, "select count(*) from MESA_PARTES") == "1 ") {
              cortou = true;
              testsupport::CortaAsOutrasConexoes(demo->params());
            }
            parte(form);
          };
          return conclusao.Servicos(b, std::move(servicos));
        },
        [&](sale::TfrmPDV& form, db::Database& b) {
          conclusao.Liga(form);
          app::LigaComandas(form, b);
        });
    EXPECT_EQ(saida, 0);
    EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(itensAposCorte, 0) << "nothing of the part rung over the lost connection";
    EXPECT_EQ(itensAposRetomar, 1);
    for (const QString& m : script.messages())
      EXPECT_FALSE(m.startsWith("Erro PDV 2314") || m.startsWith("Erro PDV 95") || m.contains("connection"))
          << m.toStdString();

    db::Database b;
    b.Connect(demo->params());
    EXPECT_EQ(Linhas(b, "select count(*) - " + faturadosAntes + " from PEDIDOS where FATURADO = 'S'"), "2 ");
    EXPECT_EQ(Linhas(b, "select count(*) from MESA where NUM_MESA = 12"), "0 ");
    EXPECT_EQ(Linhas(b,
                     "select (select count(*) from MESA_PARTES) + (select count(*) from MESA_PARTES_ITENS) "
                     "from RDB$DATABASE"),
              "0 ");
    b.Disconnect();
  }
  ui::resetTermination();
}

}  // namespace
}  // namespace parte_da_mesa_test
