// The focus shows on every window of the program: with the look the program installs when it starts, each push
// button, check box, radio button and choice box that takes the focus differs from itself without it over most of its
// face (framed and lit; a style's thin focus ring alone would not), and without the focus it is drawn as the window
// draws it without that look (the window keeps its own colours). A table over windows of several subsystems, the
// message box and the confirmation question among them.
#include "tests/platform/ui/QtTestApplication.h"

#include "customers/tabs/TFRM_entravalor_Comandas.h"
#include "nfce/arquivo/TFRM_Compacta_NFCe.h"
#include "payment/screen/DialogosPagamento.h"
#include "payment/screen/TfrConfiguraSerial.h"
#include "platform/ui/Dialogs.h"
#include "sale/comandos/TFrm_Entra_Desconto.h"
#include "shell/connection/TFRM_CONECTA.h"
#include "tests/support/FocoVisivel.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>
#include <string>

using namespace morvela;

namespace foco_visivel_test {
namespace {

// The kinds of control a window's table row expects to find taking the focus.
enum Tipo { Botao = 1, Caixa = 2, Radio = 4, Escolha = 8 };

int TipoDe(const QWidget* b) {
  if (qobject_cast<const QCheckBox*>(b)) return Caixa;
  if (qobject_cast<const QRadioButton*>(b)) return Radio;
  if (qobject_cast<const QComboBox*>(b)) return Escolha;
  return Botao;
}

// The controls that show no caret: buttons, check boxes, radio buttons and choice boxes one does not type into.
QList<QWidget*> SemCursor(QWidget& janela) {
  QList<QWidget*> controles;
  for (QAbstractButton* b : janela.findChildren<QAbstractButton*>()) controles << b;
  for (QComboBox* c : janela.findChildren<QComboBox*>())
    if (!c->isEditable()) controles << c;
  return controles;
}

// Every such control of the shown, active window `janela` that Tab reaches: with the focus it is framed and lit;
// without it, it looks as it does without the program's focus look. Returns the kinds of control met.
int ConfereFoco(QWidget& janela, const std::string& nome, const testsupport::ComFocoVisivel& foco) {
  int tipos = 0;
  for (QWidget* b : SemCursor(janela)) {
    if (!b->isVisible() || !b->isEnabled() || !(b->focusPolicy() & Qt::TabFocus)) continue;
    const std::string controle = nome + ", " + b->metaObject()->className() + " " + b->objectName().toStdString();
    SCOPED_TRACE(controle);
    tipos |= TipoDe(b);
    // The focus elsewhere in the window, or nowhere.
    QWidget* outro = b->nextInFocusChain();
    while (outro != b && (!outro->isVisible() || !outro->isEnabled() || !(outro->focusPolicy() & Qt::TabFocus) ||
                          outro->window() != &janela))
      outro = outro->nextInFocusChain();
    const auto tiraOFoco = [&] {
      if (outro != b)
        outro->setFocus(Qt::TabFocusReason);
      else
        b->clearFocus();
      QCoreApplication::processEvents();
    };
    tiraOFoco();
    if (b->hasFocus()) {
      ADD_FAILURE() << "the focus could not leave it";
      continue;
    }
    const QImage sem = testsupport::Retrato(*b);
    // The same control without the program's look at all.
    // (A change of style may hand a box's focus to its default button.)
    foco.Tira();
    tiraOFoco();
    const QImage nativo = testsupport::Retrato(*b);
    foco.Poe();
    EXPECT_EQ(testsupport::PixelsDiferentes(sem, nativo), 0) << "the look changed the control without the focus";
    b->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (!b->hasFocus()) {
      ADD_FAILURE() << "it takes no focus";
      continue;
    }
    const QImage com = testsupport::Retrato(*b);
    EXPECT_EQ(com.size(), sem.size());
    EXPECT_GT(testsupport::PixelsDiferentes(com, sem), com.width() * com.height() / 2);
  }
  return tipos;
}

struct Caso {
  const char* janela;
  int tipos;  // the kinds of control it has that take the focus
  std::function<std::unique_ptr<QWidget>()> cria;
};

TEST(FocoVisivel, OControleComOFocoApareceEmCadaJanelaDoPrograma) {
  const testsupport::ComFocoVisivel foco;
  const Caso casos[] = {
      {"the connection form (shell)", Botao,
       [] { return std::make_unique<shell::TFRM_CONECTA>(shell::ConfiguracaoBanco{}, "/nonexistent/Config.ini"); }},
      {"the discount dialog (sale)", Botao, [] { return std::make_unique<sale::TFrm_Entra_Desconto>(); }},
      {"the service fee dialog (payment)", Botao | Radio,
       [] { return std::make_unique<payment::TFrm_Entra_Servico>(); }},
      {"the serial port settings (payment)", Botao | Caixa | Escolha,
       [] { return std::make_unique<payment::TfrConfiguraSerial>(); }},
      {"the tab's value (customers)", Botao,
       [] {
         return std::make_unique<customers::tabs::TFRM_entravalor_Comandas>(
             std::vector<cash::EspecieLista>{{1, "DINHEIRO"}, {2, "CARTAO"}});
       }},
      {"the XML archive (nfce)", Botao,
       [] { return std::make_unique<nfce::arquivo::TFRM_Compacta_NFCe>(nfce::arquivo::AmbienteCompacta{}); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.janela);
    std::unique_ptr<QWidget> janela = c.cria();
    janela->show();
    janela->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    EXPECT_EQ(ConfereFoco(*janela, c.janela, foco) & c.tipos, c.tipos);
  }

  // The message box and the program's confirmation question, while they wait for their answer.
  const struct {
    const char* janela;
    std::function<void()> mostra;
  } caixas[] = {
      {"the message box", [] { ui::dialogs().message("Sem conexão com o servidor"); }},
      {"the confirmation question",
       [] { (void)ui::Confirma("Tem Certeza de que deseja Encerrar o Caixa?", ui::RespostaPadrao::Nao); }},
  };
  for (const auto& c : caixas) {
    SCOPED_TRACE(c.janela);
    bool conferida = false;
    QTimer::singleShot(0, [&] {
      auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!caixa) {
        ADD_FAILURE() << "no box is shown";
        return;
      }
      caixa->activateWindow();
      if (QTest::qWaitForWindowActive(caixa)) {
        EXPECT_EQ(ConfereFoco(*caixa, c.janela, foco) & Botao, Botao);
        conferida = true;
      }
      caixa->reject();
    });
    c.mostra();
    EXPECT_TRUE(conferida);
  }
}

}  // namespace
}  // namespace foco_visivel_test
