#include "cash/TeclasMenuFiscal.h"

#include <Qt>
#include <array>
#include <utility>

namespace morvela::cash {

std::optional<AcaoMenu> AcaoDaTecla(int tecla) {
  static constexpr std::array<std::pair<int, AcaoMenu>, 13> kTabela{{
      {Qt::Key_Return, AcaoMenu::ProximoControle},
      {Qt::Key_Enter, AcaoMenu::ProximoControle},
      {Qt::Key_F1, AcaoMenu::SaldoInicial},
      {Qt::Key_F2, AcaoMenu::Sangria},
      {Qt::Key_F3, AcaoMenu::Pagamento},
      {Qt::Key_F4, AcaoMenu::Recebimento},
      {Qt::Key_F5, AcaoMenu::Suprimento},
      {Qt::Key_F6, AcaoMenu::Fechamento},
      {Qt::Key_F7, AcaoMenu::Reimpressao},
      {Qt::Key_F8, AcaoMenu::Configuracoes},
      {Qt::Key_F9, AcaoMenu::CancelarVendas},
      {Qt::Key_F11, AcaoMenu::ReceberClientes},
      {Qt::Key_Escape, AcaoMenu::Sair},
  }};
  for (const auto& [k, a] : kTabela)
    if (k == tecla) return a;
  return std::nullopt;
}

}  // namespace morvela::cash
