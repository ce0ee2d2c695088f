#pragma once
// The tax-authority double on loopback and a fiscal-document component configured against it as the program
// configures it for an NFC-e of RS in homologation: test certificates made once per process, the endpoint table
// replaced by a file naming the double's routes, files under a fresh folder per test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "dfe-test-support/SampleNfce.h"
#include "dfe-test-support/TestPki.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "fiscal/services/TPdkNFe.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "platform/dfe/XmlSupport.h"
#include "sefaz-double/NfeServices.h"
#include "sefaz-double/SefazDouble.h"
#include "tests/support/caminhos/Caminhos.h"

namespace morvela::fiscal::teste {

inline const std::string kSchemas = std::string(testsupport::PastaSchemas()) + "/PL_009_V4";

inline std::filesystem::path PastaDoProcesso() {
  static const std::filesystem::path pasta = [] {
    std::string modelo = (std::filesystem::temp_directory_path() / "morvela-ws-XXXXXX").string();
    if (mkdtemp(modelo.data()) == nullptr) throw std::runtime_error("mkdtemp");
    return std::filesystem::path(modelo);
  }();
  return pasta;
}

struct RemoverPasta {
  ~RemoverPasta() {
    std::error_code ec;
    std::filesystem::remove_all(PastaDoProcesso(), ec);
  }
};

inline const testpki::PkiTeste& Pki() {
  static const std::filesystem::path& pasta = PastaDoProcesso();  // outlives the remover below
  static RemoverPasta remover;
  static const testpki::PkiTeste pki = testpki::GerarPki((PastaDoProcesso() / "pki").string());
  return pki;
}

inline std::string LerArquivo(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void GravarArquivo(const std::filesystem::path& p, const std::string& conteudo) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << conteudo;
}

// The text of the first element of that name.
inline std::string Campo(const std::string& xml, const std::string& nome, size_t ocorrencia = 0) {
  size_t pos = 0;
  for (size_t i = 0; i <= ocorrencia; ++i) {
    pos = xml.find("<" + nome + ">", pos);
    if (pos == std::string::npos) return {};
    pos += nome.size() + 2;
  }
  return xml.substr(pos, xml.find("</" + nome + ">", pos) - pos);
}

// Files of a folder (recursively) whose name ends with the suffix.
inline std::vector<std::filesystem::path> ArquivosTerminadosEm(const std::filesystem::path& pasta,
                                                               const std::string& sufixo) {
  std::vector<std::filesystem::path> achados;
  if (!std::filesystem::exists(pasta)) return achados;
  for (const auto& e : std::filesystem::recursive_directory_iterator(pasta)) {
    const std::string nome = e.path().filename().string();
    if (e.is_regular_file() && nome.size() >= sufixo.size() &&
        nome.compare(nome.size() - sufixo.size(), sufixo.size(), sufixo) == 0)
      achados.push_back(e.path());
  }
  return achados;
}

// A component set up as the program sets it up for an NFC-e of RS in homologation against the double whose
// endpoint file is `tabela`, its files under `raiz` (also for a child process given the same paths).
inline void ConfigurarComponente(TPdkNFe& pdk, const std::filesystem::path& raiz, const std::filesystem::path& tabela,
                                 const std::string& schemas, const std::string& pfx, const std::string& senha,
                                 const std::string& ca) {
  auto& c = pdk.Configuracoes();
  c.SetPastaPrograma(raiz.string());
  c.Certificados().SetArquivoPFX(pfx);
  c.Certificados().SetSenha(senha);
  c.Geral().SetModeloDF(TdfModeloDF::moNFCe);
  c.Geral().SetVersaoDF(TdfVersaoDF::ve400);
  c.Geral().SetVersaoQRCode(TdfVersaoQrCode::veqr200);
  c.Geral().SetIdCSC("1");
  c.Geral().SetCSC(testpki::DadosNfceExemplo::kCscExemplo);
  c.WebServices().SetUF("RS");
  c.WebServices().SetAmbiente(TPdkTipoAmbiente::taHomologacao);
  c.Arquivos().SetPathSchemas(schemas);
  c.Arquivos().SetPathSalvar((raiz / "Docs").string());
  c.Arquivos().SetPathNFe((raiz / "NFe").string());
  c.Arquivos().SetPathInu((raiz / "Inu").string());
  c.Arquivos().SetIniServicos(tabela.string());
  c.Arquivos().SetSalvar(true);
  pdk.SSL().SetArquivoCA(ca);
  c.WebServices().LerParams();
}

class ComDuplo : public ::testing::Test {
 protected:
  ComDuplo() : ComDuplo(kSchemas) {}
  // Both the double and the component validate against `schemas` (the reform package for notes with IBS/CBS).
  explicit ComDuplo(const std::string& schemas)
      : duplo({Pki().servidorPem, Pki().servidorChave, Pki().caPem}),
        servicos(schemas, Pki().caPem),
        schemas_(schemas) {}

