/*
 * Turns tagged receipt text into printer bytes and sends them over a port created for that one
 * job. Printing joins the buffered lines, translates the tags with options copied from the
 * configuration, repeats the bytes per copy and passes them to Enviar. Raw bytes, drawer and cut
 * commands go there without translation. Enviar activates the printer when needed, opens the port,
 * may ask for paper and cover first, then writes and finishes under one deadline. The remaining
 * methods read the status, compute heights in dots and check logo files.
 */
#include "platform/print/PosPrinter.h"

#include <array>

#include "platform/print/Raster.h"

namespace morvela::print {

namespace {
using Clock = std::chrono::steady_clock;
}

PosPrinter::PosPrinter(ConfigPosPrinter config) : config_(std::move(config)) {}

void PosPrinter::SetFabricaPorta(FabricaPorta fabrica) { fabrica_ = std::move(fabrica); }

void PosPrinter::Ativar() {
  // Cleared first, so a port text that InterpretarPorta refuses leaves the printer inactive and
  // the next send checks it again.
  ativo_ = false;
  InterpretarPorta(config_.Porta);  // "Porta não definida", a bad TCP address
  ativo_ = true;
}

int PosPrinter::ColunasFonteCondensada() const noexcept { return ColunasCondensadas(config_.ColunasFonteNormal); }
int PosPrinter::ColunasFonteExpandida() const noexcept { return ColunasExpandidas(config_.ColunasFonteNormal); }

OpcoesTraducao PosPrinter::Opcoes() const {
  OpcoesTraducao o;
  o.modelo = config_.Modelo;
  o.pagina = config_.PaginaDeCodigo;
  o.colunasFonteNormal = config_.ColunasFonteNormal;
  o.linhasEntreCupons = config_.LinhasEntreCupons;
  o.espacoEntreLinhas = config_.EspacoEntreLinhas;
  o.cortaPapel = config_.CortaPapel;
  o.ignorarTags = config_.IgnorarTags;
  o.tagsNaoSuportadas = config_.TagsNaoSuportadas;
  o.qrcode = config_.QRCode;
  return o;
}

std::string PosPrinter::TraduzirTags(std::string_view texto) const { return print::TraduzirTags(texto, Opcoes()); }

void PosPrinter::Imprimir(int copias) {
  std::string texto;
  for (std::size_t i = 0; i < Buffer.size(); ++i) {
    if (i) texto += '\n';
    texto += Buffer[i];
  }
  // Emptied before sending, so a print that throws does not leave its lines in front of the next
  // receipt. A retry needs the lines added again.
  Buffer.clear();
  ImprimirTexto(texto, copias);
}

void PosPrinter::ImprimirTexto(std::string_view texto, int copias) {
  const std::string bytes = TraduzirTags(texto);
  std::string job;
  // Counts below 1 print one copy. The copies form a single job, so the status is asked once and
  // one TimeOut covers them together.
  for (int i = 0; i < (copias < 1 ? 1 : copias); ++i) job += bytes;
  Enviar(job, config_.ConsultarStatus);
}

void PosPrinter::EnviarBytes(std::string_view bytes) { Enviar(bytes, false); }

void PosPrinter::AbrirGaveta() {
  const auto& c = Comandos();
  if (c.gaveta.empty()) return;
  Enviar(c.gaveta, false);
}

void PosPrinter::CortarPapel(bool parcial) {
  const auto& c = Comandos();
  const std::string& corte = parcial ? c.corteParcial : c.corteTotal;
  if (!corte.empty()) Enviar(corte, false);
}

namespace {

// Reads the two status bytes answered to DLE EOT 4 (paper) and DLE EOT 2 (offline cause).
StatusImpressora Consultar(PortaImpressora& porta, const ComandosModelo& c, Clock::time_point prazoJob,
                           std::chrono::milliseconds espera) {
  StatusImpressora s;
  if (!porta.PodeLer()) return s;
  porta.Escrever(c.consultaStatus, prazoJob);
  // The earlier limit wins, so a silent printer costs at most the status wait and not the whole
  // job time.
  const auto prazo = std::min(prazoJob, Clock::now() + espera);
  std::string resposta;
  while (resposta.size() < 2) {
    // The two answers may arrive in separate reads. A missing or empty result ends the wait, and
    // the default status is returned.
    auto parte = porta.Ler(prazo);
    if (!parte) return s;
    if (parte->empty()) break;
    resposta += *parte;
  }
  // Every status byte has bit 1 and bit 4 set and bits 0 and 7 clear.
  auto valido = [](unsigned char b) { return (b & 0x93) == 0x12; };
  if (resposta.size() < 2 || !valido(static_cast<unsigned char>(resposta[0])) ||
      !valido(static_cast<unsigned char>(resposta[1])))
    return s;
  const auto papel = static_cast<unsigned char>(resposta[0]);
  const auto causa = static_cast<unsigned char>(resposta[1]);
  s.respondeu = true;
  // A paper byte of 0x1E has bits 2 and 3 set and reports low paper; 0x72 has bits 5 and 6 set and
  // reports none left.
  s.poucoPapel = (papel & 0x0C) != 0;
  s.semPapel = (papel & 0x60) != 0;
  s.tampaAberta = (causa & 0x04) != 0;
  // An open cover or missing paper counts as offline even when bit 3 of the cause byte is clear.
  s.offline = (causa & 0x08) != 0 || s.tampaAberta || s.semPapel;
  return s;
}

}  // namespace

void PosPrinter::Enviar(std::string_view bytes, bool consultarStatus) {
  if (!ativo_) Ativar();
  const auto prazo = Clock::now() + config_.TimeOut;
  std::unique_ptr<PortaImpressora> porta = fabrica_ ? fabrica_(config_) : CriarPorta(config_.Porta, config_.Serial);
  // Declared before Abrir, so the port is closed even when opening, the status check or writing
  // throws. It holds a reference and is destroyed before porta.
  struct Fecha {
    PortaImpressora& p;
    ~Fecha() { p.Fechar(); }
  } fecha{*porta};
  porta->Abrir(prazo);
  const auto& c = Comandos();
  if (consultarStatus && !c.consultaStatus.empty()) {
    // Only missing paper and an open cover stop the job; low paper or offline alone does not.
    // Paper is tested first and decides the cause when both apply.
    StatusImpressora s = Consultar(*porta, c, prazo, config_.TimeOutStatus);
    if (s.semPapel) throw PrinterError(CausaFalha::SemPapel, "Impressora " + porta->Descricao() + " sem papel");
    if (s.tampaAberta)
      throw PrinterError(CausaFalha::TampaAberta, "Impressora " + porta->Descricao() + " com a tampa aberta");
  }
  porta->Escrever(bytes, prazo);
  porta->Concluir(prazo);
}

StatusImpressora PosPrinter::LerStatus() {
  if (!ativo_) Ativar();
  const auto& c = Comandos();
  // Leaves before a port is created, as the model has no status request.
  if (c.consultaStatus.empty()) return {};
  const auto prazo = Clock::now() + config_.TimeOut;
  auto porta = fabrica_ ? fabrica_(config_) : CriarPorta(config_.Porta, config_.Serial);
  porta->Abrir(prazo);
  StatusImpressora s = Consultar(*porta, c, prazo, config_.TimeOutStatus);
  porta->Fechar();
  return s;
}

std::string PosPrinter::ConfigurarRegiaoModoPagina(int x, int y, int largura, int altura) const {
  return RegiaoModoPagina(x, y, largura, altura, 0, config_.EspacoEntreLinhas);
}

int PosPrinter::CalcularAlturaTexto(int linhas) const noexcept {
  // A spacing of 0 counts as 60 dots. Three lines then take 3 * 62 = 186 dots, and with a spacing
  // of 30 they take 96.
  const int espaco = config_.EspacoEntreLinhas == 0 ? 60 : config_.EspacoEntreLinhas;
  return linhas * (espaco + 2);
}

int PosPrinter::CalcularAlturaQRCodeAlfaNumM(std::string_view texto) {
  static constexpr std::array<std::pair<std::size_t, int>, 15> faixas = {{{20, 248},
                                                                          {38, 280},
                                                                          {61, 312},
                                                                          {90, 344},
                                                                          {122, 376},
                                                                          {154, 408},
                                                                          {178, 440},
                                                                          {221, 472},
                                                                          {262, 504},
                                                                          {311, 536},
                                                                          {366, 568},
                                                                          {419, 600},
                                                                          {483, 632},
                                                                          {528, 664},
                                                                          {600, 696}}};
  // The limits are exclusive and ascending, so the first match is the smallest fit: 19 bytes give
  // 248 dots and 20 give 280. From 600 bytes on, nothing matches and the call throws.
  for (auto [abaixoDe, pontos] : faixas)
    if (texto.size() < abaixoDe) return pontos;
  throw PrinterError(CausaFalha::Configuracao, "QRCode muito grande");
}

bool PosPrinter::ValidaLogoBmp(const std::filesystem::path& arquivo) const {
  std::error_code ec;
  // The error_code overload turns a failed lookup into false, and ImagemValida runs only for a
  // regular file.
  return std::filesystem::is_regular_file(arquivo, ec) && ImagemValida(arquivo.string());
}

}  // namespace morvela::print
