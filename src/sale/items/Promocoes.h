#pragma once
// Wholesale prices and promotions applied to the ITENS rows of a finished sale, and the sale's
// total from those rows. The rules are pure (AvaliaPromocoes) and read from and write to the
// database through TesteDePromocao; every change is written in one commit, so a failure leaves
// the rows as they were.
//
//   ResultadoPromocao r = TesteDePromocao(banco, numero, agora, ui);  // Teste_de_Promocao
//   if (!r.Promocao_OK) ... the limit was refused ...
//   ResultadoTotal t = CalculaTotal(banco, numero, totalReceber, limiteCliente, ui);

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::sale::items {

// One ITENS row of the order with what its product says about wholesale prices.
struct LinhaPromocao {
  std::int32_t CODPRODUTO = 0;
  std::int32_t SEQ = 0;
  std::string DESCRICAO;
  std::string PESADO;
  Currency total;     // VALOR_TOTAL: PRECO x QUANTIDADE
  Currency qtd;       // QUANTIDADE
  Currency PRECO;     // the line's own price (a quote's or a typed price included)
  Currency DESCONTO;  // the discount the line carries before the promotions
  std::optional<int> COD_PROMO;
  std::string USA_PRECOATACADO;
  Currency PRECOATACADO;
  Currency QTD_ATACADO;
  Currency PRECOVENDA;
};

// One ITENS_PROMOCAO row in force, with its PROMOCAO.
struct PromocaoEmVigor {
  std::int32_t ID_PROMOCAO = 0;
  std::string NOME_PROMOCAO;
  int INDEX_PROMOCAO = 0;
  // SEG, TER, QUA, QUI, SEX, SAB, DOM: "S" = valid that day.
  std::array<std::string, 7> dias{"S", "S", "S", "S", "S", "S", "S"};
  Currency PRECOVENDA;
  Currency QTD_MIN;
  Currency QTD_PROMOCAO;
  Currency DESC_VALOR;
  Currency QTD_LIMITE;

  // `diaSemana` 1 Sunday ... 7 Saturday.
  bool ValidaNoDia(int diaSemana) const;
};

// A write to one ITENS row (keyed by order, product and SEQ).
struct AlteracaoItem {
  std::int32_t CODPRODUTO = 0;
  std::int32_t SEQ = 0;
  std::optional<Currency> DESCONTO;
  std::optional<Currency> PRECO;
  std::optional<int> COD_PROMO;
  // Set with PRECO: the row's total at the new price (PRECO x QUANTIDADE to the cent), so the
  // row's price, quantity and total keep agreeing.
  std::optional<Currency> VALOR_TOTAL;
};

struct RecusaLimite {
  std::string DESCRICAO;
  std::int32_t CODPRODUTO = 0;
  Currency QTD_LIMITE;
  // The five lines of TFrm_Mensagem_Promocao.
  std::vector<std::string> Linhas() const;
};

struct ResultadoPromocao {
  std::vector<AlteracaoItem> alteracoes;  // in the order they are written
  bool Promocao_OK = true;
  bool Origem_Promocao = false;
  std::optional<RecusaLimite> recusa;
  std::vector<std::string> avisos;  // shown and logged (kinds without a rule, a minimum of zero)
};

// The writes of the wholesale prices and promotions for the order's rows (`linhas` in product
// and SEQ order), the promotions in force by product and today's weekday (1 Sunday ... 7 Saturday).
// Kinds 1 and 2 give their group discount once per product, shared by its rows in proportion to
// their quantities; a kind 1 or 2 promotion with QTD_MIN 0 is refused with a warning.
// A row always stays PRECO x QUANTIDADE = VALOR_TOTAL, its net being that less its discount: the
// wholesale price is a discount of QUANTIDADE x (PRECO - PRECOATACADO), only where it is below the
// row's own price (a quote's price holds); kind 2 makes its price R the row's price, its total
// following. No write makes a row cost more than it did before it: such a write is left out (the
// row keeps its promotion tag).
ResultadoPromocao AvaliaPromocoes(const std::vector<LinhaPromocao>& linhas,
                                  const std::map<std::int32_t, std::vector<PromocaoEmVigor>>& promocoes, int diaSemana);

// What the routines show: the limit refusal window (until Esc) and message boxes.
class TelaPromocao {
 public:
  virtual ~TelaPromocao() = default;
  virtual void MensagemPromocao(const std::vector<std::string>& linhas) = 0;  // TFrm_Mensagem_Promocao
  virtual void Mensagem(const std::string& texto) = 0;
  virtual void Log(const std::string& texto) = 0;
};

// Teste_de_Promocao: reads the order's rows and the promotions in force at `agora`, writes what
// AvaliaPromocoes gives in one commit (up to the refusal, when a limit was exceeded) and shows the
// refusal. A failed line query is shown ("Erro PDV 5045 ...") and counts as no rows.
ResultadoPromocao TesteDePromocao(db::Database& banco, std::int32_t nroped, db::DateTime agora, TelaPromocao& tela);

// Writes `alteracoes` to the order's ITENS rows (keyed by order, product and SEQ), in the
// caller's unit of work (no commit of its own).
void GravaAlteracoesPromocao(db::Database& banco, std::int32_t nroped, const std::vector<AlteracaoItem>& alteracoes);

struct ResultadoTotal {
  Currency Totvenda;
  Currency Valor_Controle_Cliente;
  bool limiteUltrapassado = false;  // "Cliente ultrapassou o limite de crédito" was shown
  bool ok = true;                   // false: the sum failed ("Erro PDV 42 ..." shown)
};

// CalculaTotal: the order's total from its ITENS rows; warns when the customer's open receivables
// plus the sale pass a credit limit above zero.
ResultadoTotal CalculaTotal(db::Database& banco, std::int32_t nroped, Currency totalReceber, Currency limiteCliente,
                            TelaPromocao& tela);

}  // namespace morvela::sale::items
