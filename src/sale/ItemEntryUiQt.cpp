#include "sale/ItemEntryUiQt.h"

#include "platform/ui/Dialogs.h"
#include "sale/TfrmPDV.h"

#include <QLabel>
#include <QLineEdit>

namespace morvela::sale {

namespace {
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A positive amount typed in the Brazilian form ("1,250", "12,90"); nullopt otherwise.
std::optional<Currency> valorPositivo(const std::optional<QString>& texto)
{
    if (!texto)
        return std::nullopt;
    Currency v;
    if (!Currency::TryParseBR(texto->trimmed().toStdString(), v) || v <= Currency::Zero())
        return std::nullopt;
    return v;
}
} // namespace

void ItemEntryUiQt::Aviso(const std::string& texto, int /*intervaloMs*/)
{
    ui::dialogs().message(q(texto), {}, ui::MessageKind::Warning);
}

void ItemEntryUiQt::Mensagem(const std::string& texto)
{
    ui::dialogs().message(q(texto));
}

std::optional<Currency> ItemEntryUiQt::EntraValor()
{
    return valorPositivo(ui::dialogs().input(QString::fromUtf8("Valor"), QString::fromUtf8("Valor do produto:")));
}

std::optional<Currency> ItemEntryUiQt::EntraQuantidade(const std::string& textoInicial)
{
    // Asked again until a positive quantity is confirmed or the prompt is cancelled.
    for (;;) {
        const auto texto =
            ui::dialogs().input(QString::fromUtf8("Quantidade"), QString::fromUtf8("Quantidade:"), q(textoInicial));
        if (!texto)
            return std::nullopt;
        if (auto v = valorPositivo(texto))
            return v;
        if (texto->trimmed().isEmpty())
            return std::nullopt;
    }
}

void ItemEntryUiQt::FocoCodigo()
{
    if (!form_.Configuracoes.configIni.CheckBoxUsaPainelTouch)
        form_.EdtCodigo->setFocus();
}

void ItemEntryUiQt::TelaAtualizada(const items::TelaItem& tela)
{
    form_.EdtCodigo->setText(q(tela.EdtCodigo));
    form_.Edt_Qtd->setText(q(tela.Edt_Qtd));
    form_.EdtVl_unit->setText(q(tela.EdtVl_unit));
    form_.ED_VL_Prod->setText(q(tela.ED_VL_Prod));
    form_.edt_produto->setText(q(tela.edt_produto));
    form_.edt_produto->setStyleSheet(tela.edt_produto_vermelho ? "color: red;" : "");
    form_.Edt_Total_venda->setText(q(tela.Edt_Total_venda));
    form_.LbQuant->setText(QString::number(tela.LbQuant));
    form_.LabelTroco->setText(q(tela.LabelTroco));
}

} // namespace morvela::sale
