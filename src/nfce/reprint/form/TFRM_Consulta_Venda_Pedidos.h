#pragma once
// "Sistema PDV - Relação de Produtos de Vendas": the lines and payments of one
// order (DetalhesPedido) in two read-only grids with the header labels. Esc closes.
//
// Include as: #include "nfce/reprint/form/TFRM_Consulta_Venda_Pedidos.h"

#include <vector>

#include "nfce/reprint/DetalhesPedido.h"
#include "platform/ui/Form.h"

class QLabel;
class QTableWidget;

namespace morvela::nfce::reprint {

class TFRM_Consulta_Venda_Pedidos : public ui::Form {
  Q_OBJECT

 public:
  TFRM_Consulta_Venda_Pedidos(const TextosDetalhes& textos, QWidget* parent = nullptr);

  QLabel* PanelTopo;
  QLabel* LblStatus;
  std::vector<QLabel*> Rotulos;
  QTableWidget* GridItens;
  QTableWidget* GridCaixa;
};

}  // namespace morvela::nfce::reprint
