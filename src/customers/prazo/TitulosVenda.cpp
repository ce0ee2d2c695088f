/*
 * Reads the settings of the sale on account and writes its receivable to TITULOS.
 * GravaPagamentoComTitulo() is the outer entry: it checks the title against the amount on account,
 * then opens a unit of work in which GravaTituloVenda() replaces the order's titles before the
 * payment is written. Database errors are logged with the order, value and customer and rethrown
 * as std::runtime_error, and an exception leaving the unit of work undoes its writes.
 */
#include "customers/prazo/TitulosVenda.h"

#include <stdexcept>

#include "platform/db/DatabaseError.h"
#include "platform/db/Generators.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "shell/util/funx/Funx.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::customers::prazo {

ConfiguracaoVendaPrazo LeConfiguracaoVendaPrazo(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select first 1 TIPO_CR, BLOQUEIO_CLIENTE, DIAS_CARENCIA, TIPO_TEF from TBCONFIGURACOES");
  q.Open();
  ConfiguracaoVendaPrazo c;
  // With no configuration row the struct's defaults apply: no credit blocking, no TIPO_TEF and
  // zero grace days.
  if (q.Eof()) return c;
  c.TIPO_CR = db::Texto(q, "TIPO_CR");
  // Only an exact "S" switches the blocking on.
  c.BLOQUEIO_CLIENTE = db::Texto(q, "BLOQUEIO_CLIENTE") == "S";
  c.DIAS_CARENCIA = db::Inteiro(q, "DIAS_CARENCIA");
  c.TIPO_TEF = db::InteiroAnulavel(q, "TIPO_TEF");
  return c;
}

// Generators work outside transactions, so a rollback does not give the number back and gaps in
// the numbering are normal.
int ProximoNumeroTitulo(db::Database& banco) { return static_cast<int>(db::GenId(banco, "TITULO_GEN", 1)); }

namespace {

// The title as its log lines name it: "/ pedido nº 4321 /Valor R$: 80,00 / cliente nº: 7".
std::string TituloNoLog(const TituloVenda& t) {
  return "/ pedido nº " + std::to_string(t.NROPED) + " /Valor R$: " + t.VL_TOTAL.FormatBRNoGrouping() +
         " / cliente nº: " + std::to_string(t.CODCLIENTE);
}

}  // namespace

void GravaTituloVenda(db::Database& banco, const TituloVenda& t) {
  try {
    db::RunInUnitOfWork(banco, [&] {
      // The order's earlier titles go first; when they cannot, nothing is inserted beside them (the sale
      // would stand on account twice) and the unit of work leaves the titles as they were.
      try {
        db::Query apaga(banco);
        // Matches by order number alone, so all titles of the order go, whatever their number.
        // Finding none is the normal case for a first title and is not an error.
        apaga.SQL.Add("delete from TITULOS where NROPED = :PNUM");
        apaga.ParamByName("PNUM").AsInteger(t.NROPED);
        apaga.ExecSQL();
      } catch (const db::DatabaseError& e) {
        shell::GeraLog("Falha 168 no Delete tabela titulos - Formulário Formapagamento" + TituloNoLog(t) +
                       " - Falha: " + e.what());
        // Thrown as a runtime_error so that the outer handler, which catches DatabaseError, lets
        // it pass; otherwise the failure would be logged again as an insert failure.
        throw std::runtime_error("Falha 180 no Delete tabela titulos - Formulário Formapagamento - Falha: " +
                                 std::string(e.what()));
      }

      db::Query q(banco);
      q.SQL.Add("insert into TITULOS (COD_CONTROLE, FLG_CANCELA, TP_LANCAMENTO, STATUS_PAG, VL_DESCONTO, VL_JUROS,");
      q.SQL.Add("  DT_LANCAMENTO, VENCIMENTO, PARCELA, CODCLIENTE, NROPED, NRODOCUMENTO, OBSERVACAO, VL_TOTAL, SALDO,");
      q.SQL.Add("  PLANO_CONTAS, BOLETOS)");
      q.SQL.Add("values (:PCOD, 'N', 'V', '0', 0, 0, :PLANC, :PVENC, :PPARC, :PCLI, :PNUM, :PDOC, :POBS, :PVALOR,");
      q.SQL.Add("  :PSALDO, :PPLANO, 'N')");
      q.ParamByName("PCOD").AsInteger(t.COD_CONTROLE);
      q.ParamByName("PLANC").AsDate(t.DT_LANCAMENTO);
      q.ParamByName("PVENC").AsDate(t.VENCIMENTO);
      q.ParamByName("PPARC").AsInteger(t.PARCELA);
      q.ParamByName("PCLI").AsInteger(t.CODCLIENTE);
      q.ParamByName("PNUM").AsInteger(t.NROPED);
      q.ParamByName("PDOC").AsString(std::to_string(t.NROPED));
      q.ParamByName("POBS").AsString("Venda");
      q.ParamByName("PVALOR").AsCurrency(t.VL_TOTAL);
      // The balance starts equal to the total, as nothing has been paid on a new title.
      q.ParamByName("PSALDO").AsCurrency(t.VL_TOTAL);
      if (t.PLANO_CONTAS)
        q.ParamByName("PPLANO").AsInteger(*t.PLANO_CONTAS);
      else
        q.ParamByName("PPLANO").Clear();
      q.ExecSQL();
    });
  } catch (const db::DatabaseError& e) {
    shell::GeraLog("Falha 168 na inserção tabela titulos - Formulário Formapagamento" + TituloNoLog(t) +
                   " - Falha: " + e.what());
    throw std::runtime_error("Falha 168 na inserção tabela titulos - Formulário Formapagamento - Falha: " +
                             std::string(e.what()));
  }
}

void GravaPagamentoComTitulo(db::Database& banco, const std::optional<TituloVenda>& titulo, Currency vlPrazo,
                             const std::function<void()>& gravaPagamento, const std::function<void()>& aposTitulo) {
  // The title carries the amount rounded to cents; anything a cent or more apart is another amount.
  const Currency devido = funx::Arredonda(2, vlPrazo);
  // Compared with the unrounded amount: a title of 33,33 against 33,3333 differs by less than a
  // cent and passes, while against 33,34 it is refused.
  const Currency diferenca = titulo ? titulo->VL_TOTAL - vlPrazo : Currency();
  // With a title the amount must also be above zero, so a 0,00 title for a 0,00 amount is refused
  // although they agree. Without one, only an amount of zero or less passes.
  if (titulo ? (diferenca >= Currency::FromCents(1) || diferenca <= Currency::FromCents(-1) || vlPrazo <= Currency())
             : vlPrazo > Currency())
    throw std::runtime_error("Erro PDV 22110 - Venda Prazo - O valor a prazo (R$ " + devido.FormatBR() +
                             ") não confere com o título da venda; use F3 - Crediário para gerar o título novamente");
  // An exception from either callback also leaves through this unit of work, so a payment that
  // fails takes the title just written with it.
  db::RunInUnitOfWork(banco, [&] {
    if (titulo) {
      GravaTituloVenda(banco, *titulo);
      if (aposTitulo) aposTitulo();
    }
    // Runs with or without a title, so sales with nothing on account pass through here too.
    if (gravaPagamento) gravaPagamento();
  });
}

// Only builds the text; writing it to the log is left to the caller.
std::string LinhaLogTitulo(const TituloVenda& t) {
  return "Insert tabela titulos - Formulário Formapagamento" + TituloNoLog(t);
}

}  // namespace morvela::customers::prazo
