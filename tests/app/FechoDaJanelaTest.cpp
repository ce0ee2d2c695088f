// A window's close box does what [Esc] does on it: a table over windows of several subsystems, each opened twice,
// once left by [Esc] (pressed where the focus is) and once by the close box; both leave it the same way (closed with
// the same result, or open). Where [Esc] does nothing the close box leaves the window open, but for the windows whose
// rule says otherwise: the TEF message is closed by OK however it is closed, and the TEF set-up is left by its close
// box. A second table: the key of a dialog's button ([Esc] of its cancelling button above all) does what a click on
// the button does, from whichever control has the focus.
#include "tests/platform/ui/QtTestApplication.h"

#include "customers/tabs/TFRM_entravalor_Comandas.h"
#include "nfce/arquivo/TFRM_Compacta_NFCe.h"
#include "payment/screen/DialogosPagamento.h"
#include "payment/screen/DialogosSetupTEF.h"
#include "payment/screen/DialogosTEF.h"
#include "payment/screen/TFRM_Entra_Vale_Troca.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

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
      {"the TEF field (payment)", Fecho::ComoEsc, [] { return std::make_unique<payment::TFormObtemCampo_API>(); }},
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
      {"the serial port (payment)", Fecho::ComoEsc, [] { return std::make_unique<payment::TfrConfiguraSerial>(); }},
      {"the cashback (payment)", Fecho::ComoEsc,
       [] {
         return std::make_unique<payment::TFrm_CashBack>(
             payment::ClienteCashback{7, "MARIA", "S", Currency::FromUnits(10)}, Currency::FromUnits(50));
       }},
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

// A dialog's key does what a click on its button does, wherever the focus is: a table of (dialog, key, button),
// each opened once per control that can take the focus and left by the key pressed there, and once by the click;
// how it was left and what the caller reads afterwards must be the same. A row without a button is a key that closes
// the dialog as cancelled by itself.
struct TeclaDoBotao {
  const char* janela;
  int tecla;
  const char* botao;
  std::function<std::unique_ptr<ui::Form>()> cria;
  // What the caller reads once the dialog is left.
  std::function<std::string(ui::Form&)> lido = [](ui::Form&) { return std::string(); };
};

struct Leitura {
  Saida saida;
  std::string lido;
  bool operator==(const Leitura&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Leitura& l) { return o << l.saida << ", read \"" << l.lido << '"'; }

Leitura Abre(const TeclaDoBotao& c, const std::function<void(ui::Form&)>& deixa) {
  std::unique_ptr<ui::Form> janela = c.cria();
  janela->show();
  janela->activateWindow();
  if (!QTest::qWaitForWindowActive(janela.get())) ADD_FAILURE() << "the window is not active";
  deixa(*janela);
  QCoreApplication::processEvents();
  return {{janela->isVisible(), janela->isVisible() ? 0 : janela->result()}, c.lido(*janela)};
}

// The controls of the window that take the focus from the keyboard, by their names.
std::vector<std::string> Focaveis(const TeclaDoBotao& c) {
  std::unique_ptr<ui::Form> janela = c.cria();
  janela->show();
  std::vector<std::string> nomes;
  for (QWidget* w : janela->findChildren<QWidget*>())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->objectName().isEmpty())
      nomes.push_back(w->objectName().toStdString());
  return nomes;
}

