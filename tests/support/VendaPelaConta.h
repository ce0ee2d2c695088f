#pragma once
// A stored sale paid at the amount its account asks: the order opened, each product rung up as item entry
// builds its line, the rows written again and the promotions tested as [F4]/[F10] does, then the sale's
// account (sale::completion::ContaDaVenda) gives the fee and the amount due for the screen's discount, the
// payments are that amount (the given rows first, the rest in cash, with change when more cash is handed),
// and the completion writes it all. A table handed over by the tables-and-tabs screen is rung and closed the
// same way. Nothing is inserted by hand.
//
//   testsupport::VendaDaConta v;
//   v.itens = {{5006, "1", "100,00"}};
//   const auto r = testsupport::GravaVendaPelaConta(banco, v);   // r.aPagar, r.cobrado
//
// Links: morvela_sale_completion, morvela_sale_lifecycle, morvela_sale_items.
//
// Include as: #include "tests/support/VendaPelaConta.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nfce/ImpostoSomado.h"
#include "sale/completion/ContaDaVenda.h"
#include "sale/items/ComandaVenda.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::testsupport {

struct ItemDaConta {
  int produto = 0;
  std::string quantidade = "1";
  std::string preco;  // empty: the product's PRECOVENDA
  std::string desconto = "0";
  std::string acrescimo = "0";  // a quote line's own addition
};

struct VendaDaConta {
  std::vector<ItemDaConta> itens;
  // What the payment screen takes off the order, each kind as the screen takes it: the order discount ([F5]/[F6]),
  // an exchange voucher ([F7]) and the card provider's discount (CartaoDaVendaGravada::desconto of a card in
  // `outras`); the completion receives each of them on its own.
  std::string descontoPedido = "0";
  std::string valeTroca = "0";
  std::string teleEntrega = "0";  // the delivery fee the sale charges (COBRA_TELE)
  bool cobraServico = false;      // COBRA_SERVICO with PERC_SERVICO
  std::string percServico = "10";
  bool orcamento = false;                       // the sale came from a quote
  std::string acrescimoOrcamento = "0";         // the quote's own addition
  bool semNFCe = false;                         // [F10]
  std::vector<PagamentoDaVendaGravada> outras;  // rows paid before the cash row (a card's through TEF when `tef`)
  std::string entregue;                         // cash handed; empty: the exact rest
  // A table or tab the tables-and-tabs screen handed over (USA_CARDAPIO): its lines rung as item entry rings
  // them, its service the sale's fee, the table cleaned up (or its parts still owed kept) with the sale.
  std::optional<sale::ComandaVenda> comanda;
  int qtdImpressoes = 0;                     // the persons' parts still to pay, this one included
  std::function<void(int numero)> aoLancar;  // with the lines rung (a part owed carried by this sale)
  db::DateTime quando = db::MakeDateTime(std::chrono::year{2026} / 3 / 10, std::chrono::hours{12});
};

struct VendaDaContaResultado {
  int numero = 0;
  Currency aPagar;    // the amount due the screen shows
  Currency cobrado;   // the payments less the change
  Currency recebido;  // what the payments took (sale::completion::Recebido)
  Currency troco;
  sale::completion::ResultadoGravacao gravacao;
};

