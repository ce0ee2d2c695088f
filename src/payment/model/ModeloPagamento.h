#pragma once
// The payment screen's rules, without a window: the grid of payment kinds and the amounts typed
// in it, the running totals, the discounts, service fee, vouchers and cashback, the state of the
// function-key buttons and what [F1], [F4] and [F8] decide. The screen renders this model and
// hands it the operator's keys.
//
// Include as: #include "payment/model/ModeloPagamento.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "customers/identificacao/ClienteVenda.h"
#include "platform/types/Currency.h"
#include "platform/types/LimiteCaixa.h"

namespace morvela::payment {

// The function-key buttons of the screen.
enum class Botao : int { F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12, Esc, End, Quantos };
inline constexpr std::size_t kQuantosBotoes = static_cast<std::size_t>(Botao::Quantos);

// NF-e payment codes (tPag) the screen treats apart.
inline constexpr int kTPagDinheiro = 1;
inline constexpr int kTPagCrediario = 5;  // store credit: the sale on account
inline constexpr int kTPagValePresente = 12;
inline constexpr int kTPagCashback = 19;
// The kind whose row only an approved card transaction fills.
inline constexpr const char* kFormaTEF = "TEF";
// The till's ceiling for one field (kValorMaximoCaixaCentavos, AcimaDoLimiteDoCaixa) is in
// platform/types/LimiteCaixa.h, shared with the cash entries.

// One row of the kinds grid (CDS_Forma_Pagamento), from an active ESPECIE row.
struct FormaPagamento {
  int CODIGO = 0;
  std::string ESPECIE;
  std::string FORMA_XML;
  int CODIGO_TPAG_XML = 0;
  Currency VALOR;
  std::string ATIVA = "S";
  std::string NSU;
  int PLANO_CONTAS = 1;
};

// The checkout's account of the sale, given by the program's wiring (sale/completion): what the sale charges for the
// order-level discount (the screen's, an exchange voucher, the card provider's) and fees, and what the completion
// refuses of them (its message; empty: nothing). The screen's figures come from it, so what the screen asks is what
// the completion stores; without it (the model on its own) the amount due is the sum of the parts the caller gave
// and nothing is refused.
struct ContaDoPagamento {
  std::function<Currency(Currency desconto, Currency acrescimo)> APagar;
  std::function<std::string(Currency desconto, Currency acrescimo)> Recusa;
};

// What the caller sets before the screen is shown.
struct DadosVenda {
  int NumeroPedido = 0;
  Currency Vl_Total_Produtos;
  Currency Vl_Tx_Servico;
  Currency Vl_Tele_Entrega;
  Currency DescontoPedido;  // discounts the items already carry
  Currency SaldoPagar;      // the balance due (Edt_Saldo_Pagar as the caller fills it)
  // The items carry discounts: no discount on this screen ([F5] and [F6] disabled).
  bool Desconto_Real = false;
  bool HabilitaDescontos = true;        // [F5], [F6]
  bool HabilitaCancelaServico = false;  // [F9]
  bool HabilitaAlteraServico = false;   // [F10]
  bool SemCupomNFCE = false;            // the sale is finished without NFC-e ([F10] of the sale screen)
  // What the sale charges besides its products, fees and discounts: the rows' own additions (a quote's lines).
  Currency AcrescimoItens;
  // The checkout's amount due (the tax the note adds on top of the items, ICMS-ST, included) and its refusals.
  ContaDoPagamento Conta;
  // A receipt of titles: no discount of any kind on this screen (the titles are settled for what is taken).
  bool RecebimentoTitulos = false;
  bool TEFDesligado = false;  // the sale screen's "Desabilita TEF" box is ticked
  // Filled by the screen from TBCONFIGURACOES when it is shown.
  bool UsaTEF = false;        // USA_TEF 'S' and TEF not switched off on the terminal
  bool UsaCashBack = false;   // USA_CASHBACK 'S'
  int TipoTEF = 0;            // TIPO_TEF
  std::string CodigoUsuario;  // the operator (permissions)
  // The customer of the sale, set by the caller and by the sale on account, read back after.
  customers::ClienteVenda Cliente;
};

// The screen's way out to the operator and the log.
struct AvisosPagamento {
  std::function<void(const std::string&)> Mensagem;  // a box with OK
  std::function<void(const std::string&)> LogVenda;  // the sale's daily-log lines
  std::function<void(const std::string&)> Geralog;   // the screen's own error lines
  std::function<void()> Bip;
};

enum class PainelDesconto { Nenhum, Percentual, Valor };

// What [F1] does in the state the screen is in.
enum class AcaoSair {
  FechaPainelValor,
  FechaPainelPercentual,
  SaiSemPagar,
};

class ModeloPagamento {
 public:
  explicit ModeloPagamento(AvisosPagamento avisos = {});

