#pragma once
// The customer identification dialog of the running program: the sale form's [F3]
// (form.Ganchos.IdentificaCliente) opens it and copies the chosen customer onto the open sale
// (document, name, address, limit, block and cashback flags, open receivables), where the
// payment screen, the order row and the NFC-e recipient read it; the payment screen's [F12]
// (tela.Ganchos.IdentificaCliente) opens it for a sale that has no customer yet.

#include <string>

#include "customers/identificacao/ClienteEscolhido.h"
#include "platform/db/Database.h"
#include "sale/TfrmPDV.h"
#include "sale/completion/ligacao/LigacaoConclusao.h"

namespace morvela::app {

// The identification dialog as the program opens it (USA_VOXA, the daily log): the edit's text when
// it closed and the chosen customer (Codigo empty: none). A failure to open it is shown and logged
// and counts as nothing typed.
struct Identificacao {
  std::string documento;
  customers::ClienteEscolhido cliente;
};
Identificacao AbreIdentificacaoCliente(db::Database& banco, QWidget* dono);

void LigaIdentificacaoCliente(sale::TfrmPDV& form, db::Database& banco,
                              sale::completion::ConclusaoDoFormulario& conclusao);

}  // namespace morvela::app
