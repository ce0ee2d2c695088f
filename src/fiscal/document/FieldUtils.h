#pragma once
// Validators the XML writer runs on single fields before raising an alert,
// and small text helpers of the fiscal documents. None of them raises.
//
// Include as: #include "fiscal/document/FieldUtils.h"

#include <string>
#include <string_view>

#include "fiscal/document/ClockAndRandom.h"

namespace morvela::fiscal {

bool CodigoUFValido(int codigoUF);           // IBGE state codes, 90 and 91 included
bool SiglaUFValida(std::string_view sigla);  // exact case; "EX" for abroad
bool AAMMValido(std::string_view aamm);      // 4 digits, month 01-12
bool TextoNumerico(std::string_view texto);  // not empty, digits only
bool CodigoMunicipioValido(int codigo);      // IBGE code with its check digit; 9999999 abroad
// 1: in the country list; 0: not listed but its check digit is right; -1: wrong.
int ValidarCodigoPais(int codigo);
bool CNPJValido(std::string_view cnpj);
bool CPFValido(std::string_view cpf);
bool CNPJCPFValido(std::string_view documento);  // CNPJ when more than 11 digits/letters
bool SuframaValido(std::string_view suframa);
bool GTINValido(std::string_view gtin);
bool PrefixoGTINValido(std::string_view gtin);
bool NVEValido(std::string_view nve);  // two letters and four digits
bool DrawbackValido(std::string_view drawback, const TRelogio& relogio = {});
bool NumeroREValido(std::string_view numeroRE, const TRelogio& relogio = {});
bool RECOPIValido(std::string_view recopi);
bool ListaServicoValida(int item);
// Layout below 4.00 (or not a number): model 1 only; from 4.00: 1 or 2.
bool ModeloNFReferenciadaValido(int modelo, std::string_view versaoLayout);
bool ModeloNFReferenciadaValido(int modelo, double versaoLayout);

// The text trimmed; with `ajustar`, one digit gets "00" in front and two digits "0".
std::string AjustarNro(bool ajustar, std::string_view nro);
// True when the text holds a signature element.
bool XmlEstaAssinado(std::string_view xml);

}  // namespace morvela::fiscal
