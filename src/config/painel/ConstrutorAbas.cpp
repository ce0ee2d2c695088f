/*
 * Builds the panel's tabs as scrolling pages of two form columns and fills them with controls tied
 * to settings. A control factory creates its widget under Atual(), connects the operator's edits
 * to the bound field, and adds to the panel's renderizadores_ a closure that copies the field back
 * into the widget; Linha() then places it in the layout form() picks. Aba() has to run first,
 * because the rest works on the page, column and group it sets. Bound fields are held by
 * reference, so they must outlive the controls and those closures.
 */
#include "config/painel/ConstrutorAbas.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

#include "config/ConfigIniSettings.h"
#include "config/painel/TfrmPainelConfiguracoes.h"
#include "platform/ui/QtText.h"

namespace morvela::config::painel {

// Replaces the page and both column layouts, so later rows go to this tab and earlier tabs can no
// longer be reached through the builder. The inner page is returned, not the scroll area that
// holds it.
QWidget* ConstrutorAbas::Aba(const QString& titulo) {
  auto* rolagem = new QScrollArea(p_.PageControl);
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  aba_ = new QWidget(rolagem);
  grade_ = new QGridLayout(aba_);
  for (int i = 0; i < 2; ++i) {
    colunas_[i] = new QFormLayout;
    colunas_[i]->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    grade_->addLayout(colunas_[i], 0, i, Qt::AlignTop);
  }
  // Row 1 stays empty and takes the spare height, which keeps the columns in row 0 from spreading
  // down a tall page.
  grade_->setRowStretch(1, 1);
  rolagem->setWidget(aba_);
  p_.PageControl->addTab(rolagem, titulo);
  coluna_ = 0;
  grupo_ = nullptr;
  return aba_;
}

// Indexes colunas_ without a check, so c must be 0 or 1. An open group is left as well; otherwise
// rows would keep going into it.
void ConstrutorAbas::Coluna(int c) {
  coluna_ = c;
  grupo_ = nullptr;
}

// The group is added to the current column even when another group is open, so groups follow one
// another and do not nest.
QWidget* ConstrutorAbas::Grupo(const char* nome, const QString& titulo) {
  auto* g = new QGroupBox(titulo, aba_);
  g->setObjectName(nome);
  grupo_ = new QFormLayout(g);
  grupoWidget_ = g;
  colunas_[coluna_]->addRow(g);
  return g;
}

void ConstrutorAbas::FimGrupo() { grupo_ = nullptr; }

QWidget* ConstrutorAbas::Atual() { return grupo_ ? grupoWidget_ : aba_; }

QFormLayout* ConstrutorAbas::form() { return grupo_ ? grupo_ : colunas_[coluna_]; }

// Without a label the widget spans both the label and field sides of the row.
void ConstrutorAbas::Linha(QWidget* w, const QString& rotulo) {
  if (rotulo.isEmpty())
    form()->addRow(w);
  else
    form()->addRow(rotulo, w);
}

QLineEdit* ConstrutorAbas::Texto(const char* nome, const QString& rotulo, std::string& campo, bool segredo) {
  auto* e = new QLineEdit(Atual());
  e->setObjectName(nome);
  if (segredo) e->setEchoMode(QLineEdit::Password);
  e->installEventFilter(&p_);
  SegueOFiltro(e);
  // textEdited fires for the operator's edits and not for setText, so rendering does not write
  // back into the field.
  QObject::connect(e, &QLineEdit::textEdited, e, [&campo](const QString& t) { campo = t.toStdString(); });
  p_.renderizadores_.push_back([e, &campo] {
    const QString t = ui::toQString(campo);
    // Setting an equal text again would still move the cursor to the end, so it is skipped.
    if (e->text() != t) e->setText(t);
  });
  Linha(e, rotulo);
  return e;
}

QLineEdit* ConstrutorAbas::Inteiro(const char* nome, const QString& rotulo, int& campo) {
  auto* e = new QLineEdit(Atual());
  e->setObjectName(nome);
  e->installEventFilter(&p_);
  SegueOFiltro(e);
  QObject::connect(e, &QLineEdit::textEdited, e, [&campo](const QString& t) {
    bool ok = false;
    const int v = t.toInt(&ok);
    // Text that is not an int leaves the field at its last good value: clearing an edit that held
    // 12 keeps 12.
    if (ok) campo = v;
  });
  p_.renderizadores_.push_back([e, &campo] {
    const QString t = QString::number(campo);
    // An edit with focus is left alone, otherwise a render in mid-typing would put the 12 back
    // over the cleared text.
    if (e->text() != t && !e->hasFocus()) e->setText(t);
  });
  Linha(e, rotulo);
  return e;
}

QCheckBox* ConstrutorAbas::Marca(const char* nome, const QString& rotulo, bool& campo,
                                 std::function<void(bool)> clique) {
  auto* c = new QCheckBox(rotulo, Atual());
  c->setObjectName(nome);
  // A given clique replaces the plain assignment, so it has to update the field itself. The panel
  // is captured by pointer instead of this, so the builder need not outlive the controls.
  QObject::connect(c, &QCheckBox::clicked, c, [p = &p_, &campo, clique](bool marcado) {
    if (clique)
      clique(marcado);
    else
      campo = marcado;
    // Rendering again shows other settings the clique may have changed, and resets the box if the
    // field did not take the click.
    p->Renderiza();
  });
  p_.renderizadores_.push_back([c, &campo] {
    if (c->isChecked() != campo) c->setChecked(campo);
  });
  Linha(c);
  return c;
}

QComboBox* ConstrutorAbas::Lista(const char* nome, const QString& rotulo, const QStringList& itens, int& campo,
                                 std::function<void(int)> escolha) {
  auto* c = new QComboBox(Atual());
  c->setObjectName(nome);
  c->addItems(itens);
  QObject::connect(c, &QComboBox::activated, c, [p = &p_, &campo, escolha](int i) {
    if (escolha)
      escolha(i);
    else
      campo = i;
    p->Renderiza();
  });
  p_.renderizadores_.push_back([c, &campo] {
    // An index past the list selects nothing: with 3 items and a field of 5 the combo goes to -1,
    // while the field keeps 5 until the operator chooses.
    if (c->currentIndex() != campo) c->setCurrentIndex(campo < c->count() ? campo : -1);
  });
  Linha(c, rotulo);
  return c;
}

QComboBox* ConstrutorAbas::Lista(const char* nome, const QString& rotulo, ComboState& campo) {
  auto* c = new QComboBox(Atual());
  c->setObjectName(nome);
  QObject::connect(c, &QComboBox::activated, c, [&campo](int i) { campo.ItemIndex = i; });
  p_.renderizadores_.push_back([c, &campo] {
    QStringList itens;
    for (const auto& i : campo.Items) itens << ui::toQString(i);
    QStringList atuais;
    for (int i = 0; i < c->count(); ++i) atuais << c->itemText(i);
    // The list is rebuilt when its texts differ from the state's, so items loaded later appear at
    // the next render.
    if (atuais != itens) {
      c->clear();
      c->addItems(itens);
    }
    // Must follow the rebuild, since filling an empty combo selects its first item by itself.
    if (c->currentIndex() != campo.ItemIndex) c->setCurrentIndex(campo.ItemIndex);
  });
  Linha(c, rotulo);
  return c;
}

void ConstrutorAbas::Opcoes(const char* nome, const QString& rotulo, const QStringList& itens, int& campo) {
  auto* g = new QGroupBox(rotulo, Atual());
  g->setObjectName(nome);
  auto* l = new QHBoxLayout(g);
  auto* grupo = new QButtonGroup(g);
  for (int i = 0; i < itens.size(); ++i) {
    auto* r = new QRadioButton(itens[i], g);
    // The button's id is its position in itens, which is the number stored in the field.
    grupo->addButton(r, i);
    l->addWidget(r);
  }
  QObject::connect(grupo, &QButtonGroup::idClicked, g, [&campo](int id) { campo = id; });
  p_.renderizadores_.push_back([grupo, &campo] {
    if (QAbstractButton* b = grupo->button(campo)) {
      if (!b->isChecked()) b->setChecked(true);
    } else if (QAbstractButton* marcado = grupo->checkedButton()) {
      // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for a
      // moment when the field matches no button, such as 3 with ids 0 to 2.
      grupo->setExclusive(false);
      marcado->setChecked(false);
      grupo->setExclusive(true);
    }
  });
  Linha(g);
}

QPushButton* ConstrutorAbas::Botao(const char* nome, const QString& legenda, std::function<void()> clique) {
  auto* b = new QPushButton(legenda, Atual());
  b->setObjectName(nome);
  // Keeps Enter in an edit from pressing this button when the panel is a dialog.
  b->setAutoDefault(false);
  // Called without a test for empty, so clique must hold a function.
  QObject::connect(b, &QPushButton::clicked, b, [clique] { clique(); });
  Linha(b);
  return b;
}

QLineEdit* ConstrutorAbas::TextoComBotao(const char* nome, const QString& rotulo, std::string& campo,
                                         const char* nomeBotao, std::function<void()> clique) {
  auto* linha = new QWidget(Atual());
  auto* l = new QHBoxLayout(linha);
  l->setContentsMargins(0, 0, 0, 0);
  auto* e = new QLineEdit(linha);
  e->setObjectName(nome);
  e->installEventFilter(&p_);
  SegueOFiltro(e);
  QObject::connect(e, &QLineEdit::textEdited, e, [&campo](const QString& t) { campo = t.toStdString(); });
  p_.renderizadores_.push_back([e, &campo] {
    const QString t = ui::toQString(campo);
    if (e->text() != t) e->setText(t);
  });
  auto* b = new QPushButton("...", linha);
  b->setObjectName(nomeBotao);
  b->setAutoDefault(false);
  b->setMaximumWidth(32);
  QObject::connect(b, &QPushButton::clicked, b, [p = &p_, clique] {
    // The clique changes the setting, not the edit; the render after it brings the new text into
    // view.
    clique();
    p->Renderiza();
  });
  l->addWidget(e);
  l->addWidget(b);
  Linha(linha, rotulo);
  return e;
}

}  // namespace morvela::config::painel
