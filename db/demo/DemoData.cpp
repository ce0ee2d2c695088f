/*
 * Fills an empty terminal database with a complete demo shop. SeedDemoData refuses a database that
 * already has products or users, then writes the company, users, groups and products itself and
 * hands the rest to the Seed helpers, all before one Commit at the end. The helpers refer to
 * earlier rows by fixed code (products, customers, regions), so their order matters, and so does
 * the order of the product tables, from which the codes are counted. Amounts are held as whole
 * cents and become Currency as they are bound.
 */
#include "db/demo/DemoData.h"

#include "db/demo/DemoCadastro.h"
#include "db/demo/DemoNfce.h"

#include <array>
#include <string>
#include <tuple>

#include "config/FormasPadrao.h"
#include "platform/db/DateTypes.h"
#include "platform/db/Generators.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Gtin.h"

namespace morvela::demo {

namespace {

using db::Query;

// Every permission id the terminal checks.
constexpr std::array<int, 18> kAllPermissions = {100, 101, 102, 103, 104, 105, 106, 107, 108,
                                                 109, 110, 111, 112, 113, 560, 565, 566, 567};

// Appends the check digit to exactly twelve digits; the length isn't tested here. For 789123400001
// the weights 1 and 3, taken in turn from the left, sum to 61, so the digit that reaches 70 is 9
// and the barcode is 7891234000019.
std::string Ean13(const std::string& twelve) { return twelve + static_cast<char>('0' + docs::DigitoGTIN(twelve)); }

// One product group and the texts its products are built from. An item's position and a variant's
// position set both the product's code and its price, so reordering either list, or the groups,
// moves the codes that promotions, the kit and quotes refer to.
struct Group {
  int id;
  const char* name;
  const char* unit;
  std::array<const char*, 8> items;
  std::array<const char*, 4> variants;
  // Price of the first item in its first variant; SeedDemoData adds 75 cents for each further item
  // and 210 for each further variant.
  int basePriceCents;
};

// 8 groups x 8 items x 3 variants = 192 packaged products, plus weighed ones and the kit.
const std::array<Group, 8> kGroups = {{
    {1,
     "BEBIDAS",
     "UN",
     {"REFRIGERANTE COLA", "REFRIGERANTE GUARANA", "AGUA MINERAL", "SUCO DE UVA", "CERVEJA PILSEN", "CHA GELADO",
      "ENERGETICO", "AGUA DE COCO"},
     {"350ML", "600ML", "1L", "2L"},
     350},
    {2,
     "MERCEARIA",
     "UN",
     {"ARROZ TIPO 1", "FEIJAO CARIOCA", "ACUCAR CRISTAL", "CAFE TORRADO", "MACARRAO ESPAGUETE", "OLEO DE SOJA",
      "FARINHA DE TRIGO", "SAL REFINADO"},
     {"500G", "1KG", "2KG", "5KG"},
     590},
    {3,
     "LATICINIOS",
     "UN",
     {"LEITE INTEGRAL", "IOGURTE NATURAL", "MANTEIGA", "REQUEIJAO", "CREME DE LEITE", "LEITE CONDENSADO",
      "BEBIDA LACTEA", "QUEIJO RALADO"},
     {"200G", "395G", "1L", "500G"},
     450},
    {4,
     "PADARIA",
     "UN",
     {"PAO DE FORMA", "BISCOITO RECHEADO", "BOLO PRONTO", "TORRADA", "BISCOITO CREAM CRACKER", "PAO DE QUEIJO",
      "ROSCA DOCE", "WAFER"},
     {"140G", "300G", "400G", "500G"},
     420},
    {5,
     "LIMPEZA",
     "UN",
     {"DETERGENTE", "SABAO EM PO", "AMACIANTE", "DESINFETANTE", "AGUA SANITARIA", "ESPONJA", "LIMPADOR MULTIUSO",
      "SABAO EM BARRA"},
     {"500ML", "1L", "2L", "5L"},
     390},
    {6,
     "HIGIENE",
     "UN",
     {"SABONETE", "CREME DENTAL", "SHAMPOO", "CONDICIONADOR", "DESODORANTE", "PAPEL HIGIENICO", "ESCOVA DENTAL",
      "FIO DENTAL"},
     {"90G", "180G", "350ML", "12UN"},
     480},
    {7,
     "CONGELADOS",
     "UN",
     {"PIZZA CONGELADA", "LASANHA", "HAMBURGUER", "NUGGETS", "SORVETE", "BATATA PALITO", "POLPA DE FRUTA",
      "PAO DE ALHO"},
     {"300G", "600G", "1KG", "1,5L"},
     990},
    {8,
     "MERCEARIA DOCE",
     "UN",
     {"CHOCOLATE AO LEITE", "GOIABADA", "DOCE DE LEITE", "ACHOCOLATADO", "GELATINA", "PIPOCA DE MICROONDAS",
      "BALA DE GOMA", "PACOCA"},
     {"25G", "100G", "400G", "1KG"},
     290},
}};

// Sold by weight under group 9, with codes counted from 1001 in this order: BANANA PRATA is 1001
// and LINGUICA TOSCANA 1012.
const std::array<const char*, 12> kWeighed = {
    "BANANA PRATA", "TOMATE",      "BATATA INGLESA", "CEBOLA",           "MACA GALA", "LARANJA PERA",
    "ALCATRA",      "CARNE MOIDA", "FRANGO INTEIRO", "QUEIJO MUSSARELA", "PRESUNTO",  "LINGUICA TOSCANA"};

// Binds all twelve parameters of the PRODUTOS insert prepared in SeedDemoData and runs it, so no
// value of the previous product is carried into the next. The three flags in a row are easy to
// swap at a call: active, weighed, kit.
void InsertProduct(Query& q, int codigo, const std::string& barcode, const std::string& descricao, const char* unit,
                   int group, int priceCents, bool active, bool weighed, bool kit) {
  q.ParamByName("CODIGO").AsInteger(codigo);
  q.ParamByName("CODBARRAS").AsString(barcode);
  q.ParamByName("CODALT").AsString("ALT" + std::to_string(codigo));
  q.ParamByName("DESCRICAO").AsString(descricao);
  q.ParamByName("UNIDADE").AsString(unit);
  q.ParamByName("STATUS").AsString(active ? "S" : "I");
  q.ParamByName("CODGRUPO").AsInteger(group);
  // Bound once but used for both SALDO and SALDO_LOJA in the statement, so the two balances start
  // equal.
  q.ParamByName("SALDO").AsDouble(weighed ? 250.0 : 100.0);
  q.ParamByName("PRECOVENDA").AsCurrency(Currency::FromCents(priceCents));
  // Cost is 60% of the price in integer cents, rounded down: 350 gives 210, and 599 gives 359. The
  // multiplication has to come first, since 6 / 10 on its own is 0 in integer arithmetic.
  q.ParamByName("PRECOCUSTO").AsCurrency(Currency::FromCents(priceCents * 6 / 10));
  q.ParamByName("KIT").AsString(kit ? "S" : "N");
  q.ParamByName("BALANCA").AsString(weighed ? "S" : "N");
  q.ExecSQL();
}

// Accounts the cash entries "Pagamento" ('P') and "Recebimento" ('R') post to.
void SeedContas(db::Database& database) {
  Query conta(database);
  conta.SQL.Add("INSERT INTO CONTA_CONTABIL (ID_CONTA_CONTABIL, DESCRICAO, TIPO) VALUES (:ID, :DESCRICAO, :TIPO)");
  struct Conta {
    int id;
    const char* descricao;
    const char* tipo;
  };
  // TIPO decides which of the two cash entries can use the account; each kind gets two, so both
  // have a choice to show.
  for (const Conta& c : {Conta{1, "FORNECEDORES", "P"}, Conta{2, "DESPESAS DIVERSAS", "P"},
                         Conta{3, "RECEITAS DIVERSAS", "R"}, Conta{4, "TROCO RECEBIDO", "R"}}) {
    conta.ParamByName("ID").AsInteger(c.id);
    conta.ParamByName("DESCRICAO").AsString(c.descricao);
    conta.ParamByName("TIPO").AsString(c.tipo);
    conta.ExecSQL();
  }
}

// Receivables to receive through the fiscal menu's "Receber Clientes": titles of MARIA (6) and of
// the company (4), overdue, due today, due later and one received, at 0,33% a day late.
void SeedTitulosReceber(db::Database& database) {
  // An UPDATE without WHERE, as in the other settings changes here: it reaches every
  // TBCONFIGURACOES row and does nothing, without an error, if the table is empty.
  Query cfg(database);
  cfg.SQL.Add("UPDATE TBCONFIGURACOES SET JURO_DIARIO = 0.33");
  cfg.ExecSQL();
  // Due dates are counted from the day of seeding, so a new demo has overdue, current and future
  // titles whenever it is made.
  const db::Date hoje = db::DatePart(db::AgoraLocal());
  // Goes through sys_days so that the sum carries over month and year ends: 20 days before 5 March
  // in a common year is 13 February.
  auto dia = [&](int dias) { return db::Date(std::chrono::sys_days(hoje) + std::chrono::days(dias)); };
  Query t(database);
  t.SQL.Add("INSERT INTO TITULOS (CODCLIENTE, VALOR, VENCIMENTO, NRODOCUMENTO, OBSERVACAO, PARCELA, DATAPAGAMENTO,");
  t.SQL.Add(
      "  DT_LANCAMENTO, VL_DESCONTO, VL_JUROS, STATUS_PAG, VL_TOTAL, FLG_CANCELA, SALDO, TP_LANCAMENTO, BOLETOS)");
  t.SQL.Add("VALUES (:CLIENTE, :VALOR, :VENC, :DOC, :OBS, :PARCELA, :PAGTO, :LANC, 0, 0, :STATUS, :TOTAL, 'N',");
  t.SQL.Add("  :SALDO, :TIPO, 'N')");
  // The vencimento and lancamento fields are offsets in days from today, negative for the past,
  // and not dates. In the first row -20 and -50 mean posted 50 days ago and due 20 days ago.
  struct Titulo {
    int cliente, parcela, vencimento, lancamento, totalCents;
    bool recebido;
  };
  int documento = 9001;
  // Document numbers run from 9001 to 9005 in this order. The customer codes are those SeedPayment
  // inserts, so that function has to run first.
  for (const Titulo& d : {Titulo{kClienteMaria, 1, -20, -50, 12000, false},
                          Titulo{kClienteMaria, 2, 0, -30, 8550, false}, Titulo{kClienteMaria, 3, 15, -30, 8550, false},
                          Titulo{kClienteMaria, 1, -40, -70, 5000, true}, Titulo{4, 1, -5, -35, 31000, false}}) {
    const Currency total = Currency::FromCents(d.totalCents);
    t.ParamByName("CLIENTE").AsInteger(d.cliente);
    t.ParamByName("VENC").AsDate(dia(d.vencimento));
    t.ParamByName("DOC").AsString(std::to_string(documento++));
    t.ParamByName("PARCELA").AsInteger(d.parcela);
    t.ParamByName("LANC").AsDate(dia(d.lancamento));
    t.ParamByName("TOTAL").AsCurrency(total);
    // Both branches set the same six parameters because the query is reused: the open title of
    // company 4 comes right after the received one and must not take over its payment date, status
    // or zero balance.
    if (d.recebido) {
      t.ParamByName("VALOR").AsCurrency(total);
      t.ParamByName("OBS").AsString("Pagamento");
      t.ParamByName("PAGTO").AsDate(dia(d.vencimento));
      t.ParamByName("STATUS").AsString("2");
      t.ParamByName("SALDO").AsCurrency(Currency());
      t.ParamByName("TIPO").AsString("P");
    } else {
      // An open title has no amount received, so VALOR is null while TOTAL and SALDO both hold
      // what is owed.
      t.ParamByName("VALOR").Clear();
      t.ParamByName("OBS").AsString("Venda");
      t.ParamByName("PAGTO").Clear();
      t.ParamByName("STATUS").AsString("0");
      t.ParamByName("SALDO").AsCurrency(total);
      t.ParamByName("TIPO").AsString("V");
    }
    t.ExecSQL();
  }
}

// Payment kinds offered on the payment screen, customers with cashback and
// on-account credit, and vouchers to try [F7] and [F11] with.
// Promotions valid every day and hour for years, one of each kind on some drinks (10, 11, 13; 14
// and 16 mixed), and a wholesale price from 10 units on rice 1 kg (26).
void SeedPromocoes(db::Database& database) {
  Query promo(database);
  promo.SQL.Add("INSERT INTO PROMOCAO (ID_PROMOCAO, NOME_PROMOCAO, DATA_INI, DATA_FIM, TIPO_PROMOCAO, INDEX_PROMOCAO,");
  promo.SQL.Add("  HORA_INI, HORA_FIM, SEG, TER, QUA, QUI, SEX, SAB, DOM, ATIVA)");
  promo.SQL.Add("VALUES (:ID, :NOME, '2020-01-01', '2099-12-31', :TIPO, :IDX, '00:00:00', '23:59:59',");
  promo.SQL.Add("  'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S')");
  Query item(database);
  item.SQL.Add("INSERT INTO ITENS_PROMOCAO (ID_PROMOCAO, CODPRODUTO, COD_PROMOCAO, PRECOVENDA, QTD_MIN, QTD_PROMOCAO,");
  item.SQL.Add("  DESC_VALOR, DESC_PERCENTUAL, VALOR_COMPRA, QTD_LIMITE)");
  item.SQL.Add("VALUES (:ID, :PROD, :ID, :PRECO, :MIN, :PROMO, :DESC, 0, 0, :LIMITE)");
  // One row for each product in a promotion, with the promotion's own data repeated in it. Rows of
  // the same promotion have to stand next to each other, because the loop below compares an id
  // only with the one before.
  struct Promo {
    int id;
    const char* nome;
    const char* tipo;
    int indice;
    int produto;
    int precoCents, qtdMin, qtdPromo, descCents, limite;
  };
  // The products are drinks of group 1, by their counted codes: 10 and 11 are SUCO DE UVA in 350ML
  // and 600ML, 13 and 14 CERVEJA PILSEN in the same sizes, and 16 is CHA GELADO 350ML.
  const Promo promos[] = {
      {1, "DESCONTO POR QUANTIDADE", "Desconto por quantidade", 0, 10, 350, 3, 0, 20, 0},
      {2, "DESCONTO A CADA 3", "Desconto por grupo completo", 1, 11, 560, 3, 0, 30, 0},
      {3, "LEVE 3 PAGUE 2", "Unidades gratis por grupo", 2, 13, 350, 2, 1, 0, 12},
      {4, "COMBINE BEBIDAS", "Produtos misturados", 3, 14, 0, 4, 0, 15, 0},
      {4, "COMBINE BEBIDAS", "Produtos misturados", 3, 16, 0, 4, 0, 15, 0},
  };
  int ultimo = 0;
  for (const Promo& p : promos) {
    // Writes the PROMOCAO row once, ahead of its first item. Promotion 4 has two products, so five
    // rows here give four promotions and five items. Starting from 0 works because no promotion
    // has that id.
    if (p.id != ultimo) {
      promo.ParamByName("ID").AsInteger(p.id);
      promo.ParamByName("NOME").AsString(p.nome);
      promo.ParamByName("TIPO").AsString(p.tipo);
      promo.ParamByName("IDX").AsInteger(p.indice);
      promo.ExecSQL();
      ultimo = p.id;
    }
    item.ParamByName("ID").AsInteger(p.id);
    item.ParamByName("PROD").AsInteger(p.produto);
    item.ParamByName("PRECO").AsCurrency(Currency::FromCents(p.precoCents));
    item.ParamByName("MIN").AsInteger(p.qtdMin);
    item.ParamByName("PROMO").AsInteger(p.qtdPromo);
    item.ParamByName("DESC").AsCurrency(Currency::FromCents(p.descCents));
    item.ParamByName("LIMITE").AsInteger(p.limite);
    item.ExecSQL();
  }
  // Reads the price already stored, so the products must be in place. Product 26 costs 590 + 210 =
  // 800 cents, which makes its wholesale price 7,50. If the codes shift, this silently changes
  // another product.
  Query atacado(database);
  atacado.SQL.Add("UPDATE PRODUTOS SET USA_PRECOATACADO = 'S', PRECOATACADO = PRECOVENDA - 0.50, QTD_ATACADO = 10");
  atacado.SQL.Add("WHERE CODIGO = 26");
  atacado.ExecSQL();
}

void SeedPayment(db::Database& database) {
  // Has to come before the update below, which can only switch on or off kinds that already have a
  // row.
  config::InsereFormasPadraoSeVazia(database);
  // The CASE writes 'S' or 'N' to every row, so a kind outside the list is switched off whatever
  // it was before.
  Query especie(database);
  // Of the fixed kinds the demo shop offers cash, cards, PIX, on account, gift
  // voucher and cashback.
  especie.SQL.Add("UPDATE ESPECIE SET ATIVA = CASE WHEN CODIGO IN (1, 3, 4, 5, 12, 17, 19) THEN 'S' ELSE 'N' END");
  especie.ExecSQL();
  // The shop runs cashback (USA_CASHBACK), earned cashback valid for 90 days: without the switch the
  // payment screen keeps "F12 - CashBack" disabled whatever the customer's balance.
  Query cashback(database);
  cashback.SQL.Add("UPDATE TBCONFIGURACOES SET USA_CASHBACK = 'S', DIAS_VALIDADE_CASHBACK = 90");
  cashback.ExecSQL();

  // Customer 1 is the consumer: a sale nobody was identified for is recorded with that code. No
  // document, no cashback, no credit (blocked for sales on account).
  Query consumidor(database);
  consumidor.SQL.Add("INSERT INTO CLIENTES (CODIGO, NOME, TIPOPESSOA, TIPOCLIENTE, STATUS, BLOQUEADO, LIMITE,");
  consumidor.SQL.Add("  USA_CASHBACK, VALOR_CASHBACK)");
  consumidor.SQL.Add("VALUES (:CODIGO, 'VENDA AO CONSUMIDOR', 'F', '1', 'A', 'S', 0, 'N', 0)");
  consumidor.ParamByName("CODIGO").AsInteger(kClienteConsumidor);
  consumidor.ExecSQL();

  // Both people share one address, and only what differs between them is a parameter.
  // SeedDemoCadastro later picks customers by CIDADE = 'PORTO ALEGRE', so another spelling here
  // would leave them without a city code and region.
  Query cliente(database);
  cliente.SQL.Add("INSERT INTO CLIENTES (CODIGO, NOME, TIPOPESSOA, CPF, STATUS, BLOQUEADO, LIMITE, USA_CASHBACK,");
  cliente.SQL.Add("  VALOR_CASHBACK, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, TELEFONE)");
  cliente.SQL.Add("VALUES (:CODIGO, :NOME, 'F', :CPF, 'A', 'N', :LIMITE, :USA, :CASHBACK, 'RUA DA PRAIA', '100',");
  cliente.SQL.Add("  'CENTRO HISTORICO', 'PORTO ALEGRE', 'RS', '90010000', '5133335555')");
  struct DemoCliente {
    int codigo;
    const char* nome;
    const char* cpf;
    int limiteCents;
    const char* usaCashback;
    int cashbackCents;
  };
  // One customer has everything to try, a limit of 500,00 and 12,50 of cashback; the other has
  // neither, which shows the screens with nothing available.
  for (const DemoCliente& c :
       {DemoCliente{kClienteMaria, "MARIA DA SILVA DEMONSTRACAO", "52998224725", 50000, "S", 1250},
        DemoCliente{2, "JOAO PEREIRA DEMONSTRACAO", "11144477735", 0, "N", 0}}) {
    cliente.ParamByName("CODIGO").AsInteger(c.codigo);
    cliente.ParamByName("NOME").AsString(c.nome);
    cliente.ParamByName("CPF").AsString(c.cpf);
    cliente.ParamByName("LIMITE").AsCurrency(Currency::FromCents(c.limiteCents));
    cliente.ParamByName("USA").AsString(c.usaCashback);
    cliente.ParamByName("CASHBACK").AsCurrency(Currency::FromCents(c.cashbackCents));
    cliente.ExecSQL();
  }
  // Two companies for [F3]: one with a numeric CNPJ, one with an alphanumeric CNPJ; both found by
  // their mobile number too (the back office's demo carries them, so the master-data load keeps them).
  Query empresa(database);
  // Companies carry their document in CGC and TIPOPESSOA 'J', where the people above use CPF and
  // 'F'. It is bound as text, since one of the two numbers contains letters.
  empresa.SQL.Add("INSERT INTO CLIENTES (CODIGO, NOME, TIPOPESSOA, CGC, TIPOCLIENTE, STATUS, BLOQUEADO, LIMITE,");
  empresa.SQL.Add("  USA_CASHBACK, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, TELEFONE, CELULAR)");
  empresa.SQL.Add("VALUES (:CODIGO, :NOME, 'J', :CGC, '0', 'A', 'N', 0, 'N', 'AV. BORGES DE MEDEIROS', '500',");
  empresa.SQL.Add("  'CENTRO HISTORICO', 'PORTO ALEGRE', 'RS', '90020020', :TELEFONE, :CELULAR)");
  // The names are bound by position, so their order must follow the tuples. String literals become
  // const char* in the tuples, which gives both the same type, as the braced list requires, even
  // though the texts differ in length.
  for (const auto& [codigo, nome, cgc, telefone, celular] :
       {std::tuple{4, "COMERCIO DEMONSTRACAO LTDA", "11222333000181", "5132224444", "51991234567"},
        std::tuple{5, "ALFA DEMONSTRACAO SERVICOS", "12ABC34501DE35", "5132226666", "51997654321"}}) {
    empresa.ParamByName("CODIGO").AsInteger(codigo);
    empresa.ParamByName("NOME").AsString(nome);
    empresa.ParamByName("CGC").AsString(cgc);
    empresa.ParamByName("TELEFONE").AsString(telefone);
    empresa.ParamByName("CELULAR").AsString(celular);
    empresa.ExecSQL();
  }
  // Customers registered at the till take the codes after the demo's.
  const std::int64_t ultimo = db::GenId(database, "GEN_CODCLI", 0);
  // The read above, with a step of 0, leaves the generator where it is. It is then raised only if
  // it stands below the demo's highest customer code: from 0 it goes to 6, while one already at 10
  // stays. Firebird generators are not undone by a rollback, so the comparison also keeps a
  // repeated attempt from adding twice. A demo customer with a code above kClienteMaria would need
  // this limit raised.
  if (ultimo < kClienteMaria) db::GenId(database, "GEN_CODCLI", kClienteMaria - ultimo);

  Query vale(database);
  vale.SQL.Add(
      "INSERT INTO VALE_PRESENTE (ID_VALE_PRESENTE, VL_VALE_PRESENTE, VALE_RECEBIDO) VALUES (:ID, :VALOR, :RECEBIDO)");
  // Two vouchers are open, worth 50,00 and 20,00, and 1003 is already received, so the used case
  // can be tried too.
  for (const auto& [id, cents, recebido] :
       {std::tuple{"1001", 5000, "N"}, std::tuple{"1002", 2000, "N"}, std::tuple{"1003", 3000, "S"}}) {
    vale.ParamByName("ID").AsString(id);
    vale.ParamByName("VALOR").AsCurrency(Currency::FromCents(cents));
    vale.ParamByName("RECEBIDO").AsString(recebido);
    vale.ExecSQL();
  }
  Query troca(database);
  troca.SQL.Add("INSERT INTO TROCA (ID_TROCA, VL_VALE, VALE, VALE_RECEBIDO) VALUES (:ID, :VALOR, :VALE, 'N')");
  // Neither exchange has been received; they differ in VALE, 'S' for 501 and 'N' for 502, so there
  // is one of each kind.
  for (const auto& [id, cents, geraVale] : {std::tuple{"501", 1500, "S"}, std::tuple{"502", 800, "N"}}) {
    troca.ParamByName("ID").AsString(id);
    troca.ParamByName("VALOR").AsCurrency(Currency::FromCents(cents));
    troca.ParamByName("VALE").AsString(geraVale);
    troca.ExecSQL();
  }
}

// Two open restaurant tables to try the tables-and-tabs screen ("Mesas/Comandas"): table 12 with
// four items, one of them already paid, and table 5 with an advance of 20,00. The product a table's advance and
// shares are rung with is stocked like every product the start-up load brings (TIPOPRODUTO 'P'), so it gets a
// balance that a demo's days of tables never take below zero.
int SeedMesas(db::Database& database) {
  // Product 3001 has price 0 and a stock of 1000. Its code is written again in COD_PRO_RESTAURANTE
  // at the end of this function, and the two must stay the same.
  Query produto(database);
  produto.SQL.Add(
      "INSERT INTO PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, UNIDADE, TIPOPRODUTO, STATUS, CODGRUPO, SALDO, PRECOVENDA,");
  produto.SQL.Add("  PRECOCUSTO, KIT, NCM, CSOSN, ORIGEM, ICMS, CST_IBS_CBS, COD_CLASS_TRIB, CFOP_SAIDA_DENTRO,");
  produto.SQL.Add("  CFOP_SAIDA_FORA, BALANCA, GERA_CASHBACK)");
  produto.SQL.Add(
      "VALUES (3001, :CODBARRAS, 'CONSUMO RESTAURANTE', 'UN', 'P', 'S', 1, 1000, 0, 0, 'N', '21069090', '102', 0, 17,");
  produto.SQL.Add("  '000', '000001', '5102', '6102', 'N', 'N')");
  produto.ParamByName("CODBARRAS").AsString(Ean13("789123403001"));
  produto.ExecSQL();

  // The dishes and drinks the tables hold are products of their own (3002-3005), so paying a table rings the
  // product its line names, with that product's barcode on the note and its stock.
  struct Prato {
    int codigo;
    const char* descricao;
    int precoCents;
  };
  // The table items further down repeat these codes, names and prices by hand, so a change here
  // has to be made there as well.
  const std::array<Prato, 4> pratos = {{{3002, "CHOPP 300ML", 950},
                                        {3003, "PORCAO DE FRITAS", 3890},
                                        {3004, "REFRIGERANTE LATA", 600},
                                        {3005, "CALDO VERDE", 2500}}};
  Query prato(database);
  prato.SQL.Add(
      "INSERT INTO PRODUTOS (CODIGO, CODBARRAS, DESCRICAO, UNIDADE, TIPOPRODUTO, STATUS, CODGRUPO, SALDO, PRECOVENDA,");
  prato.SQL.Add("  PRECOCUSTO, KIT, NCM, CSOSN, ORIGEM, ICMS, CST_IBS_CBS, COD_CLASS_TRIB, CFOP_SAIDA_DENTRO,");
  prato.SQL.Add("  CFOP_SAIDA_FORA, BALANCA, GERA_CASHBACK)");
  prato.SQL.Add("VALUES (:CODIGO, :CODBARRAS, :DESCRICAO, 'UN', 'P', 'S', 1, 100, :PRECO, :CUSTO, 'N', '21069090',");
  prato.SQL.Add("  '102', 0, 17, '000', '000001', '5102', '6102', 'N', 'N')");
  for (const Prato& p : pratos) {
    prato.ParamByName("CODIGO").AsInteger(p.codigo);
    // Gives the same pattern as the packaged products, 7891234 and the code in five digits: 3002
    // becomes 789123403002 before the check digit. This prefix already ends in the padding zero,
    // so it suits four-digit codes only.
    prato.ParamByName("CODBARRAS").AsString(Ean13("78912340" + std::to_string(p.codigo)));
    prato.ParamByName("DESCRICAO").AsString(p.descricao);
    prato.ParamByName("PRECO").AsCurrency(Currency::FromCents(p.precoCents));
    // Cost is 40% of the price, multiplied before dividing as in InsertProduct: 950 gives 380.
    prato.ParamByName("CUSTO").AsCurrency(Currency::FromCents(p.precoCents * 4 / 10));
    prato.ExecSQL();
  }

  Query mesa(database);
  mesa.SQL.Add("INSERT INTO MESA (ID_MESA, NUM_MESA, DATA_HORA, STATUS, VALOR_ANTECIPADO)");
  mesa.SQL.Add("VALUES (:ID, :NUM, :ABERTA, 'A', :ANTECIPADO)");
  // The first number is the row's id and the second the table's number in the shop: id 1 is table
  // 12 and id 2 is table 5.
  for (const auto& [id, numero, antecipadoCents] : {std::tuple{1, 12, 0}, std::tuple{2, 5, 2000}}) {
    mesa.ParamByName("ABERTA").AsDateTime(db::AgoraLocal());
    mesa.ParamByName("ID").AsInteger(id);
    mesa.ParamByName("NUM").AsInteger(numero);
    mesa.ParamByName("ANTECIPADO").AsCurrency(Currency::FromCents(antecipadoCents));
    mesa.ExecSQL();
  }
  Query item(database);
  item.SQL.Add("INSERT INTO MESA_ITENS (FK_MESA, FK_PRODUTO, QTD, VAL_UNITARIO, VAL_DESCONTO, TOTAL_ITEM,");
  item.SQL.Add("  JA_IMPRIMIU_COZINHA, PARALEVAR, PAGO, NOME_GARCOM, NOME_PRODUTO)");
  item.SQL.Add("VALUES (:MESA, :PRODUTO, :QTD, :UNIT, 0, :TOTAL, 'S', 'N', :PAGO, 'CARLOS', :NOME)");
  struct DemoItem {
    int mesa, produto, qtd, unitCents;
    const char* pago;
    const char* nome;
  };
  // The mesa field is the row id, not the number on the table. Table 12 has 28,50 + 38,90 + 12,00
  // = 79,40 still to pay, besides 25,00 already paid; table 5 holds 77,80 + 19,00 = 96,80 against
  // its advance of 20,00.
  for (const DemoItem& i :
       {DemoItem{1, 3002, 3, 950, "N", "CHOPP 300ML"}, DemoItem{1, 3003, 1, 3890, "N", "PORCAO DE FRITAS"},
        DemoItem{1, 3004, 2, 600, "N", "REFRIGERANTE LATA"}, DemoItem{1, 3005, 1, 2500, "S", "CALDO VERDE"},
        DemoItem{2, 3003, 2, 3890, "N", "PORCAO DE FRITAS"}, DemoItem{2, 3002, 2, 950, "N", "CHOPP 300ML"}}) {
    item.ParamByName("MESA").AsInteger(i.mesa);
    item.ParamByName("PRODUTO").AsInteger(i.produto);
    item.ParamByName("QTD").AsCurrency(Currency::FromUnits(i.qtd));
    item.ParamByName("UNIT").AsCurrency(Currency::FromCents(i.unitCents));
    // Multiplied in whole cents, so the line total is exact: 3 x 950 = 2850.
    item.ParamByName("TOTAL").AsCurrency(Currency::FromCents(i.unitCents * i.qtd));
    item.ParamByName("PAGO").AsString(i.pago);
    item.ParamByName("NOME").AsString(i.nome);
    item.ExecSQL();
  }
  Query cfg(database);
  cfg.SQL.Add("UPDATE TBCONFIGURACOES SET USA_CARDAPIO = 'S', MESAS_COMANDAS = 'M', COD_PRO_RESTAURANTE = 3001");
  cfg.ExecSQL();
  // Counts 1 + 4 = 5 products, which the caller adds to its summary.
  return 1 + static_cast<int>(pratos.size());  // the restaurant product and the tables' dishes
}

// Deliveries on ("Tele-Entrega"), the fee charged on the receipt, a courier, and
// the demo customer Maria living in one of the regions.
void SeedTeleEntrega(db::Database& database) {
  // The regions themselves come with the register's demo rows (CENTRO 7,50, ZONA SUL 12,00).
  db::GenId(database, "GEN_ID_REGIAO", 3);
  Query motoboy(database);
  motoboy.SQL.Add("INSERT INTO MOTOBOY (CODIGO, NOME_MOTOBOY, COMISSAO, TELEFONE, PLACA)");
  motoboy.SQL.Add("VALUES (1, 'ZECA DA MOTO', 5.00, '51999887766', 'IZA1B23')");
  motoboy.ExecSQL();
  // Moves the generator on by one, for the courier inserted with the fixed code 1; from 0 the next
  // value is 2.
  db::GenId(database, "GEN_MOTOBOY", 1);
  // Needs the customer row from SeedPayment. The region is written as text, '1', the form
  // SeedDemoCadastro uses in the same column.
  Query cliente(database);
  cliente.SQL.Add("UPDATE CLIENTES SET REGIAO = '1', CELULAR = '51988776655' WHERE CODIGO = :CODIGO");
  cliente.ParamByName("CODIGO").AsInteger(kClienteMaria);
  cliente.ExecSQL();
  Query cfg(database);
  cfg.SQL.Add("UPDATE TBCONFIGURACOES SET USA_TELE_ENTREGA = 'S', COBRA_TELE = 'S'");
  cfg.ExecSQL();
}

// Salespersons of every kind for "Vendedor", and today's quotes for [F12] "Orçamentos": quote 1001
// for JOAO with a discount and a down payment, 1002 without a customer, 1003 already invoiced
// (blue in the list) and 1004 still being edited (red).
void SeedOrcamentos(db::Database& database) {
  Query vendedor(database);
  vendedor.SQL.Add("INSERT INTO VENDEDOR (CODIGO, VENDEDOR, TIPOVENDEDOR, COMISAO, CIDADE, UF)");
  vendedor.SQL.Add("VALUES (:CODIGO, :NOME, :TIPO, :COMISSAO, 'PORTO ALEGRE', 'RS')");
  // One salesperson for each type letter. Only the first has a commission, 200 cents, stored as
  // 2,00; the quotes below all name that same salesperson, code 1.
  for (const auto& [codigo, nome, tipo, comissao] :
       {std::tuple{1, "ANA VENDEDORA", "V", 200}, std::tuple{2, "BRUNO PROMOTOR", "P", 0},
        std::tuple{3, "CARLA REPRESENTANTE", "R", 0}, std::tuple{4, "DIEGO INTERNO", "I", 0}}) {
    vendedor.ParamByName("CODIGO").AsInteger(codigo);
    vendedor.ParamByName("NOME").AsString(nome);
    vendedor.ParamByName("TIPO").AsString(tipo);
    vendedor.ParamByName("COMISSAO").AsCurrency(Currency::FromCents(comissao));
    vendedor.ExecSQL();
  }

  // Today in the shop's clock (the quote search lists the shop's day), not the engine's.
  const db::DateTime agora = db::AgoraLocal();
  Query orcamento(database);
  orcamento.SQL.Add("INSERT INTO ORCAMENTO (ID_ORCAMENTO, COD_CLIENTE, CLIENTE, COD_VENDEDOR, DT_ORCAMENTO,");
  orcamento.SQL.Add("  DT_VALIDADE, HORA_ORCAMENTO, VL_TOTAL_PROD, VL_DESCONTO, VL_TOT_ORCAMENTO, ESPECIE_PAG,");
  orcamento.SQL.Add("  ENCOMENDA, VL_ENTRADA, VL_ACRESCIMO, ABERTO, FATURADO, NROPED, ORC_PET)");
  orcamento.SQL.Add("VALUES (:ID, :CLI, :CLIENTE, 1, :HOJE, :VALIDADE, :HORA, :PROD, :DESC,");
  orcamento.SQL.Add("  :TOTAL, 1, 'N', :ENTRADA, 0, :ABERTO, :FATURADO, :NROPED, 'N')");
  // A cliente of 0 stands for a quote without a customer, which then carries the name BALCAO. The
  // prodCents value is typed in, not summed from the items, so it must be kept equal to the lines
  // inserted further down.
  struct DemoOrcamento {
    int id, cliente;
    const char* nome;
    int prodCents, descCents, entradaCents;
    const char* aberto;
    const char* faturado;
  };
  for (const DemoOrcamento& o :
       {DemoOrcamento{1001, 2, "JOAO PEREIRA DEMONSTRACAO", 4880, 200, 1000, "N", "N"},
        DemoOrcamento{1002, 0, "BALCAO", 1740, 0, 0, "N", "N"},
        DemoOrcamento{1003, kClienteMaria, "MARIA DA SILVA DEMONSTRACAO", 2500, 0, 0, "N", "S"},
        DemoOrcamento{1004, 0, "BALCAO", 900, 0, 0, "S", "N"}}) {
    // Date, validity and hour all come from the one instant read before the loop, so a run that
    // crosses midnight can't give the four quotes different days or an hour that doesn't fit its
    // date.
    orcamento.ParamByName("HOJE").AsDate(db::DatePart(agora));
    orcamento.ParamByName("VALIDADE")
        .AsDate(db::Date(std::chrono::sys_days(db::DatePart(agora)) + std::chrono::days(10)));
    orcamento.ParamByName("HORA").AsTime(db::TimePart(agora));
    orcamento.ParamByName("ID").AsInteger(o.id);
    orcamento.ParamByName("CLI").AsInteger(o.cliente);
    orcamento.ParamByName("CLIENTE").AsString(o.nome);
    orcamento.ParamByName("PROD").AsCurrency(Currency::FromCents(o.prodCents));
    orcamento.ParamByName("DESC").AsCurrency(Currency::FromCents(o.descCents));
    orcamento.ParamByName("ENTRADA").AsCurrency(Currency::FromCents(o.entradaCents));
    // Discount and down payment both come off the products' total: for quote 1001, 4880 - 200 -
    // 1000 = 3680, stored as 36,80.
    orcamento.ParamByName("TOTAL").AsCurrency(Currency::FromCents(o.prodCents - o.descCents - o.entradaCents));
    orcamento.ParamByName("ABERTO").AsString(o.aberto);
    orcamento.ParamByName("FATURADO").AsString(o.faturado);
    // Only the invoiced quote has an order number. The others clear it explicitly because the
    // query is reused, and quote 1004 comes right after the invoiced 1003.
    if (o.faturado[0] == 'S')
      orcamento.ParamByName("NROPED").AsInteger(1);
    else
      orcamento.ParamByName("NROPED").Clear();
    orcamento.ExecSQL();
  }
  Query item(database);
  item.SQL.Add("INSERT INTO ITENS_ORCAMENTO (ID_ITENS_ORCAMENTO, COD_ORCAMENTO, SEQ, COD_PRODUTO, QUANTIDADE,");
  item.SQL.Add("  VL_UNIT, VL_TOTAL, VL_DESC, VL_ACRESC, VL_VENDA, PERC_DESC, DESCRICAO)");
  item.SQL.Add("VALUES (:ID, :ORC, :SEQ, :PROD, :QTD, :UNIT, :TOTAL, 0, 0, :UNIT, 0, :DESCRICAO)");
  struct DemoItemOrcamento {
    int id, orcamento, seq, produto, qtd, unitCents;
    const char* descricao;
  };
  // The lines add up to each quote's prodCents: 1001 has 2 x 1490 + 1900 = 4880, 1002 has 3 x 580
  // = 1740, and 1003 and 1004 have a single line each. The id runs on through all the quotes,
  // while seq starts again at 1 in each.
  for (const DemoItemOrcamento& i : {DemoItemOrcamento{1, 1001, 1, 1, 2, 1490, "REFRIGERANTE COLA 350ML"},
                                     DemoItemOrcamento{2, 1001, 2, 2, 1, 1900, "REFRIGERANTE COLA 600ML"},
                                     DemoItemOrcamento{3, 1002, 1, 3, 3, 580, "REFRIGERANTE COLA 1L"},
                                     DemoItemOrcamento{4, 1003, 1, 4, 1, 2500, "REFRIGERANTE GUARANA 350ML"},
                                     DemoItemOrcamento{5, 1004, 1, 5, 1, 900, "REFRIGERANTE GUARANA 600ML"}}) {
    item.ParamByName("ID").AsInteger(i.id);
    item.ParamByName("ORC").AsInteger(i.orcamento);
    item.ParamByName("SEQ").AsInteger(i.seq);
    item.ParamByName("PROD").AsInteger(i.produto);
    item.ParamByName("QTD").AsCurrency(Currency::FromUnits(i.qtd));
    item.ParamByName("UNIT").AsCurrency(Currency::FromCents(i.unitCents));
    item.ParamByName("TOTAL").AsCurrency(Currency::FromCents(i.unitCents * i.qtd));
    item.ParamByName("DESCRICAO").AsString(i.descricao);
    item.ExecSQL();
  }
  Query cfg(database);
  cfg.SQL.Add("UPDATE TBCONFIGURACOES SET USA_ORCAMENTOS = 'S'");
  cfg.ExecSQL();
}

}  // namespace

DemoSummary SeedDemoData(db::Database& database) {
  {
    // Adds both counts in one query; RDB$DATABASE is Firebird's one-row table, so exactly one row
    // comes back. A single product or user is enough to refuse. The block ends the query's life
    // before the unit of work starts.
    Query check(database);
    check.SQL.Add("SELECT (SELECT COUNT(*) FROM PRODUTOS) + (SELECT COUNT(*) FROM USUARIOS) AS N FROM RDB$DATABASE");
    check.Open();
    if (check.FieldByName("N").AsInt64() != 0)
      throw db::DatabaseError("O banco de dados já tem produtos ou usuários; dados de demonstração não gravados");
  }

  DemoSummary summary;
  db::UnitOfWork work(database);

  Query q(database);
  q.SQL.Add("INSERT INTO TEMPRESA (CODIGO, EMPRESA, FANTASIA, RUA, NUMERO, COMPL, BAIRRO, CIDADE, CODCID, ESTADO,");
  q.SQL.Add("  CEP, TELEFONE, EMAIL, CGC, INSCRICAO, CRT, PERFIL)");
  q.SQL.Add("VALUES (1, :EMPRESA, :FANTASIA, :RUA, 1200, :COMPL, :BAIRRO, :CIDADE, 4314902, 'RS',");
  q.SQL.Add("  '90010000', '5133334444', :EMAIL, '11222333000181', '0960000017', '1', 'B')");
  q.ParamByName("EMPRESA").AsString("MERCADO MORVELA DEMONSTRACAO LTDA");
  q.ParamByName("FANTASIA").AsString("MERCADO MORVELA");
  q.ParamByName("RUA").AsString("RUA DOS ANDRADAS");
  q.ParamByName("COMPL").AsString("LOJA 1");
  q.ParamByName("BAIRRO").AsString("CENTRO HISTORICO");
  q.ParamByName("CIDADE").AsString("PORTO ALEGRE");
  q.ParamByName("EMAIL").AsString("contato@mercado.example");
  q.ExecSQL();

  // Logins are compared with the upper-cased text typed at the login form.
  Query user(database);
  // Because of that, logins must be stored in upper case here, or the typed text would never match
  // them.
  user.SQL.Add("INSERT INTO USUARIOS (USU_CODIGO, USU_NOMECOMPLETO, USU_LOGIN, USU_SENHA, USU_ADMIN, COD_OPERADOR)");
  user.SQL.Add("VALUES (:CODIGO, :NOME, :LOGIN, :SENHA, :ADMIN, :OPERADOR)");
  struct DemoUser {
    int codigo;
    const char* nome;
    const char* login;
    const char* senha;
    const char* admin;
  };
  // A second operator for a second terminal on the same database (each terminal's cash is its operator's).
  const std::array<DemoUser, 3> users = {{{1, "ADMINISTRADOR DEMONSTRACAO", "ADMIN", "ADMIN", "S"},
                                          {2, "OPERADOR DE CAIXA DEMONSTRACAO", "CAIXA", "1234", "N"},
                                          {3, "OPERADOR DE CAIXA 2 DEMONSTRACAO", "CAIXA2", "5678", "N"}}};
  for (const auto& u : users) {
    user.ParamByName("CODIGO").AsInteger(u.codigo);
    user.ParamByName("NOME").AsString(u.nome);
    user.ParamByName("LOGIN").AsString(u.login);
    user.ParamByName("SENHA").AsString(u.senha);
    user.ParamByName("ADMIN").AsString(u.admin);
    // The operator code is the user's own code, so each user has a separate cash.
    user.ParamByName("OPERADOR").AsInteger(u.codigo);
    user.ExecSQL();
    ++summary.users;
  }

  Query perm(database);
  perm.SQL.Add("INSERT INTO PERMISSOES (ID_USUARIO, ID_PERMISSOES, ATIVO) VALUES (:USUARIO, :PERMISSAO, 'S')");
  // User 1, the administrator, gets one row for each listed permission, 18 in all.
  for (int id : kAllPermissions) {
    perm.ParamByName("USUARIO").AsInteger(1);
    perm.ParamByName("PERMISSAO").AsInteger(id);
    perm.ExecSQL();
  }
  // These are the codes of the two non-administrator users above; an operator added there needs an
  // entry here too.
  for (int operador : {2, 3}) {
    perm.ParamByName("USUARIO").AsInteger(operador);
    perm.ParamByName("PERMISSAO").AsInteger(100);  // the operator may open the terminal
    perm.ExecSQL();
  }

  Query grupo(database);
  grupo.SQL.Add("INSERT INTO GRUPO (ID_GRUPO, NOME_GRUPO) VALUES (:ID, :NOME)");
  for (const auto& g : kGroups) {
    grupo.ParamByName("ID").AsInteger(g.id);
    grupo.ParamByName("NOME").AsString(g.name);
    grupo.ExecSQL();
  }
  // Group 9 is not in kGroups because its products come from kWeighed and not from items and
  // variants. The weighed products below pass the same 9.
  grupo.ParamByName("ID").AsInteger(9);
  grupo.ParamByName("NOME").AsString("HORTIFRUTI E ACOUGUE");
  grupo.ExecSQL();

  Query prod(database);
  prod.SQL.Add("INSERT INTO PRODUTOS (CODIGO, CODBARRAS, CODIGOALTERNATIVO, DESCRICAO, UNIDADE, TIPOPRODUTO, STATUS,");
  prod.SQL.Add("  CODGRUPO, SALDO, SALDO_LOJA, QTD_PROD_PED, PRECOVENDA, PRECOCUSTO, KIT, NCM, CSOSN, ORIGEM, ICMS,");
  prod.SQL.Add("  PERC_ICMS_EFETIVA, ICMS_BC_MOD, CST_IBS_CBS, COD_CLASS_TRIB, COD_PIS, COD_COFINS, IPI_SIT,");
  prod.SQL.Add("  COD_ENQ_IPI, CFOP_ENTRADA_DENTRO, CFOP_ENTRADA_FORA, CFOP_SAIDA_DENTRO, CFOP_SAIDA_FORA, BALANCA,");
  prod.SQL.Add("  GERA_CASHBACK, MODELO)");
  prod.SQL.Add("VALUES (:CODIGO, :CODBARRAS, :CODALT, :DESCRICAO, :UNIDADE, 'P', :STATUS,");
  prod.SQL.Add("  :CODGRUPO, :SALDO, :SALDO, 0, :PRECOVENDA, :PRECOCUSTO, :KIT, '21069090', '102', 0, 17,");
  prod.SQL.Add("  18, '3', '000', '000001', '49', '49', '52',");
  prod.SQL.Add("  '304', '1102', '2102', '5102', '6102', :BALANCA,");
  prod.SQL.Add("  'N', '56e45')");

  // Runs on through all groups, three codes an item and 24 a group. A code is therefore (group -
  // 1) x 24 + item x 3 + variant + 1, with item and variant counted from 0: ARROZ TIPO 1 1KG is 24
  // + 0 + 1 + 1 = 26, and the last product is 192.
  int codigo = 1;
  for (const auto& g : kGroups) {
    for (std::size_t item = 0; item < g.items.size(); ++item) {
      for (std::size_t v = 0; v < 3; ++v) {
        // Pads the code to five digits, so that prefix and code make the twelve digits Ean13
        // needs. A code of more than five digits must not get here: the subtraction is unsigned
        // and would wrap to a huge length.
        const std::string barcode = Ean13("789" + std::string("1234") +
                                          std::string(5 - std::to_string(codigo).size(), '0') + std::to_string(codigo));
        const std::string descricao = std::string(g.items[item]) + " " + g.variants[v];
        // For product 10, SUCO DE UVA 350ML, this is 350 + 3 x 75 + 0 = 575 cents; for product 192
        // it is 290 + 7 x 75 + 2 x 210 = 1235.
        const int price = g.basePriceCents + static_cast<int>(item) * 75 + static_cast<int>(v) * 210;
        // Every 25th product is inactive: the lookup must refuse it.
        const bool active = (codigo % 25) != 0;
        InsertProduct(prod, codigo, barcode, descricao, g.unit, g.id, price, active, false, false);
        ++codigo;
        ++summary.products;
      }
    }
  }

  // Weighed goods: sold by the kilogram; their barcode is "2" + the 6-digit code,
  // the key a scale label carries.
  for (std::size_t i = 0; i < kWeighed.size(); ++i) {
    const int code = 1001 + static_cast<int>(i);
    std::string key = std::to_string(code);
    // Code 1001 becomes 2001001: the 2, two padding zeros and the code. The six digits must agree
    // with TAMANHO_CODBAL = 6, set further down. No check digit is added, unlike the other
    // barcodes.
    key = "2" + std::string(6 - key.size(), '0') + key;
    InsertProduct(prod, code, key, kWeighed[i], "KG", 9, 599 + static_cast<int>(i) * 150, true, true, false);
    ++summary.products;
  }

  // One kit: a breakfast basket made of three products above.
  InsertProduct(prod, 2001, Ean13("789123402001"), "CESTA CAFE DA MANHA", "UN", 2, 3990, true, false, true);
  ++summary.products;
  Query kit(database);
  kit.SQL.Add("INSERT INTO KITS (CODPROD_PRIN, CODPROD_ADIC, QTD_ADIC, VL_TOT_ADIC, VL_UNIT_ADIC)");
  kit.SQL.Add("VALUES (2001, :ADIC, :QTD, :VLTOT, :VLUNIT)");
  struct Part {
    const char* code;
    int qtd;
    int unitCents;
  };
  // The parts add up to the basket's own price: 1250 + 2 x 560 + 1620 = 3990. Nothing enforces
  // this, so change a part and the 3990 passed for product 2001 together. The unit prices belong
  // to the kit and are not read from the parts' products.
  for (const Part& p : {Part{"28", 1, 1250}, Part{"73", 2, 560}, Part{"97", 1, 1620}}) {
    kit.ParamByName("ADIC").AsString(p.code);
    kit.ParamByName("QTD").AsInteger(p.qtd);
    kit.ParamByName("VLTOT").AsCurrency(Currency::FromCents(p.unitCents * p.qtd));
    kit.ParamByName("VLUNIT").AsCurrency(Currency::FromCents(p.unitCents));
    kit.ExecSQL();
  }

  // Comes after the products because it takes the wholesale price from a stored one.
  SeedPromocoes(database);

  // Scale labels carry the weight with a 6-digit product code.
  Query cfg(database);
  cfg.SQL.Add("UPDATE TBCONFIGURACOES SET CONFIG_BAL = 1, BAL_PESO = 1, BAL_PRECO = 0, TAMANHO_CODBAL = 6");
  cfg.ExecSQL();

  // Inserts the customers that the titles, the city and region update, the deliveries and the
  // quotes refer to, so it goes ahead of them.
  SeedPayment(database);
  SeedContas(database);
  SeedTitulosReceber(database);
  SeedDemoNfce(database);
  // Inserts regions 1 to 3, which SeedTeleEntrega counts on when it moves the region generator by
  // 3.
  SeedDemoCadastro(database);
  // Brings the products counted to 192 packaged + 12 weighed + 1 kit + 5 for the tables = 210.
  summary.products += SeedMesas(database);
  SeedTeleEntrega(database);
  SeedOrcamentos(database);

  // Comes after every helper, so the shop is committed as a whole and a helper that throws keeps
  // this line from being reached.
  work.Commit();
  return summary;
}

// Separate from SeedDemoData: it inserts nothing, has no check for an empty database, and can be
// repeated because it writes fixed values. It commits on the database itself, so don't call it in
// the middle of a caller's unit of work.
void SeedDemoPrevias(db::Database& database) {
  Query cfg(database);
  cfg.SQL.Add("UPDATE TBCONFIGURACOES SET DEMO = 'S', IMP_DIV = 'S', IMP_DIV_EST = 'S'");
  cfg.ExecSQL();
  database.Commit();
}

}  // namespace morvela::demo
