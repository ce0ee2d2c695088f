// Rules of the NFC-e build that the groups of the note alone do not show: the
// lines read as stored (an order without its discount spread refused), the
// check before the sale commits, the log, the XML recipients, the sum check and the card
// brands.
#include <gtest/gtest.h>

#include <functional>

#include "NotaTeste.h"
#include "VendaTeste.h"
#include "nfce/ImpostoSomado.h"
#include "nfce/LeituraVenda.h"
#include "nfce/NumeracaoNFCe.h"
#include "nfce/emissao/EmissorNFCe.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::nfce::test {
namespace {

struct LinhaGravada {
  int seq;
  Currency desconto, acrescimo, total;
};

std::vector<LinhaGravada> LinhasGravadas(db::Database& db, int pedido) {
  db::Query q(db);
  q.SQL.Add("select SEQ, DESCONTO, ACRESCIMO, VALOR_TOTAL from ITENS where NROPED = :N order by ID_ITENS");
  q.ParamByName("N").AsInteger(pedido);
  q.Open();
  std::vector<LinhaGravada> r;
  for (; !q.Eof(); q.Next())
    r.push_back({q.FieldByName("SEQ").AsInteger(), Currency::FromDouble(q.FieldByName("DESCONTO").AsDouble()),
                 q.FieldByName("ACRESCIMO").AsCurrency(), q.FieldByName("VALOR_TOTAL").AsCurrency()});
  return r;
}

LinhaTeste L(int produto, const char* qtd, const char* preco) {
  LinhaTeste l;
  l.produto = produto;
  l.quantidade = qtd;
  l.preco = preco;
  return l;
}

PagamentoTeste Pago(const char* valor) {
  PagamentoTeste p;
  p.valor = valor;
  return p;
}

ConfiguracaoEmissao Producao() {
  ConfiguracaoEmissao c;
  c.rgTipoAmb = 0;
  c.DataReforma = AgoraTeste() + 365;
  return c;
}

Currency C(const char* t) { return Currency::ParsePlain(t); }

// The same product on two rows of their own (two prices), an order discount and a service fee: each row
// carries its own share, and the rows, the order and the note agree on the total.
TEST(ItensDaNota, CadaLinhaGravadaComSeusProprosValores) {
  auto banco = BancoDaVenda();
  VendaTeste v{{L(1, "1", "30.00"), L(1, "1", "70.00")}, {Pago("100.00")}};
  v.descontoPedido = "10.00";
  v.taxaServico = "10.00";
  const int pedido = GravaVenda(banco->Db(), v);
  DadosVenda d;
  d.numeroPedido = pedido;
  d.Taxa_Servico = C("10.00");
  RelatorTeste relator;
  fiscal::TNFe nfe;
  MontaNFCe(banco->Db(), d, Producao(), 7, AgoraTeste(), nfe, relator);

  ASSERT_EQ(nfe.Det.Count(), 2);
  EXPECT_EQ(nfe.Det[0].Prod.vDesc, C("3.00"));
  EXPECT_EQ(nfe.Det[1].Prod.vDesc, C("7.00"));
  EXPECT_EQ(nfe.Det[0].Prod.vOutro, C("3.00"));
  EXPECT_EQ(nfe.Det[1].Prod.vOutro, C("7.00"));
  const auto linhas = LinhasGravadas(banco->Db(), pedido);
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0].seq, 1);
  EXPECT_EQ(linhas[0].desconto, C("3.00"));
  EXPECT_EQ(linhas[0].acrescimo, C("3.00"));
  EXPECT_EQ(linhas[1].seq, 2);
  EXPECT_EQ(linhas[1].desconto, C("7.00"));
  EXPECT_EQ(linhas[1].acrescimo, C("7.00"));
  const testsupport::ContasDaVendaGravada contas = testsupport::ContasDaVenda(banco->Db(), pedido);
  EXPECT_EQ(contas.itensLiquidos, C("100.00"));
  EXPECT_EQ(contas.vlTotal, contas.itensLiquidos);
  EXPECT_EQ(nfe.Total.ICMSTot.vNF, contas.vlTotal);
  EXPECT_EQ(contas.caixa, contas.vlTotal);
}

