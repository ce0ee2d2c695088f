/*
 * Gives each test its own component, whose certificate and files live under one temporary folder
 * of the process. The folder is made on first use and the certificates once inside it; the fixture
 * then points a new TPdkNFe at them and at a subfolder named after the running test. SetUp also
 * replaces the shared time-zone setting and TearDown puts the old value back. Tests change the
 * settings through pdk and get their notes from NovaNota.
 */
#pragma once
// A fiscal-document component set up as the program sets it for an NFC-e: test certificate of the sample
// issuer (made once per test process), schema folder of one official package, files under a fresh folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "NFCeSamples.h"
#include "dfe-test-support/TestPki.h"
#include "fiscal/services/TPdkNFe.h"
#include "tests/support/caminhos/Caminhos.h"

namespace morvela::fiscal::test {

inline std::filesystem::path PastaDoProcesso() {
  static const std::filesystem::path pasta = [] {
    std::string modelo = (std::filesystem::temp_directory_path() / "morvela-fiscal-XXXXXX").string();
    // mkdtemp replaces the six X in the string's own buffer, so modelo holds the real name
    // afterwards and cannot be const.
    if (mkdtemp(modelo.data()) == nullptr) throw std::runtime_error("mkdtemp");
    return std::filesystem::path(modelo);
  }();
  return pasta;
}

struct RemoverPastaDoProcesso {
  ~RemoverPastaDoProcesso() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of a destructor while the
    // process ends.
    std::filesystem::remove_all(PastaDoProcesso(), ec);
  }
};

// Certificates of the sample issuer (kCNPJEmitente), so the CNPJ check of signing passes.
inline const testpki::PkiTeste& Pki() {
  static RemoverPastaDoProcesso remover;
  static const testpki::PkiTeste pki =
      testpki::GerarPki((PastaDoProcesso() / "pki").string(), "senha-teste", kCNPJEmitente);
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

inline std::string Schemas(const std::string& pacote) {
  return std::string(testsupport::PastaSchemas()) + "/" + pacote;
}

class ComComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string nome = std::string(info->test_suite_name()) + "_" + info->name();
    // Keeps the name to one path level: "A/0" gives "A_0". The cast is needed because isalnum is
    // undefined for negative char values.
    for (char& c : nome)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    // Runs before Pki() below, so the static path is built before the remover and is still alive
    // when the remover reads it at exit.
    raiz = PastaDoProcesso() / nome;
    std::filesystem::remove_all(raiz);
    std::filesystem::create_directories(raiz);
    fusoAntes = ConfiguracaoFusoHorario();
    // tzDF takes the offset from the state, so SP gives -03:00 whatever zone the machine is in.
    ConfiguracaoFusoHorario() = {TTimeZoneModoDeteccao::tzDF, ""};
    pdk = std::make_unique<TPdkNFe>();
    auto& c = pdk->Configuracoes();
    c.SetPastaPrograma(raiz.string());
    c.Certificados().SetArquivoPFX(Pki().clientePfx);
    c.Certificados().SetSenha(Pki().senha);
    c.Geral().SetModeloDF(TdfModeloDF::moNFCe);
    c.Geral().SetVersaoDF(TdfVersaoDF::ve400);
    c.Geral().SetVersaoQRCode(TdfVersaoQrCode::veqr200);
    c.Geral().SetIdCSC("1");
    c.Geral().SetCSC("0123456789ABCDEF0123456789ABCDEF");
    c.WebServices().SetUF("SP");
    c.WebServices().SetAmbiente(TPdkTipoAmbiente::taProducao);
    c.Arquivos().SetPathSchemas(Schemas("PL_009_V4"));
    c.Arquivos().SetPathSalvar((raiz / "Docs").string());
    c.Arquivos().SetPathNFe((raiz / "NFe").string());
    c.Arquivos().SetSepararPorModelo(true);
    c.Arquivos().SetSepararPorMes(true);
    c.Arquivos().SetSalvar(false);
  }
  void TearDown() override {
    pdk.reset();
    ConfiguracaoFusoHorario() = fusoAntes;
    std::error_code ec;
    std::filesystem::remove_all(raiz, ec);
  }

  // A note of the sale samples, as the emission fills it (no signature nor QR code yet).
  NotaFiscal& NovaNota(int itens = 3) {
    NotaFiscal& n = pdk->NotasFiscais().Add();
    n.NFe() = VendaComItens(itens);
    // Signature, supplement and ID are emptied so that signing has to produce them; until the XML
    // is generated the note has no key for a file name.
    n.NFe().signature = TSignature{};
    n.NFe().infNFeSupl = TinfNFeSupl{};
    n.NFe().infNFe.ID.clear();
    return n;
  }

  std::filesystem::path raiz;
  std::unique_ptr<TPdkNFe> pdk;
  TTimeZoneConf fusoAntes;
};

}  // namespace morvela::fiscal::test
