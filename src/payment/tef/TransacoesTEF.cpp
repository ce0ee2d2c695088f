/*
 * Turns the sale's approved card transactions into TEF table rows and cash movements, then stores
 * the table rows. Both conversions only read the list and touch no database, so the caller can
 * build them from the same data. Storing is a separate step that runs inside one unit of work, and
 * the cash movements are only returned, not written here.
 */
#include "payment/tef/TransacoesTEF.h"
#include "platform/types/Clock.h"

#include <chrono>

#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::payment {

std::vector<LinhaTEF> LinhasTabelaTEF(const std::vector<TransacaoCartao>& t, int pedido, int nota, int pdv) {
  std::vector<LinhaTEF> r;
  for (std::size_t i = 0; i < t.size(); ++i) {
    LinhaTEF l;
    l.NSU = t[i].NSU;
    // Numbering follows the list's order, so the same list gives the same ITEM values.
    l.ITEM = static_cast<int>(i + 1);
    l.NUM_PED = pedido;
    l.NRO_NOTA = nota;
    l.PDV = pdv;
    l.TIPO_PAGAMENTO = t[i].Descricao;
    l.VALOR = t[i].ValorCartao;
    l.REDE = t[i].Rede;
    l.CNF = t[i].Confirmada ? "Sim" : "Não";
    l.CNPJ_CREDENCIADO = t[i].CNPJCredenciadora;
    r.push_back(std::move(l));
  }
  return r;
}

// The 'C' rows of a card add up to its whole charge. Charged 103.00 for a sale part of 100.00:
// rows of 100.00 and 3.00. Charged 150.00 with 50.00 withdrawn: one 'C' row of 150.00 and an 'S'
// row of 50.00, leaving 100.00 net.
std::vector<MovimentoCaixaTEF> MovimentosCaixaTEF(const std::vector<TransacaoCartao>& t) {
  std::vector<MovimentoCaixaTEF> r;
  for (const TransacaoCartao& c : t) {
    // The card's charge is what it paid of the sale and the withdrawal; a surcharge of the provider stands
    // apart, money taken on the card that pays nothing of the sale.
    const Currency acrescimo = c.ValorCartao - c.ValorVenda - c.Saque;
    // A negative difference counts as zero here, so it cannot inflate the row above what the card
    // was charged.
    r.push_back({c.TPag, 'C', c.ValorCartao - (acrescimo > Currency() ? acrescimo : Currency()), c.NSU, "CUPOM"});
    if (acrescimo > Currency()) r.push_back({c.TPag, 'C', acrescimo, c.NSU, kDescAcrescimoTEF});
    if (c.Saque > Currency()) r.push_back({1, 'S', c.Saque, c.NSU, kDescSaqueTEF});
  }
  return r;
}

void GravaTabelaTEF(db::Database& banco, const std::vector<LinhaTEF>& linhas) {
  // The clock is read once, so date and time belong to the same instant even around midnight.
  const clock::LocalTime agora = clock::LocalNow();
  GravaTabelaTEF(banco, linhas,
                 db::MakeDateTime(std::chrono::year{agora.year} / agora.month / agora.day,
                                  std::chrono::hours{agora.hour} + std::chrono::minutes{agora.minute} +
                                      std::chrono::seconds{agora.second}));
}

void GravaTabelaTEF(db::Database& banco, const std::vector<LinhaTEF>& linhas, db::DateTime quando) {
  // An empty list returns before a unit of work is opened.
  if (linhas.empty()) return;
  const db::Date hoje = db::DatePart(quando);
  const db::Time hora = db::TimePart(quando);
  db::RunInUnitOfWork(banco, [&] {
    db::Query q(banco);
    q.SQL.Add("insert into TEF (NSU, ITEM, DATA_INCLUSAO, HORA_INCLUSAO, NUM_PED, NRO_NOTA, PDV, TIPO_PAGAMENTO,");
    q.SQL.Add("  VALOR, REDE, CNF, CNPJ_CREDENCIADO, PARCELAS, NOME_SMART, SERIAL_POS, COD_AUTORIZACAO,");
    q.SQL.Add("  PAYMENT_IDENTIFIER)");
    q.SQL.Add("values (:NSU, :ITEM, :DATA, :HORA, :PED, :NOTA, :PDV, :TIPO, :VALOR, :REDE, :CNF, :CNPJ, :PARCELAS,");
    q.SQL.Add("  :NOME_SMART, :SERIAL_POS, :COD_AUTORIZACAO, :PAYMENT_IDENTIFIER)");
    // Stores null instead of an empty string. Rows from LinhasTabelaTEF leave these four fields
    // empty, so they go in as null.
    auto textoOuNulo = [&q](const char* p, const std::string& v) {
      if (v.empty())
        q.ParamByName(p).Clear();
      else
        q.ParamByName(p).AsString(v);
    };
    for (const LinhaTEF& l : linhas) {
      q.ParamByName("NSU").AsString(l.NSU);
      q.ParamByName("ITEM").AsInteger(l.ITEM);
      q.ParamByName("DATA").AsDate(hoje);
      q.ParamByName("HORA").AsTime(hora);
      q.ParamByName("PED").AsInteger(l.NUM_PED);
      // The query is reused for each row, so the else branch must clear the parameter; otherwise a
      // row without a note could keep the number set for the row before it.
      if (l.NRO_NOTA > 0)
        q.ParamByName("NOTA").AsInteger(l.NRO_NOTA);
      else
        q.ParamByName("NOTA").Clear();
      q.ParamByName("PDV").AsInteger(l.PDV);
      q.ParamByName("TIPO").AsString(l.TIPO_PAGAMENTO);
      q.ParamByName("VALOR").AsCurrency(l.VALOR);
      q.ParamByName("REDE").AsString(l.REDE);
      q.ParamByName("CNF").AsString(l.CNF);
      q.ParamByName("CNPJ").AsString(l.CNPJ_CREDENCIADO);
      if (l.PARCELAS > 0)
        q.ParamByName("PARCELAS").AsInteger(l.PARCELAS);
      else
        q.ParamByName("PARCELAS").Clear();
      textoOuNulo("NOME_SMART", l.NOME_SMART);
      textoOuNulo("SERIAL_POS", l.SERIAL_POS);
      textoOuNulo("COD_AUTORIZACAO", l.COD_AUTORIZACAO);
      textoOuNulo("PAYMENT_IDENTIFIER", l.PAYMENT_IDENTIFIER);
      q.ExecSQL();
    }
  });
}

}  // namespace morvela::payment
