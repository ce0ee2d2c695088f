#include "cash/FigurasCaixa.h"

#include <charconv>

#include "platform/db/Query.h"

namespace morvela::cash {

namespace {

// DESC_TIPO lists, compared exactly.
constexpr const char* kTiposVenda = "('CUPOM', 'PDO', 'TROCA', 'VALE PRESENTE')";
constexpr const char* kTiposLista = "('CUPOM', 'PDO', 'TROCA', 'VALE PRESENTE', 'CT RECEBER')";
constexpr const char* kTiposTotalVendas = "('CUPOM', 'PDO', 'TROCA', 'VALE PRESENTE', 'PAGAMENTO')";

// The rows each report reads.
constexpr const char* kLinhasDia = "C.DATA_MOV = :DIA and C.CODCAIXA_PDV = :PDV and C.COD_OPERADOR = :OPER";
constexpr const char* kLinhasTurno = "C.CTRL_FECHA = 'A' and C.CODCAIXA_PDV = :PDV and C.COD_OPERADOR = :OPER";
// The orders each report reads ("from" onwards): the day's sale orders of the terminal, or the orders of the
// terminal with an open cash row (driven from the open rows, which the operator closing keeps few).
constexpr const char* kPedidosDia =
    "PEDIDOS P where P.DATASAIDA = :DIA and P.FINALIDADE_NOTA = 'VENDA' and P.PDV = :PDV";
constexpr const char* kPedidosTurno =
    "PEDIDOS P join (select distinct C.COD_PEDIDO from CAIXA C where C.CTRL_FECHA = 'A' and C.CODCAIXA_PDV = :PDV) X "
    "on X.COD_PEDIDO = P.NUMERO where P.PDV = :PDV";
// Orders that have a cash row of the operator (day) or an open one (shift). The lookup goes by the order's
// index alone ("+ 0" and "|| ''" keep the engine from intersecting it with the operator's whole range).
constexpr const char* kComCaixaDoOperadorDia =
    "exists (select 1 from CAIXA C where C.COD_PEDIDO = P.NUMERO and C.COD_OPERADOR + 0 = :OPER)";
constexpr const char* kComCaixaDoOperadorTurno =
    "exists (select 1 from CAIXA C where C.COD_PEDIDO = P.NUMERO and C.CTRL_FECHA || '' = 'A' and "
    "C.COD_OPERADOR + 0 = :OPER)";
// The orders "Qtd Vendas" and the average ticket count; STATUS empty counts.
constexpr const char* kContadasDia =
    "P.VL_TOTAL is not null and (P.STATUS is null or P.STATUS = '' or "
    "P.STATUS not in ('PAGAMENTO', 'CANCELADA', 'PEDIDO-NFE'))";
constexpr const char* kContadasTurno =
    "P.VL_TOTAL is not null and (P.STATUS is null or P.STATUS = '' or P.STATUS not in ('CANCELADA', 'PEDIDO-NFE'))";

struct Selecao {
  const char* linhas;
  const char* pedidos;
  const char* comCaixaDoOperador;
  const char* contadas;
  bool usaDia;
};

constexpr Selecao kDia{kLinhasDia, kPedidosDia, kComCaixaDoOperadorDia, kContadasDia, true};
constexpr Selecao kTurno{kLinhasTurno, kPedidosTurno, kComCaixaDoOperadorTurno, kContadasTurno, false};

class Consultas {
 public:
  Consultas(db::Database& banco, const FiltroCaixa& f, const Selecao& s) : banco_(banco), f_(f), s_(s) {}

  // One query with its parameters bound; the text's first line is given, the conditions follow.
  void Abre(db::Query& q, const std::string& sql, bool usaDia) {
    q.SQL.Add(sql);
    if (usaDia) q.ParamByName("DIA").AsDate(f_.dia);
    q.ParamByName("PDV").AsInteger(f_.terminal);
    q.ParamByName("OPER").AsInteger(f_.operador);
    q.Open();
  }

  Currency Soma(const std::string& sql, bool usaDia) {
    db::Query q(banco_);
    Abre(q, "select coalesce(" + sql, usaDia);
    return q.Eof() ? Currency{} : q.Fields(0).AsCurrency();
  }

  // Sum of VALOR of the report's cash rows of one kind (optionally only cash, payment kind 1).
  Currency SomaCaixa(const std::string& descTipo, bool soDinheiro) {
    db::Query q(banco_);
    q.SQL.Add("select coalesce(sum(C.VALOR), 0) from CAIXA C where " + std::string(s_.linhas));
    q.SQL.Add(descTipo + (soDinheiro ? " and C.COD_FORMA_PAG = 1" : ""));
    if (s_.usaDia) q.ParamByName("DIA").AsDate(f_.dia);
    q.ParamByName("PDV").AsInteger(f_.terminal);
    q.ParamByName("OPER").AsInteger(f_.operador);
    q.Open();
    return q.Fields(0).AsCurrency();
  }

