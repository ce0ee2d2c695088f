#pragma once
// The register's state and the command buttons each state enables. Restaura sets the buttons from
// this table, so a failure half-way through a sale can never leave them inverted.

#include <array>
#include <optional>
#include <stdexcept>

namespace morvela::sale {

enum class EstadoCaixa {
  Fechado,      // "CAIXA FECHADO": no sale open (before the first sale, after [F9])
  VendaAberta,  // "CAIXA LIVRE": one open PEDIDOS row
};

// The moves of the register and the state each one leads to.
enum class MovimentoCaixa {
  IniciaVenda,    // [F1]: its PEDIDOS row was stored
  RecuperaVenda,  // start-up: a sale a crash interrupted is back on screen
  EncerraVenda,   // the sale ends (payment, [F5], [F7], Ctrl+R, lost connection) before [F1] again
  FechaCaixa,     // [F9]
};

// The state after `movimento`, or nullopt when the move is not allowed from `atual`.
std::optional<EstadoCaixa> ProximoEstado(EstadoCaixa atual, MovimentoCaixa movimento);

// Raised for a move the table does not allow.
class MovimentoInvalido : public std::logic_error {
 public:
  MovimentoInvalido(EstadoCaixa de, MovimentoCaixa movimento);
  EstadoCaixa de;
  MovimentoCaixa movimento;
};

// The state after `movimento`; MovimentoInvalido when the table does not allow it.
EstadoCaixa Move(EstadoCaixa atual, MovimentoCaixa movimento);

// Command buttons that follow the sale state.
enum class BotaoVenda {
  IniciaVenda,        // [F1]
  PesquisaProd,       // [F2]
  IdentificaCliente,  // [F3]
  FinalizaVenda,      // [F4]
  CancelaCupom,       // [F5]
  CancelaItem,        // [F6]
  AlteraOper,         // [F7]
  AlteraQuant,        // [F8]
  EncerraCaixa,       // [F9]
  SemNFE,             // [F10]
  Reimpressao,        // [F11]
  Orcamentos,         // [F12]
  Gaveta,             // [END]
  ImportaPed,         // "Retaguarda"
  AlteraVend,         // "Vendedor"
  Cardapio,           // "Mesas/Comandas"
  TeleEntrega,        // "Tele-Entrega"
  Quantidade_         // count, not a button
};
inline constexpr int kQuantidadeBotoes = static_cast<int>(BotaoVenda::Quantidade_);

// The module switches of TBCONFIGURACOES that enable their buttons whatever the sale state.
struct ModulosVenda {
  bool usaCardapio = false;     // USA_CARDAPIO = 'S'
  bool usaOrcamentos = false;   // USA_ORCAMENTOS = 'S' or USA_PET = 'S'
  bool usaTeleEntrega = false;  // USA_TELE_ENTREGA = 'S'
};

using EstadoBotoes = std::array<bool, kQuantidadeBotoes>;

// Which buttons are enabled in `estado`: with no sale open only [F1]; with a sale open every
// command but [F1]; the module buttons follow their switches.
EstadoBotoes BotoesDoEstado(EstadoCaixa estado, const ModulosVenda& modulos);

inline bool Habilitado(const EstadoBotoes& b, BotaoVenda botao) { return b[static_cast<int>(botao)]; }

// Whether the Alt letter of a button's caption acts on it: a letter belongs to its one button, and only while that
// button is enabled. No two captions share a letter (the fiscal menu is reached by [F11] only, Alt+M being the
// tables').
bool AtalhoAltAtivo(const EstadoBotoes& b, BotaoVenda botao);

}  // namespace morvela::sale
