/*
 * Runs payments, cancellations, administrative operations and PIN-pad requests through a single
 * provider driver, and settles what the provider approved. Inicializar creates the driver and
 * wires its questions back to the Quando... handlers. A payment first settles leftovers of earlier
 * runs and the sale's earlier cards, then charges, and an approved answer joins respostas_.
 * Confirmations, undos and cancellations of those answers meet in Finaliza, which reads and
 * updates their flags Confirmar, CNFEnviado and Desfeita. Failures travel as ErroTEF, which the
 * payment turns into a false return with the reason in ultima_.
 */
#include "platform/tef/TPdkTEFAPI.h"
#include "platform/types/Clock.h"

#include <ctime>
#include <fstream>

#include "platform/tef/ArquivoTroca.h"

namespace morvela::tef {

TPdkTEFModelo ModeloDeOrdinal(int ordinal) {
  // tefTXT must stay the last enumerator, since it is the upper bound: 11 gives tefTXT, while 12
  // and -1 give tefApiNenhum. A kind added after it would be read back as none until this test
  // changes.
  if (ordinal < 0 || ordinal > static_cast<int>(TPdkTEFModelo::tefTXT)) return TPdkTEFModelo::tefApiNenhum;
  return static_cast<TPdkTEFModelo>(ordinal);
}

std::string_view NomeOperacaoAPI(TPdkTEFAPIOperacaoAPI op) {
  switch (op) {
    case TPdkTEFAPIOperacaoAPI::opapiFluxoAPI: return "opapiFluxoAPI";
    case TPdkTEFAPIOperacaoAPI::opapiAguardaUsuario: return "opapiAguardaUsuario";
    case TPdkTEFAPIOperacaoAPI::opapiPinPadLerCartao: return "opapiPinPadLerCartao";
    case TPdkTEFAPIOperacaoAPI::opapiLeituraQRCode: return "opapiLeituraQRCode";
  }
  // Reached only by a value cast from outside the enumeration; the cases above cover the declared
  // ones.
  return "";
}

std::string_view NomeParcelamento(TPdkTEFParcelamento p) {
  switch (p) {
    case TPdkTEFParcelamento::parcNenhum: return "parcNenhum";
    case TPdkTEFParcelamento::parcADM: return "parcADM";
    case TPdkTEFParcelamento::parcLoja: return "parcLoja";
  }
  return "";
}

std::string TPdkTEFResp::LeInformacao(int numero) const {
  char c[16];
  // Campos is keyed by the padded number, so 9 looks up "009-000" and 210 looks up "210-000". The
  // longest int takes 11 characters, which with "-000" and the terminator fills the 16 bytes
  // exactly.
  std::snprintf(c, sizeof c, "%03d-000", numero);
  const auto it = Campos.find(c);
  return it == Campos.end() ? std::string() : it->second;
}

TPdkTEFAPI::TPdkTEFAPI() = default;
TPdkTEFAPI::~TPdkTEFAPI() = default;

ProvedorTEF& TPdkTEFAPI::TEF() {
  // The driver exists between Inicializar and DesInicializar. Throwing ErroTEF lets
  // EfetuarPagamento report a missing driver like any other provider failure.
  if (!provedor_) throw ErroTEF("TEF não inicializado");
  return *provedor_;
}

void TPdkTEFAPI::GravarLog(const std::string& linhaOriginal) {
  // Masked before anything else, so the handler and the file both receive the masked line and not
  // the original.
  const std::string linha = MascaraNumerosCartao(linhaOriginal);
  bool tratado = false;
  if (QuandoGravarLog) QuandoGravarLog(linha, tratado);
  if (tratado || ArqLOG.empty()) return;
  // Binary mode keeps the explicit "\r\n" as written; text mode on Windows would expand the "\n"
  // again. The file is opened and closed per line, so nothing stays buffered between calls.
  std::ofstream out(ArqLOG, std::ios::app | std::ios::binary);
  if (!out) return;  // a log that cannot be written never stops a payment
  out << clock::Format(clock::LocalNow(), "%d/%m/%Y %H:%M:%S") << " - " << linha << "\r\n";
}

// The lambdas capture this and look the handlers up when called, so a handler assigned after
// Inicializar still takes effect. The driver holding them must not outlive this object, which owns
// it through provedor_. A missing handler means go on waiting, show nothing, or cancel the
// question.
EventosProvedor TPdkTEFAPI::EventosDoDriver() {
  EventosProvedor e;
  e.GravarLog = [this](const std::string& l) { GravarLog(l); };
  e.EsperarOperacao = [this](TPdkTEFAPIOperacaoAPI op) {
    bool cancelar = false;
    if (QuandoEsperarOperacao) QuandoEsperarOperacao(op, cancelar);
    return cancelar;
  };
  e.ExibirMensagem = [this](const std::string& t, TPdkTEFTela tela, int ms) {
    if (QuandoExibirMensagem) QuandoExibirMensagem(t, tela, ms);
  };
  e.PerguntarMenu = [this](const std::string& titulo, const std::vector<std::string>& opcoes, int sel) {
    int item = sel;
    // With nobody to ask, the menu counts as cancelled instead of taking the preselected option. A
    // handler that leaves item untouched does choose the preselected one.
    if (!QuandoPerguntarMenu) return -1;
    QuandoPerguntarMenu(titulo, opcoes, item);
    return item;
  };
  e.PerguntarCampo = [this](const TPdkTEFDefinicaoCampo& d) {
    std::string resposta = d.ValorInicial;
    bool validado = false, cancelado = false;
    // No handler cancels the field too. With a handler that changes nothing, the answer is
    // ValorInicial, set above.
    if (!QuandoPerguntarCampo) return std::string(kRespostaCancelar);
    QuandoPerguntarCampo(d, resposta, validado, cancelado);
    return cancelado ? std::string(kRespostaCancelar) : resposta;
  };
  e.ExibirQRCode = [this](const std::string& dados) {
    if (QuandoExibirQRCode) QuandoExibirQRCode(dados);
  };
  return e;
}

void TPdkTEFAPI::Inicializar() {
  // Repeated calls return at once, which lets the operations below call this first without
  // restarting the driver.
  if (provedor_) return;
  GravarLog("Inicializar TEF: modelo " + std::to_string(static_cast<int>(Modelo)));
  auto p = CriaProvedor(Modelo);
  // The driver receives a local copy, so changing Tempos or DadosTerminal later does not reach a
  // running driver. The folder and the names come from the terminal and automation data, replacing
  // whatever Tempos held for them.
  ConfiguracaoProvedor c = Tempos;
  c.DiretorioTrabalho = DadosTerminal.DiretorioTrabalho;
  c.NomeAplicacao = DadosAutomacao.NomeAplicacao;
  c.VersaoAplicacao = DadosAutomacao.VersaoAplicacao;
  c.NomeSoftwareHouse = DadosAutomacao.NomeSoftwareHouse;
  p->Inicializar(c, EventosDoDriver());
  // Stored only once the driver has started: if its start throws, provedor_ stays null and the
  // next call tries again. It must be in place before TrataPendentes, which reaches the driver
  // through TEF().
  provedor_ = std::move(p);
  if (TratamentoTransacaoInicializacao != TPdkTEFTratamentoInicializacao::tefopiNenhum) TrataPendentes(true);
}

void TPdkTEFAPI::DesInicializar() {
  if (!provedor_) return;
  provedor_->DesInicializar();
  provedor_.reset();
  GravarLog("DesInicializar TEF");
}

// Settles leftovers in a fixed order of authority: a transaction of the current sale is skipped,
// then the sale's own record decides, then the start-up setting, then the general pending setting.
// The elements are copies returned by Pendentes, so flags set on r do not show in respostas_.
void TPdkTEFAPI::TrataPendentes(bool naInicializacao) {
  for (TPdkTEFResp& r : TEF().Pendentes()) {
    // A transaction of the sale being paid is not pending: it waits for the sale's end.
    bool daVenda = false;
    for (const auto& v : respostas_)
      if (v.ID == r.ID) daVenda = true;
    if (daVenda) continue;
    GravarLog("Transação pendente: rede " + r.Rede + " NSU " + r.NSU);
    if (DecidePelaVenda(r)) continue;
    // Applies at start-up alone; before a later payment the same transaction falls through to
    // TratamentoTransacaoPendente.
    if (naInicializacao &&
        TratamentoTransacaoInicializacao == TPdkTEFTratamentoInicializacao::tefopiCancelarOuEstornar) {
      Finaliza(r, TPdkTEFStatusTransacao::tefstsErroDiverso);
      continue;
    }
    switch (TratamentoTransacaoPendente) {
      case TPdkTEFTratamentoPendente::tefpenConfirmar:
        Finaliza(r, TPdkTEFStatusTransacao::tefstsSucessoAutomatico);
        break;
      case TPdkTEFTratamentoPendente::tefpenEstornar: Finaliza(r, TPdkTEFStatusTransacao::tefstsErroDiverso); break;
      case TPdkTEFTratamentoPendente::tefpenPerguntar:
        // The handler answers through ResolverTransacaoPendente, which works on this copy. The
        // answer has to come before the handler returns, because pendente_ is then emptied and a
        // later call does nothing.
        pendente_ = r;
        if (QuandoDetectarTransacaoPendente) QuandoDetectarTransacaoPendente(*pendente_, "");
        pendente_.reset();
        break;
    }
  }
}

bool TPdkTEFAPI::DecidePelaVenda(TPdkTEFResp& r) {
  if (!VendaDaTransacaoPendente) return false;
  const std::optional<bool> gravada = VendaDaTransacaoPendente(r);
  // nullopt means the sale is unknown and the settings decide; false means it is known not to be
  // stored, and the card is undone.
  if (!gravada) return false;
  GravarLog(std::string("Transação pendente da venda ") + r.DocumentoVinculado +
            (*gravada ? " gravada: confirmada" : " não gravada: desfeita"));
  // Tells Finaliza to skip AntesDeConfirmarPagamento. It is cleared on the exception path as well,
  // otherwise later cards of a sale would be confirmed without their record being kept.
  decidindoPendente_ = true;
  try {
    Finaliza(r, *gravada ? TPdkTEFStatusTransacao::tefstsSucessoAutomatico : TPdkTEFStatusTransacao::tefstsErroDiverso);
  } catch (...) {
    decidindoPendente_ = false;
    throw;
  }
  decidindoPendente_ = false;
  return true;
}

void TPdkTEFAPI::ResolverTransacaoPendente(TPdkTEFStatusTransacao status) {
  if (!pendente_) return;
  Finaliza(*pendente_, status);
}

// Picks the message from the status and the flags. Success on an unconfirmed response sends CNF,
// and on a confirmed one sends nothing. Failure on an unconfirmed response sends NCN; on an
// approved payment already confirmed, or needing no confirmation, it asks for a CNC. So a CRT with
// Confirmar and CNFEnviado both true, ended with tefstsErroDiverso, is cancelled.
void TPdkTEFAPI::Finaliza(TPdkTEFResp& r, TPdkTEFStatusTransacao status) {
  // An undone response is final: no message goes out and no event is raised a second time.
  if (r.Desfeita) return;
  if (StatusDeSucesso(status)) {
    if (r.Confirmar && !r.CNFEnviado) {
      // A card whose record cannot be kept is not confirmed: it is undone instead. A pending card
      // of an earlier run confirmed because its sale was stored needs no record.
      if (r.Header == "CRT" && !decidindoPendente_ && AntesDeConfirmarPagamento && !AntesDeConfirmarPagamento(r)) {
        GravarLog("Transação não confirmada (registro não gravado): rede " + r.Rede + " NSU " + r.NSU);
        Desfaz(r);
        // Reports an error status even though the caller asked for success, so the handler does
        // not take the undone card as paid.
        if (QuandoFinalizarTransacao) QuandoFinalizarTransacao(r, TPdkTEFStatusTransacao::tefstsErroDiverso);
        return;
      }
      try {
        // Any other ErroTEF passes to the caller with CNFEnviado still false, so the confirmation
        // can be tried again.
        TEF().Finalizar(r, true);
      } catch (const ErroFinalizacaoSemResposta& e) {
        // The confirmation may have reached the provider: from here on the card counts as
        // confirmed (it stays in the sale, or is cancelled if the sale is undone) and no second
        // confirmation goes out.
        r.CNFEnviado = true;
        r.ConfirmacaoSemResposta = true;
        GravarLog(std::string("Confirmação sem resposta do TEF (") + e.what() + "): rede " + r.Rede + " NSU " + r.NSU);
        if (QuandoConfirmacaoSemResposta) QuandoConfirmacaoSemResposta(r);
        if (QuandoFinalizarTransacao) QuandoFinalizarTransacao(r, status);
        return;
      }
      r.CNFEnviado = true;
      GravarLog("Transação confirmada: rede " + r.Rede + " NSU " + r.NSU);
    }
  } else if (r.Confirmar && !r.CNFEnviado) {
    Desfaz(r);
  } else if (r.Sucesso && r.Header == "CRT") {
    // Already confirmed: only a cancellation takes the money back.
    if (CancelarTransacao(r.Rede, r.NSU, r.DataHoraTransacao, r.ValorTotal)) r.Desfeita = true;
    // A refused cancellation leaves Desfeita false: the card still counts as approved, and a later
    // error status asks for the cancellation again.
    if (!r.Desfeita) GravarLog("Cancelamento não aprovado: rede " + r.Rede + " NSU " + r.NSU);
  }
  // Raised even when nothing was sent or the cancellation was refused, so a handler should read
  // r.Desfeita and r.CNFEnviado rather than the status alone.
  if (QuandoFinalizarTransacao) QuandoFinalizarTransacao(r, status);
}

// Sends the NCN and marks the response undone. When the provider never read the request, the
// exception leaves Desfeita false, so the undo can be repeated.
void TPdkTEFAPI::Desfaz(TPdkTEFResp& r) {
  try {
    TEF().Finalizar(r, false);
  } catch (const ErroFinalizacaoSemResposta& e) {
    // An undo the provider took is done (it acts on the last transaction); one it never read
    // leaves the card pending with the provider.
    if (!e.Entregue()) throw;
    GravarLog(std::string("Desfazimento sem resposta do TEF (") + e.what() + "): rede " + r.Rede + " NSU " + r.NSU);
  }
  r.Desfeita = true;
  GravarLog("Transação desfeita: rede " + r.Rede + " NSU " + r.NSU);
}

// Does not depend on ConfirmarTransacaoAutomaticamente. A failure here propagates and keeps the
// next operation from being sent.
void TPdkTEFAPI::ConfirmaAnteriores() {
  // The provider confirms or undoes only its last transaction: before another card of the same
  // sale, the earlier ones are confirmed (and cancelled later if the sale is undone).
  for (TPdkTEFResp& r : respostas_)
    if (r.Sucesso && r.Confirmar && !r.CNFEnviado && !r.Desfeita)
      Finaliza(r, TPdkTEFStatusTransacao::tefstsSucessoAutomatico);
}

// True means the provider answered, even with a denial; approval is read from
// UltimaRespostaTEF().TransacaoAprovada().
bool TPdkTEFAPI::EfetuarPagamento(const std::string& identificacao, Currency valor,
                                  TPdkTEFModalidadePagamento modalidade, TPdkTEFCartoesAceitos cartoes,
                                  TPdkTEFModalidadeFinanciamento financiamento, int parcelas) {
  ultima_.Clear();
  PedidoTransacao p;
  p.Header = "CRT";
  p.DocumentoVinculado = identificacao;
  p.Valor = valor;
  p.Modalidade = modalidade;
  p.Cartoes = cartoes;
  p.Financiamento = financiamento;
  p.Parcelas = parcelas;
  try {
    // These steps share the try with the charge, so a failure to start or to settle older cards
    // returns false before the new card is charged.
    Inicializar();
    TrataPendentes(false);
    ConfirmaAnteriores();
    GravarLog("EfetuarPagamento: documento " + identificacao + " valor " + valor.FormatPlain(2));
    ultima_ = TEF().Transacao(p);
  } catch (const ErroTEF& e) {
    // Clears anything left over, so the failed answer carries just its header and the reason.
    ultima_.Clear();
    ultima_.Header = "CRT";
    ultima_.TextoEspecialOperador = e.what();
    GravarLog(std::string("Falha no TEF: ") + e.what());
    if (QuandoFinalizarOperacao) QuandoFinalizarOperacao(ultima_);
    return false;
  }
  // Filled before the copy below is made, so the entry in respostas_ also names its sale.
  if (ultima_.Sucesso && ultima_.DocumentoVinculado.empty()) ultima_.DocumentoVinculado = identificacao;
  // Denied answers are not kept. Growing the vector can invalidate pointers obtained earlier from
  // AcharResposta.
  if (ultima_.Sucesso) respostas_.push_back(ultima_);
  if (QuandoFinalizarOperacao) QuandoFinalizarOperacao(ultima_);
  if (ultima_.Sucesso && ConfirmarTransacaoAutomaticamente) {
    // Finaliza has to mark the copy in respostas_, since that is the one settled with the sale;
    // ultima_ is a separate object. The handler just called may have emptied the list, hence the
    // null test.
    TPdkTEFResp* r = AcharResposta(ultima_.Rede, ultima_.NSU, ultima_.Finalizacao);
    if (r) {
      try {
        Finaliza(*r, TPdkTEFStatusTransacao::tefstsSucessoAutomatico);
      } catch (const ErroTEF& e) {
        // The approval stands unconfirmed (the provider holds it pending): the card is the sale's
        // and is settled with it.
        GravarLog(std::string("Falha na confirmação automática: ") + e.what());
      }
      // Brings the flags back to the caller. If the record was refused, Desfeita arrives here and
      // TransacaoAprovada() is false although the method returns true.
      ultima_ = *r;
    }
  }
  return true;
}

// Needs a started driver, as TEF() throws otherwise. It does not touch the original payment in
// respostas_; Finaliza sets Desfeita there from the result.
bool TPdkTEFAPI::CancelarTransacao(const std::string& rede, const std::string& nsu, const std::string& dataHora,
                                   Currency valor) {
  PedidoTransacao p;
  p.Header = "CNC";
  p.Rede = rede;
  p.NSU = nsu;
  p.DataHoraTransacao = dataHora;
  p.Valor = valor;
  GravarLog("CancelarTransacao: rede " + rede + " NSU " + nsu);
  cancelamento_.Clear();
  TPdkTEFResp r = TEF().Transacao(p);
  // Kept before the confirmation, so UltimoCancelamento still holds the provider's answer if
  // Finalizar throws.
  cancelamento_ = r;
  if (r.Sucesso && r.Confirmar) {
    try {
      TEF().Finalizar(r, true);
    } catch (const ErroFinalizacaoSemResposta& e) {
      // A cancellation whose confirmation the provider took stands; one it never read does not.
      if (!e.Entregue()) throw;
      GravarLog(std::string("Confirmação do cancelamento sem resposta do TEF: rede ") + rede + " NSU " + nsu);
    }
    r.CNFEnviado = true;
    cancelamento_.CNFEnviado = true;
  }
  return r.Sucesso;
}

// Returns the first match as a pointer into respostas_, good until the list grows or is cleared.
TPdkTEFResp* TPdkTEFAPI::AcharResposta(const std::string& rede, const std::string& nsu,
                                       const std::string& finalizacao) {
  for (auto& r : respostas_)
    if (r.Rede == rede && r.NSU == nsu && r.Finalizacao == finalizacao) return &r;
  return nullptr;
}

void TPdkTEFAPI::FinalizarTransacao(const std::string& rede, const std::string& nsu, const std::string& finalizacao,
                                    TPdkTEFStatusTransacao status) {
  // An unknown key is ignored without an error or an event.
  if (TPdkTEFResp* r = AcharResposta(rede, nsu, finalizacao)) Finaliza(*r, status);
}

void TPdkTEFAPI::FinalizarTransacoesPendentes(TPdkTEFStatusTransacao status) {
  for (auto& r : respostas_) {
    if (!r.Sucesso || r.Desfeita) continue;
    // Skips confirmed cards on success, which would otherwise raise QuandoFinalizarTransacao
    // again. On an error status they go on to be cancelled.
    if (StatusDeSucesso(status) && r.CNFEnviado) continue;
    Finaliza(r, status);
  }
}

void TPdkTEFAPI::EsquecePendente(const std::string& rede, const std::string& nsu) {
  Inicializar();
  // Pendentes returns its own vector, so the driver can drop an entry while this loop runs. The
  // match is by network and NSU, but the driver is told the ID.
  for (const TPdkTEFResp& r : TEF().Pendentes())
    if (r.Rede == rede && r.NSU == nsu) TEF().EsquecePendente(r.ID);
}

void TPdkTEFAPI::CancelarOuEstornarTransacoesDiretorioTrabalho() {
  Inicializar();
  // The sale's own cards go first; the loop below then skips them by ID, so none is settled twice.
  FinalizarTransacoesPendentes(TPdkTEFStatusTransacao::tefstsErroDiverso);
  for (TPdkTEFResp& r : TEF().Pendentes()) {
    bool daVenda = false;
    for (const auto& v : respostas_)
      if (v.ID == r.ID) daVenda = true;
    // A leftover whose sale was stored is confirmed here, even though this method otherwise
    // undoes.
    if (daVenda || DecidePelaVenda(r)) continue;
    Finaliza(r, TPdkTEFStatusTransacao::tefstsErroDiverso);
  }
}

}  // namespace morvela::tef

