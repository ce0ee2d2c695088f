#include "sale/lifecycle/EstadoCaixa.h"

#include <gtest/gtest.h>

using namespace morvela::sale;

TEST(RegisterState, MovesOfTheRegister)
{
    struct Caso {
        EstadoCaixa de;
        MovimentoCaixa mov;
        std::optional<EstadoCaixa> para;
    };
    const Caso casos[] = {
        {EstadoCaixa::Fechado, MovimentoCaixa::IniciaVenda, EstadoCaixa::VendaAberta},
        {EstadoCaixa::VendaAberta, MovimentoCaixa::IniciaVenda, EstadoCaixa::VendaAberta},
        {EstadoCaixa::VendaAberta, MovimentoCaixa::EncerraVenda, EstadoCaixa::Fechado},
        {EstadoCaixa::Fechado, MovimentoCaixa::EncerraVenda, std::nullopt},
        {EstadoCaixa::VendaAberta, MovimentoCaixa::FechaCaixa, EstadoCaixa::Fechado},
        {EstadoCaixa::Fechado, MovimentoCaixa::FechaCaixa, EstadoCaixa::Fechado},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ProximoEstado(c.de, c.mov), c.para);
}

TEST(RegisterState, ButtonsAreSetFromTheStateNotFlipped)
{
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

TEST(RegisterState, ModuleButtonsFollowTheirSwitchesInEveryState)
{
    const ModulosVenda m{.usaCardapio = true, .usaOrcamentos = false, .usaTeleEntrega = true};
    for (EstadoCaixa e : {EstadoCaixa::Fechado, EstadoCaixa::VendaAberta}) {
        const auto b = BotoesDoEstado(e, m);
        EXPECT_TRUE(Habilitado(b, BotaoVenda::Cardapio));
        EXPECT_FALSE(Habilitado(b, BotaoVenda::Orcamentos));
        EXPECT_TRUE(Habilitado(b, BotaoVenda::TeleEntrega));
    }
}
