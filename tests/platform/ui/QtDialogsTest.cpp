// Qt's own boxes and forms through the dialogs interface, offscreen: when one closes, the window that opened it has
// the keyboard again (a display without a window manager gives it to nobody by itself).
#include "QtTestApplication.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/QtDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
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

// A box or form that opens as soon as another closed (the receipt's preview after the payment form), before the
// display has given the keyboard back to the window below: when it closes, that window has the keyboard again.
// The display meanwhile leaves the keyboard with the closed box, or with nobody.
TEST(QtDialogs, TheWindowBelowHasTheKeyboardAgainWhenTheNextBoxOpensBeforeItGotItBack) {
  ui::QtDialogs dialogos;
  const std::function<void()> mensagem = [&] { dialogos.message("Venda finalizada", {}, ui::MessageKind::Warning); };
  const std::function<void()> formulario = [&] {
    QDialog form(QApplication::activeWindow());
    dialogos.showModal(form);
  };
  const std::function<void(QWidget&)> ficaComOFechado = [](QWidget& w) { w.hide(); };
  const std::function<void(QWidget&)> ficaComNinguem = [](QWidget& w) {
    w.hide();
    QApplication::setActiveWindow(nullptr);
  };
  struct Caso {
    const char* nome;
    const std::function<void()>& primeiro;
    const std::function<void()>& segundo;
    const std::function<void(QWidget&)>& fecha;
  } casos[] = {
      {"formulario, mensagem, teclado com o fechado", formulario, mensagem, ficaComOFechado},
      {"formulario, mensagem, teclado com ninguem", formulario, mensagem, ficaComNinguem},
      {"mensagem, formulario, teclado com o fechado", mensagem, formulario, ficaComOFechado},
      {"mensagem, formulario, teclado com ninguem", mensagem, formulario, ficaComNinguem},
  };
  for (const auto& c : casos) {
    QDialog dono;
    dono.show();
    dono.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dono)) << c.nome;
    // The first one closes; the second one opens straight after it, with no event handled in between.
    FechaAoAbrir([&c](QWidget& w) {
      c.fecha(w);
      FechaAoAbrir(c.fecha);
    });
    c.primeiro();
    c.segundo();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &dono) << c.nome;
  }
}

// The typing and choosing boxes speak the program's language: their buttons read "OK" and "Cancelar", and what
// was typed or chosen comes back as typed.
TEST(QtDialogs, TypingAndChoosingBoxesReadOkAndCancelar) {
  ui::QtDialogs dialogos;
  QStringList botoes;
  const auto lerBotoesE = [&botoes](bool aceita) {
    return [&botoes, aceita](QWidget& w) {
      botoes.clear();
      for (auto* b : w.findChildren<QPushButton*>()) botoes << b->text();
      auto& d = dynamic_cast<QDialog&>(w);
      aceita ? d.accept() : d.reject();
    };
  };
  FechaAoAbrir(lerBotoesE(true));
  EXPECT_EQ(dialogos.input("Cancelar Item", "Sequência:", "3", false), std::optional<QString>("3"));
  botoes.sort();
  EXPECT_EQ(botoes, (QStringList{"Cancelar", "OK"}));
  FechaAoAbrir(lerBotoesE(false));
  EXPECT_EQ(dialogos.input("Cancelar Item", "Sequência:", "3", false), std::nullopt);
  FechaAoAbrir(lerBotoesE(true));
  EXPECT_EQ(dialogos.choose("Impressora", "Escolha:", {"A", "B", "C"}, 1), 1);
  botoes.sort();
  EXPECT_EQ(botoes, (QStringList{"Cancelar", "OK"}));
}

}  // namespace

namespace {

using namespace morvela;

// The program's one question, on Qt's box: the letters S and N answer it (upper or lower case), Enter gives the
// answer the caller made the default, and the box is titled as the program's confirmations are.
TEST(QtDialogs, TheQuestionAnswersItsLettersAndEnterGivesItsDefault) {
  struct Caso {
    const char* nome;
    Qt::Key tecla;
    Qt::KeyboardModifiers mods;
    ui::RespostaPadrao padrao;
    bool sim;
  } casos[] = {
      {"S", Qt::Key_S, Qt::ShiftModifier, ui::RespostaPadrao::Nao, true},
      {"s", Qt::Key_S, Qt::NoModifier, ui::RespostaPadrao::Nao, true},
      {"n", Qt::Key_N, Qt::NoModifier, ui::RespostaPadrao::Sim, false},
      {"Enter, No the default", Qt::Key_Return, Qt::NoModifier, ui::RespostaPadrao::Nao, false},
      {"Enter, Yes the default", Qt::Key_Return, Qt::NoModifier, ui::RespostaPadrao::Sim, true},
  };
  for (const auto& c : casos) {
    QDialog dono;
    dono.show();
    dono.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dono)) << c.nome;
    QString titulo;
    QTimer::singleShot(0, [&titulo, &c] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        titulo = w->windowTitle();
        QTest::keyClick(w, c.tecla, c.mods);
      }
    });
    EXPECT_EQ(ui::Confirma("Confirma?", c.padrao), c.sim) << c.nome;
    EXPECT_EQ(titulo, QString::fromUtf8("C O N F I R M A Ç Ã O")) << c.nome;
  }
}

}  // namespace
