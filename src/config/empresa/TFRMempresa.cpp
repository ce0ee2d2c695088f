/*
 * Builds the company window and passes data between its widgets and the model, which holds the
 * rules and does the storing. The data travels in two directions: exibe copies the whole model to
 * the widgets and sets what is enabled, and coleta copies the typed values back just before a
 * save. The handlers that act on the model call exibe afterwards, so the screen follows the
 * model's state. The flag exibindo_ is raised while exibe runs, to keep the grid's own signals
 * from being taken for the user's.
 */
#include "config/empresa/TFRMempresa.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/registro/CamposDoCadastro.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"

namespace morvela::config::empresa {

namespace {

using registro::NovaEdicao;
using registro::NovoBotao;

// These two overloads let exibe treat texts and optional numbers alike; an unset number gives an
// empty edit.
QString Q(const std::string& t) { return ui::toQString(t); }
QString Q(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }

// Reads a number back from an edit. Blank, non-numeric or out-of-range text gives an unset value
// and not 0, so a number left empty stays empty through exibe and coleta.
std::optional<int> InteiroDe(const QLineEdit* e) {
  bool ok = false;
  const int v = e->text().trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

// A group of radio buttons, numbered in the order given.
QGroupBox* NovoGrupoDeItens(QWidget* dono, const char* nome, const char* titulo, QButtonGroup*& itens,
                            std::initializer_list<const char*> textos, bool emLinha = false) {
  // The caller receives two objects: the box as the result, and through itens the button group,
  // which the box owns. The ids follow the order of the texts from 0, and the rest of the form
  // relies on them, so reordering the texts changes what is stored.
  auto* g = new QGroupBox(QString::fromUtf8(titulo), dono);
  g->setObjectName(nome);
  itens = new QButtonGroup(g);
  // The cast gives the conditional a common type, since QHBoxLayout and QVBoxLayout pointers do
  // not convert to each other.
  QBoxLayout* l = emLinha ? static_cast<QBoxLayout*>(new QHBoxLayout(g)) : new QVBoxLayout(g);
  int id = 0;
  for (const char* t : textos) {
    auto* r = new QRadioButton(QString::fromUtf8(t), g);
    // The third choice of RDG_CRT, for example, is named "RDG_CRT_2" and has id 2.
    r->setObjectName(QString(nome) + "_" + QString::number(id));
    itens->addButton(r, id++);
    l->addWidget(r);
  }
  return g;
}

// An id with no button leaves the group as it was.
void Marca(QButtonGroup* itens, int id) {
  if (QAbstractButton* b = itens->button(id)) b->setChecked(true);
}

QCheckBox* NovaCaixa(QWidget* dono, const char* nome, const char* texto) {
  auto* c = new QCheckBox(QString::fromUtf8(texto), dono);
  c->setObjectName(nome);
  return c;
}

}  // namespace

// Only creates, lays out and connects the widgets; no company data is read until the window is
// first shown. The widgets are children of the form or of its boxes, which delete them.
TFRMempresa::TFRMempresa(ModeloCadastroEmpresa& modelo, QWidget* owner) : ui::Form(owner), modelo_(modelo) {
  setObjectName("FRMempresa");
  setWindowTitle(QString::fromUtf8("Sistema PDV -  Cadastro Empresa"));
  setKeyPreview(true);

  // "Empresa Selecionada": the company this terminal issues for.
  auto* selecionada = new QGroupBox(QString::fromUtf8("Empresa Selecionada"), this);
  // These four show the chosen emitter, which may differ from the row being browsed. They are
  // filled by exibe and not read by coleta.
  Edt_Codigo = ui::displayOnly(ui::newLineEdit(selecionada, "Edt_Codigo", "1"));
  Edt_Empresa = ui::displayOnly(ui::newLineEdit(selecionada, "Edt_Empresa"));
  Edt_CNPJ = ui::displayOnly(ui::newLineEdit(selecionada, "Edt_CNPJ"));
  Edt_Inscricao = ui::displayOnly(ui::newLineEdit(selecionada, "Edt_Inscricao"));
  auto* ls = new QHBoxLayout(selecionada);
  for (auto [rotulo, campo] : {std::pair{"Código", Edt_Codigo}, std::pair{"Empresa", Edt_Empresa},
                               std::pair{"CNPJ", Edt_CNPJ}, std::pair{"Inscrição", Edt_Inscricao}}) {
    ls->addWidget(new QLabel(QString::fromUtf8(rotulo), selecionada));
    ls->addWidget(campo, campo == Edt_Empresa ? 3 : 1);
  }

  // The column order must match the values exibeGrade passes for each row.
  DBGrid1 = ui::newRowGrid(this, "DBGrid1", {"Código", "Empresa", "CNPJ", "Insc. Estadual", "CRT"});
  DBGrid1->setMinimumHeight(90);
  // A click chooses the emitter, while a change of current row, by keyboard for instance, only
  // browses.
  connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int linha, int) { DBGrid1CellClick(linha); });
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
    // Setting the current cell in exibeGrade fires this signal too; without the flag it would call
    // exibe again from inside exibe. A move between columns of one row and the loss of the current
    // cell (-1) are ignored as well.
    if (exibindo_ || linha == anterior || linha < 0) return;
    modelo_.VaiPara(linha);
    exibe();
  });

  // The data of the current row.
  auto* dados = new QWidget(this);
  EMPRESA = NovaEdicao(dados, "EMPRESA", 40);
  CODIGO = ui::displayOnly(NovaEdicao(dados, "CODIGO", 10));
  // Stays disabled during editing: the code belongs to the saved row and is not collected from the
  // screen.
  CODIGO->setEnabled(false);
  FANTASIA = NovaEdicao(dados, "FANTASIA", 50);
  RUA = NovaEdicao(dados, "RUA", 40);
  BAIRRO = NovaEdicao(dados, "BAIRRO", 30);
  NUMERO = NovaEdicao(dados, "NUMERO", 9, "[0-9]*");
  COMPL = NovaEdicao(dados, "COMPL", 50);
  CIDADE = NovaEdicao(dados, "CIDADE", 30);
  ESTADO = NovaEdicao(dados, "ESTADO", 2, "[A-Za-z]*");
  CEP = NovaEdicao(dados, "CEP", 8, "[0-9]*");
  CODCID = NovaEdicao(dados, "CODCID", 9, "[0-9]*");
  TELEFONE = NovaEdicao(dados, "TELEFONE", 16);
  FAX = NovaEdicao(dados, "FAX", 16);
  EMAIL = NovaEdicao(dados, "EMAIL", 100, nullptr, false);
  CGC = NovaEdicao(dados, "CGC", 14, "[0-9]*");
  INSCRICAO = NovaEdicao(dados, "INSCRICAO", 25, "[0-9]*");
  auto* ld = new QGridLayout(dados);
  ld->setContentsMargins(0, 0, 0, 0);
  // The order here is the order on screen, two fields to each grid row.
  const std::pair<const char*, QLineEdit*> campos[] = {
      {"Empresa", EMPRESA}, {"Código", CODIGO}, {"Fantasia", FANTASIA},  {"Logradouro", RUA},
      {"Bairro", BAIRRO},   {"Número", NUMERO}, {"Complemento", COMPL},  {"Cidade", CIDADE},
      {"Estado", ESTADO},   {"CEP", CEP},       {"Cód. Cidade", CODCID}, {"Telefone", TELEFONE},
      {"Fax", FAX},         {"E-mail", EMAIL},  {"CGC/CNPJ", CGC},       {"Insc. Estadual", INSCRICAO}};
  int i = 0;
  for (const auto& [rotulo, campo] : campos) {
    // A field takes two columns, label then edit. Número, with i = 5, goes to row 5 / 2 = 2, its
    // label in column 2 and its edit in column 3.
    ld->addWidget(new QLabel(QString::fromUtf8(rotulo), dados), i / 2, (i % 2) * 2);
    ld->addWidget(campo, i / 2, (i % 2) * 2 + 1);
    ++i;
  }

  // The order must agree with ItemCRT and DefineItemCRT in the model, which translate ids 0, 1 and
  // 2 to "1", "2" and "3".
  RDG_CRT = NovoGrupoDeItens(this, "RDG_CRT", "Código Regime Tributário", Itens_CRT,
                             {"Simples Nacional", "Simples Nacional - Exc. Limite", "Regime Normal"});
  RDG_TIPO_CR = NovoGrupoDeItens(this, "RDG_TIPO_CR", "Tipo Contas Receber", Itens_TIPO_CR,
                                 {"Conta Corrente", "Controle Títulos"});

  // The shop's modules.
  Painel_Modulos = new QGroupBox(QString::fromUtf8("Módulos"), this);
  Painel_Modulos->setObjectName("Painel_Modulos");
  CHK_VOXA = NovaCaixa(Painel_Modulos, "CHK_VOXA", "Usa Retaguarda VOXA");
  Chk_Cardapio = NovaCaixa(Painel_Modulos, "Chk_Cardapio", "Usa Módulo Restaurante");
  Chk_Usa_Tele_Entrega = NovaCaixa(Painel_Modulos, "Chk_Usa_Tele_Entrega", "Usa Módulo Tele-Entrega");
  Chk_Orcamentos = NovaCaixa(Painel_Modulos, "Chk_Orcamentos", "Usa Módulo Orçamentos");
  // The ids are cast directly to and from TipoTEF, so the order of these texts must follow that
  // enumeration's values.
  Rdg_Usa_Tef = NovoGrupoDeItens(Painel_Modulos, "Rdg_Usa_Tef", "TEF", Itens_Usa_Tef,
                                 {"S/ TEF", "TEF D", "TEF API", "Smart TEF"}, true);
  auto* lm = new QGridLayout(Painel_Modulos);
  lm->addWidget(CHK_VOXA, 0, 0);
  lm->addWidget(Chk_Cardapio, 0, 1);
  lm->addWidget(Chk_Usa_Tele_Entrega, 1, 0);
  lm->addWidget(Chk_Orcamentos, 1, 1);
  lm->addWidget(Rdg_Usa_Tef, 2, 0, 1, 2);

  // The back-office link, shown while "Usa Retaguarda VOXA" is checked.
  Painel_Voxa = new QGroupBox(QString::fromUtf8("Retaguarda VOXA"), this);
  Painel_Voxa->setObjectName("Painel_Voxa");
  Banco_VOXA = NovaEdicao(Painel_Voxa, "Banco_VOXA", 255, nullptr, false);
  Edt_Servidor_VOXA = NovaEdicao(Painel_Voxa, "Edt_Servidor_VOXA", 100, nullptr, false);
  Edt_CodCTA_Vista = NovaEdicao(Painel_Voxa, "Edt_CodCTA_Vista", 10, "[0-9]*");
  Edt_CodCTA_Prazo = NovaEdicao(Painel_Voxa, "Edt_CodCTA_Prazo", 10, "[0-9]*");
  // Has no digits pattern, unlike the account edits above; the model checks that the text is a
  // whole number when saving.
  Edt_Lista_Preco = NovaEdicao(Painel_Voxa, "Edt_Lista_Preco", 10);
  CheckBoxImportaClientesVoxa = NovaCaixa(Painel_Voxa, "CheckBoxImportaClientesVoxa", "Importar Clientes do VOXA");
  auto* lv = new QGridLayout(Painel_Voxa);
  lv->addWidget(new QLabel(QString::fromUtf8("Banco Dados VOXA:"), Painel_Voxa), 0, 0);
  lv->addWidget(Banco_VOXA, 0, 1);
  lv->addWidget(new QLabel(QString::fromUtf8("Servidor VOXA:"), Painel_Voxa), 1, 0);
  lv->addWidget(Edt_Servidor_VOXA, 1, 1);
  auto* contas = new QGroupBox(QString::fromUtf8("Código Contas Receita VOXA"), Painel_Voxa);
  auto* lc = new QGridLayout(contas);
  lc->addWidget(new QLabel(QString::fromUtf8("À Vista (Dinheiro/Débito)"), contas), 0, 0);
  lc->addWidget(Edt_CodCTA_Vista, 0, 1);
  lc->addWidget(new QLabel(QString::fromUtf8("À Prazo (Crédito/Prazo/Ticket)"), contas), 1, 0);
  lc->addWidget(Edt_CodCTA_Prazo, 1, 1);
  lv->addWidget(contas, 2, 0, 1, 2);
  lv->addWidget(new QLabel(QString::fromUtf8("Lista de Preço:"), Painel_Voxa), 3, 0);
  lv->addWidget(Edt_Lista_Preco, 3, 1);
  lv->addWidget(CheckBoxImportaClientesVoxa, 4, 0, 1, 2);
  // Shows or hides the panel as the user clicks. It does not fire when the box is set to the value
  // it already has, so exibe sets the visibility itself.
  connect(CHK_VOXA, &QCheckBox::toggled, this, [this](bool marcado) { Painel_Voxa->setVisible(marcado); });

  Btn_Novo = NovoBotao(this, "Btn_Novo", "Novo");
  Btn_Editar = NovoBotao(this, "Btn_Editar", "Editar");
  Btn_Gravar = NovoBotao(this, "Btn_Gravar", "Gravar");
  Btn_Cancelar = NovoBotao(this, "Btn_Cancelar", "Cancelar");
  Btn_Excluir = NovoBotao(this, "Btn_Excluir", "Excluir");
  Btn_Sair = NovoBotao(this, "Btn_Sair", "Sair - Esc");
  connect(Btn_Novo, &QPushButton::clicked, this, [this] { Btn_NovoClick(); });
  connect(Btn_Editar, &QPushButton::clicked, this, [this] { Btn_EditarClick(); });
  connect(Btn_Gravar, &QPushButton::clicked, this, [this] { Btn_GravarClick(); });
  connect(Btn_Cancelar, &QPushButton::clicked, this, [this] { Btn_CancelarClick(); });
  connect(Btn_Excluir, &QPushButton::clicked, this, [this] { Btn_ExcluirClick(); });
  connect(Btn_Sair, &QPushButton::clicked, this, [this] { Btn_SairClick(); });
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  // The left-to-right order of the buttons; the stretch before them pushes the row to the right
  // edge.
  for (QPushButton* b : {Btn_Novo, Btn_Editar, Btn_Gravar, Btn_Cancelar, Btn_Excluir, Btn_Sair}) botoes->addWidget(b);

  auto* lado = new QVBoxLayout;
  lado->addWidget(RDG_CRT);
  lado->addWidget(RDG_TIPO_CR);
  lado->addStretch();
  auto* meio = new QHBoxLayout;
  meio->addWidget(dados, 3);
  meio->addLayout(lado, 1);
  auto* baixo = new QHBoxLayout;
  baixo->addWidget(Painel_Modulos, 1);
  baixo->addWidget(Painel_Voxa, 1);
  auto* l = new QVBoxLayout(this);
  l->addWidget(selecionada);
  l->addWidget(DBGrid1, 1);
  l->addLayout(meio);
  l->addLayout(baixo);
  l->addLayout(botoes);
  resizeWithinScreen(QSize(1100, 700));
}

