// The authorised XML recipients register on a real terminal database: the documents it takes and refuses
// (a table), a document registered twice, the new row's date and code, cancel, delete and the browsing.
#include <gtest/gtest.h>

#include "BancoDemoEmpresa.h"
#include "config/empresa/ModeloAutorizadosXml.h"
#include "platform/db/Query.h"

namespace morvela::config::empresa::teste {
namespace {

// A fixed day instead of the clock, so that the stored inclusion date can be compared exactly.
db::Date DiaDoAutorizado() { return db::Date{std::chrono::year(2026), std::chrono::month(12), std::chrono::day(15)}; }

// Shared base for the register's tests: a demo database, a row counter that queries the table
// directly, and a helper that enters and saves one recipient. Counting with its own query checks
// what was stored, independently of the list the model keeps.
class AutorizadosNoBanco : public ::testing::Test {
 protected:
  void SetUp() override { banco = BancoDemoEmpresa(); }
  // The condition is pasted into the SQL as text, so callers must quote string values themselves.
  // The default 1 = 1 counts the whole table.
  int Linhas(const std::string& onde = "1 = 1") {
    db::Query q(banco->Db());
    q.SQL.Add("select count(*) as N from AUTORIZADOS_XML where " + onde);
    q.Open();
    return q.FieldByName("N").AsInteger();
  }
  // Runs the full entry: new row, two fields, save. After a refusal the model is still inserting,
  // so a caller that wants to browse or edit next must call Cancela first.
  RespostaAutorizado Novo(ModeloAutorizadosXml& m, const std::string& documento, const std::string& nome = "ANA") {
    m.Novo(DiaDoAutorizado());
    m.Ficha().NOME_AUTORIZADOS = nome;
    m.Ficha().CNPJCPF_AUTORIZADOS = documento;
    return m.Grava();
  }

