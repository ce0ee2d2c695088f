#pragma once
// Puts the sale's printouts behind the sale form's hooks: [END] opens the cash
// drawer, the sale finished with [F10] prints its order receipt, [F4]/[F10]
// keep the daily ticket number, Ctrl+S asks for the kitchen note.
//
// Include as: #include "app/LigacaoImpressos.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/types/Currency.h"

namespace morvela::sale {
class VendaNaTela;
}

namespace morvela::app {

class ImpressosDoFormulario;

// Connects form.Comandos()'s Gaveta and InfoCozinha and fills form.Ganchos.ReciboPedido, ReiniciaSenha
// and ProximaSenha.
// The returned object lives as long as the hooks (they share it); the payment screen
// gives it the sale's received and change amounts with DefineRecebimento.
std::shared_ptr<ImpressosDoFormulario> LigaImpressos(sale::VendaNaTela& form, db::Database& banco);

// What the tail of a completed sale prints, as the completion decided it.
struct FimDeVenda {
  int numeroPedido = 0;
  bool confirmaDivida = false;   // a sale on account (controle_parcelado)
  bool extratoCashback = false;  // IMP_EXT_CASHBACK, USA_CASHBACK, a customer and Usa_CashBack
  bool teleEntrega = false;      // Tem_Tele_Entrega
  std::string codCliente;        // after the payment screen
  Currency vlCashbackGerado;
  int reciboPagamento = 0;  // receivables paid: the receivable the payment receipt names (0: none)
  Currency vlContasReceber;
  Currency recebido;  // the payments the payment screen took (the order receipt's "VALOR RECEBIDO")
  Currency troco;     // the payment screen's change (the order receipt's and the delivery note's)
};

class ImpressosDoFormulario {
 public:
  // The side printouts of a completed sale, in this order: the payment receipt of receivables
  // paid through the sale, the ticket (CB_Emite_Senha), the
  // debt confirmation, the cashback statement and the delivery note (then Tem_Tele_Entrega is
  // cleared). Each one's failure is shown and logged and the next follows.
  virtual void ImprimeFimDeVenda(const FimDeVenda& fim) = 0;
  virtual ~ImpressosDoFormulario() = default;
  // The received and change amounts of the sale being finished; cleared when the next [F10] starts.
  virtual void DefineRecebimento(Currency recebido, Currency troco) = 0;
  // The order receipt's waits for the printer (1000 ms each); tests pass one that does not sleep.
  virtual void SetEspera(std::function<void(std::chrono::milliseconds)> espera) = 0;
  // The order receipt of a stored order again (the reprint screen's [F11] for an order without a
  // note), on the receipt printer or as a report as the settings say; false when it did not print.
  virtual bool ReimprimeCupom(int numeroPedido) = 0;
  // The delivery note of a stored order again (the delivery query's "Imprimir"): its date and
  // time are that order's, and the open sale's amount to collect stays out of it.
  virtual void ReimprimeTeleEntrega(int numeroPedido) = 0;
};

}  // namespace morvela::app
