#pragma once
// Shared utility routines (the funx unit and the sale form's small
// helpers): text clean-up, decimal conversions, rounding, receipt text filling,
// Brazilian document, address and phone formatting, computer name, internet
// check, receipt-printer settings and file size. All independent of the
// machine's locale. Texts are UTF-8; widths count characters, not bytes.
//
// Include as: #include "shell/util/funx/Funx.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/types/Currency.h"

namespace morvela::funx {

// Raised by the formatting routines ("CEP inválido.") and TamanhoArquivo.
class FunxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// --- text clean-up -----------------------------------------------------------
std::string SomenteNumeros(std::string_view text);  // only '0'..'9'
std::string SomenteLetras(std::string_view text);   // only 'A'..'Z', 'a'..'z' (accented letters dropped)
// Each byte that is a blank, '!', '#'..'&', '('..'_' or 'a'..'~' followed by
// a blank; any other byte as "#" + its decimal code + a blank (raw device replies).
std::string CaracteresVisiveis(std::string_view bytes);
std::string TrocaVirgulaPonto(std::string_view text);  // every ',' -> '.'
std::string RetiraPonto(std::string_view text);        // every '.' removed

// --- rounding ----------------------------------------------------------------
// Cuts x after the (n+1)-th decimal, then rounds to n decimals, an exact half
// to the even neighbour; on the floating value, in extended precision.
double Arredonda(int n, double x);
// The same rule on money, exact in decimal (no binary error on the cut).
Currency Arredonda(int n, Currency x);
// Rounds to the power of ten `digit` (-2: two decimals) on the floating value,
// an exact half to even.
double RoundTo(double value, int digit);
// The same on money, exact in decimal; digit from -4 to 0.
Currency RoundTo(Currency value, int digit);

// --- receipt text (widths and lengths in characters) -----------------------
// Empty when the text is longer than w; else (w - length) div 2 blanks and the text.
std::string Centraliza(std::string_view text, int w);
std::string CompletaDireita(std::string_view text, int w);   // blanks appended up to w
std::string CompletaEsquerda(std::string_view text, int w);  // blanks in front up to w
std::string ZerosEsquerda(std::string_view text, int w);     // '0' in front up to w

// --- Brazilian formats -----------------------------------------------------
// Empty for 11 characters or fewer; else the digits, '0'-padded in front to 14,
// as NN.NNN.NNN/NNNN-NN.
std::string FormataCNPJ(std::string_view text);
// The 8 digits as NN.NNN-NNN; FunxError("CEP inválido.") otherwise.
std::string FormataCEP(std::string_view text);
// "(" + 2 + ")" + middle + last 4: middle is 4 chars + "-" for a 10-character
// text, 5 + "-" for 11, 3 + "-" for 9, nothing otherwise; empty stays empty.
std::string FormataFone(std::string_view text);
// The state registration laid into the mask of the UF (plus "****"): each '*'
// takes the next character, other mask characters are copied; trimmed.
std::string FormataIE(std::string_view ie, std::string_view uf);
// The mask FormataIE uses for a UF ("" for an unknown one).
std::string_view MascaraIE(std::string_view uf);

// --- system --------------------------------------------------------------------
// The computer's network name (at most 255 characters); empty when refused.
std::string NomeComputador();

// Whether the machine has a network connection (the system's connected state).
class InternetProbe {
 public:
  virtual ~InternetProbe() = default;
  virtual bool Connected() = 0;
};
// Default probe: a default route through an interface other than loopback.
std::shared_ptr<InternetProbe> SystemInternetProbe();
// Replaces the probe (tests, or another rule); null restores the default.
void SetInternetProbe(std::shared_ptr<InternetProbe> probe);
bool ConectadoInternet();

// Size in bytes of the file; FunxError when it is missing or cannot be opened.
double TamanhoArquivo(const std::filesystem::path& file);

// A Windows file time (100-ns ticks since 1601-01-01 UTC) as local date-time.
std::chrono::local_time<std::chrono::milliseconds> FileTimeParaDateTime(std::uint64_t fileTime);

// --- receipt-printer settings of PDV.ini [CONFIG] -----------------------------
inline constexpr std::array<std::string_view, 14> kModelosImpressora = {
    "ppTexto",     "ppEscPosEpson", "ppEscBematech", "ppEscDaruma",   "ppEscVox",    "ppEscDiebold", "ppEscEpsonP2",
    "ppCustomPos", "ppEscPosStar",  "ppEscZJiang",   "ppEscGPrinter", "ppEscDatecs", "ppEscSunmi",   "ppExterno"};

struct ConfigImpressora {
  std::string Modelo_Impressora;
  std::string Porta_Impressora;
  int Linhas_Impressora = 0;
  int Copias_Impressora = 0;
};

// PDV.ini [CONFIG] Linhas (blank lines after a receipt) and Copias (copies of a printout): 1 to 50, else the default.
// The one rule of the printouts' reading below and of the settings' reading and save.
inline constexpr int kLinhasCopiasPadrao = 5;
inline constexpr bool LinhasOuCopiasValidas(long long v) { return v >= 1 && v <= 50; }

// The program's receipt-printer settings (set by LeConfigImpressora()).
ConfigImpressora& ImpressoraPDV();
// Reads `Modelo` (0), `Porta` ("COM1"), `Linhas` (5), `Copias` (5) of [CONFIG];
// the model name keeps its previous value when `Modelo` is outside 0..13, and `Linhas` or `Copias` outside
// 1..50 reads as 5 (the settings' reading names it).
void LeConfigImpressora(const std::filesystem::path& pdvIni, ConfigImpressora& into);
// The same from PDV.ini in the base folder into ImpressoraPDV().
void LeConfigImpressora();

}  // namespace morvela::funx