  // --- loading and showing ------------------------------------------------------------------
  // The active kinds, in the order they were read (descending code). Enables [F11] for a gift
  // voucher kind and [F12] for a cashback kind (when the terminal uses cashback).
  void CarregaFormas(std::vector<FormaPagamento> formas, bool usaCashBack);
  // The caller's amounts; the first row in edit; totals computed.
  void Mostra(const DadosVenda& dados);

  // --- the grid -----------------------------------------------------------------------------
  const std::vector<FormaPagamento>& Formas() const noexcept { return formas_; }
  int registros() const noexcept { return static_cast<int>(formas_.size()); }
  std::size_t LinhaAtual() const noexcept { return atual_; }
  // The amount text being typed in the current row (empty when nothing was typed).
  const std::string& TextoEdicao() const noexcept { return textoEdicao_; }
  bool EmEdicao() const noexcept { return emEdicao_; }
  // A character typed in the amount column: digits, comma and backspace only (false: beep). The
  // cashback and gift voucher rows take no typing: only [F12] and [F11] fill them.
  bool Digita(char c);
  // Enter in the amount column.
  void Enter();
  // Another row chosen (mouse, arrows): what was typed is posted first, in its own row.
  void SelecionaLinha(std::size_t linha);
  // Puts the current row into edit again (after a dialog).
  void EditaLinhaAtual();
  int LinhaDoTPag(int tpag) const;  // -1 when none
  int LinhaTEF() const;             // -1 when none

  // --- totals -------------------------------------------------------------------------------
  // False when a discount above the amount due was refused (totals as they were).
  bool CalculaTotal();
  void zera_valores();

  // --- keys -----------------------------------------------------------------------------------
  // A button is enabled when its own state says so and, for a discount key ([F5], [F6], [F7]), the sale may
  // take that kind of discount (DescontosPermitidos): whatever road turns a key on, the rule has the last word.
  bool Habilitado(Botao b) const;
  void Habilita(Botao b, bool sim) { botoes_[static_cast<std::size_t>(b)] = sim; }
  // A key runs its command only while its button is enabled and no card operation runs.
  bool TeclaPermitida(Botao b) const { return !CartaoEmOperacao && Habilitado(b); }
  bool CartaoEmOperacao = false;

  // [F8]: the cash row takes what settles the balance ([F4] follows). False when the amount typed
  // before put the sale on account instead: nothing is settled in cash and [F4] does not follow.
  bool FinalizaDinheiro();
  // Before a card is sent: the completion's refusal of the sale as it stands (its discounts and fees) shown, and
  // false; true when the completion takes it.
  bool ContaAceita();
  // [F4] steps before anything is written: the amount typed and not yet confirmed taken into its
  // row, balance settled, change only from cash, the completion taking the sale's discounts and fees
  // (ContaAceita). Shows the refusal and returns false.
  bool PodeFinalizar();
  // Rows whose NSU is asked when the card was paid outside the TEF integration.
  std::vector<std::size_t> LinhasQuePedemNSU(bool usaNSU) const;
  void DefineNSU(std::size_t linha, const std::string& nsu);
  // [F1] after the TEF sale was cancelled: the buttons come back.
  bool RetomaAposCancelamentoTEF();
  // [F1]: what leaving does now. An open discount panel is cancelled (CancelaDesconto); SaiSemPagar clears the
  // screen's amounts.
  AcaoSair Sair();
  void FechaPainel();

