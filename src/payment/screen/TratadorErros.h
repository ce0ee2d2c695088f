#pragma once
// The application's handler of failures that no command caught. The sale form installs its
// own; a screen that takes the failures over while it is open (the payment screen) holds a
// TomaTratadorErros, which puts the previous handler back however the screen ends.
//
// Include as: #include "payment/screen/TratadorErros.h"

#include <QString>
#include <functional>

namespace morvela::payment {

using TratadorErros = std::function<void(const QString& texto)>;

// The handler in use (empty when none was installed).
TratadorErros TratadorAtual();
void InstalaTratador(TratadorErros tratador);
// Hands a failure to the handler in use; without one it is written to the daily log.
void TrataFalhaNaoCapturada(const QString& texto);

class TomaTratadorErros {
 public:
  explicit TomaTratadorErros(TratadorErros proprio);
  ~TomaTratadorErros();
  TomaTratadorErros(const TomaTratadorErros&) = delete;
  TomaTratadorErros& operator=(const TomaTratadorErros&) = delete;

  // Gives the handler back now (the screen closed); later calls do nothing.
  void Devolve();
  bool Devolvido() const { return devolvido_; }

 private:
  TratadorErros anterior_;
  bool devolvido_ = false;
};

}  // namespace morvela::payment
