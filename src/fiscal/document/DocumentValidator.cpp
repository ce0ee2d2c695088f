#include "fiscal/document/DocumentValidator.h"
#include "platform/types/Digits.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace morvela::fiscal {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// The document without its usual separators, letters in upper case; nothing
// when another character is present.
std::optional<std::string> SemSeparadores(std::string_view texto) {
  std::string r;
  for (char c : texto) {
    if (c == '.' || c == '-' || c == '/' || c == ' ') continue;
    if (!IsDigit(c) && !((c >= 'a' && c <= 'z') || IsUpper(c))) return std::nullopt;
    r += Upper(c);
  }
  return r;
}

bool TodosIguais(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [&](char c) { return c == s.front(); });
}

// Three-digit GS1 prefixes assigned for trade items (country and ISBN/ISSN
// ranges); restricted-circulation, coupon and unassigned ranges are absent.
constexpr std::pair<int, int> kPrefixosGS1[] = {
    {0, 19},    {30, 39},   {60, 139},  {300, 379}, {380, 380}, {383, 383}, {385, 385},
    {387, 387}, {389, 389}, {400, 440}, {450, 459}, {460, 469}, {470, 471}, {474, 489},
    {490, 499}, {500, 509}, {520, 521}, {528, 531}, {535, 535}, {539, 539}, {540, 549},
    {560, 560}, {569, 569}, {570, 579}, {590, 590}, {594, 594}, {599, 601}, {603, 604},
    {608, 609}, {611, 611}, {613, 613}, {615, 616}, {618, 630}, {640, 649}, {690, 699},
    {700, 709}, {729, 729}, {730, 739}, {740, 746}, {750, 750}, {754, 755}, {759, 759},
    {760, 769}, {770, 771}, {773, 773}, {775, 775}, {777, 780}, {784, 784}, {786, 786},
    {789, 790}, {800, 839}, {840, 849}, {850, 850}, {858, 860}, {865, 865}, {867, 869},
    {870, 880}, {884, 885}, {888, 888}, {890, 890}, {893, 893}, {896, 896}, {899, 899},
    {900, 919}, {930, 939}, {940, 949}, {950, 951}, {955, 955}, {958, 958}, {960, 969},
    {977, 979},
};

}  // namespace

std::string SomenteNumeros(std::string_view texto) { return morvela::text::DigitsOnly(texto); }

int DigitoModulo11(std::string_view texto, int pesoMaximo) {
  long long soma = 0;
  int peso = 2;
  for (auto it = texto.rbegin(); it != texto.rend(); ++it) {
    soma += static_cast<long long>(*it - '0') * peso;
    peso = peso >= pesoMaximo ? 2 : peso + 1;
  }
  const long long r = ((soma % 11) + 11) % 11;
  return r < 2 ? 0 : static_cast<int>(11 - r);
}

bool ValidarCPF(std::string_view cpf) {
  const auto s = SemSeparadores(cpf);
  if (!s || s->size() != 11 || !std::all_of(s->begin(), s->end(), IsDigit) || TodosIguais(*s))
    return false;
  const std::string_view v(*s);
  return DigitoModulo11(v.substr(0, 9), 11) == v[9] - '0' &&
         DigitoModulo11(v.substr(0, 10), 11) == v[10] - '0';
}

bool ValidarCNPJ(std::string_view cnpj) {
  const auto s = SemSeparadores(cnpj);
  if (!s || s->size() != 14 || TodosIguais(*s)) return false;
  const std::string_view v(*s);
  if (!std::all_of(v.begin(), v.begin() + 12, [](char c) { return IsDigit(c) || IsUpper(c); }) ||
      !IsDigit(v[12]) || !IsDigit(v[13]))
    return false;
  return DigitoModulo11(v.substr(0, 12), 9) == v[12] - '0' &&
         DigitoModulo11(v.substr(0, 13), 9) == v[13] - '0';
}

bool ValidarGTIN(std::string_view gtin) {
  const std::size_t n = gtin.size();
  if ((n != 8 && n != 12 && n != 13 && n != 14) || !std::all_of(gtin.begin(), gtin.end(), IsDigit))
    return false;
  // Weights 3, 1, 3 ... from the digit left of the check digit.
  int soma = 0;
  int peso = 3;
  for (std::size_t i = n - 1; i-- > 0;) {
    soma += (gtin[i] - '0') * peso;
    peso = 4 - peso;
  }
  return (10 - soma % 10) % 10 == gtin[n - 1] - '0';
}

bool ValidarPrefixoGTIN(std::string_view gtin) {
  if (gtin.empty() || !std::all_of(gtin.begin(), gtin.end(), IsDigit)) return false;
  std::string base;
  switch (gtin.size()) {
    case 8:
      // GS1-8 numbers starting with 0 or 2 are for restricted circulation.
      if (gtin[0] == '0' || gtin[0] == '2') return false;
      base = std::string(gtin);
      break;
    case 12: base = "0" + std::string(gtin); break;
    case 13: base = std::string(gtin); break;
    case 14: base = std::string(gtin.substr(1)); break;
    default: return false;
  }
  const int prefixo = std::stoi(base.substr(0, 3));
  return std::any_of(std::begin(kPrefixosGS1), std::end(kPrefixosGS1), [&](const auto& faixa) {
    return prefixo >= faixa.first && prefixo <= faixa.second;
  });
}

}  // namespace morvela::fiscal
