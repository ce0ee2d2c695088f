// The salesperson search on a real terminal database: the two orders, the row a typed text names,
// and "&OK", which takes only salespersons and promoters.
#include "sale/vendedor/LocalizarVendedor.h"
#include "sale/vendedor/TfrmLocalizarVendedor.h"

#include <gtest/gtest.h>

#include "tests/db/support/TestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QTableWidget>

using namespace morvela;
using namespace morvela::sale::vendedor;

namespace {

class Vendedores : public ::testing::Test {
 protected:
  Vendedores() : t_(dbtest::TestDatabase::Terminal()) {
    for (const char* sql : {"INSERT INTO VENDEDOR (CODIGO, VENDEDOR, TIPOVENDEDOR) VALUES (1, 'BRUNO', 'P')",
                            "INSERT INTO VENDEDOR (CODIGO, VENDEDOR, TIPOVENDEDOR) VALUES (2, 'ANA', 'V')",
                            "INSERT INTO VENDEDOR (CODIGO, VENDEDOR, TIPOVENDEDOR) VALUES (3, 'CARLA', 'R')",
                            "INSERT INTO VENDEDOR (CODIGO, VENDEDOR, TIPOVENDEDOR) VALUES (4, 'DIEGO', 'I')",
                            "INSERT INTO VENDEDOR (CODIGO, VENDEDOR, TIPOVENDEDOR) VALUES (5, 'ELISA', NULL)"}) {
      t_->Db().ExecuteImmediate(sql);
    }
    t_->Db().CommitRetaining();
  }
  std::string Codigos() const {
    std::string t;
    for (const auto& l : modelo.Lista()) t += std::to_string(l.CODIGO);
    return t;
  }
  std::unique_ptr<dbtest::TestDatabase> t_;
  LocalizarVendedor modelo{t_->Db()};
};

TEST_F(Vendedores, ListsByNameOrCodeAndFindsTheTypedRow) {
  modelo.Carrega(OrdemVendedor::PorNome);
  EXPECT_EQ(Codigos(), "21345");
  EXPECT_EQ(modelo.Pesquisa("4"), 3u);  // by code: 1 2 3 4 5
  EXPECT_EQ(Codigos(), "12345");
  EXPECT_EQ(modelo.Ordem(), OrdemVendedor::PorCodigo);
  EXPECT_EQ(modelo.Pesquisa("car"), 2u);  // by name, case aside
  EXPECT_EQ(modelo.Ordem(), OrdemVendedor::PorNome);
  EXPECT_EQ(modelo.Pesquisa("ZE"), std::nullopt);
  EXPECT_EQ(modelo.Pesquisa("9"), std::nullopt);
}

TEST_F(Vendedores, OkTakesOnlySalespersonsAndPromoters) {
  struct Caso {
    int codigo;
    Escolha escolha;
    const char *vendedor, *codVendedor, *promotor, *codPromotor;
  };
  const Caso casos[] = {
      {2, Escolha::Fecha, "ANA", "2", "", ""}, {1, Escolha::Fecha, "", "", "BRUNO", "1"},
      {3, Escolha::Recusada, "", "", "", ""},  {4, Escolha::Recusada, "", "", "", ""},
      {5, Escolha::Fecha, "", "", "", ""},
  };
  modelo.Carrega(OrdemVendedor::PorCodigo);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    // Results of an earlier choice never survive the next one.
    modelo.NomeVendedor = modelo.CodigoVendedor = modelo.NomePromotor = modelo.CodigoPromotor = "x";
    EXPECT_EQ(modelo.Escolhe(static_cast<std::size_t>(c.codigo - 1)), c.escolha);
    EXPECT_EQ(modelo.NomeVendedor, c.vendedor);
    EXPECT_EQ(modelo.CodigoVendedor, c.codVendedor);
    EXPECT_EQ(modelo.NomePromotor, c.promotor);
    EXPECT_EQ(modelo.CodigoPromotor, c.codPromotor);
  }
  EXPECT_EQ(modelo.Escolhe(std::nullopt), Escolha::Fecha);
  EXPECT_EQ(std::string(LocalizarVendedor::kRecusa), "No PDV só pode ser informado Promotor e Vendedor");
}

// Every name in the search's list shows whole, the demo's "VENDEDOR DEMONSTRACAO" among them: the name column
// takes the room the code, city, state and type leave.
TEST_F(Vendedores, EveryNameShowsWholeInTheList) {
  t_->Db().ExecuteImmediate(
      "INSERT INTO VENDEDOR (CODIGO, VENDEDOR, CIDADE, UF, TIPOVENDEDOR) "
      "VALUES (6, 'VENDEDOR DEMONSTRACAO', 'SAO JOSE DOS CAMPOS', 'SP', 'V')");
  t_->Db().CommitRetaining();
  sale::vendedor::TfrmLocalizarVendedor tela(modelo);
  tela.show();
  QApplication::processEvents();
  QTableWidget& g = *tela.DBGrid1;
  const QFontMetrics m(g.font());
  const int margem = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
  QStringList cortados;
  for (int r = 0; r < g.rowCount(); ++r) {
    for (int c = 0; c < g.columnCount(); ++c) {
      const QString texto = g.item(r, c)->text();
      if (m.horizontalAdvance(texto) > g.visualItemRect(g.item(r, c)).width() - 2 * margem) cortados << texto;
    }
  }
  EXPECT_EQ(cortados.join(" | ").toStdString(), "");
  EXPECT_LE(g.horizontalHeader()->length(), g.viewport()->width());
}

}  // namespace