  // --- discounts ([F5], [F6]) ---------------------------------------------------------------
  // The kinds of discount the sale may still take. A sale takes one kind: the items' own discounts, the order
  // discount ([F5]/[F6], percent or value, each replacing the other), the exchange voucher ([F7]) and the card
  // provider's discount exclude each other. The kind in use stays open (to change it, or to take the voucher
  // off); the caller may keep the order discount closed besides (DadosVenda::HabilitaDescontos).
  struct DescontosAbertos {
    bool pedido = true;     // [F5], [F6]
    bool valeTroca = true;  // [F7]
    bool cartao = true;     // a discount of the card provider
  };
  DescontosAbertos DescontosPermitidos() const;
  PainelDesconto Painel() const noexcept { return painel_; }
  // False (nothing opened) when the sale may not take an order discount.
  bool AbreDescontoPercentual();
  bool AbreDescontoValor();
  // The operator's text in the open panel's edit; a text its edit refuses (see AceitaTexto*) is not taken.
  void DefineTextoDesconto(const std::string& texto);
  const std::string& Edt_desconto() const noexcept { return edtDesconto_; }
  const std::string& Edt_desconto_real() const noexcept { return edtDescontoReal_; }
  bool AceitaTeclaPercentual(char c) const;
  bool AceitaTeclaValor(char c) const;
  // Whether the percent (the value) edit takes `texto` however it comes in: every character one its keys take.
  bool AceitaTextoPercentual(const std::string& texto) const;
  bool AceitaTextoValor(const std::string& texto) const;
  void SaiEdicaoPercentual();  // an empty edit becomes "0"
  void SaiEdicaoValor();       // rewritten as ###,##0.00
  // Enter (the edit as typed) or the confirm button (an empty edit becomes zero first): the
  // panel closes and the totals take the discount.
  void ConfirmaDesconto(bool peloBotao = true);
  // The cancel button: the edit back to zero, nothing recomputed.
  void CancelaDesconto();

  // --- service fee ([F9], [F10]) ------------------------------------------------------------
  void RemoveTaxaServico();
  enum class TipoServico { Nenhum = -1, Percentual = 0, Valor = 1 };
  // False (nothing changed) when the value is zero or no type was chosen, or (with its message) when the
  // completion would refuse the sale with that fee.
  bool AlteraTaxaServico(Currency valor, TipoServico tipo, bool porSupervisor);

  // --- vouchers ([F7], [F11]) and cashback ([F12]) ------------------------------------------
  // The exchange voucher is deducted from the amount due (a discount); the gift voucher goes into its
  // kind's row (a payment, tPag 12), so its cash row and the note's payment group carry it.
  // False (nothing deducted) when the sale may not take an exchange voucher, or (with its message) when the
  // completion would refuse the sale with it (a voucher above what the items are worth).
  bool AplicaValeTroca(Currency valor, const std::string& numero);
  void AplicaValePresente(Currency valor, const std::string& numero);
  // The voucher is no longer deducted (the operator took it off, or it was used elsewhere before
  // the sale was finished): it is not marked used at [F4]; the first row goes into edit again.
  void RetiraVale(bool presente);
  // False (and the message) when no kind takes cashback.
  bool AplicaCashback(Currency valor);

  // --- card payment --------------------------------------------------------------------------
  // What a card transaction is asked for: the balance still to pay.
  Currency ValorParaCartao() const { return Vl_saldo; }
  // An approved card transaction fills the "TEF" row (at most the balance); false without one.
  bool RegistraPagamentoCartao(Currency valor, const std::string& nsu);
  // An approved TEF-library transaction: the row of its NF-e code (else the "TEF" row, else the
  // current row) takes what it settles of the sale; a provider discount lowers the amount due.
  void LancaCartaoTEF(int tpag, Currency valor, Currency desconto, const std::string& nsu);
  // The same transaction undone: its amount and discount come off again.
  void EstornaCartaoTEF(int tpag, Currency valor, Currency desconto, const std::string& nsu);

  // --- sale on account ([F3]) ----------------------------------------------------------------
  struct DadosVendaPrazo {
    std::string Edt_Total_Venda, Edt_valor_pago, Edt_Valor_Pagar;
  };
  DadosVendaPrazo ParaVendaPrazo() const;

