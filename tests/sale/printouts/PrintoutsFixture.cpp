/*
 * Builds the database the printout tests read and the ImpressosVenda object they call. SetUp runs
 * one seeding pass in which each step relies on the rows before it: schema, missing tables, master
 * data, customers, their ledgers, then the two orders. Generators are set just before the rows
 * they number, so customers and orders land on the constants the header declares. Clock, waits and
 * report output are then replaced, which lets a test check exact times and read reports without a
 * printer.
 */
#include "PrintoutsFixture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <QApplication>

#include "customers/cadastro/ModeloCadastroCliente.h"
#include "customers/entrega/TeleEntregaDb.h"
#include "customers/receber/TitulosDb.h"
#include "db/TerminalSchema.h"
#include "nfce/cancelamento/EstornoPedido.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/print/report/Renderizador.h"
#include "tests/support/AplicacaoQt.h"
#include "tests/support/LivroDoCliente.h"
#include "tests/support/NotaNoPedido.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::sale::printouts::test {

namespace {

// Firebird stores unquoted names in upper case, so the name has to be given in upper case, as
// kTabelas does.
bool TabelaExiste(db::Database& d, const std::string& nome) {
  db::Query q(d);
  q.SQL.Add("select 1 from rdb$relations where rdb$relation_name = :N");
  q.ParamByName("N").AsString(nome);
  q.Open();
  return !q.IsEmpty();
}

// Runs one statement and leaves the commit to the caller, so several inserts can share one
// CommitRetaining.
void Executar(db::Database& d, const std::string& sql) {
  db::Query q(d);
  q.SQL.Add(sql);
  q.ExecSQL();
}

// Tables of later subsystems, as the database inventory describes them.
const std::vector<std::pair<std::string, std::string>> kTabelas = {
    {"CLIENTES",
     "CREATE TABLE CLIENTES (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(100), CPF VARCHAR(15), CGC VARCHAR(18),"
     " ENDERECO VARCHAR(50), NUMERO VARCHAR(11), COMPL VARCHAR(50), BAIRRO VARCHAR(30), CIDADE VARCHAR(30),"
     " UF VARCHAR(2), CEP VARCHAR(9), TELEFONE VARCHAR(13), CELULAR VARCHAR(15), LIMITE NUMERIC(18,2),"
     " USA_CASHBACK VARCHAR(1), VALOR_CASHBACK NUMERIC(18,2) DEFAULT 0 NOT NULL)"},
    {"ESPECIE", "CREATE TABLE ESPECIE (CODIGO INTEGER NOT NULL PRIMARY KEY, ESPECIE VARCHAR(60), ATIVA CHAR(1))"},
    {"TITULOS",
     "CREATE TABLE TITULOS (COD_CONTROLE INTEGER NOT NULL PRIMARY KEY, NROPED INTEGER, CODCLIENTE INTEGER NOT NULL,"
     " VALOR NUMERIC(18,2), VENCIMENTO DATE, VL_DESCONTO NUMERIC(18,2), VL_JUROS NUMERIC(18,2), STATUS_PAG CHAR(1),"
     " VL_TOTAL NUMERIC(18,2), FLG_CANCELA CHAR(1), SALDO NUMERIC(18,2), TP_LANCAMENTO CHAR(1))"},
    {"BAIXAS", "CREATE TABLE BAIXAS (COD_CONTROLE INTEGER, VL_LANCADO NUMERIC(18,2), COD_FORMA_PAG INTEGER)"},
    {"CASHBACK",
     "CREATE TABLE CASHBACK (ID_CASHBACK INTEGER NOT NULL PRIMARY KEY, COD_CLIENTE INTEGER, DT_LANCAMENTO DATE,"
     " DT_VALIDADE DATE, VALOR_CASHBACK NUMERIC(18,2), VALOR_CASHBACK_USADO NUMERIC(18,2), NROPED INTEGER)"},
    {"MOTOBOY", "CREATE TABLE MOTOBOY (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME_MOTOBOY VARCHAR(50))"},
    {"TELE_ENTREGA",
     "CREATE TABLE TELE_ENTREGA (ID_TELE INTEGER NOT NULL PRIMARY KEY, PED_CODIGO INTEGER, CLI_CODIGO INTEGER,"
     " PED_NRONOTA INTEGER, PED_TOTAL NUMERIC(18,2), VALOR_TELE NUMERIC(18,2), TROCO_TELE NUMERIC(18,2),"
     " COD_MOTOBOY INTEGER, END_TELE VARCHAR(50), BAIRRO_TELE VARCHAR(30), NUMERO VARCHAR(11), COMPL_TELE VARCHAR(20),"
     " PONTOREF VARCHAR(100), COD_ESPECIE INTEGER, NOME_CLIENTE VARCHAR(60), CELULAR VARCHAR(15), TELEFONE VARCHAR(13),"
     " CIDADE VARCHAR(30))"},
};

// What another program keeps or the shop registers as master data: the company, the products (rice earns 10 %
// of cashback), the payment kinds, a courier; the terminal receives titles on the current account (TIPO_CR 'C').
const char* kLinhas[] = {
    "insert into TEMPRESA (CODIGO, EMPRESA, FANTASIA, RUA, NUMERO, COMPL, BAIRRO, CIDADE, ESTADO, CEP, TELEFONE, CGC, "
    "INSCRICAO) values (1, 'COMERCIO DE ALIMENTOS BOM PRECO LTDA', 'MERCADO BOM PRECO', 'RUA DAS FLORES', 120, 'SALA "
    "2', "
    "'CENTRO', 'PORTO ALEGRE', 'RS', '90010-150', '5132215566', '11222333000181', '0961234567')",
    "insert into PRODUTOS (CODIGO, DESCRICAO, UNIDADE, PRECOVENDA, GERA_CASHBACK, PERC_CASHBACK) values (101, "
    "'ARROZ BRANCO TIPO 1 PACOTE 5KG', 'PCT', 24.9, 'S', 10)",
    "insert into PRODUTOS (CODIGO, DESCRICAO, UNIDADE, PRECOVENDA) values (2002, "
    "'QUEIJO MUSSARELA FATIADO KG ESPECIAL DA SERRA', 'KG', 49.9)",
    "insert into ESPECIE (CODIGO, ESPECIE, ATIVA) values (1, 'DINHEIRO', 'S')",
    "insert into ESPECIE (CODIGO, ESPECIE, ATIVA) values (5, 'CREDIARIO', 'S')",
    "insert into MOTOBOY (CODIGO, NOME_MOTOBOY) values (3, 'ZECA DA MOTO')",
    "update TBCONFIGURACOES set TIPO_CR = 'C'",
};

// A customer saved through the customer register ("Novo", the fields, "Gravar").
void Cadastra(db::Database& d, const customers::FichaCliente& ficha) {
  customers::ModeloCadastroCliente m(d);
  m.Abre();
  customers::FichaCliente& f = m.Ficha();
  // Abre has already put a code in the record. Assigning the whole ficha would overwrite it with
  // the caller's unset one, so it is kept here and put back after the copy.
  const int codigo = f.Codigo;
  f = ficha;
  f.Codigo = codigo;
  m.DefineBloqueado(false);
  const customers::RespostaCampo r = m.Grava(std::chrono::year{2026} / 3 / 1);
  // A refused save comes back as a value, not an exception. Throwing here stops the seeding with
  // the register's own message instead of letting later tests fail on a missing customer.
  if (!r.aceito) throw std::runtime_error("cliente " + ficha.Nome + ": " + r.mensagem);
}

void Clientes(db::Database& d) {
  // Leaves the generator at 6, so the first customer saved below becomes 7 and the second 8.
  // Swapping the two Cadastra calls would swap kCliente and kClienteSemLimite.
  Executar(d, "SET GENERATOR GEN_CODCLI TO " + std::to_string(kCliente - 1));
  d.CommitRetaining();
  customers::FichaCliente maria;
  maria.Nome = "MARIA DA CONCEIÇÃO SANTOS DE ALBUQUERQUE FILHA";
  maria.TipoPessoa = "F";
  maria.TipoCliente = "1";
  maria.Status = "A";
  maria.CPF = "12345678909";
  maria.Endereco = "AV. BRASIL";
  maria.Numero = "500";
  maria.Compl = "AP 3";
  maria.Bairro = "MOINHOS";
  maria.Cidade = "PORTO ALEGRE";
  maria.Telefone = "51999887766";
  // The debt confirmation derives the available credit from this limit: 500,00 - 68,75 = 431,25.
  maria.Limite = Currency::FromUnits(500);
  Cadastra(d, maria);
  // Limite is left unset on this customer, the case in which the debt confirmation prints 0,00 for
  // both limit and available credit.
  customers::FichaCliente joao;
  joao.Nome = "JOÃO SEM LIMITE";
  joao.TipoPessoa = "J";
  joao.TipoCliente = "0";
  joao.Status = "A";
  joao.CGC = "11222333000181";
  Cadastra(d, joao);
}

// A cash sale of one rice that earns its customer 10 % of cashback, valid 31 days.
void VendaComCashback(db::Database& d, int cliente, db::DateTime quando) {
  testsupport::VendaGravada v;
  // One unit of product 101 at 24,90 with 10 % gives the 2,49 that the cashback statement test
  // looks for.
  v.itens = {{101, "1"}};
  v.pagamentos = {{1, "DINHEIRO", 1, "24,90"}};
  v.cliente = std::to_string(cliente);
  v.usaCashback = true;
  v.configuracao = [](sale::completion::ConfiguracaoConclusao& c) {
    c.usaCashback = true;
    // The 31 days decide which cashback still counts on 10 March: a sale of 1 March runs to 1
    // April, while one of 5 January ended on 5 February.
    c.diasValidadeCashback = 31;
  };
  v.quando = quando;
  testsupport::GravaVendaPelaConclusao(d, v);
}

// The customers' ledgers, each row by the program's own writer: customer 7's cashback sale (2,49 valid until
// April), a sale on account of 100,00, one of 999,00 cancelled, 1,25 of interest launched on its account and
// 102,50 received through a sale; customer 8's cashback of January (expired) and a sale on account of 15,00.
void Livros(db::Database& d) {
  // Sales number from 900, so the 100,00 sale, third in line, is 902, the number handed to
  // InsereJuros below. Adding a sale before it means changing that text too.
  Executar(d, "SET GENERATOR CODIGO_GEN TO 899");
  d.CommitRetaining();
  VendaComCashback(d, kCliente, Em(1, 10));
  // Built without Em, which can only give days of March.
  VendaComCashback(d, kClienteSemLimite, db::MakeDateTime(std::chrono::year{2026} / 1 / 5, std::chrono::hours{10}));
  testsupport::VendeAPrazo(d, kCliente, "100,00", Em(2, 10));
  const int cancelada = testsupport::VendeAPrazo(d, kCliente, "999,00", Em(3, 10));
  nfce::cancelamento::PedidoACancelar c;
  c.pedido = cancelada;
  c.comNota = false;
  c.observacao = "Cancelado";
  nfce::cancelamento::ContextoEstorno contexto;
  contexto.usuario = "CAIXA1";
  contexto.codigoUsuario = "1";
  contexto.computador = "CAIXA01";
  // The 999,00 must really be cancelled: left open, it would enter customer 7's balance and break
  // the expected totals.
  if (nfce::cancelamento::CancelaEEstorna(d, c, contexto, Em(3, 11)) != nfce::cancelamento::DesfechoEstorno::Estornado)
    throw std::runtime_error("pedido " + std::to_string(cancelada) + " não cancelado");
  testsupport::VendeAPrazo(d, kClienteSemLimite, "15,00", Em(4, 10));
  db::RunInUnitOfWork(d, [&] {
    customers::receber::InsereJuros(d, kCliente, Currency::ParseBR("1,25"), std::chrono::year{2026} / 3 / 5, "902");
  });
  // After this receipt the customer's current account stands at 100,00 + 1,25 - 102,50 = -1,25,
  // which the later 70,00 on account brings to 68,75. It also leaves the payment row that
  // TituloRecebido finds.
  customers::receber::Recebimento r;
  r.valor = Currency::ParseBR("102,50");
  r.cliente.CODIGO = kCliente;
  r.cliente.NOME = "MARIA DA CONCEIÇÃO SANTOS DE ALBUQUERQUE FILHA";
  testsupport::RecebeNaVenda(d, r, {{1, "DINHEIRO", 1, "102,50"}}, "0", Em(6, 10));
}

// The two sales, made by the checkout's own completion: order 1234 through [F4] (customer 7,
// 2 x 24,90 and 0,502 kg x 49,90 = 74,85, 4,85 off the order, 70,00 on account due 10 April, its delivery of
// 8,00) and order 1235 through [F10] (one 24,90 line paid in cash, no customer).
void GravaVendas(db::Database& d) {
  // Both orders draw from this generator, so no other sale may be stored between them or the
  // second would miss 1235.
  Executar(d, "SET GENERATOR CODIGO_GEN TO 1233");
  d.CommitRetaining();
  testsupport::VendaGravada completa;
  // The lines come to 49,80 and 0,502 x 49,90 = 25,0498, rounded to 25,05.
  completa.itens = {{101, "2"}, {2002, "0,502"}};
  // The discount is shared over the lines by value: 4,85 x 49,80 / 74,85 = 3,23 for the rice and
  // the remaining 1,62 for the cheese, leaving nets of 46,57 and 23,43.
  completa.descontoPedido = "4,85";
  completa.pagamentos = {{5, "CREDIARIO", 5, "70,00"}};
  completa.cliente = std::to_string(kCliente);
  completa.aPrazo = true;
  completa.valorPrazo = "70,00";
  completa.vencimento = std::chrono::year{2026} / 4 / 10;
  completa.quando = Em(10, 12, 30);
  // Tests address the order by its constant, so a number that drifted is caught here.
  if (testsupport::GravaVendaPelaConclusao(d, completa).numero != kPedido) throw std::runtime_error("pedido 1234");
  // Its note, authorised as number 881 with the CPF the operator typed for it (not the customer's registered one),
  // as the emitter leaves it on the order after the completion.
  testsupport::NotaNoPedido nota;
  nota.numero = 881;
  nota.documento = "52998224725";
  nota.quando = Em(10, 12, 30);
  testsupport::GravaNotaNoPedido(d, kPedido, nota);
  // Its delivery as the delivery form records it, number 55.
  Executar(d, "SET GENERATOR GEN_ID_TELE TO 54");
  d.CommitRetaining();
  db::RunInUnitOfWork(d, [&] {
    customers::entrega::LinhaTeleEntrega t;
    t.ID_TELE = customers::entrega::ProximoIdTele(d);
    t.PED_CODIGO = kPedido;
    t.PED_DATA = std::chrono::year{2026} / 3 / 10;
    t.PED_HORA = db::Time(std::chrono::hours{12} + std::chrono::minutes{30});
    t.CLI_CODIGO = kCliente;
    // The goods before the 4,85 discount; the delivery fee stands apart in VALOR_TELE.
    t.PED_TOTAL = Currency::ParseBR("74,85");
    t.VALOR_TELE = Currency::ParseBR("8,00");
    // Courier 3 and, below, payment kind 1 are rows inserted by kLinhas.
    t.COD_MOTOBOY = 3;
    t.END_TELE = "AV. BRASIL";
    t.BAIRRO_TELE = "MOINHOS";
    t.NUMERO = "500";
    t.COMPL_TELE = "AP 3";
    t.PONTOREF = "EM FRENTE A PRACA";
    t.COD_ESPECIE = 1;
    t.OPER_CODIGO = 1;
    t.NOME_CLIENTE = "MARIA";
    t.CELULAR = "51999887766";
    t.TELEFONE = "5133334444";
    t.CIDADE = "PORTO ALEGRE";
    customers::entrega::InsereTeleEntrega(d, t);
  });
  // No customer is set, which is what leaves the name, address and telephone labels empty on the
  // reprinted receipt.
  testsupport::VendaGravada simples;
  simples.itens = {{101, "1"}};
  simples.pagamentos = {{1, "DINHEIRO", 1, "24,90"}};
  simples.semNFCe = true;
  simples.quando = Em(10, 12, 40);
  if (testsupport::GravaVendaPelaConclusao(d, simples).numero != kPedidoSimples)
    throw std::runtime_error("pedido 1235");
}

}  // namespace

