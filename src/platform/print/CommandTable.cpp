/*
 * Builds a constant table with one command set for each printer model and hands out references
 * into it. EscPos fills the baseline; Bematech, Daruma and Star start from it and overwrite or
 * clear what differs, so a field they leave alone keeps its ESC/POS value. Fixed commands are byte
 * strings, and commands with parameters are function pointers that return bytes. An empty string
 * means that the model has no such command. Plain-text models keep their command strings empty and
 * their pointers null.
 */
#include "platform/print/CommandTable.h"

#include <array>

namespace morvela::print {

namespace {

// Appending byte by byte keeps the zero parameters that many commands carry and that would end a C
// string. Each value is cut to its low eight bits.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

// Low byte first, as the length and position fields expect: 300 becomes 2C 01. Bits above the
// sixteenth are dropped.
std::string DoisBytes(int v) { return Bytes({v & 0xFF, (v >> 8) & 0xFF}); }

// --- ESC/POS (Epson reference) ------------------------------------------------------------------------------
std::string PaginaEscPos(PaginaDeCodigo p) {
  switch (p) {
    case PaginaDeCodigo::pc437: return Bytes({0x1B, 't', 0});
    case PaginaDeCodigo::pc850: return Bytes({0x1B, 't', 2});
    case PaginaDeCodigo::pc860: return Bytes({0x1B, 't', 3});
    case PaginaDeCodigo::pc852: return Bytes({0x1B, 't', 18});
    case PaginaDeCodigo::pc1252: return Bytes({0x1B, 't', 16});
    // Nothing is sent for these two, so the printer stays on the page it already uses.
    case PaginaDeCodigo::pcNone:
    case PaginaDeCodigo::pcUTF8: return {};
  }
  return {};
}

// GS ( k: model, module size, error level, store, print.
std::string QrEscPos(const ConfigQRCode& q, std::string_view dados) {
  // The model travels as an ASCII digit, 49 for '1' and 50 for '2'. Any Tipo other than 1 selects
  // model 2.
  const int modelo = q.Tipo == 1 ? 49 : 50;
  const int modulo = q.LarguraModulo < 1 ? 1 : q.LarguraModulo > 16 ? 16 : q.LarguraModulo;
  // Clamped to 0..3 before 48 is added, so the result stays within the digits '0' to '3'.
  const int nivel = 48 + (q.ErrorLevel < 0 ? 0 : q.ErrorLevel > 3 ? 3 : q.ErrorLevel);
  // The two bytes after 'k' count what follows them: four here, three in the size and level
  // commands.
  std::string s = Bytes({0x1D, '(', 'k', 4, 0, 49, 65, modelo, 0});
  s += Bytes({0x1D, '(', 'k', 3, 0, 49, 67, modulo});
  s += Bytes({0x1D, '(', 'k', 3, 0, 49, 69, nivel});
  // The length also covers the bytes 49, 80, 48 ahead of the data, so 100 bytes of data are
  // announced as 103, or 67 00.
  s += Bytes({0x1D, '(', 'k'}) + DoisBytes(static_cast<int>(dados.size()) + 3) + Bytes({49, 80, 48});
  s.append(dados);
  // Prints the symbol stored just before, so it has to come last.
  s += Bytes({0x1D, '(', 'k', 3, 0, 49, 81, 48});
  return s;
}

std::string EspacoEscPos(int pontos) { return Bytes({0x1B, '3', pontos < 0 ? 0 : pontos > 255 ? 255 : pontos}); }

// ESC W print area, ESC T direction, GS $ back to the top of the area.
std::string RegiaoEscPos(int x, int y, int w, int h, int direcao) {
  return Bytes({0x1B, 'W'}) + DoisBytes(x) + DoisBytes(y) + DoisBytes(w) + DoisBytes(h) +
         Bytes({0x1B, 'T', direcao & 3}) + Bytes({0x1D, '$', 0, 0});
}

ComandosModelo EscPos(ModeloPosPrinter m, bool conferido, std::string_view nota) {
  ComandosModelo c;
  c.modelo = m;
  c.conferido = conferido;
  c.nota = nota;
  c.zera = Bytes({0x1B, '@'});
  c.negritoLiga = Bytes({0x1B, 'E', 1});
  c.negritoDesliga = Bytes({0x1B, 'E', 0});
  // One byte holds both scales: the high four bits double the width and the low four double the
  // height.
  c.expandidoLiga = Bytes({0x1D, '!', 0x11});
  c.expandidoDesliga = Bytes({0x1D, '!', 0x00});
  c.condensadoLiga = Bytes({0x1B, 'M', 1});
  c.condensadoDesliga = Bytes({0x1B, 'M', 0});
  c.sublinhadoLiga = Bytes({0x1B, '-', 1});
  c.sublinhadoDesliga = Bytes({0x1B, '-', 0});
  c.alinhaEsquerda = Bytes({0x1B, 'a', 0});
  c.alinhaCentro = Bytes({0x1B, 'a', 1});
  c.alinhaDireita = Bytes({0x1B, 'a', 2});
  c.corteTotal = Bytes({0x1D, 'V', 0});
  c.corteParcial = Bytes({0x1D, 'V', 1});
  c.logo = Bytes({0x1C, 'p', 1, 0});
  c.gaveta = Bytes({0x1B, 'p', 0, 0x0A, 0x64});
  c.modoPaginaLiga = Bytes({0x1B, 'L'});
  c.modoPaginaImprime = Bytes({0x0C});
  c.espacoEntreLinhasPadrao = Bytes({0x1B, '2'});
  // Two requests in one string. Consultar in PosPrinter.cpp reads the first answer as paper and
  // the second as the offline cause, so the order 4, 2 must not change.
  c.consultaStatus = Bytes({0x10, 0x04, 4, 0x10, 0x04, 2});
  c.selecionaPagina = PaginaEscPos;
  c.qrcode = QrEscPos;
  c.espacoEntreLinhas = EspacoEscPos;
  c.regiaoModoPagina = RegiaoEscPos;
  return c;
}

constexpr std::string_view kNotaCompativel =
    "ESC/POS compatível: comandos do padrão ESC/POS; comandos próprios do fabricante não usados";

// --- Bematech in its own mode (ESC/Bematech) --------------------------------------------------------------
std::string QrBematech(const ConfigQRCode& q, std::string_view dados) {
  // GS k Q: error level, module size, version (auto), encoding, length, data.
  const int modulo = q.LarguraModulo < 1 ? 1 : q.LarguraModulo > 16 ? 16 : q.LarguraModulo;
  // The length counts the data alone, unlike the ESC/POS store command. The mask wraps the error
  // level, so 4 becomes 0, where QrEscPos would clamp it to 3.
  return Bytes({0x1D, 'k', 'Q', q.ErrorLevel & 3, modulo, 0, 1}) + DoisBytes(static_cast<int>(dados.size())) +
         std::string(dados);
}

ComandosModelo Bematech() {
  ComandosModelo c =
      EscPos(ModeloPosPrinter::ppEscBematech, false,
             "ESC/Bematech: corte, gaveta e QR Code pelos comandos próprios, não conferidos numa impressora");
  c.expandidoLiga = Bytes({0x1B, 'W', 1});
  c.expandidoDesliga = Bytes({0x1B, 'W', 0});
  c.condensadoLiga = Bytes({0x0F});
  c.condensadoDesliga = Bytes({0x12});
  c.italicoLiga = Bytes({0x1B, '4'});
  c.italicoDesliga = Bytes({0x1B, '5'});
  c.corteTotal = Bytes({0x1B, 'w'});
  c.corteParcial = Bytes({0x1B, 'm'});
  c.gaveta = Bytes({0x1B, 'v', 0x8C});
  // The baseline has filled the page-mode fields, so they must be emptied explicitly. The builder
  // becomes null and has to be tested before a call.
  c.modoPaginaLiga.clear();
  c.modoPaginaImprime.clear();
  c.regiaoModoPagina = nullptr;
  // With no request here, Enviar skips the status check and LerStatus returns without opening the
  // port.
  c.consultaStatus.clear();
  c.qrcode = QrBematech;
  return c;
}

// --- Daruma in its own mode ----------------------------------------------------------------------------------
std::string QrDaruma(const ConfigQRCode& q, std::string_view dados) {
  // ESC 0x81: length (data + 2), module width, error level, data.
  const int modulo = q.LarguraModulo < 4 ? 4 : q.LarguraModulo > 7 ? 7 : q.LarguraModulo;
  static constexpr char niveis[] = {'L', 'M', 'Q', 'H'};
  // The length includes the module and level bytes: 50 bytes of data are announced as 52. The
  // level goes out as a letter, so ErrorLevel 1 sends 'M'.
  return Bytes({0x1B, 0x81}) + DoisBytes(static_cast<int>(dados.size()) + 2) +
         Bytes({modulo, niveis[q.ErrorLevel & 3]}) + std::string(dados);
}

std::string PaginaNenhuma(PaginaDeCodigo) { return {}; }

ComandosModelo Daruma() {
  ComandosModelo c =
      EscPos(ModeloPosPrinter::ppEscDaruma, false,
             "Daruma: comandos próprios (negrito, expandido, alinhamento, corte, QR Code) não conferidos "
             "numa impressora; sem seleção de página de código");
  c.negritoLiga = Bytes({0x1B, 'E'});
  c.negritoDesliga = Bytes({0x1B, 'F'});
  c.expandidoLiga = Bytes({0x1B, 'W', 1});
  c.expandidoDesliga = Bytes({0x1B, 'W', 0});
  c.condensadoLiga = Bytes({0x0F});
  c.condensadoDesliga = Bytes({0x12});
  c.alinhaEsquerda = Bytes({0x1B, 'j', 0});
  c.alinhaCentro = Bytes({0x1B, 'j', 1});
  c.alinhaDireita = Bytes({0x1B, 'j', 2});
  c.corteTotal = Bytes({0x1B, 'm'});
  // Same bytes as the full cut, so the argument of CortarPapel makes no difference on this model.
  c.corteParcial = Bytes({0x1B, 'm'});
  c.gaveta = Bytes({0x1B, 'p'});
  c.logo = Bytes({0x1C, 'p', 1, 0});
  c.modoPaginaLiga.clear();
  c.modoPaginaImprime.clear();
  c.regiaoModoPagina = nullptr;
  c.consultaStatus.clear();
  // A function that returns nothing replaces the inherited ESC/POS selector. The pointer stays
  // callable, while no page command reaches the printer.
  c.selecionaPagina = PaginaNenhuma;
  c.qrcode = QrDaruma;
  return c;
}

// --- Star in Star Line Mode ---------------------------------------------------------------------------------------
std::string PaginaStar(PaginaDeCodigo p) {
  switch (p) {
    case PaginaDeCodigo::pc437: return Bytes({0x1B, 0x1D, 't', 1});
    case PaginaDeCodigo::pc850: return Bytes({0x1B, 0x1D, 't', 4});
    case PaginaDeCodigo::pc852: return Bytes({0x1B, 0x1D, 't', 5});
    case PaginaDeCodigo::pc860: return Bytes({0x1B, 0x1D, 't', 6});
    case PaginaDeCodigo::pc1252: return Bytes({0x1B, 0x1D, 't', 32});
    default: return {};
  }
}

std::string QrStar(const ConfigQRCode& q, std::string_view dados) {
  const int modulo = q.LarguraModulo < 1 ? 1 : q.LarguraModulo > 8 ? 8 : q.LarguraModulo;
  // Model, error level and module size are set first, then the data is stored with its own length,
  // and the last command prints the symbol.
  return Bytes({0x1B, 0x1D, 'y', 'S', '0', q.Tipo == 1 ? 1 : 2}) +
         Bytes({0x1B, 0x1D, 'y', 'S', '1', q.ErrorLevel & 3}) + Bytes({0x1B, 0x1D, 'y', 'S', '2', modulo}) +
         Bytes({0x1B, 0x1D, 'y', 'D', '1', 0}) + DoisBytes(static_cast<int>(dados.size())) + std::string(dados) +
         Bytes({0x1B, 0x1D, 'y', 'P'});
}

// The dot count is reduced to a switch: 30 and 200 both send 1, while zero or a negative value
// sends 0.
std::string EspacoStar(int pontos) { return Bytes({0x1B, 0x1E, 'F', pontos > 0 ? 1 : 0}); }

ComandosModelo Star() {
  ComandosModelo c =
      EscPos(ModeloPosPrinter::ppEscPosStar, false,
             "Star Line Mode: comandos próprios da Star, não conferidos numa impressora; sem modo página");
  c.negritoLiga = Bytes({0x1B, 'E'});
  c.negritoDesliga = Bytes({0x1B, 'F'});
  // Two commands make up the expanded style here, so switching it off must send both counterparts.
  c.expandidoLiga = Bytes({0x1B, 'W', 1}) + Bytes({0x1B, 'h', 1});
  c.expandidoDesliga = Bytes({0x1B, 'W', 0}) + Bytes({0x1B, 'h', 0});
  c.condensadoLiga = Bytes({0x1B, 'P'});
  c.condensadoDesliga = Bytes({0x1B, 'M'});
  c.alinhaEsquerda = Bytes({0x1B, 0x1D, 'a', 0});
  c.alinhaCentro = Bytes({0x1B, 0x1D, 'a', 1});
  c.alinhaDireita = Bytes({0x1B, 0x1D, 'a', 2});
  c.corteTotal = Bytes({0x1B, 'd', 0});
  c.corteParcial = Bytes({0x1B, 'd', 1});
  c.logo = Bytes({0x1B, 0x1C, 'p', 1, 0});
  c.gaveta = Bytes({0x07});
  c.beep = Bytes({0x1B, 0x1D, 0x07, 1, 2, 1});
  c.modoPaginaLiga.clear();
  c.modoPaginaImprime.clear();
  c.regiaoModoPagina = nullptr;
  c.espacoEntreLinhasPadrao = Bytes({0x1B, 'z', 1});
  c.consultaStatus.clear();
  c.selecionaPagina = PaginaStar;
  c.qrcode = QrStar;
  c.espacoEntreLinhas = EspacoStar;
  return c;
}

ComandosModelo Texto(ModeloPosPrinter m, std::string_view nota) {
  ComandosModelo c;
  c.modelo = m;
  // Only the flag and the note are set; the command strings stay empty and the builders null.
  c.temComandos = false;
  c.nota = nota;
  return c;
}

std::array<ComandosModelo, 14> MontarTabela() {
  using M = ModeloPosPrinter;
  // The position in this list is the lookup key, so entries must follow the numeric order of
  // ModeloPosPrinter. A model inserted in the middle shifts those after it, and the array length
  // has to grow here and in ComandosDe.
  return {
      Texto(M::ppTexto, "texto puro: as marcas só dão forma ao texto"),
      EscPos(M::ppEscPosEpson, true, "ESC/POS"),
      Bematech(),
      Daruma(),
      EscPos(M::ppEscVox, false, kNotaCompativel),
      [] {
        // Takes the common ESC/POS set and replaces the drawer command alone.
        auto c = EscPos(M::ppEscDiebold, false,
                        "Diebold: ESC/POS com a gaveta pelo comando próprio (ESC & 0), não conferida");
        // '0' is the character 0x30, not a zero byte.
        c.gaveta = Bytes({0x1B, '&', '0', 0x0C, '0'});
        return c;
      }(),
      EscPos(M::ppEscEpsonP2, true, "ESC/POS"),
      EscPos(M::ppCustomPos, false, kNotaCompativel),
      Star(),
      [] {
        auto c = EscPos(M::ppEscZJiang, false, kNotaCompativel);
        c.beep = Bytes({0x1B, 'B', 3, 2});
        return c;
      }(),
      [] {
        auto c = EscPos(M::ppEscGPrinter, false, kNotaCompativel);
        c.beep = Bytes({0x1B, 'B', 3, 2});
        return c;
      }(),
      EscPos(M::ppEscDatecs, false, kNotaCompativel),
      EscPos(M::ppEscSunmi, false, kNotaCompativel),
      Texto(M::ppExterno, "impressão por programa externo não disponível: sai como texto puro"),
  };
}

}  // namespace

const ComandosModelo& ComandosDe(ModeloPosPrinter modelo) noexcept {
  // Built on the first call, and once even with several threads. As the function is noexcept, a
  // failed allocation here ends the program.
  static const std::array<ComandosModelo, 14> tabela = MontarTabela();
  // The model value indexes directly and must be below 14. The reference points into the static
  // table, so callers need no copy.
  return tabela[static_cast<std::size_t>(modelo)];
}

}  // namespace morvela::print
