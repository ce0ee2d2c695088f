#pragma once
// The customer lookup grid ("Sistema PDV - Localizar Clientes"): every customer in a grid, moved
// through as the operator types, in the order chosen; "S&elecionar" (Enter) hands the current
// customer over, "&Sair" (Esc) leaves. The rules are LocalizacaoClientes'; this form renders them.

#include <functional>
#include <optional>

#include "customers/pesquisa/LocalizacaoClientes.h"
#include "platform/ui/Form.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvela::customers {

class TfrmLocalizarclientes : public ui::Form {
  Q_OBJECT

 public:
  struct Opcoes {
    std::function<void(const std::string&)> log;  // the daily log
    std::string nomeNaVenda;                      // the sale screen's customer name (LbNome), or empty
  };

  TfrmLocalizarclientes(db::Database& banco, Opcoes opcoes, QWidget* owner = nullptr);
  ~TfrmLocalizarclientes() override;

  // After it closes: NomeCliente empty means nothing was selected.
  const SelecaoLocalizada& Selecionado() const noexcept { return modelo_.Selecionado(); }
  const LocalizacaoClientes& Modelo() const noexcept { return modelo_; }

  QLineEdit* edtProduto;
  QComboBox* ComboBox2;
  QTableWidget* DBGrid1;
  QPushButton* BtnSelecionar;
  QPushButton* BtnSair;

  void BtnSelecionarClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;

 private:
  void mostraLinhas();
  void mostraAtual();
  void mudaTexto();

  LocalizacaoClientes modelo_;
  Opcoes opcoes_;
  bool aberto_ = false;
  bool exibindo_ = false;
};

// Shows the lookup modally over `dono` with the sale's customer name: the selection, or nullopt
// when the operator left without one.
std::optional<SelecaoLocalizada> LocalizaClientes(db::Database& banco, const std::string& nomeNaVenda, QWidget* dono);

}  // namespace morvela::customers
