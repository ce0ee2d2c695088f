#pragma once
// The tables-and-tabs screen ("Sistema PDV  - Pesquisa Mesas/Comandas"): renders ModeloComandas and
// forwards its buttons and keys there, each button and its key through one command (TeclasComandas.h). After it closes,
// Entrega() holds what "Selecionar" or a per-person payment handed over (nothing when the screen was left). A lost
// connection met by any of its steps closes it with nothing handed over; LevantaConexaoPerdida() raises it again for
// the sale form's notice.
//
// Include as: #include "customers/tabs/TFrm_Pesquisa_Comandas.h"

#include <functional>
#include <optional>

#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"

#include "customers/tabs/ModeloComandas.h"
#include "customers/tabs/TeclasComandas.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace morvela::customers::tabs {

class TFrm_Pesquisa_Comandas : public ui::Form {
  Q_OBJECT

 public:
  TFrm_Pesquisa_Comandas(ModeloComandas& modelo, QWidget* owner = nullptr);

  // The consumption report goes here ("Imprimir"); the advance payment box ("Valor ").
  std::function<void()> ImprimeRelatorio;
  std::function<void()> ValorAntecipado;

  const std::optional<EntregaComanda>& Entrega() const noexcept { return entrega_; }
  // Raises the lost connection the screen closed on (nothing when it closed otherwise).
  void LevantaConexaoPerdida() const { conexaoPerdida_.Levanta(); }
  ModeloComandas& Modelo() noexcept { return modelo_; }

  QLineEdit* Edt_pesquisa;
  QLineEdit* Edt_Mesa;
  QTableWidget* DBGrid_Mesas;
  QTableWidget* DBGrid_Itens_Mesas;
  QTableWidget* DBGrid1;
  QCheckBox* Chk_Adicional;
  QCheckBox* Chk_Adicional_Selecao;
  QLineEdit* Edt_Qtd_Pessoas;
  QLabel* Lbl_Valor_Pessoa;
  QLabel* Lbl_Total_Consumo;
  QLabel* Lbl_Servico;
  QLabel* Lbl_Total_Mesa;
  QLabel* Lbl_Produtos_Pagos;
  QLabel* Lbl_Valor_Pago;
  QLabel* Lbl_Total_Pago;
  QLabel* Lbl_Pagar_Consumo;
  QLabel* Lbl_Servico_Pagar;
  QLabel* Lbl_Total_Pagar;
  QLabel* Lbl_SubTotal_Selecao;
  QLabel* Lbl_Servico_Selecao;
  QLabel* Lbl_Total_Selecao;
  QLabel* Lbl_Itens;
  QWidget* PanelDividir;
  QSpinBox* SpinDividir;
  QPushButton* BtnSelecionar;
  QPushButton* BtnCancelar;
  QPushButton* BtnExcluir;
  QPushButton* BtnPesquisar;
  QPushButton* BtnSair;
  QPushButton* BtnLiberar;
  QPushButton* BtnImprimir;
  QPushButton* BtnValor;
  QPushButton* BtnConfirmaPessoas;

  // The handlers (buttons, keys, grid clicks).
  void SelecionarClick();
  void CancelarClick();
  void ExcluirClick();
  void PesquisarClick();
  void SairClick();
  void LiberarClick();
  void ImprimirClick();
  void ValorClick();  // "Valor ": the advance payment
  // The command of an action, from its key or its button: nothing while its button is disabled.
  void Comando(ComandoComandas acao);
  void ConfirmaPessoasClick();
  void ItemClick(int linha, int coluna);
  void MesaClick(int linha);
  void DividirConfirmaClick();
  void RemoverProdutoClick();

 protected:
  bool previewKey(QKeyEvent& e) override;

 private:
  bool mostrandoMesas_ = false;
  // Runs a step of the screen: a lost connection it meets closes the screen, kept for LevantaConexaoPerdida.
  void executa(const std::function<void()>& passo);
  void ExecutaComando(ComandoComandas acao);
  void mostra();
  void mostraMesas();

  ModeloComandas& modelo_;
  std::optional<EntregaComanda> entrega_;
  db::PerdaGuardada conexaoPerdida_;
  bool mostrando_ = false;
};

}  // namespace morvela::customers::tabs
