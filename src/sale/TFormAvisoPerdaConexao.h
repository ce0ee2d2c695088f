#pragma once
// The lost-connection notice: reconnect both connections of the terminal database, reset the
// open sale after reconnecting (Ctrl+R), or close the program.

#include "platform/ui/Form.h"

#include <functional>

class QPushButton;

namespace morvela::sale {

class TFormAvisoPerdaConexao : public ui::Form {
  Q_OBJECT

 public:
  // `reconecta` disconnects and connects again (throws on failure); `reiniciaVenda` resets the
  // open sale after a reconnection (Ctrl+R); `fechaSistema` ends the program.
  TFormAvisoPerdaConexao(QWidget* owner, std::function<void()> reconecta, std::function<void()> reiniciaVenda,
                         std::function<void()> fechaSistema);

  QPushButton* BtnReconectar;
  QPushButton* BtnFechar;

  void BtnReconectarClick();
  void BtnFecharClick();
  void ReconectaEReinicia();  // Ctrl+R

 private:
  bool reconecta();
  std::function<void()> reconecta_, reiniciaVenda_, fechaSistema_;
};

}  // namespace morvela::sale
