// One set of figures for every sale on every road of its note: the sale is made by the checkout's own
// completion (the promotion test of item entry before it), paid at the amount its account asks (line discounts,
// an order discount, both, an exchange voucher alone and on lines that carry discounts, a card provider's discount
// on a card paid through TEF, all three discount kinds in one sale, the service fee, the delivery fee, a quote with its
// own addition and the fee, an ICMS-ST item with and without a discount, a weighed line, each promotion kind, the
// wholesale price, a quote's lines under both, a card withdrawal and a provider's surcharge), and then the amount due =
// the payments less the change = the cash rows less the change = PEDIDOS.VL_TOTAL = the sum of its rows as stored = the
// note's vNF, whose change is only the cash handed back, on the first emission, the [F12] and [F3] rebuilds after a
// refused send, the re-issue after a number the authority holds (539), the offline note sent by [F5] and the emission
// killed (SIGKILL) and resumed at the next start; each road's note passes the whole check (schema, signature, its sums)
// and carries the figures of the first build, and its DANFCe prints the total. An [F10] order of each shape stores the
// same figures, and both layouts of its order receipt (the receipt printer's and the report), printed as the program
// prints them after the sale, and the reprinted one print the amount charged, with lines that add up to it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>

#include "ConferenciaNota.h"
#include "EmissaoTeste.h"
#include "WriterTestSupport.h"
#include "config/ConfigFeedback.h"
#include "customers/tabs/ModeloComandas.h"
#include "nfce/danfce/TPdkNFeDANFeESCPOS.h"
#include "nfce/reprint/ApresentadorReimpressao.h"
#include "nfce/reprint/RetransmissaoNFCe.h"
#include "platform/db/Generators.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/print/PosPrinter.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/types/Numeros.h"
#include "platform/ui/ScriptedDialogs.h"
#include "printer-double/EscPosDecoder.h"
#include "printer-double/PrinterDouble.h"
#include "sale/lifecycle/PartesDaMesa.h"
#include "sale/printouts/DadosImpressos.h"
#include "sale/printouts/ImpressosVenda.h"
#include "tests/support/LivroDoCliente.h"
#include "tests/support/VendaPelaConta.h"

