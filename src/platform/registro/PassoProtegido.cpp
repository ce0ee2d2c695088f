/*
 * Turns a database failure inside a form's step into a log entry, an error dialog and a false
 * result.
 */
#include "platform/registro/PassoProtegido.h"

#include <QString>

#include "platform/db/DatabaseError.h"
#include "platform/ui/Dialogs.h"

namespace morvela::registro {

bool PassoProtegido(const std::function<void(const std::string&)>& log, const std::string& erro,
                    const std::function<void()>& passo) {
  try {
    passo();
    return true;
  } catch (const db::DatabaseError& e) {
    // Rethrown before anything is logged or shown. Exceptions of other types are not caught here
    // either.
    if (e.IsConnectionLost()) throw;
    const std::string texto = erro + e.what();
    if (log) log(texto);
    ui::dialogs().message(QString::fromStdString(texto), {}, ui::MessageKind::Error);
    return false;
  }
}

}  // namespace morvela::registro
