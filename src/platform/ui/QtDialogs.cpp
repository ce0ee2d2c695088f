#include "platform/ui/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace morvela::ui {

namespace {
QWidget* activeParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

QString titleOr(const QString& title) { return title.isEmpty() ? defaultTitle() : title; }
}  // namespace

void QtDialogs::message(const QString& text, const QString& title, MessageKind kind) {
  QMessageBox::Icon icon = QMessageBox::Information;
  if (kind == MessageKind::Warning)
    icon = QMessageBox::Warning;
  else if (kind == MessageKind::Error)
    icon = QMessageBox::Critical;
  QMessageBox box(icon, titleOr(title), text, QMessageBox::Ok, activeParent());
  box.exec();
}

bool QtDialogs::confirm(const QString& text, const QString& title, bool defaultYes) {
  QMessageBox box(QMessageBox::Question, titleOr(title), text, QMessageBox::Yes | QMessageBox::No, activeParent());
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
  box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::input(const QString& title, const QString& prompt, const QString& initial,
                                        bool secret) {
  bool ok = false;
  const QString text = QInputDialog::getText(activeParent(), titleOr(title), prompt,
                                             secret ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
  if (!ok) return std::nullopt;
  return text;
}

int QtDialogs::choose(const QString& title, const QString& prompt, const QStringList& options, int initial) {
  bool ok = false;
  const QString picked = QInputDialog::getItem(activeParent(), titleOr(title), prompt, options, initial, false, &ok);
  if (!ok) return -1;
  return static_cast<int>(options.indexOf(picked));
}

std::optional<QString> QtDialogs::chooseFolder(const QString& title, const QString& start) {
  const QString pasta = QFileDialog::getExistingDirectory(activeParent(), titleOr(title), start);
  if (pasta.isEmpty()) return std::nullopt;
  return pasta;
}

std::optional<QString> QtDialogs::chooseFile(const QString& title, const QString& start, const QString& filter) {
  const QString arquivo = QFileDialog::getOpenFileName(activeParent(), titleOr(title), start, filter);
  if (arquivo.isEmpty()) return std::nullopt;
  return arquivo;
}

int QtDialogs::showModal(QDialog& form) { return form.exec(); }

}  // namespace morvela::ui
