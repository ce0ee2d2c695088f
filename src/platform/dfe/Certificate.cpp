#include "platform/dfe/Certificate.h"
#include "platform/types/Clock.h"

#include <openssl/asn1.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <iterator>

#include "platform/dfe/DFeExceptions.h"
#include "platform/types/Digits.h"
#include "platform/types/DocumentNumbers.h"

namespace morvela::dfe {
namespace {

struct Pkcs12Free {
  void operator()(PKCS12* p) const { PKCS12_free(p); }
};
struct GeneralNamesFree {
  void operator()(GENERAL_NAMES* p) const { GENERAL_NAMES_free(p); }
};

constexpr const char* kOidCnpj = "2.16.76.1.3.3";

std::string NomeComoTexto(const X509_NAME* nome) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  constexpr unsigned long kFlags =
      XN_FLAG_SEP_COMMA_PLUS | XN_FLAG_DN_REV | XN_FLAG_FN_SN | ASN1_STRFLGS_UTF8_CONVERT | ASN1_STRFLGS_ESC_CTRL;
  X509_NAME_print_ex(bio.get(), nome, 0, kFlags);
  char* dados = nullptr;
  const long n = BIO_get_mem_data(bio.get(), &dados);
  return std::string(dados, static_cast<size_t>(n));
}

// The CPF or CNPJ (numeric or alphanumeric) a text holds, separators dropped
// and letters in upper case; empty when it holds anything else.
std::string DocumentoDe(std::string_view texto) {
  auto s = docs::SemSeparadores(texto);
  if (!s) return {};
  if (s->size() == 11 && text::AllDigits(*s)) return *s;
  if (s->size() == 14 && text::IsDigit((*s)[12]) && text::IsDigit((*s)[13])) return *s;
  return {};
}

Certificado::Instante ParaInstante(const ASN1_TIME* tempo) {
  std::tm tm{};
  if (tempo == nullptr || ASN1_TIME_to_tm(tempo, &tm) != 1) return {};
  return std::chrono::system_clock::from_time_t(timegm(&tm));
}

std::string TextoAsn1(const ASN1_TYPE* valor) {
  if (valor == nullptr) return {};
  switch (valor->type) {
    case V_ASN1_OCTET_STRING:
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_UTF8STRING:
    case V_ASN1_IA5STRING:
    case V_ASN1_VISIBLESTRING: {
      const ASN1_STRING* s = valor->value.asn1_string;
      return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                         static_cast<size_t>(ASN1_STRING_length(s)));
    }
    default: return {};
  }
}

std::string NomeComumDe(X509* cert) {
  const X509_NAME* nome = X509_get_subject_name(cert);
  const int pos = X509_NAME_get_index_by_NID(nome, NID_commonName, -1);
  if (pos < 0) return {};
  const ASN1_STRING* dado = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(nome, pos));
  unsigned char* utf8 = nullptr;
  const int n = ASN1_STRING_to_UTF8(&utf8, dado);
  if (n < 0) return {};
  std::string texto(reinterpret_cast<char*>(utf8), static_cast<size_t>(n));
  OPENSSL_free(utf8);
  return texto;
}

}  // namespace

Certificado Certificado::DePkcs12(std::string_view bytes, const std::string& senha, const std::string& origem) {
  GarantirProvedoresOpenSsl();
  ERR_clear_error();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::unique_ptr<PKCS12, Pkcs12Free> p12(d2i_PKCS12(nullptr, &p, static_cast<long>(bytes.size())));
  if (!p12) {
    ERR_clear_error();
    throw EPdkDFeException("Arquivo de certificado inválido (não é um PKCS#12): " + origem);
  }
  // An empty password may be stored as "no password" or as the empty text; try both, as OpenSSL does.
  const char* pass = senha.c_str();
  if (!PKCS12_verify_mac(p12.get(), pass, -1)) {
    if (senha.empty() && PKCS12_verify_mac(p12.get(), nullptr, 0)) {
      pass = nullptr;
    } else {
      ERR_clear_error();
      throw EPdkDFeException("Senha do certificado inválida: " + origem);
    }
  }
  EVP_PKEY* chave = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* outros = nullptr;
  if (!PKCS12_parse(p12.get(), pass, &chave, &cert, &outros)) {
    throw EPdkDFeException("Erro ao abrir o certificado " + origem + ": " + ErrosOpenSsl());
  }
  Certificado c;
  c.chave_.reset(chave);
  std::vector<X509Ptr> todos;
  if (cert) todos.emplace_back(cert);
  if (outros) {
    while (sk_X509_num(outros) > 0) todos.emplace_back(sk_X509_shift(outros));
    sk_X509_free(outros);
  }
  if (!c.chave_) throw EPdkDFeExceptionNoPrivateKey("Certificado sem chave privada: " + origem);
  // The certificate of the key, wherever it stands in the file; the rest is the chain.
  for (auto& x : todos) {
    if (!c.cert_ && X509_check_private_key(x.get(), c.chave_.get()) == 1) {
      c.cert_ = std::move(x);
    }
  }
  ERR_clear_error();
  if (!c.cert_) throw EPdkDFeException("Certificado da chave privada não encontrado no arquivo: " + origem);
  for (auto& x : todos)
    if (x) c.cadeia_.push_back(std::move(x));
  return c;
}

