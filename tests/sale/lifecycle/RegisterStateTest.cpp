#include "sale/lifecycle/EstadoCaixa.h"
#include "sale/lifecycle/MarcasVenda.h"

#include <gtest/gtest.h>

using namespace morvela::sale;

// Every state against every move: the legal ones lead where the table says, every other one is
// refused (ProximoEstado gives nothing, Move raises and names the move).
TEST(RegisterState, EveryMoveOfEveryState) {
  using E = EstadoCaixa;
  using M = MovimentoCaixa;
  struct Caso {
    E de;
    M mov;
    std::optional<E> para;
  };
  const Caso casos[] = {
      {E::Fechado, M::IniciaVenda, E::VendaAberta},     {E::Fechado, M::RecuperaVenda, E::VendaAberta},
      {E::Fechado, M::EncerraVenda, std::nullopt},      {E::Fechado, M::FechaCaixa, E::Fechado},
      {E::VendaAberta, M::IniciaVenda, std::nullopt},  // one open order at a time
      {E::VendaAberta, M::RecuperaVenda, std::nullopt}, {E::VendaAberta, M::EncerraVenda, E::Fechado},
      {E::VendaAberta, M::FechaCaixa, E::Fechado},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.de) * 10 + static_cast<int>(c.mov));
    EXPECT_EQ(ProximoEstado(c.de, c.mov), c.para);
    if (c.para) {
      EXPECT_EQ(Move(c.de, c.mov), *c.para);
    } else {
      try {
        Move(c.de, c.mov);
        ADD_FAILURE() << "an illegal move was accepted";
      } catch (const MovimentoInvalido& e) {
        EXPECT_EQ(e.de, c.de);
        EXPECT_EQ(e.movimento, c.mov);
      }
    }
  }
}

TEST(RegisterState, ButtonsAreSetFromTheStateNotFlipped) {
  const ModulosVenda semModulos{};
  const auto fechado = BotoesDoEstado(EstadoCaixa::Fechado, semModulos);
  const auto aberto = BotoesDoEstado(EstadoCaixa::VendaAberta, semModulos);
  EXPECT_TRUE(Habilitado(fechado, BotaoVenda::IniciaVenda));
  EXPECT_FALSE(Habilitado(fechado, BotaoVenda::FinalizaVenda));
  EXPECT_FALSE(Habilitado(fechado, BotaoVenda::CancelaCupom));
  EXPECT_FALSE(Habilitado(aberto, BotaoVenda::IniciaVenda));
  for (BotaoVenda b : {BotaoVenda::PesquisaProd, BotaoVenda::FinalizaVenda, BotaoVenda::CancelaCupom,
                       BotaoVenda::EncerraCaixa, BotaoVenda::SemNFE, BotaoVenda::Gaveta, BotaoVenda::AlteraVend})
    EXPECT_TRUE(Habilitado(aberto, b));
  // Asking twice for one state gives the same buttons: nothing is inverted by a repeat.
  EXPECT_EQ(BotoesDoEstado(EstadoCaixa::VendaAberta, semModulos), aberto);
}

TEST(RegisterState, ModuleButtonsFollowTheirSwitchesInEveryState) {
  const ModulosVenda m{.usaCardapio = true, .usaOrcamentos = false, .usaTeleEntrega = true};
  for (EstadoCaixa e : {EstadoCaixa::Fechado, EstadoCaixa::VendaAberta}) {
    const auto b = BotoesDoEstado(e, m);
    EXPECT_TRUE(Habilitado(b, BotaoVenda::Cardapio));
    EXPECT_FALSE(Habilitado(b, BotaoVenda::Orcamentos));
    EXPECT_TRUE(Habilitado(b, BotaoVenda::TeleEntrega));
  }
}

// A letter acts on its button while that button is enabled, and never on a disabled one.
TEST(RegisterState, AltLetterOnlyOnItsEnabledButton) {
  struct Caso {
    EstadoCaixa estado;
    bool usaCardapio;
    bool menuFiscal, mesas;
  } casos[] = {
      {EstadoCaixa::VendaAberta, true, true, true},
      {EstadoCaixa::VendaAberta, false, true, false},
      {EstadoCaixa::Fechado, true, false, true},
      {EstadoCaixa::Fechado, false, false, false},
  };
  for (const auto& c : casos) {
    const auto b = BotoesDoEstado(c.estado, ModulosVenda{.usaCardapio = c.usaCardapio});
    EXPECT_EQ(AtalhoAltAtivo(b, BotaoVenda::Reimpressao), c.menuFiscal) << c.usaCardapio;
    EXPECT_EQ(AtalhoAltAtivo(b, BotaoVenda::Cardapio), c.mesas) << c.usaCardapio;
    EXPECT_EQ(AtalhoAltAtivo(b, BotaoVenda::AlteraVend), Habilitado(b, BotaoVenda::AlteraVend));
  }
}

// [F10]'s flag serves one payment hand-over: the hand-over opened inside [F10] takes it, and when it ends, however
// it ends (or when [F10] never reached the payment), the next hand-over, whoever opens it, takes none.
TEST(RegisterState, WithoutNoteFlagServesOneHandOver) {
  for (bool pagamentoAberto : {true, false}) {
    MarcasVenda marcas;
    {
      SemNFCeDeUmPagamento f10(marcas, true);
      if (pagamentoAberto) {
        {
          SemNFCeDeUmPagamento entrega(marcas, marcas.SemCupomNFCE);
          EXPECT_TRUE(entrega.SemCupomNFCE());
          EXPECT_TRUE(marcas.SemCupomNFCE);  // the completion inside the hand-over still reads it
        }
        EXPECT_FALSE(marcas.SemCupomNFCE);  // the hand-over ended
      }
    }
    EXPECT_FALSE(marcas.SemCupomNFCE) << pagamentoAberto;
    SemNFCeDeUmPagamento seguinte(marcas, marcas.SemCupomNFCE);
    EXPECT_FALSE(seguinte.SemCupomNFCE()) << pagamentoAberto;
  }
}
