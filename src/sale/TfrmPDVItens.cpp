// The sale form's item entry: EdtCodigo confirmed becomes a line of Cds_Itens, shown in DbItens
// with the total and the number of lines; the entry opens, ends and is abandoned with the order.
#include "sale/TfrmPDV.h"

#include "sale/ItemEntryUiQt.h"
#include "sale/items/BalancaSerial.h"
#include "sale/items/ControlesDaConfiguracao.h"

#include <QBrush>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

namespace morvela::sale {

namespace {
enum Coluna { ColSeq, ColCodigo, ColDescricao, ColQtd, ColUnit, ColTotal, Colunas };

QTableWidgetItem* celula(const QString& texto, Qt::Alignment alinhamento)
{
    auto* c = new QTableWidgetItem(texto);
    c->setTextAlignment(alinhamento | Qt::AlignVCenter);
    return c;
}

// Weighed lines show grams; the rest whole units unless a fraction was sold.
QString quantidade(const items::LinhaItem& l)
{
    const bool inteira = l.QUANTIDADE == l.QUANTIDADE.RoundTo(0, Rounding::HalfEven);
    return QString::fromStdString(l.QUANTIDADE.FormatBR(l.PESADO == "S" || !inteira ? 3 : 0));
}
} // namespace

void TfrmPDV::criaEntradaItens()
{
    DbItens = new QTableWidget(0, Colunas, this);
    DbItens->setObjectName("DbItens");
    DbItens->setHorizontalHeaderLabels({"Seq", QString::fromUtf8("Código"), QString::fromUtf8("Descrição"),
                                        "   Qtd", "    Vl. Unit", "     Vl. Total"});
    DbItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbItens->setSelectionMode(QAbstractItemView::SingleSelection);
    DbItens->setFocusPolicy(Qt::NoFocus);
    DbItens->verticalHeader()->setVisible(false);
    DbItens->horizontalHeader()->setSectionResizeMode(ColDescricao, QHeaderView::Stretch);
    connect(DbItens, &QTableWidget::cellClicked, this, [this](int linha, int) {
        const auto& linhas = Cds_Itens.Linhas();
        if (linha >= 0 && linha < static_cast<int>(linhas.size()))
            ED_VL_Prod->setText(QString::fromStdString(linhas[linha].PRECO.FormatBR(2)));
    });

    entradaUi_ = std::make_unique<ItemEntryUiQt>(*this);
    entrada_ = std::make_unique<items::EntradaItem>(banco_, *entradaUi_, Cds_Itens);
    Cds_Itens.OnChange = [this] { PreencheGradeItens(); };

    // While no sale is open the entry empties the field and raises CaixaFechado, which the
    // form's handler drops without a message.
    Ganchos.EntradaItem = [this] { entrada_->ProcessaCodigo(EdtCodigo->text().trimmed().toStdString()); };
    Ganchos.LimpaItens = [this] { abandonaEntradaItens(); };
}

void TfrmPDV::iniciaEntradaItens()
{
    entrada_->controles = items::ControlesDaConfiguracao(Configuracoes.configIni, Configuracoes.tabela);
    entrada_->Balanca = nullptr;
    balanca_.reset();
    if (FabricaBalanca)
        balanca_ = FabricaBalanca(*entrada_);
    else if (entrada_->controles.Usa_Bal_Checkout == "1")
        balanca_ = std::make_unique<items::BalancaSerial>(*entrada_,
                                                          items::BalancaDaConfiguracao(Configuracoes.configIni));
    entrada_->Balanca = balanca_.get();
    entrada_->IniciaVenda(NumeroPedido);
}

void TfrmPDV::abandonaEntradaItens()
{
    // A finished sale was already closed (EncerraVenda): its ingredient rows stay for the stock.
    if (entrada_->VendaAberta)
        entrada_->AbandonaVenda();
    else
        Cds_Itens.Limpa();
}

void TfrmPDV::PreencheGradeItens()
{
    const auto& linhas = Cds_Itens.Linhas();
    DbItens->setRowCount(static_cast<int>(linhas.size()));
    const auto direita = Qt::AlignRight;
    for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
        const items::LinhaItem& l = linhas[i];
        DbItens->setItem(i, ColSeq, celula(QString::number(l.SEQ), direita));
        DbItens->setItem(i, ColCodigo, celula(QString::number(l.CODPRODUTO), direita));
        DbItens->setItem(i, ColDescricao, celula(QString::fromStdString(l.DESCRICAO), Qt::AlignLeft));
        DbItens->setItem(i, ColQtd, celula(quantidade(l), direita));
        DbItens->setItem(i, ColUnit, celula(QString::fromStdString(l.PRECO.FormatBR(2)), direita));
        DbItens->setItem(i, ColTotal, celula(QString::fromStdString(l.TOTAL.FormatBR(2)), direita));
        if (l.DESCONTO > Currency::Zero())
            for (int c = 0; c < Colunas; ++c)
                DbItens->item(i, c)->setForeground(QBrush(Qt::red));
    }
    if (!linhas.empty())
        DbItens->scrollToBottom();
}

} // namespace morvela::sale
