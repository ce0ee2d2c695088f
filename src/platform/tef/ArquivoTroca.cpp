/*
 * Writes, reads and masks the exchange's fields, held as an ordered list of code and value pairs.
 * Texto checks each field before it is written, and Le parses a file that may still be growing, so
 * it tells a cut text from a malformed one. TextoParaLog is the form meant for logs, built on the
 * same list.
 */
#include "platform/tef/ArquivoTroca.h"

#include "platform/tef/TEFTipos.h"

namespace morvela::tef {

namespace {

bool Digito(char c) { return c >= '0' && c <= '9'; }

bool CodigoValido(std::string_view c) {
  if (c.size() != 7 || c[3] != '-') return false;
  for (std::size_t i = 0; i < 7; ++i)
    if (i != 3 && !Digito(c[i])) return false;
  return true;
}

// Fields whose values never reach a log: receipt lines, card number, track and PIN data, the
// provider's free texts that may echo them, and the answers typed at its prompts or on the PIN
// pad.
bool CampoSigiloso(std::string_view codigo) {
  // Only the first three digits decide, so all fields of a group are hidden together.
  const std::string_view grupo = codigo.substr(0, 3);
  return grupo == "029" || grupo == "711" || grupo == "713" || grupo == "740" || grupo == "741" || grupo == "742" ||
         grupo == "743" || grupo == "903" || grupo == "958";
}

}  // namespace

void ArquivoTroca::Define(std::string_view codigo, std::string_view valor) {
  // A repeated code replaces the value and keeps its first position in the written file.
  for (auto& [c, v] : campos_)
    if (c == codigo) {
      v = valor;
      return;
    }
  campos_.emplace_back(std::string(codigo), std::string(valor));
}

std::string ArquivoTroca::Valor(std::string_view codigo) const {
  for (const auto& [c, v] : campos_)
    if (c == codigo) return v;
  return {};
}

bool ArquivoTroca::Tem(std::string_view codigo) const {
  for (const auto& [c, v] : campos_)
    if (c == codigo) return true;
  return false;
}

std::string ArquivoTroca::Texto() const {
  std::string t;
  for (const auto& [c, v] : campos_) {
    // One bad field raises and no text is returned, so the caller never gets a partial file.
    if (!CodigoValido(c)) throw ErroTEF("Campo TEF inválido: " + c);
    for (char ch : v)
      if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7E)
        throw ErroTEF("Valor inválido no campo TEF " + c);
    t += c + " = " + v + "\r\n";
  }
  t += "999-999 = 0\r\n";
  return t;
}

ArquivoTroca::Leitura ArquivoTroca::Le(std::string_view texto, ArquivoTroca& saida, std::string& erro) {
  // Fields gather in a local, so `saida` changes only on Completo.
  ArquivoTroca lido;
  std::size_t pos = 0;
  int numero = 0;
  while (pos < texto.size()) {
    std::size_t fim = texto.find('\n', pos);
    // A last line without a line break may be half written, so a fault in it means Incompleto; the
    // same fault in a finished line means Invalido.
    const bool ultimaSemQuebra = fim == std::string_view::npos;
    std::string_view linha = texto.substr(pos, ultimaSemQuebra ? std::string_view::npos : fim - pos);
    pos = ultimaSemQuebra ? texto.size() : fim + 1;
    ++numero;
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    if (linha.empty()) continue;
    const std::size_t igual = linha.find('=');
    if (igual == std::string_view::npos) {
      if (ultimaSemQuebra) return Leitura::Incompleto;  // cut while being written
      erro = "linha " + std::to_string(numero) + " sem '='";
      return Leitura::Invalido;
    }
    std::string_view codigo = linha.substr(0, igual);
    while (!codigo.empty() && codigo.back() == ' ') codigo.remove_suffix(1);
    std::string_view valor = linha.substr(igual + 1);
    // One space belongs to the " = " separator; further spaces are part of the value.
    if (!valor.empty() && valor.front() == ' ') valor.remove_prefix(1);
    if (!CodigoValido(codigo)) {
      if (ultimaSemQuebra) return Leitura::Incompleto;
      erro = "linha " + std::to_string(numero) + " com campo inválido";
      return Leitura::Invalido;
    }
    // The end line's value is not looked at, and whatever follows it is ignored.
    if (codigo == "999-999") {
      saida = std::move(lido);
      return Leitura::Completo;
    }
    // A well-formed last line without its break is also kept here, but the loop then ends and the
    // result is still Incompleto.
    if (!lido.Tem(codigo)) lido.campos_.emplace_back(std::string(codigo), std::string(valor));
  }
  return Leitura::Incompleto;
}

std::string MascaraNumerosCartao(std::string_view texto) {
  std::string r(texto);
  std::size_t i = 0;
  while (i < r.size()) {
    if (!Digito(r[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < r.size() && Digito(r[j])) ++j;
    // Of 16 digits the first 12 become '*'; a run of 11 stays as it is. The minimum of 12 also
    // keeps `j - 4` above `i`.
    if (j - i >= 12)
      for (std::size_t k = i; k < j - 4; ++k) r[k] = '*';
    i = j;
  }
  return r;
}

std::string ArquivoTroca::TextoParaLog() const {
  std::string t;
  for (const auto& [c, v] : campos_) {
    if (!t.empty()) t += " | ";
    // A hidden field still shows its code, so the log tells that it was present.
    t += c + " = " + (CampoSigiloso(c) ? std::string("***") : MascaraNumerosCartao(v));
  }
  return t;
}

}  // namespace morvela::tef