Certificado Certificado::DeArquivoPkcs12(const std::string& caminho, const std::string& senha) {
  std::ifstream arquivo(caminho, std::ios::binary);
  if (!arquivo) throw EPdkDFeException("Arquivo do certificado não encontrado: " + caminho);
  const std::string bytes((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
  return DePkcs12(bytes, senha, caminho);
}

std::string Certificado::NumeroSerie() const {
  const ASN1_INTEGER* serial = X509_get0_serialNumber(cert_.get());
  BIGNUM* bn = ASN1_INTEGER_to_BN(serial, nullptr);
  if (bn == nullptr) return {};
  char* hex = BN_bn2hex(bn);
  std::string texto = hex ? hex : "";
  OPENSSL_free(hex);
  BN_free(bn);
  return NormalizarNumeroSerie(texto);
}

std::string Certificado::SubjectName() const { return NomeComoTexto(X509_get_subject_name(cert_.get())); }
std::string Certificado::IssuerName() const { return NomeComoTexto(X509_get_issuer_name(cert_.get())); }

std::string Certificado::CommonName() const { return NomeComumDe(cert_.get()); }

std::string Certificado::RazaoSocial() const {
  std::string cn = CommonName();
  const auto pos = cn.rfind(':');
  if (pos != std::string::npos && !DocumentoDe(cn.substr(pos + 1)).empty()) cn.resize(pos);
  return cn;
}

std::string Certificado::CNPJ() const { return CnpjDoCertificado(cert_.get()); }

std::string CnpjDoCertificado(X509* cert) {
  std::unique_ptr<GENERAL_NAMES, GeneralNamesFree> nomes(
      static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr)));
  if (nomes) {
    ASN1_OBJECT* oid = OBJ_txt2obj(kOidCnpj, 1);
    std::string achado;
    for (int i = 0; i < sk_GENERAL_NAME_num(nomes.get()) && achado.empty(); ++i) {
      const GENERAL_NAME* nome = sk_GENERAL_NAME_value(nomes.get(), i);
      if (nome->type != GEN_OTHERNAME) continue;
      if (OBJ_cmp(nome->d.otherName->type_id, oid) != 0) continue;
      // the CNPJ's own field holds the 14 characters, letters and all
      const std::string texto = TextoAsn1(nome->d.otherName->value);
      const std::string cnpj = DocumentoDe(texto.substr(0, std::min<std::size_t>(texto.size(), 14)));
      if (cnpj.size() == 14) achado = cnpj;
    }
    ASN1_OBJECT_free(oid);
    if (!achado.empty()) return achado;
  }
  const std::string cn = NomeComumDe(cert);
  const auto pos = cn.rfind(':');
  if (pos != std::string::npos) {
    const std::string cnpj = DocumentoDe(cn.substr(pos + 1));
    if (cnpj.size() == 14) return cnpj;
  }
  return {};
}

Certificado::Instante Certificado::DataInicio() const { return ParaInstante(X509_get0_notBefore(cert_.get())); }
Certificado::Instante Certificado::DataVenc() const { return ParaInstante(X509_get0_notAfter(cert_.get())); }

std::string Certificado::DerBase64() const {
  unsigned char* der = nullptr;
  const int n = i2d_X509(cert_.get(), &der);
  if (n <= 0) return {};
  std::string texto = Base64Codificar(std::string_view(reinterpret_cast<char*>(der), static_cast<size_t>(n)));
  OPENSSL_free(der);
  return texto;
}

std::string NormalizarNumeroSerie(std::string_view serie) {
  std::string texto;
  bool hexadecimal = true;
  for (char c : serie) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) hexadecimal = false;
    texto += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (!hexadecimal) return texto;  // not a serial number ("NÃO INSTALADO"): matches nothing
  const auto primeiro = texto.find_first_not_of('0');
  if (primeiro == std::string::npos) return texto.empty() ? texto : "0";
  return texto.substr(primeiro);
}

std::string FormatarData(Certificado::Instante instante) { return clock::Format(clock::ToLocal(instante), "%d/%m/%Y"); }

}  // namespace morvela::dfe
