#include "config/registros/ControlesRegistro.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

#include "platform/db/DatabaseError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WidgetHelpers.h"

namespace morvela::config {

QPushButton* BotaoRegistro(QWidget* dono, const char* nome, const char* texto) {
  QPushButton* b = ui::newButton(dono, nome, QString::fromUtf8(texto));
  b->setFocusPolicy(Qt::NoFocus);
  b->setEnabled(false);
  return b;
}

QTableWidget* GradeRegistro(QWidget* dono, const char* nome, std::initializer_list<const char*> titulos) {
  auto* g = new QTableWidget(0, static_cast<int>(titulos.size()), dono);
  g->setObjectName(nome);
  QStringList t;
  for (const char* x : titulos) t << QString::fromUtf8(x);
  g->setHorizontalHeaderLabels(t);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->verticalHeader()->setVisible(false);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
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
