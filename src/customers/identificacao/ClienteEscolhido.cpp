/*
 * Copies a chosen register row into the sale's customer, field by field, so the sale holds its own
 * values.
 */
#include "customers/identificacao/ClienteEscolhido.h"

#include <utility>

namespace morvela::customers {

// The document comes from the caller, not from c.CPF or c.CGC, and Nome fills both nome and
// nomeNaTela. The initialisers must follow the order of ClienteVenda's fields, as C++ requires.
ClienteVenda ClienteVendaEscolhido(const ClienteEscolhido& c, std::string documento) {
  return ClienteVenda{.documento = std::move(documento),
                      .codigo = c.Codigo,
                      .nome = c.Nome,
                      .endereco = c.Endereco,
                      .numero = c.Nro,
                      .complemento = c.Compl,
                      .bairro = c.Bairro,
                      .cidade = c.Cidade,
                      .uf = c.UF,
                      .cep = c.Cep,
                      .fone = c.Fone,
                      .celular = c.Celular,
                      .bloqueio = c.Bloqueio,
                      .nomeNaTela = c.Nome};
}

}  // namespace morvela::customers
