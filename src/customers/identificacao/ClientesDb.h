#pragma once
// The CLIENTES reads and the one write of the identification dialog. Every typed value is a bound
// parameter; "contains" is LIKE with '%' on both sides of the parameter.

#include <optional>
#include <string>
#include <vector>

#include "customers/identificacao/ClienteEscolhido.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

namespace morvela::customers {

enum class ColunaCliente { CPF, CGC, TELEFONE, CELULAR, NOME };

enum class OrdemClientes { Natural, Nome, Codigo };

// The customers whose column contains `texto`; in the natural order NOME is listed by name, the
// others by code.
std::vector<ClienteEscolhido> ClientesContendo(db::Database& banco, ColunaCliente coluna, const std::string& texto,
                                               OrdemClientes ordem = OrdemClientes::Natural);
// Every customer, by code.
std::vector<ClienteEscolhido> TodosOsClientes(db::Database& banco);
// The customer of that code, when there is one.
std::optional<ClienteEscolhido> ClientePorCodigo(db::Database& banco, int codigo);
// The customer other than `exceto` holding exactly this CPF (or CGC): its name.
std::optional<std::string> NomeDeQuemTemDocumento(db::Database& banco, ColunaCliente coluna,
                                                  const std::string& documento, int exceto = 0);

// The next CLIENTES.CODIGO from GEN_CODCLI, moved past any code already taken.
int ProximoCodigoCliente(db::Database& banco);

enum class TipoPessoa { Nenhum, Fisica, Juridica, Estrangeira };

// The quick registration's new customer.
struct NovoCliente {
  std::string Nome;
  std::string Celular;
  TipoPessoa Tipo = TipoPessoa::Nenhum;
  std::string Documento;  // CPF (person, foreigner) or CNPJ (company); dropped without a type
  std::optional<db::Date> Nascimento;
};

// The next free customer code from GEN_CODCLI (inside the caller's unit of work).
int ProximoCodigoCliente(db::Database& banco);

// Inserts the row (CODIGO from GEN_CODCLI, STATUS 'A', DTCADASTRO `hoje`) and commits in one unit
// of work. Returns the new code. Throws db::DatabaseError, leaving nothing written.
int InsereCliente(db::Database& banco, const NovoCliente& novo, db::Date hoje);

}  // namespace morvela::customers
