/*
 * Edits one delivery: receiver, address, courier, fee and payment, all kept in modelo_ rather than
 * in the widgets. Typed text flows into modelo_.Campos() as it changes, amounts when their field
 * is left or Enter is pressed, and Renderiza writes the whole state back with signals blocked, so
 * the two directions do not feed each other. Buttons and shortcut keys meet in Comando, which
 * checks the button, then runs ExecutaComando inside executa. The handlers change the model first,
 * redraw, and move the focus last. A lost connection met by a command stops the clock and closes
 * the window.
 */
#include "customers/entrega/TFRM_TELE_ENTREGA.h"

#include <algorithm>

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "customers/entrega/TeclasTeleEntrega.h"
#include "platform/db/DateTypes.h"
#include "platform/ui/BotaoDaAcao.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"

namespace morvela::customers::entrega {

namespace {

using ui::toQString;

// A field typed into, at most `largura` characters (the column's width); 0: a display field.
QLineEdit* TeEdit(QWidget* pai, const char* nome, int largura) {
  QLineEdit* e = ui::newLineEdit(pai, nome);
  if (largura > 0)
    e->setMaxLength(largura);
  else
    ui::displayOnly(e);
  return e;
}

// Starts without items; Renderiza fills it through TePreenche.
QComboBox* TeLookup(QWidget* pai, const char* nome) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  return c;
}

// The combo's items: an empty first entry (nothing chosen), then the lookup's names.
template <typename Linha, typename Nome>
void TePreenche(QComboBox* c, const std::vector<Linha>& linhas, Nome nome, std::optional<std::size_t> atual) {
  // Clearing and refilling emit signals. On the editable city combo that would include
  // editTextChanged, whose handler would overwrite the city in the model.
  const QSignalBlocker bloqueio(c);
  // One item more than the list, for the blank entry: 5 names make 6 items. A new combo has 0, so
  // even an empty list gets its blank entry. When the count already fits, the items are kept and
  // just the index is set.
  if (c->count() != static_cast<int>(linhas.size()) + 1) {
    c->clear();
    c->addItem(QString());
    for (const Linha& l : linhas) c->addItem(toQString(nome(l)));
  }
  // The blank entry shifts the list by one: row 2 of the list is item 3, and no choice is item 0.
  // TeEscolha undoes the shift.
  c->setCurrentIndex(atual ? static_cast<int>(*atual) + 1 : 0);
}

// Turns a combo item back into a row of its list: item 3 is row 2, while the blank item 0 and Qt's
// -1 for no item mean nothing chosen.
std::optional<std::size_t> TeEscolha(int indice) {
  if (indice <= 0) return std::nullopt;
  return static_cast<std::size_t>(indice - 1);
}

// Equal text is left alone because setText would move the cursor to the end while the operator is
// in the field. The blocker keeps textChanged from sending the model's own value back to it
// through ligaCampo.
void TeTexto(QLineEdit* e, const std::string& t) {
  const QString q = toQString(t);
  if (e->text() == q) return;
  const QSignalBlocker bloqueio(e);
  e->setText(q);
}

}  // namespace

