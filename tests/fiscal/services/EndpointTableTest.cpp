// The endpoint table: every address of the data file found by the lookup, redirects and their loop, the version
// scan, the WSDL and SOAP action sections, the schema adjustment, the contingency sections, the replacement file
// and the build step that refuses malformed data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ComponenteTeste.h"
#include "fiscal/document/ConversionsDFe.h"
#include "tests/support/caminhos/Caminhos.h"

namespace morvela::fiscal::test {
namespace {

// Splits at every comma, with no quoting rule. An empty field in the middle is kept but one at the
// end is lost: "a,,b" gives three fields, "a,b," gives two.
std::vector<std::string> Campos(const std::string& l) {
  std::vector<std::string> out;
  std::stringstream s(l);
  std::string c;
  while (std::getline(s, c, ',')) out.push_back(c);
  return out;
}

// Drops the header and blank lines. A file that cannot be opened gives an empty list, not an
// error, so a loop over the result would then check nothing.
std::vector<std::vector<std::string>> LinhasCsv(const std::string& arquivo) {
  std::ifstream in(arquivo);
  std::string l;
  std::getline(in, l);  // header
  std::vector<std::vector<std::string>> out;
  while (std::getline(in, l))
    if (!l.empty()) out.push_back(Campos(l));
  return out;
}

const std::string kDados = std::string(testsupport::PastaFontes()) + "/src/fiscal/services/resources/";

using TabelaServicos = ComComponente;

// Every state x model x environment x service of the data file, through redirects, gives the file's address
// and version 4.00.
TEST_F(TabelaServicos, EveryRowOfTheDataFileIsFound) {
  const auto linhas = LinhasCsv(kDados + "endpoints-nfe-4.00.csv");
  ASSERT_GT(linhas.size(), 700u);
  int estados = 0;
  for (const auto& c : linhas) {
    const std::string modelo = c[1] == "55" ? "NFe" : "NFCe";
    const auto amb = c[2] == "1" ? TPdkTipoAmbiente::taProducao : TPdkTipoAmbiente::taHomologacao;
    std::string soap, wsdl, url;
    // Both input and result: it asks for 4.00 and the lookup writes back the version it chose, so
    // it is set again for each row.
    double versao = 4.0;
    pdk->LerServicoDeParams(modelo, c[0], soap, wsdl, url, versao, c[3], amb);
    EXPECT_EQ(url, c[5]) << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
    EXPECT_DOUBLE_EQ(versao, 4.0) << c[0] << " " << c[3];
    // Counts only rows keyed by a two-letter state: longer keys such as SVC-RS fall out by length,
    // and AN by name.
    if (c[0].size() == 2 && c[0] != "AN") ++estados;
  }
  EXPECT_GT(estados, 27 * 2 * 5);
}

TEST_F(TabelaServicos, QrCodeAndConsultationAddressesOfEveryState) {
  for (const auto& c : LinhasCsv(kDados + "nfce-qrcode-urls.csv")) {
    const auto amb = c[1] == "1" ? TPdkTipoAmbiente::taProducao : TPdkTipoAmbiente::taHomologacao;
    for (double v : {1.0, 2.0, 3.0}) {
      EXPECT_EQ(pdk->LerURLDeParams("NFCe", c[0], v, "URL-QRCode", amb), c[2]) << c[0] << v;
      EXPECT_EQ(pdk->LerURLDeParams("NFCe", c[0], v, "URL-ConsultaNFCe", amb), c[3]) << c[0] << v;
    }
  }
}

TEST_F(TabelaServicos, NFeFormsFollowSettingsAndContingency) {
  auto& c = pdk->Configuracoes();
  c.Geral().SetModeloDF(TdfModeloDF::moNFe);
  c.WebServices().SetUF("PR");
  c.WebServices().SetAmbiente(TPdkTipoAmbiente::taHomologacao);
  double v = 0;
  std::string soap, wsdl, url;
  // This overload takes model, state, environment and emission form from the settings; v goes in
  // as 0 and comes back as the version chosen.
  pdk->LerServicoDeParams(TLayOut::LayNfeStatusServico, v, soap, wsdl, url);
  EXPECT_NE(url.find("pr.gov.br"), std::string::npos) << url;
  EXPECT_DOUBLE_EQ(v, 4.0);
  EXPECT_EQ(pdk->LerVersaoDeParams(TLayOut::LayNfeStatusServico), "4.00");

  // The contingency form overrides the state: PR stays set, yet the address must be that of the
  // SVC-RS row for model 55 in environment 2.
  c.Geral().SetFormaEmissao(TPdkTipoEmissao::teSVCRS);
  pdk->LerServicoDeParams(TLayOut::LayNfeStatusServico, v, soap, wsdl, url);
  const auto linhas = LinhasCsv(kDados + "endpoints-nfe-4.00.csv");
  std::string esperado;
  for (const auto& l : linhas)
    if (l[0] == "SVC-RS" && l[1] == "55" && l[2] == "2" && l[3] == "NfeStatusServico") esperado = l[5];
  EXPECT_EQ(url, esperado);

  // There is no NFC-e contingency authority.
  c.Geral().SetModeloDF(TdfModeloDF::moNFCe);
  // The section name joins model, authority and environment, here NFCe, SVC-AN and H for
  // homologation. No such section exists, so the lookup throws and does not fall back to the
  // state's address.
  c.Geral().SetFormaEmissao(TPdkTipoEmissao::teSVCAN);
  try {
    pdk->LerServicoDeParams(TLayOut::LayNfeStatusServico, v, soap, wsdl, url);
    FAIL();
  } catch (const EPdkDFeException& e) {
    EXPECT_STREQ(e.what(), "Sessão \"NFCe_SVC-AN_H\", não encontrada no arquivo \"PdkNFeServicos\"");
  }
}

// Runs lookups against a small table written by the test itself. Usar must come before the first
// lookup, because a component keeps the table it read first. Url asks for the production
// environment, so the sections in the test texts end in _P.
class TabelaSubstituta : public ComComponente {
 protected:
  void Usar(const std::string& texto) {
    const auto arq = raiz / "PdkNFeServicos.ini";
    GravarArquivo(arq, texto);
    pdk->Configuracoes().Arquivos().SetIniServicos(arq.string());
  }
  // versao goes in as the version wanted and comes out as the one chosen. The SOAP action and WSDL
  // stay in members for checks after the call.
  std::string Url(const std::string& secaoUF, const std::string& servico, double& versao,
                  const std::string& modelo = "NFe") {
    std::string soap, wsdl, url;
    pdk->LerServicoDeParams(modelo, secaoUF, soap, wsdl, url, versao, servico, TPdkTipoAmbiente::taProducao);
    ultimoSoap = soap;
    ultimoWsdl = wsdl;
    return url;
  }
  std::string Erro(const std::string& uf, const std::string& servico) {
    try {
      double v = 4.0;
      Url(uf, servico, v);
    } catch (const EPdkDFeException& e) {
      return e.what();
    }
    // Reached when the lookup succeeds; the marker then fails the text comparison in the caller.
    return "(sem erro)";
  }
  std::string ultimoSoap, ultimoWsdl;
};

TEST_F(TabelaSubstituta, RedirectsAndTheirFailures) {
  // AA and BB point at each other, and BB's section and key are in lower case, so finding the loop
  // also shows that names match without regard to case. CC points at an absent section, DD has no
  // address, and EE reaches its address through FF.
  Usar(
      "; comment\r\n[NFe_AA_P]\r\nUsar=NFe_BB_P\r\n[nfe_bb_p]\r\nusar=NFe_AA_P\r\n"
      "[NFe_CC_P]\r\nUsar=NFe_ZZ_P\r\n[NFe_DD_P]\r\nOutro=1\r\n[NFe_EE_P]\r\nUsar=NFe_FF_P\r\n"
      "[NFe_FF_P]\r\nNfeStatusServico_4.00=https://ff/status\r\n");
  EXPECT_EQ(Erro("AA", "NfeStatusServico"),
            "Redirecionamento circular detectado: Sessão \"NFe_AA_P\" no arquivo \"PdkNFeServicos\"");
  EXPECT_EQ(Erro("CC", "NfeStatusServico"), "Sessão \"NFe_ZZ_P\", não encontrada no arquivo \"PdkNFeServicos\"");
  EXPECT_EQ(Erro("XX", "NfeStatusServico"), "Sessão \"NFe_XX_P\", não encontrada no arquivo \"PdkNFeServicos\"");
  EXPECT_EQ(Erro("DD", "NfeStatusServico"),
            "URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_DD_P\" no arquivo "
            "\"PdkNFeServicos\"");
  double v = 4.0;
  EXPECT_EQ(Url("EE", "NfeStatusServico", v), "https://ff/status");
  EXPECT_EQ(Erro("", "x"), "UF não pode ser vazia");
}

TEST_F(TabelaSubstituta, VersionScanAndBareKey) {
  Usar(
      "[NFe_AA_P]\r\nNfeConsultaCadastro_2.0=https://cad2\r\nNfeStatusServico_3.10=https://s310\r\n"
      "NfeStatusServico_2.00=https://s200\r\nNFeAutorizacao_4.00=\r\nNfeAutorizacao=https://bare\r\n"
      "NfeRetAutorizacao_4.00=https://ret\r\n");
  // The schema files are empty, so only their names, such as consStatServ_v4.00.xsd, can tell the
  // version.
  pdk->Configuracoes().Arquivos().SetPathSchemas((raiz / "xsd").string());
  GravarArquivo(raiz / "xsd" / "consStatServ_v4.00.xsd", "");
  GravarArquivo(raiz / "xsd" / "consCad_v2.00.xsd", "");
  GravarArquivo(raiz / "xsd" / "nfe_v4.00.xsd", "");
  double v = 4.0;
  std::string dummy;
  // There is no NfeStatusServico_4.00 key, so the scan looks at the others: 3.10 is taken, not
  // 2.00, and v changes from 4.0 to 3.10.
  pdk->LerServicoChaveDeParams("NFe_AA_P", "NfeStatusServico", dummy, v);
  EXPECT_EQ(dummy, "https://s310");
  EXPECT_DOUBLE_EQ(v, 3.10);
  // The full lookup then takes the version of the schema the folder holds.
  v = 4.0;
  // The address still comes from the 3.10 key, while v ends as 4.0 because of
  // consStatServ_v4.00.xsd.
  EXPECT_EQ(Url("AA", "NfeStatusServico", v), "https://s310");
  EXPECT_DOUBLE_EQ(v, 4.0);
  // A key written with one decimal is found by the scan.
  v = 2.0;
  pdk->LerServicoChaveDeParams("NFe_AA_P", "NfeConsultaCadastro", dummy, v);
  EXPECT_EQ(dummy, "https://cad2");
  EXPECT_DOUBLE_EQ(v, 2.0);
  // An empty exact key falls back to the scan, then to the bare key.
  v = 4.0;
  // The bare key carries no version, so v comes back as 0. NfeRetAutorizacao_4.00 belongs to
  // another service and must not be picked up by the scan.
  pdk->LerServicoChaveDeParams("NFe_AA_P", "NfeAutorizacao", dummy, v);
  EXPECT_EQ(dummy, "https://bare");
  EXPECT_DOUBLE_EQ(v, 0);
}

TEST_F(TabelaSubstituta, WsdlAndSoapActionSections) {
  // WSDL and SoapAction hold the names of other sections, not addresses. W answers by a versioned
  // key and S by a bare one, so both key forms are covered.
  Usar(
      "[NFe_AA_P]\r\nNfeStatusServico_4.00=https://s\r\nWSDL=W\r\nSoapAction=S\r\n"
      "[W]\r\nNfeStatusServico_4.00=urn:wsdl\r\n[S]\r\nNfeStatusServico=urn:acao\r\n");
  double v = 4.0;
  EXPECT_EQ(Url("AA", "NfeStatusServico", v), "https://s");
  EXPECT_EQ(ultimoWsdl, "urn:wsdl");
  EXPECT_EQ(ultimoSoap, "urn:acao");
}

TEST_F(TabelaSubstituta, ReplacementFileIsReadOncePerRun) {
  Usar("[NFe_AA_P]\r\nNfeStatusServico_4.00=https://primeira\r\n");
  double v = 4.0;
  EXPECT_EQ(Url("AA", "NfeStatusServico", v), "https://primeira");
  Usar("[NFe_AA_P]\r\nNfeStatusServico_4.00=https://segunda\r\n");
  v = 4.0;
  // The same path now holds other text, but the component answers from the table it loaded at its
  // first lookup.
  EXPECT_EQ(Url("AA", "NfeStatusServico", v), "https://primeira");
  // A missing replacement file is no error: the built-in table serves.
  TPdkNFe outro;
  // RS is not in the text pdk loaded, so a non-empty address here also shows that outro does not
  // share pdk's table.
  outro.Configuracoes().Arquivos().SetIniServicos((raiz / "nao-existe.ini").string());
  outro.Configuracoes().Arquivos().SetPathSchemas(Schemas("PL_009_V4"));
  EXPECT_NE(outro.LerURLDeParams("NFe", "RS", 4.0, "NfeStatusServico", TPdkTipoAmbiente::taProducao), "");
}

// The build step: malformed or missing data stops it with the file, line and reason.
TEST(TabelaServicosGerador, RefusesMalformedData) {
  const auto pasta = PastaDoProcesso() / "gerador";
  std::filesystem::create_directories(pasta);
  const std::string cab = "uf,model,environment,service,version,url,authorizer\n";
  // The real QR code file goes into every run, so a refusal can be laid to the endpoints text
  // alone.
  const std::string qrOk = [] {
    std::ifstream in(kDados + "nfce-qrcode-urls.csv");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  struct Caso {
    const char* nome;
    std::string endpoints;
    std::string motivo;
  };
  const Caso casos[] = {
      {"ok", cab + "SP,55,1,NfeStatusServico,4.00,https://a/b,SP\n", ""},
      {"cabecalho", "uf,model\nSP,55\n", ":1: "},
      {"campos", cab + "SP,55,1,NfeStatusServico,4.00,https://a/b\n", ":2: "},
      {"uf", cab + "XX,55,1,NfeStatusServico,4.00,https://a/b,XX\n", "lugar desconhecido"},
      {"modelo", cab + "SP,57,1,NfeStatusServico,4.00,https://a/b,SP\n", "modelo"},
      {"versao", cab + "SP,55,1,NfeStatusServico,4,https://a/b,SP\n", "versão"},
      {"url", cab + "SP,55,1,NfeStatusServico,4.00,http://a/b,SP\n", "endereço"},
      {"repetida", cab + "SP,55,1,NfeStatusServico,4.00,https://a/b,SP\nSP,55,1,NfeStatusServico,4.00,https://c,SP\n",
       "repetida"},
      {"usar-sem-destino", cab + "AC,55,1,NfeStatusServico,4.00,https://a/b,SVRS\n", "não tem linhas"},
  };
  for (const auto& k : casos) {
    GravarArquivo(pasta / "e.csv", k.endpoints);
    GravarArquivo(pasta / "q.csv", qrOk);
    const std::string saida = (pasta / "saida.txt").string();
    const std::string cmd = std::string("'") + testsupport::ProgramaGeradorTabelaServicos() + "' '" +
                            (pasta / "e.csv").string() + "' '" + (pasta / "q.csv").string() + "' '" +
                            (pasta / "t.ini").string() + "' '" + (pasta / "t.cpp").string() + "' >'" + saida + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    const std::string msg = LerArquivo(saida);
    if (k.motivo.empty()) {
      EXPECT_EQ(rc, 0) << k.nome << ": " << msg;
    } else {
      EXPECT_NE(rc, 0) << k.nome;
      EXPECT_NE(msg.find(k.motivo), std::string::npos) << k.nome << ": " << msg;
      EXPECT_NE(msg.find("e.csv"), std::string::npos) << k.nome << ": " << msg;
    }
  }
  // falta.csv is never written, while the loop leaves a valid q.csv, so the missing input is what
  // must make the program fail.
  const std::string cmd = std::string("'") + testsupport::ProgramaGeradorTabelaServicos() + "' '" +
                          (pasta / "falta.csv").string() + "' '" + (pasta / "q.csv").string() + "' '" +
                          (pasta / "t.ini").string() + "' '" + (pasta / "t.cpp").string() + "' >/dev/null 2>&1";
  EXPECT_NE(std::system(cmd.c_str()), 0);
}

}  // namespace
}  // namespace morvela::fiscal::test
