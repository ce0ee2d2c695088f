/*
 * Puts the card path's questions on screen as modal Qt dialogs and hands the answers back as plain
 * C++ values. Strings become Qt text on the way in and UTF-8 std::string on the way out, and a
 * dialog that is not accepted becomes nullopt or one of the tef reply constants. Each dialog is a
 * stack object with the owner window as parent, so it lives for one call. ProcessaEventos and
 * Pausa run the event loop so that the window keeps painting while the caller waits.
 */
#include "payment/screen/TelaTEFQt.h"

#include "payment/screen/DialogosTEF.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QTimer>

namespace morvela::payment {

namespace {

// The inclusion box stands over the TEF panel's receipt area, which is empty until a card is
// approved, so the totals beside it stay in sight; a box taller than the area rises from its
// foot over the payments grid. Where the area is hidden or narrower than the box, the box keeps
// its usual place.
void PoeSobreAImpressao(QWidget* dono, QDialog& caixa) {
  if (!dono) return;
  auto* area = dono->findChild<QWidget*>("mImpressao");
  if (!area || !area->isVisible()) return;
  // The size has to be settled before the position is worked out, since the box has not been shown
  // yet.
  caixa.adjustSize();
  const QSize tamanho = caixa.frameGeometry().size().expandedTo(caixa.size());
  const QRect alvo(area->mapToGlobal(QPoint(0, 0)), area->size());
  if (tamanho.width() > alvo.width()) return;
  // With an area 300 high, a box of 200 leaves 100 and starts 50 below the top; a box of 360 gives
  // -60 and starts 60 above it, so both bottom edges meet.
  const int folga = alvo.height() - tamanho.height();
  caixa.move(alvo.left() + (alvo.width() - tamanho.width()) / 2, alvo.top() + (folga >= 0 ? folga / 2 : folga));
}

}  // namespace

std::optional<TelaTEF::Inclusao> TelaTEFQt::IncluirPagamento(Currency valor) {
  return IncluirPagamentoDoTipo(valor, {});
}

std::optional<TelaTEF::Inclusao> TelaTEFQt::IncluirPagamentoDoTipo(Currency valor, const std::string& codigo) {
  TFormIncluirPagamento_API dialogo(dono_);
  if (!codigo.empty()) dialogo.EscolheCodigo(ui::toQString(codigo));
  dialogo.setValor(ui::toQString(valor.FormatBR()));
  PoeSobreAImpressao(dono_, dialogo);
  if (ui::dialogs().showModal(dialogo) != QDialog::Accepted) return std::nullopt;
  Currency v;
  // Text that does not parse and a value not above Currency() give the same nullopt as a cancelled
  // dialog, so the caller cannot tell these cases apart.
  if (!Currency::TryParsePlain(dialogo.Valor().toStdString(), v) || v <= Currency()) return std::nullopt;
  return Inclusao{dialogo.CodigoEscolhido().toStdString(), v};
}

bool TelaTEFQt::Confirma(const std::string& texto) {
  return ui::Confirma(ui::toQString(texto), ui::RespostaPadrao::Nao);
}

void TelaTEFQt::Erro(const std::string& texto) {
  ui::dialogs().message(ui::toQString(texto), {}, ui::MessageKind::Error);
}

void TelaTEFQt::MensagemTemporizada(const std::string& texto, int ms) {
  TFormExibeMensagem dialogo(dono_);
  dialogo.setMensagem(ui::toQString(texto));
  dialogo.TempoEspera = ms;
  ui::dialogs().showModal(dialogo);
}

int TelaTEFQt::Menu(const std::string& titulo, const std::vector<std::string>& opcoes, int selecionado, bool atalhos,
                    bool voltar) {
  TFormMenuTEF dialogo(dono_);
  return PerguntaNoMenu(dialogo, titulo, opcoes, selecionado, atalhos, voltar);
}

std::string TelaTEFQt::Campo(const tef::TPdkTEFDefinicaoCampo& d, bool voltar) {
  TFormObtemCampo_API dialogo(dono_);
  dialogo.setTitulo(ui::toQString(d.TituloPergunta));
  dialogo.TamanhoMaximo = d.TamanhoMaximo;
  dialogo.TamanhoMinimo = d.TamanhoMinimo;
  dialogo.setResposta(ui::toQString(d.ValorInicial));
  dialogo.setOcultar(d.OcultarDadosDigitados);
  dialogo.setMascara(ui::toQString(d.MascaraDeCaptura));
  bool somenteLeitura = false;
  // TipoCampoTEF can set somenteLeitura, so it has to run before the edit box takes its read-only
  // flag.
  dialogo.TipoCampo = TipoCampoTEF(d.MascaraDeCaptura, static_cast<int>(d.TipoDeEntrada), somenteLeitura);
  dialogo.edtResposta->setReadOnly(somenteLeitura);
  dialogo.btVoltar->setVisible(voltar);
  const int r = ui::dialogs().showModal(dialogo);
  // An accepted answer is returned as typed. Any result other than accepted or kResultadoVoltar
  // counts as a cancel.
  if (r == QDialog::Accepted) return dialogo.Resposta().toStdString();
  return std::string(r == kResultadoVoltar ? tef::kRespostaVoltar : tef::kRespostaCancelar);
}

void TelaTEFQt::QRCode(const std::string& dados) {
  // Stored before the refresh, so the callback already finds the new text.
  QRCodeAtual = dados;
  Atualiza();
}

// Works off pending events for at most about 50 ms. User input is included, unlike in Pausa, so a
// key or click handler can run inside this call.
void TelaTEFQt::ProcessaEventos() { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }

void TelaTEFQt::Pausa(int ms) {
  // The screen blocks for the pause but still repaints.
  QEventLoop laco;
  // The quit is only queued here and takes effect once exec is running. Keys and clicks made
  // during the pause are held back, not dropped, and are delivered afterwards.
  QTimer::singleShot(ms, &laco, &QEventLoop::quit);
  laco.exec(QEventLoop::ExcludeUserInputEvents);
}

void TelaTEFQt::Atualiza() {
  if (atualiza_) atualiza_();
}

}  // namespace morvela::payment
