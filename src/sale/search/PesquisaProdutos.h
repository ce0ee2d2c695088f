#pragma once
// Runs a product search and reads its rows page by page (the grid asks for more as it scrolls):
// each page is the query limited to its rows, so the first page shows without the whole result.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"
#include "platform/types/Currency.h"
#include "sale/search/ConsultaProdutos.h"

namespace morvela::sale::search {

struct ProdutoPesquisado {
  std::int32_t CODIGO = 0;
  std::string CODBARRAS;
  std::string DESCRICAO;
  std::string CODIGOALTERNATIVO;
  Currency PRECOVENDA;
  Currency preco;  // the day's promotional price, else PRECOVENDA
  double SALDO = 0;
  double QTD_PROD_PED = 0;
  double SALDO_LOJA = 0;
  std::string UNIDADE;
  Currency ICMS;
  std::string CFOP_SAIDA_DENTRO;
  std::string CSOSN;
  std::string NCM;
  std::string CEST;
  std::optional<db::Date> VALIDADE;
  std::string LOCALIDADE;
};

// What the search form takes from TBCONFIGURACOES when it opens.
struct ConfiguracaoPesquisa {
  bool controlaEstoque = false;  // CONTROLA_EST = "S"
  int filtroInicial = 0;         // INDEX_PESQPDV when 0..3, else 0
};
ConfiguracaoPesquisa LeConfiguracaoPesquisa(db::Database& banco);

class PesquisaProdutos {
 public:
  static constexpr std::size_t kPagina = 100;

  explicit PesquisaProdutos(db::Database& banco);

  // Runs the query (the rows so far are dropped) and reads the first page. Throws db::DatabaseError.
  void Abre(const ConsultaProdutos& consulta);
  // Reads the next page; gives how many rows it held.
  std::size_t Busca();
  bool Fim() const noexcept { return fim_; }
  void Fecha();

  const ConsultaProdutos& Consulta() const noexcept { return consulta_; }
  const std::vector<ProdutoPesquisado>& Linhas() const noexcept { return linhas_; }

 private:
  db::Query q_;
  ConsultaProdutos consulta_;
  std::vector<ProdutoPesquisado> linhas_;
  bool fim_ = true;
};

}  // namespace morvela::sale::search
