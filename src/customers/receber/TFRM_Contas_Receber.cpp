/*
 * Puts a customer's current account on screen and turns clicks and keys into calls on the
 * ContaCorrenteCliente model, which holds the account's state and makes the decisions. The
 * constructor builds the widgets, connects the signals, opens the model and draws it. After that,
 * a typical step runs inside executa(), changes the model and calls renderiza() to redraw from it.
 * Filling the debit grid raises a signal of its own, so a redraw can call the model again. A
 * receipt the model takes closes the screen with accept(); leaving or a lost connection closes it
 * with reject().
 */
#include "customers/receber/TFRM_Contas_Receber.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "customers/receber/TFrm_Juros.h"
#include "customers/receber/TextoTela.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/WidgetHelpers.h"
#include "sale/DialogosValor.h"

namespace morvela::customers::receber {

namespace {

// The returned item has no owner yet: setItem() gives it to the grid, which deletes it when a
// later redraw puts another item in the same cell.
QTableWidgetItem* Celula(const QString& t, bool direita = false) {
  auto* i = new QTableWidgetItem(t);
  if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return i;
}

}  // namespace

TFRM_Contas_Receber::TFRM_Contas_Receber(ContaCorrenteCliente& modelo, QWidget* owner)
    : ui::Form(owner, ui::FormStyle{.borderless = true, .centred = true}), modelo_(modelo) {
  setObjectName("FRM_Contas_Receber");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Módulo Retaguarda - Contas Receber Conta Corrente"));
  setAutoFillBackground(true);
  setKeyPreview(true);

  auto* titulo = new QLabel("Pesquisa Cliente Código/Nome/CNPJ/CPF", this);
  QFont ft = titulo->font();
  ft.setBold(true);
  ft.setPointSize(12);
  titulo->setFont(ft);
  EdtCpfCnpj = new QLineEdit(this);
  EdtCpfCnpj->setObjectName("EdtCpfCnpj");
  ui::forceUpperCase(EdtCpfCnpj);
  EdtCpfCnpj->installEventFilter(this);
  LbBloqueado = new QLabel("Cliente Bloqueado", this);
  LbBloqueado->setObjectName("LbBloqueado");
  LbBloqueado->setStyleSheet("color: red; font-weight: bold;");

  auto botao = [this](const char* nome, const QString& texto) { return ui::newFKeyButton(this, nome, texto); };
  Rxbtn_primeiro = botao("Rxbtn_primeiro", "Prim. Reg");
  Rxbtn_voltar = botao("Rxbtn_voltar", "Voltar");
  Rxbtn_avancar = botao("Rxbtn_avancar", QString::fromUtf8("Avançar"));
  Rxbtn_ultimo = botao("Rxbtn_ultimo", QString::fromUtf8("Ùlt. Reg"));
  Rxbtn_Juros = botao("Rxbtn_Juros", "Juros");
  Rxbtn_Parcial = botao("Rxbtn_Parcial", "Rec. Parcial");
  Rxbtn_receber = botao("Rxbtn_receber", "Rec.Total");
  btn_Cancelar = botao("btn_Cancelar", "Cancelar");
  Rxbtn_sair = botao("Rxbtn_sair", "Sair - Esc");
  // The clicks go through executa() so that a lost connection is caught there: Qt does not support
  // exceptions leaving a slot into its event loop.
  connect(Rxbtn_primeiro, &QPushButton::clicked, this, [this] { executa([this] { Rxbtn_primeiroClick(); }); });
  connect(Rxbtn_voltar, &QPushButton::clicked, this, [this] { executa([this] { Rxbtn_voltarClick(); }); });
  connect(Rxbtn_avancar, &QPushButton::clicked, this, [this] { executa([this] { Rxbtn_avancarClick(); }); });
  connect(Rxbtn_ultimo, &QPushButton::clicked, this, [this] { executa([this] { Rxbtn_ultimoClick(); }); });
  connect(Rxbtn_Juros, &QPushButton::clicked, this, [this] { executa([this] { Rxbtn_JurosClick(); }); });
  connect(Rxbtn_Parcial, &QPushButton::clicked, this, [this] { executa([this] { Rxbtn_ParcialClick(); }); });
  connect(Rxbtn_receber, &QPushButton::clicked, this, [this] { executa([this] { Rxbtn_receberClick(); }); });
  connect(btn_Cancelar, &QPushButton::clicked, this, [this] { executa([this] { btn_CancelarClick(); }); });
  connect(Rxbtn_sair, &QPushButton::clicked, this, [this] { executa([this] { Rxbtn_sairClick(); }); });

  DBGrid2 = ui::newRowGrid(this, "DBGrid2", {QString::fromUtf8("Código"), "Nome"});
  DBGrid2->setToolTip("Duplo click ou (F3) seleciona cliente");
  DBGrid2->setColumnWidth(0, 80);
  // cellClicked comes from the mouse only, so the selectRow() in renderiza() cannot start this
  // again. The row number serves as the index into modelo_.Clientes() because the grid is filled
  // in that order.
  connect(DBGrid2, &QTableWidget::cellClicked, this, [this](int linha, int) {
    executa([this, linha] {
      modelo_.EscolheCliente(linha);
      renderiza();
    });
  });
  DBGrid3 = ui::newRowGrid(this, "DBGrid3", {"Pedido", "Nota", "Data Venda", "Vecto", "R$ Total", "R$ Juros", "Tipo"});
  // Purchase detail: the current debit's items are read as it changes; a double click shows them
  // with the order's payments.
  connect(DBGrid3, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
    // Moving between columns of one row raises the signal too, so only a change of row is passed
    // on. An emptied grid has no current cell, and linha then arrives as -1.
    if (linha != anterior) executa([this, linha] { modelo_.MudaDebito(linha); });
  });
  connect(DBGrid3, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) {
    std::optional<ContaCorrenteCliente::DetalheCompra> detalhe;
    // The detail is read inside executa() but shown outside it. After a lost connection detalhe is
    // still empty, so the return below also keeps a message box from opening over a closed screen.
    executa([&] { detalhe = modelo_.DetalheDoDebito(linha); });
    if (!detalhe) return;
    QString texto = QString::fromUtf8("Produtos do pedido:\n");
    // VALOR_TOTAL is printed as the model gives it, not worked out here from quantity and price.
    for (const ItemCompra& i : detalhe->itens)
      texto += QString("%1  %2  %3 x %4 = %5\n")
                   .arg(i.CODPRODUTO)
                   .arg(TextoQ(i.DESCRICAO))
                   .arg(TextoQ(i.QUANTIDADE.FormatBRNoGrouping(3)))
                   .arg(TextoQ(i.PRECO.FormatBRNoGrouping(2)))
                   .arg(TextoQ(i.VALOR_TOTAL.FormatBRNoGrouping(2)));
    texto += QString::fromUtf8("\nPagamentos:\n");
    for (const PagamentoCompra& p : detalhe->pagamentos)
      texto += QString("%1  %2  %3\n").arg(p.CODIGO).arg(TextoQ(p.ESPECIE)).arg(TextoQ(p.VALOR.FormatBRNoGrouping(2)));
    ui::dialogs().message(texto);
  });

  LbCompras = new QLabel(this);
  LbCompras->setObjectName("LbCompras");
  LbJuros = new QLabel(this);
  LbJuros->setObjectName("LbJuros");
  LbPago = new QLabel(this);
  LbPago->setObjectName("LbPago");
  LbAberto = new QLabel(this);
  LbAberto->setObjectName("LbAberto");
  QFont fa = LbAberto->font();
  fa.setBold(true);
  LbAberto->setFont(fa);

  auto* barra = new QHBoxLayout;
  for (QPushButton* b : {Rxbtn_primeiro, Rxbtn_voltar, Rxbtn_avancar, Rxbtn_ultimo, Rxbtn_Juros, Rxbtn_Parcial,
                         Rxbtn_receber, btn_Cancelar, Rxbtn_sair})
    barra->addWidget(b);
  auto* totais = new QHBoxLayout;
  // The labels spell out a sum, e.g. purchases 100,00 + interest 5,00 - paid 30,00 = 75,00 open.
  // The model supplies all four figures; nothing is added up here.
  totais->addWidget(new QLabel("(Valor em Compras: R$", this));
  totais->addWidget(LbCompras);
  totais->addWidget(new QLabel(") + (Valor Juros: R$", this));
  totais->addWidget(LbJuros);
  totais->addWidget(new QLabel(QString::fromUtf8(") - (Valor Pago no Período: R$"), this));
  totais->addWidget(LbPago);
  totais->addWidget(new QLabel(") = Valor Total em Aberto: R$ ", this));
  totais->addWidget(LbAberto);
  totais->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(titulo);
  layout->addWidget(EdtCpfCnpj);
  layout->addWidget(LbBloqueado);
  layout->addLayout(barra);
  layout->addWidget(new QLabel("Pesquisa Cliente", this));
  layout->addWidget(DBGrid2, 2);
  layout->addLayout(totais);
  layout->addWidget(new QLabel("    Vendas/Despesas Cliente", this));
  layout->addWidget(DBGrid3, 3);
  resizeWithinScreen(QSize(1200, 700));

  // Has to follow the creation and connection of the widgets: renderiza() writes to them, and the
  // debit it selects already reaches the model through currentCellChanged.
  modelo_.Abre();
  renderiza();
  EdtCpfCnpj->setFocus();
}

