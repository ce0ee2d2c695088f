// A table whose items cannot all be rung stays out of the sale: the whole program offscreen with
// the demo's table 12, whose portion the open sale's journal refuses. The beer rung before it
// leaves the sale again, the table can be loaded once more, and the sale paid with other items
// leaves the portion unpaid on the table.
#include "ShellTestDatabase.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/ConclusaoDeTeste.h"
#include "tests/support/LinhasConsulta.h"
#include "tests/support/ProgramaDeTeste.h"
#include "tests/support/RoteiroVenda.h"

#include "app/LigacaoComandas.h"
#include "app/LigacaoConclusao.h"
#include "customers/tabs/TFRM_entravalor_Comandas.h"
#include "customers/tabs/TFrm_Pesquisa_Comandas.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tests/support/CortaConexoes.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace comanda_na_venda_test {
namespace {

using namespace morvela;

// Table 12 chosen and the named items marked (each of more than one unit takes its whole quantity
// in the quantity box that follows), then "F4 - Selecionar".
void EscolheItens(ui::ScriptedDialogs& script, std::vector<std::string> nomes, int* linhasDaMesa) {
  script.onModal([=](QDialog& f) {
    auto& tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f);
    tela.MesaClick(1);  // table 12
    *linhasDaMesa = tela.DBGrid_Itens_Mesas->rowCount();
    for (const std::string& nome : nomes) {
      const auto& itens = tela.Modelo().Itens();
      for (std::size_t i = 0; i < itens.size(); ++i)
        if (itens[i].PRODUTO == nome && !itens[i].Pago() && !itens[i].PAGAR) {
          tela.ItemClick(static_cast<int>(i), 0);
          break;
        }
    }
    QTest::keyClick(&tela, Qt::Key_F4);
  });
}

void QuantidadeInteira(ui::ScriptedDialogs& script, const char* quantidade) {
  script.onModal([=](QDialog& f) {
    auto* edit = f.findChild<QLineEdit*>("Edit1");
    edit->selectAll();
    QTest::keyClicks(edit, quantidade);
    QTest::keyClick(edit, Qt::Key_Return);
  });
}

// The connection cut before "Mesas/Comandas" (the search for a part owed of a table paid in parts meets it first) or
// once table 12 is chosen whole (the read of its parts paid meets it): no message with the engine's text, the
// loss reaches the sale form's notice, and once reconnected the tables open again.
TEST(ComandaNaVenda, ALostConnectionWhenLoadingATableReachesTheSaleFormsNotice) {
  for (const bool escolhida : {false, true}) {
    SCOPED_TRACE(escolhida ? "the table chosen" : "before the tables open");
    ui::resetTermination();
    shelltest::TempHome home;
    QTemporaryDir locks;
    auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    demo->db().Disconnect();
    home.writeProgramHome(*demo);
    auto corta = [&] { morvela::testsupport::CortaAsOutrasConexoes(demo->params()); };

    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    testsupport::EntraComoCaixa(script);
    int itens = -1;
    script.onModal([&](QDialog& f) {
      auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
      if (!escolhida) corta();
      pdv.Spd_Cardapio->click();  // meets the cut, the notice reconnects
      itens = pdv.QuantidadeItens();
      pdv.Spd_Cardapio->click();  // the tables open
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    if (escolhida)
      script.onModal([&](QDialog& f) {
        auto& tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f);
        tela.MesaClick(1);  // table 12, whole
        corta();
        QTest::keyClick(&tela, Qt::Key_F4);
      });
    int avisos = 0;
    script.onModal([&](QDialog& f) {
      ++avisos;
      EXPECT_STREQ(f.metaObject()->className(), "morvela::sale::TFormAvisoPerdaConexao");
      if (auto* b = f.findChild<QPushButton*>("BtnReconectar")) b->click();
    });
    std::size_t mesas = 0;
    script.onModal(
        [&](QDialog& f) { mesas = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f).Modelo().Mesas().size(); });
    script.answerConfirm(true);  // close the register

    testsupport::ConclusaoDeTeste conclusao;
    EXPECT_EQ(
        testsupport::RodaProgramaDeTeste(
            home, locks, [&conclusao](db::Database& b) { return conclusao.Servicos(b, app::ServicosDasComandas(b)); },
            [&conclusao](sale::TfrmPDV& form, db::Database& banco) {
              conclusao.Liga(form);
              app::LigaComandas(form, banco);
            }),
        0);
    EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(itens, 0) << "nothing of the table was rung";
    EXPECT_GT(mesas, 0u) << "the tables read again after the reconnection";
    for (const QString& m : script.messages())
      EXPECT_FALSE(m.startsWith("Erro PDV 1320") || m.startsWith("Erro PDV 23145") || m.contains("connection"))
          << m.toStdString();
  }
  ui::resetTermination();
}

