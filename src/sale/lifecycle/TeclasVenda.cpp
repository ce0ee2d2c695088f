/*
 * Turns key presses and Alt letters into sale commands from two constant tables, without running
 * the commands itself. ComandosDaTecla walks the key table in order, testing key, modifier and
 * condition against the caller's context, and may return several commands. ComandoDaLetra goes
 * from a letter to its button and from the button to its command, giving one at most. No state is
 * kept between calls, so the caller passes the current button state each time.
 */
#include "sale/lifecycle/TeclasVenda.h"

#include <cstddef>
#include <iterator>

namespace morvela::sale {

namespace {
using C = CondicaoTecla;
using T = CondicaoTecla::Tipo;
using G = GrupoTecla;
using M = ModificadorTecla;
using B = BotaoVenda;
using K = ComandoVenda;

constexpr C nenhuma{};
// Ties a row to a button, so the key works only while that button is enabled.
constexpr C botao(B b) { return C{T::BotaoHabilitado, b}; }

// Row order decides within the Cadeia group, where the first match wins. A row asking for a
// modifier must stand above the Qualquer row of the same key: with the F9 rows swapped, Ctrl+F9
// would give EncerraCaixa whenever that button is enabled.
constexpr LinhaTecla kTabela[] = {
    {G::Sempre, Qt::Key_End, M::Qualquer, nenhuma, K::AbreGaveta},
    {G::Cadeia, Qt::Key_PageDown, M::Qualquer, nenhuma, K::OcultaBotoes},
    {G::Cadeia, Qt::Key_PageUp, M::Qualquer, nenhuma, K::MostraBotoes},
    {G::Cadeia, Qt::Key_F1, M::Qualquer, botao(B::IniciaVenda), K::IniciaVenda},
    {G::Cadeia, Qt::Key_F2, M::Qualquer, botao(B::PesquisaProd), K::PesquisaProduto},
    {G::Cadeia, Qt::Key_F3, M::Qualquer, botao(B::IdentificaCliente), K::IdentificaCliente},
    {G::Cadeia, Qt::Key_F6, M::Qualquer, botao(B::CancelaItem), K::CancelaItem},
    {G::Cadeia, Qt::Key_F5, M::Qualquer, botao(B::CancelaCupom), K::CancelaCupom},
    {G::Cadeia, Qt::Key_F4, M::Qualquer, botao(B::FinalizaVenda), K::Pagamento},
    {G::Cadeia, Qt::Key_F7, M::Qualquer, botao(B::AlteraOper), K::AlteraOperador},
    {G::Cadeia, Qt::Key_F8, M::Qualquer, botao(B::AlteraQuant), K::AlteraQuantidade},
    {G::Cadeia, Qt::Key_F9, M::Ctrl, nenhuma, K::SaiImediatamente},
    {G::Cadeia, Qt::Key_D, M::Ctrl, nenhuma, K::DescontoItem},
    {G::Cadeia, Qt::Key_S, M::Ctrl, nenhuma, K::InfoCozinha},
    {G::Cadeia, Qt::Key_R, M::Ctrl, nenhuma, K::ReiniciaVenda},
    {G::Cadeia, Qt::Key_V, M::Ctrl, C{T::FocoNoCodigo}, K::ColaCodigo},
    {G::Cadeia, Qt::Key_Insert, M::Shift, C{T::FocoNoCodigo}, K::ColaCodigo},  // the other paste key
    {G::Cadeia, Qt::Key_F12, M::Qualquer, botao(B::Orcamentos), K::Orcamentos},
    {G::Cadeia, Qt::Key_F9, M::Qualquer, botao(B::EncerraCaixa), K::EncerraCaixa},
    {G::Cadeia, Qt::Key_F10, M::Qualquer, botao(B::SemNFE), K::SemNFCe},
    {G::Cadeia, Qt::Key_F11, M::Qualquer, nenhuma, K::MenuFiscal},
    {G::Depois, Qt::Key_Home, M::Ctrl, C{T::UsaRetaguarda}, K::ConectaRetaguarda},
    {G::Depois, Qt::Key_Insert, M::Qualquer, botao(B::AlteraVend), K::Vendedor},
};

// Every button of the screen, each with the command of its key: the button takes the key's road.
constexpr LinhaBotao kBotoes[] = {
    {B::IniciaVenda, K::IniciaVenda},
    {B::PesquisaProd, K::PesquisaProduto},
    {B::IdentificaCliente, K::IdentificaCliente},
    {B::FinalizaVenda, K::Pagamento},
    {B::CancelaCupom, K::CancelaCupom},
    {B::CancelaItem, K::CancelaItem},
    {B::AlteraOper, K::AlteraOperador},
    {B::AlteraQuant, K::AlteraQuantidade},
    {B::EncerraCaixa, K::EncerraCaixa},
    {B::SemNFE, K::SemNFCe},
    {B::Reimpressao, K::MenuFiscal},
    {B::Orcamentos, K::Orcamentos},
    {B::Gaveta, K::AbreGaveta},
    {B::ImportaPed, K::Retaguarda},
    {B::AlteraVend, K::Vendedor},
    {B::Cardapio, K::Cardapio},
    {B::TeleEntrega, K::TeleEntrega},
};
// Compares the number of rows, so a button added without one stops the build. Keeping each button
// to a single row is up to whoever edits the table.
static_assert(std::size(kBotoes) == static_cast<std::size_t>(kQuantidadeBotoes),
              "every button of the screen has its command");

bool modificadorConfere(M m, Qt::KeyboardModifiers mods) {
  // Keypad keys carry KeypadModifier; it is not a modifier the operator holds.
  mods &= ~Qt::KeyboardModifiers(Qt::KeypadModifier);
  // Ctrl and Shift must be held alone. Ctrl+Shift+F9 therefore fails the Ctrl row and falls to the
  // plain F9 row, which accepts any modifiers.
  switch (m) {
    case M::Qualquer: return true;
    case M::Ctrl: return mods == Qt::ControlModifier;
    case M::Shift: return mods == Qt::ShiftModifier;
  }
  return false;
}

bool condicaoConfere(const C& c, const ContextoTeclas& ctx) {
  switch (c.tipo) {
    case T::Nenhuma: return true;
    case T::BotaoHabilitado: return Habilitado(ctx.botoes, c.botao);
    case T::UsaRetaguarda: return ctx.usaRetaguarda;
    case T::FocoNoCodigo: return ctx.focoNoCodigo;
  }
  return false;
}

// The condition is part of the match: a row whose button is disabled counts as not matching and
// leaves the chain open to later rows.
bool confere(const LinhaTecla& l, int tecla, Qt::KeyboardModifiers mods, const ContextoTeclas& ctx) {
  return l.tecla == tecla && modificadorConfere(l.modificador, mods) && condicaoConfere(l.condicao, ctx);
}
}  // namespace

// The span points at a constant table that lives as long as the program, so callers may keep it.
std::span<const LinhaTecla> TabelaTeclas() { return kTabela; }

std::span<const LinhaBotao> TabelaBotoes() { return kBotoes; }

std::optional<ComandoVenda> ComandoDaLetra(int tecla, Qt::KeyboardModifiers mods, std::span<const LetraBotao> letras,
                                           const EstadoBotoes& botoes) {
  mods &= ~Qt::KeyboardModifiers(Qt::KeypadModifier);
  // Alt must be the only modifier apart from the keypad flag. Key 0 is turned away here, so an
  // entry of letras whose tecla is 0 can never match.
  if (mods != Qt::AltModifier || tecla == 0) return std::nullopt;
  for (const LetraBotao& l : letras) {
    // An inactive button is passed over rather than ending the search, so when two buttons share a
    // letter the first active one answers.
    if (l.tecla != tecla || !AtalhoAltAtivo(botoes, l.botao)) continue;
    for (const LinhaBotao& b : kBotoes)
      if (b.botao == l.botao) return b.comando;
  }
  return std::nullopt;
}

// An empty result means that the key has no command in this context. The commands come in table
// order.
std::vector<ComandoVenda> ComandosDaTecla(int tecla, Qt::KeyboardModifiers mods, const ContextoTeclas& ctx) {
  std::vector<ComandoVenda> comandos;
  bool cadeiaAgiu = false;
  for (const auto& l : kTabela) {
    // Once a Cadeia row has matched, only the rest of that group is skipped; Depois rows are still
    // tested. For Ctrl+F9, SaiImediatamente is taken and the later F9 row is passed over.
    if (l.grupo == G::Cadeia && cadeiaAgiu) continue;
    if (!confere(l, tecla, mods, ctx)) continue;
    comandos.push_back(l.comando);
    if (l.grupo == G::Cadeia) cadeiaAgiu = true;
  }
  return comandos;
}

}  // namespace morvela::sale
