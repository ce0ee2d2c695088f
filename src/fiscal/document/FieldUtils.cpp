/*
 * Checks single field values of a fiscal note and answers true or false, or a three-way code for
 * countries. Codes are looked up in the fixed tables of the unnamed namespace, while numbers with
 * a check digit have it recomputed and compared; CNPJ, CPF and GTIN go straight to the shared
 * document validators. The two checks that involve a year take a clock argument, so their answer
 * changes with the date it gives. Two text helpers at the end pad a number and look for a
 * signature. Nothing is kept between calls, so they can run in any order.
 */
#include "fiscal/document/FieldUtils.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>

#include "fiscal/document/DocumentValidator.h"
#include "fiscal/document/XmlElementRules.h"
#include "platform/types/BuscaTexto.h"
#include "platform/types/Digits.h"

namespace morvela::fiscal {

namespace {

using text::IsDigit;
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The first 27 entries stand in the same order as kSiglasUF, but no lookup here pairs the two
// tables by position. 90 and 91 have no abbreviation there, and "EX" has no code here.
constexpr std::array<int, 29> kCodigosUF{12, 27, 16, 13, 29, 23, 53, 32, 52, 21, 51, 50, 31, 15, 25,
                                         41, 26, 22, 33, 24, 43, 11, 14, 42, 35, 28, 17, 90, 91};
constexpr std::array<std::string_view, 28> kSiglasUF{"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA",
                                                     "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI", "RJ", "RN",
                                                     "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};

// Municipalities whose codes do not follow the check-digit rule.
constexpr std::array<int, 9> kMunicipiosEspeciais{2201919, 2202251, 2201988, 2611533, 3117836,
                                                  3152131, 4305871, 5203939, 5203962};

// Not in ascending order, so the lookup scans it; a binary search would miss entries. Codes are
// plain integers, so a leading zero is not kept, as in 132.
constexpr int kPaises[] = {
    9946, 132,  7560, 175,  230,  370,  400,  418,  434,  477,  531,  590,  639,  647,  655,  698,  728,  736,  779,
    809,  9950, 817,  833,  850,  876,  884,  2291, 906,  973,  990,  981,  1015, 1058, 1082, 1112, 310,  1155, 1198,
    1279, 1457, 1414, 1490, 1511, 1546, 1376, 1538, 7889, 1589, 1600, 1635, 5118, 7412, 1651, 1694, 1732, 1775, 8885,
    1830, 1872, 1902, 1937, 1961, 1988, 1953, 1996, 2003, 2321, 7838, 2356, 2402, 6874, 2445, 2399, 2437, 2470, 2461,
    2453, 2496, 2518, 7544, 2534, 2550, 2593, 8702, 2674, 2712, 1619, 2755, 2810, 2852, 2895, 2917, 2933, 2976, 3018,
    3050, 3093, 3131, 3174, 1504, 3379, 3255, 3298, 3344, 3310, 3417, 3450, 3514, 3557, 3573, 3611, 3654, 3727, 3697,
    3751, 3794, 3832, 3867, 3913, 3999, 1508, 3964, 4030, 4111, 4200, 4235, 4260, 4278, 4316, 4340, 4383, 4405, 4421,
    4456, 4472, 4499, 4502, 4525, 4553, 4588, 4618, 4642, 4677, 3595, 4723, 4740, 4766, 4774, 4855, 4880, 4885, 4936,
    930,  4995, 4901, 5053, 4944, 4952, 4979, 4985, 5010, 5070, 5088, 5177, 5215, 5258, 5282, 5312, 5355, 5380, 5428,
    5487, 5568, 9970, 5665, 5738, 5754, 5780, 5800, 5452, 5762, 5860, 5894, 5932, 5991, 6033, 6114, 6076, 9903, 6238,
    6254, 6289, 6408, 6475, 6602, 6700, 6750, 6769, 6858, 6781, 6777, 6904, 6912, 6971, 7102, 7153, 6955, 6980, 6998,
    699,  7005, 7200, 7056, 7285, 7358, 7370, 7315, 7447, 7480, 7501, 7595, 7600, 7641, 7676, 7706, 7722, 7765, 7803,
    7919, 7820, 7951, 8001, 8109, 8052, 8150, 8206, 8230, 8249, 8273, 8281, 8311, 8338, 8451, 8478, 5517, 8486, 8508,
    8583, 8630, 8664, 8737, 8907, 6653, 8958,
};

// Service-list items, as inclusive ranges.
constexpr std::pair<int, int> kListaServicos[] = {
    {101, 108},   {201, 201},   {302, 305},   {401, 423},   {501, 509},   {601, 605},   {701, 713},
    {716, 722},   {801, 802},   {901, 903},   {1001, 1010}, {1101, 1104}, {1201, 1217}, {1302, 1305},
    {1401, 1413}, {1501, 1518}, {1601, 1601}, {1701, 1706}, {1708, 1724}, {1801, 1801}, {1901, 1901},
    {2001, 2003}, {2101, 2101}, {2201, 2201}, {2301, 2301}, {2401, 2401}, {2501, 2504}, {2601, 2601},
    {2701, 2701}, {2801, 2801}, {2901, 2901}, {3001, 3001}, {3101, 3101}, {3201, 3201}, {3301, 3301},
    {3401, 3401}, {3501, 3501}, {3601, 3601}, {3701, 3701}, {3801, 3801}, {3901, 3901}, {4001, 4001}};

// Modulo-11 digit with weights 1, 2, ... rising from the rightmost character.
int DigitoPesosDesdeUm(std::string_view digitos) {
  // For "12" the sum is 2*1 + 1*2 = 4, so the digit is 11 - 4 = 7. Remainders 0 and 1 would give
  // 11 and 10, which are not single digits, and become 0.
  long long soma = 0;
  int peso = 1;
  for (auto it = digitos.rbegin(); it != digitos.rend(); ++it, ++peso) soma += (*it - '0') * peso;
  const long long r = soma % 11;
  return r < 2 ? 0 : static_cast<int>(11 - r);
}

// Two-digit year of the current date.
int AnoAtualDoisDigitos(const TRelogio& relogio) {
  using namespace std::chrono;
  // The day is taken in UTC, so around New Year the year can differ from the local one.
  const year_month_day hoje{floor<days>(AgoraUTC(relogio))};
  return static_cast<int>(hoje.year()) % 100;
}

// True when the two-digit year lies within `margem` years of the current one.
bool AnoProximo(int anoDoisDigitos, int margem, const TRelogio& relogio) {
  // Distance on a circle of 100 years, so the turn of a century does not matter. With current year
  // 99, year 01 gives -98, brought to 2, and passes a margin of 2; with current year 01, year 99
  // gives 98, which passes as 100 - 2.
  const int diferenca = ((anoDoisDigitos - AnoAtualDoisDigitos(relogio)) % 100 + 100) % 100;
  return diferenca <= margem || diferenca >= 100 - margem;
}

}  // namespace

bool CodigoUFValido(int codigoUF) {
  return std::find(kCodigosUF.begin(), kCodigosUF.end(), codigoUF) != kCodigosUF.end();
}

bool SiglaUFValida(std::string_view sigla) {
  return std::find(kSiglasUF.begin(), kSiglasUF.end(), sigla) != kSiglasUF.end();
}

bool AAMMValido(std::string_view aamm) {
  // The length is tested first because the month is read from fixed positions. The year digits may
  // have any value: "2512" passes and "2513" fails on its month.
  if (aamm.size() != 4 || !TextoNumerico(aamm)) return false;
  const int mes = (aamm[2] - '0') * 10 + (aamm[3] - '0');
  return mes >= 1 && mes <= 12;
}

bool TextoNumerico(std::string_view texto) { return text::AllDigits(texto); }

bool CodigoMunicipioValido(int codigo) {
  // Needs its own exit, since 99 is not a state code and the checks below would refuse it.
  if (codigo == 9999999) return true;
  const std::string texto = std::to_string(codigo);
  for (int especial : kMunicipiosEspeciais) {
    // A code sharing its first six digits with a special one is decided by the list alone: 2201919
    // passes, 2201910 fails, whatever the check digit rule would say.
    if (texto.size() >= 6 && texto.compare(0, 6, std::to_string(especial), 0, 6) == 0) {
      return std::find(kMunicipiosEspeciais.begin(), kMunicipiosEspeciais.end(), codigo) != kMunicipiosEspeciais.end();
    }
  }
  // The digit test matters for negative codes, whose minus sign counts as a character of the text
  // and would otherwise reach the arithmetic below.
  if (texto.size() != 7 || !TextoNumerico(texto)) return false;
  if (!CodigoUFValido(std::stoi(texto.substr(0, 2)))) return false;
  if (texto.compare(2, 4, "0000") == 0) return false;
  int soma = 0;
  for (int i = 0; i < 6; ++i) {
    // Weights run 1, 2, 1, 2, 1, 2. For 3550308 the parts are 3, 1 (from 10), 5, 0, 3 and 0, sum
    // 12, so the last digit must be 10 - 2 = 8.
    const int produto = (texto[i] - '0') * (i % 2 == 0 ? 1 : 2);
    soma += produto / 10 + produto % 10;  // a two-digit product counts as its digit sum
  }
  const int s = soma % 10;
  return (s == 0 ? 0 : 10 - s) == texto[6] - '0';
}

int ValidarCodigoPais(int codigo) {
  if (codigo < 0) return -1;
  const int ultimosQuatro = codigo % 10000;  // a longer code is judged by its last four digits
  // The list comes before the arithmetic because some listed codes do not satisfy it: 1504 gives 4
  // + 15 + 0 = 19, remainder 8, digit 3 instead of 4, yet returns 1.
  if (std::find(std::begin(kPaises), std::end(kPaises), ultimosQuatro) != std::end(kPaises)) return 1;
  const int d1 = ultimosQuatro / 1000, d2 = ultimosQuatro / 100 % 10, d3 = ultimosQuatro / 10 % 10,
            d4 = ultimosQuatro % 10;
  // The unlisted 1007 gives 1*4 = 4 and digit 11 - 4 = 7, so the result is 0; 1008 gives -1.
  const int r = (d1 * 4 + d2 * 3 + d3 * 2) % 11;
  const int digito = r < 2 ? 0 : 11 - r;
  return digito == d4 ? 0 : -1;
}

bool CNPJValido(std::string_view cnpj) { return ValidarCNPJ(cnpj); }
bool CPFValido(std::string_view cpf) { return ValidarCPF(cpf); }

bool CNPJCPFValido(std::string_view documento) {
  // Letters count with the digits: an alphanumeric CNPJ has letters in its first 12 places.
  const auto n = std::count_if(documento.begin(), documento.end(), [](char c) { return IsDigit(c) || IsLetter(c); });
  // Punctuation is not counted, so a CPF written with dots and a dash still has 11 characters and
  // goes to the CPF check. The text is handed on with its punctuation, and an empty one also takes
  // the CPF path.
  return n > 11 ? CNPJValido(documento) : CPFValido(documento);
}

bool SuframaValido(std::string_view suframa) {
  const std::string d = SomenteNumeros(suframa);
  // Guarantees that the eight weighted digits and the check digit at index 8 exist.
  if (d.size() <= 8) return false;
  int soma = 0;
  // Weights fall from 9 to 2. For 100000002 the sum is 9, and 11 - 9 = 2 matches the ninth digit.
  for (int i = 0; i < 8; ++i) soma += (d[i] - '0') * (9 - i);
  const int r = soma % 11;
  return (r < 2 ? 0 : 11 - r) == d[8] - '0';
}

bool GTINValido(std::string_view gtin) { return ValidarGTIN(gtin); }
bool PrefixoGTINValido(std::string_view gtin) { return ValidarPrefixoGTIN(gtin); }

bool NVEValido(std::string_view nve) {
  return nve.size() == 6 && IsLetter(nve[0]) && IsLetter(nve[1]) && std::all_of(nve.begin() + 2, nve.end(), IsDigit);
}

bool DrawbackValido(std::string_view drawback, const TRelogio& relogio) {
  std::string d = SomenteNumeros(drawback);
  // Eleven digits are taken as a number with a four-digit year; dropping the first two leaves the
  // nine-digit form, so 20250012345 becomes 250012345.
  if (d.size() == 11) d.erase(0, 2);
  if (d.size() != 9) return false;
  if (!AnoProximo(std::stoi(d.substr(0, 2)), 2, relogio)) return false;
  return DigitoModulo11(std::string_view(d).substr(0, 8), 9) == d[8] - '0';
}

bool NumeroREValido(std::string_view numeroRE, const TRelogio& relogio) {
  // An empty number and twelve zeros are accepted before the format checks; the zeros would
  // otherwise fail on their last three digits.
  if (numeroRE.empty() || numeroRE == "000000000000") return true;
  // Unlike the drawback check, punctuation is not removed, so a formatted number fails here. This
  // must precede std::stoi, which throws on text that does not start with a number.
  if (numeroRE.size() != 12 || !TextoNumerico(numeroRE)) return false;
  if (!AnoProximo(std::stoi(std::string(numeroRE.substr(0, 2))), 1, relogio)) return false;
  // With three digits the upper bound always holds, so in effect only "000" is refused.
  const int sequencia = std::stoi(std::string(numeroRE.substr(9, 3)));
  return sequencia >= 1 && sequencia <= 999;
}

bool RECOPIValido(std::string_view recopi) {
  const std::string d = SomenteNumeros(recopi);
  if (d.size() != 20) return false;
  const std::string_view v(d);
  // The second check digit is computed over 19 digits, including the first check digit, so both
  // must agree with the 18 before them.
  return DigitoPesosDesdeUm(v.substr(0, 18)) == d[18] - '0' && DigitoPesosDesdeUm(v.substr(0, 19)) == d[19] - '0';
}

bool ListaServicoValida(int item) {
  // Gaps between ranges are refused: 713 and 716 pass, 714 and 715 do not.
  return std::any_of(std::begin(kListaServicos), std::end(kListaServicos),
                     [&](const auto& f) { return item >= f.first && item <= f.second; });
}

bool ModeloNFReferenciadaValido(int modelo, double versaoLayout) {
  if (versaoLayout < 4.0) return modelo == 1;
  return modelo == 1 || modelo == 2;
}

bool ModeloNFReferenciadaValido(int modelo, std::string_view versaoLayout) {
  std::string texto(xmlregras::Aparar(versaoLayout));
  std::replace(texto.begin(), texto.end(), ',', '.');
  char* fim = nullptr;
  // std::strtod needs a terminated string, hence the copy, and leaves `fim` at the first character
  // it could not read. "4,00" becomes "4.00" and is read to the end; "4.00x" stops at the x and is
  // treated as not a number.
  const double versao = texto.empty() ? 0.0 : std::strtod(texto.c_str(), &fim);
  if (texto.empty() || fim == nullptr || *fim != '\0') return modelo == 1;  // not a number
  return ModeloNFReferenciadaValido(modelo, versao);
}

std::string AjustarNro(bool ajustar, std::string_view nro) {
  std::string r(xmlregras::Aparar(nro));
  // "7" becomes "007" and "42" becomes "042"; "1234" and "S/N" come back only trimmed.
  if (ajustar && TextoNumerico(r)) {
    if (r.size() == 1)
      r.insert(0, "00");
    else if (r.size() == 2)
      r.insert(0, "0");
  }
  return r;
}

bool XmlEstaAssinado(std::string_view xml) {
  // The signer's spelling first, found quickly; then "<signature" in any letter case, looked for at each '<'
  // without a lowered copy of the text.
  if (text::Encontra(xml, "<Signature") != std::string_view::npos) return true;
  constexpr std::string_view kMarca = "<signature";
  const auto igual = [](char minuscula, char c) { return (c >= 'A' && c <= 'Z' ? c + 32 : c) == minuscula; };
  // Stops once fewer characters remain than the marker has, which keeps the comparison below
  // inside the text.
  for (auto p = xml.find('<'); p != std::string_view::npos && xml.size() - p >= kMarca.size();
       p = xml.find('<', p + 1)) {
    // The '<' is already matched, so comparison starts at the second character. No closing bracket
    // is required, which lets a tag with attributes match.
    if (std::equal(kMarca.begin() + 1, kMarca.end(), xml.begin() + static_cast<std::ptrdiff_t>(p) + 1, igual))
      return true;
  }
  return false;
}

}  // namespace morvela::fiscal
