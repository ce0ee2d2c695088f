// The cashier's layout offscreen at 1024 x 768: the item grid shows at least ten whole rows, the
// banner and the total are on screen and large, the buttons sit in their own panel below the grid.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace morvela;

namespace {

// True when `w` lies wholly inside the form's client area and is visible.
bool inteiroNaTela(const QWidget& form, const QWidget& w) {
  const QRect r(w.mapTo(&form, QPoint(0, 0)), w.size());
  return w.isVisibleTo(&form) && form.rect().contains(r);
}

// Pixels of the grab inside `r` that differ from the most common colour there: text was drawn.
int pixelsDeTexto(const QImage& img, const QRect& r) {
  std::map<QRgb, int> cores;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++cores[img.pixel(x, y)];
  int fundo = 0;
  for (auto& [c, n] : cores) fundo = std::max(fundo, n);
  return r.width() * r.height() - fundo;
}

}  // namespace

TEST(SaleLayout, At1024x768TheGridShowsTenRowsAndTheTotalIsVisible) {
  ui::resetTermination();
  shelltest::TempHome home;
  shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  morvela::testsupport::FormularioDeVenda form(base.db());
  form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
  form.NumeroSerieCertificado = "ABC";
  form.resize(1024, 768);
  form.show();
  static_cast<void>(QTest::qWaitForWindowExposed(&form));
  form.SB_IniciaVendaClick();
  ASSERT_TRUE(form.Venda.Aberta());
  for (int codigo = 1; codigo <= 11; ++codigo) form.Entrada().ProcessaCodigo(std::to_string(codigo));
  form.Entrada().ProcessaCodigo("2001001020000");  // a weighed line: code 1001, 2,000 kg
  ASSERT_EQ(form.QuantidadeItens(), 12) << script.messages().join("|").toStdString();
  form.DbItens->scrollToTop();
  QCoreApplication::processEvents();
  const QImage tela = form.grab().toImage();
  EXPECT_EQ(tela.size(), QSize(1024, 768));

  // Ten whole rows inside the grid's viewport.
  const QRect viewport = form.DbItens->viewport()->rect();
  int inteiras = 0;
  for (int i = 0; i < 12; ++i)
    if (viewport.contains(form.DbItens->visualRect(form.DbItens->model()->index(i, 0)))) ++inteiras;
  EXPECT_GE(inteiras, 10);
  EXPECT_GE(viewport.height() / form.DbItens->verticalHeader()->defaultSectionSize(), 10);

  // Figures are never cut: every cell but the description fits its column.
  const QFontMetrics m(form.DbItens->font());
  for (int r = 0; r < 12; ++r)
    for (int c : {0, 1, 3, 4, 5}) {
      const QString t = form.DbItens->model()->index(r, c).data().toString();
      EXPECT_LE(m.horizontalAdvance(t) + 6, form.DbItens->columnWidth(c)) << t.toStdString();
    }

  // The banner and the total: on screen, large, and really drawn.
  for (QWidget* w : {static_cast<QWidget*>(form.edt_produto), static_cast<QWidget*>(form.Edt_Total_venda)}) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_TRUE(inteiroNaTela(form, *w));
    EXPECT_GE(w->font().pointSize(), 24);
    const QRect r(w->mapTo(&form, QPoint(4, 4)), w->size() - QSize(8, 8));
    EXPECT_GT(pixelsDeTexto(tela, r), 200);
  }
  EXPECT_EQ(form.Edt_Total_venda->text(), QString::fromStdString(form.Venda.TotalTexto()));

  // The buttons in their own panel, below the grid, every one on screen.
  EXPECT_TRUE(inteiroNaTela(form, *form.Painel_Botoes));
  EXPECT_GE(form.Painel_Botoes->mapTo(&form, QPoint(0, 0)).y(),
            form.DbItens->mapTo(&form, QPoint(0, form.DbItens->height())).y());
  for (QPushButton* b : form.Painel_Botoes->findChildren<QPushButton*>()) {
    EXPECT_TRUE(inteiroNaTela(form, *b)) << b->objectName().toStdString();
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text().remove('&')) + 8, b->width())
        << b->objectName().toStdString();
  }
}