// A window can be shown more than once, after being hidden for example. Only the first time loads
// the model, so a later one does not discard an edit in progress.
void TFRMempresa::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  if (aberto_) return;
  aberto_ = true;
  modelo_.Abre();
  exibe();
}

// Fills the grid and marks the emitter. It must run with exibindo_ raised, because changing rows
// and the current cell emits the grid's signals.
void TFRMempresa::exibeGrade() {
  const auto& empresas = modelo_.Empresas();
  DBGrid1->setRowCount(static_cast<int>(empresas.size()));
  for (std::size_t i = 0; i < empresas.size(); ++i) {
    const FichaEmpresa& f = empresas[i];
    const int linha = static_cast<int>(i);
    registro::PreencheLinha(
        DBGrid1, linha, {f.CODIGO ? std::to_string(*f.CODIGO) : std::string(), f.EMPRESA, f.CGC, f.INSCRICAO, f.CRT});
    // The terminal's emitter is drawn on yellow.
    const bool emitente = modelo_.EhEmitente(linha);
    for (int c = 0; c < DBGrid1->columnCount(); ++c) {
      QTableWidgetItem* item = DBGrid1->item(linha, c);
      // The empty brushes put a row back to the default colours, which matters when the emitter
      // has moved from one row to another.
      item->setBackground(emitente ? QBrush(Qt::yellow) : QBrush());
      item->setForeground(emitente ? QBrush(Qt::black) : QBrush());
    }
  }
  DBGrid1->resizeColumnsToContents();
  // Skipped for an empty list, where the current index is -1.
  if (modelo_.Atual() >= 0) DBGrid1->setCurrentCell(modelo_.Atual(), 0);
  // The current row is drawn on yellow too when it is the emitter.
  QPalette cores = QApplication::palette(DBGrid1);
  // The selection colours would otherwise cover the yellow set on the cells. The palette is taken
  // fresh from the application each time, so the yellow goes away once another row is current.
  if (modelo_.EhEmitente(modelo_.Atual())) {
    cores.setColor(QPalette::Highlight, Qt::yellow);
    cores.setColor(QPalette::HighlightedText, Qt::black);
  }
  DBGrid1->setPalette(cores);
}

