// Status call and one-note NFC-e authorisation through the fiscal component against the local tax-authority
// double, as the checkout makes them: certificate opened once, TLS connection kept. Counters: "cliente_ms" is the
// time per call without the double's own work (schema, signature check, state); "conexoes_novas" the TLS
// connections opened during the run (0 means no handshake per call).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BareHttps.h"
#include "BenchGroups.h"
#include "dfe-test-support/SampleNfce.h"
#include "dfe-test-support/TestPki.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "fiscal/services/TPdkNFe.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "sefaz-double/NfeServices.h"
#include "sefaz-double/SefazDouble.h"
#include "tests/support/caminhos/Caminhos.h"

namespace bench_webservices {

using namespace morvela;

const std::string kSchemas = std::string(testsupport::PastaSchemas()) + "/PL_009_V4";

struct Ambiente {
  Ambiente() {
    std::string modelo = (std::filesystem::temp_directory_path() / "morvela-bench-ws-XXXXXX").string();
    pasta = mkdtemp(modelo.data());
    pki = testpki::GerarPki(pasta + "/pki");
    duplo =
        std::make_unique<sefaz::SefazDuplo>(sefaz::ConfiguracaoDuplo{pki.servidorPem, pki.servidorChave, pki.caPem});
    servicos = std::make_unique<sefaz::ServicosNFe>(kSchemas, pki.caPem);
    servicos->RegistrarEm(*duplo);
    duplo->Iniciar();
    std::string rotas = "NfeStatusServico_4.00=" + duplo->Url(sefaz::ServicosNFe::kStatusServico) +
                        "\nNfeAutorizacao_4.00=" + duplo->Url(sefaz::ServicosNFe::kAutorizacao) + "\n";
    std::ofstream(pasta + "/servicos.ini") << "[NFCe_RS_H]\n"
                                           << rotas
                                           << "URL-QRCode=https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx\n"
                                              "URL-ConsultaNFCe=www.sefaz.rs.gov.br/nfce/consulta\n";
    fiscal::ConfiguracaoFusoHorario() = {fiscal::TTimeZoneModoDeteccao::tzDF, ""};
    auto& c = pdk.Configuracoes();
    c.SetPastaPrograma(pasta);
    c.Certificados().SetArquivoPFX(pki.clientePfx);
    c.Certificados().SetSenha(pki.senha);
    c.Geral().SetModeloDF(fiscal::TdfModeloDF::moNFCe);
    c.Geral().SetVersaoDF(fiscal::TdfVersaoDF::ve400);
    c.Geral().SetVersaoQRCode(fiscal::TdfVersaoQrCode::veqr200);
    c.Geral().SetIdCSC("1");
    c.Geral().SetCSC(testpki::DadosNfceExemplo::kCscExemplo);
    c.WebServices().SetUF("RS");
    c.WebServices().SetAmbiente(fiscal::TPdkTipoAmbiente::taHomologacao);
    c.Arquivos().SetPathSchemas(kSchemas);
    c.Arquivos().SetPathSalvar(pasta + "/Docs");
    c.Arquivos().SetPathNFe(pasta + "/NFe");
    c.Arquivos().SetIniServicos(pasta + "/servicos.ini");
    pdk.SSL().SetArquivoCA(pki.caPem);
    c.WebServices().LerParams();
    pdk.SSL().CarregarCertificado();
  }
  ~Ambiente() {
    duplo->Parar();
    std::error_code e;
    std::filesystem::remove_all(pasta, e);
  }
  std::string pasta;
  testpki::PkiTeste pki;
  std::unique_ptr<sefaz::SefazDuplo> duplo;
  std::unique_ptr<sefaz::ServicosNFe> servicos;
  fiscal::TPdkNFe pdk;
};

Ambiente& A() {
  static Ambiente ambiente;
  return ambiente;
}

// Argument 1: with the request, reply and note files the defaults save (each written atomically, with fsync);
// 0: without them, the call alone.
template <class F>
void Medir(benchmark::State& state, F&& chamada) {
  Ambiente& a = A();
  a.pdk.Configuracoes().Geral().SetSalvar(state.range(0) != 0);
  a.pdk.Configuracoes().Arquivos().SetSalvar(state.range(0) != 0);
  chamada();  // the connection is opened once, as the checkout's first call does
  long conexoes = 0;
  const auto duploAntes = a.duplo->TempoNosServicos();
  const auto inicio = std::chrono::steady_clock::now();
  long chamadas = 0;
  for (auto _ : state) {
    chamada();
    conexoes += a.pdk.SSL().ConexoesNovasUltimoEnvio();
    ++chamadas;
  }
  const auto total = std::chrono::steady_clock::now() - inicio;
  const auto duplo = a.duplo->TempoNosServicos() - duploAntes;
  state.counters["cliente_ms"] =
      std::chrono::duration<double, std::milli>(total - duplo).count() / static_cast<double>(chamadas);
  state.counters["duplo_ms"] = std::chrono::duration<double, std::milli>(duplo).count() / static_cast<double>(chamadas);
  state.counters["conexoes_novas"] = static_cast<double>(conexoes);
}

void BM_StatusServico(benchmark::State& state) {
  Medir(state, [] {
    if (!A().pdk.StatusServico()) std::abort();
  });
}

// The authorisation service of one signed NFC-e (the note signed and validated before, as the emission does).
void BM_AutorizacaoUmaNfce(benchmark::State& state) {
  Ambiente& a = A();
  a.pdk.NotasFiscais().Clear();
  a.pdk.NotasFiscais().LoadFromString(testpki::NfceExemplo({.itens = 10, .qrCode = false}));
  a.pdk.NotasFiscais().Assinar();
  Medir(state, [&a] {
    a.servicos->Limpar();  // the same note again is a new note to the authority
    if (!a.pdk.WebServices()->Envia("1", true, false)) std::abort();
  });
}

// Floors: the very envelope the component sent (the status request; the batch with the signed note), captured
// from one call through the component, posted through bare libcurl on a kept TLS connection with the client
// certificate to the same service of the double. The double does the same work for it as for the component's
// call (schema, signature check, state), so the ratio is the component's own cost.
void PostarNoDuplo(benchmark::State& state, const std::string& servico, const fiscal::TDFeWebService& chamada,
                   bool limpar) {
  Ambiente& a = A();
  bench::BareHttpsPost post(a.duplo->Url(servico), a.pki.caPem, a.pki.clientePfx, a.pki.senha, chamada.SoapAction());
  const std::string& envelope = chamada.EnvelopeSoap();
  post.Post(envelope);  // the connection is opened once
  if (post.Reply().find("<soap:Fault>") != std::string::npos) state.SkipWithError("the double refused the envelope");
  for (auto _ : state) {
    if (limpar) a.servicos->Limpar();  // the same note again is a new note to the authority
    benchmark::DoNotOptimize(post.Post(envelope));
  }
}

void BM_StatusServico_Floor(benchmark::State& state) {
  Ambiente& a = A();
  if (!a.pdk.StatusServico()) std::abort();
  PostarNoDuplo(state, sefaz::ServicosNFe::kStatusServico, a.pdk.WebServices()->StatusServico(), false);
}

void BM_AutorizacaoUmaNfce_Floor(benchmark::State& state) {
  Ambiente& a = A();
  a.pdk.NotasFiscais().Clear();
  a.pdk.NotasFiscais().LoadFromString(testpki::NfceExemplo({.itens = 10, .qrCode = false}));
  a.pdk.NotasFiscais().Assinar();
  a.servicos->Limpar();
  if (!a.pdk.WebServices()->Envia("1", true, false)) std::abort();
  PostarNoDuplo(state, sefaz::ServicosNFe::kAutorizacao, a.pdk.WebServices()->Enviar(), true);
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_StatusServico)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_AutorizacaoUmaNfce)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_StatusServico_Floor)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_AutorizacaoUmaNfce_Floor)->Unit(benchmark::kMillisecond);
}

}  // namespace bench_webservices

MORVELA_BENCH_GROUP(bench_webservices);
