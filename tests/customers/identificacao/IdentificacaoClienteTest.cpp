// The identification dialog's model on a real terminal database with a small CLIENTES fixture:
// each kind of search, the refusals, the confirmation's hand-back and the quick registration.
#include "customers/identificacao/IdentificacaoCliente.h"
#include "customers/identificacao/SaldoAReceber.h"

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace identificacao_cliente_test {
namespace {

using namespace morvela;
using namespace morvela::customers;

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

const db::Date kHoje{year(2026), month(12), day(15)};

struct Linha {
  int codigo;
  const char* nome;
  const char* cpf;
  const char* cgc;
  const char* telefone;
  const char* celular;
  const char* usaCashback;
  int limiteCentavos;  // -1: null
};

// Two customers share "SILVA"; the mobile-only customer is found by its CELULAR.
constexpr Linha kClientes[] = {
    {7, "MARIA DA SILVA", "52998224725", "", "5133335555", "", "S", 50000},
    {8, "JOAO SILVA SAURO", "", "11222333000181", "5132221111", "", "N", -1},
    {9, "PADARIA ALFA", "", "12ABC34501DE35", "", "", "N", 0},
    {120, "PEDRO CELULAR", "11144477735", "", "", "51999887766", "N", 0},
};

class IdentificacaoClienteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t = dbtest::TestDatabase::Terminal();
    db::Query q(t->Db());
    q.SQL.Add("insert into CLIENTES (CODIGO, NOME, CPF, CGC, TELEFONE, CELULAR, USA_CASHBACK, VALOR_CASHBACK,");
    q.SQL.Add("  LIMITE, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, BLOQUEADO, DIA_ACERTO)");
    q.SQL.Add("values (:C, :N, :CPF, :CGC, :T, :CEL, :U, 12.5, :L, 'RUA A', '10', 'CENTRO', 'PORTO ALEGRE', 'RS',");
    q.SQL.Add("  '90010000', 'N', 5)");
    for (const Linha& l : kClientes) {
      q.ParamByName("C").AsInteger(l.codigo);
      q.ParamByName("N").AsString(l.nome);
      q.ParamByName("CPF").AsString(l.cpf);
      q.ParamByName("CGC").AsString(l.cgc);
      q.ParamByName("T").AsString(l.telefone);
      q.ParamByName("CEL").AsString(l.celular);
      q.ParamByName("U").AsString(l.usaCashback);
      if (l.limiteCentavos < 0)
        q.ParamByName("L").Clear();
      else
        q.ParamByName("L").AsCurrency(Currency::FromCents(l.limiteCentavos));
      q.ExecSQL();
    }
    t->Db().CommitRetaining();
  }

  int Contagem() {
    db::Query q(t->Db());
    q.SQL.Add("select count(*) as N from CLIENTES");
    q.Open();
    return q.FieldByName("N").AsInteger();
  }

  std::unique_ptr<dbtest::TestDatabase> t;
};

std::vector<std::string> Codigos(const IdentificacaoCliente& id) {
  std::vector<std::string> r;
  for (const ClienteEscolhido& c : id.Linhas()) r.push_back(c.Codigo);
  return r;
}

struct CasoPesquisa {
  const char* texto;
  std::vector<std::string> codigos;  // the grid's rows
  const char* mensagem;
  const char* textoDepois;  // the edit after the search
  FocoIdentificacao foco;
};

