// The customer register offscreen over a real terminal database, driven from the keyboard and its
// buttons: a new customer typed and saved (with a doubled CPF refused on the way), the
// identification dialog's "register?" path returning the customer just registered, and the
// additional addresses form opened from an edited customer.
#include "tests/platform/ui/QtTestApplication.h"

#include "customers/cadastro/TFRM_End_Adic.h"
#include "customers/cadastro/TfrmCADASTROCLIENTE.h"
#include "customers/identificacao/TFRM_entracpfcnpj.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/db/support/TestDatabase.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace tfrm_cadastroclientetest {
namespace {

using namespace morvela;
using namespace morvela::customers;

namespace {

// A fixed day for the form's clock, so that results do not depend on when the tests run.
db::Date DiaDoCadastro() { return db::Date{std::chrono::year(2026), std::chrono::month(12), std::chrono::day(15)}; }

// The one customer stored beforehand, 40, has two uses: its CPF is the one refused as repeated,
// and it is the record shown when a new one is cancelled.
class TelaCadastroCliente : public ::testing::Test {
 protected:
  void SetUp() override {
    t = dbtest::TestDatabase::Terminal();
    db::Query q(t->Db());
    q.SQL.Add("insert into CLIENTES (CODIGO, NOME, TIPOPESSOA, CPF, TIPOCLIENTE, STATUS, BLOQUEADO) values ");
    q.SQL.Add("  (40, 'CARLA ANTIGA', 'F', '52998224725', '1', 'A', 'N')");
    q.ExecSQL();
    t->Db().CommitRetaining();
  }
  // The log callback writes into this fixture's vector, so a form made with these options must not
  // outlive the test.
  TfrmCADASTROCLIENTE::Opcoes Opcoes() {
    TfrmCADASTROCLIENTE::Opcoes o;
    o.hoje = DiaDoCadastro;
    o.log = [this](const std::string& l) { log.push_back(l); };
    return o;
  }
  // Both arguments are joined into the SQL as they are, so a caller must quote text values itself.
  // The alias V lets one read serve whichever column is asked for, and "<nenhum>" tells a missing
  // row from an empty value.
  std::string Coluna(const std::string& coluna, const std::string& onde) {
    db::Query q(t->Db());
    q.SQL.Add("select " + coluna + " as V from CLIENTES where " + onde);
    q.Open();
    return q.Eof() ? "<nenhum>" : q.FieldByName("V").AsString();
  }
  // Types a new person's register: type F, the name, and a CPF (checked with Enter).
  static void DigitaPessoa(TfrmCADASTROCLIENTE& f, const QString& nome, const QString& cpf) {
    // Leaving a field runs its rule only in the active window, as on the operator's screen.
    f.activateWindow();
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.Edt_TipoPessoa->setFocus();
    QTest::keyClicks(f.Edt_TipoPessoa, "f");
    QTest::keyClick(f.Edt_TipoPessoa, Qt::Key_Return);
    QTest::keyClicks(f.Edt_Nome, nome);
    // QTest sends keys to the widget it is given without moving the focus. The focus is set here
    // because the field's rule and the later focus checks depend on it.
    f.Edt_CPF->setFocus();
    f.Edt_CPF->clear();
    QTest::keyClicks(f.Edt_CPF, cpf);
    QTest::keyClick(f.Edt_CPF, Qt::Key_Return);
  }

