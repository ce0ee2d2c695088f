#pragma once
// What the sale form asks of the rest of the program, given when the form is made (CriaTelaDeVenda): the
// program builds these from the database, the terminal's settings and fiscal component (config::AjustesDoPDV)
// and the wiring objects made before the form. A service that acts on the form gets it when called. An empty
// service keeps the form's own default.
//
// Include as: #include "sale/ServicosDaVenda.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/types/Currency.h"
#include "sale/lifecycle/PedidosVenda.h"
#include "shell/login/UsuarioLogado.h"

namespace morvela::sale {

class VendaNaTela;

// The form's own item entry: the code typed in EdtCodigo looked up and rung into the open sale (while no sale
// is open the entry empties the field and raises items::CaixaFechado).
void EntradaDoFormulario(VendaNaTela& form);

struct ServicosDaVenda {
  // [F7]: the new operator; nullopt when the login was cancelled. Empty: the login form (TFRM_acesso).
  std::function<std::optional<shell::UsuarioLogado>()> LoginOperador = {};
  // Both connections again, after a lost connection (throws on failure). Empty: the data module's.
  std::function<void()> Reconecta = {};

  // Start-up: the tax authority's status service, its cStat (107 = in operation); throws on failure.
  // Empty: the terminal works offline ("Emissão Offline").
  std::function<int()> StatusServico = {};
  // What is wrong with the fiscal component's schema folder; empty when it can serve the service calls.
  std::function<std::optional<std::string>()> FalhaSchemas = {};
  // Seconds the authority's clock stood ahead of this terminal's at the last status reply (nullopt: unknown).
  std::function<std::optional<long>()> DesvioRelogio = {};
  // The signing certificate's expiry date; nullopt when no certificate can be read.
  std::function<std::optional<std::chrono::sys_seconds>()> VencimentoCertificado = {};
  // The text naming the signing certificate when it is expired or not valid yet (nothing signs with it); empty
  // when it is valid. Asked at each status call: at start-up and before each sale's note, [F9] and the reprint.
  std::function<std::optional<std::string>()> FalhaCertificado = {};
  // The TEF settings of Config.ini for the payment screen, read once at start-up.
  std::function<void()> LeConfiguracoesTEF = {};
  // The receipt printer and the NFC-e receipt options, prepared at start-up (TIPO_IMPRESSAO 'S').
  std::function<void()> PreparaImpressora = {};
  // The payment screen's TEF sale, on cancellation ([F5]) and at start-up: the cards left charged for sales not
  // stored are undone; what was undone of each order's cards, by order number.
  std::function<std::map<int, Currency>()> CancelaTEF = {};
  // Start-up with TIPO_TEF 3: the SmartTEF orders approved on terminal `pdv` for sales not stored are refunded;
  // what was refunded of each order, by order number. Throws, naming them, when a refund fails: their rows stay
  // approved for a later try.
  std::function<std::map<int, Currency>(int pdv)> EstornaSmartTEF = {};
  // Start-up: the cards of sales cancelled on the books whose refund a stop cut short (the program ended after
  // the cancellation's commit, before the provider answered) given back now, with the operator told.
  std::function<void(VendaNaTela&)> DevolveCartoesCancelados = {};
  // Start-up: a restored sale carries quotes (Venda.Orcamentos): their customer and salesperson.
  std::function<void(VendaNaTela&)> OrcamentosRecuperados = {};
  // Start-up: a restored sale's customer code (Venda.Cliente()), salesperson (Venda.Vendedor()) and promoter
  // (Venda.Promotor()) codes are back in the model: the rest of the customer and the names, read again.
  std::function<void(VendaNaTela&)> ClienteRecuperado = {};
  // A sale just opened: the owed part of a tab paid in parts.
  std::function<void(VendaNaTela&)> ParteDaMesa = {};
  // The daily ticket-number reset before [F4] and [F10]; the next ticket number before [F10]; the order
  // receipt of a sale finished with [F10] (printing).
  std::function<void(VendaNaTela&)> ReiniciaSenha = {};
  std::function<void(VendaNaTela&)> ProximaSenha = {};
  std::function<void(VendaNaTela&)> ReciboPedido = {};
  // [F9]: the form's terminal's offline notes still to transmit, of any day. Empty: none are offered.
  std::function<PendenciaOffline(VendaNaTela&)> PendenciasOffline = {};

  // EdtCodigo confirmed: the item looked up and rung. The default is the form's own entry; an empty one says
  // the item entry is not available.
  std::function<void(VendaNaTela&)> EntradaItem = EntradaDoFormulario;
  // The touch panel's group buttons, made when Config.ini turns the panel on.
  std::function<void(VendaNaTela&)> CriaBotoesGrupo = {};
  // [F10] before its hand-over to the payment: the item rewrite and the promotion test.
  std::function<void(VendaNaTela&)> ReescreveItens = {};
  // Start-up: NFC-e emissions a stop interrupted are finished (or resolved with the authority).
  std::function<void(VendaNaTela&)> RecuperaEmissoes = {};
  // After a lost connection, once the terminal is connected again and holds its number: this terminal's emissions
  // the loss interrupted are finished by the start-up's road. Throws a lost connection met on the way.
  std::function<void(VendaNaTela&)> RetomaEmissoes = {};
  // The fiscal component's CSC and the receipts' item options from the settings: when the form is shown and
  // when the settings are applied again (the settings panel was left).
  std::function<void(VendaNaTela&)> ConfiguraComponente = {};
  // ConectaRetaguarda: connects the back-office database (throws on failure). Empty: the data module's
  // IBDatabase_VOXA at the Config.ini location.
  std::function<void()> ConectaBancoRetaguarda = {};
  // CarregaTabelasPDV: the master-data load from the back office (shown modally).
  std::function<void(VendaNaTela&)> CarregaTabelasPDV = {};
};

}  // namespace morvela::sale
