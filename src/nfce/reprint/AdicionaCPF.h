#pragma once
// "Adicionar CPF": the consumer's document written into an order whose note is
// not signed yet, so the rebuild of that order carries it. The order is the
// one the screen stands on, addressed by its number; an order whose note is
// authorised, issued offline (its signed XML cannot change) or cancelled is
// never touched.
//
// Include as: #include "nfce/reprint/AdicionaCPF.h"

#include <cstdint>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

namespace morvela::nfce::reprint {

// From this day on only a CPF is accepted (fixed date, not read through the machine's locale).
inline constexpr db::Date kInicioSomenteCPF{std::chrono::year{2025}, std::chrono::November, std::chrono::day{1}};

struct ChecagemDocumento {
  bool aceito = false;
  std::string mensagem;  // the refusal shown
  std::string digitos;   // what is stored
};

// Checks the document as typed (its length counts every character typed; a
// CPF or CNPJ with its usual punctuation counts as the document alone).
// Before kInicioSomenteCPF: 11 characters a CPF, 14 a CNPJ (stored with the
// letters of an alphanumeric one), 10 or fewer refused, other lengths stored
// as their digits; from it on, a valid CPF of 11 characters only.
ChecagemDocumento ChecaDocumento(const std::string& digitado, db::Date hoje);

// Why an order of this status cannot take a document (empty: it can).
std::string RecusaPorStatus(const std::string& status);

enum class ResultadoCPF { Gravado, Recusado, PedidoNaoEncontrado };
// Writes CPF_CNPJ of order `numero` only while its status still allows it
// (checked in the same statement). Throws on a database error.
ResultadoCPF GravaDocumento(db::Database& db, std::int32_t numero, const std::string& digitos);

}  // namespace morvela::nfce::reprint
