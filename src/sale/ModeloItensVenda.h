#pragma once
// The item grid's table model over the open sale's item list: one row per line, the columns
// Seq, Código, Descrição, Qtd, Vl. Unit, Vl. Total; a discounted line in red. The grid DbItens
// shows it; the model resets itself whenever the list changes.

#include "sale/items/ListaItens.h"

#include <QAbstractTableModel>

class QTableView;

namespace morvela::sale {

class ModeloItensVenda : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Coluna { ColSeq, ColCodigo, ColDescricao, ColQtd, ColUnit, ColTotal, Colunas };

  explicit ModeloItensVenda(const items::ListaItens& lista, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The list changed: the grid redraws.
  void Atualiza();

  // Column widths of `grade` (0: none given) for its font, each at least as wide as its largest
  // figures ("999", "99,999", "9.999,99"); the description takes the rest.
  static void AjustaColunas(QTableView& grade, const int (&larguras)[6]);

  // The quantity with three decimals ("#0.000").
  static QString TextoQuantidade(const items::LinhaItem& linha);

 private:
  const items::ListaItens& lista_;
};

}  // namespace morvela::sale
