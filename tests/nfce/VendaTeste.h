#pragma once
// A terminal database with demo data and stored sales for the NFC-e tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nfce/EmissaoNFCe.h"
#include "platform/types/Currency.h"
#include "tests/db/support/TestDatabase.h"

namespace morvela::nfce::test {

// Demo database + a payment kind without a known NF-e code, two registered
// customers, a company of the regular regime and the products of the tax
// cases (codes from 5001).
std::unique_ptr<dbtest::TestDatabase> BancoDaVenda();

// A line rung up at item entry: the product's own taxes, its CFOP and ICMS rate.
struct LinhaTeste {
  int produto = 1;
  std::string quantidade = "1";  // decimal text with '.'
  std::string preco = "10.00";
  std::string desconto = "0";   // the line's own discount
  bool precoInformado = false;  // the price was typed: a row of its own, never merged with the product's
};

struct PagamentoTeste {
  int especie = 1;  // ESPECIE.CODIGO (1 cash, 3 credit, 4 debit, 17 PIX ...)
  std::string valor;
  std::string troco = "0";  // change given out of this payment (the completion puts it on the cash row)
  bool tef = false;         // paid by a card approved through the TEF integration
  std::string nsu;
  std::string rede;  // the card's network, when tef
  std::string cnpjCredenciadora;
};

struct VendaTeste {
  std::vector<LinhaTeste> linhas;
  std::vector<PagamentoTeste> pagamentos;
  std::string descontoPedido = "0";  // the payment screen's discount on the order
  std::string taxaServico = "0";     // the payment screen's service fee
  std::string codigoEmpresa = "1";   // the emitter the sale is rung for (its regime decides the tax it adds)
  // Written with the payment in the completion's unit of work, as the payment screen's [F4] marks its vouchers.
  std::function<void(std::int32_t pedido)> noPagamento;
  // The stock lowered by the completion, as the program's wiring lowers it; empty: left alone.
  std::function<void(std::int32_t pedido)> baixaEstoque;
  // The terminal's emission, which checks the sale's note before the completion commits; empty: the default check.
  std::shared_ptr<EmissaoNFCe> emissao;
};

// The sale rung up and paid through the checkout's own completion ([F4]); returns NUMERO.
int GravaVenda(db::Database& db, const VendaTeste& venda);

}  // namespace morvela::nfce::test