// Takes everything from the model and nothing from the widgets, so a step that changes the model
// has to call it afterwards for the screen to follow.
void TFRM_Contas_Receber::renderiza() {
  const auto& e = modelo_.Tela();
  Rxbtn_Juros->setEnabled(e.juros);
  Rxbtn_Parcial->setEnabled(e.parcial);
  Rxbtn_receber->setEnabled(e.total);
  Rxbtn_primeiro->setEnabled(e.primeiro);
  Rxbtn_voltar->setEnabled(e.voltar);
  Rxbtn_avancar->setEnabled(e.avancar);
  Rxbtn_ultimo->setEnabled(e.ultimo);
  DBGrid2->setEnabled(e.listaClientes);
  DBGrid3->setEnabled(e.listaDebitos);
  LbBloqueado->setVisible(e.bloqueado);

  const auto& clientes = modelo_.Clientes();
  // The row count is set first because setItem() needs the row to exist. It also drops leftovers:
  // going from 5 customers to 2 removes rows 2 to 4.
  DBGrid2->setRowCount(static_cast<int>(clientes.size()));
  for (int i = 0; i < static_cast<int>(clientes.size()); ++i) {
    DBGrid2->setItem(i, 0, Celula(QString::number(clientes[i].CODIGO)));
    DBGrid2->setItem(i, 1, Celula(TextoQ(clientes[i].NOME)));
  }
  // A negative index means no current customer; the grid's selection is then left alone.
  if (modelo_.ClienteAtual() >= 0) DBGrid2->selectRow(modelo_.ClienteAtual());

  const auto& debitos = modelo_.Debitos();
  DBGrid3->setRowCount(static_cast<int>(debitos.size()));
  for (int i = 0; i < static_cast<int>(debitos.size()); ++i) {
    const LancamentoConta& d = debitos[i];
    // An entry with order number 0 gets a blank cell instead of "0".
    DBGrid3->setItem(i, 0, Celula(d.NROPED ? QString::number(d.NROPED) : QString()));
    DBGrid3->setItem(i, 1, Celula(TextoQ(d.NRONOTA)));
    DBGrid3->setItem(i, 2, Celula(DataTela(d.DT_LANCAMENTO)));
    DBGrid3->setItem(i, 3, Celula(DataTela(d.VENCIMENTO)));
    DBGrid3->setItem(i, 4, Celula(TextoQ(d.VL_TOTAL.FormatBRNoGrouping(2)), true));
    DBGrid3->setItem(i, 5, Celula(TextoQ(d.VL_JUROS.FormatBR(2)), true));
    auto* tipo = Celula(TextoQ(d.TP_LANCAMENTO));
    QFont f = tipo->font();
    f.setBold(true);
    tipo->setFont(f);
    DBGrid3->setItem(i, 6, tipo);
  }
  // Ends on the last debit: with 5 entries, row 4 is selected. When that changes the current row,
  // currentCellChanged hands it to modelo_.MudaDebito(). The test for an empty list avoids asking
  // for row -1.
  if (!debitos.empty() && e.listaDebitos) DBGrid3->selectRow(static_cast<int>(debitos.size()) - 1);

  const FigurasConta& f = modelo_.Figuras();
  LbCompras->setText(TextoQ(f.compras.FormatBR(2)));
  LbJuros->setText(TextoQ(f.juros.FormatBR(2)));
  LbPago->setText(TextoQ(f.pago.FormatBR(2)));
  LbAberto->setText(TextoQ(f.aberto.FormatBR(2)));
}

