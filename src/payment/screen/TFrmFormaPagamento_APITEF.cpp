// The payment screen's card path: [F2], [Esc] and the TEF panel, rendering PagamentoTEF.

#include "payment/screen/TFrmFormaPagamento_API.h"
#include "payment/screen/TelaTEFQt.h"

#include "platform/print/report/Renderizador.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvela::payment {

namespace {}  // namespace

// Builds the card panel once and leaves it hidden and without data; ExibeTEF fills it. The widgets
// have Panel_TEF as parent and the panel has this screen, so Qt deletes them with the screen.
void TFrmFormaPagamento_API::criaPainelTEF() {
  Panel_TEF = new QWidget(this);
  Panel_TEF->setObjectName("Panel_TEF");
  auto* l = new QVBoxLayout(Panel_TEF);
  auto* linha = new QHBoxLayout;
  pStatus = ui::newLabel(Panel_TEF, "pStatus");
  QFont grande = pStatus->font();
  grande.setPointSize(grande.pointSize() + 6);
  grande.setBold(true);
  pStatus->setFont(grande);
  pNumeroOperacao = ui::newLabel(Panel_TEF, "pNumeroOperacao");
  linha->addWidget(pStatus, 1);
  linha->addWidget(pNumeroOperacao);
  l->addLayout(linha);
  pMensagemOperador = ui::newLabel(Panel_TEF, "pMensagemOperador");
  pMensagemCliente = ui::newLabel(Panel_TEF, "pMensagemCliente");
  l->addWidget(pMensagemOperador);
  l->addWidget(pMensagemCliente);
  // The seven columns must stay in step with the headings, the widths and the celulas array in
  // ExibeTEF, all of which use the same order.
  sgPagamentos = new QTableWidget(0, 7, Panel_TEF);
  sgPagamentos->setObjectName("sgPagamentos");
  sgPagamentos->setHorizontalHeaderLabels(
      {"Item", "Forma de Pagamento", "Valor", "NSU", "Rede", "Status", "CNPJ Credenciadora"});
  const int larguras[] = {35, 150, 100, 110, 110, 100, 140};
  for (int i = 0; i < 7; ++i) sgPagamentos->setColumnWidth(i, larguras[i]);
  sgPagamentos->verticalHeader()->hide();
  sgPagamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  l->addWidget(sgPagamentos);
  imgQRCode = ui::newLabel(Panel_TEF, "imgQRCode");
  for (auto* r : {pStatus, pNumeroOperacao, pMensagemOperador, pMensagemCliente, imgQRCode}) r->setWordWrap(true);
  l->addWidget(imgQRCode);
  mImpressao = new QPlainTextEdit(Panel_TEF);
  mImpressao->setObjectName("mImpressao");
  mImpressao->setReadOnly(true);
  l->addWidget(mImpressao);
  mLog = new QPlainTextEdit(Panel_TEF);
  mLog->setObjectName("mLog");
  // The log receives its lines although it is hidden, so showing it needs no further filling.
  mLog->hide();
  l->addWidget(mLog);
  Panel_TEF->hide();
  // Placed right after the payment grid in the layout, so that when the grid is hidden the panel
  // appears in its place.
  colunaMeio_->insertWidget(colunaMeio_->indexOf(DBG_Forma) + 1, Panel_TEF);
  // Widgets created late join the end of the tab chain; these calls move them to just after the
  // grid.
  QWidget::setTabOrder(DBG_Forma, sgPagamentos);
  QWidget::setTabOrder(sgPagamentos, mImpressao);
  QWidget::setTabOrder(mImpressao, mLog);
}

