#pragma once
// A CLIENTES row as the identification dialog and the customer search show it in their grids and
// hand it to their callers.

#include <string>

#include "customers/identificacao/ClienteVenda.h"
#include "platform/types/Currency.h"

namespace morvela::customers {

struct ClienteEscolhido {
  std::string Codigo;  // CODIGO; empty: no customer was chosen
  std::string Nome;
  std::string CPF, CGC;
  std::string Endereco, Nro, Compl, Bairro, Cidade, UF, Cep;
  std::string Fone, Celular;
  std::string TipoPessoa;  // TIPOPESSOA: 'F', 'J', 'E' or empty
  int Cod_Cid = 0;         // COD_CID, 0 when empty
  std::string Regiao;      // REGIAO: the delivery region's ID_REGIAO
  std::string Bloqueio;    // BLOQUEADO
  int Dia_Acerto = 0;
  Currency Limite;  // 0 when the column is empty
  bool Usa_CashBack = false;
  Currency Vl_CashBack_Usado;  // VALOR_CASHBACK of a customer in the cashback scheme, else 0
};

// The chosen customer as the customer of a sale identified by `documento`: its register data, its
// credit block, and its name on the sale screen.
ClienteVenda ClienteVendaEscolhido(const ClienteEscolhido& c, std::string documento);

}  // namespace morvela::customers
