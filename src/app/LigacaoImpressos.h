#pragma once
// Puts the sale's printouts behind the sale form's services and commands: [END] opens the cash
// drawer, the sale finished with [F10] prints its order receipt, [F4]/[F10]
// keep the daily ticket number, Ctrl+S asks for the kitchen note.
//
//   auto impressos = CriaImpressos(banco);                        // before the form
//   servicos = ServicosDosImpressos(impressos, std::move(servicos));
//   auto form = sale::CriaTelaDeVenda(banco, ajustes, std::move(servicos));
//   LigaImpressos(*form, impressos);
//
// Include as: #include "app/LigacaoImpressos.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/types/Currency.h"
#include "sale/ServicosDaVenda.h"

namespace morvela::sale {
class VendaNaTela;
}

namespace morvela::app {

class ImpressosDoFormulario;

// The sale's printouts over the terminal database, made before the form; each one reads the settings
// and the sale of the form it is given. The services and connections that use it share it; the payment
// screen gives it the sale's received and change amounts with DefineRecebimento.
std::shared_ptr<ImpressosDoFormulario> CriaImpressos(db::Database& banco);
// `servicos` with ReciboPedido, ReiniciaSenha and ProximaSenha over `impressos`.
sale::ServicosDaVenda ServicosDosImpressos(std::shared_ptr<ImpressosDoFormulario> impressos,
                                           sale::ServicosDaVenda servicos = {});
// Connects form.Comandos()'s Gaveta and InfoCozinha to `impressos`.
void LigaImpressos(sale::VendaNaTela& form, std::shared_ptr<ImpressosDoFormulario> impressos);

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
  Currency recebido;     // the payments the payment screen took (the order receipt's "VALOR RECEBIDO")
  Currency troco;        // the payment screen's change (the order receipt's and the delivery note's)
  bool semNFCe = false;  // [F10]: the order receipt comes first
};

class ImpressosDoFormulario {
 public:
  // The printouts of a completed sale's tail, in this order: the order receipt of a sale without NFC-e (or of one
  // whose note was refused), the payment receipt of receivables paid through the sale, the ticket (CB_Emite_Senha), the
  // debt confirmation, the cashback statement and the delivery note (then Tem_Tele_Entrega is
  // cleared). Each one's failure is shown and logged and the next follows; a lost connection leaves out those still
  // to come (one log line names them) and is thrown on, the sale's kitchen note and delivery ended all the same.
  virtual void ImprimeFimDeVenda(sale::VendaNaTela& form, const FimDeVenda& fim) = 0;
  virtual ~ImpressosDoFormulario() = default;
  // The received and change amounts of the sale being finished; cleared when the next [F10] starts.
  virtual void DefineRecebimento(Currency recebido, Currency troco) = 0;
  // The order receipt's waits for the printer (1000 ms each); tests pass one that does not sleep.
  virtual void SetEspera(std::function<void(std::chrono::milliseconds)> espera) = 0;
  // The order receipt of a stored order again (the reprint screen's [F11] for an order without a
  // note), on the receipt printer or as a report as the settings say; false when it did not print.
  virtual bool ReimprimeCupom(sale::VendaNaTela& form, int numeroPedido) = 0;
  // The order receipt as the customer's proof of a sale whose note was refused or denied: for the sale being
  // completed it prints first among the sale's printouts (with the amounts received and the change); for
  // another order (the start-up's recovery) at once.
  virtual void CupomAposNotaRecusada(sale::VendaNaTela& form, int numeroPedido) = 0;
  // The delivery note of a stored order again (the delivery query's "Imprimir"): its date and
  // time are that order's, and the open sale's amount to collect stays out of it.
  virtual void ReimprimeTeleEntrega(sale::VendaNaTela& form, int numeroPedido) = 0;
  // [END]: the cash drawer. Ctrl+S: the kitchen note into the form's sale.
  virtual void Gaveta(sale::VendaNaTela& form) = 0;
  virtual void InfoCozinha(sale::VendaNaTela& form) = 0;
  // [F4] and [F10]: the daily ticket-number reset; [F10]: the next ticket of the form's order, and no amount
  // of an earlier sale on its receipt; once that order is stored, its order receipt.
  virtual void ReiniciaSenha(sale::VendaNaTela& form) = 0;
  virtual void ProximaSenha(sale::VendaNaTela& form) = 0;
  virtual void ReciboPedido(sale::VendaNaTela& form) = 0;
};

}  // namespace morvela::app
