/*
 * Draws the address model in a window and passes the operator's actions to it. The click handlers
 * and the grid change modelo_ and then call exibe, which redraws the fields, the rows and the
 * enabled buttons from it. Typed text travels the other way in coleta, just before a save, while
 * the city goes to the model as soon as it is chosen. exibindo_ is set while exibe fills the
 * controls, so that their change signals are not taken for the operator's. Opening, saving and
 * deleting run through protegido, which takes the log from opcoes_.
 */
#include "customers/cadastro/TFRM_End_Adic.h"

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
#include "platform/registro/CamposDoCadastro.h"
#include "platform/registro/PassoProtegido.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"

namespace morvela::customers {

// Builds and connects the controls without reading the database; the rows and cities are loaded at
// the first showEvent.
TFRM_End_Adic::TFRM_End_Adic(db::Database& banco, int codCliente, const std::string& nomeCliente, Opcoes opcoes,
                             QWidget* owner)
    : ui::Form(owner), modelo_(banco, codCliente), opcoes_(std::move(opcoes)) {
  setObjectName("FRM_End_Adic");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Endereços Adicionais Clientes"));

  Edt_codigo = registro::NovaEdicao(this, "Edt_codigo", 10);
  Edt_codigo->setText(QString::number(codCliente));
  Edt_codigo->setReadOnly(true);
  Edt_Nome = registro::NovaEdicao(this, "Edt_Nome", 100);
  Edt_Nome->setText(ui::toQString(nomeCliente));
  Edt_Nome->setReadOnly(true);
  Edt_Endereco = registro::NovaEdicao(this, "Edt_Endereco", 50);
  Edt_Bairro = registro::NovaEdicao(this, "Edt_Bairro", 30);
  Edt_Numero = registro::NovaEdicao(this, "Edt_Numero", 11);
  Edt_Complemento = registro::NovaEdicao(this, "Edt_Complemento", 50);
  Cb_Cidade = new QComboBox(this);
  Cb_Cidade->setObjectName("Cb_Cidade");
  Edt_UF = registro::NovaEdicao(this, "Edt_UF", 2);
  Edt_UF->setReadOnly(true);
  Edt_CodCidade = registro::NovaEdicao(this, "Edt_CodCidade", 10);
  Edt_CodCidade->setReadOnly(true);
  Edt_CEP = registro::NovaEdicao(this, "Edt_CEP", 9);
  Edt_PontoRef = registro::NovaEdicao(this, "Edt_PontoRef", 200);
  connect(Cb_Cidade, &QComboBox::currentIndexChanged, this, [this](int i) {
    // exibe clears and refills this list, which changes its index; without the guard that would
    // overwrite the city of the address being shown.
    if (exibindo_) return;
    // Item 0 of the list is the blank one, so the model's index is one less: item 3 is city 2, and
    // the blank gives -1, which means none.
    modelo_.EscolheCidade(i - 1);
    Edt_UF->setText(ui::toQString(modelo_.Endereco().UF));
    Edt_CodCidade->setText(modelo_.Endereco().Cod_Cid ? QString::number(*modelo_.Endereco().Cod_Cid) : QString());
  });

  auto* campos = new QGridLayout;
  int linha = 0;
  for (const auto& [rotulo, w] :
       std::initializer_list<std::pair<const char*, QWidget*>>{{"Cód. Cliente", Edt_codigo},
                                                               {"Nome Cliente", Edt_Nome},
                                                               {"Endereço", Edt_Endereco},
                                                               {"Bairro", Edt_Bairro},
                                                               {"Número", Edt_Numero},
                                                               {"Complemento", Edt_Complemento},
                                                               {"Cidade", Cb_Cidade},
                                                               {"UF", Edt_UF},
                                                               {"Cód. Cidade", Edt_CodCidade},
                                                               {"CEP", Edt_CEP},
                                                               {"Ponto de Referência", Edt_PontoRef}}) {
    campos->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, 0);
    // The label above uses the same row number, so linha may grow only here, after both widgets
    // are placed.
    campos->addWidget(w, linha++, 1);
  }

