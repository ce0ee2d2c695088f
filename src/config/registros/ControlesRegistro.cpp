#include "config/registros/ControlesRegistro.h"

#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include "platform/db/DatabaseError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WidgetHelpers.h"

namespace morvela::config {

QPushButton* BotaoRegistro(QWidget* dono, const char* nome, const char* texto, std::function<void()> clique) {
  QPushButton* b = ui::newButton(dono, nome, QString::fromUtf8(texto));
  b->setFocusPolicy(Qt::NoFocus);
  b->setEnabled(false);
  QObject::connect(b, &QPushButton::clicked, b, [clique = std::move(clique)] { clique(); });
  return b;
}

void HabilitaBotoes(const BotoesRegistro& b, const std::function<bool(AcaoRegistro)>& pode) {
  b.novo->setEnabled(pode(AcaoRegistro::Novo));
  b.editar->setEnabled(pode(AcaoRegistro::Editar));
  b.excluir->setEnabled(pode(AcaoRegistro::Excluir));
  b.gravar->setEnabled(pode(AcaoRegistro::Gravar));
  b.cancelar->setEnabled(pode(AcaoRegistro::Cancelar));
  b.sair->setEnabled(pode(AcaoRegistro::Sair));
}

QTableWidget* GradeRegistro(QWidget* dono, const char* nome, std::initializer_list<const char*> titulos) {
  QStringList t;
  for (const char* x : titulos) t << QString::fromUtf8(x);
  return ui::newRowGrid(dono, nome, t);
}

bool PassoRegistro(const LogRegistro& log, const std::string& erro, const std::function<void()>& passo) {
  try {
    passo();
    return true;
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    const std::string texto = erro + e.what();
    if (log) log(texto);
    ui::dialogs().message(QString::fromStdString(texto), {}, ui::MessageKind::Error);
    return false;
  }
}

}  // namespace morvela::config
