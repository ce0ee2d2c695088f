/*
 * Shows the register of those authorised to receive the XML as a grid with an edit panel below it,
 * and turns clicks and keys into calls on the model. A button or a change of grid row calls the
 * model first, then exibe repaints the grid, the edits and the buttons from the model's state.
 * Text flows the other way in one place, where Btn_GravarClick copies the edits into the model's
 * record before saving it. The exibindo_ flag keeps a repaint from being taken for a row chosen by
 * the user.
 */
#include "config/empresa/TFrm_Autorizados_xml.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/registro/BotoesRegistro.h"
#include "platform/registro/CamposDoCadastro.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"

namespace morvela::config::empresa {

using registro::NovaEdicao;
using registro::NovoBotao;

// An empty hoje is replaced by registro::HojeDoSistema here, so Btn_NovoClick can call hoje_
// without testing it.
TFrm_Autorizados_xml::TFrm_Autorizados_xml(ModeloAutorizadosXml& modelo, std::function<db::Date()> hoje, QWidget* owner)
    : ui::Form(owner), modelo_(modelo), hoje_(hoje ? std::move(hoje) : registro::HojeDoSistema) {
  setObjectName("Frm_Autorizados_xml");
  setWindowTitle(QString::fromUtf8("Sistema PDV -  Autorizados para XML"));
  setKeyPreview(true);

  auto* titulo = ui::newLabel(this, "Lb_Titulo",
                              QString::fromUtf8("Autorizados para acesso ao XML junto à Receita Estadual  - SEFAZ RS"));
  QFont fonte = titulo->font();
  fonte.setBold(true);
  titulo->setFont(fonte);

  DBGrid1 = ui::newRowGrid(this, "DBGrid1", {"Cód.", "Data", "Nome", "CNPJ/CPF", "Fone"});
  // The signal also fires when exibe fills the grid or sets the current cell, and exibindo_ stops
  // that from calling exibe again. Moving between columns of one row gives linha == anterior and
  // is ignored; a grid left without a current cell gives -1, which is not a row to go to.
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
    if (exibindo_ || linha == anterior || linha < 0) return;
    modelo_.VaiPara(linha);
    exibe();
  });

  P_Autorizados_XML = new QWidget(this);
  P_Autorizados_XML->setObjectName("P_Autorizados_XML");
  Edt_Nome = NovaEdicao(P_Autorizados_XML, "Edt_Nome", 100);
  Edt_Fone = NovaEdicao(P_Autorizados_XML, "Edt_Fone", 14);
  // Digits and the usual separators; a CNPJ typed with them is stored without.
  Edt_CNPJCPF = NovaEdicao(P_Autorizados_XML, "Edt_CNPJCPF", 18, "[0-9A-Za-z./ -]*");
  auto* lp = new QGridLayout(P_Autorizados_XML);
  lp->addWidget(new QLabel("Nome", P_Autorizados_XML), 0, 0);
  lp->addWidget(Edt_Nome, 0, 1, 1, 3);
  lp->addWidget(new QLabel("Fone", P_Autorizados_XML), 1, 0);
  lp->addWidget(Edt_Fone, 1, 1);
  lp->addWidget(new QLabel("CNPJ / CPF", P_Autorizados_XML), 1, 2);
  lp->addWidget(Edt_CNPJCPF, 1, 3);

  Btn_Primeiro = NovoBotao(this, "Btn_Primeiro", "&Prim. Reg");
  Btn_Voltar = NovoBotao(this, "Btn_Voltar", "&Voltar");
  Btn_Avancar = NovoBotao(this, "Btn_Avancar", "&Avançar");
  Btn_Ultimo = NovoBotao(this, "Btn_Ultimo", "&Últ. Reg");
  Btn_Novo = NovoBotao(this, "Btn_Novo", "&Novo");
  Btn_Editar = NovoBotao(this, "Btn_Editar", "&Editar");
  Btn_Gravar = NovoBotao(this, "Btn_Gravar", "&Gravar");
  Btn_Cancelar = NovoBotao(this, "Btn_Cancelar", "&Cancelar");
  Btn_Excluir = NovoBotao(this, "Btn_Excluir", "E&xcluir");
  Btn_Sair = NovoBotao(this, "Btn_Sair", "&Sair");
  connect(Btn_Primeiro, &QPushButton::clicked, this, [this] { move(&ModeloAutorizadosXml::Primeiro); });
  connect(Btn_Voltar, &QPushButton::clicked, this, [this] { move(&ModeloAutorizadosXml::Anterior); });
  connect(Btn_Avancar, &QPushButton::clicked, this, [this] { move(&ModeloAutorizadosXml::Proximo); });
  connect(Btn_Ultimo, &QPushButton::clicked, this, [this] { move(&ModeloAutorizadosXml::Ultimo); });
  connect(Btn_Novo, &QPushButton::clicked, this, [this] { Btn_NovoClick(); });
  connect(Btn_Editar, &QPushButton::clicked, this, [this] { Btn_EditarClick(); });
  connect(Btn_Gravar, &QPushButton::clicked, this, [this] { Btn_GravarClick(); });
  connect(Btn_Cancelar, &QPushButton::clicked, this, [this] { Btn_CancelarClick(); });
  connect(Btn_Excluir, &QPushButton::clicked, this, [this] { Btn_ExcluirClick(); });
  connect(Btn_Sair, &QPushButton::clicked, this, [this] { Btn_SairClick(); });
  auto* navegacao = new QHBoxLayout;
  for (QPushButton* b : {Btn_Primeiro, Btn_Voltar, Btn_Avancar, Btn_Ultimo}) navegacao->addWidget(b);
  navegacao->addStretch();
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  for (QPushButton* b : {Btn_Novo, Btn_Editar, Btn_Gravar, Btn_Cancelar, Btn_Excluir, Btn_Sair}) botoes->addWidget(b);

  auto* l = new QVBoxLayout(this);
  l->addWidget(titulo);
  l->addWidget(DBGrid1, 1);
  l->addLayout(navegacao);
  l->addWidget(P_Autorizados_XML);
  l->addLayout(botoes);
  resize(760, 480);
}