// The connection cut inside the tables screen: on a table clicked (its items' read), on an advance's write, or on the
// read of the tables after an advance was stored. The screen closes, nothing of the engine's text is shown, the sale
// form's one notice reconnects, and the tables open again with the advance as stored: once, or not at all.
struct CorteNaMesa {
  const char* nome;
  bool adiantamento;    // the advance box is used
  bool depoisDeGravar;  // the cut after the advance is stored (else before its write, or before the table's click)
  const char* antecipadoDepois;  // table 5's advance once reconnected
};

TEST(ComandaNaVenda, ALostConnectionInsideTheTablesScreenClosesItForTheSaleFormsNotice) {
  const CorteNaMesa casos[] = {
      {"a table clicked", false, false, "20,00"},
      {"the advance's write", true, false, "20,00"},
      {"the tables read after the advance", true, true, "30,00"},
  };
  for (const CorteNaMesa& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ui::resetTermination();
    shelltest::TempHome home;
    QTemporaryDir locks;
    auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    demo->db().Disconnect();
    home.writeProgramHome(*demo);
    auto corta = [&] { morvela::testsupport::CortaAsOutrasConexoes(demo->params()); };

    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    testsupport::EntraComoCaixa(script);
    int itens = -1;
    script.onModal([&](QDialog& f) {
      auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
      pdv.Spd_Cardapio->click();  // the cut inside the tables screen, the notice reconnects
      itens = pdv.QuantidadeItens();
      pdv.Spd_Cardapio->click();  // the tables open again
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    script.onModal([&](QDialog& f) {
      auto& tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f);
      if (caso.adiantamento) {
        QTest::keyClick(&tela, Qt::Key_F7);  // table 5, current, takes an advance
      } else {
        corta();
        tela.MesaClick(1);  // table 12
      }
    });
    if (caso.adiantamento)
      script.onModal([&](QDialog& f) {
        auto& caixa = dynamic_cast<customers::tabs::TFRM_entravalor_Comandas&>(f);
        caixa.RxDBLookupCombo_Especie->setCurrentIndex(0);
        caixa.Edit1->setText("10,00");
        if (!caso.depoisDeGravar) corta();
        caixa.ConfirmaClick();
        if (caso.depoisDeGravar) corta();
      });
    int avisos = 0;
    script.onModal([&](QDialog& f) {
      ++avisos;
      EXPECT_STREQ(f.metaObject()->className(), "morvela::sale::TFormAvisoPerdaConexao");
      if (auto* b = f.findChild<QPushButton*>("BtnReconectar")) b->click();
    });
    std::string antecipado;
    script.onModal([&](QDialog& f) {
      const auto& mesas = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f).Modelo().Mesas();
      for (const auto& m : mesas)
        if (m.NUM_MESA == 5) antecipado = m.VALOR_ANTECIPADO.FormatBR(2);
    });
    script.answerConfirm(true);  // close the register

    testsupport::ConclusaoDeTeste conclusao;
    EXPECT_EQ(
        testsupport::RodaProgramaDeTeste(
            home, locks, [&conclusao](db::Database& b) { return conclusao.Servicos(b, app::ServicosDasComandas(b)); },
            [&conclusao](sale::TfrmPDV& form, db::Database& banco) {
              conclusao.Liga(form);
              app::LigaComandas(form, banco);
            }),
        0);
    EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(itens, 0) << "nothing of the table was rung";
    EXPECT_EQ(antecipado, caso.antecipadoDepois) << "the advance as stored, once";
    for (const QString& m : script.messages())
      EXPECT_FALSE(m.startsWith("Erro PDV 1320") || m.startsWith("Erro PDV 22410") || m.contains("connection"))
          << m.toStdString();
  }
  ui::resetTermination();
}

