// One NFC-e cancellation as the checkout sends it: the event written, each evento signed, the request checked
// against the cancellation schema, sent to the local double, the reply read and the procEventoNFe built (not
// saved: files off). Each run cancels a note the double has just authorised (outside the measured time).
// "cliente_ms" leaves out the double's own work (schema, signature check, state).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BareCrypto.h"
#include "BareHttps.h"
#include "BenchGroups.h"
#include "dfe-test-support/SampleNfce.h"
#include "dfe-test-support/TestPki.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "fiscal/services/TPdkNFe.h"
#include "fiscal/services/events/EventoNFe.h"
#include "fiscal/services/events/NFeEnvEvento.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "sefaz-double/NfeServices.h"
#include "sefaz-double/SefazDouble.h"
#include "tests/support/caminhos/Caminhos.h"

namespace bench_events {

using namespace morvela;

const std::string kSchemas = std::string(testsupport::PastaSchemas()) + "/PL_009_V4";

// `piso`: the floor instead, a text of the event's size digested and signed with bare OpenSSL and posted through
// bare libcurl on a kept TLS connection to the same service of the double (which answers that bare body with a
// fault: the transport alone).
void Cancelamento(benchmark::State& state, bool piso) {
  std::string modelo = (std::filesystem::temp_directory_path() / "morvela-bench-ev-XXXXXX").string();
  const std::string pasta = mkdtemp(modelo.data());
  const testpki::PkiTeste pki = testpki::GerarPki(pasta + "/pki");
  sefaz::SefazDuplo duplo({pki.servidorPem, pki.servidorChave, pki.caPem});
  sefaz::ServicosNFe servicos(kSchemas, pki.caPem);
  servicos.RegistrarEm(duplo);
  duplo.Iniciar();
  const std::string rotas = "NfeAutorizacao_4.00=" + duplo.Url(sefaz::ServicosNFe::kAutorizacao) +
                            "\nRecepcaoEvento_4.00=" + duplo.Url(sefaz::ServicosNFe::kRecepcaoEvento) + "\n";
  std::ofstream(pasta + "/servicos.ini") << "[NFCe_RS_H]\n"
                                         << rotas
                                         << "URL-QRCode=https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx\n"
                                            "URL-ConsultaNFCe=www.sefaz.rs.gov.br/nfce/consulta\n";
  fiscal::ConfiguracaoFusoHorario() = {fiscal::TTimeZoneModoDeteccao::tzDF, ""};
  {
    fiscal::TPdkNFe pdk;
    auto& c = pdk.Configuracoes();
    c.SetPastaPrograma(pasta);
    c.Certificados().SetArquivoPFX(pki.clientePfx);
    c.Certificados().SetSenha(pki.senha);
    c.Geral().SetModeloDF(fiscal::TdfModeloDF::moNFCe);
    c.Geral().SetVersaoDF(fiscal::TdfVersaoDF::ve400);
    c.Geral().SetSalvar(false);
    c.Geral().SetVersaoQRCode(fiscal::TdfVersaoQrCode::veqr200);
    c.Geral().SetIdCSC("1");
    c.Geral().SetCSC(testpki::DadosNfceExemplo::kCscExemplo);
    c.WebServices().SetUF("RS");
    c.WebServices().SetAmbiente(fiscal::TPdkTipoAmbiente::taHomologacao);
    c.WebServices().SetSalvar(false);
    c.Arquivos().SetPathSchemas(kSchemas);
    c.Arquivos().SetPathSalvar(pasta + "/Docs");
    c.Arquivos().SetSalvar(false);
    c.Arquivos().SetIniServicos(pasta + "/servicos.ini");
    pdk.SSL().SetArquivoCA(pki.caPem);
    c.WebServices().LerParams();
    pdk.SSL().CarregarCertificado();
    const std::string chave = testpki::ChaveNfceExemplo({});
    pdk.NotasFiscais().LoadFromString(testpki::NfceExemplo({.qrCode = false}));
    pdk.NotasFiscais().Assinar();

    if (piso) {
      const std::string evento =
          "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1"
          "</idLote>" +
          std::string(1500, 'x') + "</envEvento>";
      bench::BareHttpsPost post(duplo.Url(sefaz::ServicosNFe::kRecepcaoEvento), pki.caPem, pki.clientePfx, pki.senha);
      post.Post(evento);
      bench::Rsa2048Key();  // the key is made before the timing
      for (auto _ : state) {
        benchmark::DoNotOptimize(bench::BareSignature(evento));
        benchmark::DoNotOptimize(post.Post(evento));
      }
    }
    long chamadas = 0;
    std::chrono::nanoseconds medido{0}, noDuplo{0};
    if (!piso)
      for (auto _ : state) {
        state.PauseTiming();
        servicos.Limpar();
        if (!pdk.WebServices()->Envia("1", true, false)) std::abort();
        const std::string nProt = pdk.NotasFiscais().Items(0).NFe().procNFe.nProt;
        pdk.EventoNFe()->Evento.Clear();
        fiscal::TInfEvento& e = pdk.EventoNFe()->Evento.New().InfEvento;
        e.tpEvento = fiscal::TPdkTipoEvento::teCancelamento;
        e.chNFe = chave;
        e.CNPJ = pki.cnpj;
        e.dhEvento = pdk.AgoraNoFusoHorario();
        e.detEvento.nProt = nProt;
        e.detEvento.xJust = "Venda cancelada a pedido do cliente";
        const auto duploAntes = duplo.TempoNosServicos();
        state.ResumeTiming();
        const auto inicio = std::chrono::steady_clock::now();
        if (!pdk.EnviarEvento(1) || pdk.EventoNFe()->Evento.Items(0).RetInfEvento.cStat != 135) std::abort();
        medido += std::chrono::steady_clock::now() - inicio;
        noDuplo += duplo.TempoNosServicos() - duploAntes;
        ++chamadas;
      }
    if (chamadas > 0) {
      state.counters["cliente_ms"] =
          std::chrono::duration<double, std::milli>(medido - noDuplo).count() / static_cast<double>(chamadas);
      state.counters["duplo_ms"] =
          std::chrono::duration<double, std::milli>(noDuplo).count() / static_cast<double>(chamadas);
    }
  }
  duplo.Parar();
  std::error_code erro;
  std::filesystem::remove_all(pasta, erro);
}
void BM_CancelamentoNfce(benchmark::State& state) { Cancelamento(state, false); }
void BM_CancelamentoNfce_Floor(benchmark::State& state) { Cancelamento(state, true); }

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  BENCHMARK(BM_CancelamentoNfce)->Unit(benchmark::kMillisecond);
  BENCHMARK(BM_CancelamentoNfce_Floor)->Unit(benchmark::kMillisecond);
}

}  // namespace bench_events

MORVELA_BENCH_GROUP(bench_events);
