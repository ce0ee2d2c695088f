/*
 * Recognises, checks and masks CPF and CNPJ numbers. SemSeparadores reduces text to digits and
 * capital letters, the two Validar functions recompute the check digits with DigitoModulo11, and
 * AvaliaDocumento picks between them by length. DocumentoPontuado is a separate path that looks at
 * where the punctuation stands and does not verify check digits.
 */
#include "platform/types/DocumentNumbers.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/types/Digits.h"

namespace morvela::docs {
namespace {

using text::IsDigit;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Needed because repeated digits can satisfy the arithmetic: 11111111111 yields check digits 1 and
// 1.
bool TodosIguais(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [&](char c) { return c == s.front(); });
}

// Where each mark of a document's usual punctuation stands: after that many characters.
struct Marca {
  std::size_t depoisDe;
  char sinal;
};
constexpr Marca kPontuacaoCPF[] = {{3, '.'}, {6, '.'}, {9, '-'}};
constexpr Marca kPontuacaoCNPJ[] = {{2, '.'}, {5, '.'}, {8, '/'}, {12, '-'}};

// Letters are accepted in the first twelve places, but the two check digits must be numeric. The
// size test comes first because the indexing relies on it.
bool FormaDeCNPJ(std::string_view s) {
  return s.size() == 14 && std::all_of(s.begin(), s.begin() + 12, [](char c) { return IsDigit(c) || IsUpper(c); }) &&
         IsDigit(s[12]) && IsDigit(s[13]);
}

template <std::size_t N>
bool NosSeusLugares(const std::vector<Marca>& marcas, const Marca (&pontuacao)[N]) {
  return std::all_of(marcas.begin(), marcas.end(), [&](const Marca& m) {
    return std::any_of(std::begin(pontuacao), std::end(pontuacao),
                       [&](const Marca& p) { return p.depoisDe == m.depoisDe && p.sinal == m.sinal; });
  });
}

}  // namespace

std::optional<std::string> DocumentoPontuado(std::string_view texto) {
  const auto a = texto.find_first_not_of(' ');
  if (a == std::string_view::npos) return std::nullopt;
  texto = texto.substr(a, texto.find_last_not_of(' ') - a + 1);
  std::string documento;
  std::vector<Marca> marcas;
  for (char c : texto) {
    if (c == '.' || c == '-' || c == '/') {
      // Two marks side by side are no usual punctuation.
      if (!marcas.empty() && marcas.back().depoisDe == documento.size()) return std::nullopt;
      // The position counts characters kept so far, not text offsets: the dot in "123.456" is
      // stored as 3.
      marcas.push_back({documento.size(), c});
      continue;
    }
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!IsDigit(c) && !IsUpper(c)) return std::nullopt;
    documento += c;
  }
  if (marcas.empty()) return std::nullopt;
  if (documento.size() == 11 && text::AllDigits(documento) && NosSeusLugares(marcas, kPontuacaoCPF)) return documento;
  if (FormaDeCNPJ(documento) && NosSeusLugares(marcas, kPontuacaoCNPJ)) return documento;
  return std::nullopt;
}

// Weights run from the right, starting at 2 and returning to 2 after `pesoMaximo`. For "123456789"
// with maximum 11 the sum is 210, the remainder 1, and the digit 0. Letters count by their
// distance from '0', so 'A' is worth 17.
int DigitoModulo11(std::string_view texto, int pesoMaximo) {
  long long soma = 0;
  int peso = 2;
  for (auto it = texto.rbegin(); it != texto.rend(); ++it) {
    soma += static_cast<long long>(*it - '0') * peso;
    peso = peso >= pesoMaximo ? 2 : peso + 1;
  }
  // Adding 11 keeps the remainder non-negative even when characters below '0' make the sum
  // negative.
  const long long r = ((soma % 11) + 11) % 11;
  return r < 2 ? 0 : static_cast<int>(11 - r);
}

std::optional<std::string> SemSeparadores(std::string_view texto) {
  std::string r;
  r.reserve(texto.size());
  for (char c : texto) {
    if (c == '.' || c == '-' || c == '/' || c == ' ') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!IsDigit(c) && !IsUpper(c)) return std::nullopt;
    r += c;
  }
  return r;
}

bool ValidarCPF(std::string_view cpf) {
  const auto s = SemSeparadores(cpf);
  if (!s || s->size() != 11 || !text::AllDigits(*s) || TodosIguais(*s)) return false;
  const std::string_view v(*s);
  // The second digit is computed over ten digits, the first check digit included. With maximum 11
  // the weights do not wrap at these lengths.
  return DigitoModulo11(v.substr(0, 9), 11) == v[9] - '0' && DigitoModulo11(v.substr(0, 10), 11) == v[10] - '0';
}

bool ValidarCNPJ(std::string_view cnpj) {
  const auto s = SemSeparadores(cnpj);
  if (!s || s->size() != 14 || TodosIguais(*s)) return false;
  const std::string_view v(*s);
  if (!std::all_of(v.begin(), v.begin() + 12, [](char c) { return IsDigit(c) || IsUpper(c); }) || !IsDigit(v[12]) ||
      !IsDigit(v[13]))
    return false;
  // With maximum 9 the weights wrap: the ninth character from the right gets 2 again.
  return DigitoModulo11(v.substr(0, 12), 9) == v[12] - '0' && DigitoModulo11(v.substr(0, 13), 9) == v[13] - '0';
}

DocumentoAvaliado AvaliaDocumento(std::string_view texto) {
  DocumentoAvaliado r;
  // Text with an unexpected character is kept as it came, so its raw length in bytes picks the
  // verdict: eleven bytes with a '$' among them give CPFInvalido.
  r.documento = SemSeparadores(texto).value_or(std::string(texto));
  using A = AvaliacaoDocumento;
  if (r.documento.empty())
    r.avaliacao = A::Vazio;
  else if (r.documento.size() == 14)
    r.avaliacao = ValidarCNPJ(r.documento) ? A::CNPJ : A::CNPJInvalido;
  else if (r.documento.size() == 11)
    r.avaliacao = ValidarCPF(r.documento) ? A::CPF : A::CPFInvalido;
  else
    r.avaliacao = A::TamanhoInvalido;
  return r;
}

const char* TextoDaAvaliacao(AvaliacaoDocumento a) {
  switch (a) {
    case AvaliacaoDocumento::CPF: return "CPF OK";
    case AvaliacaoDocumento::CNPJ: return "CNPJ OK";
    case AvaliacaoDocumento::CPFInvalido: return "CPF Inválido";
    case AvaliacaoDocumento::CNPJInvalido: return "CNPJ Inválido";
    // Vazio and TamanhoInvalido end here, with no text to show.
    default: return "";
  }
}

std::string MascaraCPF(std::string_view documento) {
  int digitos = 0;
  for (char c : documento)
    if (c >= '0' && c <= '9') ++digitos;
  std::string r(documento);
  // Eleven digits are required, so a numeric CNPJ comes back unchanged.
  if (digitos != 11) return r;
  int posicao = 0;
  for (char& c : r) {
    if (c < '0' || c > '9') continue;
    // Digits are counted apart from punctuation, which keeps its place: "123.456.789-09" becomes
    // "123.***.***-09".
    if (posicao >= 3 && posicao < 9) c = '*';
    ++posicao;
  }
  return r;
}

}  // namespace morvela::docs
