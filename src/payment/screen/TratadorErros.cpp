/*
 * Keeps one process-wide failure handler in a function-local static and lets a scoped object
 * replace it for a while.
 */
#include "payment/screen/TratadorErros.h"

#include "shell/util/log/DailyLog.h"

namespace morvela::payment {

namespace {
TratadorErros& atual() {
  static TratadorErros t;
  return t;
}
}  // namespace

TratadorErros TratadorAtual() { return atual(); }

void InstalaTratador(TratadorErros tratador) { atual() = std::move(tratador); }

void TrataFalhaNaoCapturada(const QString& texto) {
  // Calls a copy, so the handler may install another one while it runs.
  if (const TratadorErros t = atual())
    t(texto);
  else
    shell::GeraLog(texto.toStdString());
}

TomaTratadorErros::TomaTratadorErros(TratadorErros proprio) : anterior_(TratadorAtual()) {
  InstalaTratador(std::move(proprio));
}

TomaTratadorErros::~TomaTratadorErros() { Devolve(); }

void TomaTratadorErros::Devolve() {
  if (devolvido_) return;
  devolvido_ = true;
  // Nested holders have to give back in reverse order, or an older handler ends up installed.
  InstalaTratador(anterior_);
}

}  // namespace morvela::payment
