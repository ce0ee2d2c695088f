#pragma once
// The item grid's widths from the panel width typed in "Edt_Larg_Panel_Grade" (Enter there).
#include <string>

#include "config/ConfigIniSettings.h"

namespace morvela::config::painel {

struct LargurasGrade {
  int painel = 0, seq = 0, codigo = 0, descricao = 0, qtd = 0, unit = 0, total = 0;
};

// Each column a fixed share of W (rounded half to even); the description takes what is left less 40.
LargurasGrade CalculaLarguras(int largura);

// Shows the computed widths in the six column edits and works out the logo picture beside the grid: its
// width is what the screen leaves; with the touch panel on, the panel goes back to the geometry edits,
// otherwise the picture shows only from 300 pixels. The grid itself changes when the settings are saved
// and read again. False with the reason in `erro` when the panel width is not a whole number.
bool AplicaLarguraGrade(ConfigIniSettings& s, const SaleScreenGeometry& tela, LargurasGrade& larguras,
                        TouchPanelLayout& layout, std::string& erro);

}  // namespace morvela::config::painel