  // Held by the fixture so that the database outlives the models and queries that the test bodies
  // build on it.
  std::unique_ptr<dbtest::TestDatabase> banco;
  ConfigFeedbackRecorder fb;
};

// One document as typed and its outcome: either guardado or erro is set, and the other is nullptr.
struct CasoDocumento {
  const char* nome;
  const char* digitado;
  const char* guardado;  // nullptr: refused
  const char* erro;      // the error number of a refusal
};

// Joins the database fixture with the parameter interface, so each document in the table runs
// against its own SetUp.
class DocumentoDoAutorizado : public AutorizadosNoBanco, public ::testing::WithParamInterface<CasoDocumento> {};

TEST_P(DocumentoDoAutorizado, AceitaSoOQueANfceLeva) {
  const CasoDocumento& c = GetParam();
  ModeloAutorizadosXml m(banco->Db(), fb);
  m.Abre();
  // Counts are compared with this starting value, so rows already in the demo database don't
  // matter.
  const int antes = Linhas();
  const RespostaAutorizado r = Novo(m, c.digitado);
  if (c.guardado) {
    ASSERT_TRUE(r.aceito) << r.mensagem;
    EXPECT_EQ(Linhas(), antes + 1);
    EXPECT_EQ(Linhas(std::string("CNPJCPF_AUTORIZADOS = '") + c.guardado + "'"), 1);
    EXPECT_EQ(m.Estado(), EstadoRegistro::Navegando);
  } else {
    EXPECT_FALSE(r.aceito);
    EXPECT_EQ(r.campo, CampoAutorizado::Documento);
    // A substring search, so a row may give just the start of a number: "Erro PDV 2262" accepts
    // any error that begins that way.
    EXPECT_NE(r.mensagem.find(c.erro), std::string::npos) << r.mensagem;
    EXPECT_EQ(Linhas(), antes);
    // A refusal keeps the entry open, so what was typed can be corrected and saved again.
    EXPECT_EQ(m.Estado(), EstadoRegistro::Inserindo);
  }
}

// For CPF 529.982.247 the first weighted sum is 295, remainder 9 by 11, giving digit 2; the second
// is 347, remainder 6, giving 5. Hence 25 is accepted and 24 refused. 111.111.111-11 satisfies the
// same arithmetic, so repeated digits need a refusal of their own. Accepted documents are stored
// as digits only.
INSTANTIATE_TEST_SUITE_P(
    Documentos, DocumentoDoAutorizado,
    ::testing::Values(CasoDocumento{"CpfComPontos", "529.982.247-25", "52998224725", nullptr},
                      CasoDocumento{"CnpjComBarras", "04.252.011/0001-10", "04252011000110", nullptr},
                      CasoDocumento{"CnpjSoDigitos", "60701190000104", "60701190000104", nullptr},
                      CasoDocumento{"CpfDigitoErrado", "529.982.247-24", nullptr, "Erro PDV 22621"},
                      CasoDocumento{"CpfRepetido", "111.111.111-11", nullptr, "Erro PDV 22621"},
                      CasoDocumento{"CnpjDigitoErrado", "04252011000111", nullptr, "Erro PDV 22622"},
                      CasoDocumento{"TrezeDigitos", "0425201100011", nullptr, "Erro PDV 22623"},
                      CasoDocumento{"ComLetraNoCpf", "5299822472A", nullptr, "Erro PDV 2262"},
                      CasoDocumento{"CnpjAlfanumerico", "12.ABC.345/01DE-35", nullptr, "Erro PDV 22624"},
                      CasoDocumento{"Vazio", "", nullptr, "Erro PDV 22620"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(AutorizadosNoBanco, MesmoDocumentoDuasVezesERecusado) {
  ModeloAutorizadosXml m(banco->Db(), fb);
  m.Abre();
  ASSERT_TRUE(Novo(m, "52998224725").aceito);
  // Read before the next Novo, which starts another record in Ficha.
  const int id = *m.Ficha().ID_AUTORIZADOS;
  // Typed with separators it is the same document.
  const RespostaAutorizado r = Novo(m, "529.982.247-25", "OUTRA");
  EXPECT_FALSE(r.aceito);
  EXPECT_NE(r.mensagem.find("Erro PDV 22625"), std::string::npos) << r.mensagem;
  EXPECT_NE(r.mensagem.find("código " + std::to_string(id)), std::string::npos) << r.mensagem;
  EXPECT_EQ(Linhas("CNPJCPF_AUTORIZADOS = '52998224725'"), 1);
  // Editing the row with its own document is no duplicate.
  m.Cancela();
  // The refused entry was cancelled above, so the model is browsing again and the last row is the
  // one saved first.
  m.VaiPara(static_cast<int>(m.Autorizados().size()) - 1);
  ASSERT_TRUE(m.Editar());
  m.Ficha().FONE_AUTORIZADOS = "5199998888";
  EXPECT_TRUE(m.Grava().aceito);
  // Matching on both phone and code shows that the edit updated the same row and didn't insert
  // another.
  EXPECT_EQ(Linhas("FONE_AUTORIZADOS = '5199998888' and ID_AUTORIZADOS = " + std::to_string(id)), 1);
}

TEST_F(AutorizadosNoBanco, NovoTemDataDeHojeECodigoDoGerador) {
  ModeloAutorizadosXml m(banco->Db(), fb);
  m.Abre();
  db::Query g(banco->Db());
  // gen_id with a step of 0 reads the generator without advancing it, and RDB$DATABASE has a
  // single row, so one value comes back. The next code is therefore that value plus 1.
  g.SQL.Add("select gen_id(GEN_ID_AUTORIZADOS, 0) as G from RDB$DATABASE");
  g.Open();
  const int proximo = g.FieldByName("G").AsInteger() + 1;
  ASSERT_TRUE(Novo(m, "52998224725", "CONTADOR").aceito);
  EXPECT_EQ(*m.Ficha().ID_AUTORIZADOS, proximo);
  EXPECT_EQ(m.Ficha().DATA_INCLUSAO, DiaDoAutorizado());
  EXPECT_EQ(m.Ficha().NOME_AUTORIZADOS, "CONTADOR");
  // After the save the new row is last in the list and is also the current one.
  EXPECT_EQ(m.Atual(), static_cast<int>(m.Autorizados().size()) - 1);
}

TEST_F(AutorizadosNoBanco, CancelarDepoisDeNovoNaoDeixaLinha) {
  ModeloAutorizadosXml m(banco->Db(), fb);
  m.Abre();
  const int antes = Linhas();
  m.Novo(DiaDoAutorizado());
  // A valid document, so that the missing row is due to Cancela and not to a refusal.
  m.Ficha().CNPJCPF_AUTORIZADOS = "52998224725";
  m.Cancela();
  EXPECT_EQ(Linhas(), antes);
  EXPECT_EQ(m.Estado(), EstadoRegistro::Navegando);
  EXPECT_FALSE(m.Grava().aceito);  // nothing to save while browsing
}

TEST_F(AutorizadosNoBanco, ExcluiALinhaAtualENavega) {
  ModeloAutorizadosXml m(banco->Db(), fb);
  m.Abre();
  ASSERT_TRUE(Novo(m, "52998224725", "PRIMEIRO").aceito);
  ASSERT_TRUE(Novo(m, "04252011000110", "SEGUNDO").aceito);
  const int n = static_cast<int>(m.Autorizados().size());
  // With fewer than two rows the first would also be the last, and the NoFim check after Primeiro
  // would fail.
  ASSERT_GE(n, 2);
  m.Primeiro();
  EXPECT_TRUE(m.NoInicio());
  EXPECT_FALSE(m.NoFim());
  m.Ultimo();
  EXPECT_TRUE(m.NoFim());
  EXPECT_EQ(m.Ficha().NOME_AUTORIZADOS, "SEGUNDO");
  // The two new rows are the last ones, so one step back from the end reaches PRIMEIRO whatever
  // the demo database holds before it.
  m.Anterior();
  EXPECT_EQ(m.Ficha().NOME_AUTORIZADOS, "PRIMEIRO");
  ASSERT_TRUE(m.Exclui().aceito);
  EXPECT_EQ(Linhas("NOME_AUTORIZADOS = 'PRIMEIRO'"), 0);
  EXPECT_EQ(static_cast<int>(m.Autorizados().size()), n - 1);
  // After a delete the following row becomes current. With two rows, PRIMEIRO at position 0 goes
  // and SEGUNDO moves from 1 to 0.
  EXPECT_EQ(m.Ficha().NOME_AUTORIZADOS, "SEGUNDO");
}

}  // namespace
}  // namespace morvela::config::empresa::teste
