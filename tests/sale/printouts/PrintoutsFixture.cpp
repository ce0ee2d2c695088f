#include "PrintoutsFixture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <QApplication>

#include "db/TerminalSchema.h"
#include "platform/db/Query.h"
#include "platform/print/report/Renderizador.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::sale::printouts::test {

namespace {

bool TabelaExiste(db::Database& d, const std::string& nome) {
  db::Query q(d);
  q.SQL.Add("select 1 from rdb$relations where rdb$relation_name = :N");
  q.ParamByName("N").AsString(nome);
  q.Open();
  return !q.IsEmpty();
}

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

const char* kLinhas[] = {
    "insert into TEMPRESA (CODIGO, EMPRESA, FANTASIA, RUA, NUMERO, COMPL, BAIRRO, CIDADE, ESTADO, CEP, TELEFONE, CGC, "
    "INSCRICAO) values (1, 'COMERCIO DE ALIMENTOS BOM PRECO LTDA', 'MERCADO BOM PRECO', 'RUA DAS FLORES', 120, 'SALA "
    "2', "
    "'CENTRO', 'PORTO ALEGRE', 'RS', '90010-150', '5132215566', '11222333000181', '0961234567')",
    "insert into PRODUTOS (CODIGO, DESCRICAO, UNIDADE, PRECOVENDA) values (101, 'ARROZ BRANCO TIPO 1 PACOTE 5KG', "
    "'PCT', 24.9)",
    "insert into PRODUTOS (CODIGO, DESCRICAO, UNIDADE, PRECOVENDA) values (2002, "
    "'QUEIJO MUSSARELA FATIADO KG ESPECIAL DA SERRA', 'KG', 49.9)",
    "insert into CLIENTES (CODIGO, NOME, CPF, ENDERECO, NUMERO, COMPL, BAIRRO, CIDADE, TELEFONE, LIMITE, "
    "VALOR_CASHBACK) "
    "values (7, 'MARIA DA CONCEIÇÃO SANTOS DE ALBUQUERQUE FILHA', '12345678909', 'AV. BRASIL', '500', 'AP 3', "
    "'MOINHOS', "
    "'PORTO ALEGRE', '51999887766', 500, 12.5)",
    "insert into CLIENTES (CODIGO, NOME, CGC, VALOR_CASHBACK) values (8, 'JOÃO SEM LIMITE', '11222333000181', 0)",
    "insert into ESPECIE (CODIGO, ESPECIE, ATIVA) values (1, 'DINHEIRO', 'S')",
    "insert into ESPECIE (CODIGO, ESPECIE, ATIVA) values (5, 'CREDIARIO', 'S')",
    // Customer 7: the order on account in two receivables; an old sale, interest, a payment; a cancelled row.
    "insert into TITULOS (COD_CONTROLE, NROPED, CODCLIENTE, VALOR, VENCIMENTO, VL_DESCONTO, VL_JUROS, STATUS_PAG, "
    "VL_TOTAL, "
    "FLG_CANCELA, TP_LANCAMENTO) values (1, 1234, 7, 0, '2026-04-10', 0, 0, '0', 40.00, 'N', 'V')",
    "insert into TITULOS (COD_CONTROLE, NROPED, CODCLIENTE, VALOR, VENCIMENTO, VL_DESCONTO, VL_JUROS, STATUS_PAG, "
    "VL_TOTAL, "
    "FLG_CANCELA, TP_LANCAMENTO) values (2, 1234, 7, 0, '2026-05-10', 0, 0, '0', 30.00, 'N', 'V')",
    "insert into TITULOS (COD_CONTROLE, NROPED, CODCLIENTE, VALOR, VENCIMENTO, VL_DESCONTO, VL_JUROS, STATUS_PAG, "
    "VL_TOTAL, "
    "FLG_CANCELA, TP_LANCAMENTO) values (3, 900, 7, 0, '2026-02-10', 0, 2.50, '2', 100.00, 'N', 'V')",
    "insert into TITULOS (COD_CONTROLE, NROPED, CODCLIENTE, VALOR, VENCIMENTO, VL_DESCONTO, VL_JUROS, STATUS_PAG, "
    "VL_TOTAL, "
    "FLG_CANCELA, TP_LANCAMENTO) values (4, NULL, 7, 0, '2026-02-20', 0, 1.25, '0', 0, 'N', 'J')",
    "insert into TITULOS (COD_CONTROLE, NROPED, CODCLIENTE, VALOR, VENCIMENTO, VL_DESCONTO, VL_JUROS, STATUS_PAG, "
    "VL_TOTAL, "
    "FLG_CANCELA, TP_LANCAMENTO) values (5, NULL, 7, 60.00, '2026-03-01', 5.00, 0, '2', 0, 'N', 'P')",
    "insert into TITULOS (COD_CONTROLE, NROPED, CODCLIENTE, VALOR, VENCIMENTO, VL_DESCONTO, VL_JUROS, STATUS_PAG, "
    "VL_TOTAL, "
    "FLG_CANCELA, TP_LANCAMENTO) values (6, 901, 7, 0, '2026-02-10', 0, 0, '0', 999.00, 'S', 'V')",
    "insert into TITULOS (COD_CONTROLE, NROPED, CODCLIENTE, VALOR, VENCIMENTO, VL_DESCONTO, VL_JUROS, STATUS_PAG, "
    "VL_TOTAL, "
    "FLG_CANCELA, TP_LANCAMENTO) values (7, 902, 8, 0, '2026-04-10', 0, 0, '0', 15.00, 'N', 'V')",
    "insert into BAIXAS (COD_CONTROLE, VL_LANCADO, COD_FORMA_PAG) values (1, 40.00, 5)",
    "insert into BAIXAS (COD_CONTROLE, VL_LANCADO, COD_FORMA_PAG) values (2, 30.00, 5)",
    "insert into CASHBACK (ID_CASHBACK, COD_CLIENTE, DT_LANCAMENTO, DT_VALIDADE, VALOR_CASHBACK, VALOR_CASHBACK_USADO, "
    "NROPED) "
    "values (1, 7, '2026-03-01', '2026-04-01', 3.50, 0, 900)",
    "insert into CASHBACK (ID_CASHBACK, COD_CLIENTE, DT_LANCAMENTO, DT_VALIDADE, VALOR_CASHBACK, VALOR_CASHBACK_USADO, "
    "NROPED) "
    "values (2, 8, '2026-01-01', '2026-02-01', 9.00, 0, 902)",
    "insert into MOTOBOY (CODIGO, NOME_MOTOBOY) values (3, 'ZECA DA MOTO')",
    "insert into TELE_ENTREGA (ID_TELE, PED_CODIGO, CLI_CODIGO, PED_TOTAL, VALOR_TELE, TROCO_TELE, COD_MOTOBOY, "
    "END_TELE, "
    "BAIRRO_TELE, NUMERO, COMPL_TELE, PONTOREF, COD_ESPECIE, NOME_CLIENTE, CELULAR, TELEFONE, CIDADE) values (55, "
    "1234, 7, "
    "74.85, 8.00, 0, 3, 'AV. BRASIL', 'MOINHOS', '500', 'AP 3', 'EM FRENTE A PRACA', 1, 'MARIA', '51999887766', "
    "'5133334444', 'PORTO ALEGRE')",
};

// The two sales, made by the checkout's own completion: order 1234 through [F4] (customer 7,
// 2 x 24,90 and 0,502 kg x 49,90 = 74,85, 4,85 off the order, 70,00 on account) and order 1235
// through [F10] (one 24,90 line paid in cash, no customer).
void GravaVendas(db::Database& d) {
  Executar(d, "SET GENERATOR CODIGO_GEN TO 1233");
  d.CommitRetaining();
  testsupport::VendaGravada completa;
  completa.itens = {{101, "2"}, {2002, "0,502"}};
  completa.descontoPedido = "4,85";
  completa.pagamentos = {{5, "CREDIARIO", 5, "70,00"}};
  completa.cliente = std::to_string(kCliente);
  completa.quando = Em(10, 12, 30);
  if (testsupport::GravaVendaPelaConclusao(d, completa).numero != kPedido) throw std::runtime_error("pedido 1234");
  // The number its note was authorised with (the emitter writes it on the order after the completion).
  Executar(d, "update PEDIDOS set NRONOTA = 881 where NUMERO = 1234");
  d.CommitRetaining();
  testsupport::VendaGravada simples;
  simples.itens = {{101, "1"}};
  simples.pagamentos = {{1, "DINHEIRO", 1, "24,90"}};
  simples.semNFCe = true;
  simples.quando = Em(10, 12, 40);
  if (testsupport::GravaVendaPelaConclusao(d, simples).numero != kPedidoSimples)
    throw std::runtime_error("pedido 1235");
}

}  // namespace

