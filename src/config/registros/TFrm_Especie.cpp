/*
 * Edits the payment kinds held by modelo_ and moves through them by grid row or by the four
 * navigation buttons. Handlers change the model and call exibe(), which redraws all controls from
 * it. The combo box and the check box write to the model as soon as the operator changes them,
 * while the name is copied only when saving. exibindo_ marks a redraw in progress, so signals
 * raised by filling the controls do not come back as edits.
 */
#include "config/registros/TFrm_Especie.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/registro/BotoesRegistro.h"
#include "platform/registro/PassoProtegido.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"

namespace morvela::config {

TFrm_Especie::TFrm_Especie(db::Database& banco, LogRegistro log, QWidget* owner)
    : ui::Form(owner), modelo_(banco), log_(std::move(log)) {
  setObjectName("Frm_Especie");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Tabela Espécie"));

  DBEdit_Codigo = ui::newLineEdit(this, "DBEdit_Codigo");
  DBEdit_Codigo->setEnabled(false);
  DBEdit_Especie = ui::newLineEdit(this, "DBEdit_Especie");
  DBEdit_Especie->setMaxLength(static_cast<int>(kTamanhoNomeEspecie));
  DBEdit_Especie->setEnabled(false);
  DBLookupComboBox_Xml = new QComboBox(this);
  DBLookupComboBox_Xml->setObjectName("DBLookupComboBox_Xml");
  DBLookupComboBox_Xml->setEnabled(false);
  // Clearing and refilling the combo in exibe() moves its index to -1 and then to 0. Without the
  // exibindo_ test those values would reach EscolheMeio as choices. No exibe() follows a real
  // choice, because it would put the model's name back over a name still being typed.
  connect(DBLookupComboBox_Xml, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (!exibindo_) modelo_.EscolheMeio(i);
  });
  DBCheckBox_Ativa = new QCheckBox(QString::fromUtf8("Utiliza na tela de pagamento"), this);
  DBCheckBox_Ativa->setObjectName("DBCheckBox_Ativa");
  DBCheckBox_Ativa->setEnabled(false);
  // toggled also fires when exibe() calls setChecked, hence the same guard; only the operator's
  // own click reaches DefineAtiva.
  connect(DBCheckBox_Ativa, &QCheckBox::toggled, this, [this](bool marcado) {
    if (!exibindo_) modelo_.DefineAtiva(marcado);
  });

  DBGrid1 = ui::newRowGrid(this, "DBGrid1", {"Código", "Finalizador Cliente", "Forma XML", "Cód. XML", "ATIVA"});
  // Reacts to a change of row only; redraws and moves between columns of the current row are
  // ignored.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
    if (exibindo_ || linha == modelo_.Atual()) return;
    modelo_.Seleciona(linha);
    exibe();
  });

  Btn_Novo = BotaoRegistro(this, "Btn_Novo", "Novo", [this] { Btn_NovoClick(); });
  Btn_Editar = BotaoRegistro(this, "Btn_Editar", "Editar", [this] { Btn_EditarClick(); });
  Btn_Gravar = BotaoRegistro(this, "Btn_Gravar", "Gravar", [this] { Btn_GravarClick(); });
  Btn_Cancelar = BotaoRegistro(this, "Btn_Cancelar", "Cancelar", [this] { Btn_CancelarClick(); });
  // Kinds are not deleted (the cash rows of past sales carry their codes): always disabled.
  Btn_Excluir = BotaoRegistro(this, "Btn_Excluir", "Excluir", [] {});
  Btn_Sair = BotaoRegistro(this, "Btn_Sair", "Sair - Esc", [this] { reject(); });
  // The four navigation buttons differ only in the model step they hand to move().
  Btn_Primeiro = BotaoRegistro(this, "Btn_Primeiro", "Prim. Reg", [this] { move(&ModeloTabelaEspecie::Primeiro); });
  Btn_Voltar = BotaoRegistro(this, "Btn_Voltar", "Voltar", [this] { move(&ModeloTabelaEspecie::Anterior); });
  Btn_Avancar = BotaoRegistro(this, "Btn_Avancar", "Avançar", [this] { move(&ModeloTabelaEspecie::Proximo); });
  Btn_Ultimo = BotaoRegistro(this, "Btn_Ultimo", "Ùlt. reg", [this] { move(&ModeloTabelaEspecie::Ultimo); });

  auto* campos = new QGridLayout;
  int linha = 0;
  for (const auto& [rotulo, w] :
       std::initializer_list<std::pair<const char*, QWidget*>>{{"Código", DBEdit_Codigo},
                                                               {"Nome Finalizador", DBEdit_Especie},
                                                               {"Nome Finalizador no XML", DBLookupComboBox_Xml}}) {
    // The label uses linha before the next statement advances it, so both share a row. After the
    // three pairs linha is 3, which is the row the check box takes below.
    campos->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, 0);
    campos->addWidget(w, linha++, 1);
  }
  campos->addWidget(DBCheckBox_Ativa, linha, 1);
  auto* navegacao = new QHBoxLayout;
  for (QPushButton* b : {Btn_Primeiro, Btn_Voltar, Btn_Avancar, Btn_Ultimo}) navegacao->addWidget(b);
  auto* botoes = new QHBoxLayout;
  for (QPushButton* b : {Btn_Novo, Btn_Editar, Btn_Gravar, Btn_Cancelar, Btn_Excluir, Btn_Sair}) botoes->addWidget(b);
  auto* l = new QVBoxLayout(this);
  l->addLayout(campos);
  l->addWidget(DBGrid1, 1);
  l->addLayout(navegacao);
  l->addLayout(botoes);
  resize(860, 560);
  setKeyPreview(true);
}

