/*
 * Builds, checks and takes apart the 44-character access key of a fiscal document.
 * GerarChaveAcesso joins fixed-width fields into 43 characters and appends their check digit;
 * ChaveAcessoValida tests such a key, and the Extrair functions cut out single fields by 1-based
 * places. The readers first pass their text through ExtrairChaveAcesso, so a prefix before the
 * digits is tolerated. The places they read must stay in step with the order and widths
 * GerarChaveAcesso writes.
 */
#include "fiscal/document/AccessKey.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "fiscal/document/DocumentValidator.h"
#include "fiscal/document/FieldUtils.h"
#include "fiscal/document/PdkException.h"
#include "platform/types/Digits.h"

namespace morvela::fiscal {

namespace {

using text::IsDigit;
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Delphi-style Copy: 1-based start, tolerant of a short text.
std::string_view Copiar(std::string_view s, std::size_t inicio, std::size_t tamanho) {
  // Start 0 is refused as well, since inicio - 1 would wrap around; a length past the end is cut
  // by substr.
  if (inicio < 1 || inicio > s.size()) return {};
  return s.substr(inicio - 1, tamanho);
}

bool TodosDigitos(std::string_view s) { return text::AllDigits(s); }

// Places 7..18 (the first twelve of the issuer's CNPJ) may hold capital
// letters; every other place of a key is a digit.
bool LetrasSoNoCNPJ(std::string_view chave) {
  for (std::size_t i = 0; i < chave.size(); ++i) {
    // Zero-based 6..17 are places 7..18. Lower case fails here, so the caller raises the letters
    // first.
    const bool podeLetra = i >= 6 && i < 18;
    if (!IsDigit(chave[i]) && !(podeLetra && chave[i] >= 'A' && chave[i] <= 'Z')) return false;
  }
  return true;
}

// The integer of an all-digit text, 0 otherwise.
std::int64_t InteiroOuZero(std::string_view s) {
  // Eighteen digits always fit in 64 bits, so stoll cannot overflow.
  if (!TodosDigitos(s) || s.size() > 18) return 0;
  return std::stoll(std::string(s));
}

[[noreturn]] void CampoInvalido(std::string_view campo, std::string_view valor, std::size_t largura) {
  throw EPdkException("Campo da chave de acesso não cabe em " + std::to_string(largura) +
                      " caracteres: " + std::string(campo) + " = \"" + std::string(valor) + "\"");
}

// The decimal text of a non-negative value left-padded with zeros to its width.
std::string Campo(std::string_view nome, std::int64_t valor, std::size_t largura) {
  std::string texto = std::to_string(valor);
  // The sign needs its own test: "-1" would fit a width of 3 and be padded to "0-1".
  if (valor < 0 || texto.size() > largura) CampoInvalido(nome, texto, largura);
  return std::string(largura - texto.size(), '0') + texto;
}

// Year (two digits) and month of a TDateTime.
std::string AAMMDaData(TDateTime data) {
  using namespace std::chrono;
  // Day 0 is 30 December 1899 and the fraction is the time of day; 45292.75 floors to 1 January
  // 2024 and gives "2401".
  const auto dias = static_cast<int>(std::floor(data));
  const year_month_day ymd{sys_days{year{1899} / December / 30} + days{dias}};
  const int ano = static_cast<int>(ymd.year());
  const int mes = static_cast<int>(static_cast<unsigned>(ymd.month()));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%02d", ((ano % 100) + 100) % 100, mes);
  return buf;
}

// Twenty digits let a window of 8 start at any of the first ten places; the last one, at index 9,
// is "01234567".
constexpr std::string_view kSequencia = "12345678901234567890";

}  // namespace

bool CodigoNumericoProibido(std::int64_t codigo, int digitos) {
  // Codes of other widths have no forbidden values.
  if (digitos != 7 && digitos != 8) return false;
  const auto n = static_cast<std::size_t>(digitos);
  for (char d = '0'; d <= '9'; ++d) {
    // The comparison is by value, so the run of zeros forbids code 0.
    if (codigo == std::stoll(std::string(n, d))) return true;
  }
  for (std::size_t i = 0; i < 10; ++i) {
    if (codigo == std::stoll(std::string(kSequencia.substr(i, n)))) return true;
  }
  return false;
}

int GerarCodigoNumerico(int numero, int digitos, const TSorteio& sorteio) {
  if (digitos < 1) digitos = 1;
  // Nine digits is the widest code whose values all fit in the int returned.
  if (digitos > 9) digitos = 9;
  std::int64_t faixa = 1;
  for (int i = 0; i < digitos; ++i) faixa *= 10;
  faixa -= 1;  // the generator's range: 10^digitos - 1 values
  std::int64_t codigo;
  do {
    codigo = Sortear(faixa, sorteio);
  } while (codigo == numero || CodigoNumericoProibido(codigo, digitos));
  return static_cast<int>(codigo);
}

std::string ExtrairChaveAcesso(std::string_view texto) {
  for (std::size_t i = 0; i + 1 < texto.size(); ++i) {
    // The key starts at the first two adjacent digits and runs to the end of the text: "NFe35..."
    // gives "35...". Trailing characters stay, and the callers' length checks then reject them.
    if (IsDigit(texto[i]) && IsDigit(texto[i + 1])) return std::string(texto.substr(i));
  }
  return {};
}

bool CalcularDigitoChaveAcesso(std::string_view texto, int& digito) {
  const std::string chave = ExtrairChaveAcesso(texto);
  // On false, digito is left untouched.
  if (chave.size() != 43) return false;
  digito = DigitoModulo11(chave, 9);
  return true;
}

std::string GerarChaveAcesso(int codigoUF, TDateTime dataEmissao, std::string_view documento, int serie, int numero,
                             int tipoEmissao, int codigoNumerico, int modelo, int digitoExtra,
                             const TSorteio& sorteio) {
  const bool comDigitoExtra = digitoExtra != -1;
  // The extra digit takes one place from the numeric code, so the body stays 43 characters either
  // way.
  const int digitosCodigo = comDigitoExtra ? 7 : 8;

  std::int64_t codigo = codigoNumerico;
  // Below -1 the code is written as zeros; -1 and 0 ask for a drawn one; a positive code is used
  // as given and must fit its width.
  if (codigoNumerico < -1)
    codigo = 0;
  else if (codigoNumerico <= 0)
    codigo = GerarCodigoNumerico(numero, digitosCodigo, sorteio);

  std::string doc;
  for (char c : documento)
    if (IsAlnum(c)) doc += Upper(c);
  if (doc.size() > 14) CampoInvalido("CNPJCPF", doc, 14);

  std::string chave;
  chave.reserve(44);
  chave += Campo("cUF", codigoUF, 2);
  chave += AAMMDaData(dataEmissao);
  // An 11-digit CPF gets three zeros in front and so starts at place 10, where
  // ExtrairCNPJChaveAcesso reads it.
  chave += std::string(14 - doc.size(), '0') + doc;
  chave += Campo("mod", modelo, 2);
  chave += Campo("serie", serie, 3);
  chave += Campo("nNF", numero, 9);
  chave += Campo("tpEmis", tipoEmissao, 1);
  if (comDigitoExtra) chave += Campo("digito", digitoExtra, 1);
  chave += Campo("cNF", codigo, static_cast<std::size_t>(digitosCodigo));

  chave += static_cast<char>('0' + DigitoModulo11(chave, 9));
  return chave;
}

bool ChaveAcessoValida(std::string_view texto) {
  try {
    std::string chave = ExtrairChaveAcesso(texto);
    if (chave.size() != 44) return false;
    // Must come before the letter and check digit tests, so that a key typed in lower case is
    // judged as its capital form.
    for (char& c : chave) c = Upper(c);
    if (!LetrasSoNoCNPJ(chave)) return false;
    int digito = 0;
    if (!CalcularDigitoChaveAcesso(std::string_view(chave).substr(0, 43), digito)) return false;
    if (!IsDigit(chave[43]) || digito != chave[43] - '0') return false;
    if (!CodigoUFValido(static_cast<int>(InteiroOuZero(Copiar(chave, 1, 2))))) return false;
    if (!AAMMValido(Copiar(chave, 3, 4))) return false;
    // The length of the extracted document, 11 or 14, selects the CPF or the CNPJ check.
    const std::string documento = ExtrairCNPJChaveAcesso(chave);
    return documento.size() == 11 ? CPFValido(documento) : CNPJValido(documento);
  } catch (...) {
    // An exception from any step counts as an invalid key.
    return false;
  }
}

std::string FormatarChaveAcesso(std::string_view texto) {
  const std::string chave = ExtrairChaveAcesso(texto);
  std::string r;
  // The last group may be shorter than four; a full key gives eleven groups.
  for (std::size_t i = 0; i < chave.size(); i += 4) {
    if (!r.empty()) r += ' ';
    r += chave.substr(i, 4);
  }
  return r;
}

int ExtrairUFChaveAcesso(std::string_view chave) {
  return static_cast<int>(InteiroOuZero(Copiar(ExtrairChaveAcesso(chave), 1, 2)));
}

std::string ExtrairModeloChaveAcesso(std::string_view chave) {
  return std::string(Copiar(ExtrairChaveAcesso(chave), 21, 2));
}

int ExtrairSerieChaveAcesso(std::string_view chave) {
  const std::string k = ExtrairChaveAcesso(chave);
  // Model 59 has a nine-digit field at places 23..31 where the others have a three-digit series.
  if (Copiar(k, 21, 2) == "59") return static_cast<int>(InteiroOuZero(Copiar(k, 23, 9)));
  return static_cast<int>(InteiroOuZero(Copiar(k, 23, 3)));
}

int ExtrairTipoEmissaoChaveAcesso(std::string_view chave) {
  const std::string k = ExtrairChaveAcesso(chave);
  // Model 59 has no emission type at place 35, so 0 is returned.
  if (Copiar(k, 21, 2) == "59") return 0;
  return static_cast<int>(InteiroOuZero(Copiar(k, 35, 1)));
}

int ExtrairCodigoChaveAcesso(std::string_view chave) {
  const std::string k = ExtrairChaveAcesso(chave);
  const std::string_view mod = Copiar(k, 21, 2);
  // A text too short to hold the model, or with letters there, ends in invalid_argument instead of
  // a 0 result.
  if (!TodosDigitos(mod)) throw std::invalid_argument("'" + std::string(mod) + "' não é um valor inteiro válido");
  const int modelo = std::stoi(std::string(mod));
  std::string_view codigo;
  if (modelo == 59)
    codigo = Copiar(k, 38, 6);
  else if (modelo == 62 || modelo == 66 || modelo == 99)
    codigo = Copiar(k, 37, 7);
  else
    codigo = Copiar(k, 36, 8);
  return static_cast<int>(InteiroOuZero(codigo));
}

int ExtrairDigitoChaveAcesso(std::string_view chave) {
  const std::string k = ExtrairChaveAcesso(chave);
  // Takes the last character whatever the length and does not verify it; 0 may also mean that no
  // digit was found.
  return (!k.empty() && IsDigit(k.back())) ? k.back() - '0' : 0;
}

std::string ExtrairCNPJChaveAcesso(std::string_view chave) {
  const std::string k = ExtrairChaveAcesso(chave);
  const std::string_view mod = Copiar(k, 21, 2);
  const int serie = static_cast<int>(InteiroOuZero(Copiar(k, 23, 3)));
  const std::string_view tpEmis = Copiar(k, 35, 1);
  bool cpf = false;
  if (mod == "55" || mod == "65") {
    // With emission type 3 the series is ignored and the fifth digit of the number, place 30,
    // decides; otherwise series 910..969 mark a CPF.
    cpf = tpEmis == "3" ? Copiar(k, 30, 1) == "2" : (serie >= 910 && serie <= 969);
  } else if (mod == "57") {
    cpf = tpEmis == "3";
  } else if (mod == "58") {
    cpf = serie >= 920 && serie <= 969;
  }
  return cpf ? std::string(Copiar(k, 10, 11)) : std::string(Copiar(k, 7, 14));
}

}  // namespace morvela::fiscal
