// The two register forms offscreen over a real terminal database, driven through their buttons:
// the operation natures (new in lower case stored upper-cased, delete asked and refused, then done;
// the one the settings name kept)
// and the payment kinds (a kind switched off, a new kind with its payment means, the refused save
// kept in editing, moving between kinds, Esc).
#include "tests/platform/ui/QtTestApplication.h"

#include "config/registros/TFRM_Nat_Oper.h"
#include "config/registros/TFrm_Especie.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "config/FormasPadrao.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/db/support/TestDatabase.h"

using namespace morvela;
using namespace morvela::config;

namespace {

// Drives the natures form and the payment kinds form through their buttons, as an operator would.
// Each test builds its form on the fixture's database, clicks and types, then checks the controls
// and reads the table back with Valor(). Confirmations are answered through script, so the answer
// is queued before the click that asks. Lines the forms log are gathered in log, where a test can
// require an exact line or none.
class TelaRegistros : public ::testing::Test {
 protected:
  void SetUp() override {
    t = dbtest::TestDatabase::Terminal();
    // Fills in the standard payment kinds, the 17 rows that the tests below count on. The natures
    // table is left empty.
    config::GaranteFormasPagamento(t->Db());
  }
  // The returned function writes into the fixture's list, so a form holding it must not outlive
  // the fixture; here each form is local to its test.
  LogRegistro Log() {
    return [this](const std::string& l) { log.push_back(l); };
  }
  // Runs one statement and commits it, so the data is in place before a form opens.
  void Executa(const std::string& sql) {
    db::Query q(t->Db());
    q.SQL.Add(sql);
    q.ExecSQL();
    t->Db().CommitRetaining();
  }
  // Returns the first row's value as text, so counts are compared as "1" or "0". The statement
  // must name its column V.
  std::string Valor(const std::string& sql) {
    db::Query q(t->Db());
    q.SQL.Add(sql);
    q.Open();
    return q.Eof() ? "<nenhum>" : q.FieldByName("V").AsString();
  }
  // Finds the grid row that shows a code in column 0, or -1 when none does, so tests do not depend
  // on the order of the rows.
  static int LinhaDoCodigo(QTableWidget* g, int codigo) {
    for (int i = 0; i < g->rowCount(); ++i)
      if (g->item(i, 0)->text() == QString::number(codigo)) return i;
    return -1;
  }

