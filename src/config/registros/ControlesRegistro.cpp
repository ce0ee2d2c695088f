#include "config/registros/ControlesRegistro.h"

#include <QPushButton>

#include "platform/ui/WidgetHelpers.h"

namespace morvela::config {

QPushButton* BotaoRegistro(QWidget* dono, const char* nome, const char* texto, std::function<void()> clique) {
  QPushButton* b = ui::newButton(dono, nome, QString::fromUtf8(texto));
  b->setFocusPolicy(Qt::NoFocus);
  b->setEnabled(false);
  QObject::connect(b, &QPushButton::clicked, b, [clique = std::move(clique)] { clique(); });
  return b;
}

}  // namespace morvela::config