  // The figures of the report's orders, all in one pass over them: the counted orders and their total, the
  // discounts and surcharges, the orders and notes of the operator, and the offline and cancelled orders with a
  // cash row of the operator (each order once).
  struct SomasPedidos {
    int contadas = 0;
    Currency totalContadas, descontos, acrescimos, pedidos, notas, offline, cancelamentos;
  };
  SomasPedidos Pedidos() {
    const std::string doOperador = "P.COD_OPERADOR = :OPER and ";
    const std::string comStatus = "P.STATUS <> '' and P.STATUS <> 'PEDIDO-NFE'";
    auto soma = [&](const std::string& coluna, const std::string& condicao, const char* nome) {
      return "coalesce(sum(case when " + condicao + " then P." + coluna + " end), 0) " + nome;
    };
    db::Query q(banco_);
    Abre(
        q,
        "select count(case when " + doOperador + s_.contadas + " then 1 end) QTD, " +
            soma("VL_TOTAL", doOperador + s_.contadas, "CONTADAS") + ", " +
            soma("VL_DESCONTO", doOperador + comStatus, "DESCONTOS") + ", " +
            soma("TX_SERVICO", doOperador + comStatus, "ACRESCIMOS") + ", " +
            soma("VL_TOTAL", doOperador + "(P.STATUS is null or P.STATUS in ('', 'PEDIDO', 'NÃO ENVIADA', 'DENEGADA'))",
                 "PEDIDOS") +
            ", " + soma("VL_TOTAL", doOperador + "P.STATUS = 'ENVIADA'", "NOTAS") + ", " +
            soma("VL_TOTAL", std::string("P.STATUS = 'OFFLINE' and ") + s_.comCaixaDoOperador, "OFFLINE") + ", " +
            soma("VL_TOTAL", std::string("P.STATUS = 'CANCELADA' and ") + s_.comCaixaDoOperador, "CANCELADAS") +
            " from " + s_.pedidos,
        s_.usaDia);
    SomasPedidos r;
    r.contadas = q.FieldByName("QTD").AsInteger();
    r.totalContadas = q.FieldByName("CONTADAS").AsCurrency();
    r.descontos = q.FieldByName("DESCONTOS").AsCurrency();
    r.acrescimos = q.FieldByName("ACRESCIMOS").AsCurrency();
    r.pedidos = q.FieldByName("PEDIDOS").AsCurrency();
    r.notas = q.FieldByName("NOTAS").AsCurrency();
    r.offline = q.FieldByName("OFFLINE").AsCurrency();
    r.cancelamentos = q.FieldByName("CANCELADAS").AsCurrency();
    return r;
  }

  std::vector<LinhaEspecie> Especies(const char* tipos) {
    db::Query q(banco_);
    // Summed per kind first, then named: the name follows from the code.
    q.SQL.Add("select X.COD_FORMA_PAG, E.ESPECIE, X.VALOR, X.TROCO from (");
    q.SQL.Add(
        "  select C.COD_FORMA_PAG, coalesce(sum(C.VALOR), 0) VALOR, coalesce(sum(C.TROCO), 0) TROCO from CAIXA C");
    q.SQL.Add("  where " + std::string(s_.linhas) + " and C.DESC_TIPO in " + tipos);
    q.SQL.Add("  group by C.COD_FORMA_PAG) X");
    q.SQL.Add("left join ESPECIE E on E.CODIGO = X.COD_FORMA_PAG");
    q.SQL.Add("order by 1, 2, 3");
    if (s_.usaDia) q.ParamByName("DIA").AsDate(f_.dia);
    q.ParamByName("PDV").AsInteger(f_.terminal);
    q.ParamByName("OPER").AsInteger(f_.operador);
    q.Open();
    std::vector<LinhaEspecie> r;
    for (; !q.Eof(); q.Next()) {
      LinhaEspecie l;
      l.codigo = q.FieldByName("COD_FORMA_PAG").IsNull() ? 0 : q.FieldByName("COD_FORMA_PAG").AsInteger();
      l.nome = q.FieldByName("ESPECIE").IsNull() ? std::string() : q.FieldByName("ESPECIE").AsString();
      l.valor = q.FieldByName("VALOR").AsCurrency();
      l.troco = q.FieldByName("TROCO").AsCurrency();
      r.push_back(std::move(l));
    }
    return r;
  }

  const Selecao& S() const { return s_; }

