#pragma once
// The customer identification dialog of the running program: the sale form's [F3]
// (form.Comandos().IdentificaCliente) opens it and copies the chosen customer onto the open sale
// (document, name, address, limit, block and cashback flags, open receivables), where the
// payment screen, the order row and the NFC-e recipient read it; the payment screen's [F12]
// (its IdentificaCliente service) opens it for a sale that has no customer yet. With
// TBCONFIGURACOES USA_TEF and CPF_PINPAD 'S', [F3] first asks for the CPF on the PIN pad.

#include <functional>
#include <memory>
#include <string>

#include "app/LigacaoConclusao.h"
#include "customers/identificacao/ClienteEscolhido.h"
#include "platform/db/Database.h"
#include "platform/tef/PinPadCPF.h"
#include "sale/ServicosDaVenda.h"

namespace morvela::sale {
class VendaNaTela;
}

namespace morvela::app {

// The identification dialog as the program opens it (USA_VOXA, the daily log): the edit's text when
// it closed and the chosen customer (Codigo empty: none). A failure to open it is shown and logged
// and counts as nothing typed.
struct Identificacao {
  std::string documento;
  customers::ClienteEscolhido cliente;
};
Identificacao AbreIdentificacaoCliente(db::Database& banco, QWidget* dono);

// The PIN pad [F3] reads the CPF on. Empty: the PIN pad through the TEF library, with the
// terminal's TEF settings (Config.ini) and the TEF exchange folder beside the program.
using FabricaPinPadCPF = std::function<std::unique_ptr<tef::PinPadCPF>()>;

void LigaIdentificacaoCliente(sale::VendaNaTela& form, db::Database& banco, ConclusaoDoFormulario& conclusao,
                              FabricaPinPadCPF pinpad = {});

// `servicos` with ClienteRecuperado reading a restored sale's customer again by its code, after what
// ClienteRecuperado already did.
sale::ServicosDaVenda ServicosDaIdentificacao(db::Database& banco, sale::ServicosDaVenda servicos = {});

}  // namespace morvela::app
