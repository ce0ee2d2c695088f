#pragma once
// The sale-on-account form ("F3 - Crediário" of the payment screen): the customer, the open
// balance, the amounts of the sale, the due date and the one instalment, and the four actions
// F3 (customer), F8 (calculate), F11 (finish) and Esc (leave). The rules are ModeloVendaPrazo's;
// this form renders them. The caller reads Devolvida() after it closes (empty after Esc).

#include <functional>
#include <optional>
#include <string>

#include "customers/identificacao/ClienteEscolhido.h"
#include "customers/prazo/ModeloVendaPrazo.h"
#include "platform/db/Database.h"
#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace morvela::customers::prazo {

class TFrm_Venda_Prazo : public ui::Form {
  Q_OBJECT

 public:
  struct Opcoes {
    // The identification dialog: the typed document and the chosen customer (Codigo empty:
    // none). Default: TFRM_entracpfcnpj.
    std::function<std::pair<std::string, ClienteEscolhido>()> IdentificaCliente;
    // The login dialog as supervisor authorisation. Default: TFRM_acesso.
    std::function<LoginLiberacao()> LoginSupervisor;
    std::function<void(const std::string&)> log;  // the daily log
    std::function<db::Date()> hoje;               // default: the machine's date
  };

  TFrm_Venda_Prazo(db::Database& banco, ConfiguracaoVendaPrazo config, EntradaVendaPrazo entrada, Opcoes opcoes,
                   QWidget* owner = nullptr);
  ~TFrm_Venda_Prazo() override;

  const ModeloVendaPrazo& Modelo() const noexcept { return modelo_; }
  // What F11 handed back (nothing after Esc).
  const std::optional<VendaPrazoDevolvida>& Devolvida() const noexcept { return devolvida_; }

  QWidget* Panel1;
  QLineEdit *Edt_Codigo_Cliente, *Edt_Nome_Cliente, *Edt_CPF, *Edt_Endereco, *Edt_Numero, *Edt_Complemento, *Edt_Bairro,
      *Edt_Cidade, *Edt_UF, *Edt_Fone, *Edt_Valor_Aberto;
  QLineEdit *Edt_Total_Venda, *Edt_valor_pago, *Edt_Valor_Pagar, *Edt_Qtd_Parcelas, *Edt_Intervalo, *Dt_Vencimento,
      *Edt_Valor_Parcela;
  QTableWidget* DBGrid_Parcelas;
  QPushButton *SpIdentificaCliente, *SB_Gerar_Parcela, *BtFinalizaParc, *btn_Sair;

  void FormShow();
  void SpIdentificaClienteClick();  // F3
  void SB_Gerar_ParcelaClick();     // F8
  void BtFinalizaParcClick();       // F11
  void btn_SairClick();             // Esc
  void Edt_IntervaloEnter();

 protected:
  bool previewKey(QKeyEvent& e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void exibe();
  db::Date hoje() const;
  std::pair<std::string, ClienteEscolhido> identificaPeloDialogo();

  db::Database& banco_;
  Opcoes opcoes_;
  ModeloVendaPrazo modelo_;
  std::optional<VendaPrazoDevolvida> devolvida_;
  bool mostrado_ = false;
};

}  // namespace morvela::customers::prazo