// A lost connection met while the sale is read (its lines and taxes, before the payment screen and in the note's
// build) leaves as the database's lost connection, for the sale form's notice; no read's own message takes it.
TEST(LeituraDaVenda, AConexaoPerdidaSaiComoConexaoPerdida) {
  auto banco = BancoDaVenda();
  VendaTeste v{{L(1, "1", "30.00")}, {Pago("30.00")}};
  const int pedido = GravaVenda(banco->Db(), v);
  testsupport::CortaAsOutrasConexoes(banco->Params());
  const std::function<void()> leituras[] = {
      [&] { ImpostoSomado::DoPedido(banco->Db(), pedido, "1"); },
      [&] { LeLinhasDoPedido(banco->Db(), pedido, "1"); },
  };
  for (const auto& le : leituras) {
    try {
      le();
      ADD_FAILURE() << "the read went through a cut connection";
    } catch (const db::DatabaseError& e) {
      EXPECT_TRUE(e.IsConnectionLost()) << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not the lost connection: " << e.what();
    }
  }
  banco->Db().ForgetLostConnection();
}

// Discounts given per line keep their own value on every line, also when the
// same product is on both (the second price typed, a row of its own): no line
// takes the share of another.
TEST(ItensDaNota, DescontoDaPropriaLinhaComMesmoProduto) {
  auto banco = BancoDaVenda();
  VendaTeste v{{L(1, "1", "30.00"), L(1, "2", "30.00")}, {Pago("83.00")}};
  v.linhas[0].desconto = "2.00";
  v.linhas[1].desconto = "5.00";
  v.linhas[1].precoInformado = true;
  const int pedido = GravaVenda(banco->Db(), v);
  DadosVenda d;
  d.numeroPedido = pedido;
  d.Controle_Desconto_Item = true;
  RelatorTeste relator;
  fiscal::TNFe nfe;
  MontaNFCe(banco->Db(), d, Producao(), 8, AgoraTeste(), nfe, relator);
  const auto linhas = LinhasGravadas(banco->Db(), pedido);
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0].desconto, C("2.00"));
  EXPECT_EQ(linhas[0].total, C("28.00"));
  EXPECT_EQ(linhas[1].desconto, C("5.00"));
  EXPECT_EQ(linhas[1].total, C("55.00"));
  const testsupport::ContasDaVendaGravada contas = testsupport::ContasDaVenda(banco->Db(), pedido);
  EXPECT_EQ(contas.itensLiquidos, C("83.00"));
  EXPECT_EQ(contas.vlTotal, contas.itensLiquidos) << "the line discounts taken once";
  EXPECT_EQ(contas.caixa, contas.vlTotal);
}

// The document typed for the sale is masked in every log line; the note keeps it whole.
TEST(DestinatarioDaNota, CpfMascaradoNoLog) {
  auto banco = BancoDaVenda();
  const int pedido = GravaVenda(banco->Db(), {{L(1, "1", "10.00")}, {Pago("10.00")}});
  DadosVenda d;
  d.numeroPedido = pedido;
  d.cliente.documento = "123.456.789-09";
  RelatorTeste relator;
  fiscal::TNFe nfe;
  MontaNFCe(banco->Db(), d, Producao(), 9, AgoraTeste(), nfe, relator);
  EXPECT_EQ(nfe.Dest.CNPJCPF, "12345678909");
  bool identificou = false;
  for (const std::string& l : relator.logs) {
    EXPECT_EQ(l.find("456"), std::string::npos) << l;
    EXPECT_EQ(l.find("12345678909"), std::string::npos) << l;
    if (l == "PDV - 03 -Identificar CPF/CNPJ: 123.***.***-09") identificou = true;
  }
  EXPECT_TRUE(identificou);
}

