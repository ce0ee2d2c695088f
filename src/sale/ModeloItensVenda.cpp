#include "sale/ModeloItensVenda.h"

#include <QBrush>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

namespace morvela::sale {

ModeloItensVenda::ModeloItensVenda(const items::ListaItens& lista, QObject* parent)
    : QAbstractTableModel(parent), lista_(lista) {}

int ModeloItensVenda::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lista_.Linhas().size());
}

int ModeloItensVenda::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Colunas; }

QString ModeloItensVenda::TextoQuantidade(const items::LinhaItem& l) {
  return QString::fromStdString(l.QUANTIDADE.FormatBRNoGrouping(3));  // "#0.000"
}

QVariant ModeloItensVenda::data(const QModelIndex& index, int role) const {
  const auto& linhas = lista_.Linhas();
  if (!index.isValid() || index.row() < 0 || index.row() >= static_cast<int>(linhas.size())) return {};
  const items::LinhaItem& l = linhas[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case ColSeq: return QString::number(l.SEQ);
        case ColCodigo: return QString::number(l.CODPRODUTO);
        case ColDescricao: return QString::fromStdString(l.DESCRICAO);
        case ColQtd: return TextoQuantidade(l);
        // A discounted line shows what it charges; the red and the tip tell it carries a discount.
        case ColUnit: return QString::fromStdString(items::PrecoComDesconto(l).FormatBR(2));
        case ColTotal: return QString::fromStdString(items::TotalComDesconto(l).FormatBR(2));
      }
      return {};
    case Qt::ToolTipRole:
      if (l.DESCONTO > Currency::Zero() && (index.column() == ColUnit || index.column() == ColTotal))
        return QString::fromUtf8("Sem desconto: R$ %1 - Desconto: R$ %2")
            .arg(QString::fromStdString(l.TOTAL.FormatBR(2)), QString::fromStdString(l.DESCONTO.FormatBR(2)));
      return {};
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(
          Qt::Alignment((index.column() == ColDescricao ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter));
    case Qt::ForegroundRole:
      if (l.DESCONTO > Currency::Zero()) return QBrush(Qt::red);
      return {};
  }
  return {};
}

QVariant ModeloItensVenda::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case ColSeq: return QStringLiteral("Seq");
    case ColCodigo: return QString::fromUtf8("Código");
    case ColDescricao: return QString::fromUtf8("Descrição");
    case ColQtd: return QStringLiteral("Qtd");
    case ColUnit: return QStringLiteral("Vl. Unit");
    case ColTotal: return QStringLiteral("Vl. Total");
  }
  return {};
}

void ModeloItensVenda::AjustaColunas(QTableView& grade, const int (&larguras)[6]) {
  const QFontMetrics m(grade.font());
  const char* maiores[Colunas] = {"999", "999999", "", "99,999", "9.999,99", "99.999,99"};
  for (int c = 0; c < Colunas; ++c) {
    if (c == ColDescricao) continue;
    const int minimo = m.horizontalAdvance(QString::fromLatin1(maiores[c])) + 12;
    grade.setColumnWidth(c, std::max(larguras[c], minimo));
  }
  grade.horizontalHeader()->setSectionResizeMode(ColDescricao, QHeaderView::Stretch);
}

void ModeloItensVenda::Atualiza() {
  beginResetModel();
  endResetModel();
}

}  // namespace morvela::sale