// Table 5 paid whole by an advance taken on the screen: "Selecionar" leaves nothing to ring and closes the table, and
// the connection goes while it does (the database ends it as the close writes the table's items). No message with the
// engine's text: the sale form's notice reconnects, and the table is still open with its advance, as the close was
// undone with the connection.
TEST(ComandaNaVenda, ALostConnectionClosingATableAnAdvancePaidReachesTheSaleFormsNotice) {
  // The database ends the attachment from inside a trigger. Through a server the client can then wait for ever on a
  // request the ended attachment never answers (tests/support/CortaConexoes.h shuts the sockets of the attachments it
  // ends; a trigger cannot), so this cut runs on the embedded engine only.
  if (dbtest::TestDatabase::ThroughServer()) GTEST_SKIP() << "a cut from inside a trigger: embedded engine only";
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  demo->db().ExecuteImmediate(
      "CREATE TRIGGER T_TESTE_CORTA FOR MESA_ITENS BEFORE UPDATE OR DELETE AS BEGIN "
      "EXECUTE STATEMENT 'delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = ' || CURRENT_CONNECTION "
      "ON EXTERNAL '" +
      demo->params().location + "'" +
      // Through a server the second attachment logs in as the test's own does.
      (demo->params().password.empty()
           ? std::string()
           : " AS USER '" + demo->params().user + "' PASSWORD '" + demo->params().password + "'") +
      " WITH AUTONOMOUS TRANSACTION; END");
  demo->db().CommitRetaining();
  demo->db().Disconnect();
  home.writeProgramHome(*demo);

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  int itens = -1;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pdv.Spd_Cardapio->click();  // the close meets the cut, the notice reconnects
    itens = pdv.QuantidadeItens();
    pdv.Spd_Cardapio->click();  // the tables open again
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f);
    QTest::keyClick(&tela, Qt::Key_F7);  // table 5, current: what it owes taken in advance
    QTest::keyClick(&tela, Qt::Key_F4);  // nothing left to ring: the table closes
  });
  script.onModal([&](QDialog& f) {
    auto& caixa = dynamic_cast<customers::tabs::TFRM_entravalor_Comandas&>(f);
    caixa.RxDBLookupCombo_Especie->setCurrentIndex(0);
    caixa.Edit1->setText("76,80");
    caixa.ConfirmaClick();
  });
  int avisos = 0;
  script.onModal([&](QDialog& f) {
    ++avisos;
    EXPECT_STREQ(f.metaObject()->className(), "morvela::sale::TFormAvisoPerdaConexao");
    if (auto* b = f.findChild<QPushButton*>("BtnReconectar")) b->click();
  });
  std::string antecipado;
  script.onModal([&](QDialog& f) {
    for (const auto& m : dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f).Modelo().Mesas())
      if (m.NUM_MESA == 5) antecipado = m.VALOR_ANTECIPADO.FormatBR(2);
  });
  script.answerConfirm(true);  // close the register

  testsupport::ConclusaoDeTeste conclusao;
  EXPECT_EQ(
      testsupport::RodaProgramaDeTeste(
          home, locks, [&conclusao](db::Database& b) { return conclusao.Servicos(b, app::ServicosDasComandas(b)); },
          [&conclusao](sale::TfrmPDV& form, db::Database& banco) {
            conclusao.Liga(form);
            app::LigaComandas(form, banco);
          }),
      0);
  EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
  EXPECT_EQ(avisos, 1);
  EXPECT_EQ(itens, 0);
  EXPECT_EQ(antecipado, "96,80") << "the table open, its advance the whole bill";
  for (const QString& m : script.messages())
    EXPECT_FALSE(m.startsWith("Erro PDV 21402") || m.contains("connection")) << m.toStdString();
  ui::resetTermination();
}