  DBGrid1 = ui::newRowGrid(this, "DBGrid1", {"Endereço", "Bairro", "CEP", "Número", "Compl."});
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
    // The signal also comes when the current cell changes column within the same row; reloading
    // the row then would serve nothing.
    if (exibindo_ || linha == modelo_.Atual()) return;
    modelo_.Seleciona(linha);
    exibe();
  });

  Btn_Novo = registro::NovoBotao(this, "Btn_Novo", "&Novo");
  Btn_Editar = registro::NovoBotao(this, "Btn_Editar", "&Editar");
  Btn_Gravar = registro::NovoBotao(this, "Btn_Gravar", "&Gravar");
  Btn_Cancelar = registro::NovoBotao(this, "Btn_Cancelar", "&Cancelar");
  Btn_Excluir = registro::NovoBotao(this, "Btn_Excluir", "&Excluir");
  Btn_Sair = registro::NovoBotao(this, "Btn_Sair", "Sair - Esc");
  Btn_Primeiro = registro::NovoBotao(this, "Btn_Primeiro", "&Prim. Reg");
  Btn_Voltar = registro::NovoBotao(this, "Btn_Voltar", "&Voltar");
  Btn_Avancar = registro::NovoBotao(this, "Btn_Avancar", "&Avançar");
  Btn_Ultimo = registro::NovoBotao(this, "Btn_Ultimo", "&Últ. Reg");
  connect(Btn_Novo, &QPushButton::clicked, this, [this] { Btn_NovoClick(); });
  connect(Btn_Editar, &QPushButton::clicked, this, [this] { Btn_EditarClick(); });
  connect(Btn_Gravar, &QPushButton::clicked, this, [this] { Btn_GravarClick(); });
  connect(Btn_Cancelar, &QPushButton::clicked, this, [this] { Btn_CancelarClick(); });
  connect(Btn_Excluir, &QPushButton::clicked, this, [this] { Btn_ExcluirClick(); });
  connect(Btn_Sair, &QPushButton::clicked, this, [this] { Btn_SairClick(); });
  connect(Btn_Primeiro, &QPushButton::clicked, this, [this] { move(&ModeloEnderecosAdicionais::Primeiro); });
  connect(Btn_Voltar, &QPushButton::clicked, this, [this] { move(&ModeloEnderecosAdicionais::Anterior); });
  connect(Btn_Avancar, &QPushButton::clicked, this, [this] { move(&ModeloEnderecosAdicionais::Proximo); });
  connect(Btn_Ultimo, &QPushButton::clicked, this, [this] { move(&ModeloEnderecosAdicionais::Ultimo); });
  auto* botoes = new QHBoxLayout;
  for (QPushButton* b : {Btn_Primeiro, Btn_Voltar, Btn_Avancar, Btn_Ultimo, Btn_Novo, Btn_Editar, Btn_Gravar,
                         Btn_Cancelar, Btn_Excluir, Btn_Sair})
    botoes->addWidget(b);

  auto* l = new QVBoxLayout(this);
  l->addLayout(botoes);
  l->addLayout(campos);
  l->addWidget(DBGrid1, 1);
  resize(860, 600);
  // These are the fields from which Enter moves on. Edt_PontoRef is left out because it is the
  // last and has no next field.
  for (QWidget* w :
       std::initializer_list<QWidget*>{Edt_Endereco, Edt_Bairro, Edt_Numero, Edt_Complemento, Cb_Cidade, Edt_CEP})
    w->installEventFilter(this);
  setKeyPreview(true);
}

TFRM_End_Adic::~TFRM_End_Adic() = default;

bool TFRM_End_Adic::protegido(const char* erro, const std::function<void()>& passo) {
  return registro::PassoProtegido(opcoes_.log, erro, passo);
}

