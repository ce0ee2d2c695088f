#pragma once
// The PIN pad as the TEF library reaches it: through the provider's client, which owns the
// device. Each tool is one request to the provider driver; a driver whose provider offers no
// PIN-pad service answers ErroTEF(kPinPadIndisponivel).
//
//   tef.VerificarPresencaPinPad();                // true when the provider finds one
//   tef.ObterDadoPinPad(TPdkTEFDadoPinPad::dpCPF, 30000);
//
// Include as: #include "platform/tef/PinPadTEF.h"

#include <string>
#include <vector>

namespace morvela::tef {

enum class TPdkTEFDadoPinPad { dpCPF };

enum class OperacaoPinPad {
  Presenca = 1,       // is a PIN pad connected
  Mensagem = 2,       // show a text ("line 1|line 2")
  ObterDado = 3,      // ask the customer for a datum (a CPF)
  Menu = 4,           // show a menu, answer the option chosen (0-based)
  CarregaImagem = 5,  // load a PNG file under a name
  ExibeImagem = 6,    // show a loaded image
};

struct PedidoPinPad {
  OperacaoPinPad Operacao = OperacaoPinPad::Presenca;
  std::string Texto;                // message or menu title
  std::vector<std::string> Opcoes;  // menu options
  int TempoEsperaMs = 0;
  int TamanhoMinimo = 0, TamanhoMaximo = 0;
  std::string NomeImagem, ArquivoImagem;
};

struct RespostaPinPad {
  bool Sucesso = false;
  std::string Valor;  // the datum typed, the option chosen
  std::string Mensagem;
};

inline constexpr const char* kPinPadIndisponivel = "PinPad não disponível neste provedor TEF";

}  // namespace morvela::tef
