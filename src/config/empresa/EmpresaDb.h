#pragma once
// The company rows (TEMPRESA) and the shop's module switches of the TBCONFIGURACOES row as the company form
// keeps them. Every value is a bound parameter; the writes run in the caller's unit of work (nothing here
// commits).
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"

namespace morvela::config::empresa {

// A TEMPRESA row with the columns the form maintains (ANO, LOGO, CSOSN and COD_CONTADOR are left as stored).
struct FichaEmpresa {
  std::optional<int> CODIGO;  // none: not saved yet (the generator GEN_ID_EMPRESA numbers it)
  std::string EMPRESA, FANTASIA, RUA;
  std::optional<int> NUMERO;
  std::string COMPL, BAIRRO, CIDADE;
  std::optional<int> CODCID;
  std::string ESTADO, CEP, TELEFONE, FAX, EMAIL, CGC, INSCRICAO;
  std::string CRT;  // "1", "2", "3"
  std::string PERFIL;
};

// Every company, by code.
std::vector<FichaEmpresa> ListaEmpresas(db::Database& banco);
// Inserts the row (no code: the next free one from GEN_ID_EMPRESA) or updates it by its code; returns the code. PERFIL
// is written "B".
int GravaEmpresa(db::Database& banco, const FichaEmpresa& ficha);
// Deletes the company; false when no row had that code.
bool ExcluiEmpresa(db::Database& banco, int codigo);
// True when an order (PEDIDOS.CODIGO_EMPRESA) was issued for the company.
bool EmpresaTemPedidos(db::Database& banco, int codigo);

// How receivables are received: "C" current account, "T" titles.
enum class TipoContasReceber { Nenhum, ContaCorrente, ControleTitulos };
// The TEF of the shop: item of "S/ TEF", "TEF D", "TEF API", "Smart TEF" (TIPO_TEF 1..3).
enum class TipoTEF { SemTEF = 0, TEFDiscado = 1, TEFAPI = 2, SmartTEF = 3 };

struct ModulosLoja {
  TipoContasReceber TIPO_CR = TipoContasReceber::Nenhum;
  bool IMPORTA_CLI_VOXA = false;   // "1"/"0"
  std::optional<int> LISTA_PRECO;  // the back office's price list
  bool USA_CARDAPIO = false;       // the switches below are "S"/"N"
  TipoTEF TEF = TipoTEF::SemTEF;   // USA_TEF "S" with TIPO_TEF, or "N" with a null TIPO_TEF
  bool USA_ORCAMENTOS = false;
  bool USA_VOXA = false;
  bool USA_TELE_ENTREGA = false;
};

// The switches as the one TBCONFIGURACOES row holds them (defaults when there is no row).
ModulosLoja LeModulos(db::Database& banco);
// One UPDATE of the one row. TIPO_CR is left as stored when none is chosen, LISTA_PRECO when the back office
// is off.
void GravaModulos(db::Database& banco, const ModulosLoja& m);

}  // namespace morvela::config::empresa
