// The touch panel: colours from Config.ini, button places, and the panel built offscreen from
// the GRUPO/PRODUTOS rows with its cache of product buttons.
#include "tests/platform/ui/QtTestApplication.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <fstream>

#include "platform/db/Query.h"
#include "sale/touch/PainelTouch.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/CortaConexoes.h"

namespace morvela::sale::touch {
namespace {

TEST(TouchColours, NamesNumbersAndUnknownOnes) {
  struct Caso {
    const char* texto;
    std::optional<Rgb> esperado;
  };
  const Caso casos[] = {
      {"clGreen", Rgb{0, 128, 0}},   {"CLYELLOW", Rgb{255, 255, 0}},
      {"clblack", Rgb{0, 0, 0}},     {"255", Rgb{255, 0, 0}},
      {"$00FF0000", Rgb{0, 0, 255}}, {"0x008000", Rgb{0, 128, 0}},
      {" clRed ", Rgb{255, 0, 0}},   {"", std::nullopt},
      {"none", std::nullopt},        {"clVerdeLimao", std::nullopt},
      {"-16777201", std::nullopt},   {"$1FFFFFF", std::nullopt},
      {"12abc", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(CorDoTexto(c.texto), c.esperado) << c.texto;
}

TEST(TouchLayout, RowsOfButtons) {
  EstiloBotao e;
  e.largura = 100;
  e.altura = 50;
  std::vector<Posicao> p;
  for (int i = 0; i < 7; ++i) p.push_back(PosicaoProduto(i, e, 3));
  EXPECT_EQ(p, (std::vector<Posicao>{{0, 0}, {105, 0}, {210, 0}, {0, 52}, {105, 52}, {210, 52}, {0, 104}}));
  EXPECT_EQ(PosicaoGrupo(2, e), (Posicao{210, 0}));
  EXPECT_EQ(PosicaoProduto(3, e, 0), (Posicao{0, 156})) << "no buttons per row counts as one";
}

TEST(TouchSettings, MissingAndUnknownColoursKeepTheDefaults) {
  QTemporaryDir dir;
  const std::filesystem::path ini = dir.path().toStdString() + "/Config.ini";
  std::ofstream(ini) << "[PainelTouch]\nUsa=1\n[PainelTouch_BotoesGrupo]\nCor=clAzulPiscina\nAltura=60\n"
                        "[PainelTouch_BotoesProduto]\nCorFonte=clWhite\nBotoesPorLinha=3\n";
  const ConfigPainelTouch c = LeConfigPainelTouch(ini);
  EXPECT_TRUE(c.usa);
  EXPECT_FALSE(c.grupo.cor.has_value());
  EXPECT_EQ(c.grupo.corTexto, "clAzulPiscina");
  EXPECT_FALSE(c.grupo.corFonte.has_value());
  EXPECT_EQ(c.grupo.altura, 60);
  EXPECT_EQ(c.grupo.largura, 100);
  EXPECT_FALSE(c.produto.cor.has_value());
  EXPECT_EQ(c.produto.corFonte, (Rgb{255, 255, 255}));
  EXPECT_EQ(c.botoesPorLinha, 3);
  const ConfigPainelTouch nada = LeConfigPainelTouch(dir.path().toStdString() + "/nao-existe.ini");
  EXPECT_FALSE(nada.usa);
  EXPECT_EQ(nada.produto.altura, 50);
  EXPECT_EQ(nada.botoesPorLinha, 5);
}

TEST(TouchPanel, GroupsProductsAndTheCache) {
  auto banco = dbtest::TestDatabase::Terminal();
  db::Query q(banco->Db());
  q.SQL.Add("insert into GRUPO (ID_GRUPO, NOME_GRUPO) values (:I, :N)");
  for (auto [i, n] : {std::pair{1, "BEBIDAS"}, std::pair{2, "ACOUGUE"}}) {
    q.ParamByName("I").AsInteger(i);
    q.ParamByName("N").AsString(n);
    q.ExecSQL();
  }
  db::Query p(banco->Db());
  p.SQL.Add("insert into PRODUTOS (CODIGO, DESCRICAO, PRECOVENDA, CODGRUPO) values (:C, :D, 1, :G)");
  for (int c = 1; c <= 9; ++c) {
    p.ParamByName("C").AsInteger(c);
    p.ParamByName("D").AsString("PRODUTO " + std::to_string(c));
    p.ParamByName("G").AsInteger(c <= 7 ? 1 : 2);
    p.ExecSQL();
  }
  banco->Db().CommitRetaining();

  QWidget host;
  PainelTouch painel(banco->Db(), &host);
  painel.Config.botoesPorLinha = 3;
  painel.Config.grupo.corTexto = "clNada";  // unknown: standard colours, the panel is still built
  std::vector<int> escolhidos;
  painel.AoEscolherProduto = [&](std::int32_t c) { escolhidos.push_back(c); };
  painel.CriaBotoesGrupo();
  QPushButton* bebidas = painel.BotaoGrupo(1);
  QPushButton* acougue = painel.BotaoGrupo(2);
  ASSERT_TRUE(bebidas && acougue);
  EXPECT_LT(acougue->x(), bebidas->x()) << "groups by name";
  EXPECT_TRUE(bebidas->styleSheet().isEmpty());

  bebidas->click();
  EXPECT_EQ(painel.BotoesProdutoCriados(), 7);
  EXPECT_EQ(painel.BotaoProduto(7)->pos(), QPoint(0, 104));
  acougue->click();
  EXPECT_EQ(painel.BotoesProdutoCriados(), 9);
  EXPECT_TRUE(painel.BotaoProduto(1)->isHidden());
  EXPECT_FALSE(painel.BotaoProduto(8)->isHidden());
  QPushButton* primeiro = painel.BotaoProduto(1);
  bebidas->click();
  EXPECT_EQ(painel.BotoesProdutoCriados(), 9) << "made once";
  EXPECT_EQ(painel.BotaoProduto(1), primeiro);
  EXPECT_FALSE(primeiro->isHidden());
  EXPECT_TRUE(painel.BotaoProduto(8)->isHidden());
  painel.BotaoProduto(3)->click();
  EXPECT_EQ(escolhidos, (std::vector<int>{3}));
}

// A group's products read over a lost connection: the failure is told and the panel stays on what it showed; once
// connected again, the same group's button reads them.
TEST(TouchPanel, AGroupReadOverALostConnectionIsReadAgainByItsButton) {
  auto banco = dbtest::TestDatabase::Terminal();
  db::Query q(banco->Db());
  q.SQL.Add("insert into GRUPO (ID_GRUPO, NOME_GRUPO) values (1, 'BEBIDAS')");
  q.ExecSQL();
  db::Query p(banco->Db());
  p.SQL.Add("insert into PRODUTOS (CODIGO, DESCRICAO, PRECOVENDA, CODGRUPO) values (:C, 'SUCO', 1, 1)");
  for (int c = 1; c <= 3; ++c) {
    p.ParamByName("C").AsInteger(c);
    p.ExecSQL();
  }
  banco->Db().CommitRetaining();

  QWidget host;
  PainelTouch painel(banco->Db(), &host);
  std::vector<bool> perdas;
  painel.AoFalhar = [&](const std::exception& e) {
    const auto* d = dynamic_cast<const db::DatabaseError*>(&e);
    perdas.push_back(d && d->IsConnectionLost());
  };
  painel.CriaBotoesGrupo();
  QPushButton* bebidas = painel.BotaoGrupo(1);
  ASSERT_TRUE(bebidas);
  morvela::testsupport::CortaAsOutrasConexoes(banco->Params());
  bebidas->click();
  EXPECT_EQ(perdas, std::vector<bool>{true});
  EXPECT_EQ(painel.BotoesProdutoCriados(), 0);
  try {
    banco->Db().Disconnect();
  } catch (const std::exception&) {
    // the connection is gone already
  }
  banco->Db().Connect(banco->Params());
  bebidas->click();
  EXPECT_EQ(perdas.size(), 1u);
  EXPECT_EQ(painel.BotoesProdutoCriados(), 3);
}

}  // namespace
}  // namespace morvela::sale::touch
