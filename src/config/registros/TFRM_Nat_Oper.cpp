/*
 * Keeps a small edit form in step with modelo_. The button handlers change the model and then call
 * exibe(), which refills the grid, the fields and the enabled state of the controls from it. The
 * description travels the other way only in Btn_GravarClick, just before the save. Opening, saving
 * and deleting run inside PassoProtegido with the form's log_. A refusal comes back in a
 * RespostaRegistro and is shown as a warning.
 */
#include "config/registros/TFRM_Nat_Oper.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/registro/BotoesRegistro.h"
#include "platform/registro/PassoProtegido.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"

namespace morvela::config {

TFRM_Nat_Oper::TFRM_Nat_Oper(db::Database& banco, LogRegistro log, QWidget* owner)
    : ui::Form(owner), modelo_(banco), log_(std::move(log)) {
  setObjectName("FRM_Nat_Oper");
  setWindowTitle(QString::fromUtf8("Natureza Operação"));

  DBEdit_Codigo = ui::newLineEdit(this, "DBEdit_Codigo");
  DBEdit_Codigo->setEnabled(false);
  DBEdit_Descricao = ui::newLineEdit(this, "DBEdit_Descricao");
  DBEdit_Descricao->setMaxLength(static_cast<int>(kTamanhoDescricaoNatureza));
  DBEdit_Descricao->setEnabled(false);
  ui::forceUpperCase(DBEdit_Descricao);

  DBGrid1 = ui::newRowGrid(this, "DBGrid1", {"Código", "Descrição"});
  // The signal also fires while exibe() fills the grid, and exibindo_ keeps that from re-entering
  // exibe(). A move to another column of the same row changes nothing, so it is dropped too.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
    if (exibindo_ || linha == modelo_.Atual()) return;
    modelo_.Seleciona(linha);
    exibe();
  });

  Btn_Novo = BotaoRegistro(this, "Btn_Novo", "&Novo", [this] { Btn_NovoClick(); });
  Btn_Editar = BotaoRegistro(this, "Btn_Editar", "&Editar", [this] { Btn_EditarClick(); });
  Btn_Excluir = BotaoRegistro(this, "Btn_Excluir", "&Excluir", [this] { Btn_ExcluirClick(); });
  Btn_Gravar = BotaoRegistro(this, "Btn_Gravar", "&Gravar", [this] { Btn_GravarClick(); });
  Btn_Cancelar = BotaoRegistro(this, "Btn_Cancelar", "&Cancelar", [this] { Btn_CancelarClick(); });
  Btn_Sair = BotaoRegistro(this, "Btn_Sair", "&Sair", [this] { reject(); });

  auto* campos = new QGridLayout;
  campos->addWidget(new QLabel(QString::fromUtf8("Código"), this), 0, 0);
  campos->addWidget(DBEdit_Codigo, 0, 1);
  campos->addWidget(new QLabel(QString::fromUtf8("Descrição"), this), 1, 0);
  campos->addWidget(DBEdit_Descricao, 1, 1);
  auto* botoes = new QHBoxLayout;
  for (QPushButton* b : {Btn_Novo, Btn_Editar, Btn_Excluir, Btn_Gravar, Btn_Cancelar, Btn_Sair}) botoes->addWidget(b);
  auto* l = new QVBoxLayout(this);
  l->addLayout(campos);
  l->addWidget(DBGrid1, 1);
  l->addLayout(botoes);
  resize(620, 480);
}

TFRM_Nat_Oper::~TFRM_Nat_Oper() = default;

// The rows are read on the first show, not in the constructor. aberto_ is set before the attempt,
// so later shows neither reload the list nor repeat an opening that failed.
void TFRM_Nat_Oper::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (aberto_) return;
  aberto_ = true;
  registro::PassoProtegido(log_, "Erro PDV 22800 - Natureza Operação - Falha ao abrir as naturezas de operação! ",
                           [this] { modelo_.Abre(); });
  // Runs after a failed opening as well, so the controls still match whatever the model holds.
  exibe();
}

