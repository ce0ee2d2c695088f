/*
 * Cuts the bytes a scale sends into frames and turns a frame's text into a reading. FindScaleFrame
 * picks the first complete frame and reports how many bytes to drop; ParseScaleFrame then reads
 * the state letters or the number in that text. Neither keeps state between calls, so the caller
 * holds the buffer, appends what arrives and erases a frame it cannot use, as Scale::LePeso does.
 */
#include "platform/devices/GenericScaleProtocol.h"

#include <cctype>

namespace morvela::devices {

namespace {

constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';

std::string_view Trim(std::string_view t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  return t;
}

bool AllOf(std::string_view t, char c) {
  // Without this check the loop would run zero times and an empty text would count as a match.
  if (t.empty()) return false;
  for (char x : t)
    if (x != c) return false;
  return true;
}

}  // namespace

std::optional<std::string> FindScaleFrame(std::string_view bytes, std::size_t* consumed) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == kStx) {
      auto end = bytes.find(kEtx, i + 1);
      if (end == std::string_view::npos) return std::nullopt;  // wait for the rest
      if (consumed) *consumed = end + 1;
      return std::string(bytes.substr(i + 1, end - i - 1));
    }
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      // A line frame: from after the previous delimiter to here.
      std::size_t start = bytes.find_last_of("\r\n\x03", i == 0 ? 0 : i - 1);
      // With "01500\r\n" the CR at 5 gives start 0, the text "01500" and consumed 6; the LF left
      // over then yields an empty text and is skipped.
      start = (start == std::string_view::npos || start >= i) ? 0 : start + 1;
      std::string_view text = Trim(bytes.substr(start, i - start));
      if (!text.empty()) {
        if (consumed) *consumed = i + 1;
        return std::string(text);
      }
    }
  }
  return std::nullopt;
}

std::optional<double> ParseScaleFrame(std::string_view frame) {
  std::string_view t = Trim(frame);
  if (t.empty()) return std::nullopt;
  if (AllOf(t, 'I')) return kPesoInstavel;
  if (AllOf(t, 'N')) return kPesoNegativo;
  if (AllOf(t, 'S')) return kSobrepeso;
  if (t.size() >= 2) {
    std::string_view head = t.substr(0, 2);
    if (head == "US") return kPesoInstavel;
    if (head == "OL") return kSobrepeso;
  }
  // The first number: optional sign, digits, one decimal separator.
  std::size_t i = 0;
  while (i < t.size() && !std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  if (i == t.size()) return std::nullopt;
  bool negative = false;
  // Walks back from the first digit over spaces and plus signs, so "- 1.5" is negative too;
  // another character ends the search.
  for (std::size_t j = i; j-- > 0;) {
    if (t[j] == '-') {
      negative = true;
      break;
    }
    if (t[j] != ' ' && t[j] != '+') break;
  }
  long long whole = 0, fraction = 0, fractionScale = 1;
  bool separator = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      if (separator) {
        // Decimals after the sixth are passed over, which keeps both integers small.
        if (fractionScale < 1000000) {
          fraction = fraction * 10 + (c - '0');
          fractionScale *= 10;
        }
      } else {
        whole = whole * 10 + (c - '0');
        if (whole > 100000000) return std::nullopt;
      }
    } else if ((c == '.' || c == ',') && !separator) {
      separator = true;
    } else {
      break;
    }
  }
  if (negative) return kPesoNegativo;
  // "1.500" gives 1 + 500/1000 = 1.5 kg; "01500" has no separator, so it is grams: 1500/1000 = 1.5
  // kg.
  double kg = separator
                  ? static_cast<double>(whole) + static_cast<double>(fraction) / static_cast<double>(fractionScale)
                  : static_cast<double>(whole) / 1000.0;
  return kg;
}

}  // namespace morvela::devices