// A registered customer found by CPF supplies the recipient's name and address.
TEST(DestinatarioDaNota, ClienteCadastradoPorCpf) {
  auto banco = BancoDaVenda();
  const int pedido = GravaVenda(banco->Db(), {{L(1, "1", "10.00")}, {Pago("10.00")}});
  DadosVenda d;
  d.numeroPedido = pedido;
  d.cliente.documento = "390.533.447-05";
  d.cliente.nome = "NOME DIGITADO";
  RelatorTeste relator;
  fiscal::TNFe nfe;
  MontaNFCe(banco->Db(), d, Producao(), 10, AgoraTeste(), nfe, relator);
  EXPECT_EQ(nfe.Dest.xNome, "MARIA CADASTRADA");
  EXPECT_EQ(nfe.Dest.EnderDest.cMun, 4304606);
}

// Every registered recipient with a valid document reaches the note; an
// invalid one is left out and logged.
TEST(AutorizadosXml, CadastradosChegamANota) {
  auto banco = BancoDaVenda();
  db::Query q(banco->Db());
  q.SQL.Add("insert into AUTORIZADOS_XML (NOME_AUTORIZADOS, CNPJCPF_AUTORIZADOS) values (:N, :D)");
  for (auto [nome, doc] : {std::pair{"CONTADORA", "52998224725"}, std::pair{"ERRADO", "1234567890123"}}) {
    q.ParamByName("N").AsString(nome);
    q.ParamByName("D").AsString(doc);
    q.ExecSQL();
  }
  banco->Db().CommitRetaining();
  const int pedido = GravaVenda(banco->Db(), {{L(1, "1", "10.00")}, {Pago("10.00")}});
  DadosVenda d;
  d.numeroPedido = pedido;
  RelatorTeste relator;
  fiscal::TNFe nfe;
  MontaNFCe(banco->Db(), d, Producao(), 11, AgoraTeste(), nfe, relator);
  ASSERT_EQ(nfe.autXML.Count(), 2);
  EXPECT_EQ(nfe.autXML[0].CNPJCPF, "11444777000161");
  EXPECT_EQ(nfe.autXML[1].CNPJCPF, "52998224725");
  bool logado = false;
  for (const auto& l : relator.logs) logado |= l.find("Erro PDV 9602") != std::string::npos;
  EXPECT_TRUE(logado);
}

// The sum check refuses a note that does not add up and names the total.
struct Adulteracao {
  const char* nome;
  std::function<void(fiscal::TNFe&)> muda;
  const char* esperado;  // part of the message; empty: the note passes
};

class ConferenciaDaNota : public ::testing::TestWithParam<Adulteracao> {};

void PrintTo(const Adulteracao& a, std::ostream* os) { *os << a.nome; }

TEST_P(ConferenciaDaNota, RecusaComOTotalNomeado) {
  auto banco = BancoDaVenda();
  // 100,00 at 17 % and 100,00 with 8,20 of ICMS-ST, rung for the emitter in the regular regime: the note's 208,20
  // paid.
  const int pedido =
      GravaVenda(banco->Db(), {{L(5001, "1", "100.00"), L(5006, "1", "100.00")}, {Pago("208.20")}, "0", "0", "2"});
  DadosVenda d;
  d.numeroPedido = pedido;
  ConfiguracaoEmissao c = Producao();
  c.Codigo_Empresa = "2";
  RelatorTeste relator;
  fiscal::TNFe nfe;
  MontaNFCe(banco->Db(), d, c, 12, AgoraTeste(), nfe, relator);
  GetParam().muda(nfe);
  if (!*GetParam().esperado) {
    EXPECT_NO_THROW(ConfereTotais(nfe));
    return;
  }
  try {
    ConfereTotais(nfe);
    FAIL() << "a note that does not add up passed";
  } catch (const ErroNFCe& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().esperado), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).rfind("Erro PDV 9604", 0), 0u) << e.what();
  }
}