// Redraws everything from the model, so any text not yet copied into the model is overwritten
// here.
void TFRM_Nat_Oper::exibe() {
  exibindo_ = true;
  const auto& linhas = modelo_.Linhas();
  DBGrid1->setRowCount(static_cast<int>(linhas.size()));
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
    const NaturezaOperacao& n = linhas[static_cast<std::size_t>(i)];
    // The table owns its items: setItem deletes the one it replaces, so refilling on each call
    // does not pile them up.
    DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(n.Codigo)));
    DBGrid1->setItem(i, 1, new QTableWidgetItem(ui::toQString(n.Descricao)));
  }
  // A negative Atual() means there is no current row to select.
  if (modelo_.Atual() >= 0) DBGrid1->setCurrentCell(modelo_.Atual(), 0);
  const NaturezaOperacao& n = modelo_.Natureza();
  // Code 0 is shown as an empty field, code 12 as "12".
  DBEdit_Codigo->setText(n.Codigo ? QString::number(n.Codigo) : QString());
  DBEdit_Descricao->setText(ui::toQString(n.Descricao));

  // Every state other than Navegando counts as editing, so a new row and a changed one open the
  // same field.
  const bool editando = modelo_.Estado() != EstadoRegistro::Navegando;
  DBEdit_Descricao->setEnabled(editando);
  DBGrid1->setEnabled(modelo_.Pode(AcaoRegistro::Mover));
  // The buttons are passed by position, in the same order as in TFrm_Especie, whatever their order
  // on the screen.
  registro::HabilitaBotoes({Btn_Novo, Btn_Editar, Btn_Excluir, Btn_Gravar, Btn_Cancelar, Btn_Sair},
                           [this](AcaoRegistro a) { return modelo_.Pode(a); });
  // Must follow the setEnabled above, since a disabled field cannot take the focus.
  if (editando) DBEdit_Descricao->setFocus();
  exibindo_ = false;
}

void TFRM_Nat_Oper::Btn_NovoClick() {
  modelo_.Novo();
  exibe();
}

void TFRM_Nat_Oper::Btn_EditarClick() {
  modelo_.Editar();
  exibe();
}

void TFRM_Nat_Oper::Btn_GravarClick() {
  // The handler is public and can be called without the button, so the model's rule is asked
  // again.
  if (!modelo_.Pode(AcaoRegistro::Gravar)) return;
  modelo_.Natureza().Descricao = DBEdit_Descricao->text().toStdString();
  RespostaRegistro r;
  const bool gravou =
      registro::PassoProtegido(log_, "Erro PDV 22801 - Natureza Operação - Falha ao gravar a natureza de operação! ",
                               [&] { r = modelo_.Grava(); });
  // r is filled only when Grava() returns, so it is read only if the protected step went through.
  if (gravou && !r.Aceita()) ui::dialogs().message(ui::toQString(r.recusa), {}, ui::MessageKind::Warning);
  exibe();
}

void TFRM_Nat_Oper::Btn_CancelarClick() {
  // The typed description has not been copied by this click, and exibe() replaces it with the
  // model's text.
  modelo_.Cancela();
  exibe();
}

void TFRM_Nat_Oper::Btn_ExcluirClick() {
  if (!modelo_.Pode(AcaoRegistro::Excluir)) return;
  if (!ui::Confirma(QString::fromUtf8("Tem certeza que deseja excluir esta Natureza de Operação?"),
                    ui::RespostaPadrao::Nao))
    return;
  RespostaRegistro r;
  const bool passou =
      registro::PassoProtegido(log_, "Erro PDV 22802 - Natureza Operação - Falha ao excluir a natureza de operação! ",
                               [&] { r = modelo_.Exclui(); });
  if (passou && !r.Aceita()) {
    // log_ may be empty, so it is tested before the call.
    if (log_) log_("23150 - Natureza Operação - Exclusão recusada: " + r.recusa);
    ui::dialogs().message(ui::toQString(r.recusa), {}, ui::MessageKind::Warning);
  }
  exibe();
}

}  // namespace morvela::config