// Redraws everything from the model, so text typed but not yet collected is overwritten. Call
// coleta first when the typed values must survive.
void TFRMempresa::exibe() {
  exibindo_ = true;
  exibeGrade();
  const DadosEmitente& e = modelo_.Emitente();
  Edt_Codigo->setText(Q(e.CODIGO));
  Edt_Empresa->setText(Q(e.RazaoSocial));
  Edt_CNPJ->setText(Q(e.CNPJ));
  Edt_Inscricao->setText(Q(e.IE));

  const FichaEmpresa& f = modelo_.Ficha();
  EMPRESA->setText(Q(f.EMPRESA));
  CODIGO->setText(Q(f.CODIGO));
  FANTASIA->setText(Q(f.FANTASIA));
  RUA->setText(Q(f.RUA));
  BAIRRO->setText(Q(f.BAIRRO));
  NUMERO->setText(Q(f.NUMERO));
  COMPL->setText(Q(f.COMPL));
  CIDADE->setText(Q(f.CIDADE));
  ESTADO->setText(Q(f.ESTADO));
  CEP->setText(Q(f.CEP));
  CODCID->setText(Q(f.CODCID));
  TELEFONE->setText(Q(f.TELEFONE));
  FAX->setText(Q(f.FAX));
  EMAIL->setText(Q(f.EMAIL));
  CGC->setText(Q(f.CGC));
  INSCRICAO->setText(Q(f.INSCRICAO));
  Marca(Itens_CRT, modelo_.ItemCRT());

  const ModulosLoja& m = modelo_.Modulos();
  Marca(Itens_TIPO_CR, m.TIPO_CR == TipoContasReceber::ContaCorrente ? 0 : 1);
  Chk_Cardapio->setChecked(m.USA_CARDAPIO);
  Marca(Itens_Usa_Tef, static_cast<int>(m.TEF));
  Chk_Orcamentos->setChecked(m.USA_ORCAMENTOS);
  CHK_VOXA->setChecked(m.USA_VOXA);
  // Set directly because an unchanged check box emits no toggled signal: with USA_VOXA off at the
  // first display, the panel would otherwise stay visible.
  Painel_Voxa->setVisible(m.USA_VOXA);
  Chk_Usa_Tele_Entrega->setChecked(m.USA_TELE_ENTREGA);
  CheckBoxImportaClientesVoxa->setChecked(m.IMPORTA_CLI_VOXA);
  ValoresArquivos& v = modelo_.Arquivos();
  Banco_VOXA->setText(Q(v.Banco_VOXA));
  Edt_Servidor_VOXA->setText(Q(v.Servidor_VOXA));
  Edt_CodCTA_Vista->setText(Q(v.CodCtaVoxaAV));
  Edt_CodCTA_Prazo->setText(Q(v.CodCtaVoxaAP));
  Edt_Lista_Preco->setText(Q(modelo_.ListaPreco()));

  // True for a new record as well as for an existing one being edited.
  const bool editando = modelo_.Estado() != EstadoRegistro::Navegando;
  for (QLineEdit* c : {EMPRESA, FANTASIA, RUA, BAIRRO, NUMERO, COMPL, CIDADE, ESTADO, CEP, CODCID, TELEFONE, FAX, EMAIL,
                       CGC, INSCRICAO})
    c->setEnabled(editando);
  for (QWidget* w : {static_cast<QWidget*>(RDG_CRT), static_cast<QWidget*>(RDG_TIPO_CR),
                     static_cast<QWidget*>(Painel_Modulos), static_cast<QWidget*>(Painel_Voxa)})
    w->setEnabled(editando);
  // Locked while editing, so the current row cannot change under an unsaved record.
  DBGrid1->setEnabled(!editando);
  Btn_Novo->setEnabled(modelo_.Pode(AcaoRegistro::Novo));
  // The state alone is not enough: with an empty list there is no row to edit or delete.
  Btn_Editar->setEnabled(modelo_.Pode(AcaoRegistro::Editar) && modelo_.Atual() >= 0);
  Btn_Excluir->setEnabled(modelo_.Pode(AcaoRegistro::Excluir) && modelo_.Atual() >= 0);
  Btn_Gravar->setEnabled(modelo_.Pode(AcaoRegistro::Gravar));
  Btn_Cancelar->setEnabled(modelo_.Pode(AcaoRegistro::Cancelar));
  // Lowered last, once no more widget is being set; from here the grid's signals count as the
  // user's again.
  exibindo_ = false;
}

