/*
 * Ties the TEF library's callbacks to the owner of an operation: while the library works it calls
 * in here, and the handlers turn each call into log lines, status changes, questions, prints or
 * payment flags by way of the owner's functions. They keep nothing of their own; they share the
 * owner's sale, pane texts and cancel flag through pointers, so those objects and the library
 * object must outlive the handlers.
 */
#include "payment/tef/EventosTEF.h"

#include <memory>

#include "payment/tef/PagamentoTEF.h"
#include "payment/tef/RegrasTEF.h"

namespace morvela::payment {

using namespace morvela::tef;

void LigaEventosTEF(TPdkTEFAPI& tef, DonoEventosTEF dono) {
  // One copy shared by the handlers.
  const auto d = std::make_shared<const DonoEventosTEF>(std::move(dono));
  // An administrative operation keeps its own status; otherwise a sale in payment moves to the
  // waiting status.
  auto aguardando = [d] {
    const TStatusVenda s = d->venda->Status;
    if (s != TStatusVenda::stsAguardandoTEF && s != TStatusVenda::stsOperacaoTEF)
      d->MudaStatus(TStatusVenda::stsAguardandoTEF);
  };
  tef.QuandoGravarLog = [d](const std::string& linha, bool&) { d->LinhaDoLog(linha); };
  tef.QuandoEsperarOperacao = [d, aguardando](TPdkTEFAPIOperacaoAPI op, bool& cancelar) {
    d->LinhaDoLog("QuandoEsperarOperacao: " + std::string(NomeOperacaoAPI(op)));
    // A flag that is already set skips the event pump and cancels at once. It is tested again
    // below because the pump is where it may get set.
    if (!*d->cancelarEspera) {
      aguardando();
      d->tela->ProcessaEventos();  // repaint, and [Esc] sets the cancel flag
    }
    // Clearing the flag here makes one key press cancel one wait, not the next operation too.
    if (*d->cancelarEspera) {
      *d->cancelarEspera = false;
      cancelar = true;
    }
  };
  tef.QuandoExibirMensagem = [d](const std::string& texto, TPdkTEFTela tela, int ms) {
    if (MensagemNosPaineis(*d->mensagemOperador, *d->mensagemCliente, texto, tela, ms, d->paineisVazios))
      d->tela->MensagemTemporizada(texto, ms);
    if (d->processaEventosNaMensagem) d->tela->ProcessaEventos();
    d->tela->Atualiza();
  };
  tef.QuandoPerguntarMenu = [d](const std::string& titulo, const std::vector<std::string>& opcoes, int& item) {
    item = PerguntaMenuTEF(*d->tela, d->Log, titulo, opcoes, item);
  };
  tef.QuandoPerguntarCampo = [d](const TPdkTEFDefinicaoCampo& c, std::string& resposta, bool& validado,
                                 bool& cancelado) {
    d->Log("QuandoPerguntarCampo: " + c.TituloPergunta);
    resposta = d->PerguntaCampo(c);
    cancelado = resposta == kRespostaCancelar;
    validado = false;
  };
  tef.QuandoExibirQRCode = [d, aguardando](const std::string& dados) {
    aguardando();
    if (d->ExibicaoQRCode() != 4)
      d->MostraQRCode(dados);
    else if (!dados.empty())
      d->ImprimeRelatorio("</ce><qrcode_largura>8</qrcode_largura><qrcode>" + dados + "</qrcode></lf></lf></lf></lf>");
  };
  // A menu closed without a choice (negative) resolves nothing but still prints the receipts, as
  // choice 0 does.
  tef.QuandoDetectarTransacaoPendente = [d, &tef](TPdkTEFResp& r, const std::string&) {
    const std::vector<std::string> opcoes(kOpcoesTransacaoPendente.begin(), kOpcoesTransacaoPendente.end());
    const int escolha = d->tela->Menu("Transação Pendente", opcoes, 0, true, false);
    if (escolha >= 0 && escolha < 5) tef.ResolverTransacaoPendente(kStatusTransacaoPendente[escolha]);
    if (escolha == 0 || escolha < 0) {
      const TPdkTEFResp* daLista = tef.AcharResposta(r.Rede, r.NSU, r.Finalizacao);
      d->ImprimeComprovantes(daLista ? *daLista : r);
    }
  };
  // A successful sale ("CRT") is neither confirmed nor printed here; that is left to the flow that
  // finishes the sale.
  tef.QuandoFinalizarOperacao = [d, &tef](TPdkTEFResp& r) {
    LogFimOperacao(d->Log, r);
    if (!r.Sucesso) {
      // The communication test shows its own result.
      const std::string texto = r.Header == "ATV" ? "" : TextoFalhaOperacao(r, tef.TratamentoTransacaoPendente);
      if (!texto.empty()) d->tela->Erro(texto);
    } else if (r.Header != "CRT" && r.Header != "ATV") {
      if (!tef.ConfirmarTransacaoAutomaticamente && r.Confirmar)
        tef.FinalizarTransacao(r.Rede, r.NSU, r.Finalizacao, TPdkTEFStatusTransacao::tefstsSucessoAutomatico);
      d->ImprimeTodosComprovantes();
    }
    d->Log(std::string("Sucesso: ") + (r.Sucesso ? "SIM" : "NÃO"));
  };
  tef.QuandoFinalizarTransacao = [d](TPdkTEFResp& r, TPdkTEFStatusTransacao status) {
    bool confirma = false, recusado = false;
    TPagamento* p = PagamentoDaTransacaoFinalizada(*d->venda, r, status, confirma, recusado);
    // Logged before the null check, so a refusal shows even when no payment of the sale matches.
    if (recusado) d->Log("Transação não desfeita pelo provedor: NSU " + r.NSU);
    if (!p) return;
    if (confirma)
      p->Confirmada = true;
    else
      p->Cancelada = true;
    d->PagamentosMudaram();
  };
}

}  // namespace morvela::payment
