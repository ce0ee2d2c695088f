#pragma once
// The sale's printouts, for the sale form to call: the order receipt
// (`ImprimeCupom`) on the receipt printer or as a report, the paper cut, the
// daily ticket number, the cash drawer and the report printouts of a sale
// (kitchen ticket, cashback statement, debt confirmation, delivery note).
//
// Every query and every print is guarded by itself: its failure is shown and
// logged ("Erro PDV nnn - ...") and the printout goes on with what it has; a
// printer that refuses or stalls costs at most its time-out and the sale goes on.
// A lost connection is no failure of the step that met it: it is thrown on as it
// is, for the sale form's notice to reconnect, and nothing of that printout prints.
//
// Include as: #include "sale/printouts/ImpressosVenda.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "config/ConfigFeedback.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/print/PosPrinter.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/types/Currency.h"
#include "sale/printouts/DadosImpressos.h"
#include "shell/util/funx/Funx.h"

namespace morvela::sale::printouts {

// The settings the printouts read (Config.ini, PDV.ini [CONFIG], TBCONFIGURACOES, the sale form).
struct ConfigImpressos {
  std::string TipoImpressora;               // "1": the order receipt is a report on a printer
  std::string EndImpressora;                // that printer's name (reports)
  std::string Endereco_Impressora_Cozinha;  // kitchen printer's name
  std::string Preview_Pedidos;              // "1": the report order receipt is previewed
  std::string Preview_ReImpre;              // "1": the reprinted report order receipt is previewed
  std::string EndGaveta;                    // cash drawer device
  bool chkAbrirGaveta = false;
  int cbxModelo = 0;  // receipt-printer model list (5 = "ppEscDiebold")
  bool CB_Emite_Senha = false;
  std::string DEMO = "N";  // anything but "N": side printouts are previewed
  std::string IMP_DIV, IMP_DIV_EST, TIPO_CR;
  funx::ConfigImpressora Impressora;  // Modelo_Impressora, Porta_Impressora, Linhas_Impressora
  std::chrono::milliseconds TimeOutImpressora{3000};
  std::filesystem::path MensagensIni;  // Mensagens.ini beside the executable
  int Codigo_Empresa = 1;
  std::string PDV, NomeOperador;
};

// What one printout needs of the open sale.
struct VendaAtual {
  int NumeroPedido = 0;
  std::optional<int> cod_cliente;
  std::string Seq_Senha;
  std::string Info_Cozinha;
  Currency Vl_CashBack_Gerado;
  int NumeroPedido_Tele_Entrega = 0;
  Currency Valor_a_ser_Recebido;
  std::optional<Currency> TrocoTelaPagamento;  // the payment screen's change while it is open
  bool reimpressao = false;                    // the reprint screen's receipt of a stored order
};

// What the tail of a completed sale prints, as the completion decided it.
struct FimDaVenda {
  bool cupom = false;       // the order receipt ([F10], or a sale whose note was refused or denied)
  int reciboPagamento = 0;  // receivables paid: the receivable the payment receipt names (0: none)
  Currency vlContasReceber;
  bool confirmaDivida = false;
  bool extratoCashback = false;  // printed only for a sale with a customer
  bool teleEntrega = false;
};

class ImpressosVenda {
 public:
  using Relogio = std::function<db::DateTime()>;
  using Espera = std::function<void(std::chrono::milliseconds)>;

  ImpressosVenda(db::Database& banco, config::ConfigFeedback& avisos, ConfigImpressos config);

  ConfigImpressos& Config() noexcept { return config_; }
  void SetRelogio(Relogio relogio);                             // default: the machine's local time
  void SetEspera(Espera espera);                                // default: sleeps; tests pass one that records
  void SetSaida(print::report::SaidaRelatorios* saida);         // default: the program's report output
  void SetImpressora(print::PosPrinter::FabricaPorta fabrica);  // how printer ports are made (tests)

