// The company form and the authorised XML recipients register offscreen over a real terminal database:
// buttons, the grid click that chooses the emitter, the back-office group, the refusals shown to the operator.
#include "tests/platform/ui/QtTestApplication.h"

#include <gtest/gtest.h>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "BancoDemoEmpresa.h"
#include "config/empresa/TFRMempresa.h"
#include "config/empresa/TFrm_Autorizados_xml.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/config/TempFolder.h"

namespace morvela::config::empresa::teste {
namespace {

// The scripted dialogs take the place of message boxes, so a refusal is read from their list and
// does not wait for a click. The starting files hold no revenue accounts and no back-office keys,
// which is what makes the first save with the back office on fail.
class TelasEmpresa : public ::testing::Test {
 protected:
  void SetUp() override {
    banco = BancoDemoEmpresa();
    pasta.Write("Config.ini", "[BANCOS]\r\nPDV=/dados/pdv.fdb\r\n");
    pasta.Write("PDV.ini", "[Emitente]\r\nCODIGO=1\r\nRazaoSocial=MERCADO MORVELA DEMONSTRACAO LTDA\r\n");
    arquivos.configIni = pasta.Path() / "Config.ini";
    arquivos.pdvIni = pasta.Path() / "PDV.ini";
  }
  // Takes a whole statement and returns its first field as text; "<nenhuma>" means that no row
  // matched.
  std::string ValorTela(const std::string& sql) {
    db::Query q(banco->Db());
    q.SQL.Add(sql);
    q.Open();
    return q.Eof() ? "<nenhuma>" : q.Fields(0).AsString();
  }

