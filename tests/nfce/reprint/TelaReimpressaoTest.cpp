// The reprint form offscreen over a fixture list: it opens on the day's orders with amounts in the decimal
// comma, the filter and the order box change the rows shown and the current row, a disabled key does nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

#include "EmissaoTeste.h"
#include "nfce/reprint/ApresentadorReimpressao.h"
#include "nfce/reprint/form/TFrmReimpressaoCupom.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/platform/ui/ColaTexto.h"
#include "tests/support/AplicacaoQt.h"

namespace morvela::nfce::test {
namespace {

using namespace reprint;

class TelaReimpressao : public EmissaoContraODuplo {
 protected:
  void SetUp() override {
    morvela::testsupport::GaranteAplicacaoQt();
    EmissaoContraODuplo::SetUp();
    // Three orders of the day: an order without a note, an unsent sale and a sent one.
    for (const char* status : {"PEDIDO", "NÃO ENVIADA", "ENVIADA"}) {
      const int n = GravaVendaPaga(Db(), 1);
      db::Query q(Db());
      q.SQL.Add("update PEDIDOS set STATUS = :S, TIPODOC = 'Nfce', EMITE_NFE = 'S', CODIGO_EMPRESA = 1, PDV = 1,");
      q.SQL.Add("  VL_TOTAL = 1234.5 where NUMERO = :N");
      q.ParamByName("S").AsString(status);
      q.ParamByName("N").AsInteger(n);
      q.ExecSQL();
      Db().Commit();
      pedidos.push_back(n);
    }
    retransmissao = std::make_unique<RetransmissaoNFCe>(Db(), *pdk, Emissor(), relator, ContextoRetransmissao{});
    ServicosReimpressao s;
    s.emissaoOnline = [] { return true; };
    s.imprimeCupomPedido = [this](std::int32_t n) { cupons.push_back(n); };
    apresentador =
        std::make_unique<ApresentadorReimpressao>(Db(), *pdk, *retransmissao, relator, ParametrosLista{}, std::move(s));
    apresentador->Abre();
    tela = std::make_unique<TFrmReimpressaoCupom>(*apresentador);
    tela->show();
    QTest::qWaitForWindowExposed(tela.get());
  }
  void TearDown() override {
    tela.reset();
    apresentador.reset();
    retransmissao.reset();
    EmissaoContraODuplo::TearDown();
  }
  QString Celula(int linha, int coluna) { return tela->DBGrid1->item(linha, coluna)->text(); }
  int LinhaAtual() { return tela->DBGrid1->selectionModel()->selectedRows().value(0).row(); }
  void Filtro(const char* texto) {
    for (auto* b : tela->findChildren<QRadioButton*>())
      if (b->text() == QString::fromUtf8(texto)) return b->click();
    FAIL() << texto;
  }

  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs escopo{dialogos};
  std::vector<int> pedidos, cupons;
  std::unique_ptr<RetransmissaoNFCe> retransmissao;
  std::unique_ptr<ApresentadorReimpressao> apresentador;
  std::unique_ptr<TFrmReimpressaoCupom> tela;
};

TEST_F(TelaReimpressao, AbreFiltraLocalizaETeclaDesabilitadaNaoAge) {
  // Opened on "Todas", newest first, amounts as "#0.00" with the comma.
  ASSERT_EQ(tela->DBGrid1->rowCount(), 3);
  EXPECT_EQ(Celula(0, 0), QString::number(pedidos[2]));
  EXPECT_EQ(Celula(2, 0), QString::number(pedidos[0]));
  EXPECT_EQ(Celula(0, 4), "1234,50");
  EXPECT_EQ(Celula(0, 6), "ENVIADA");

  Filtro("Não Enviadas");
  ASSERT_EQ(tela->DBGrid1->rowCount(), 1);
  EXPECT_EQ(Celula(0, 0), QString::number(pedidos[1]));
  Filtro("Todas");
  ASSERT_EQ(tela->DBGrid1->rowCount(), 3);

  // The order box: letters are dropped, the typed number moves the list to its order.
  tela->EdtCupom->setFocus();
  QTest::keyClicks(tela->EdtCupom, "x" + QString::number(pedidos[0]));
  EXPECT_EQ(tela->EdtCupom->text(), QString::number(pedidos[0]));
  EXPECT_EQ(LinhaAtual(), 2);

  // [F11] on the order without a note: its order receipt; with [F11] disabled the key does nothing.
  apresentador->Habilita(AcaoReimpressao::Reimpressao, false);
  EXPECT_FALSE(tela->SpReimpressao->isEnabled());
  QTest::keyClick(tela->EdtCupom, Qt::Key_F11);
  EXPECT_TRUE(cupons.empty());
  apresentador->Habilita(AcaoReimpressao::Reimpressao, true);
  QTest::keyClick(tela->EdtCupom, Qt::Key_F11);
  EXPECT_EQ(cupons, std::vector<int>{pedidos[0]});
  EXPECT_TRUE(dialogos.messages().empty());
}

// The order box takes digits and the comma however they come in: a refused text pasted, dropped or committed by an
// input method leaves the box, the order the screen looks for and the list's row as they were; a number goes in.
TEST_F(TelaReimpressao, OrderBoxRefusesARefusedCharacterOnEveryRoad) {
  const std::string ultimo = std::to_string(pedidos[0]);
  for (const auto estrada : uitest::kEstradas) {
    for (const char* recusado : {"x", "-", " ", ".", "\n"}) {
      tela->EdtCupom->clear();
      uitest::ColaTexto(*tela->EdtCupom, estrada, QString::fromStdString(ultimo));
      ASSERT_EQ(LinhaAtual(), 2) << uitest::NomeDaEstrada(estrada);
      uitest::ColaTexto(*tela->EdtCupom, estrada, recusado);
      EXPECT_EQ(tela->EdtCupom->text().toStdString(), ultimo) << recusado << " by " << uitest::NomeDaEstrada(estrada);
      EXPECT_EQ(apresentador->TextoCupom(), ultimo) << recusado << " by " << uitest::NomeDaEstrada(estrada);
      EXPECT_EQ(LinhaAtual(), 2) << recusado << " by " << uitest::NomeDaEstrada(estrada);
    }
  }
  apresentador->DefineTextoCupom("1a");
  EXPECT_EQ(apresentador->TextoCupom(), ultimo);
}

// Worked by keys only: Tab from the order box the screen opens in (past the dates, the filter and the list, none of
// which keeps it) reaches "[F4] -  PDF" and "Adicionar CPF", and Enter on "Adicionar CPF" does what a click on it does.
TEST_F(TelaReimpressao, TabReachesThePdfAndTheCpfButtonsAndEnterPressesThem) {
  for (const char* nome : {"SpeedButton4", "btn_adicionar_CPF"}) {
    SCOPED_TRACE(nome);
    tela->activateWindow();
    tela->EdtCupom->setFocus();
    bool chegou = false;
    for (int i = 0; i < 40 && !chegou; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      chegou = QApplication::focusWidget() && QApplication::focusWidget()->objectName() == nome;
    }
    EXPECT_TRUE(chegou) << "Tab never reached it";
  }
  // Enter on the focused button and a click on it: the same calls of the dialogs, from the same state.
  const auto pelaEntrada = [&](bool clique) {
    tela->EdtCupom->setFocus();
    QTest::keyClicks(tela->EdtCupom, QString::number(pedidos[0]));
    const std::size_t antes = dialogos.calls().size();
    tela->btn_adicionar_CPF->setFocus();
    if (clique)
      QTest::mouseClick(tela->btn_adicionar_CPF, Qt::LeftButton);
    else
      QTest::keyClick(tela->btn_adicionar_CPF, Qt::Key_Return);
    QStringList feitas;
    for (std::size_t i = antes; i < dialogos.calls().size(); ++i) feitas << dialogos.calls()[i].text;
    tela->EdtCupom->clear();
    return feitas;
  };
  const QStringList pelaTecla = pelaEntrada(false);
  EXPECT_FALSE(pelaTecla.isEmpty());
  EXPECT_EQ(pelaEntrada(true), pelaTecla);
}

// Every column title shows whole, in the header's bold type, and "Status do Envio" lies inside the grid at the
// widths of a 1366 and of a 1024 pixel display, which the whole screen fits.
TEST_F(TelaReimpressao, TitulosDasColunasInteiros) {
  QHeaderView& h = *tela->DBGrid1->horizontalHeader();
  QFont negrito = h.font();
  negrito.setBold(true);
  const QFontMetrics m(negrito);
  const int margem = 2 * h.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &h);
  int status = -1;
  for (int c = 0; c < h.count(); ++c) {
    const QString titulo = tela->DBGrid1->horizontalHeaderItem(c)->text();
    if (titulo == "Status do Envio") status = c;
    EXPECT_GE(h.sectionSize(c), m.horizontalAdvance(titulo) + margem) << titulo.toStdString();
  }
  ASSERT_GE(status, 0);
  EXPECT_LE(tela->minimumSizeHint().width(), 1024);  // the whole screen fits the narrower display
  for (int largura : {1366, 1024}) {
    tela->resize(largura, 733);
    QCoreApplication::processEvents();
    EXPECT_LE(h.sectionViewportPosition(status) + h.sectionSize(status), h.viewport()->width()) << largura;
    EXPECT_GE(h.sectionViewportPosition(status), 0) << largura;
  }
}

}  // namespace
}  // namespace morvela::nfce::test
