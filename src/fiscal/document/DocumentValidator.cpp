/*
 * Tests trade item numbers in two independent steps: ValidarGTIN looks at length and check digit,
 * ValidarPrefixoGTIN looks the leading digits up in a fixed table of ranges. Neither calls the
 * other, so a caller that needs both guarantees has to run both. The functions keep no state, and
 * the check-digit arithmetic comes from the platform helpers.
 */
#include "fiscal/document/DocumentValidator.h"
#include "platform/types/Digits.h"
#include "platform/types/Gtin.h"

#include <algorithm>
#include <array>
#include <utility>

namespace morvela::fiscal {

namespace {

using text::IsDigit;

// Three-digit GS1 prefixes assigned for trade items (country and ISBN/ISSN
// ranges); restricted-circulation, coupon and unassigned ranges are absent.
constexpr std::pair<int, int> kPrefixosGS1[] = {
    {0, 19},    {30, 39},   {60, 139},  {300, 379}, {380, 380}, {383, 383}, {385, 385}, {387, 387}, {389, 389},
    {400, 440}, {450, 459}, {460, 469}, {470, 471}, {474, 489}, {490, 499}, {500, 509}, {520, 521}, {528, 531},
    {535, 535}, {539, 539}, {540, 549}, {560, 560}, {569, 569}, {570, 579}, {590, 590}, {594, 594}, {599, 601},
    {603, 604}, {608, 609}, {611, 611}, {613, 613}, {615, 616}, {618, 630}, {640, 649}, {690, 699}, {700, 709},
    {729, 729}, {730, 739}, {740, 746}, {750, 750}, {754, 755}, {759, 759}, {760, 769}, {770, 771}, {773, 773},
    {775, 775}, {777, 780}, {784, 784}, {786, 786}, {789, 790}, {800, 839}, {840, 849}, {850, 850}, {858, 860},
    {865, 865}, {867, 869}, {870, 880}, {884, 885}, {888, 888}, {890, 890}, {893, 893}, {896, 896}, {899, 899},
    {900, 919}, {930, 939}, {940, 949}, {950, 951}, {955, 955}, {958, 958}, {960, 969}, {977, 979},
};

}  // namespace

std::string SomenteNumeros(std::string_view texto) { return morvela::text::DigitsOnly(texto); }

// The length is tested first, so the check-digit helper only ever receives 8, 12, 13 or 14
// characters.
bool ValidarGTIN(std::string_view gtin) {
  const std::size_t n = gtin.size();
  return (n == 8 || n == 12 || n == 13 || n == 14) && morvela::docs::DigitoGTINConfere(gtin);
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
    // Padding to 13 digits puts the prefix in the first three places: "012345678905" becomes
    // "0012345678905", prefix 001, inside {0, 19}.
    case 12: base = "0" + std::string(gtin); break;
    case 13: base = std::string(gtin); break;
    // The leading digit of a 14-digit number is not part of the prefix: "1789..." is looked up as
    // 789.
    case 14: base = std::string(gtin.substr(1)); break;
    default: return false;
  }
  // Cannot throw: the text is all digits by now and at least eight long.
  const int prefixo = std::stoi(base.substr(0, 3));
  return std::any_of(std::begin(kPrefixosGS1), std::end(kPrefixosGS1),
                     [&](const auto& faixa) { return prefixo >= faixa.first && prefixo <= faixa.second; });
}

}  // namespace morvela::fiscal
