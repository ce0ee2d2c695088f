#pragma once
// The additional addresses of one customer without their window (TFRM_End_Adic): browsing, new,
// edit, save, delete, the city lookup. Only that customer's ENDERECOS rows are read or touched.

#include <vector>

#include "customers/cadastro/CadastroClientesDb.h"
#include "customers/cadastro/EstadoCadastro.h"
#include "platform/db/Database.h"

namespace morvela::customers {

class ModeloEnderecosAdicionais {
 public:
  ModeloEnderecosAdicionais(db::Database& banco, int codCliente);

  // Showing: the cities and the customer's addresses, the first one current.
  void Abre();

  int CodCliente() const noexcept { return codCliente_; }
  EstadoCadastro Estado() const noexcept { return estado_; }
  // The state table; editing and deleting also need an address shown.
  bool Pode(AcaoCadastro a) const noexcept {
    return Permitida(estado_, a) && ((a != AcaoCadastro::Editar && a != AcaoCadastro::Excluir) || atual_ >= 0);
  }

  const std::vector<EnderecoAdicional>& Linhas() const noexcept { return linhas_; }
  int Atual() const noexcept { return atual_; }
  // The address browsed or edited; the form writes its fields here before a save.
  EnderecoAdicional& Endereco() noexcept { return endereco_; }
  const EnderecoAdicional& Endereco() const noexcept { return endereco_; }

  bool NoInicio() const noexcept { return atual_ <= 0; }
  bool NoFim() const noexcept { return atual_ < 0 || atual_ + 1 >= static_cast<int>(linhas_.size()); }
  void Primeiro();
  void Anterior();
  void Proximo();
  void Ultimo();
  void Seleciona(int linha);

  void Novo();
  bool Editar();
  void Grava();  // db::DatabaseError leaves the row in its editing state
  void Cancela();
  bool Exclui();

  const std::vector<CidadeCadastro>& Cidades() const noexcept { return cidades_; }
  void EscolheCidade(int indice);  // -1: none
  int CidadeAtual() const;

 private:
  void recarrega(int id);
  void carrega();

  db::Database& banco_;
  int codCliente_;
  EstadoCadastro estado_ = EstadoCadastro::Navegando;
  std::vector<EnderecoAdicional> linhas_;
  int atual_ = -1;
  EnderecoAdicional endereco_;
  std::vector<CidadeCadastro> cidades_;
};

}  // namespace morvela::customers
