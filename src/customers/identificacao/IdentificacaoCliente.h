#pragma once
// The customer identification dialog without its window: the search edit's text, the search by
// CPF, CNPJ (alphanumeric included), code, phone or name part, the grid's rows and current row,
// the confirmation that hands the chosen customer back, and the quick registration.
//
//   IdentificacaoCliente id(banco, {.usaVoxa = false});
//   id.DefineTexto("52998224725");
//   RespostaPesquisa r = id.Pesquisa();    // the form shows r.mensagem, moves the focus ...
//   id.Confirma();                          // id.Escolhido, id.Texto() for the caller

#include <optional>
#include <string>
#include <vector>

#include "customers/identificacao/ClienteEscolhido.h"
#include "customers/identificacao/ClientesDb.h"
#include "customers/identificacao/PesquisaCliente.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

namespace morvela::customers {

enum class FocoIdentificacao { Mantem, Edicao, Grade };

// What a search asks of the form.
struct RespostaPesquisa {
  std::string mensagem;  // a message box (empty: none)
  FocoIdentificacao foco = FocoIdentificacao::Mantem;
  bool perguntaCadastro = false;  // ask kPerguntaCadastro; Yes opens the customer register
  bool confirma = false;          // the dialog closes now, as by [F5]
};

inline constexpr const char* kPerguntaCadastro = "Este Cliente não está cadastrado, deseja Cadastrar?";

// The quick registration's answer: saved, or refused with a message and the field to correct.
struct RespostaCadastro {
  bool gravado = false;
  std::string mensagem;
  enum class Campo { Nenhum, Documento } campo = Campo::Nenhum;
};

struct OpcoesIdentificacao {
  bool usaVoxa = true;  // TBCONFIGURACOES USA_VOXA anything but 'N': customers are registered in the back office
};

class IdentificacaoCliente {
 public:
  static constexpr std::size_t kTamanhoTexto = 14;
  // A CNPJ typed with its punctuation ("11.222.333/0001-81") is longer than the search text.
  static constexpr std::size_t kTamanhoEdicao = 18;

  IdentificacaoCliente(db::Database& banco, OpcoesIdentificacao opcoes);

  // What the edit takes while typing: at most 14 characters, or up to 18 of digits, letters and
  // the marks . - /, with a mark among them (a document being typed with its punctuation).
  static bool CabeNaEdicao(std::string_view texto);

  // EdtCPFCNPJ: upper case, at most 14 characters; a CPF or CNPJ typed with its punctuation is
  // searched and handed back as the document alone.
  const std::string& Texto() const noexcept { return texto_; }
  void DefineTexto(std::string_view texto);

  // Enter in the edit. Database failures leave as db::DatabaseError.
  RespostaPesquisa Pesquisa();

  // The grid.
  const std::vector<ClienteEscolhido>& Linhas() const noexcept { return linhas_; }
  int Atual() const noexcept { return atual_; }
  void Seleciona(int linha);

  // [F5]: the current row into Escolhido; the text becomes its CNPJ, else its CPF, else stays.
  void Confirma();
  // [ESC] / F9: the text and the choice cleared.
  void Cancela();
  // The customer handed back (Codigo empty: none).
  ClienteEscolhido Escolhido;

  // The customer register closed on this code (the question's Yes): when the customer is found the
  // text takes its CPF and true (confirm) is returned; false: cancel.
  bool RetomaCadastrado(int codigo);

  // Quick registration ("[F3] - Cad. Rápido"): open, save, cancel.
  void AbreCadastroRapido();
  bool CadastroRapidoAberto() const noexcept { return cadastroAberto_; }
  // Checks the document against the person type (a CPF for a person, a CNPJ for a company, not
  // held by another customer), saves and makes the new customer the grid's only, current row.
  RespostaCadastro GravaCadastroRapido(const NovoCliente& novo, db::Date hoje);
  void CancelaCadastroRapido() noexcept { cadastroAberto_ = false; }

 private:
  void mostra(std::vector<ClienteEscolhido> linhas);

  db::Database& banco_;
  OpcoesIdentificacao opcoes_;
  std::string texto_;
  std::vector<ClienteEscolhido> linhas_;
  int atual_ = -1;
  bool cadastroAberto_ = false;
};

}  // namespace morvela::customers
