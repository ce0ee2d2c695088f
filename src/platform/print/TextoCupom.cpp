/*
 * Fits UTF-8 receipt text into a fixed number of columns by wrapping, cutting, padding, centring
 * or spreading it. A column is one code point, counted by skipping continuation bytes, so an
 * accented letter takes one. The padding functions cut the text first, which keeps their blank
 * count from going below zero. Quebrar alone gives receipt tags no width: it splits the text at
 * line feeds and has each paragraph wrapped over units, a unit being a whole tag or a whole
 * character.
 */
#include "platform/print/TextoCupom.h"

#include <vector>

namespace morvela::print {

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character.
bool Continuacao(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A receipt tag ("<n>", "</ce>", "</linha_simples>"): printed as a command, it takes no column.
std::size_t TamanhoTag(std::string_view t, std::size_t i) {
  if (t[i] != '<') return 0;
  std::size_t j = i + 1;
  if (j < t.size() && t[j] == '/') ++j;
  const std::size_t nome = j;
  while (j < t.size() && ((t[j] >= 'a' && t[j] <= 'z') || t[j] == '_')) ++j;
  // An empty name, an unclosed "<" or a character outside a-z and "_" makes it plain text: "<3>"
  // takes three columns, "<n>" none.
  if (j == nome || j >= t.size() || t[j] != '>') return 0;
  return j - i + 1;
}

// A piece that is never split: bytes [inicio, fim) of the paragraph. A tag is neither visible nor
// blank.
struct Unidade {
  std::size_t inicio, fim;
  bool visivel, branco;
};

std::vector<Unidade> Unidades(std::string_view p) {
  std::vector<Unidade> u;
  for (std::size_t i = 0; i < p.size();) {
    if (const std::size_t tag = TamanhoTag(p, i)) {
      u.push_back({i, i + tag, false, false});
      i += tag;
      continue;
    }
    std::size_t j = i + 1;
    while (j < p.size() && Continuacao(p[j])) ++j;
    u.push_back({i, j, true, p[i] == ' '});
    i = j;
  }
  return u;
}

// Needs n of at least 1: each pass then takes at least one unit, which is what ends the loop. An
// empty paragraph adds nothing.
void QuebrarParagrafo(std::string_view p, std::size_t n, std::string& out) {
  const auto u = Unidades(p);
  std::size_t ini = 0;
  bool primeira = true;
  while (true) {
    if (!primeira) out += "\r\n";
    primeira = false;
    // Units of this line while they fit in n columns.
    std::size_t fim = ini, colunas = 0;
    while (fim < u.size() && (!u[fim].visivel || colunas < n)) colunas += u[fim++].visivel ? 1 : 0;
    std::size_t corte = fim, segue = fim;
    // The line stopped inside a word, so go back to its start. "abc def" with n = 5 stops at "e";
    // b goes back to 4, so corte = 3 writes "abc" and segue = 4 starts the next line at "def".
    if (fim < u.size() && !u[fim].branco) {
      std::size_t b = fim;
      while (b > ini && !u[b - 1].branco) --b;
      // With no blank to break at, or only one at the very start, the word is cut at the column
      // limit; breaking there would write an empty line.
      if (b > ini + 1) {
        corte = b - 1;
        segue = b;
      }
    }
    if (fim >= u.size()) corte = segue = u.size();
    std::size_t ate = corte;
    while (ate > ini && u[ate - 1].branco) --ate;
    if (ate > ini) out += p.substr(u[ini].inicio, u[ate - 1].fim - u[ini].inicio);
    ini = segue;
    while (ini < u.size() && u[ini].branco) ++ini;
    if (ini >= u.size()) return;
  }
}
}  // namespace

std::size_t Largura(std::string_view t) {
  std::size_t n = 0;
  for (char c : t)
    if (!Continuacao(c)) ++n;
  return n;
}

// Stops where character n + 1 begins, so no character is split: "ação" with n = 2 gives "aç",
// three bytes.
std::string Cortar(std::string_view t, std::size_t n) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!Continuacao(t[i])) {
      if (chars == n) return std::string(t.substr(0, i));
      ++chars;
    }
  }
  return std::string(t);
}

