#pragma once
// One run of the whole program on a fresh demo home, by one way in (the keys, mouse clicks or taps on the buttons):
// the tax authority's double on loopback, every printout dropped, the scripted dialogs answering every form. The
// operator logs in as the demo's cashier, the master data is loaded, and the sale screen goes to the test's
// `NaVenda`; the test's `NaTela` gets every other form (it closes those it does not want). What the run showed is
// read as the cashier saw it: the forms opened, the messages, questions and prompts, in order.
//
// Include as: #include "tests/support/PercursoNaCasaDemo.h"

#include "backoffice/TFRM_Carga_tabelas.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tests/support/AutoridadeDaCasa.h"
#include "tests/support/CasaDemo.h"
#include "tests/support/Teclado.h"

#include <cxxabi.h>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDialog>
#include <QPointingDevice>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace morvela::testsupport {

enum class Entrada { Tecla, Botao, Toque };
inline const char* NomeDa(Entrada e) { return e == Entrada::Tecla ? "key" : e == Entrada::Botao ? "button" : "touch"; }

// The form's class, without its namespaces.
inline std::string ClasseDe(QDialog& f) {
  int estado = 0;
  std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(typeid(f).name(), nullptr, nullptr, &estado),
                                              std::free);
  std::string classe = estado == 0 && nome ? nome.get() : f.metaObject()->className();
  if (const auto p = classe.rfind("::"); p != std::string::npos) classe = classe.substr(p + 2);
  return classe;
}

// A finger's tap on the button's middle.
inline void Toca(QPushButton& botao) {
  static QPointingDevice* const dedo = QTest::createTouchDevice();
  QWidget* w = botao.window();
  const QPoint ponto = botao.mapTo(w, botao.rect().center());
  QTest::touchEvent(w, dedo).press(0, ponto, w);
  QTest::touchEvent(w, dedo).release(0, ponto, w);
  QCoreApplication::processEvents();
}

// An action by `entrada`: its key (an Alt letter too acts at once, through the screen's key table), a click on its
// button, or a tap on it. An action with a key only (no button) is reached by its key whatever the way in; one with a
// button only (key 0) by a click where the way in is the key.
inline void Aciona(Entrada entrada, QWidget& janela, QPushButton* botao, int tecla, Qt::KeyboardModifiers mods) {
  if (entrada == Entrada::Tecla && tecla == 0) entrada = Entrada::Botao;
  if (!botao) entrada = Entrada::Tecla;
  ASSERT_TRUE(botao || tecla) << "no button";
  switch (entrada) {
    case Entrada::Tecla: Tecla(janela, tecla, mods); break;
    case Entrada::Botao: QTest::mouseClick(botao, Qt::LeftButton); break;
    case Entrada::Toque: Toca(*botao); break;
  }
}

// A dialog call as the cashier saw it: "form <class>", "message <text>", "question (Enter: Sim|Nao) <text>",
// "prompt <text>".
inline std::string Descreve(const ui::DialogCall& c) {
  switch (c.kind) {
    case ui::DialogCall::Kind::Modal: return "form " + c.text.toStdString();
    case ui::DialogCall::Kind::Message: return "message " + c.text.toStdString();
    case ui::DialogCall::Kind::Confirm:
      return std::string("question ") + (c.defaultYes ? "(Enter: Sim) " : "(Enter: Nao) ") + c.text.toStdString();
    case ui::DialogCall::Kind::Input: return "prompt " + c.text.toStdString();
    default: return "other " + c.text.toStdString();
  }
}

class PercursoNaCasaDemo {
 public:
  explicit PercursoNaCasaDemo(Entrada entrada) : entrada_(entrada) {}
  virtual ~PercursoNaCasaDemo() = default;
  PercursoNaCasaDemo(const PercursoNaCasaDemo&) = delete;
  PercursoNaCasaDemo& operator=(const PercursoNaCasaDemo&) = delete;

