// The receivables list of the fiscal menu's "Receber Clientes", as the program wires it: its
// "Cliente" opens the customer search TFRM_PESQUISA_CLIENTE, and the customer selected there
// fills the list's customer edits.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "app/LigacaoReceber.h"
#include "cash/TfrmMenuFiscal.h"
#include "customers/pesquisa/TFRM_PESQUISA_CLIENTE.h"
#include "customers/receber/TFrm_Listagem_Contas_Receber.h"
#include "db/demo/DemoData.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace morvela;

TEST(PesquisaClienteListagem, TheListsCustomerButtonOpensTheCustomerSearch) {
  ui::resetTermination();
  shelltest::ShellTestDatabase demo{shelltest::ShellTestDatabase::Content::Demo};
  db::Database& banco = demo.db();
  banco.ExecuteImmediate("update TBCONFIGURACOES set TIPO_CR = 'T'");
  banco.CommitRetaining();
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  sale::TfrmPDV form(banco);
  form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
  form.NumeroSerieCertificado = "ABC";  // no certificate notice
  form.SB_IniciaVendaClick();
  ASSERT_TRUE(form.Venda.Aberta());
  cash::GanchosMenuFiscal menu;
  app::LigaReceber(form, banco, menu);

  QString codigo, nome, titulo;
  bool pesquisarAtivo = false;
  script.onModal([&](QDialog& f) {
    auto* lista = dynamic_cast<customers::receber::TFrm_Listagem_Contas_Receber*>(&f);
    ASSERT_TRUE(lista) << f.metaObject()->className();
    lista->Rxbtn_Cliente->click();
    codigo = lista->Edt_CodCliente->text();
    nome = lista->Edt_Nome_cliente->text();
    pesquisarAtivo = lista->Rxbtn_Pesquisar->isEnabled();
    lista->Rxbtn_sair->click();
  });
  script.onModal([&](QDialog& f) {
    auto* pesquisa = dynamic_cast<customers::TFRM_PESQUISA_CLIENTE*>(&f);
    ASSERT_TRUE(pesquisa) << f.metaObject()->className();
    titulo = pesquisa->windowTitle();
    QTest::keyClicks(pesquisa->Edt_cliente, "52998224725");
    QTest::keyClick(pesquisa->Edt_cliente, Qt::Key_Return);
    QTest::keyClick(pesquisa->Edt_cliente, Qt::Key_F5);
  });
  menu.ReceberClientes("1");  // the user the menu authorised

  EXPECT_TRUE(script.scriptUsed());
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_EQ(titulo, QString::fromUtf8("Sistema PDV - Tele Entrega - Pesquisa Cliente"));
  EXPECT_EQ(codigo.toStdString(), std::to_string(demo::kClienteMaria));
  EXPECT_EQ(nome, "MARIA DA SILVA DEMONSTRACAO");
  EXPECT_TRUE(pesquisarAtivo);
  ui::resetTermination();
}