// The order matters: the widgets are created and named first, then the buttons are looked up by
// name and the signals connected, and the closing Renderiza fills everything from the model.
TFRM_TELE_ENTREGA::TFRM_TELE_ENTREGA(ModeloTeleEntrega& modelo, QWidget* owner) : ui::Form(owner), modelo_(modelo) {
  setObjectName("FRM_TELE_ENTREGA");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Tele Entrega"));
  setKeyPreview(true);
  auto* raiz = new QVBoxLayout(this);

  // Header: the delivery's number, the day and a clock.
  auto* cabecalho = new QHBoxLayout;
  Edt_cod_tele = TeEdit(this, "Edt_cod_tele", 0);
  Lb_Data = new QLabel(this);
  Lb_Data->setObjectName("Lb_Data");
  Lb_Hora = new QLabel(this);
  Lb_Hora->setObjectName("Lb_Hora");
  cabecalho->addWidget(new QLabel(QString::fromUtf8("Tele Entrega Nº:"), this));
  cabecalho->addWidget(Edt_cod_tele);
  cabecalho->addWidget(new QLabel("Data", this));
  cabecalho->addWidget(Lb_Data);
  cabecalho->addWidget(new QLabel("Hora", this));
  cabecalho->addWidget(Lb_Hora);
  cabecalho->addStretch();
  raiz->addLayout(cabecalho);

  auto* botoes = new QHBoxLayout;
  Btn_Novo = ui::newFKeyButton(this, "Btn_Novo", "Novo");
  Btn_Editar = ui::newFKeyButton(this, "Btn_Editar", "Editar");
  Btn_Gravar = ui::newFKeyButton(this, "Btn_Gravar", "Gravar F5");
  Btn_Cancelar = ui::newFKeyButton(this, "Btn_Cancelar", "Cancelar");
  Btn_Excluir = ui::newFKeyButton(this, "Btn_Excluir", "Excluir");
  Btn_Imprimir = ui::newFKeyButton(this, "Btn_Imprimir", "Imprimir");
  Btn_Sair = ui::newFKeyButton(this, "Btn_Sair", "Sair - Esc");
  Btn_Cliente = ui::newFKeyButton(this, "Btn_Cliente", "Cliente F3");
  Btn_Cliente->setToolTip("Pesquisa Cliente");
  Btn_Consulta = ui::newFKeyButton(this, "Btn_Consulta", "Tele entreg");
  Btn_Consulta->setToolTip("Pesquisa Tele entregas");
  for (QPushButton* b :
       {Btn_Novo, Btn_Editar, Btn_Gravar, Btn_Cancelar, Btn_Excluir, Btn_Imprimir, Btn_Sair, Btn_Cliente, Btn_Consulta})
    botoes->addWidget(b);
  raiz->addLayout(botoes);
  ui::reachedByTab(
      {Btn_Novo, Btn_Editar, Btn_Gravar, Btn_Cancelar, Btn_Excluir, Btn_Imprimir, Btn_Sair, Btn_Cliente, Btn_Consulta});

  // The receiver and the address.
  auto* dados = new QGroupBox(this);
  auto* g = new QGridLayout(dados);
  Edt_Cod_Cliente = TeEdit(dados, "Edt_Cod_Cliente", 0);
  Edt_Cliente = TeEdit(dados, "Edt_Cliente", 60);
  Edt_CPF_CNPJ = TeEdit(dados, "Edt_CPF_CNPJ", 18);
  Edt_fone = TeEdit(dados, "Edt_fone", 13);
  Edt_celular = TeEdit(dados, "Edt_celular", 15);
  Edt_endereco = TeEdit(dados, "Edt_endereco", 50);
  Edt_numero = TeEdit(dados, "Edt_numero", 11);
  // Accepts digits and the empty text; together with the length limit the field holds at most 11
  // digits. The line edit is the validator's parent and deletes it.
  Edt_numero->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), Edt_numero));
  Edt_complemento = TeEdit(dados, "Edt_complemento", 20);
  Edt_bairro = TeEdit(dados, "Edt_bairro", 30);
  Rxlookup_cidade = TeLookup(dados, "Rxlookup_cidade");
  // The city can be typed as well as picked: typed text goes to Campos().Cidade, a picked item
  // goes through SelecionaCidade.
  Rxlookup_cidade->setEditable(true);
  Edt_Ponto_Ref = TeEdit(dados, "Edt_Ponto_Ref", 100);
  Edt_Observacao = TeEdit(dados, "Edt_Observacao", 200);
  for (QLineEdit* e : {Edt_Cliente, Edt_endereco, Edt_complemento, Edt_bairro}) ui::forceUpperCase(e);
  int linha = 0;
  // Puts a label in the given column and its widget in the next one. It captures linha by
  // reference, so each ++linha below moves the following pairs down a row: "Nome Cliente" with
  // column 2 has its label in column 2 and its field in column 3 of row 0.
  auto par = [&](const char* rotulo, QWidget* w, int coluna = 0) {
    g->addWidget(new QLabel(QString::fromUtf8(rotulo), dados), linha, coluna);
    g->addWidget(w, linha, coluna + 1);
  };
  par("Cód. Cliente", Edt_Cod_Cliente);
  par("Nome Cliente", Edt_Cliente, 2);
  ++linha;
  par("CPF / CNPJ", Edt_CPF_CNPJ);
  par("Telefone", Edt_fone, 2);
  ++linha;
  par("Celular", Edt_celular);
  par("Endereço", Edt_endereco, 2);
  ++linha;
  par("Número", Edt_numero);
  par("Compl.", Edt_complemento, 2);
  ++linha;
  par("Bairro", Edt_bairro);
  par("Cidade", Rxlookup_cidade, 2);
  ++linha;
  par("Ponto de Referência", Edt_Ponto_Ref);
  par("Observação", Edt_Observacao, 2);
  ++linha;
  Rxbtn_Cadastrar_Cliente = ui::newFKeyButton(dados, "Rxbtn_Cadastrar_Cliente", "Cadastrar Cliente");
  ui::reachedByTab({Rxbtn_Cadastrar_Cliente});
  g->addWidget(Rxbtn_Cadastrar_Cliente, linha, 3);
  raiz->addWidget(dados);

  // Courier, fee, payment, cash and the totals.
  auto* valores = new QGroupBox(this);
  auto* v = new QGridLayout(valores);
  RxDB_Motoboy = TeLookup(valores, "RxDB_Motoboy");
  Edt_valor_tele = TeEdit(valores, "Edt_valor_tele", 12);
  RxDB_Especie = TeLookup(valores, "RxDB_Especie");
  RxDB_Regiao = TeLookup(valores, "RxDB_Regiao");
  Edt_valor_dinheiro = TeEdit(valores, "Edt_valor_dinheiro", 12);
  Edt_valor_total = TeEdit(valores, "Edt_valor_total", 0);
  Edt_Total_Geral = TeEdit(valores, "Edt_Total_Geral", 0);
  Edt_Troco = TeEdit(valores, "Edt_Troco", 0);
  Edt_Pedido = TeEdit(valores, "Edt_Pedido", 0);
  for (QLineEdit* e : {Edt_valor_tele, Edt_valor_dinheiro, Edt_valor_total, Edt_Total_Geral, Edt_Troco})
    e->setAlignment(Qt::AlignRight);
  // The order here decides the place in the grid, three pairs to a row.
  const std::pair<const char*, QWidget*> campos[] = {
      {"MotoBoy", RxDB_Motoboy},
      {"Valor Tele Entrega", Edt_valor_tele},
      {"Forma Pagto", RxDB_Especie},
      {"Região Tele Entrega", RxDB_Regiao},
      {"Valor em Dinheiro", Edt_valor_dinheiro},
      {"Sub Total Produtos", Edt_valor_total},
      {"Total c/ Tele Entrega", Edt_Total_Geral},
      {"Troco", Edt_Troco},
      {"Pedido", Edt_Pedido},
  };
  int i = 0;
  for (const auto& [rotulo, w] : campos) {
    // Each pair takes two columns. For i = 4, "Valor em Dinheiro", the row is 4 / 3 = 1, the
    // label's column (4 % 3) * 2 = 2 and the field's column 3.
    v->addWidget(new QLabel(QString::fromUtf8(rotulo), valores), i / 3, (i % 3) * 2);
    v->addWidget(w, i / 3, (i % 3) * 2 + 1);
    ++i;
  }
  raiz->addWidget(valores);

  auto* grades = new QHBoxLayout;
  auto* enderecos = new QGroupBox(QString::fromUtf8("Endereços Adicionais"), this);
  auto* el = new QVBoxLayout(enderecos);
  DBGrid_Enderecos = ui::newRowGrid(enderecos, "DBGrid_Enderecos",
                                    {QString::fromUtf8("Endereço"), "Bairro", QString::fromUtf8("Número"), "Compl."});
  el->addWidget(DBGrid_Enderecos);
  auto* historico = new QGroupBox(QString::fromUtf8("Histórico Detalhe Compras:"), this);
  auto* hl = new QVBoxLayout(historico);
  DBGrid_Historico =
      ui::newRowGrid(historico, "DBGrid_Historico", {"Data", QString::fromUtf8("Descrição"), "R$ valor Total"});
  hl->addWidget(DBGrid_Historico);
  // Tab leaves a grid for the next control; Enter on an additional address uses it, as a double click does.
  for (QTableWidget* grade : {DBGrid_Enderecos, DBGrid_Historico}) grade->setTabKeyNavigation(false);
  grades->addWidget(enderecos);
  grades->addWidget(historico);
  raiz->addLayout(grades, 1);

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { Lb_Hora->setText(QString::fromStdString(db::HoraAgoraBR())); });
  Timer1->start();
  // The timer first fires after a second; this shows the time at once.
  Lb_Hora->setText(QString::fromStdString(db::HoraAgoraBR()));

  // Every button runs its action's command, the one its key runs (TabelaBotoesTeleEntrega).
  for (const BotaoTeleEntrega& linha : TabelaBotoesTeleEntrega()) {
    // The table finds its button by object name and the result is used without a test, so every
    // name in the table must belong to a button created above.
    QPushButton* b = findChild<QPushButton*>(linha.nome);
    // The action is copied into the lambda, which therefore does not depend on the loop variable.
    connect(b, &QPushButton::clicked, this, [this, acao = linha.acao] { Comando(acao); });
    // A key the caption does not name is told in the button's tip.
    const QString tecla = QKeySequence(linha.tecla).toString();
    // Skipped for an action without a key, for a button that already has a tip, such as
    // Btn_Cliente and Btn_Consulta, and for a caption that already contains the key's name.
    if (linha.tecla != 0 && b->toolTip().isEmpty() && !b->text().contains(tecla))
      b->setToolTip(b->text() + " (" + tecla + ")");
  }
  connect(DBGrid_Enderecos, &QTableWidget::cellDoubleClicked, this, [this](int l, int) { EnderecoDoubleClick(l); });

  // These fields reach the model with every change, so saving does not have to collect them. The
  // two amounts are not bound this way; they go through DefineTaxa and DefineDinheiro, once typed.
  ligaCampo(Edt_Cliente, &CamposTeleEntrega::Nome);
  ligaCampo(Edt_CPF_CNPJ, &CamposTeleEntrega::Documento);
  ligaCampo(Edt_fone, &CamposTeleEntrega::Telefone);
  ligaCampo(Edt_celular, &CamposTeleEntrega::Celular);
  ligaCampo(Edt_endereco, &CamposTeleEntrega::Endereco);
  ligaCampo(Edt_numero, &CamposTeleEntrega::Numero);
  ligaCampo(Edt_complemento, &CamposTeleEntrega::Compl);
  ligaCampo(Edt_bairro, &CamposTeleEntrega::Bairro);
  ligaCampo(Edt_Ponto_Ref, &CamposTeleEntrega::PontoRef);
  ligaCampo(Edt_Observacao, &CamposTeleEntrega::Observacao);
  connect(Rxlookup_cidade, &QComboBox::editTextChanged, this,
          [this](const QString& t) { modelo_.Campos().Cidade = t.toStdString(); });
  // activated is emitted for the operator's choice and not for setCurrentIndex, so the redraw that
  // follows does not start the selection again. The same holds for the three combos below.
  connect(Rxlookup_cidade, &QComboBox::activated, this, [this](int i) {
    modelo_.SelecionaCidade(TeEscolha(i));
    Renderiza();
  });
  connect(RxDB_Regiao, &QComboBox::activated, this, [this](int i) {
    modelo_.SelecionaRegiao(TeEscolha(i));
    Renderiza();
  });
  connect(RxDB_Motoboy, &QComboBox::activated, this, [this](int i) {
    modelo_.SelecionaMotoboy(TeEscolha(i));
    Renderiza();
  });
  connect(RxDB_Especie, &QComboBox::activated, this, [this](int i) {
    modelo_.SelecionaEspecie(TeEscolha(i));
    Renderiza();
  });
  // editingFinished comes when the field is left, hence the origin Saida; Enter is handled in
  // previewKey, which passes the origin Enter. The redraw then shows the fee as the model formats
  // it.
  connect(Edt_valor_tele, &QLineEdit::editingFinished, this, [this] {
    modelo_.DefineTaxa(Edt_valor_tele->text().toStdString(), ModeloTeleEntrega::OrigemTaxa::Saida);
    Renderiza();
  });
  connect(Edt_valor_dinheiro, &QLineEdit::editingFinished, this, [this] {
    modelo_.DefineDinheiro(Edt_valor_dinheiro->text().toStdString());
    Renderiza();
  });
  // "Valor em Dinheiro" takes digits, one comma and Backspace only.
  Edt_valor_dinheiro->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]*(,[0-9]{0,2})?"), Edt_valor_dinheiro));
  // The pattern accepts the empty text, "7", "7,5" and ",50"; it refuses "7.5" and a third
  // decimal.
  Edt_valor_tele->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]*(,[0-9]{0,2})?"), Edt_valor_tele));

  Lb_Data->setText(QString::fromStdString(db::HojeBR()));
  resize(980, 680);
  Renderiza();
}

