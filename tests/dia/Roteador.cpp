#include "tests/dia/Roteador.h"

#include <cxxabi.h>

#include <QLabel>
#include <QStringList>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace morvela::dia {

namespace {

// What the form showed: its title, or for a form without one (a borderless notice) the text of its visible labels.
std::string TextoDoForm(const QDialog& f) {
  if (!f.windowTitle().isEmpty()) return f.windowTitle().toStdString();
  QStringList textos;
  for (const QLabel* l : f.findChildren<QLabel*>())
    if (l->isVisibleTo(&f) && !l->text().isEmpty()) textos << l->text();
  return textos.join(" | ").toStdString();
}

}  // namespace

void Roteador::Arma() {
  script_.onModal([this](QDialog& f) {
    Arma();  // for the forms this one opens
    Despacha(f);
  });
}

void Roteador::Despacha(QDialog& f) {
  // The form's own class, also for forms that declare no meta-object of their own.
  int estado = 0;
  std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(typeid(f).name(), nullptr, nullptr, &estado),
                                              std::free);
  std::string classe = estado == 0 && nome ? nome.get() : f.metaObject()->className();
  if (const auto p = classe.rfind("::"); p != std::string::npos) classe = classe.substr(p + 2);
  for (int volta = 0; volta < 2; ++volta) {
    for (auto i = regras_.begin(); i != regras_.end(); ++i) {
      if (i->classe != classe || i->sempre != (volta == 1)) continue;
      Regra r = i->regra;
      if (!i->sempre) regras_.erase(i);
      r(f);
      return;
    }
  }
  inesperadas_.push_back("form " + classe + " \"" + TextoDoForm(f) + "\" closed unanswered");
  f.reject();
}

std::vector<std::string> Roteador::Sobras() {
  std::vector<std::string> r = std::move(inesperadas_);
  inesperadas_.clear();
  for (auto i = regras_.begin(); i != regras_.end();) {
    if (!i->sempre) {
      r.push_back("form " + i->classe + " expected, never shown");
      i = regras_.erase(i);
    } else {
      ++i;
    }
  }
  return r;
}

std::vector<std::string> Roteador::Mensagens() {
  std::vector<std::string> r;
  perguntas_.clear();
  for (const ui::DialogCall& c : script_.calls()) {
    if (c.kind == ui::DialogCall::Kind::Message) r.push_back(c.text.toStdString());
    if (c.kind == ui::DialogCall::Kind::Confirm || c.kind == ui::DialogCall::Kind::Input)
      perguntas_.push_back(c.text.toStdString() + (c.answered ? "" : " (unanswered)"));
  }
  // Everything scripted so far is done with: the calls, and answers nobody asked for. The router waits again.
  script_.clear();
  Arma();
  return r;
}

}  // namespace morvela::dia