// A window can be shown more than once, for instance when restored, so aberto_ limits Abre to the
// first time. A later show keeps the current row and any edit in progress.
void TFrm_Autorizados_xml::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (aberto_) return;
  aberto_ = true;
  modelo_.Abre();
  exibe();
  DBGrid1->setFocus();
}

// Rebuilds the whole view from the model. The flag must stay on until the last grid change, and an
// early return added in between would leave it on and make the grid deaf to row changes.
void TFrm_Autorizados_xml::exibe() {
  exibindo_ = true;
  const auto& lista = modelo_.Autorizados();
  DBGrid1->setRowCount(static_cast<int>(lista.size()));
  for (std::size_t i = 0; i < lista.size(); ++i) {
    const Autorizado& a = lista[i];
    // The number and the date are optional in the record; an absent one is shown as an empty cell.
    registro::PreencheLinha(DBGrid1, static_cast<int>(i),
                            {a.ID_AUTORIZADOS ? std::to_string(*a.ID_AUTORIZADOS) : std::string(),
                             a.DATA_INCLUSAO ? registro::TextoData(*a.DATA_INCLUSAO) : std::string(),
                             a.NOME_AUTORIZADOS, a.CNPJCPF_AUTORIZADOS, a.FONE_AUTORIZADOS});
  }
  DBGrid1->resizeColumnsToContents();
  // A negative Atual means there is no current row, so no cell is selected.
  if (modelo_.Atual() >= 0) DBGrid1->setCurrentCell(modelo_.Atual(), 0);

  const Autorizado& f = modelo_.Ficha();
  Edt_Nome->setText(ui::toQString(f.NOME_AUTORIZADOS));
  Edt_Fone->setText(ui::toQString(f.FONE_AUTORIZADOS));
  Edt_CNPJCPF->setText(ui::toQString(f.CNPJCPF_AUTORIZADOS));

  // Any state but Navegando counts as editing: the panel opens and the grid locks, so the row
  // cannot change under the text being typed. With an empty list Atual is negative, so Editar,
  // Excluir and navigation stay off while Novo depends on Pode alone.
  const bool editando = modelo_.Estado() != EstadoRegistro::Navegando;
  const bool temLinha = modelo_.Atual() >= 0;
  P_Autorizados_XML->setEnabled(editando);
  DBGrid1->setEnabled(!editando);
  Btn_Novo->setEnabled(modelo_.Pode(AcaoRegistro::Novo));
  Btn_Editar->setEnabled(modelo_.Pode(AcaoRegistro::Editar) && temLinha);
  Btn_Excluir->setEnabled(modelo_.Pode(AcaoRegistro::Excluir) && temLinha);
  Btn_Gravar->setEnabled(modelo_.Pode(AcaoRegistro::Gravar));
  Btn_Cancelar->setEnabled(modelo_.Pode(AcaoRegistro::Cancelar));
  registro::HabilitaNavegacao({Btn_Primeiro, Btn_Voltar, Btn_Avancar, Btn_Ultimo},
                              modelo_.Pode(AcaoRegistro::Mover) && temLinha, modelo_.NoInicio(), modelo_.NoFim());
  exibindo_ = false;
}