  std::unique_ptr<dbtest::TestDatabase> t;
  std::vector<std::string> log;
  ui::ScriptedDialogs script;
  // Declared after script, so it is destroyed first and the dialogs it refers to are still alive
  // at that point.
  ui::ScopedDialogs escopo{script};
};

TEST_F(TelaCadastroCliente, NovoClienteDigitadoEGravadoRecusandoCPFRepetido) {
  TfrmCADASTROCLIENTE f(t->Db(), Opcoes());
  f.show();
  EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Sistema PDV - Módulo Reataguarda - Cadastro de Clientes"));
  // The form opens already on a new record: Gravar is enabled and Novo disabled without a click on
  // Novo.
  EXPECT_TRUE(f.Btn_Gravar->isEnabled());
  EXPECT_FALSE(f.Btn_Novo->isEnabled());
  EXPECT_FALSE(f.Btn_Sair->isEnabled());
  EXPECT_FALSE(f.Btn_Replicar->isEnabled());
  EXPECT_TRUE(f.Chk_Bloqueado->isChecked());

  DigitaPessoa(f, "DANIEL NOVO", "52998224725");
  EXPECT_EQ(script.messages(),
            QStringList{QString::fromUtf8("Este CPF já está cadastrado para o Cliente CARLA ANTIGA")});
  // The refusal empties the field and keeps the focus there, so the second CPF is typed without
  // clearing first.
  EXPECT_EQ(f.Edt_CPF->text(), "");
  EXPECT_TRUE(f.Edt_CPF->hasFocus());
  QTest::keyClicks(f.Edt_CPF, "11144477735");
  QTest::keyClick(f.Edt_CPF, Qt::Key_Return);
  // Focus on the next field shows that the second CPF was accepted.
  EXPECT_TRUE(f.Edt_IE->hasFocus());
  EXPECT_EQ(f.Edt_TipoCliente->text(), "1") << "leaving the person type F sets the customer type";

  f.Btn_Gravar->click();
  // The code is filled by the save. If it is empty, the messages shown by the form are printed to
  // tell why.
  ASSERT_FALSE(f.codigo_cliente().empty()) << script.messages().join("|").toStdString();
  EXPECT_EQ(f.Edt_Codigo->text().toStdString(), f.codigo_cliente());
  EXPECT_EQ(Coluna("NOME", "CODIGO = " + f.codigo_cliente()), "DANIEL NOVO");
  EXPECT_EQ(Coluna("CPF", "CODIGO = " + f.codigo_cliente()), "11144477735");
  // The blocked box starts checked and is never touched here, so the customer is stored as
  // blocked.
  EXPECT_EQ(Coluna("BLOQUEADO", "CODIGO = " + f.codigo_cliente()), "S");
  EXPECT_FALSE(f.Btn_Gravar->isEnabled());
  EXPECT_TRUE(f.Btn_Novo->isEnabled());
  EXPECT_FALSE(f.Edt_Nome->isEnabled());
  // The whole run, refused CPF included, logs a single line.
  EXPECT_EQ(log.size(), 1u);

  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_EQ(f.result(), QDialog::Rejected);
  EXPECT_FALSE(f.isVisible());
}

TEST_F(TelaCadastroCliente, IdentificacaoAbreOCadastroEConfirmaOClienteGravado) {
  TFRM_entracpfcnpj::Opcoes o;
  o.usaVoxa = false;
  // The callback needs the dialog as parent, but the dialog is built from the options that hold
  // the callback. The pointer is captured by reference and set once the dialog exists, before any
  // key is sent.
  TFRM_entracpfcnpj* dialogo = nullptr;
  o.CadastroClientes = [&]() -> std::optional<int> {
    TfrmCADASTROCLIENTE cadastro(t->Db(), Opcoes(), dialogo);
    cadastro.showModal();
    // An empty code means that nothing was registered, which goes back to the dialog as no choice.
    if (cadastro.codigo_cliente().empty()) return std::nullopt;
    return std::stoi(cadastro.codigo_cliente());
  };
  TFRM_entracpfcnpj id(t->Db(), std::move(o));
  dialogo = &id;
  // Answers yes to the offer to register, which appears because no stored customer matches FULANO.
  script.answerConfirm(true);
  // Plays the operator inside the modal form. The cast to a reference throws if another kind of
  // dialog opens. Escape closes the form after the save, and the callback then reads the new code.
  script.onModal([](QDialog& d) {
    auto& f = dynamic_cast<TfrmCADASTROCLIENTE&>(d);
    DigitaPessoa(f, "FULANO DE TAL", "11144477735");
    f.Btn_Gravar->click();
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  id.show();
  QTest::keyClicks(id.EdtCPFCNPJ, "FULANO");
  QTest::keyClick(id.EdtCPFCNPJ, Qt::Key_Return);
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_EQ(script.modalForms(), QStringList{"morvela::customers::TfrmCADASTROCLIENTE"});
  // The dialog accepts the returned customer by itself, with no second Enter.
  EXPECT_EQ(id.result(), QDialog::Accepted);
  EXPECT_EQ(id.Cliente().Nome, "FULANO DE TAL");
  EXPECT_EQ(id.Documento(), "11144477735");
}

TEST_F(TelaCadastroCliente, CadastroFechadoSemGravarNaoEscolheNinguem) {
  TfrmCADASTROCLIENTE f(t->Db(), Opcoes());
  f.show();
  f.Btn_Cancelar->click();
  EXPECT_EQ(f.Edt_Codigo->text(), "40") << "cancelling the new row shows the customer before it";
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_TRUE(f.codigo_cliente().empty()) << "a customer browsed is not a customer registered";
}

TEST_F(TelaCadastroCliente, EnderecosAdicionaisDoClienteEditado) {
  TfrmCADASTROCLIENTE f(t->Db(), Opcoes());
  f.show();
  // The form is still on its unsaved new record, so the button only shows a message and opens no
  // form.
  f.Btn_EndAdic->click();
  EXPECT_EQ(script.messages(),
            QStringList{QString::fromUtf8("Grave o cliente antes de incluir os endereços adicionais")});
  EXPECT_TRUE(script.modalForms().isEmpty());
  // Cancelling moves to customer 40, the only one stored, which can then be edited and given
  // addresses.
  f.Btn_Cancelar->click();
  f.Btn_Editar->click();
  script.onModal([](QDialog& d) {
    auto& e = dynamic_cast<TFRM_End_Adic&>(d);
    EXPECT_EQ(e.Edt_codigo->text(), "40");
    EXPECT_EQ(e.Edt_Nome->text(), "CARLA ANTIGA");
    e.Btn_Novo->click();
    // Typed in lower case; the grid check at the end expects the address in capitals.
    QTest::keyClicks(e.Edt_Endereco, "rua das flores");
    QTest::keyClick(e.Edt_Endereco, Qt::Key_Return);
    EXPECT_TRUE(e.Edt_Bairro->hasFocus());
    e.Btn_Gravar->click();
    EXPECT_EQ(e.DBGrid1->rowCount(), 1);
    QTest::keyClick(&e, Qt::Key_Escape);
  });
  f.Btn_EndAdic->click();
  EXPECT_TRUE(script.scriptUsed());
  // The register's own grid must show the address saved in the other form once that form closes.
  ASSERT_EQ(f.DBGrid_Enderecos->rowCount(), 1);
  EXPECT_EQ(f.DBGrid_Enderecos->item(0, 0)->text(), "RUA DAS FLORES");
}

}  // namespace

}  // namespace
}  // namespace tfrm_cadastroclientetest
