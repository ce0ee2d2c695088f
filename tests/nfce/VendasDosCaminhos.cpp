#include "VendasDosCaminhos.h"

#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::nfce::test {

namespace {

LinhaTeste Linha(int produto, const char* quantidade, const char* preco, const char* desconto) {
  LinhaTeste l;
  l.produto = produto;
  l.quantidade = quantidade;
  l.preco = preco;
  l.desconto = desconto;
  return l;
}

PagamentoTeste Pagamento(int especie, const char* valor, const char* troco = "0") {
  PagamentoTeste p;
  p.especie = especie;
  p.valor = valor;
  p.troco = troco;
  return p;
}

}  // namespace

int GravaVendaDoCaminho(db::Database& db, FormaDesconto forma) {
  const bool doPedido = forma == FormaDesconto::DoPedido;
  VendaTeste v;
  // 30.00 (CST 00), 40.00 (CST 20, reduced base), 30.00 (CST 00): 100.00 of products.
  v.linhas = {Linha(5001, "2", "15.00", doPedido ? "0" : "3.00"), Linha(5002, "1", "40.00", doPedido ? "0" : "2.50"),
              Linha(5007, "3", "10.00", "0")};
  // The payment screen takes no discount of its own beside the lines' (the completion stores theirs on the order).
  v.descontoPedido = doPedido ? "10.00" : "0";
  v.taxaServico = doPedido ? "5.00" : "4.00";
  PagamentoTeste cartao = Pagamento(3, "50.00");
  cartao.tef = true;
  cartao.nsu = "654321";
  cartao.rede = "Visa";
  cartao.cnpjCredenciadora = "01027058000191";
  // 95.00 or 98.50 to pay: a meal voucher, the card and cash with its change.
  v.pagamentos = {Pagamento(10, "20.00"), cartao, Pagamento(1, "30.00", doPedido ? "5.00" : "1.50")};
  const int numero = GravaVenda(db, v);
  db::RunInUnitOfWork(db, [&] {
    // The emitter in the regular regime, so the items carry their own ICMS base.
    db::Query e(db);
    e.SQL.Add("update TEMPRESA set CRT = '3' where CODIGO = 1");
    e.ExecSQL();
  });
  return numero;
}

DadosVenda DadosDoCaminho(int pedido, FormaDesconto forma) {
  DadosVenda d;
  d.numeroPedido = pedido;
  d.EdtNomeOper = "CAIXA";
  d.Controle_Desconto_Item = forma == FormaDesconto::NasLinhas;
  d.Taxa_Servico = Currency::ParsePlain(forma == FormaDesconto::DoPedido ? "5.00" : "4.00");
  return d;
}

}  // namespace morvela::nfce::test
