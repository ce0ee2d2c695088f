#pragma once
// The customer row (CLIENTES) as the printouts, the NFC-e's recipient and the delivery read it: by
// code, or by the document (CGC or CPF) a sale names. Columns follow the shared column rule
// (platform/db/LeituraCampos.h).
//
// Include as: #include "platform/db/tabelas/Clientes.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/types/Currency.h"

namespace morvela::db::tabelas {

struct LinhaCliente {
  int CODIGO = 0;
  std::string NOME, ENDERECO, NUMERO, COMPL, BAIRRO, CIDADE, CPF, CGC, TELEFONE;
  std::optional<Currency> LIMITE;
  Currency VALOR_CASHBACK;
  std::string TIPOPESSOA, UF, CEP, CELULAR, REGIAO;
  std::int32_t COD_CID = 0;
};

// Holds its statements prepared, so a caller that looks customers up for every sale keeps one reader.
class LeitorClientes {
 public:
  explicit LeitorClientes(Database& banco);
  // nullopt when no row matches; of several rows with one document, the first the database returns.
  std::optional<LinhaCliente> PorCodigo(std::int32_t codigo);
  std::optional<LinhaCliente> PorCgc(const std::string& cgc);
  std::optional<LinhaCliente> PorCpf(const std::string& cpf);

 private:
  Query porCodigo_, porCgc_, porCpf_;
};

std::optional<LinhaCliente> LeCliente(Database& banco, std::int32_t codigo);

}  // namespace morvela::db::tabelas
