#pragma once
// What the receivables list's print panel prints for the current title: the full receipt of a
// received title (TFRM_REL_RECIBOPAGTO, its first page), or the establishment's copy of the debt
// confirmation of an open title's order. Plain data in, a report out.
//
// Include as: #include "customers/receber/ImpressaoTitulo.h"

#include <optional>

#include "customers/receber/TitulosDb.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/print/report/Relatorio.h"
#include "sale/printouts/DadosImpressos.h"

namespace morvela::customers::receber {

// The title as the receipt prints it ("select t.*, p.numero, p.nronota, c.codigo, c.nome from titulos t").
struct TituloRecibo {
  std::string NOME, NRODOCUMENTO, NRONOTA;
  std::int32_t PARCELA = 0;
  std::optional<db::Date> VENCIMENTO, DATAPAGAMENTO;
  Currency VALOR, VL_JUROS, VL_DESCONTO;
};
// The title of that customer and COD_CONTROLE (nullopt: none).
std::optional<TituloRecibo> LeTituloRecibo(db::Database& banco, std::int32_t codCliente, std::int32_t codControle);

print::report::Relatorio RelatorioReciboTitulo(const sale::printouts::Empresa& empresa, const TituloRecibo& t,
                                               db::DateTime agora);

// The report the panel prints for the row (nullopt: nothing, an open title without an order).
std::optional<print::report::Relatorio> RelatorioDoTitulo(db::Database& banco, const LinhaTitulo& titulo,
                                                          int codigoEmpresa, db::DateTime agora);

}  // namespace morvela::customers::receber
