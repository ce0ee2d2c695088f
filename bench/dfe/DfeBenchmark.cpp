// Signing an NFC-e of 100 items and verifying it; schema check and QR-code hashes alongside for scale.
// Each has its floor beside it, measured in the same run: signing beside a bare SAX parse + SHA-1 of
// the text + RSA-2048 of the SignedInfo (verifying likewise with an RSA verification), the schema
// check beside a bare libxml2 parse + validation, the offline QR code's hash (the certificate key's RSA-2048
// signature over the SHA-1 of the text, in Base64) beside the same signature and Base64 made with bare OpenSSL.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "BareLibxml.h"
#include "BenchGroups.h"

#include "dfe-test-support/SampleNfce.h"
#include "dfe-test-support/TestPki.h"
#include "platform/dfe/DFeSSL.h"
#include "tests/support/caminhos/Caminhos.h"

namespace bench_dfe {

using namespace morvela;

// Prepares once what the benchmarks share: the loaded certificate, a note and its signed copy, and
// the key, SignedInfo and signature that the floors use directly. The order in the constructor
// matters, as each step uses results of earlier ones.
struct Ambiente {
  Ambiente() {
    std::string modelo = (std::filesystem::temp_directory_path() / "morvela-bench-dfe-XXXXXX").string();
    // mkdtemp replaces the X characters inside the buffer it is given, hence a writable string;
    // the resulting path is copied into pasta.
    pasta = mkdtemp(modelo.data());
    const auto pki = testpki::GerarPki(pasta);
    ssl.SetArquivoPFX(pki.clientePfx);
    ssl.SetSenha(pki.senha);
    ssl.CarregarCertificado();  // once, as the checkout does for the whole run
    nota = testpki::NfceExemplo({.itens = 100});
    assinada = ssl.Assinar(nota, "NFe", "infNFe");
    chave = ChavePrivada(pki.clientePfx, pki.senha);
    const auto ini = assinada.find("<SignedInfo");
    const auto fim = assinada.find("</SignedInfo>");
    if (ini == std::string::npos || fim == std::string::npos) throw std::runtime_error("no SignedInfo");
    // 13 is the length of the closing tag, so the cut includes it. Both positions are checked
    // first, since npos would make this arithmetic wrap.
    signedInfo = assinada.substr(ini, fim + 13 - ini);
    assinatura = AssinarRsaSha1(signedInfo);
  }
  ~Ambiente() {
    EVP_PKEY_free(chave);
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code e;
    std::filesystem::remove_all(pasta, e);
  }
  // Reads the key straight from the PFX with OpenSSL for use by the floors. The caller owns the
  // returned key and must free it, as the destructor does; the certificate that comes with it is
  // not needed and is released here.
  static EVP_PKEY* ChavePrivada(const std::string& pfx, const std::string& senha) {
    FILE* f = std::fopen(pfx.c_str(), "rb");
    if (!f) throw std::runtime_error("pfx not opened");
    PKCS12* p12 = d2i_PKCS12_fp(f, nullptr);
    std::fclose(f);
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    if (!p12 || !PKCS12_parse(p12, senha.c_str(), &key, &cert, nullptr)) throw std::runtime_error("pfx not read");
    X509_free(cert);
    PKCS12_free(p12);
    return key;
  }
  // Signs in two calls: the first, with a null buffer, only asks for the largest possible size,
  // and the second writes the signature and sets n to its real length, to which the vector is then
  // cut. For an RSA-2048 key that is 256 bytes. The context is made anew on each call, so its
  // set-up is part of the floor.
  std::vector<unsigned char> AssinarRsaSha1(const std::string& texto) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::size_t n = 0;
    EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, chave);
    EVP_DigestSign(ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(texto.data()), texto.size());
    std::vector<unsigned char> sig(n);
    EVP_DigestSign(ctx, sig.data(), &n, reinterpret_cast<const unsigned char*>(texto.data()), texto.size());
    EVP_MD_CTX_free(ctx);
    sig.resize(n);
    return sig;
  }
  // The private key object also holds the public half, so chave serves here too. Only 1 means a
  // match; 0 is a mismatch and errors may be negative, so testing for nonzero would accept them.
  bool VerificarRsaSha1(const std::string& texto, const std::vector<unsigned char>& sig) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestVerifyInit(ctx, nullptr, EVP_sha1(), nullptr, chave);
    const int r = EVP_DigestVerify(ctx, sig.data(), sig.size(), reinterpret_cast<const unsigned char*>(texto.data()),
                                   texto.size());
    EVP_MD_CTX_free(ctx);
    return r == 1;
  }
  static std::string Sha1(const std::string& texto) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(texto.data(), texto.size(), md, &n, EVP_sha1(), nullptr);
    // The digest is 20 raw bytes that may include zeros, so the length is passed explicitly.
    return std::string(reinterpret_cast<char*>(md), n);
  }
  std::string pasta;
  dfe::TDFeSSL ssl;
  std::string nota, assinada, signedInfo;
  EVP_PKEY* chave = nullptr;
  std::vector<unsigned char> assinatura;
};

