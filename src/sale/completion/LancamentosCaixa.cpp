#include "sale/completion/LancamentosCaixa.h"

#include <algorithm>
#include <stdexcept>

#include "platform/db/Query.h"

namespace morvela::sale::completion {

namespace {

// A back-office account text as a number; empty or not a number gives no account.
std::optional<std::int32_t> Conta(const std::string& texto) {
  std::int64_t n = 0;
  bool algum = false;
  for (char ch : texto) {
    if (ch == ' ' || ch == '\t') continue;
    if (ch < '0' || ch > '9') return std::nullopt;
    n = n * 10 + (ch - '0');
    if (n > 2147483647) return std::nullopt;
    algum = true;
  }
  if (!algum) return std::nullopt;
  return static_cast<std::int32_t>(n);
}

std::optional<std::int32_t> ContaDaForma(int codigo, const ContextoCaixa& c) {
  if (!c.usaVoxa) return 0;
  switch (codigo) {
    case 1:
    case 2:
    case 4: return Conta(c.contaVista);
    case 3:
    case 5:
    case 10: return Conta(c.contaPrazo);
    default: return std::nullopt;
  }
}

}  // namespace

std::vector<LinhaCaixa> MontaLinhasCaixa(const std::vector<payment::FormaPagamento>& formas, const ContextoCaixa& c) {
  std::vector<LinhaCaixa> linhas;
  // The change is handed over in cash: it goes on the cash row (the payment screen gives change only from
  // cash), never on a card's, a PIX's or a voucher's, so each kind's row less its change is what that kind paid.
  bool trocoLancado = c.troco <= Currency();
  auto acrescenta = [&](const payment::FormaPagamento& f, int codigo, char tipo, Currency valor) -> LinhaCaixa& {
    LinhaCaixa& l = linhas.emplace_back();
    l.COD_FORMA_PAG = codigo;
    l.TIPO = tipo;
    l.VALOR = valor;
    l.HISTORICO = "Referente a pedido de venda nº " + std::to_string(c.numeroPedido) + " / " + c.hora;
    l.HOST_NAME = c.nomeComputador.substr(0, 20);
    l.CTA_CODIGO = ContaDaForma(codigo, c);
    l.PLANO_CONTAS = f.PLANO_CONTAS;
    return l;
  };
  for (const payment::FormaPagamento& f : formas) {
    if (f.VALOR.IsZero()) continue;
    const bool formaTEF = f.ESPECIE == payment::kFormaTEF;
    std::vector<payment::TransacaoCartao> cartoes;
    if (!formaTEF)
      for (const payment::TransacaoCartao& t : c.transacoesTEF)
        if (t.TPag != 0 && t.TPag == f.CODIGO_TPAG_XML) cartoes.push_back(t);
    Currency resto = f.VALOR;
    for (const payment::TransacaoCartao& t : cartoes) resto -= t.ValorVenda;
    for (const payment::MovimentoCaixaTEF& m : payment::MovimentosCaixaTEF(cartoes)) {
      LinhaCaixa& l = acrescenta(f, m.TIPO == 'S' ? m.COD_FORMA_PAG : f.CODIGO, m.TIPO, m.VALOR);
      l.DESC_TIPO = m.DESC_TIPO;
      l.NUM_NSU = m.NUM_NSU;
      l.TEF = "S";
    }
    if (!cartoes.empty() && resto <= Currency()) continue;
    const bool valePresente = !formaTEF && f.CODIGO == payment::kTPagValePresente;
    LinhaCaixa& l = acrescenta(f, formaTEF ? c.tipoPagamentoTEF : f.CODIGO, 'C', resto);
    l.CTA_CODIGO = ContaDaForma(f.CODIGO, c);
    l.DESC_TIPO = valePresente ? "TROCA VALE PRESENTE" : "CUPOM";
    if (!formaTEF) l.TEF = c.transacaoTEF ? "S" : "N";
    // What the row holds beyond its cards was typed, not paid through the provider: it carries none of the
    // cards' transaction numbers (the grid row keeps the last card's NSU) and is no TEF payment.
    const bool nsuDeCartao =
        std::any_of(cartoes.begin(), cartoes.end(), [&](const payment::TransacaoCartao& t) { return t.NSU == f.NSU; });
    l.NUM_NSU = nsuDeCartao ? std::string() : f.NSU;
    if (!cartoes.empty()) l.TEF = "N";
    if (!trocoLancado && !formaTEF && f.CODIGO_TPAG_XML == payment::kTPagDinheiro) {
      l.TROCO = c.troco;
      trocoLancado = true;
    }
  }
  // The screen refuses change without cash enough to give it from; a payment that reaches here otherwise is
  // refused whole (the caller's unit of work writes none of its rows).
  if (!trocoLancado)
    throw std::runtime_error("troco de R$ " + c.troco.FormatBR() +
                             " sem pagamento em dinheiro: refaça os lançamentos, algumas formas de pagamento não "
                             "suportam troco");
  return linhas;
}

void GravaLinhasCaixa(db::Database& banco, const ContextoCaixa& c, const std::vector<LinhaCaixa>& linhas) {
  db::Query q(banco);
  q.SQL.Add("insert into CAIXA (DATA_MOV, COD_OPERADOR, COD_FORMA_PAG, DESC_TIPO, VALOR, HISTORICO, HOST_NAME, TIPO,");
  q.SQL.Add("  COD_PEDIDO, CX_ENVIADO, CTA_CODIGO, TROCO, CODCAIXA_PDV, NUM_NSU, TEF, CTRL_FECHA, PLANO_CONTAS)");
  q.SQL.Add("values (:DATA_MOV, :COD_OPERADOR, :COD_FORMA_PAG, :DESC_TIPO, :VALOR, :HISTORICO, :HOST_NAME, :TIPO,");
  q.SQL.Add("  :COD_PEDIDO, 1, :CTA_CODIGO, :TROCO, :CODCAIXA_PDV, :NUM_NSU, :TEF, 'A', :PLANO_CONTAS)");
  for (const LinhaCaixa& l : linhas) {
    q.ParamByName("DATA_MOV").AsDate(c.data);
    q.ParamByName("COD_OPERADOR").AsInteger(c.codOperador);
    q.ParamByName("COD_FORMA_PAG").AsInteger(l.COD_FORMA_PAG);
    q.ParamByName("TIPO").AsString(std::string(1, l.TIPO));
    q.ParamByName("DESC_TIPO").AsString(l.DESC_TIPO);
    q.ParamByName("VALOR").AsCurrency(l.VALOR);
    q.ParamByName("HISTORICO").AsString(l.HISTORICO);
    q.ParamByName("HOST_NAME").AsString(l.HOST_NAME);
    q.ParamByName("COD_PEDIDO").AsInteger(c.numeroPedido);
    if (l.CTA_CODIGO)
      q.ParamByName("CTA_CODIGO").AsInteger(*l.CTA_CODIGO);
    else
      q.ParamByName("CTA_CODIGO").Clear();
    q.ParamByName("TROCO").AsCurrency(l.TROCO);
    q.ParamByName("CODCAIXA_PDV").AsInteger(c.terminal);
    q.ParamByName("NUM_NSU").AsString(l.NUM_NSU);
    if (l.TEF)
      q.ParamByName("TEF").AsString(*l.TEF);
    else
      q.ParamByName("TEF").Clear();
    q.ParamByName("PLANO_CONTAS").AsInteger(l.PLANO_CONTAS);
    q.ExecSQL();
  }
}

}  // namespace morvela::sale::completion
