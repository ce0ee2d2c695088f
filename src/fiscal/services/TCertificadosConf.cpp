/*
 * Stores the certificate settings and passes them on to the signing layer. The text setters share
 * one pattern: return if nothing changed, store the value, then forward it if a layer is attached
 * to the tree. The password is the exception in storage, being kept masked under a key that
 * SetSenha renews and Senha uses to unmask.
 */
#include "fiscal/services/TCertificadosConf.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "fiscal/services/TConfiguracoesNFe.h"
#include "platform/types/Clock.h"

namespace morvela::fiscal {
namespace {

// Combines each byte with the key byte at the same position (key repeated); a byte equal to its key byte stays
// as it is, so no zero byte appears. The same step unmasks.
std::string Mascarar(const std::string& valor, const std::string& chave) {
  // With no key there is nothing to combine, which is the state before the first SetSenha, when
  // Senha returns an empty text.
  if (chave.empty()) return valor;
  std::string out = valor;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char k = chave[i % chave.size()];
    // With key byte '1' (0x31), 'A' (0x41) becomes 0x70 and the second pass gives 0x41 again,
    // while '1' stays '1'. The round trip holds for text without zero bytes.
    if (out[i] != k) out[i] = static_cast<char>(out[i] ^ k);
  }
  return out;
}

// The time of day as nine digits, hours to milliseconds: 3723004 ms gives "010203004". It is never
// empty, which SetSenha relies on.
std::string ChaveDoMomento() {
  using namespace std::chrono;
  const auto agora = morvela::clock::Now();
  const auto ms = duration_cast<milliseconds>(agora.time_since_epoch()).count() % (24LL * 3600 * 1000);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02lld%02lld%02lld%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
  return buf;
}

}  // namespace

void TCertificadosConf::SetURLPFX(const std::string& value) {
  if (value == fURLPFX) return;
  fURLPFX = value;
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetURLPFX(value);
}
void TCertificadosConf::SetArquivoPFX(const std::string& value) {
  if (value == fArquivoPFX) return;
  fArquivoPFX = value;
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetArquivoPFX(value);
}
void TCertificadosConf::SetDadosPFX(const std::string& value) {
  if (value == fDadosPFX) return;
  fDadosPFX = value;
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetDadosPFX(value);
}

void TCertificadosConf::SetNumeroSerie(const std::string& value) {
  std::string s;
  for (char c : value)
    if (c != ' ') s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The loop dropped blanks everywhere, but tabs and line breaks are removed only at the ends. "
  // 0a 1b" followed by a line break becomes "0A1B".
  auto b = s.find_first_not_of(" \t\r\n");
  s = b == std::string::npos ? std::string{} : s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
  // Compared after normalising, so the same number typed with other spacing or case is not
  // forwarded again.
  if (s == fNumeroSerie) return;
  fNumeroSerie = s;
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetNumeroSerie(s);
}

std::string TCertificadosConf::Senha() const { return Mascarar(fSenhaMascarada, fChaveMascara); }

void TCertificadosConf::SetSenha(const std::string& value) {
  // Masks the candidate with the current key to compare it with the stored form. An empty key
  // means no password was set yet, so the first call goes through even for an empty text.
  if (!fChaveMascara.empty() && Mascarar(value, fChaveMascara) == fSenhaMascarada) return;
  fChaveMascara = ChaveDoMomento();
  fSenhaMascarada = Mascarar(value, fChaveMascara);
  if (auto* ssl = fpConfiguracoes.SSL()) ssl->SetSenha(value);
}

void TCertificadosConf::Assign(const TCertificadosConf& de) {
  SetURLPFX(de.URLPFX());
  SetArquivoPFX(de.ArquivoPFX());
  SetDadosPFX(de.DadosPFX());
  SetNumeroSerie(de.NumeroSerie());
  // Goes through the clear value because the two objects have different keys; a changed password
  // is masked again under a new one here.
  SetSenha(de.Senha());
  SetVerificarValidade(de.VerificarValidade());
}

}  // namespace morvela::fiscal
