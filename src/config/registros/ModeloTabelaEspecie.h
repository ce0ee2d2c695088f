#pragma once
// The payment kinds register without its window: the kinds in NF-e payment-means order, moving
// between them, a new kind, editing a kind's name, its NF-e payment means and whether the payment
// screen offers it, saving and cancelling. Kinds are not deleted here.
//
// What the rest of the program relies on is guarded on save:
// - a kind's code never changes (the cash rows, the receivables and the NF-e refer to it);
// - a kind whose code is an NF-e payment-means code (the fixed kinds 1 to 99) keeps that payment
//   means: a card paid through TEF is written to the cash rows with the card's payment-means code
//   as the kind's code and the NF-e reads the means back from that kind, and the payment screen,
//   the cash rows and the back-office accounts pick cash (1), store credit (5), gift vouchers (12)
//   and others by code;
// - at least one kind stays offered on the payment screen, or no sale could be paid;
// - a kind has a name (its key on the payment screen) and a payment means from the NF-e list.
//
// Include as: #include "config/registros/ModeloTabelaEspecie.h"

#include <string>
#include <string_view>
#include <vector>

#include "config/registros/EspeciesDb.h"
#include "config/registros/EstadoRegistro.h"
#include "platform/db/Database.h"

namespace morvela::config {

inline constexpr std::size_t kTamanhoNomeEspecie = 60;

// One entry of the "Nome Finalizador no XML" list: an NF-e payment means.
struct MeioPagamentoXml {
  std::string TPag;      // two digits
  std::string FormaXml;  // its name
};

// The NF-e payment means the terminal offers, in code order (the fixed kinds' codes and names).
std::vector<MeioPagamentoXml> MeiosPagamentoXml();
// True when `codigo` is one of those payment-means codes (a kind the program knows by its code).
bool CodigoDeMeioPagamento(int codigo);

// The check of a kind before it is saved: `anterior` is the stored kind (null for a new one),
// `todas` every stored kind.
RespostaRegistro ConfereEspecie(const Especie& especie, const Especie* anterior, const std::vector<Especie>& todas);

class ModeloTabelaEspecie {
 public:
  explicit ModeloTabelaEspecie(db::Database& banco);

  // Reads the kinds and stands on the first. Throws db::DatabaseError.
  void Abre();

  EstadoRegistro Estado() const noexcept { return estado_; }
  bool Pode(AcaoRegistro a) const noexcept;

  const std::vector<Especie>& Linhas() const noexcept { return linhas_; }
  int Atual() const noexcept { return atual_; }  // -1: no kind
  void Seleciona(int linha);                     // ignored while editing or out of range
  bool NoInicio() const noexcept { return atual_ <= 0; }
  bool NoFim() const noexcept { return atual_ < 0 || atual_ + 1 >= static_cast<int>(linhas_.size()); }
  void Primeiro();
  void Anterior();
  void Proximo();
  void Ultimo();

  // The kind browsed or edited; the form writes the name here before Grava.
  Especie& Atualizada() noexcept { return especie_; }
  const Especie& Atualizada() const noexcept { return especie_; }

  // The "Nome Finalizador no XML" list: the NF-e payment means, and the current kind's own means
  // at the end when it is not one of them (so that saving without a choice keeps it).
  const std::vector<MeioPagamentoXml>& Meios() const noexcept { return meios_; }
  int MeioAtual() const;  // index in Meios(), -1: none chosen
  // Chooses entry `indice` (copies its code and name into the kind); ignored while browsing.
  void EscolheMeio(int indice);
  // Whether the payment means may be changed now (not for a kind known by its code).
  bool MeioEditavel() const;
  // "Utiliza na tela de pagamento"; ignored while browsing.
  void DefineAtiva(bool ativa);

  void Novo();
  bool Editar();  // false without a current kind
  // Checks and saves the pending kind in one unit of work, reads the kinds again and stands on
  // it. A refused check leaves the kind in editing; a database error throws and leaves it too.
  RespostaRegistro Grava();
  void Cancela();

 private:
  void mostraAtual();
  void montaMeios();

  db::Database& banco_;
  EstadoRegistro estado_ = EstadoRegistro::Navegando;
  std::vector<Especie> linhas_;
  int atual_ = -1;
  Especie especie_;
  std::vector<MeioPagamentoXml> meios_;
};

}  // namespace morvela::config