void TFRM_Contas_Receber::Rxbtn_JurosClick() {
  // Checked here as well as on the button, because this public method can be called without a
  // click. The second test also guards the dereference below.
  if (!modelo_.Tela().juros || !modelo_.ClienteCarregado()) return;
  // A copy, so what the box shows does not depend on the model while the box is open.
  const ClienteRecebimento c = *modelo_.ClienteCarregado();
  Currency juros;
  {
    // The box lives only in this block, so it is destroyed before the model is changed and the
    // screen redrawn.
    TFrm_Juros caixa(this, QString::number(c.CODIGO), TextoQ(c.NOME));
    caixa.showModal();
    // Closing the box without a value does not end the step: the model is still called, with a
    // default Currency.
    juros = caixa.Valor().value_or(Currency());
  }
  modelo_.Juros(juros);
  renderiza();
}

void TFRM_Contas_Receber::Rxbtn_ParcialClick() {
  if (!modelo_.Tela().parcial) return;
  // Set on the button itself and not in the model, so the next renderiza() puts it back to
  // whatever modelo_.Tela().total says.
  Rxbtn_receber->setEnabled(false);
  Currency valor;
  {
    sale::TFRM_entravalor caixa(this);
    caixa.showModal();
    valor = caixa.Valor().value_or(Currency());
  }
  // The model judges the amount, even when the box gave none. Only a true answer closes the
  // screen, and the caller then reads the amount through Vl_Receber().
  if (modelo_.RecebeParcial(valor)) accept();
}

