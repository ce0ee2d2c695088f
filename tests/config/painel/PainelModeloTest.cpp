// The panel's save, exit and read over real Config.ini and PDV.ini files in a temp folder and a real
// terminal database: the order of the steps, what each leaves, a save that stops at a step, and the
// check-box interlocks.
#include <gtest/gtest.h>

#include "config/ConfigIniFile.h"
#include "config/PdvIniFile.h"
#include "config/TabelaConfiguracoes.h"
#include "config/painel/PainelConfiguracoes.h"
#include "platform/db/Query.h"
#include "tests/config/TempFolder.h"
#include "tests/db/support/TestDatabase.h"

using namespace morvela;
using namespace morvela::config;
using namespace morvela::config::painel;

namespace {

// Runs PainelConfiguracoes against two fakes, one for the sale screen and one for the panel's own
// view, which write what they are asked to do into one shared list of events. SetUp fills both
// files, reads the three stores into s_ and then empties the messages and events, so a test sees
// what its own calls caused. A test edits s_ as the operator would, calls a method of the panel,
// and compares the files, the table's columns, the messages and the order of events. Refused saves
// are compared with copies of the stores taken beforehand.
struct TelaDoModelo : ConfigIniView {
  // Not owned. The overrides use it unchecked, so it must be set before a reader or the panel
  // receives this object.
  std::vector<std::string>* eventos = nullptr;
  // Starts at the size the resolution switch asks for; a test that wants the question sets another
  // width first.
  int largura = 1024, altura = 768;
  // The answer Confirm gives to whatever it is asked; no unless a test changes it.
  bool resposta = false;
  std::vector<std::string> perguntas;
  void ApplyTouchPanel(const TouchPanelLayout& t) override {
    eventos->push_back(t.PanelVendaBotoesVisible ? "touch:on" : "touch:off");
  }
  void CriaBotoesGrupo() override { eventos->push_back("grupos"); }
  // Fixed measures, so what is computed from the screen does not depend on a real window.
  SaleScreenGeometry Geometry() override {
    SaleScreenGeometry g;
    g.DbItensWidth = 600;
    g.DbItensHeight = 400;
    g.PanelGradeTop = 100;
    g.Panel1Width = 1366;
    g.P_lancamento_produtoWidth = 300;
    return g;
  }
  int ScreenWidth() override { return largura; }
  int ScreenHeight() override { return altura; }
  bool Confirm(const std::string& q) override {
    // Kept before answering, so a test can check the wording and count how often it was asked.
    perguntas.push_back(q);
    return resposta;
  }
  // Reports success but leaves largura alone, so a later ScreenWidth still gives the old size. The
  // resolution test counts on this for its second question.
  bool TrocaResolucao(int w, int h) override {
    eventos->push_back("resolucao:" + std::to_string(w) + "x" + std::to_string(h));
    return true;
  }
};

// Stands in for the panel's window. It has the same event list as the screen fake, so the order of
// calls across the two can be compared.
struct VistaDoModelo : VistaPainel {
  std::vector<std::string>* eventos = nullptr;
  void SelecionaAbaGeral() override { eventos->push_back("abaGeral"); }
  void FocaPDV() override { eventos->push_back("focaPDV"); }
  void AplicaModulos() override { eventos->push_back("modulos"); }
  void VoltaResolucao(int w, int h) override {
    eventos->push_back("volta:" + std::to_string(w) + "x" + std::to_string(h));
  }
  void Fecha() override { eventos->push_back("fecha"); }
  void FocaCodigo() override { eventos->push_back("codigo"); }
  // The edit's name becomes part of the event, as in "foca:EDT_MAXPROD", so a test can tell which
  // limit got the focus.
  void FocaValorLimite(const char* e) override { eventos->push_back(std::string("foca:") + e); }
};

class PainelModelo : public ::testing::Test {
 protected:
  // The order matters: the database before the query on it, the event list before the readers that
  // may call the fakes, the files before their reading, and the panel last.
  void SetUp() override {
    t_ = dbtest::TestDatabase::Terminal();
    ib_ = std::make_unique<db::Query>(t_->Db());
    tela_.eventos = vista_.eventos = &eventos_;
    arquivos_ = {pasta_.Path() / "Config.ini", pasta_.Path() / "PDV.ini"};
    // Holds the values the tests look for later: the location /dados/pdv.fdb, the date 01/10/2025
    // and TIPOIMP=0, which the USB printer box turns into 1.
    pasta_.Write("Config.ini",
                 "[BANCOS]\r\nPDV=/dados/pdv.fdb\r\nDATA_REFORMA=01/10/2025\r\n[IMPRESSORAS]\r\nTIPOIMP=0\r\n"
                 "[VIDEO]\r\nRESVID=0\r\n");
    pasta_.Write("PDV.ini", "[Geral]\r\nNumPDV=003\r\nSerieCupom=002\r\nSerieNFe=001\r\n[Emitente]\r\nCODIGO=1\r\n");
    // What the sale form's start reads.
    Leitura_Arquivo_PDV(s_.pdvIni, nfe_, telaPdv_, fb_, arquivos_.pdvIni);
    // Receives edtLogoMarca from the PDV.ini settings, so it comes after that reading.
    leitura_Arquivo_Config(s_.configIni, s_.pdvIni.edtLogoMarca, tela_, fb_, arquivos_.configIni);
    // Receives Codigo_Empresa from the PDV.ini settings, and leaves its result in ib_, the query
    // the panel is given too.
    Leitura_Tabela_Configuracoes(*ib_, s_.tabela, nfe_, s_.pdvIni.Codigo_Empresa, fb_);
    // Without these two clears the readings above would show up in tests that look at the first
    // event or at the exact list of messages.
    fb_.mensagens.clear();
    eventos_.clear();
    painel_ = std::make_unique<PainelConfiguracoes>(t_->Db(), *ib_, s_, nfe_, tela_, telaPdv_, fb_, vista_, arquivos_);
  }