TEST_F(IdentificacaoClienteTest, CadaTipoDeTextoPesquisaSuaColuna) {
  using F = FocoIdentificacao;
  const CasoPesquisa casos[] = {
      {"52998224725", {"7"}, "", "52998224725", F::Mantem},           // CPF
      {"52998224724", {}, "CPF Inválido", "52998224724", F::Mantem},  // CPF, wrong digit
      {"11222333000181", {"8"}, "", "11222333000181", F::Mantem},     // CNPJ
      {"11222333000182", {}, "CNPJ Inválido", "", F::Edicao},         // CNPJ, wrong digit
      {"12abc34501de35", {"9"}, "", "12ABC34501DE35", F::Mantem},     // alphanumeric CNPJ
      {"12ABC34501DE36", {}, "CNPJ Inválido", "", F::Edicao},         // its wrong digit
      {"120", {"120"}, "", "120", F::Mantem},                         // code
      {"12", {}, "Cliente não Encontrado", "", F::Edicao},            // code nobody has
      {"33335555", {"7"}, "", "52998224725", F::Mantem},              // phone: its CPF
      {"32221111", {"8"}, "", "11222333000181", F::Mantem},           // phone: its CNPJ
      {"99887766", {"120"}, "", "11144477735", F::Mantem},            // mobile
      {"529.982.247-25", {"7"}, "", "52998224725", F::Mantem},        // CPF with its punctuation
      {"529982247-25", {"7"}, "", "52998224725", F::Mantem},          // part of it
      {"529.982.247-24", {}, "CPF Inválido", "52998224724", F::Mantem},
      {"11.222.333/0001-81", {"8"}, "", "11222333000181", F::Mantem},  // CNPJ with its punctuation
      {"11.222.333/0001-82", {}, "CNPJ Inválido", "", F::Edicao},
      {"12.abc.345/01de-35", {"9"}, "", "12ABC34501DE35", F::Mantem},  // alphanumeric, punctuated
      {"silva", {"8", "7"}, "", "SILVA", F::Grade},                    // name part
      {"", {"8", "7", "9", "120"}, "", "", F::Grade},                  // everyone
  };
  for (const CasoPesquisa& c : casos) {
    IdentificacaoCliente id(t->Db(), {.usaVoxa = true});
    id.DefineTexto(c.texto);
    const RespostaPesquisa r = id.Pesquisa();
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(Codigos(id), c.codigos);
    EXPECT_EQ(r.mensagem, c.mensagem);
    EXPECT_EQ(id.Texto(), c.textoDepois);
    EXPECT_EQ(r.foco, c.foco);
    EXPECT_FALSE(r.confirma);
    EXPECT_FALSE(r.perguntaCadastro);
  }
}

TEST_F(IdentificacaoClienteTest, DezDigitosNaoPesquisamENemApagamOQueAGradeMostra) {
  IdentificacaoCliente id(t->Db(), {.usaVoxa = true});
  id.DefineTexto("MARIA");
  id.Pesquisa();
  id.DefineTexto("5133335555");
  const RespostaPesquisa r = id.Pesquisa();
  EXPECT_EQ(Codigos(id), std::vector<std::string>{"7"});
  EXPECT_TRUE(r.mensagem.empty());
  EXPECT_EQ(id.Texto(), "5133335555");
}

TEST_F(IdentificacaoClienteTest, NomeNaoEncontradoSegueARetaguardaOuPerguntaSeCadastra) {
  IdentificacaoCliente voxa(t->Db(), {.usaVoxa = true});
  voxa.DefineTexto("ZEFERINO");
  RespostaPesquisa r = voxa.Pesquisa();
  EXPECT_EQ(r.mensagem, "cliente não encontrado - favor cadastrar na retaguarda VOXA");
  EXPECT_TRUE(r.confirma);
  EXPECT_EQ(voxa.Texto(), "");
  voxa.Confirma();
  EXPECT_EQ(voxa.Escolhido.Codigo, "");

  IdentificacaoCliente local(t->Db(), {.usaVoxa = false});
  local.DefineTexto("ZEFERINO");
  r = local.Pesquisa();
  EXPECT_TRUE(r.mensagem.empty());
  EXPECT_TRUE(r.perguntaCadastro);
  EXPECT_FALSE(r.confirma);
  EXPECT_EQ(local.Texto(), "ZEFERINO");
}

TEST_F(IdentificacaoClienteTest, ConfirmarDevolveALinhaAtualEOTextoComCNPJOuCPF) {
  IdentificacaoCliente id(t->Db(), {.usaVoxa = true});
  id.DefineTexto("SILVA");
  id.Pesquisa();
  id.Seleciona(1);  // MARIA DA SILVA
  id.Confirma();
  const ClienteEscolhido& c = id.Escolhido;
  EXPECT_EQ(c.Codigo, "7");
  EXPECT_EQ(c.Nome, "MARIA DA SILVA");
  EXPECT_EQ(c.Endereco, "RUA A");
  EXPECT_EQ(c.Nro, "10");
  EXPECT_EQ(c.Cidade, "PORTO ALEGRE");
  EXPECT_EQ(c.UF, "RS");
  EXPECT_EQ(c.Cep, "90010000");
  EXPECT_EQ(c.Fone, "5133335555");
  EXPECT_EQ(c.Bloqueio, "N");
  EXPECT_EQ(c.Dia_Acerto, 5);
  EXPECT_EQ(c.Limite, Currency::FromCents(50000));
  EXPECT_TRUE(c.Usa_CashBack);
  EXPECT_EQ(c.Vl_CashBack_Usado, Currency::FromCents(1250));
  EXPECT_EQ(id.Texto(), "52998224725");

  // A company: its CNPJ; an empty limit is 0 and no cashback is offered outside the scheme.
  id.Seleciona(0);
  id.Confirma();
  EXPECT_EQ(id.Escolhido.Codigo, "8");
  EXPECT_EQ(id.Texto(), "11222333000181");
  EXPECT_EQ(id.Escolhido.Limite, Currency());
  EXPECT_EQ(id.Escolhido.Vl_CashBack_Usado, Currency());

  // A CPF nobody has: no row, no customer, the typed CPF is what the caller gets.
  id.DefineTexto("12345678909");
  id.Pesquisa();
  id.Confirma();
  EXPECT_EQ(id.Escolhido.Codigo, "");
  EXPECT_EQ(id.Texto(), "12345678909");

  id.Cancela();
  EXPECT_EQ(id.Texto(), "");
  EXPECT_EQ(id.Escolhido.Codigo, "");
}

