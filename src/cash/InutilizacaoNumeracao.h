#pragma once
// Voiding of unused NFC-e numbers through the fiscal component's voiding service: six prompts (year,
// model, series, first and last number, justification), the emitter's CNPJ from its own company
// row (Codigo_Empresa), and a confirmation when the series typed is not this terminal's NFC-e
// series. The numbers of a range voided in this terminal's NFC-e series are marked used for good in
// CONTROLE_NFCE, so no later sale takes one of them (the authority would refuse it with 206).
//
// Include as: #include "cash/InutilizacaoNumeracao.h"

#include <string>

#include "fiscal/services/TPdkNFe.h"
#include "platform/db/Database.h"

namespace morvela::cash {

struct ContextoInutilizacao {
  int codigoEmpresa = 1;      // PDV.ini [Emitente] CODIGO
  std::string serieTerminal;  // this terminal's NFC-e series (EdtSerie_Cupom)
  int anoAtual = 0;           // the prompt's default
  int pdv = 1;                // this terminal's PDV number (it marks the voided numbers)
};

enum class ResultadoInutilizacao { Cancelada, Efetuada, Recusada };

// Runs the dialogue through ui::dialogs() and the component's WebServices().Inutiliza. A failure
// (a number that is not whole, the component's checks, a rejection, the transport) is shown with
// its own text and logged.
ResultadoInutilizacao ExecutaInutilizacao(db::Database& banco, fiscal::TPdkNFe& nfe, const ContextoInutilizacao& c);

inline constexpr const char* kTituloInutilizacao = "WebServices Inutilização ";
inline constexpr const char* kInutilizacaoEfetuada = "iNUTILIZAÇÃO EFETUADA COM SUCESSO";

}  // namespace morvela::cash
