#pragma once
// The quote search ("Sistema PDV - Pesquisa Orçamentos"): renders PesquisaOrcamentos and forwards
// its buttons, keys and grid clicks there, each button and its key through one command (TeclasPesquisaOrcamentos.h).
// "Selecionar" closes it with the marks kept; "Sair - Esc"
// closes it with no quote marked, so leaving never loads anything. A lost connection met by any of its steps closes it
// with no quote marked; LevantaConexaoPerdida() raises it again for the sale form's notice (one met as it opens leaves
// the constructor as it is).
//
// Include as: #include "customers/orcamentos/TFRM_Pesquisa_Pedidos.h"

#include <functional>
#include <optional>

#include "customers/orcamentos/PesquisaOrcamentos.h"
#include "customers/orcamentos/TeclasPesquisaOrcamentos.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DateTypes.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvela::customers::orcamentos {

class TFRM_Pesquisa_Pedidos : public ui::Form {
  Q_OBJECT

 public:
  TFRM_Pesquisa_Pedidos(PesquisaOrcamentos& modelo, db::Date hoje, QWidget* owner = nullptr);

  PesquisaOrcamentos& Modelo() noexcept { return modelo_; }
  // Contador of the marks the sale receives (0 after "Sair - Esc").
  int Contador() const { return modelo_.Contador(); }
  // Raises the lost connection the search closed on (nothing when it closed otherwise).
  void LevantaConexaoPerdida() const { conexaoPerdida_.Levanta(); }

  QLineEdit* Edt_Pesquisa;
  QLineEdit* Edt_Data_Inicial;
  QLineEdit* Edt_Data_Final;
  QComboBox* Rg_Faturados;  // "Filtro Faturados:"
  QCheckBox* Chk_Selecionar_Todos;
  QLabel* Lbl_Qtd_Selecionados;
  QLabel* Lbl_Valor_Selecionados;
  QTableWidget* DBGrid_Orcamentos;
  QTableWidget* DBGrid_Itens;
  QPushButton* Btn_Pesquisar;
  QPushButton* Btn_Selecionar;
  QPushButton* Btn_Cancelar;
  QPushButton* Btn_Sair;

  void PesquisarClick();
  void SelecionarClick();
  void CancelarClick();
  void SairClick();
  void GradeClick(int linha);
  void GradeEnter();
  void TituloClick(int coluna);
  void SelecionarTodosClick(bool marcado);
  // The command of an action, from its key or its button: nothing while its button is disabled.
  void Comando(ComandoPesquisaOrcamentos acao);

 protected:
  bool previewKey(QKeyEvent& e) override;

 private:
  // Runs a step of the search: a lost connection it meets closes the search with nothing marked, kept for
  // LevantaConexaoPerdida.
  void executa(const std::function<void()>& passo);
  void ExecutaComando(ComandoPesquisaOrcamentos acao);
  void mostraLista();
  void mostraMarcas();
  void mostraItens(int linha);

  PesquisaOrcamentos& modelo_;
  db::Date hoje_;
  bool mostrando_ = false;
  db::PerdaGuardada conexaoPerdida_;
};

// A "dd/mm/aaaa" text as a date (nullopt when it is empty or not a valid date).
std::optional<db::Date> DataDoTexto(const QString& texto);
QString TextoDaData(db::Date d);

}  // namespace morvela::customers::orcamentos
