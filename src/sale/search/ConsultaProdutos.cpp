/*
 * Turns a filter and a typed text into SQL with named parameters, and never runs it. MontaConsulta
 * and ConsultaInicial both start from kSelect, which uses :DATA1, so each binds that date. Typed
 * text goes into the parameters and not into the SQL, which lets OrdenaPor look for the ORDER BY
 * without meeting the operator's words. Length and digit checks come before the SQL is put
 * together, so a refused text leaves as an exception.
 */
#include "sale/search/ConsultaProdutos.h"

#include <algorithm>
#include <cctype>

namespace morvela::sale::search {

namespace {

// The grid's columns in order (the price "preco" is calculated).
constexpr const char* kColunasGrade[] = {"CODIGO", "CODBARRAS",         "DESCRICAO",  "CODIGOALTERNATIVO",
                                         "SALDO",  "QTD_PROD_PED",      "SALDO_LOJA", "UNIDADE",
                                         "ICMS",   "CFOP_SAIDA_DENTRO", "CSOSN",      "NCM",
                                         "CEST",   "VALIDADE",          "LOCALIDADE"};

// The columns every search reads, with the promotional price of the day (the first promotion
// row whose period holds today) or the product's price.
constexpr const char* kSelect =
    "select p.CODIGO, p.CODBARRAS, p.DESCRICAO, p.CODIGOALTERNATIVO, p.PRECOVENDA, p.SALDO, p.QTD_PROD_PED,"
    " p.SALDO_LOJA, p.UNIDADE, p.ICMS, p.CFOP_SAIDA_DENTRO, p.CSOSN, p.NCM, p.CEST, p.VALIDADE, p.LOCALIDADE,"
    " coalesce((select first 1 itp.PRECOVENDA from ITENS_PROMOCAO itp"
    " join PROMOCAO pr on pr.ID_PROMOCAO = itp.ID_PROMOCAO"
    " where itp.CODPRODUTO = p.CODIGO and pr.DATA_INI <= :DATA1 and pr.DATA_FIM >= :DATA1), p.PRECOVENDA) as PRECO"
    " from PRODUTOS p ";

// Works byte by byte, so the result is as long as the input; OrdenaPor relies on that. The cast is
// needed because toupper is undefined for negative char values.
std::string Maiusculas(std::string_view t) {
  std::string s(t);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool Digitos(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Characters of a UTF-8 text (its bytes that start one).
std::size_t Caracteres(std::string_view t) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are left out: "PÃO" is 4 bytes but 3
  // characters.
  return static_cast<std::size_t>(
      std::count_if(t.begin(), t.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// "ARROZ 5KG TIPO 1" gives ARROZ, 5KG and TIPO; the fourth word is dropped. Runs of blanks yield
// no empty words, and trailing blanks leave fim equal to i, so nothing is added.
std::vector<std::string> PalavrasDaPesquisa(std::string_view texto) {
  std::vector<std::string> palavras;
  std::size_t i = 0;
  while (i < texto.size() && palavras.size() < 3) {
    while (i < texto.size() && texto[i] == ' ') ++i;
    std::size_t fim = texto.find(' ', i);
    if (fim == std::string_view::npos) fim = texto.size();
    if (fim > i) palavras.emplace_back(texto.substr(i, fim - i));
    i = fim;
  }
  return palavras;
}

std::string PadraoLike(std::string_view palavra) {
  std::string p = "%";
  for (char c : palavra) {
    // The backslash is the escape character of the LIKE clauses, so it must be escaped too. "50%"
    // becomes "%50\%%", which finds a literal percent sign.
    if (c == '\\' || c == '%' || c == '_') p += '\\';
    p += c;
  }
  return p + "%";
}

ConsultaProdutos MontaConsulta(FiltroPesquisa filtro, std::string_view texto, db::Date hoje) {
  ConsultaProdutos c;
  c.filtro = filtro;
  c.parametros.push_back({"DATA1", hoje});
  const std::string t(texto);
  const auto limita = [&t](std::size_t maximo) {
    if (Caracteres(t) > maximo) throw TextoLongo(maximo);
  };
  switch (filtro) {
    case FiltroPesquisa::Descricao: {
      limita(kTamanhoDescricao);
      const auto palavras = PalavrasDaPesquisa(t);
      // A word as long as the column, its wildcards and escapes make a pattern longer than the column: the
      // patterns are typed wide enough for the longest.
      c.sql = std::string(kSelect) +
              "where p.STATUS <> 'I' and p.DESCRICAO like cast(:W1 as varchar(130)) escape '\\'" +
              " and p.DESCRICAO like cast(:W2 as varchar(130)) escape '\\'";
      // W1 and W2 are always in the SQL, so a missing word is bound as "%%", which accepts any
      // description that is not null. The longest pattern is 60 escaped characters plus two
      // wildcards, 122 in all, within the 130 of the cast.
      c.parametros.push_back({"W1", palavras.empty() ? std::string("%%") : PadraoLike(palavras[0])});
      c.parametros.push_back({"W2", palavras.size() < 2 ? std::string("%%") : PadraoLike(palavras[1])});
      if (palavras.size() == 3) {
        c.sql += " and p.DESCRICAO like cast(:W3 as varchar(130)) escape '\\'";
        c.parametros.push_back({"W3", PadraoLike(palavras[2])});
      }
      c.sql += " order by p.DESCRICAO";
      break;
    }
    case FiltroPesquisa::Interno: {
      // Nine digits at most keep the value within 32 bits: 999999999 fits, while ten digits could
      // pass 2147483647. Digitos also refuses an empty text, signs and blanks, so stol sees digits
      // only.
      if (!Digitos(t) || t.size() > 9) throw CodigoInvalido(t);
      c.sql = std::string(kSelect) + "where p.CODIGO = :PCOD and p.TIPOPRODUTO <> 'I' and p.STATUS <> 'I'";
      c.parametros.push_back({"PCOD", static_cast<std::int32_t>(std::stol(t))});
      break;
    }
    case FiltroPesquisa::Barras:
      limita(kTamanhoBarras);
      c.sql = std::string(kSelect) + "where p.CODBARRAS = :PCOD and p.TIPOPRODUTO <> 'I' and p.STATUS <> 'I'";
      c.parametros.push_back({"PCOD", t});
      break;
    case FiltroPesquisa::Alternativo:
      limita(kTamanhoAlternativo);
      // CONTAINING looks for a literal substring and has no wildcards, so the text is bound
      // without PadraoLike.
      c.sql = std::string(kSelect) +
              "where p.CODIGOALTERNATIVO containing :PPRODUTO and p.TIPOPRODUTO <> 'I' and p.STATUS <> 'I'"
              " order by p.CODIGO asc";
      c.parametros.push_back({"PPRODUTO", t});
      break;
  }
  return c;
}

// filtro keeps its default, Descricao, so a failure of this query is reported with that filter's
// texts.
ConsultaProdutos ConsultaInicial(db::Date hoje) {
  ConsultaProdutos c;
  c.sql = std::string(kSelect) + "where p.TIPOPRODUTO <> 'I' and p.STATUS <> 'I'";
  c.parametros.push_back({"DATA1", hoje});
  return c;
}

bool CampoOrdenavel(std::string_view campo) {
  const std::string m = Maiusculas(campo);
  return std::any_of(std::begin(kColunasGrade), std::end(kColunasGrade), [&](const char* c) { return m == c; });
}

ConsultaProdutos OrdenaPor(ConsultaProdutos consulta, std::string_view campo) {
  // The field name is joined to the SQL as text, so only names listed in kColunasGrade may pass.
  // "preco" is not among them.
  if (!CampoOrdenavel(campo)) throw std::invalid_argument(kNaoOrdenavel);
  // The search runs on an upper-case copy of equal length, so pos is also valid in the original.
  // Cutting there makes repeated sorting replace the order instead of adding a second one.
  const std::string m = Maiusculas(consulta.sql);
  const auto pos = m.find("ORDER BY");
  if (pos != std::string::npos) consulta.sql.erase(pos);
  while (!consulta.sql.empty() && consulta.sql.back() == ' ') consulta.sql.pop_back();
  consulta.sql += " ORDER BY p." + Maiusculas(campo);
  return consulta;
}

Selecao AvaliaSelecao(bool controlaEstoque, bool temLinha, double saldo) {
  // With stock control a missing row counts as no balance, and exactly 0 is refused too. Without
  // it the balance is ignored.
  if (controlaEstoque && (!temLinha || saldo <= 0)) return Selecao::SemSaldo;
  return temLinha ? Selecao::Escolhe : Selecao::FechaSemEscolha;
}

TextosErro TextosErroDaPesquisa(FiltroPesquisa filtro) {
  switch (filtro) {
    case FiltroPesquisa::Descricao:
      return {"Erro Localiza Produto 566 - Ocorreu um erro ao selecionar a tabela produtos!",
              "Erro Localiza Produto 566  - Ocorreu um erro ao selecionar a tabela produtos "};
    case FiltroPesquisa::Interno:
      return {"Erro Localiza Produto 510 - Ocorreu um erro ao selecionar a tabela produtos!",
              "Erro Localiza Produto 510  - Ocorreu um erro ao selecionar a tabela produtos "};
    case FiltroPesquisa::Barras:
      return {"Erro Localiza Produto 465 - Ocorreu um erro ao selecionar a tabela produtos!",
              "Erro Localiza Produto 465  - Ocorreu um erro ao selecionar a tabela produtos "};
    case FiltroPesquisa::Alternativo:
      return {"Erro Localiza Produto 493 - Ocorreu um erro ao selecionar a tabela produtos!",
              "Erro Localiza Produto 493  - Ocorreu um erro ao selecionar a tabela produtos "};
  }
  return {"", ""};
}

}  // namespace morvela::sale::search
