#pragma once
// The customer search without its window (TFRM_PESQUISA_CLIENTE): Enter in the edit searches
// CLIENTES by CNPJ (alphanumeric included), CPF, phone or mobile, or part of the name; the grid's
// rows and current row; the customer selected for the caller.
//
//   PesquisaDeClientes p(banco);
//   p.Abre();                               // every customer
//   RespostaPesquisaCliente r = p.Pesquisa("11222333000181");
//   p.Seleciona(0); p.Escolhe();            // p.Escolhido() for the caller

#include <optional>
#include <string>
#include <vector>

#include "customers/identificacao/ClienteEscolhido.h"
#include "platform/db/Database.h"

namespace morvela::customers {

enum class FocoPesquisaCliente { Mantem, Edicao, Grade };

// What a search asks of the form.
struct RespostaPesquisaCliente {
  std::string mensagem;  // a message box (empty: none)
  bool limpaTexto = false;
  FocoPesquisaCliente foco = FocoPesquisaCliente::Mantem;
  bool perguntaNome = false;  // ask kPerguntaPesquisarPeloNome; Yes clears the edit for a name
};

inline constexpr const char* kPerguntaPesquisarPeloNome = "Telefone não Encontrado - Pesquisar pelo Nome?";

class PesquisaDeClientes {
 public:
  explicit PesquisaDeClientes(db::Database& banco);

  // Showing: every customer, by code.
  void Abre();
  // Enter in the edit (a CPF or CNPJ may carry its punctuation). Database failures leave as
  // db::DatabaseError.
  RespostaPesquisaCliente Pesquisa(const std::string& texto);

  const std::vector<ClienteEscolhido>& Linhas() const noexcept { return linhas_; }
  int Atual() const noexcept { return atual_; }
  void Seleciona(int linha);

  // "Selecionar": the current row becomes the choice (none when the grid is empty).
  void Escolhe();
  // "Cadastrar " closed after a save: that customer becomes the only row and the choice.
  bool EscolheCadastrado(int codigo);
  const std::optional<ClienteEscolhido>& Escolhido() const noexcept { return escolhido_; }

 private:
  void mostra(std::vector<ClienteEscolhido> linhas);

  db::Database& banco_;
  std::vector<ClienteEscolhido> linhas_;
  int atual_ = -1;
  std::optional<ClienteEscolhido> escolhido_;
};

}  // namespace morvela::customers
