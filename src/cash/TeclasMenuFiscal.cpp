/*
 * Holds the two constant lookups behind the fiscal menu, one from Qt key codes to actions and one
 * from button object names to actions. TfrmMenuFiscal wires its buttons from the second when it is
 * built, and turns each previewed key into an action through the first. The tables meet only in
 * AcaoMenu, so a key works through the button row of the same action.
 */
#include "cash/TeclasMenuFiscal.h"

#include <Qt>
#include <array>
#include <utility>

namespace morvela::cash {

std::optional<AcaoMenu> AcaoDaTecla(int tecla) {
  // An action given a key here also needs a row in kBotoesMenu, or Executa finds no button and
  // ignores the key. ProximoControle is the exception, handled before that lookup.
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

std::span<const BotaoMenu> TabelaBotoesMenu() {
  // Static storage keeps the returned span valid after the call.
  static constexpr BotaoMenu kBotoesMenu[] = {
      {"BtSaldo_Inicial", AcaoMenu::SaldoInicial},
      {"BtSangria", AcaoMenu::Sangria},
      {"BtPagamento", AcaoMenu::Pagamento},
      {"BtRecebimento", AcaoMenu::Recebimento},
      {"BtSuprimento", AcaoMenu::Suprimento},
      {"BtFechamento", AcaoMenu::Fechamento},
      {"btReimprime_Cupom", AcaoMenu::Reimpressao},
      {"BtConfig", AcaoMenu::Configuracoes},
      {"btnCancelNFCe", AcaoMenu::CancelarVendas},
      {"btn_inutilizacao", AcaoMenu::Inutilizacao},
      {"Rxbtn_Receber_Cliente", AcaoMenu::ReceberClientes},
      {"bt_gera_xml", AcaoMenu::GeraXml},
      {"btn_configuracao_TEF", AcaoMenu::ConfiguracaoTEF},
      {"BitBtn3", AcaoMenu::Atualizador},
      {"btn_certificado", AcaoMenu::Certificado},
      {"Image1", AcaoMenu::AnyDesk},
      {"Image2", AcaoMenu::ShowMyPC},
      {"Image3", AcaoMenu::AcessoZelmor},
      {"BtSair", AcaoMenu::Sair},
      {"BitBtn5", AcaoMenu::RelatorioConveniencia},
      {"BitBtn4", AcaoMenu::FechaConveniencia},
      {"btn_fecha_operador", AcaoMenu::RelatorioMercados},
  };
  return kBotoesMenu;
}

}  // namespace morvela::cash
