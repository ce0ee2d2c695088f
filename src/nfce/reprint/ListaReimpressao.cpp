/*
 * Produces the rows of the reprint list for one filter, terminal, company and date range. The
 * filter picks a rule whose condition is joined to the fixed select, while the values are bound as
 * parameters. Rows are read by column position, and a second query then adds the change. The
 * newest-first order is relied on by that second step and by LocalizaPedido, so it must not change
 * alone.
 */
#include "nfce/reprint/ListaReimpressao.h"

#include <algorithm>
#include <stdexcept>

#include "config/IniValues.h"
#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"

namespace morvela::nfce::reprint {

// Each condition must contain :PSTATUS, which ConsultaLista binds to the status beside it; the
// number at the end goes into the error text. In SQL a null status satisfies neither = nor <>, so
// such orders appear under no filter, "Todas" included.
const std::vector<RegraFiltro>& RegrasFiltro() {
  static const std::vector<RegraFiltro> regras = {
      {FiltroPedidos::Todas, "Todas", "P.STATUS <> :PSTATUS", "PEDIDO-NFE", 2396},
      {FiltroPedidos::Enviadas, "Enviadas", "P.STATUS = :PSTATUS and P.TIPODOC <> 'NFe'", "ENVIADA", 2419},
      {FiltroPedidos::NaoEnviadas, "Não Enviadas", "P.STATUS = :PSTATUS", "NÃO ENVIADA", 2442},
      {FiltroPedidos::OffLine, "OffLine", "P.STATUS = :PSTATUS", "OFFLINE", 2465},
      {FiltroPedidos::Pedidos, "Pedidos", "P.STATUS = :PSTATUS", "PEDIDO", 2488},
      // The sales that pay receivables are sent notes whose purpose is the payment.
      {FiltroPedidos::Pagamentos, "Pagamentos", "P.STATUS = :PSTATUS and P.FINALIDADE_NOTA = 'PAGAMENTO'", "ENVIADA",
       2488},
  };
  return regras;
}

const RegraFiltro& RegraDe(FiltroPedidos f) {
  for (const auto& r : RegrasFiltro())
    if (r.filtro == f) return r;
  // A filter without a rule falls back to the first entry, so "Todas" has to stay at the head of
  // the table.
  return RegrasFiltro().front();
}

// Changes the shown text alone: the row's CHAVEACESSO stays empty, and that is what the reprint
// goes by.
std::string ChaveNaLista(const LinhaReimpressao& l) {
  if (l.CHAVEACESSO.empty() && l.FINALIDADE_NOTA == "PAGAMENTO") return "Recebimento de contas - sem NFC-e";
  return l.CHAVEACESSO;
}

std::int32_t NumeroTerminal(const std::string& EdPDV) {
  const auto v = config::ParseInteiro(EdPDV);
  // Accepts 1 to 999999, which fits the 32-bit cast: "12" gives 12, while "0", "1000000" or text
  // that is no number gives 0.
  return v && *v > 0 && *v < 1000000 ? static_cast<std::int32_t>(*v) : 0;
}

namespace {

// The list's columns, in the order of the select: rows are read by position.
enum Coluna {
  cNUMERO,
  cNRONOTA,
  cDATAPED,
  cHORASAIDA,
  cVL_TOTAL,
  cSTATUS,
  cRECIBO,
  cTX_SERVICO,
  cCHAVEACESSO,
  cCFOP,
  cVL_DESCONTO,
  cVL_PROD,
  cMOTIVO,
  cCODCLIENTE,
  cCPF_CNPJ,
  cPDV,
  cFINALIDADE_NOTA
};

// This and the two helpers below turn a null column into empty text or zero.
std::string Texto(const db::Query& q, Coluna c) {
  const auto f = q.Fields(c);
  return f.IsNull() ? std::string() : f.AsString();
}
Currency Valor(const db::Query& q, Coluna c) {
  const auto f = q.Fields(c);
  return f.IsNull() ? Currency::Zero() : f.AsCurrency();
}
std::int32_t Inteiro(const db::Query& q, Coluna c) {
  const auto f = q.Fields(c);
  return f.IsNull() ? 0 : f.AsInteger();
}

// The change of each listed order: the TROCO of its first cash row with TROCO > 0, read for the whole
// range of listed numbers in one index range scan instead of one sub-select per row.
void PreencheTroco(db::Database& db, std::vector<LinhaReimpressao>& linhas) {
  if (linhas.empty()) return;
  // Newest first: the last row holds the lowest number.
  db::Query q(db);
  q.SQL.Add("select C.COD_PEDIDO, C.TROCO from CAIXA C");
  q.SQL.Add("where C.COD_PEDIDO between :PINI and :PFIM and C.TROCO > 0");
  q.SQL.Add("order by C.COD_PEDIDO, C.CODIGO");
  // The range also covers numbers in between that the list does not show, such as orders of other
  // terminals; the lookup below never asks for them.
  q.ParamByName("PINI").AsInteger(linhas.back().NUMERO);
  q.ParamByName("PFIM").AsInteger(linhas.front().NUMERO);
  q.Open();
  std::vector<std::pair<std::int32_t, Currency>> trocos;
  trocos.reserve(q.RecordCount());
  for (; !q.Eof(); q.Next()) {
    const std::int32_t pedido = q.Fields(0).AsInteger();
    // Rows come sorted by order and then by CODIGO, so keeping a new number alone keeps its first
    // change. (120, 5.00), (120, 2.00), (122, 1.00) become 120 with 5.00 and 122 with 1.00.
    if (trocos.empty() || trocos.back().first != pedido) trocos.emplace_back(pedido, q.Fields(1).AsCurrency());
  }
  for (auto& l : linhas) {
    // The binary search needs the ascending order the query gave. It stops at the first number not
    // below the one sought: 121 would land on 122, hence the equality test before the value is
    // used.
    const auto it = std::lower_bound(trocos.begin(), trocos.end(), l.NUMERO,
                                     [](const auto& t, std::int32_t n) { return t.first < n; });
    if (it != trocos.end() && it->first == l.NUMERO) l.TROCO_CALC = it->second;
  }
}

}  // namespace

// The seventeen columns must keep the order of the Coluna enum, or values would land in the wrong
// fields. The condition comes from the fixed rule table and holds no typed text.
std::string ConsultaDaLista(const RegraFiltro& regra) {
  return std::string(
             "Select P.NUMERO, P.NRONOTA, P.DATAPED, P.HORASAIDA, P.VL_TOTAL, P.STATUS, P.RECIBO, P.TX_SERVICO,\n"
             "  P.CHAVEACESSO, P.CFOP, P.VL_DESCONTO, P.VL_PROD, P.MOTIVO, P.CODCLIENTE, P.CPF_CNPJ, P.PDV,\n"
             "  P.FINALIDADE_NOTA\n"
             "from PEDIDOS P\n"
             "Where P.VL_TOTAL is not null and P.PDV = :PCODPDV and P.CODIGO_EMPRESA = :PCODEMP and\n"
             "  P.DATAPED between :VarDataI and :VarDataF and P.EMITE_NFE = 'S' and\n  ") +
         regra.condicao + "\nOrder by P.NUMERO desc";
}

std::vector<LinhaReimpressao> ConsultaLista(db::Database& db, const ParametrosLista& p) {
  const RegraFiltro& regra = RegraDe(p.filtro);
  std::vector<LinhaReimpressao> linhas;
  try {
    db::Query q(db);
    q.SQL.Add(ConsultaDaLista(regra));
    q.ParamByName("PCODPDV").AsInteger(p.pdv);
    q.ParamByName("PCODEMP").AsInteger(p.codigoEmpresa);
    q.ParamByName("VarDataI").AsDate(p.dataInicial);
    q.ParamByName("VarDataF").AsDate(p.dataFinal);
    q.ParamByName("PSTATUS").AsString(regra.status);
    q.Open();
    linhas.reserve(q.RecordCount());
    for (; !q.Eof(); q.Next()) {
      LinhaReimpressao& l = linhas.emplace_back();
      l.NUMERO = Inteiro(q, cNUMERO);
      // A null note number, date or time leaves the field at the default of a new row.
      if (const auto f = q.Fields(cNRONOTA); !f.IsNull()) l.NRONOTA = f.AsInt64();
      if (const auto f = q.Fields(cDATAPED); !f.IsNull()) l.DATAPED = f.AsDate();
      if (const auto f = q.Fields(cHORASAIDA); !f.IsNull()) l.HORASAIDA = db::HoraBR(f.AsTime());
      l.VL_TOTAL = Valor(q, cVL_TOTAL);
      l.VL_DESCONTO = Valor(q, cVL_DESCONTO);
      l.VL_PROD = Valor(q, cVL_PROD);
      l.TX_SERVICO = Valor(q, cTX_SERVICO);
      l.STATUS = Texto(q, cSTATUS);
      l.CHAVEACESSO = Texto(q, cCHAVEACESSO);
      l.MOTIVO = Texto(q, cMOTIVO);
      l.CPF_CNPJ = Texto(q, cCPF_CNPJ);
      l.RECIBO = Texto(q, cRECIBO);
      l.FINALIDADE_NOTA = Texto(q, cFINALIDADE_NOTA);
      l.PDV = Inteiro(q, cPDV);
      l.CFOP = Inteiro(q, cCFOP);
      l.CODCLIENTE = Inteiro(q, cCODCLIENTE);
    }
    // Inside the try, so a failure while reading the change also discards the list and carries the
    // same error number.
    PreencheTroco(db, linhas);
  } catch (const std::exception& e) {
    throw std::runtime_error("Erro " + std::to_string(regra.erro) +
                             " - Falha Re-Impressão Cupom - Select Tabela Pedidos" + e.what());
  }
  return linhas;
}

// Finds the first row whose number begins with the typed text. With rows 1305, 1298 and 1297,
// "129" gives index 1, the newest of the two matches. Empty text finds nothing, though it would be
// a prefix of any number.
std::optional<std::size_t> LocalizaPedido(const std::vector<LinhaReimpressao>& linhas, const std::string& digitado) {
  if (digitado.empty()) return std::nullopt;
  for (std::size_t i = 0; i < linhas.size(); ++i)
    if (std::to_string(linhas[i].NUMERO).rfind(digitado, 0) == 0) return i;
  return std::nullopt;
}

}  // namespace morvela::nfce::reprint
