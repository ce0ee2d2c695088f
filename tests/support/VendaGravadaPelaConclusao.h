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
// What the sale must obey afterwards: testsupport::ContasDaVenda(banco, numero) reads the order's total, the
// sum of its rows net of their discounts and fees and the sum of its cash rows less the change.
//
// Links: morvela_sale_completion, morvela_sale_lifecycle, morvela_sale_items, morvela_customers_prazo.
//
// Include as: #include "tests/support/VendaGravadaPelaConclusao.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "customers/prazo/TitulosVenda.h"
#include "nfce/EmissaoNFCe.h"
#include "payment/record/VendaClass.h"
#include "payment/tef/TransacoesTEF.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Currency.h"
#include "platform/types/Numeros.h"
#include "sale/completion/ConclusaoVenda.h"
#include "sale/items/LinhaItem.h"
#include "sale/items/ProdutosDb.h"
#include "sale/items/Promocoes.h"
#include "sale/lifecycle/VendaAberta.h"

namespace morvela::testsupport {

struct ItemDaVendaGravada {
  int produto = 0;
  std::string quantidade = "1";
  std::string preco{};          // empty: the product's PRECOVENDA; another price as a quote or a typed price brings it
  std::string desconto = "0";   // the line's own discount, typed at item entry
  bool precoInformado = false;  // the price was typed (a row of its own)
};

// A card paid through the TEF integration and approved: its transaction stands with the sale.
struct CartaoDaVendaGravada {
  std::string tipo = "03";  // the provider's payment type: "03" credit, "04" debit, "05" PIX, "06" voucher
  std::string nsu;
  std::string rede;
  std::string cnpjCredenciadora;
  std::string saque = "0";  // cash handed to the customer on the card (the card is charged for it too)
  // The provider's surcharge added to the card's charge (no withdrawal): taken on the card, no payment of the sale.
  std::string acrescimo = "0";
  // The provider's discount on the card: it lowers the amount due, an order-level discount of its own kind.
  std::string desconto = "0";
};

struct PagamentoDaVendaGravada {
  int codigo = 1;       // ESPECIE.CODIGO
  std::string especie;  // empty: the kind's ESPECIE
  int tpag = 0;         // NF-e payment code; 0: the kind's CODIGO_TPAG_XML
  std::string valor;    // what the payment grid holds for the kind
  bool tef = false;     // the kind's amount was paid by the card below
  CartaoDaVendaGravada cartao{};
};

struct VendaGravada {
  std::vector<ItemDaVendaGravada> itens;
  std::string descontoPedido = "0";  // the payment screen's discount on the order ([F5]/[F6])
  std::string valeTroca = "0";       // an exchange voucher ([F7]) taken off the order
  std::string taxaServico = "0";     // the payment screen's service fee
  std::string teleEntrega = "0";     // the delivery fee the payment screen charges (COBRA_TELE)
  // A delivered sale: the delivery's row written for the order inside the completion's unit of work, as the
  // program's wiring writes the delivery the form recorded (GanchosConclusao::GravaTeleEntrega).
  std::function<void(std::int32_t pedido)> gravaTeleEntrega;
  // What the payment screen's [F4] writes with the payment, in the completion's unit of work (the vouchers it marks
  // received for the order: payment::MarcaValeTrocaRecebido, payment::MarcaValePresenteRecebido).
  std::function<void(std::int32_t pedido)> noPagamento;
  // The terminal's stock lowered for the order, as the program's wiring gives the completion
  // (GanchosConclusao::AtualizaSaldo_Deposito, stock::AtualizaSaldo_Deposito); empty: the stock is left alone.
  std::function<void(std::int32_t pedido)> baixaEstoque;
  std::vector<PagamentoDaVendaGravada> pagamentos;
  std::string troco = "0";
  std::string cliente;       // CLIENTES.CODIGO; empty: no customer
  bool usaCashback = false;  // the customer earns cashback in this sale (USA_CASHBACK, Usa_CashBack)
  bool semNFCe = false;      // [F10]: the order without a note
  bool aPrazo = false;       // the payment screen put part of it on account (controle_parcelado)
  // What the sale on account (F3 - Crediário) left for the customer: its title, stored with the payment's writes.
  std::string valorPrazo = "0";  // 0: no title
  db::Date vencimento = std::chrono::year{2026} / 4 / 10;
  // The sale was loaded from these quotes (the last one names the order).
  std::vector<std::int32_t> orcamentos;
  // The sale pays receivables of the customer: these titles (their total is what the sale charges), or, with
  // no title named, this amount on the customer's account.
  std::vector<sale::TituloPago> titulos;
  std::string contasReceber = "0";
  std::string pdv = "001";
  std::string codOperador = "1";
  std::string codigoEmpresa = "1";  // TEMPRESA of the emitter (Codigo_Empresa)
  db::DateTime quando = db::MakeDateTime(std::chrono::year{2026} / 3 / 10, std::chrono::hours{12});
  // The terminal's settings as the completion reads them, changed for this sale (e.g. TIPO_TEF).
  std::function<void(sale::completion::ConfiguracaoConclusao&)> configuracao;
  // The terminal's NFC-e emission, whose settings the completion checks the sale's note with before it commits;
  // empty: one without settings of its own (the default check), which never issues the note.
  std::shared_ptr<nfce::EmissaoNFCe> emissao;
};

struct VendaGravadaResultado {
  int numero = 0;
  sale::items::ResultadoPromocao promocao;  // what the promotion test wrote before the payment
  sale::completion::ResultadoGravacao gravacao;
  Currency cobrado;  // the payments less the change: what the customer paid
};

// What the stored sale's figures add up to.
struct ContasDaVendaGravada {
  Currency vlTotal;        // PEDIDOS.VL_TOTAL
  Currency vlProd;         // PEDIDOS.VL_PROD
  Currency itensLiquidos;  // Σ ITENS price × quantity (rounded as the line is) − DESCONTO + ACRESCIMO
  Currency itensBrutos;    // Σ ITENS price × quantity
  Currency itensImposto;   // Σ ITENS VL_ICMS_ST: the tax the note adds to its total, charged with the sale
  // What the shop kept of the sale: Σ CAIXA money in ('C', a card provider's surcharge left out) less the cash a
  // card withdrawal handed out ('S') less the change.
  Currency caixa;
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

// The terminal issues notes, as the program's does: the completion checks the sale's note before it commits. The
// note itself is the test's to send afterwards (the builder stops at the commit).
struct EmissaoDepoisDoTeste : nfce::EmissaoNFCe {
  nfce::ResultadoEmissao EnviarNFCe(const nfce::DadosVenda&) override {
    throw std::logic_error("o construtor da venda não emite a nota");
  }
};

// A payment kind as the payment screen loads it from ESPECIE.
inline payment::FormaPagamento FormaDaEspecie(db::Database& banco, const PagamentoDaVendaGravada& pg) {
  payment::FormaPagamento f;
  f.CODIGO = pg.codigo;
  f.ESPECIE = pg.especie;
  f.CODIGO_TPAG_XML = pg.tpag;
  if (f.ESPECIE.empty() || f.CODIGO_TPAG_XML == 0) {
    db::Query q(banco);
    q.SQL.Add("select * from ESPECIE where CODIGO = :C");
    q.ParamByName("C").AsInteger(pg.codigo);
    q.Open();
    if (q.Eof()) throw std::runtime_error("espécie " + std::to_string(pg.codigo) + " não cadastrada");
    if (f.ESPECIE.empty()) f.ESPECIE = db::Texto(q, "ESPECIE");
    if (f.CODIGO_TPAG_XML == 0 && q.FindField("CODIGO_TPAG_XML")) {
      const std::string t = db::Texto(q, "CODIGO_TPAG_XML");
      f.CODIGO_TPAG_XML = t.empty() ? pg.codigo : std::stoi(t);
    }
    if (f.CODIGO_TPAG_XML == 0) f.CODIGO_TPAG_XML = pg.codigo;
  }
  f.VALOR = Currency::ParseBR(pg.valor);
  return f;
}

// Opens a sale at terminal `pdv` for operator `codOperador`, as the sale screen's start does; its order number.
inline std::int32_t AbreVenda(sale::VendaAberta& aberta, const std::string& codOperador, const std::string& pdv,
                              db::DateTime quando) {
  aberta.Operador.codOperador = codOperador;
  aberta.Operador.login = "CAIXA";
  aberta.Terminal.pdv = pdv;
  aberta.Terminal.serie = "1";
  return aberta.Abre(quando);
}

// A line of order `pedido` as item entry builds it: the product's price unless another is given, its CFOP and
// ICMS rate, weighed when its unit is KG.
inline sale::items::LinhaItem LinhaComoAEntrada(sale::items::ProdutosDb& produtos, std::int32_t pedido, int codigo,
                                                const std::string& quantidade, const std::string& preco,
                                                const std::string& desconto, bool precoInformado = false,
                                                bool usaCashback = false) {
  const auto produto = produtos.BuscaPorCodigo(codigo);
  if (!produto) throw std::runtime_error("produto " + std::to_string(codigo) + " não cadastrado");
  sale::items::DadosLinha d;
  d.nroped = pedido;
  d.quantidade = Currency::ParseBR(quantidade);
  d.valorUnitario = preco.empty() ? produto->PRECOVENDA : Currency::ParseBR(preco);
  d.desconto = Currency::ParseBR(desconto);
  d.cfop = produto->CFOP_SAIDA_DENTRO.empty() ? "5102" : produto->CFOP_SAIDA_DENTRO;
  d.aliqIcms = produto->ICMS;
  d.pesado = produto->UNIDADE == "KG";
  d.precoInformado = precoInformado;
  d.usaCashback = usaCashback;
  sale::items::LinhaItem linha = sale::items::MontaLinha(*produto, d);
  linha.DESCRICAO = produto->DESCRICAO;
  return linha;
}

// The card of payment `f` as the TEF integration leaves it: the transaction that stands and the record's payment.
inline void LancaCartao(sale::completion::PagamentoConcluido& p, const payment::FormaPagamento& f,
                        const CartaoDaVendaGravada& cartao) {
  const Currency saque = Currency::ParseBR(cartao.saque);
  const Currency acrescimo = Currency::ParseBR(cartao.acrescimo);
  payment::TransacaoCartao t;
  t.TipoPagamento = cartao.tipo;
  t.TPag = f.CODIGO_TPAG_XML;
  t.Descricao = payment::DescricaoTipoPagamento(cartao.tipo);
  t.ValorVenda = f.VALOR;
  t.ValorCartao = f.VALOR + saque + acrescimo;
  t.Saque = saque;
  t.Desconto = Currency::ParseBR(cartao.desconto);
  t.NSU = cartao.nsu;
  t.Rede = cartao.rede;
  t.CNPJCredenciadora = cartao.cnpjCredenciadora;
  t.Confirmada = true;
  p.transacoesTEF.push_back(t);
  payment::TPagamento c;
  c.TipoPagamento = cartao.tipo;
  c.ValorPago = f.VALOR + saque;
  c.Saque = saque;
  c.Acrescimo = acrescimo;
  c.NSU = cartao.nsu;
  c.Rede = cartao.rede;
  c.RedeCNPJ = cartao.cnpjCredenciadora;
  c.Confirmada = true;
  p.cartoes.push_back(c);
  p.transacaoTEF = true;
}

}  // namespace detalhe

inline VendaGravadaResultado GravaVendaPelaConclusao(db::Database& banco, const VendaGravada& venda) {
  VendaGravadaResultado r;
  sale::VendaAberta aberta(banco);
  r.numero = detalhe::AbreVenda(aberta, venda.codOperador, venda.pdv, venda.quando);
  sale::items::ProdutosDb produtos(banco);
  for (const ItemDaVendaGravada& item : venda.itens)
    aberta.Itens.Acrescenta(detalhe::LinhaComoAEntrada(produtos, r.numero, item.produto, item.quantidade, item.preco,
                                                       item.desconto, item.precoInformado, venda.usaCashback));

  sale::completion::VendaParaConcluir v;
  v.numeroPedido = r.numero;
  v.linhas = aberta.Itens.Linhas();
  v.codOperador = venda.codOperador;
  v.pdv = venda.pdv;
  v.nomeComputador = "CAIXA01";
  v.codigoEmpresa = venda.codigoEmpresa;
  v.semCupomNFCE = venda.semNFCe;
  v.usaCashback = venda.usaCashback;
  v.temTeleEntrega = static_cast<bool>(venda.gravaTeleEntrega);
  if (!venda.orcamentos.empty()) {
    v.origemOrcamento = true;
    v.orcamentos = venda.orcamentos;
    v.codigoOrcamento = std::to_string(venda.orcamentos.back());
  }
  v.vlContasReceber = Currency::ParseBR(venda.contasReceber);
  v.titulos = venda.titulos;
  for (const sale::TituloPago& t : venda.titulos) v.vlContasReceber += t.Valor;
  v.pagamentoBoleto = !v.vlContasReceber.IsZero();
  sale::completion::ConfiguracaoConclusao config = sale::completion::LeConfiguracaoConclusao(banco);
  // Cards through the TEF library (TIPO_TEF 2): the completion records their TEF rows.
  for (const PagamentoDaVendaGravada& pg : venda.pagamentos)
    if (pg.tef) config.tipoTef = 2;
  if (venda.configuracao) venda.configuracao(config);
  sale::completion::GanchosConclusao ganchos;
  ganchos.GravaTeleEntrega = venda.gravaTeleEntrega;
  ganchos.AtualizaSaldo_Deposito = venda.baixaEstoque;
  ganchos.Emissao = venda.emissao ? venda.emissao : std::make_shared<detalhe::EmissaoDepoisDoTeste>();
  detalhe::TelaPromocaoMuda tela;
  const sale::completion::ItensParaPagamento itens = sale::completion::PreparaItensParaPagamento(
      banco, config, v, [&] { return sale::items::TesteDePromocao(banco, r.numero, venda.quando, tela); }, ganchos);
  r.promocao = itens.promocao;
  v.promocoes = itens.promocao.alteracoes;

  sale::completion::PagamentoConcluido p;
  for (const PagamentoDaVendaGravada& pg : venda.pagamentos) {
    const payment::FormaPagamento f = detalhe::FormaDaEspecie(banco, pg);
    p.formas.push_back(f);
    r.cobrado += f.VALOR;
    if (!pg.tef) continue;
    detalhe::LancaCartao(p, f, pg.cartao);
    p.descontoTEF += Currency::ParseBR(pg.cartao.desconto);
  }
  p.troco = Currency::ParseBR(venda.troco);
  r.cobrado -= p.troco;
  p.descontoPedido = Currency::ParseBR(venda.descontoPedido);
  p.valeTroca = Currency::ParseBR(venda.valeTroca);
  p.txServico = Currency::ParseBR(venda.taxaServico);
  p.teleEntrega = Currency::ParseBR(venda.teleEntrega);
  p.controleParcelado = venda.aPrazo;
  p.cliente.codigo = venda.cliente;
  std::optional<customers::prazo::TituloVenda> titulo;
  const Currency vlPrazo = Currency::ParseBR(venda.valorPrazo);
  if (!vlPrazo.IsZero()) {
    customers::prazo::TituloVenda t;
    t.COD_CONTROLE = customers::prazo::ProximoNumeroTitulo(banco);
    t.NROPED = r.numero;
    t.CODCLIENTE = std::stoi(venda.cliente);
    t.VENCIMENTO = venda.vencimento;
    t.DT_LANCAMENTO = db::DatePart(venda.quando);
    t.VL_TOTAL = vlPrazo;
    titulo = t;
  }
  customers::prazo::GravaPagamentoComTitulo(banco, titulo, vlPrazo, [&] {
    if (venda.noPagamento) venda.noPagamento(r.numero);
    r.gravacao = sale::completion::GravaConclusao(banco, config, v, p, ganchos, venda.quando);
  });
  return r;
}

inline ContasDaVendaGravada ContasDaVenda(db::Database& banco, int numero) {
  ContasDaVendaGravada c;
  db::Query p(banco);
  p.SQL.Add("select VL_TOTAL, VL_PROD from PEDIDOS where NUMERO = :N");
  p.ParamByName("N").AsInteger(numero);
  p.Open();
  if (p.Eof()) throw std::runtime_error("pedido " + std::to_string(numero) + " não gravado");
  c.vlTotal = db::Dinheiro(p, "VL_TOTAL", db::Coluna::Opcional);
  c.vlProd = db::Dinheiro(p, "VL_PROD", db::Coluna::Opcional);
  db::Query i(banco);
  i.SQL.Add("select PRECO, QUANTIDADE, DESCONTO, ACRESCIMO, VL_ICMS_ST from ITENS where NROPED = :N");
  i.ParamByName("N").AsInteger(numero);
  i.Open();
  for (; !i.Eof(); i.Next()) {
    const Currency bruto = TotalDaLinha(db::Dinheiro(i, "PRECO"), db::Dinheiro(i, "QUANTIDADE"));
    c.itensBrutos += bruto;
    c.itensLiquidos +=
        bruto - db::Dinheiro(i, "DESCONTO", db::Coluna::Opcional) + db::Dinheiro(i, "ACRESCIMO", db::Coluna::Opcional);
    c.itensImposto += db::Dinheiro(i, "VL_ICMS_ST", db::Coluna::Opcional);
  }
  db::Query x(banco);
  // A provider's surcharge on a card is taken with the card but is no money of the sale.
  x.SQL.Add("select TIPO, VALOR, TROCO from CAIXA where COD_PEDIDO = :N and TIPO in ('C', 'S')");
  x.SQL.Add(std::string("  and coalesce(DESC_TIPO, '') <> '") + payment::kDescAcrescimoTEF + "'");
  x.ParamByName("N").AsInteger(numero);
  x.Open();
  for (; !x.Eof(); x.Next()) {
    const Currency valor = db::Dinheiro(x, "VALOR", db::Coluna::Opcional);
    c.caixa += (db::Texto(x, "TIPO") == "S" ? -valor : valor) - db::Dinheiro(x, "TROCO", db::Coluna::Opcional);
  }
  return c;
}

}  // namespace morvela::testsupport