// One connection serves any text field: the member pointer, copied into the lambda, says which
// string of Campos() receives the text. textChanged also fires for text set by code, which is why
// TeTexto blocks signals.
void TFRM_TELE_ENTREGA::ligaCampo(QLineEdit* e, std::string CamposTeleEntrega::*campo) {
  connect(e, &QLineEdit::textChanged, this,
          [this, campo](const QString& t) { modelo_.Campos().*campo = t.toStdString(); });
}

// Copies the whole state of the model into the widgets, so a handler calls it after changing the
// model instead of updating single widgets. A new field needs its line here, or it will not follow
// the model.
void TFRM_TELE_ENTREGA::Renderiza() {
  const ModeloTeleEntrega& m = modelo_;
  const HabilitadosTeleEntrega h = m.Habilitados();
  Btn_Novo->setEnabled(h.novo);
  Btn_Editar->setEnabled(h.editar);
  Btn_Gravar->setEnabled(h.gravar);
  Btn_Cancelar->setEnabled(h.cancelar);
  Btn_Cliente->setEnabled(h.cliente);
  Rxbtn_Cadastrar_Cliente->setEnabled(h.cadastrar);
  Btn_Excluir->setEnabled(false);
  Btn_Imprimir->setEnabled(false);
  // The purchase history is not in this list and can still be scrolled while the fields are
  // disabled.
  for (QWidget* w : std::initializer_list<QWidget*>{Edt_Cliente, Edt_CPF_CNPJ, Edt_fone, Edt_celular, Edt_endereco,
                                                    Edt_numero, Edt_complemento, Edt_bairro, Rxlookup_cidade,
                                                    Edt_Ponto_Ref, Edt_Observacao, RxDB_Motoboy, Edt_valor_tele,
                                                    RxDB_Especie, RxDB_Regiao, Edt_valor_dinheiro, DBGrid_Enderecos})
    w->setEnabled(h.campos);

  const CamposTeleEntrega& c = m.Campos();
  // A zero delivery number or customer code is shown as an empty field; ClienteClick relies on
  // this to tell that no customer is set.
  TeTexto(Edt_cod_tele, m.IdTele() ? std::to_string(m.IdTele()) : std::string());
  TeTexto(Edt_Cod_Cliente, m.codigo_cliente() ? std::to_string(m.codigo_cliente()) : std::string());
  TeTexto(Edt_Cliente, c.Nome);
  TeTexto(Edt_CPF_CNPJ, c.Documento);
  TeTexto(Edt_fone, c.Telefone);
  TeTexto(Edt_celular, c.Celular);
  TeTexto(Edt_endereco, c.Endereco);
  TeTexto(Edt_numero, c.Numero);
  TeTexto(Edt_complemento, c.Compl);
  TeTexto(Edt_bairro, c.Bairro);
  TeTexto(Edt_Ponto_Ref, c.PontoRef);
  TeTexto(Edt_Observacao, c.Observacao);
  TePreenche(
      Rxlookup_cidade, m.Cidades(), [](const Cidade& x) { return x.CID_NOME; }, m.CidadeAtual());
  {
    // Must come after TePreenche, which leaves the chosen item's name, or a blank, in the edit
    // part. Setting the text here brings back a city that was typed and is not in the list.
    // TePreenche's own blocker has ended by now, so a new one is needed.
    const QSignalBlocker bloqueio(Rxlookup_cidade);
    Rxlookup_cidade->setEditText(toQString(c.Cidade));
  }
  TePreenche(
      RxDB_Motoboy, m.Motoboys(), [](const Motoboy& x) { return x.NOME_MOTOBOY; }, m.MotoboyAtual());
  TePreenche(
      RxDB_Especie, m.Especies(), [](const Especie& x) { return x.ESPECIE; }, m.EspecieAtual());
  TePreenche(
      RxDB_Regiao, m.Regioes(), [](const Regiao& x) { return x.NOME_REGIAO; }, m.RegiaoAtual());
  // The amounts are shown with the model's text and not with what was typed, so a value the model
  // changed or refused becomes visible here.
  TeTexto(Edt_valor_tele, m.TextoTaxa());
  TeTexto(Edt_valor_dinheiro, m.TextoDinheiro());
  TeTexto(Edt_valor_total, m.total_produtos().FormatBRNoGrouping(2));
  TeTexto(Edt_Total_Geral, m.total_geral().FormatBRNoGrouping(2));
  TeTexto(Edt_Troco, m.TextoTroco());
  TeTexto(Edt_Pedido, std::to_string(m.NumeroPedido()));

  // Row l of the grid is entry l of Enderecos(), and EnderecoDoubleClick hands that number back to
  // the model, so the rows have to keep this order.
  DBGrid_Enderecos->setRowCount(static_cast<int>(m.Enderecos().size()));
  for (int l = 0; l < DBGrid_Enderecos->rowCount(); ++l) {
    const EnderecoAdicional& e = m.Enderecos()[l];
    const std::string celulas[] = {e.ENDERECO, e.BAIRRO, e.NUMERO, e.COMPL};
    for (int k = 0; k < 4; ++k) DBGrid_Enderecos->setItem(l, k, new QTableWidgetItem(toQString(celulas[k])));
  }
  DBGrid_Historico->setRowCount(static_cast<int>(m.Historico().size()));
  for (int l = 0; l < DBGrid_Historico->rowCount(); ++l) {
    const CompraHistorico& h2 = m.Historico()[l];
    QString data;
    // A purchase without a date leaves the cell empty.
    if (h2.data)
      data = QDate(static_cast<int>(h2.data->year()), static_cast<unsigned>(h2.data->month()),
                   static_cast<unsigned>(h2.data->day()))
                 .toString("dd/MM/yyyy");
    DBGrid_Historico->setItem(l, 0, new QTableWidgetItem(data));
    DBGrid_Historico->setItem(l, 1, new QTableWidgetItem(toQString(h2.descricao)));
    auto* valor = new QTableWidgetItem(toQString(h2.valorTotal.FormatBR(2)));
    valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DBGrid_Historico->setItem(l, 2, valor);
  }
}

