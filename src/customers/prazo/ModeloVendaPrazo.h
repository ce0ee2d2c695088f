#pragma once
// The sale-on-account form without its window: the customer (preset by the payment screen or
// identified through the identification dialog), the open balance, the refusal of blocked
// customers, the credit limit with the administrator's override, the due date and the one
// instalment, and the title handed to the payment screen, which stores it together with the sale.
//
//   ModeloVendaPrazo m(banco, LeConfiguracaoVendaPrazo(banco), entrada, avisos);
//   if (m.Mostra() == AoMostrar::Identificar) m.Identificado(documento, cliente);
//   m.Calcula(hoje);                        // F8
//   auto devolvido = m.Finaliza(hoje);      // F11: the title and the customer for the screen
//
// Include as: #include "customers/prazo/ModeloVendaPrazo.h"

#include <functional>
#include <optional>
#include <string>

#include "customers/identificacao/ClienteEscolhido.h"
#include "customers/prazo/TitulosVenda.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::customers::prazo {

// What the payment screen sets before the form is shown.
struct EntradaVendaPrazo {
  int numeroPedido = 0;            // Numero_Pedido
  std::string codigoCliente;       // Codigo_Cliente (empty: none yet)
  std::string cpfCliente;          // shown in Edt_CPF
  std::string Edt_Total_Venda;     // "#0.00"
  std::string Edt_valor_pago;      // "#0.00", "0,00" when negative
  std::string Edt_Valor_Pagar;     // the amount on account, "#0.00"
  Currency vlPrazo;                // the screen's Vl_Prazo (the credit check)
  std::optional<int> planoContas;  // PLANO_CONTAS of the kind on account
};

// The administrator's login asked when the limit is passed.
struct LoginLiberacao {
  bool LOGSUCESSO = false;
  bool ADMINISTRADOR = false;
};

struct AvisosVendaPrazo {
  std::function<void(const std::string&)> Mensagem;  // a box with OK
  std::function<void(const std::string&)> Log;       // the daily log
  std::function<LoginLiberacao()> LoginSupervisor;   // the login dialog as supervisor authorisation
};

// The form's public state handed back on F11.
struct VendaPrazoDevolvida {
  bool controle_parcelado = false;
  std::optional<TituloVenda> titulo;
  ClienteVenda cliente;  // the customer identified on the form, with the document it was identified by
};

// One row of the instalment list (CDS_Parcelas).
struct ParcelaGerada {
  int COD_CONTROLE = 0;
  int PARCELA = 1;
  db::Date VENCIMENTO{};
  Currency VL_TOTAL;
};

enum class AoMostrar { Identificar, Pronto };

inline constexpr const char* kMensagemBloqueado = "Esta função está bloqueada para este cliente";
inline constexpr const char* kMensagemLimite =
    "Cliente ultrapassou o limite de crédito - Para continuar entre com senha gerência para liberar";
inline constexpr const char* kMensagemAdministrador =
    "Desculpe, mas para esta liberação precisa estar logado como Administrador";

class ModeloVendaPrazo {
 public:
  ModeloVendaPrazo(db::Database& banco, ConfiguracaoVendaPrazo config, EntradaVendaPrazo entrada,
                   AvisosVendaPrazo avisos);

  // FormShow: with a preset customer it is loaded and checked; without one the form opens the
  // identification (Identificar).
  AoMostrar Mostra();

  // F3: the identification starts (customer, balance and buttons cleared), then the dialog's
  // result arrives. A cancelled dialog (no code) leaves the customer empty and F8/F11 disabled.
  void IniciaIdentificacao();
  void Identificado(const std::string& documento, const ClienteEscolhido& cliente);

  // Enter in "Prazo:": the due date shown becomes today plus the typed days.
  void IntervaloEnter(db::Date hoje);
  // F8: title number, due date and instalment; false (and the message) when it stopped.
  bool Calcula(db::Date hoje);
  // F11: the title for the order and the customer for the payment screen.
  VendaPrazoDevolvida Finaliza(db::Date hoje);
  // Esc: the customer cleared.
  void Sair();

  // --- what the form shows ----------------------------------------------------------------
  const EntradaVendaPrazo& Entrada() const noexcept { return entrada_; }
  const ClienteEscolhido& Cliente() const noexcept { return cliente_; }
  const std::string& CPF_Cliente() const noexcept { return cpf_; }
  Currency Valor_Aberto() const noexcept { return valorAberto_; }
  int Dia_Acerto() const noexcept { return cliente_.Dia_Acerto; }
  bool F8Habilitado() const noexcept { return f8_; }
  bool F11Habilitado() const noexcept { return f11_; }
  std::string Edt_Intervalo = "30";
  const std::string& Edt_Qtd_Parcelas() const noexcept { return qtdParcelas_; }
  const std::string& Edt_Valor_Parcela() const noexcept { return valorParcela_; }
  std::optional<db::Date> Dt_Vencimento() const noexcept { return vencimento_; }
  const std::optional<ParcelaGerada>& Parcela() const noexcept { return parcela_; }
  bool controle_parcelado() const noexcept { return controle_parcelado_; }

  // The due date of a settlement day: this month's when today is more than the grace days
  // before it, else next month's; a day the month lacks becomes its last day.
  static db::Date VencimentoAcerto(db::Date hoje, int diaAcerto, int diasCarencia);

 private:
  void mensagem(const std::string& t) const;
  void log(const std::string& t) const;
  void carregaSaldo(bool preset);
  void verificaCredito();
  void limpaCliente();

  db::Database& banco_;
  ConfiguracaoVendaPrazo config_;
  EntradaVendaPrazo entrada_;
  AvisosVendaPrazo avisos_;
  ClienteEscolhido cliente_;
  std::string cpf_;
  Currency valorAberto_;
  bool f8_ = false, f11_ = false;
  std::string qtdParcelas_ = "01";
  std::string valorParcela_ = "0,00";
  std::optional<db::Date> vencimento_;
  std::optional<ParcelaGerada> parcela_;
  bool controle_parcelado_ = false;
};

}  // namespace morvela::customers::prazo
