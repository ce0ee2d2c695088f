#pragma once
// The TITULOS reads and writes of the receipt screens: the receivables list's rows and sums, a
// customer's current account (debits, credits) and its interest entry, the customer handed to the
// sale, and the two settings the screens follow (TIPO_CR, JURO_DIARIO). Every value is bound.
//
// Include as: #include "customers/receber/TitulosDb.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "customers/receber/CondicaoTitulos.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::customers::receber {

// A row of the receivables list (CDS_titulos).
struct LinhaTitulo {
  std::int32_t COD_CONTROLE = 0;
  std::int32_t CODCLIENTE = 0;
  std::string NOME;
  std::optional<db::Date> DT_LANCAMENTO;
  std::int32_t NROPED = 0;
  std::string NRONOTA;
  std::int32_t PARCELA = 0;
  std::optional<db::Date> VENCIMENTO;
  Currency VL_TOTAL;
  std::optional<db::Date> DATAPAGAMENTO;
  Currency VL_DESCONTO;
  Currency VL_JUROS;
  Currency VALOR_PAGO;     // TITULOS.VALOR
  std::string STATUS_PAG;  // "PAGO" when STATUS_PAG is '2'
  std::string SEL = "0";   // '1' while selected
  bool cancelado = false;  // FLG_CANCELA 'S'
};

// "Select t.*, Cli.Nome, Ped.Nronota From Titulos T" with its customer and order, under the condition.
std::vector<LinhaTitulo> LeTitulos(db::Database& banco, const Condicao& condicao, const ValoresFiltro& valores);

enum class ColunaSoma { VL_TOTAL, VALOR };
// The sum of the column under the condition (0 when no row).
Currency SomaTitulos(db::Database& banco, ColunaSoma coluna, const Condicao& condicao, const ValoresFiltro& valores);

// A debit of a customer's current account as the current-account screen lists it.
struct LancamentoConta {
  std::int32_t COD_CONTROLE = 0;
  std::int32_t CODCLIENTE = 0;
  std::int32_t NROPED = 0;
  std::string NRONOTA;
  std::string NOME;
  std::optional<db::Date> DT_LANCAMENTO, VENCIMENTO, DATAPAGAMENTO;
  Currency VL_TOTAL, VL_JUROS, VALOR, VL_DESCONTO;
  std::string TP_LANCAMENTO;
  std::string FLG_CANCELA;
};

// Every row of every customer (newest launch first) and every 'P' row (newest payment first).
std::vector<LancamentoConta> LeTodosLancamentos(db::Database& banco);
std::vector<LancamentoConta> LeTodosPagamentos(db::Database& banco);
// The customer's debits ('V', 'J', not cancelled) and credits ('P', 'D'), by COD_CONTROLE.
std::vector<LancamentoConta> LeDebitosCliente(db::Database& banco, std::int32_t codigo);
std::vector<LancamentoConta> LeCreditosCliente(db::Database& banco, std::int32_t codigo);

// The purchase detail of an order: its items with their product's description, and its payments
// (CAIXA rows with the name of the payment kind).
struct ItemCompra {
  std::int32_t SEQ = 0, NROPED = 0, CODPRODUTO = 0;
  Currency QUANTIDADE, PRECO, VALOR_TOTAL;
  std::string DESCRICAO;
};
struct PagamentoCompra {
  std::int32_t CODIGO = 0;
  Currency VALOR;
  std::string ESPECIE;
};
std::vector<ItemCompra> LeItensDaCompra(db::Database& banco, std::int32_t nroped);
std::vector<PagamentoCompra> LePagamentosDaCompra(db::Database& banco, std::int32_t nroped);

// An interest entry ('J') of `juros` for the customer, due `hoje` + 10 days; its COD_CONTROLE.
// No commit.
std::int32_t InsereJuros(db::Database& banco, std::int32_t codigo, Currency juros, db::Date hoje,
                         const std::string& nroDocumento);

// The CLIENTES row the receipt hands to the sale.
struct ClienteRecebimento {
  std::int32_t CODIGO = 0;
  std::string NOME;
  std::string TIPOPESSOA;
  std::string CPF, CGC;
  std::string ENDERECO, NUMERO, COMPL, BAIRRO, CIDADE, UF, CEP, TELEFONE;
  std::string BLOQUEADO;
  // The sale's document: CGC for a company (TIPOPESSOA 'J'), else CPF.
  const std::string& Documento() const { return TIPOPESSOA == "J" ? CGC : CPF; }
};
std::optional<ClienteRecebimento> LeClienteRecebimento(db::Database& banco, std::int32_t codigo);
// The customers whose code contains the digits typed, by code.
std::vector<ClienteRecebimento> ClientesComCodigoContendo(db::Database& banco, const std::string& digitos);
std::vector<ClienteRecebimento> TodosClientes(db::Database& banco);

// TBCONFIGURACOES TIPO_CR (trimmed; empty when unset) and JURO_DIARIO (0 when unset).
std::string LeTipoCR(db::Database& banco);
Currency LeJuroDiario(db::Database& banco);

}  // namespace morvela::customers::receber
