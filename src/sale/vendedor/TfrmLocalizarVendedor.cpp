/*
 * Shows the salesperson search as a dialog over a LocalizarVendedor that the caller owns and reads
 * afterwards. Each search or change of order reloads the model and then calls mostraLista, which
 * copies its list into the grid row for row; that equal numbering is what lets OKClick pass the
 * grid's current row to Escolhe. The model must outlive the form, which keeps only a reference.
 */
#include "sale/vendedor/TfrmLocalizarVendedor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/ui/Dialogs.h"

namespace morvela::sale::vendedor {

TfrmLocalizarVendedor::TfrmLocalizarVendedor(LocalizarVendedor& modelo, QWidget* owner)
    : ui::Form(owner), modelo_(modelo) {
  setObjectName("frmLocalizarVendedor");
  setWindowTitle("Sistema PDV - Localizar Vendedor");
  setKeyPreview(true);
  resize(640, 420);
  auto* raiz = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  raiz->addLayout(topo);
  topo->addWidget(new QLabel("Pesquisa", this));
  Edt_Pesquisa = new QLineEdit(this);
  Edt_Pesquisa->setObjectName("Edt_Pesquisa");
  topo->addWidget(Edt_Pesquisa, 1);
  ComboBox2 = new QComboBox(this);
  ComboBox2->setObjectName("ComboBox2");
  ComboBox2->addItems({"Por Nome", QString::fromUtf8("Por Código")});
  topo->addWidget(ComboBox2);

  DBGrid1 = new QTableWidget(0, 5, this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setHorizontalHeaderLabels({QString::fromUtf8("Código"), "Vendedor", "Cidade", "UF", "TP Vend."});
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->verticalHeader()->setVisible(false);
  // The name takes the room the other columns leave, so a long name shows whole; the others fit their contents.
  DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Has to follow the call for all columns, which would otherwise overwrite this one's mode.
  DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  raiz->addWidget(DBGrid1, 1);

  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  botoes->addStretch(1);
  BtnOK = new QPushButton("&OK", this);
  BtnOK->setObjectName("BtnOK");
  BtnSair = new QPushButton("&Sair", this);
  BtnSair->setObjectName("BtnSair");
  botoes->addWidget(BtnOK);
  botoes->addWidget(BtnSair);

  connect(BtnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(BtnSair, &QPushButton::clicked, this, [this] { SairClick(); });
  connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { OKClick(); });
  // `activated` fires on the operator's choice only, so mostraLista can set the index without
  // causing another load.
  connect(ComboBox2, &QComboBox::activated, this, [this](int i) { OrdemChange(i); });

  // A database error here leaves the constructor, so the caller has to be ready for it when
  // creating the form.
  modelo_.Carrega(OrdemVendedor::PorNome);
  mostraLista();
  Edt_Pesquisa->setFocus();
}

void TfrmLocalizarVendedor::mostraLista() {
  const auto& lista = modelo_.Lista();
  DBGrid1->setRowCount(static_cast<int>(lista.size()));
  for (int r = 0; r < static_cast<int>(lista.size()); ++r) {
    const LinhaVendedor& l = lista[static_cast<std::size_t>(r)];
    const QStringList celulas = {QString::number(l.CODIGO), QString::fromStdString(l.VENDEDOR),
                                 QString::fromStdString(l.CIDADE), QString::fromStdString(l.UF),
                                 QString::fromStdString(l.TIPOVENDEDOR)};
    // The grid takes ownership of each item and deletes the one it replaces.
    for (int c = 0; c < celulas.size(); ++c) DBGrid1->setItem(r, c, new QTableWidgetItem(celulas[c]));
  }
  // A search may have changed the order, so the box follows the model: index 0 is by name, 1 by
  // code, as OrdemChange reads them.
  ComboBox2->setCurrentIndex(modelo_.Ordem() == OrdemVendedor::PorCodigo ? 1 : 0);
  // Puts the cursor on the first row, so a filled list has a row for OK to take.
  if (!lista.empty()) DBGrid1->setCurrentCell(0, 0);
}

void TfrmLocalizarVendedor::PesquisaEnter() {
  const auto linha = modelo_.Pesquisa(Edt_Pesquisa->text().toStdString());
  mostraLista();
  // Comes after mostraLista, which moves to the first row; with no match the cursor stays there.
  if (linha) DBGrid1->setCurrentCell(static_cast<int>(*linha), 0);
  Edt_Pesquisa->clear();
  // With the focus on the grid, a second Enter goes to OKClick and confirms the row found.
  DBGrid1->setFocus();
}

void TfrmLocalizarVendedor::OrdemChange(int indice) {
  modelo_.Carrega(indice == 1 ? OrdemVendedor::PorCodigo : OrdemVendedor::PorNome);
  mostraLista();
}

void TfrmLocalizarVendedor::OKClick() {
  const int linha = DBGrid1->currentRow();
  // The grid gives -1 when it has no current row; the model takes that as nothing chosen and the
  // form still closes as accepted, so the caller has to look at the result fields.
  const auto escolhida = linha >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(linha)) : std::nullopt;
  if (modelo_.Escolhe(escolhida) == Escolha::Recusada) {
    ui::dialogs().message(QString::fromUtf8(LocalizarVendedor::kRecusa));
    return;
  }
  accept();
}

// Escolhe is not called, so the model's result fields keep whatever they held before.
void TfrmLocalizarVendedor::SairClick() { reject(); }

bool TfrmLocalizarVendedor::previewKey(QKeyEvent& e) {
  // Return is the main key and Enter the keypad's. Where the focus is decides the action: the edit
  // searches, the grid confirms, and elsewhere the key goes on to the base form.
  const bool enter = e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
  if (enter && Edt_Pesquisa->hasFocus()) {
    PesquisaEnter();
    return true;
  }
  if (enter && DBGrid1->hasFocus()) {
    OKClick();
    return true;
  }
  if (e.key() == Qt::Key_Escape) {
    SairClick();
    return true;
  }
  return ui::Form::previewKey(e);
}

}  // namespace morvela::sale::vendedor
