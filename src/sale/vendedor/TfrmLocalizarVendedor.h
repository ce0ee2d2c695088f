#pragma once
// The salesperson search ("Sistema PDV - Localizar Vendedor"): renders LocalizarVendedor; after it
// closes the model's NomeVendedor/CodigoVendedor or NomePromotor/CodigoPromotor hold the choice
// ("&Sair" leaves them empty).
//
// Include as: #include "sale/vendedor/TfrmLocalizarVendedor.h"

#include "platform/ui/Form.h"
#include "sale/vendedor/LocalizarVendedor.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace morvela::sale::vendedor {

class TfrmLocalizarVendedor : public ui::Form {
  Q_OBJECT

 public:
  // Lists VENDEDOR by name. Throws db::DatabaseError when it cannot be read.
  TfrmLocalizarVendedor(LocalizarVendedor& modelo, QWidget* owner = nullptr);

  LocalizarVendedor& Modelo() noexcept { return modelo_; }

  QLineEdit* Edt_Pesquisa;
  QTableWidget* DBGrid1;
  QComboBox* ComboBox2;
  QPushButton* BtnOK;
  QPushButton* BtnSair;

  void PesquisaEnter();
  void OKClick();
  void SairClick();
  void OrdemChange(int indice);

 protected:
  bool previewKey(QKeyEvent& e) override;

 private:
  void mostraLista();

  LocalizarVendedor& modelo_;
};

}  // namespace morvela::sale::vendedor
