/*
 * Issues a small certificate hierarchy with OpenSSL and writes it to a folder as PEM and PKCS#12
 * files. GerarPki drives it: it makes the keys, has Emitir sign the CA first and then the server
 * and client certificates with the CA's key, saves them, and returns the paths, password and
 * serials. A failed key, extension, signature, PKCS#12 build or file opening raises
 * std::runtime_error, which leaves the files already written in place.
 */
#include "dfe-test-support/TestPki.h"

#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "dfe-test-support/TestRsaKey.h"
#include "platform/dfe/OpenSslSupport.h"

namespace morvela::testpki {
namespace {

using dfe::EvpPkeyPtr;
using dfe::X509Ptr;

// Never returns, so callers may use the pointer they have just tested without a second check.
[[noreturn]] void Falhar(const std::string& oque) { throw std::runtime_error(oque + ": " + dfe::ErrosOpenSsl()); }

EvpPkeyPtr ChaveEc() {
  EvpPkeyPtr k(EVP_EC_gen("P-256"));
  if (!k) Falhar("EVP_EC_gen");
  return k;
}

// What varies between certificates. The two day counts are relative to the moment of issue, so a
// negative one lies in the past. GerarPki fills this by position, so the order of the fields
// matters.
struct Emissao {
  std::string subject;  // "/C=BR/O=.../CN=..."
  long serial = 1;
  long diasInicio = -1;
  long diasFim = 365;
  bool ca = false;
  bool servidor = false;
  std::string san;  // subjectAltName text, empty for none
};

// The context needs both certificates: "hash" is computed from the subject's public key, while
// "keyid:always" copies the issuer's subject key identifier.
void AdicionarExtensao(X509* cert, X509* emissor, int nid, const std::string& valor) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, emissor, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor.c_str());
  if (ext == nullptr) Falhar("extensão " + valor);
  // X509_add_ext stores a copy, so the extension made here is still ours to free.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A null emissor makes a self-signed certificate. emissor and chaveEmissor must be given together,
// or the issuer name and the signature would not belong to the same CA.
X509Ptr Emitir(const Emissao& e, EVP_PKEY* chave, X509* emissor, EVP_PKEY* chaveEmissor) {
  X509Ptr cert(X509_new());
  // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), e.serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), e.diasInicio * 86400L);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), e.diasFim * 86400L);
  X509_set_pubkey(cert.get(), chave);
  X509_NAME* nome = X509_get_subject_name(cert.get());
  // "/K=V/K=V" → entries
  std::string resto = e.subject;
  // Each turn drops the leading slash and takes the text up to the next one: "/C=BR/O=Outra"
  // yields "C=BR" and leaves "/O=Outra". A value therefore cannot contain a slash. Entries are
  // appended as separate components, which keeps repeated OUs in their order.
  while (!resto.empty()) {
    resto.erase(0, 1);
    const auto fim = resto.find('/');
    const std::string par = resto.substr(0, fim);
    resto = fim == std::string::npos ? std::string() : resto.substr(fim);
    const auto igual = par.find('=');
    X509_NAME_add_entry_by_txt(nome, par.substr(0, igual).c_str(), MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(par.substr(igual + 1).c_str()), -1, -1, 0);
  }
  // For a self-signed certificate the subject filled in above also serves as issuer, so this must
  // come after the loop.
  X509* assinante = emissor ? emissor : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(assinante));
  if (e.ca) {
    AdicionarExtensao(cert.get(), assinante, NID_basic_constraints, "critical,CA:TRUE");
    AdicionarExtensao(cert.get(), assinante, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AdicionarExtensao(cert.get(), assinante, NID_basic_constraints, "critical,CA:FALSE");
    AdicionarExtensao(cert.get(), assinante, NID_key_usage,
                      e.servidor ? "critical,digitalSignature,keyEncipherment"
                                 : "critical,digitalSignature,nonRepudiation,keyEncipherment");
    AdicionarExtensao(cert.get(), assinante, NID_ext_key_usage,
                      e.servidor ? "serverAuth" : "clientAuth,emailProtection");
  }
  AdicionarExtensao(cert.get(), assinante, NID_subject_key_identifier, "hash");
  // This reads the issuer's subject key identifier, which exists because each issuer was itself
  // made by Emitir with the line above.
  if (emissor) AdicionarExtensao(cert.get(), assinante, NID_authority_key_identifier, "keyid:always");
  if (!e.san.empty()) AdicionarExtensao(cert.get(), assinante, NID_subject_alt_name, e.san);
  // The signature covers every field and extension, so it has to come last.
  if (X509_sign(cert.get(), chaveEmissor ? chaveEmissor : chave, EVP_sha256()) <= 0) Falhar("X509_sign");
  return cert;
}

FILE* Abrir(const std::string& caminho) {
  FILE* f = std::fopen(caminho.c_str(), "wb");
  if (!f) throw std::runtime_error("não foi possível gravar " + caminho);
  return f;
}

void GravarCertPem(const std::string& caminho, X509* cert) {
  FILE* f = Abrir(caminho);
  PEM_write_X509(f, cert);
  std::fclose(f);
}

// With no cipher given, the key is written unencrypted and the password of the PKCS#12 files does
// not apply to it.
void GravarChavePem(const std::string& caminho, EVP_PKEY* chave) {
  FILE* f = Abrir(caminho);
  PEM_write_PrivateKey(f, chave, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(f);
}

struct Pkcs12Free {
  void operator()(PKCS12* p) const { PKCS12_free(p); }
};

// With cert given, OpenSSL checks that it matches the key and links both by a key id. With cert
// null there is no such link or friendly name, and the certificates are just those of cadeia, in
// that order. A zero algorithm id selects OpenSSL's default.
void GravarPfx(const std::string& caminho, const std::string& senha, EVP_PKEY* chave, X509* cert,
               const std::vector<X509*>& cadeia, int nidChave, int nidCert) {
  // The stack only borrows the certificates: sk_X509_free releases the stack and leaves them to
  // their owners.
  STACK_OF(X509)* pilha = sk_X509_new_null();
  for (X509* x : cadeia) sk_X509_push(pilha, x);
  std::unique_ptr<PKCS12, Pkcs12Free> p12(
      PKCS12_create(senha.c_str(), cert ? "cliente" : nullptr, chave, cert, pilha, nidChave, nidCert, 2048, 1, 0));
  sk_X509_free(pilha);
  if (!p12) Falhar("PKCS12_create " + caminho);
  FILE* f = Abrir(caminho);
  i2d_PKCS12_fp(f, p12.get());
  std::fclose(f);
}

// OpenSSL allocates the text, so it is copied before OPENSSL_free. Digits come in whole bytes: a
// serial of 2 would read "02".
std::string SerieHex(X509* cert) {
  BIGNUM* bn = ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr);
  char* hex = BN_bn2hex(bn);
  std::string s = hex;
  OPENSSL_free(hex);
  BN_free(bn);
  return s;
}

}  // namespace