namespace morvela::tef {

bool TPdkTEFAPI::EfetuarAdministrativa(TPdkTEFOperacao operacao, const std::string& identificacao) {
  ultima_.Clear();
  // "ATV" merely labels the result of the communication test; the test uses TesteComunicacao and
  // sends no PedidoTransacao. It also leaves pending transactions and the sale's cards as they
  // are.
  const std::string header = operacao == TPdkTEFOperacao::tefopTesteComunicacao ? "ATV" : "ADM";
  try {
    Inicializar();
    if (operacao == TPdkTEFOperacao::tefopTesteComunicacao) {
      GravarLog("TesteComunicacao");
      TEF().TesteComunicacao();
      ultima_.Header = header;
      ultima_.Sucesso = true;
    } else {
      TrataPendentes(false);
      ConfirmaAnteriores();
      GravarLog("EfetuarAdministrativa");
      PedidoTransacao p;
      p.Header = header;
      p.DocumentoVinculado = identificacao;
      ultima_ = TEF().Transacao(p);
    }
  } catch (const ErroTEF& e) {
    ultima_.Clear();
    ultima_.Header = header;
    ultima_.TextoEspecialOperador = e.what();
    GravarLog(std::string("Falha no TEF: ") + e.what());
    if (QuandoFinalizarOperacao) QuandoFinalizarOperacao(ultima_);
    return false;
  }
  // An approved administrative answer is kept because it may await confirmation like a card. The
  // communication test has nothing to settle and stays out.
  if (ultima_.Sucesso && header == "ADM") respostas_.push_back(ultima_);
  if (QuandoFinalizarOperacao) QuandoFinalizarOperacao(ultima_);
  if (ultima_.Sucesso && ultima_.Confirmar && ConfirmarTransacaoAutomaticamente) {
    if (TPdkTEFResp* r = AcharResposta(ultima_.Rede, ultima_.NSU, ultima_.Finalizacao); r && !r->CNFEnviado) {
      Finaliza(*r, TPdkTEFStatusTransacao::tefstsSucessoAutomatico);
      ultima_ = *r;
    }
  }
  return true;
}

// Common path of the PIN-pad tools. It starts the driver if needed, so even a presence check can
// settle transactions left pending by an earlier run.
RespostaPinPad TPdkTEFAPI::PinPad(const PedidoPinPad& p) {
  Inicializar();
  GravarLog("PinPad: operação " + std::to_string(static_cast<int>(p.Operacao)));
  return TEF().PinPad(p);
}

bool TPdkTEFAPI::VerificarPresencaPinPad() {
  PedidoPinPad p;
  p.Operacao = OperacaoPinPad::Presenca;
  return PinPad(p).Sucesso;
}

void TPdkTEFAPI::ExibirMensagemPinPad(const std::string& texto) {
  PedidoPinPad p;
  p.Operacao = OperacaoPinPad::Mensagem;
  p.Texto = texto;
  const RespostaPinPad r = PinPad(p);
  if (!r.Sucesso) throw ErroTEF(r.Mensagem.empty() ? "Falha ao exibir mensagem no PinPad" : r.Mensagem);
}

std::string TPdkTEFAPI::ObterDadoPinPad(TPdkTEFDadoPinPad, int tempoEsperaMs, int minimo, int maximo) {
  PedidoPinPad p;
  p.Operacao = OperacaoPinPad::ObterDado;
  p.TempoEsperaMs = tempoEsperaMs;
  p.TamanhoMinimo = minimo;
  p.TamanhoMaximo = maximo;
  const RespostaPinPad r = PinPad(p);
  // A refusal, a time-out reported by the driver and an empty entry all come back as "".
  // PinPadCPFdoTEF::GCD tells the time-out apart by measuring the elapsed time.
  return r.Sucesso ? r.Valor : std::string();
}

int TPdkTEFAPI::MenuPinPad(const std::string& titulo, const std::vector<std::string>& opcoes, int tempoEsperaMs) {
  PedidoPinPad p;
  p.Operacao = OperacaoPinPad::Menu;
  p.Texto = titulo;
  p.Opcoes = opcoes;
  p.TempoEsperaMs = tempoEsperaMs;
  const RespostaPinPad r = PinPad(p);
  // The length limit and the digit test keep std::stoi from throwing: "2" gives 2, while "1234"
  // and "-1" both give -1.
  if (!r.Sucesso || r.Valor.empty() || r.Valor.size() > 3) return -1;
  for (char c : r.Valor)
    if (c < '0' || c > '9') return -1;
  return std::stoi(r.Valor);
}

void TPdkTEFAPI::CarregarImagemPinPad(const std::string& nome, const std::string& arquivoPng) {
  PedidoPinPad p;
  p.Operacao = OperacaoPinPad::CarregaImagem;
  p.NomeImagem = nome;
  p.ArquivoImagem = arquivoPng;
  const RespostaPinPad r = PinPad(p);
  // The provider's own text is preferred; the fixed one is used when it sent none.
  if (!r.Sucesso) throw ErroTEF(r.Mensagem.empty() ? "Falha ao carregar a imagem no PinPad" : r.Mensagem);
}

void TPdkTEFAPI::ExibirImagemPinPad(const std::string& nome) {
  PedidoPinPad p;
  p.Operacao = OperacaoPinPad::ExibeImagem;
  p.NomeImagem = nome;
  const RespostaPinPad r = PinPad(p);
  if (!r.Sucesso) throw ErroTEF(r.Mensagem.empty() ? "Falha ao exibir a imagem no PinPad" : r.Mensagem);
}

}  // namespace morvela::tef
