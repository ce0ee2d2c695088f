/*
 * Checks the reader and the writer of the shop's Config.ini against real files in a temporary
 * folder. A test writes ini text, leitura_Arquivo_Config turns it into a ConfigIniSettings and
 * pushes layouts to a fake screen, and Gravar_Arquivo_Config writes the settings back for the file
 * to be read again. Messages and log lines land in a ConfigFeedbackRecorder, where the tests look
 * for the section and key of a refused value. The file must exist before it is read, except where
 * its absence is the case under test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TempFolder.h"
#include "config/ConfigIniFile.h"
#include "platform/ini/IniFile.h"

using namespace morvela::config;
using morvela::config::test::TempFolder;

namespace {

// Stands in for the sale screen: it answers questions about printers, geometry and screen size
// from plain fields a test can change, and keeps the last layout it was handed for later checks.
struct TelaFalsa : ConfigIniView {
  // Order matters, since the settings hold a printer as an index into this list: "EPSON TM-T20" is
  // 0 and "Cozinha" is 1.
  std::vector<std::string> impressoras{"EPSON TM-T20", "Cozinha"};
  // The touch-panel tests derive their expected figures from these numbers, such as 1024 - 500 -
  // 200 - 20 = 304 for the panel width, so a change here must be carried into them.
  SaleScreenGeometry geo{500, 300, 40, 1024, 200, 100, 600, 10, 20};
  bool logoCarrega = true;
  int largura = 1024, altura = 768;
  int botoesCriados = 0;
  std::vector<std::string> logos;
  TouchPanelLayout touch;
  GradeItensLayout grade;

  std::vector<std::string> InstalledPrinters() override { return impressoras; }
  SaleScreenGeometry Geometry() override { return geo; }
  void ApplyGridLayout(const GradeItensLayout& g) override { grade = g; }
  void ApplyTouchPanel(const TouchPanelLayout& t) override { touch = t; }
  void CriaBotoesGrupo() override { ++botoesCriados; }
  // The path is recorded before the outcome is decided, so a refused logo is listed too. erro is
  // written only on failure and otherwise keeps what the caller put in it.
  bool LoadLogo(const std::string& p, LogoTarget, std::string& erro) override {
    logos.push_back(p);
    if (!logoCarrega) erro = "arquivo não encontrado";
    return logoCarrega;
  }
  int ScreenWidth() override { return largura; }
  int ScreenHeight() override { return altura; }
};

// Matches on a fragment, so a test can look for a key name without spelling out the whole log
// line. An empty list gives false.
bool Contem(const std::vector<std::string>& v, const std::string& parte) {
  return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return s.find(parte) != std::string::npos; });
}

class ConfigIni : public ::testing::Test {
 protected:
  // Replaces Config.ini and reads it into the shared members. Neither s nor fb is reset first, so
  // a test that calls this twice must assign a fresh ConfigIniSettings itself if old values could
  // hide a result.
  void Ler(const std::string& texto) {
    tmp.Write("Config.ini", texto);
    leitura_Arquivo_Config(s, logo, tela, fb, CaminhoConfigIni());
  }
  TempFolder tmp;
  ConfigIniSettings s;
  std::string logo;
  TelaFalsa tela;
  ConfigFeedbackRecorder fb;
};

// The lookup must return the spelling found on disk, not the usual "Config.ini"; the other tests
// rely on the same lookup to reach the file that tmp wrote.
TEST_F(ConfigIni, FileFoundWhateverTheCaseOfItsName) {
  tmp.Write("CONFIG.ini", "[BANCOS]\nPDV=/dados/pdv.fdb\n");
  EXPECT_EQ(CaminhoConfigIni(), tmp.Path() / "CONFIG.ini");
}

// The key's name anywhere in the text is enough to stop the addition: under [BANCOS], under
// another section, or inside a comment line. Only the first case, where the name is absent, gains
// the default date.
TEST_F(ConfigIni, DataReformaIsAddedOnlyWhenNoLineNamesIt) {
  struct Caso {
    const char* arquivo;
    bool acrescenta;
  };
  for (const Caso& k :
       {Caso{"[BANCOS]\nPDV=x\n", true}, Caso{"[BANCOS]\nDATA_REFORMA=01/01/2026\n", false},
        Caso{"[OUTRA]\nDATA_REFORMA=02/02/2026\n", false}, Caso{"[BANCOS]\n;ver DATA_REFORMA depois\n", false}}) {
    // Fresh settings for each case, so a date read from one file cannot pass for the result of the
    // next.
    ConfigIniSettings novo;
    tmp.Write("Config.ini", k.arquivo);
    leitura_Arquivo_Config(novo, logo, tela, fb, CaminhoConfigIni());
    const std::string depois = tmp.Read("Config.ini");
    morvela::ini::TIniFile ini(tmp.Path() / "Config.ini");
    if (k.acrescenta) {
      EXPECT_EQ(ini.ReadString("BANCOS", "DATA_REFORMA", ""), "01/10/2025") << k.arquivo;
      EXPECT_EQ(novo.Data_Reforma, "01/10/2025");
    } else {
      // Compares the raw text, so even a changed blank or line end would fail, which a lookup
      // through TIniFile would not show.
      EXPECT_EQ(depois, k.arquivo);
    }
  }
}

// A date that names no day is told at the start, the default stands in for it and the file is left as it was.
TEST_F(ConfigIni, DataReformaThatNamesNoDayIsToldAndTheDefaultStands) {
  // The refused values probe different checks. "31/02/2026" has the right shape but no such day,
  // "ab/cd/efgh" and "-1/10/2025" have ten characters with slashes in the right places but are not
  // all digits, and "1/10/2025" lacks a digit. 29/02/2028 passes because 2028 is a leap year.
  const struct {
    const char* valor;
    const char* vale;  // empty: refused
    const char* lido;  // the value as the file reader gives it (blanks and quotes around it dropped)
  } casos[] = {{"01/10/2025", "01/10/2025", ""},
               {"29/02/2028", "29/02/2028", ""},
               {"'01/10/2025'", "01/10/2025", ""},
               {"99/99/9999", "", "99/99/9999"},
               {"31/02/2026", "", "31/02/2026"},
               {"2026-10-01", "", "2026-10-01"},
               {"1/10/2025", "", "1/10/2025"},
               {"", "", ""},
               {"  ", "", ""},
               {"01/10/2025x", "", "01/10/2025x"},
               {"ab/cd/efgh", "", "ab/cd/efgh"},
               {"-1/10/2025", "", "-1/10/2025"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    const std::string arquivo = std::string("[BANCOS]\nPDV=x\nDATA_REFORMA=") + c.valor + "\n";
    ConfigIniSettings novo;
    // fb is shared by the whole test, so without this the count of exactly one message would
    // include those of earlier cases.
    fb.mensagens.clear();
    tmp.Write("Config.ini", arquivo);
    leitura_Arquivo_Config(novo, logo, tela, fb, CaminhoConfigIni());
    EXPECT_EQ(tmp.Read("Config.ini"), arquivo);
    // Tests the first character of vale: an empty string marks a value that must be refused, and
    // only then is lido used.
    if (*c.vale) {
      EXPECT_EQ(novo.Data_Reforma, c.vale);
      EXPECT_TRUE(fb.mensagens.empty());
    } else {
      EXPECT_EQ(novo.Data_Reforma, "01/10/2025");
      // Fatal on purpose, because the next check indexes the first message.
      ASSERT_EQ(fb.mensagens.size(), 1u);
      EXPECT_NE(fb.mensagens[0].find("[BANCOS] DATA_REFORMA: \"" + std::string(c.lido) +
                                     "\" não é uma data que exista (use dd/mm/aaaa); vale 01/10/2025"),
                std::string::npos)
          << fb.mensagens[0];
    }
    // Holds for accepted and refused dates alike: the edit field shows the date in force, not the
    // rejected text.
    EXPECT_EQ(novo.Dt_Reforma_Trib, novo.Data_Reforma);
  }
}

TEST_F(ConfigIni, SectionsAndKeysMatchWhateverTheirCase) {
  Ler("[bancos]\npdv=/dados/PDV.FDB\nservidor_voxa=retaguarda\n[Impressoras]\nendereco_impressora_pdv=Cozinha\n"
      "TipoImp=0\n[tef]\nusa_tef=1\n");
  EXPECT_EQ(s.Destino, "/dados/PDV.FDB");
  EXPECT_EQ(s.FilenameEdit1, "/dados/PDV.FDB");
  EXPECT_EQ(s.SERVIDOR_VOXA, "retaguarda");
  EXPECT_EQ(s.EndImpressora, "Cozinha");
  // "Cozinha" is the second name in the fake's printer list, hence index 1.
  EXPECT_EQ(s.ComboBoximpressora.ItemIndex, 1);
  EXPECT_FALSE(s.ChkImpre_usb);
  // The flag follows the key directly: usa_tef=1 gives true.
  EXPECT_TRUE(s.chk_desabilta_TEF);

  // The writer keeps the file's own spelling of a section and adds no second one.
  ASSERT_TRUE(Gravar_Arquivo_Config(s, tela, fb, CaminhoConfigIni()));
  const std::string texto = tmp.Read("Config.ini");
  EXPECT_NE(texto.find("[bancos]"), std::string::npos);
  EXPECT_EQ(texto.find("[BANCOS]"), std::string::npos);
  EXPECT_EQ(texto.find("[IMPRESSORAS]"), std::string::npos);
}

TEST_F(ConfigIni, MissingKeysGiveTheirDefaults) {
  // DATA_REFORMA is supplied so that the missing-date default plays no part here.
  Ler("[BANCOS]\nDATA_REFORMA=01/10/2025\n");
  EXPECT_EQ(s.Porta_PDV, "3050");
  // Only "0" unchecks these boxes; the fields stay empty.
  EXPECT_TRUE(s.ChkImpre_usb);
  EXPECT_TRUE(s.chkAbrirGaveta);
  EXPECT_TRUE(s.Chk_video);
  EXPECT_TRUE(s.chk_prw_cupom && s.chk_prw_fechamento && s.chk_prw_lancaixa && s.chk_prw_reimpre && s.chk_prw_semnfce2);
  EXPECT_EQ(s.TipoImpressora, "");
  EXPECT_FALSE(s.CB_Emite_Senha);
  EXPECT_FALSE(s.chk_balanca);
  EXPECT_EQ(s.cmbBalanca, -1);
  // No [GradeItens]: the edits' design values, a panel of 597.
  EXPECT_EQ(tela.grade.PanelGradeWidth, 597);
  EXPECT_EQ(s.ColorComboBoxCorBtGrupo, "clGreen");
  EXPECT_EQ(s.EditBotoesporlinha, "5");
  // A missing key is not a fault: its default applies silently, unlike a value that is present but
  // refused.
  EXPECT_TRUE(fb.mensagens.empty());
}

// The panel width has two defaults. With no [GradeItens] section it is 597, as in the test above;
// once the section exists but lacks Largura, it is 600.
TEST_F(ConfigIni, GridSectionWithoutWidthGives600) {
  Ler("[GradeItens]\nFonteItens=16\n");
  EXPECT_EQ(tela.grade.PanelGradeWidth, 600);
  EXPECT_EQ(tela.grade.FontSize, 16);
  EXPECT_EQ(s.Edt_Larg_Descricao, "250");
}

// Bad values are gathered while the reading goes on, then told in a single message that names each
// one, with the log naming them too. An empty MODELO_BALANCA counts as bad, whereas an empty
// PORTA_PDV in the next test quietly gives 3050.
TEST_F(ConfigIni, OneBadValueDoesNotStopTheRest) {
  Ler("[BALANCA]\nUSA_BALANCA_CHECKOUT=1\nMODELO_BALANCA=\nPORTA_SERIAL=2\nTIME_OUT=3000\n"
      "[GradeItens]\nLargura=abc\nLarguraColunaSeq=30\n[IMPRESSAO]\nPREVIEW_CUPOM=0\n[IMPRESSORAS]\nTIPOIMP=1\n");
  EXPECT_TRUE(s.chk_balanca);
  EXPECT_EQ(s.cmbBalanca, -1);  // kept
  EXPECT_EQ(s.cmbportaserial, 2);
  EXPECT_EQ(s.edttimeout, "3000");
  EXPECT_EQ(s.Edt_Larg_Panel_Grade, "600");  // the key's default
  EXPECT_EQ(tela.grade.ColumnWidths[0], 30);
  EXPECT_FALSE(s.chk_prw_cupom);  // read after the bad values
  EXPECT_EQ(s.TPImp, "1");
  ASSERT_EQ(fb.mensagens.size(), 1u);
  EXPECT_NE(fb.mensagens[0].find("Falha na leitura do arquivo Config.ini\nFalha: "), std::string::npos);
  EXPECT_NE(fb.mensagens[0].find("[BALANCA] MODELO_BALANCA"), std::string::npos);
  EXPECT_NE(fb.mensagens[0].find("[GradeItens] Largura"), std::string::npos);
  EXPECT_TRUE(Contem(fb.logs, "MODELO_BALANCA"));
  EXPECT_TRUE(Contem(fb.logs, "[GradeItens] Largura"));
}

// The database port, the scale's list indices and its time-out outside their rules: each named with its file and
// key in the reading's notice, the setting left as a missing key leaves it, and the file kept as the shop wrote it.
TEST_F(ConfigIni, ANumberSettingOutsideItsRuleIsNamedAndLeftUnset) {
  const std::string balanca = "[BALANCA]\nUSA_BALANCA_CHECKOUT=1\n";
  struct Caso {
    std::string linhas;
    std::string porta;  // Porta_PDV read
    int modelo;         // cmbBalanca read
    int paridade;       // cmbParity read
    std::string tempo;  // edttimeout read
    std::string aviso;  // "" none
  };
  // The cases sit on the edges of each rule. Model 39 is the last accepted and 40 the first
  // refused; parity 4 passes and 5 does not. An index of -1 is accepted without notice as no
  // selection, while -2 is refused. Ports 0 and 65536 lie just outside 1 to 65535.
  for (const Caso& k : {
           Caso{"PORTA_PDV=3051\n", "3051", -1, -1, "2000", ""},
           Caso{"PORTA_PDV=\n", "3050", -1, -1, "2000", ""},
           Caso{"PORTA_PDV=0\n", "3050", -1, -1, "2000",
                "[BANCOS] PORTA_PDV: \"0\" não é uma porta de 1 a 65535; usada a porta 3050"},
           Caso{"PORTA_PDV=65536\n", "3050", -1, -1, "2000",
                "[BANCOS] PORTA_PDV: \"65536\" não é uma porta de 1 a 65535; usada a porta 3050"},
           Caso{"PORTA_PDV=gds_db\n", "3050", -1, -1, "2000",
                "[BANCOS] PORTA_PDV: \"gds_db\" não é uma porta de 1 a 65535; usada a porta 3050"},
           Caso{"PORTA_PDV=-3050\n", "3050", -1, -1, "2000",
                "[BANCOS] PORTA_PDV: \"-3050\" não é uma porta de 1 a 65535; usada a porta 3050"},
           Caso{balanca + "MODELO_BALANCA=39\nPARIDADE=4\nTIME_OUT=3000\n", "3050", 39, 4, "3000", ""},
           Caso{balanca + "MODELO_BALANCA=-1\nPARIDADE=-1\n", "3050", -1, -1, "2000", ""},
           Caso{balanca + "MODELO_BALANCA=40\nPARIDADE=0\n", "3050", -1, 0, "2000",
                "[BALANCA] MODELO_BALANCA: \"40\" fora da lista (0 a 39)"},
           Caso{balanca + "MODELO_BALANCA=1\nPARIDADE=5\n", "3050", 1, -1, "2000",
                "[BALANCA] PARIDADE: \"5\" fora da lista (0 a 4)"},
           Caso{balanca + "MODELO_BALANCA=1\nPARIDADE=-2\n", "3050", 1, -1, "2000",
                "[BALANCA] PARIDADE: \"-2\" fora da lista (0 a 4)"},
           Caso{balanca + "MODELO_BALANCA=1\nPARIDADE=0\nTIME_OUT=2s\n", "3050", 1, 0, "2000",
                "[BALANCA] TIME_OUT: \"2s\" não é um número de milissegundos"},
       }) {
    SCOPED_TRACE(k.linhas);
    ConfigIniSettings lido;
    ConfigFeedbackRecorder rec;
    // The port's lines go on [BANCOS]; the scale's other indices are valid, so only the key of the case is named.
    std::string conteudo = "[BANCOS]\nDATA_REFORMA=01/10/2025\n" + k.linhas;
    // rfind with position 0 can match only at the very start, so this is a "starts with" test that
    // picks out the scale cases. The added lines fall under [BALANCA] because that section is
    // still the open one.
    if (k.linhas.rfind("[BALANCA]", 0) == 0)
      conteudo += "PORTA_SERIAL=0\nBAUD_RATE=0\nDATA_BITS=3\nSTOP_BITS=0\nHANDSHAKING=0\n";
    tmp.Write("Config.ini", conteudo);
    leitura_Arquivo_Config(lido, logo, tela, rec, CaminhoConfigIni());
    EXPECT_EQ(lido.Porta_PDV, k.porta);
    EXPECT_EQ(lido.cmbBalanca, k.modelo);
    EXPECT_EQ(lido.cmbParity, k.paridade);
    EXPECT_EQ(lido.edttimeout, k.tempo);
    if (k.aviso.empty()) {
      EXPECT_TRUE(rec.mensagens.empty());
    } else {
      ASSERT_EQ(rec.mensagens.size(), 1u);
      // Compares the whole message, so a second complaint about another key would fail the case.
      EXPECT_EQ(rec.mensagens[0], "Falha na leitura do arquivo Config.ini\nFalha: " + k.aviso);
      EXPECT_TRUE(Contem(rec.logs, k.aviso));
    }
    // This equality also depends on DATA_REFORMA being in the text; without it the reader would
    // add the line and the file would differ.
    EXPECT_EQ(tmp.Read("Config.ini"), conteudo);
  }
}

// A logo that fails to load is logged in both cases, but RESVID decides what becomes of the
// caller's path: "0" empties it and "1" leaves it. Neither stops the reading.
TEST_F(ConfigIni, LogoThatCannotBeLoaded) {
  struct Caso {
    const char* resvid;
    bool logoFica;
  };
  for (const Caso& k : {Caso{"0", false}, Caso{"1", true}}) {
    ConfigIniSettings novo;
    ConfigFeedbackRecorder rec;
    std::string caminhoLogo = "/nao/existe.bmp";
    tela.logoCarrega = false;
    tmp.Write("Config.ini", std::string("[VIDEO]\nRESVID=") + k.resvid + "\n[IMPRESSAO]\nPREVIEW_CUPOM=0\n");
    leitura_Arquivo_Config(novo, caminhoLogo, tela, rec, CaminhoConfigIni());
    EXPECT_EQ(caminhoLogo.empty(), !k.logoFica) << k.resvid;
    EXPECT_TRUE(Contem(rec.logs, "Logo Central não carregado - Verificar endereço logo marca "));
    // This box is true by default, so false proves that PREVIEW_CUPOM was read.
    EXPECT_FALSE(novo.chk_prw_cupom) << "the reading went on";
  }
}

// The saved PosInicialTopo of 999 is ignored: position and size come from the screen's geometry at
// each reading, and the writer stores the computed 65 in its place.
TEST_F(ConfigIni, TouchPanelGeometryIsComputedFromTheScreen) {
  Ler("[PainelTouch]\nUsa=1\nPosInicialTopo=999\n");
  EXPECT_EQ(s.EditPosEsquerda, "510");
  EXPECT_EQ(s.EditPainelAltura, "300");
  EXPECT_EQ(s.EditPosTopo, "65");
  EXPECT_EQ(s.EditPainelLargura, "304");  // 1024 - 500 - 200 - 20
  EXPECT_TRUE(tela.touch.PanelVendaBotoesVisible);
  EXPECT_FALSE(tela.touch.P_lancamento_produtoEnabled);
  EXPECT_EQ(tela.touch.Left, 510);
  EXPECT_EQ(tela.botoesCriados, 1);

  s.EditPosTopo = "7";  // whatever is typed, the saved value is the computed one
  ASSERT_TRUE(Gravar_Arquivo_Config(s, tela, fb, CaminhoConfigIni()));
  morvela::ini::TIniFile ini(CaminhoConfigIni());
  EXPECT_EQ(ini.ReadString("PainelTouch", "PosInicialTopo", ""), "65");
}

TEST_F(ConfigIni, TouchPanelOffSizesTheLogo) {
  Ler("[PainelTouch]\nUsa=0\n");
  EXPECT_FALSE(tela.touch.PanelVendaBotoesVisible);
  // Comes to 124 pixels, short of the 300 needed for the image to be shown.
  EXPECT_EQ(tela.touch.Image3Width, 1024 - 200 - 100 - 600);
  EXPECT_FALSE(tela.touch.Image3Visible);  // below 300 pixels
}

// Writes edited settings and reads them into a new object. Several values are set in one field and
// come back in another: FilenameEdit1 returns as Destino, Edt_EndGav as EndGaveta, and a printer's
// list index as its name in EndImpressora.
TEST_F(ConfigIni, RoundTrip) {
  Ler("[BANCOS]\nDATA_REFORMA=01/10/2025\n");
  s.FilenameEdit1 = "\"/dados/PDV.FDB\"";
  s.Edit4 = "servidor";
  s.Dt_Reforma_Trib = "01/01/2026";
  s.ComboBoximpressora.ItemIndex = 0;
  s.ComboBox_Impressora_Cozinha.ItemIndex = 1;
  s.Edt_EndGav = "\\\\caixa1\\gaveta";
  s.CB_Emite_Senha = true;
  s.ChkImpre_usb = false;
  s.chkAbrirGaveta = true;
  s.chk_desabilta_TEF = true;
  s.chk_balanca = true;
  s.cmbBalanca = 3;
  s.cmbportaserial = 1;
  s.cmbBaudRate = 4;
  s.cmbDataBits = 2;
  s.cmbParity = 0;
  s.cmbstopbits = 1;
  s.cmbHandShaking = 0;
  s.edttimeout = "2500";
  s.EdtArquivo_Balanca = "/balanca";
  s.Chk_video = false;
  s.chk_prw_cupom = false;
  s.chk_prw_reimpre = true;
  s.Edt_Larg_Panel_Grade = "610";
  s.Edt_Fonte_Titulo = "9";
  s.CheckBoxUsaPainelTouch = true;
  s.ColorComboBoxCorbtProd = "clRed";
  ASSERT_TRUE(Gravar_Arquivo_Config(s, tela, fb, CaminhoConfigIni()));

  // Starts from defaults, so a value set on s can only reach it through the file.
  ConfigIniSettings lido;
  std::string l;
  leitura_Arquivo_Config(lido, l, tela, fb, CaminhoConfigIni());
  EXPECT_EQ(lido.Destino, "/dados/PDV.FDB");  // quotes removed
  EXPECT_EQ(lido.Edit4, "servidor");
  EXPECT_EQ(lido.Data_Reforma, "01/01/2026");
  EXPECT_EQ(lido.EndImpressora, "EPSON TM-T20");
  EXPECT_EQ(lido.Endereco_Impressora_Cozinha, "Cozinha");
  EXPECT_EQ(lido.EndGaveta, "\\\\caixa1\\gaveta");
  EXPECT_TRUE(lido.CB_Emite_Senha);
  EXPECT_FALSE(lido.ChkImpre_usb);
  EXPECT_TRUE(lido.chkAbrirGaveta);
  EXPECT_TRUE(lido.chk_desabilta_TEF);
  EXPECT_TRUE(lido.chk_balanca);
  EXPECT_EQ(lido.cmbBalanca, 3);
  EXPECT_EQ(lido.cmbBaudRate, 4);
  EXPECT_EQ(lido.cmbstopbits, 1);
  EXPECT_EQ(lido.edttimeout, "2500");
  EXPECT_EQ(lido.EdtArquivo_Balanca, "/balanca");
  EXPECT_FALSE(lido.Chk_video);
  EXPECT_FALSE(lido.chk_prw_cupom);
  EXPECT_TRUE(lido.chk_prw_reimpre);
  EXPECT_EQ(lido.Edt_Larg_Panel_Grade, "610");
  EXPECT_EQ(lido.Edt_Fonte_Titulo, "9");
  // The test does not set these two on s; 10 and 20 match the last two numbers of the fake's
  // geometry.
  EXPECT_EQ(lido.LeftImagem, 10);
  EXPECT_EQ(lido.TopImagem, 20);
  EXPECT_TRUE(lido.CheckBoxUsaPainelTouch);
  EXPECT_EQ(lido.ColorComboBoxCorbtProd, "clRed");
  // The streamed text is evaluated only when the check fails, that is when the list has an entry,
  // so front() is not called on an empty list.
  EXPECT_TRUE(fb.mensagens.empty()) << fb.mensagens.front();
}

TEST_F(ConfigIni, ScaleOffWritesZeroAndEmptyValues) {
  Ler("[BALANCA]\nUSA_BALANCA_CHECKOUT=1\nMODELO_BALANCA=2\nTIME_OUT=3000\n");
  s.chk_balanca = false;
  ASSERT_TRUE(Gravar_Arquivo_Config(s, tela, fb, CaminhoConfigIni()));
  morvela::ini::TIniFile ini(CaminhoConfigIni());
  // The "?" default tells a missing key from one written with an empty value, which the loop below
  // relies on.
  EXPECT_EQ(ini.ReadString("BALANCA", "USA_BALANCA_CHECKOUT", "?"), "0");
  for (const char* k :
       {"MODELO_BALANCA", "PORTA_SERIAL", "BAUD_RATE", "DATA_BITS", "PARIDADE", "STOP_BITS", "HANDSHAKING", "TIME_OUT"})
    EXPECT_EQ(ini.ReadString("BALANCA", k, "?"), "") << k;
}

// A printer absent today (switched off, not yet installed) keeps its name through a save; only a terminal
// that never had one is told of the empty name.
TEST_F(ConfigIni, PrinterNoLongerInstalledKeepsItsSavedName) {
  Ler("[IMPRESSORAS]\nENDERECO_IMPRESSORA_PDV=Antiga\nENDERECO_IMPRESSORA_COZINHA=Cozinha Antiga\n");
  // "Antiga" is not in the fake's list, so nothing is selected. The writer must then fall back on
  // the saved name, not on the empty selection.
  EXPECT_EQ(s.ComboBoximpressora.ItemIndex, -1);
  ASSERT_TRUE(Gravar_Arquivo_Config(s, tela, fb, CaminhoConfigIni()));
  {
    morvela::ini::TIniFile ini(CaminhoConfigIni());
    EXPECT_EQ(ini.ReadString("IMPRESSORAS", "ENDERECO_IMPRESSORA_PDV", "?"), "Antiga");
    EXPECT_EQ(ini.ReadString("IMPRESSORAS", "ENDERECO_IMPRESSORA_COZINHA", "?"), "Cozinha Antiga");
  }
  EXPECT_FALSE(Contem(fb.logs, "Erro na Gravação do endereço da Impressora - COMBOBOXIMPRESSORA VAZIO"));
  EXPECT_TRUE(Contem(fb.logs, "Sem Endereço Gaveta ao Gravar Configuração - EDT_ENDGAV VAZIO"));

  // A printer chosen on the panel replaces it.
  tela.impressoras = {"Termica", "Laser"};
  // Clears the names and indices left by the first half, since Ler reads into the same s.
  s = ConfigIniSettings{};
  Ler("[IMPRESSORAS]\nENDERECO_IMPRESSORA_PDV=Antiga\n");
  s.ComboBoximpressora.ItemIndex = 1;
  ASSERT_TRUE(Gravar_Arquivo_Config(s, tela, fb, CaminhoConfigIni()));
  EXPECT_EQ(morvela::ini::TIniFile(CaminhoConfigIni()).ReadString("IMPRESSORAS", "ENDERECO_IMPRESSORA_PDV", "?"),
            "Laser");

  // A separate recorder, so the search covers only this save. The save still returns true: a
  // terminal without a printer name gets a log line, not a failure.
  ConfigFeedbackRecorder semNome;
  s = ConfigIniSettings{};
  Ler("[BANCOS]\nPDV=/a.fdb\n");
  ASSERT_TRUE(Gravar_Arquivo_Config(s, tela, semNome, CaminhoConfigIni()));
  EXPECT_TRUE(Contem(semNome.logs, "Erro na Gravação do endereço da Impressora - COMBOBOXIMPRESSORA VAZIO"));
}

// A refused grid value does not undo the save: Largura keeps its old 620 while the valid
// LarguraColunaSeq beside it is written. The false result and the message are what tell the caller
// that something was left out.
TEST_F(ConfigIni, GridValueThatIsNotANumberIsNotWrittenAndIsNamed) {
  Ler("[GradeItens]\nLargura=620\n");
  s.Edt_Larg_Panel_Grade = "6x0";
  s.Edt_Larg_Seq = "31";
  EXPECT_FALSE(Gravar_Arquivo_Config(s, tela, fb, CaminhoConfigIni()));
  morvela::ini::TIniFile ini(CaminhoConfigIni());
  EXPECT_EQ(ini.ReadString("GradeItens", "Largura", ""), "620");
  EXPECT_EQ(ini.ReadString("GradeItens", "LarguraColunaSeq", ""), "31");
  ASSERT_FALSE(fb.mensagens.empty());
  // Looks at the last message because fb also holds whatever the earlier reading reported.
  EXPECT_NE(fb.mensagens.back().find("[GradeItens] Largura"), std::string::npos);
}

// The path is given directly because no file was written. The reader reports the absence once,
// still fills in defaults such as port 3050, and must not create the file, although it does add a
// missing DATA_REFORMA to one that exists.
TEST_F(ConfigIni, MissingFileIsReportedAndDefaultsApply) {
  leitura_Arquivo_Config(s, logo, tela, fb, tmp.Path() / "Config.ini");
  ASSERT_EQ(fb.mensagens.size(), 1u);
  EXPECT_NE(fb.mensagens[0].find("Falha na leitura do arquivo Config.ini"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "Config.ini"));
  EXPECT_EQ(s.Porta_PDV, "3050");
}

}  // namespace
