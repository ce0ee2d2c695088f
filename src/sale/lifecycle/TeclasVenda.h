#pragma once
// The sale screen's actions: the key table (which key, under which modifiers and condition, runs which
// command) and the button table (which button runs which command). A key and the button of the same action
// run the same command, so both take the same steps; the form looks the key or the button up here and
// dispatches the command it gets back.

#include "sale/lifecycle/EstadoCaixa.h"

#include <Qt>
#include <optional>
#include <span>
#include <vector>

namespace morvela::sale {

enum class ComandoVenda {
  AbreGaveta,         // End: cash drawer
  OcultaBotoes,       // PgDn: hides Painel_Botoes
  MostraBotoes,       // PgUp: shows Painel_Botoes
  IniciaVenda,        // F1
  PesquisaProduto,    // F2
  IdentificaCliente,  // F3
  CancelaItem,        // F6 (then empties the line-value and unit-price edits)
  CancelaCupom,       // F5
  Pagamento,          // F4 (ticket reset, SemCupomNFCE cleared, payment)
  AlteraOperador,     // F7
  AlteraQuantidade,   // F8
  SaiImediatamente,   // Ctrl+F9
  DescontoItem,       // Ctrl+D
  InfoCozinha,        // Ctrl+S
  ReiniciaVenda,      // Ctrl+R
  Orcamentos,         // F12
  EncerraCaixa,       // F9
  SemNFCe,            // F10 (ticket reset and next ticket number first)
  MenuFiscal,         // F11 (the button's state is not tested)
  ConectaRetaguarda,  // Ctrl+Home with USA_VOXA = 'S'
  Vendedor,           // Insert
  Cardapio,           // "Mesas/Comandas" (its Alt letter)
  TeleEntrega,        // "Tele-Entrega" (its Alt letter)
  Retaguarda,         // "Retaguarda" (its Alt letter)
  ColaCodigo,         // Ctrl+V in the code field, and the field's menu entry "Colar"
};

// Where a command came from. Only the fiscal menu tells them apart: its button logs the call, its key
// does not.
enum class EntradaComando { Tecla, Botao };

enum class ModificadorTecla {
  Qualquer,  // modifiers are not tested
  Ctrl,      // exactly Ctrl (no Shift, no Alt)
  Shift,     // exactly Shift
};

enum class GrupoTecla {
  Sempre,  // always tested first
  Cadeia,  // one chain: the first matching row acts
  Depois,  // tested after the chain
};

struct CondicaoTecla {
  enum class Tipo { Nenhuma, BotaoHabilitado, UsaRetaguarda, FocoNoCodigo } tipo = Tipo::Nenhuma;
  BotaoVenda botao = BotaoVenda::IniciaVenda;  // for BotaoHabilitado
};

struct LinhaTecla {
  GrupoTecla grupo;
  int tecla;  // Qt::Key
  ModificadorTecla modificador;
  CondicaoTecla condicao;
  ComandoVenda comando;
};

// The table, in the order its rows are tested.
std::span<const LinhaTecla> TabelaTeclas();

struct ContextoTeclas {
  EstadoBotoes botoes{};
  bool usaRetaguarda = false;  // TBCONFIGURACOES USA_VOXA = 'S'
  bool focoNoCodigo = false;   // the code field has the focus
};

// The button table: each command button and the command it runs (the command of its key, where it has one).
struct LinhaBotao {
  BotaoVenda botao;
  ComandoVenda comando;
};
std::span<const LinhaBotao> TabelaBotoes();

// A button's Alt letter: the Qt::Key of the letter after "&" in its caption (0 when it has none).
struct LetraBotao {
  BotaoVenda botao;
  int tecla;
};

// The command of Alt + `tecla` (exactly Alt): the one of the enabled button whose caption holds that letter
// (AtalhoAltAtivo), its button's command; none when no enabled button holds it. The letter acts at once, as its key
// does, and not a moment later as a button's own shortcut would.
std::optional<ComandoVenda> ComandoDaLetra(int tecla, Qt::KeyboardModifiers modificadores,
                                           std::span<const LetraBotao> letras, const EstadoBotoes& botoes);

// The commands the key runs, in order (usually none or one).
std::vector<ComandoVenda> ComandosDaTecla(int tecla, Qt::KeyboardModifiers modificadores,
                                          const ContextoTeclas& contexto);

}  // namespace morvela::sale
