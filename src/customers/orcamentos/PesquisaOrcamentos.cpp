/*
 * Searches the quotes, keeps the rows found in lista_, and lets the user sort them, mark them and
 * read their items. MostraDoDia and Pesquisa each build a Consulta and hand it to executa, which
 * remembers it, resets the marks' totals and refills the list. Ordena runs the remembered Consulta
 * again with another order, so a search has to come first for it to list anything. Marca and
 * MarcaTodos keep contador_ and valor_ in step with the marked rows. Database errors met while
 * opening or reading go to the falha_ callback, after db::RepassaConexaoPerdida has seen them.
 */
#include "customers/orcamentos/PesquisaOrcamentos.h"

#include <algorithm>
#include <utility>

#include "platform/db/ConexaoPerdida.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"

namespace morvela::customers::orcamentos {

namespace {

using db::Inteiro;
using db::Texto;

// The column a grid title sorts by; null for the mark.
const char* CampoDaColuna(ColunaOrcamento c) {
  using C = ColunaOrcamento;
  // The names carry the aliases used in executa (o, v, e), so a change to the joins there must be
  // matched here. Being fixed literals, they can be joined straight into the order by clause.
  switch (c) {
    case C::Selecao: return nullptr;
    case C::ID_ORCAMENTO: return "o.ID_ORCAMENTO";
    case C::CLIENTE: return "o.CLIENTE";
    case C::DT_ORCAMENTO: return "o.DT_ORCAMENTO";
    case C::DT_VALIDADE: return "o.DT_VALIDADE";
    case C::VL_TOTAL_PROD: return "o.VL_TOTAL_PROD";
    case C::VL_ACRESCIMO: return "o.VL_ACRESCIMO";
    case C::VL_DESCONTO: return "o.VL_DESCONTO";
    case C::VL_ENTRADA: return "o.VL_ENTRADA";
    case C::VL_TOT_ORCAMENTO: return "o.VL_TOT_ORCAMENTO";
    case C::ESPECIE: return "e.ESPECIE";
    case C::VENDEDOR: return "v.VENDEDOR";
    case C::ENCOMENDA: return "o.ENCOMENDA";
    case C::DT_ENCOMENDA: return "o.DT_ENCOMENDA";
    case C::HORA_ENCOMENDA: return "o.HORA_ENCOMENDA";
    case C::NROPED: return "o.NROPED";
    case C::FATURADO: return "o.FATURADO";
  }
  return nullptr;
}

std::string CondicaoFaturados(FiltroFaturados f) {
  switch (f) {
    case FiltroFaturados::Todos: return {};
    case FiltroFaturados::Sim: return " and o.FATURADO = 'S'";
    case FiltroFaturados::Nao: return " and o.FATURADO = 'N'";
  }
  return {};
}

Orcamento LeLinha(const db::Query& q) {
  Orcamento o;
  o.ID_ORCAMENTO = Inteiro(q, "ID_ORCAMENTO");
  o.CLIENTE = Texto(q, "CLIENTE");
  o.DT_ORCAMENTO = db::Data(q, "DT_ORCAMENTO");
  o.DT_VALIDADE = db::Data(q, "DT_VALIDADE");
  o.DT_ENCOMENDA = db::Data(q, "DT_ENCOMENDA");
  o.HORA_ORCAMENTO = db::Hora(q, "HORA_ORCAMENTO");
  o.HORA_ENCOMENDA = db::Hora(q, "HORA_ENCOMENDA");
  o.COD_CLIENTE = Inteiro(q, "COD_CLIENTE");
  o.COD_VENDEDOR = Inteiro(q, "COD_VENDEDOR");
  o.TRANSPORTADORA = Inteiro(q, "TRANSPORTADORA");
  o.ESPECIE_PAG = Inteiro(q, "ESPECIE_PAG");
  o.OBSERVACAO = Texto(q, "OBSERVACAO");
  o.VENDEDOR = Texto(q, "VENDEDOR");
  o.ENCOMENDA = Texto(q, "ENCOMENDA");
  // Keeps at most the first 60 bytes of the payment type's name.
  o.ESPECIE = Texto(q, "ESPECIE").substr(0, 60);
  o.TELEFONE = Texto(q, "TELEFONE");
  o.SINC = Texto(q, "SINC");
  o.ENDERECO = Texto(q, "ENDERECO");
  o.NUMERO = Texto(q, "NUMERO");
  o.COMPL = Texto(q, "COMPL");
  o.BAIRRO = Texto(q, "BAIRRO");
  o.CIDADE = Texto(q, "CIDADE");
  o.ABERTO = Texto(q, "ABERTO");
  o.VL_TOTAL_PROD = db::Dinheiro(q, "VL_TOTAL_PROD");
  o.VL_DESCONTO = db::Dinheiro(q, "VL_DESCONTO");
  o.VL_TOT_ORCAMENTO = db::Dinheiro(q, "VL_TOT_ORCAMENTO");
  o.VL_ENTRADA = db::Dinheiro(q, "VL_ENTRADA");
  o.VL_ACRESCIMO = db::Dinheiro(q, "VL_ACRESCIMO");
  // A NULL order number becomes empty text, which keeps it apart from a real 0; Inteiro would give
  // 0 for both.
  o.NROPED = q.FieldByName("NROPED").IsNull() ? std::string() : std::to_string(q.FieldByName("NROPED").AsInteger());
  o.FATURADO = Texto(q, "FATURADO") == "S" ? "SIM" : "NÃO";
  // CODIGOPET is read only when the quote is flagged 'S'; otherwise it is left as constructed,
  // whatever the column holds.
  if (Texto(q, "ORC_PET") == "S") {
    o.USA_PET = "S";
    o.CODIGOPET =
        q.FieldByName("CODIGOPET").IsNull() ? std::string() : std::to_string(q.FieldByName("CODIGOPET").AsInteger());
  } else {
    o.USA_PET = "N";
  }
  return o;
}

}  // namespace

// Decides whether the typed text is a quote number: " 123 " gives 123, while "12a", "-5" and blank
// text give nullopt, and Pesquisa then searches by date and name.
std::optional<std::int32_t> NumeroDoOrcamento(const std::string& texto) {
  std::size_t ini = texto.find_first_not_of(' ');
  std::size_t fim = texto.find_last_not_of(' ');
  if (ini == std::string::npos) return std::nullopt;
  const std::string t = texto.substr(ini, fim - ini + 1);
  // Nine digits reach 999999999, which fits an int32, so the conversion below cannot overflow; a
  // longer run of digits is treated as a name.
  if (t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return static_cast<std::int32_t>(std::stol(t));
}

PesquisaOrcamentos::PesquisaOrcamentos(db::Database& banco, std::function<void(const std::string&)> falha)
    : banco_(banco), falha_(std::move(falha)) {}

void PesquisaOrcamentos::executa(const Consulta& c) {
  // Stored before the query runs, so Ordena can repeat the search even if this attempt fails.
  consulta_ = c;
  lista_.clear();
  // The old rows are gone, and their marks with them, so the count and sum must restart at zero.
  contador_ = 0;
  valor_ = Currency();
  db::Query q(banco_);
  q.SQL.Add("select o.ID_ORCAMENTO, o.CLIENTE, o.DT_VALIDADE, o.DT_ORCAMENTO, o.VL_TOTAL_PROD, o.VL_DESCONTO,");
  q.SQL.Add("  o.COD_CLIENTE, o.COD_VENDEDOR, o.HORA_ORCAMENTO, o.TRANSPORTADORA, o.OBSERVACAO, o.VL_TOT_ORCAMENTO,");
  q.SQL.Add("  o.ESPECIE_PAG, v.VENDEDOR, o.ENCOMENDA, o.DT_ENCOMENDA, o.HORA_ENCOMENDA, o.VL_ENTRADA, e.ESPECIE,");
  q.SQL.Add("  o.TELEFONE, o.VL_ACRESCIMO, o.SINC, o.ENDERECO, o.NUMERO, o.COMPL, o.BAIRRO, o.CIDADE, o.ABERTO,");
  q.SQL.Add("  o.NROPED, o.FATURADO, o.ORC_PET, o.CODIGOPET");
  q.SQL.Add("from ORCAMENTO o");
  q.SQL.Add("left join VENDEDOR v on v.CODIGO = o.COD_VENDEDOR");
  q.SQL.Add("left join ESPECIE e on e.CODIGO = o.ESPECIE_PAG");
  // The filter is made of fixed pieces; what the operator types arrives through the parameters
  // below.
  q.SQL.Add("where " + c.filtro);
  q.SQL.Add(std::string("order by ") + CampoDaColuna(c.ordem) + (c.descendente ? " desc" : " asc"));
  // Each placeholder in the filter needs its Consulta field set, and a field must stay empty when
  // its placeholder is absent. Keep the two together when adding a condition.
  if (c.id) q.ParamByName("PID").AsInteger(*c.id);
  if (c.nome) q.ParamByName("PNOME").AsString(*c.nome);
  if (c.inicial) q.ParamByName("PINICIAL").AsDate(*c.inicial);
  if (c.final) q.ParamByName("PFINAL").AsDate(*c.final);
  try {
    q.Open();
    for (; !q.Eof(); q.Next()) lista_.push_back(LeLinha(q));
  } catch (const std::exception& e) {
    // Rows read before the failure are dropped first, so the list is empty even if the next call
    // leaves by an exception.
    lista_.clear();
    db::RepassaConexaoPerdida(e);
    if (falha_)
      falha_(std::string("Erro 468 - Pesquisa Orçamentos - Ocorreu um erro ao Carregar tabela Orçamento do PDV!") +
             e.what());
  }
}

void PesquisaOrcamentos::MostraDoDia(db::Date hoje) {
  Consulta c;
  c.filtro = "o.DT_ORCAMENTO = :PINICIAL";
  c.inicial = hoje;
  ordenacao_ = "ASC";
  executa(c);
}

void PesquisaOrcamentos::Pesquisa(const std::string& texto, std::optional<db::Date> inicial,
                                  std::optional<db::Date> final, FiltroFaturados filtro) {
  Consulta c;
  c.descendente = true;
  const std::string faturados = CondicaoFaturados(filtro);
  // A number takes precedence over the dates and the name: "123" finds quote 123 whatever its
  // date, though the billed filter still applies.
  if (const auto numero = NumeroDoOrcamento(texto)) {
    c.filtro = "o.ID_ORCAMENTO = :PID" + faturados;
    c.id = numero;
  } else {
    // Missing dates list nothing: a bound null never satisfies BETWEEN.
    c.filtro = "o.DT_ORCAMENTO between :PINICIAL and :PFINAL" + faturados;
    // This replaces the whole condition, the billed filter included, so no placeholder remains in
    // it.
    if (!inicial || !final) c.filtro = "1 = 0";
    c.inicial = inicial;
    c.final = final;
    if (texto.find_first_not_of(' ') != std::string::npos && inicial && final) {
      // CONTAINING takes the text as it is: '%' or '_' typed are letters, not patterns.
      c.filtro += " and o.CLIENTE containing :PNOME";
      c.nome = texto;
    }
    // With one date given and the other missing, the given one must be cleared too, since the
    // filter no longer has a parameter to bind it to.
    if (!inicial || !final) c.inicial = c.final = std::nullopt;
  }
  // The list comes by number, newest first; the first column-title click after it sorts descending.
  ordenacao_ = "ASC";
  executa(c);
}

bool PesquisaOrcamentos::Ordena(ColunaOrcamento coluna) {
  // One direction is shared by all columns: after a search the first title sorts descending, and
  // the next one ascending even if it is a different column.
  ordenacao_ = ordenacao_ == "ASC" ? "DESC" : "ASC";
  if (!CampoDaColuna(coluna)) {
    if (falha_) falha_("Não é possivel ordenar por este campo.");
    return false;
  }
  Consulta c = consulta_;
  // Before any search the remembered filter is empty, which would leave "where" without a
  // condition; "1 = 0" keeps the statement valid and returns no rows.
  if (c.filtro.empty()) c.filtro = "1 = 0";
  c.ordem = coluna;
  c.descendente = ordenacao_ == "DESC";
  executa(c);
  return true;
}

// The argument is a position in the current list, not a quote number, and it refers to another
// quote after a new search or sort. A position past the end gives an empty result.
std::vector<ItemOrcamento> PesquisaOrcamentos::Itens(std::size_t linha) const {
  std::vector<ItemOrcamento> itens;
  if (linha >= lista_.size()) return itens;
  try {
    db::Query q(banco_);
    q.SQL.Add("select SEQ, COD_PRODUTO, COD_BARRAS, DESCRICAO, QUANTIDADE, VL_UNIT, VL_TOTAL, VL_DESC, VL_ACRESC,");
    q.SQL.Add("  VL_VENDA, PERC_DESC from ITENS_ORCAMENTO where COD_ORCAMENTO = :PCOD order by SEQ");
    q.ParamByName("PCOD").AsInteger(lista_[linha].ID_ORCAMENTO);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      ItemOrcamento i;
      i.SEQ = Inteiro(q, "SEQ");
      i.COD_PRODUTO = Inteiro(q, "COD_PRODUTO");
      i.COD_BARRAS = Texto(q, "COD_BARRAS");
      i.DESCRICAO = Texto(q, "DESCRICAO");
      i.QUANTIDADE = db::Dinheiro(q, "QUANTIDADE");
      i.VL_UNIT = db::Dinheiro(q, "VL_UNIT");
      i.VL_TOTAL = db::Dinheiro(q, "VL_TOTAL");
      i.VL_DESC = db::Dinheiro(q, "VL_DESC");
      i.VL_ACRESC = db::Dinheiro(q, "VL_ACRESC");
      i.VL_VENDA = db::Dinheiro(q, "VL_VENDA");
      i.PERC_DESC = db::Dinheiro(q, "PERC_DESC");
      itens.push_back(i);
    }
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    // A failure halfway through gives no items rather than a partial list.
    itens.clear();
    if (falha_)
      falha_(
          std::string("Erro 489 - Pesquisa Orçamentos - Ocorreu um erro ao Carregar tabela Itens Orçamento do PDV!") +
          e.what());
  }
  return itens;
}

bool PesquisaOrcamentos::Marca(std::size_t linha) {
  if (linha >= lista_.size()) return false;
  Orcamento& o = lista_[linha];
  o.SEL = !o.SEL;
  if (o.SEL) {
    valor_ += o.VL_TOT_ORCAMENTO;
    ++contador_;
  } else {
    valor_ -= o.VL_TOT_ORCAMENTO;
    --contador_;
  }
  return true;
}

void PesquisaOrcamentos::MarcaTodos(bool marcar) {
  // Counting restarts from zero, so rows that were already marked are not added twice.
  contador_ = 0;
  valor_ = Currency();
  for (Orcamento& o : lista_) {
    o.SEL = marcar;
    if (marcar) {
      ++contador_;
      valor_ += o.VL_TOT_ORCAMENTO;
    }
  }
}

// Returns copies in list order, so the result outlives a later search that clears lista_.
std::vector<Orcamento> PesquisaOrcamentos::Marcados() const {
  std::vector<Orcamento> v;
  for (const Orcamento& o : lista_)
    if (o.SEL) v.push_back(o);
  return v;
}

}  // namespace morvela::customers::orcamentos
