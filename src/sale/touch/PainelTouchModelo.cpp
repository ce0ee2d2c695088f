/*
 * Supplies the touch panel with its settings, button places and rows, without touching a widget.
 * LeConfigPainelTouch reads both button styles through LeEstilo, which turns colour texts into Rgb
 * with CorDoTexto. The place functions work from a running index and a style alone, and the two
 * queries return rows already in the order the buttons take.
 */
#include "sale/touch/PainelTouchModelo.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/SharedIniFile.h"

namespace morvela::sale::touch {

namespace {

// Names are kept in lower case because CorDoTexto compares them with the lowered text.
struct Nome {
  const char* nome;
  std::uint32_t bgr;
};
// The standard colour names and their values (blue-green-red).
constexpr Nome kCores[] = {
    {"clblack", 0x000000},  {"clmaroon", 0x000080},  {"clgreen", 0x008000},      {"clolive", 0x008080},
    {"clnavy", 0x800000},   {"clpurple", 0x800080},  {"clteal", 0x808000},       {"clgray", 0x808080},
    {"clsilver", 0xC0C0C0}, {"clred", 0x0000FF},     {"cllime", 0x00FF00},       {"clyellow", 0x00FFFF},
    {"clblue", 0xFF0000},   {"clfuchsia", 0xFF00FF}, {"claqua", 0xFFFF00},       {"clwhite", 0xFFFFFF},
    {"clltgray", 0xC0C0C0}, {"cldkgray", 0x808080},  {"clmoneygreen", 0xC0DCC0}, {"clskyblue", 0xF0CAA6},
    {"clcream", 0xF0FBFF},  {"clmedgray", 0xA4A0A0}};

std::string Minusculas(std::string_view t) {
  std::string s(t);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The result is a view into the caller's text, so it must not outlive it.
std::string_view Apara(std::string_view t) {
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  return t;
}

// Red sits in the lowest byte: clskyblue, 0xF0CAA6, gives r = 166, g = 202, b = 240.
Rgb DeBgr(std::uint32_t v) { return Rgb{int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)}; }

EstiloBotao LeEstilo(const ini::TIniFile& ini, const char* secao) {
  EstiloBotao e;
  // A zero or negative size in the file becomes 1, so a button keeps a valid size.
  e.altura = std::max(1, ini.ReadInteger(secao, "Altura", 50));
  e.largura = std::max(1, ini.ReadInteger(secao, "Largura", 100));
  e.corTexto = ini.ReadString(secao, "Cor", "");
  e.corFonteTexto = ini.ReadString(secao, "CorFonte", "");
  e.cor = CorDoTexto(e.corTexto);
  e.corFonte = CorDoTexto(e.corFonteTexto);
  return e;
}

}  // namespace

std::optional<Rgb> CorDoTexto(std::string_view texto) {
  const std::string_view t = Apara(texto);
  if (t.empty()) return std::nullopt;
  const std::string m = Minusculas(t);
  for (const Nome& n : kCores)
    if (m == n.nome) return DeBgr(n.bgr);
  // Not a known name, so the text has to be a number: "$FF", "0xFF" and "255" all give pure red.
  std::string_view digitos = t;
  int base = 10;
  if (digitos.starts_with('$')) {
    digitos.remove_prefix(1);
    base = 16;
  } else if (m.starts_with("0x")) {
    digitos.remove_prefix(2);
    base = 16;
  }
  if (digitos.empty()) return std::nullopt;
  std::int64_t v = 0;
  const auto [p, ec] = std::from_chars(digitos.data(), digitos.data() + digitos.size(), v, base);
  // The whole text must be digits of the base, so "12ab" is refused, as are overflow, a negative
  // number and anything above 24 bits.
  if (ec != std::errc{} || p != digitos.data() + digitos.size() || v < 0 || v > 0xFFFFFF) return std::nullopt;
  return DeBgr(static_cast<std::uint32_t>(v));
}

ConfigPainelTouch LeConfigPainelTouch(const std::filesystem::path& configIni) {
  // The shared pointer is held until the end of the function because `ini` refers to its object.
  const std::shared_ptr<const ini::TIniFile> arquivo = ini::SharedIniFile(configIni);
  const ini::TIniFile& ini = *arquivo;
  ConfigPainelTouch c;
  c.usa = ini.ReadBool("PainelTouch", "Usa", false);
  c.grupo = LeEstilo(ini, "PainelTouch_BotoesGrupo");
  c.produto = LeEstilo(ini, "PainelTouch_BotoesProduto");
  c.botoesPorLinha = std::max(1, ini.ReadInteger("PainelTouch_BotoesProduto", "BotoesPorLinha", 5));
  return c;
}

Posicao PosicaoGrupo(int indice, const EstiloBotao& e) { return {indice * (e.largura + 5), 0}; }

Posicao PosicaoProduto(int indice, const EstiloBotao& e, int porLinha) {
  // Guards the division and remainder below against zero. With 5 a row and the default 100 by 50
  // button, index 7 falls in column 2 of row 1, at (210, 52).
  porLinha = std::max(1, porLinha);
  return {(indice % porLinha) * (e.largura + 5), (indice / porLinha) * (e.altura + 2)};
}

std::vector<GrupoTouch> GruposDoPainel(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("SELECT ID_GRUPO,NOME_GRUPO FROM GRUPO");
  q.SQL.Add("ORDER BY NOME_GRUPO");
  q.Open();
  std::vector<GrupoTouch> grupos;
  // A null name becomes an empty caption; an empty table gives an empty list.
  for (; !q.Eof(); q.Next())
    grupos.push_back({q.FieldByName("ID_GRUPO").AsInteger(),
                      q.FieldByName("NOME_GRUPO").IsNull() ? "" : q.FieldByName("NOME_GRUPO").AsString()});
  return grupos;
}

std::vector<ProdutoTouch> ProdutosDoGrupo(db::Database& banco, std::int32_t grupo) {
  db::Query q(banco);
  q.SQL.Add("SELECT P.CODIGO,P.DESCRICAO,P.PRECOVENDA FROM PRODUTOS  P");
  q.SQL.Add("WHERE CODGRUPO= :PGRUPO");
  q.SQL.Add("ORDER BY P.DESCRICAO");
  q.ParamByName("PGRUPO").AsInteger(grupo);
  q.Open();
  std::vector<ProdutoTouch> produtos;
  for (; !q.Eof(); q.Next())
    produtos.push_back({q.FieldByName("CODIGO").AsInteger(),
                        q.FieldByName("DESCRICAO").IsNull() ? "" : q.FieldByName("DESCRICAO").AsString(),
                        q.FieldByName("PRECOVENDA").AsCurrency()});
  return produtos;
}

}  // namespace morvela::sale::touch
