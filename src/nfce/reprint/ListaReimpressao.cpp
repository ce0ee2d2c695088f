#include "nfce/reprint/ListaReimpressao.h"

#include <stdexcept>

#include "config/IniValues.h"
#include "platform/db/Query.h"

namespace morvela::nfce::reprint {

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
  return RegrasFiltro().front();
}

std::int32_t NumeroTerminal(const std::string& EdPDV) {
  const auto v = config::ParseInteiro(EdPDV);
  return v && *v > 0 && *v < 1000000 ? static_cast<std::int32_t>(*v) : 0;
}

namespace {

std::string Texto(const db::Query& q, const char* c) {
  auto f = q.FieldByName(c);
  return f.IsNull() ? std::string() : f.AsString();
}
Currency Valor(const db::Query& q, const char* c) {
  auto f = q.FieldByName(c);
  return f.IsNull() ? Currency::Zero() : f.AsCurrency();
}
std::int32_t Inteiro(const db::Query& q, const char* c) {
  auto f = q.FieldByName(c);
  return f.IsNull() ? 0 : f.AsInteger();
}
std::string Hora(const db::Query& q, const char* c) {
  auto f = q.FieldByName(c);
  if (f.IsNull()) return {};
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(f.AsTime()).count();
  char t[16];
  std::snprintf(t, sizeof t, "%02d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
  return t;
}

}  // namespace

std::vector<LinhaReimpressao> ConsultaLista(db::Database& db, const ParametrosLista& p) {
  const RegraFiltro& regra = RegraDe(p.filtro);
  std::vector<LinhaReimpressao> linhas;
  try {
    db::Query q(db);
    // The change of each order comes with the list in one pass (the first positive TROCO of its cash rows).
    q.SQL.Add("Select P.NUMERO, P.NRONOTA, P.DATAPED, P.HORASAIDA, P.VL_TOTAL, P.STATUS, P.RECIBO, P.TX_SERVICO,");
    q.SQL.Add("  P.CHAVEACESSO, P.CFOP, P.VL_DESCONTO, P.VL_PROD, P.MOTIVO, P.CODCLIENTE, P.CPF_CNPJ, P.PDV,");
    q.SQL.Add("  P.FINALIDADE_NOTA,");
    q.SQL.Add("  (select first 1 C.TROCO from CAIXA C where C.COD_PEDIDO = P.NUMERO and C.TROCO > 0) as TROCO_CALC");
    q.SQL.Add("from PEDIDOS P");
    q.SQL.Add("Where P.VL_TOTAL is not null and P.PDV = :PCODPDV and P.CODIGO_EMPRESA = :PCODEMP and");
    q.SQL.Add("  P.DATAPED between :VarDataI and :VarDataF and P.EMITE_NFE = 'S' and");
    q.SQL.Add(std::string("  ") + regra.condicao);
    q.SQL.Add("Order by P.NUMERO desc");
    q.ParamByName("PCODPDV").AsInteger(p.pdv);
    q.ParamByName("PCODEMP").AsInteger(p.codigoEmpresa);
    q.ParamByName("VarDataI").AsDate(p.dataInicial);
    q.ParamByName("VarDataF").AsDate(p.dataFinal);
    q.ParamByName("PSTATUS").AsString(regra.status);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      LinhaReimpressao l;
      l.NUMERO = Inteiro(q, "NUMERO");
      l.NRONOTA = q.FieldByName("NRONOTA").IsNull() ? 0 : q.FieldByName("NRONOTA").AsInt64();
      if (!q.FieldByName("DATAPED").IsNull()) l.DATAPED = q.FieldByName("DATAPED").AsDate();
      l.HORASAIDA = Hora(q, "HORASAIDA");
      l.VL_TOTAL = Valor(q, "VL_TOTAL");
      l.TROCO_CALC = Valor(q, "TROCO_CALC");
      l.VL_DESCONTO = Valor(q, "VL_DESCONTO");
      l.VL_PROD = Valor(q, "VL_PROD");
      l.TX_SERVICO = Valor(q, "TX_SERVICO");
      l.STATUS = Texto(q, "STATUS");
      l.CHAVEACESSO = Texto(q, "CHAVEACESSO");
      l.MOTIVO = Texto(q, "MOTIVO");
      l.CPF_CNPJ = Texto(q, "CPF_CNPJ");
      l.RECIBO = Texto(q, "RECIBO");
      l.FINALIDADE_NOTA = Texto(q, "FINALIDADE_NOTA");
      l.PDV = Inteiro(q, "PDV");
      l.CFOP = Inteiro(q, "CFOP");
      l.CODCLIENTE = Inteiro(q, "CODCLIENTE");
      linhas.push_back(std::move(l));
    }
  } catch (const std::exception& e) {
    throw std::runtime_error("Erro " + std::to_string(regra.erro) +
                             " - Falha Re-Impressão Cupom - Select Tabela Pedidos" + e.what());
  }
  return linhas;
}

std::optional<std::size_t> LocalizaPedido(const std::vector<LinhaReimpressao>& linhas, const std::string& digitado) {
  if (digitado.empty()) return std::nullopt;
  for (std::size_t i = 0; i < linhas.size(); ++i)
    if (std::to_string(linhas[i].NUMERO).rfind(digitado, 0) == 0) return i;
  return std::nullopt;
}

}  // namespace morvela::nfce::reprint
