// The consumption report of a table (TFrm_Rel_Comandas, "Relatório de Consumo Mesa/Comandas"):
// the company header, one line per product and unit price with the summed quantity and total,
// paid items included, and the table's amounts.
#include "customers/tabs/ModeloComandas.h"

#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"
#include "platform/db/tabelas/Empresas.h"

namespace morvela::customers::tabs {

namespace {

using print::report::Alinhamento;
using print::report::Campo;
using print::report::Estilo;

// The company lines share this centred style, while kTitulo adds bold and size 10 for the trade
// name alone. kItem is monospaced so that the two heading rows, padded with spaces, keep a fixed
// width per character.
const Estilo kCentro{.alinhamento = Alinhamento::Centro};
const Estilo kTitulo{.negrito = true, .tamanho = 10, .alinhamento = Alinhamento::Centro};
const Estilo kItem{.monoespacada = true};

// Quantities show three decimals, so a part quantity such as 0.333 of an item stays visible where
// two decimals would cut it.
std::string Quantidade(Currency q) { return q.FormatBR(3); }

}  // namespace

// Builds the report from two sources: the company and the item lines are read from the database
// here, while the amounts at the foot are those the model already holds. Nothing is caught, so an
// exception from either read reaches the caller and no partial report is returned.
print::report::Relatorio ModeloComandas::RelatorioConsumo(int codigoEmpresa, db::DateTime agora) const {
  print::report::Relatorio r("Relatório de Consumo Mesa/Comandas", print::report::Papel::Bobina80mm);
  auto& b = r.NovaBanda("consumo");
  // A company code with no row falls back to an empty record: the labels are still printed, with
  // nothing after them.
  const db::tabelas::LinhaEmpresa e =
      db::tabelas::LeEmpresa(banco_, codigoEmpresa).value_or(db::tabelas::LinhaEmpresa{});
  b.Texto(e.FANTASIA, kTitulo);
  b.Texto(e.EMPRESA, kCentro);
  b.Texto(e.RUA + " " + e.NUMERO + " " + e.COMPL, kCentro);
  b.Texto(e.BAIRRO + " " + e.CIDADE + " " + e.ESTADO, kCentro);
  b.Texto("CEP: " + e.CEP, kCentro);
  b.Texto("TEL: " + e.TELEFONE, kCentro);
  b.Texto("CNPJ: " + e.CGC, kCentro);
  b.Texto("INSC: " + e.INSCRICAO, kCentro);
  b.Traco();

  struct Linha {
    std::int32_t produto = 0;
    std::string descricao, paraLevar;
    Currency qtd, unit, total;
  };
  std::vector<Linha> linhas;
  // Without a current table the query is skipped, and the report comes out with table number 0, no
  // lines and a quantity of zero.
  if (atual_) {
    db::Query q(banco_);
    q.SQL.Add("select MI.FK_PRODUTO, MI.VAL_UNITARIO, P.DESCRICAO, MI.PARALEVAR,");
    q.SQL.Add("  sum(MI.QTD) as QTD, sum(MI.TOTAL_ITEM) as TOTAL");
    // The left join keeps an item whose product is no longer in PRODUTOS; it prints with its code
    // and an empty description.
    q.SQL.Add("from MESA_ITENS MI left join PRODUTOS P on P.CODIGO = MI.FK_PRODUTO");
    q.SQL.Add("where MI.FK_MESA = :PMESA");
    // Every plain column of the select has to be grouped, so PARALEVAR also separates lines.
    // Quantities 1 and 2 of one product at 5,00 become one line of 3 and 15,00, while a third sale
    // at 4,50 keeps its own line.
    q.SQL.Add("group by MI.FK_PRODUTO, MI.VAL_UNITARIO, P.DESCRICAO, MI.PARALEVAR");
    // The filter takes the row key ID_MESA; the number printed below is NUM_MESA, the one the
    // customer knows.
    q.ParamByName("PMESA").AsInteger(atual_->ID_MESA);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      Linha l;
      // Each column is tested for NULL before it is read, and a missing value becomes zero or an
      // empty text, so one incomplete row does not stop the report.
      l.produto = q.FieldByName("FK_PRODUTO").IsNull() ? 0 : q.FieldByName("FK_PRODUTO").AsInteger();
      l.descricao = q.FieldByName("DESCRICAO").IsNull() ? std::string() : q.FieldByName("DESCRICAO").AsString();
      l.paraLevar = q.FieldByName("PARALEVAR").IsNull() ? std::string() : q.FieldByName("PARALEVAR").AsString();
      l.qtd = q.FieldByName("QTD").IsNull() ? Currency() : q.FieldByName("QTD").AsCurrency();
      l.unit = q.FieldByName("VAL_UNITARIO").IsNull() ? Currency() : q.FieldByName("VAL_UNITARIO").AsCurrency();
      l.total = q.FieldByName("TOTAL").IsNull() ? Currency() : q.FieldByName("TOTAL").AsCurrency();
      linhas.push_back(l);
    }
  }
  b.Texto("Mesa/Comanda nº: " + std::to_string(atual_ ? atual_->NUM_MESA : 0));
  // The emptiness test must come first, since front() on an empty vector is undefined; a table
  // without items prints "NÃO".
  b.Texto(std::string("Encomenda:") + (!linhas.empty() && linhas.front().paraLevar.starts_with("S") ? "SIM" : "NÃO"));
  b.Texto("#  |CODIGO|                  |DESCRIÇÃO PRODUTO|", kItem);
  b.Texto("# |QTD|       |R$ UNIT.|      |R$ TOTAL ÍTEM|", kItem);
  b.Traco();
  Currency quantidades;
  for (const Linha& l : linhas) {
    b.Campos({Campo{std::to_string(l.produto), 0.2, kItem}, Campo{l.descricao, 0.8, kItem}});
    // The style is written out here because kItem has no right alignment, and the totals should
    // end at the same edge.
    b.Campos({Campo{Quantidade(l.qtd) + " X " + l.unit.FormatBR(2), 0.6, kItem},
              Campo{l.total.FormatBR(2), 0.4, {.alinhamento = Alinhamento::Direita, .monoespacada = true}}});
    quantidades += l.qtd;
  }
  b.Traco();
  b.Campos({Campo{"Data: " + db::DataBR(db::DatePart(agora)), 1},
            Campo{"Hora Emissão: " + db::HoraBR(db::TimePart(agora)), 1}});
  b.Valor("QTD ITENS: ", Quantidade(quantidades));
  // These come from valores_, not from the rows queried above, so the service printed is the one
  // the screen is showing. A consumption of 100,00 with 10,00 of service prints a total of 110,00.
  b.Valor("VALOR CONSUMO R$: ", valores_.Total_Mesa.FormatBRNoGrouping(2));
  b.Valor("VALOR SERVIÇO R$: ", valores_.Adicional.FormatBRNoGrouping(2));
  b.Valor("VALOR TOTAL R$: ", (valores_.Total_Mesa + valores_.Adicional).FormatBRNoGrouping(2));
  b.Traco();
  b.Texto("*** RELATÓRIO DE CONSUMO ***", kCentro);
  b.Texto("[PARA SIMPLES CONFERÊNCIA]", kCentro);
  b.Texto("** ESTE DOCUMENTO NÃO TEM VALOR FISCAL **", kCentro);
  return r;
}

}  // namespace morvela::customers::tabs
