// The report preview, offscreen: opened straight after a form closed (the receipt after the payment form), before
// the display gave the keyboard back to the window below, it hands the keyboard to that window when it closes, so
// the window's Alt letters work again at once.
#include "tests/platform/ui/QtTestApplication.h"

#include "platform/print/report/Relatorio.h"
#include "platform/print/report/Renderizador.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/Termination.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace morvela;

// Once the event loop runs, closes the window up modally as a display without a window manager does: the keyboard
// stays with nobody. `visto` gets the window closed.
void FechaModalSemTeclado(std::function<void(QWidget&)> visto) {
  QTimer::singleShot(0, [visto] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    visto(*w);
    w->hide();
    QApplication::setActiveWindow(nullptr);
  });
}

TEST(ReportPreview, TheWindowBelowHasItsAltLettersAgainWhenThePreviewAfterAFormCloses) {
  QDialog venda;
  auto* vendedor = new QPushButton(QStringLiteral("&Vendedor"), &venda);
  const QSignalSpy cliques(vendedor, &QPushButton::clicked);
  venda.show();
  venda.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&venda));

  print::report::Relatorio cupom("DANFCe");
  cupom.NovaBanda("corpo").Texto("MERCADO MORVELA");
  bool previewVisto = false;
  FechaModalSemTeclado([&previewVisto](QWidget&) {
    FechaModalSemTeclado([&previewVisto](QWidget& w) { previewVisto = qobject_cast<QPrintPreviewDialog*>(&w); });
  });
  {
    QDialog pagamento(&venda);
    ui::QtDialogs().showModal(pagamento);
  }
  print::report::VisualizarRelatorio(cupom, "");
  ASSERT_TRUE(previewVisto);
  QCoreApplication::processEvents();

  EXPECT_EQ(QApplication::activeWindow(), &venda);
  QTest::keyClick(&venda, Qt::Key_V, Qt::AltModifier);
  // The shortcut clicks its button the way a click looks, after a moment; a generous ceiling for a loaded machine.
  EXPECT_TRUE(QTest::qWaitFor([&cliques] { return cliques.count() > 0; }, 30000));
  EXPECT_EQ(cliques.count(), 1);
}

// The program ending (closed, or stopped by SIGTERM/SIGINT) while a printout goes on: no preview opens, since no one
// is left to close it, and the copies still to come do not hold the end back.
TEST(ReportPreview, NoPreviewOpensOnceTheProgramIsEnding) {
  print::report::Relatorio recibo("Recibo de Pagamento");
  recibo.NovaBanda("corpo").Texto("MERCADO MORVELA");
  for (const auto& pedido : {&ui::requestTermination, &ui::requestTerminationBySignal}) {
    ui::resetTermination();
    pedido();
    int previews = 0;
    const auto conta = [&previews] {
      if (auto* w = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
        ++previews;
        w->reject();
      }
    };
    for (int copia = 0; copia < 2; ++copia) {
      QTimer::singleShot(200, conta);
      print::report::VisualizarRelatorio(recibo, "");
      QTest::qWait(300);
    }
    EXPECT_EQ(previews, 0);
  }
  ui::resetTermination();
}

}  // namespace
