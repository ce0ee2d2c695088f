// The company form's Config.ini keys, written byte for byte as the terminal's files hold them: alone, and after
// the settings panel saved the same file.
#include <gtest/gtest.h>

#include "config/ConfigIniFile.h"
#include "config/empresa/ArquivosEmpresa.h"
#include "tests/config/TempFolder.h"

namespace morvela::config::empresa::teste {
namespace {

// The starting file has VOXA and Servidor_VOXA but neither USA_VOXA nor USA_CARDAPIO, so both
// replacing and adding keys are exercised. The comment line before [IMPRESSORAS] shows where added
// keys land.
constexpr const char* kConfigIni =
    "[BANCOS]\r\nPDV=/dados/pdv.fdb\r\nVOXA=/dados/voxa.fdb\r\nServidor_VOXA=retaguarda\r\n"
    "; impressora do caixa\r\n[IMPRESSORAS]\r\nTIPOIMP=1\r\n";

// The arguments of one EscreveConfig call and the whole file text expected from it.
struct Caso {
  bool usaVoxa;
  const char* banco;
  const char* servidor;
  bool usaCardapio;
  const char* esperado;
};

// Compares the complete text instead of single keys, so a change in key order, line ends, quoting
// or comments also fails.
TEST(ArquivosEmpresa, CompanyKeysWrittenByteForByte) {
  config::test::TempFolder pasta;
  const Caso casos[] = {
      // Back office on: the quotes of the database path are dropped; the keys are added after the section's
      // last key, before its trailing comment.
      {true, "\"C:\\VOXA\\DADOS.FDB\"", "srv-voxa", true,
       "[BANCOS]\r\nPDV=/dados/pdv.fdb\r\nVOXA=C:\\VOXA\\DADOS.FDB\r\nServidor_VOXA=srv-voxa\r\nUSA_VOXA=1\r\n"
       "USA_CARDAPIO=1\r\n; impressora do caixa\r\n[IMPRESSORAS]\r\nTIPOIMP=1\r\n"},
      // Off: one blank, quoted so that it survives a reading.
      {false, "/dados/voxa.fdb", "retaguarda", false,
       "[BANCOS]\r\nPDV=/dados/pdv.fdb\r\nVOXA=\" \"\r\nServidor_VOXA=\" \"\r\nUSA_VOXA=0\r\nUSA_CARDAPIO=0\r\n"
       "; impressora do caixa\r\n[IMPRESSORAS]\r\nTIPOIMP=1\r\n"},
  };
  for (const Caso& k : casos) {
    // Puts the starting file back for each row; otherwise the second row would begin with the keys
    // of the first if those had reached the disk.
    const auto config = pasta.Write("Config.ini", kConfigIni);
    GravacaoArquivosEmpresa gravacao(config, pasta.Path() / "PDV.ini");
    gravacao.EscreveConfig(k.usaVoxa, k.banco, k.servidor, k.usaCardapio);
    // Checks the text held by the writer, not the file on disk.
    EXPECT_EQ(gravacao.TextoConfig(), k.esperado) << k.usaVoxa;
  }
}

// Both writers touch [BANCOS], so this fixes the result of their order: the panel saves first,
// then the company keys go on top of its output.
TEST(ArquivosEmpresa, CompanyKeysAfterThePanelsSaveByteForByte) {
  config::test::TempFolder pasta;
  const auto config = pasta.Write("Config.ini", kConfigIni);
  // Only three fields are filled. The other values in the expected text, such as Largura=-20 or
  // FonteItens=14, are what the panel writes for untouched settings.
  ConfigIniSettings painel;
  painel.FilenameEdit1 = "\"/dados/PDV.FDB\"";
  painel.Edit4 = "servidor";
  painel.Dt_Reforma_Trib = "01/10/2025";
  ConfigIniView tela;
  ConfigFeedbackRecorder fb;
  // ASSERT stops the test here if the panel's save fails, as the comparison below would then be
  // made against the wrong starting file.
  ASSERT_TRUE(Gravar_Arquivo_Config(painel, tela, fb, config));
  GravacaoArquivosEmpresa gravacao(config, pasta.Path() / "PDV.ini");
  gravacao.EscreveConfig(true, "/dados/voxa.fdb", "retaguarda", false);
  // Existing keys change in place: PDV loses its quotes and TIPOIMP goes from 1 to 0. New keys
  // follow the last key of their section, so the panel's SERVIDOR_PDV and DATA_REFORMA come before
  // USA_VOXA and USA_CARDAPIO, which were added later. Sections the file lacked go to the end, and
  // the comment stays just above [IMPRESSORAS].
  EXPECT_EQ(gravacao.TextoConfig(),
            "[BANCOS]\r\nPDV=/dados/PDV.FDB\r\nVOXA=/dados/"
            "voxa.fdb\r\nServidor_VOXA=retaguarda\r\nSERVIDOR_PDV=servidor\r\nDATA_REFORMA=01/10/"
            "2025\r\nUSA_VOXA=1\r\nUSA_CARDAPIO=0\r\n; impressora do caixa\r\n"
            "[IMPRESSORAS]\r\nTIPOIMP=0\r\nENDERECO_IMPRESSORA_PDV=\r\nENDERECO_IMPRESSORA_COZINHA=\r\nENDERECOGAV="
            "\r\nCONTGAV=0\r\n"
            "[SENHA]\r\nEMITE_SENHA=0\r\n"
            "[BALANCA]\r\nArquivo_BALANCA=\r\nUSA_BALANCA_CHECKOUT=0\r\nMODELO_BALANCA=\r\nPORTA_SERIAL=\r\nBAUD_RATE="
            "\r\nDATA_BITS=\r\nPARIDADE=\r\nSTOP_BITS=\r\nHANDSHAKING=\r\nTIME_OUT=\r\n"
            "[TEF]\r\nUSA_TEF=0\r\n"
            "[VIDEO]\r\nRESVID=0\r\nHorizontal_anterior=\" \"\r\nVertical_anterior=\" \"\r\nHorizontal_atual=\" "
            "\"\r\nVertical_atual=\" \"\r\n"
            "[IMPRESSAO]\r\nPREVIEW_FECHAMENTO=0\r\nPREVIEW_LANCAIXA=0\r\nPREVIEW_REIMPRE=0\r\nPREVIEW_PEDIDOS="
            "0\r\nPREVIEW_CUPOM=0\r\n"
            "[PainelTouch]\r\nUsa=0\r\nPosInicialTopo=25\r\nPosInicialEsquerda=10\r\nAltura=0\r\nLargura=-20\r\n"
            "[PainelTouch_BotoesGrupo]\r\nCor=clGreen\r\nCorFonte=clblack\r\nAltura=40\r\nLargura=60\r\n"
            "[PainelTouch_BotoesProduto]\r\nCor=clYellow\r\nCorFonte=clblack\r\nAltura=40\r\nLargura="
            "60\r\nBotoesPorLinha=5\r\n"
            "[GradeItens]\r\nLargura=597\r\nLarguraColunaSeq=27\r\nLarguraColunaCodigo=51\r\nLarguraColunaDescricao="
            "250\r\nLarguraColunaQtd=57\r\nLarguraColunaUnit=67\r\nLarguraColunaTotal=77\r\nFonteItens="
            "14\r\nFonteTitulo=8\r\nLeftImagem=0\r\nTopImagem=0\r\n");
}

}  // namespace
}  // namespace morvela::config::empresa::teste
