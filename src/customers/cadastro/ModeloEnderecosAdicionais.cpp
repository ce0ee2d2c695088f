/*
 * Browses and edits the addresses of one customer, with linhas_ as the stored rows, atual_ as the
 * position and endereco_ as a working copy of the current row. The moves end in Seleciona, which
 * copies the chosen row through carrega. Novo and Editar open the copy for changes; Grava writes
 * it and reloads the list, while Cancela copies the stored row back. Abre must run first to fill
 * the cities and the rows.
 */
#include "customers/cadastro/ModeloEnderecosAdicionais.h"

#include <algorithm>

namespace morvela::customers {

ModeloEnderecosAdicionais::ModeloEnderecosAdicionais(db::Database& banco, int codCliente)
    : banco_(banco), codCliente_(codCliente) {}

void ModeloEnderecosAdicionais::Abre() {
  cidades_ = CidadesPorNome(banco_);
  recarrega(0);
}

// The customer's rows again, positioned on `id` (else the first).
void ModeloEnderecosAdicionais::recarrega(int id) {
  linhas_ = EnderecosDoCliente(banco_, codCliente_);
  const auto it = std::find_if(linhas_.begin(), linhas_.end(), [id](const EnderecoAdicional& e) { return e.Id == id; });
  atual_ = it != linhas_.end() ? static_cast<int>(it - linhas_.begin()) : (linhas_.empty() ? -1 : 0);
  carrega();
}

void ModeloEnderecosAdicionais::carrega() {
  // A copy, so what the form writes here does not reach linhas_ before a save, and Cancela can
  // restore the row from it.
  endereco_ = atual_ >= 0 ? linhas_[static_cast<std::size_t>(atual_)] : EnderecoAdicional{};
  endereco_.CodCliente = codCliente_;
}

void ModeloEnderecosAdicionais::Primeiro() { Seleciona(0); }
void ModeloEnderecosAdicionais::Anterior() { Seleciona(atual_ - 1); }
void ModeloEnderecosAdicionais::Proximo() { Seleciona(atual_ + 1); }
void ModeloEnderecosAdicionais::Ultimo() { Seleciona(static_cast<int>(linhas_.size()) - 1); }

void ModeloEnderecosAdicionais::Seleciona(int linha) {
  // The range test lets the moves pass their target unchecked: Anterior on the first row asks for
  // -1, as Ultimo does on an empty list, and both are ignored.
  if (!Pode(AcaoCadastro::Mover) || linha < 0 || linha >= static_cast<int>(linhas_.size())) return;
  atual_ = linha;
  carrega();
}

void ModeloEnderecosAdicionais::Novo() {
  if (!Pode(AcaoCadastro::Novo)) return;
  endereco_ = EnderecoAdicional{};
  endereco_.CodCliente = codCliente_;
  estado_ = EstadoCadastro::Inserindo;
}

bool ModeloEnderecosAdicionais::Editar() {
  if (!Pode(AcaoCadastro::Editar)) return false;
  estado_ = EstadoCadastro::Editando;
  return true;
}

void ModeloEnderecosAdicionais::Grava() {
  if (!Pode(AcaoCadastro::Gravar)) return;
  endereco_.CodCliente = codCliente_;
  // estado_ changes only after the write returns, and the returned id puts the position on the
  // saved row, wherever it falls in the reloaded list.
  const int id = GravaEndereco(banco_, endereco_);
  estado_ = EstadoCadastro::Navegando;
  recarrega(id);
}

void ModeloEnderecosAdicionais::Cancela() {
  if (!Pode(AcaoCadastro::Cancelar)) return;
  estado_ = EstadoCadastro::Navegando;
  carrega();
}

bool ModeloEnderecosAdicionais::Exclui() {
  if (!Pode(AcaoCadastro::Excluir)) return false;
  const bool excluido = ExcluiEndereco(banco_, linhas_[static_cast<std::size_t>(atual_)].Id, codCliente_);
  // linhas_ still holds the deleted row here, so its neighbours can be read from it. With ids 4,
  // 7, 9, deleting 7 moves to 9 and deleting 9 moves to 7; deleting the only row gives 0.
  const int proximo = atual_ + 1 < static_cast<int>(linhas_.size())
                          ? linhas_[static_cast<std::size_t>(atual_) + 1].Id
                          : (atual_ > 0 ? linhas_[static_cast<std::size_t>(atual_) - 1].Id : 0);
  recarrega(proximo);
  return excluido;
}

void ModeloEnderecosAdicionais::EscolheCidade(int indice) {
  AplicaCidade(cidades_, indice, endereco_.Cidade, endereco_.UF, endereco_.Cod_Cid);
}

int ModeloEnderecosAdicionais::CidadeAtual() const { return IndiceCidade(cidades_, endereco_.Cod_Cid); }

}  // namespace morvela::customers
