/*
 * Checks which sale commands a key press yields, given its modifiers and the state of the sale's
 * buttons. Most rows go through ComandosDaTecla, fed with a context of enabled buttons and a flag
 * for the back-office connection, and compare the returned list with the expected one. A separate
 * pass counts the rows of TabelaTeclas per command, so a command without a key or with a key too
 * many shows up. ComandoDaLetra is tested apart, since it depends on the letters in the captions
 * and not on the table.
 */
#include "sale/lifecycle/TeclasVenda.h"

#include <gtest/gtest.h>

#include <map>

using namespace morvela::sale;
using K = ComandoVenda;

namespace {

// The entry for AlteraVend is overwritten after BotoesDoEstado has run, so its own answer for that
// button plays no part here. With the default argument it is on for VendaAberta and off for
// Fechado, which the two Insert rows rely on. Quotes are switched on because the F12 row expects
// Orcamentos.
EstadoBotoes botoes(EstadoCaixa e, bool vendedor = true) {
  auto b = BotoesDoEstado(e, ModulosVenda{.usaOrcamentos = true});
  b[static_cast<int>(BotaoVenda::AlteraVend)] = vendedor && e == EstadoCaixa::VendaAberta;
  return b;
}

// One key press and the commands it must yield. An empty esperado means the key does nothing, and
// the comparison is between whole vectors, so an extra command fails the row as well.
struct CasoTecla {
  const char* nome;
  int tecla;
  Qt::KeyboardModifiers mods;
  EstadoCaixa estado;
  bool usaVoxa;
  std::vector<K> esperado;
};

// Keys bound to a button's state appear with the sale open and closed where the answer differs.
// The modifier rows fix how strictly each key reads them: Ctrl+Shift+F9 falls back to plain F9,
// Ctrl+Alt+R yields nothing, and End works under Shift+Alt.
const CasoTecla kCasosTecla[] = {
    {"F1 com caixa fechado abre a venda", Qt::Key_F1, Qt::NoModifier, EstadoCaixa::Fechado, false, {K::IniciaVenda}},
    {"F1 com venda aberta nada faz", Qt::Key_F1, Qt::NoModifier, EstadoCaixa::VendaAberta, false, {}},
    {"F4 sem venda nada faz", Qt::Key_F4, Qt::NoModifier, EstadoCaixa::Fechado, false, {}},
    {"F4 com venda vai ao pagamento", Qt::Key_F4, Qt::NoModifier, EstadoCaixa::VendaAberta, false, {K::Pagamento}},
    {"F5 sem venda nada faz", Qt::Key_F5, Qt::NoModifier, EstadoCaixa::Fechado, false, {}},
    {"F5 com venda cancela", Qt::Key_F5, Qt::NoModifier, EstadoCaixa::VendaAberta, false, {K::CancelaCupom}},
    {"F2", Qt::Key_F2, Qt::NoModifier, EstadoCaixa::VendaAberta, false, {K::PesquisaProduto}},
    {"F3", Qt::Key_F3, Qt::NoModifier, EstadoCaixa::VendaAberta, false, {K::IdentificaCliente}},
    {"F6", Qt::Key_F6, Qt::NoModifier, EstadoCaixa::VendaAberta, false, {K::CancelaItem}},
    {"F7", Qt::Key_F7, Qt::NoModifier, EstadoCaixa::VendaAberta, false, {K::AlteraOperador}},
    {"F8", Qt::Key_F8, Qt::NoModifier, EstadoCaixa::VendaAberta, false, {K::AlteraQuantidade}},
    {"F9 pergunta", Qt::Key_F9, Qt::NoModifier, EstadoCaixa::VendaAberta, false, {K::EncerraCaixa}},
    {"F9 sem venda nada faz", Qt::Key_F9, Qt::NoModifier, EstadoCaixa::Fechado, false, {}},
    {"Ctrl+F9 sai mesmo com venda",
     Qt::Key_F9,
     Qt::ControlModifier,
     EstadoCaixa::VendaAberta,
     false,
     {K::SaiImediatamente}},
    {"Ctrl+F9 sai sem venda", Qt::Key_F9, Qt::ControlModifier, EstadoCaixa::Fechado, false, {K::SaiImediatamente}},
    {"Ctrl+Shift+F9 nao e Ctrl: F9 do botao",
     Qt::Key_F9,
     Qt::ControlModifier | Qt::ShiftModifier,
     EstadoCaixa::VendaAberta,
     false,
     {K::EncerraCaixa}},
    {"F10", Qt::Key_F10, Qt::NoModifier, EstadoCaixa::VendaAberta, false, {K::SemNFCe}},
    {"F11 mesmo com o botao desabilitado", Qt::Key_F11, Qt::NoModifier, EstadoCaixa::Fechado, false, {K::MenuFiscal}},
    {"F12 segue o modulo", Qt::Key_F12, Qt::NoModifier, EstadoCaixa::Fechado, false, {K::Orcamentos}},
    {"End com qualquer modificador",
     Qt::Key_End,
     Qt::ShiftModifier | Qt::AltModifier,
     EstadoCaixa::Fechado,
     false,
     {K::AbreGaveta}},
    {"PgDn", Qt::Key_PageDown, Qt::NoModifier, EstadoCaixa::Fechado, false, {K::OcultaBotoes}},
    {"PgUp", Qt::Key_PageUp, Qt::NoModifier, EstadoCaixa::Fechado, false, {K::MostraBotoes}},
    {"Ctrl+D", Qt::Key_D, Qt::ControlModifier, EstadoCaixa::VendaAberta, false, {K::DescontoItem}},
    {"D sem Ctrl nada faz", Qt::Key_D, Qt::NoModifier, EstadoCaixa::VendaAberta, false, {}},
    {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, EstadoCaixa::VendaAberta, false, {K::InfoCozinha}},
    {"Ctrl+R", Qt::Key_R, Qt::ControlModifier, EstadoCaixa::VendaAberta, false, {K::ReiniciaVenda}},
    {"Ctrl+Alt+R nada faz", Qt::Key_R, Qt::ControlModifier | Qt::AltModifier, EstadoCaixa::VendaAberta, false, {}},
    {"Ctrl+Home sem retaguarda nada faz", Qt::Key_Home, Qt::ControlModifier, EstadoCaixa::VendaAberta, false, {}},
    {"Ctrl+Home com retaguarda",
     Qt::Key_Home,
     Qt::ControlModifier,
     EstadoCaixa::VendaAberta,
     true,
     {K::ConectaRetaguarda}},
    {"Insert com Vendedor habilitado", Qt::Key_Insert, Qt::NoModifier, EstadoCaixa::VendaAberta, false, {K::Vendedor}},
    {"Insert sem venda nada faz", Qt::Key_Insert, Qt::NoModifier, EstadoCaixa::Fechado, false, {}},
    {"Outra tecla nada faz", Qt::Key_A, Qt::NoModifier, EstadoCaixa::VendaAberta, false, {}},
};

}  // namespace