// Moves the focus to the field the model asks for; Nenhum leaves it where it is. Called after
// Renderiza, because a field that is still disabled would not take the focus.
void TFRM_TELE_ENTREGA::focaPedido() {
  switch (modelo_.FocoPedido()) {
    case ModeloTeleEntrega::Foco::Nome: Edt_Cliente->setFocus(); break;
    case ModeloTeleEntrega::Foco::Documento: Edt_CPF_CNPJ->setFocus(); break;
    case ModeloTeleEntrega::Foco::Especie: RxDB_Especie->setFocus(); break;
    case ModeloTeleEntrega::Foco::Nenhum: break;
  }
}

void TFRM_TELE_ENTREGA::NovoClick() {
  // Comando makes the same test; this one covers a call that does not come through it.
  if (!Btn_Novo->isEnabled()) return;
  modelo_.Novo();
  Renderiza();
  focaPedido();
}

void TFRM_TELE_ENTREGA::EditarClick() {
  modelo_.Editar();
  Renderiza();
  focaPedido();
}

// A shortcut key does not move the focus, so editingFinished may not have fired for the amount
// under the cursor. Both texts are therefore passed along with the saving.
void TFRM_TELE_ENTREGA::GravarClick() {
  // What is still being typed in an amount counts.
  modelo_.GravarComDigitados(Edt_valor_tele->text().toStdString(), Edt_valor_dinheiro->text().toStdString());
  Renderiza();
  focaPedido();
}

