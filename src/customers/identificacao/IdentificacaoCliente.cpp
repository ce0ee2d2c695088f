/*
 * Keeps the state of the customer dialog: the search text, the rows found, the current row and
 * whether the quick registration is open. A caller sets the text, searches, may move the current
 * row and then confirms, which copies that row into Escolhido. The rows are replaced only through
 * mostra, which also resets the current row. Searches and saves answer with values that name a
 * message, a focus or a question, and the window acts on them.
 */
#include "customers/identificacao/IdentificacaoCliente.h"

#include <algorithm>
#include <charconv>

#include "platform/types/DocumentNumbers.h"

namespace morvela::customers {

namespace {

// The first `n` characters of a UTF-8 text (a character never cut in two).
std::string_view Primeiros(std::string_view t, std::size_t n) {
  std::size_t i = 0, caracteres = 0;
  while (i < t.size() && caracteres < n) {
    // Bytes of the form 10xxxxxx continue a character, so they are taken along with its first
    // byte: "É" is two bytes but counts as one.
    ++i;
    while (i < t.size() && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) ++i;
    ++caracteres;
  }
  return t.substr(0, i);
}

std::string Aparado(std::string_view t) {
  const auto a = t.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(t.substr(a, t.find_last_not_of(' ') - a + 1));
}

// Accepts the text only when it is a whole number to its end: "12,5" stops at the comma and gives
// nothing. from_chars takes '-' but not '+', so a leading '+' is stepped over.
std::optional<int> Inteiro(const std::string& t) {
  int v = 0;
  const char* inicio = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
  const auto [fim, erro] = std::from_chars(inicio, t.data() + t.size(), v);
  if (erro != std::errc() || fim != t.data() + t.size()) return std::nullopt;
  return v;
}

}  // namespace

IdentificacaoCliente::IdentificacaoCliente(db::Database& banco, OpcoesIdentificacao opcoes)
    : banco_(banco), opcoes_(opcoes) {}

bool IdentificacaoCliente::CabeNaEdicao(std::string_view texto) {
  // Up to 14 characters any text fits, names included.
  if (Primeiros(texto, kTamanhoTexto).size() == texto.size()) return true;
  const auto marcaOuAlfanumerico = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' || c == '-' ||
           c == '/';
  };
  // "11.222.333/0001-81" fits with its 18 characters; "SUPERMERCADO SILVA" is as long but has a
  // blank and no mark, so it does not.
  return texto.size() <= kTamanhoEdicao && std::all_of(texto.begin(), texto.end(), marcaOuAlfanumerico) &&
         texto.find_first_of(".-/") != std::string_view::npos;
}

void IdentificacaoCliente::DefineTexto(std::string_view texto) {
  // Must come before the cut to 14 characters, which would chop the end off a punctuated CNPJ.
  if (std::optional<std::string> documento = docs::DocumentoPontuado(texto)) {
    texto_ = std::move(*documento);
    return;
  }
  std::string t(Primeiros(texto, kTamanhoTexto));
  // Only unaccented letters are raised here; the bytes of accented ones lie outside a-z and stay
  // as they are.
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  texto_ = std::move(t);
}

void IdentificacaoCliente::mostra(std::vector<ClienteEscolhido> linhas) {
  linhas_ = std::move(linhas);
  // Keeps atual_ either -1 or a valid index into linhas_, which Confirma relies on when it reads
  // the row.
  atual_ = linhas_.empty() ? -1 : 0;
}

void IdentificacaoCliente::Seleciona(int linha) {
  // An index outside the rows, such as the -1 of a grid without a current cell, leaves the current
  // row as it was.
  if (linha >= 0 && linha < static_cast<int>(linhas_.size())) atual_ = linha;
}

