#pragma once
// The receipt printer: settings, a buffer of tagged lines, and the jobs that
// send them through the port. One job opens the port, sends, and closes it, so
// a TCP printer is free for other terminals between receipts and a file port
// holds one whole receipt. Nothing here waits longer than `TimeOut` per job.
//
//   PosPrinter impressora;
//   impressora.Config().Modelo = ModeloPosPrinter::ppEscPosEpson;
//   impressora.Config().Porta = "TCP:10.0.0.9:9100";
//   impressora.Ativar();                       // PrinterError "Porta não definida"
//   impressora.Buffer.push_back("</zera></ce><n>PEDIDO 12</n>");
//   impressora.Imprimir();                     // sends and empties the buffer
//
// Include as: #include "platform/print/PosPrinter.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/SerialSettings.h"
#include "platform/print/CommandTable.h"
#include "platform/print/PrinterError.h"
#include "platform/print/PrinterModels.h"
#include "platform/print/PrinterPort.h"
#include "platform/print/TagTranslator.h"

namespace morvela::print {

struct ConfigPosPrinter {
  ModeloPosPrinter Modelo = ModeloPosPrinter::ppTexto;
  std::string Porta;
  print::PaginaDeCodigo PaginaDeCodigo = print::PaginaDeCodigo::pc850;
  int ColunasFonteNormal = 48;
  int EspacoEntreLinhas = 0;
  int LinhasEntreCupons = 5;
  bool CortaPapel = true;
  bool IgnorarTags = false;
  std::set<std::string, std::less<>> TagsNaoSuportadas;
  ConfigQRCode QRCode;
  std::chrono::milliseconds TimeOut{3000};  // per job: connect, write and status together
  // Ask the printer for paper and cover before each job (ESC/POS real-time
  // status); a printer that does not answer in time is printed to anyway.
  bool ConsultarStatus = true;
  std::chrono::milliseconds TimeOutStatus{300};
  devices::SerialSettings Serial;  // line settings of a serial port
};

struct StatusImpressora {
  bool respondeu = false;  // false: the printer gave no status (file, device, no answer)
  bool semPapel = false;
  bool poucoPapel = false;
  bool tampaAberta = false;
  bool offline = false;
};

class PosPrinter {
 public:
  using FabricaPorta = std::function<std::unique_ptr<PortaImpressora>(const ConfigPosPrinter&)>;

  explicit PosPrinter(ConfigPosPrinter config = {});

  ConfigPosPrinter& Config() noexcept { return config_; }
  const ConfigPosPrinter& Config() const noexcept { return config_; }
  // Replaces how ports are made (tests); the default is CriarPorta.
  void SetFabricaPorta(FabricaPorta fabrica);

  // Checks the settings (empty port: "Porta não definida"); the port itself is opened per job.
  void Ativar();
  void Desativar() noexcept { ativo_ = false; }
  bool Ativo() const noexcept { return ativo_; }

  int ColunasFonteNormal() const noexcept { return config_.ColunasFonteNormal; }
  int ColunasFonteCondensada() const noexcept;
  int ColunasFonteExpandida() const noexcept;
  const ComandosModelo& Comandos() const noexcept { return ComandosDe(config_.Modelo); }
  OpcoesTraducao Opcoes() const;

  // Lines of the next job; joined with line feeds by Imprimir.
  std::vector<std::string> Buffer;

  // Sends the buffer `copias` times and empties it, also when sending fails.
  void Imprimir(int copias = 1);
  // Translates and sends a text at once (the buffer is left alone).
  void ImprimirTexto(std::string_view texto, int copias = 1);
  // The bytes as they are (already printer commands or 8-bit text).
  void EnviarBytes(std::string_view bytes);
  void AbrirGaveta();
  void CortarPapel(bool parcial = false);
  // Real-time status (paper, cover); respondeu false when the port cannot tell.
  StatusImpressora LerStatus();

  // What Imprimir would send for a text (for previews, tests and the log).
  std::string TraduzirTags(std::string_view texto) const;

  // Layout helpers the receipt layouts rely on.
  std::string ConfigurarRegiaoModoPagina(int x, int y, int largura, int altura) const;
  int CalcularAlturaTexto(int linhas) const noexcept;  // linhas × (spacing + 2), spacing 0 as 60
  // Height in dots of an alphanumeric QR code at level M for the text; PrinterError "QRCode muito grande" from 600
  // characters.
  static int CalcularAlturaQRCodeAlfaNumM(std::string_view texto);
  bool ValidaLogoBmp(const std::filesystem::path& arquivo) const;

 private:
  void Enviar(std::string_view bytes, bool consultarStatus);

  ConfigPosPrinter config_;
  FabricaPorta fabrica_;
  bool ativo_ = false;
};

}  // namespace morvela::print
