#pragma once
// The master-data load window ("Sistema PDV - Carga de Tabelas"): a small tool window centred on
// the screen that checks both connections when shown, runs the whole load once when first
// activated, shows each stage and its rows, reports what went wrong, and closes itself.

#include "backoffice/CargaTabelas.h"
#include "platform/db/Database.h"
#include "platform/ui/Form.h"

class QLabel;
class QProgressBar;

namespace morvela::backoffice {

class TFRM_Carga_tabelas : public ui::Form {
  Q_OBJECT

 public:
  TFRM_Carga_tabelas(db::Database& terminal, db::Database& retaguarda, OpcoesCarga opcoes, QWidget* parent = nullptr);

  QProgressBar* Gauge1;
  QLabel* Label72;
  QLabel* LabelStatus;

  // False when a connection check refused the load (the form then closes without loading).
  bool FormShow();
  // The whole load, then the closing messages; its result stays in Resultado.
  void Gravar_Produtos();
  const ResultadoCarga& Resultado() const { return resultado_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  db::Database& terminal_;
  db::Database& retaguarda_;
  OpcoesCarga opcoes_;
  ResultadoCarga resultado_;
  bool executada_ = false;
};

}  // namespace morvela::backoffice