TEST(FechoDaJanela, ATeclaDeUmBotaoFazOQueOCliqueFaz) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  setenv("MORVELA_HOME", home.path().toUtf8().constData(), 1);
  const auto nsu = [](ui::Form& f) { return dynamic_cast<payment::TFrm_Entra_NSU&>(f).NSU().toStdString(); };
  const auto servico = [](ui::Form& f) {
    auto& d = dynamic_cast<payment::TFrm_Entra_Servico&>(f);
    return d.Valor().FormatBR() + " type " + std::to_string(d.Tipo());
  };
  const auto cashback = [](ui::Form& f) {
    auto& d = dynamic_cast<payment::TFrm_CashBack&>(f);
    return std::string(d.Valor_utilizado ? "used " : "not used ") + d.valor_Cash.FormatBR();
  };
  const auto campo = [](ui::Form& f) {
    return dynamic_cast<payment::TFormObtemCampo_API&>(f).Resposta().toStdString();
  };
  const auto menu = [] {
    auto m = std::make_unique<payment::TFormMenuTEF>();
    m->setOpcoes({"1 - Credito", "2 - Debito"});
    return m;
  };
  const auto menuSetup = [] {
    auto m = std::make_unique<payment::TFormMenuTEF_API>();
    m->setOpcoes({"1 - Credito", "2 - Debito"});
    return m;
  };
  const auto item = [](ui::Form& f) {
    return std::to_string(dynamic_cast<payment::TFormMenuTEF&>(f).ItemSelecionado());
  };
  const auto tipoTef = [] {
    auto d = std::make_unique<payment::TFormIncluirPagamento_API>();
    d->setValor("1250");
    return d;
  };
  const auto tipoTefLido = [](ui::Form& f) {
    auto& d = dynamic_cast<payment::TFormIncluirPagamento_API&>(f);
    return d.CodigoEscolhido().toStdString() + " " + d.Valor().toStdString();
  };
  const auto valor = [](ui::Form& f) {
    auto& d = dynamic_cast<sale::DialogoValor&>(f);
    return std::string(d.Cancelado() ? "cancelled " : "") + (d.Valor() ? d.Valor()->FormatBR() : "no value");
  };
  const auto desconto = [](ui::Form& f) {
    auto& d = dynamic_cast<sale::TFrm_Entra_Desconto&>(f);
    return d.Valor().FormatBR() + " type " + std::to_string(static_cast<int>(d.Tipo()));
  };
  const auto vale = [](ui::Form& f) {
    return std::string(dynamic_cast<payment::TFRM_Entra_Vale_Troca&>(f).Aceito() ? "accepted" : "not accepted");
  };
  const TeclaDoBotao casos[] = {
      {"the quantity (sale)", Qt::Key_Escape, "BtnCancela",
       [] { return std::make_unique<sale::TFRM_entraqtd>(nullptr, "2"); }, valor},
      {"the price (sale)", Qt::Key_Escape, "BtnCancela",
       [] {
         auto d = std::make_unique<sale::TFRM_entravalor>(nullptr);
         d->Edit1->setText("5,00");
         return d;
       },
       valor},
      {"the discount (sale)", Qt::Key_Escape, "BtnCancela",
       [] { return std::make_unique<sale::TFrm_Entra_Desconto>(); }, desconto},
      {"the exchange voucher (payment)", Qt::Key_Escape, "BTN_cancela",
       [] {
         return std::make_unique<payment::TFRM_Entra_Vale_Troca>(
             false, 2, [](const std::string&) { return payment::ConferenciaVale{}; }, std::set<std::string>{});
       },
       vale},
      {"the NSU (payment)", Qt::Key_Escape, nullptr,
       [] { return std::make_unique<payment::TFrm_Entra_NSU>(2, "CARTAO"); }, nsu},
      {"the service fee (payment)", Qt::Key_Escape, "Btn_Cancela",
       [] { return std::make_unique<payment::TFrm_Entra_Servico>(); }, servico},
      {"the cashback (payment)", Qt::Key_Escape, "Btn_Cancelar",
       [] {
         return std::make_unique<payment::TFrm_CashBack>(
             payment::ClienteCashback{7, "MARIA", "S", Currency::FromUnits(10)}, Currency::FromUnits(50));
       },
       cashback},
      {"the TEF field (payment)", Qt::Key_Escape, "btCancelar",
       [] { return std::make_unique<payment::TFormObtemCampo_API>(); }, campo},
      {"the TEF menu, [Esc] (payment)", Qt::Key_Escape, "btCancel", menu, item},
      {"the TEF menu, [F8] (payment)", Qt::Key_F8, "btCancel", menu, item},
      {"the TEF menu, [F4] (payment)", Qt::Key_F4, "btOK", menu, item},
      {"the TEF menu, [F10] (payment)", Qt::Key_F10, "btVoltar", menu, item},
      {"the TEF payment kind, [Esc] (payment)", Qt::Key_Escape, "btCancelar", tipoTef, tipoTefLido},
      {"the TEF payment kind, [F4] (payment)", Qt::Key_F4, "btConfirmar", tipoTef, tipoTefLido},
      {"the TEF set-up menu (payment)", Qt::Key_Escape, "btCancel", menuSetup, item},
      {"the serial port (payment)", Qt::Key_Escape, "btCancelar",
       [] { return std::make_unique<payment::TfrConfiguraSerial>(); }},
  };
  for (const TeclaDoBotao& c : casos) {
    SCOPED_TRACE(c.janela);
    const Leitura peloBotao = c.botao
                                  ? Abre(c, [&](ui::Form& f) { f.findChild<QPushButton*>(c.botao)->click(); })
                                  : Leitura{{false, QDialog::Rejected}, Abre(c, [](ui::Form& f) { f.reject(); }).lido};
    EXPECT_FALSE(peloBotao.saida.aberta);
    const std::vector<std::string> focaveis = Focaveis(c);
    EXPECT_GE(focaveis.size(), 2u);
    for (const std::string& nome : focaveis) {
      SCOPED_TRACE("the key pressed in " + nome);
      const Leitura pelaTecla = Abre(c, [&](ui::Form& f) {
        auto* w = f.findChild<QWidget*>(QString::fromStdString(nome));
        w->setFocus();
        QTest::keyClick(w, static_cast<Qt::Key>(c.tecla));
      });
      EXPECT_EQ(pelaTecla, peloBotao);
    }
  }
  unsetenv("MORVELA_HOME");
}

}  // namespace
}  // namespace fecho_da_janela_test
