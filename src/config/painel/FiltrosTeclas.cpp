/*
 * Answers which keys and texts an edit accepts and what Enter does there, by finding the edit's
 * name in one static table. The key, text and Enter questions share FiltroDe(), where a name that
 * is not listed means no restriction and no Enter action. The two formatting functions work on
 * text alone and leave applying the result to the caller.
 */
#include "config/painel/FiltrosTeclas.h"

#include <algorithm>

#include "platform/types/Currency.h"

namespace morvela::config::painel {

const std::vector<FiltroTeclas>& TabelaFiltros() {
  using enum Tecla;
  // Built once and kept until the program ends, so the row pointers FiltroDe() returns stay valid.
  static const std::vector<FiltroTeclas> tabela = {
      {{"Edt_Larg_Panel_Grade"}, {Backspace, Enter, Esc, Digito}, AcaoEnter::CalculaGrade},
      {{"Edt_Larg_Seq", "Edt_Larg_Codigo", "Edt_Larg_Descricao", "Edt_Larg_Qtd", "Edt_Larg_Unit", "Edt_Larg_Total",
        "Edt_Fonte_Itens", "Edt_Fonte_Titulo"},
       {Backspace, Enter, Esc, Digito},
       AcaoEnter::Nenhuma},
      {{"Edt_Largura_Bobina", "Edt_Margem_Superior", "Edt_Margem_Inferior", "Edt_Margem_Esquerda",
        "Edt_Margem_Direita"},
       {Enter, Digito},
       AcaoEnter::Nenhuma},
      {{"edttimeout"}, {Backspace, Enter, Digito}, AcaoEnter::Nenhuma},
      {{"EDT_MAXPROD", "EDT_MAXVENDA", "Edt_servico"}, {Backspace, Enter, Digito}, AcaoEnter::FormataValor},
      {{"Edt_Qtd_Max"}, {Backspace, Enter, Digito}, AcaoEnter::FormataSemPontos},
      {{"EdPDV", "EdtSerie_Cupom", "EdtSerie_NFe"}, {Digito, Enter}, AcaoEnter::CompletaNumero},
      {{"EDT_NOTA"}, {Digito, Enter}, AcaoEnter::AlteraSequencia},
      {{"Edit3"}, {Backspace, Enter, Virgula, Barra, Digito}, AcaoEnter::FocaCodigo},
  };
  return tabela;
}

const FiltroTeclas* FiltroDe(std::string_view edit) {
  for (const auto& f : TabelaFiltros())
    if (std::find(f.edits.begin(), f.edits.end(), edit) != f.edits.end()) return &f;
  return nullptr;
}

bool TeclaAceita(std::string_view edit, Tecla tecla) {
  const FiltroTeclas* f = FiltroDe(edit);
  return !f || std::find(f->aceitas.begin(), f->aceitas.end(), tecla) != f->aceitas.end();
}

// Characters outside the three known kinds become Outra, which no row of the table lists, so a
// filtered edit refuses them.
Tecla TeclaDoCaractere(char32_t c) {
  if (c >= U'0' && c <= U'9') return Tecla::Digito;
  if (c == U',') return Tecla::Virgula;
  if (c == U'/') return Tecla::Barra;
  return Tecla::Outra;
}

bool TextoAceito(std::string_view edit, std::u32string_view texto) {
  const FiltroTeclas* f = FiltroDe(edit);
  if (!f) return true;
  const bool valor = f->enter == AcaoEnter::FormataValor || f->enter == AcaoEnter::FormataSemPontos;
  for (const char32_t c : texto) {
    // Lets a formatted amount such as "1.500,00" into an edit whose key list has neither comma nor
    // point.
    if (valor && (c == U',' || c == U'.')) continue;
    if (!TeclaAceita(edit, TeclaDoCaractere(c))) return false;
  }
  return true;
}

AcaoEnter AcaoDoEnter(std::string_view edit) {
  const FiltroTeclas* f = FiltroDe(edit);
  return f ? f->enter : AcaoEnter::Nenhuma;
}

std::string CompletaNumero(std::string texto) {
  if (texto.size() == 1)
    texto = "00" + texto;
  else if (texto.size() == 2)
    texto = "0" + texto;
  // Tested after the padding, so "0" becomes "000" and then "001", while "7" stays "007". Three or
  // more characters are not padded.
  if (texto.empty() || texto == "000") texto = "001";
  return texto;
}

std::optional<std::string> FormataValor(std::string texto, bool tiraPontos) {
  // With the points removed, "1.500" is read as 1500 and comes back as "1500,00".
  if (tiraPontos) texto.erase(std::remove(texto.begin(), texto.end(), '.'), texto.end());
  Currency valor;
  if (texto.empty() || !Currency::TryParseBR(texto, valor)) return std::nullopt;
  return valor.FormatBRNoGrouping(2);
}

}  // namespace morvela::config::painel
