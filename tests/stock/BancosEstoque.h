#pragma once
// A terminal database and a back-office database for the stock and load tests, with the few rows
// each test needs.

#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "tests/db/support/TestDatabase.h"

namespace morvela::stocktest {

std::unique_ptr<dbtest::TestDatabase> Terminal();
std::unique_ptr<dbtest::TestDatabase> Retaguarda();

void Executa(db::Database& banco, const std::string& sql);
double Numero(db::Database& banco, const std::string& sql);  // first column of the first row (0 when null)
int Inteiro(db::Database& banco, const std::string& sql);

// A stocked product (TIPOPRODUTO 'P' unless said otherwise).
void Produto(db::Database& terminal, int codigo, double saldo, double qtdPedidos = 0, const char* tipo = "P");
// An order's item line.
void Item(db::Database& terminal, int pedido, int seq, int produto, double quantidade);

}  // namespace morvela::stocktest
