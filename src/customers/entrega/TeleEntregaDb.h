#pragma once
// The delivery tables on the terminal database: the lookups of the delivery form (regions,
// couriers, active payment kinds, cities, the customer with purchase history and additional
// addresses), the one TELE_ENTREGA write of a sale, the customer registered from the form, and
// the query's searches and cancellation. Every typed value is a bound parameter; a failure
// leaves as db::DatabaseError.
//
// Include as: #include "customers/entrega/TeleEntregaDb.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::customers::entrega {

struct Regiao {
  std::int32_t ID_REGIAO = 0;
  std::string NOME_REGIAO;
  Currency VALOR;
};

struct Motoboy {
  std::int32_t CODIGO = 0;
  std::string NOME_MOTOBOY;
  Currency COMISSAO;
};

struct Especie {
  std::int32_t CODIGO = 0;
  std::string ESPECIE;
};

struct Cidade {
  std::string CID_NOME, CID_ESTADO;
  std::int32_t CID_CODMUNICIPIO = 0;
  std::int64_t CID_CODPAIS = 0;
};

// The CLIENTES columns the delivery form takes from a customer.
struct ClienteEntrega {
  std::int32_t CODIGO = 0;
  std::string TIPOPESSOA, CPF, CGC, CEP, NOME, ENDERECO, BAIRRO, NUMERO, COMPL, TELEFONE, CELULAR, CIDADE;
  std::int32_t COD_CID = 0;
  std::optional<std::int32_t> REGIAO;  // REGIOES.ID_REGIAO
  // CPF for a person ('F'), CGC for a company ('J'), else empty.
  std::string Documento() const;
};

struct CompraHistorico {
  std::optional<db::Date> data;
  std::string descricao;
  Currency valorTotal;
};

struct EnderecoAdicional {
  std::string ENDERECO, BAIRRO, NUMERO, COMPL, CIDADE, PONTO_REF;
  std::int32_t COD_CID = 0;
  std::optional<std::int32_t> REGIAO;
};

// One TELE_ENTREGA row as the form records it.
struct LinhaTeleEntrega {
  std::int32_t ID_TELE = 0;
  std::int32_t PED_CODIGO = 0;
  db::Date PED_DATA{};
  db::Time PED_HORA{};
  std::int32_t CLI_CODIGO = 0;  // 0: no customer (stored as null)
  Currency PED_TOTAL, VALOR_TELE, TROCO_TELE;
  std::int32_t COD_MOTOBOY = 0;
  std::string OBSERVACAO, END_TELE, BAIRRO_TELE, NUMERO, COMPL_TELE, PONTOREF;
  std::int32_t COD_ESPECIE = 0;
  std::int32_t OPER_CODIGO = 0;
  std::string NOME_CLIENTE, CELULAR, TELEFONE, CIDADE, REGIAO;
};

// True when the terminal database has that table (CIDADE and ENDERECOS come with the register).
bool ExisteTabela(db::Database& banco, const char* nome);

std::vector<Regiao> LeRegioes(db::Database& banco);
std::vector<Motoboy> LeMotoboys(db::Database& banco);
std::vector<Especie> LeEspeciesAtivas(db::Database& banco);
// Empty when the terminal has no CIDADE table.
std::vector<Cidade> LeCidades(db::Database& banco);
std::optional<ClienteEntrega> LeClienteEntrega(db::Database& banco, std::int32_t codigo);
// The customer's order items, newest order first.
std::vector<CompraHistorico> LeHistoricoCompras(db::Database& banco, std::int32_t codigo);
// Empty when the terminal has no ENDERECOS table.
std::vector<EnderecoAdicional> LeEnderecosAdicionais(db::Database& banco, std::int32_t codigo);

// The next ID_TELE (GEN_ID_TELE).
std::int32_t ProximoIdTele(db::Database& banco);
// Inserts the row (CANCELADA 'N') in the caller's unit of work; nothing is committed here.
void InsereTeleEntrega(db::Database& banco, const LinhaTeleEntrega& linha);

// The customer registered from the delivery form ("Cadastrar Cliente").
struct CadastroEntrega {
  std::int32_t CODIGO = 0;  // 0: a new customer (GEN_CODCLI)
  std::string NOME, Documento, TELEFONE, CELULAR, ENDERECO, BAIRRO, NUMERO, COMPL;
  std::optional<Cidade> cidade;
  std::string nomeCidade;  // the city shown when no CIDADE row is chosen
  std::optional<std::int32_t> REGIAO;
};
// Inserts the CLIENTES row, or updates the name, document and phones of an existing one (its main
// address stays as registered), and commits; returns its code.
std::int32_t GravaClienteEntrega(db::Database& banco, const CadastroEntrega& c, db::Date hoje);

// The delivery query's rows.
struct LinhaConsulta {
  std::int32_t ID_TELE = 0, PED_CODIGO = 0;
  std::string NOME_CLIENTE;
  std::optional<db::Date> PED_DATA;
  std::optional<db::Time> PED_HORA;
  std::optional<Currency> PED_TOTAL;
  std::string NOME_MOTOBOY, OPERADOR, REGIAO, END_TELE, NUMERO, COMPL_TELE, CANCELADA;
  bool Cancelada() const { return CANCELADA == "S"; }
};

enum class FiltroCancelada { Todas, SomenteValidas, SomenteCanceladas };

std::vector<LinhaConsulta> ConsultaPorNumero(db::Database& banco, std::int32_t id, FiltroCancelada filtro);
std::vector<LinhaConsulta> ConsultaPorCliente(db::Database& banco, const std::string& parte, FiltroCancelada filtro);
std::vector<LinhaConsulta> ConsultaPorMotoboy(db::Database& banco, const std::string& parte, FiltroCancelada filtro);
std::vector<LinhaConsulta> ConsultaPorPeriodo(db::Database& banco, db::Date inicio, db::Date fim,
                                              FiltroCancelada filtro);
// The delivery is stored and was cancelled (a delivery recorded with a sale still open is stored
// only when the sale completes).
bool TeleEntregaCancelada(db::Database& banco, std::int32_t id);
// CANCELADA 'S' for that delivery, committed.
void CancelaTeleEntrega(db::Database& banco, std::int32_t id);

}  // namespace morvela::customers::entrega