  // --- the received and change amounts of the order receipt ------------------------------------------------
  // Cleared at every sale start, so a receipt never shows another sale's payment.
  void IniciaVenda() noexcept;
  void DefineRecebimento(Currency recebido, Currency troco) noexcept;
  Currency Recebido() const noexcept { return recebido_; }
  Currency Troco() const noexcept { return troco_; }
  // The change the sale handed back as the sale form kept it, for a receipt whose sale's tail recorded none.
  void CompletaTroco(Currency trocoDoPedido) noexcept;

  // --- order receipt, cut, ticket, drawer ---------------------------------------------------------------------
  // False when the receipt did not reach the printer (the failure was shown and logged).
  bool ImprimeCupom(const VendaAtual& venda);
  // The same receipt of a stored order, from the reprint screen: its customer and discount
  // (VL_DESCONTO) from the order, the total as the received amount, no change, ticket or message.
  bool ReimprimeCupom(int numeroPedido);
  bool CortaPapel();
  void verifica_data_senha();
  // The next ticket into `Seq_Senha` (unchanged on failure).
  void gera_senha(std::string& Seq_Senha);
  void abre_gaveta();

  // --- report printouts of a sale -------------------------------------------------------------------------------
  void imprime_cupom_senha(VendaAtual& venda);  // empties Info_Cozinha
  void Imprime_Extrato_CashBack(const VendaAtual& venda);
  void imprime_confirma_divida(const VendaAtual& venda);
  void imprime_Tele_Entrega(VendaAtual& venda);  // two copies; clears Valor_a_ser_Recebido
  // The delivery note of a stored order again (the delivery query's "Imprimir"), its date and time that order's. A
  // lost connection is said in one message and logged, without the engine's text (the query stays open over the sale
  // form, whose notice takes the loss at its next step).
  void ReimprimeTeleEntrega(int numeroPedido);
  // The receipt of receivables paid through the sale, the customer's copy and "Via Caixa Empresa";
  // `recibo` is the receivable (TITULOS.COD_CONTROLE) that names the customer.
  void imprime_recibo_pagamento(const VendaAtual& venda, int recibo, Currency valor);

  // The printouts of a completed sale's tail, in this order: the order receipt, the payment receipt, the ticket
  // (CB_Emite_Senha), the debt confirmation, the cashback statement and the delivery note; each one's failure is
  // shown and logged and the next follows. A lost connection leaves out the printouts still to come (each would meet
  // it), logs in one line the order and what was not printed, and is thrown on; the ticket's kitchen note and the
  // delivery's amount to collect end with the sale all the same.
  void ImprimeFimDaVenda(VendaAtual& venda, const FimDaVenda& fim);

  // True when TBCONFIGURACOES DEMO asks for previews (any value but "N").
  bool PreviewDemo() const;

 private:
  void Falha(const std::string& mostrada, const std::string& logada, const std::exception& e);
  print::PosPrinter Impressora(const std::string& porta) const;
  db::DateTime Agora() const;
  std::optional<Empresa> EmpresaGuardada(const char* mostrada, const char* logada);
  void Saida(const print::report::Relatorio& r, const std::string& impressora, bool visualizar,
             const std::string& mostrada, const std::string& logada);
  bool ImprimeCupomEscPos(const VendaAtual& venda);
  bool ImprimeCupomRelatorio(const VendaAtual& venda);

  db::Database& banco_;
  config::ConfigFeedback& avisos_;
  ConfigImpressos config_;
  Relogio relogio_;
  Espera espera_;
  print::report::SaidaRelatorios* saida_ = nullptr;
  print::PosPrinter::FabricaPorta fabricaPorta_;
  Currency recebido_, troco_;
};

// Mensagens.ini [MENSAGENS] key, empty when the file or the key is missing.
std::string MensagemIni(const std::filesystem::path& mensagensIni, const std::string& chave);

}  // namespace morvela::sale::printouts