TEST_F(IdentificacaoClienteTest, OTextoFicaEmMaiusculasComNoMaximoQuatorzeCaracteres) {
  IdentificacaoCliente id(t->Db(), {});
  id.DefineTexto("joão da silva sauro");
  EXPECT_EQ(id.Texto(), "JOãO DA SILVA ");  // 14 characters; the form upper-cases the accented ones
}

// The edit takes a name of up to 14 characters, and up to 18 while a document is typed with its
// punctuation; the search text is the document alone.
TEST(IdentificacaoClienteEdicao, OsDezoitoCaracteresSaoDeUmDocumentoPontuado) {
  struct Caso {
    const char* texto;
    bool cabe;
  } const casos[] = {
      {"JOAO DA SILVA ", true},                                  // 14
      {"JOAO DA SILVA S", false},                                // 15 of a name
      {"SUPERMERCADOSUL", false},                                // 15 letters and no mark
      {"11.222.333/0001-81", true},                              // 18
      {"11.222.333/0001-811", false},                            // 19
      {"12.ABC.345/01de", true},                                 // a CNPJ half typed
      {"529.982.247-25", true},       {"JOÃO DA SILVA ", true},  // 14 characters, one of them two bytes
  };
  for (const Caso& c : casos) EXPECT_EQ(IdentificacaoCliente::CabeNaEdicao(c.texto), c.cabe) << c.texto;
}

struct CasoCadastro {
  TipoPessoa tipo;
  const char* documento;
  const char* mensagem;  // empty: saved
  const char* cpf;
  const char* cgc;
  const char* tipoPessoa;
  const char* tipoCliente;
};

TEST_F(IdentificacaoClienteTest, CadastroRapidoConfereODocumentoEGravaUmaVez) {
  const CasoCadastro casos[] = {
      {TipoPessoa::Fisica, "123.456.789-09", "", "12345678909", "", "F", "1"},
      {TipoPessoa::Juridica, "12ABC34501DE35", "Este CNPJ já está cadastrado para o Cliente PADARIA ALFA", "", "", "",
       ""},
      {TipoPessoa::Juridica, "11444777000161", "", "", "11444777000161", "J", "2"},
      {TipoPessoa::Fisica, "12345678900", "CPF Inválido", "", "", "", ""},
      {TipoPessoa::Juridica, "11444777000162", "CNPJ Inválido", "", "", "", ""},
      {TipoPessoa::Fisica, "52998224725", "Este CPF já está cadastrado para o Cliente MARIA DA SILVA", "", "", "", ""},
      {TipoPessoa::Estrangeira, "X1234567", "", "X1234567", "", "E", "1"},
      {TipoPessoa::Nenhum, "52998224725", "", "", "", "", ""},
  };
  for (const CasoCadastro& c : casos) {
    SCOPED_TRACE(c.documento);
    const int antes = Contagem();
    IdentificacaoCliente id(t->Db(), {.usaVoxa = false});
    id.AbreCadastroRapido();
    NovoCliente novo{.Nome = "CLIENTE NOVO",
                     .Celular = "51988887777",
                     .Tipo = c.tipo,
                     .Documento = c.documento,
                     .Nascimento = db::Date{year(1990), month(3), day(4)}};
    const RespostaCadastro r = id.GravaCadastroRapido(novo, kHoje);
    EXPECT_EQ(r.mensagem, c.mensagem);
    if (*c.mensagem) {
      EXPECT_FALSE(r.gravado);
      EXPECT_EQ(r.campo, RespostaCadastro::Campo::Documento);
      EXPECT_TRUE(id.CadastroRapidoAberto());
      EXPECT_EQ(Contagem(), antes);
      continue;
    }
    ASSERT_TRUE(r.gravado);
    // A second save of the same panel writes nothing more.
    EXPECT_FALSE(id.GravaCadastroRapido(novo, kHoje).gravado);
    EXPECT_EQ(Contagem(), antes + 1);
    ASSERT_EQ(id.Linhas().size(), 1u);
    id.Confirma();
    const std::string codigo = id.Escolhido.Codigo;
    // From GEN_CODCLI, past the codes the fixture wrote without it (as the master-data load does).
    EXPECT_GT(std::stoi(codigo), 120);
    EXPECT_EQ(id.Escolhido.Nome, "CLIENTE NOVO");

    db::Query q(t->Db());
    q.SQL.Add("select * from CLIENTES where CODIGO = :C");
    q.ParamByName("C").AsInteger(std::stoi(codigo));
    q.Open();
    auto texto = [&](const char* f) { return q.FieldByName(f).IsNull() ? std::string() : q.FieldByName(f).AsString(); };
    EXPECT_EQ(texto("CPF"), c.cpf);
    EXPECT_EQ(texto("CGC"), c.cgc);
    EXPECT_EQ(texto("TIPOPESSOA"), c.tipoPessoa);
    EXPECT_EQ(texto("TIPOCLIENTE"), c.tipoCliente);
    EXPECT_EQ(texto("STATUS"), "A");
    EXPECT_EQ(texto("CELULAR"), "51988887777");
    EXPECT_EQ(q.FieldByName("DTCADASTRO").AsDate(), kHoje);
    EXPECT_EQ(q.FieldByName("DT_NASCIMENTO").AsDate(), (db::Date{year(1990), month(3), day(4)}));
  }
}

