// The panel's key filters, number padding, amount format and grid widths, as tables of cases.
#include <gtest/gtest.h>

#include "config/painel/FiltrosTeclas.h"
#include "config/painel/GradeItens.h"

using namespace morvela::config;
using namespace morvela::config::painel;

namespace {

// Checks free functions that turn an edit's name, a typed text or a panel width into an answer, so
// no form or database is needed. The key, padding and width tests walk a table and attach the
// failing input to the report, so one bad row does not hide the next. The last test goes one step
// further: it passes settings and screen geometry through AplicaLarguraGrade and follows the same
// structures over three calls, the third of which must fail without touching the results of the
// second.
struct CasoTecla {
  const char* edit;
  Tecla tecla;
  bool aceita;
};

// Rows pair keys that one edit treats differently: EdPDV takes a digit and Enter but refuses
// Backspace, while edttimeout takes Backspace and refuses Esc.
const CasoTecla kCasosTecla[] = {
    {"EdPDV", Tecla::Digito, true},
    {"EdPDV", Tecla::Backspace, false},
    {"EdPDV", Tecla::Enter, true},
    {"EdPDV", Tecla::Outra, false},
    {"EdtSerie_Cupom", Tecla::Backspace, false},
    {"EdtSerie_NFe", Tecla::Virgula, false},
    {"EDT_NOTA", Tecla::Backspace, false},
    {"EDT_NOTA", Tecla::Digito, true},
    {"Edt_Margem_Superior", Tecla::Backspace, false},
    {"Edt_Largura_Bobina", Tecla::Enter, true},
    {"Edt_Larg_Panel_Grade", Tecla::Esc, true},
    {"Edt_Fonte_Titulo", Tecla::Backspace, true},
    {"Edt_Larg_Seq", Tecla::Virgula, false},
    {"edttimeout", Tecla::Backspace, true},
    {"edttimeout", Tecla::Esc, false},
    {"EDT_MAXPROD", Tecla::Virgula, false},
    {"Edt_Qtd_Max", Tecla::Digito, true},
    {"Edit3", Tecla::Barra, true},
    {"Edit3", Tecla::Virgula, true},
    {"Edit3", Tecla::Esc, false},
    {"edtSmtpHost", Tecla::Outra, true},  // no filter
};

TEST(FiltrosTeclas, EachEditTakesOnlyTheKeysOfItsRow) {
  for (const auto& c : kCasosTecla)
    EXPECT_EQ(TeclaAceita(c.edit, c.tecla), c.aceita) << c.edit << " key " << static_cast<int>(c.tecla);
}

TEST(FiltrosTeclas, EnterActionsByEdit) {
  EXPECT_EQ(AcaoDoEnter("Edt_Larg_Panel_Grade"), AcaoEnter::CalculaGrade);
  EXPECT_EQ(AcaoDoEnter("Edt_Larg_Seq"), AcaoEnter::Nenhuma);
  EXPECT_EQ(AcaoDoEnter("EDT_MAXVENDA"), AcaoEnter::FormataValor);
  EXPECT_EQ(AcaoDoEnter("Edt_Qtd_Max"), AcaoEnter::FormataSemPontos);
  EXPECT_EQ(AcaoDoEnter("EdtSerie_NFe"), AcaoEnter::CompletaNumero);
  EXPECT_EQ(AcaoDoEnter("EDT_NOTA"), AcaoEnter::AlteraSequencia);
  EXPECT_EQ(AcaoDoEnter("Edit3"), AcaoEnter::FocaCodigo);
  EXPECT_EQ(AcaoDoEnter("edtSmtpHost"), AcaoEnter::Nenhuma);
}

TEST(FiltrosTeclas, NumberPadding) {
  // First the text typed, then the text padded to three digits. "1234" is already longer and must
  // come back uncut.
  const std::pair<const char*, const char*> casos[] = {{"8", "008"},   {"12", "012"}, {"123", "123"}, {"", "001"},
                                                       {"000", "001"}, {"0", "000"},  {"00", "000"},  {"1234", "1234"}};
  // "0" and "00" pad to "000", which is then "001" as well.
  for (const auto& [de, para] : casos) {
    const std::string esperado = std::string(para) == "000" ? "001" : para;
    EXPECT_EQ(CompletaNumero(de), esperado) << de;
  }
}

TEST(FiltrosTeclas, AmountFormat) {
  // The second argument is true just for "1.500,00", where the thousands point has to go; the
  // decimals are completed to two, so "12,5" gives "12,50".
  EXPECT_EQ(FormataValor("150", false), "150,00");
  EXPECT_EQ(FormataValor("12,5", false), "12,50");
  EXPECT_EQ(FormataValor("1.500,00", true), "1500,00");
  EXPECT_EQ(FormataValor("", false), std::nullopt);
  EXPECT_EQ(FormataValor("abc", false), std::nullopt);
}

TEST(GradeItens, WidthsFromThePanelWidth) {
  struct Caso {
    int w;
    int seq, codigo, descricao, qtd, unit, total;
  };
  // The description takes what the other columns leave, less 40: 600 - (27 + 51 + 57 + 90 + 90) -
  // 40 = 245. At 597 the others keep their rounded widths and the description alone gives up the 3
  // pixels. A width of 0 yields -40, so the result is not clamped.
  const Caso casos[] = {{600, 27, 51, 245, 57, 90, 90}, {597, 27, 51, 242, 57, 90, 90}, {0, 0, 0, -40, 0, 0, 0}};
  for (const auto& c : casos) {
    const LargurasGrade l = CalculaLarguras(c.w);
    EXPECT_EQ(l.painel, c.w);
    EXPECT_EQ(l.seq, c.seq) << c.w;
    EXPECT_EQ(l.codigo, c.codigo) << c.w;
    EXPECT_EQ(l.descricao, c.descricao) << c.w;
    EXPECT_EQ(l.qtd, c.qtd) << c.w;
    EXPECT_EQ(l.unit, c.unit) << c.w;
    EXPECT_EQ(l.total, c.total) << c.w;
  }
}

TEST(GradeItens, TheSixEditsAndTheLogoFollowTheWidth) {
  ConfigIniSettings s;
  s.Edt_Larg_Panel_Grade = "600";
  SaleScreenGeometry tela;
  // These widths leave 1500 - 300 - 200 = 1000 pixels for the grid and the picture together.
  tela.Panel1Width = 1500;
  tela.P_lancamento_produtoWidth = 300;
  tela.Panel26Width = 200;
  LargurasGrade l;
  TouchPanelLayout layout;
  std::string erro;
  ASSERT_TRUE(AplicaLarguraGrade(s, tela, l, layout, erro)) << erro;
  EXPECT_EQ(s.Edt_Larg_Seq + "," + s.Edt_Larg_Codigo + "," + s.Edt_Larg_Descricao + "," + s.Edt_Larg_Qtd + "," +
                s.Edt_Larg_Unit + "," + s.Edt_Larg_Total,
            "27,51,245,57,90,90");
  EXPECT_EQ(layout.Image3Width, 1500 - 300 - 200 - 600);
  EXPECT_TRUE(layout.Image3Visible);
  // An 800 grid leaves 1000 - 800 = 200 for the picture. The same layout is passed again, so the
  // call has to turn the visible flag off, not just set it on.
  s.Edt_Larg_Panel_Grade = "800";
  ASSERT_TRUE(AplicaLarguraGrade(s, tela, l, layout, erro));
  EXPECT_FALSE(layout.Image3Visible) << "200 pixels hide the picture";
  EXPECT_EQ(s.Edt_Larg_Seq, "36");

  // An empty width is a failure, not a width of 0. The edit must still show 36 from the call with
  // 800.
  s.Edt_Larg_Panel_Grade = "";
  EXPECT_FALSE(AplicaLarguraGrade(s, tela, l, layout, erro));
  EXPECT_EQ(s.Edt_Larg_Seq, "36") << "a failed computation leaves the edits";
}

}  // namespace
