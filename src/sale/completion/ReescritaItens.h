#pragma once
// The order's ITENS rows written again from the on-screen item list when the sale is paid:
// one row per line, ordinary lines of one product and one price merged into one row, the rows
// numbered 1, 2, 3 ..., the salesperson's commission, the cashback of each row and of the sale,
// and the tax-reform columns copied from the line.
//
// The plan is pure (PlanejaItens); GravaItens replaces the order's rows with it in the caller's
// unit of work, unless they hold it already.
//
// Include as: #include "sale/completion/ReescritaItens.h"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/types/Currency.h"
#include "sale/items/LinhaItem.h"
#include "sale/items/Promocoes.h"

namespace morvela::sale::completion {

// How a list line becomes a row.
enum class TipoLinhaItens {
  Pesado,          // sold by "KG": a row of its own
  PrecoInformado,  // the price was typed: a row of its own
  Comum,           // merged into the row of the same product and price, if there is one
};
TipoLinhaItens TipoDaLinha(const items::LinhaItem& linha);

// One ITENS row of the plan.
struct LinhaItens {
  TipoLinhaItens tipo = TipoLinhaItens::Comum;
  std::int32_t SEQ = 0;
  std::int32_t CODPRODUTO = 0;
  Currency QUANTIDADE, PRECO, PRECO_CUSTO, DESCONTO, ACRESCIMO, VALOR_TOTAL, ALIQ_ICMS;
  std::string CFOP, PESADO, CSOSN;
  std::optional<Currency> VALOR_COMISSAO;  // empty: the column stays null
  Currency VALOR_CASHBACK, PERC_CASHBACK;
  // Tax reform, as item entry put them on the line.
  std::string CST_IBSCBS, CCLASS_TRIB;
  Currency pIBS_UF, vIBS_UF, pIBSRedAliqUF, pIBS_MUN, vIBS_MUN, pCBS, vCBS, pCBSAliqEfet;
  Currency vBC_IBS;   // VALOR_TOTAL to the cent (also Tot_vBCIBSCBS)
  Currency Tot_vIBS;  // vIBS_UF + vIBS_MUN
};

// What the rewrite takes besides the lines.
struct RegrasReescrita {
  bool temVendedor = false;   // EdtCodVen filled
  Currency comissaoVendedor;  // VENDEDOR.COMISAO (0 when none is found)
  // PRODUTOS.COMISSAO by product; a product missing here or mapped to nullopt has a null commission.
  std::map<std::int32_t, std::optional<Currency>> comissaoProduto;
  bool usaCashback = false;  // TBCONFIGURACOES USA_CASHBACK 'S'
};

struct PlanoItens {
  std::vector<LinhaItens> linhas;
  Currency Vl_CashBack_Gerado;  // the sum of the rows' cashback, as stored
  Currency TotalProdutos;       // sum of VALOR_TOTAL (the product total of the order)
  Currency TotalDescontos;      // sum of DESCONTO (discounts the items carry)
};

// The rows for `linhas` in list order. Pure.
PlanoItens PlanejaItens(const std::vector<items::LinhaItem>& linhas, const RegrasReescrita& regras);

// The promotion writes (Teste_de_Promocao) carried into the plan's rows, and its totals worked
// out again, so the plan says what ITENS hold after them. Pure.
void AplicaPromocoesAoPlano(PlanoItens& plano, const std::vector<items::AlteracaoItem>& alteracoes);

// The salesperson's rate and each product's commission (VENDEDOR, PRODUTOS) for these lines.
RegrasReescrita LeRegrasReescrita(db::Database& banco, const std::string& codVendedor,
                                  const std::vector<items::LinhaItem>& linhas, bool usaCashback);

// An order already paid (FATURADO 'S': its completion reached the database, also when a lost connection swallowed
// the commit's reply and the sale is still on the screen): its rows are what it charged and are never written
// again. Its message says what the program does with the sale.
class PedidoJaGravado : public std::runtime_error {
 public:
  // `semNFCe`: the order was stored as a sale without NFC-e ([F10], STATUS 'PEDIDO'), whose note nobody issues.
  explicit PedidoJaGravado(std::int32_t numeroPedido, bool semNFCe = false);
  std::int32_t numeroPedido;
};
// Throws PedidoJaGravado when the order is paid.
void RecusaPedidoPago(db::Database& banco, std::int32_t numeroPedido);

// Deletes the order's ITENS rows and inserts the plan's (throws PedidoJaGravado for a paid order). Rows that already
// are the plan's (as many, each holding every column the insert writes, no promotion code) are left as they stand, with
// their ID_ITENS. No commit: the caller's unit of work.
void GravaItens(db::Database& banco, std::int32_t numeroPedido, const PlanoItens& plano);

// The statement that counts the order's stored rows holding exactly what the insert writes for one plan row
// (COD_PROMO, which only a promotion writes, empty as a new row has it): :NROPED, :SEQ and the insert's
// parameters. It reads that line's row alone.
std::string ContaItensIguais();

}  // namespace morvela::sale::completion
