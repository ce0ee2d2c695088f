/*
 * Runs the statements of a closing report one after another and gathers their results into one
 * FigurasCaixa. LeituraFechamento binds the same filter to whichever statement set it is given, so
 * the day and the shift share the reading code and differ by the set. FigurasComuns derives the
 * change, the cash and the drawer total from those sums; the day's entry point then adds total
 * sales and the TEF summary.
 */
#include "cash/FigurasCaixa.h"

#include <charconv>

#include "cash/ConsultasFechamento.h"
#include "platform/db/Query.h"

namespace morvela::cash {

namespace {

// Keeps references to the filter and the statement set, so both must outlive the reader.
class LeituraFechamento {
 public:
  LeituraFechamento(db::Database& banco, const FiltroCaixa& f, const ConsultasFechamento& c)
      : banco_(banco), f_(f), c_(c) {}

  // One of the report's statements, its parameters bound, open on its first row.
  void Abre(db::Query& q, const std::string& sql) {
    q.SQL.Add(sql);
    // The shift's statements have no :DIA parameter, so the date is bound for the day's set only.
    if (c_.usaDia) q.ParamByName("DIA").AsDate(f_.dia);
    q.ParamByName("PDV").AsInteger(f_.terminal);
    q.ParamByName("OPER").AsInteger(f_.operador);
    q.Open();
  }

  std::vector<LinhaEspecie> Especies() {
    db::Query q(banco_);
    Abre(q, c_.especies);
    const db::Field codigo = q.FieldByName("COD_FORMA_PAG"), nome = q.FieldByName("ESPECIE"),
                    valor = q.FieldByName("VALOR"), troco = q.FieldByName("TROCO");
    std::vector<LinhaEspecie> r;
    for (; !q.Eof(); q.Next()) {
      LinhaEspecie l;
      // Rows without a payment kind form a group of their own, listed here under code 0.
      l.codigo = codigo.IsNull() ? 0 : codigo.AsInteger();
      l.nome = nome.IsNull() ? std::string() : nome.AsString();
      l.valor = valor.AsCurrency();
      l.troco = troco.AsCurrency();
      r.push_back(std::move(l));
    }
    return r;
  }

  // The report's other cash figures, from one row.
  struct SomasCaixa {
    Currency vendasValor, vendasTroco, dinheiroVendas;
  };
  // Writes the entry figures straight into `r` and returns the three sums the caller still has to
  // combine. The statement is an aggregate without grouping, so it gives one row even when no cash
  // row matches, and no Eof test is needed.
  SomasCaixa Caixa(FigurasCaixa& r) {
    db::Query q(banco_);
    Abre(q, c_.caixa);
    r.saldoInicial = q.FieldByName("SALDO_INICIAL").AsCurrency();
    r.recebimentos = q.FieldByName("RECEBIMENTOS").AsCurrency();
    r.suprimentos = q.FieldByName("SUPRIMENTOS").AsCurrency();
    r.sangria = q.FieldByName("SANGRIA").AsCurrency();
    r.pagamentos = q.FieldByName("PAGAMENTOS").AsCurrency();
    r.saqueTEF = q.FieldByName("SAQUE_TEF").AsCurrency();
    r.contasReceber = q.FieldByName("CT_RECEBER").AsCurrency();
    r.contasReceberDinheiro = q.FieldByName("CT_RECEBER_DINHEIRO").AsCurrency();
    return {q.FieldByName("VENDAS_VALOR").AsCurrency(), q.FieldByName("VENDAS_TROCO").AsCurrency(),
            q.FieldByName("DINHEIRO_VENDAS").AsCurrency()};
  }

  Currency MovimentoTEF() {
    db::Query q(banco_);
    Abre(q, c_.movimentoTEF);
    return q.Eof() ? Currency{} : q.Fields(0).AsCurrency();
  }