  std::unique_ptr<dbtest::TestDatabase> t;
  std::vector<std::string> log;
  ui::ScriptedDialogs script;
  // Refers to script and so is declared after it.
  ui::ScopedDialogs escopo{script};
};

TEST_F(TelaRegistros, NaturezaNovaEmMinusculasGravadaEExcluidaDepoisDeConfirmar) {
  TFRM_Nat_Oper f(t->Db(), Log());
  f.show();
  EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Natureza Operação"));
  EXPECT_EQ(f.DBGrid1->rowCount(), 0);
  EXPECT_TRUE(f.Btn_Novo->isEnabled());
  EXPECT_TRUE(f.Btn_Sair->isEnabled());
  EXPECT_FALSE(f.Btn_Gravar->isEnabled());
  EXPECT_FALSE(f.DBEdit_Descricao->isEnabled());

  // Entering insertion swaps the buttons: saving and cancelling become possible, while new and
  // delete are blocked until the row is finished. Leaving the form stays possible.
  QTest::mouseClick(f.Btn_Novo, Qt::LeftButton);
  EXPECT_TRUE(f.DBEdit_Descricao->isEnabled());
  EXPECT_TRUE(f.Btn_Gravar->isEnabled());
  EXPECT_TRUE(f.Btn_Cancelar->isEnabled());
  EXPECT_FALSE(f.Btn_Novo->isEnabled());
  EXPECT_FALSE(f.Btn_Excluir->isEnabled());
  EXPECT_TRUE(f.Btn_Sair->isEnabled());
  QTest::keyClicks(f.DBEdit_Descricao, "venda balcao");
  // The edit already shows capitals while typing, before anything is saved.
  EXPECT_EQ(f.DBEdit_Descricao->text(), "VENDA BALCAO");
  QTest::mouseClick(f.Btn_Gravar, Qt::LeftButton);
  // On a table that started empty, with its generator untouched, the first saved row gets code 1.
  EXPECT_EQ(Valor("select DESCRICAO as V from NAT_OPER where CODIGO = 1"), "VENDA BALCAO");
  EXPECT_EQ(f.DBEdit_Codigo->text(), "1");
  EXPECT_EQ(f.DBGrid1->rowCount(), 1);
  EXPECT_FALSE(f.DBEdit_Descricao->isEnabled());

  // The first deletion is declined and the row must survive; the same click with a confirmed
  // answer then removes it.
  script.answerConfirm(false);
  QTest::mouseClick(f.Btn_Excluir, Qt::LeftButton);
  ASSERT_FALSE(script.calls().empty());
  EXPECT_EQ(script.calls().back().text, QString::fromUtf8("Tem certeza que deseja excluir esta Natureza de Operação?"));
  EXPECT_EQ(Valor("select count(*) as V from NAT_OPER"), "1");
  script.answerConfirm(true);
  QTest::mouseClick(f.Btn_Excluir, Qt::LeftButton);
  EXPECT_EQ(Valor("select count(*) as V from NAT_OPER"), "0");
  EXPECT_EQ(f.DBGrid1->rowCount(), 0);
  // With the last row gone there is nothing to edit, so the button is disabled.
  EXPECT_FALSE(f.Btn_Editar->isEnabled());
}

TEST_F(TelaRegistros, NaturezaQueAsConfiguracoesNomeiamNaoEExcluida) {
  // Both rows are prepared before the form is built, so it opens with nature 18 already current.
  Executa("insert into NAT_OPER (CODIGO, DESCRICAO) values (18, 'PRESTACAO DE SERVICO')");
  Executa("update TBCONFIGURACOES set NAT_OPER_SERV = 18");
  TFRM_Nat_Oper f(t->Db(), Log());
  f.show();
  ASSERT_EQ(f.DBEdit_Codigo->text(), "18");
  // The operator confirms, so it is the register's own check that keeps the row and not a declined
  // question.
  script.answerConfirm(true);
  QTest::mouseClick(f.Btn_Excluir, Qt::LeftButton);
  const QString recusa = QString::fromUtf8(
      "A Natureza de Operação 18 é a Natureza de Operação de Serviço das configurações e não pode ser excluída!");
  EXPECT_TRUE(script.sawMessage(recusa)) << script.messages().join("|").toStdString();
  EXPECT_EQ(Valor("select count(*) as V from NAT_OPER where CODIGO = 18"), "1");
  EXPECT_EQ(f.DBGrid1->rowCount(), 1);
  EXPECT_EQ(f.DBEdit_Codigo->text(), "18");
  EXPECT_TRUE(f.Btn_Excluir->isEnabled());
  // Comparing the whole list requires exactly one line, carrying the same text that the operator
  // saw.
  EXPECT_EQ(log, std::vector<std::string>{"23150 - Natureza Operação - Exclusão recusada: " + recusa.toStdString()});
}

TEST_F(TelaRegistros, NaturezaSemDescricaoAvisaEContinuaEditando) {
  TFRM_Nat_Oper f(t->Db(), Log());
  f.show();
  QTest::mouseClick(f.Btn_Novo, Qt::LeftButton);
  // Saving with nothing typed warns and leaves the form in insertion, so the save button remains
  // enabled until the row is cancelled.
  QTest::mouseClick(f.Btn_Gravar, Qt::LeftButton);
  EXPECT_TRUE(script.sawMessage(QString::fromUtf8("Informe a Descrição da Natureza de Operação!")));
  EXPECT_TRUE(f.Btn_Gravar->isEnabled());
  QTest::mouseClick(f.Btn_Cancelar, Qt::LeftButton);
  EXPECT_TRUE(f.Btn_Novo->isEnabled());
  EXPECT_EQ(Valor("select count(*) as V from NAT_OPER"), "0");
}

TEST_F(TelaRegistros, EspecieDesligadaENovaComMeioEscolhido) {
  TFrm_Especie f(t->Db(), Log());
  f.show();
  EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Sistema PDV - Tabela Espécie"));
  ASSERT_EQ(f.DBGrid1->rowCount(), 17);
  EXPECT_EQ(f.DBEdit_Codigo->text(), "1");
  EXPECT_TRUE(f.DBCheckBox_Ativa->isChecked());
  // Standard kind 1 cannot be deleted. It is also the first row, so the button to the first is
  // disabled while the one to the last is not.
  EXPECT_FALSE(f.Btn_Excluir->isEnabled());
  EXPECT_FALSE(f.Btn_Primeiro->isEnabled());
  EXPECT_TRUE(f.Btn_Ultimo->isEnabled());

  // Cheque: chosen on the grid, switched off, saved.
  f.DBGrid1->setCurrentCell(LinhaDoCodigo(f.DBGrid1, 2), 1);
  EXPECT_EQ(f.DBEdit_Especie->text(), "Cheque");
  // Choosing a row only displays it; its active box is unlocked by the edit button.
  EXPECT_FALSE(f.DBCheckBox_Ativa->isEnabled());
  QTest::mouseClick(f.Btn_Editar, Qt::LeftButton);
  EXPECT_TRUE(f.DBCheckBox_Ativa->isEnabled());
  EXPECT_FALSE(f.DBLookupComboBox_Xml->isEnabled()) << "Cheque keeps its payment means";
  // The grid is locked during editing, so the selection cannot move to another kind with changes
  // pending.
  EXPECT_FALSE(f.DBGrid1->isEnabled());
  f.DBCheckBox_Ativa->click();
  QTest::mouseClick(f.Btn_Gravar, Qt::LeftButton);
  EXPECT_EQ(Valor("select ATIVA as V from ESPECIE where CODIGO = 2"), "N");
  // The row is looked up again by code, so the check holds wherever the kind stands after the
  // save; column 4 shows the active flag.
  EXPECT_EQ(f.DBGrid1->item(LinhaDoCodigo(f.DBGrid1, 2), 4)->text(), "N");
  EXPECT_TRUE(f.DBGrid1->isEnabled());

  // A new kind reported as PIX.
  QTest::mouseClick(f.Btn_Novo, Qt::LeftButton);
  EXPECT_TRUE(f.DBLookupComboBox_Xml->isEnabled());
  // A new kind starts with no payment means chosen, so the operator has to pick one.
  EXPECT_EQ(f.DBLookupComboBox_Xml->currentIndex(), -1);
  QTest::keyClicks(f.DBEdit_Especie, "PIX Balcao");
  f.DBLookupComboBox_Xml->setCurrentIndex(
      f.DBLookupComboBox_Xml->findText(QString::fromUtf8("Pagamento Instantâneo (PIX)")));
  QTest::mouseClick(f.Btn_Gravar, Qt::LeftButton);
  // Joining the columns checks them in one read. Only the name and the means were entered: code 17
  // follows from the chosen PIX means, and S is the initial active state.
  EXPECT_EQ(Valor("select ESPECIE || '|' || FORMA_XML || '|' || CODIGO_TPAG_XML || '|' || ATIVA as V from ESPECIE "
                  "where CODIGO = 101"),
            "PIX Balcao|Pagamento Instantâneo (PIX)|17|S");
  EXPECT_EQ(f.DBEdit_Codigo->text(), "101");
  // No refusal or error was logged along the way.
  EXPECT_TRUE(log.empty());
}

TEST_F(TelaRegistros, EspecieRecusadaContinuaEditandoECancelarVoltaANavegar) {
  TFrm_Especie f(t->Db(), Log());
  f.show();
  QTest::mouseClick(f.Btn_Novo, Qt::LeftButton);
  QTest::keyClicks(f.DBEdit_Especie, "Sem meio");
  // The name is filled in but no payment means is chosen, so the save is refused.
  QTest::mouseClick(f.Btn_Gravar, Qt::LeftButton);
  EXPECT_TRUE(script.sawMessage("Escolha o Nome Finalizador no XML!"));
  EXPECT_TRUE(f.Btn_Gravar->isEnabled());
  EXPECT_EQ(f.DBEdit_Especie->text(), "Sem meio") << "what was typed stays";
  QTest::mouseClick(f.Btn_Cancelar, Qt::LeftButton);
  EXPECT_TRUE(f.DBGrid1->isEnabled());
  EXPECT_TRUE(f.Btn_Editar->isEnabled());
  // Neither the refused save nor the cancelled insertion left a row behind.
  EXPECT_EQ(Valor("select count(*) as V from ESPECIE"), "17");
}

TEST_F(TelaRegistros, EspecieNavegaPelosBotoesESaiComEsc) {
  TFrm_Especie f(t->Db(), Log());
  f.show();
  QTest::mouseClick(f.Btn_Ultimo, Qt::LeftButton);
  // Code 99 is the last standard kind, so the buttons leading further are disabled; one step back
  // reaches 98.
  EXPECT_EQ(f.DBEdit_Codigo->text(), "99");
  EXPECT_FALSE(f.Btn_Ultimo->isEnabled());
  EXPECT_FALSE(f.Btn_Avancar->isEnabled());
  EXPECT_TRUE(f.Btn_Primeiro->isEnabled());
  QTest::mouseClick(f.Btn_Voltar, Qt::LeftButton);
  EXPECT_EQ(f.DBEdit_Codigo->text(), "98");
  QTest::mouseClick(f.Btn_Primeiro, Qt::LeftButton);
  EXPECT_EQ(f.DBEdit_Codigo->text(), "1");
  // At the first row the backward button is disabled, mirroring the other end.
  EXPECT_FALSE(f.Btn_Voltar->isEnabled());
  QTest::mouseClick(f.Btn_Avancar, Qt::LeftButton);
  EXPECT_EQ(f.DBEdit_Codigo->text(), "2");
  EXPECT_EQ(f.DBEdit_Especie->text(), "Cheque");
  // Esc is sent to the grid and not to the form, showing that it closes the form even when a child
  // control has received the key.
  QTest::keyClick(f.DBGrid1, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
}

}  // namespace
