/*
 * Holds the customer search as plain state without widgets: the rows found, the index of the
 * current one and an optional chosen customer. A search classifies the text, queries by the
 * matching column and answers with what the form should say, clear and focus. Rows and index are
 * replaced together, so the index is -1 exactly when there are no rows. The choice is a separate
 * copy, so a later search does not change it.
 */
#include "customers/pesquisa/PesquisaDeClientes.h"

#include "customers/identificacao/ClientesDb.h"
#include "customers/identificacao/PesquisaCliente.h"
#include "platform/types/DocumentNumbers.h"

namespace morvela::customers {

PesquisaDeClientes::PesquisaDeClientes(db::Database& banco) : banco_(banco) {}

void PesquisaDeClientes::mostra(std::vector<ClienteEscolhido> linhas) {
  linhas_ = std::move(linhas);
  atual_ = linhas_.empty() ? -1 : 0;
}

void PesquisaDeClientes::Seleciona(int linha) {
  // An index outside the rows, such as the -1 a grid reports when it has no current cell, leaves
  // the current row as it was.
  if (linha >= 0 && linha < static_cast<int>(linhas_.size())) atual_ = linha;
}

void PesquisaDeClientes::Abre() { mostra(ClientesContendo(banco_, ColunaCliente::NOME, "", OrdemClientes::Codigo)); }

RespostaPesquisaCliente PesquisaDeClientes::Pesquisa(const std::string& digitado) {
  // A CPF or CNPJ typed with its punctuation is searched as the document alone.
  const std::string texto = docs::DocumentoPontuado(digitado).value_or(digitado);
  RespostaPesquisaCliente r;
  // The edit is cleared and focused after a refusal or a miss.
  const auto recusa = [&r](const char* mensagem) {
    r.mensagem = mensagem;
    r.limpaTexto = true;
    r.foco = FocoPesquisaCliente::Edicao;
  };
  switch (ClassificaPesquisa(texto)) {
    case TipoPesquisa::CNPJ:
      // A refused number returns before the query, so the rows of the previous search stay.
      if (!docs::ValidarCNPJ(texto)) {
        recusa("CNPJ Inválido");
        return r;
      }
      mostra(ClientesContendo(banco_, ColunaCliente::CGC, texto));
      if (linhas_.empty()) {
        recusa("CNPJ não cadastrado");
      } else {
        r.limpaTexto = true;
      }
      return r;
    case TipoPesquisa::CPF:
      if (!docs::ValidarCPF(texto)) {
        recusa("CPF Inválido");
        return r;
      }
      mostra(ClientesContendo(banco_, ColunaCliente::CPF, texto));
      if (linhas_.empty()) {
        recusa("CPF não cadastrado");
      } else {
        r.limpaTexto = true;
      }
      return r;
    // Up to nine digits is a phone number here, a short one included.
    case TipoPesquisa::Codigo:
    case TipoPesquisa::Telefone: {
      auto linhas = ClientesContendo(banco_, ColunaCliente::TELEFONE, texto);
      if (linhas.empty()) linhas = ClientesContendo(banco_, ColunaCliente::CELULAR, texto);
      // The rows wait in a local until the phone or the mobile query finds some, so a miss keeps
      // the previous rows and the typed number, unlike a CNPJ, CPF or name miss, which empties the
      // list.
      if (linhas.empty()) {
        r.perguntaNome = true;
        return r;
      }
      mostra(std::move(linhas));
      r.limpaTexto = true;
      r.foco = FocoPesquisaCliente::Grade;
      return r;
    }
    case TipoPesquisa::Nenhuma: return r;
    case TipoPesquisa::Nome:
      mostra(ClientesContendo(banco_, ColunaCliente::NOME, texto, OrdemClientes::Codigo));
      if (linhas_.empty()) {
        recusa("Cliente não cadastrado");
      } else {
        r.limpaTexto = true;
        r.foco = FocoPesquisaCliente::Grade;
      }
      return r;
  }
  return r;
}

void PesquisaDeClientes::Escolhe() {
  // Dropped first, so choosing on an empty list cannot hand back an earlier customer.
  escolhido_.reset();
  if (atual_ >= 0) escolhido_ = linhas_[static_cast<std::size_t>(atual_)];
}

bool PesquisaDeClientes::EscolheCadastrado(int codigo) {
  std::optional<ClienteEscolhido> c = ClientePorCodigo(banco_, codigo);
  if (!c) return false;
  mostra({std::move(*c)});
  Escolhe();
  return true;
}

}  // namespace morvela::customers