RespostaPesquisa IdentificacaoCliente::Pesquisa() {
  RespostaPesquisa r;
  switch (ClassificaPesquisa(texto_)) {
    case TipoPesquisa::CPF:
      if (!docs::ValidarCPF(texto_)) {
        // No search: a row of an earlier search must not be confirmed for this text.
        mostra({});
        r.mensagem = "CPF Inválido";
        return r;
      }
      mostra(ClientesContendo(banco_, ColunaCliente::CPF, texto_));
      return r;
    case TipoPesquisa::CNPJ:
      if (!docs::ValidarCNPJ(texto_)) {
        // A wrong CNPJ is cleared from the edit, whereas a wrong CPF stays there to be corrected.
        mostra({});
        texto_.clear();
        r.mensagem = "CNPJ Inválido";
        r.foco = FocoIdentificacao::Edicao;
        return r;
      }
      mostra(ClientesContendo(banco_, ColunaCliente::CGC, texto_));
      return r;
    case TipoPesquisa::Codigo: {
      // A sign or a decimal comma also passes as numeric, so "12,5" reaches this case; it is no
      // code and is answered as not found.
      const std::optional<int> codigo = Inteiro(Aparado(texto_));
      std::optional<ClienteEscolhido> c;
      if (codigo) c = ClientePorCodigo(banco_, *codigo);
      if (!c) {
        mostra({});
        texto_.clear();
        r.mensagem = "Cliente não Encontrado";
        r.foco = FocoIdentificacao::Edicao;
        return r;
      }
      mostra({std::move(*c)});
      return r;
    }
    case TipoPesquisa::Telefone: {
      auto linhas = ClientesContendo(banco_, ColunaCliente::TELEFONE, texto_);
      // CELULAR is tried only when no TELEFONE matches.
      if (linhas.empty()) linhas = ClientesContendo(banco_, ColunaCliente::CELULAR, texto_);
      mostra(std::move(linhas));
      if (!linhas_.empty()) {
        const ClienteEscolhido& c = linhas_.front();
        // The phone number gives way to the first row's document; with neither CPF nor CGC the
        // text becomes empty.
        texto_ = !c.CPF.empty() ? c.CPF : c.CGC;
      }
      return r;
    }
    case TipoPesquisa::Nenhuma: return r;
    case TipoPesquisa::Nome:
      mostra(ClientesContendo(banco_, ColunaCliente::NOME, texto_));
      if (!linhas_.empty()) {
        r.foco = FocoIdentificacao::Grade;
      } else if (opcoes_.usaVoxa) {
        r.mensagem = "cliente não encontrado - favor cadastrar na retaguarda VOXA";
        texto_.clear();
        // There are no rows at this point, so the confirmation hands back no customer.
        r.confirma = true;
      } else {
        r.perguntaCadastro = true;
      }
      return r;
  }
  return r;
}

void IdentificacaoCliente::Confirma() {
  // Cleared first, so that without a current row an earlier choice is not handed back again.
  Escolhido = {};
  if (atual_ < 0) return;
  Escolhido = linhas_[static_cast<std::size_t>(atual_)];
  if (!Escolhido.CGC.empty())
    texto_ = Escolhido.CGC;
  else if (!Escolhido.CPF.empty())
    texto_ = Escolhido.CPF;
}

void IdentificacaoCliente::Cancela() {
  texto_.clear();
  Escolhido = {};
}

bool IdentificacaoCliente::RetomaCadastrado(int codigo) {
  std::optional<ClienteEscolhido> c = ClientePorCodigo(banco_, codigo);
  if (!c) return false;
  // Copied before the next line moves the row away.
  texto_ = c->CPF;
  mostra({std::move(*c)});
  return true;
}

void IdentificacaoCliente::AbreCadastroRapido() { cadastroAberto_ = true; }

RespostaCadastro IdentificacaoCliente::GravaCadastroRapido(const NovoCliente& novo, db::Date hoje) {
  RespostaCadastro r;
  if (!cadastroAberto_) return r;
  NovoCliente n = novo;
  n.Documento = docs::SemSeparadores(novo.Documento).value_or(novo.Documento);
  if (n.Tipo == TipoPessoa::Nenhum) n.Documento.clear();
  // A person's CPF and a company's CNPJ go on the customer's notes: a wrong or doubled one is
  // refused here rather than by the tax authority later. A foreigner's document is not checked.
  if (!n.Documento.empty() && (n.Tipo == TipoPessoa::Fisica || n.Tipo == TipoPessoa::Juridica)) {
    const bool pessoa = n.Tipo == TipoPessoa::Fisica;
    if (pessoa ? !docs::ValidarCPF(n.Documento) : !docs::ValidarCNPJ(n.Documento)) {
      r.mensagem = pessoa ? "CPF Inválido" : "CNPJ Inválido";
      r.campo = RespostaCadastro::Campo::Documento;
      return r;
    }
    const auto outro = NomeDeQuemTemDocumento(banco_, pessoa ? ColunaCliente::CPF : ColunaCliente::CGC, n.Documento);
    if (outro) {
      r.mensagem = std::string(pessoa ? "Este CPF já está cadastrado para o Cliente "
                                      : "Este CNPJ já está cadastrado para o Cliente ") +
                   *outro;
      r.campo = RespostaCadastro::Campo::Documento;
      return r;
    }
  }
  const int codigo = InsereCliente(banco_, n, hoje);
  // Closed as soon as the row is committed, so a failure in the read below cannot lead to a second
  // insert of the same customer.
  cadastroAberto_ = false;
  std::optional<ClienteEscolhido> c = ClientePorCodigo(banco_, codigo);
  mostra(c ? std::vector<ClienteEscolhido>{std::move(*c)} : std::vector<ClienteEscolhido>{});
  r.gravado = true;
  return r;
}

}  // namespace morvela::customers
