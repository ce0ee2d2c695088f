// The receivables list of the fiscal menu's "Receber Clientes", as the program wires it: its
// "Cliente" opens the customer search TFRM_PESQUISA_CLIENTE, and the customer selected there
// fills the list's customer edits. By keys only, a customer's title is chosen, handed to the sale and
// received there with its interest.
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
#include "tests/support/FormularioComCliente.h"
#include "tests/support/FormularioDeVenda.h"
#include "tests/support/LinhasConsulta.h"
#include "tests/support/RoteiroVenda.h"
#include "tests/support/Teclado.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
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
  morvela::testsupport::FormularioDeVenda form(banco);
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

// Keys only: Tab to "Cliente", Enter; MARIA by her CPF, Tab to "Selecionar", Space; Enter on the empty start date
// lists her titles; Tab to the list, Down to the overdue one, Space ticks it; Tab to "Receber", Enter. The sale
// pays it in cash and the title is received with its principal and interest, the others stay open.
TEST(PesquisaClienteListagem, ByKeysATitleIsChosenAndReceivedInTheSale) {
  using testsupport::NomeDoFoco;
  using testsupport::TabAte;
  using testsupport::Tecla;
  ui::resetTermination();
  shelltest::ShellTestDatabase demo{shelltest::ShellTestDatabase::Content::Demo};
  db::Database& banco = demo.db();
  banco.ExecuteImmediate("update TBCONFIGURACOES set TIPO_CR = 'T'");
  banco.CommitRetaining();
  const std::string maria = std::to_string(demo::kClienteMaria);
  const auto linhas = [&](const std::string& sql) { return testsupport::LinhasDaConsulta(banco, sql); };
  const std::string abertosAntes =
      linhas("select COD_CONTROLE from TITULOS where STATUS_PAG = '0' order by COD_CONTROLE");
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::FormularioComCliente v(banco);
  sale::TfrmPDV& form = v.form;
  form.SB_IniciaVendaClick();
  ASSERT_TRUE(form.Venda.Aberta());
  cash::GanchosMenuFiscal menu;
  app::LigaReceber(form, banco, menu);

  int titulo = 0;
  QString valor, juros, contador;
  script.onModal([&](QDialog& f) {
    auto* lista = dynamic_cast<customers::receber::TFrm_Listagem_Contas_Receber*>(&f);
    ASSERT_TRUE(lista) << f.metaObject()->className();
    ASSERT_TRUE(TabAte(f, "Rxbtn_Cliente"));
    Tecla(f, Qt::Key_Return);
    ASSERT_EQ(lista->Edt_CodCliente->text().toStdString(), maria);
    EXPECT_EQ(NomeDoFoco(f), "datainicial");
    Tecla(f, Qt::Key_Return);  // an empty start date searches
    QTableWidget* grade = lista->DbGrid_Titulos;
    ASSERT_TRUE(TabAte(f, "DbGrid_Titulos"));
    // The overdue open title: parcel 1, not received.
    for (int i = 0; i < grade->rowCount() + 1 &&
                    !(grade->currentRow() >= 0 && grade->item(grade->currentRow(), 6)->text() == "1" &&
                      grade->item(grade->currentRow(), 13)->text().isEmpty());
         ++i)
      Tecla(f, Qt::Key_Down);
    ASSERT_GE(grade->currentRow(), 0);
    titulo = grade->item(grade->currentRow(), 0)->text().toInt();
    valor = grade->item(grade->currentRow(), 8)->text();
    Tecla(f, Qt::Key_Space);
    EXPECT_EQ(grade->item(grade->currentRow(), lista->kColunaSel)->checkState(), Qt::Checked);
    contador = lista->Label7->text();
    juros = lista->Label12->text();
    Tecla(f, Qt::Key_Tab);
    EXPECT_EQ(NomeDoFoco(f), "Rxbtn_receber");
    Tecla(f, Qt::Key_Return);
  });
  script.onModal([](QDialog& f) {
    auto* pesquisa = dynamic_cast<customers::TFRM_PESQUISA_CLIENTE*>(&f);
    ASSERT_TRUE(pesquisa) << f.metaObject()->className();
    testsupport::Digita(f, "52998224725");
    Tecla(f, Qt::Key_Return);
    ASSERT_TRUE(TabAte(f, "Btn_Selecionar"));
    Tecla(f, Qt::Key_Space);
  });
  menu.ReceberClientes("1");
  ASSERT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_EQ(contador, "1");
  const Currency principal = Currency::ParseBR(valor.toStdString());
  const Currency jurosTela = Currency::ParseBR(juros.toStdString());
  EXPECT_GT(jurosTela, Currency()) << "the title is overdue";
  ASSERT_EQ(form.Venda.Titulos.size(), 1u);
  EXPECT_EQ(form.Venda.Titulos[0].Cod_controle, titulo);
  EXPECT_EQ(form.Venda.Titulos[0].Valor + form.Venda.Titulos[0].juros, principal + jurosTela);
  EXPECT_EQ(form.LbNome->text(), "MARIA DA SILVA DEMONSTRACAO");

  testsupport::PagaEmDinheiro(script, "500");
  form.ExecutaComando(sale::ComandoVenda::Pagamento);
  ASSERT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
  const std::string cod = std::to_string(titulo);
  // Received once, for the sale, at principal + interest; every other open title stays open.
  EXPECT_EQ(
      linhas("select STATUS_PAG || ':' || TP_LANCAMENTO || ':' || SALDO from TITULOS where COD_CONTROLE = " + cod),
      "2:P:0.00 ");
  std::string recebido = linhas("select VALOR from TITULOS where COD_CONTROLE = " + cod);
  recebido.pop_back();  // the row's blank
  EXPECT_EQ(Currency::ParsePlain(recebido), principal + jurosTela);
  EXPECT_EQ(linhas("select COD_CONTROLE from TITULOS where STATUS_PAG = '0' and COD_CONTROLE <> " + cod +
                   " order by COD_CONTROLE"),
            linhas("select COD_CONTROLE from TITULOS where STATUS_PAG = '0' order by COD_CONTROLE"));
  EXPECT_EQ(abertosAntes, linhas("select COD_CONTROLE from TITULOS where STATUS_PAG = '0' or COD_CONTROLE = " + cod +
                                 " order by COD_CONTROLE"));
  ui::resetTermination();
}
