#pragma once
// The operation natures register without its window: the rows in code order, the current one, a
// new row, editing, saving (the description upper-cased, required, at most 40 characters),
// cancelling and deleting.
//
//   ModeloNaturezaOperacao m(banco);
//   m.Abre();
//   m.Novo();
//   m.Natureza().Descricao = "venda balcao";   // the form copies its edit in
//   RespostaRegistro r = m.Grava();            // stored as "VENDA BALCAO" with the next COD_NATOPER
//
// Include as: #include "config/registros/ModeloNaturezaOperacao.h"

#include <string>
#include <string_view>
#include <vector>

#include "config/registros/EstadoRegistro.h"
#include "config/registros/NaturezasOperacaoDb.h"
#include "platform/db/Database.h"

namespace morvela::config {

inline constexpr std::size_t kTamanhoDescricaoNatureza = 40;

// The description as it is stored: trimmed and upper-cased (accented letters too).
std::string DescricaoNatureza(std::string_view digitada);
// The check of a description before it is saved (already in its stored form).
RespostaRegistro ConfereDescricaoNatureza(std::string_view descricao);
// The refusal of deleting the nature `codigo` that the settings name as the services' nature.
std::string RecusaExclusaoNaturezaNomeada(int codigo);

class ModeloNaturezaOperacao {
 public:
  explicit ModeloNaturezaOperacao(db::Database& banco);

  // Reads the rows and stands on the first. Throws db::DatabaseError.
  void Abre();

  EstadoRegistro Estado() const noexcept { return estado_; }
  bool Pode(AcaoRegistro a) const noexcept;

  const std::vector<NaturezaOperacao>& Linhas() const noexcept { return linhas_; }
  int Atual() const noexcept { return atual_; }  // -1: no row
  void Seleciona(int linha);                     // ignored while editing or out of range

  // The row browsed or edited; the form writes the description here before Grava.
  NaturezaOperacao& Natureza() noexcept { return natureza_; }
  const NaturezaOperacao& Natureza() const noexcept { return natureza_; }

  void Novo();
  bool Editar();  // false without a current row
  // Saves the pending row in one unit of work and reads the rows again, standing on the saved
  // one. A refused check leaves the row in editing; a database error throws and leaves it too.
  RespostaRegistro Grava();
  void Cancela();
  // Deletes the current row (the form asked first) and reads the rows again. Refused, the row
  // kept and still current, while the settings name it as the services' nature. Without a current
  // row nothing happens. A database error throws and leaves the rows as they were.
  RespostaRegistro Exclui();

 private:
  void recarrega(int codigo);
  void mostraAtual();

  db::Database& banco_;
  EstadoRegistro estado_ = EstadoRegistro::Navegando;
  std::vector<NaturezaOperacao> linhas_;
  int atual_ = -1;
  NaturezaOperacao natureza_;
};

}  // namespace morvela::config