  config::test::TempFolder pasta;
  std::unique_ptr<dbtest::TestDatabase> banco;
  ConfigFeedbackRecorder fb;
  ArquivosDoTerminal arquivos;
  // A member, so it outlives the ScopedDialogs that each test creates over it.
  ui::ScriptedDialogs dialogos;
};

TEST_F(TelasEmpresa, NovaEmpresaEscolhidaComoEmitenteERetaguardaExigeContas) {
  // Created before the form, so the scripted dialogs are in place for the form's whole life.
  ui::ScopedDialogs usa(dialogos);
  // Declared before the form that works on it, and therefore destroyed after it.
  ModeloCadastroEmpresa modelo(banco->Db(), fb, arquivos);
  TFRMempresa tela(modelo);
  tela.show();
  EXPECT_EQ(tela.windowTitle(), QString::fromUtf8("Sistema PDV -  Cadastro Empresa"));
  EXPECT_EQ(tela.Edt_Codigo->text(), "1");
  // Saving and the fields open up only after "Novo" or "Editar".
  EXPECT_FALSE(tela.Btn_Gravar->isEnabled());
  EXPECT_FALSE(tela.EMPRESA->isEnabled());
  // The emitter's row is drawn on yellow.
  ASSERT_GE(tela.DBGrid1->rowCount(), 1);
  EXPECT_EQ(tela.DBGrid1->item(modelo.Atual(), 0)->background().color(), QColor(Qt::yellow));

  QTest::mouseClick(tela.Btn_Novo, Qt::LeftButton);
  EXPECT_TRUE(tela.Btn_Gravar->isEnabled());
  EXPECT_FALSE(tela.Btn_Novo->isEnabled());
  // The code stays closed even for a new company, because the save assigns it.
  EXPECT_FALSE(tela.CODIGO->isEnabled());
  tela.CGC->setText("11444777000161");
  tela.EMPRESA->setText("filial canoas ltda");
  // The text was set by the program and not typed, so the change to capitals does not depend on
  // key presses.
  EXPECT_EQ(tela.EMPRESA->text(), "FILIAL CANOAS LTDA");
  tela.Itens_CRT->button(2)->setChecked(true);
  // The back office on: its group shows, and empty accounts stop the save.
  EXPECT_FALSE(tela.Painel_Voxa->isVisible());
  // Qt calls a widget visible only when its parents are shown too, so this check also needs the
  // show() above.
  tela.CHK_VOXA->setChecked(true);
  EXPECT_TRUE(tela.Painel_Voxa->isVisible());
  QTest::mouseClick(tela.Btn_Gravar, Qt::LeftButton);
  // Stops here when no message came, since the first one is read next.
  ASSERT_EQ(dialogos.messages().size(), 1);
  EXPECT_TRUE(dialogos.messages()[0].contains("Verifique os Códigos de Conta"));
  EXPECT_EQ(ValorTela("select count(*) from TEMPRESA where EMPRESA = 'FILIAL CANOAS LTDA'"), "0");
  // The form is still adding the same company after the refusal, so only the missing fields are
  // filled in before the second attempt.
  tela.Edt_CodCTA_Vista->setText("101");
  tela.Edt_CodCTA_Prazo->setText("202");
  tela.Edt_Lista_Preco->setText("3");
  QTest::mouseClick(tela.Btn_Gravar, Qt::LeftButton);
  // The list keeps earlier messages, so a count still at 1 means that the second save raised none.
  EXPECT_EQ(dialogos.messages().size(), 1) << dialogos.messages().join("\n").toStdString();
  const std::string codigo = ValorTela("select CODIGO from TEMPRESA where EMPRESA = 'FILIAL CANOAS LTDA'");
  ASSERT_NE(codigo, "<nenhuma>");
  EXPECT_EQ(ValorTela("select CRT from TEMPRESA where CODIGO = " + codigo), "3");
  EXPECT_EQ(ValorTela("select LISTA_PRECO from TBCONFIGURACOES"), "3");
  EXPECT_TRUE(tela.Btn_Novo->isEnabled());

  // A click on its grid row makes it the emitter; "Gravar" writes it into PDV.ini.
  int linha = -1;
  for (int i = 0; i < tela.DBGrid1->rowCount(); ++i)
    if (tela.DBGrid1->item(i, 0)->text().toStdString() == codigo) linha = i;
  ASSERT_GE(linha, 0);
  // The handler is called with the row directly, which spares the test from working out where the
  // cell is on screen.
  tela.DBGrid1CellClick(linha);
  EXPECT_EQ(tela.Edt_Codigo->text().toStdString(), codigo);
  EXPECT_EQ(tela.Edt_CNPJ->text(), "11444777000161");
  EXPECT_EQ(tela.DBGrid1->item(linha, 1)->background().color(), QColor(Qt::yellow));
  // Choosing the emitter does not by itself reach the file; the test goes through editing and
  // saving before it reads PDV.ini.
  QTest::mouseClick(tela.Btn_Editar, Qt::LeftButton);
  QTest::mouseClick(tela.Btn_Gravar, Qt::LeftButton);
  EXPECT_EQ(ini::TIniFile(arquivos.pdvIni).ReadString("Emitente", "CODIGO", ""), codigo);
  EXPECT_EQ(ini::TIniFile(arquivos.pdvIni).ReadString("Emitente", "RazaoSocial", ""), "FILIAL CANOAS LTDA");
  EXPECT_EQ(ini::TIniFile(arquivos.configIni).ReadString("BANCOS", "USA_VOXA", ""), "1");
}

TEST_F(TelasEmpresa, EnterPercorreOsCamposEEscFecha) {
  ui::ScopedDialogs usa(dialogos);
  ModeloCadastroEmpresa modelo(banco->Db(), fb, arquivos);
  TFRMempresa tela(modelo);
  tela.show();
  tela.activateWindow();
  // Keyboard focus is dependable only in an active window, so the test waits for activation before
  // sending keys.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
  QTest::mouseClick(tela.Btn_Novo, Qt::LeftButton);
  EXPECT_EQ(tela.focusWidget(), tela.CGC);
  QTest::keyClicks(tela.CGC, "11a44");
  EXPECT_EQ(tela.CGC->text(), "1144");  // digits only
  // Return has to move on to the next field; in a Qt dialog it would otherwise press the default
  // button.
  QTest::keyClick(tela.CGC, Qt::Key_Return);
  EXPECT_EQ(tela.focusWidget(), tela.INSCRICAO);
  QTest::keyClick(tela.INSCRICAO, Qt::Key_Return);
  EXPECT_EQ(tela.focusWidget(), tela.EMPRESA);
  // Escape closes the form as rejected even while a new company is being added.
  QTest::keyClick(tela.EMPRESA, Qt::Key_Escape);
  EXPECT_FALSE(tela.isVisible());
  EXPECT_EQ(tela.result(), QDialog::Rejected);
}

TEST_F(TelasEmpresa, AutorizadosNovoRecusadoGravadoEExcluido) {
  ui::ScopedDialogs usa(dialogos);
  ModeloAutorizadosXml modelo(banco->Db(), fb);
  // The form receives the date as a function. A fixed day lets the date column be compared with
  // 15/12/2026 whenever the test runs.
  const db::Date hoje{std::chrono::year(2026), std::chrono::month(12), std::chrono::day(15)};
  TFrm_Autorizados_xml tela(modelo, [hoje] { return hoje; });
  tela.show();
  EXPECT_EQ(tela.windowTitle(), QString::fromUtf8("Sistema PDV -  Autorizados para XML"));
  // Later counts are relative to this one, so the number of recipients in the demo data may
  // change.
  const int antes = tela.DBGrid1->rowCount();
  EXPECT_FALSE(tela.P_Autorizados_XML->isEnabled());
  EXPECT_FALSE(tela.Btn_Primeiro->isEnabled());  // on the first row

  QTest::mouseClick(tela.Btn_Novo, Qt::LeftButton);
  EXPECT_TRUE(tela.P_Autorizados_XML->isEnabled());
  EXPECT_FALSE(tela.Btn_Editar->isEnabled());
  QTest::keyClicks(tela.Edt_Nome, "escritorio");
  EXPECT_EQ(tela.Edt_Nome->text(), "ESCRITORIO");
  // Only the last check digit is wrong: the valid number ends in 10, not 11.
  tela.Edt_CNPJCPF->setText("04.252.011/0001-11");
  QTest::mouseClick(tela.Btn_Gravar, Qt::LeftButton);
  ASSERT_EQ(dialogos.messages().size(), 1);
  EXPECT_TRUE(dialogos.messages()[0].contains("CNPJ inválido")) << dialogos.messages()[0].toStdString();
  EXPECT_EQ(tela.Edt_Nome->text(), "ESCRITORIO");  // what was typed stays for the correction
  tela.Edt_CNPJCPF->setText("04.252.011/0001-10");
  QTest::mouseClick(tela.Btn_Gravar, Qt::LeftButton);
  EXPECT_EQ(dialogos.messages().size(), 1);
  EXPECT_EQ(tela.DBGrid1->rowCount(), antes + 1);
  // After the save the grid stands on the new row, so no search is needed. The CNPJ in it has lost
  // its punctuation.
  const int nova = tela.DBGrid1->currentRow();
  EXPECT_EQ(tela.DBGrid1->item(nova, 1)->text(), "15/12/2026");
  EXPECT_EQ(tela.DBGrid1->item(nova, 3)->text(), "04252011000110");
  EXPECT_FALSE(tela.P_Autorizados_XML->isEnabled());
  EXPECT_FALSE(tela.Btn_Avancar->isEnabled());  // on the last row

  // The answer is set before the click, because the question comes up while the click is being
  // handled.
  dialogos.answerConfirm(true);
  QTest::mouseClick(tela.Btn_Excluir, Qt::LeftButton);
  EXPECT_EQ(tela.DBGrid1->rowCount(), antes);
  // The grid alone could hide a row that is still stored, so the table is asked as well.
  EXPECT_EQ(ValorTela("select count(*) from AUTORIZADOS_XML where CNPJCPF_AUTORIZADOS = '04252011000110'"), "0");
}

}  // namespace
}  // namespace morvela::config::empresa::teste