namespace morvela::nfce::test::dinheiro {
namespace {

using namespace reprint;
using Desfecho = ResultadoEmissao::Desfecho;
namespace ft = fiscal::teste;

struct Forma {
  const char* nome;
  testsupport::VendaDaConta venda;
  const char* aPagar;    // what the account asks, worked out by hand
  bool simples = false;  // the emitter in the simplified regime (products without a CST)
};

testsupport::VendaDaConta Venda(std::vector<testsupport::ItemDaConta> itens, const char* desconto = "0") {
  testsupport::VendaDaConta v;
  v.itens = std::move(itens);
  v.descontoPedido = desconto;
  return v;
}

std::vector<Forma> Formas() {
  std::vector<Forma> f;
  // 30,00 (CST 00), 40,00 (CST 20), 30,00 (CST 00): 100,00 of products.
  const std::vector<testsupport::ItemDaConta> cheios = {
      {5001, "2", "15,00"}, {5002, "1", "40,00"}, {5007, "3", "10,00"}};
  const std::vector<testsupport::ItemDaConta> comDesconto = {
      {5001, "2", "15,00", "3,00"}, {5002, "1", "40,00", "2,50"}, {5007, "3", "10,00"}};
  f.push_back({"DescontoNasLinhas", Venda(comDesconto), "94,50"});
  f.push_back({"DescontoDoPedido", Venda(cheios, "10,00"), "90,00"});
  // The screen allows one kind or the other; the completion spreads the mix all the same.
  f.push_back({"DescontoNasLinhasEDoPedido", Venda(comDesconto, "5,00"), "89,50"});
  // An exchange voucher ([F7]) of 15,00, paid with 100,00 in cash.
  {
    testsupport::VendaDaConta v = Venda(cheios);
    v.valeTroca = "15,00";
    v.entregue = "100,00";
    f.push_back({"ValeTroca", v, "85,00"});
  }
  // A quote's lines with their own discounts and the voucher on top (the screen takes one kind; the completion
  // spreads the mix all the same), paid with 100,00 in cash.
  {
    testsupport::VendaDaConta v = Venda(comDesconto);
    v.valeTroca = "15,00";
    v.orcamento = true;
    v.entregue = "100,00";
    f.push_back({"ValeTrocaSobreDescontoNasLinhas", v, "79,50"});
  }
  // The card provider's discount of 0,37 on odd amounts, the card (through TEF) paying part.
  {
    testsupport::VendaDaConta v = Venda({{5001, "3", "3,33"}, {5007, "7", "1,99"}});
    testsupport::PagamentoDaVendaGravada cartao{3, "CARTAO CREDITO", 3, "10,00", true};
    cartao.cartao = {"03", "112233", "VISA", "01027058000191"};
    cartao.cartao.desconto = "0,37";
    v.outras = {cartao};
    f.push_back({"DescontoTEF", v, "23,55"});
  }
  // Every discount kind of the payment screen in one sale, each handed to the completion on its own: 5,00 off the
  // order, a voucher of 15,00 and the provider's 0,37 on the card that pays 30,00.
  {
    testsupport::VendaDaConta v = Venda(cheios, "5,00");
    v.valeTroca = "15,00";
    testsupport::PagamentoDaVendaGravada cartao{3, "CARTAO CREDITO", 3, "30,00", true};
    cartao.cartao = {"03", "223344", "VISA", "01027058000191"};
    cartao.cartao.desconto = "0,37";
    v.outras = {cartao};
    f.push_back({"DescontoValeTrocaEDescontoTEF", v, "79,63"});
  }
  // A delivery with its fee of 7,50 (COBRA_TELE), spread over the lines.
  {
    testsupport::VendaDaConta v = Venda(cheios);
    v.teleEntrega = "7,50";
    f.push_back({"TaxaDeEntrega", v, "107,50"});
  }
  {
    testsupport::VendaDaConta v = Venda(cheios);
    v.cobraServico = true;
    f.push_back({"TaxaDeServico", v, "110,00"});
  }
  // A quote: 30,00 with a line addition of 1,50, 40,00 with 4,00 off, its own addition of 5,00 and the 10 %
  // fee on 70,00: 70,00 - 4,00 + 1,50 + 5,00 + 7,00.
  {
    testsupport::VendaDaConta v = Venda({{5001, "2", "15,00", "0", "1,50"}, {5002, "1", "40,00", "4,00"}});
    v.orcamento = true;
    v.acrescimoOrcamento = "5,00";
    v.cobraServico = true;
    f.push_back({"OrcamentoComAcrescimoETaxa", v, "79,50"});
  }
  // CST 10: ST base 100,00 + 40 % = 140,00 at 18 % less the item's 17,00: 8,20 on top of the item.
  f.push_back({"ItemComICMSST", Venda({{5006, "1", "100,00"}}), "108,20"});
  // With 10,00 off the order: base 126,00, 22,68 less 15,30 = 7,38.
  f.push_back({"ItemComICMSSTEDesconto", Venda({{5006, "1", "100,00"}}, "10,00"), "97,38"});
  // Weighed: 0,265 kg x 3,83 = 1,01495, 1,01 once.
  f.push_back({"LinhasPesadas", Venda({{1001, "0,265", "3,83"}, {1001, "1,234", "29,90"}}), "37,91", true});
  // The demo's promotions, written by the promotion test before the payment: kind 0, 0,20 a unit of 5,75 from
  // 3 units; kind 1, 0,30 a unit per whole group of 3 of 7,85 (two groups); kind 2, one unit free for every two
  // of 6,50, at 3,50; kind 3, 0,15 a unit once 4 units of 8,60 and 7,25 are in the sale; the wholesale 7,50 of
  // 8,00 from 10 units.
  f.push_back({"PromocaoPorQuantidade", Venda({{10, "4"}}), "22,20", true});
  f.push_back({"PromocaoPorGrupo", Venda({{11, "7"}}), "53,15", true});
  f.push_back({"PromocaoLeveMaisPagueMenos", Venda({{13, "3"}}), "7,00", true});
  f.push_back({"PromocaoMisturada", Venda({{14, "2"}, {16, "2"}}), "31,10", true});
  f.push_back({"PrecoDeAtacado", Venda({{26, "10"}}), "75,00", true});
  // A quote's price holds where it is below the wholesale (10 x 7,00), the wholesale where it is lower
  // (10 x 7,80 down to 7,50), and a quote's line below kind 2's price is not raised to it (3 x 1,00).
  {
    testsupport::VendaDaConta v = Venda({{26, "10", "7,00"}, {26, "10", "7,80"}, {13, "3", "1,00"}});
    v.orcamento = true;
    f.push_back({"OrcamentoComAtacadoEPromocao", v, "148,00", true});
  }
  // A debit card with a withdrawal of 20,00 pays 60,00 of the sale, 50,00 in cash for the 40,00 left: the card's
  // payment is its 60,00, the change the 10,00 handed back.
  {
    testsupport::VendaDaConta v = Venda(cheios);
    testsupport::PagamentoDaVendaGravada cartao{4, "CARTAO DEBITO", 4, "60,00", true};
    cartao.cartao = {"04", "445566", "VISA", "01027058000191", "20,00"};
    v.outras = {cartao};
    v.entregue = "50,00";
    f.push_back({"SaqueNoCartao", v, "100,00"});
  }
  // The provider adds 3,50 to the card's charge: the card paid the sale's 100,00, no more.
  {
    testsupport::VendaDaConta v = Venda(cheios);
    testsupport::PagamentoDaVendaGravada cartao{3, "CARTAO CREDITO", 3, "100,00", true};
    cartao.cartao = {"03", "778899", "MASTERCARD", "01027058000191", "0", "3,50"};
    v.outras = {cartao};
    f.push_back({"AcrescimoDoCartao", v, "100,00"});
  }
  return f;
}

enum class Caminho {
  Primeira,
  ReenvioF12,
  ReenvioF3,
  Reemissao539,
  OfflineF5,
  Reimpressao,
  RetomadaAposMontar,
  RetomadaAposResposta
};
const char* NomeCaminho(Caminho c) {
  switch (c) {
    case Caminho::Primeira: return "Primeira";
    case Caminho::ReenvioF12: return "ReenvioF12";
    case Caminho::ReenvioF3: return "ReenvioF3";
    case Caminho::Reemissao539: return "Reemissao539";
    case Caminho::OfflineF5: return "OfflineF5";
    case Caminho::Reimpressao: return "Reimpressao";
    case Caminho::RetomadaAposMontar: return "RetomadaAposMontar";
    case Caminho::RetomadaAposResposta: return "RetomadaAposResposta";
  }
  return "?";
}

struct Caso {
  Forma forma;
  Caminho caminho;
};
void PrintTo(const Caso& c, std::ostream* os) { *os << c.forma.nome << "_" << NomeCaminho(c.caminho); }

Currency Moeda(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.Open();
  return q.Eof() || q.Fields(0).IsNull() ? Currency() : q.Fields(0).AsCurrency();
}

// The order's figures that must agree: every one of them is the amount charged.
void ConfereFiguras(db::Database& banco, int pedido, Currency cobrado) {
  const std::string n = std::to_string(pedido);
  EXPECT_EQ(Moeda(banco, "select VL_TOTAL from PEDIDOS where NUMERO = " + n), cobrado) << "PEDIDOS.VL_TOTAL";
  db::Query q(banco);
  q.SQL.Add("select PRECO, QUANTIDADE, DESCONTO, ACRESCIMO, VALOR_TOTAL, VL_ICMS_ST from ITENS where NROPED = :N");
  q.ParamByName("N").AsInteger(pedido);
  q.Open();
  Currency liquido, guardado;
  for (; !q.Eof(); q.Next()) {
    auto v = [&](const char* c) { return q.FieldByName(c).IsNull() ? Currency() : q.FieldByName(c).AsCurrency(); };
    const Currency net = TotalDaLinha(v("PRECO"), v("QUANTIDADE")) - v("DESCONTO") + v("ACRESCIMO");
    EXPECT_EQ(v("VALOR_TOTAL"), net) << "a row holds what it charged";
    EXPECT_GE(net, Currency()) << "no row below zero";
    liquido += net + v("VL_ICMS_ST");
    guardado += v("VALOR_TOTAL") + v("VL_ICMS_ST");
  }
  EXPECT_EQ(liquido, cobrado) << "the rows' net";
  EXPECT_EQ(guardado, cobrado) << "the rows' stored totals";
  EXPECT_EQ(testsupport::ContasDaVenda(banco, pedido).caixa, cobrado) << "the cash rows less the change";
}

db::Date Hoje() { return db::DatePart(db::AgoraLocal()); }

// The sales, their checks and the roads of their notes.
class ContaNaNota : public EmissaoContraODuplo {
 protected:
  void SetUp() override {
    EmissaoContraODuplo::SetUp();
    ctx.EdtNomeOper = "CAIXA";
    retransmissao = std::make_unique<RetransmissaoNFCe>(Db(), *pdk, Emissor(), relator, ctx);
  }
  // The emitter in the regular regime (the items carry their ICMS, the CST 10 item its ST) or the simplified one.
  void Regime(bool simples) {
    db::RunInUnitOfWork(Db(), [&] {
      db::Query e(Db());
      e.SQL.Add(std::string("update TEMPRESA set CRT = '") + (simples ? "1" : "3") + "' where CODIGO = 1");
      e.ExecSQL();
    });
  }
  int Vende(const Forma& f) {
    Regime(f.simples);
    testsupport::VendaDaConta venda = f.venda;
    venda.quando = db::AgoraLocal();  // a sale of today: [F3] sends the day's notes
    const testsupport::VendaDaContaResultado r = testsupport::GravaVendaPelaConta(Db(), venda);
    EXPECT_EQ(r.aPagar, Currency::ParseBR(f.aPagar)) << "the amount due";
    EXPECT_EQ(r.cobrado, r.aPagar) << "the payments less the change";
    ConfereFiguras(Db(), r.numero, r.aPagar);
    troco[r.numero] = r.troco;
    return r.numero;
  }
  DadosVenda Dados(int pedido) {
    DadosVenda d;
    d.numeroPedido = pedido;
    d.EdtNomeOper = "CAIXA";
    return d;
  }
  std::string Figuras(int pedido) {
    const auto arquivo = ArquivoGuardadoDoPedido(Db(), pdk->Configuracoes().Arquivos().PathNFe(), pedido);
    return arquivo.empty() ? std::string("<sem arquivo>") : FigurasDaNota(ft::LerArquivo(arquivo));
  }
  void Producao(bool sim) {
    config.rgTipoAmb = sim ? 0 : 1;
    pdk->Configuracoes().WebServices().SetAmbiente(sim ? fiscal::TPdkTipoAmbiente::taProducao
                                                       : fiscal::TPdkTipoAmbiente::taHomologacao);
    pdk->Configuracoes().WebServices().LerParams();
  }
  // The note's change: only what was handed back in cash.
  void ConfereTroco(int pedido) {
    const auto arquivo = ArquivoGuardadoDoPedido(Db(), pdk->Configuracoes().Arquivos().PathNFe(), pedido);
    ASSERT_FALSE(arquivo.empty());
    fiscal::test::XmlLido x(ft::LerArquivo(arquivo));
    const std::vector<std::string> v = x.Todos("//n:pag/n:vTroco");
    const Currency notaTroco = v.empty() ? Currency() : Currency::ParsePlain(v.front());
    EXPECT_EQ(notaTroco, troco[pedido]) << "vTroco";
  }
  // The note of `pedido` issued by `caminho` (for the 539 re-issue, `numeroAutorizado` is a number the authority
  // already holds): authorised in the end.
  void Emite(Caminho caminho, int pedido, std::int64_t numeroAutorizado) {
    switch (caminho) {
      case Caminho::ReenvioF12:
      case Caminho::ReenvioF3: {
        Producao(true);
        ASSERT_EQ(Emissor().EnviarNFCe(Dados(pedido)).desfecho, Desfecho::NaoEnviada);
        Producao(false);
        if (caminho == Caminho::ReenvioF12) {
          const ResultadoEmissao r = retransmissao->ReenviaPedido(pedido);
          ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
        } else {
          const ResultadoLote l = retransmissao->TransmiteNaoEnviadas(Hoje(), Hoje());
          ASSERT_EQ(l.erros, 0) << (l.mensagens.empty() ? "" : l.mensagens.front());
          ASSERT_EQ(l.enviadas, 1);
        }
        break;
      }
      case Caminho::Reemissao539: {
        {
          db::Query q(Db());
          q.SQL.Add("DELETE FROM CONTROLE_NFCE");
          q.ExecSQL();
          db::SetGenerator(Db(), numeracao->GeneratorNFCE(), numeroAutorizado - 1);
          Db().CommitRetaining();
        }
        const ResultadoEmissao r = Emissor().EnviarNFCe(Dados(pedido));
        ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
        break;
      }
      case Caminho::OfflineF5: {
        config.emissaoOffline = true;
        ASSERT_EQ(Emissor().EnviarNFCe(Dados(pedido)).desfecho, Desfecho::Contingencia);
        EXPECT_EQ(ConfereNota(pedido), "");
        config.emissaoOffline = false;
        const ResultadoLote l = retransmissao->TransmiteOffline();
        ASSERT_EQ(l.erros, 0) << (l.mensagens.empty() ? "" : l.mensagens.front());
        break;
      }
      case Caminho::RetomadaAposMontar:
      case Caminho::RetomadaAposResposta: {
        // The checkout is killed (SIGKILL) with the note built, or once the authority
        // has answered and nothing is stored yet; the next start resumes the emission.
        const char* passo = caminho == Caminho::RetomadaAposMontar ? "montada" : "enviada";
        ASSERT_TRUE(
            FilhoContraODuploMorreComSigkill(*banco, "MORVELA_EMISSAO", raiz, tabela, "EmissaoInterrompidaFilho.*",
                                             {{"MORVELA_EMISSAO_TIMEOUT", std::to_string(sefaz::kTempoFolgadoMs)},
                                              {"MORVELA_EMISSAO_PASSO", passo},
                                              {"MORVELA_EMISSAO_PEDIDO", std::to_string(pedido)},
                                              {"MORVELA_EMISSAO_FORMA", ""}}));
        Emissor().RecuperaEmissoes();
        break;
      }
      case Caminho::Primeira:
      case Caminho::Reimpressao: {
        const ResultadoEmissao r = Emissor().EnviarNFCe(Dados(pedido));
        ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
        break;
      }
    }
  }
  // The demo's table 12 (3 x 9,50, 38,90 and 2 x 6,00 unpaid: 79,40, and 7,94 of service) split by three persons
  // on the tables-and-tabs screen, each part rung into its own sale as the program rings it (the later ones the part
  // this terminal owes) and paid at the amount its account asks, [F10] when `semNFCe`; `cadaParte` follows each
  // stored sale. The first two charge the amount shown per person, the last what is left, the service included;
  // each order's figures are its charge, the parts add up to the bill and the last one closes the table.
  void PagaMesaPorPessoas(bool semNFCe,
                          const std::function<void(int parte, const testsupport::VendaDaContaResultado&)>& cadaParte) {
    customers::tabs::ConfigComandas cc;
    cc.cobraServico = true;
    cc.percServico = Currency::ParseBR("10");
    cc.codProduto = 3001;
    customers::tabs::ModeloComandas modelo(Db(), cc, {});
    modelo.Pesquisa("12");
    ASSERT_TRUE(modelo.MesaAtual());
    modelo.DefinePessoas(3);
    const Currency porPessoa = modelo.Valores().Valor_Pessoa;
    EXPECT_EQ(porPessoa, Currency::ParseBR("29,11"));
    const auto entrega = modelo.PagaPorPessoa();
    ASSERT_TRUE(entrega);
    sale::ComandaVenda comanda = entrega->comanda;
    int restantes = entrega->Qtd_Impressoes;
    ASSERT_EQ(restantes, 3);
    Currency soma;
    for (int parte = 1; parte <= 3; ++parte) {
      SCOPED_TRACE("parte " + std::to_string(parte));
      testsupport::VendaDaConta v;
      if (parte > 1) {
        // The next part, owed on this terminal, is rung into its next sale.
        const std::optional<sale::MesaDaVenda> devida = sale::ParteDevida(Db(), 1);
        ASSERT_TRUE(devida);
        comanda = devida->comanda;
        restantes = devida->qtdImpressoes;
        v.aoLancar = [&](int numero) { sale::ParteNaVenda(Db(), 12, numero); };
      }
      v.comanda = comanda;
      v.qtdImpressoes = restantes;
      v.semNFCe = semNFCe;
      v.quando = db::AgoraLocal();
      const testsupport::VendaDaContaResultado r = testsupport::GravaVendaPelaConta(Db(), v);
      EXPECT_EQ(r.aPagar, parte < 3 ? porPessoa : Currency::ParseBR("87,34") - porPessoa - porPessoa);
      EXPECT_EQ(r.cobrado, r.aPagar);
      ConfereFiguras(Db(), r.numero, r.aPagar);
      troco[r.numero] = r.troco;
      cadaParte(parte, r);
      if (HasFatalFailure()) return;
      soma += r.aPagar;
    }
    EXPECT_EQ(soma, Currency::ParseBR("87,34")) << "the parts add up to the bill";
    EXPECT_FALSE(sale::ParteDevida(Db(), 1)) << "nothing owed";
    EXPECT_EQ(Moeda(Db(), "select count(*) from MESA_ITENS where FK_MESA = 1 and coalesce(PAGO, 'N') = 'N'"),
              Currency())
        << "the table closed";
  }
  // [F11] of the reprint screen on the order: the total the reprinted DANFCe of its stored note, or its reprinted
  // order receipt (ESC/POS), prints.
  Currency TotalReimpresso(int pedido) {
    std::optional<Currency> total;
    ServicosReimpressao s;
    s.imprimeDANFCe = [&](fiscal::NotaFiscal& nota) {
      print::PosPrinter impressora;
      impressora.Config().Modelo = print::ModeloPosPrinter::ppEscPosEpson;
      impressora.Config().ColunasFonteNormal = 48;
      impressora.Config().ConsultarStatus = false;
      danfce::TPdkNFeDANFeESCPOS danfe;
      danfe.PosPrinter = &impressora;
      // The amount due closes the totals; a note without adjustments prints only its items' total, which is it.
      const std::vector<std::string> linhas = danfe.LinhasDANFE(nota.NFe());
      total = ValorImpresso(linhas, "Valor a Pagar R$");
      if (!total) total = ValorImpresso(linhas, "Valor total R$");
    };
    s.imprimeCupomPedido = [&](std::int32_t numero) {
      config::ConfigFeedbackRecorder avisos;
      sale::printouts::ConfigImpressos c;
      c.PDV = "001";
      c.NomeOperador = "CAIXA";
      c.Impressora.Modelo_Impressora = "ppEscVox";  // no paper cut: the cut replaces the port's file
      c.Impressora.Porta_Impressora = (raiz / "cupom.txt").string();
      sale::printouts::ImpressosVenda impressos(Db(), avisos, c);
      impressos.SetEspera([](std::chrono::milliseconds) {});
      ASSERT_TRUE(impressos.ReimprimeCupom(numero));
      std::ifstream arquivo(raiz / "cupom.txt", std::ios::binary);
      std::vector<std::string> linhas;
      for (std::string l; std::getline(arquivo, l);) linhas.push_back(l);
      total = ValorImpresso(linhas, "|VALOR TOTAL      R$");
    };
    // The screen lists the orders of its day: the order's own, so a sale made just before midnight is still listed
    // when the screen opens after it.
    s.hoje = [&] {
      db::Query q(Db());
      q.SQL.Add("select DATAPED from PEDIDOS where NUMERO = :N");
      q.ParamByName("N").AsInteger(pedido);
      q.Open();
      return q.FieldByName("DATAPED").AsDate();
    };
    // A message the screen shows is recorded (and fails the case below) instead of waiting for an answer.
    ui::ScriptedDialogs dialogos;
    ui::ScopedDialogs escopo(dialogos);
    ApresentadorReimpressao tela(Db(), *pdk, *retransmissao, relator, {}, s);
    tela.Abre();
    tela.DefineTextoCupom(std::to_string(pedido));
    tela.Executa(AcaoReimpressao::Reimpressao);
    EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.messages().join(" | ").toStdString();
    EXPECT_TRUE(total) << "nothing was reprinted";
    return total.value_or(Currency());
  }
  // The amount a printed line carries after `rotulo` (the printer's tags and the spacing dropped).
  static std::optional<Currency> ValorImpresso(const std::vector<std::string>& linhas, const std::string& rotulo) {
    for (const std::string& l : linhas) {
      const auto p = l.find(rotulo);
      if (p == std::string::npos) continue;
      std::string valor;
      bool tag = false;
      for (char ch : l.substr(p + rotulo.size())) {
        if (ch == '<') tag = true;
        if (!tag && ch != ' ' && ch != '|' && ch != '\r') valor += ch;
        if (ch == '>') tag = false;
      }
      return Currency::ParseBR(valor);
    }
    return std::nullopt;
  }
  ContextoRetransmissao ctx;
  std::unique_ptr<RetransmissaoNFCe> retransmissao;
  std::map<int, Currency> troco;  // by order: the change handed back
};

class DinheiroDaVenda : public ContaNaNota, public ::testing::WithParamInterface<Caso> {};

TEST_P(DinheiroDaVenda, UmaSoFiguraEmTodoCaminho) {
  const Caso c = GetParam();
  const int referencia = Vende(c.forma);
  const Currency cobrado = Currency::ParseBR(c.forma.aPagar);
  const ResultadoEmissao primeira = Emissor().EnviarNFCe(Dados(referencia));
  ASSERT_EQ(primeira.desfecho, Desfecho::Autorizada) << primeira.mensagem;
  EXPECT_EQ(ConfereNota(referencia), "");
  ConfereFiguras(Db(), referencia, cobrado);
  ConfereTroco(referencia);
  EXPECT_EQ(TotalReimpresso(referencia), cobrado) << "the DANFCe";
  if (c.caminho == Caminho::Primeira || c.caminho == Caminho::Reimpressao) return;

  const int pedido = Vende(c.forma);
  Emite(c.caminho, pedido, primeira.numeroNota);
  if (HasFatalFailure()) return;
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "ENVIADA");
  EXPECT_EQ(ConfereNota(pedido), "");
  ConfereFiguras(Db(), pedido, cobrado);
  ConfereTroco(pedido);
  EXPECT_EQ(TotalReimpresso(pedido), cobrado) << "the DANFCe of the note the road issued";
  EXPECT_EQ(Figuras(pedido), Figuras(referencia));
}

std::vector<Caso> Casos() {
  std::vector<Caso> r;
  for (const Forma& f : Formas())
    for (Caminho c :
         {Caminho::Primeira, Caminho::ReenvioF12, Caminho::ReenvioF3, Caminho::Reemissao539, Caminho::OfflineF5,
          Caminho::Reimpressao, Caminho::RetomadaAposMontar, Caminho::RetomadaAposResposta})
      r.push_back({f, c});
  return r;
}

INSTANTIATE_TEST_SUITE_P(Formas, DinheiroDaVenda, ::testing::ValuesIn(Casos()), [](const auto& info) {
  return std::string(info.param.forma.nome) + "_" + NomeCaminho(info.param.caminho);
});

// [F10]: the order without a note stores the same figures (no tax is added without a note). Both layouts of
// its order receipt, printed as the program prints it once the order is stored, print the amount charged as
// their total, their subtotal, discount, fee and addition lines add up to it, so do their item lines, and the
// receipt printer's received amount less the change is it; the reprinted receipt prints it too.
class PedidoSemNota : public ContaNaNota {
 protected:
  void SetUp() override {
    ContaNaNota::SetUp();
    impressora.Iniciar();
  }
  // The reports as text, instead of a printer.
  class Relatorios : public print::report::SaidaRelatorios {
   public:
    void Imprimir(const print::report::Relatorio& r, const std::string&, int) override {
      textos.push_back(r.TextoPlano());
    }
    void Visualizar(const print::report::Relatorio& r, const std::string&) override {
      textos.push_back(r.TextoPlano());
    }
    std::vector<std::string> textos;
  };
  struct Cupons {
    std::vector<std::string> escPos, relatorio;  // each layout's lines
  };
  // What follows an [F10] sale once its order is stored: the payment screen's amounts handed to the printouts
  // (what the payments took and the change), then the order receipt of the stored order, on the receipt printer
  // (read back by the printer double) and, the terminal printing reports, as the report.
  Cupons ImprimeCupons(const testsupport::VendaDaContaResultado& r) {
    config::ConfigFeedbackRecorder avisos;
    sale::printouts::ConfigImpressos c;
    c.PDV = "001";
    c.NomeOperador = "CAIXA";
    c.Impressora.Modelo_Impressora = "ppEscBematech";  // one job a receipt, no paper cut
    c.Impressora.Porta_Impressora = impressora.Endereco();
    sale::printouts::ImpressosVenda impressos(Db(), avisos, c);
    impressos.SetEspera([](std::chrono::milliseconds) {});
    Relatorios saida;
    impressos.SetSaida(&saida);
    for (const char* tipo : {"", "1"}) {
      impressos.Config().TipoImpressora = tipo;
      impressos.IniciaVenda();
      impressos.DefineRecebimento(r.recebido, r.troco);
      sale::printouts::VendaAtual venda;
      venda.NumeroPedido = r.numero;
      EXPECT_TRUE(impressos.ImprimeCupom(venda)) << "layout '" << tipo << "'";
    }
    EXPECT_TRUE(avisos.mensagens.empty()) << avisos.mensagens.front();
    Cupons cupons;
    ++trabalhos;
    EXPECT_TRUE(impressora.EsperarTrabalhos(trabalhos));
    const std::vector<std::string> jobs = impressora.Trabalhos();
    if (jobs.size() >= trabalhos)
      cupons.escPos = Linhas(printerdouble::DecodificarEscPos(jobs[trabalhos - 1], print::PaginaDeCodigo::pc1252));
    EXPECT_EQ(saida.textos.size(), 1u);
    if (!saida.textos.empty()) cupons.relatorio = Linhas(saida.textos.front());
    return cupons;
  }
  static std::vector<std::string> Linhas(const std::string& texto) {
    std::vector<std::string> linhas;
    std::size_t i = 0;
    for (std::size_t f; (f = texto.find('\n', i)) != std::string::npos; i = f + 1)
      linhas.push_back(texto.substr(i, f - i));
    if (i < texto.size()) linhas.push_back(texto.substr(i));
    return linhas;
  }
  // The amount after `rotulo`, zero when the layout leaves the line out.
  static Currency ValorOuZero(const std::vector<std::string>& linhas, const std::string& rotulo) {
    return ValorImpresso(linhas, rotulo).value_or(Currency());
  }
  // The sum of the amounts the item lines matched by `linha` end with.
  static Currency SomaDosItens(const std::vector<std::string>& linhas, const std::regex& linha) {
    Currency soma;
    std::smatch m;
    for (const std::string& l : linhas)
      if (std::regex_search(l, m, linha)) soma += Currency::ParseBR(m[1].str());
    return soma;
  }
  // Both layouts of the order receipt of the stored [F10] sale `r`, printed as the program prints them, and its
  // reprint: each prints `cobrado` as its total, its summary lines and its item lines add up to it, and the receipt
  // printer's received amount less the change is it.
  void ConfereCupons(const testsupport::VendaDaContaResultado& r, Currency cobrado) {
    const Cupons cupons = ImprimeCupons(r);
    // The receipt printer: "QTD X PRICE TOTAL" item lines at price x quantity, then the summary.
    const std::vector<std::string>& e = cupons.escPos;
    ASSERT_FALSE(e.empty());
    const Currency total = ValorOuZero(e, "|VALOR TOTAL      R$");
    const Currency subtotal = ValorOuZero(e, "|VALOR SUBTOTAL   R$");
    EXPECT_EQ(total, cobrado) << "VALOR TOTAL";
    EXPECT_EQ(subtotal - ValorOuZero(e, "|VALOR DESCONTO   R$") + ValorOuZero(e, "|TAXA DE SERVICO  R$") +
                  ValorOuZero(e, "|VALOR ACRESCIMO  R$"),
              total)
        << "the summary's lines";
    EXPECT_EQ(SomaDosItens(e, std::regex(R"(^ *[0-9,]+ +\S* +X +[0-9.,]+ +([0-9.,]+)\r?$)")), subtotal)
        << "the item lines: " << ::testing::PrintToString(e);
    EXPECT_EQ(ValorOuZero(e, "VALOR RECEBIDO R$"), r.recebido) << "VALOR RECEBIDO";
    EXPECT_EQ(ValorOuZero(e, "VALOR RECEBIDO R$") - ValorOuZero(e, "VALOR TROCO    R$"), cobrado)
        << "the received amount less the change";
    // The report: "QTD UNIT X PRICE DISCOUNT TOTAL" item lines at their net, then the summary.
    const std::vector<std::string>& rel = cupons.relatorio;
    ASSERT_FALSE(rel.empty());
    const Currency totalRelatorio = ValorOuZero(rel, "VALOR TOTAL R$: ");
    EXPECT_EQ(totalRelatorio, cobrado) << "the report's VALOR TOTAL";
    EXPECT_EQ(ValorOuZero(rel, "VALOR PRODUTOS R$: ") + ValorOuZero(rel, "TAXA DE SERVIÇO R$: ") +
                  ValorOuZero(rel, "VALOR ACRÉSCIMO R$: ") - ValorOuZero(rel, "VALOR DESCONTO R$: "),
              totalRelatorio)
        << "the report's summary lines";
    EXPECT_EQ(SomaDosItens(rel, std::regex(R"(^[0-9,]+ (?:\S+ )?X -?[0-9,]+ -?[0-9,]+ (-?[0-9,]+)$)")), cobrado)
        << "the report's item lines";

    EXPECT_EQ(TotalReimpresso(r.numero), cobrado) << "the reprinted order receipt";
  }
  printerdouble::PrinterDouble impressora;
  std::size_t trabalhos = 0;
};

TEST_F(PedidoSemNota, CadaFormaGuardaOQueCobrou) {
  for (Forma f : Formas()) {
    SCOPED_TRACE(f.nome);
    f.venda.semNFCe = true;
    f.venda.quando = db::AgoraLocal();  // a sale of today: the reprint screen lists the day's orders
    const testsupport::VendaDaContaResultado r = testsupport::GravaVendaPelaConta(Db(), f.venda);
    const Currency cobrado = r.aPagar;
    EXPECT_EQ(r.cobrado, cobrado);
    ConfereFiguras(Db(), r.numero, cobrado);
    const auto pedido = sale::printouts::LerPedido(Db(), r.numero);
    ASSERT_TRUE(pedido);
    EXPECT_EQ(sale::printouts::TotalCobrado(*pedido), cobrado) << "the receipts' total";

    ConfereCupons(r, cobrado);
  }
}

// [F10] on each person's part of the demo's table 12: each order stores its part, and both layouts of its order
// receipt and the reprinted one print it.
TEST_F(PedidoSemNota, MesaPorPessoasSemNota) {
  PagaMesaPorPessoas(true, [&](int, const testsupport::VendaDaContaResultado& r) {
    const auto pedido = sale::printouts::LerPedido(Db(), r.numero);
    ASSERT_TRUE(pedido);
    EXPECT_EQ(sale::printouts::TotalCobrado(*pedido), r.aPagar) << "the receipts' total";
    ConfereCupons(r, r.aPagar);
  });
}

// The demo's table 12 (3 x 9,50, 38,90 and 2 x 6,00 unpaid: 79,40, and 7,94 of service) paid by three persons
// as the tables-and-tabs screen splits it: each of the first two sales charges the amount shown per person, the
// last what is left, the service included; each sale's note (the later parts' on each road), order, cash rows and
// reprint say its part, the parts add up to the bill and the last one closes the table.
class MesaPorPessoas : public ContaNaNota, public ::testing::WithParamInterface<Caminho> {};

TEST_P(MesaPorPessoas, CadaPessoaPagaOQueATelaMostraEAUltimaOResto) {
  Regime(true);
  std::int64_t numeroAutorizado = 0;
  PagaMesaPorPessoas(false, [&](int parte, const testsupport::VendaDaContaResultado& r) {
    if (parte == 1) {
      const ResultadoEmissao nota = Emissor().EnviarNFCe(Dados(r.numero));
      ASSERT_EQ(nota.desfecho, Desfecho::Autorizada) << nota.mensagem;
    } else {
      // The later parts' notes take the road.
      Emite(GetParam(), r.numero, numeroAutorizado);
      if (HasFatalFailure()) return;
    }
    numeroAutorizado = db::GenId(Db(), numeracao->GeneratorNFCE(), 0);  // the last number the authority holds
    EXPECT_EQ(LePedido(Db(), r.numero).STATUS, "ENVIADA");
    EXPECT_EQ(ConfereNota(r.numero), "");
    ConfereTroco(r.numero);
    EXPECT_EQ(TotalReimpresso(r.numero), r.aPagar) << "the reprinted DANFCe";
  });
}

INSTANTIATE_TEST_SUITE_P(Caminhos, MesaPorPessoas,
                         ::testing::Values(Caminho::Primeira, Caminho::ReenvioF12, Caminho::ReenvioF3,
                                           Caminho::Reemissao539, Caminho::OfflineF5, Caminho::RetomadaAposMontar,
                                           Caminho::RetomadaAposResposta),
                         [](const auto& info) { return std::string(NomeCaminho(info.param)); });

// A receipt of titles rung into a sale: a title of 100,00 of a sale on account received with 2,50 of interest,
// paid with 110,00 in cash. It sells nothing, so no note: the amount due, the cash rows less the change, the
// order's total, its row and the reprinted order receipt all say 102,50, and the title is settled for it.
// Finished by [F4] or by [F10] (the order without a note), whose order receipt, in both layouts as the program
// prints it after the sale, prints 102,50 too.
class RecebimentoDeTitulos : public PedidoSemNota, public ::testing::WithParamInterface<bool> {};

TEST_P(RecebimentoDeTitulos, OQueSeRecebeEOQueOPedidoGuardaEImprime) {
  const bool semNFCe = GetParam();
  const db::DateTime quando = db::AgoraLocal();
  const int aPrazo = testsupport::VendeAPrazo(Db(), 11, "100,00", quando);
  db::Query t(Db());
  t.SQL.Add("select COD_CONTROLE, VL_TOTAL from TITULOS where NROPED = :N");
  t.ParamByName("N").AsInteger(aPrazo);
  t.Open();
  ASSERT_FALSE(t.Eof());
  const sale::TituloPago titulo{t.FieldByName("COD_CONTROLE").AsInteger(), t.FieldByName("VL_TOTAL").AsCurrency(),
                                Currency::ParseBR("2,50")};
  t.Close();
  ASSERT_EQ(titulo.Valor, Currency::ParseBR("100,00"));
  customers::receber::Recebimento recebimento;
  recebimento.valor = titulo.Valor + titulo.juros;
  recebimento.cliente.CODIGO = 11;
  recebimento.cliente.NOME = "MARIA CADASTRADA";
  recebimento.titulos = {titulo};
  const testsupport::ReciboGravado r =
      testsupport::RecebeNaVenda(Db(), recebimento, {{1, "DINHEIRO", 1, "110,00"}}, "7,50", quando, "0", semNFCe);
  const Currency recebido = Currency::ParseBR("102,50");
  EXPECT_EQ(r.cobrado, recebido);
  ConfereFiguras(Db(), r.numero, recebido);
  EXPECT_EQ(TotalReimpresso(r.numero), recebido) << "the reprinted order receipt";
  EXPECT_EQ(Moeda(Db(), "select VALOR from TITULOS where COD_CONTROLE = " + std::to_string(titulo.Cod_controle)),
            recebido)
      << "the title settled for what was received";
  if (!semNFCe) return;
  const auto pedido = sale::printouts::LerPedido(Db(), r.numero);
  ASSERT_TRUE(pedido);
  EXPECT_EQ(sale::printouts::TotalCobrado(*pedido), recebido) << "the receipts' total";
  testsupport::VendaDaContaResultado pago;
  pago.numero = r.numero;
  pago.aPagar = pago.cobrado = recebido;
  pago.recebido = Currency::ParseBR("110,00");
  pago.troco = Currency::ParseBR("7,50");
  ConfereCupons(pago, recebido);
}

INSTANTIATE_TEST_SUITE_P(Conclusao, RecebimentoDeTitulos, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "F10" : "F4"); });

}  // namespace
}  // namespace morvela::nfce::test::dinheiro
