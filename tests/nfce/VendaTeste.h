#pragma once
// A terminal database with demo data and stored sales for the NFC-e tests.

#include <memory>
#include <string>
#include <vector>

#include "platform/types/Currency.h"
#include "tests/db/support/TestDatabase.h"

namespace morvela::nfce::test {

// Demo database + a payment kind without a known NF-e code, two registered
// customers, a company of the regular regime and the products of the tax
// cases (codes from 5001).
std::unique_ptr<dbtest::TestDatabase> BancoDaVenda();

struct LinhaTeste {
  int produto = 1;
  std::string quantidade = "1";  // decimal text with '.'
  std::string preco = "10.00";
  std::string desconto = "0";
  std::string acrescimo = "0";
  int seq = 0;           // 0: the next one
  std::string aliqIcms;  // empty: NULL
  std::string cstIbs, cclassTrib;
  std::string pIBSUF = "0", vIBSUF = "0", pIBSMun = "0", vIBSMun = "0", pCBS = "0", vCBS = "0";
};

struct PagamentoTeste {
  int especie = 1;  // ESPECIE.CODIGO (1 cash, 3 credit, 4 debit, 17 PIX ...)
  std::string valor;
  std::string troco = "0";
  bool tef = false;
  std::string nsu;
  std::string rede;  // TEF row's network, when tef
  std::string cnpjCredenciadora;
};

struct VendaTeste {
  std::vector<LinhaTeste> linhas;
  std::vector<PagamentoTeste> pagamentos;
  std::string descontoPedido = "0";  // VL_DESCONTO_REAL
  std::string taxaServico = "0";     // TX_SERVICO
  int cfop = 5102;
};

// Stores the order, its lines, movements and card rows; returns NUMERO.
// VL_PROD is the sum of the lines, VL_TOTAL that less the discount plus the fee.
int GravaVenda(db::Database& db, const VendaTeste& venda);

}  // namespace morvela::nfce::test