// Writes through references into the model, so the values are there even if the save is then
// refused, and the exibe that follows shows them again. CODIGO is left out: an edited record keeps
// its own and a new one has none.
void TFRMempresa::coleta() {
  FichaEmpresa& f = modelo_.Ficha();
  f.EMPRESA = ui::trimmedText(EMPRESA);
  f.FANTASIA = ui::trimmedText(FANTASIA);
  f.RUA = ui::trimmedText(RUA);
  f.BAIRRO = ui::trimmedText(BAIRRO);
  f.NUMERO = InteiroDe(NUMERO);
  f.COMPL = ui::trimmedText(COMPL);
  f.CIDADE = ui::trimmedText(CIDADE);
  f.ESTADO = ui::trimmedText(ESTADO);
  f.CEP = ui::trimmedText(CEP);
  f.CODCID = InteiroDe(CODCID);
  f.TELEFONE = ui::trimmedText(TELEFONE);
  f.FAX = ui::trimmedText(FAX);
  f.EMAIL = ui::trimmedText(EMAIL);
  f.CGC = ui::trimmedText(CGC);
  f.INSCRICAO = ui::trimmedText(INSCRICAO);
  // With no button checked the id is -1, which the model stores as "1".
  modelo_.DefineItemCRT(Itens_CRT->checkedId());

  ModulosLoja& m = modelo_.Modulos();
  const int tipoCR = Itens_TIPO_CR->checkedId();
  // An id of -1, no button checked, becomes Nenhum.
  m.TIPO_CR = tipoCR == 0   ? TipoContasReceber::ContaCorrente
              : tipoCR == 1 ? TipoContasReceber::ControleTitulos
                            : TipoContasReceber::Nenhum;
  m.IMPORTA_CLI_VOXA = CheckBoxImportaClientesVoxa->isChecked();
  m.USA_CARDAPIO = Chk_Cardapio->isChecked();
  const int tef = Itens_Usa_Tef->checkedId();
  // The range is tested before the cast so that -1 becomes SemTEF and not an invalid enumeration
  // value; id 2 becomes the TipoTEF of value 2.
  m.TEF = tef >= 1 && tef <= 3 ? static_cast<TipoTEF>(tef) : TipoTEF::SemTEF;
  m.USA_ORCAMENTOS = Chk_Orcamentos->isChecked();
  m.USA_VOXA = CHK_VOXA->isChecked();
  m.USA_TELE_ENTREGA = Chk_Usa_Tele_Entrega->isChecked();
  ValoresArquivos& v = modelo_.Arquivos();
  v.Banco_VOXA = ui::trimmedText(Banco_VOXA);
  v.Servidor_VOXA = ui::trimmedText(Edt_Servidor_VOXA);
  v.CodCtaVoxaAV = ui::trimmedText(Edt_CodCTA_Vista);
  v.CodCtaVoxaAP = ui::trimmedText(Edt_CodCTA_Prazo);
  // Passed on as text; the model turns it into a number only when USA_VOXA is on.
  modelo_.ListaPreco() = ui::trimmedText(Edt_Lista_Preco);
}

