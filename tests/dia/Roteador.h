#pragma once
// The modal forms of a day, answered by the form that opens rather than by the order they were expected in: one
// handler always waits in the scripted dialogs and hands each form to the rule for its class. A rule is taken once
// or kept for the day; a form no rule knows is closed and noted, so an unexpected form never shifts the answers
// of the ones after it.
//
// Include as: #include "tests/dia/Roteador.h"

#include "platform/ui/ScriptedDialogs.h"

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

namespace morvela::dia {

class Roteador {
 public:
  using Regra = std::function<void(QDialog&)>;
  explicit Roteador(ui::ScriptedDialogs& script) : script_(script) { Arma(); }

  // The next form of class `classe` (its name without the namespace) goes to `regra`, once.
  void Uma(const std::string& classe, Regra regra) { regras_.push_back({classe, std::move(regra), false}); }
  // Every form of class `classe` goes to `regra` (after the one-time rules of that class).
  void Sempre(const std::string& classe, Regra regra) { regras_.push_back({classe, std::move(regra), true}); }
  // The one-time rules left unused (then dropped), and the forms no rule took since the last call.
  std::vector<std::string> Sobras();
  // The messages shown since the last call; the scripted answers left over are dropped.
  std::vector<std::string> Mensagens();
  // The questions asked since the last call, with the answer given.
  std::vector<std::string> Perguntas() const { return perguntas_; }
  // For the answers to questions (confirmations, typed values) an action expects.
  ui::ScriptedDialogs& Script() { return script_; }

 private:
  struct Entrada {
    std::string classe;
    Regra regra;
    bool sempre;
  };
  void Arma();
  void Despacha(QDialog& f);

  ui::ScriptedDialogs& script_;
  std::vector<Entrada> regras_;
  std::vector<std::string> inesperadas_, perguntas_;
};

}  // namespace morvela::dia