inline VendaDaContaResultado GravaVendaPelaConta(db::Database& banco, const VendaDaConta& venda) {
  VendaDaContaResultado r;
  sale::VendaAberta aberta(banco);
  r.numero = detalhe::AbreVenda(aberta, "1", "001", venda.quando);
  sale::items::ProdutosDb produtos(banco);
  std::vector<ItemDaConta> lancados = venda.itens;
  Currency servicoComandas;
  if (venda.comanda) {
    for (const sale::ProdutoSelecionado& s : venda.comanda->Cds_Produtos_Selecionados)
      lancados.push_back({s.COD_PRODUTO, s.QTD.FormatBRNoGrouping(3), s.VALOR_UNIT.FormatBRNoGrouping(2)});
    for (const sale::LinhaMesa& l : venda.comanda->Cds_Mesa) servicoComandas += l.SERVICO;
  }
  if (venda.aoLancar) db::RunInUnitOfWork(banco, [&] { venda.aoLancar(r.numero); });
  for (const ItemDaConta& item : lancados) {
    sale::items::LinhaItem linha =
        detalhe::LinhaComoAEntrada(produtos, r.numero, item.produto, item.quantidade, item.preco, item.desconto);
    linha.ACRESCIMO = Currency::ParseBR(item.acrescimo);
    aberta.Itens.Acrescenta(linha);
  }

  sale::completion::VendaParaConcluir v;
  v.numeroPedido = r.numero;
  v.linhas = aberta.Itens.Linhas();
  v.codOperador = "1";
  v.pdv = "001";
  v.nomeComputador = "CAIXA01";
  v.semCupomNFCE = venda.semNFCe;
  v.origemOrcamento = venda.orcamento;
  if (venda.comanda) {
    v.fecharMesa = true;
    v.comanda.linhas = venda.comanda->Cds_Mesa;
    v.comanda.selecionados = venda.comanda->Cds_Produtos_Selecionados;
    v.qtdImpressoes = venda.qtdImpressoes;
  }
  sale::completion::ConfiguracaoConclusao config = sale::completion::LeConfiguracaoConclusao(banco);
  config.cobraServico = venda.cobraServico;
  config.percServico = Currency::ParseBR(venda.percServico);
  config.usaCardapio = venda.comanda.has_value();
  config.cobraTele = !Currency::ParseBR(venda.teleEntrega).IsZero();
  sale::completion::GanchosConclusao ganchos;
  ganchos.Emissao = std::make_shared<detalhe::EmissaoDepoisDoTeste>();
  detalhe::TelaPromocaoMuda tela;
  const sale::completion::ItensParaPagamento itens = sale::completion::PreparaItensParaPagamento(
      banco, config, v, [&] { return sale::items::TesteDePromocao(banco, r.numero, venda.quando, tela); }, ganchos);
  v.promocoes = itens.promocao.alteracoes;

  sale::completion::ValoresDaConta valores;
  valores.acrescimoOrcamento = Currency::ParseBR(venda.acrescimoOrcamento);
  valores.descontoNosItens = venda.orcamento;
  valores.servicoComandas = servicoComandas;
  valores.semNFCe = venda.semNFCe;
  valores.teleEntrega = Currency::ParseBR(venda.teleEntrega);
  const sale::completion::ContaDaVenda conta(
      config, itens.itens, valores,
      venda.semNFCe ? nfce::ImpostoSomado() : nfce::ImpostoSomado::DoPedido(banco, r.numero, v.codigoEmpresa));
  sale::completion::PagamentoConcluido p;
  p.descontoPedido = Currency::ParseBR(venda.descontoPedido);
  p.valeTroca = Currency::ParseBR(venda.valeTroca);
  for (const PagamentoDaVendaGravada& pg : venda.outras)
    if (pg.tef) p.descontoTEF += Currency::ParseBR(pg.cartao.desconto);
  p.txServico = conta.TaxaServico();
  p.teleEntrega = conta.TeleEntrega();
  r.aPagar = conta.APagar(sale::completion::ValoresDoPagamento(config, p));

  Currency pago;
  for (const PagamentoDaVendaGravada& pg : venda.outras) {
    const payment::FormaPagamento f = detalhe::FormaDaEspecie(banco, pg);
    pago += f.VALOR;
    p.formas.push_back(f);
    // A card through the TEF library (TIPO_TEF 2): its transaction stands with the sale.
    if (!pg.tef) continue;
    detalhe::LancaCartao(p, f, pg.cartao);
    config.tipoTef = 2;
  }
  payment::FormaPagamento dinheiro;
  dinheiro.CODIGO = 1;
  dinheiro.ESPECIE = "DINHEIRO";
  dinheiro.CODIGO_TPAG_XML = 1;
  dinheiro.VALOR = venda.entregue.empty() ? r.aPagar - pago : Currency::ParseBR(venda.entregue);
  if (!dinheiro.VALOR.IsZero()) p.formas.push_back(dinheiro);
  pago += dinheiro.VALOR;
  r.troco = pago - r.aPagar;
  r.cobrado = pago - r.troco;
  p.troco = r.troco;
  r.recebido = sale::completion::Recebido(p);
  r.gravacao = db::RunInUnitOfWork(
      banco, [&] { return sale::completion::GravaConclusao(banco, config, v, p, ganchos, venda.quando); });
  return r;
}

}  // namespace morvela::testsupport
