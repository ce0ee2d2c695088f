// The NFC-e of stored sales: a table of sales and the groups each note must
// carry; every note is written, validated against the schema packages and its
// sums are read back from the text.
#include <gtest/gtest.h>

#include <functional>

#include "NotaTeste.h"
#include "VendaTeste.h"
#include "WriterTestSupport.h"
#include "config/registros/EspeciesDb.h"
#include "fiscal/document/XmlElementRules.h"
#include "nfce/LeituraVenda.h"
#include "platform/db/Query.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::nfce::test {
namespace {

using fiscal::test::XmlLido;

// One sale and what its note must say. The two hooks work on different things: preparo changes the
// database and the sale before it is stored, ajuste changes only the in-memory data and settings
// handed to the build.
struct Caso {
  const char* nome;
  VendaTeste venda;
  std::function<void(DadosVenda&, ConfiguracaoEmissao&)> ajuste;
  // A path written as count(...) is compared with the number of nodes found, any other with the
  // text of the node.
  std::vector<std::pair<std::string, std::string>> esperado;  // XPath → text ("<ausente>" when absent)
  // Registers what the sale needs before it is rung (a payment kind through the kinds' register).
  std::function<void(db::Database&, VendaTeste&)> preparo = {};
};

// Found by GoogleTest through the argument's namespace. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

// The kind stays at the default of PagamentoTeste, which the first case expects as tPag 01. The
// value is what the customer hands over, before the change: 30.00 with 7.70 back pays 22.30.
PagamentoTeste Dinheiro(const char* valor, const char* troco = "0") {
  PagamentoTeste p;
  p.valor = valor;
  p.troco = troco;
  return p;
}
// A card taken through TEF. The CNPJ is given with its punctuation on purpose, since the note must
// carry the digits alone, 01425787000104.
PagamentoTeste Cartao(int especie, const char* valor, const char* rede, const char* nsu) {
  PagamentoTeste p;
  p.especie = especie;
  p.valor = valor;
  p.tef = true;
  p.rede = rede;
  p.nsu = nsu;
  p.cnpjCredenciadora = "01.425.787/0001-04";
  return p;
}
LinhaTeste Linha(int produto, const char* qtd, const char* preco, const char* desconto = "0",
                 bool precoInformado = false) {
  LinhaTeste l;
  l.precoInformado = precoInformado;
  l.produto = produto;
  l.quantidade = qtd;
  l.preco = preco;
  l.desconto = desconto;
  return l;
}

// Puts the reform date after the test clock, so the note is built without the IBS and CBS groups
// and can be validated against every schema package, including the one that lacks them.
void SemReforma(DadosVenda&, ConfiguracaoEmissao& c) {
  c.rgTipoAmb = 0;
  c.DataReforma = fiscal::xmlregras::CodificarDataHora(2027, 1, 1);
}
// Company "2" issues under the normal regime, expected as CRT 3, where the default company gives
// CRT 1. The test also stores the sale under this code, so note and sale share one emitter.
void RegimeNormal(DadosVenda& d, ConfiguracaoEmissao& c) {
  SemReforma(d, c);
  c.Codigo_Empresa = "2";
}

// Left open for the item number: P + "2]/n:prod/n:vDesc" gives //n:det[2]/n:prod/n:vDesc, the
// second item of the note, counted from 1.
const std::string P = "//n:det[";

// The payments less the change must equal the lines less discounts plus fees and added tax,
// because the test compares both with vNF. The names become test names, so they must be unique and
// hold only letters, digits and underscores.
std::vector<Caso> Casos() {
  std::vector<Caso> casos;
  casos.push_back({"ConsumidorAnonimoEmDinheiro",
                   {{Linha(1, "2", "3.50"), Linha(5, "1", "4.25")}, {Dinheiro("11.25")}},
                   SemReforma,
                   {{"//n:dest", "<ausente>"},
                    {"//n:ide/n:mod", "65"},
                    {"//n:ide/n:tpEmis", "1"},
                    {"//n:ide/n:natOp", "VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS"},
                    {"//n:emit/n:CRT", "1"},
                    {"//n:autXML/n:CNPJ", "11444777000161"},
                    {"//n:transp/n:modFrete", "9"},
                    {"//n:pag/n:detPag/n:tPag", "01"},
                    {"//n:total/n:ICMSTot/n:vNF", "11.25"},
                    {P + "1]/n:prod/n:cEAN", "7891234000019"},
                    {P + "1]/n:imposto/n:ICMS/n:ICMSSN102/n:CSOSN", "102"}}});
  {
    // The consumer is typed into the emission data and is not part of the stored sale. The CPF
    // loses its punctuation in the note.
    Caso c{"ConsumidorComCPF",
           {{Linha(1, "1", "10.00")}, {Dinheiro("10.00")}},
           [](DadosVenda& d, ConfiguracaoEmissao& c) {
             SemReforma(d, c);
             d.cliente.documento = "123.456.789-09";
             d.cliente.nome = "JOSE DA SILVA";
           },
           {{"//n:dest/n:CPF", "12345678909"}, {"//n:dest/n:xNome", "JOSE DA SILVA"}, {"//n:dest/n:indIEDest", "9"}}};
    casos.push_back(c);
  }
  {
    // An NFC-e needs no consumer address: a street without district and a one-letter name are left out of the
    // note (the schema would refuse them), and so is a phone of three digits; the document stays.
    Caso c{
        "ConsumidorComEnderecoIncompletoENomeCurto",
        {{Linha(1, "1", "10.00")}, {Dinheiro("10.00")}},
        [](DadosVenda& d, ConfiguracaoEmissao& c) {
          SemReforma(d, c);
          d.cliente.documento = "123.456.789-09";
          d.cliente.nome = "J";
          d.cliente.endereco = "RUA DAS FLORES";
          d.cliente.numero = "10";
          d.cliente.cidade = "PORTO ALEGRE";
          d.cliente.uf = "RS";
          d.cliente.fone = "123";
        },
        {{"//n:dest/n:CPF", "12345678909"}, {"//n:dest/n:xNome", "<ausente>"}, {"//n:dest/n:enderDest", "<ausente>"}}};
    casos.push_back(c);
  }
  // Only the document is given. The expected name and street appear nowhere in this row, so the
  // build has to find them in the database by the CNPJ.
  casos.push_back({"EmpresaCadastradaComIE",
                   {{Linha(1, "1", "10.00")}, {Dinheiro("10.00")}},
                   [](DadosVenda& d, ConfiguracaoEmissao& c) {
                     SemReforma(d, c);
                     d.cliente.documento = "11.444.777/0001-61";
                   },
                   {{"//n:dest/n:CNPJ", "11444777000161"},
                    {"//n:dest/n:xNome", "COMERCIO DE BEBIDAS SUL LTDA"},
                    {"//n:dest/n:enderDest/n:xLgr", "AV IPIRANGA"},
                    {"//n:dest/n:indIEDest", "9"}}});
  // The network name decides the brand code, ELO giving 06, and the NSU becomes cAut.
  casos.push_back({"CartaoComBandeira",
                   {{Linha(1, "1", "22.30")}, {Cartao(3, "22.30", "ELO", "123456")}},
                   SemReforma,
                   {{"//n:detPag/n:tPag", "03"},
                    {"//n:detPag/n:card/n:tpIntegra", "1"},
                    {"//n:detPag/n:card/n:tBand", "06"},
                    {"//n:detPag/n:card/n:CNPJ", "01425787000104"},
                    {"//n:detPag/n:card/n:cAut", "123456"}}});
  // 30.00 + 20.00 - 7.70 = 42.30, the price of the line. The cash payment keeps the full 30.00 in
  // vPag and the change appears once, in vTroco.
  casos.push_back({"DoisPagamentosComTroco",
                   {{Linha(1, "1", "42.30")}, {Dinheiro("30.00", "7.70"), Cartao(4, "20.00", "VISA", "555")}},
                   SemReforma,
                   {{"count(//n:detPag)", "2"},
                    {"//n:detPag[1]/n:vPag", "30.00"},
                    {"//n:detPag[2]/n:vPag", "20.00"},
                    {"//n:detPag[2]/n:card/n:tBand", "01"},
                    {"//n:pag/n:vTroco", "7.70"}}});
  // Two cards in one sale, each with its own network and NSU, so that a build reading the card
  // data once for the whole sale would be noticed.
  casos.push_back(
      {"DoisCartoesDeRedesDiferentes",
       {{Linha(1, "1", "50.00")}, {Cartao(3, "30.00", "MasterCard", "901"), Cartao(4, "20.00", "VISA", "902")}},
       SemReforma,
       {{"count(//n:detPag)", "2"},
        {"//n:detPag[1]/n:card/n:tBand", "02"},
        {"//n:detPag[1]/n:card/n:cAut", "901"},
        {"//n:detPag[2]/n:card/n:tBand", "01"},
        {"//n:detPag[2]/n:card/n:cAut", "902"}}});
  // Both cards say ELO, which gives 06 elsewhere. In the TEF test environment the brands become 02
  // and 01 and the acquirer's CNPJ is replaced as well, so nothing typed on the payment shows
  // through.
  casos.push_back({"CartaoNoAmbienteDeTesteDoTEF",
                   {{Linha(1, "1", "50.00")}, {Cartao(3, "30.00", "ELO", "1"), Cartao(4, "20.00", "ELO", "2")}},
                   [](DadosVenda& d, ConfiguracaoEmissao& c) {
                     SemReforma(d, c);
                     c.TipoAmbienteTEF = 1;
                   },
                   {{"//n:detPag[1]/n:card/n:tBand", "02"},
                    {"//n:detPag[1]/n:card/n:CNPJ", "01027058000191"},
                    {"//n:detPag[2]/n:card/n:tBand", "01"}}});
  {
    // The same card kind with TEF switched off: tpIntegra turns from 1 to 2 and no brand is
    // written.
    PagamentoTeste semTef = Cartao(3, "25.00", "", "");
    semTef.tef = false;
    PagamentoTeste duplicata;
    // This kind goes out under code 99, which needs a description, so its own name is expected in
    // xPag.
    duplicata.especie = 14;
    duplicata.valor = "25.00";
    casos.push_back({"CartaoSemTEFeEspecieSemCodigoConhecido",
                     {{Linha(1, "1", "50.00")}, {semTef, duplicata}},
                     SemReforma,
                     {{"//n:detPag[1]/n:card/n:tpIntegra", "2"},
                      {"//n:detPag[1]/n:card/n:tBand", "<ausente>"},
                      {"//n:detPag[2]/n:tPag", "99"},
                      {"//n:detPag[2]/n:xPag", "DUPLICATA"},
                      {"//n:detPag[2]/n:vPag", "25.00"}}});
  }
  {
    // A kind of code 99 named with one letter: the schema takes xPag from two characters and the authority
    // requires it for "Outros", so the note describes it as "Outros".
    Caso c{"EspecieOutrosComNomeDeUmaLetra",
           {{Linha(1, "1", "30.00")}, {Dinheiro("10.00"), Dinheiro("20.00")}},
           SemReforma,
           {{"//n:detPag[2]/n:tPag", "99"}, {"//n:detPag[2]/n:xPag", "Outros"}, {"//n:detPag[2]/n:vPag", "20.00"}},
           [](db::Database& db, VendaTeste& v) {
             // The number of the new kind is known only once the register returns it, so the
             // second payment is pointed at it here, before the sale is stored. The row must
             // therefore have at least two payments.
             v.pagamentos[1].especie = config::GravaEspecie(db, {.Nome = "X", .FormaXml = "Outros", .TPag = "99"});
           }};
    casos.push_back(c);
  }
  casos.push_back(
      {"EmissaoOffline",
       {{Linha(1, "1", "10.00")}, {Dinheiro("10.00")}},
       [](DadosVenda& d, ConfiguracaoEmissao& c) {
         SemReforma(d, c);
         c.emissaoOffline = true;
       },
       {{"//n:ide/n:tpEmis", "9"}, {"//n:ide/n:xJust", "Emitida offline por problemas tecnicos com a internet"}}});
  casos.push_back({"TeleEntregaComEmitenteTransportador",
                   {{Linha(1, "1", "10.00")}, {Dinheiro("10.00")}},
                   [](DadosVenda& d, ConfiguracaoEmissao& c) {
                     // The delivery flag changes indPres to 4 and adds a carrier, while modFrete
                     // stays 9 as in a counter sale.
                     SemReforma(d, c);
                     d.Tem_Tele_Entrega = true;
                   },
                   {{"//n:ide/n:indPres", "4"},
                    {"//n:transp/n:modFrete", "9"},
                    {"//n:transp/n:transporta/n:CNPJ", "11222333000181"}}});
  {
    // The order's discount is shared by the value of the lines: 30.00 of 100.00 takes 3.00 of the
    // 10.00 and 70.00 takes 7.00. The customer pays 90.00.
    VendaTeste v{{Linha(1, "1", "30.00"), Linha(2, "1", "70.00")}, {Dinheiro("90.00")}};
    v.descontoPedido = "10.00";
    casos.push_back({"DescontoDoPedidoRateado",
                     v,
                     SemReforma,
                     {{P + "1]/n:prod/n:vDesc", "3.00"},
                      {P + "2]/n:prod/n:vDesc", "7.00"},
                      {"//n:total/n:ICMSTot/n:vDesc", "10.00"},
                      {"//n:total/n:ICMSTot/n:vNF", "90.00"}}});
  }
  // The first line is 30.00 - 2.00 = 28.00 and the second 2 x 30.00 - 5.00 = 55.00, together
  // 83.00. With the same product on both, a discount looked up by product instead of by row would
  // land on the wrong line.
  casos.push_back(
      {"DescontoNasLinhasMesmoProdutoDuasVezes",
       {{Linha(1, "1", "30.00", "2.00"), Linha(1, "2", "30.00", "5.00", true)}, {Dinheiro("83.00")}},
       [](DadosVenda& d, ConfiguracaoEmissao& c) {
         SemReforma(d, c);
         d.Controle_Desconto_Item = true;
       },
       {{P + "1]/n:prod/n:vDesc", "2.00"}, {P + "2]/n:prod/n:vDesc", "5.00"}, {"//n:total/n:ICMSTot/n:vNF", "83.00"}}});
  {
    // The fee is shared like the discount above, 3.00 and 7.00, but goes to vOutro and raises the
    // total to 110.00.
    VendaTeste v{{Linha(1, "1", "30.00"), Linha(2, "1", "70.00")}, {Dinheiro("110.00")}};
    v.taxaServico = "10.00";
    casos.push_back({"TaxaDeServico",
                     v,
                     [](DadosVenda& d, ConfiguracaoEmissao& c) {
                       // The fee is given twice, in the stored sale and in the emission data. The
                       // two must agree, or the note's total would part from the order's.
                       SemReforma(d, c);
                       d.Taxa_Servico = Currency::FromUnits(10);
                     },
                     {{P + "1]/n:prod/n:vOutro", "3.00"},
                      {P + "2]/n:prod/n:vOutro", "7.00"},
                      {"//n:total/n:ICMSTot/n:vOutro", "10.00"},
                      {"//n:total/n:ICMSTot/n:vNF", "110.00"}}});
  }
  // 1.234 x 29.90 = 36.8966, rounded to 36.90, and 40.00 - 36.90 leaves the 3.10 of change. The
  // quantity is written with four decimals.
  casos.push_back({"LinhaPesada",
                   {{Linha(1001, "1.234", "29.90")}, {Dinheiro("40.00", "3.10")}},
                   SemReforma,
                   {{P + "1]/n:prod/n:qCom", "1.2340"},
                    {P + "1]/n:prod/n:uCom", "KG"},
                    {P + "1]/n:prod/n:vProd", "36.90"},
                    {P + "1]/n:prod/n:cEAN", "SEM GTIN"},
                    {"//n:pag/n:vTroco", "3.10"}}});
  {
    // The rates item entry takes from the products: 17 % (CST 00) and 18 % (CST 20).
    LinhaTeste cst00 = Linha(5001, "1", "100.00", "10.00");
    LinhaTeste cst20 = Linha(5002, "1", "100.00");
    // Item 1 is taxed after its discount: 90.00 x 17 % = 15.30. Item 2 has its base reduced to
    // 60.00, and 60.00 x 18 % = 10.80. Items 3 and 4 add no ICMS, so the total is 26.10. The
    // payment is 90.00 + 100.00 + 10.00 + 10.00 = 210.00.
    casos.push_back({"RegimeNormalCST00_20_40_60",
                     {{cst00, cst20, Linha(5003, "1", "10.00"), Linha(5004, "1", "10.00")}, {Dinheiro("210.00")}},
                     [](DadosVenda& d, ConfiguracaoEmissao& c) {
                       // RegimeNormal already calls SemReforma, so the reform date is set here
                       // too.
                       RegimeNormal(d, c);
                       d.Controle_Desconto_Item = true;
                     },
                     {{"//n:emit/n:CRT", "3"},
                      {P + "1]/n:imposto/n:ICMS/n:ICMS00/n:vBC", "90.00"},
                      {P + "1]/n:imposto/n:ICMS/n:ICMS00/n:pICMS", "17.0000"},
                      {P + "1]/n:imposto/n:ICMS/n:ICMS00/n:vICMS", "15.30"},
                      {P + "2]/n:imposto/n:ICMS/n:ICMS20/n:vBC", "60.00"},
                      {P + "2]/n:imposto/n:ICMS/n:ICMS20/n:vICMS", "10.80"},
                      {P + "3]/n:imposto/n:ICMS/n:ICMS40/n:CST", "40"},
                      {P + "4]/n:imposto/n:ICMS/n:ICMS60/n:CST", "60"},
                      {"//n:total/n:ICMSTot/n:vICMS", "26.10"}}});
  }
  // The note's groups of a CST 10 item. Its ST on top of the item (vNF 108,20 where the item is 100,00) is what
  // the sale charges: the completion's account asks it and stores it with the row (DinheiroDaVendaTest sells it
  // through the completion, paid at that amount, on every road of its note).
  casos.push_back({"RegimeNormalCST10ComBaseST",
                   {{Linha(5006, "1", "100.00")}, {Dinheiro("108.20")}},
                   RegimeNormal,
                   {{P + "1]/n:imposto/n:ICMS/n:ICMS10/n:vBCST", "140.00"},
                    {P + "1]/n:imposto/n:ICMS/n:ICMS10/n:vICMSST", "8.20"},
                    {"//n:total/n:ICMSTot/n:vST", "8.20"},
                    {"//n:total/n:ICMSTot/n:vNF", "108.20"}}});
  // 5.00 + 2 x 4.59 + 10.00 = 24.18. The tax retained earlier on the second item is only reported,
  // 18 % of 17.00 being 3.06, and is not added to the total. The third item's code goes to cBarra
  // while cEAN says SEM GTIN.
  casos.push_back({"SimplesCSOSN102e500",
                   {{Linha(1, "1", "5.00"), Linha(5005, "2", "4.59"), Linha(5012, "1", "10.00")}, {Dinheiro("24.18")}},
                   SemReforma,
                   {{P + "1]/n:imposto/n:ICMS/n:ICMSSN102/n:CSOSN", "102"},
                    {P + "2]/n:imposto/n:ICMS/n:ICMSSN500/n:CSOSN", "500"},
                    {P + "2]/n:imposto/n:ICMS/n:ICMSSN500/n:vBCSTRet", "17.00"},
                    {P + "2]/n:imposto/n:ICMS/n:ICMSSN500/n:vICMSSTRet", "3.06"},
                    {P + "3]/n:prod/n:cEAN", "SEM GTIN"},
                    {P + "3]/n:prod/n:cBarra", "96385074"},
                    {P + "3]/n:prod/n:CEST", "0300700"}}});
  // PIS and COFINS by rate, by quantity, not taxed and others. The second item is charged per
  // unit: 0.36 for 3 units is 0.12 each. The PIS total, 1.65 + 0.36 + 0.06 = 2.07, adds the
  // rounded items; rounding 0.065 up would make it 2.08.
  casos.push_back({"PisCofinsPorCST",
                   {{Linha(5007, "1", "100.00"), Linha(5008, "3", "10.00"), Linha(5009, "1", "10.00"),
                     Linha(5010, "1", "10.00"), Linha(1, "1", "10.00")},
                    {Dinheiro("160.00")}},
                   SemReforma,
                   {{P + "1]/n:imposto/n:PIS/n:PISAliq/n:vPIS", "1.65"},
                    {P + "1]/n:imposto/n:COFINS/n:COFINSAliq/n:vCOFINS", "7.60"},
                    {P + "2]/n:imposto/n:PIS/n:PISQtde/n:vPIS", "0.36"},
                    {P + "2]/n:imposto/n:COFINS/n:COFINSQtde/n:vCOFINS", "1.65"},
                    {P + "3]/n:imposto/n:PIS/n:PISNT/n:CST", "04"},
                    {P + "4]/n:imposto/n:PIS/n:PISOutr/n:vPIS", "0.06"},  // 0,065: half to even
                    {P + "4]/n:imposto/n:COFINS/n:COFINSOutr/n:vCOFINS", "0.30"},
                    {P + "5]/n:imposto/n:COFINS/n:COFINSOutr/n:CST", "49"},
                    {"//n:total/n:ICMSTot/n:vPIS", "2.07"}}});
  {
    // The rates item entry puts on the lines: 0,1 % IBS and 0,9 % CBS, in full (5013, CST 000) and
    // reduced by 40 % and 60 % (5011, CST 200).
    LinhaTeste cheia = Linha(5013, "1", "100.00");
    LinhaTeste reduzida = Linha(5011, "1", "50.00");
    // The CBS rate of the second item is 0.9 % less 60 %, that is 0.36 %, and 50.00 gives 0.18.
    // With the 0.90 of the first item the total is 1.08, over a base of 150.00.
    casos.push_back({"IbsCbsDepoisDaDataDaReforma",
                     {{cheia, reduzida}, {Dinheiro("150.00")}},
                     [](DadosVenda&, ConfiguracaoEmissao& c) {
                       // The same environment value as in SemReforma, so only the date, here
                       // already reached by the test clock, brings the new groups into the note.
                       c.rgTipoAmb = 0;
                       c.DataReforma = fiscal::xmlregras::CodificarDataHora(2026, 1, 1);
                     },
                     {{P + "1]/n:imposto/n:IBSCBS/n:CST", "000"},
                      {P + "1]/n:imposto/n:IBSCBS/n:gIBSCBS/n:gCBS/n:vCBS", "0.90"},
                      {P + "2]/n:imposto/n:IBSCBS/n:gIBSCBS/n:gCBS/n:gRed/n:pAliqEfet", "0.3600"},
                      {P + "1]/n:vItem", "100.00"},
                      {"//n:IBSCBSTot/n:vBCIBSCBS", "150.00"},
                      {"//n:IBSCBSTot/n:gCBS/n:vCBS", "1.08"}}});
  }
  // The counterpart of the case above. The item's vItem belongs to the reform too and must be
  // missing along with the groups.
  casos.push_back({"ProducaoAntesDaReformaSemIbsCbs",
                   {{Linha(1, "1", "10.00")}, {Dinheiro("10.00")}},
                   SemReforma,
                   {{"//n:IBSCBS", "<ausente>"}, {"//n:IBSCBSTot", "<ausente>"}, {"//n:det/n:vItem", "<ausente>"}}});
  return casos;
}

class NotaDaVenda : public ::testing::TestWithParam<Caso> {};

// Stores the sale, builds its note and checks it three ways: the text against the schemas, the
// expected paths in the text, and the totals against the money in the database. Every case gets
// its own database, so none sees another's sales.
TEST_P(NotaDaVenda, GruposEsperadosSchemaESomas) {
  const Caso& caso = GetParam();
  auto banco = BancoDaVenda();
  DadosVenda dados;
  dados.EdtNomeOper = "CAIXA";
  ConfiguracaoEmissao config;
  // Runs before the sale is stored because it may change the company code, which is copied into
  // the sale below.
  if (caso.ajuste) caso.ajuste(dados, config);
  // The sale is rung for the emitter that issues its note.
  VendaTeste venda = caso.venda;
  venda.codigoEmpresa = config.Codigo_Empresa;
  // Works on the copy of the sale, since the case itself is constant, and must come before
  // GravaVenda, which stores the payments with the kind set here.
  if (caso.preparo) caso.preparo(banco->Db(), venda);
  const int numero = GravaVenda(banco->Db(), venda);
  dados.numeroPedido = numero;
  RelatorTeste relator;
  fiscal::TNFe nfe;
  // Taken after the sale is stored and before the build, so that a row changed by MontaNFCe shows
  // as a difference below.
  const testsupport::ContasDaVendaGravada antes = testsupport::ContasDaVenda(banco->Db(), numero);
  MontaNFCe(banco->Db(), dados, config, 321, AgoraTeste(), nfe, relator);
  const std::string xml = XmlDaNota(nfe);

  // Asked with the same settings and clock as the build, so the choice of packages cannot disagree
  // with the groups actually written.
  const bool reforma = ReformaEmVigor(config, AgoraTeste());
  for (const char* pacote : fiscal::test::kPacotesSchema) {
    if (reforma && std::string(pacote) == "PL_009_V4") continue;  // that package has no reform groups
    std::string msg;
    // An expectation, not an assertion, so one run reports every package that refuses the note.
    EXPECT_TRUE(fiscal::test::ValidoNoPacote(xml, pacote, msg)) << pacote << ": " << msg << "\n" << xml;
  }
  // An empty text means that the sums agree; otherwise the returned text is shown with the note.
  EXPECT_EQ(ConfereSomasDoXml(xml), "") << xml;
  XmlLido x(xml);
  for (const auto& [xpath, valor] : caso.esperado) {
    // Cuts the path out of count(...): "count(//n:detPag)" has 17 characters, so 10 are taken from
    // position 6, which leaves //n:detPag. Seven is the length of "count(" and the closing
    // bracket.
    if (xpath.rfind("count(", 0) == 0)
      EXPECT_EQ(std::to_string(x.Quantos(xpath.substr(6, xpath.size() - 7))), valor) << xpath;
    else
      EXPECT_EQ(x.Texto(xpath), valor) << xpath << "\n" << xml;
  }
  EXPECT_EQ(x.Texto("//n:ide/n:nNF"), "321");
  // What the sale charged is the note's total, and the order's rows add up to the order's; the build read the
  // rows as stored and wrote none of them.
  const testsupport::ContasDaVendaGravada contas = testsupport::ContasDaVenda(banco->Db(), numero);
  EXPECT_EQ(contas.itensLiquidos, antes.itensLiquidos) << "the rows as stored";
  // With change involved this is not the sum of the payments: 30.00 and 20.00 with 7.70 back must
  // give a note of 42.30.
  EXPECT_EQ(nfe.Total.ICMSTot.vNF, contas.caixa) << "vNF against what was paid less the change";
  // The tax is kept apart from the rows' net value. In the CST 10 case the item is 100.00 and the
  // ST 8.20, together the 108.20 of the order.
  EXPECT_EQ(contas.itensLiquidos + contas.itensImposto, contas.vlTotal)
      << "the rows net of discounts and fees, and the tax the note adds, against VL_TOTAL";
  EXPECT_EQ(nfe.Total.ICMSTot.vNF, contas.vlTotal) << "vNF against VL_TOTAL";
}

// Names each test after its row, so a failure shows which sale it was instead of an index.
INSTANTIATE_TEST_SUITE_P(Vendas, NotaDaVenda, ::testing::ValuesIn(Casos()),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace morvela::nfce::test