// The four moves work alike: the model moves first, then the redraw shows the new position and
// sets the move buttons from Tela(). In the other order the screen would lag one step behind.
void TFRM_Contas_Receber::Rxbtn_primeiroClick() {
  modelo_.Primeiro();
  renderiza();
}

void TFRM_Contas_Receber::Rxbtn_voltarClick() {
  modelo_.Voltar();
  renderiza();
}

void TFRM_Contas_Receber::Rxbtn_avancarClick() {
  modelo_.Avancar();
  renderiza();
}

void TFRM_Contas_Receber::Rxbtn_ultimoClick() {
  modelo_.Ultimo();
  renderiza();
}

// Unlike Rxbtn_sairClick(), this keeps the screen open and only redraws what the model has reset.
void TFRM_Contas_Receber::btn_CancelarClick() {
  modelo_.Cancelar();
  renderiza();
}

// The model's answer alone decides: on false the screen stays open as it was.
void TFRM_Contas_Receber::Rxbtn_receberClick() {
  if (modelo_.RecebeTotal()) accept();
}

void TFRM_Contas_Receber::Rxbtn_sairClick() {
  // The model is told before the screen closes, because the caller reads the amount and the
  // customer from it afterwards.
  modelo_.Sair();
  reject();
}

void TFRM_Contas_Receber::executa(const std::function<void()>& passo) {
  // True means the step ran to its end. Otherwise it stopped where the connection was lost, so
  // whatever came later in it, such as the closing renderiza(), did not run.
  if (conexaoPerdida_.Executa(passo)) return;
  reject();
}

bool TFRM_Contas_Receber::previewKey(QKeyEvent& e) {
  // Esc uses the same method as the button, so that modelo_.Sair() is not skipped.
  if (e.key() == Qt::Key_Escape) {
    Rxbtn_sairClick();
    return true;
  }
  return ui::Form::previewKey(e);
}

// Sees the search field's events before the field does, through the installEventFilter() call in
// the constructor. Anything but Enter in that field goes on to the base class.
bool TFRM_Contas_Receber::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EdtCpfCnpj && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      executa([this] {
        // The text is cleared only when the search succeeds, so a failed one can be corrected and
        // repeated. A field holding only blanks is searched as an empty string.
        if (modelo_.Pesquisa(EdtCpfCnpj->text().trimmed().toStdString())) EdtCpfCnpj->clear();
        renderiza();
        EdtCpfCnpj->setFocus();
      });
      // Returning true ends the key press here, so Enter cannot also trigger a default button.
      return true;
    }
  }
  return ui::Form::eventFilter(watched, event);
}

}  // namespace morvela::customers::receber