const Currency kCentavo = Currency::FromCents(1);

INSTANTIATE_TEST_SUITE_P(
    Adulteracoes, ConferenciaDaNota,
    ::testing::Values(
        Adulteracao{"Intacta", [](fiscal::TNFe&) {}, ""},
        Adulteracao{"VProdDoItem", [](fiscal::TNFe& n) { n.Det[0].Prod.vProd += kCentavo; }, "total vProd"},
        Adulteracao{"VDescTotal", [](fiscal::TNFe& n) { n.Total.ICMSTot.vDesc += kCentavo; }, "total vDesc"},
        Adulteracao{"VOutroDoItem", [](fiscal::TNFe& n) { n.Det[1].Prod.vOutro += kCentavo; }, "total vOutro"},
        Adulteracao{"VICMSForaDaAliquota",
                    [](fiscal::TNFe& n) {
                      n.Det[0].Imposto.ICMS.vICMS += Currency::FromCents(5);
                      n.Total.ICMSTot.vICMS += Currency::FromCents(5);
                    },
                    "item 1 vICMS"},
        Adulteracao{"VBCTotal", [](fiscal::TNFe& n) { n.Total.ICMSTot.vBC += kCentavo; }, "total vBC"},
        Adulteracao{"VICMSSTForaDaBase", [](fiscal::TNFe& n) { n.Det[1].Imposto.ICMS.vBCST += Currency::FromUnits(1); },
                    "item 2 vICMSST"},
        Adulteracao{"VNF", [](fiscal::TNFe& n) { n.Total.ICMSTot.vNF += kCentavo; }, "total vNF"},
        Adulteracao{"Pagamento", [](fiscal::TNFe& n) { n.pag[0].vPag -= kCentavo; }, "pagamentos"},
        Adulteracao{"Troco", [](fiscal::TNFe& n) { n.pag.vTroco += kCentavo; }, "pagamentos"}),
    [](const auto& info) { return std::string(info.param.nome); });

// An emission whose note cannot be built: the lines stay as stored, the
// number taken goes back to the free numbers, the message names the product.
TEST(EmissaoQueFalha, NadaGravadoENumeroDevolvido) {
  auto banco = BancoDaVenda();
  VendaTeste v{{L(1, "1", "30.00"), L(5001, "1", "70.00")}, {Pago("90.00")}};
  v.descontoPedido = "10.00";
  v.codigoEmpresa = "2";
  const int pedido = GravaVenda(banco->Db(), v);
  // The product's tax data spoilt once the sale is stored (its register changed before the note is sent).
  db::Query q(banco->Db());
  q.SQL.Add("update PRODUTOS set ICMS_BC_MOD = 'X' where CODIGO = 5001");
  q.ExecSQL();
  banco->Db().CommitRetaining();
  const auto antes = LinhasGravadas(banco->Db(), pedido);
  RelatorTeste relator;
  NumeracaoNFCe numeracao(banco->Db(), "PDV-A", relator);
  numeracao.Cria_Sequencia_NFCe("1");
  const NumeroNFCe numero = numeracao.TomaNumero();
  DadosVenda d;
  d.numeroPedido = pedido;
  ConfiguracaoEmissao c = Producao();
  c.Codigo_Empresa = "2";
  fiscal::TNFe nfe;
  try {
    MontaNFCe(banco->Db(), d, c, numero.numero, AgoraTeste(), nfe, relator);
    FAIL() << "the note was built";
  } catch (const ErroNFCe& e) {
    EXPECT_NE(std::string(e.what()).find("produto 5001"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("ICMS_BC_MOD"), std::string::npos) << e.what();
    numeracao.Devolve(numero);
  }
  const auto linhas = LinhasGravadas(banco->Db(), pedido);
  ASSERT_EQ(linhas.size(), antes.size());
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(linhas[i].seq, antes[i].seq);
    EXPECT_EQ(linhas[i].desconto, antes[i].desconto);
    EXPECT_EQ(linhas[i].acrescimo, antes[i].acrescimo);
    EXPECT_EQ(linhas[i].total, antes[i].total);
  }
  NumeracaoNFCe outro(banco->Db(), "PDV-B", relator);
  outro.Cria_Sequencia_NFCe("1");
  EXPECT_EQ(outro.TomaNumero().numero, numero.numero) << "the number of the failed emission is handed out again";
}

