// The customer search and the lookup grid offscreen over a real terminal database: a CNPJ typed and
// selected with [F5], a phone nobody has, "Cadastrar " returning the customer just registered, and
// the lookup grid following the sale's customer.
#include "tests/platform/ui/QtTestApplication.h"

#include "customers/cadastro/TfrmCADASTROCLIENTE.h"
#include "customers/pesquisa/TFRM_PESQUISA_CLIENTE.h"
#include "customers/pesquisa/TfrmLocalizarclientes.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/db/support/TestDatabase.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace tfrm_pesquisa_clientetest {
namespace {

using namespace morvela;
using namespace morvela::customers;

namespace {

// Drives the search and lookup screens with simulated keys and clicks, over a database with two
// customers. Keys typed into the edit go through the screen to the model, and the outcome is read
// from the grid, the dialog result and the chosen customer. Message boxes and nested dialogs are
// answered by script, so a test must set its answers before the key or click that opens them. The
// register is reached through a callback that returns the code of the customer saved.
class TelaPesquisaCliente : public ::testing::Test {
 protected:
  void SetUp() override {
    t = dbtest::TestDatabase::Terminal();
    for (const char* sql : {"insert into CLIENTES (CODIGO, NOME, CGC, TELEFONE) values (60, 'EMPORIO SUL', "
                            "'11222333000181', '5133330000')",
                            "insert into CLIENTES (CODIGO, NOME, CPF) values (61, 'ANA LIMA', '52998224725')"}) {
      db::Query q(t->Db());
      q.SQL.Add(sql);
      q.ExecSQL();
    }
    t->Db().CommitRetaining();
  }
  // Types real key events instead of setting the text, so the screen's own handlers run; Return
  // starts the search.
  static void Digita(QLineEdit* e, const QString& texto) {
    e->clear();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Return);
  }
  std::unique_ptr<dbtest::TestDatabase> t;
  ui::ScriptedDialogs script;
  // Built from script, so it must stay declared after it; it is also destroyed first, while script
  // still exists.
  ui::ScopedDialogs escopo{script};
};

TEST_F(TelaPesquisaCliente, CNPJDigitadoESelecionadoComF5) {
  TFRM_PESQUISA_CLIENTE f(t->Db(), {});
  f.show();
  EXPECT_EQ(f.DBGrid1->rowCount(), 2) << "showing lists every customer";
  EXPECT_FALSE(f.Btn_Cadastrar->isEnabled()) << "no register behind it";
  Digita(f.Edt_cliente, "11222333000181");
  ASSERT_EQ(f.DBGrid1->rowCount(), 1);
  EXPECT_EQ(f.Edt_cliente->text(), "");
  // The search left a single row, which [F5] takes without any move in the grid.
  QTest::keyClick(f.Edt_cliente, Qt::Key_F5);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  ASSERT_TRUE(f.Escolhido());
  EXPECT_EQ(f.Escolhido()->Codigo, "60");
  EXPECT_TRUE(script.messages().isEmpty());
}

TEST_F(TelaPesquisaCliente, TelefoneSemClientePerguntaPeloNomeEEscSaiSemCliente) {
  TFRM_PESQUISA_CLIENTE f(t->Db(), {});
  f.show();
  // Queued beforehand, because the question is asked while the Return inside Digita is still being
  // handled.
  script.answerConfirm(true);
  Digita(f.Edt_cliente, "987654321");
  ASSERT_EQ(script.calls().size(), 1u);
  EXPECT_EQ(script.calls()[0].text, QString::fromUtf8("Telefone não Encontrado - Pesquisar pelo Nome?"));
  EXPECT_EQ(f.Edt_cliente->text(), "");
  QTest::keyClick(f.Edt_cliente, Qt::Key_Escape);
  EXPECT_EQ(f.result(), QDialog::Rejected);
  EXPECT_FALSE(f.Escolhido());
}

TEST_F(TelaPesquisaCliente, CadastrarDevolveOClienteGravado) {
  TFRM_PESQUISA_CLIENTE::Opcoes o;
  // Opens the register as a modal child of the search. Only the code it holds at the end decides
  // the result: an empty one means that nothing was saved and gives nullopt.
  o.CadastroClientes = [this](QWidget* dono) -> std::optional<int> {
    TfrmCADASTROCLIENTE::Opcoes oc;
    // A fixed day keeps the register independent of the machine's clock.
    oc.hoje = [] { return db::Date{std::chrono::year(2026), std::chrono::month(12), std::chrono::day(15)}; };
    TfrmCADASTROCLIENTE cadastro(t->Db(), std::move(oc), dono);
    cadastro.showModal();
    if (cadastro.codigo_cliente().empty()) return std::nullopt;
    return std::stoi(cadastro.codigo_cliente());
  };
  TFRM_PESQUISA_CLIENTE f(t->Db(), std::move(o));
  f.show();
  // First closed without a save: the search stays open.
  script.onModal([](QDialog& d) { d.reject(); });
  f.Btn_Cadastrar->click();
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(f.Escolhido());
  // Set before the click, which does not return until the register closes. The cast to a reference
  // throws if some other dialog opens instead.
  script.onModal([](QDialog& d) {
    auto& c = dynamic_cast<TfrmCADASTROCLIENTE&>(d);
    c.Edt_TipoPessoa->setText("J");
    c.Edt_Nome->setText("MERCADO NOVO");
    c.Edt_TipoCliente->setText("0");
    c.Btn_Gravar->click();
    // Closes the register by rejecting it after the save. The customer is still returned, since
    // the callback looks at the code and not at the dialog's result.
    c.reject();
  });
  f.Btn_Cadastrar->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  ASSERT_TRUE(f.Escolhido()) << script.messages().join("|").toStdString();
  EXPECT_EQ(f.Escolhido()->Nome, "MERCADO NOVO");
  EXPECT_EQ(f.Escolhido()->TipoPessoa, "J");
}

TEST_F(TelaPesquisaCliente, LocalizarSegueOClienteDaVendaESelecionaComEnter) {
  TfrmLocalizarclientes f(t->Db(), {.log = {}, .nomeNaVenda = "EMPORIO SUL"});
  f.show();
  EXPECT_EQ(f.windowTitle(), "Sistema PDV - Localizar Clientes");
  EXPECT_EQ(f.ComboBox2->currentText(), "POR NOME");
  EXPECT_EQ(f.edtProduto->text(), "EMPORIO SUL");
  // The typed letter reaches the model, which answers with the sale's name; the edit is rewritten
  // and the current row stays on customer 60, which Return then selects.
  QTest::keyClicks(f.edtProduto, "X");
  EXPECT_EQ(f.edtProduto->text(), "EMPORIO SUL") << "the sale's customer takes over the edit";
  QTest::keyClick(f.edtProduto, Qt::Key_Return);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.Selecionado().CodigoCliente, 60);
}

}  // namespace

}  // namespace
}  // namespace tfrm_pesquisa_clientetest