// Puts the cursor on the field a refusal names. Both account edits share ContaVista, so a missing
// Edt_CodCTA_Prazo also leads to Edt_CodCTA_Vista.
void TFRMempresa::foca(CampoEmpresa campo) {
  switch (campo) {
    case CampoEmpresa::CGC: CGC->setFocus(); break;
    case CampoEmpresa::ContaVista: Edt_CodCTA_Vista->setFocus(); break;
    case CampoEmpresa::ListaPreco: Edt_Lista_Preco->setFocus(); break;
    case CampoEmpresa::Nenhum: break;
  }
}

void TFRMempresa::Btn_NovoClick() {
  if (!modelo_.Pode(AcaoRegistro::Novo)) return;
  modelo_.Novo();
  // Must come before the focus: the edits are disabled while browsing, and a disabled edit does
  // not take the focus.
  exibe();
  CGC->setFocus();
}

void TFRMempresa::Btn_EditarClick() {
  // Refused when the state does not allow it or no row is current; the screen is then left
  // untouched.
  if (!modelo_.Editar()) return;
  exibe();
  EMPRESA->setFocus();
}

// The typed values were never collected, so redrawing from the restored model is enough to drop
// them.
void TFRMempresa::Btn_CancelarClick() {
  modelo_.Cancela();
  exibe();
}

