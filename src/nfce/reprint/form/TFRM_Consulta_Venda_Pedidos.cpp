/*
 * Shows one order from texts that are already formatted: a title and a status line, the product
 * lines, the header labels, then the payments. The constructor lays everything out once and the
 * same helper builds both grids. Nothing is read again later, so the screen keeps what it was
 * opened with.
 */
#include "nfce/reprint/form/TFRM_Consulta_Venda_Pedidos.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvela::nfce::reprint {

namespace {

// The table comes back with no parent; adding it to the dialog's layout is what gives it an owner,
// so a caller must place it.
QTableWidget* Grade(const char* nome, const std::vector<std::string>& colunas,
                    const std::vector<std::vector<std::string>>& linhas) {
  auto* g = new QTableWidget(static_cast<int>(linhas.size()), static_cast<int>(colunas.size()));
  g->setObjectName(nome);
  QStringList titulos;
  for (const auto& c : colunas) titulos << QString::fromStdString(c);
  g->setHorizontalHeaderLabels(titulos);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->verticalHeader()->hide();
  // A row shorter than the titles leaves its last cells blank, and values beyond the last title
  // are dropped: with 6 titles, a row of 8 shows its first 6.
  for (int r = 0; r < static_cast<int>(linhas.size()); ++r)
    for (int c = 0; c < static_cast<int>(linhas[r].size()) && c < g->columnCount(); ++c)
      g->setItem(r, c, new QTableWidgetItem(QString::fromStdString(linhas[r][c])));
  // Done after the filling, because the widths are measured from the cells.
  g->resizeColumnsToContents();
  return g;
}

}  // namespace

TFRM_Consulta_Venda_Pedidos::TFRM_Consulta_Venda_Pedidos(const TextosDetalhes& t, QWidget* parent) : ui::Form(parent) {
  setObjectName("FRM_Consulta_Venda_Pedidos");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Relação de Produtos de Vendas"));
  resizeWithinScreen(QSize(1100, 640));
  setKeyPreview(true);
  functionKeys().bind(Qt::Key_Escape, [this] { reject(); });
  auto* raiz = new QVBoxLayout(this);
  PanelTopo = new QLabel(QString::fromStdString(t.titulo));
  PanelTopo->setObjectName("PanelTopo");
  PanelTopo->setAlignment(Qt::AlignCenter);
  QFont f = PanelTopo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  PanelTopo->setFont(f);
  raiz->addWidget(PanelTopo);
  LblStatus = new QLabel(QString::fromStdString(t.status));
  LblStatus->setObjectName("LblStatus");
  raiz->addWidget(LblStatus);
  GridItens = Grade("GridItens", ColunasLinhasDetalhe(), t.linhas);
  raiz->addWidget(GridItens, 2);
  auto* rotulos = new QGridLayout;
  // The labels run down columns of four: label 5 lands in row 1 of column 1.
  for (std::size_t i = 0; i < t.rotulos.size(); ++i) {
    auto* l = new QLabel(QString::fromStdString(t.rotulos[i]));
    l->setObjectName(QString("Rotulo%1").arg(i));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rotulos->addWidget(l, static_cast<int>(i % 4), static_cast<int>(i / 4));
    Rotulos.push_back(l);
  }
  raiz->addLayout(rotulos);
  GridCaixa = Grade("GridCaixa", ColunasPagamentosDetalhe(), t.pagamentos);
  raiz->addWidget(GridCaixa, 1);
}

}  // namespace morvela::nfce::reprint
