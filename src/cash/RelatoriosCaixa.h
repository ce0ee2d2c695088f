#pragma once
// The cash register's printouts as report models on an 80 mm roll: the closing report of the day
// (TFRM_REL_CAIXA), the closing report of the open shift (TFRM_REL_CAIXA_ESPECIAL) and the receipt
// of a cash entry (TFRMlancaixa). Plain data in, a Relatorio out; where it goes (printer or
// preview) is SaidaCaixa's.
//
// Include as: #include "cash/RelatoriosCaixa.h"

#include <string>

#include "cash/FigurasCaixa.h"
#include "platform/db/DateTypes.h"
#include "platform/db/tabelas/Empresas.h"
#include "platform/print/report/Relatorio.h"
#include "platform/print/report/SaidaRelatorios.h"

namespace morvela::cash {

struct CabecalhoFechamento {
  db::tabelas::LinhaEmpresa empresa;
  std::string operador;    // the operator's name
  db::DateTime emissao{};  // printing date and time; also "Data Início:" and "Data Fim:"
};

print::report::Relatorio RelatorioFechamentoDia(const FigurasCaixa& f, const CabecalhoFechamento& c);
print::report::Relatorio RelatorioFechamentoTurno(const FigurasCaixa& f, const CabecalhoFechamento& c);

struct DadosComprovante {
  std::string fantasia;   // TEMPRESA.FANTASIA
  char tipo = 'C';        // 'C' "Crédito", else "Débito"
  std::string movimento;  // DESC_TIPO in capitals
  std::string especie;    // the payment kind's name
  Currency valor;
  std::string historico;
  std::string operador;
  db::DateTime agora{};
};
// The receipt; with `copias` above 1, that many copies one after another on their own pages, each headed
// "Cópia i de n" (the one preview of all of them).
print::report::Relatorio RelatorioComprovanteLancamento(const DadosComprovante& d, int copias = 1);

// The receipts of one entry, `copias` of them (PDV.ini Copias; none below 1): previewed all in one window when
// the switch is "1", else printed as one job of that many copies.
void EnviaComprovantes(print::report::SaidaRelatorios& saida, const DadosComprovante& d, int copias,
                       const std::string& impressora, const std::string& preview);

// Where a cash printout goes: previewed when the switch is "1", else printed on `impressora`
// (the default printer when no printer has that name). Throws what the output throws.
void EnviaRelatorio(print::report::SaidaRelatorios& saida, const print::report::Relatorio& r,
                    const std::string& impressora, const std::string& preview);

}  // namespace morvela::cash