// The order matters: coleta hands the typed values to the model, Grava checks and stores them, and
// exibe shows the outcome, including a document the check rewrote. Success shows no message; the
// buttons returning to browsing are the sign of it.
void TFRMempresa::Btn_GravarClick() {
  if (!modelo_.Pode(AcaoRegistro::Gravar)) return;
  coleta();
  const RespostaEmpresa r = modelo_.Grava();
  exibe();
  if (!r.aceito) {
    if (!r.mensagem.empty()) ui::dialogs().message(Q(r.mensagem), {}, ui::MessageKind::Warning);
    // Comes after the message so that the cursor is in the field once the dialog closes; the edits
    // are still enabled because a refusal leaves the model in editing.
    foca(r.campo);
  }
}

void TFRMempresa::Btn_ExcluirClick() {
  if (!modelo_.Pode(AcaoRegistro::Excluir) || modelo_.Atual() < 0) return;
  const FichaEmpresa& f = modelo_.Ficha();
  // Asked before Exclui because the record named here is replaced by the neighbouring row
  // afterwards. The default answer is No.
  if (!ui::Confirma(QString::fromUtf8("Excluir a empresa %1 - %2?").arg(Q(f.CODIGO), Q(f.EMPRESA)),
                    ui::RespostaPadrao::Nao))
    return;
  const RespostaEmpresa r = modelo_.Exclui();
  exibe();
  if (!r.aceito && !r.mensagem.empty()) ui::dialogs().message(Q(r.mensagem), {}, ui::MessageKind::Warning);
}

