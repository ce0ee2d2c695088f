/*
 * Decides which register moves are legal by searching one table of state, move and next state, and
 * derives the enabled buttons from the state and the module switches. ProximoEstado does the
 * lookup; Move builds on it and turns a refusal into an exception. No current state is held here,
 * so the caller passes it in and keeps the result.
 */
#include "sale/lifecycle/EstadoCaixa.h"

#include <string>

namespace morvela::sale {

namespace {
struct Transicao {
  EstadoCaixa de;
  MovimentoCaixa movimento;
  EstadoCaixa para;
};

// A sale is open only once its row is stored, so [F1] never applies to an open sale: a failed
// insert leaves the register closed with [F1] enabled. Every move not listed is refused.
constexpr Transicao kTransicoes[] = {
    {EstadoCaixa::Fechado, MovimentoCaixa::IniciaVenda, EstadoCaixa::VendaAberta},
    {EstadoCaixa::Fechado, MovimentoCaixa::RecuperaVenda, EstadoCaixa::VendaAberta},
    {EstadoCaixa::VendaAberta, MovimentoCaixa::EncerraVenda, EstadoCaixa::Fechado},
    {EstadoCaixa::VendaAberta, MovimentoCaixa::FechaCaixa, EstadoCaixa::Fechado},
    {EstadoCaixa::Fechado, MovimentoCaixa::FechaCaixa, EstadoCaixa::Fechado},
};

const char* nome(EstadoCaixa e) { return e == EstadoCaixa::Fechado ? "Fechado" : "VendaAberta"; }
const char* nome(MovimentoCaixa m) {
  switch (m) {
    case MovimentoCaixa::IniciaVenda: return "IniciaVenda";
    case MovimentoCaixa::RecuperaVenda: return "RecuperaVenda";
    case MovimentoCaixa::EncerraVenda: return "EncerraVenda";
    case MovimentoCaixa::FechaCaixa: return "FechaCaixa";
  }
  // Reached only by a value without a case above, so a new move needs its own case to be named in
  // the error text.
  return "?";
}
}  // namespace

MovimentoInvalido::MovimentoInvalido(EstadoCaixa de_, MovimentoCaixa movimento_)
    : std::logic_error(std::string("Movimento do caixa não permitido: ") + nome(movimento_) + " no estado " +
                       nome(de_)),
      de(de_),
      movimento(movimento_) {}

EstadoCaixa Move(EstadoCaixa atual, MovimentoCaixa movimento) {
  if (auto p = ProximoEstado(atual, movimento)) return *p;
  throw MovimentoInvalido(atual, movimento);
}

std::optional<EstadoCaixa> ProximoEstado(EstadoCaixa atual, MovimentoCaixa movimento) {
  // The first match wins, so a pair of state and move should have one row. EncerraVenda from
  // Fechado matches none and gives nullopt.
  for (const auto& t : kTransicoes)
    if (t.de == atual && t.movimento == movimento) return t.para;
  return std::nullopt;
}

EstadoBotoes BotoesDoEstado(EstadoCaixa estado, const ModulosVenda& modulos) {
  const bool aberta = estado == EstadoCaixa::VendaAberta;
  EstadoBotoes b{};
  // This fill must come first, since the lines below overwrite single entries. Closed with only
  // usaCardapio on, just IniciaVenda and Cardapio end up true.
  for (int i = 0; i < kQuantidadeBotoes; ++i) b[i] = aberta;
  b[static_cast<int>(BotaoVenda::IniciaVenda)] = !aberta;
  b[static_cast<int>(BotaoVenda::Cardapio)] = modulos.usaCardapio;
  b[static_cast<int>(BotaoVenda::Orcamentos)] = modulos.usaOrcamentos;
  b[static_cast<int>(BotaoVenda::TeleEntrega)] = modulos.usaTeleEntrega;
  return b;
}

bool AtalhoAltAtivo(const EstadoBotoes& b, BotaoVenda botao) { return Habilitado(b, botao); }

}  // namespace morvela::sale