void TFRM_TELE_ENTREGA::CancelarClick() {
  modelo_.Cancelar();
  Renderiza();
}

// The model is told before the window closes. accept hides the window without destroying it, so
// the timer is stopped explicitly or it would go on ticking.
void TFRM_TELE_ENTREGA::SairClick() {
  modelo_.Sair();
  Timer1->stop();
  accept();
}

void TFRM_TELE_ENTREGA::ClienteClick() {
  // Read before Renderiza overwrites the field, since the change of code shows whether a customer
  // was chosen: from empty to "12" moves on to the payment kind. An unchanged or empty code leaves
  // the focus to focaPedido.
  const QString antes = Edt_Cod_Cliente->text();
  modelo_.EscolheCliente();
  Renderiza();
  // A customer chosen fills name and address: the next thing to give is the payment kind.
  if (!Edt_Cod_Cliente->text().isEmpty() && Edt_Cod_Cliente->text() != antes && RxDB_Especie->isEnabled())
    RxDB_Especie->setFocus();
  else
    focaPedido();
}

void TFRM_TELE_ENTREGA::ConsultaClick() {
  // The callback may be unset, and calling an empty std::function throws; the redraw happens
  // either way.
  if (ConsultaTeleEntrega) ConsultaTeleEntrega();
  Renderiza();
}