PkiTeste GerarPki(const std::string& pasta, const std::string& senha, const std::string& cnpj) {
  dfe::GarantirProvedoresOpenSsl();  // RC2-40 needs the legacy provider
  std::filesystem::create_directories(pasta);
  const auto caminho = [&](const char* nome) { return (std::filesystem::path(pasta) / nome).string(); };
  PkiTeste pki;
  pki.pasta = pasta;
  pki.senha = senha;
  pki.cnpj = cnpj;

  EvpPkeyPtr chaveCa = ChaveEc();
  X509Ptr ca = Emitir({"/C=BR/O=ICP-Brasil/OU=Teste/CN=AC Teste Morvela", 1, -1, 3650, true, false, ""}, chaveCa.get(),
                      nullptr, nullptr);
  EvpPkeyPtr chaveServidor = ChaveEc();
  X509Ptr servidor =
      Emitir({"/C=BR/O=Receita Teste/CN=localhost", 2, -1, 365, false, true, "DNS:localhost,IP:127.0.0.1"},
             chaveServidor.get(), ca.get(), chaveCa.get());
  EvpPkeyPtr chaveOutraCa = ChaveEc();
  X509Ptr outraCa =
      Emitir({"/C=BR/O=Outra/CN=AC Desconhecida", 1, -1, 3650, true, false, ""}, chaveOutraCa.get(), nullptr, nullptr);

  // The three client certificates share this key and the subject, so only serial and validity tell
  // them apart. Their serials need more than 32 bits and so rely on a 64-bit long.
  EvpPkeyPtr chaveCliente = ChaveRsaDeTeste();
  const std::string subjectCliente = "/C=BR/O=ICP-Brasil/OU=AC Teste Morvela/OU=PJ A1/CN=EMPRESA TESTE LTDA:" + cnpj;
  const std::string san = "otherName:2.16.76.1.3.3;OCTETSTRING:" + cnpj + ",email:fiscal@empresa-teste.com.br";
  X509Ptr cliente = Emitir({subjectCliente, 0x1A2B3C4D5E6FL, -1, 365, false, false, san}, chaveCliente.get(), ca.get(),
                           chaveCa.get());
  // Valid from 400 days ago until yesterday, so it is expired from the moment it is made.
  X509Ptr vencido = Emitir({subjectCliente, 0x2B3C4D5E6F70L, -400, -1, false, false, san}, chaveCliente.get(), ca.get(),
                           chaveCa.get());
  X509Ptr futuro =
      Emitir({subjectCliente, 0x3C4D5E6F7081L, 2, 365, false, false, san}, chaveCliente.get(), ca.get(), chaveCa.get());

  pki.caPem = caminho("ca.pem");
  pki.caChave = caminho("ca-key.pem");
  pki.servidorPem = caminho("servidor.pem");
  pki.servidorChave = caminho("servidor-key.pem");
  pki.outraCaPem = caminho("outra-ca.pem");
  pki.clientePfx = caminho("cliente.pfx");
  pki.clienteVencidoPfx = caminho("cliente-vencido.pfx");
  pki.clienteFuturoPfx = caminho("cliente-futuro.pfx");
  pki.clienteRc2Pfx = caminho("cliente-rc2.pfx");
  GravarCertPem(pki.caPem, ca.get());
  GravarChavePem(pki.caChave, chaveCa.get());
  GravarCertPem(pki.servidorPem, servidor.get());
  GravarChavePem(pki.servidorChave, chaveServidor.get());
  // Only the certificate of this CA is kept; its key is never written.
  GravarCertPem(pki.outraCaPem, outraCa.get());
  GravarPfx(pki.clientePfx, senha, chaveCliente.get(), cliente.get(), {ca.get()}, 0, 0);
  GravarPfx(pki.clienteVencidoPfx, senha, chaveCliente.get(), vencido.get(), {ca.get()}, 0, 0);
  GravarPfx(pki.clienteFuturoPfx, senha, chaveCliente.get(), futuro.get(), {ca.get()}, 0, 0);
  // The holder goes in the chain after the CA, with cert null, so a reader must find the
  // certificate that matches the key instead of taking the first one.
  GravarPfx(pki.clienteRc2Pfx, senha, chaveCliente.get(), nullptr, {ca.get(), cliente.get()},
            NID_pbe_WithSHA1And3_Key_TripleDES_CBC, NID_pbe_WithSHA1And40BitRC2_CBC);
  pki.serieCliente = SerieHex(cliente.get());
  pki.serieClienteVencido = SerieHex(vencido.get());
  pki.serieClienteFuturo = SerieHex(futuro.get());
  return pki;
}

}  // namespace morvela::testpki