void TFRM_End_Adic::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  // A window can be shown more than once. Loading again would put the first row in place of the
  // address being browsed or edited.
  if (aberto_) return;
  aberto_ = true;
  protegido("Erro PDV 22020 - Endereços adicionais - Falha ao abrir os endereços do cliente! ",
            [this] { modelo_.Abre(); });
  exibe();
}

// Redraws the whole window from the model, whatever changed. Text typed but not yet collected is
// replaced, so it must not be called after a failed save.
void TFRM_End_Adic::exibe() {
  exibindo_ = true;
  // A reference to the working copy, not to a grid row, so a new address shows its empty fields
  // before it has a row.
  const EnderecoAdicional& e = modelo_.Endereco();
  Edt_Endereco->setText(ui::toQString(e.Endereco));
  Edt_Bairro->setText(ui::toQString(e.Bairro));
  Edt_Numero->setText(ui::toQString(e.Numero));
  Edt_Complemento->setText(ui::toQString(e.Compl));
  Cb_Cidade->clear();
  // The blank item keeps the list's index one ahead of Cidades(): city 0 is item 1.
  Cb_Cidade->addItem(QString());
  for (const CidadeCadastro& c : modelo_.Cidades())
    Cb_Cidade->addItem(ui::toQString(c.Nome) + " - " + ui::toQString(c.Estado));
  const int cidade = modelo_.CidadeAtual();
  if (cidade >= 0)
    Cb_Cidade->setCurrentIndex(cidade + 1);
  else if (!e.Cidade.empty())
    Cb_Cidade->setItemText(0, ui::toQString(e.Cidade));
  Edt_UF->setText(ui::toQString(e.UF));
  Edt_CodCidade->setText(e.Cod_Cid ? QString::number(*e.Cod_Cid) : QString());
  Edt_CEP->setText(ui::toQString(e.Cep));
  Edt_PontoRef->setText(ui::toQString(e.PontoRef));

  const auto& linhas = modelo_.Linhas();
  DBGrid1->setRowCount(static_cast<int>(linhas.size()));
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
    const EnderecoAdicional& x = linhas[static_cast<std::size_t>(i)];
    // The order must match the grid's headings, with the postal code before the number, and the
    // count must match the 5 in the loop below.
    const std::string* colunas[] = {&x.Endereco, &x.Bairro, &x.Cep, &x.Numero, &x.Compl};
    // The grid owns the items it is given and deletes the ones they replace, so redrawing does not
    // leak them.
    for (int j = 0; j < 5; ++j) DBGrid1->setItem(i, j, new QTableWidgetItem(ui::toQString(*colunas[j])));
  }
  if (modelo_.Atual() >= 0) DBGrid1->setCurrentCell(modelo_.Atual(), 0);

  const bool editando = modelo_.Estado() != EstadoCadastro::Navegando;
  for (QWidget* w : std::initializer_list<QWidget*>{Edt_Endereco, Edt_Bairro, Edt_Numero, Edt_Complemento, Cb_Cidade,
                                                    Edt_CEP, Edt_PontoRef})
    w->setEnabled(editando);
  // The grid is locked during an edit, so the operator cannot pick another row while the fields
  // hold unsaved text.
  DBGrid1->setEnabled(!editando);
  registro::HabilitaNavegacao({Btn_Primeiro, Btn_Voltar, Btn_Avancar, Btn_Ultimo}, modelo_.Pode(AcaoCadastro::Mover),
                              modelo_.NoInicio(), modelo_.NoFim());
  registro::HabilitaBotoes({Btn_Novo, Btn_Editar, Btn_Excluir, Btn_Gravar, Btn_Cancelar, Btn_Sair},
                           [this](AcaoCadastro a) { return modelo_.Pode(a); });
  // Cleared last, after the list and the grid have been filled and positioned; from here on their
  // signals are the operator's.
  exibindo_ = false;
}

