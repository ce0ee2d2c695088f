/*
 * Turns amounts, document numbers, dates and keys into Brazilian printed text. For numbers, Ler
 * first splits the mask into prefix, grouping and decimals, each FormatarMascara overload then
 * makes a plain text with a '.' decimal, and Compor rearranges that text. The document number
 * functions work apart from the masks: they reduce the input to letters and digits, pad it and cut
 * it at fixed positions.
 */
#include "fiscal/services/FormatosDFeReport.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "fiscal/document/XmlElementRules.h"

namespace morvela::fiscal::formatos {

namespace {

struct Mascara {
  std::string prefixo;
  bool agrupar = false;
  int casas = 0;
};

// Reads "R$ ,0.00" as prefix "R$ ", grouping on and 2 decimals. The prefix ends at the first ',',
// '.', '0' or '#', so none of these can be part of it, and zeros before the '.' set no minimum
// width.
Mascara Ler(std::string_view m) {
  Mascara r;
  std::size_t i = 0;
  while (i < m.size() && m[i] != ',' && m[i] != '0' && m[i] != '#' && m[i] != '.') r.prefixo += m[i++];
  bool decimais = false;
  for (; i < m.size(); ++i) {
    if (m[i] == '.')
      decimais = true;
    else if (m[i] == ',' && !decimais)
      r.agrupar = true;
    else if ((m[i] == '0' || m[i] == '#') && decimais)
      ++r.casas;
  }
  return r;
}

// "1234.50" (plain, '.' decimal, maybe '-') to the mask's text.
std::string Compor(const Mascara& m, std::string simples) {
  bool negativo = !simples.empty() && simples.front() == '-';
  if (negativo) simples.erase(0, 1);
  const auto ponto = simples.find('.');
  std::string inteiro = simples.substr(0, ponto);
  std::string fracao = ponto == std::string::npos ? std::string() : simples.substr(ponto + 1);
  if (negativo && inteiro.find_first_not_of('0') == std::string::npos &&
      fracao.find_first_not_of('0') == std::string::npos)
    negativo = false;  // "-0,00" reads as zero
  std::string agrupado;
  if (m.agrupar) {
    const std::size_t n = inteiro.size();
    for (std::size_t i = 0; i < n; ++i) {
      // A '.' goes in wherever a multiple of three digits is left: for "1234567" n is 7 and the
      // breaks fall at i = 1 and i = 4, giving "1.234.567".
      if (i > 0 && (n - i) % 3 == 0) agrupado += '.';
      agrupado += inteiro[i];
    }
  } else {
    agrupado = inteiro;
  }
  std::string out = negativo ? "-" : "";
  out += m.prefixo + agrupado;
  if (m.casas > 0) out += ',' + fracao;
  return out;
}

}  // namespace

std::string FormatarMascara(std::string_view mascara, Currency valor) {
  const Mascara m = Ler(mascara);
  if (m.casas <= Currency::kDecimals) return Compor(m, valor.FormatPlain(m.casas));
  // A mask with more decimals than Currency holds gets the value at full precision, then zeros for
  // the rest.
  std::string s = valor.FormatPlain(Currency::kDecimals);
  s.append(static_cast<std::size_t>(m.casas - Currency::kDecimals), '0');
  return Compor(m, s);
}

std::string FormatarMascara(std::string_view mascara, double valor) {
  const Mascara m = Ler(mascara);
  // NaN and the infinities have no digits to print, so they are shown as zero.
  if (!std::isfinite(valor)) valor = 0;
  char buf[400];
  // Rounded half away from zero at the shown decimals, as amounts are shown (the binary value is first
  // brought to 15 significant digits, so 2.675 shows as 2,68).
  char aprox[64];
  // snprintf and strtod follow the same C locale, so a decimal comma written here is also read
  // back as one.
  std::snprintf(aprox, sizeof aprox, "%.15g", valor);
  double v = std::strtod(aprox, nullptr);
  const double escala = std::pow(10.0, m.casas);
  double arred = std::round(v * escala) / escala;
  // to_chars ignores the locale, so the text has the '.' on which Compor splits it.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, arred, std::chars_format::fixed, m.casas);
  if (ec != std::errc{}) return Compor(m, "0");
  return Compor(m, std::string(buf, p));
}

std::string MascaraCasasDecimais(int casas) {
  if (casas <= 0) return "0";
  return ",0." + std::string(static_cast<std::size_t>(casas), '0');
}

std::string Dinheiro(Currency valor) { return FormatarMascara(",0.00", valor); }

std::string LetrasEDigitos(std::string_view texto) {
  std::string r;
  for (char c : texto)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) r += c;
  return r;
}

std::string FormatarCNPJ(std::string_view cnpj) {
  std::string d = LetrasEDigitos(cnpj);
  if (d.size() > 14) return std::string(cnpj);
  // Padding comes before cutting: "1234" becomes "00000000001234" and then "00.000.000/0012-34".
  // The size test above also keeps this unsigned subtraction from wrapping.
  d.insert(0, 14 - d.size(), '0');
  return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
}

std::string FormatarCPF(std::string_view cpf) {
  std::string d = LetrasEDigitos(cpf);
  if (d.size() > 11) return std::string(cpf);
  d.insert(0, 11 - d.size(), '0');
  return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
}

std::string FormatarCEP(int cep) {
  if (cep <= 0) return {};
  char buf[16];
  // A number cannot hold leading zeros, so they are restored here: 1234567 becomes "01234567" and
  // then "01234-567".
  std::snprintf(buf, sizeof buf, "%08d", cep);
  std::string s(buf);
  return s.substr(0, 5) + "-" + s.substr(5);
}

std::string FormatarDataHora(TDateTime valor) {
  if (valor == 0) return {};
  const auto d = xmlregras::DecodificarDataHora(valor);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", d.dia, d.mes, d.ano, d.hora, d.minuto, d.segundo);
  return buf;
}

std::string ChaveEmGrupos(std::string_view chave) {
  std::string r;
  for (std::size_t i = 0; i < chave.size(); ++i) {
    // A key of 44 characters gives eleven groups and 54 characters; the test on i keeps a blank
    // from leading the text.
    if (i > 0 && i % 4 == 0) r += ' ';
    r += chave[i];
  }
  return r;
}

std::string Aparar(std::string_view t) {
  const auto i = t.find_first_not_of(" \t\r\n");
  if (i == std::string_view::npos) return {};
  const auto f = t.find_last_not_of(" \t\r\n");
  return std::string(t.substr(i, f - i + 1));
}

}  // namespace morvela::fiscal::formatos
