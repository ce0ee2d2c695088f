// What a cashier sees of a receipt of titles: the receivables list lies within the display at every width the till
// runs at, with the "Sel." column in sight at 1024 pixels; the receipt's line "PAGAMENTO DE BOLETO" shows in the
// sale screen's banner as an entered product does. A connection lost inside the receipt's screens closes them.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "app/LigacaoReceber.h"
#include "cash/TfrmMenuFiscal.h"
#include "customers/receber/ListagemContasReceber.h"
#include "customers/receber/TFRM_Contas_Receber.h"
#include "customers/receber/TFrm_Listagem_Contas_Receber.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace morvela;

namespace {

// The right edge of the grid's column `coluna`, in its viewport.
int FimDaColuna(const QTableWidget& grade, int coluna) {
  return grade.columnViewportPosition(coluna) + grade.columnWidth(coluna);
}

}  // namespace

TEST(RecebimentoNaTela, TheListLiesWithinTheDisplayWithSelInSightAt1024) {
  shelltest::ShellTestDatabase demo{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  customers::receber::InteracaoListagem i;
  i.Mensagem = [](const std::string&) {};
  customers::receber::ListagemContasReceber modelo(demo.db(), {.receber = true}, std::move(i));
  customers::receber::TFrm_Listagem_Contas_Receber tela(modelo);
  tela.FormShow();  // the titles due today
  tela.setWindowState(Qt::WindowNoState);
  tela.show();
  QTableWidget& grade = *tela.DbGrid_Titulos;
  auto dispoe = [&](QSize display) {
    tela.DispoeNaArea(QRect(QPoint(0, 0), display));
    tela.layout()->activate();
    QApplication::processEvents();
  };
  for (const QSize display :
       {QSize(800, 600), QSize(1024, 768), QSize(1280, 1024), QSize(1366, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(display.width());
    dispoe(display);
    EXPECT_TRUE(QRect(QPoint(0, 0), display).contains(tela.frameGeometry()))
        << tela.frameGeometry().x() << "," << tela.frameGeometry().y() << " " << tela.frameGeometry().width() << "x"
        << tela.frameGeometry().height() << " " << tela.width() << "x" << tela.height();
    // What a window manager's maximising cannot shrink: the layout's least size.
    EXPECT_LE(tela.minimumSizeHint().width(), display.width());
    EXPECT_LE(tela.minimumSizeHint().height(), display.height());
  }
  // At 1024 the whole row is in sight, before a filter shows the scroll bar and after one lists every open title.
  dispoe(QSize(1024, 768));
  ASSERT_GT(grade.rowCount(), 0);
  EXPECT_LE(FimDaColuna(grade, tela.kColunaSel), grade.viewport()->width());
  tela.RDG_Filtro->button(0)->click();  // "À Receber"
  QApplication::processEvents();
  ASSERT_GT(grade.rowCount(), 1);
  EXPECT_EQ(grade.columnViewportPosition(0), 0);
  EXPECT_LE(FimDaColuna(grade, tela.kColunaSel), grade.viewport()->width());
  EXPECT_GT(grade.columnWidth(tela.kColunaNome), grade.columnWidth(tela.kColunaSel));
}

// The banner shows the receipt's line, with its price and value, as it shows an entered product: on a sale that
// has only "CAIXA LIVRE" there and on one whose product line it shows.
TEST(RecebimentoNaTela, TheReceiptsLineShowsInTheBannerAsAProductLineDoes) {
  for (const bool produtoAntes : {false, true}) {
    SCOPED_TRACE(produtoAntes ? "after a product line" : "on an empty sale");
    ui::resetTermination();
    shelltest::ShellTestDatabase demo{shelltest::ShellTestDatabase::Content::Demo};
    db::Database& banco = demo.db();
    banco.ExecuteImmediate("update TBCONFIGURACOES set TIPO_CR = 'T'");
    banco.CommitRetaining();
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    testsupport::FormularioDeVenda form(banco);
    form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
    form.NumeroSerieCertificado = "ABC";  // no certificate notice
    form.SB_IniciaVendaClick();
    ASSERT_TRUE(form.Venda.Aberta());
    EXPECT_EQ(form.edt_produto->text().toStdString(), "CAIXA LIVRE");
    Currency antes;
    if (produtoAntes) {
      form.Entrada().ProcessaProduto(1);
      ASSERT_EQ(form.QuantidadeItens(), 1);
      EXPECT_EQ(form.edt_produto->text().toStdString(), form.Cds_Itens.Linhas().back().DESCRICAO);
      antes = form.Cds_Itens.Linhas().back().VALOR_TOTAL;
    }

    cash::GanchosMenuFiscal menu;
    app::LigaReceber(form, banco, menu);
    script.onModal([](QDialog& f) {
      auto* lista = dynamic_cast<customers::receber::TFrm_Listagem_Contas_Receber*>(&f);
      ASSERT_TRUE(lista) << f.metaObject()->className();
      ASSERT_GT(lista->DbGrid_Titulos->rowCount(), 0) << "the demo's title due today";
      lista->DbGrid_TitulosCellClick(0, lista->kColunaSel);
      lista->Rxbtn_receber->click();
    });
    menu.ReceberClientes("1");
    ASSERT_TRUE(script.scriptUsed());
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
    ASSERT_EQ(form.QuantidadeItens(), produtoAntes ? 2 : 1);
    const sale::items::LinhaItem& recebimento = form.Cds_Itens.Linhas().back();
    EXPECT_EQ(recebimento.DESCRICAO, "PAGAMENTO DE BOLETO");
    EXPECT_EQ(form.edt_produto->text().toStdString(), "PAGAMENTO DE BOLETO");
    EXPECT_EQ(form.EdtVl_unit->text().toStdString(), recebimento.PRECO.FormatBR(2));
    EXPECT_EQ(form.ED_VL_Prod->text().toStdString(), recebimento.TOTAL.FormatBR(2));
    EXPECT_TRUE(form.Edt_Qtd->text().isEmpty());
    EXPECT_EQ(form.Totvenda(), antes + recebimento.VALOR_TOTAL);
    EXPECT_EQ(form.Edt_Total_venda->text().toStdString(), form.Totvenda().FormatBR(2));
    ui::resetTermination();
  }
}

// The connection cut inside the receipt's screens: the titles list's "Cliente" (the customer search it opens reads its
// list), the current account's search by a CPF,
// and a customer clicked in the current account's list (its debits read). The screen closes itself on the cut (no
// event of it carries the loss out), no message is shown (none with the engine's text, none saying nothing was found),
// the loss leaves the menu's entry for the sale form's notice, and nothing reaches the sale.
TEST(RecebimentoNaTela, ALostConnectionInsideTheReceiptsScreensClosesThemWithNothingReceived) {
  enum class Corte { ClienteDosTitulos, BuscaNaContaCorrente, ClienteDaContaCorrente };
  for (const Corte corte : {Corte::ClienteDosTitulos, Corte::BuscaNaContaCorrente, Corte::ClienteDaContaCorrente}) {
    SCOPED_TRACE(static_cast<int>(corte));
    ui::resetTermination();
    shelltest::ShellTestDatabase demo{shelltest::ShellTestDatabase::Content::Demo};
    demo.db().ExecuteImmediate(std::string("update TBCONFIGURACOES set TIPO_CR = '") +
                               (corte == Corte::ClienteDosTitulos ? "T" : "C") + "'");
    demo.db().Commit();
    demo.db().Disconnect();
    db::Database banco;
    banco.Connect(demo.params());
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    testsupport::FormularioDeVenda form(banco);
    form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
    form.NumeroSerieCertificado = "ABC";  // no certificate notice
    form.SB_IniciaVendaClick();
    ASSERT_TRUE(form.Venda.Aberta());
    form.Entrada().ProcessaProduto(1);
    ASSERT_EQ(form.QuantidadeItens(), 1);

    cash::GanchosMenuFiscal menu;
    app::LigaReceber(form, banco, menu);
    auto corta = [&] { testsupport::CortaAsOutrasConexoes(demo.params()); };
    bool fechada = false;
    script.onModal([&](QDialog& f) {
      if (corte == Corte::ClienteDosTitulos) {
        auto& lista = dynamic_cast<customers::receber::TFrm_Listagem_Contas_Receber&>(f);
        corta();
        lista.Rxbtn_Cliente->click();
      } else {
        auto& conta = dynamic_cast<customers::receber::TFRM_Contas_Receber&>(f);
        corta();
        if (corte == Corte::BuscaNaContaCorrente) {
          QTest::keyClicks(conta.EdtCpfCnpj, "52998224725");
          QTest::keyClick(conta.EdtCpfCnpj, Qt::Key_Return);
        } else {
          emit conta.DBGrid2->cellClicked(0, 0);
        }
      }
      fechada = !f.isVisible() && f.result() == QDialog::Rejected;
    });
    bool pesquisaFechada = corte != Corte::ClienteDosTitulos;
    if (corte == Corte::ClienteDosTitulos)
      script.onModal([&](QDialog& f) { pesquisaFechada = !f.isVisible() && f.result() == QDialog::Rejected; });
    bool perdida = false;
    try {
      menu.ReceberClientes("1");
    } catch (const db::DatabaseError& e) {
      perdida = e.IsConnectionLost();
    }
    EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
    EXPECT_TRUE(fechada) << "the screen closed itself on the cut";
    EXPECT_TRUE(pesquisaFechada) << "the customer search closed itself on the cut";
    EXPECT_TRUE(perdida) << "the loss left the entry for the sale form's notice";
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
    EXPECT_EQ(form.QuantidadeItens(), 1) << "nothing was received into the sale";
    EXPECT_FALSE(form.Venda.Marcas.Pagamento_boleto);
    ui::resetTermination();
  }
}
