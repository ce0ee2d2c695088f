/*
 * Validates what is typed for a cash entry, reads the lists to choose from and stores the entry as
 * one CAIXA row. A caller takes a kind from TiposLancamento, reads the amount with ValorDigitado
 * (MensagemValorInvalido explains a refusal), builds the history with HistoricoComHora and passes
 * the result to GravaLancamento. The text rules are not checked again at storing, so the caller
 * must apply them, ExigeHistorico and HistoricoVazio included. Only the opening-balance rule is
 * enforced inside the unit of work, since another terminal can break it between the dialog and the
 * insert.
 */
#include "cash/LancamentoCaixa.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/db/DatabaseError.h"
#include "platform/db/Generators.h"
#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/LimiteCaixa.h"
#include "platform/types/TextEncoding.h"
#include "platform/types/ValorDigitado.h"

namespace morvela::cash {

namespace {

// The first `n` characters of a UTF-8 text.
std::string PrimeirosCaracteres(std::string_view utf8, std::size_t n) {
  // The decoder moves `i` past one whole character per call, so the cut never falls inside a
  // multi-byte one: in "São" with n = 2 the loop stops at byte 3, after the two-byte "ã".
  std::size_t i = 0, contados = 0;
  while (i < utf8.size() && contados < n) {
    text::DecodeUtf8OrCp1252(utf8, i);
    ++contados;
  }
  return std::string(utf8.substr(0, i));
}

}  // namespace

const std::vector<TipoLancamento>& TiposLancamento() {
  // The descTipo texts are compared exactly in ExigeHistorico, GravaLancamento and the query of
  // ExisteSaldoInicialAberto; changing one here without those would silently switch off its rule.
  static const std::vector<TipoLancamento> tipos = {
      {"Saldo Inicial", 'C', "Crédito", false, 'R'}, {"Sangria", 'D', "Débito", false, 'R'},
      {"Pagamento", 'D', "Débito", true, 'P'},       {"Recebimento", 'C', "Crédito", true, 'R'},
      {"Suprimento", 'C', "Crédito", false, 'R'},
  };
  return tipos;
}

std::optional<TipoLancamento> TipoPorDescricao(std::string_view descTipo) {
  for (const auto& t : TiposLancamento())
    if (t.descTipo == descTipo) return t;
  return std::nullopt;
}

std::string TextoOpcao(char operacao) { return operacao == 'D' ? "Débito" : "Crédito"; }

bool CaractereAceitoNoValor(char32_t c) { return (c >= U'0' && c <= U'9') || c == U',' || c == U'\b' || c == U'\r'; }

bool TextoAceitoNoValor(std::u32string_view texto) {
  // Backspace and Enter are keys of the field, never characters of its text.
  for (const char32_t c : texto)
    if (c < U' ' || !CaractereAceitoNoValor(c)) return false;
  return true;
}

std::optional<Currency> ValorDigitado(std::string_view texto) {
  // Empty is a valid zero, not a refusal; a caller that needs an amount must test for zero itself.
  if (texto.empty()) return Currency{};
  // The field holds digits and one comma (no thousands dot); the amount itself is read by the one reading of
  // typed money, which refuses a third decimal.
  if (texto == "," || std::count(texto.begin(), texto.end(), ',') > 1 ||
      texto.find_first_not_of("0123456789,") != std::string_view::npos)
    return std::nullopt;
  // From here the text holds at least one digit and at most one comma, so what can still fail is
  // the reading itself, such as the third decimal of "1,234", or the ceiling.
  const morvela::ValorDigitado lido = LeValorDigitado(texto);
  if (!lido.Lido() || AcimaDoLimiteDoCaixa(lido.valor)) return std::nullopt;
  return lido.valor;
}

// Meant for a text ValorDigitado has refused; the causes are tried from the most specific down.
// "1,234" gets the decimals message, "1000000,00" the ceiling's, "1.234,00" the advice to use only
// digits and the comma, and "1,2,3" the one about a single comma.
std::string MensagemValorInvalido(std::string_view texto) {
  const auto virgulas = std::count(texto.begin(), texto.end(), ',');
  const bool outros = texto.find_first_not_of("0123456789,") != std::string_view::npos;
  const bool digitos = texto.find_first_of("0123456789") != std::string_view::npos;
  // A third decimal is told as every money field tells it.
  if (!outros && virgulas == 1 && LeValorDigitado(texto).leitura == LeituraValor::CasasDemais) return kValorCasasDemais;
  // Well written but refused: the amount is above the till's ceiling (or beyond any number), told as the
  // payment screen tells it.
  if (!outros && virgulas <= 1 && digitos) return kMensagemValorMaximo;
  std::string motivo;
  if (outros)
    motivo = "use somente números e a vírgula para os centavos";
  else if (virgulas > 1)
    motivo = "use uma só vírgula, a dos centavos, sem separar os milhares";
  else
    motivo = "informe os reais e, depois da vírgula, os centavos";
  return "Valor Operação inválido: " + std::string(texto) + " - " + motivo + " (ex.: 1234,56).";
}

HistoricoFinal HistoricoComHora(std::string_view historico, std::string_view hora) {
  const std::string sufixo = " / " + std::string(hora);
  // With hora "14:30:25" the suffix takes 11 characters and leaves 200 - 11 = 189 for the typed
  // text. Lengths are counted in characters, not bytes. The subtraction is unsigned, so the suffix
  // must not be longer than the column.
  const std::size_t cabe = kLarguraHistorico - text::Utf8Length(sufixo);
  HistoricoFinal r;
  if (text::Utf8Length(historico) > cabe) {
    r.texto = PrimeirosCaracteres(historico, cabe);
    r.cortado = true;
  } else {
    r.texto = std::string(historico);
  }
  r.texto += sufixo;
  return r;
}

std::string AvisoHistoricoCortado() {
  // The 11 is " / " plus an eight-character time, giving the 189 that HistoricoComHora keeps; a
  // time of another length must change both.
  return "O Histórico passou de " + std::to_string(kLarguraHistorico - 11) +
         " caracteres e foi cortado para caber a hora do lançamento.";
}

bool ExigeHistorico(const TipoLancamento& tipo) { return tipo.descTipo == "Sangria" || tipo.descTipo == "Suprimento"; }

bool HistoricoVazio(std::string_view historico) {
  return historico.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The terminal is not part of the filter, so a balance opened elsewhere counts too. Once a row's
// CTRL_FECHA is no longer 'A' it stops blocking a new opening balance on the same day.
bool ExisteSaldoInicialAberto(db::Database& banco, db::Date dia, int operador) {
  db::Query q(banco);
  q.SQL.Add("select first 1 CODIGO from CAIXA");
  q.SQL.Add("where DATA_MOV = :PDATA and COD_OPERADOR = :PCOD and DESC_TIPO = 'Saldo Inicial' and CTRL_FECHA = 'A'");
  q.ParamByName("PDATA").AsDate(dia);
  q.ParamByName("PCOD").AsInteger(operador);
  q.Open();
  return !q.IsEmpty();
}

std::vector<EspecieLista> LerEspecies(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select CODIGO, ESPECIE from ESPECIE order by CODIGO");
  q.Open();
  std::vector<EspecieLista> r;
  for (; !q.Eof(); q.Next()) r.push_back({q.FieldByName("CODIGO").AsInteger(), q.FieldByName("ESPECIE").AsString()});
  return r;
}

std::vector<ContaLista> LerContas(db::Database& banco, char tipo) {
  db::Query q(banco);
  q.SQL.Add("Select ID_CONTA_CONTABIL, DESCRICAO From Conta_Contabil");
  q.SQL.Add("where tipo = :ptipo ");
  q.SQL.Add("order by descricao");
  q.ParamByName("ptipo").AsString(std::string(1, tipo));
  q.Open();
  std::vector<ContaLista> r;
  for (; !q.Eof(); q.Next())
    r.push_back({q.FieldByName("ID_CONTA_CONTABIL").AsInteger(), q.FieldByName("DESCRICAO").AsString()});
  return r;
}

namespace {

// The operator's row held until the unit of work ends: a second terminal storing an opening balance
// for the same operator waits here, then finds the first one's row.
void SeguraOperador(db::Database& banco, int operador) {
  db::Query q(banco);
  // Written even when the row already exists: the write itself takes the row lock that lasts until
  // the transaction ends, which a plain select would not do.
  q.SQL.Add("update or insert into SALDO_INICIAL_OPERADOR (COD_OPERADOR) values (:P) matching (COD_OPERADOR)");
  q.ParamByName("P").AsInteger(operador);
  using Clock = std::chrono::steady_clock;
  // Bounds the retries after a unique violation; ExecSQLAguardandoBloqueio deals with the lock
  // waits inside each attempt.
  const auto fim = Clock::now() + db::kEsperaBloqueioPadrao;
  for (;;) {
    try {
      db::ExecSQLAguardandoBloqueio(q);
      return;
    } catch (const db::DatabaseError& e) {
      // The other terminal is inserting the operator's first row: once it commits, the row is held here.
      if (!e.IsUniqueViolation() || Clock::now() >= fim) throw;
    }
    // A short pause keeps the loop from flooding the server while the other insert is still
    // uncommitted.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

// For an opening balance the order matters: take the operator's row, then look for an open
// balance, then insert. Looking before holding the row would let two terminals both find nothing
// and both insert. The exception leaves through the unit of work, so the held row is released with
// it.
int GravaLancamento(db::Database& banco, const NovoLancamento& l) {
  return db::RunInUnitOfWork(banco, [&] {
    if (l.tipo.descTipo == "Saldo Inicial") {
      SeguraOperador(banco, l.operador);
      if (ExisteSaldoInicialAberto(banco, l.dia, l.operador)) throw SaldoInicialJaLancado();
    }
    // Generators stand outside transactions, so an insert that fails afterwards leaves a gap in
    // CODIGO; the codes are unique but not necessarily consecutive.
    const int codigo = static_cast<int>(db::GenId(banco, "COD_CAIXA", 1));
    db::Query q(banco);
    q.SQL.Add("insert into CAIXA (CODIGO, DATA_MOV, COD_OPERADOR, COD_FORMA_PAG, DESC_TIPO, VALOR, HISTORICO,");
    q.SQL.Add("  HOST_NAME, TIPO, CX_ENVIADO, CODCAIXA_PDV, CTRL_FECHA, PLANO_CONTAS)");
    q.SQL.Add("values (:CODIGO, :DATA_MOV, :COD_OPERADOR, :COD_FORMA_PAG, :DESC_TIPO, :VALOR, :HISTORICO,");
    // The literal 'A' is the open state that ExisteSaldoInicialAberto searches for.
    q.SQL.Add("  :HOST_NAME, :TIPO, 1, :CODCAIXA_PDV, 'A', :PLANO_CONTAS)");
    q.ParamByName("CODIGO").AsInteger(codigo);
    q.ParamByName("DATA_MOV").AsDate(l.dia);
    q.ParamByName("COD_OPERADOR").AsInteger(l.operador);
    q.ParamByName("COD_FORMA_PAG").AsInteger(l.formaPagamento);
    q.ParamByName("DESC_TIPO").AsString(l.tipo.descTipo);
    q.ParamByName("VALOR").AsCurrency(l.valor);
    q.ParamByName("HISTORICO").AsString(l.historico);
    q.ParamByName("HOST_NAME").AsString(PrimeirosCaracteres(l.hostName, 20));
    q.ParamByName("TIPO").AsString(std::string(1, l.tipo.tipo));
    q.ParamByName("CODCAIXA_PDV").AsInteger(l.terminal);
    // An account is stored only when the kind uses one and one was chosen; a planoContas left over
    // on a "Sangria" is dropped and the column becomes null.
    if (l.tipo.usaConta && l.planoContas)
      q.ParamByName("PLANO_CONTAS").AsInteger(*l.planoContas);
    else
      q.ParamByName("PLANO_CONTAS").Clear();
    q.ExecSQL();
    return codigo;
  });
}

}  // namespace morvela::cash
