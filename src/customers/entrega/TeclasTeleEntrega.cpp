#include "customers/entrega/TeclasTeleEntrega.h"

#include <Qt>

namespace morvela::customers::entrega {

std::span<const BotaoTeleEntrega> TabelaBotoesTeleEntrega() {
  // "Cliente F3", "Tele entreg" and Esc are the keys the form always had; the record buttons take F2, F5, F6 and F7.
  static constexpr BotaoTeleEntrega kBotoesTeleEntrega[] = {
      {"Btn_Novo", ComandoTeleEntrega::Novo, Qt::Key_F2},
      {"Btn_Cliente", ComandoTeleEntrega::Cliente, Qt::Key_F3},
      {"Btn_Gravar", ComandoTeleEntrega::Gravar, Qt::Key_F5},
      {"Btn_Editar", ComandoTeleEntrega::Editar, Qt::Key_F6},
      {"Btn_Cancelar", ComandoTeleEntrega::Cancelar, Qt::Key_F7},
      {"Btn_Consulta", ComandoTeleEntrega::Consulta, Qt::Key_F12},
      {"Btn_Sair", ComandoTeleEntrega::Sair, Qt::Key_Escape},
      {"Rxbtn_Cadastrar_Cliente", ComandoTeleEntrega::CadastrarCliente, 0},
  };
  return kBotoesTeleEntrega;
}

std::optional<ComandoTeleEntrega> AcaoDaTeclaTeleEntrega(int tecla) {
  if (tecla == 0) return std::nullopt;
  for (const BotaoTeleEntrega& b : TabelaBotoesTeleEntrega())
    if (b.tecla == tecla) return b.acao;
  return std::nullopt;
}

}  // namespace morvela::customers::entrega