  // The figures of the report's orders, from one row.
  void Pedidos(FigurasCaixa& r) {
    db::Query q(banco_);
    Abre(q, c_.pedidos);
    r.qtdVendas = q.FieldByName("QTD").AsInteger();
    const Currency contadas = q.FieldByName("CONTADAS").AsCurrency();
    // With no counted order the average stays zero instead of dividing by zero; 300.00 over 4
    // orders gives 75.00.
    r.ticketMedio = r.qtdVendas > 0 ? contadas.DivideBy(r.qtdVendas) : Currency{};
    r.descontos = q.FieldByName("DESCONTOS").AsCurrency();
    r.acrescimos = q.FieldByName("ACRESCIMOS").AsCurrency();
    r.pedidos = q.FieldByName("PEDIDOS").AsCurrency();
    r.notas = q.FieldByName("NOTAS").AsCurrency();
    r.offline = q.FieldByName("OFFLINE").AsCurrency();
    r.cancelamentos = q.FieldByName("CANCELADAS").AsCurrency();
  }

  // Needs the day's statement set: redesTEF is empty in the shift's.
  std::vector<LinhaTEF> RedesTEF() {
    db::Query q(banco_);
    Abre(q, c_.redesTEF);
    const db::Field rede = q.FieldByName("REDE"), forma = q.FieldByName("TIPO_PAGAMENTO"),
                    valor = q.FieldByName("VALOR");
    std::vector<LinhaTEF> r;
    for (; !q.Eof(); q.Next())
      r.push_back({rede.IsNull() ? std::string() : rede.AsString(), forma.IsNull() ? std::string() : forma.AsString(),
                   valor.AsCurrency()});
    return r;
  }

 private:
  db::Database& banco_;
  const FiltroCaixa& f_;
  const ConsultasFechamento& c_;
};

// The figures both reports share: the cash lines, the change (of the sale rows each report names), the cash in
// the drawer, the TEF movement and the orders' figures. `vendasValor` is the amount of those sale rows.
FigurasCaixa FigurasComuns(LeituraFechamento& leitura, Currency& vendasValor) {
  FigurasCaixa r;
  r.especies = leitura.Especies();
  for (const auto& l : r.especies) r.totalMovimento += l.Liquido();
  const auto s = leitura.Caixa(r);
  vendasValor = s.vendasValor;
  r.troco = s.vendasTroco;
  r.movimentoTEF = leitura.MovimentoTEF();
  // The change sum has no payment-kind condition, so change given on any listed sale row comes off
  // the cash. A sale of 80.00 paid with a 100.00 note counts 100.00 - 20.00 = 80.00.
  r.dinheiroVendas = s.dinheiroVendas - r.troco;
  // Only the cash part of the receivables enters the drawer, already net of its change. Opening
  // 100, cash sales 80, supply 50, receivables in cash 30, withdrawal 60 and card withdrawal 20
  // leave 180.
  r.totalDinheiro = r.saldoInicial + r.dinheiroVendas + r.recebimentos + r.suprimentos + r.contasReceberDinheiro -
                    r.sangria - r.pagamentos - r.saqueTEF;
  leitura.Pedidos(r);
  return r;
}

}  // namespace

FigurasCaixa CalculaFechamentoDia(db::Database& banco, const FiltroCaixa& f) {
  LeituraFechamento leitura(banco, f, ConsultasFechamentoDia());
  Currency vendasValor;
  FigurasCaixa r = FigurasComuns(leitura, vendasValor);
  // A card withdrawal's cash is on its card's row (the card was charged it) but was handed out: it sold nothing.
  r.totalVendas = vendasValor - r.troco - r.saqueTEF;
  r.tef = leitura.RedesTEF();
  return r;
}

FigurasCaixa CalculaFechamentoTurno(db::Database& banco, const FiltroCaixa& f) {
  LeituraFechamento leitura(banco, f, ConsultasFechamentoTurno());
  Currency vendasValor;
  // The sales amount is dropped here: totalVendas and tef keep their default values in the shift's
  // report.
  return FigurasComuns(leitura, vendasValor);
}

// Trims spaces only, not tabs. Empty or out-of-range text also gives 0, so a caller cannot tell
// these from a typed "0".
int NumeroTerminal(std::string_view texto) {
  while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
  while (!texto.empty() && texto.back() == ' ') texto.remove_suffix(1);
  int n = 0;
  const auto [p, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
  // from_chars stops at the first character it cannot use; the end check is what turns "12A" into
  // 0 instead of 12.
  if (ec != std::errc() || p != texto.data() + texto.size()) return 0;
  return n;
}

}  // namespace morvela::cash
