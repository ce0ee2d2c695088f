#pragma once
// The 44-character access key of NF-e and NFC-e: composing, checking, taking
// apart and formatting it, and the random numeric code it carries.
//
// Layout (1-based): cUF 1-2, AAMM 3-6, CNPJ/CPF 7-20, mod 21-22, serie 23-25,
// nNF 26-34, tpEmis 35, cNF 36-43 (or an extra digit in 36 and a 7-digit code
// in 37-43), cDV 44. Every function that reads a key first reduces its
// argument with ExtrairChaveAcesso (so "NFe3524..." is accepted).
//
// Include as: #include "fiscal/document/AccessKey.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/document/ClockAndRandom.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

// Composes a key. codigoNumerico -1 or 0 draws a code (GerarCodigoNumerico
// with the number), below -1 gives zeros; digitoExtra -1 means none. The
// document keeps its letters and digits in order, letters in upper case.
// A value that does not fit its field (too many characters, or negative)
// raises EPdkException: cutting it would compose the key of another document.
std::string GerarChaveAcesso(int codigoUF, TDateTime dataEmissao, std::string_view documento, int serie, int numero,
                             int tipoEmissao, int codigoNumerico, int modelo, int digitoExtra = -1,
                             const TSorteio& sorteio = {});

// A pseudo-random code from 0 to 10^digitos - 2 that differs from `numero` and
// from the forbidden codes of that length.
int GerarCodigoNumerico(int numero, int digitos = 8, const TSorteio& sorteio = {});
// The forbidden codes of 7 and 8 digits: one repeated digit, or a window of
// the sequence 1234567890 1234567890 (0123456 is 123456 as a number).
bool CodigoNumericoProibido(std::int64_t codigo, int digitos);

// Check digit of the 43 characters of a key (each character counts as its code
// minus that of '0'); false when the extracted text is not 43 characters long.
bool CalcularDigitoChaveAcesso(std::string_view texto, int& digito);
// True for 44 characters with the right check digit (letters taken in upper
// case, and only in the first twelve places of the issuer's CNPJ), an accepted
// state, a valid AAMM and a valid CPF or CNPJ.
bool ChaveAcessoValida(std::string_view texto);

// The text from the first digit followed by another digit to the end; empty
// when no two digits follow each other.
std::string ExtrairChaveAcesso(std::string_view texto);
// Groups of four characters separated by one blank.
std::string FormatarChaveAcesso(std::string_view texto);

int ExtrairUFChaveAcesso(std::string_view chave);              // 0 when not numeric
std::string ExtrairModeloChaveAcesso(std::string_view chave);  // positions 21-22
int ExtrairSerieChaveAcesso(std::string_view chave);           // model 59: 23-31
int ExtrairTipoEmissaoChaveAcesso(std::string_view chave);     // model 59: 0
// By model (59: 38-43; 62, 66, 99: 37-43; others 36-43), 0 when not numeric.
// Raises std::invalid_argument when positions 21-22 are not a number.
int ExtrairCodigoChaveAcesso(std::string_view chave);
int ExtrairDigitoChaveAcesso(std::string_view chave);  // the last character, 0 when not a digit
// The issuer's CPF (11 characters from position 10) or CNPJ (14 from position 7).
std::string ExtrairCNPJChaveAcesso(std::string_view chave);

}  // namespace morvela::fiscal
