#pragma once
// "Consulta Transações TEF": searches the stored card transactions in six ways, shows the items
// of the chosen transaction's order and hands the chosen row's payment identifier to its opener
// through Edt_Identificador (empty: nothing chosen).

#include "payment/tef/ConsultaTEF.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvela::payment {

class TFrm_Consulta_TEF : public ui::Form {
  Q_OBJECT
 public:
  explicit TFrm_Consulta_TEF(db::Database& banco, QWidget* parent = nullptr);

  QButtonGroup* rgPesquisa;
  QDateEdit *Edt_Data_Inicial, *Edt_Data_Final;
  QLabel* LbTexto;
  QLineEdit* Edt_Texto;
  QLineEdit* Edt_Identificador;
  QPushButton *btn_Pesquisar, *btn_Cancelar, *btn_Selecionar, *btn_Sair;
  QTableWidget *DBG_TEF, *DBG_Itens;

  // The TEF query: after the form closed, its current row is the one chosen.
  db::Query IBQ_TEF;
  db::Query IBQ_Itens;

  void Pesquisar();
  void TrocaModo(ModoPesquisaTEF modo);
  // Re-sorts the TEF query by a column; see payment/tef/ConsultaTEF.h.
  bool TrocaOrdemTabela(const std::string& CampoOrdem, db::Query& Tabela, const std::string& AliasTabelaPrincipal);
  void SelecionaLinha(int linha);
  // The buttons' actions (Esc clicks "Sair").
  void btn_SelecionarClick();
  void btn_SairClick();
  void btn_CancelarClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  FiltroTEF filtro() const;
  void preencheTEF();
  void preencheItens();

  db::Database& banco_;
  FiltroTEF ultimo_;
};

// The query form while an opener has it open (empty otherwise).
extern TFrm_Consulta_TEF* Frm_Consulta_TEF;

}  // namespace morvela::payment