  // Reads the stored value through a query of its own, leaving ib_ and its open row alone. The
  // name goes into the SQL as it is, so pass a plain column name. NULL comes back as "<null>" to
  // keep it apart from an empty text.
  std::string Coluna(const char* nome) {
    db::Query q(t_->Db());
    q.SQL.Add(std::string("select ") + nome + " as V from TBCONFIGURACOES");
    q.Open();
    return q.FieldByName("V").IsNull() ? "<null>" : q.FieldByName("V").AsString();
  }
  // True when a message contains the part given, so a test can look for an error code without
  // repeating the whole text.
  bool Mensagem(const std::string& parte) const {
    for (const auto& m : fb_.mensagens)
      if (m.find(parte) != std::string::npos) return true;
    return false;
  }
  // Joins the messages for the output of a failed check, which then shows why a save was refused.
  std::string Mensagens() const {
    std::string r;
    for (const auto& m : fb_.mensagens) r += m + " | ";
    return r;
  }

  // Members are destroyed in reverse order, so the panel goes first and the folder last. Keep ib_
  // after t_, so that the query is gone before its database, and painel_ after what it is built
  // from.
  test::TempFolder pasta_;
  std::unique_ptr<dbtest::TestDatabase> t_;
  std::unique_ptr<db::Query> ib_;
  SaleFormSettings s_;
  fiscal::TConfiguracoesNFe nfe_;
  std::vector<std::string> eventos_;
  TelaDoModelo tela_;
  PdvIniView telaPdv_;
  ConfigFeedbackRecorder fb_;
  VistaDoModelo vista_;
  ArquivosPainel arquivos_;
  std::unique_ptr<PainelConfiguracoes> painel_;
};

TEST_F(PainelModelo, SaveWritesTheRowThenPdvIniThenConfigIniAndReadsConfigIniAgain) {
  // One change for each store, and the printer box besides, so a store that was skipped shows up
  // below.
  s_.pdvIni.EdPDV = "007";
  s_.tabela.Chk_Solicita_NSU = true;
  s_.configIni.FilenameEdit1 = "/dados/novo.fdb";
  s_.configIni.ChkImpre_usb = true;
  ASSERT_TRUE(painel_->Gravar()) << Mensagens();
  EXPECT_EQ(painel_->EtapaQueFalhou(), EtapaGravacao::Nenhuma);
  EXPECT_NE(pasta_.Read("PDV.ini").find("NumPDV=007"), std::string::npos);
  EXPECT_EQ(Coluna("NSU"), "S");
  const std::string config = pasta_.Read("Config.ini");
  EXPECT_NE(config.find("PDV=/dados/novo.fdb"), std::string::npos) << config;
  EXPECT_NE(config.find("TIPOIMP=1"), std::string::npos);
  // The reading at the end: the database location edit reached the form's field.
  EXPECT_EQ(s_.configIni.Destino, "/dados/novo.fdb");
  EXPECT_TRUE(ib_->Active()) << "the row is open again for its readers";
  // The touch panel is applied before the writes, the module buttons follow the row last.
  ASSERT_FALSE(eventos_.empty());
  // Off because SetUp's Config.ini has no [PainelTouch] section.
  EXPECT_EQ(eventos_.front(), "touch:off");
  EXPECT_EQ(eventos_.back(), "modulos");
  EXPECT_FALSE(Mensagem("Favor Preencher")) << Mensagens();
}

// Cash rows of a terminal without a number would be stored for terminal 0: the save is refused whole.
TEST_F(PainelModelo, AnEmptyTerminalNumberIsRefusedAndNothingIsWritten) {
  // The stores as they were, compared again after each refusal.
  const std::string configAntes = pasta_.Read("Config.ini");
  const std::string pdvAntes = pasta_.Read("PDV.ini");
  const std::string nsuAntes = Coluna("NSU");
  // Blanks count as empty: three spaces are refused just like no text.
  for (const char* vazio : {"", "   "}) {
    s_.pdvIni.EdPDV = vazio;
    // The opposite of what is stored, so that a row written in spite of the refusal would change
    // the column.
    s_.tabela.Chk_Solicita_NSU = nsuAntes != "S";
    EXPECT_FALSE(painel_->Gravar()) << "'" << vazio << "'";
    EXPECT_TRUE(Mensagem("Erro PDV 22511")) << Mensagens();
    EXPECT_TRUE(Mensagem("Favor Preencher o Numero do PDV")) << Mensagens();
    // Stops here if there are fewer than two events, as the next lines index the list.
    ASSERT_GE(eventos_.size(), 2u);
    EXPECT_EQ(eventos_[0], "abaGeral");
    EXPECT_EQ(eventos_[1], "focaPDV");
    EXPECT_EQ(pasta_.Read("PDV.ini"), pdvAntes);
    EXPECT_EQ(pasta_.Read("Config.ini"), configAntes);
    EXPECT_EQ(Coluna("NSU"), nsuAntes);
  }
}

// A date that names no day is refused before anything is saved: no row, no file changes.
TEST_F(PainelModelo, ADateThatNamesNoDayIsRefusedAndNothingIsWritten) {
  const std::string configAntes = pasta_.Read("Config.ini");
  const std::string pdvAntes = pasta_.Read("PDV.ini");
  const std::string nsuAntes = Coluna("NSU");
  EXPECT_EQ(s_.configIni.Dt_Reforma_Trib, "01/10/2025");  // the edit shows the date read
  // A day and month out of range, a day February lacks, no text, the wrong separator, single
  // digits for day and month, and a year of five digits.
  for (const char* data : {"99/99/9999", "31/02/2026", "", "01-10-2025", "1/1/2026", "01/10/20250"}) {
    SCOPED_TRACE(data);
    // Needed because the check below compares the whole list: exactly one message for each date.
    fb_.mensagens.clear();
    s_.pdvIni.EdPDV = "007";
    s_.tabela.Chk_Solicita_NSU = nsuAntes != "S";
    s_.configIni.Dt_Reforma_Trib = data;
    EXPECT_FALSE(painel_->Gravar());
    EXPECT_EQ(fb_.mensagens, (std::vector<std::string>{"Erro PDV 22526 - Gravar Configuração - Data Reforma "
                                                       "Tributária: \"" +
                                                       std::string(data) +
                                                       "\" não é uma data que exista (use dd/mm/aaaa); nada foi "
                                                       "gravado."}));
    EXPECT_EQ(pasta_.Read("PDV.ini"), pdvAntes);
    EXPECT_EQ(pasta_.Read("Config.ini"), configAntes);
    EXPECT_EQ(Coluna("NSU"), nsuAntes);
  }
  // 2028 is a leap year, so 29 February exists. The save also shows that the date was all that
  // held the earlier ones back.
  s_.configIni.Dt_Reforma_Trib = "29/02/2028";
  ASSERT_TRUE(painel_->Gravar()) << Mensagens();
  EXPECT_NE(pasta_.Read("Config.ini").find("DATA_REFORMA=29/02/2028"), std::string::npos);
}

// A terminal number, a DANFCe measure, a proxy or mail port, the authorisation's attempts or the receipt's lines and
// copies outside its field's rule (a pasted text passes the key filter) is refused before anything is saved, naming the
// setting: no row, no file changes.
TEST_F(PainelModelo, AWholeNumberSettingOutsideItsRuleIsRefusedAndNothingIsWritten) {
  const std::string configAntes = pasta_.Read("Config.ini");
  const std::string pdvAntes = pasta_.Read("PDV.ini");
  const std::string nsuAntes = Coluna("NSU");
  // Rows with a bad terminal number leave the width empty, and rows with a bad width use the valid
  // "001", so one setting is wrong at a time. "-01" and "0A1" have three characters like a good
  // number, so length alone does not decide.
  const struct {
    const char* pdv;
    const char* largura;
    const char* mensagem;
  } casos[] = {
      {"1234", "",
       "Erro PDV 22527 - Gravar Configuração - Nº PDV: \"1234\" não é um número de terminal de 1 a 999; nada foi "
       "gravado."},
      {"0A1", "",
       "Erro PDV 22527 - Gravar Configuração - Nº PDV: \"0A1\" não é um número de terminal de 1 a 999; nada foi "
       "gravado."},
      {"-01", "",
       "Erro PDV 22527 - Gravar Configuração - Nº PDV: \"-01\" não é um número de terminal de 1 a 999; nada foi "
       "gravado."},
      {"001", "abc",
       "Erro PDV 22528 - Gravar Configuração - Largura Bobina: \"abc\" não é um número de até 4 dígitos; "
       "nada foi gravado."},
      {"001", "-280",
       "Erro PDV 22528 - Gravar Configuração - Largura Bobina: \"-280\" não é um número de até 4 "
       "dígitos; nada foi gravado."},
      {"001", "99999999999",
       "Erro PDV 22528 - Gravar Configuração - Largura Bobina: \"99999999999\" não é um número "
       "de até 4 dígitos; nada foi gravado."},
      {"001", "2,5",
       "Erro PDV 22528 - Gravar Configuração - Largura Bobina: \"2,5\" não é um número de até 4 "
       "dígitos; nada foi gravado."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.pdv) + " / " + c.largura);
    fb_.mensagens.clear();
    s_.pdvIni.EdPDV = c.pdv;
    s_.pdvIni.Edt_Largura_Bobina = c.largura;
    s_.tabela.Chk_Solicita_NSU = nsuAntes != "S";
    EXPECT_FALSE(painel_->Gravar());
    // The whole list is compared, so a second message would fail the test too.
    EXPECT_EQ(fb_.mensagens, (std::vector<std::string>{c.mensagem}));
    EXPECT_EQ(pasta_.Read("PDV.ini"), pdvAntes);
    EXPECT_EQ(pasta_.Read("Config.ini"), configAntes);
    EXPECT_EQ(Coluna("NSU"), nsuAntes);
  }
  // Endings shared by the messages of the table below: both ports have one rule, and so do the
  // lines and the copies.
  const std::string porta = " não é uma porta de 1 a 65535; nada foi gravado.";
  const std::string tentativas = " não é um número de 0 a 99; nada foi gravado.";
  const std::string faixa = " não é um número de 1 a 50; nada foi gravado.";
  const struct {
    // Pointer to the settings member that the row spoils, so one loop can serve five different
    // edits.
    std::string PdvIniSettings::*campo;
    const char* valor;
    std::string mensagem;
  } campos[] = {
      {&PdvIniSettings::edtProxyPorta, "0", "Erro PDV 22529 - Gravar Configuração - Porta do Proxy: \"0\"" + porta},
      {&PdvIniSettings::edtProxyPorta, "65536",
       "Erro PDV 22529 - Gravar Configuração - Porta do Proxy: \"65536\"" + porta},
      {&PdvIniSettings::edtProxyPorta, "80a", "Erro PDV 22529 - Gravar Configuração - Porta do Proxy: \"80a\"" + porta},
      {&PdvIniSettings::edtProxyPorta, "-1", "Erro PDV 22529 - Gravar Configuração - Porta do Proxy: \"-1\"" + porta},
      {&PdvIniSettings::edtSmtpPort, "0", "Erro PDV 22530 - Gravar Configuração - Porta do E-mail: \"0\"" + porta},
      {&PdvIniSettings::edtSmtpPort, "99999",
       "Erro PDV 22530 - Gravar Configuração - Porta do E-mail: \"99999\"" + porta},
      {&PdvIniSettings::edtSmtpPort, "5 8 7",
       "Erro PDV 22530 - Gravar Configuração - Porta do E-mail: \"5 8 7\"" + porta},
      {&PdvIniSettings::edtTentativas, "-1", "Erro PDV 22531 - Gravar Configuração - Tentativas: \"-1\"" + tentativas},
      {&PdvIniSettings::edtTentativas, "100",
       "Erro PDV 22531 - Gravar Configuração - Tentativas: \"100\"" + tentativas},
      {&PdvIniSettings::edtTentativas, "x", "Erro PDV 22531 - Gravar Configuração - Tentativas: \"x\"" + tentativas},
      {&PdvIniSettings::edtLinhasEntreCupom, "0",
       "Erro PDV 22532 - Gravar Configuração - Linhas entre Cupons: \"0\"" + faixa},
      {&PdvIniSettings::edtLinhasEntreCupom, "51",
       "Erro PDV 22532 - Gravar Configuração - Linhas entre Cupons: \"51\"" + faixa},
      {&PdvIniSettings::edtLinhasEntreCupom, "",
       "Erro PDV 22532 - Gravar Configuração - Linhas entre Cupons: \"\"" + faixa},
      {&PdvIniSettings::EdtCopias, "-2", "Erro PDV 22532 - Gravar Configuração - Cópias: \"-2\"" + faixa},
      {&PdvIniSettings::EdtCopias, "1,5", "Erro PDV 22532 - Gravar Configuração - Cópias: \"1,5\"" + faixa},
  };
  // The loop above left "2,5" in the width, which would be refused before the fields tested next.
  // The single digit "7" is a valid terminal number, with no padding needed.
  s_.pdvIni.EdPDV = "7";
  s_.pdvIni.Edt_Largura_Bobina = "280";
  for (const auto& c : campos) {
    SCOPED_TRACE(c.mensagem);
    fb_.mensagens.clear();
    // Put back at the end of the pass; otherwise this bad value would still be there when the next
    // row expects a message about its own field.
    const std::string antes = s_.pdvIni.*c.campo;
    // The rows include the values just outside the ranges: 0 and 65536 for a port, -1 and 100 for
    // the attempts, 0 and 51 for the lines.
    s_.pdvIni.*c.campo = c.valor;
    EXPECT_FALSE(painel_->Gravar());
    EXPECT_EQ(fb_.mensagens, (std::vector<std::string>{c.mensagem}));
    EXPECT_EQ(pasta_.Read("PDV.ini"), pdvAntes);
    EXPECT_EQ(pasta_.Read("Config.ini"), configAntes);
    EXPECT_EQ(Coluna("NSU"), nsuAntes);
    s_.pdvIni.*c.campo = antes;
  }
  s_.pdvIni.edtProxyPorta = "3128";
  s_.pdvIni.edtSmtpPort = "587";
  s_.pdvIni.edtTentativas = "12";
  // The upper end of 1 to 50 is itself accepted.
  s_.pdvIni.EdtCopias = "50";
  // After the long run of refusals the same panel must still save, so a refusal may leave nothing
  // behind that blocks it.
  ASSERT_TRUE(painel_->Gravar()) << Mensagens();
  const std::string gravado = pasta_.Read("PDV.ini");
  EXPECT_NE(gravado.find("Largura_Bobina=280"), std::string::npos);
  EXPECT_NE(gravado.find("Port=587"), std::string::npos);
  EXPECT_NE(gravado.find("Tentativas=12"), std::string::npos);
  EXPECT_NE(gravado.find("Copias=50"), std::string::npos);
}

