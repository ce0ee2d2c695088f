// The controls the forms build through the shared helpers: named, focus kept where it should be,
// UTF-8 text both ways.
#include "QtTestApplication.h"

#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <memory>

namespace {

using namespace morvela;

TEST(WidgetHelpers, ControlsCarryTheirNames) {
  QWidget pai;
  QLineEdit* e = ui::newLineEdit(&pai, "EdtValor", "0,00");
  QPushButton* b = ui::newButton(&pai, "BtSalvar", "Salvar Parâmetros");
  QPushButton* f = ui::newFKeyButton(&pai, "BtnSair", "Sair - Esc");
  QLabel* l = ui::newLabel(&pai, "LbStatus", "Emissão Offline");
  EXPECT_EQ(pai.findChild<QLineEdit*>("EdtValor"), e);
  EXPECT_EQ(e->text(), "0,00");
  EXPECT_EQ(pai.findChild<QPushButton*>("BtSalvar"), b);
  EXPECT_EQ(b->text(), QString::fromUtf8("Salvar Parâmetros"));
  EXPECT_NE(b->focusPolicy(), Qt::NoFocus);
  // A function-key button never takes the focus from the field being typed into.
  EXPECT_EQ(f->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(pai.findChild<QLabel*>("LbStatus"), l);
  EXPECT_EQ(l->text(), QString::fromUtf8("Emissão Offline"));
}

TEST(WidgetHelpers, DisplayFieldsAndText) {
  QWidget pai;
  QLineEdit* e = ui::displayOnly(ui::newLineEdit(&pai, "EdtNomeOper"));
  EXPECT_TRUE(e->isReadOnly());
  EXPECT_EQ(e->focusPolicy(), Qt::NoFocus);
  e->setText(QString::fromUtf8("  JOÃO \t"));
  EXPECT_EQ(ui::trimmedText(e), "JOÃO");
  const std::string utf8 = "Crediário – ção";
  EXPECT_EQ(ui::toQString(utf8), QString::fromUtf8("Crediário – ção"));
  EXPECT_EQ(ui::toStdString(ui::toQString(utf8)), utf8);
}

TEST(WidgetHelpers, RowGridFromUtf8Titles) {
  QWidget pai;
  QTableWidget* g = ui::newRowGrid(&pai, "DBGrid1", {"Código", "Endereço", "Nº"});
  EXPECT_EQ(pai.findChild<QTableWidget*>("DBGrid1"), g);
  ASSERT_EQ(g->columnCount(), 3);
  EXPECT_EQ(g->rowCount(), 0);
  EXPECT_EQ(g->horizontalHeaderItem(0)->text(), QString::fromUtf8("Código"));
  EXPECT_EQ(g->horizontalHeaderItem(2)->text(), QString::fromUtf8("Nº"));
  // Read only, one whole row at a time.
  EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(g->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(g->selectionMode(), QAbstractItemView::SingleSelection);
}

// Titles longer than the default column come out whole; a column already wide enough keeps its width.
TEST(WidgetHelpers, TitlesWhole) {
  QTableWidget* g = ui::newRowGrid(nullptr, "g", {"PDV", "Status do Envio", "Chave Acesso da Nota Fiscal"});
  std::unique_ptr<QTableWidget> dono(g);
  g->horizontalHeader()->setStretchLastSection(false);
  g->setColumnWidth(0, 300);
  ui::titlesWhole(g);
  QFont negrito = g->horizontalHeader()->font();
  negrito.setBold(true);
  const QFontMetrics m(negrito);
  EXPECT_EQ(g->columnWidth(0), 300);
  for (int c = 1; c < 3; ++c)
    EXPECT_GE(g->columnWidth(c), m.horizontalAdvance(g->horizontalHeaderItem(c)->text())) << c;
}

}  // namespace
