#pragma once
// The customer register's reads and writes: a CLIENTES record with the columns the register
// maintains (the others are left as they are), the city and delivery-region lists, the additional
// addresses (ENDERECOS) and the purchase history. Every value is a bound parameter; each write is
// one unit of work.

#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::customers {

struct FichaCliente {
  int Codigo = 0;  // 0: not saved yet
  std::string Nome, Apelido;
  std::string TipoPessoa;  // 'F' or 'J' (an 'E' of the quick registration is kept)
  std::string CPF, CGC, IE;
  std::string TipoCliente;  // '0', '1', '2'
  std::string Status;       // 'A', 'I'
  std::string Bloqueado;    // 'S', 'N'
  Currency Limite;
  std::string Endereco, Numero, Compl, Bairro, Cidade, UF;
  std::optional<int> Cod_Cid;
  std::string Cep, Telefone, Celular, Email;
  std::string Regiao;  // REGIOES.ID_REGIAO as text, empty: none
  std::optional<db::Date> DtCadastro, DtNascimento;
  std::string Obs;
};

struct CidadeCadastro {
  std::string Nome;    // CID_NOME
  std::string Estado;  // CID_ESTADO
  int CodMunicipio = 0;
};

struct RegiaoEntrega {
  std::string Id;  // ID_REGIAO as CLIENTES.REGIAO holds it
  std::string Nome;
  Currency Valor;
};

struct EnderecoAdicional {
  int Id = 0;  // ID_ENDERECOS; 0: not saved yet
  int CodCliente = 0;
  std::string Endereco, Numero, Compl, Bairro, Cidade, UF, Cep;
  std::optional<int> Cod_Cid;
  std::string PontoRef;
  std::string Regiao;      // ID_REGIAO, empty: none
  std::string NomeRegiao;  // read only: the region's name
};

struct ItemComprado {
  int NroPed = 0;
  std::optional<db::Date> DataPed;
  int CodProduto = 0;
  std::string Descricao;
  double Quantidade = 0;
  Currency Preco, Desconto, ValorTotal;
};

// Every customer code, in order.
std::vector<int> CodigosClientes(db::Database& banco);
std::optional<FichaCliente> LeFicha(db::Database& banco, int codigo);
// Inserts (Codigo 0: a new code from GEN_CODCLI) or updates the maintained columns; returns the code.
int GravaFicha(db::Database& banco, const FichaCliente& ficha);
// Deletes the customer and its additional addresses together; refused (std::runtime_error) while its open
// balance is not 0,00.
void ExcluiCliente(db::Database& banco, int codigo);

std::vector<CidadeCadastro> CidadesPorNome(db::Database& banco);
// The city lookup of both registers: the listed city of a municipality code (-1: none), and the
// choice of the listed city `indice` into a record's city, state and code (-1: all cleared).
int IndiceCidade(const std::vector<CidadeCadastro>& cidades, std::optional<int> codMunicipio);
void AplicaCidade(const std::vector<CidadeCadastro>& cidades, int indice, std::string& cidade, std::string& uf,
                  std::optional<int>& codMunicipio);
std::vector<RegiaoEntrega> RegioesPorNome(db::Database& banco);

// The customer's additional addresses, by key, with their region names.
std::vector<EnderecoAdicional> EnderecosDoCliente(db::Database& banco, int codCliente);
// Inserts (Id 0: from GEN_ID_ENDERECOS) or updates the address; returns its key.
int GravaEndereco(db::Database& banco, const EnderecoAdicional& endereco);
// Deletes the address only when it belongs to that customer; false when it did not.
bool ExcluiEndereco(db::Database& banco, int id, int codCliente);

// The items of the customer's orders, newest order first; with both dates only the orders of
// those days (both included).
std::vector<ItemComprado> HistoricoCompras(db::Database& banco, int codCliente, std::optional<db::Date> de = {},
                                           std::optional<db::Date> ate = {});

}  // namespace morvela::customers