// The city, UF and city code are not collected here, as the city list's handler has already
// written them to the model. The customer code is set by the model itself.
void TFRM_End_Adic::coleta() {
  EnderecoAdicional& e = modelo_.Endereco();
  e.Endereco = ui::trimmedText(Edt_Endereco);
  e.Bairro = ui::trimmedText(Edt_Bairro);
  e.Numero = ui::trimmedText(Edt_Numero);
  e.Compl = ui::trimmedText(Edt_Complemento);
  e.Cep = ui::trimmedText(Edt_CEP);
  e.PontoRef = ui::trimmedText(Edt_PontoRef);
}

// Takes the model's move as a member pointer so that the four browsing buttons share one path. A
// move the model refuses just redraws the same address.
void TFRM_End_Adic::move(void (ModeloEnderecosAdicionais::*passo)()) {
  (modelo_.*passo)();
  exibe();
}

void TFRM_End_Adic::Btn_NovoClick() {
  modelo_.Novo();
  // Must come before setFocus: it enables the fields, and a disabled field does not take the
  // focus.
  exibe();
  Edt_Endereco->setFocus();
}

void TFRM_End_Adic::Btn_EditarClick() {
  if (!modelo_.Editar()) return;
  exibe();
  Edt_Endereco->setFocus();
}

void TFRM_End_Adic::Btn_GravarClick() {
  // Checked before coleta so that the field texts are not copied over the record while it is only
  // being browsed.
  if (!modelo_.Pode(AcaoCadastro::Gravar)) return;
  coleta();
  // Redraws only on success. After a failure the model is still in its editing state and the typed
  // text stays on screen for another try.
  if (protegido("Erro PDV 22021 - Endereços adicionais - Falha ao gravar o endereço! ", [this] { modelo_.Grava(); }))
    exibe();
}

void TFRM_End_Adic::Btn_CancelarClick() {
  modelo_.Cancela();
  // The model has gone back to the stored row, so redrawing drops what was typed and locks the
  // fields again.
  exibe();
}

void TFRM_End_Adic::Btn_ExcluirClick() {
  // Tested before the question, so the operator is not asked when no address is shown or one is
  // being edited.
  if (!modelo_.Pode(AcaoCadastro::Excluir)) return;
  if (!ui::Confirma(QString::fromUtf8("Tem certeza que deseja excluir este cliente?"), ui::RespostaPadrao::Sim)) return;
  if (protegido("Erro PDV 22022 - Endereços adicionais - Falha ao excluir o endereço! ", [this] { modelo_.Exclui(); }))
    exibe();
}

void TFRM_End_Adic::Btn_SairClick() {
  if (modelo_.Pode(AcaoCadastro::Sair)) reject();
}

bool TFRM_End_Adic::previewKey(QKeyEvent& e) {
  if (e.key() == Qt::Key_Escape) {
    Btn_SairClick();
    // Returned even when Btn_SairClick refuses to leave, so Escape counts as handled during an
    // edit too.
    return true;
  }
  return false;
}

// Makes Enter go on to the next field, for the main key and the keypad one alike. Other keys, and
// Enter in a widget that is not in the table, go to the base class.
bool TFRM_End_Adic::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Pairs of the field left and the field entered: Enter in Edt_Numero finds the third pair
      // and moves to Edt_Complemento. A field added here also needs the event filter installed in
      // the constructor.
      const std::pair<QObject*, QWidget*> ordem[] = {{Edt_Endereco, Edt_Bairro},    {Edt_Bairro, Edt_Numero},
                                                     {Edt_Numero, Edt_Complemento}, {Edt_Complemento, Cb_Cidade},
                                                     {Cb_Cidade, Edt_CEP},          {Edt_CEP, Edt_PontoRef}};
      for (const auto& [de, para] : ordem)
        if (watched == de) {
          para->setFocus();
          // The key stops here, so the field that was left does not handle the same Enter as well.
          return true;
        }
    }
  }
  return ui::Form::eventFilter(watched, event);
}

}  // namespace morvela::customers