TEST_F(PainelModelo, ARowThatCannotBeSavedStopsTheSaveAndLeavesBothFilesAsTheyWere) {
  const std::string configAntes = pasta_.Read("Config.ini");
  const std::string pdvAntes = pasta_.Read("PDV.ini");
  s_.pdvIni.EdPDV = "009";
  s_.configIni.FilenameEdit1 = "/dados/outro.fdb";
  // With the service box on, its edit has to hold a number; "dez" makes the row's own step fail,
  // later than the checks that refuse a setting by name.
  s_.tabela.chk_servico = true;
  s_.tabela.Edt_servico = "dez";
  EXPECT_FALSE(painel_->Gravar());
  EXPECT_EQ(painel_->EtapaQueFalhou(), EtapaGravacao::TabelaEPdvIni);
  EXPECT_TRUE(Mensagem("Erro PDV 22503")) << Mensagens();
  // Both files had changes waiting, so equal contents show that a failed row keeps either from
  // being replaced.
  EXPECT_EQ(pasta_.Read("Config.ini"), configAntes);
  EXPECT_EQ(pasta_.Read("PDV.ini"), pdvAntes);
  // The module buttons follow a stored row, so a failed one must not reach them.
  EXPECT_EQ(std::count(eventos_.begin(), eventos_.end(), "modulos"), 0);
}