  // The program on a fresh copy of `casa`, from its login to its end; false when the home could not be made or the
  // sale screen never opened (the failure is reported).
  bool Roda(CasaDemo& casa) {
    if (!casa.Renova()) {
      ADD_FAILURE() << "scripts/demo-home.sh failed";
      return false;
    }
    casa_ = &casa;
    AutoridadeDaCasa autoridade(casa.home);
    casa.ApontaParaPorta(autoridade.Porta());
    AntesDoPrograma(autoridade);
    setenv("MORVELA_HOME", casa.home.c_str(), 1);
    ui::resetTermination();
    impressos_.clear();
    print::report::SetSaidaDoPrograma(std::make_shared<SemPapel>(impressos_));
    {
      ui::ScopedDialogs escopo{script_};
      Arma();
      casa.ExecutaOPrograma(&programa_);
    }
    programa_ = app::ProgramaLigado{};
    autoridade.duplo.Parar();
    print::report::SetSaidaDoPrograma(nullptr);
    unsetenv("MORVELA_HOME");
    ui::resetTermination();
    EXPECT_TRUE(vendeu_) << NomeDa(entrada_) << ": the sale screen never opened";
    return vendeu_;
  }

 protected:
  // The sale screen, once the login and the master-data load are done: the test's steps.
  virtual void NaVenda(sale::TfrmPDV& pdv) = 0;
  // The tax authority's double of the run, before the program starts (a test may stop it: the terminal starts
  // offline).
  virtual void AntesDoPrograma(AutoridadeDaCasa& /*autoridade*/) {}
  // Any other form; by default closed as the operator would leave it.
  virtual void NaTela(QDialog& f, const std::string& /*classe*/) { f.reject(); }
  // A login after the first: a supervisor's authorisation. True: the administrator authorises; false: the login is
  // closed.
  virtual bool AutorizaSupervisor() { return true; }

  // The action by this run's way in.
  void Aciona(QWidget& janela, QPushButton* botao, int tecla, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    testsupport::Aciona(entrada_, janela, botao, tecla, mods);
  }

  // The dialog calls since the `desde`th, as the cashier saw them.
  std::vector<std::string> Dialogos(std::size_t desde) const {
    std::vector<std::string> r;
    const auto& calls = script_.calls();
    for (std::size_t i = desde; i < calls.size(); ++i) r.push_back(Descreve(calls[i]));
    return r;
  }

  Entrada entrada_;
  CasaDemo* casa_ = nullptr;
  ui::ScriptedDialogs script_;
  // What the wiring made for this run (the sale form's NFC-e wiring: programa_.emissao), once the form is made.
  app::ProgramaLigado programa_;
  // The title of each report printed or previewed, in order (a DANFCe's is its note's file name, "<key>-nfe.xml";
  // the demo home previews the sale's DANFCe).
  std::vector<std::string> impressos_;

 private:
  // Every printout and preview is taken and dropped; its title is kept.
  class SemPapel : public print::report::SaidaRelatorios {
   public:
    explicit SemPapel(std::vector<std::string>& titulos) : titulos_(titulos) {}
    void Imprimir(const print::report::Relatorio& r, const std::string&, int) override {
      titulos_.push_back(r.Titulo());
    }
    void Visualizar(const print::report::Relatorio& r, const std::string&) override { titulos_.push_back(r.Titulo()); }

   private:
    std::vector<std::string>& titulos_;
  };

  // One handler always waits; it hands each form to the rule for its class.
  void Arma() {
    script_.onModal([this](QDialog& f) {
      Arma();
      Despacha(f);
    });
  }

  void Despacha(QDialog& f) {
    const std::string classe = ClasseDe(f);
    if (classe == "TFRM_acesso" && (!entrou_ || AutorizaSupervisor())) {
      const bool caixa = !entrou_;
      entrou_ = true;
      Digita(f, caixa ? "CAIXA" : "ADMIN");
      Tecla(f, Qt::Key_Return);
      Digita(f, caixa ? "1234" : "ADMIN");
      Tecla(f, Qt::Key_Return);
      return;
    }
    if (classe == "TFRM_Carga_tabelas") {
      auto& carga = dynamic_cast<backoffice::TFRM_Carga_tabelas&>(f);
      if (carga.FormShow()) carga.Gravar_Produtos();
      return;
    }
    if (classe == "TfrmPDV") {
      vendeu_ = true;
      NaVenda(dynamic_cast<sale::TfrmPDV&>(f));
      return;
    }
    NaTela(f, classe);
  }

  bool entrou_ = false;  // the cashier's login is done
  bool vendeu_ = false;  // the sale screen opened
};

}  // namespace morvela::testsupport
