/*
 * Builds the register forms' controls with their settings applied, and moves texts and dates
 * between them and the database types. The date functions share one convention: NovaData fixes the
 * minimum date, MostraData sets it for a missing value and DataMostrada turns it back into
 * nullopt, so the three must change together.
 */
#include "platform/registro/CamposDoCadastro.h"

#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

#include "platform/ui/DatasQt.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"

#include "platform/types/Clock.h"

namespace morvela::registro {

using ui::DeQDate;
using ui::ParaQDate;

QLineEdit* NovaEdicao(QWidget* dono, const char* nome, int tamanho, const char* aceita, bool maiusculas) {
  QLineEdit* e = ui::newLineEdit(dono, nome);
  e->setMaxLength(tamanho);
  // The edit is the validator's parent, so the validator is deleted along with it.
  if (aceita) e->setValidator(new QRegularExpressionValidator(QRegularExpression(aceita), e));
  if (maiusculas) ui::forceUpperCase(e);
  return e;
}

QPushButton* NovoBotao(QWidget* dono, const char* nome, const char* texto) {
  QPushButton* b = ui::newFKeyButton(dono, nome, QString::fromUtf8(texto));
  // Inside a dialog, Enter typed in a field could otherwise press this button.
  b->setAutoDefault(false);
  return b;
}

// Texts fill the columns from 0 on. The row must exist already, since setItem adds none; the grid
// owns the new items.
void PreencheLinha(QTableWidget* grade, int linha, std::initializer_list<std::string> textos) {
  int coluna = 0;
  for (const std::string& t : textos) grade->setItem(linha, coluna++, new QTableWidgetItem(ui::toQString(t)));
}

QDateEdit* NovaData(QWidget* dono, const char* nome) {
  auto* d = new QDateEdit(dono);
  d->setObjectName(nome);
  d->setDisplayFormat("dd/MM/yyyy");
  d->setCalendarPopup(true);
  d->setMinimumDate(QDate(1900, 1, 1));
  // Qt shows this text in place of the minimum date; a space, because an empty text turns that
  // off.
  d->setSpecialValueText(" ");
  d->setDate(d->minimumDate());
  return d;
}

void MostraData(QDateEdit* campo, std::optional<db::Date> data) {
  campo->setDate(data ? ParaQDate(*data) : campo->minimumDate());
}

std::optional<db::Date> DataMostrada(const QDateEdit* campo) {
  if (campo->date() == campo->minimumDate()) return std::nullopt;
  return DeQDate(campo->date());
}

std::string TextoData(db::Date data) { return ParaQDate(data).toString("dd/MM/yyyy").toStdString(); }

db::Date HojeDoSistema() {
  const clock::LocalTime agora = clock::LocalNow();
  return db::Date{std::chrono::year(agora.year), std::chrono::month(static_cast<unsigned>(agora.month)),
                  std::chrono::day(static_cast<unsigned>(agora.day))};
}

}  // namespace morvela::registro
