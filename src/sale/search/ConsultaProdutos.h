#pragma once
// The product search of [F2] without a window: the query of each filter with its values bound,
// re-ordering by a grid column, and the selection rule.
//
//   ConsultaProdutos c = MontaConsulta(FiltroPesquisa::Descricao, "ARROZ 5KG", hoje);
//   ... c.sql with c.parametros bound ...

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/db/DateTypes.h"

namespace morvela::sale::search {

// RG_Filtro_Pesquisa (TBCONFIGURACOES INDEX_PESQPDV).
enum class FiltroPesquisa { Descricao = 0, Interno = 1, Barras = 2, Alternativo = 3 };

struct Parametro {
  std::string nome;
  std::variant<std::string, std::int32_t, db::Date> valor;
};

struct ConsultaProdutos {
  FiltroPesquisa filtro = FiltroPesquisa::Descricao;
  std::string sql;  // ends with its ORDER BY, when it has one
  std::vector<Parametro> parametros;
};

// What the operator is told, and the log gets, for an internal code that is not a number (the typed text is not
// logged: it may be anything the scanner or the keyboard sent).
inline constexpr const char* kCodigoDeveSerNumero = "O Código Interno deve ser um número (até 9 dígitos).";
inline constexpr const char* kLogCodigoNaoNumerico = "Pesquisa por Código Interno: o texto digitado não é um número";

// The internal-code filter with a text that is not a whole number.
class CodigoInvalido : public std::invalid_argument {
 public:
  explicit CodigoInvalido(const std::string& texto)
      : std::invalid_argument("Código interno inválido: \"" + texto + "\" não é um número") {}
};

// The longest text each text filter can match: its column's size, in characters. A longer text is refused
// before any query, with kTextoLongo.
inline constexpr std::size_t kTamanhoDescricao = 60;
inline constexpr std::size_t kTamanhoBarras = 20;
inline constexpr std::size_t kTamanhoAlternativo = 25;
// "%1": the filter's size.
inline constexpr const char* kTextoLongo = "A pesquisa deste filtro aceita até %1 caracteres.";

class TextoLongo : public std::invalid_argument {
 public:
  explicit TextoLongo(std::size_t maximo)
      : std::invalid_argument("texto de pesquisa com mais de " + std::to_string(maximo) + " caracteres"),
        maximo(maximo) {}
  std::size_t maximo;
};

// The words of a description search: split at blanks, at most three, each searched literally
// anywhere in the description (LIKE wildcards in a word are escaped).
std::vector<std::string> PalavrasDaPesquisa(std::string_view texto);
// "%" + the word with '\', '%' and '_' escaped + "%".
std::string PadraoLike(std::string_view palavra);

// The query of a filter for `texto` (as typed, already upper-cased by the edit); `hoje` selects the
// promotional price of each row. Throws CodigoInvalido for a non-number with the internal-code filter, TextoLongo
// for a text longer than its filter's column.
ConsultaProdutos MontaConsulta(FiltroPesquisa filtro, std::string_view texto, db::Date hoje);
// Every product the search form lists when it opens (neither an input nor inactive).
ConsultaProdutos ConsultaInicial(db::Date hoje);

// The grid's columns that can order the result, by field name (case ignored); the calculated
// price cannot ("Não é possivel ordenar por este campo.").
bool CampoOrdenavel(std::string_view campo);
inline constexpr const char* kNaoOrdenavel = "Não é possivel ordenar por este campo.";
// TrocaOrdemTabela: the query cut before its first ORDER BY (case ignored) + "ORDER BY " + the
// field. Throws std::invalid_argument for a field that is not a grid column.
ConsultaProdutos OrdenaPor(ConsultaProdutos consulta, std::string_view campo);

// The selection ([F5], Enter, double click): with stock control a product with no balance
// (or no product at all) keeps the form open.
enum class Selecao { Escolhe, SemSaldo, FechaSemEscolha };
Selecao AvaliaSelecao(bool controlaEstoque, bool temLinha, double saldo);
inline constexpr const char* kSemSaldo = "Produto sem Saldo Suficiente";

// The failure texts of each filter's search.
struct TextosErro {
  const char* mensagem;
  const char* log;
};
TextosErro TextosErroDaPesquisa(FiltroPesquisa filtro);

}  // namespace morvela::sale::search
