#pragma once
// Cash entries: the five kinds of movement the fiscal menu offers, the opening-balance rule, the
// history with its time stamp and the one CAIXA row an entry stores. Plain C++ over the database
// layer; the dialog TfrmLanc_Caixa only renders and calls these.
//
// Include as: #include "cash/LancamentoCaixa.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::cash {

// One kind of cash entry: DESC_TIPO as stored, TIPO, the text of "Opção:", whether an account is
// chosen and which CONTA_CONTABIL.TIPO the account list shows.
struct TipoLancamento {
  std::string descTipo;  // "Saldo Inicial", "Sangria", "Pagamento", "Recebimento", "Suprimento"
  char tipo = 'C';       // 'C' money in, 'D' money out
  std::string opcao;     // "Crédito" / "Débito"
  bool usaConta = false;
  char tipoConta = 'R';
};

// The five kinds in the menu's order ([F1] to [F5]).
const std::vector<TipoLancamento>& TiposLancamento();
// The kind of that DESC_TIPO (compared exactly); nullopt for any other text.
std::optional<TipoLancamento> TipoPorDescricao(std::string_view descTipo);
// "Débito" for 'D', else "Crédito".
std::string TextoOpcao(char operacao);

// The value field accepts the digits, the comma (the only decimal separator), Backspace and Enter.
bool CaractereAceitoNoValor(char32_t c);
// The text the value field takes however it comes in (typed, pasted, dropped): every character one of its keys types.
bool TextoAceitoNoValor(std::u32string_view texto);
// The typed value as money: digits with at most one comma and at most two decimals, up to the till's
// ceiling (999.999,99, as the payment screen); nullopt otherwise. An empty text reads as zero.
std::optional<Currency> ValorDigitado(std::string_view texto);
// What the operator is told when ValorDigitado refuses the text: the message of every money field for a third
// decimal ("1,234" is read neither as 1.234,00 nor as 1,23), the ceiling's message for an amount above it, else
// the text as typed and how to write it.
std::string MensagemValorInvalido(std::string_view texto);

// HISTORICO holds 200 characters; the stored text is the typed history, " / " and the time.
inline constexpr std::size_t kLarguraHistorico = 200;
struct HistoricoFinal {
  std::string texto;     // what HISTORICO receives
  bool cortado = false;  // the typed text was cut to leave room for " / " and the time
};
// The typed history (UTF-8), cut at a character boundary when needed, plus " / " + hora.
HistoricoFinal HistoricoComHora(std::string_view historico, std::string_view hora);
// The notice shown when the history was cut (the entry is still stored).
std::string AvisoHistoricoCortado();

// A withdrawal ("Sangria") or a reinforcement ("Suprimento") says why the money moved: it is not stored with an
// empty history (blanks only count as empty).
bool ExigeHistorico(const TipoLancamento& tipo);
bool HistoricoVazio(std::string_view historico);
inline constexpr const char* kMensagemSemHistorico =
    "Erro PDV 20846 - Lançamento Caixa - Informe o histórico: uma sangria ou um suprimento não é gravado sem ele";

// True when the operator has an open opening balance dated `dia` (on any terminal).
bool ExisteSaldoInicialAberto(db::Database& banco, db::Date dia, int operador);

struct EspecieLista {
  int codigo = 0;
  std::string nome;
};
// Every payment kind ("select * from ESPECIE"), by code.
std::vector<EspecieLista> LerEspecies(db::Database& banco);

struct ContaLista {
  int id = 0;
  std::string descricao;
};
// CONTA_CONTABIL rows of one TIPO ('P' or 'R'), by description.
std::vector<ContaLista> LerContas(db::Database& banco, char tipo);

// The row a cash entry stores.
struct NovoLancamento {
  TipoLancamento tipo;
  db::Date dia{};
  int operador = 0;
  int terminal = 0;
  int formaPagamento = 1;
  Currency valor;
  std::string historico;           // the final text (HistoricoComHora)
  std::string hostName;            // the computer name; cut to the column's 20 characters
  std::optional<int> planoContas;  // only for kinds with an account
};

inline constexpr const char* kSaldoInicialJaLancado =
    "ATENÇÂO - Já existe um lançamento de Saldo Inicial para este operador na data de hoje";

// An opening balance refused at storing: the operator's open one of the day was stored meanwhile
// (at another terminal, after this one's dialog opened). Its text is kSaldoInicialJaLancado.
class SaldoInicialJaLancado : public std::runtime_error {
 public:
  SaldoInicialJaLancado() : std::runtime_error(kSaldoInicialJaLancado) {}
};

// Inserts the row (CODIGO from COD_CAIXA) and commits it in one unit of work; returns CODIGO.
// An opening balance holds the operator's row of SALDO_INICIAL_OPERADOR in that unit of work and
// checks there that no open one of the day exists, throwing SaldoInicialJaLancado when one does.
// Throws db::DatabaseError; nothing is stored then.
int GravaLancamento(db::Database& banco, const NovoLancamento& l);

}  // namespace morvela::cash