  void SetUp() override {
    servicos.RegistrarEm(duplo);
    duplo.Iniciar();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string nome = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : nome)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    raiz = PastaDoProcesso() / nome;
    std::filesystem::remove_all(raiz);
    std::filesystem::create_directories(raiz);
    fusoAntes = ConfiguracaoFusoHorario();
    ConfiguracaoFusoHorario() = {TTimeZoneModoDeteccao::tzDF, ""};
    EscreverTabela();
    pdk = std::make_unique<TPdkNFe>();
    ConfigurarComponente(*pdk, raiz, tabela, schemas_, Pki().clientePfx, Pki().senha, Pki().caPem);
  }

  void TearDown() override {
    pdk.reset();
    ConfiguracaoFusoHorario() = fusoAntes;
    duplo.Parar();
    std::error_code ec;
    std::filesystem::remove_all(raiz, ec);
  }

  // The endpoint table of the double: its routes for NFC-e and NF-e of RS in homologation.
  void EscreverTabela() {
    tabela = raiz / "servicos.ini";
    std::string rotas;
    rotas += "NfeStatusServico_4.00=" + duplo.Url(sefaz::ServicosNFe::kStatusServico) + "\n";
    rotas += "NfeAutorizacao_4.00=" + duplo.Url(sefaz::ServicosNFe::kAutorizacao) + "\n";
    rotas += "NfeRetAutorizacao_4.00=" + duplo.Url(sefaz::ServicosNFe::kRetAutorizacao) + "\n";
    rotas += "NfeConsultaProtocolo_4.00=" + duplo.Url(sefaz::ServicosNFe::kConsultaProtocolo) + "\n";
    rotas += "NfeInutilizacao_4.00=" + duplo.Url(sefaz::ServicosNFe::kInutilizacao) + "\n";
    rotas += "RecepcaoEvento_4.00=" + duplo.Url(sefaz::ServicosNFe::kRecepcaoEvento) + "\n";
    const std::string qr =
        "URL-QRCode=https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx\n"
        "URL-ConsultaNFCe=www.sefaz.rs.gov.br/nfce/consulta\n";
    GravarArquivo(tabela, "[NFCe_RS_H]\n" + rotas + qr + "\n[NFCe_RS_P]\n" + rotas + qr + "\n[NFe_RS_H]\n" + rotas +
                              "\n[NFe_RS_P]\n" + rotas + "\n");
  }

  // A note of the sample issuer loaded as a stored sale is: generated, signed and validated again by Enviar.
  NotaFiscal& CarregarNota(testpki::DadosNfceExemplo dados = {}) {
    dados.qrCode = false;
    const std::string texto = testpki::NfceExemplo(dados);
    pdk->NotasFiscais().LoadFromString(texto);
    return pdk->NotasFiscais().Items(pdk->NotasFiscais().Count() - 1);
  }

  TWebServices& Ws() { return *pdk->WebServices(); }

  sefaz::SefazDuplo duplo;
  sefaz::ServicosNFe servicos;
  std::filesystem::path raiz, tabela;
  std::unique_ptr<TPdkNFe> pdk;
  TTimeZoneConf fusoAntes;
  std::string schemas_;
};

}  // namespace morvela::fiscal::teste
