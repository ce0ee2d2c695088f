#pragma once
// Brazilian number, document and date texts of the printed fiscal documents, the same whatever the machine's
// locale: "," decimal and "." thousands separator.
//
// Include as: #include "fiscal/services/FormatosDFeReport.h"

#include <string>
#include <string_view>

#include "fiscal/document/ModelTypes.h"
#include "platform/types/Currency.h"

namespace morvela::fiscal::formatos {

// A value through a number mask: literal characters in front ("-", "+", "R$ "), then the digits; a ',' among
// them groups thousands with '.', the '0's after the '.' are the decimals (',' in the text). "0" gives a whole
// number; ",0.00" gives "1.234,50"; "-,0.00" gives "-1.234,50". A negative value gets a '-' before everything.
std::string FormatarMascara(std::string_view mascara, Currency valor);
std::string FormatarMascara(std::string_view mascara, double valor);
// The mask for `casas` decimals: "0" for 0 or fewer, else ",0." + that many zeros.
std::string MascaraCasasDecimais(int casas);
// money(v): ",0.00".
std::string Dinheiro(Currency valor);

// 99.999.999/9999-99 (letters and digits, left-padded with '0' to 14); longer texts unchanged.
std::string FormatarCNPJ(std::string_view cnpj);
// 999.999.999-99 (digits left-padded with '0' to 11); longer texts unchanged.
std::string FormatarCPF(std::string_view cpf);
// 99999-999; 0 gives an empty text.
std::string FormatarCEP(int cep);
// "DD/MM/YYYY hh:nn:ss"; 0 gives an empty text.
std::string FormatarDataHora(TDateTime valor);
// The letters and digits of a text, in order.
std::string LetrasEDigitos(std::string_view texto);
// The access key in groups of four separated by blanks.
std::string ChaveEmGrupos(std::string_view chave);
std::string Aparar(std::string_view texto);

}  // namespace morvela::fiscal::formatos
