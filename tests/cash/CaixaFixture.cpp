#include "CaixaFixture.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "cash/FechamentoOperador.h"
#include "cash/LancamentoCaixa.h"
#include "nfce/cancelamento/EstornoPedido.h"
#include "payment/smarttef/AprovacaoSmartTEF.h"
#include "payment/smarttef/DadosSmartTEF.h"
#include "payment/smarttef/TSmartTEFIntegracao.h"
#include "payment/tef/TransacoesTEF.h"
#include "platform/print/report/Renderizador.h"
#include "platform/types/Clock.h"
#include "tests/payment/smarttef/DuploSmartTEF.h"
#include "tests/support/NotaNoPedido.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::cash::teste {

namespace {

const char* kCadastros[] = {
    "insert into ESPECIE (CODIGO, ESPECIE, ATIVA) values (1, 'DINHEIRO', 'S')",
    "insert into ESPECIE (CODIGO, ESPECIE, ATIVA) values (3, 'CARTAO CREDITO', 'S')",
    "insert into ESPECIE (CODIGO, ESPECIE, ATIVA) values (4, 'CARTAO DEBITO', 'S')",
    "insert into ESPECIE (CODIGO, ESPECIE, ATIVA) values (5, 'CREDIARIO', 'S')",
    "insert into ESPECIE (CODIGO, ESPECIE, ATIVA) values (12, 'VALE PRESENTE', 'S')",
    // A kind the shop registered itself (codes from 100 on).
    "insert into ESPECIE (CODIGO, ESPECIE, FORMA_XML, CODIGO_TPAG_XML, ATIVA) values (120, 'PIX DA LOJA', "
    "'Pagamento Instantâneo (PIX)', '17', 'S')",
    "insert into TEMPRESA (CODIGO, EMPRESA, FANTASIA, RUA, NUMERO, BAIRRO, CIDADE, ESTADO, CEP, TELEFONE, CGC, "
    "INSCRICAO) values (1, 'COMERCIO DE ALIMENTOS BOM PRECO LTDA', 'MERCADO BOM PRECO', 'RUA DAS FLORES', 120, "
    "'CENTRO', 'PORTO ALEGRE', 'RS', '90010-150', '5132215566', '11222333000181', '0961234567')",
};

// The product every sale of the day rings up, at the price each sale types.
const char* kProduto =
    "update or insert into PRODUTOS (CODIGO, DESCRICAO, UNIDADE, STATUS, PRECOVENDA, CSOSN, CFOP_SAIDA_DENTRO) "
    "values (9901, 'MERCADORIA DO DIA', 'UN', 'A', 1, '102', '5102') matching (CODIGO)";

// The SmartTEF service on loopback, one for the run.
smarttefteste::Duplo& ServicoSmartTEF() {
  static smarttefteste::Duplo duplo;
  return duplo;
}

// A SmartTEF card of 40,00 approved by the service for order `pedido` and refunded there before the sale was paid
// in cash: it paid nothing. Its TEF row is written as the payment screen writes it at approval (at the fixture
// day's `quando`, the clock held there) and marked as the refund marks it once the service reports it refunded.
void CartaoSmartTEFEstornado(db::Database& d, int pedido, db::DateTime quando) {
  payment::TSmartTEFIntegracao servico(ServicoSmartTEF().Endereco());
  servico.Config = smarttefteste::Duplo::Configuracao();
  const payment::TResultadoPagamento criada = servico.CriarOrdem(
      Currency::FromUnits(40), payment::TSmartTEFTipoPagamento::tpCredito, 1, payment::TSmartTEFTipoOrdem::toCRD_UNICO,
      payment::TSmartTEFTipoJuros::tjCliente, "SN-0001", kOperador, "", "");
  const payment::TResultadoPagamento aprovada = servico.ConsultarOrdem(criada.PaymentIdentifier);
  if (!aprovada.Aprovado) throw std::runtime_error("o cartão SmartTEF não foi aprovado: " + aprovada.MensagemErro);
  payment::VendaSmartTEF venda;
  venda.NumeroPedido = pedido;
  venda.PDV = kTerminal;
  venda.Terminal = {1, "CAIXA 1", "SN-0001"};
  venda.PaymentIdentifier = criada.PaymentIdentifier;
  {
    const auto instante = testsupport::detalhe::InstanteLocal(quando);
    clock::ScopedSource relogio([instante] { return instante; });
    payment::GravaTabelaTEF(d, {payment::LinhaTEFSmartTEF(aprovada, Currency::FromUnits(40), venda)});
  }
  if (!servico.EstornarOrdem(criada.PaymentIdentifier).Aprovado)
    throw std::runtime_error("o estorno SmartTEF foi recusado");
  for (int i = 0; servico.ConsultarOrdem(criada.PaymentIdentifier).Status != "REFUNDED"; ++i)
    if (i == 5) throw std::runtime_error("o cartão SmartTEF não foi estornado");
  if (!payment::MarcarTEFEstornado(d, aprovada.NSU, 1, criada.PaymentIdentifier))
    throw std::runtime_error("a linha TEF do cartão SmartTEF não foi marcada");
}

testsupport::PagamentoDaVendaGravada Pago(int especie, const char* valor) {
  testsupport::PagamentoDaVendaGravada p;
  p.codigo = especie;
  p.valor = valor;
  return p;
}

testsupport::PagamentoDaVendaGravada Cartao(int especie, const char* valor, const char* rede, const char* nsu,
                                            const char* saque = "0") {
  testsupport::PagamentoDaVendaGravada p = Pago(especie, valor);
  p.tef = true;
  p.cartao.tipo = especie == 4 ? "04" : "03";
  p.cartao.rede = rede;
  p.cartao.nsu = nsu;
  p.cartao.saque = saque;
  return p;
}

struct Venda {
  const char* produtos;  // what the line charges
  std::vector<testsupport::PagamentoDaVendaGravada> pagamentos;
  const char* troco = "0";
  const char* status = "ENVIADA";  // what the note's emission leaves on the order; null: none yet
  int terminal = kTerminal;
  int operador = kOperador;
};

// A sale of the day completed by the checkout ([F4]) at `quando`, with the status its note's emission left.
int Vende(db::Database& d, const Venda& v, db::DateTime quando, const char* desconto = "0", const char* taxa = "0") {
  testsupport::VendaGravada venda;
  venda.itens = {{9901, "1", v.produtos}};
  venda.pagamentos = v.pagamentos;
  venda.troco = v.troco;
  venda.descontoPedido = desconto;
  venda.taxaServico = taxa;
  venda.pdv = std::to_string(v.terminal);
  venda.codOperador = std::to_string(v.operador);
  venda.quando = quando;
  const int numero = testsupport::GravaVendaPelaConclusao(d, venda).numero;
  if (v.status) Emitida(d, numero, v.status, quando);
  return numero;
}

// A cash entry of the fiscal menu, as its dialog stores it.
void Lanca(db::Database& d, const char* descTipo, const char* valor, db::Date dia, int terminal = kTerminal) {
  NovoLancamento l;
  l.tipo = *TipoPorDescricao(descTipo);
  l.dia = dia;
  l.operador = kOperador;
  l.terminal = terminal;
  l.valor = Currency::ParseBR(valor);
  l.historico = HistoricoComHora(descTipo, "12:00:00").texto;
  l.hostName = "CAIXA01";
  GravaLancamento(d, l);
}

db::DateTime As(db::Date dia, int hora, int minuto = 0) {
  return db::MakeDateTime(dia, std::chrono::hours{hora} + std::chrono::minutes{minuto});
}

}  // namespace

