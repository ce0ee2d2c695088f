#pragma once
// Permission ids of table PERMISSOES and the permission check.

#include "platform/db/Query.h"

#include <QString>

namespace morvela::shell {

enum Permissao : int {
  PERMISSAO_ACESSO_PDV = 100,
  PERMISSAO_CANCELAR_CUPOM = 101,
  PERMISSAO_CANCELAR_ITEM = 102,
  PERMISSAO_CONFIGURACOES = 103,
  PERMISSAO_CANCELAR_VENDAS = 104,
  PERMISSAO_CONFIGURACAO_TEF = 105,
  PERMISSAO_RECEBER_CLIENTES = 106,
  PERMISSAO_INUTILIZAR_NUMERACAO = 107,
  PERMISSAO_DESCONTO = 108,
  PERMISSAO_CANCELAR_TAXA_SERVICO = 109,
  PERMISSAO_ALTERAR_TAXA_SERVICO = 110,
  PERMISSAO_RELAT_FECHAMENTO_CONVENIENCIA = 111,
  PERMISSAO_FECHA_OPERADOR = 112,
  PERMISSAO_RELAT_FECHAMENTO_MERCADOS = 113,
  PERMISSAO_CR_NOVO = 560,
  PERMISSAO_CR_GERAR_PARCELAS = 565,
  PERMISSAO_CR_BAIXAR_BOLETOS = 566,
  PERMISSAO_CR_RECEBER = 567,
};

// True exactly when the PERMISSOES row of the user and the permission has ATIVO = 'S'.
// Runs on `IBQ_Aux` (the caller's auxiliary query). A database failure is shown
// ("Erro 1249 - ..."), logged, and counts as refused. An empty user code has no permission.
bool RetornaPermissaoUsuario(db::Query& IBQ_Aux, const QString& usuario, const QString& permissao);
bool RetornaPermissaoUsuario(db::Query& IBQ_Aux, const QString& usuario, int permissao);

}  // namespace morvela::shell
