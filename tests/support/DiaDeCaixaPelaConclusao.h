#pragma once
// The pieces of a cash-register day the sale builder of VendaGravadaPelaConclusao.h does not make, each through
// the program's own writer: a sale paid partly by cards the TEF library approved (their CAIXA and TEF rows written
// by the completion), a card the SmartTEF service approved and refunded before the sale was paid another way (its
// TEF row written at approval and marked refunded), and the cash entries of the fiscal menu.
//
//   testsupport::VendaComCartoes v;
//   v.itens = {{3}};
//   v.pagamentos = {{3, "CARTAO CREDITO", 3, "25,00"}};
//   v.cartoes = {{3, "03", "25,00", "888"}};
//   testsupport::GravaVendaComCartoes(banco, v);
//   testsupport::CartaoEstornadoNaVenda(banco, pedido, "40,00", "777", "PG-1");
//   testsupport::LancaNoCaixa(banco, "Sangria", "50,00", "Depósito no banco", dia);
//
// Links: morvela_sale_completion, morvela_sale_lifecycle, morvela_sale_items, morvela_payment_tef,
// morvela_payment_smarttef, morvela_cash.
//
// Include as: #include "tests/support/DiaDeCaixaPelaConclusao.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cash/LancamentoCaixa.h"
#include "payment/smarttef/DadosSmartTEF.h"
#include "payment/tef/TransacoesTEF.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::testsupport {

// A card the TEF library approved: its NF-e payment code, its type ("03" credit, "04" debit), what it paid.
struct CartaoAprovado {
  int tpag = 3;
  std::string tipo = "03";
  std::string valor;
  std::string nsu;
  std::string rede = "CIELO";
};

struct VendaComCartoes {
  std::vector<ItemDaVendaGravada> itens;
  std::vector<PagamentoDaVendaGravada> pagamentos;  // the cards' rows hold their amounts
  std::string troco = "0";
  std::vector<CartaoAprovado> cartoes;
  db::DateTime quando = db::AgoraLocal();
};

// The sale rung and prepared as VendaGravadaPelaConclusao does, then completed with the cards as the payment
// screen hands them over (TIPO_TEF must be 2 for their TEF rows). `antesDoPagamento` runs with the order open and
// rung, before the payment (a card refunded on it, say).
inline VendaGravadaResultado GravaVendaComCartoes(db::Database& banco, const VendaComCartoes& venda,
                                                  const std::function<void(int pedido)>& antesDoPagamento = {}) {
  VendaGravadaResultado r;
  sale::VendaAberta aberta(banco);
  r.numero = detalhe::AbreVenda(aberta, "1", "001", venda.quando);
  sale::items::ProdutosDb produtos(banco);
  for (const ItemDaVendaGravada& item : venda.itens)
    aberta.Itens.Acrescenta(detalhe::LinhaComoAEntrada(produtos, r.numero, item.produto, item.quantidade, item.preco,
                                                       item.desconto, item.precoInformado));
  if (antesDoPagamento) antesDoPagamento(r.numero);

  sale::completion::VendaParaConcluir v;
  v.numeroPedido = r.numero;
  v.linhas = aberta.Itens.Linhas();
  v.codOperador = "1";
  v.pdv = "001";
  v.nomeComputador = "CAIXA01";
  const sale::completion::ConfiguracaoConclusao config = sale::completion::LeConfiguracaoConclusao(banco);
  const sale::completion::GanchosConclusao ganchos;
  detalhe::TelaPromocaoMuda tela;
  const sale::completion::ItensParaPagamento itens = sale::completion::PreparaItensParaPagamento(
      banco, config, v, [&] { return sale::items::TesteDePromocao(banco, r.numero, venda.quando, tela); }, ganchos);
  r.promocao = itens.promocao;
  v.promocoes = itens.promocao.alteracoes;

  sale::completion::PagamentoConcluido p;
  for (const PagamentoDaVendaGravada& pg : venda.pagamentos) {
    payment::FormaPagamento f;
    f.CODIGO = pg.codigo;
    f.ESPECIE = pg.especie;
    f.CODIGO_TPAG_XML = pg.tpag;
    f.VALOR = Currency::ParseBR(pg.valor);
    for (const CartaoAprovado& c : venda.cartoes)
      if (c.tpag == pg.tpag) f.NSU = c.nsu;
    p.formas.push_back(f);
    r.cobrado += f.VALOR;
  }
  for (const CartaoAprovado& c : venda.cartoes) {
    payment::TPagamento t;
    t.TipoPagamento = c.tipo;
    t.ValorPago = Currency::ParseBR(c.valor);
    t.NSU = c.nsu;
    t.Rede = c.rede;
    t.Confirmada = true;
    p.cartoes.push_back(t);
    payment::TransacaoCartao tc;
    tc.TipoPagamento = c.tipo;
    tc.TPag = c.tpag;
    tc.ValorVenda = tc.ValorCartao = Currency::ParseBR(c.valor);
    tc.NSU = c.nsu;
    tc.Rede = c.rede;
    tc.Confirmada = true;
    p.transacoesTEF.push_back(tc);
    p.transacaoTEF = true;
  }
  p.troco = Currency::ParseBR(venda.troco);
  r.cobrado -= p.troco;
  r.gravacao = db::RunInUnitOfWork(
      banco, [&] { return sale::completion::GravaConclusao(banco, config, v, p, ganchos, venda.quando); });
  return r;
}

// A SmartTEF card approved on the open order `pedido` (its TEF row written as the payment screen writes it at
// approval) and refunded before the sale was paid another way (the row marked as the refund marks it).
inline void CartaoEstornadoNaVenda(db::Database& banco, int pedido, const std::string& valor, const std::string& nsu,
                                   const std::string& identificador) {
  payment::LinhaTEF l;
  l.NSU = nsu;
  l.ITEM = 1;
  l.NUM_PED = pedido;
  l.PDV = 1;
  l.TIPO_PAGAMENTO = "CREDITO";
  l.VALOR = Currency::ParseBR(valor);
  l.REDE = "SMARTTEF";
  l.CNF = "Sim";
  l.PAYMENT_IDENTIFIER = identificador;
  payment::GravaTabelaTEF(banco, {l});
  if (!payment::MarcarTEFEstornado(banco, nsu, 1, identificador))
    throw std::runtime_error("o cartão " + nsu + " não foi marcado como estornado");
}

// A cash entry of the fiscal menu (its kind by DESC_TIPO: "Saldo Inicial", "Sangria", "Suprimento", ...) in cash,
// by operator 1 at terminal 1, as the entry dialog stores it.
inline int LancaNoCaixa(db::Database& banco, const std::string& descTipo, const std::string& valor,
                        const std::string& historico, db::Date dia) {
  const auto tipo = cash::TipoPorDescricao(descTipo);
  if (!tipo) throw std::runtime_error("lançamento desconhecido: " + descTipo);
  cash::NovoLancamento l;
  l.tipo = *tipo;
  l.dia = dia;
  l.operador = 1;
  l.terminal = 1;
  l.valor = Currency::ParseBR(valor);
  l.historico = cash::HistoricoComHora(historico, "09:00:00").texto;
  l.hostName = "CAIXA01";
  return cash::GravaLancamento(banco, l);
}

}  // namespace morvela::testsupport