// Redraws the card panel from the state of PagamentoTEF and the sale without changing either, so
// it can run after every step. The grid and the panel take turns: showing one hides the other.
void TFrmFormaPagamento_API::ExibeTEF() {
  if (!tef_) return;
  const PagamentoTEF& t = *tef_;
  // Most sales are paid without a card: the panel is built the first time it shows, and filled whole then.
  if (!Panel_TEF) {
    DBG_Forma->setVisible(!t.PainelVisivel);
    if (!t.PainelVisivel) return;
    criaPainelTEF();
  }
  Panel_TEF->setVisible(t.PainelVisivel);
  Panel_TEF->setEnabled(t.PainelVisivel);
  DBG_Forma->setVisible(!t.PainelVisivel);
  pStatus->setText(ui::toQString(t.Status));
  pNumeroOperacao->setText(ui::toQString(t.NumeroOperacao));
  pNumeroOperacao->setVisible(venda_.Status != TStatusVenda::stsLivre);
  pMensagemOperador->setText(ui::toQString(t.MensagemOperador));
  pMensagemOperador->setVisible(!t.MensagemOperador.empty());
  pMensagemCliente->setText(ui::toQString(t.MensagemCliente));
  pMensagemCliente->setVisible(!t.MensagemCliente.empty());
  // The cast is unchecked, so telaTef_ must always hold a TelaTEFQt.
  const auto& qr = static_cast<TelaTEFQt*>(telaTef_.get())->QRCodeAtual;
  imgQRCode->setVisible(!qr.empty());
  // The text last drawn is kept in the label's "dados" property. A refresh with the same code
  // skips drawing the image again.
  if (!qr.empty() && imgQRCode->property("dados").toString() != ui::toQString(qr)) {
    // UTF-8 text with its byte-order mark, as the wallets read it.
    imgQRCode->setPixmap(QPixmap::fromImage(print::report::ImagemQRCode("\xEF\xBB\xBF" + qr, 4)));
    imgQRCode->setProperty("dados", ui::toQString(qr));
  }
  // The QR code and the receipt text are shown one at a time.
  mImpressao->setVisible(qr.empty());

  const TListaPagamentos& lista = venda_.Pagamentos();
  // Shrinking drops the surplus rows. Growing adds rows without items, which the cell loop then
  // creates.
  sgPagamentos->setRowCount(static_cast<int>(lista.Count()));
  for (std::size_t i = 0; i < lista.Count(); ++i) {
    const TPagamento& p = lista[i];
    char item[24];
    // Items are numbered from one with three digits: index 0 gives 001 and index 11 gives 012.
    std::snprintf(item, sizeof item, "%03zu", i + 1);
    // In the status column a cancelled payment reads "Cancelada" even if it had been confirmed
    // before; one that is neither reads "Pendente".
    const QString celulas[] = {item,
                               ui::toQString(p.TipoPagamento + " - " + DescricaoTipoPagamento(p.TipoPagamento)),
                               ui::toQString(p.ValorPago.FormatBR()),
                               ui::toQString(p.NSU),
                               ui::toQString(p.Rede),
                               p.Cancelada ? QString("Cancelada") : (p.Confirmada ? "Confirmada" : "Pendente"),
                               ui::toQString(p.RedeCNPJ)};
    for (int c = 0; c < 7; ++c) {
      // Existing cells only get new text, which avoids creating items at each refresh. A new item
      // passes into the table's ownership.
      if (auto* it = sgPagamentos->item(static_cast<int>(i), c))
        it->setText(celulas[c]);
      else
        sgPagamentos->setItem(static_cast<int>(i), c, new QTableWidgetItem(celulas[c]));
    }
  }
  sgPagamentos->setEnabled(venda_.Status == TStatusVenda::stsEmPagamento);

  QString impressao;
  for (const auto& texto : t.Impressao) impressao += ui::toQString(texto) + "\n";
  // Setting the text resets the cursor and scroll position, so it is done only when the receipt
  // has changed.
  if (mImpressao->toPlainText() != impressao) mImpressao->setPlainText(impressao);
  if (mLog->blockCount() - 1 < static_cast<int>(t.LogTEF.size()))
    for (std::size_t i = static_cast<std::size_t>(std::max(0, mLog->blockCount() - 1)); i < t.LogTEF.size(); ++i)
      mLog->appendPlainText(ui::toQString(t.LogTEF[i]));
}

