// The identification dialog offscreen over a real terminal database, driven from the keyboard:
// a CPF searched and confirmed (with its punctuation too), a refused CPF, a customer code nobody
// has, the quick registration and Esc.
#include "tests/platform/ui/DigitaTexto.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "customers/identificacao/TFRM_entracpfcnpj.h"

#include <gtest/gtest.h>
#include <QButtonGroup>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/db/support/TestDatabase.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace tfrm_entracpfcnpj_test {
namespace {

using namespace morvela;
using namespace morvela::customers;

namespace {

class TelaIdentificacao : public ::testing::Test {
 protected:
  void SetUp() override {
    t = dbtest::TestDatabase::Terminal();
    db::Query q(t->Db());
    q.SQL.Add("insert into CLIENTES (CODIGO, NOME, CPF, TELEFONE, CIDADE, UF) values (50, 'ANA TESTE', ");
    q.SQL.Add("  '52998224725', '5133334444', 'CANOAS', 'RS')");
    q.ExecSQL();
    t->Db().CommitRetaining();
  }
  std::unique_ptr<TFRM_entracpfcnpj> Tela(bool usaVoxa = true) {
    TFRM_entracpfcnpj::Opcoes o;
    o.usaVoxa = usaVoxa;
    o.hoje = [] { return db::Date{std::chrono::year(2026), std::chrono::month(12), std::chrono::day(15)}; };
    return std::make_unique<TFRM_entracpfcnpj>(t->Db(), std::move(o));
  }
  void Digita(TFRM_entracpfcnpj& f, const QString& texto) {
    f.EdtCPFCNPJ->clear();
    QTest::keyClicks(f.EdtCPFCNPJ, texto);
    QTest::keyClick(f.EdtCPFCNPJ, Qt::Key_Return);
  }
  std::unique_ptr<dbtest::TestDatabase> t;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs escopo{script};
};

TEST_F(TelaIdentificacao, CPFPesquisadoEConfirmadoComF5DevolveOCliente) {
  auto f = Tela();
  f->show();
  Digita(*f, "52998224725");
  ASSERT_EQ(f->DBGrid1->rowCount(), 1);
  EXPECT_EQ(f->DBGrid1->item(0, 1)->text(), "ANA TESTE");
  QTest::keyClick(f->EdtCPFCNPJ, Qt::Key_F5);
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_EQ(f->Cliente().Codigo, "50");
  EXPECT_EQ(f->Cliente().Cidade, "CANOAS");
  EXPECT_EQ(f->Documento(), "52998224725");
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
}

// A cashier types the masks: the CPF with its dots and dash finds the customer and is handed back
// as its digits; a CNPJ with its punctuation fits the edit whole; a name stops at 14 characters.
TEST_F(TelaIdentificacao, DocumentoComPontuacaoEPesquisadoComoODocumento) {
  auto f = Tela();
  f->show();
  Digita(*f, "529.982.247-25");
  EXPECT_EQ(f->EdtCPFCNPJ->text(), "52998224725");
  ASSERT_EQ(f->DBGrid1->rowCount(), 1);
  EXPECT_EQ(f->DBGrid1->item(0, 1)->text(), "ANA TESTE");
  QTest::keyClick(f->EdtCPFCNPJ, Qt::Key_F5);
  EXPECT_EQ(f->Cliente().Codigo, "50");
  EXPECT_EQ(f->Documento(), "52998224725");

  auto g = Tela();
  g->show();
  Digita(*g, "11.222.333/0001-81");  // a valid CNPJ nobody has: no row, the digits stay
  EXPECT_EQ(g->EdtCPFCNPJ->text(), "11222333000181");
  EXPECT_EQ(g->DBGrid1->rowCount(), 0);
  g->EdtCPFCNPJ->clear();
  QTest::keyClicks(g->EdtCPFCNPJ, "maria aparecida da silva");
  EXPECT_EQ(g->EdtCPFCNPJ->text(), "MARIA APARECID");
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
}

// What a careless or hostile hand types into the CPF box is searched or refused in the system's words: never an
// engine's text, never a customer taken, never a row changed.
TEST_F(TelaIdentificacao, DigitacaoHostilNaoAlteraNadaENaoMostraOTextoDoBanco) {
  const auto clientes = [&] {
    db::Query q(t->Db());
    q.SQL.Add("select count(*) || '/' || list(NOME || CPF) from CLIENTES");
    q.Open();
    return q.Fields(0).AsString();
  };
  const std::string antes = clientes();
  for (const char* digitado : {"", "   ", "' OR '1'='1", "\"529\"", "-52998224725", "999999999999999999999999999999",
                               "1,234", "1.234,5", "5299822472\xF0\x9F\x98\x80", "ANA'; DELETE FROM CLIENTES; --",
                               "529\x01"
                               "98224725"}) {
    SCOPED_TRACE(digitado);
    script.clear();
    auto f = Tela(false);
    f->show();
    f->EdtCPFCNPJ->clear();
    uitest::DigitaTexto(f->EdtCPFCNPJ, QString::fromUtf8(digitado));
    QTest::keyClick(f->EdtCPFCNPJ, Qt::Key_Return);
    for (const QString& m : script.messages()) {
      EXPECT_FALSE(m.contains("SQL") || m.contains("Firebird") || m.contains("Erro")) << m.toStdString();
    }
    EXPECT_NE(f->result(), QDialog::Accepted);
  }
  EXPECT_EQ(clientes(), antes);
}

TEST_F(TelaIdentificacao, CPFInvalidoECodigoSemClienteSaoAvisados) {
  auto f = Tela();
  f->show();
  Digita(*f, "52998224726");
  EXPECT_EQ(f->EdtCPFCNPJ->text(), "52998224726");
  Digita(*f, "77");
  EXPECT_EQ(f->EdtCPFCNPJ->text(), "");
  EXPECT_EQ(script.messages(),
            (QStringList{QString::fromUtf8("CPF Inválido"), QString::fromUtf8("Cliente não Encontrado")}));
  EXPECT_EQ(f->DBGrid1->rowCount(), 0);
}

TEST_F(TelaIdentificacao, CadastroRapidoGravaENovoClienteVoltaComF5) {
  auto f = Tela();
  f->show();
  QTest::keyClick(f->EdtCPFCNPJ, Qt::Key_F3);
  ASSERT_TRUE(f->painel_cadastro_rapido->isVisible());
  QTest::keyClicks(f->DBEdit1, "bruno novo");
  QTest::keyClicks(f->DBEdit2, "51a988");  // digits only
  EXPECT_EQ(f->DBEdit2->text(), "51988");
  f->Rdg_Tipo->button(0)->click();  // Física
  QTest::keyClicks(f->Edt_CPF_CNPJ, "11144477736");
  f->Image9->click();
  EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8("CPF Inválido")});
  EXPECT_TRUE(f->painel_cadastro_rapido->isVisible());
  f->Edt_CPF_CNPJ->clear();
  QTest::keyClicks(f->Edt_CPF_CNPJ, "11144477735");
  f->Image9->click();
  EXPECT_FALSE(f->painel_cadastro_rapido->isVisible());
  ASSERT_EQ(f->DBGrid1->rowCount(), 1);
  QTest::keyClick(f->EdtCPFCNPJ, Qt::Key_F5);
  EXPECT_EQ(f->Cliente().Nome, "BRUNO NOVO");
  EXPECT_EQ(f->Documento(), "11144477735");

