/*
 * Holds the table that ties each button name to its command and key, and searches it for the
 * command of a pressed key.
 */
#include "customers/receber/TeclasListagemReceber.h"

#include <Qt>

namespace morvela::customers::receber {

std::span<const BotaoListagemReceber> TabelaBotoesListagemReceber() {
  using C = ComandoListagemReceber;
  // Static, because the returned span only points to the array and must stay valid after the call.
  static constexpr BotaoListagemReceber kBotoesListagemReceber[] = {
      {"Rxbtn_primeiro", C::Primeiro, 0},        {"Rxbtn_voltar", C::Voltar, 0},
      {"Rxbtn_avancar", C::Avancar, 0},          {"Rxbtn_ultimo", C::Ultimo, 0},
      {"Rxbtn_receber", C::Receber, Qt::Key_F4}, {"Rxbtn_Cliente", C::Cliente, 0},
      {"Rxbtn_Pesquisar", C::Pesquisar, 0},      {"Rxbtn_Cancelar", C::Cancelar, 0},
      {"Rxbtn_Imprimir", C::Imprimir, 0},        {"Rxbtn_sair", C::Sair, Qt::Key_Escape},
      {"BTN_confirma", C::ConfirmaImpressao, 0}, {"BTN_cancela", C::CancelaImpressao, 0},
  };
  return kBotoesListagemReceber;
}

std::optional<ComandoListagemReceber> AcaoDaTeclaListagemReceber(int tecla, bool painelImpressao) {
  // Zero marks a button without a key, so it would otherwise match the first such row.
  if (tecla == 0) return std::nullopt;
  // Tested before the table, where Esc belongs to Sair and would leave the list.
  if (tecla == Qt::Key_Escape && painelImpressao) return ComandoListagemReceber::CancelaImpressao;
  for (const BotaoListagemReceber& b : TabelaBotoesListagemReceber())
    if (b.tecla == tecla) return b.acao;
  return std::nullopt;
}

}  // namespace morvela::customers::receber
