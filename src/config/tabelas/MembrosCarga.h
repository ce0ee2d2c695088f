#pragma once
// The eight fiscal reference tables loaded whole from CSV files of the program's folder, as one table
// of members: file, old spreadsheet deleted first, title, line layout, key rule, cut widths, the
// statements and the texts shown and logged. CargaCsv.h runs the one procedure over a member.
//
// Include as: #include "config/tabelas/MembrosCarga.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/Param.h"

namespace morvela::config::tabelas {

enum class TabelaCsv { ICMS, IBPT, CFOP, CEST, IPI, PIS_COFINS, ENQ_IPI, NCM };

// How a line becomes a row.
enum class Layout {
  Icms,            // seven fields ended by ';' and the rest
  Ibpt,            // nine fields each ended by ';'
  Cest,            // CEST digits; NCM digits after the first ';'; description after the next ';'
  ChaveDescricao,  // key digits from the line's first characters; description after the first ';'
};

struct MembroCarga {
  TabelaCsv tabela;
  const char* botao;           // caption of the tab's button
  const char* arquivo;         // CSV file in the program's folder
  const char* planilhaAntiga;  // older spreadsheet of the same table, deleted before each load
  const char* nomeTabela;
  const char* titulo;  // shown over the progress bar
  Layout layout;
  // ChaveDescricao: the key is the digits of the first `larguraChave` characters of the line, stored in
  // `colunaChave` (an integer when `larguraColunaChave` is 0, else a text cut to that width); the
  // description is the line after its first ';' (the whole line when there is none), cut to `corte`
  // characters (the smaller of the layout's cut and the column's width).
  int larguraChave;
  const char* colunaChave;
  int larguraColunaChave;
  const char* colunaTexto;
  int corte;
  int digitosExatos;        // a key of another length is not stored (NCM: 8); 0: any
  bool avancaEmTodaLinha;   // the counter moves on every line, stored or not (NCM)
  const char* rotuloChave;  // row log text: rotuloChave + key [+ rotuloTexto + text + " / "] + error
  const char* rotuloTexto;  // null: the log names the key only
  const char* insert;       // the row's statement; every value a parameter named after its column
  const char* mensagemDelete;
  const char* logDelete;
  const char* mensagemLinha;
};

std::span<const MembroCarga> MembrosCarga();
const MembroCarga& Membro(TabelaCsv tabela);

// A line read for its table.
struct Registro {
  std::string chave;   // the key's digits; empty: the line is passed over without a word (a header)
  bool grava = false;  // false: not stored (empty key, or a key of the wrong length)
  std::vector<std::pair<std::string, db::Param::Value>> valores;  // column -> value
  std::string logTexto;                                           // the row's log text before the error
  std::string erro;  // a value that did not convert: the line is reported and skipped
};

// Reads one line. `idCest` is the running number the CEST row gets when it is stored.
Registro LeRegistro(const MembroCarga& m, std::string_view linha, int idCest);

// Field n (from 1) of a ';'-separated line as the loaders cut it, and the rest after the last ';'
// consumed: a field with no ';' after it is empty.
struct Campos {
  std::vector<std::string> campos;
  std::string resto;
};
Campos DivideCampos(std::string_view linha, int quantos);

}  // namespace morvela::config::tabelas