// Dados.TipoTEF picks the card path: 2 runs through PagamentoTEF step by step, 3 hands the whole
// payment to a service. Either may end by completing the sale through btn_FinalizaClick.
void TFrmFormaPagamento_API::btn_TEFClick() {
  // No card is charged for a sale the completion would refuse (its message is shown).
  if ((Dados.TipoTEF == 2 || Dados.TipoTEF == 3) && !modelo_.ContaAceita()) {
    DBG_Forma->setFocus();
    return;
  }
  switch (Dados.TipoTEF) {
    case 2: {
      // Settings and order number are handed over at each click, so the operation works with the
      // screen's present values.
      tef_->Configuracao = ConfiguracoesTEF;
      tef_->NumeroPedido = Dados.NumeroPedido;
      const PagamentoTEF::Resultado r = tef_->CliqueTEF();
      Exibe();
      DBG_Forma->setFocus();
      // Completion comes after the redraw and only on FinalizaVenda; with other results the screen
      // stays open for the next step.
      if (r == PagamentoTEF::Resultado::FinalizaVenda) btn_FinalizaClick();
      return;
    }
    case 3: {
      if (!servicos_.CartaoTEF) {
        ui::dialogs().message(QString::fromUtf8("Pagamento SmartTEF ainda não disponível nesta versão."));
        return;
      }
      // Both sides are rounded to cents before comparing, so a fraction of a cent does not keep
      // the sale open: 10.00 paid against 10.004 owed compares 10.00 with 10.00 and counts as
      // paid.
      auto pago = [this] {
        return modelo_.Vl_Pago.RoundTo(2, Rounding::HalfEven) >= modelo_.Vl_Pagar.RoundTo(2, Rounding::HalfEven);
      };
      // A sale already covered charges no further card. The test comes before the keys are
      // disabled, so there is nothing to restore.
      if (pago()) return;
      const Botao botoes[] = {Botao::F2, Botao::F4, Botao::F5, Botao::F6, Botao::F7, Botao::F8, Botao::F1};
      // These keys are off while the card service runs, so the model's amounts are not changed
      // through them in the meantime.
      for (Botao b : botoes) modelo_.Habilita(b, false);
      // Both amounts start from zero for each card, so nothing from a previous one is counted
      // again.
      SaldoTef = Currency();
      Vl_PagoTef = Currency();
      try {
        servicos_.CartaoTEF(*this);
      } catch (...) {
        // An exception must not leave the keys disabled: they are restored and redrawn, and the
        // same exception then goes on to the caller.
        for (Botao b : botoes) modelo_.Habilita(b, true);
        Exibe();
        throw;
      }
      for (Botao b : botoes) modelo_.Habilita(b, true);
      // Totals are brought up to date before pago() is asked again, since it compares the model's
      // amounts at the moment of the call.
      CalculaTotal();
      Exibe();
      DBG_Forma->setFocus();
      if (pago()) btn_FinalizaClick();
      return;
    }
    default:
      // No card path configured: the grid and its keys stay as they were.
      ui::dialogs().message(QString::fromUtf8("Tipo de TEF não configurado neste terminal (TIPO_TEF)."));
      return;
  }
}

// Handles the Esc operation by card type. With type 2 the press is ignored when F2 is enabled and
// no card operation is open.
void TFrmFormaPagamento_API::btn_OperacaoTEFClick() {
  if (Dados.TipoTEF == 2) {
    if (modelo_.Habilitado(Botao::F2) && !modelo_.CartaoEmOperacao) return;  // only while a card operation is open
    tef_->btOperacaoClick();
    // The status is read after the operation. Cancelled or free means that no card is in progress
    // any more, so the model resumes and F1 is enabled again.
    if (venda_.Status == TStatusVenda::stsCancelada || venda_.Status == TStatusVenda::stsLivre) {
      modelo_.RetomaAposCancelamentoTEF();
      modelo_.Habilita(Botao::F1, true);
    }
    return;
  }
  // SmartTEF (TIPO_TEF 3): its dialog cancels a pending order and refunds a past one.
  if (Dados.TipoTEF == 3 && servicos_.OperacaoTEF) return servicos_.OperacaoTEF(*this);
  // Type 3 without its service ends here as well, and the message then shows TIPO_TEF 3.
  ui::dialogs().message(
      QString::fromUtf8("Operação TEF não disponível neste terminal (TIPO_TEF %1).").arg(Dados.TipoTEF));
}

}  // namespace morvela::payment