// Year and month are fixed at March 2026; dia chooses the day.
db::DateTime Em(int dia, int hora, int minuto, int segundo) {
  return db::MakeDateTime(std::chrono::year{2026} / 3 / dia,
                          std::chrono::hours{hora} + std::chrono::minutes{minuto} + std::chrono::seconds{segundo});
}

void PrintoutsTest::SetUp() {
  // Reports measure and paint text: a Qt application for the fonts, kept for the whole run.
  morvela::testsupport::GaranteAplicacaoQt();
  // The builder captures nothing, so the data it writes depends on this code's constants and not
  // on the test that is running.
  banco = dbtest::TestDatabase::FromTemplate("printouts-fixture-v4", [](db::Database& d) {
    // The upgrade goes first so that TabelaExiste sees the tables it made; creating one of them
    // again would fail.
    schema::UpgradeTerminalDatabase(d);
    for (const auto& [nome, ddl] : kTabelas)
      if (!TabelaExiste(d, nome)) {
        Executar(d, ddl);
        // Firebird makes a new table usable only once its DDL is committed, and the inserts below
        // need these tables.
        d.CommitRetaining();
      }
    for (const char* linha : kLinhas) Executar(d, linha);
    d.CommitRetaining();
    // Customers come first because the ledgers and orders refer to codes 7 and 8.
    Clientes(d);
    Livros(d);
    GravaVendas(d);
  });
  pasta = banco->Folder();
  ConfigImpressos c;
  c.Codigo_Empresa = 1;
  c.PDV = "003";
  c.NomeOperador = "CAIXA1";
  c.EndImpressora = "Balcao";
  c.Endereco_Impressora_Cozinha = "Cozinha";
  // Only the path is set. A test that wants a message writes the file itself, and the others cover
  // the case without one.
  c.MensagensIni = pasta / "Mensagens.ini";
  c.Impressora.Modelo_Impressora = "ppEscPosEpson";
  c.Impressora.Porta_Impressora = (pasta / "cupom.txt").string();
  c.Impressora.Linhas_Impressora = 2;
  c.TimeOutImpressora = std::chrono::milliseconds(2000);
  impressos = std::make_unique<ImpressosVenda>(Db(), avisos, c);
  // Later than both orders (12:30 and 12:40), so a printed 12:45:07 shows the time came from the
  // clock and not from the order.
  impressos->SetRelogio([] { return Em(10, 12, 45, 7); });
  // Waits are recorded in esperas instead of slept, so they cost the tests no time.
  impressos->SetEspera([this](std::chrono::milliseconds ms) { esperas.push_back(ms); });
  impressos->SetSaida(&saida);
}

