#pragma once
// The panel's date edits take "dd/mm/aaaa" only: a key that does not fit the form, or that would complete a day
// that does not exist ("99/99/9999", "31/02/2026"), is not taken.
//
// Include as: #include "config/painel/ValidadorData.h"

#include <QValidator>

#include "config/DataConfiguracao.h"

namespace morvela::config {

class ValidadorData : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& texto, int&) const override {
    switch (AvaliaDigitacaoData(texto.toStdString())) {
      case DigitacaoData::Aceita: return Acceptable;
      case DigitacaoData::Incompleta: return Intermediate;
      case DigitacaoData::Recusada: break;
    }
    return Invalid;
  }
};

}  // namespace morvela::config
