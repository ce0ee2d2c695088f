#pragma once
// The quote search without a window: the quotes listed by number, customer name or date range and
// invoiced state, sorted by a column, the items of a quote, and the marks the operator sets with
// their count and summed value. Every typed value reaches the query as a bound parameter; a sort
// column comes from the fixed column list, never from text.
//
// Include as: #include "customers/orcamentos/PesquisaOrcamentos.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::customers::orcamentos {

// "Filtro Faturados:".
enum class FiltroFaturados { Todos, Sim, Nao };

// A row of the quote list (Cds_Orcamento).
struct Orcamento {
  std::int32_t ID_ORCAMENTO = 0;
  std::string CLIENTE;
  std::optional<db::Date> DT_ORCAMENTO, DT_VALIDADE, DT_ENCOMENDA;
  std::optional<db::Time> HORA_ORCAMENTO, HORA_ENCOMENDA;
  std::int32_t COD_CLIENTE = 0, COD_VENDEDOR = 0, TRANSPORTADORA = 0, ESPECIE_PAG = 0;
  std::string OBSERVACAO, VENDEDOR, ENCOMENDA, ESPECIE, TELEFONE, SINC;
  std::string ENDERECO, NUMERO, COMPL, BAIRRO, CIDADE, ABERTO;
  Currency VL_TOTAL_PROD, VL_DESCONTO, VL_TOT_ORCAMENTO, VL_ENTRADA, VL_ACRESCIMO;
  std::string NROPED;    // the order that invoiced it ("" when none)
  std::string FATURADO;  // "SIM" or "NÃO"
  std::string USA_PET;   // "S" with CODIGOPET when the quote carries a pet code, else "N"
  std::string CODIGOPET;
  bool SEL = false;  // marked
  bool Faturado() const { return FATURADO == "SIM"; }
  bool EmEdicao() const { return ABERTO == "S"; }
};

// A line of a quote (ITENS_ORCAMENTO).
struct ItemOrcamento {
  std::int32_t SEQ = 0, COD_PRODUTO = 0;
  std::string COD_BARRAS, DESCRICAO;
  Currency QUANTIDADE, VL_UNIT, VL_TOTAL, VL_DESC, VL_ACRESC, VL_VENDA, PERC_DESC;
};

// The sortable columns of the quote grid, in its order (Selecao is the drawn mark).
enum class ColunaOrcamento {
  Selecao,
  ID_ORCAMENTO,
  CLIENTE,
  DT_ORCAMENTO,
  DT_VALIDADE,
  VL_TOTAL_PROD,
  VL_ACRESCIMO,
  VL_DESCONTO,
  VL_ENTRADA,
  VL_TOT_ORCAMENTO,
  ESPECIE,
  VENDEDOR,
  ENCOMENDA,
  DT_ENCOMENDA,
  HORA_ENCOMENDA,
  NROPED,
  FATURADO,
};

// The quotes of ORCAMENTO with COD_ORCAMENTO's lines, read through one connection.
class PesquisaOrcamentos {
 public:
  // `falha` shows and logs a failed read (the text already holds the failure's text); a lost connection is no failed
  // read: it leaves as the db::DatabaseError it is.
  PesquisaOrcamentos(db::Database& banco, std::function<void(const std::string&)> falha);

  // On showing and "Cancelar": the quotes of `hoje` by number ascending.
  void MostraDoDia(db::Date hoje);
  // "Pesquisar": a number lists that quote; other text the quotes of the dates whose customer
  // contains it; no text every quote of the dates. Missing dates list nothing.
  void Pesquisa(const std::string& texto, std::optional<db::Date> inicial, std::optional<db::Date> final,
                FiltroFaturados filtro);
  // A click on a column title: the direction flips ("DESC" first) and the list is read again in
  // that order. False for the mark column, which cannot be sorted.
  bool Ordena(ColunaOrcamento coluna);
  const std::string& Ordenacao() const noexcept { return ordenacao_; }

  const std::vector<Orcamento>& Lista() const noexcept { return lista_; }
  // The lines of a listed quote, by SEQ (empty on failure, which is shown).
  std::vector<ItemOrcamento> Itens(std::size_t linha) const;

  // Flips the mark of a listed quote; false for a row that is not there.
  bool Marca(std::size_t linha);
  // "Selecionar Todos" ticked or cleared.
  void MarcaTodos(bool marcar);
  int Contador() const noexcept { return contador_; }
  Currency Valor() const noexcept { return valor_; }
  bool PodeSelecionar() const noexcept { return contador_ != 0; }
  // The marked quotes in list order.
  std::vector<Orcamento> Marcados() const;
  // Leaving without "Selecionar": no quote stays marked.
  void DesmarcaTodos() { MarcaTodos(false); }

 private:
  struct Consulta {
    std::string filtro;  // the WHERE text with its :parameters
    std::optional<std::int32_t> id;
    std::optional<std::string> nome;
    std::optional<db::Date> inicial, final;
    ColunaOrcamento ordem = ColunaOrcamento::ID_ORCAMENTO;
    bool descendente = false;
  };
  void executa(const Consulta& c);

  db::Database& banco_;
  std::function<void(const std::string&)> falha_;
  Consulta consulta_;
  std::vector<Orcamento> lista_;
  std::string ordenacao_ = "ASC";
  int contador_ = 0;
  Currency valor_;
};

// The search text read as a quote number: digits only, at most 9 of them.
std::optional<std::int32_t> NumeroDoOrcamento(const std::string& texto);

}  // namespace morvela::customers::orcamentos
