/*
 * Writes values as text tokens and reads them back in the same order: the number 5 becomes "5 ",
 * the text "a b" becomes "3:a b ". A bad read throws nothing; it clears a flag that stays cleared,
 * so one look at Inteira() after the last read is enough.
 */
#include "tests/dia/Fita.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace morvela::dia {

// Tokens are separated by one space; a text is its length, ':' and its bytes, so it may hold anything.
std::string Fita::Token() {
  const auto fim = texto_.find(' ', pos_);
  // A last token without its closing space counts as cut short; moving to the end makes later
  // reads fail too.
  if (fim == std::string::npos) {
    inteira_ = false;
    pos_ = texto_.size();
    return {};
  }
  std::string t = texto_.substr(pos_, fim - pos_);
  pos_ = fim + 1;
  return t;
}

void Fita::Numero(long long& n) {
  if (!lendo_) {
    texto_ += std::to_string(n) + ' ';
    return;
  }
  const std::string t = Token();
  // from_chars leaves its target alone when it finds no number, so zero is set first.
  n = 0;
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc{} || p != t.data() + t.size()) inteira_ = false;
}

void Fita::Real(double& d) {
  if (!lendo_) {
    char b[64];
    const auto [p, ec] = std::to_chars(b, b + sizeof b, d);  // the shortest text that reads back the same
    texto_.append(b, p);
    texto_ += ' ';
    return;
  }
  const std::string t = Token();
  d = 0;
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  if (ec != std::errc{} || p != t.data() + t.size()) inteira_ = false;
}

void Fita::Palavra(std::string& s) {
  if (!lendo_) {
    texto_ += std::to_string(s.size()) + ':' + s + ' ';
    return;
  }
  s.clear();
  const auto dois = texto_.find(':', pos_);
  if (dois == std::string::npos) {
    inteira_ = false;
    pos_ = texto_.size();
    return;
  }
  std::size_t n = 0;
  const auto [p, ec] = std::from_chars(texto_.data() + pos_, texto_.data() + dois, n);
  // Room is needed for the colon, the n bytes and the closing space: in "3:a b " that is 1 + 1 + 3
  // + 1 = 6, the whole size.
  if (ec != std::errc{} || p != texto_.data() + dois || dois + 1 + n + 1 > texto_.size()) {
    inteira_ = false;
    pos_ = texto_.size();
    return;
  }
  s = texto_.substr(dois + 1, n);
  pos_ = dois + 1 + n + 1;
}

void Fita::Grava(const std::filesystem::path& arquivo) const {
  const std::filesystem::path junto = arquivo.string() + ".novo";
  {
    // The inner block closes the stream, so its bytes are written out before the rename puts the
    // new file in place.
    std::ofstream f(junto, std::ios::binary | std::ios::trunc);
    f << texto_;
  }
  std::filesystem::rename(junto, arquivo);
}

std::optional<Fita> Fita::Le(const std::filesystem::path& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  if (!f) return std::nullopt;
  std::stringstream s;
  s << f.rdbuf();
  return ParaLer(s.str());
}

}  // namespace morvela::dia