// The full redraw is needed because the choice changes both the yellow row and the "Empresa
// Selecionada" box.
void TFRMempresa::DBGrid1CellClick(int linha) {
  if (!modelo_.Pode(AcaoRegistro::Mover)) return;
  modelo_.EscolheEmitente(linha);
  exibe();
}

// Closes without collecting or saving what was typed.
void TFRMempresa::Btn_SairClick() { reject(); }

// Returning true marks the key as handled here; the rest goes on to the base form. Escape does the
// same as "Sair", also during an edit.
bool TFRMempresa::previewKey(QKeyEvent& e) {
  if (e.key() == Qt::Key_Escape) {
    Btn_SairClick();
    return true;
  }
  if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) {
    // Enter walks the data edits in the order the company's papers give them.
    QLineEdit* const ordem[] = {CGC,    INSCRICAO, EMPRESA, FANTASIA, RUA,      BAIRRO, NUMERO, COMPL,
                                CIDADE, ESTADO,    CEP,     CODCID,   TELEFONE, FAX,    EMAIL};
    const std::size_t n = std::size(ordem);
    // Stops one short of the end because the last edit has no successor: Enter in CGC moves to
    // INSCRICAO, while Enter in EMAIL, or outside these edits, falls through to the base form.
    for (std::size_t i = 0; i + 1 < n; ++i)
      if (focusWidget() == ordem[i]) {
        ordem[i + 1]->setFocus();
        return true;
      }
  }
  return ui::Form::previewKey(e);
}

}  // namespace morvela::config::empresa