  db::Query q(t->Db());
  // The birthday left untouched stores none.
  q.SQL.Add("select count(*) as N from CLIENTES where CPF = '11144477735' and NOME = 'BRUNO NOVO'");
  q.SQL.Add("  and DT_NASCIMENTO is null");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 1);
}

TEST_F(TelaIdentificacao, NomeNaoCadastradoSemRetaguardaOfereceOCadastroRapidoComONome) {
  auto f = Tela(false);
  f->show();
  script.answerConfirm(true);
  Digita(*f, "zulmira");
  EXPECT_TRUE(f->painel_cadastro_rapido->isVisible());
  EXPECT_EQ(f->DBEdit1->text(), "ZULMIRA");
  ASSERT_FALSE(script.calls().empty());
  EXPECT_EQ(script.calls().back().text, QString::fromUtf8(kPerguntaCadastro));
  QTest::keyClick(f->DBEdit1, Qt::Key_Escape);  // leaves the panel, not the dialog
  EXPECT_FALSE(f->painel_cadastro_rapido->isVisible());
  EXPECT_TRUE(f->isVisible());
  QTest::keyClick(f->EdtCPFCNPJ, Qt::Key_Escape);
  EXPECT_EQ(f->result(), QDialog::Rejected);
  EXPECT_EQ(f->Documento(), "");
  EXPECT_EQ(f->Cliente().Codigo, "");
}

}  // namespace

}  // namespace
}  // namespace tfrm_entracpfcnpj_test