// What a customer owes on account, read for the limit warning: the terminal's one open balance; cancelled rows
// and other customers' rows add nothing, a row with an empty cancel flag counts.
TEST_F(IdentificacaoClienteTest, SaldoAReceberSomaOsTitulosNaoCancelados) {
  struct Titulo {
    int controle, cliente;
    const char* total;
    const char* recebido;
    const char* cancela;  // nullptr: null
  };
  const Titulo titulos[] = {
      {1, 7, "100.00", "0.00", "N"},    {2, 7, "50.00", "20.00", "N"}, {3, 7, "30.00", "0.00", "S"},
      {4, 7, "12.34", "0.00", nullptr}, {5, 8, "80.00", "10.00", "N"}, {6, 7, "0.00", "45.50", "N"},
  };
  db::Query q(t->Db());
  q.SQL.Add("insert into TITULOS (COD_CONTROLE, CODCLIENTE, VL_TOTAL, VALOR, FLG_CANCELA, TP_LANCAMENTO, STATUS_PAG)");
  q.SQL.Add("values (:K, :C, :T, :V, :F, 'V', '0')");
  for (const Titulo& l : titulos) {
    q.ParamByName("K").AsInteger(l.controle);
    q.ParamByName("C").AsInteger(l.cliente);
    q.ParamByName("T").AsCurrency(Currency::ParsePlain(l.total));
    q.ParamByName("V").AsCurrency(Currency::ParsePlain(l.recebido));
    if (l.cancela)
      q.ParamByName("F").AsString(l.cancela);
    else
      q.ParamByName("F").Clear();
    q.ExecSQL();
  }
  t->Db().CommitRetaining();

  // Titles mode: the open titles not cancelled (an empty cancel flag is not cancelled), the same figure as the
  // sale on account's.
  t->Db().ExecuteImmediate("update TBCONFIGURACOES set TIPO_CR = 'T'");
  t->Db().CommitRetaining();
  const auto devido = [&](int cliente) {
    Currency r;
    for (const Titulo& l : titulos)
      if (l.cliente == cliente && !(l.cancela && std::string(l.cancela) == "S")) r += Currency::ParsePlain(l.total);
    return r;
  };
  EXPECT_EQ(devido(7), Currency::ParsePlain("162.34"));
  EXPECT_EQ(SaldoAReceberCliente(t->Db(), "7"), SaldoEmAberto(t->Db(), 7, "T"));
  EXPECT_EQ(SaldoAReceberCliente(t->Db(), "7"), devido(7));
  EXPECT_EQ(SaldoAReceberCliente(t->Db(), "8"), devido(8));
  EXPECT_EQ(SaldoAReceberCliente(t->Db(), "9"), Currency());    // no receivables
  EXPECT_EQ(SaldoAReceberCliente(t->Db(), "abc"), Currency());  // not a code: nobody's
}

}  // namespace

}  // namespace
}  // namespace identificacao_cliente_test