// Built on the first call, which each benchmark makes before its loop, so key generation and the
// first signing are not timed. The static lives until the program exits, when the folder is
// removed.
Ambiente& A() {
  static Ambiente ambiente;
  return ambiente;
}

void BM_AssinarNfce100Itens(benchmark::State& state) {
  auto& a = A();
  for (auto _ : state) benchmark::DoNotOptimize(a.ssl.Assinar(a.nota, "NFe", "infNFe"));
  state.counters["bytes"] = static_cast<double>(a.nota.size());
}

void BM_AssinarNfce100Itens_Floor(benchmark::State& state) {
  auto& a = A();
  for (auto _ : state) {
    if (!bench::SaxParse(a.nota)) state.SkipWithError("not parsed");
    // The whole note is hashed, while the SignedInfo signed next was cut out in advance, so
    // neither finding nor building it counts in the floor.
    benchmark::DoNotOptimize(Ambiente::Sha1(a.nota));
    benchmark::DoNotOptimize(a.AssinarRsaSha1(a.signedInfo));
  }
}

void BM_VerificarNfce100Itens(benchmark::State& state) {
  auto& a = A();
  std::string erro;
  for (auto _ : state) {
    if (!a.ssl.VerificarAssinatura(a.assinada, erro, "infNFe")) state.SkipWithError(erro.c_str());
  }
}

void BM_VerificarNfce100Itens_Floor(benchmark::State& state) {
  auto& a = A();
  for (auto _ : state) {
    if (!bench::SaxParse(a.assinada)) state.SkipWithError("not parsed");
    // Parses the signed text but hashes the unsigned one, as the signature element is not part of
    // the digested content. The hash is computed for its cost only; the check below alone decides
    // the outcome.
    benchmark::DoNotOptimize(Ambiente::Sha1(a.nota));
    if (!a.VerificarRsaSha1(a.signedInfo, a.assinatura)) state.SkipWithError("signature not verified");
  }
}

void BM_ValidarSchemaNfce100Itens(benchmark::State& state) {
  auto& a = A();
  const std::string schema = std::string(testsupport::PastaSchemas()) + "/PL_009_V4/nfe_v4.00.xsd";
  std::string msg;
  for (auto _ : state) {
    if (!a.ssl.Validar(a.assinada, schema, msg)) state.SkipWithError(msg.c_str());
  }
}

void BM_ValidarSchemaNfce100Itens_Floor(benchmark::State& state) {
  auto& a = A();
  // Static because the library may call this function several times while it settles the iteration
  // count; the schema is compiled once, outside the loop, and only parsing and validation are
  // timed.
  static xmlSchemaPtr schema =
      bench::CompiledSchema(std::string(testsupport::PastaSchemas()) + "/PL_009_V4/nfe_v4.00.xsd");
  for (auto _ : state)
    if (!bench::ParseAndValidate(schema, a.assinada)) state.SkipWithError("invalid document");
}

void BM_HashQrCodeOffline(benchmark::State& state) {
  auto& a = A();
  // The text must stay identical to the floor's, or the two figures would no longer cover the same
  // input.
  const std::string texto = "43240311222333000181650010000001239123456789|3|2|15|137.00|2|12345678909";
  for (auto _ : state)
    benchmark::DoNotOptimize(a.ssl.CalcHash(texto, dfe::TSSLDgst::dgstSHA1, dfe::TSSLHashOutput::outBase64, true));
}

void BM_HashQrCodeOffline_Floor(benchmark::State& state) {
  auto& a = A();
  const std::string texto = "43240311222333000181650010000001239123456789|3|2|15|137.00|2|12345678909";
  // A 256-byte signature becomes 344 Base64 characters plus a terminating zero, 345 bytes in all,
  // which fits. EVP_EncodeBlock adds no line breaks.
  unsigned char b64[512];
  for (auto _ : state) {
    const std::vector<unsigned char> sig = a.AssinarRsaSha1(texto);
    benchmark::DoNotOptimize(EVP_EncodeBlock(b64, sig.data(), static_cast<int>(sig.size())));
  }
}

// The group's benchmarks, registered only when the group is chosen.
void Registra() {
  // Signing and verifying run five times and report only the aggregates, such as mean and
  // deviation; the schema and hash figures further down use the library's default repetitions. A
  // figure and its floor share the same settings.
  BENCHMARK(BM_AssinarNfce100Itens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
  BENCHMARK(BM_AssinarNfce100Itens_Floor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
  BENCHMARK(BM_VerificarNfce100Itens)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
  BENCHMARK(BM_VerificarNfce100Itens_Floor)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
  BENCHMARK(BM_ValidarSchemaNfce100Itens)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_ValidarSchemaNfce100Itens_Floor)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_HashQrCodeOffline)->Unit(benchmark::kMicrosecond);
  BENCHMARK(BM_HashQrCodeOffline_Floor)->Unit(benchmark::kMicrosecond);
}

}  // namespace bench_dfe

MORVELA_BENCH_GROUP(bench_dfe);