std::string Quebrar(std::string_view t, int n) {
  // Without a usable width the text goes back untouched, its line ends included.
  if (n <= 0) return std::string(t);
  std::string out;
  out.reserve(t.size() + 8);
  std::size_t inicio = 0;
  while (true) {
    const auto lf = t.find('\n', inicio);
    std::string_view p = t.substr(inicio, lf == std::string_view::npos ? std::string_view::npos : lf - inicio);
    if (!p.empty() && p.back() == '\r') p.remove_suffix(1);
    QuebrarParagrafo(p, static_cast<std::size_t>(n), out);
    if (lf == std::string_view::npos) break;
    out += "\r\n";
    inicio = lf + 1;
  }
  return out;
}

std::string Espalhar(std::string_view t, int n) {
  if (n < 0) n = 0;
  std::string texto = Cortar(t, static_cast<std::size_t>(n));
  texto.erase(0, texto.find_first_not_of(' '));
  // For a text of blanks only, npos + 1 wraps to 0 and everything is erased.
  texto.erase(texto.find_last_not_of(' ') + 1);
  std::vector<std::string> partes{std::string()};
  for (char c : texto) {
    if (c == '|')
      partes.emplace_back();
    else
      partes.back() += c;
  }
  if (partes.size() == 1) return PadR(texto, n);
  std::size_t ocupado = 0;
  for (const auto& p : partes) ocupado += Largura(p);
  const std::size_t seps = partes.size() - 1;
  // The separators were counted in the cut to n, so at least one blank is left for each. "A|B|C"
  // with n = 10: livre 7, cada 3, resto 1, giving gaps of 3 and 4.
  const std::size_t livre = static_cast<std::size_t>(n) > ocupado ? static_cast<std::size_t>(n) - ocupado : 0;
  const std::size_t cada = livre / seps, resto = livre % seps;
  std::string out = partes[0];
  for (std::size_t i = 1; i < partes.size(); ++i) {
    // The remainder goes to the right-most separators.
    const std::size_t brancos = cada + (i - 1 >= seps - resto ? 1 : 0);
    out.append(brancos, ' ');
    out += partes[i];
  }
  return out;
}

std::string PadR(std::string_view t, int n, char f) {
  if (n < 0) n = 0;
  std::string r = Cortar(t, static_cast<std::size_t>(n));
  r.append(static_cast<std::size_t>(n) - Largura(r), f);
  return r;
}

std::string PadL(std::string_view t, int n, char f) {
  if (n < 0) n = 0;
  std::string r = Cortar(t, static_cast<std::size_t>(n));
  return std::string(static_cast<std::size_t>(n) - Largura(r), f) + r;
}

std::string Centralizar(std::string_view t, int n, char f) {
  if (n < 0) n = 0;
  std::string r = Cortar(t, static_cast<std::size_t>(n));
  // An odd blank goes to the right: "abc" in 10 gets 3 before and 4 after.
  const std::size_t antes = (static_cast<std::size_t>(n) - Largura(r)) / 2;
  return PadR(std::string(antes, f) + r, n, f);
}

// k counts digits without the sign: Zeros(-7, 3) is "-007". A longer number keeps all its digits.
std::string Zeros(long long v, int k) {
  std::string s = std::to_string(v < 0 ? -v : v);
  if (static_cast<int>(s.size()) < k) s.insert(0, static_cast<std::size_t>(k) - s.size(), '0');
  return v < 0 ? "-" + s : s;
}

void Trocar(std::string& t, std::string_view de, std::string_view para) {
  // An empty search text matches at every position, so the loop would not end.
  if (de.empty()) return;
  for (std::size_t p = t.find(de); p != std::string::npos; p = t.find(de, p + para.size()))
    t.replace(p, de.size(), para);
}

}  // namespace morvela::print
