#pragma once
// A customer's account made the way the checkout makes it, for tests that need receivables in the database: a
// sale on account through the sale-on-account form's model (the customer preset, F8, F11) stored with the
// completion's writes in one unit of work, and a receipt of receivables rung into a sale as the receipt screens
// hand it over ("PAGAMENTO DE BOLETO"), paid and completed, so its settlement is the program's own. Nothing is
// inserted by hand.
//
//   const int venda = testsupport::VendeAPrazo(banco, 7, "100,00", quando);
//   customers::receber::Recebimento r{valor, cliente, titulos};
//   const testsupport::ReciboGravado g = testsupport::RecebeNaVenda(banco, r, {{1, "DINHEIRO", 1, "100,00"}}, "0");
//
// Links: morvela_customers_prazo, morvela_customers_receber, morvela_sale_completion, morvela_sale_lifecycle.
//
// Include as: #include "tests/support/LivroDoCliente.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "customers/prazo/ModeloVendaPrazo.h"
#include "customers/prazo/TitulosVenda.h"
#include "customers/receber/RecebimentoNaVenda.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Currency.h"
#include "sale/completion/ConclusaoVenda.h"
#include "sale/lifecycle/VendaAberta.h"

namespace morvela::testsupport {

struct FormaDoLivro {
  int codigo = 1;  // ESPECIE.CODIGO
  std::string especie = "DINHEIRO";
  int tpag = 1;  // NF-e payment code
  std::string valor;
};

namespace detalhe_livro {

inline sale::VendaAberta& Operador(sale::VendaAberta& v) {
  v.Operador.codOperador = "1";
  v.Operador.login = "CAIXA";
  v.Terminal.pdv = "001";
  v.Terminal.serie = "1";
  return v;
}

inline sale::completion::VendaParaConcluir Dados(const sale::VendaAberta& v) {
  sale::completion::VendaParaConcluir d;
  d.numeroPedido = v.NumeroPedido();
  d.linhas = v.Itens.Linhas();
  d.codOperador = "1";
  d.pdv = "001";
  d.nomeComputador = "CAIXA01";
  return d;
}

inline payment::FormaPagamento Forma(const FormaDoLivro& f) {
  payment::FormaPagamento r;
  r.CODIGO = f.codigo;
  r.ESPECIE = f.especie;
  r.CODIGO_TPAG_XML = f.tpag;
  r.VALOR = Currency::ParseBR(f.valor);
  return r;
}

}  // namespace detalhe_livro

// A sale of one typed-price line of `valor` put wholly on the account of `cliente`: the sale-on-account model
// with the customer preset (the limit off), its F8 and F11, then the title and the completion in one unit of
// work, due `prazoDias` days later ("Prazo:"). The order's number.
inline int VendeAPrazo(db::Database& banco, int cliente, const std::string& valor, db::DateTime quando,
                       const std::string& prazoDias = "30") {
  sale::VendaAberta aberta(banco);
  detalhe_livro::Operador(aberta);
  const int numero = aberta.Abre(quando);
  sale::items::LinhaItem l;
  l.NROPED = numero;
  l.DESCRICAO = "MERCADORIA A PRAZO";
  l.UNIDADE = "UN";
  l.QUANTIDADE = Currency::FromUnits(1);
  l.PRECO = l.TOTAL = l.VALOR_TOTAL = Currency::ParseBR(valor);
  l.PRECO_INFORMADO = "S";
  l.CFOP = "5102";
  l.CSOSN = "102";
  aberta.Itens.Acrescenta(l);

  customers::prazo::EntradaVendaPrazo e;
  e.numeroPedido = numero;
  e.codigoCliente = std::to_string(cliente);
  e.Edt_Total_Venda = e.Edt_Valor_Pagar = Currency::ParseBR(valor).FormatBRNoGrouping();
  e.Edt_valor_pago = "0,00";
  e.vlPrazo = Currency::ParseBR(valor);
  customers::prazo::ConfiguracaoVendaPrazo config = customers::prazo::LeConfiguracaoVendaPrazo(banco);
  config.BLOQUEIO_CLIENTE = false;
  customers::prazo::ModeloVendaPrazo prazo(banco, config, e, {});
  prazo.Mostra();
  prazo.Edt_Intervalo = prazoDias;
  const db::Date hoje = db::DatePart(quando);
  if (!prazo.Calcula(hoje)) throw std::runtime_error("a venda a prazo não calculou a parcela");
  const customers::prazo::VendaPrazoDevolvida d = prazo.Finaliza(hoje);
  if (!d.titulo) throw std::runtime_error("a venda a prazo não devolveu o título");

  sale::completion::VendaParaConcluir v = detalhe_livro::Dados(aberta);
  v.semCupomNFCE = true;  // [F10]: the order on account without a note
  const sale::completion::ConfiguracaoConclusao cc = sale::completion::LeConfiguracaoConclusao(banco);
  sale::completion::PagamentoConcluido p;
  p.formas = {detalhe_livro::Forma({5, "CREDIARIO", 5, valor})};
  p.controleParcelado = d.controle_parcelado;
  p.cliente = d.cliente;
  customers::prazo::GravaPagamentoComTitulo(banco, d.titulo, e.vlPrazo,
                                            [&] { sale::completion::GravaConclusao(banco, cc, v, p, {}, quando); });
  return numero;
}

struct ReciboGravado {
  int numero = 0;
  Currency cobrado;  // what the sale charged: the receipt line's total
  sale::completion::ResultadoGravacao gravacao;
};

// The receipt `r` rung into a new sale as the receipt screens hand it over (the line, the customer, the amount
// and the titles the settlement reads), paid with `formas` and `troco` and completed. Titles mode or current
// account follows TBCONFIGURACOES TIPO_CR, as in the program. `desconto`: the payment screen's discount.
// `semNFCe`: finished by [F10].
inline ReciboGravado RecebeNaVenda(db::Database& banco, const customers::receber::Recebimento& r,
                                   const std::vector<FormaDoLivro>& formas, const std::string& troco,
                                   db::DateTime quando, const std::string& desconto = "0", bool semNFCe = false) {
  sale::VendaAberta aberta(banco);
  detalhe_livro::Operador(aberta);
  ReciboGravado g;
  g.numero = aberta.Abre(quando);
  const sale::items::LinhaItem linha = customers::receber::LinhaPagamentoBoleto(g.numero, r.valor);
  g.cobrado = linha.TOTAL;
  aberta.Itens.Acrescenta(linha);

  sale::completion::VendaParaConcluir v = detalhe_livro::Dados(aberta);
  v.pagamentoBoleto = true;
  v.semCupomNFCE = semNFCe;
  v.vlContasReceber = r.valor;
  v.titulos = r.titulos;
  const sale::completion::ConfiguracaoConclusao cc = sale::completion::LeConfiguracaoConclusao(banco);
  sale::completion::PagamentoConcluido p;
  for (const FormaDoLivro& f : formas) p.formas.push_back(detalhe_livro::Forma(f));
  p.troco = Currency::ParseBR(troco);
  p.descontoPedido = Currency::ParseBR(desconto);
  p.cliente.codigo = std::to_string(r.cliente.CODIGO);
  p.cliente.nome = r.cliente.NOME;
  g.gravacao =
      db::RunInUnitOfWork(banco, [&] { return sale::completion::GravaConclusao(banco, cc, v, p, {}, quando); });
  return g;
}

}  // namespace morvela::testsupport
