#pragma once
// A stored sale made the way the checkout makes it, for tests that need sales in the database: the order opened
// ([F1]), each product rung up as item entry builds its line (journaled), the rows written again and the
// promotions tested as [F4]/[F10] does before the payment screen, then the completion's writes for the payment,
// committed. Nothing is inserted by hand, so the rows are exactly what the program stores.
//
//   testsupport::VendaGravada v;
//   v.itens = {{101, "2", "50,00"}};
//   v.descontoPedido = "10,00";
//   v.pagamentos = {{1, "DINHEIRO", 1, "90,00"}};
//   v.semNFCe = true;                                   // [F10]
//   const int numero = testsupport::GravaVendaPelaConclusao(banco, v).numero;
//
// Links: morvela_sale_completion, morvela_sale_lifecycle, morvela_sale_items.
//
// Include as: #include "tests/support/VendaGravadaPelaConclusao.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Currency.h"
#include "sale/completion/ConclusaoVenda.h"
#include "sale/items/LinhaItem.h"
#include "sale/items/ProdutosDb.h"
#include "sale/items/Promocoes.h"
#include "sale/lifecycle/VendaAberta.h"

namespace morvela::testsupport {

struct ItemDaVendaGravada {
  int produto = 0;
  std::string quantidade = "1";
  std::string preco;  // empty: the product's PRECOVENDA; another price as a quote or a typed price brings it
  std::string desconto = "0";
  bool precoInformado = false;  // the price was typed (a row of its own)
};

struct PagamentoDaVendaGravada {
  int codigo = 1;  // ESPECIE.CODIGO
  std::string especie = "DINHEIRO";
  int tpag = 1;  // NF-e payment code
  std::string valor;
};

struct VendaGravada {
  std::vector<ItemDaVendaGravada> itens;
  std::string descontoPedido = "0";  // the payment screen's discount on the order
  std::string taxaServico = "0";     // the payment screen's service fee
  std::vector<PagamentoDaVendaGravada> pagamentos;
  std::string troco = "0";
  std::string cliente;   // CLIENTES.CODIGO; empty: no customer
  bool semNFCe = false;  // [F10]: the order without a note
  db::DateTime quando = db::MakeDateTime(std::chrono::year{2026} / 3 / 10, std::chrono::hours{12});
};

struct VendaGravadaResultado {
  int numero = 0;
  sale::items::ResultadoPromocao promocao;  // what the promotion test wrote before the payment
  sale::completion::ResultadoGravacao gravacao;
  Currency cobrado;  // the payments less the change: what the customer paid
};

namespace detalhe {

// The promotion test's window: nothing to show in a stored sale; a refusal or a warning fails the build.
struct TelaPromocaoMuda : sale::items::TelaPromocao {
  void MensagemPromocao(const std::vector<std::string>& linhas) override {
    throw std::runtime_error("promoção recusada: " + (linhas.empty() ? std::string() : linhas.front()));
  }
  void Mensagem(const std::string& texto) override { throw std::runtime_error(texto); }
  void Log(const std::string&) override {}
};

}  // namespace detalhe

inline VendaGravadaResultado GravaVendaPelaConclusao(db::Database& banco, const VendaGravada& venda) {
  VendaGravadaResultado r;
  sale::VendaAberta aberta(banco);
  aberta.Operador.codOperador = "1";
  aberta.Operador.login = "CAIXA";
  aberta.Terminal.pdv = "001";
  aberta.Terminal.serie = "1";
  r.numero = aberta.Abre(venda.quando);

  sale::items::ProdutosDb produtos(banco);
  for (const ItemDaVendaGravada& item : venda.itens) {
    const auto produto = produtos.BuscaPorCodigo(item.produto);
    if (!produto) throw std::runtime_error("produto " + std::to_string(item.produto) + " não cadastrado");
    sale::items::DadosLinha d;
    d.nroped = r.numero;
    d.quantidade = Currency::ParseBR(item.quantidade);
    d.valorUnitario = item.preco.empty() ? produto->PRECOVENDA : Currency::ParseBR(item.preco);
    d.desconto = Currency::ParseBR(item.desconto);
    d.cfop = "5102";
    d.pesado = produto->UNIDADE == "KG";
    d.precoInformado = item.precoInformado;
    sale::items::LinhaItem linha = sale::items::MontaLinha(*produto, d);
    linha.DESCRICAO = produto->DESCRICAO;
    aberta.Itens.Acrescenta(linha);
  }

  sale::completion::VendaParaConcluir v;
  v.numeroPedido = r.numero;
  v.linhas = aberta.Itens.Linhas();
  v.codOperador = "1";
  v.pdv = "001";
  v.nomeComputador = "CAIXA01";
  v.semCupomNFCE = venda.semNFCe;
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
    p.formas.push_back(f);
    r.cobrado += f.VALOR;
  }
  p.troco = Currency::ParseBR(venda.troco);
  r.cobrado -= p.troco;
  p.descontoTotal = Currency::ParseBR(venda.descontoPedido);
  p.txServico = Currency::ParseBR(venda.taxaServico);
  p.cliente.codigo = venda.cliente;
  r.gravacao = db::RunInUnitOfWork(
      banco, [&] { return sale::completion::GravaConclusao(banco, config, v, p, ganchos, venda.quando); });
  return r;
}

}  // namespace morvela::testsupport
