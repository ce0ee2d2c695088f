// The customer register's model on a real terminal database: the document and e-mail checks as a
// table, the required customer type, saving new and edited customers (blocked flag, city kept,
// columns the register does not maintain left alone), deleting with the addresses, browsing and
// the purchase history.
#include "customers/cadastro/ModeloCadastroCliente.h"

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace cadastro_cliente_test {
namespace {

using namespace morvela;
using namespace morvela::customers;

namespace {

// The tests drive the register's model the way its screen would: fill the current record, confirm
// a field, save, move or delete, and then read the tables to see what was stored. The fixture
// seeds customers 7, 8 and 9 and opens the model, which starts on a new record being inserted. A
// test that needs an existing customer therefore cancels first, then goes to the code, and edits
// if it has to. This fixed day stands in for today in the saves, so the registration date can be
// compared exactly.
const db::Date kHojeCadastro{std::chrono::year(2026), std::chrono::month(12), std::chrono::day(15)};

class CadastroClienteTest : public ::testing::Test {
 protected:
  // The rows are committed before the model opens, so it starts with all three customers in view.
  // Two cities, two kinds of person and an alphanumeric CNPJ give the later tests something to
  // tell apart.
  void SetUp() override {
    t = dbtest::TestDatabase::Terminal();
    Executa(
        "insert into CIDADE (CID_CODIGO, CID_ESTADO, CID_NOME, CID_CODMUNICIPIO) values "
        "(1, 'RS', 'PORTO ALEGRE', 4314902)");
    Executa(
        "insert into CIDADE (CID_CODIGO, CID_ESTADO, CID_NOME, CID_CODMUNICIPIO) values "
        "(2, 'RS', 'CANOAS', 4304606)");
    Executa("insert into REGIOES (ID_REGIAO, NOME_REGIAO, VALOR) values (3, 'CENTRO', 5)");
    // The cashback balance and the seller are filled because the register does not maintain them;
    // an edit must leave both as they are here. COD_CID holds the city's municipality code, not
    // its CID_CODIGO.
    Executa(
        "insert into CLIENTES (CODIGO, NOME, TIPOPESSOA, CPF, TIPOCLIENTE, STATUS, BLOQUEADO, CIDADE, UF, "
        "COD_CID, VALOR_CASHBACK, CODVENDEDOR, DTCADASTRO) values (7, 'MARIA DA SILVA', 'F', '52998224725', "
        "'1', 'A', 'N', 'PORTO ALEGRE', 'RS', 4314902, 12.5, 4, '2020-01-02')");
    Executa(
        "insert into CLIENTES (CODIGO, NOME, TIPOPESSOA, CGC, TIPOCLIENTE, STATUS) values "
        "(8, 'JOAO SAURO LTDA', 'J', '11222333000181', '2', 'A')");
    Executa(
        "insert into CLIENTES (CODIGO, NOME, TIPOPESSOA, CGC, TIPOCLIENTE, STATUS) values "
        "(9, 'PADARIA ALFA', 'J', '12ABC34501DE35', '2', 'A')");
    // Customers 7 and 8 each get an address, so a deletion can be shown to take only its own
    // customer's.
    Executa("insert into ENDERECOS (COD_CLIENTE, ENDERECO) values (7, 'RUA DA MARIA')");
    Executa("insert into ENDERECOS (COD_CLIENTE, ENDERECO) values (8, 'RUA DO JOAO')");
    t->Db().CommitRetaining();
    m = std::make_unique<ModeloCadastroCliente>(t->Db());
    m->Abre();
  }

  // Nothing is committed here; the checks read through the same database object and so see the
  // change.
  void Executa(const char* sql) {
    db::Query q(t->Db());
    q.SQL.Add(sql);
    q.ExecSQL();
  }
  // The text goes straight after "from", so a caller can pass a table alone or a table with its
  // where clause.
  int Conta(const std::string& sql) {
    db::Query q(t->Db());
    q.SQL.Add("select count(*) as N from " + sql);
    q.Open();
    return q.FieldByName("N").AsInteger();
  }
  // A column name cannot be a bound parameter, so it is joined into the SQL and only the code is
  // bound. A missing customer and a null column both read as "<null>".
  std::string Coluna(int codigo, const std::string& coluna) {
    db::Query q(t->Db());
    q.SQL.Add("select " + coluna + " as V from CLIENTES where CODIGO = :C");
    q.ParamByName("C").AsInteger(codigo);
    q.Open();
    if (q.Eof() || q.FieldByName("V").IsNull()) return "<null>";
    return q.FieldByName("V").AsString();
  }

  // Declared before the model, and so destroyed after it: the model works on this database and
  // must not outlive it.
  std::unique_ptr<dbtest::TestDatabase> t;
  std::unique_ptr<ModeloCadastroCliente> m;
};

// One document typed into the CPF or the CNPJ field, for a new customer or while editing an
// existing one, with the message it should bring.
struct CasoDocumento {
  const char* nome;
  bool cnpj;
  const char* texto;
  int editando;          // 0: a new customer
  const char* mensagem;  // empty: accepted
};

// Duplicates are looked up first, then only the full lengths are validated.
constexpr CasoDocumento kDocumentos[] = {
    {"CPFValidoLivre", false, "11144477735", 0, ""},
    {"CPFDigitosErrados", false, "52998224726", 0, "CPF Inválido"},
    {"CPFTodosIguais", false, "11111111111", 0, "CPF Inválido"},
    {"CPFDeOutroCliente", false, "52998224725", 0, "Este CPF já está cadastrado para o Cliente MARIA DA SILVA"},
    {"CPFDoProprioClienteAoEditar", false, "52998224725", 7, ""},
    {"CPFCurtoNaoValidado", false, "1234", 0, ""},
    {"CNPJValidoLivre", true, "11444777000161", 0, ""},
    {"CNPJDigitosErrados", true, "11444777000162", 0, "CNPJ Inválido"},
    {"CNPJDe13DigitosNaoValidado", true, "1144477700016", 0, ""},
    {"CNPJDeOutroCliente", true, "11222333000181", 7, "Este CNPJ já está cadastrado para o Cliente JOAO SAURO LTDA"},
    {"CNPJAlfanumericoDoProprioCliente", true, "12ABC34501DE35", 9, ""},
    {"CNPJAlfanumericoDeOutro", true, "12abc34501de35", 0, "Este CNPJ já está cadastrado para o Cliente PADARIA ALFA"},
    {"CNPJAlfanumericoDigitoErrado", true, "12ABC34501DE36", 0, "CNPJ Inválido"},
};

// The fixture is already a GoogleTest class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DocumentosDoCadastro : public CadastroClienteTest, public ::testing::WithParamInterface<CasoDocumento> {};

// The customer being edited is left out of the duplicate search: 52998224725 is refused for a new
// record but accepted while editing its owner, 7. A CNPJ in small letters still matches the one
// stored in capitals, and a CPF of four digits passes without its check digits being tested.
TEST_P(DocumentosDoCadastro, ConfereAoTeclarEnter) {
  const CasoDocumento& c = GetParam();
  // The register opens on a new record, which has to be cancelled before it can move to another
  // customer.
  if (c.editando) {
    m->Cancela();
    ASSERT_TRUE(m->VaiPara(c.editando));
    ASSERT_TRUE(m->Editar());
  }
  const RespostaCampo r = c.cnpj ? m->ConfereCNPJ(c.texto) : m->ConfereCPF(c.texto);
  EXPECT_EQ(r.mensagem, c.mensagem);
  EXPECT_EQ(r.aceito, std::string(c.mensagem).empty());
  // A reference into the current record, so it shows what the check above left there.
  const std::string& guardado = c.cnpj ? m->Ficha().CGC : m->Ficha().CPF;
  if (r.aceito) {
    // Once accepted, either document sends the cursor on to the IE field.
    EXPECT_EQ(r.campo, CampoCadastro::IE);
    EXPECT_FALSE(guardado.empty());
  } else {
    // A refusal keeps the cursor on the same field and empties it, in the record too, so a later
    // save cannot pick up the refused number.
    EXPECT_TRUE(r.limpaCampo);
    EXPECT_EQ(r.campo, c.cnpj ? CampoCadastro::CNPJ : CampoCadastro::CPF);
    EXPECT_TRUE(guardado.empty()) << "a refused document stays in the record";
  }
}

INSTANTIATE_TEST_SUITE_P(Casos, DocumentosDoCadastro, ::testing::ValuesIn(kDocumentos),
                         [](const auto& i) { return std::string(i.param.nome); });

// An empty address is accepted, so the e-mail is optional. Among the refused ones are a digit in
// the last part of the domain, two dots in a row and a label that starts with a hyphen.
TEST_F(CadastroClienteTest, EmailConferidoPeloValidador) {
  for (const char* bom : {"ana@loja.com.br", "a.b+c@x-y.com", "ze_1@MAIL.COM", ""})
    EXPECT_TRUE(m->ConfereEmail(bom).aceito) << bom;
  for (const char* ruim : {"ana@", "ana@loja", "ana loja@x.com", "a..b@x.com", "@x.com", "ana@@x.com", "ana@x.c0m",
                           ".ana@x.com", "ana@-x.com", "ana@x..com"}) {
    const RespostaCampo r = m->ConfereEmail(ruim);
    EXPECT_FALSE(r.aceito) << ruim;
    EXPECT_EQ(r.mensagem, "E-mail Inválido") << ruim;
    // The record stays empty after each refusal, so no bad address is waiting to be saved.
    EXPECT_TRUE(m->Ficha().Email.empty()) << ruim;
  }
}

// The refusal names the field to go back to, and the record stays in insertion, so the operator
// can complete it and save again.
TEST_F(CadastroClienteTest, SemTipoDeClienteNadaEGravado) {
  const int antes = Conta("CLIENTES");
  m->Ficha().Nome = "SEM TIPO";
  const RespostaCampo r = m->Grava(kHojeCadastro);
  EXPECT_FALSE(r.aceito);
  EXPECT_EQ(r.mensagem, "Obrigatório Preencher Tipo de Cliente");
  EXPECT_EQ(r.campo, CampoCadastro::TipoCliente);
  EXPECT_EQ(Conta("CLIENTES"), antes);
  EXPECT_EQ(m->Estado(), EstadoCadastro::Inserindo);
}

TEST_F(CadastroClienteTest, GravarRecusaDocumentoQueOEnterNaoConferiu) {
  // The operator left the CPF field with the mouse: the save checks it.
  m->Ficha().Nome = "COPIA";
  // The customer type is filled in so that the save gets past that requirement and reaches the
  // document checks.
  m->Ficha().TipoCliente = "1";
  m->Ficha().CPF = "52998224725";
  RespostaCampo r = m->Grava(kHojeCadastro);
  EXPECT_EQ(r.mensagem, "Este CPF já está cadastrado para o Cliente MARIA DA SILVA");
  m->Ficha().CPF = "52998224726";
  r = m->Grava(kHojeCadastro);
  EXPECT_EQ(r.mensagem, "CPF Inválido");
  // The CPF has to be emptied, or its message would come before the one for the e-mail.
  m->Ficha().CPF.clear();
  m->Ficha().Email = "sem-arroba";
  EXPECT_EQ(m->Grava(kHojeCadastro).mensagem, "E-mail Inválido");
  EXPECT_EQ(Conta("CLIENTES where NOME = 'COPIA'"), 0);
}

// The blocked flag depends on how the new record came about: the one present at opening is saved
// as S, while one started with Novo is saved as N.
TEST_F(CadastroClienteTest, NovoAoAbrirGravaBloqueadoENovoDepoisNao) {
  EXPECT_TRUE(m->Bloqueado()) << "an empty record shows the box checked when the register opens";
  EXPECT_EQ(m->Ficha().Status, "A");
  // The small letter is stored as F, and a person gets customer type 1 along with it.
  ASSERT_TRUE(m->DefineTipoPessoa("f", true).aceito);
  EXPECT_EQ(m->Ficha().TipoPessoa, "F");
  EXPECT_EQ(m->Ficha().TipoCliente, "1");
  m->Ficha().Nome = "ANA NOVA";
  m->Ficha().CPF = "11144477735";
  m->Ficha().Limite = Currency::FromCents(15050);
  // The index is a position in the list sorted by name, not a city code, so 0 is CANOAS although
  // its CID_CODIGO is 2.
  m->EscolheCidade(0);  // CANOAS, by name
  m->EscolheRegiao(0);
  ASSERT_TRUE(m->Grava(kHojeCadastro).aceito);
  // The seeded customers were inserted with codes of their own, so the new code has to be above 9,
  // the highest of them.
  const int primeiro = std::stoi(m->codigo_cliente());
  EXPECT_GT(primeiro, 9) << "a code already taken is never handed out";
  EXPECT_EQ(m->Estado(), EstadoCadastro::Navegando);
  EXPECT_EQ(m->Ficha().Codigo, primeiro);
  EXPECT_EQ(Coluna(primeiro, "BLOQUEADO"), "S");
  EXPECT_EQ(Coluna(primeiro, "STATUS"), "A");
  EXPECT_EQ(Coluna(primeiro, "DTCADASTRO"), "15/12/2026");
  // Choosing one city fills three columns: its name, its state and its municipality code.
  EXPECT_EQ(Coluna(primeiro, "CIDADE") + "/" + Coluna(primeiro, "UF") + "/" + Coluna(primeiro, "COD_CID"),
            "CANOAS/RS/4304606");
  EXPECT_EQ(Coluna(primeiro, "REGIAO"), "3");
  EXPECT_EQ(Coluna(primeiro, "LIMITE"), "150.50");

  // Starting the second record clears the flag that the first one carried.
  m->Novo();
  EXPECT_FALSE(m->Bloqueado());
  m->Ficha().Nome = "OUTRO";
  m->Ficha().TipoCliente = "1";
  ASSERT_TRUE(m->Grava(kHojeCadastro).aceito);
  EXPECT_EQ(Coluna(std::stoi(m->codigo_cliente()), "BLOQUEADO"), "N");
  EXPECT_GT(std::stoi(m->codigo_cliente()), primeiro);
}

// Only the nickname is changed, so any other difference in the row would come from the save
// itself.
TEST_F(CadastroClienteTest, EditarSemTocarNaCidadeMantemCidadeEOutrasColunas) {
  m->Cancela();
  ASSERT_TRUE(m->VaiPara(7));
  ASSERT_TRUE(m->Editar());
  EXPECT_FALSE(m->Bloqueado());
  // PORTO ALEGRE is second by name, hence position 1; it is found through municipality code
  // 4314902.
  EXPECT_EQ(m->CidadeAtual(), 1) << "the city list is positioned on the customer's COD_CID";
  m->Ficha().Apelido = "MARIAZINHA";
  ASSERT_TRUE(m->Grava(kHojeCadastro).aceito);
  EXPECT_EQ(m->codigo_cliente(), "7");
  EXPECT_EQ(Coluna(7, "CIDADE") + "/" + Coluna(7, "UF") + "/" + Coluna(7, "COD_CID"), "PORTO ALEGRE/RS/4314902");
  // Saving an edit also replaces the registration date, here 2020-01-02, with the day of the save.
  EXPECT_EQ(Coluna(7, "DTCADASTRO"), "15/12/2026");
  EXPECT_EQ(Coluna(7, "APELIDO"), "MARIAZINHA");
  EXPECT_EQ(Coluna(7, "BLOQUEADO"), "N");
  EXPECT_EQ(Coluna(7, "VALOR_CASHBACK"), "12.50") << "the cashback balance is not the register's";
  EXPECT_EQ(Coluna(7, "CODVENDEDOR"), "4");
  EXPECT_EQ(Conta("CLIENTES"), 3);
}

// The second argument decides what an empty type means: with true it is refused, with false it is
// let through.
TEST_F(CadastroClienteTest, TipoDePessoaETipoDeCliente) {
  EXPECT_EQ(m->DefineTipoPessoa("", true).mensagem, "Favor indicar o tipo de pessoa");
  EXPECT_TRUE(m->DefineTipoPessoa("", false).aceito) << "Enter on an empty type only moves on";
  ASSERT_TRUE(m->DefineTipoPessoa("j", true).aceito);
  EXPECT_TRUE(m->CNPJHabilitado());
  EXPECT_FALSE(m->CPFHabilitado());
  EXPECT_TRUE(m->Ficha().TipoCliente.empty()) << "only a person gets customer type 1 from its type";
  // Leaving the IE field sets the customer type of a company: 0 while the IE is empty, 2 once it
  // has a number.
  m->SaiIE();
  EXPECT_EQ(m->Ficha().TipoCliente, "0");
  m->Ficha().IE = "1234567";
  m->SaiIE();
  EXPECT_EQ(m->Ficha().TipoCliente, "2");
}

// Customer 8's address is the control: it must still be there after customer 7 and the address of
// 7 are gone.
TEST_F(CadastroClienteTest, ExcluirLevaOsEnderecosDoClienteSoDele) {
  m->Cancela();
  ASSERT_TRUE(m->VaiPara(7));
  ASSERT_EQ(m->Enderecos().size(), 1u);
  EXPECT_EQ(m->Enderecos().front().Endereco, "RUA DA MARIA");
  ASSERT_TRUE(m->Exclui());
  EXPECT_EQ(Conta("CLIENTES where CODIGO = 7"), 0);
  EXPECT_EQ(Conta("ENDERECOS where COD_CLIENTE = 7"), 0);
  EXPECT_EQ(Conta("ENDERECOS where COD_CLIENTE = 8"), 1);
  EXPECT_EQ(m->Ficha().Codigo, 8) << "the next customer becomes current";
}

TEST_F(CadastroClienteTest, UmClienteComTitulosEmAbertoNaoEExcluido) {
  // Adds a title of 120,00 for customer 8 with the given kind, status and cancelled flag; the
  // total and the balance are the same.
  auto titulo = [this](int codigo, const char* tipo, const char* status, const char* cancela) {
    Executa((std::string("INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, TP_LANCAMENTO, VL_TOTAL, SALDO, STATUS_PAG, "
                         "FLG_CANCELA) VALUES (") +
             std::to_string(codigo) + ", 8, '" + tipo + "', 120.00, 120.00, '" + status + "', '" + cancela + "')")
                .c_str());
  };
  // A received and a cancelled title do not hold the customer.
  titulo(701, "V", "2", "N");
  titulo(702, "V", "0", "S");
  // Open titles of kind V and of kind J must each hold the customer on their own.
  for (const char* aberto : {"V", "J"}) {
    SCOPED_TRACE(aberto);
    // The same code is used for both kinds, so the title of the previous round is removed first.
    Executa("DELETE FROM TITULOS WHERE COD_CONTROLE = 703");
    titulo(703, aberto, "0", "N");
    m->Cancela();
    ASSERT_TRUE(m->VaiPara(8));
    // The refusal arrives as an exception. If none comes, ADD_FAILURE records that and the row
    // checks below still run.
    try {
      m->Exclui();
      ADD_FAILURE() << "excluded";
    } catch (const std::exception& e) {
      // The amount counts title 703 alone: with the received and the cancelled ones it would be
      // 360,00.
      EXPECT_NE(std::string(e.what()).find("tem R$ 120,00 em aberto e não pode ser excluído"), std::string::npos)
          << e.what();
    }
    EXPECT_EQ(Conta("CLIENTES where CODIGO = 8"), 1);
    EXPECT_EQ(Conta("ENDERECOS where COD_CLIENTE = 8"), 1);
  }
  // Titles 701 and 702 are still there when the deletion goes through, which proves that they do
  // not block it.
  Executa("DELETE FROM TITULOS WHERE COD_CONTROLE = 703");
  m->Cancela();
  ASSERT_TRUE(m->VaiPara(8));
  EXPECT_TRUE(m->Exclui());
  EXPECT_EQ(Conta("CLIENTES where CODIGO = 8"), 0);
}

// Customers are walked in the order 7, 8, 9, and the first and last positions report themselves as
// such.
TEST_F(CadastroClienteTest, NavegacaoECancelamento) {
  EXPECT_FALSE(m->Pode(AcaoCadastro::Mover)) << "the register opens editing a new customer";
  m->Cancela();
  EXPECT_EQ(m->Ficha().Codigo, 7) << "cancelling the new row goes back to the row before it";
  EXPECT_TRUE(m->NoInicio());
  m->Ultimo();
  EXPECT_EQ(m->Ficha().Codigo, 9);
  EXPECT_TRUE(m->NoFim());
  m->Anterior();
  EXPECT_EQ(m->Ficha().Codigo, 8);
  ASSERT_TRUE(m->Editar());
  m->Ficha().Nome = "NAO GRAVAR";
  m->Proximo();  // refused while editing
  EXPECT_EQ(m->Ficha().Nome, "NAO GRAVAR");
  // Cancelling an edit reads the stored name back into the record, and the check on the column
  // shows that nothing was written.
  m->Cancela();
  EXPECT_EQ(m->Ficha().Nome, "JOAO SAURO LTDA");
  EXPECT_EQ(Coluna(8, "NOME"), "JOAO SAURO LTDA");
}

TEST_F(CadastroClienteTest, HistoricoDeComprasDoClienteMaisNovoPrimeiroEFiltroPorData) {
  // The product has to be committed before the sales, which refer to it by its code 501.
  Executa("insert into PRODUTOS (CODIGO, DESCRICAO, PRECOVENDA) values (501, 'CAFE', 10)");
  t->Db().CommitRetaining();
  // The customers' purchases, made by the checkout's completion: 7 buys 2 x 10,00 in November and 1,5 x 10,00
  // less 0,50 in December, 8 buys 1 x 10,00 the same December day.
  auto compra = [&](const char* cliente, const char* quantidade, const char* desconto, const char* pago,
                    std::chrono::year_month_day dia) {
    // The sale goes through the same completion as the checkout, at noon of the given day, and its
    // number is returned for comparison with the history.
    testsupport::VendaGravada v;
    v.itens = {{501, quantidade, "", desconto}};
    v.pagamentos = {{1, "DINHEIRO", 1, pago}};
    v.cliente = cliente;
    v.quando = db::MakeDateTime(dia, std::chrono::hours{12});
    return testsupport::GravaVendaPelaConclusao(t->Db(), v).numero;
  };
  using std::chrono::year;
  // 2 x 10,00 is paid with 20,00; the next sale is 1,5 x 10,00 less 0,50, so 14,50.
  const int novembro = compra("7", "2", "0", "20,00", year{2026} / 11 / 1);
  const int dezembro = compra("7", "1,5", "0,50", "14,50", year{2026} / 12 / 10);
  compra("8", "1", "0", "10,00", year{2026} / 12 / 10);
  t->Db().CommitRetaining();
  m->Cancela();
  ASSERT_TRUE(m->VaiPara(7));
  const auto todos = m->Historico();
  // Three sales exist but only two belong to customer 7; the one of customer 8 must not appear.
  ASSERT_EQ(todos.size(), 2u);
  EXPECT_EQ(todos[0].NroPed, dezembro);
  EXPECT_EQ(todos[0].Descricao, "CAFE");
  EXPECT_EQ(todos[0].ValorTotal, Currency::FromCents(1450));
  EXPECT_EQ(todos[1].NroPed, novembro);
  const db::Date de{std::chrono::year(2026), std::chrono::month(12), std::chrono::day(10)};
  // The same day is given as start and end. The sale was made at noon, so the end date has to
  // cover the whole day and not stop at midnight.
  const auto filtrados = m->Historico(de, de);
  ASSERT_EQ(filtrados.size(), 1u) << "both dates are included";
  EXPECT_EQ(filtrados[0].NroPed, dezembro);
}

}  // namespace

}  // namespace
}  // namespace cadastro_cliente_test