void CadastrosBasicos(db::Database& d) {
  for (const char* s : kCadastros) Executa(d, s);
  d.CommitRetaining();
}

void Emitida(db::Database& d, int pedido, const char* status, db::DateTime quando) {
  // An authorised or contingency note, numbered as its order, leaves its number and access key on the order.
  testsupport::NotaNoPedido n;
  n.status = status;
  n.quando = quando;
  testsupport::GravaNotaNoPedido(d, pedido, n);
}

void DiaDeCaixa(db::Database& d) {
  Executa(d, kProduto);
  d.CommitRetaining();
  // Yesterday's sale and a bleed of today, closed by the operator's closing; then an entry of yesterday left open.
  Vende(d, {"777,00", {Pago(1, "777,00")}}, As(kOntem, 17));
  Lanca(d, "Sangria", "7,00", kDia);
  FechaOperador(d, kOperador);
  Lanca(d, "Suprimento", "11,00", kOntem);

  Lanca(d, "Saldo Inicial", "100,00", kDia);
  const int emDinheiro = Vende(d, {"30,00", {Pago(1, "50,00")}, "20,00"}, As(kDia, 9));  // cash 50, change 20
  CartaoSmartTEFEstornado(d, emDinheiro, As(kDia, 8, 55));
  Vende(d, {"80,00", {Cartao(3, "50,00", "CIELO", "1001"), Cartao(4, "30,00", "REDE", "1002")}},
        As(kDia, 9, 10));  // two cards, two networks
  // 43,00 less 5,00 off the order plus a 2,00 fee: cash and a gift voucher.
  Vende(d, {"43,00", {Pago(1, "25,00"), Pago(12, "15,00")}}, As(kDia, 9, 20), "5,00", "2,00");
  // On account for a registered customer: its title stored with the payment.
  Executa(d, "update or insert into CLIENTES (CODIGO, NOME) values (70, 'CLIENTE DO CREDIARIO') matching (CODIGO)");
  {
    testsupport::VendaGravada prazo;
    prazo.itens = {{9901, "1", "60,00"}};
    prazo.pagamentos = {Pago(5, "60,00")};
    prazo.cliente = "70";
    prazo.aPrazo = true;
    prazo.valorPrazo = "60,00";
    prazo.codOperador = std::to_string(kOperador);
    prazo.quando = As(kDia, 9, 30);
    Emitida(d, testsupport::GravaVendaPelaConclusao(d, prazo).numero, "ENVIADA", prazo.quando);
  }
  // A card sale, its note then cancelled.
  const int cancelada = Vende(d, {"20,00", {Cartao(3, "20,00", "CIELO", "1003")}}, As(kDia, 9, 40));
  nfce::cancelamento::PedidoACancelar c;
  c.pedido = cancelada;
  c.observacao = "Cancelada a pedido do cliente";
  c.protocolo = "143260000000001";
  nfce::cancelamento::ContextoEstorno contexto;
  contexto.usuario = "CAIXA";
  contexto.computador = "CAIXA01";
  if (nfce::cancelamento::CancelaEEstorna(d, c, contexto, As(kDia, 9, 45)) !=
      nfce::cancelamento::DesfechoEstorno::Estornado)
    throw std::runtime_error("a venda de cartão não foi cancelada");
  // Contingency, cash and debit.
  Vende(d, {"45,00", {Pago(1, "25,00"), Cartao(4, "20,00", "REDE", "1004")}, "0", "OFFLINE"}, As(kDia, 10));
  // Finished without NFC-e ([F10]).
  {
    testsupport::VendaGravada f10;
    f10.itens = {{9901, "1", "15,00"}};
    f10.pagamentos = {Pago(1, "15,00")};
    f10.semNFCe = true;
    f10.codOperador = std::to_string(kOperador);
    f10.quando = As(kDia, 10, 10);
    testsupport::GravaVendaPelaConclusao(d, f10);
  }
  // Receivables received in cash.
  {
    testsupport::VendaGravada recebimento;
    recebimento.itens = {{9901, "1", "100,00"}};
    recebimento.pagamentos = {Pago(1, "100,00")};
    recebimento.contasReceber = "100,00";
    recebimento.cliente = "1";
    recebimento.codOperador = std::to_string(kOperador);
    recebimento.quando = As(kDia, 10, 20);
    testsupport::GravaVendaPelaConclusao(d, recebimento);
  }
  Vende(d, {"12,00", {Pago(1, "12,00")}, "0", nullptr}, As(kDia, 10, 30));  // completed, its note not issued yet
  Vende(d, {"35,00", {Pago(1, "20,00"), Cartao(3, "20,00", "CIELO", "1005")}, "5,00"},
        As(kDia, 10, 40));                                                               // cash and credit, change 5
  Vende(d, {"50,00", {Cartao(4, "50,00", "REDE", "1007", "20,00")}}, As(kDia, 10, 50));  // debit with a withdrawal
  Vende(d, {"25,00", {Pago(120, "25,00")}}, As(kDia, 11));                               // the shop's own kind
  Lanca(d, "Sangria", "50,00", kDia);
  Lanca(d, "Suprimento", "30,00", kDia);
  Lanca(d, "Pagamento", "10,00", kDia);
  Lanca(d, "Recebimento", "5,00", kDia);
  // Another terminal: a sale of the same operator, and yesterday's opening balance there still open (an operator
  // opens one balance a day, whatever the terminal: today's is the one above).
  Vende(d, {"999,00", {Pago(1, "900,00"), Cartao(3, "99,00", "CIELO", "1006")}, "0", "ENVIADA", 2}, As(kDia, 11, 10));
  Lanca(d, "Saldo Inicial", "80,00", kOntem, 2);
  // Another operator at this terminal.
  Vende(d, {"888,00", {Pago(1, "888,00")}, "0", "ENVIADA", kTerminal, 8}, As(kDia, 11, 20));
}

std::string TextoDoPdf(const print::report::Relatorio& r) {
  char modelo[] = "/tmp/morvela-cash-pdf-XXXXXX";
  const int fd = mkstemp(modelo);
  if (fd < 0) throw std::runtime_error("mkstemp");
  ::close(fd);
  const std::string pdf = std::string(modelo) + ".pdf";
  std::rename(modelo, pdf.c_str());
  print::report::GravarPdf(r, pdf);
  std::string saida;
  if (FILE* p = ::popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r")) {
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) saida.append(buf.data(), n);
    ::pclose(p);
  }
  std::remove(pdf.c_str());
  // The painter may join "ff" into one glyph; pdftotext gives it back as U+FB00.
  for (std::size_t p = saida.find("\xEF\xAC\x80"); p != std::string::npos; p = saida.find("\xEF\xAC\x80", p))
    saida.replace(p, 3, "ff");
  std::string compacto;
  for (char c : saida) {
    const bool branco = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (branco && (compacto.empty() || compacto.back() == ' ')) continue;
    compacto += branco ? ' ' : c;
  }
  return compacto;
}

}  // namespace morvela::cash::teste