// Returns 0 when there is no such row. The query has no ordering, so the answer is definite only
// while customer 7 has a single 'P' title.
int PrintoutsTest::TituloRecebido() {
  db::Query q(Db());
  q.SQL.Add("select COD_CONTROLE from TITULOS where CODCLIENTE = :C and TP_LANCAMENTO = 'P'");
  q.ParamByName("C").AsInteger(kCliente);
  q.Open();
  return q.Eof() ? 0 : q.FieldByName("COD_CONTROLE").AsInteger();
}

// Commits at once, so the change is already stored when the printout under test reads it.
void PrintoutsTest::Exec(const std::string& sql) {
  Executar(Db(), sql);
  Db().CommitRetaining();
}

std::string PrintoutsTest::TextoDoPdf(const print::report::Relatorio& r) {
  // Process id and report address together keep the file names apart when test processes run side
  // by side.
  const auto base = std::filesystem::temp_directory_path() / ("morvela_rel_" + std::to_string(::getpid()) + "_" +
                                                              std::to_string(reinterpret_cast<std::uintptr_t>(&r)));
  const auto pdf = base.string() + ".pdf", txt = base.string() + ".txt";
  print::report::GravarPdf(r, pdf);
  const std::string comando = "pdftotext -layout '" + pdf + "' '" + txt + "'";
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. If
  // pdftotext is not installed, the test fails here with the command shown.
  EXPECT_EQ(std::system(comando.c_str()), 0) << comando;
  std::stringstream s;
  // If the text file was not made, nothing is copied and the result is an empty string.
  s << std::ifstream(txt).rdbuf();
  std::filesystem::remove(pdf);
  std::filesystem::remove(txt);
  return s.str();
}

}  // namespace morvela::sale::printouts::test