TFrm_Especie::~TFrm_Especie() = default;

// Esc goes through Btn_Sair->click(), which does nothing while that button is disabled, so the key
// obeys the same rule as the button. It is reported as handled either way.
bool TFrm_Especie::previewKey(QKeyEvent& e) {
  if (e.key() == Qt::Key_Escape) {
    Btn_Sair->click();
    return true;
  }
  return ui::Form::previewKey(e);
}

void TFrm_Especie::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (aberto_) return;
  // Set before the opening, so a failure is not repeated each time the window is shown again.
  aberto_ = true;
  registro::PassoProtegido(log_, "Erro PDV 22810 - Tabela Espécie - Falha ao abrir as espécies! ",
                           [this] { modelo_.Abre(); });
  exibe();
  // Done after exibe(), which decides whether the grid is enabled and can take the focus.
  DBGrid1->setFocus();
}

void TFrm_Especie::exibe() {
  // Stays true until the last line; a return added in between would leave the grid, combo and
  // check box ignoring the operator.
  exibindo_ = true;
  const auto& linhas = modelo_.Linhas();
  DBGrid1->setRowCount(static_cast<int>(linhas.size()));
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
    const Especie& x = linhas[static_cast<std::size_t>(i)];
    // These five values follow the order of the grid's headings in the constructor. A new column
    // needs a heading, a value here and a higher limit in the loop below.
    const QString colunas[] = {QString::number(x.Codigo), ui::toQString(x.Nome), ui::toQString(x.FormaXml),
                               ui::toQString(x.TPag), x.Ativa ? "S" : "N"};
    for (int j = 0; j < 5; ++j) DBGrid1->setItem(i, j, new QTableWidgetItem(colunas[j]));
  }
  if (modelo_.Atual() >= 0) DBGrid1->setCurrentCell(modelo_.Atual(), 0);

  const Especie& e = modelo_.Atualizada();
  DBEdit_Codigo->setText(e.Codigo ? QString::number(e.Codigo) : QString());
  DBEdit_Especie->setText(ui::toQString(e.Nome));
  DBLookupComboBox_Xml->clear();
  for (const MeioPagamentoXml& m : modelo_.Meios()) DBLookupComboBox_Xml->addItem(ui::toQString(m.FormaXml));
  // Comes after the items are added, because the index counts positions in the Meios() list just
  // loaded. An index of -1 shows no choice.
  DBLookupComboBox_Xml->setCurrentIndex(modelo_.MeioAtual());
  DBCheckBox_Ativa->setChecked(e.Ativa);

  const bool editando = modelo_.Estado() != EstadoRegistro::Navegando;
  DBEdit_Especie->setEnabled(editando);
  DBCheckBox_Ativa->setEnabled(editando);
  // The combo has its own rule in the model and does not simply follow editando.
  DBLookupComboBox_Xml->setEnabled(modelo_.MeioEditavel());
  DBGrid1->setEnabled(modelo_.Pode(AcaoRegistro::Mover));
  // Besides the right to move, the two ends are passed, so that stepping back from the first
  // record or on from the last can be ruled out.
  registro::HabilitaNavegacao({Btn_Primeiro, Btn_Voltar, Btn_Avancar, Btn_Ultimo}, modelo_.Pode(AcaoRegistro::Mover),
                              modelo_.NoInicio(), modelo_.NoFim());
  registro::HabilitaBotoes({Btn_Novo, Btn_Editar, Btn_Excluir, Btn_Gravar, Btn_Cancelar, Btn_Sair},
                           [this](AcaoRegistro a) { return modelo_.Pode(a); });
  exibindo_ = false;
}

// Applies one of the model's parameterless steps and redraws. Within this class the name hides
// QWidget::move, so positioning the window needs the qualified name.
void TFrm_Especie::move(void (ModeloTabelaEspecie::*passo)()) {
  (modelo_.*passo)();
  exibe();
}

void TFrm_Especie::Btn_NovoClick() {
  modelo_.Novo();
  exibe();
  // exibe() has to enable the field first. The focus is set here and not in exibe(), so a redraw
  // after a refused save does not move it.
  DBEdit_Especie->setFocus();
}

void TFrm_Especie::Btn_EditarClick() {
  modelo_.Editar();
  exibe();
  DBEdit_Especie->setFocus();
}

void TFrm_Especie::Btn_GravarClick() {
  if (!modelo_.Pode(AcaoRegistro::Gravar)) return;
  // Copied before the save because exibe() rewrites the field from the model: after a refusal or a
  // failure the operator sees the typed name again, provided the model kept it.
  modelo_.Atualizada().Nome = DBEdit_Especie->text().toStdString();
  RespostaRegistro r;
  // A failed save keeps the kind in editing, so what was typed is not lost.
  const bool gravou =
      registro::PassoProtegido(log_, "Erro 01 - Ocorreu um erro ao Gravar Tabela!", [&] { r = modelo_.Grava(); });
  // A failed step leaves r as it was created, so the answer is looked at only when gravou is true.
  if (gravou && !r.Aceita()) ui::dialogs().message(ui::toQString(r.recusa), {}, ui::MessageKind::Warning);
  exibe();
}

void TFrm_Especie::Btn_CancelarClick() {
  modelo_.Cancela();
  exibe();
}

}  // namespace morvela::config
