#pragma once
// The emitter code ([Emitente] CODIGO of PDV.ini) names the terminal's NFC-e number generator SEQ_NFCE_<code>.
// The name goes into SQL and DDL text, so only digits are accepted, and it is normalised so that every spelling
// of one emitter ("01", "1", " 001 ") names the same generator and NFC-e numbers never repeat.
#include <optional>
#include <string>
#include <string_view>

namespace morvela::config {

// The emitter code as the generator name uses it: blanks trimmed, leading zeros dropped ("0" stays "0");
// nullopt when the code is empty, holds anything but digits, or is too long for a generator name.
std::optional<std::string> NormalizarCodigoEmitente(std::string_view codigo);

// "SEQ_NFCE_" + the normalised code; throws ErroCodigoEmitente with the operator's message otherwise.
std::string NomeSequenciaNFCe(std::string_view codigo);

// Message shown and logged for a code that cannot name the generator.
std::string MensagemCodigoEmitenteInvalido(std::string_view codigo);

class ErroCodigoEmitente : public std::exception {
 public:
  explicit ErroCodigoEmitente(std::string mensagem) : mensagem_(std::move(mensagem)) {}
  const char* what() const noexcept override { return mensagem_.c_str(); }

 private:
  std::string mensagem_;
};

}  // namespace morvela::config