// An order stored before the completion spread the order's discount over its rows (its rows carry none of the
// 10,00 its VL_DESCONTO_REAL names): the note is refused with the order named, every build alike, and the rows
// stay as stored.
TEST(PedidoDeVersaoAnterior, SemRateioNosItensNaoMontaNota) {
  auto banco = BancoDaVenda();
  VendaTeste v{{L(1, "1", "30.00"), L(5001, "1", "70.00")}, {Pago("90.00")}};
  v.descontoPedido = "10.00";
  const int pedido = GravaVenda(banco->Db(), v);
  // The rows as the older completion left them: no share of the order's discount.
  db::Query q(banco->Db());
  q.SQL.Add("update ITENS set DESCONTO = 0, VALOR_TOTAL = PRECO * QUANTIDADE where NROPED = :N");
  q.ParamByName("N").AsInteger(pedido);
  q.ExecSQL();
  banco->Db().CommitRetaining();
  const auto antes = LinhasGravadas(banco->Db(), pedido);
  DadosVenda d;
  d.numeroPedido = pedido;
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    RelatorTeste relator;
    fiscal::TNFe nfe;
    try {
      MontaNFCe(banco->Db(), d, Producao(), 20 + vez, AgoraTeste(), nfe, relator);
      FAIL() << "the note was built";
    } catch (const ErroNFCe& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Erro PDV 20324 - O pedido " + std::to_string(pedido), 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find("desconto do pedido R$ 10,00, nos itens R$ 0,00"), std::string::npos)
          << e.what();
    }
    const auto linhas = LinhasGravadas(banco->Db(), pedido);
    ASSERT_EQ(linhas.size(), antes.size());
    for (std::size_t i = 0; i < linhas.size(); ++i) {
      EXPECT_EQ(linhas[i].desconto, antes[i].desconto);
      EXPECT_EQ(linhas[i].total, antes[i].total);
    }
  }
}

// A sale whose note could never be built for a reason in the sale itself (payments that, less the change the
// sale gave, are not its total: short, or more without change) is refused by the completion with the build's
// message before anything is committed: no cash row, no completed order, no money taken.
TEST(VendaSemNotaPossivel, RecusadaAntesDoDinheiro) {
  auto banco = BancoDaVenda();
  for (const char* pago : {"90.00", "110.00"}) {
    SCOPED_TRACE(pago);
    VendaTeste v{{L(1, "1", "30.00"), L(5001, "1", "70.00")}, {Pago(pago)}};
    try {
      GravaVenda(banco->Db(), v);
      FAIL() << "the sale was completed";
    } catch (const sale::completion::FalhaConclusao& e) {
      EXPECT_EQ(e.Etapa(), sale::completion::EtapaConclusao::ConfereNota);
      const std::string esperado = "Erro PDV 9604 - A NFC-e não confere: pagamentos (vPag - vTroco) R$ " +
                                   C(pago).FormatBR(2) + " difere de R$ 100,00";
      EXPECT_EQ(std::string(e.what()).rfind(esperado, 0), 0u) << e.what();
    }
  }
  auto conta = [&](const char* sql) {
    db::Query c(banco->Db());
    c.SQL.Add(sql);
    c.Open();
    return c.Fields(0).AsInteger();
  };
  EXPECT_EQ(conta("select count(*) from CAIXA"), 0) << "no money taken";
  EXPECT_EQ(conta("select count(*) from PEDIDOS where FATURADO = 'S'"), 0) << "no order completed";
}

