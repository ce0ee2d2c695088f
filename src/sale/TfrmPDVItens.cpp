// The sale form's item entry: EdtCodigo confirmed becomes a line of the open sale's item list,
// shown in DbItens through its table model with the total and the number of lines; the entry opens,
// ends and is abandoned with the order. EdtCodigo's own key rules.
#include "sale/TfrmPDV.h"

#include "sale/ItemEntryUiQt.h"
#include "sale/ModeloItensVenda.h"
#include "sale/items/BalancaSerial.h"
#include "sale/items/CodigoTexto.h"
#include "sale/items/ControlesDaConfiguracao.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace morvela::sale {

void TfrmPDV::criaEntradaItens() {
  modeloItens_ = std::make_unique<ModeloItensVenda>(Cds_Itens);
  DbItens = new QTableView(this);
  DbItens->setObjectName("DbItens");
  DbItens->setModel(modeloItens_.get());
  DbItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DbItens->setSelectionBehavior(QAbstractItemView::SelectRows);
  DbItens->setSelectionMode(QAbstractItemView::SingleSelection);
  DbItens->setFocusPolicy(Qt::NoFocus);
  DbItens->setAlternatingRowColors(true);
  DbItens->verticalHeader()->setVisible(false);
  // A description wider than its column goes onto a second line instead of being cut: on a small display the
  // cashier still reads the whole product name.
  DbItens->setWordWrap(true);
  DbItens->setTextElideMode(Qt::ElideNone);
  DbItens->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  DbItens->horizontalHeader()->setSectionResizeMode(ModeloItensVenda::ColDescricao, QHeaderView::Stretch);
  QFont f = DbItens->font();
  f.setPointSize(14);
  DbItens->setFont(f);
  DbItens->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 6);
  ModeloItensVenda::AjustaColunas(*DbItens, {0, 0, 0, 0, 0, 0});
  connect(DbItens, &QTableView::clicked, this, [this](const QModelIndex& i) {
    const auto& linhas = Cds_Itens.Linhas();
    if (i.isValid() && i.row() < static_cast<int>(linhas.size()))
      ED_VL_Prod->setText(QString::fromStdString(linhas[static_cast<std::size_t>(i.row())].PRECO.FormatBR(2)));
  });

  entradaUi_ = std::make_unique<ItemEntryUiQt>(*this);
  entrada_ = std::make_unique<items::EntradaItem>(banco_, *entradaUi_, Cds_Itens);
  Cds_Itens.OnChange = [this] {
    Venda.ItensMudaram();
    modeloItens_->Atualiza();
    if (!Cds_Itens.Linhas().empty()) DbItens->scrollToBottom();
    Renderiza();
  };
}

// While no sale is open the entry empties the field and raises CaixaFechado, which the form's handler drops
// without a message.
void EntradaDoFormulario(VendaNaTela& form) { form.Entrada().ProcessaCodigo(form.CodigoDigitado().toStdString()); }

void TfrmPDV::iniciaEntradaItens(bool retoma) {
  entrada_->controles = items::ControlesDaConfiguracao(ajustes_.Configuracoes.configIni, ajustes_.Configuracoes.tabela);
  entrada_->Balanca = nullptr;
  balanca_.reset();
  if (FabricaBalanca)
    balanca_ = FabricaBalanca(*entrada_);
  else if (entrada_->controles.Usa_Bal_Checkout == "1")
    balanca_ = std::make_unique<items::BalancaSerial>(*entrada_,
                                                      items::BalancaDaConfiguracao(ajustes_.Configuracoes.configIni));
  entrada_->Balanca = balanca_.get();
  if (retoma)
    entrada_->RetomaVenda(Venda.NumeroPedido());
  else
    entrada_->IniciaVenda(Venda.NumeroPedido());
}

// The item entry follows the panel's switches from the next code on, in the sale already open too; the
// checkout scale stays as it was attached when that sale began.
void TfrmPDV::releControlesDaEntrada() {
  if (!entrada_) return;
  const std::string balanca = entrada_->controles.Usa_Bal_Checkout;
  entrada_->controles = items::ControlesDaConfiguracao(ajustes_.Configuracoes.configIni, ajustes_.Configuracoes.tabela);
  entrada_->controles.Usa_Bal_Checkout = balanca;
}

void TfrmPDV::abandonaEntradaItens() {
  // A finished sale was already closed (EncerraVenda): its ingredient rows stay for the stock.
  if (entrada_->VendaAberta)
    entrada_->AbandonaVenda();
  else
    Cds_Itens.Limpa();
}

void TfrmPDV::EntraItem() { ChamaServico(servicos_.EntradaItem, "Entrada de itens"); }

void TfrmPDV::ColaCodigo(const QString& texto) {
  if (!RecusaTextoNoCodigo(texto)) EdtCodigo->insert(texto);
}

bool TfrmPDV::RecusaTextoNoCodigo(const QString& texto) {
  if (!Venda.Aberta()) {
    // Closed register: nothing can be put in; the error goes to the form's handler, as for a key.
    edt_produto->setStyleSheet("");
    throw items::CaixaFechado();
  }
  const std::string recusa =
      items::RecusaDoCodigoColado(ajustes_.Configuracoes.tabela.RG_Prior_Pesquisa, texto.toStdString());
  if (recusa.empty()) return false;
  MostraStatusDoItem(QString::fromStdString(items::TextoRecusaCodigo(recusa)), true);
  QApplication::beep();
  return true;
}

bool TfrmPDV::EdtCodigoKeyPress(int tecla, const QString& texto) {
  if (!Venda.Aberta()) {
    // Closed register: nothing can be typed; the error goes to the form's handler.
    EdtCodigo->clear();
    edt_produto->setStyleSheet("");
    throw items::CaixaFechado();
  }
  if (!ajustes_.Configuracoes.configIni.CheckBoxUsaPainelTouch && !EdtCodigo->hasFocus()) EdtCodigo->setFocus();
  if (items::PrioridadeDoIndice(ajustes_.Configuracoes.tabela.RG_Prior_Pesquisa) ==
      items::PrioridadePesquisa::Alternativo)
    return false;  // every key is accepted
  // Only digits, Backspace, Enter and Esc are typed; another character is refused, and the banner says so
  // with a beep, so nothing typed is lost without a word.
  if (texto.isEmpty()) return false;  // not a character (arrows, Delete, function keys)
  if (tecla == Qt::Key_Backspace || tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Escape)
    return false;
  const QChar c = texto.front();
  if (texto.size() == 1 && c.unicode() < 128 &&
      items::TeclaAceitaCodigo(ajustes_.Configuracoes.tabela.RG_Prior_Pesquisa, static_cast<char>(c.unicode())))
    return false;
  if (c.isPrint()) {
    MostraStatusDoItem(QString::fromStdString(items::TextoRecusaCodigo(texto.toStdString())), true);
    QApplication::beep();
  }
  return true;
}

}  // namespace morvela::sale
