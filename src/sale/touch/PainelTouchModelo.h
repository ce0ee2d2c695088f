#pragma once
// The touch panel without a window: its button settings (Config.ini [PainelTouch_BotoesGrupo]
// and [PainelTouch_BotoesProduto], with the panel's own defaults), colour names, the places of
// the buttons, and the groups and products it shows.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"
#include "platform/types/Currency.h"

namespace morvela::sale::touch {

struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A colour as Config.ini writes it: a name ("clGreen", case ignored), a number (decimal, "$"/"0x"
// hex) in the blue-green-red order of those names. nullopt for none, an unknown name, a system
// colour or a number out of range: the button keeps the standard colours.
std::optional<Rgb> CorDoTexto(std::string_view texto);

struct EstiloBotao {
  int altura = 50;
  int largura = 100;
  std::optional<Rgb> cor;
  std::optional<Rgb> corFonte;
  std::string corTexto, corFonteTexto;  // as read (for the log of an unknown colour)
};

struct ConfigPainelTouch {
  bool usa = false;
  EstiloBotao grupo;
  EstiloBotao produto;
  int botoesPorLinha = 5;
};

// Reads the panel's keys of Config.ini (a missing file or key gives the defaults).
ConfigPainelTouch LeConfigPainelTouch(const std::filesystem::path& configIni);

struct Posicao {
  int x = 0, y = 0;
  friend bool operator==(const Posicao&, const Posicao&) = default;
};
// Group buttons in one row, 5 pixels apart.
Posicao PosicaoGrupo(int indice, const EstiloBotao& estilo);
// Product buttons in rows of `porLinha` (at least 1), 5 pixels apart, rows 2 pixels apart.
Posicao PosicaoProduto(int indice, const EstiloBotao& estilo, int porLinha);

struct GrupoTouch {
  std::int32_t ID_GRUPO = 0;
  std::string NOME_GRUPO;
};
struct ProdutoTouch {
  std::int32_t CODIGO = 0;
  std::string DESCRICAO;
  Currency PRECOVENDA;
};

// "SELECT ID_GRUPO,NOME_GRUPO FROM GRUPO ORDER BY NOME_GRUPO".
std::vector<GrupoTouch> GruposDoPainel(db::Database& banco);
// The products of a group by description (the group a bound parameter).
std::vector<ProdutoTouch> ProdutosDoGrupo(db::Database& banco, std::int32_t grupo);

}  // namespace morvela::sale::touch