void TFrm_Autorizados_xml::move(void (ModeloAutorizadosXml::*passo)()) {
  (modelo_.*passo)();
  exibe();
}

// The handlers are public, so the permission is tested here as well as on the button. The focus
// comes after exibe because the panel is disabled until then, and Qt gives no focus to a disabled
// edit.
void TFrm_Autorizados_xml::Btn_NovoClick() {
  if (!modelo_.Pode(AcaoRegistro::Novo)) return;
  modelo_.Novo(hoje_());
  exibe();
  Edt_Nome->setFocus();
}

void TFrm_Autorizados_xml::Btn_EditarClick() {
  if (!modelo_.Editar()) return;
  exibe();
  Edt_Nome->setFocus();
}

void TFrm_Autorizados_xml::Btn_CancelarClick() {
  modelo_.Cancela();
  exibe();
}

// The trimmed edits go into the model's own record, since Grava takes no arguments and judges what
// is there. A refusal skips exibe, so the user's text stays on screen; the focus moves to the
// document edit only when that is the field at fault.
void TFrm_Autorizados_xml::Btn_GravarClick() {
  if (!modelo_.Pode(AcaoRegistro::Gravar)) return;
  Autorizado& f = modelo_.Ficha();
  f.NOME_AUTORIZADOS = ui::trimmedText(Edt_Nome);
  f.FONE_AUTORIZADOS = ui::trimmedText(Edt_Fone);
  f.CNPJCPF_AUTORIZADOS = ui::trimmedText(Edt_CNPJCPF);
  const RespostaAutorizado r = modelo_.Grava();
  if (r.aceito) {
    exibe();
    return;
  }
  if (!r.mensagem.empty()) ui::dialogs().message(ui::toQString(r.mensagem), {}, ui::MessageKind::Warning);
  if (r.campo == CampoAutorizado::Documento) Edt_CNPJCPF->setFocus();
}

void TFrm_Autorizados_xml::Btn_ExcluirClick() {
  if (!modelo_.Pode(AcaoRegistro::Excluir) || modelo_.Atual() < 0) return;
  const Autorizado& f = modelo_.Ficha();
  // The two-argument arg replaces both marks in one pass, so a "%2" inside the document text would
  // not be expanded. The default answer is No.
  if (!ui::Confirma(QString::fromUtf8("Excluir o autorizado %1 - %2?")
                        .arg(ui::toQString(f.CNPJCPF_AUTORIZADOS), ui::toQString(f.NOME_AUTORIZADOS)),
                    ui::RespostaPadrao::Nao))
    return;
  const RespostaAutorizado r = modelo_.Exclui();
  // Repaints after a refusal too, before the message, so the form behind it already shows the
  // model's current state.
  exibe();
  if (!r.aceito && !r.mensagem.empty()) ui::dialogs().message(ui::toQString(r.mensagem), {}, ui::MessageKind::Warning);
}

void TFrm_Autorizados_xml::Btn_SairClick() {
  modelo_.Cancela();
  reject();
}

// Escape takes the same path as the Sair button, so an edit is cancelled before the form closes;
// other keys go to the base form.
bool TFrm_Autorizados_xml::previewKey(QKeyEvent& e) {
  if (e.key() == Qt::Key_Escape) {
    Btn_SairClick();
    return true;
  }
  return ui::Form::previewKey(e);
}

}  // namespace morvela::config::empresa
