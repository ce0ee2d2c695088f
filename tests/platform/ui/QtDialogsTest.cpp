// Qt's own boxes and forms through the dialogs interface, offscreen: when one closes, the window that opened it has
// the keyboard again (a display without a window manager gives it to nobody by itself).
#include "QtTestApplication.h"

#include "platform/ui/QtDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace morvela;

// Closes the box or form that is up once the event loop runs it; `comoFecha` answers it.
void FechaAoAbrir(std::function<void(QWidget&)> comoFecha) {
  QTimer::singleShot(0, [comoFecha] {
    if (QWidget* w = QApplication::activeModalWidget()) comoFecha(*w);
  });
}

TEST(QtDialogs, TheOpenerHasTheKeyboardAgainWhenABoxOrFormCloses) {
  ui::QtDialogs dialogos;
  struct Caso {
    const char* nome;
    std::function<void()> abre;
  } casos[] = {
      {"mensagem", [&] { dialogos.message("Vale Presente não Encontrado", {}, ui::MessageKind::Warning); }},
      {"pergunta", [&] { dialogos.confirm("Confirma?", {}, false); }},
      {"formulario",
       [&] {
         QDialog form(QApplication::activeWindow());
         dialogos.showModal(form);
       }},
  };
  for (const auto& c : casos) {
    QDialog dono;
    auto* campo = new QLineEdit(&dono);
    dono.show();
    dono.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dono)) << c.nome;
    campo->setFocus();
    // The box goes away as it does when no window manager hands the keyboard back to its opener: the keyboard
    // goes to whatever window is under the pointer, here another one.
    QWidget outra;
    outra.show();
    FechaAoAbrir([&outra](QWidget& w) {
      w.hide();
      outra.activateWindow();
      QCoreApplication::processEvents();
    });
    c.abre();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &dono) << c.nome;
  }
}

}  // namespace