void TFRM_TELE_ENTREGA::CadastrarClienteClick() {
  modelo_.CadastrarCliente();
  Renderiza();
}

void TFRM_TELE_ENTREGA::EnderecoDoubleClick(int linha) {
  // The grid's currentRow() is -1 when no cell is current, and cast to size_t that would become a
  // huge index.
  if (linha < 0) return;
  modelo_.UsaEndereco(static_cast<std::size_t>(linha));
  Renderiza();
}

// A false result means the step met a lost connection, which conexaoPerdida_ keeps. The clock is
// stopped as in SairClick, but the window ends with reject.
void TFRM_TELE_ENTREGA::executa(const std::function<void()>& passo) {
  if (conexaoPerdida_.Executa(passo)) return;
  Timer1->stop();
  reject();
}

// Mouse and keyboard both come through here, so a key cannot run an action whose button Renderiza
// has disabled. An action for which no button is found is ignored as well.
void TFRM_TELE_ENTREGA::Comando(ComandoTeleEntrega acao) {
  const QPushButton* b = ui::BotaoDaAcao(*this, TabelaBotoesTeleEntrega(), acao);
  if (!b || !b->isEnabled()) return;
  executa([this, acao] { ExecutaComando(acao); });
}

// Called inside executa, so the handlers need not deal with a lost connection themselves. There is
// no default: an action without a case here does nothing.
void TFRM_TELE_ENTREGA::ExecutaComando(ComandoTeleEntrega acao) {
  switch (acao) {
    case ComandoTeleEntrega::Novo: NovoClick(); break;
    case ComandoTeleEntrega::Cliente: ClienteClick(); break;
    case ComandoTeleEntrega::Gravar: GravarClick(); break;
    case ComandoTeleEntrega::Editar: EditarClick(); break;
    case ComandoTeleEntrega::Cancelar: CancelarClick(); break;
    case ComandoTeleEntrega::Consulta: ConsultaClick(); break;
    case ComandoTeleEntrega::Sair: SairClick(); break;
    case ComandoTeleEntrega::CadastrarCliente: CadastrarClienteClick(); break;
  }
}