TEST_F(PainelModelo, AConfigIniThatCannotBeSavedWhollyStopsBeforeItsReading) {
  s_.pdvIni.EdPDV = "011";
  // A column width that is not a number makes the Config.ini step fail, while the terminal number,
  // which belongs to the steps before it, is good.
  s_.configIni.Edt_Larg_Seq = "largo";
  s_.configIni.FilenameEdit1 = "/dados/outro.fdb";
  EXPECT_FALSE(painel_->Gravar());
  EXPECT_EQ(painel_->EtapaQueFalhou(), EtapaGravacao::ConfigIni);
  EXPECT_TRUE(Mensagem("Erro PDV 22505")) << Mensagens();
  EXPECT_NE(pasta_.Read("PDV.ini").find("NumPDV=011"), std::string::npos) << "the steps before stay saved";
  EXPECT_EQ(s_.configIni.Edt_Larg_Seq, "largo") << "no reading replaced what the operator has to correct";
  // Destino gets the edit's value through a reading of the file. It still has what SetUp read, so
  // none took place.
  EXPECT_EQ(s_.configIni.Destino, "/dados/pdv.fdb");
}

TEST_F(PainelModelo, AFileThatCannotBeMovedAfterTheCommitIsMovedByTheNextSave) {
  s_.pdvIni.EdPDV = "012";
  s_.configIni.FilenameEdit1 = "/dados/outro.fdb";
  // AoPassar is called with the name of a step once that step is done. Throwing at "movido
  // Config.ini" therefore leaves Config.ini new and PDV.ini old.
  painel_->AoPassar = [](const std::string& passo) {
    if (passo == "movido Config.ini") throw std::runtime_error("disco cheio");
  };
  // The exception does not leave Gravar; it becomes a false result, with its text in the messages.
  EXPECT_FALSE(painel_->Gravar());
  EXPECT_EQ(painel_->EtapaQueFalhou(), EtapaGravacao::ConfigIni);
  EXPECT_TRUE(Mensagem("Erro PDV 23004")) << Mensagens();
  EXPECT_TRUE(Mensagem("disco cheio")) << Mensagens();
  // The note that lets the next save find the unfinished one.
  EXPECT_TRUE(std::filesystem::exists(pasta_.Path() / "Gravacao.pendente"));
  EXPECT_NE(pasta_.Read("Config.ini").find("PDV=/dados/outro.fdb"), std::string::npos);
  EXPECT_EQ(pasta_.Read("PDV.ini").find("NumPDV=012"), std::string::npos) << "not moved yet";

  // The next save first finishes the one left behind, then saves its own values.
  painel_->AoPassar = {};
  // A number other than the 012 left pending, so the file shows that the new save had the last
  // word.
  s_.pdvIni.EdPDV = "013";
  ASSERT_TRUE(painel_->Gravar()) << Mensagens();
  EXPECT_NE(pasta_.Read("PDV.ini").find("NumPDV=013"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(pasta_.Path() / "Gravacao.pendente"));
  // The new contents prepared beside PDV.ini were used up by the move, not left in the folder.
  EXPECT_FALSE(std::filesystem::exists(pasta_.Path() / "PDV.ini.novo"));
}

TEST_F(PainelModelo, ExitBringsBackEveryStoredValueThatWasChangedAndNotSaved) {
  // Changes in all three stores, among them an edit that SetUp's PDV.ini does not mention and that
  // has to come back empty.
  s_.pdvIni.EdPDV = "099";
  s_.pdvIni.edtSmtpHost = "smtp.exemplo";
  s_.configIni.FilenameEdit1 = "/dados/nao-gravado.fdb";
  s_.configIni.Dt_Reforma_Trib = "01/01/2030";
  s_.tabela.Chk_Solicita_NSU = !s_.tabela.Chk_Solicita_NSU;
  // Negating the flipped flag gives the value read at the start: if it was false, the line above
  // made it true and nsu is false again.
  const bool nsu = !s_.tabela.Chk_Solicita_NSU;
  painel_->Sair();
  EXPECT_EQ(s_.pdvIni.EdPDV, "003");
  EXPECT_EQ(s_.pdvIni.edtSmtpHost, "");
  EXPECT_EQ(s_.configIni.FilenameEdit1, "/dados/pdv.fdb");
  EXPECT_EQ(s_.configIni.Dt_Reforma_Trib, "01/10/2025");
  EXPECT_EQ(s_.tabela.Chk_Solicita_NSU, nsu);
  EXPECT_TRUE(ib_->Active());
  // Just the last two events are compared, so what the readings log before them does not matter:
  // the window closes, then the focus goes to the code.
  const std::vector<std::string> fim(eventos_.end() - 2, eventos_.end());
  EXPECT_EQ(fim, (std::vector<std::string>{"fecha", "codigo"}));
}

TEST_F(PainelModelo, ReadTakesConfigIniAndTheRowButNotPdvIni) {
  s_.pdvIni.EdPDV = "099";
  s_.configIni.FilenameEdit1 = "/dados/nao-gravado.fdb";
  s_.tabela.Chk_Solicita_NSU = !s_.tabela.Chk_Solicita_NSU;
  const bool nsu = !s_.tabela.Chk_Solicita_NSU;
  painel_->Ler();
  // Still the unsaved number, unlike after Sair, which brings back 003.
  EXPECT_EQ(s_.pdvIni.EdPDV, "099");
  EXPECT_EQ(s_.configIni.FilenameEdit1, "/dados/pdv.fdb");
  EXPECT_EQ(s_.tabela.Chk_Solicita_NSU, nsu);
  // Reading again leaves the panel open.
  EXPECT_EQ(std::count(eventos_.begin(), eventos_.end(), "fecha"), 0);
}

TEST_F(PainelModelo, OpeningTakesTheMenusPreparation) {
  // The two flags differ on purpose: the first ticks the box and the second enables it, so
  // swapping them would fail. The number arrives in the edit as text.
  painel_->Abre(true, false, 42);
  EXPECT_TRUE(s_.tabela.Chk_CPF_Pinpad);
  EXPECT_FALSE(painel_->CpfPinpadHabilitado());
  EXPECT_EQ(s_.tabela.EDT_NOTA, "42");
  EXPECT_TRUE(ib_->Active());
}

TEST_F(PainelModelo, TheResolutionQuestionAndTheWayBack) {
  // Set before MarcaVideo, which notes the current width as the one to return to.
  tela_.largura = 1366;
  tela_.resposta = true;
  painel_->MarcaVideo(true);
  EXPECT_EQ(s_.configIni.Horiz_ant, "1366");
  EXPECT_EQ(painel_->OldWidth, 1366);
  ASSERT_TRUE(painel_->Gravar()) << Mensagens();
  ASSERT_FALSE(tela_.perguntas.empty());
  EXPECT_EQ(tela_.perguntas.front(), kPerguntaResolucao);
  // First in the list, so the resolution changes before the touch panel is laid out.
  EXPECT_EQ(eventos_.front(), "resolucao:1024x768");
  // The reading at the end of the save asks once more on a screen still not 1024 x 768.
  EXPECT_EQ(tela_.perguntas.size(), 2u);

  eventos_.clear();
  painel_->MarcaVideo(false);
  // Unticking empties the edit but keeps OldWidth, which the save below needs to restore the
  // screen.
  EXPECT_EQ(painel_->OldWidth, 1366);
  EXPECT_EQ(s_.configIni.Horiz_ant, "");
  ASSERT_TRUE(painel_->Gravar()) << Mensagens();
  // The width comes from the size noted earlier, not from the emptied edit; 768 is the fake's
  // height.
  EXPECT_EQ(eventos_.front(), "volta:1366x768");
}

TEST_F(PainelModelo, CheckBoxInterlocks) {
  auto& t = s_.tabela;
  // Set directly, without the panel, so that ticking the weight has something to untick.
  t.Chk_preco = true;
  painel_->MarcaPeso(true);
  EXPECT_TRUE(t.Chk_peso);
  EXPECT_FALSE(t.Chk_preco);
  painel_->MarcaPreco(true);
  EXPECT_TRUE(t.Chk_preco);
  EXPECT_FALSE(t.Chk_peso);
  painel_->MarcaPreco(false);
  EXPECT_FALSE(t.Chk_preco);
  EXPECT_FALSE(t.Chk_peso) << "unchecking changes nothing else";

  // Ticking a limit empties its edit and moves the focus there to be typed; unticking writes "0"
  // and moves nothing, which is why one focus event is expected below.
  painel_->MarcaMaxProd(true);
  EXPECT_EQ(t.EDT_MAXPROD, "");
  painel_->MarcaMaxVenda(false);
  EXPECT_EQ(t.EDT_MAXVENDA, "0");
  EXPECT_EQ(eventos_, (std::vector<std::string>{"foca:EDT_MAXPROD"}));

  // Unchecking the resolution box with the previous size cleared by hand keeps the size known before.
  painel_->MarcaVideo(true);
  // As if the operator had wiped the edit. The empty text must not replace the 1024 taken from the
  // fake screen when the box was ticked.
  s_.configIni.Horiz_ant.clear();
  painel_->MarcaVideo(false);
  EXPECT_EQ(painel_->OldWidth, 1024);
  EXPECT_FALSE(s_.configIni.Chk_video);
}

TEST_F(PainelModelo, TheGridWidthEnterShowsTheWidthsAndAFailureSaysSo) {
  s_.configIni.Edt_Larg_Panel_Grade = "600";
  ASSERT_TRUE(painel_->CalculaGrade());
  // The same 245 as in the width table: 600 less the other five columns and 40. The result is kept
  // in Larguras and also shown in the edit.
  EXPECT_EQ(painel_->Larguras.descricao, 245);
  EXPECT_EQ(s_.configIni.Edt_Larg_Descricao, "245");
  // Not a number, so the calculation fails and the operator gets a message in place of new widths.
  s_.configIni.Edt_Larg_Panel_Grade = "x";
  EXPECT_FALSE(painel_->CalculaGrade());
  EXPECT_TRUE(Mensagem("Falha ao redimencionar a grade de produtos\nFalha:")) << Mensagens();
}

}  // namespace
