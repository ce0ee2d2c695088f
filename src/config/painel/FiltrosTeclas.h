#pragma once
// The settings panel's key filters: which keys each edit accepts and what Enter does there, as one table,
// and the two Enter rules that change the text (the number padding and the amount format).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvela::config::painel {

enum class Tecla { Backspace, Enter, Esc, Digito, Virgula, Barra, Outra };

enum class AcaoEnter {
  Nenhuma,
  CalculaGrade,      // the grid width edit: the column widths are computed
  FormataValor,      // the amount is shown with two decimals and a comma
  FormataSemPontos,  // the same after the "." separators are removed
  CompletaNumero,    // zeros in front, "001" for empty or "000", focus to the next control
  AlteraSequencia,   // "&Alterar Nº Sequência"
  FocaCodigo,        // the focus goes to the product code edit unless the touch panel is on
};

struct FiltroTeclas {
  std::vector<std::string_view> edits;
  std::vector<Tecla> aceitas;
  AcaoEnter enter = AcaoEnter::Nenhuma;
};

// The whole table, in the panel's order.
const std::vector<FiltroTeclas>& TabelaFiltros();
// The row of `edit`; nullptr for an edit without a filter.
const FiltroTeclas* FiltroDe(std::string_view edit);
// Whether `edit` takes the key; an edit without a filter takes every key.
bool TeclaAceita(std::string_view edit, Tecla tecla);
// The key that types the character `c`, as the filters know it (a digit is 0 to 9).
Tecla TeclaDoCaractere(char32_t c);
// Whether `edit` holds `texto` however it comes in (typed, pasted, dropped): every character one its keys type, or
// one its Enter's format writes (an amount's comma and thousands points); an edit without a filter holds any text.
bool TextoAceito(std::string_view edit, std::u32string_view texto);
AcaoEnter AcaoDoEnter(std::string_view edit);

// The terminal number and series: one digit gets "00" in front, two digits "0"; then empty or "000"
// becomes "001".
std::string CompletaNumero(std::string texto);

// An amount as the panel shows it after Enter ("1500" -> "1500,00"); `tiraPontos` removes the "."
// separators first. nullopt when the text is not an amount.
std::optional<std::string> FormataValor(std::string texto, bool tiraPontos);

}  // namespace morvela::config::painel