// Command keys are tried first, then Enter as a way through the fields, and the rest goes to the
// base form. Returning true reports the key as handled.
bool TFRM_TELE_ENTREGA::previewKey(QKeyEvent& e) {
  // The keypad modifier is left out on purpose of this test: a key pressed on the numeric keypad
  // still counts as pressed alone.
  const auto teclasDeModo = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  if (!(e.modifiers() & teclasDeModo))
    if (const auto acao = AcaoDaTeclaTeleEntrega(e.key())) {
      // The key counts as handled even when Comando refuses it because the button is disabled.
      Comando(*acao);
      return true;
    }
  if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) {
    QWidget* atual = focusWidget();
    // Enter moves through the fields in their order; the amounts are taken on the way.
    QWidget* const ordem[] = {Edt_Cliente,     Edt_CPF_CNPJ,  Edt_fone,        Edt_celular,
                              Edt_endereco,    Edt_numero,    Edt_complemento, Edt_bairro,
                              Rxlookup_cidade, Edt_Ponto_Ref, Edt_Observacao,  RxDB_Motoboy,
                              Edt_valor_tele,  RxDB_Especie,  RxDB_Regiao,     Edt_valor_dinheiro};
    // This grid is not part of ordem: Enter uses the current address and the focus stays in the
    // grid.
    if (atual == DBGrid_Enderecos) {
      EnderecoDoubleClick(DBGrid_Enderecos->currentRow());
      return true;
    }
    // The origin Enter tells the model the fee was confirmed, not just left. The focus goes on to
    // the payment kind if the fee is accepted; otherwise it stays for another try.
    if (atual == Edt_valor_tele) {
      const bool aceita =
          modelo_.DefineTaxa(Edt_valor_tele->text().toStdString(), ModeloTeleEntrega::OrigemTaxa::Enter);
      Renderiza();
      if (aceita) RxDB_Especie->setFocus();
      return true;
    }
    // The last field of the round: Enter takes the cash amount and starts again at the customer's
    // name.
    if (atual == Edt_valor_dinheiro) {
      modelo_.DefineDinheiro(Edt_valor_dinheiro->text().toStdString());
      Renderiza();
      Edt_Cliente->setFocus();
      return true;
    }
    // Stops one short of the end because each match needs a follower: Edt_fone, i = 2, leads to
    // Edt_celular. The last entry, the cash field, was handled above. The editable city combo has
    // a line edit as its child, so focus reported on either one counts as the city.
    for (std::size_t i = 0; i + 1 < std::size(ordem); ++i)
      if (atual == ordem[i] || (ordem[i] == Rxlookup_cidade && atual && atual->parent() == Rxlookup_cidade)) {
        ordem[i + 1]->setFocus();
        // What is typed next replaces the field's value (an amount starts as "0,00").
        if (auto* campo = qobject_cast<QLineEdit*>(ordem[i + 1])) campo->selectAll();
        return true;
      }
  }
  // Enter on a widget outside ordem, such as a button or the history grid, also ends up here.
  return ui::Form::previewKey(e);
}

}  // namespace morvela::customers::entrega