 private:
  db::Database& banco_;
  const FiltroCaixa& f_;
  const Selecao& s_;
};

std::string Tipo(const char* desc) { return std::string(" and C.DESC_TIPO = '") + desc + "'"; }

// The cash lines and the figures both reports share, once the change is known.
void FigurasComuns(Consultas& c, FigurasCaixa& r) {
  for (const auto& l : r.especies) r.totalMovimento += l.Liquido();
  r.dinheiroVendas = c.SomaCaixa(std::string(" and C.DESC_TIPO in ") + kTiposVenda, true) - r.troco;
  r.saldoInicial = c.SomaCaixa(Tipo("Saldo Inicial"), false);
  r.recebimentos = c.SomaCaixa(Tipo("Recebimento"), false);
  r.suprimentos = c.SomaCaixa(Tipo("Suprimento"), false);
  r.sangria = c.SomaCaixa(Tipo("Sangria"), false);
  r.pagamentos = c.SomaCaixa(Tipo("Pagamento"), false);
  r.saqueTEF = c.SomaCaixa(Tipo("SAQUE TEF"), false);
  r.contasReceber = c.SomaCaixa(Tipo("CT RECEBER"), false);
  r.contasReceberDinheiro = c.SomaCaixa(Tipo("CT RECEBER"), true);
  r.totalDinheiro = r.saldoInicial + r.dinheiroVendas + r.recebimentos + r.suprimentos + r.contasReceberDinheiro -
                    r.sangria - r.pagamentos - r.saqueTEF;

  const auto p = c.Pedidos();
  r.qtdVendas = p.contadas;
  r.ticketMedio = r.qtdVendas > 0 ? p.totalContadas.DivideBy(r.qtdVendas) : Currency{};
  r.descontos = p.descontos;
  r.acrescimos = p.acrescimos;
  r.pedidos = p.pedidos;
  r.notas = p.notas;
  r.offline = p.offline;
  r.cancelamentos = p.cancelamentos;
}

}  // namespace

FigurasCaixa CalculaFechamentoDia(db::Database& banco, const FiltroCaixa& f) {
  Consultas c(banco, f, kDia);
  FigurasCaixa r;
  r.especies = c.Especies(kTiposLista);
  {
    db::Query q(banco);
    c.Abre(q,
           std::string("select coalesce(sum(C.VALOR), 0) VALOR, coalesce(sum(C.TROCO), 0) TROCO from CAIXA C where ") +
               kLinhasDia + " and C.DESC_TIPO in " + kTiposTotalVendas,
           true);
    r.troco = q.FieldByName("TROCO").AsCurrency();
    r.totalVendas = q.FieldByName("VALOR").AsCurrency() - r.troco;
  }
  // The day's TEF rows drive these lookups (each row once); their order is looked up by its key.
  r.movimentoTEF = c.Soma(std::string("sum(T.VALOR), 0) from TEF T where T.DATA_INCLUSAO = :DIA and exists (") +
                              "select 1 from PEDIDOS P where P.NUMERO = T.NUM_PED and P.FINALIDADE_NOTA = 'VENDA' "
                              "and P.PDV = :PDV and P.STATUS <> 'CANCELADA' and " +
                              kComCaixaDoOperadorDia + ")",
                          true);
  FigurasComuns(c, r);
  {
    db::Query q(banco);
    c.Abre(q,
           "select T.REDE, T.TIPO_PAGAMENTO, coalesce(sum(T.VALOR), 0) VALOR from TEF T where T.DATA_INCLUSAO = :DIA "
           "and exists (select 1 from PEDIDOS P where P.NUMERO = T.NUM_PED and P.FINALIDADE_NOTA = 'VENDA' and "
           "P.PDV = :PDV and P.STATUS <> 'CANCELADA' and P.COD_OPERADOR = :OPER) "
           "group by T.REDE, T.TIPO_PAGAMENTO order by 1, 2",
           true);
    for (; !q.Eof(); q.Next())
      r.tef.push_back(
          {q.FieldByName("REDE").IsNull() ? std::string() : q.FieldByName("REDE").AsString(),
           q.FieldByName("TIPO_PAGAMENTO").IsNull() ? std::string() : q.FieldByName("TIPO_PAGAMENTO").AsString(),
           q.FieldByName("VALOR").AsCurrency()});
  }
  return r;
}

FigurasCaixa CalculaFechamentoTurno(db::Database& banco, const FiltroCaixa& f) {
  Consultas c(banco, f, kTurno);
  FigurasCaixa r;
  r.especies = c.Especies(kTiposVenda);
  r.troco = c.Soma(
      std::string("sum(C.TROCO), 0) from CAIXA C where ") + kLinhasTurno + " and C.DESC_TIPO in " + kTiposVenda, false);
  // Each TEF row once: the orders come from the distinct open rows of the operator.
  r.movimentoTEF = c.Soma(
      "sum(T.VALOR), 0) from (select distinct C.COD_PEDIDO from CAIXA C where C.CTRL_FECHA = "
      "'A' and C.CODCAIXA_PDV = :PDV and C.COD_OPERADOR = :OPER) X join PEDIDOS P on P.NUMERO = X.COD_PEDIDO join TEF "
      "T on "
      "T.NUM_PED = P.NUMERO where P.PDV = :PDV and P.STATUS <> 'CANCELADA'",
      false);
  FigurasComuns(c, r);
  return r;
}

int NumeroTerminal(std::string_view texto) {
  while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
  while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
  int n = 0;
  const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
  if (ec != std::errc() || p != texto.data() + texto.size()) return 0;
  return n;
}

}  // namespace morvela::cash
