/*
 * Checks a typed document against the rules in force on the given day, words the refusal for an
 * order's status and writes the document into the order. The update repeats the status condition,
 * so an order that changed after RecusaPorStatus answered is still left alone.
 */
#include "nfce/reprint/AdicionaCPF.h"

#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Digits.h"
#include "platform/types/DocumentNumbers.h"

namespace morvela::nfce::reprint {

ChecagemDocumento ChecaDocumento(const std::string& digitado, db::Date hoje) {
  ChecagemDocumento c;
  // A CPF or CNPJ typed with its punctuation is checked and stored as the document alone.
  const std::string documento = docs::DocumentoPontuado(digitado).value_or(digitado);
  c.digitos = text::DigitsOnly(documento);
  // Characters as typed (a multi-byte character counts once).
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é", bytes C3 A9, adds one to
  // n.
  for (unsigned char ch : documento)
    if ((ch & 0xC0) != 0x80) ++n;
  if (hoje < kInicioSomenteCPF) {
    if (n == 11 && !docs::ValidarCPF(documento))
      c.mensagem = "CPF Inválido";
    else if (n == 14 && !docs::ValidarCNPJ(documento))
      c.mensagem = "CNPJ Inválido";
    else if (n <= 10)
      c.mensagem = "Informação Inválida";
    else if (n == 14)
      c.digitos = docs::SemSeparadores(documento).value_or(c.digitos);  // an alphanumeric CNPJ keeps its letters
  } else {
    if (n != 11)
      c.mensagem = "Não é CPF - Somente CPFs podem ser informados";
    else if (!docs::ValidarCPF(documento))
      c.mensagem = "CPF Inválido";
  }
  // Before the cut-over date 12 or 13 characters pass the branches above unvalidated; twelve
  // letters would leave no digits to store, so they are refused here.
  if (c.mensagem.empty() && c.digitos.empty()) c.mensagem = "Informação Inválida";
  c.aceito = c.mensagem.empty();
  return c;
}

std::string RecusaPorStatus(const std::string& status) {
  if (status == "ENVIADA") return "Esta Função NÃO é válida para Cupons Fiscais Emitidos";
  if (status == "OFFLINE")
    return "Esta Função NÃO é válida para Cupons emitidos em OFFLINE - a nota já está assinada e não pode ser "
           "alterada";
  if (status == "CANCELADA") return "Esta Função NÃO é válida para Cupons Cancelados";
  return {};
}

ResultadoCPF GravaDocumento(db::Database& db, std::int32_t numero, const std::string& digitos) {
  ResultadoCPF r = ResultadoCPF::PedidoNaoEncontrado;
  db::RunInUnitOfWork(db, [&] {
    db::Query q(db);
    q.SQL.Add("update pedidos set CPF_CNPJ = :pcpf Where numero = :pcod");
    // A null STATUS compared with "not in" gives unknown and the row would be skipped; coalesce
    // keeps such an order writable.
    q.SQL.Add("  and coalesce(STATUS, '') not in ('ENVIADA', 'OFFLINE', 'CANCELADA')");
    q.ParamByName("pcpf").AsString(digitos.substr(0, 14));
    q.ParamByName("pcod").AsInteger(numero);
    q.ExecSQL();
    if (q.RowsAffected() == 1) {
      r = ResultadoCPF::Gravado;
      return;
    }
    // No row updated has two causes: if the order number exists, its status refused the write
    // (Recusado); otherwise r keeps its initial PedidoNaoEncontrado.
    db::Query e(db);
    e.SQL.Add("select count(*) as QTD from pedidos where numero = :pcod");
    e.ParamByName("pcod").AsInteger(numero);
    e.Open();
    if (e.FieldByName("QTD").AsInteger() > 0) r = ResultadoCPF::Recusado;
  });
  return r;
}

}  // namespace morvela::nfce::reprint
