/*
 * Exercises the reading of PDV.ini into the panel's settings and the NF-e configuration tree, and
 * the save that writes the settings back. A test puts ini text in a temporary folder, runs the
 * reader, then compares the settings, the tree and the recorded messages. A bad value is expected
 * to be named in a notice while the remaining keys are still read. Save tests reopen the file, or
 * read it again into fresh objects, to see what was really stored. Secrets get their own tests,
 * because the reading itself already rewrites them in protected form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "TempFolder.h"
#include "config/PdvIniFile.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/SecretBox.h"
#include "tests/support/caminhos/Caminhos.h"

using namespace morvela::config;
using namespace morvela::fiscal;
using morvela::config::test::TempFolder;

namespace {

// Stands in for the panel. The two ports are constant, so the port combo does not depend on the
// machine: index 1 is /dev/usb/lp1, and any other name counts as a port that is not found.
struct ViewFalsa : PdvIniView {
  std::vector<std::string> PortasUSB() override { return {"/dev/usb/lp0", "/dev/usb/lp1"}; }
  void SetDANFETipo(int t) override { tipo = t; }
  // Starts at -1 so that a reader that never calls SetDANFETipo cannot be mistaken for one that
  // passed type 0.
  int tipo = -1;
};

// GoogleTest builds a new fixture for each test, so settings, tree and recorder start out
// untouched. Within one test they accumulate: a second reading into the same fb adds to the
// earlier messages, and the same nfe still holds earlier values. That is why the table-driven
// tests mostly create local objects for each case.
class PdvIni : public ::testing::Test {
 protected:
  // Writes first and reads second, since the reader receives only a path. CaminhoPdvIni() resolves
  // into the temporary folder, which is how the reader finds this text.
  void Ler(const std::string& texto) {
    tmp.Write("PDV.ini", texto);
    Leitura_Arquivo_PDV(s, nfe, view, fb, CaminhoPdvIni(), opcoes);
  }
  // True only when the text occurs both in a message and in a log line. A problem shown to the
  // operator but not logged, or logged but not shown, therefore fails the check.
  bool Reportado(const std::string& parte) const {
    auto tem = [&](const std::vector<std::string>& v) {
      return std::any_of(v.begin(), v.end(), [&](const std::string& x) { return x.find(parte) != std::string::npos; });
    };
    return tem(fb.mensagens) && tem(fb.logs);
  }
  TempFolder tmp;
  PdvIniSettings s;
  TConfiguracoesNFe nfe;
  ViewFalsa view;
  ConfigFeedbackRecorder fb;
  // Names the schema folder explicitly, so the reader does not derive one from the document
  // version. SchemaFolderWithoutDeploymentFolderFollowsTheVersion clears it to reach that other
  // path.
  PdvIniOptions opcoes{std::string(morvela::testsupport::PastaSchemas()) + "/PL_010_V1.30"};
};

// Ends inside [WebService] on purpose: a key appended without a header lands in that section, so a
// section added after it would silently move those keys. It also names an environment, whose
// absence alone would raise a notice and spoil the checks that expect no message.
const char* kCompleto = "[Geral]\nVersaoDF=3\nModeloDF=1\n[Emitente]\nCODIGO=1\n[WebService]\nUF=RS\nAmbiente=1\n";

TEST_F(PdvIni, WaitAndIntervalBelow1000AreSeconds) {
  struct Caso {
    const char* valor;
    std::uint32_t aguardar;
    std::uint32_t intervalo;  // the tree keeps at least 1000
  };
  // The same number is given to both keys. Below 1000 it counts as seconds, so 5 becomes 5000 and
  // 999 becomes 999000; from 1000 up it is already milliseconds, so 1000 and 2500 stay. Zero is
  // where the two differ: the wait keeps 0 while the interval is raised to its minimum.
  for (const Caso& k : {Caso{"5", 5000, 5000}, Caso{"999", 999000, 999000}, Caso{"1000", 1000, 1000},
                        Caso{"0", 0, 1000}, Caso{"2500", 2500, 2500}}) {
    // A new tree for each case, otherwise a value left by the previous case could make this one
    // pass.
    TConfiguracoesNFe arvore;
    PdvIniSettings novo;
    tmp.Write("PDV.ini", std::string(kCompleto) + "Aguardar=" + k.valor + "\nIntervalo=" + k.valor + "\n");
    Leitura_Arquivo_PDV(novo, arvore, view, fb, CaminhoPdvIni(), opcoes);
    EXPECT_EQ(arvore.WebServices().AguardarConsultaRet(), k.aguardar) << k.valor;
    EXPECT_EQ(arvore.WebServices().IntervaloTentativas(), k.intervalo) << k.valor;
  }
}

TEST_F(PdvIni, StatusTimeOutIsShortByDefaultAndKeptWithinBounds) {
  struct Caso {
    const char* linha;  // "" no key
    int ms;
    bool reportado;
  };
  // The accepted range is 500 to 60000 ms. Seconds are converted before the bounds apply: 2
  // becomes 2000, whereas bounding first would give 500. Zero stays 0 after conversion and is
  // raised to 500, and 120000 is cut to 60000. Bounding is silent; only text that is no number is
  // reported, and it falls back to the default 3000.
  for (const Caso& k : {Caso{"", 3000, false}, Caso{"TimeOutStatus=1500\n", 1500, false},
                        Caso{"TimeOutStatus=2\n", 2000, false},  // below 1000: seconds, as Aguardar
                        Caso{"TimeOutStatus=0\n", 500, false}, Caso{"TimeOutStatus=120000\n", 60000, false},
                        Caso{"TimeOutStatus=abc\n", 3000, true}}) {
    ConfigFeedbackRecorder retorno;
    PdvIniSettings novo;
    TConfiguracoesNFe arvore;
    tmp.Write("PDV.ini", std::string(kCompleto) + k.linha);
    Leitura_Arquivo_PDV(novo, arvore, view, retorno, CaminhoPdvIni(), opcoes);
    EXPECT_EQ(novo.TimeOutStatus, k.ms) << k.linha;
    EXPECT_EQ(!retorno.mensagens.empty(), k.reportado) << k.linha;
  }
}

TEST_F(PdvIni, EmptyWaitShowsTheTreeValue) {
  // Both values are set before the reading and the 7 differs from the default 5, so the edits can
  // only show them if an empty key leaves the tree alone. The wait is shown in milliseconds, as
  // 3000 and not 3, and an empty key is no error.
  nfe.WebServices().SetAguardarConsultaRet(3000);
  nfe.WebServices().SetTentativas(7);
  Ler(std::string(kCompleto) + "Aguardar=\nTentativas=\n");
  EXPECT_EQ(s.edtAguardar, "3000");
  EXPECT_EQ(s.edtTentativas, "7");
  EXPECT_TRUE(fb.mensagens.empty());
}

TEST_F(PdvIni, BadNumbersAreNamedAndTheRestIsRead) {
  // Three bad keys are spread over two sections, with good keys between and after them, to show
  // that the reading does not stop at the first failure.
  Ler(std::string(kCompleto) +
      "Aguardar=abc\nTentativas=x\nIntervalo=2000\n[Arquivos]\nPastaMensal=1\n[Certificado]\nSSLLib=9\n"
      "[DANFE]\nTipo=1\n");
  // The two bad numbers end differently: the wait falls to 0, the attempts to their default 5.
  EXPECT_EQ(nfe.WebServices().AguardarConsultaRet(), 0u);
  EXPECT_EQ(s.edtAguardar, "0");
  EXPECT_EQ(nfe.WebServices().Tentativas(), 5);
  EXPECT_EQ(nfe.WebServices().IntervaloTentativas(), 2000u);
  EXPECT_TRUE(nfe.Arquivos().SepararPorMes());  // later groups still applied
  EXPECT_EQ(s.rgTipoDanfe, 1);
  EXPECT_EQ(view.tipo, 1);
  // An SSLLib outside the list shows item 0, unlike a missing key, which reads as libOpenSSL.
  EXPECT_EQ(s.cbSSLLib, 0);
  // All bad keys of one reading share a single message, so the operator gets one notice and not
  // three. ASSERT is used because the last check indexes the list.
  ASSERT_EQ(fb.mensagens.size(), 1u);
  EXPECT_TRUE(Reportado("[WebService] Aguardar"));
  EXPECT_TRUE(Reportado("[WebService] Tentativas"));
  EXPECT_TRUE(Reportado("[Certificado] SSLLib"));
  EXPECT_NE(fb.mensagens[0].find("Falha na leitura do arquivo PDV.ini"), std::string::npos);
}

TEST_F(PdvIni, EnvironmentNeverChosenIsNotProduction) {
  struct Caso {
    const char* linha;
    int radio;
    TPdkTipoAmbiente ambiente;
    bool avisa;
  };
  // Only 0 and 1 count as a choice: 0 is production and 1 is homologation. A missing key, an empty
  // one and the unknown 7 leave the radio at -1, put the tree in homologation and raise a notice,
  // so a shop never issues real notes by omission.
  for (const Caso& k : {Caso{"", -1, TPdkTipoAmbiente::taHomologacao, true},
                        Caso{"Ambiente=7\n", -1, TPdkTipoAmbiente::taHomologacao, true},
                        Caso{"Ambiente=\n", -1, TPdkTipoAmbiente::taHomologacao, true},
                        Caso{"Ambiente=0\n", 0, TPdkTipoAmbiente::taProducao, false},
                        Caso{"Ambiente=1\n", 1, TPdkTipoAmbiente::taHomologacao, false}}) {
    TConfiguracoesNFe arvore;
    // Starting from production makes the first three cases meaningful: a reader that merely
    // skipped the bad key would leave taProducao in place and fail.
    arvore.WebServices().SetAmbiente(TPdkTipoAmbiente::taProducao);  // left over from an earlier reading
    PdvIniSettings novo;
    ConfigFeedbackRecorder rec;
    tmp.Write("PDV.ini", std::string("[WebService]\n") + k.linha);
    Leitura_Arquivo_PDV(novo, arvore, view, rec, CaminhoPdvIni(), opcoes);
    EXPECT_EQ(novo.rgTipoAmb, k.radio) << k.linha;
    EXPECT_EQ(arvore.WebServices().Ambiente(), k.ambiente) << k.linha;
    const bool avisou = std::any_of(rec.mensagens.begin(), rec.mensagens.end(),
                                    [](const std::string& m) { return m.find("[WebService] Ambiente") != m.npos; });
    EXPECT_EQ(avisou, k.avisa) << k.linha;
  }
  // Saving without a choice leaves the key unwritten.
  tmp.Write("PDV.ini", "[WebService]\nUF=SC\n");
  // The radio stays at -1 through the reading. If the save wrote any number for it, the next
  // reading would take that number for a choice the shop never made.
  PdvIniSettings semEscolha;
  Leitura_Arquivo_PDV(semEscolha, nfe, view, fb, CaminhoPdvIni(), opcoes);
  ASSERT_TRUE(GravarArquivoPDV(semEscolha, fb, CaminhoPdvIni()));
  morvela::ini::TIniFile ini(CaminhoPdvIni());
  EXPECT_FALSE(ini.ValueExists("WebService", "Ambiente"));
}

// A state not in the list is named in the reading's notice and left unchosen, never taken for another state; the
// file stays as it was.
TEST_F(PdvIni, AStateNotInTheListIsNamedWhenRead) {
  // The match is exact: lower-case rs is not folded to RS, and S is not completed to a state that
  // begins with it.
  for (const char* uf : {"XX", "rs", "S"}) {
    SCOPED_TRACE(uf);
    const std::string conteudo = std::string("[WebService]\nUF=") + uf + "\nAmbiente=1\n";
    tmp.Write("PDV.ini", conteudo);
    TConfiguracoesNFe arvore;
    PdvIniSettings novo;
    ConfigFeedbackRecorder rec;
    Leitura_Arquivo_PDV(novo, arvore, view, rec, CaminhoPdvIni(), opcoes);
    // An index of -1 means nothing is selected, so the default RS used for a missing key is not
    // applied to a wrong one.
    EXPECT_EQ(novo.cbUF.ItemIndex, -1);
    const std::string aviso = std::string("[WebService] UF: \"") + uf + "\" não é uma UF da lista";
    EXPECT_TRUE(std::any_of(rec.mensagens.begin(), rec.mensagens.end(), [&](const std::string& m) {
      return m.find(aviso) != m.npos;
    })) << testing::PrintToString(rec.mensagens);
    // Comparing the whole text shows that the reading neither corrected nor removed the bad state.
    EXPECT_EQ(tmp.Read("PDV.ini"), conteudo);
  }
}

// A series no note can carry (more than three characters, or not digits) is named in the reading's notice and
// left unset, never handed to the emission; one to three digits are kept as written.
TEST_F(PdvIni, ASeriesNoNoteCanCarryIsRefusedWhenRead) {
  struct Caso {
    const char* serie;
    const char* lida;
    bool avisa;
  };
  // 001 keeps its zeros because the series is handled as text. An empty series is simply unset and
  // raises no notice, while the sign in -1 makes it refused even though it has only two
  // characters.
  for (const Caso& k :
       {Caso{"001", "001", false}, Caso{"7", "7", false}, Caso{"999", "999", false}, Caso{"99999999999", "", true},
        Caso{"1A", "", true}, Caso{"-1", "", true}, Caso{"", "", false}}) {
    TConfiguracoesNFe arvore;
    PdvIniSettings novo;
    ConfigFeedbackRecorder rec;
    tmp.Write("PDV.ini", std::string("[Geral]\nSerieCupom=") + k.serie + "\nSerieNFe=" + k.serie +
                             "\n[WebService]\nUF=RS\nAmbiente=1\n");
    Leitura_Arquivo_PDV(novo, arvore, view, rec, CaminhoPdvIni(), opcoes);
    EXPECT_EQ(novo.EdtSerie_Cupom, k.lida) << k.serie;
    EXPECT_EQ(novo.EdtSerie_NFe, k.lida) << k.serie;
    // Both keys receive the same text, so a notice counts only if one message names the two of
    // them; reporting just one key would fail.
    const bool avisou = std::any_of(rec.mensagens.begin(), rec.mensagens.end(), [](const std::string& m) {
      return m.find("[Geral] SerieCupom") != m.npos && m.find("[Geral] SerieNFe") != m.npos;
    });
    EXPECT_EQ(avisou, k.avisa) << k.serie;
  }
}

// A terminal number, a DANFCe measure or a CSC identifier that is no number of its field is named in the reading's
// notice and left unset (a missing terminal number, the DANFCe's default measure, no CSC id), never handed to a
// note.
TEST_F(PdvIni, AWholeNumberSettingOutsideItsRuleIsRefusedWhenRead) {
  struct Caso {
    const char* pdv;
    const char* margem;
    const char* pdvLido;
    const char* margemLida;
    const char* aviso;  // "" none
    // The defaults let the cases about terminal number and margin leave out the CSC identifier;
    // the cases that test it give the last two members explicitly.
    const char* idToken = "000001";
    const char* idTokenLido = "000001";
  };
  // The terminal number is judged by length as well as value: 0002 passes and keeps its zeros, but
  // 0000000002 is refused although both mean 2. 000 is refused because terminals start at 1, and
  // 1234 exceeds 999. An empty margin takes the default 10 silently, while -5 or 1,5 take it with
  // a notice. An empty identifier is allowed, and the identifier 2 stays as typed on the panel.
  for (const Caso& k :
       {Caso{"001", "10", "001", "10", ""}, Caso{"7", "", "7", "10", ""}, Caso{"0002", "10", "0002", "10", ""},
        Caso{"000", "10", "", "10", "[Geral] NumPDV: \"000\" não é um número de terminal de 1 a 999"},
        Caso{"0000000002", "10", "", "10", "[Geral] NumPDV: \"0000000002\" não é um número de terminal de 1 a 999"},
        Caso{"1234", "10", "", "10", "[Geral] NumPDV: \"1234\" não é um número de terminal de 1 a 999"},
        Caso{"PDV1", "10", "", "10", "[Geral] NumPDV: \"PDV1\" não é um número de terminal de 1 a 999"},
        Caso{"001", "-5", "001", "10", "[CONFIG] Margem_Superior: \"-5\" não é um número de até 4 dígitos"},
        Caso{"001", "1,5", "001", "10", "[CONFIG] Margem_Superior: \"1,5\" não é um número de até 4 dígitos"},
        Caso{"001", "99999999999", "001", "10",
             "[CONFIG] Margem_Superior: \"99999999999\" não é um número de até 4 dígitos"},
        Caso{"001", "10", "001", "10", "", "2", "2"}, Caso{"001", "10", "001", "10", "", "", ""},
        Caso{"001", "10", "001", "10", "[Geral] IdToken: \"ABC1\" não é um número de até 6 dígitos", "ABC1", ""},
        Caso{"001", "10", "001", "10", "[Geral] IdToken: \"-1\" não é um número de até 6 dígitos", "-1", ""},
        Caso{"001", "10", "001", "10", "[Geral] IdToken: \"1234567\" não é um número de até 6 dígitos", "1234567",
             ""}}) {
    SCOPED_TRACE(std::string(k.pdv) + " / " + k.margem);
    TConfiguracoesNFe arvore;
    PdvIniSettings novo;
    ConfigFeedbackRecorder rec;
    const std::string conteudo = std::string("[Geral]\nNumPDV=") + k.pdv + "\nIdToken=" + k.idToken +
                                 "\n[CONFIG]\nMargem_Superior=" + k.margem + "\n[WebService]\nUF=RS\nAmbiente=1\n";
    tmp.Write("PDV.ini", conteudo);
    Leitura_Arquivo_PDV(novo, arvore, view, rec, CaminhoPdvIni(), opcoes);
    EXPECT_EQ(novo.EdPDV, k.pdvLido);
    EXPECT_EQ(novo.Edt_Margem_Superior, k.margemLida);
    EXPECT_EQ(novo.edtIdToken, k.idTokenLido);
    // In the cases without an expected notice this is empty, and searching for an empty string
    // succeeds in any message. There avisou therefore means that some reading failure was reported
    // at all, which is stricter than looking for one particular text.
    const std::string aviso = k.aviso;
    const bool avisou = std::any_of(rec.mensagens.begin(), rec.mensagens.end(), [&](const std::string& m) {
      return m.find("Falha na leitura do arquivo PDV.ini") != m.npos && m.find(aviso) != m.npos;
    });
    EXPECT_EQ(avisou, !aviso.empty());
    // The reading does not rewrite the setting: the file keeps what the shop wrote.
    EXPECT_EQ(tmp.Read("PDV.ini"), conteudo);
  }
}

// A proxy port no proxy can listen on is named in the reading's notice and left unset, never handed to the sends.
TEST_F(PdvIni, AProxyPortOutOfRangeIsRefusedWhenRead) {
  // 65536 is the first number past the last valid port and 0 lies just below the first. An empty
  // port means none was configured, so it passes without a notice.
  for (const auto& [porta, lida, avisa] :
       {std::tuple{"3128", "3128", false}, std::tuple{"", "", false}, std::tuple{"0", "", true},
        std::tuple{"65536", "", true}, std::tuple{"80a", "", true}, std::tuple{"-8080", "", true}}) {
    SCOPED_TRACE(porta);
    TConfiguracoesNFe arvore;
    PdvIniSettings novo;
    ConfigFeedbackRecorder rec;
    tmp.Write("PDV.ini", std::string("[Proxy]\nPorta=") + porta + "\n[WebService]\nUF=RS\nAmbiente=1\n");
    Leitura_Arquivo_PDV(novo, arvore, view, rec, CaminhoPdvIni(), opcoes);
    EXPECT_EQ(novo.edtProxyPorta, lida);
    // The tree is checked as well as the panel, because the proxy port is taken from there and a
    // refused text must not linger in it.
    EXPECT_EQ(arvore.WebServices().ProxyPort(), lida);
    const std::string aviso = std::string("[Proxy] Porta: \"") + porta + "\" não é uma porta de 1 a 65535";
    const bool avisou = std::any_of(rec.mensagens.begin(), rec.mensagens.end(),
                                    [&](const std::string& m) { return m.find(aviso) != m.npos; });
    EXPECT_EQ(avisou, avisa);
  }
}

// The mail server's port follows the proxy's rule; the authorisation's attempts are 0 to 99 (0 takes the tree's 5);
// the printer's speed is one of its list.
// A bad one is named in the notice, the tree keeps its value and the file is not rewritten. (The attempts' lines
// go on the base's [WebService].)
TEST_F(PdvIni, AMailPortAttemptsOrPrinterSpeedOutsideTheirRuleAreRefusedWhenRead) {
  struct Caso {
    const char* linha;
    const char* porta;       // edtSmtpPort read
    const char* tentativas;  // edtTentativas read
    int naArvore;            // the tree's attempts
    const char* aviso;       // "" none
  };
  // Lines that begin with a section header leave [WebService]; the bare Tentativas lines stay in
  // it. Only Tentativas=0 makes panel and tree differ: the edit shows the 0 that was written while
  // the tree holds 5. A refused port is left empty, whereas refused attempts show 5 again. 12 lies
  // inside the range of 0 to 99, and 100 is the first number above it.
  for (const Caso& k : {
           Caso{"[Email]\nPort=587\n", "587", "5", 5, ""},
           Caso{"[Email]\nPort=\n", "", "5", 5, ""},
           Caso{"[Email]\nPort=0\n", "", "5", 5, "[Email] Port: \"0\" não é uma porta de 1 a 65535"},
           Caso{"[Email]\nPort=70000\n", "", "5", 5, "[Email] Port: \"70000\" não é uma porta de 1 a 65535"},
           Caso{"[Email]\nPort=smtp\n", "", "5", 5, "[Email] Port: \"smtp\" não é uma porta de 1 a 65535"},
           Caso{"[CONFIG]\nBaud=115200\n", "", "5", 5, ""},
           Caso{"[CONFIG]\nBaud=4800\n", "", "5", 5, "[CONFIG] Baud: \"4800\" não está na lista (9600, 115200)"},
           Caso{"Tentativas=12\n", "", "12", 12, ""},
           Caso{"Tentativas=0\n", "", "0", 5, ""},
           Caso{"Tentativas=-3\n", "", "5", 5, "[WebService] Tentativas: \"-3\" não é um número de 0 a 99"},
           Caso{"Tentativas=100\n", "", "5", 5, "[WebService] Tentativas: \"100\" não é um número de 0 a 99"},
           Caso{"Tentativas=2147483647\n", "", "5", 5,
                "[WebService] Tentativas: \"2147483647\" não é um número de 0 a 99"},
           Caso{"Tentativas=1,5\n", "", "5", 5, "[WebService] Tentativas: \"1,5\" não é um número de 0 a 99"},
       }) {
    SCOPED_TRACE(k.linha);
    TConfiguracoesNFe arvore;
    PdvIniSettings novo;
    ConfigFeedbackRecorder rec;
    const std::string conteudo = std::string(kCompleto) + k.linha;
    tmp.Write("PDV.ini", conteudo);
    Leitura_Arquivo_PDV(novo, arvore, view, rec, CaminhoPdvIni(), opcoes);
    EXPECT_EQ(novo.edtSmtpPort, k.porta);
    EXPECT_EQ(novo.edtTentativas, k.tentativas);
    EXPECT_EQ(arvore.WebServices().Tentativas(), k.naArvore);
    const std::string aviso = k.aviso;
    // A clean case must produce no message whatsoever, not merely lack one particular text.
    if (aviso.empty()) {
      EXPECT_TRUE(rec.mensagens.empty());
    } else {
      ASSERT_EQ(rec.mensagens.size(), 1u);
      // The comparison is for equality, so it also pins the layout: a heading line, then one line
      // starting with Falha for the bad key. A second complaint in the same message would fail
      // here.
      EXPECT_EQ(rec.mensagens[0], "Falha na leitura do arquivo PDV.ini\nFalha: " + aviso);
    }
    EXPECT_EQ(tmp.Read("PDV.ini"), conteudo);
  }
}

TEST_F(PdvIni, DefaultsOfMissingKeys) {
  // Ambiente is the one key given, because leaving it out raises a notice and the last check
  // demands silence. Everything else below comes from defaults.
  Ler("[WebService]\nAmbiente=1\n");
  EXPECT_TRUE(s.cbxAtualizarXML);
  EXPECT_TRUE(s.ckSalvar);
  EXPECT_TRUE(s.chkImprimirDescAcresItem);
  EXPECT_EQ(s.cbUF.Text(), "RS");
  EXPECT_EQ(nfe.WebServices().UF(), "RS");
  EXPECT_EQ(s.edtTentativas, "5");
  EXPECT_EQ(s.edtLinhasEntreCupom, "5");
  EXPECT_EQ(s.EdtCopias, "5");
  EXPECT_EQ(s.cbxVelocidade.Text(), "9600");
  EXPECT_EQ(s.Edt_Largura_Bobina, "280");
  EXPECT_EQ(s.Edt_Margem_Inferior, "1");
  EXPECT_EQ(s.Edt_Margem_Superior, "10");
  EXPECT_EQ(s.Edt_Margem_Direita, "5");
  EXPECT_EQ(s.Codigo_Empresa, "1");
  // Without the keys the document is a model moNFe in version ve200; the schema path in the next
  // test depends on that version.
  EXPECT_EQ(nfe.Geral().ModeloDF(), TdfModeloDF::moNFe);
  EXPECT_EQ(nfe.Geral().VersaoDF(), TdfVersaoDF::ve200);
  // Folders that are not named are placed under the folder that holds PDV.ini, here the temporary
  // one.
  EXPECT_EQ(s.edtPathLogs, (tmp.Path() / "Logs").string());
  EXPECT_EQ(s.edtPathSchemas, std::string(morvela::testsupport::PastaSchemas()) + "/PL_010_V1.30");
  // Saving under [Arquivos] is off by default while ckSalvar above is on, so the two switches must
  // not share one default.
  EXPECT_FALSE(nfe.Arquivos().Salvar());
  EXPECT_EQ(nfe.Geral().FormatoAlerta(), TGeralConf::kFormatoAlertaPadrao);
  EXPECT_TRUE(fb.mensagens.empty());
}

TEST_F(PdvIni, SchemaFolderWithoutDeploymentFolderFollowsTheVersion) {
  // Clearing the options leaves the reader to build the path itself: base folder, then Schemas,
  // then the version name. The version is ve200 because VersaoDF is missing too.
  opcoes = {};
  Ler("[WebService]\nAmbiente=1\n");
  EXPECT_EQ(s.edtPathSchemas, (tmp.Path() / "Schemas" / "ve200").string());
}

TEST_F(PdvIni, EmitterCode) {
  struct Caso {
    const char* valor;
    const char* codigo;
    bool avisa;
  };
  // 01 stays as written in the settings, since dropping zeros belongs to the sequence name and not
  // to the reading. ABC is replaced by 1 without a notice, whereas A1 and the text with a
  // semicolon are replaced by 1 and reported.
  for (const Caso& k : {Caso{"ABC", "1", false}, Caso{"01", "01", false}, Caso{"7", "7", false}, Caso{"A1", "1", true},
                        Caso{"1;DROP", "1", true}}) {
    PdvIniSettings novo;
    ConfigFeedbackRecorder rec;
    tmp.Write("PDV.ini", std::string("[WebService]\nAmbiente=1\n[Emitente]\nCODIGO=") + k.valor + "\n");
    Leitura_Arquivo_PDV(novo, nfe, view, rec, CaminhoPdvIni(), opcoes);
    EXPECT_EQ(novo.Codigo_Empresa, k.codigo) << k.valor;
    EXPECT_EQ(!rec.mensagens.empty(), k.avisa) << k.valor;
  }
  // The file has no emitter section, so the answer is the fallback 1. NumPDV is 2 so that
  // returning the terminal number by mistake would show.
  tmp.Write("PDV.ini", "[Geral]\nNumPDV=2\n");
  EXPECT_EQ(RetornaSerieNFCE(CaminhoPdvIni()), "1");
}

// A port absent today (a network printer, an unplugged USB one) keeps its setting through a save.
TEST_F(PdvIni, PortNotFoundKeepsItsSavedNameAndLogoMarcaWins) {
  // COM3 is not among the two ports of ViewFalsa, so the combo selects nothing. The saved name
  // must travel in the settings by another way than the index, or the save would lose it.
  Ler(std::string(kCompleto) + "[CONFIG]\nPorta=COM3\nLogo=/a.bmp\n[DANFE]\nLogoMarca=/b.bmp\n");
  EXPECT_EQ(s.cbxPorta_NFCe.ItemIndex, -1);
  EXPECT_EQ(s.edtLogoMarca, "/b.bmp");
  ASSERT_TRUE(GravarArquivoPDV(s, fb, CaminhoPdvIni()));
  morvela::ini::TIniFile ini(CaminhoPdvIni());
  // The fallback text ? would appear if the save had dropped the key.
  EXPECT_EQ(ini.ReadString("CONFIG", "Porta", "?"), "COM3");
  // The save writes the one logo to both keys, so the next reading no longer finds two different
  // paths.
  EXPECT_EQ(ini.ReadString("CONFIG", "Logo", ""), "/b.bmp");
  EXPECT_EQ(ini.ReadString("DANFE", "LogoMarca", ""), "/b.bmp");
}

TEST_F(PdvIni, TreeIsConfiguredAndWindowsFoldersMapUnderTheBaseFolder) {
  // Uses values away from the defaults in many groups, so a key that never reached the tree shows
  // up. The serial number is spread over blanks and lower case: it must lose the blanks and come
  // out as 3A4B.
  Ler("[Certificado]\nNumSerie= 3a 4b "
      "\nSSLLib=4\nCryptLib=3\nHttpLib=2\nXmlSignLib=4\n[Geral]\nModeloDF=1\nVersaoDF=3\nIdToken=2\nFormaEmissao=8\n"
      "Salvar=0\n[WebService]\nUF=SC\nAmbiente=0\nSalvarSOAP=1\n[Proxy]\nHost=proxy\nPorta=3128\n"
      "[Arquivos]\nSalvar=1\nPastaMensal=1\nSepararPorModelo=1\nPathNFe=C:\\Nfe\\Entrada\n"
      "PathInu=C:\\Nfe\\Inutilizadas\n");
  EXPECT_EQ(s.edtNumSerie, "3A4B");
  EXPECT_EQ(nfe.Certificados().NumeroSerie(), "3A4B");
  EXPECT_EQ(nfe.Geral().SSLLib(), TSSLLib::libWinCrypt);
  EXPECT_EQ(s.cbHttpLib, Ordinal(TSSLHttpLib::httpWinHttp));
  // The TLS type can be chosen with WinHttp; the next test shows it disabled after a switch to
  // WinINet.
  EXPECT_TRUE(s.cbSSLTypeEnabled);
  // The ini stores positions, not names: ModeloDF=1 is moNFCe, VersaoDF=3 is ve400 and
  // FormaEmissao=8 is teOffLine. Reordering one of those lists would change the meaning of files
  // already in use.
  EXPECT_EQ(nfe.Geral().ModeloDF(), TdfModeloDF::moNFCe);
  EXPECT_EQ(nfe.Geral().VersaoDF(), TdfVersaoDF::ve400);
  // The tree pads the identifier with zeros to six digits, so 2 becomes 000002.
  EXPECT_EQ(nfe.Geral().IdCSC(), "000002");
  EXPECT_EQ(nfe.Geral().FormaEmissao(), TPdkTipoEmissao::teOffLine);
  EXPECT_FALSE(nfe.Geral().Salvar());
  EXPECT_EQ(nfe.WebServices().UF(), "SC");
  EXPECT_EQ(nfe.WebServices().Ambiente(), TPdkTipoAmbiente::taProducao);
  EXPECT_TRUE(nfe.WebServices().Salvar());
  EXPECT_EQ(nfe.WebServices().ProxyPort(), "3128");
  EXPECT_TRUE(nfe.Arquivos().Salvar());
  // The drive is dropped and the backslashes become separators, so C:\Nfe\Entrada turns into
  // Nfe/Entrada below the base folder.
  EXPECT_EQ(nfe.Arquivos().PathNFe(), (tmp.Path() / "Nfe" / "Entrada").string());
  EXPECT_EQ(s.edtPathNFe, "C:\\Nfe\\Entrada");  // the panel shows the file's text
  // The tree holds the schema folder in normalised form with a closing slash, so the expected text
  // is built the same way.
  EXPECT_EQ(
      nfe.Arquivos().PathSchemas(),
      (std::filesystem::path(morvela::testsupport::PastaSchemas()) / "PL_010_V1.30").lexically_normal().string() + "/");
  // The note's folder grows in steps: the mapped PathNFe, then NFCe because SepararPorModelo is on
  // and the model is moNFCe, then 202504 because PastaMensal is on. The day of the date does not
  // appear.
  EXPECT_EQ(nfe.Arquivos().GetPathNFe(
                std::chrono::year_month_day{std::chrono::year{2025}, std::chrono::month{4}, std::chrono::day{1}}),
            (tmp.Path() / "Nfe" / "Entrada" / "NFCe" / "202504").string());
}

TEST_F(PdvIni, LibraryCombosSetTheTreeAndShowItBack) {
  Ler(kCompleto);
  // Choosing a bundle also sets the separate libraries, and the settings are refreshed from the
  // tree, which is how the crypt combo changes without being touched.
  AlterarBibliotecaSSL(s, nfe, ComboBibliotecaSSL::cbSSLLib, Ordinal(TSSLLib::libOpenSSL));
  EXPECT_EQ(s.cbCryptLib, Ordinal(TSSLCryptLib::cryOpenSSL));
  EXPECT_TRUE(s.cbSSLTypeEnabled);
  // Changes one library on top of the OpenSSL bundle. The mix no longer matches a bundle, so the
  // SSLLib combo shows libCustom. The order of the two calls matters, because this one starts from
  // the state the first left.
  AlterarBibliotecaSSL(s, nfe, ComboBibliotecaSSL::cbHttpLib, Ordinal(TSSLHttpLib::httpWinINet));
  EXPECT_EQ(s.cbSSLLib, Ordinal(TSSLLib::libCustom));
  EXPECT_FALSE(s.cbSSLTypeEnabled);
  // The type reaches the tree although cbSSLTypeEnabled is false at this point, so that flag does
  // not hold back AlterarSSLType.
  AlterarSSLType(s, nfe, Ordinal(TSSLType::LT_TLSv1_3));
  EXPECT_EQ(nfe.WebServices().SSLType(), TSSLType::LT_TLSv1_3);
}

// A PDV.ini that names no library reads as the libraries the program uses; a stored choice stays as stored.
TEST_F(PdvIni, LibrariesNotNamedAreTheOnesTheProgramUses) {
  struct Caso {
    const char* certificado;
    TSSLLib lib;
    TSSLCryptLib crypt;
    TSSLHttpLib http;
    TSSLXmlSignLib xmlSign;
  };
  // A missing section and a section that lacks the library keys must give the same result. A
  // stored 0 is a choice of its own and stays libNone; treating it as absent would replace it with
  // OpenSSL.
  const Caso casos[] = {
      {"", TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL, TSSLXmlSignLib::xsLibXml2},
      {"[Certificado]\nNumSerie=AB\n", TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL,
       TSSLXmlSignLib::xsLibXml2},
      {"[Certificado]\nSSLLib=0\nCryptLib=0\nHttpLib=0\nXmlSignLib=0\n", TSSLLib::libNone, TSSLCryptLib::cryNone,
       TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
      {"[Certificado]\nSSLLib=4\nCryptLib=3\nHttpLib=2\nXmlSignLib=4\n", TSSLLib::libWinCrypt,
       TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp, TSSLXmlSignLib::xsLibXml2},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.certificado);
    PdvIniSettings lido;
    TConfiguracoesNFe arvore;
    tmp.Write("PDV.ini", std::string(kCompleto) + k.certificado);
    Leitura_Arquivo_PDV(lido, arvore, view, fb, CaminhoPdvIni(), opcoes);
    EXPECT_EQ(lido.cbSSLLib, Ordinal(k.lib));
    EXPECT_EQ(lido.cbCryptLib, Ordinal(k.crypt));
    EXPECT_EQ(lido.cbHttpLib, Ordinal(k.http));
    EXPECT_EQ(lido.cbXmlSignLib, Ordinal(k.xmlSign));
    EXPECT_EQ(arvore.Geral().SSLLib(), k.lib);
    EXPECT_EQ(arvore.Geral().SSLHttpLib(), k.http);
  }
}

// Secrets: [Certificado] Senha, [Geral] Token, [CONFIG] CscNumero, [Proxy] Pass, [Email] Pass.
TEST_F(PdvIni, SecretsReadInClearOrProtectedAndAreWrittenProtected) {
  // All five secrets are written in clear, as in a file edited by hand. The reader must accept
  // that form and pass the plain values on to the settings and the tree.
  Ler("[WebService]\nAmbiente=1\n"
      "[Certificado]\nSenha=cert#Senha1\n[Geral]\nToken=TOKEN-CSC-1\n[CONFIG]\nCscNumero=CSC-NUM-2\n"
      "[Proxy]\nPass=proxy#pw\n[Email]\nPass=smtp#pw\n");
  EXPECT_EQ(s.edtSenha, "cert#Senha1");
  EXPECT_EQ(s.edtToken, "TOKEN-CSC-1");
  EXPECT_EQ(s.edtCSCNumero, "CSC-NUM-2");
  EXPECT_EQ(s.edtProxySenha, "proxy#pw");
  EXPECT_EQ(s.edtSmtpPass, "smtp#pw");
  EXPECT_EQ(nfe.Geral().CSC(), "TOKEN-CSC-1");
  EXPECT_EQ(nfe.WebServices().ProxyPass(), "proxy#pw");
  // The reading itself stores them back protected, before any save of the panel; the other keys stay as written.
  {
    const std::string lido = tmp.Read("PDV.ini");
    for (const char* segredo : {"cert#Senha1", "TOKEN-CSC-1", "CSC-NUM-2", "proxy#pw", "smtp#pw"})
      EXPECT_EQ(lido.find(segredo), std::string::npos) << segredo;
    // Guards against a rewrite that protects the secrets but damages or drops the ordinary keys.
    EXPECT_NE(lido.find("Ambiente=1"), std::string::npos) << lido;
  }

  ASSERT_TRUE(GravarArquivoPDV(s, fb, CaminhoPdvIni()));
  const std::string texto = tmp.Read("PDV.ini");
  for (const char* segredo : {"cert#Senha1", "TOKEN-CSC-1", "CSC-NUM-2", "proxy#pw", "smtp#pw"})
    EXPECT_EQ(texto.find(segredo), std::string::npos) << segredo;
  morvela::ini::TIniFile ini(CaminhoPdvIni());
  // Absence of the clear text alone would also be true of a lost key, so this checks that a
  // protected value really is there.
  EXPECT_TRUE(morvela::ini::SecretBox::IsProtected(ini.ReadString("Geral", "Token", "")));

  PdvIniSettings lido;
  TConfiguracoesNFe arvore;
  ConfigFeedbackRecorder rec;
  // Reads the protected file into fresh objects, so the values compared below can only come from
  // decoding it and not from what s still holds.
  Leitura_Arquivo_PDV(lido, arvore, view, rec, CaminhoPdvIni(), opcoes);
  EXPECT_EQ(lido.edtSenha, "cert#Senha1");
  EXPECT_EQ(lido.edtToken, "TOKEN-CSC-1");
  EXPECT_EQ(lido.edtCSCNumero, "CSC-NUM-2");
  EXPECT_EQ(lido.edtProxySenha, "proxy#pw");
  EXPECT_EQ(lido.edtSmtpPass, "smtp#pw");

  // Covers the messages and logs of both readings and of the save, since a notice that quotes a
  // value must never quote a secret.
  for (const auto* lista : {&fb.logs, &fb.mensagens, &rec.logs, &rec.mensagens})
    for (const auto& linha : *lista)
      for (const char* segredo : {"cert#Senha1", "TOKEN-CSC-1", "CSC-NUM-2", "proxy#pw", "smtp#pw"})
        EXPECT_EQ(linha.find(segredo), std::string::npos) << linha;
}

TEST_F(PdvIni, DamagedSecretIsNamedNotShown) {
  // The value carries the prefix of a protected secret but cannot be opened. It must come out
  // empty rather than be used as a clear token, and the key after it must still be read.
  Ler("[WebService]\nAmbiente=1\n[Geral]\nToken=enc:v1:AAAAbroken\nIdToken=5\n");
  EXPECT_EQ(s.edtToken, "");
  EXPECT_EQ(s.edtIdToken, "5");
  EXPECT_TRUE(Reportado("[Geral] Token"));
}

TEST_F(PdvIni, RoundTrip) {
  // Begins with a reading so that s is filled as the panel would have it. Many of the values set
  // afterwards differ from the defaults, for example 7 lines where the default is 5, so a key the
  // save forgot comes back as its default and is noticed.
  Ler(kCompleto);
  s.edtCaminho = "/cert.pfx";
  s.edtNumSerie = "ABC123";
  AlterarBibliotecaSSL(s, nfe, ComboBibliotecaSSL::cbSSLLib, Ordinal(TSSLLib::libOpenSSL));
  s.cbFormaEmissao = 8;
  s.cbModeloDF = 1;
  s.cbVersaoDF = 3;
  s.edtIdToken = "000001";
  s.EdtSerie_Cupom = "2";
  s.EdtSerie_NFe = "3";
  s.EdPDV = "004";
  s.cbxRetirarAcentos = false;
  s.cbxModelo = 12;
  // Selections are made by index, but the file stores the text: index 1 is /dev/usb/lp1 for the
  // port and 115200 for the speed.
  s.cbxPorta_NFCe.ItemIndex = 1;
  s.cbxVelocidade.ItemIndex = 1;
  s.edtLinhasEntreCupom = "7";
  s.Edt_Logo_NFCe = "/logo.bmp";
  // An empty margin is replaced during the save, which writes the default 5 back into s as well;
  // the check right after the save relies on that.
  s.Edt_Margem_Direita = "";
  s.chkDanfeResumido = true;
  s.chkImprimirDescAcresItem = false;
  s.edtCSCId = "9";
  s.CbPC = 1;
  s.cbUF.ItemIndex = 24;  // SP
  s.rgTipoAmb = 0;
  s.cbxAjustarAut = true;
  // The edits keep the unit rule of the reading: 3 is seconds and returns as 3000, while 1500 is
  // already milliseconds.
  s.edtAguardar = "3";
  s.edtIntervalo = "1500";
  s.TimeOutStatus = 4500;
  s.cbSSLType = 5;
  s.edtProxyHost = "proxy";
  s.cbxSalvaPathEvento = true;
  s.edtPathEvento = "C:\\Nfe\\Eventos";
  s.edtPathCCe = "C:\\Nfe\\CCe";
  s.edtSmtpHost = "smtp.loja";
  s.cbEmailSSL = true;
  // An ini value ends at the line break, so this text can only come back whole if the save encodes
  // it on one line. The accents check the character conversion on the same route.
  s.mmEmailMsg = "Segue a nota.\r\nAtenciosamente, Padaria São João";
  s.rgTipoDanfe = 1;
  ASSERT_TRUE(GravarArquivoPDV(s, fb, CaminhoPdvIni()));
  EXPECT_EQ(s.Edt_Margem_Direita, "5");

  // New settings and a new tree, so nothing assigned above can leak into the comparison.
  PdvIniSettings l;
  TConfiguracoesNFe arvore;
  Leitura_Arquivo_PDV(l, arvore, view, fb, CaminhoPdvIni(), opcoes);
  EXPECT_EQ(l.edtNumSerie, "ABC123");
  EXPECT_EQ(l.cbCryptLib, Ordinal(TSSLCryptLib::cryOpenSSL));  // the tree shows the bundle back
  EXPECT_EQ(l.cbFormaEmissao, 8);
  EXPECT_EQ(l.cbModeloDF, 1);
  EXPECT_EQ(l.cbVersaoDF, 3);
  EXPECT_EQ(l.edtIdToken, "000001");
  EXPECT_EQ(l.EdtSerie_Cupom, "2");
  EXPECT_EQ(l.EdtSerie_NFe, "3");
  EXPECT_EQ(l.EdPDV, "004");
  EXPECT_FALSE(l.cbxRetirarAcentos);
  EXPECT_EQ(l.cbxModelo, 12);
  EXPECT_EQ(l.cbxPorta_NFCe.Text(), "/dev/usb/lp1");
  EXPECT_EQ(l.cbxVelocidade.Text(), "115200");
  EXPECT_EQ(l.edtLinhasEntreCupom, "7");
  EXPECT_EQ(l.Edt_Logo_NFCe, "/logo.bmp");
  EXPECT_TRUE(l.chkDanfeResumido);
  EXPECT_FALSE(l.chkImprimirDescAcresItem);
  EXPECT_EQ(l.edtCSCId, "9");
  EXPECT_EQ(l.CbPC, 1);
  EXPECT_EQ(l.cbUF.Text(), "SP");
  EXPECT_EQ(l.rgTipoAmb, 0);
  EXPECT_TRUE(l.cbxAjustarAut);
  EXPECT_EQ(arvore.WebServices().AguardarConsultaRet(), 3000u);
  EXPECT_EQ(arvore.WebServices().IntervaloTentativas(), 1500u);
  EXPECT_EQ(l.TimeOutStatus, 4500);
  EXPECT_EQ(l.cbSSLType, 5);
  EXPECT_EQ(l.edtProxyHost, "proxy");
  EXPECT_TRUE(l.cbxSalvaPathEvento);
  EXPECT_EQ(l.edtPathEvento, "C:\\Nfe\\Eventos");
  EXPECT_EQ(l.edtPathCCe, "C:\\Nfe\\CCe");
  EXPECT_EQ(l.edtSmtpHost, "smtp.loja");
  EXPECT_TRUE(l.cbEmailSSL);
  EXPECT_EQ(l.mmEmailMsg, "Segue a nota.\r\nAtenciosamente, Padaria São João");
  EXPECT_EQ(l.rgTipoDanfe, 1);
  // The recorder has collected the first reading, the save and the second reading, and all three
  // must be silent. front() is evaluated only when the check fails, so it is not called on an
  // empty list.
  EXPECT_TRUE(fb.mensagens.empty()) << fb.mensagens.front();
}

}  // namespace
