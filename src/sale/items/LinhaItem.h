#pragma once
// One line of the open sale's item list (the sale form's Cds_Itens), and
// how a line is built from the product found (PreencheCupom's calculation).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"
#include "sale/items/Produto.h"

namespace morvela::sale::items {

struct LinhaItem {
  std::int32_t NROPED = 0;
  std::int32_t SEQ = 0;
  std::int32_t CODPRODUTO = 0;
  std::string DESCRICAO;
  std::string UNIDADE;
  Currency QUANTIDADE;
  Currency PRECO;
  Currency DESCONTO;
  Currency TOTAL;
  Currency VALOR_TOTAL;
  Currency ACRESCIMO;
  Currency PRECO_CUSTO;
  Currency ALIQ_ICMS;
  std::string CFOP;
  std::string CSOSN;
  std::string PESADO = "N";
  std::string PRECO_INFORMADO = "N";
  std::string GERA_CASHBACK;
  Currency VUNIT_CASHBACK;
  Currency VL_CASHBACK;
  Currency PERC_CASHBACK;
  std::string CST_IBSCBS;
  std::string CCLASS_TRIB;
  Currency pIBS_UF;
  Currency pIBS_MUN;
  Currency pCBS;
  Currency pIBSRedAliqUF;
  Currency pIBSRedAliqMUN;
  Currency pCBSRedAliq;
  Currency vIBS_UF;
  Currency vIBS_MUN;
  Currency vCBS;
  Currency PERC_COMISSAO;

  // Kept with the line so that what belongs to it leaves with it: a key of
  // its own for the run, the kit line a component line was sold with, and
  // the ITENS_INSUMOS rows written for it.
  std::int64_t Id = 0;
  std::int64_t KitId = 0;  // 0: not a component line
  std::vector<std::int32_t> Insumos;
};

// What the line charges once its DESCONTO (the whole line's discount) is taken off: the total and the unit
// price the list shows. A line without a discount shows TOTAL and PRECO.
Currency TotalComDesconto(const LinhaItem& l);
Currency PrecoComDesconto(const LinhaItem& l);

// What the line build takes besides the product.
struct DadosLinha {
  std::int32_t nroped = 0;
  Currency quantidade;
  Currency valorUnitario;
  Currency desconto;
  std::string cfop;
  Currency aliqIcms;
  bool pesado = false;
  bool precoInformado = false;
  bool usaCashback = false;     // TBCONFIGURACOES USA_CASHBACK = "S"
  bool reformaEmVigor = false;  // now is on or after the tax-reform date
};

// The tax-reform codes of a product at item entry: copied as they are before
// the reform date; from it on, a product without a CST or with a class code of
// fewer than 6 characters gets empty codes and the warning text.
struct CodigosReforma {
  std::string CST_IBSCBS;
  std::string CCLASS_TRIB;
  std::optional<std::string> aviso;
};
CodigosReforma CodigosReformaTributaria(const Produto& p, bool reformaEmVigor);

// The line for `p` (everything but SEQ, DESCRICAO and the keys). Pure.
LinhaItem MontaLinha(const Produto& p, const DadosLinha& d);

// The line of a kit component shown in the list: value and tax values 0.
LinhaItem MontaLinhaComponente(const Produto& componente, Currency quantidade, std::int32_t nroped,
                               bool reformaEmVigor);

}  // namespace morvela::sale::items