TEST(KeyTable, EachKeyRunsItsCommandUnderItsCondition) {
  // EXPECT_EQ lets the loop go on after a failing row, and the row's name in the message tells
  // which one it was.
  for (const CasoTecla& c : kCasosTecla) {
    const ContextoTeclas ctx{botoes(c.estado), c.usaVoxa};
    EXPECT_EQ(ComandosDaTecla(c.tecla, c.mods, ctx), c.esperado) << c.nome;
  }
}

// Qt adds KeypadModifier to keys of the numeric pad. It has to be ignored when Ctrl is matched,
// while a real second modifier such as Alt still spoils the match, as the Ctrl+Alt+R row shows.
TEST(KeyTable, KeypadModifierDoesNotSpoilCtrl) {
  const ContextoTeclas ctx{botoes(EstadoCaixa::VendaAberta), false};
  EXPECT_EQ(ComandosDaTecla(Qt::Key_R, Qt::ControlModifier | Qt::KeypadModifier, ctx),
            std::vector<K>{K::ReiniciaVenda});
}

// One key a command, but the paste's two keys (Ctrl+V, Shift+Insert); the three buttons reached by their Alt letter
// only have none.
TEST(KeyTable, EveryCommandHasOneRow) {
  std::map<K, int> vistos;
  for (const auto& l : TabelaTeclas()) ++vistos[l.comando];
  // The walk takes the enum's values as running from 0 up to ColaCodigo without gaps. A command
  // placed after ColaCodigo would not be checked until this bound is moved.
  for (int i = 0; i <= static_cast<int>(K::ColaCodigo); ++i) {
    const auto k = static_cast<K>(i);
    const int esperado = k == K::ColaCodigo                                                ? 2
                         : (k == K::Cardapio || k == K::TeleEntrega || k == K::Retaguarda) ? 0
                                                                                           : 1;
    // A command absent from the table gets a zero entry from the map's operator[], which is what
    // the three letter-only commands must show.
    EXPECT_EQ(vistos[k], esperado) << i;
  }
}

// An Alt letter runs the command of the enabled button whose caption holds it, and nothing else: not with another
// modifier, not for a disabled button, not for a letter no caption holds.
TEST(KeyTable, AltLetterRunsItsEnabledButtonsCommand) {
  // A key of 0 stands for a button whose caption has no letter.
  const LetraBotao letras[] = {
      {BotaoVenda::Cardapio, Qt::Key_M}, {BotaoVenda::TeleEntrega, Qt::Key_T}, {BotaoVenda::Reimpressao, 0}};
  // Only the menu module is on, so Alt+M finds an enabled button while Alt+T finds its letter on a
  // disabled one.
  auto botoes = BotoesDoEstado(EstadoCaixa::VendaAberta, ModulosVenda{.usaCardapio = true});
  EXPECT_EQ(ComandoDaLetra(Qt::Key_M, Qt::AltModifier, letras, botoes), ComandoVenda::Cardapio);
  EXPECT_EQ(ComandoDaLetra(Qt::Key_M, Qt::AltModifier | Qt::ControlModifier, letras, botoes), std::nullopt);
  EXPECT_EQ(ComandoDaLetra(Qt::Key_M, Qt::NoModifier, letras, botoes), std::nullopt);
  EXPECT_EQ(ComandoDaLetra(Qt::Key_T, Qt::AltModifier, letras, botoes), std::nullopt);  // tele-entrega is off
  EXPECT_EQ(ComandoDaLetra(Qt::Key_X, Qt::AltModifier, letras, botoes), std::nullopt);
  // Same open sale and same letters, but no module on: Alt+M, which gave Cardapio above, now gives
  // nullopt, so the button's state decides and not the caption alone.
  botoes = BotoesDoEstado(EstadoCaixa::VendaAberta, ModulosVenda{});
  EXPECT_EQ(ComandoDaLetra(Qt::Key_M, Qt::AltModifier, letras, botoes), std::nullopt);
}