TEST(ComandaNaVenda, ATableThatCannotBeRungWholeStaysOutOfTheSaleAndOpen) {
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  // The journal of the open sale refuses the portion (product 2).
  demo->db().ExecuteImmediate("CREATE EXCEPTION E_TESTE_PORCAO 'porcao recusada pelo teste'");
  demo->db().CommitRetaining();
  demo->db().ExecuteImmediate(
      "CREATE TRIGGER T_TESTE_PORCAO FOR VENDA_ABERTA_ITENS BEFORE INSERT AS BEGIN IF (NEW.CODPRODUTO = 3003) THEN "
      "EXCEPTION E_TESTE_PORCAO; END");
  demo->db().CommitRetaining();
  demo->db().Disconnect();
  home.writeProgramHome(*demo);

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  int pedido = 0, itensAposFalha = -1, itens = -1;
  bool mesaNaVendaAposFalha = true;
  QString totalAposFalha, total;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pedido = pdv.Venda.NumeroPedido();
    pdv.Spd_Cardapio->click();  // the beer and the portion: the portion is refused
    itensAposFalha = pdv.QuantidadeItens();
    totalAposFalha = pdv.Edt_Total_venda->text();
    mesaNaVendaAposFalha = pdv.Venda.Marcas.Fechar_Mesa || !pdv.Venda.Mesa.comanda.Vazia();
    pdv.Spd_Cardapio->click();  // the beer and the soft drinks
    itens = pdv.QuantidadeItens();
    total = pdv.Edt_Total_venda->text();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  int linhasAntes = 0, linhasDepois = 0;
  EscolheItens(script, {"CHOPP 300ML", "PORCAO DE FRITAS"}, &linhasAntes);
  QuantidadeInteira(script, "3");
  EscolheItens(script, {"CHOPP 300ML", "REFRIGERANTE LATA"}, &linhasDepois);
  QuantidadeInteira(script, "3");
  QuantidadeInteira(script, "2");
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    testsupport::DigitaDinheiro(tela, "100");
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
  script.answerConfirm(true);  // close the register

  testsupport::ConclusaoDeTeste conclusao;  // made before the form, connected to it
  const int saida = testsupport::RodaProgramaDeTeste(
      home, locks, [&conclusao](db::Database& b) { return conclusao.Servicos(b, app::ServicosDasComandas(b)); },
      [&conclusao](sale::TfrmPDV& form, db::Database& banco) {
        conclusao.Liga(form);
        app::LigaComandas(form, banco);
      });
  EXPECT_EQ(saida, 0);
  EXPECT_TRUE(script.scriptUsed());
  const QStringList mensagens = script.messages();
  ASSERT_EQ(mensagens.size(), 2) << mensagens.join("|").toStdString();
  EXPECT_TRUE(mensagens[0].startsWith("Erro PDV 21400 - ")) << mensagens[0].toStdString();
  EXPECT_TRUE(mensagens[0].contains("porcao recusada pelo teste")) << mensagens[0].toStdString();
  EXPECT_EQ(mensagens[1], QString::fromUtf8("Erro PDV 23132 - A mesa/comanda 12 não foi lançada na venda; ela "
                                            "continua aberta com todos os seus itens."));
  EXPECT_EQ(itensAposFalha, 0) << "the beer rung before the portion left the sale again";
  EXPECT_TRUE(totalAposFalha.isEmpty() || totalAposFalha == "0,00") << totalAposFalha.toStdString();
  EXPECT_FALSE(mesaNaVendaAposFalha);
  EXPECT_EQ(linhasDepois, linhasAntes) << "the table as it was";
  EXPECT_EQ(itens, 2);
  EXPECT_EQ(total, "40,50");

  db::Database banco;
  banco.Connect(demo->params());
  const std::string n = std::to_string(pedido);
  EXPECT_EQ(testsupport::LinhasDaConsulta(
                banco, "select CODPRODUTO, QUANTIDADE, VALOR_TOTAL from ITENS where NROPED = " + n + " order by SEQ"),
            "3002:3:28.50 3004:2:12.00 ");
  // The portion is still owed on the table; what was paid is paid.
  EXPECT_EQ(testsupport::LinhasDaConsulta(banco,
                                          "select NOME_PRODUTO, sum(QTD), PAGO from MESA_ITENS where FK_MESA = 1 "
                                          "group by NOME_PRODUTO, PAGO order by NOME_PRODUTO, PAGO"),
            "CALDO VERDE:1.000:S CHOPP 300ML:3.000:S PORCAO DE FRITAS:1.000:N REFRIGERANTE LATA:2.000:S ");
  ui::resetTermination();
}

}  // namespace
}  // namespace comanda_na_venda_test
