#pragma once
// The receivables list "Sistema PDV - Módulo Retaguarda - Contas à Receber" (maximised, modal):
// the tool bar, the filter group, the customer and date panels, the four totals, the selection
// bar, the title grid with its check column, and the print panel of the current title. It
// renders ListagemContasReceber; the opener reads the model's Entrega() after it closes. By keys, Tab
// reaches every button and the list, and Space on the list ticks or clears the highlighted title. A lost connection met
// by any of its steps closes it; LevantaConexaoPerdida() raises it again for the sale form's notice.

#include <functional>
#include <optional>
#include <string>

#include "customers/receber/ListagemContasReceber.h"
#include "customers/receber/TeclasListagemReceber.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Form.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

namespace morvela::customers::receber {

// What the print panel asks for the current title.
struct PedidoImpressao {
  LinhaTitulo titulo;
  std::string impressora;
  bool a4 = false;       // "Padrão A4" (nothing is printed)
  bool preview = false;  // "Preview"
  int copias = 1;
};

class TFrm_Listagem_Contas_Receber : public ui::Form {
  Q_OBJECT

 public:
  TFrm_Listagem_Contas_Receber(ListagemContasReceber& modelo, QWidget* owner = nullptr);

  // The print panel: the printer names and the one Config.ini names; the printing itself.
  QStringList Impressoras;
  QString ImpressoraPadrao;  // [IMPRESSORAS] ENDERECO_IMPRESSORA_REL
  std::function<void(const PedidoImpressao&)> Imprime;

  // Shows the default view; call once before showModal().
  void FormShow();
  // Raises the lost connection the list closed on (nothing when it closed otherwise).
  void LevantaConexaoPerdida() const { conexaoPerdida_.Levanta(); }

  QPushButton* Rxbtn_primeiro;
  QPushButton* Rxbtn_voltar;
  QPushButton* Rxbtn_avancar;
  QPushButton* Rxbtn_ultimo;
  QPushButton* Rxbtn_receber;
  QPushButton* Rxbtn_Selecionar;
  QPushButton* Rxbtn_Cliente;
  QPushButton* Rxbtn_Pesquisar;
  QPushButton* Rxbtn_Cancelar;
  QPushButton* Rxbtn_sair;
  QPushButton* Rxbtn_Imprimir;
  QButtonGroup* RDG_Filtro;
  QFrame* Painel_Cliente;
  QLineEdit* Edt_CodCliente;
  QLineEdit* Edt_Nome_cliente;
  QFrame* painel_datas;
  QDateEdit* datainicial;
  QDateEdit* datafinal;
  QLineEdit* Edt_Receber;
  QLineEdit* Edt_Vencido;
  QLineEdit* Edt_Recebido;
  QLineEdit* Edt_Total;
  QCheckBox* CHK_todas;
  QLabel* Label7;
  QLabel* Label9;
  QLabel* Label12;
  QLabel* Label14;
  QTableWidget* DbGrid_Titulos;
  QFrame* Painel_Impressora;
  QComboBox* ComboBoximpressora;
  QButtonGroup* RDG_Formato;
  QButtonGroup* RDG_Impressao;
  QLineEdit* Edt_Qtd_Copias;
  QPushButton* BTN_confirma;
  QPushButton* BTN_cancela;

  static constexpr int kColunaNome = 2;
  static constexpr int kColunaSel = 14;

  // Sets the tool bar and the selection bar out in the rows `area` (a display's free area) has room for, and
  // sizes and places the window within it. Made for the primary display; called again for another.
  void DispoeNaArea(const QRect& area);

  void DbGrid_TitulosCellClick(int linha, int coluna);
  void Rxbtn_receberClick();
  // The command of an action, from its key or its button: nothing while its button is disabled or hidden.
  void Comando(ComandoListagemReceber acao);
  void Rxbtn_sairClick();
  void BTN_confirmaClick();

 protected:
  bool previewKey(QKeyEvent& e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void renderiza();
  void mostraNavegacao();
  void leDatas();
  // Runs a step that reads the titles: a failure is shown; a lost connection closes the list (retemConexaoPerdida).
  void executa(const std::function<void()>& acao);
  // Runs a step of the list: a lost connection it meets closes the list, kept for LevantaConexaoPerdida.
  void retemConexaoPerdida(const std::function<void()>& passo);
  void ExecutaComando(ComandoListagemReceber acao);

  ListagemContasReceber& modelo_;
  db::PerdaGuardada conexaoPerdida_;
  bool renderizando_ = false;
  QList<QWidget*> barraBotoes_, barraSelecao_;
  QVBoxLayout* linhasBotoes_;
  QVBoxLayout* linhasSelecao_;
};

}  // namespace morvela::customers::receber
