// A window's close box does what [Esc] does on it: a table over windows of several subsystems, each opened twice,
// once left by [Esc] (pressed where the focus is) and once by the close box; both leave it the same way (closed with
// the same result, or open). Where [Esc] does nothing the close box leaves the window open, but for the windows whose
// rule says otherwise: the TEF message is closed by OK however it is closed, and the TEF set-up is left by its close
// box.
#include "tests/platform/ui/QtTestApplication.h"

#include "customers/tabs/TFRM_entravalor_Comandas.h"
#include "nfce/arquivo/TFRM_Compacta_NFCe.h"
#include "payment/screen/DialogosPagamento.h"
#include "payment/screen/DialogosTEF.h"
#include "payment/screen/TFormPrincipal_API.h"
#include "payment/screen/TfrConfiguraSerial.h"
#include "platform/ui/Form.h"
#include "sale/DialogosValor.h"
#include "sale/TFormAvisoPerdaConexao.h"
#include "sale/comandos/TFrm_Entra_Desconto.h"
#include "sale/printouts/TFRM_Info_Cozinha.h"
#include "shell/connection/TFRM_CONECTA.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace morvela;

namespace fecho_da_janela_test {
namespace {

// How a window was left.
struct Saida {
  bool aberta = true;
  int resultado = 0;
  bool operator==(const Saida&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Saida& s) {
  return s.aberta ? o << "open" : o << "closed with result " << s.resultado;
}

enum class Fecho { ComoEsc, Ignorado, Ok, Cancela };

struct Caso {
  const char* janela;
  // What the close box does: as Esc (which closes it), nothing (Esc does nothing), OK, or cancel though Esc does
  // nothing.
  Fecho fecho;
  std::function<std::unique_ptr<ui::Form>()> cria;
};

Saida Deixa(const Caso& c, bool pelaCaixa) {
  std::unique_ptr<ui::Form> janela = c.cria();
  janela->show();
  janela->activateWindow();
  if (!QTest::qWaitForWindowActive(janela.get())) ADD_FAILURE() << "the window is not active";
  if (pelaCaixa) {
    janela->close();
  } else {
    QWidget* foco = janela->focusWidget() ? janela->focusWidget() : janela.get();
    QTest::keyClick(foco, Qt::Key_Escape);
  }
  QCoreApplication::processEvents();
  return {janela->isVisible(), janela->isVisible() ? 0 : janela->result()};
}

TEST(FechoDaJanela, ACaixaDeFecharFazOQueOEscFaz) {
  // The dialogs that log write the day's log under a home of their own.
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  setenv("MORVELA_HOME", home.path().toUtf8().constData(), 1);
  const Caso casos[] = {
      {"the connection form (shell)", Fecho::ComoEsc,
       [] { return std::make_unique<shell::TFRM_CONECTA>(shell::ConfiguracaoBanco{}, "/nonexistent/Config.ini"); }},
      {"the quantity (sale)", Fecho::ComoEsc, [] { return std::make_unique<sale::TFRM_entraqtd>(nullptr); }},
      {"the discount (sale)", Fecho::ComoEsc, [] { return std::make_unique<sale::TFrm_Entra_Desconto>(); }},
      {"the kitchen note (sale)", Fecho::Ignorado,
       [] { return std::make_unique<sale::printouts::TFRM_Info_Cozinha>(); }},
      {"the lost connection notice (sale)", Fecho::Ignorado,
       [] {
         return std::make_unique<sale::TFormAvisoPerdaConexao>(
             nullptr, [] {}, [] {}, [] {});
       }},
      {"the service fee (payment)", Fecho::ComoEsc, [] { return std::make_unique<payment::TFrm_Entra_Servico>(); }},
      {"the NSU (payment)", Fecho::ComoEsc, [] { return std::make_unique<payment::TFrm_Entra_NSU>(2, "CARTAO"); }},
      {"the TEF menu (payment)", Fecho::ComoEsc,
       [] {
         auto m = std::make_unique<payment::TFormMenuTEF>();
         m->setOpcoes({"1 - Credito", "2 - Debito"});
         return m;
       }},
      {"the TEF payment kind (payment)", Fecho::ComoEsc,
       [] { return std::make_unique<payment::TFormIncluirPagamento_API>(); }},
      {"the TEF field (payment)", Fecho::Ignorado, [] { return std::make_unique<payment::TFormObtemCampo_API>(); }},
      {"the TEF message (payment)", Fecho::Ok,
       [] {
         auto m = std::make_unique<payment::TFormExibeMensagem>();
         m->setMensagem("Retire o cartao");
         return m;
       }},
      {"the TEF set-up (payment)", Fecho::Cancela,
       [&home] {
         return std::make_unique<payment::TFormPrincipal_API>(
             std::filesystem::path(home.filePath("Config.ini").toStdString()));
       }},
      {"the serial port (payment)", Fecho::Ignorado, [] { return std::make_unique<payment::TfrConfiguraSerial>(); }},
      {"the tab's value (customers)", Fecho::ComoEsc,
       [] {
         return std::make_unique<customers::tabs::TFRM_entravalor_Comandas>(
             std::vector<cash::EspecieLista>{{1, "DINHEIRO"}});
       }},
      {"the XML archive (nfce)", Fecho::Ignorado,
       [] { return std::make_unique<nfce::arquivo::TFRM_Compacta_NFCe>(nfce::arquivo::AmbienteCompacta{}); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.janela);
    const Saida peloEsc = Deixa(c, false);
    const Saida pelaCaixa = Deixa(c, true);
    switch (c.fecho) {
      case Fecho::ComoEsc:
        EXPECT_FALSE(peloEsc.aberta);
        EXPECT_EQ(pelaCaixa, peloEsc);
        break;
      case Fecho::Ignorado:
        EXPECT_TRUE(peloEsc.aberta);
        EXPECT_EQ(pelaCaixa, peloEsc);
        break;
      case Fecho::Ok: EXPECT_EQ(pelaCaixa, (Saida{false, QDialog::Accepted})); break;
    }
  }
  unsetenv("MORVELA_HOME");
}

}  // namespace
}  // namespace fecho_da_janela_test