db::DateTime Em(int dia, int hora, int minuto, int segundo) {
  return db::MakeDateTime(std::chrono::year{2026} / 3 / dia,
                          std::chrono::hours{hora} + std::chrono::minutes{minuto} + std::chrono::seconds{segundo});
}

void PrintoutsTest::SetUp() {
  // Reports measure and paint text: a Qt application for the fonts, kept for the whole run.
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char nome[] = "test_sale_printouts";
    static char* argv[] = {nome, nullptr};
    new QApplication(argc, argv);
  }
  banco = dbtest::TestDatabase::FromTemplate("printouts-fixture-v2", [](db::Database& d) {
    schema::UpgradeTerminalDatabase(d);
    for (const auto& [nome, ddl] : kTabelas)
      if (!TabelaExiste(d, nome)) {
        Executar(d, ddl);
        d.CommitRetaining();
      }
    for (const char* linha : kLinhas) Executar(d, linha);
    d.CommitRetaining();
    GravaVendas(d);
  });
  pasta = banco->Folder();
  ConfigImpressos c;
  c.Codigo_Empresa = 1;
  c.PDV = "003";
  c.NomeOperador = "CAIXA1";
  c.EndImpressora = "Balcao";
  c.Endereco_Impressora_Cozinha = "Cozinha";
  c.MensagensIni = pasta / "Mensagens.ini";
  c.Impressora.Modelo_Impressora = "ppEscPosEpson";
  c.Impressora.Porta_Impressora = (pasta / "cupom.txt").string();
  c.Impressora.Linhas_Impressora = 2;
  c.TimeOutImpressora = std::chrono::milliseconds(2000);
  impressos = std::make_unique<ImpressosVenda>(Db(), avisos, c);
  impressos->SetRelogio([] { return Em(10, 12, 45, 7); });
  impressos->SetEspera([this](std::chrono::milliseconds ms) { esperas.push_back(ms); });
  impressos->SetSaida(&saida);
}

void PrintoutsTest::Exec(const std::string& sql) {
  Executar(Db(), sql);
  Db().CommitRetaining();
}

std::string PrintoutsTest::TextoDoPdf(const print::report::Relatorio& r) {
  const auto base = std::filesystem::temp_directory_path() / ("morvela_rel_" + std::to_string(::getpid()) + "_" +
                                                              std::to_string(reinterpret_cast<std::uintptr_t>(&r)));
  const auto pdf = base.string() + ".pdf", txt = base.string() + ".txt";
  print::report::GravarPdf(r, pdf);
  const std::string comando = "pdftotext -layout '" + pdf + "' '" + txt + "'";
  EXPECT_EQ(std::system(comando.c_str()), 0) << comando;
  std::stringstream s;
  s << std::ifstream(txt).rdbuf();
  std::filesystem::remove(pdf);
  std::filesystem::remove(txt);
  return s.str();
}

}  // namespace morvela::sale::printouts::test
