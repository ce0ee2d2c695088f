#pragma once
// The customer register without its window: browsing the customers by code, a new customer,
// editing, saving, deleting; the person type and customer type rules; the CPF and CNPJ checks
// (alphanumeric CNPJ included) with the duplicate lookups; the e-mail check; the city and the
// delivery region; the additional addresses list and the purchase history of the current customer.
//
//   ModeloCadastroCliente m(banco);
//   m.Abre();                          // a new, empty customer, "Bloqueado" checked
//   m.Ficha().Nome = "ANA"; ...        // the form copies its fields in
//   RespostaGravacao r = m.Grava(hoje);

#include <optional>
#include <string>
#include <vector>

#include "customers/cadastro/CadastroClientesDb.h"
#include "customers/cadastro/EstadoCadastro.h"
#include "platform/db/Database.h"

namespace morvela::customers {

// A field of the register that a check sends the focus back to.
enum class CampoCadastro { Nenhum, TipoPessoa, Nome, TipoCliente, CNPJ, CPF, IE, Email };

// The answer of a check or a save: refused with a message and the field to correct, or accepted.
struct RespostaCampo {
  bool aceito = true;
  std::string mensagem;
  CampoCadastro campo = CampoCadastro::Nenhum;
  bool limpaCampo = false;  // the refused field is cleared
};

class ModeloCadastroCliente {
 public:
  explicit ModeloCadastroCliente(db::Database& banco);

  // Showing: the customers, the cities and the regions, then a new customer as "Novo" starts it,
  // with "Bloqueado" checked as the display rule shows an empty record.
  void Abre();

  EstadoCadastro Estado() const noexcept { return estado_; }
  bool Pode(AcaoCadastro a) const noexcept { return Permitida(estado_, a); }

  // The record browsed or edited; the form writes its fields here before a check or a save.
  FichaCliente& Ficha() noexcept { return ficha_; }
  const FichaCliente& Ficha() const noexcept { return ficha_; }
  // The "Bloqueado" check box (BLOQUEADO is written from it on save).
  bool Bloqueado() const noexcept { return bloqueado_; }
  void DefineBloqueado(bool b) noexcept { bloqueado_ = b; }

  // Browsing.
  bool Vazio() const noexcept { return codigos_.empty(); }
  bool NoInicio() const noexcept { return atual_ <= 0; }
  bool NoFim() const noexcept { return atual_ < 0 || atual_ + 1 >= static_cast<int>(codigos_.size()); }
  void Primeiro();
  void Anterior();
  void Proximo();
  void Ultimo();
  // Moves to that customer when it is listed.
  bool VaiPara(int codigo);

  void Novo();
  bool Editar();  // false without a current customer
  RespostaCampo Grava(db::Date hoje);
  void Cancela();
  // Deletes the current customer (the form asked first); false without one.
  bool Exclui();

  // The code of the customer saved last (empty: none yet).
  const std::string& codigo_cliente() const noexcept { return codigo_cliente_; }

  // "Tipo Pessoa": Enter or leaving the field (F or J). Leaving it empty is refused; 'F' also
  // makes the customer type '1'.
  RespostaCampo DefineTipoPessoa(const std::string& tipo, bool saindo);
  // Leaving "IE / RG" for a company: customer type '0' without an IE, '2' with one.
  void SaiIE();
  // Enter in "CNPJ", "CPF" and "e-mail": the text is checked against the other customers and the
  // validator; a refused text is cleared from the record.
  RespostaCampo ConfereCNPJ(const std::string& texto);
  RespostaCampo ConfereCPF(const std::string& texto);
  RespostaCampo ConfereEmail(const std::string& texto);

  // Which document fields the person type enables.
  bool CPFHabilitado() const noexcept { return ficha_.TipoPessoa == "F"; }
  bool CNPJHabilitado() const noexcept { return ficha_.TipoPessoa == "J"; }

  // The city lookup, by name; choosing one writes CIDADE, UF and COD_CID (-1: none).
  const std::vector<CidadeCadastro>& Cidades() const noexcept { return cidades_; }
  void EscolheCidade(int indice);
  // The listed city of the record's COD_CID (-1: none).
  int CidadeAtual() const;
  // The delivery regions, by name; choosing one writes REGIAO (-1: none).
  const std::vector<RegiaoEntrega>& Regioes() const noexcept { return regioes_; }
  void EscolheRegiao(int indice);
  int RegiaoAtual() const;

  // The current customer's additional addresses, reloaded on every move and save.
  const std::vector<EnderecoAdicional>& Enderecos() const noexcept { return enderecos_; }
  void RecarregaEnderecos();
  // The current customer's purchase history (both dates: only those days).
  std::vector<ItemComprado> Historico(std::optional<db::Date> de = {}, std::optional<db::Date> ate = {}) const;

 private:
  void carrega();  // the record of the current position (empty when there is none)
  RespostaCampo confereDocumento(bool cnpj, const std::string& texto, bool limpa);

  db::Database& banco_;
  EstadoCadastro estado_ = EstadoCadastro::Navegando;
  std::vector<int> codigos_;
  int atual_ = -1;
  int antesDoNovo_ = -1;
  FichaCliente ficha_;
  bool bloqueado_ = true;
  std::string codigo_cliente_;
  std::vector<CidadeCadastro> cidades_;
  std::vector<RegiaoEntrega> regioes_;
  std::vector<EnderecoAdicional> enderecos_;
};

}  // namespace morvela::customers
