/*
 * Runs the load and the save of the single row in TBCONFIGURACOES against a test database, along
 * with the NFC-e number generators that a load creates when needed. Tests change the row by SQL
 * and load it into settings and tree, or save settings and read the columns back as text. A save
 * is all or nothing: a bad value or a refusal by the engine leaves the row as it was and produces
 * one message. Generators are named by the normalised emitter code and take over an older count,
 * because restarting one would repeat note numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "config/ChavesMenu.h"
#include "config/NfceSequence.h"
#include "config/NfceSequenceName.h"
#include "config/TabelaConfiguracoes.h"
#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

using namespace morvela;
using namespace morvela::config;

namespace {

// Holds the database and the objects that the load and the save share. pdv is there because the
// save also checks and stores the note series, which belong to the PDV.ini settings. Preparar is a
// separate step, since a save also works without an open dataset.
class TabelaConfig : public ::testing::Test {
 protected:
  // Each test relies on the seeded row, for instance a TIMEOUT_NFE of 5000, as its proof that
  // nothing was saved.
  void SetUp() override { t_ = dbtest::TestDatabase::Terminal(); }
  db::Database& Db() { return t_->Db(); }

  // The commit keeps the transaction context, so a dataset already open, such as ibconf, is not
  // closed by a test's own update.
  void Executar(const std::string& sql) {
    db::Query q(Db());
    q.SQL.Add(sql);
    q.ExecSQL();
    Db().CommitRetaining();
  }
  // The column name is joined into the SQL because a parameter can only carry a value. A null
  // comes back as a marker text, which keeps it apart from an empty string.
  std::string Coluna(const char* nome) {
    db::Query q(Db());
    q.SQL.Add(std::string("select ") + nome + " as V from TBCONFIGURACOES");
    q.Open();
    return q.FieldByName("V").IsNull() ? "<null>" : q.FieldByName("V").AsString();
  }
  // A step of 0 returns the current value without drawing a number, so checking a generator does
  // not change it.
  std::int64_t Gerador(const std::string& nome) {
    db::Query q(Db());
    q.SQL.Add("SELECT GEN_ID(" + nome + ",0) AS V from rdb$database");
    q.Open();
    return q.FieldByName("V").AsInt64();
  }
  // Firebird stores unquoted names in upper case and this comparison is exact, so the name must be
  // passed in capitals.
  bool GeradorExiste(const std::string& nome) {
    db::Query q(Db());
    q.SQL.Add("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :N");
    q.ParamByName("N").AsString(nome);
    q.Open();
    return !q.IsEmpty();
  }
  // The sale form's dataset on the row.
  void Preparar() { ibconf = std::make_unique<db::Query>(Db()); }
  void Ler(const std::string& codigo = "1") { Leitura_Tabela_Configuracoes(*ibconf, s, nfe, codigo, fb); }

  // Declared before ibconf so that it is destroyed after it: the query refers to this database.
  std::unique_ptr<dbtest::TestDatabase> t_;
  std::unique_ptr<db::Query> ibconf;
  ConfiguracoesSettings s;
  PdvIniSettings pdv;
  fiscal::TConfiguracoesNFe nfe;
  ConfigFeedbackRecorder fb;
};

TEST_F(TabelaConfig, SeededRowLoadsAndTheGeneratorIsCreatedOnce) {
  Preparar();
  Ler();
  EXPECT_EQ(s.seTimeOut, 5000);
  EXPECT_EQ(nfe.WebServices().TimeOut(), 5000);
  EXPECT_TRUE(s.CHK_permite_estoque_negativo);
  EXPECT_EQ(s.RG_Prior_Pesquisa, 1);
  EXPECT_EQ(s.Rdg_Tamanho_DigitosBalanca, 0);
  EXPECT_TRUE(ibconf->Active());  // kept open for the readers of the run
  // The generator did not exist: created quietly and read.
  EXPECT_TRUE(fb.mensagens.empty()) << (fb.mensagens.empty() ? std::string() : fb.mensagens[0]);
  EXPECT_TRUE(GeradorExiste("SEQ_NFCE_1"));
  EXPECT_EQ(s.EDT_NOTA, "0");

  // Moves the generator away from its starting value. The second load would show 0 instead of 41
  // if it created the generator again.
  Executar("SET GENERATOR SEQ_NFCE_1 TO 41");
  ConfigFeedbackRecorder outra;
  Leitura_Tabela_Configuracoes(*ibconf, s, nfe, "1", outra);
  EXPECT_EQ(s.EDT_NOTA, "41");
  EXPECT_TRUE(outra.mensagens.empty());
}

// Two terminals' first starts on one database: the other terminal created the sequence while this one tried to.
// Its creation fails on the engine's unique key; the sequence is there and is read quietly, and numbers drawn here
// afterwards are the database's.
TEST_F(TabelaConfig, TheSequenceTheOtherTerminalCreatedAtTheSameMomentIsReadQuietly) {
  ASSERT_FALSE(GeradorExiste("SEQ_NFCE_1"));
  // A second connection plays the other terminal, with its own transaction.
  db::Database outro;
  outro.Connect(t_->Params());
  int criacoes = 0;
  // Replaces the creation step of the load to force the collision. The other connection creates
  // the sequence without committing, so this one cannot see it yet and its own attempt fails. The
  // other side then commits on both routes, before the exception goes on, because the load must
  // find the sequence when it looks again. The start value 7 tells that sequence from a new one at
  // 0.
  const CriaSequenciaFn aoMesmoTempo = [&](db::Database& d, const std::string& codigo) {
    ++criacoes;
    outro.ExecuteImmediate("CREATE SEQUENCE SEQ_NFCE_1 START WITH 7");
    try {
      CriaSequenciaNFCe(d, codigo);
    } catch (...) {
      outro.CommitRetaining();
      throw;
    }
    outro.CommitRetaining();
  };
  Preparar();
  Leitura_Tabela_Configuracoes(*ibconf, s, nfe, "1", fb, aoMesmoTempo);
  // The load must not try to create the sequence a second time after the failure.
  EXPECT_EQ(criacoes, 1);
  EXPECT_TRUE(fb.mensagens.empty()) << (fb.mensagens.empty() ? std::string() : fb.mensagens[0]);
  EXPECT_EQ(s.EDT_NOTA, "7");
  EXPECT_TRUE(ibconf->Active());
  EXPECT_EQ(Gerador("SEQ_NFCE_1"), 7);
  // Draws a number on this connection; the other one then sees 8, which shows that both use the
  // same counter.
  Executar("SELECT GEN_ID(SEQ_NFCE_1, 1) FROM RDB$DATABASE");
  db::Query q(outro);
  q.SQL.Add("SELECT GEN_ID(SEQ_NFCE_1, 0) AS V FROM RDB$DATABASE");
  q.Open();
  EXPECT_EQ(q.FieldByName("V").AsInt64(), 8);
}

TEST_F(TabelaConfig, LoadEdgeCases) {
  struct Caso {
    const char* update;
    void (*confere)(const ConfiguracoesSettings&);
  };
  // Timeouts are kept within 1000 and 999999, so null and 500 give 1000. Amounts come out in
  // Brazilian format, 1234.5 as 1.234,50. A limit whose switch is off shows 0,00 even though the
  // column holds 99. A scale code length of 5 is shown as index 1.
  const Caso casos[] = {
      // "Controla Estoque" is ticked exactly when item entry tests the stock: CONTROLA_EST "S".
      {"CONTROLA_EST = NULL", [](const ConfiguracoesSettings& c) { EXPECT_FALSE(c.CHK_permite_estoque_negativo); }},
      {"CONTROLA_EST = 'N'", [](const ConfiguracoesSettings& c) { EXPECT_FALSE(c.CHK_permite_estoque_negativo); }},
      {"CONTROLA_EST = 'X'", [](const ConfiguracoesSettings& c) { EXPECT_FALSE(c.CHK_permite_estoque_negativo); }},
      {"CONTROLA_EST = 'S'", [](const ConfiguracoesSettings& c) { EXPECT_TRUE(c.CHK_permite_estoque_negativo); }},
      {"TIMEOUT_NFE = NULL", [](const ConfiguracoesSettings& c) { EXPECT_EQ(c.seTimeOut, 1000); }},
      {"TIMEOUT_NFE = 500", [](const ConfiguracoesSettings& c) { EXPECT_EQ(c.seTimeOut, 1000); }},
      {"TIMEOUT_NFE = 2000000", [](const ConfiguracoesSettings& c) { EXPECT_EQ(c.seTimeOut, 999999); }},
      {"TIPO_PESQUISA = 5", [](const ConfiguracoesSettings& c) { EXPECT_EQ(c.RG_Prior_Pesquisa, 2); }},
      {"TAMANHO_CODBAL = 5", [](const ConfiguracoesSettings& c) { EXPECT_EQ(c.Rdg_Tamanho_DigitosBalanca, 1); }},
      {"COBRA_SERVICO = 'S', PERC_SERVICO = 1234.5",
       [](const ConfiguracoesSettings& c) { EXPECT_EQ(c.Edt_servico, "1.234,50"); }},
      {"CTRL_VENDA = 1, VL_MAX_VENDA = 1500",
       [](const ConfiguracoesSettings& c) { EXPECT_EQ(c.EDT_MAXVENDA, "1.500,00"); }},
      {"CTRL_PROD = 0, VL_MAX_PROD = 99", [](const ConfiguracoesSettings& c) { EXPECT_EQ(c.EDT_MAXPROD, "0,00"); }},
      {"CONFIG_BAL = 1, BAL_PESO = 1, BAL_PRECO = 1",
       [](const ConfiguracoesSettings& c) {
         // With both columns set, price wins and weight is cleared.
         EXPECT_TRUE(c.Chk_preco);
         EXPECT_FALSE(c.Chk_peso);
       }},
      {"CONFIG_BAL = 0, BAL_PESO = 1, BAL_PRECO = 0",
       [](const ConfiguracoesSettings& c) {
         EXPECT_FALSE(c.Chk_ConBal);
         EXPECT_TRUE(c.Chk_preco);  // boxes keep their state
       }},
      {"IMPORTA_CLI_VOXA = '1'", [](const ConfiguracoesSettings& c) { EXPECT_TRUE(c.ImportaClientesVOXA); }},
      // The print mode chosen on the panel is the next start's; a value of neither item leaves the selection.
      {"MODO_IMPRESSAO = '1'", [](const ConfiguracoesSettings& c) { EXPECT_EQ(c.CB_modo_impressao, 1); }},
      {"MODO_IMPRESSAO = '7'", [](const ConfiguracoesSettings& c) { EXPECT_EQ(c.CB_modo_impressao, 3); }},
      {"MODO_IMPRESSAO = NULL", [](const ConfiguracoesSettings& c) { EXPECT_EQ(c.CB_modo_impressao, 3); }},
  };
  Preparar();
  for (const Caso& k : casos) {
    Executar(std::string("UPDATE TBCONFIGURACOES SET ") + k.update);
    // These presets differ from a new object's state so that a field left alone can be recognised:
    // the price box stays ticked when CONFIG_BAL is 0, and print mode 3 survives a null or unknown
    // value.
    ConfiguracoesSettings c;
    c.RG_Prior_Pesquisa = 2;
    c.Chk_preco = true;
    c.CB_modo_impressao = 3;
    Leitura_Tabela_Configuracoes(*ibconf, c, nfe, "1", fb);
    SCOPED_TRACE(k.update);
    k.confere(c);
    // The cases share one row, so it is put back after each of them. A new case that changes
    // another column has to be covered here, or it will affect the cases after it.
    Executar(
        "UPDATE TBCONFIGURACOES SET CONTROLA_EST = 'S', TIMEOUT_NFE = 5000, TIPO_PESQUISA = 1, "
        "TAMANHO_CODBAL = 6, COBRA_SERVICO = 'N', CTRL_VENDA = 0, CONFIG_BAL = 0, BAL_PESO = 0, "
        "BAL_PRECO = 0, IMPORTA_CLI_VOXA = '0', MODO_IMPRESSAO = '0'");
  }
}

TEST_F(TabelaConfig, SaveWritesTheWholeRowAndReloads) {
  Preparar();
  Ler();
  // The inputs mix typed formats: 10,5 is stored as 10.50, and 1.500,00 loses its thousands point
  // and is stored as 1500.00. An unchecked limit stores 0.00 and its text is not examined. Scale
  // index 1 stores a code length of 4.
  s.seTimeOut = 8000;
  s.CB_modo_impressao = 1;
  s.RG_Prior_Pesquisa = -1;  // no selection stores 1
  s.Rdg_padrao_filtro = 3;
  s.Chk_Solicita_NSU = true;
  s.chk_servico = true;
  s.Edt_servico = "10,5";
  s.CHK_permite_estoque_negativo = false;
  s.Chk_MaxVenda = true;
  s.EDT_MAXVENDA = "1.500,00";
  s.Chk_Qtd_Max = false;
  s.Edt_Qtd_Max = "abc";  // not used while the box is unchecked
  s.Rdg_Tamanho_DigitosBalanca = 1;
  s.Chk_ConBal = true;
  s.Chk_peso = true;
  s.Chk_CPF_Pinpad = true;
  pdv.EdtSerie_NFe = "";
  // The save writes back into its arguments: empty series become 001 in pdv, and the cleaned
  // amount replaces the typed one in s. Passing ibconf lets it reload the open dataset.
  ASSERT_TRUE(GravarTabelaConfiguracoes(Db(), s, pdv, fb, ibconf.get()));
  EXPECT_EQ(pdv.EdtSerie_NFe, "001");
  EXPECT_EQ(pdv.EdtSerie_Cupom, "001");
  EXPECT_EQ(s.EDT_MAXVENDA, "1500,00");  // the edit shows the cleaned text

  EXPECT_EQ(Coluna("TIMEOUT_NFE"), "8000");
  EXPECT_EQ(Coluna("MODO_IMPRESSAO"), "1");
  EXPECT_EQ(Coluna("TIPO_PESQUISA"), "1");
  EXPECT_EQ(Coluna("INDEX_PESQPDV"), "3");
  EXPECT_EQ(Coluna("NSU"), "S");
  EXPECT_EQ(Coluna("COBRA_SERVICO"), "S");
  EXPECT_EQ(Coluna("PERC_SERVICO"), "10.50");
  EXPECT_EQ(Coluna("CONTROLA_EST"), "N");
  EXPECT_EQ(Coluna("CTRL_VENDA"), "1");
  EXPECT_EQ(Coluna("VL_MAX_VENDA"), "1500.00");
  EXPECT_EQ(Coluna("CTRL_QTD"), "0");
  EXPECT_EQ(Coluna("QTD_MAX_PROD"), "0.00");
  EXPECT_EQ(Coluna("TAMANHO_CODBAL"), "4");
  EXPECT_EQ(Coluna("CONFIG_BAL"), "1");
  EXPECT_EQ(Coluna("BAL_PESO"), "1");
  EXPECT_EQ(Coluna("CPF_PINPAD"), "S");
  EXPECT_EQ(Coluna("SERIE_NFE"), "001");
  ASSERT_TRUE(ibconf->Active());
  // Without that reload, readers of the open dataset would go on seeing 5000.
  EXPECT_EQ(ibconf->FieldByName("TIMEOUT_NFE").AsInteger(), 8000);

  // And it reads back.
  ConfiguracoesSettings l;
  Leitura_Tabela_Configuracoes(*ibconf, l, nfe, "1", fb);
  EXPECT_EQ(l.Edt_servico, "10,50");
  EXPECT_EQ(l.EDT_MAXVENDA, "1.500,00");
  EXPECT_EQ(l.Rdg_Tamanho_DigitosBalanca, 1);
  EXPECT_FALSE(l.CHK_permite_estoque_negativo);
  EXPECT_EQ(l.CB_modo_impressao, 1);
}

TEST_F(TabelaConfig, ScaleLabelsOffLeaveWeightAndPriceAlone) {
  // Sets both columns to 1 while the boxes below are false, so a save that wrote them with the
  // scale switch off would show as 0.
  Executar("UPDATE TBCONFIGURACOES SET BAL_PESO = 1, BAL_PRECO = 1");
  s.Chk_ConBal = false;
  s.Chk_peso = false;
  s.Chk_preco = false;
  s.Rdg_Tamanho_DigitosBalanca = -1;  // no selection writes nothing
  ASSERT_TRUE(GravarTabelaConfiguracoes(Db(), s, pdv, fb));
  EXPECT_EQ(Coluna("BAL_PESO"), "1");
  EXPECT_EQ(Coluna("BAL_PRECO"), "1");
  EXPECT_EQ(Coluna("TAMANHO_CODBAL"), "6");
  EXPECT_EQ(Coluna("CONFIG_BAL"), "0");
}

TEST_F(TabelaConfig, BadValueSavesNothingAndNamesIt) {
  s.seTimeOut = 9000;
  s.CHK_MAXPROD = true;
  s.EDT_MAXPROD = "";  // checking the box empties its edit
  s.chk_servico = true;
  s.Edt_servico = "1x";
  // The timeout of 9000 is valid, yet it must not be stored when other fields are wrong. Both bad
  // fields are named by their captions in one message, so the user can correct them together.
  EXPECT_FALSE(GravarTabelaConfiguracoes(Db(), s, pdv, fb));
  EXPECT_EQ(Coluna("TIMEOUT_NFE"), "5000");
  ASSERT_EQ(fb.mensagens.size(), 1u);
  EXPECT_NE(fb.mensagens[0].find("Controla Valor Máximo por Produto"), std::string::npos);
  EXPECT_NE(fb.mensagens[0].find("Acréscimo Serviço Restaurante %"), std::string::npos);
  EXPECT_NE(fb.mensagens[0].find("Nada foi alterado"), std::string::npos);
}

// A series no note can carry is refused with the rest of the save, as typed.
TEST_F(TabelaConfig, ASeriesNoNoteCanCarrySavesNothing) {
  for (const char* serie : {"99999999999", "1A", "1234"}) {
    SCOPED_TRACE(serie);
    ConfigFeedbackRecorder rec;
    s.seTimeOut = 9000;
    pdv.EdtSerie_Cupom = serie;
    pdv.EdtSerie_NFe = "001";
    EXPECT_FALSE(GravarTabelaConfiguracoes(Db(), s, pdv, rec));
    EXPECT_EQ(Coluna("TIMEOUT_NFE"), "5000");
    ASSERT_EQ(rec.mensagens.size(), 1u);
    EXPECT_NE(rec.mensagens[0].find(std::string("Série NFCe: (\"") + serie + "\")"), std::string::npos)
        << rec.mensagens[0];
  }
  // With only the series corrected, the same settings are accepted, which shows that nothing else
  // had blocked the save.
  pdv.EdtSerie_Cupom = "2";
  EXPECT_TRUE(GravarTabelaConfiguracoes(Db(), s, pdv, fb));
}

TEST_F(TabelaConfig, DatabaseFailureSavesNothingAndSaysSo) {
  // The constraint lets a value through that the save itself accepts: 7000 is a valid timeout but
  // is refused by the engine. The seeded 5000 satisfies it.
  Executar("ALTER TABLE TBCONFIGURACOES ADD CONSTRAINT CK_TESTE_TIMEOUT CHECK (TIMEOUT_NFE < 6000)");
  s.seTimeOut = 7000;
  s.Chk_Solicita_NSU = true;
  EXPECT_FALSE(GravarTabelaConfiguracoes(Db(), s, pdv, fb));
  EXPECT_EQ(Coluna("TIMEOUT_NFE"), "5000");
  // A second column shows that the whole change was undone, not just the refused value.
  EXPECT_EQ(Coluna("NSU"), "N");
  ASSERT_EQ(fb.mensagens.size(), 1u);
  EXPECT_EQ(fb.mensagens[0].rfind("Erro PDV 2804", 0), 0u);
}

TEST_F(TabelaConfig, NoRowIsReported) {
  Executar("DELETE FROM TBCONFIGURACOES");
  EXPECT_FALSE(GravarTabelaConfiguracoes(Db(), s, pdv, fb));
  ASSERT_EQ(fb.mensagens.size(), 1u);
  // An update that touches no row must be reported as a failure, not pass for a successful save.
  EXPECT_EQ(fb.mensagens[0].rfind("Erro PDV 2805", 0), 0u);
  // Loading an empty table reads every column as null.
  Preparar();
  ConfiguracoesSettings c;
  Leitura_Tabela_Configuracoes(*ibconf, c, nfe, "1", fb);
  EXPECT_EQ(c.seTimeOut, 1000);
  EXPECT_FALSE(c.CHK_permite_estoque_negativo);
}

TEST_F(TabelaConfig, EmitterCodeOutsideDigitsNeverReachesSql) {
  Preparar();
  // A marker that no load would produce. It must still be there afterwards, because a refused code
  // leaves the number untouched.
  s.EDT_NOTA = "?";
  Ler("1;DROP TABLE PEDIDOS");
  EXPECT_EQ(s.EDT_NOTA, "?");
  ASSERT_FALSE(fb.mensagens.empty());
  EXPECT_EQ(fb.mensagens.back().rfind("Erro PDV 2801", 0), 0u);
  // Called directly, the creation throws; the load turned the same refusal into a message.
  EXPECT_THROW(CriaSequenciaNFCe(Db(), "A1"), ErroCodigoEmitente);
  db::Query q(Db());
  q.SQL.Add("SELECT COUNT(*) AS N FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME STARTING WITH 'SEQ_NFCE_'");
  q.Open();
  // Counts every generator with the prefix, so one created under an unexpected name would be found
  // too.
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);
}

TEST_F(TabelaConfig, SpellingsOfOneEmitterShareOneSequence) {
  // An older installation numbered this emitter in SEQ_NFCE_01 up to 500.
  Executar("CREATE SEQUENCE SEQ_NFCE_01");
  Executar("SET GENERATOR SEQ_NFCE_01 TO 500");
  // No SEQ_NFCE_1 exists yet, so the creation finds the older spelling and starts from its count.
  EXPECT_EQ(CriaSequenciaNFCe(Db(), "1"), "SEQ_NFCE_1");
  EXPECT_EQ(Gerador("SEQ_NFCE_1"), 500);  // the next note is 501, never a repeat
  EXPECT_EQ(CriaSequenciaNFCe(Db(), "001"), "SEQ_NFCE_1");
  // Moves the new generator away from the old one at 500. Copying the old count again would set it
  // back and repeat ten numbers.
  Executar("SET GENERATOR SEQ_NFCE_1 TO 510");
  EXPECT_EQ(CriaSequenciaNFCe(Db(), " 01 "), "SEQ_NFCE_1");
  EXPECT_EQ(Gerador("SEQ_NFCE_1"), 510);  // an existing generator is left as it is
  EXPECT_EQ(UltimoNumeroNFCe(Db(), "01"), 510);
}

TEST_F(TabelaConfig, NewEmitterContinuesTheSharedSequence) {
  Executar("CREATE SEQUENCE SEQ_NFCE");
  Executar("SET GENERATOR SEQ_NFCE TO 500");
  // Emitter 7 has no generator under any spelling, so it starts from the count of the unsuffixed
  // SEQ_NFCE and its next note is 501.
  EXPECT_EQ(CriaSequenciaNFCe(Db(), "7"), "SEQ_NFCE_7");
  EXPECT_EQ(Gerador("SEQ_NFCE_7"), 500);
}

// The TEF switches as the fiscal menu and [F3] read them: the row's values without trailing blanks, a
// null column empty, and no row at all every switch empty.
TEST_F(TabelaConfig, TefSwitchesReadTrimmedAndEmptyWhenAbsent) {
  struct Caso {
    const char* atualizacao;  // empty: the row deleted
    ChavesMenu esperado;
  };
  // A blank and a null both become an empty text, and the numeric TIPO_TEF is returned as text.
  // The case that deletes the row has to stay last, because an update after it would find no row
  // to change.
  const Caso casos[] = {
      {"update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2, CPF_PINPAD = 'S'", {"S", "2", "S"}},
      {"update TBCONFIGURACOES set USA_TEF = 'N', TIPO_TEF = 3, CPF_PINPAD = ' '", {"N", "3", ""}},
      {"update TBCONFIGURACOES set USA_TEF = null, TIPO_TEF = null, CPF_PINPAD = null", {"", "", ""}},
      {"", {"", "", ""}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.atualizacao);
    Executar(*c.atualizacao ? c.atualizacao : "delete from TBCONFIGURACOES");
    const ChavesMenu lidas = LerChavesMenu(Db());
    EXPECT_EQ(lidas.USA_TEF, c.esperado.USA_TEF);
    EXPECT_EQ(lidas.TIPO_TEF, c.esperado.TIPO_TEF);
    EXPECT_EQ(lidas.CPF_PINPAD, c.esperado.CPF_PINPAD);
  }
}

}  // namespace