// The check before the sale commits builds the note as the terminal's emitter will issue it: with the emitter's
// settings and clock, never defaults of its own. A CST 10 item rung and charged with its ICMS-ST (108,20) for the
// regular-regime company: an emitter issuing for that company makes a note of vNF 108,20 and the sale is taken; one
// issuing for the simplified company would make a note of 100,00 for the 108,20 charged, and the sale is refused
// before its money commits, as that emitter's own build of the note refuses it.
TEST(VendaSemNotaPossivel, ConferidaComOsAjustesDoEmissor) {
  auto banco = BancoDaVenda();
  const struct {
    const char* empresaDoEmissor;
    bool aceita;
  } casos[] = {{"2", true}, {"1", false}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.empresaDoEmissor);
    ConfiguracaoEmissao config = Producao();
    config.Codigo_Empresa = caso.empresaDoEmissor;
    RelatorTeste relator;
    NumeracaoNFCe numeracao(banco->Db(), "001", relator);
    fiscal::TPdkNFe pdk;
    AmbienteEmissao ambiente;
    ambiente.configuracao = [&] { return config; };
    ambiente.agora = [] { return AgoraTeste(); };
    VendaTeste v{{L(5006, "1", "100.00")}, {Pago("108.20")}};
    v.codigoEmpresa = "2";
    v.emissao = std::make_shared<EmissorNFCe>(banco->Db(), pdk, numeracao, relator, ambiente);
    int pedido = 0;
    try {
      pedido = GravaVenda(banco->Db(), v);
      EXPECT_TRUE(caso.aceita) << "the sale was completed";
    } catch (const sale::completion::FalhaConclusao& e) {
      EXPECT_FALSE(caso.aceita) << e.what();
      EXPECT_EQ(e.Etapa(), sale::completion::EtapaConclusao::ConfereNota);
      EXPECT_NE(std::string(e.what()).find("R$ 108,20 difere de R$ 100,00"), std::string::npos) << e.what();
    }
    if (!caso.aceita) continue;
    // The note that emitter builds of the completed sale says what the sale charged.
    DadosVenda d;
    d.numeroPedido = pedido;
    fiscal::TNFe nfe;
    MontaNFCe(banco->Db(), d, config, 30, AgoraTeste(), nfe, relator);
    EXPECT_EQ(nfe.Total.ICMSTot.vNF, C("108.20"));
    EXPECT_EQ(testsupport::ContasDaVenda(banco->Db(), pedido).vlTotal, C("108.20"));
  }
  db::Query c(banco->Db());
  c.SQL.Add("select count(*) from CAIXA");
  c.Open();
  EXPECT_EQ(c.Fields(0).AsInteger(), 1) << "money taken only for the sale the emitter can issue";
}

TEST(BandeiraDoCartao, NomesSemDiferencaDeCaixa) {
  using fiscal::TdfBandeiraCartao;
  const std::pair<const char*, TdfBandeiraCartao> casos[] = {
      {"visa", TdfBandeiraCartao::bcVisa},     {"VISA", TdfBandeiraCartao::bcVisa},
      {"ELO", TdfBandeiraCartao::bcElo},       {"Alelo", TdfBandeiraCartao::bcOutros},
      {"", TdfBandeiraCartao::bcOutros},       {"hipercard", TdfBandeiraCartao::bcHipercard},
      {"Hiper", TdfBandeiraCartao::bcHiper},   {"verocheque", TdfBandeiraCartao::bcVerocheque},
      {"Ticket", TdfBandeiraCartao::bcTicket}, {"MASTER", TdfBandeiraCartao::bcOutros},
  };
  for (const auto& [nome, bandeira] : casos) EXPECT_EQ(Retorna_Bandeira(nome), bandeira) << nome;
}

}  // namespace
}  // namespace morvela::nfce::test