  // --- public state (the screen's fields) ---------------------------------------------------
  bool controle_vale_troca = false, controle_vale_Presente = false;
  bool controle_parcelado = false;
  bool Finaliza_venda = false;
  bool Desconto_Percentual = false, Desconto_Real = false;
  bool TransacaoTEF = false;
  bool Valor_utilizado_Cashback = false;
  int NumeroPedido = 0;
  std::string Numero_Vale_Troca, Numero_Vale_Presente, Numero_NSU;
  customers::ClienteVenda Cliente;
  Currency Vl_desc_Percentual, Vl_Desc_real, Desconto_Total, Vl_Troca, Vl_Tef, Vl_Presente, Vl_Cashback, Vl_Pagar,
      Vl_Prazo, Vl_Pago, Vl_troco, Vl_SubTotal, Vl_Transacao_TEF, Vl_total_Venda, Vl_Total_Produtos, Vl_saldo,
      Vl_Tx_Servico, Vl_Tele_Entrega, DescontoPedido;
  Currency Vl_Desconto_TEF;  // discounts the card provider gave (part of Desconto_Total)
  bool UsaTEF = false;
  bool SemCupomNFCE = false;
  bool Usa_CashBack = false;  // the customer's CLIENTES.USA_CASHBACK, read by [F12]
  // Texts of the right-hand panel (rewritten by the rules that own them).
  std::string Edt_Total_Desconto = "0,00", Edt_Vale_Troca = "0,00", Edt_tx_servico = "0,00";
  std::string PainelValeCaption = "(-) Vale Troca";
  bool PainelValeVisivel = false;

 private:
  void Mensagem(const std::string& t) const;
  void LogVenda(const std::string& t) const;
  void Posta();
  void ModoCrediario();
  void LogDigitacao(const char* codigo, const FormaPagamento& f) const;
  // Drops what was typed in the current row, which stays as it was.
  void LargaDigitado();
  // Posts what was typed in the current row into that row (the TEF and cashback rows drop it). A
  // text that is no amount is dropped, or with `avisa` refused with its message (false).
  bool TomaDigitado(bool avisa);
  // Moves the current row; what was typed goes into the row it was typed in first.
  void VaiParaLinha(std::size_t linha);
  // An amount on the on-account row puts the sale on account for that amount.
  void CrediarioPeloValor(const FormaPagamento& f, Currency valor);
  // The rows only their key fills: the cashback's ([F12], checked against the customer's balance) and
  // the gift voucher's ([F11], the voucher checked and marked used once).
  static bool SoPelaTecla(const FormaPagamento& f);
  void AplicaVale(bool presente, Currency valor, const std::string& numero);
  std::size_t LinhaCartaoTEF(int tpag) const;
  // A row that holds approved cards takes no amount below them (their money is taken): false, with the message.
  bool CobreCartoes(std::size_t linha, Currency valor);

  AvisosPagamento avisos_;
  std::vector<FormaPagamento> formas_;
  std::vector<Currency> cartoes_;  // per row, what the approved TEF-library cards put in it
  std::size_t atual_ = 0;
  bool foraDoFim_ = false;
  bool emEdicao_ = false;
  bool digitou_ = false;  // the operator typed in the current row since it was entered
  std::string textoEdicao_;
  std::array<bool, kQuantosBotoes> botoes_{};
  PainelDesconto painel_ = PainelDesconto::Nenhum;
  std::string edtDesconto_ = "0", edtDescontoReal_ = "0,00";
  bool itensComDesconto_ = false;        // the items carry discounts (a quote's included)
  bool descontoPedidoPermitido_ = true;  // the caller leaves [F5]/[F6] to the rule
  bool recebimentoTitulos_ = false;      // a receipt of titles: no discount, no voucher, no card discount
  Currency acrescimoItens_;              // the rows' own additions
  ContaDoPagamento conta_;
  // The order-level amounts as the screen holds them: its discounts, the exchange voucher and the card
  // provider's discount; the service and delivery fees.
  Currency DescontoDaConta() const { return Vl_Desc_real + Vl_desc_Percentual + Vl_Troca + Vl_Desconto_TEF; }
  Currency AcrescimoDaConta() const { return Vl_Tx_Servico + Vl_Tele_Entrega; }
  // The checkout's amount due and refusal for those amounts.
  Currency APagarCom(Currency desconto, Currency acrescimo) const;
  std::string RecusaCom(Currency desconto, Currency acrescimo) const;
};

// Amount of a percentage of a base, rounded to cents with halves to even (5 % of 2,50 is 0,12): the rule the
// checkout's service fee uses (PercentualArredonda).
Currency PercentualDe(Currency base, Currency percentual);

}  // namespace morvela::payment

namespace morvela::payment {

// The cashback dialog's "Confirmar": the amount to use, at most the customer's balance and
// the balance still to pay.
enum class ResultadoCashback { Ignorado, AcimaDoDisponivel, Aceito };
struct ConferenciaCashback {
  ResultadoCashback resultado = ResultadoCashback::Ignorado;
  Currency valor;
};
ConferenciaCashback ConfereValorCashback(Currency digitado, Currency saldoCliente, Currency saldoPagar);

}  // namespace morvela::payment
