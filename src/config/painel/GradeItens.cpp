/*
 * Splits the typed panel width into column widths, writes them back to the settings as text, and
 * works out the layout of the picture and touch panel for the caller to apply.
 */
#include "config/painel/GradeItens.h"

#include <cmath>

#include "config/IniValues.h"

namespace morvela::config::painel {
namespace {

// Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int ArredondaPar(double x) {
  const double baixo = std::floor(x);
  const double resto = x - baixo;
  if (resto > 0.5) return static_cast<int>(baixo) + 1;
  if (resto < 0.5) return static_cast<int>(baixo);
  const int b = static_cast<int>(baixo);
  return b % 2 == 0 ? b : b + 1;
}

int InteiroOu1(const std::string& texto) {
  const auto v = ParseInteiro(texto);
  return v ? static_cast<int>(*v) : 1;
}

}  // namespace

LargurasGrade CalculaLarguras(int w) {
  LargurasGrade l;
  l.painel = w;
  l.seq = ArredondaPar(w * 0.045226);
  l.codigo = ArredondaPar(w * 0.085427);
  l.qtd = ArredondaPar(w * 0.095477);
  l.unit = ArredondaPar(w * 0.150753);
  l.total = ArredondaPar(w * 0.150753);
  // The description absorbs the rounding of the others: for 1000 they are 45, 85, 95, 151 and 151,
  // which leaves 433 after the 40.
  l.descricao = w - l.seq - l.codigo - l.qtd - l.unit - l.total - 40;
  return l;
}

bool AplicaLarguraGrade(ConfigIniSettings& s, const SaleScreenGeometry& tela, LargurasGrade& l,
                        TouchPanelLayout& layout, std::string& erro) {
  const auto w = ParseInteiro(s.Edt_Larg_Panel_Grade);
  // Refused before the settings or outputs are touched; the upper limit also keeps the cast to int
  // in range.
  if (!w || *w < 0 || *w > 100000) {
    erro = "\"" + s.Edt_Larg_Panel_Grade + "\" não é uma largura válida";
    return false;
  }
  l = CalculaLarguras(static_cast<int>(*w));
  layout = s.Touch;
  // Starts from the stored layout, so members not set here keep their values.
  layout.Image3Width = tela.Panel1Width - tela.P_lancamento_produtoWidth - tela.Panel26Width - l.painel;
  if (s.CheckBoxUsaPainelTouch) {
    layout.PanelVendaBotoesVisible = true;
    layout.Top = InteiroOu1(s.EditPosTopo);
    layout.Height = InteiroOu1(s.EditPainelAltura);
    layout.Width = InteiroOu1(s.EditPainelLargura);
    layout.Left = InteiroOu1(s.EditPosEsquerda);
  } else {
    layout.Image3Visible = layout.Image3Width >= 300;
  }
  s.Edt_Larg_Seq = std::to_string(l.seq);
  s.Edt_Larg_Codigo = std::to_string(l.codigo);
  s.Edt_Larg_Descricao = std::to_string(l.descricao);
  s.Edt_Larg_Qtd = std::to_string(l.qtd);
  s.Edt_Larg_Unit = std::to_string(l.unit);
  s.Edt_Larg_Total = std::to_string(l.total);
  return true;
}

}  // namespace morvela::config::painel
