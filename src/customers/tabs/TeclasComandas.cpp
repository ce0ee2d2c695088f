/*
 * Holds the fixed tables behind the tabs screen's commands and the search over the key table. The
 * button table is handed out whole for the caller to walk, while a key code is resolved here by a
 * linear search that ends in nullopt.
 */
#include "customers/tabs/TeclasComandas.h"

#include <Qt>
#include <array>
#include <utility>

namespace morvela::customers::tabs {

std::span<const BotaoComandas> TabelaBotoesComandas() {
  // Static storage keeps the returned span valid after the call.
  static constexpr BotaoComandas kBotoesComandas[] = {
      {"BtnSelecionar", ComandoComandas::Selecionar},
      {"BtnCancelar", ComandoComandas::Cancelar},
      {"BtnExcluir", ComandoComandas::Excluir},
      {"BtnValor", ComandoComandas::Valor},
      {"BtnPesquisar", ComandoComandas::Pesquisar},
      {"BtnSair", ComandoComandas::Sair},
      {"BtnLiberar", ComandoComandas::Liberar},
      {"BtnImprimir", ComandoComandas::Imprimir},
      {"BtnConfirmaPessoas", ComandoComandas::ConfirmaPessoas},
      {"BtnConfirmarDividir", ComandoComandas::ConfirmaDividir},
      {"BtnVoltar", ComandoComandas::VoltarDividir},
  };
  return kBotoesComandas;
}

std::optional<ComandoComandas> AcaoDaTeclaComandas(int tecla) {
  // The count must match the rows: a larger one would add zeroed pairs, and key code 0 would then
  // run Selecionar.
  static constexpr std::array<std::pair<int, ComandoComandas>, 9> kTeclasComandas{{
      {Qt::Key_F4, ComandoComandas::Selecionar},
      {Qt::Key_F5, ComandoComandas::Cancelar},
      {Qt::Key_F6, ComandoComandas::Excluir},
      {Qt::Key_F7, ComandoComandas::Valor},
      {Qt::Key_F8, ComandoComandas::Pesquisar},
      {Qt::Key_F9, ComandoComandas::Sair},
      {Qt::Key_Escape, ComandoComandas::Sair},
      {Qt::Key_F10, ComandoComandas::Liberar},
      {Qt::Key_F12, ComandoComandas::Imprimir},
  }};
  for (const auto& [k, a] : kTeclasComandas)
    if (k == tecla) return a;
  return std::nullopt;
}

}  // namespace morvela::customers::tabs
