#include "sale/lifecycle/EstadoCaixa.h"

namespace morvela::sale {

namespace {
struct Transicao {
    EstadoCaixa de;
    MovimentoCaixa movimento;
    EstadoCaixa para;
};

// [F1] on an open sale is allowed: a failed insert leaves the screen in the sale state and
// Ctrl+R opens the next row through [F1].
constexpr Transicao kTransicoes[] = {
    {EstadoCaixa::Fechado, MovimentoCaixa::IniciaVenda, EstadoCaixa::VendaAberta},
    {EstadoCaixa::VendaAberta, MovimentoCaixa::IniciaVenda, EstadoCaixa::VendaAberta},
    {EstadoCaixa::VendaAberta, MovimentoCaixa::EncerraVenda, EstadoCaixa::Fechado},
    {EstadoCaixa::VendaAberta, MovimentoCaixa::FechaCaixa, EstadoCaixa::Fechado},
    {EstadoCaixa::Fechado, MovimentoCaixa::FechaCaixa, EstadoCaixa::Fechado},
};
} // namespace

std::optional<EstadoCaixa> ProximoEstado(EstadoCaixa atual, MovimentoCaixa movimento)
{
    for (const auto& t : kTransicoes)
        if (t.de == atual && t.movimento == movimento)
            return t.para;
    return std::nullopt;
}

EstadoBotoes BotoesDoEstado(EstadoCaixa estado, const ModulosVenda& modulos)
{
    const bool aberta = estado == EstadoCaixa::VendaAberta;
    EstadoBotoes b{};
    for (int i = 0; i < kQuantidadeBotoes; ++i)
        b[i] = aberta;
    b[static_cast<int>(BotaoVenda::IniciaVenda)] = !aberta;
    b[static_cast<int>(BotaoVenda::Cardapio)] = modulos.usaCardapio;
    b[static_cast<int>(BotaoVenda::Orcamentos)] = modulos.usaOrcamentos;
    b[static_cast<int>(BotaoVenda::TeleEntrega)] = modulos.usaTeleEntrega;
    return b;
}

} // namespace morvela::sale
