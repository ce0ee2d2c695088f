/*
 * Runs card payment for the sale on the payment screen: it asks for an amount, sends it to the TEF
 * provider and posts an approved response to both the sale record and the payment grid. venda_
 * holds the payments, modelo_ the balance and the keys, tef_ the provider's responses; network
 * plus NSU ties a payment to its response. Library events wired at construction change the status,
 * messages and receipts during a tef_ call. Cards whose confirmation goes out are also kept in a
 * folder, so those of an interrupted sale can be settled when the library next starts.
 */
#include "payment/tef/PagamentoTEF.h"

#include <optional>
#include "platform/types/Clock.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>

#include "config/BibliotecaTEF.h"
#include "payment/tef/CartoesEmAberto.h"
#include "payment/tef/EventosTEF.h"
#include "payment/tef/RegrasTEF.h"
#include "platform/files/WindowsPath.h"

namespace morvela::payment {

using namespace morvela::tef;

namespace {

std::string SimNao(bool v) { return v ? "Sim" : "Não"; }

// Works byte by byte, so the result keeps the length of the input and a position found in it is
// valid in the original text.
std::string Maiusculas(std::string t) {
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

// Replaces the first `marca` (found without regard to case) in `t`.
void TrocaPrimeira(std::string& t, const std::string& marca, const std::string& valor) {
  // The search runs on an upper-case copy, so `marca` must be given in capitals; the rest of the
  // name keeps its own case.
  const std::size_t p = Maiusculas(t).find(marca);
  if (p != std::string::npos) t.replace(p, marca.size(), valor);
}

// Paid and owed amounts are compared in whole cents, so a fraction below a cent cannot keep a sale
// open. An exact half goes to the even cent: 0.125 gives 0.12 and 0.135 gives 0.14.
Currency Centavos(Currency v) { return v.RoundTo(2, Rounding::HalfEven); }

std::string ApenasDigitos(const std::string& t) {
  std::string r;
  for (char c : t)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

}  // namespace

// Builds the log path from the configured name, filling date marks in the file name but not in the
// folder. On 5 March 2024 "tefDDMMYY" becomes "tef050324.txt" in the program's folder. An empty
// result means no log file: the setting is blank or ends in a separator.
std::string NomeArquivoLogTEF(const std::string& logApiOriginal, int dia, int mes, int ano,
                              const std::string& pastaPrograma) {
  std::string logApi = logApiOriginal;
  const auto b = logApi.find_first_not_of(" \t"), e = logApi.find_last_not_of(" \t");
  logApi = b == std::string::npos ? std::string() : logApi.substr(b, e - b + 1);
  const std::size_t barra = logApi.find_last_of("\\/");
  std::string pasta = barra == std::string::npos ? std::string() : logApi.substr(0, barra);
  std::string nome = barra == std::string::npos ? logApi : logApi.substr(barra + 1);
  if (nome.empty()) return {};
  if (nome.find('.') == std::string::npos) nome += ".txt";
  char dd[12], mm[12], aaaa[12], aa[12];
  std::snprintf(dd, sizeof dd, "%02d", dia % 100);
  std::snprintf(mm, sizeof mm, "%02d", mes % 100);
  std::snprintf(aaaa, sizeof aaaa, "%04d", ano % 10000);
  std::snprintf(aa, sizeof aa, "%02d", ano % 100);
  TrocaPrimeira(nome, "DD", dd);
  TrocaPrimeira(nome, "MM", mm);
  // YYYY must be replaced before YY; the other way round, YY would match the first half of YYYY
  // and leave "24YY" in the name.
  TrocaPrimeira(nome, "YYYY", aaaa);
  TrocaPrimeira(nome, "YY", aa);
  if (pasta.empty()) pasta = pastaPrograma;
  // Keeps the separator the setting was written with; a bare file name takes the style of the
  // program's folder instead.
  const char sep = (barra != std::string::npos) ? logApi[barra] : (pasta.find('\\') != std::string::npos ? '\\' : '/');
  if (!pasta.empty() && pasta.back() != '\\' && pasta.back() != '/') pasta += sep;
  return pasta + nome;
}

PagamentoTEF::PagamentoTEF(ModeloPagamento& modelo, TVenda& venda, TelaTEF& tela)
    : modelo_(modelo), venda_(venda), tela_(tela) {
  LigaEventos();
}

void PagamentoTEF::Log(const std::string& t) { tef_.GravarLog(t); }

// Puts the failure in the TEF log and, when connected, the sale's log. `mostra` adds the box, for
// failures the operator has to know about. Nothing is thrown, so the caller goes on.
void PagamentoTEF::Falha(const std::string& texto, const std::exception& e, bool mostra) {
  const std::string t = texto + e.what();
  Log(t);
  if (LogVenda) LogVenda(t);
  if (mostra) tela_.Erro(t);
}

std::string PagamentoTEF::NomeArquivoLog() {
  // The name is worked out once and kept, an empty one included. The date in it is therefore that
  // of the first call, and a later change of Log_API or PastaPrograma does not move the log while
  // arquivoLog_ holds a value.
  if (!arquivoLog_) {
    const clock::LocalTime hoje = clock::LocalNow();
    const std::string nome = NomeArquivoLogTEF(Configuracao.Log_API, hoje.day, hoje.month, hoje.year, PastaPrograma);
    arquivoLog_ = nome.empty() ? std::string() : files::MapWindowsPath(nome).string();
  }
  return *arquivoLog_;
}

// --- settings and life cycle -------------------------------------------------------------

int CancelaTransacoesTEFDaPasta(const config::TefIniSettings& c, const std::string& pastaTrocaPadrao,
                                const std::function<void(const std::string&)>& log, const ConfiguracaoProvedor* tempos,
                                const std::string& pastaCartoesEmAberto,
                                const std::function<bool(int pedido, const std::string& nsu)>& vendaGravada,
                                const std::function<void(int pedido, Currency valor)>& desfeito) {
  // A library instance of its own, so the folder can be cleaned up without a payment screen. The
  // log name is passed empty and its lines go to `log` through the event below.
  TPdkTEFAPI tef;
  config::ConfiguraBibliotecaTEF(tef, c, {}, pastaTrocaPadrao);
  if (tempos) tef.Tempos = *tempos;
  // Nothing is resolved on start: everything the folder holds is undone below.
  tef.TratamentoTransacaoInicializacao = TPdkTEFTratamentoInicializacao::tefopiNenhum;
  // Counts both ways a card goes back: open cards cancelled and pending transactions undone. One
  // open card cancelled and two pending ones undone return 3.
  int desfeitas = 0;
  tef.QuandoGravarLog = [&](const std::string& linha, bool& tratado) {
    tratado = true;
    if (log) log(linha);
  };
  std::optional<CartoesEmAberto> abertos;
  if (!pastaCartoesEmAberto.empty()) abertos.emplace(pastaCartoesEmAberto);
  tef.VendaDaTransacaoPendente = [&](const TPdkTEFResp& r) -> std::optional<bool> {
    // atoi gives 0 for a text that is not a number, so a response without a usable order number
    // falls under pedido <= 0 and gets no answer about its sale.
    const int pedido = std::atoi(r.DocumentoVinculado.c_str());
    if (!vendaGravada || r.Header != "CRT" || pedido <= 0) return std::nullopt;
    return vendaGravada(pedido, r.NSU);
  };
  tef.QuandoFinalizarTransacao = [&](TPdkTEFResp& r, TPdkTEFStatusTransacao) {
    if (!r.Desfeita) return;
    ++desfeitas;
    if (desfeito) desfeito(std::atoi(r.DocumentoVinculado.c_str()), r.ValorTotal);
    // Undone before its confirmation was taken: no longer an open card.
    if (abertos) abertos->Retira(r.Rede, r.NSU);
  };
  tef.Inicializar();
  // From here the library is running, so it is shut down on the failure path too before the
  // exception goes on to the caller.
  try {
    if (abertos) {
      // The sale is cancelled: every card it may have confirmed goes back to the customer. A card
      // cancelled here is not undone again below; one whose confirmation never reached the
      // provider cannot be cancelled and is undone with the pending responses.
      desfeitas += ResolveCartoesEmAberto(
          *abertos, [&](const CartaoEmAberto& a) { return vendaGravada && vendaGravada(a.Pedido, a.NSU); },
          [](const CartaoEmAberto&) { return DestinoCartaoEmAberto::Cancelar; },
          [&](const CartaoEmAberto& a) {
            const bool cancelado = tef.CancelarTransacao(a.Rede, a.NSU, a.DataHora, a.Valor);
            // Done only after the cancellation went through: a refused card must stay among the
            // pending ones for the undo below. Without this step a cancelled card could be undone
            // and counted twice.
            if (cancelado) tef.EsquecePendente(a.Rede, a.NSU);
            if (cancelado && desfeito) desfeito(a.Pedido, a.Valor);
            return cancelado;
          },
          log);
    }
    tef.CancelarOuEstornarTransacoesDiretorioTrabalho();
  } catch (...) {
    tef.DesInicializar();
    throw;
  }
  tef.DesInicializar();
  return desfeitas;
}

void PagamentoTEF::ConfigurarTEF() {
  Log("- ConfigurarTEF");
  config::ConfiguraBibliotecaTEF(tef_, Configuracao, NomeArquivoLog(), PastaTrocaPadrao);
}

void PagamentoTEF::Ativar() {
  Log("- Ativar");
  try {
    // The printer is closed before its settings change, so the new port and model take effect at
    // the Ativar below.
    impressora_.Desativar();
    auto& p = impressora_.Config();
    // The settings are plain integers, so they are held to the enum's range before the cast: 20
    // becomes 13 and -1 becomes 0.
    p.Modelo = static_cast<print::ModeloPosPrinter>(std::clamp(Configuracao.ModeloPosPrinter, 0, 13));
    p.PaginaDeCodigo = static_cast<print::PaginaDeCodigo>(std::clamp(Configuracao.PaginaCodigo, 0, 6));
    p.Porta = Configuracao.PortaImpressora;
    p.ColunasFonteNormal = Configuracao.ColunasImpressora > 0 ? Configuracao.ColunasImpressora : 40;
    p.LinhasEntreCupons = Configuracao.LinhasEntreCuponsImpressora;
    p.EspacoEntreLinhas = Configuracao.EspacoLinhasImpressora;
    impressora_.Ativar();  // "Porta não definida" without a port
  } catch (const std::exception& e) {
    // Receipts then stay in the printout area alone.
    Log("");
    Log(std::string("***************PrinterError***************"));
    Log(e.what());
    Log("");
  }
  AtivarTEF();
}

// The order matters: the settings go in before the library starts, and the open cards are resolved
// afterwards because cancelling one needs a running library.
void PagamentoTEF::AtivarTEF() {
  Log("- AtivarTEF");
  ConfigurarTEF();
  tef_.Inicializar();
  ResolveCartoesDeVendasInterrompidas();
}

void PagamentoTEF::ResolveCartoesDeVendasInterrompidas() {
  if (PastaCartoesEmAberto.empty()) return;
  CartoesEmAberto abertos(PastaCartoesEmAberto);
  if (abertos.Lista().empty()) return;
  auto destino = [this](const CartaoEmAberto& c) {
    // Its sale was not stored: the card goes back to the customer, unless the setting asks the
    // operator and the operator confirms it by hand (a card kept by a setting alone would stand
    // charged beside a sale that is owed again).
    if (Configuracao.TransacaoPendenteInicializacao_API == 2) return DestinoCartaoEmAberto::Cancelar;
    // The setting decides just whether to ask. Values 0, 1 and unknown ones cancel at once; with 2
    // the card is kept when the operator picks the first option (index 0), and any other answer
    // cancels it.
    switch (Configuracao.TransacaoPendente_API) {
      case 0:
      case 1: return DestinoCartaoEmAberto::Cancelar;
      case 2: {
        const std::vector<std::string> opcoes(kOpcoesTransacaoPendente.begin(), kOpcoesTransacaoPendente.end());
        const int escolha = tela_.Menu("Transação Pendente - Pedido " + std::to_string(c.Pedido) + " NSU " + c.NSU,
                                       opcoes, 0, true, false);
        return escolha == 0 ? DestinoCartaoEmAberto::Confirmar : DestinoCartaoEmAberto::Cancelar;
      }
      default: return DestinoCartaoEmAberto::Cancelar;
    }
  };
  auto log = [this](const std::string& t) {
    Log(t);
    if (LogVenda) LogVenda(t);
  };
  // Without a VendaGravada callback the sale of a card counts as not stored.
  ResolveCartoesEmAberto(
      abertos, [this](const CartaoEmAberto& c) { return VendaGravada && VendaGravada(c.Pedido, c.NSU); }, destino,
      [this](const CartaoEmAberto& c) { return tef_.CancelarTransacao(c.Rede, c.NSU, c.DataHora, c.Valor); }, log);
}

// Brings the folder of open cards in line with the library's responses, looking at approved CRT
// ones. Desfeita is tested before CNFEnviado because a card can be confirmed first and undone
// later, and must then leave the folder.
void PagamentoTEF::AtualizaCartoesEmAberto() {
  if (PastaCartoesEmAberto.empty()) return;
  try {
    CartoesEmAberto abertos(PastaCartoesEmAberto);
    for (const TPdkTEFResp& r : tef_.RespostasTEF()) {
      if (r.Header != "CRT" || !r.Sucesso) continue;
      // A card whose confirmation went out stays open (registered as it went) until it is
      // undone: its answer may not have come back.
      if (r.Desfeita)
        abertos.Retira(r.Rede, r.NSU);
      else if (r.CNFEnviado)
        abertos.Registra({NumeroPedido, r.Rede, r.NSU, r.DataHoraTransacao, r.ValorTotal});
    }
  } catch (const std::exception& e) {
    // Logged without a box and not rethrown, so a folder that cannot be written does not break the
    // payment under way.
    Falha("Erro PDV 20714 - Pagamento TEF - Falha ao guardar os cartões em aberto: ", e, false);
  }
}

// To be called once the sale is stored. Earlier, it would drop the trace of cards that still have
// to go back if the program stops; nothing is caught here, so a failure reaches the caller.
void PagamentoTEF::VendaConcluida() {
  if (PastaCartoesEmAberto.empty()) return;
  CartoesEmAberto(PastaCartoesEmAberto).RetiraDoPedido(NumeroPedido);
}

// Settles the approved cards still waiting for their confirmation. With none waiting it returns
// true and asks nothing; otherwise the result is the operator's answer, or true when the library
// confirms automatically.
bool PagamentoTEF::ConfirmaCartoesDaVenda() {
  bool pendente = false;
  for (const TPdkTEFResp& r : tef_.RespostasTEF())
    if (r.Header == "CRT" && r.Sucesso && r.Confirmar && !r.CNFEnviado && !r.Desfeita) pendente = true;
  if (!pendente) return true;
  const bool sim = tef_.ConfirmarTransacaoAutomaticamente || tela_.Confirma("Confirma a Transação ?");
  try {
    tef_.FinalizarTransacoesPendentes(sim ? TPdkTEFStatusTransacao::tefstsSucessoManual
                                          : TPdkTEFStatusTransacao::tefstsErroDiverso);
  } catch (const std::exception& e) {
    Falha("Erro PDV 20704 - Pagamento TEF - Falha ao finalizar as transações TEF: ", e, true);
  }
  AtualizaCartoesEmAberto();
  // Marking comes before removal: RetiraPagamentosDesfeitos goes by the Cancelada flag, which
  // MarcaDesfeitos sets from the responses.
  MarcaDesfeitos();
  RetiraPagamentosDesfeitos();
  if (TransacoesAprovadas().empty()) modelo_.TransacaoTEF = false;
  tela_.Atualiza();
  return sim;
}

void PagamentoTEF::Desativar() {
  Log("- Desativar");
  impressora_.Desativar();
  tef_.DesInicializar();
}

// --- status ------------------------------------------------------------------------------

namespace {

// What each status shows and what [Esc] does in it; null messages are left as they are.
struct EfeitoStatus {
  TStatusVenda status;
  const char* linha;
  const char* operador;
  const char* cliente;
  TTipoBotaoOperacao botao;
};
// An empty text clears the message, while nullptr keeps it: entering stsEmPagamento leaves the
// amount on view, and stsLivre wipes both messages.
constexpr EfeitoStatus kEfeitos[] = {
    {TStatusVenda::stsLivre, "CAIXA LIVRE", "", "", TTipoBotaoOperacao::bopNaoExibir},
    {TStatusVenda::stsIniciada, "EM VENDA", nullptr, nullptr, TTipoBotaoOperacao::bopCancelarVenda},
    {TStatusVenda::stsEmPagamento, "EM PAGAMENTO", nullptr, nullptr, TTipoBotaoOperacao::bopCancelarVenda},
    {TStatusVenda::stsCancelada, "CANCELADA", nullptr, "Transação Cancelada", TTipoBotaoOperacao::bopLiberarCaixa},
    {TStatusVenda::stsAguardandoTEF, "TRANSAÇÃO TEF", nullptr, "Aproximar, Inserir, Passar Cartão e Senha",
     TTipoBotaoOperacao::bopCancelarEsperaTEF},
    {TStatusVenda::stsOperacaoTEF, "OPERAÇÃO TEF", nullptr, nullptr, TTipoBotaoOperacao::bopNaoExibir},
    {TStatusVenda::stsFinalizada, "FINALIZADA", "Transação Finalizada", "Processamento OK",
     TTipoBotaoOperacao::bopLiberarCaixa},
};

}  // namespace

void PagamentoTEF::SetStatusVenda(TStatusVenda s) {
  // Setting the status already in force does nothing: no message changes, no write of the record
  // and no screen refresh.
  if (venda_.Status == s) return;
  for (const EfeitoStatus& e : kEfeitos) {
    if (e.status != s) continue;
    Status = e.linha;
    if (e.operador) MensagemOperador = e.operador;
    if (e.cliente) MensagemCliente = e.cliente;
    TipoBotaoOperacao = e.botao;
  }
  if (s == TStatusVenda::stsLivre) {
    Impressao.clear();
    venda_.Clear();
    cancelarEspera_ = false;
  }
  if (s == TStatusVenda::stsIniciada) NumeroOperacao = "000000";
  if (s == TStatusVenda::stsEmPagamento) NumeroOperacao = std::to_string(NumeroPedido);
  // Set after the Clear above and before the write below, so the file holds the new status.
  venda_.Status = s;
  // A freed till is not written, since the record has just been emptied. Venda.ini keeps the last
  // sale, from which IniciarOperacaoTEF reads the operation number.
  if (s != TStatusVenda::stsLivre) {
    try {
      venda_.Gravar();
    } catch (const std::exception& e) {
      Falha("Erro PDV 20701 - Pagamento TEF - Falha ao gravar Venda.ini: ", e, false);
    }
  }
  tela_.Atualiza();
}

// Starts a clean record, to be used when no approved card stands, since payments and responses are
// both dropped. The file is read just for its operation number: 41 there makes this operation 42.
// If the read fails, the count goes on from the number in memory.
void PagamentoTEF::IniciarOperacaoTEF() {
  try {
    venda_.Ler();
  } catch (const std::exception& e) {
    Falha("Erro PDV 20702 - Pagamento TEF - Falha ao ler Venda.ini: ", e, false);
  }
  const int numero = venda_.NumOperacao;
  venda_.Clear();
  venda_.NumOperacao = numero + 1;
  venda_.DHInicio = Agora();
  // Responses are matched to payments by network and NSU, so those of an earlier operation must
  // not remain to be matched again.
  tef_.LimparRespostasTEF();
  cancelarEspera_ = false;
  avisouSemImpressora_ = false;
}

// --- [F2] --------------------------------------------------------------------------------

PagamentoTEF::Resultado PagamentoTEF::CliqueTEF() {
  // The keys are locked so that a second press cannot start another operation meanwhile. The ways
  // back to the grid unlock them; a finished sale gets [F1] alone, as [F4] follows.
  for (Botao b : {Botao::F2, Botao::F3, Botao::F4, Botao::F5, Botao::F6, Botao::F7, Botao::F8, Botao::F1})
    modelo_.Habilita(b, false);
  modelo_.Vl_Transacao_TEF = Currency();
  auto restaura = [&] {
    for (Botao b : {Botao::F2, Botao::F4, Botao::F5, Botao::F6, Botao::F7, Botao::F8, Botao::F1})
      modelo_.Habilita(b, true);
  };
  if (Centavos(modelo_.Vl_Pago) >= Centavos(modelo_.Vl_Pagar)) {
    restaura();
    return Resultado::Nada;
  }
  modelo_.Vl_Transacao_TEF = modelo_.Vl_saldo;
  if (LogVenda)
    LogVenda("2216 - Chama Função TEF no FormaPagamento_API - Valor Venda R$:" +
             modelo_.Vl_Transacao_TEF.FormatPlain(2) + " Hora: " + clock::Format(clock::LocalNow(), "%H:%M:%S"));
  if (modelo_.Vl_Transacao_TEF <= Currency()) {
    restaura();
    return Resultado::Nada;
  }
  modelo_.TransacaoTEF = true;
  try {
    IrParaOperacaoTEF();
  } catch (const std::exception& e) {
    tela_.Erro(std::string("erro 2360 - Falha ao tentar processar a venda via TEF, falha: ") + e.what());
    modelo_.CartaoEmOperacao = false;
    // After a failure the panel is closed and the keys are released here, since the exception
    // skipped the end of IrParaOperacaoTEF.
    VoltaParaGrade(true);
  }
  // Both conditions are needed: the status alone does not prove that an approved card stands. The
  // test also runs after a failure caught above.
  if (venda_.Status == TStatusVenda::stsFinalizada && !TransacoesAprovadas().empty()) return Resultado::FinalizaVenda;
  return Resultado::Nada;
}

// Closes the TEF panel and sets the keys. With `liberaTudo` false, the state after a card paid
// part of the sale, another card can follow through [F2] while the keys of the other payment forms
// stay closed.
void PagamentoTEF::VoltaParaGrade(bool liberaTudo) {
  PainelVisivel = false;
  modelo_.CartaoEmOperacao = false;
  if (liberaTudo) {
    for (Botao b : {Botao::F2, Botao::F4, Botao::F5, Botao::F6, Botao::F7, Botao::F8, Botao::F1})
      modelo_.Habilita(b, true);
  } else {
    // [F1] stays: leaving takes the approved cards back (the payment screen's exit).
    modelo_.Habilita(Botao::F2, true);
    modelo_.Habilita(Botao::F8, true);
    modelo_.Habilita(Botao::F1, true);
    for (Botao b : {Botao::F3, Botao::F4, Botao::F5, Botao::F6, Botao::F7, Botao::F9, Botao::F10, Botao::F11})
      modelo_.Habilita(b, false);
  }
  tela_.Atualiza();
}

void PagamentoTEF::IrParaOperacaoTEF() {
  Log("- IrParaOperacaoTEF");
  if (venda_.Status == TStatusVenda::stsFinalizada) Ativar();
  PainelVisivel = true;
  // A new operation starts from a clean record unless card payments of this sale stand.
  if (TransacoesAprovadas().empty()) IniciarOperacaoTEF();
  SetStatusVenda(TStatusVenda::stsEmPagamento);
  MensagemOperador = MensagemCliente = "Valor da Transação R$: " + modelo_.Vl_Transacao_TEF.FormatBR();
  // Copied from the grid at each entry, replacing the totals the record held from an earlier card
  // of the same sale.
  venda_.ValorInicial = modelo_.Vl_Total_Produtos;
  venda_.TotalDesconto = modelo_.Desconto_Total;
  venda_.TotalAcrescimo = modelo_.Vl_Tx_Servico + modelo_.Vl_Tele_Entrega;
  Log("Valor informado ao PinPad R$: " + modelo_.Vl_Transacao_TEF.FormatPlain(2));
  tela_.Atualiza();

  std::optional<TelaTEF::Inclusao> inclusao = tela_.IncluirPagamento(modelo_.Vl_Transacao_TEF);
  if (inclusao && Centavos(inclusao->valor) > Centavos(modelo_.Vl_Transacao_TEF)) {
    // A card is never charged beyond what the sale still owes: such an amount is not sent.
    tela_.Erro("Valor da transação (R$ " + Centavos(inclusao->valor).FormatBR() + ") maior que o Saldo à Pagar (R$ " +
               Centavos(modelo_.Vl_Transacao_TEF).FormatBR() + ")");
    Log("Valor acima do saldo recusado R$: " + inclusao->valor.FormatPlain(2));
    // From here a refused amount is handled like a dialog left without a payment. With 80.00 owed,
    // 80.01 is refused, while 80.004 rounds to 80.00 and passes.
    inclusao.reset();
  }
  bool aprovado = false;
  if (inclusao) {
    const Currency valor = Centavos(inclusao->valor);
    MensagemOperador = "Valor desta Transação R$: " + valor.FormatBR() +
                       "  Saldo à Pagar R$: " + (modelo_.Vl_SubTotal - modelo_.Vl_Pago).FormatBR();
    modelo_.CartaoEmOperacao = true;
    tela_.Atualiza();
    // The provider is offered a discount of its own only when the sale may take that kind of discount.
    tef_.DadosAutomacao.SuportaDesconto = Configuracao.SuportaDesconto_API && modelo_.DescontosPermitidos().cartao;
    aprovado = EfetuarPagamentoTEF(inclusao->codigo, valor);
    modelo_.CartaoEmOperacao = false;
  }
  const TPdkTEFResp& ultima = tef_.UltimaRespostaTEF();
  // TipoCartaoDe gives null for a code that does not go through the provider. The last response
  // may then belong to an earlier card, so the check below leaves it out.
  const bool peloProvedor = !inclusao || TipoCartaoDe(inclusao->codigo);
  if (!aprovado || (peloProvedor && (!ultima.Sucesso || !ultima.TransacaoAprovada()))) VendaCanceladaPinPad = true;

  RetiraPagamentosDesfeitos();
  if (venda_.Status == TStatusVenda::stsCancelada || VendaCanceladaPinPad) {
    // Back to the grid. Card payments approved earlier in this sale stand: they stay on the
    // grid and in the record; only a sale without any is cleared.
    if (TransacoesAprovadas().empty()) {
      SetStatusVenda(TStatusVenda::stsLivre);
      modelo_.TransacaoTEF = false;
    } else {
      SetStatusVenda(TStatusVenda::stsEmPagamento);
    }
    VoltaParaGrade(true);
    // Cleared once the way back is chosen, so the next [F2] does not take this cancellation for
    // its own.
    VendaCanceladaPinPad = false;
  } else if (venda_.Status == TStatusVenda::stsFinalizada) {
    PainelVisivel = false;
    // [F4] follows; should it refuse, [F1] leaves taking the cards back.
    modelo_.Habilita(Botao::F1, true);
    tela_.Atualiza();
  } else if (!peloProvedor) {
    // "Outros" settled nothing of the balance: the grid is as it was.
    VoltaParaGrade(TransacoesAprovadas().empty());
  } else {
    // A partial payment: after a card of 60.00 on a sale of 100.00 the message stays up for the
    // pause, then the grid returns with [F2] open for the other 40.00.
    MensagemOperador = "Pagamento em Andamento - Saldo a Pagar";
    tela_.Atualiza();
    tela_.Pausa(2500);
    VoltaParaGrade(false);
  }
}

// Returns true when the payment entered the record. The record and grid are changed after the
// provider's approval, so a refused card leaves no payment in either.
bool PagamentoTEF::EfetuarPagamentoTEF(const std::string& codigo, Currency valor) {
  const TipoCartaoTEF* tipo = TipoCartaoDe(codigo);
  if (!tipo) {
    // "Outros": nothing is asked of the provider; the payment is the record's, confirmed, and no
    // grid row changes (it settles nothing of the sale's kinds).
    Log("  - OK: Sim (" + codigo + " não passa pelo TEF)");
    TPagamento& p = venda_.Pagamentos().New();
    p.TipoPagamento = codigo;
    p.ValorPago = valor;
    p.Confirmada = true;
    Log("- Venda.TotalPago: " + venda_.TotalPago().FormatPlain(2));
    Log("- Venda.TotalVenda: " + venda_.TotalVenda().FormatPlain(2));
    if (Centavos(modelo_.Vl_Pago) >= Centavos(modelo_.Vl_Pagar)) FinalizarVenda();
    return true;
  }
  venda_.NumOperacao = NumeroPedido;
  bool chamou = false, aprovado = false;
  try {
    // The order number travels as the transaction's document. After a restart the
    // pending-transaction event reads it back from DocumentoVinculado to find the sale.
    chamou = tef_.EfetuarPagamento(std::to_string(NumeroPedido), valor, tipo->modalidade, tipo->cartoes);
    Log(" EfetuarPagamento - OK: " + SimNao(chamou));
    // A call that went through is not yet an approval: the last response must also report success
    // and an approved transaction.
    aprovado = chamou && tef_.UltimaRespostaTEF().Sucesso && tef_.UltimaRespostaTEF().TransacaoAprovada();
    Log(" Sucesso - OK: " + SimNao(aprovado));
  } catch (...) {
    // Library events may have moved the status during the call, so it is set back on this path as
    // well as on the normal one.
    SetStatusVenda(TStatusVenda::stsEmPagamento);
    throw;
  }
  SetStatusVenda(TStatusVenda::stsEmPagamento);
  AtualizaCartoesEmAberto();  // the earlier cards were confirmed as this one began
  Log("  - OK: " + SimNao(aprovado));
  if (!aprovado) return false;

  const TPdkTEFResp& r = tef_.UltimaRespostaTEF();
  // `p` points into the payment list, and FinalizarVenda can delete entries from it; do not use it
  // after that call.
  TPagamento& p = venda_.Pagamentos().New();
  p.TipoPagamento = codigo;
  p.ValorPago = valor;
  LancaRespostaNoPagamento(venda_, p, r, valor);
  TipoPagamento_TEF = tipo->tpag;
  // A kind with tpag 0 has no grid row. Cash handed out is not payment for the sale: 150.00 on the
  // card with a Saque of 50.00 settles 100.00.
  if (tipo->tpag > 0) {
    // The grid row of the card's kind takes what the card settles of the sale.
    modelo_.LancaCartaoTEF(tipo->tpag, p.ValorPago - p.Saque, p.Desconto, p.NSU);
  }
  Log("- Venda.TotalPago: " + venda_.TotalPago().FormatPlain(2));
  Log("- Venda.TotalVenda: " + venda_.TotalVenda().FormatPlain(2));
  if (Centavos(modelo_.Vl_Pago) >= Centavos(modelo_.Vl_Pagar)) FinalizarVenda();
  // Still true if FinalizarVenda undid the card: that shows as stsCancelada, which
  // IrParaOperacaoTEF tests.
  return true;
}

void PagamentoTEF::FinalizarVenda() {
  try {
    if (venda_.Status == TStatusVenda::stsCancelada) {
      CancelarVenda();
      VoltaParaGrade(true);
      modelo_.TransacaoTEF = false;
      return;
    }
    // Saves the record as finished before the confirmation is asked; a refusal below changes the
    // status again.
    SetStatusVenda(TStatusVenda::stsFinalizada);
    if (tef_.ConfirmarTransacaoAutomaticamente) return;
    const bool sim = tela_.Confirma("Confirma a Transação ?");
    tef_.FinalizarTransacoesPendentes(sim ? TPdkTEFStatusTransacao::tefstsSucessoManual
                                          : TPdkTEFStatusTransacao::tefstsErroDiverso);
    AtualizaCartoesEmAberto();
    if (!sim) {
      // Undone: off the grid and the record, and the sale is not finished by card.
      MarcaDesfeitos();
      RetiraPagamentosDesfeitos();
      // Assigned directly, so this status is neither shown nor written. IrParaOperacaoTEF reads it
      // and moves on to stsLivre or stsEmPagamento through SetStatusVenda.
      venda_.Status = TStatusVenda::stsCancelada;
    }
  } catch (const std::exception& e) {
    Falha("Erro PDV 20704 - Pagamento TEF - Falha ao finalizar as transações TEF: ", e, true);
    CancelarVenda();
    modelo_.TransacaoTEF = false;
  }
}

// Flags the payments whose response was undone, matching on both network and NSU. It takes nothing
// off the grid; RetiraPagamentosDesfeitos does that.
void PagamentoTEF::MarcaDesfeitos() {
  for (std::size_t i = 0; i < venda_.Pagamentos().Count(); ++i) {
    TPagamento& p = venda_.Pagamentos()[i];
    for (const auto& x : tef_.RespostasTEF())
      if (x.Rede == p.Rede && x.NSU == p.NSU && x.Desfeita) p.Cancelada = true;
  }
}

void PagamentoTEF::RetiraPagamentosDesfeitos() {
  TListaPagamentos& lista = venda_.Pagamentos();
  // Runs from the end because Delete shifts the later entries down; going forward would skip the
  // one after each deletion.
  for (std::size_t i = lista.Count(); i-- > 0;) {
    TPagamento& p = lista[i];
    if (!p.Cancelada) continue;
    // Gives back the same amounts that EfetuarPagamentoTEF posted with LancaCartaoTEF. The two
    // calls must change together, or the grid's balance no longer returns to what it was.
    if (const TipoCartaoTEF* t = TipoCartaoDe(p.TipoPagamento); t && t->tpag > 0)
      modelo_.EstornaCartaoTEF(t->tpag, p.ValorPago - p.Saque, p.Desconto, p.NSU);
    venda_.TotalDesconto -= p.Desconto;
    venda_.TotalAcrescimo -= p.Acrescimo;
    lista.Delete(i);
  }
}

void PagamentoTEF::CancelarVenda() {
  Log("- CancelarVenda");
  try {
    tef_.CancelarOuEstornarTransacoesDiretorioTrabalho();
  } catch (const std::exception& e) {
    // A card may still be charged: the operator must know.
    Falha("Erro PDV 20703 - Pagamento TEF - Falha ao cancelar as transações TEF: ", e, true);
  }
  MarcaDesfeitos();
  RetiraPagamentosDesfeitos();
  AtualizaCartoesEmAberto();
  SetStatusVenda(TStatusVenda::stsCancelada);
  PainelVisivel = false;
  // If the provider did not undo a card, its payment is still in the record, and the sale stays
  // marked as a TEF sale.
  modelo_.TransacaoTEF = !TransacoesAprovadas().empty();
  tela_.Atualiza();
}

void PagamentoTEF::btOperacaoClick() {
  Log("- btOperacaoClick");
  switch (TipoBotaoOperacao) {
    case TTipoBotaoOperacao::bopCancelarVenda: CancelarVenda(); break;
    case TTipoBotaoOperacao::bopLiberarCaixa:
      // The till is freed only of a sale whose cards were all taken back: an approved card
      // stays in the record until the sale completes or the provider reverses it.
      if (!TransacoesAprovadas().empty()) {
        // CancelarVenda reports no result, so the approved list is read again afterwards to see
        // whether the provider took the cards back.
        CancelarVenda();
        if (!TransacoesAprovadas().empty()) {
          tela_.Erro(
              "Erro PDV 20708 - Pagamento TEF - O provedor não cancelou as transações TEF aprovadas; conclua a venda "
              "ou tente cancelar novamente.");
          break;
        }
      }
      SetStatusVenda(TStatusVenda::stsLivre);
      tef_.LimparRespostasTEF();
      modelo_.TransacaoTEF = false;
      break;
    case TTipoBotaoOperacao::bopCancelarEsperaTEF:
      Log("  Operação Cancelada Pelo Operador");
      // The flag is shared with the library events through d.cancelarEspera; setting it is how the
      // click reaches a provider call still waiting.
      cancelarEspera_ = true;
      SetStatusVenda(TStatusVenda::stsCancelada);
      break;
    case TTipoBotaoOperacao::bopNaoExibir: break;
  }
}

// Builds the list afresh from the record, leaving out cancelled payments, codes that are not cards
// and kinds with tpag 0. The entries are copies, so changing them does not touch the record.
std::vector<TransacaoCartao> PagamentoTEF::TransacoesAprovadas() const {
  std::vector<TransacaoCartao> r;
  const TListaPagamentos& lista = venda_.Pagamentos();
  for (std::size_t i = 0; i < lista.Count(); ++i) {
    const TPagamento& p = lista[i];
    const TipoCartaoTEF* t = TipoCartaoDe(p.TipoPagamento);
    if (p.Cancelada || !t || t->tpag == 0) continue;
    TransacaoCartao c;
    c.TipoPagamento = p.TipoPagamento;
    c.TPag = t->tpag;
    c.Descricao = DescricaoTipoPagamento(p.TipoPagamento);
    // The two amounts differ: with ValorPago 150.00, Saque 50.00 and Acrescimo 3.00, the sale
    // receives 100.00 and the card is charged 153.00.
    c.ValorVenda = p.ValorPago - p.Saque;
    c.ValorCartao = p.ValorPago + p.Acrescimo;
    c.Saque = p.Saque;
    c.Desconto = p.Desconto;
    c.NSU = p.NSU;
    c.Rede = p.Rede;
    c.CNPJCredenciadora = ApenasDigitos(p.RedeCNPJ);
    c.Confirmada = p.Confirmada;
    // The record's flag can lag behind the library, so a confirmation already sent, as seen in the
    // response, counts too.
    for (const auto& x : tef_.RespostasTEF())
      if (x.Rede == p.Rede && x.NSU == p.NSU && x.CNFEnviado) c.Confirmada = true;
    r.push_back(std::move(c));
  }
  return r;
}

// --- events of the library ---------------------------------------------------------------

void PagamentoTEF::LigaEventos() {
  // The events keep `this` and pointers to members, so the object must stay at the same address
  // while tef_ can raise them.
  DonoEventosTEF d;
  d.venda = &venda_;
  d.tela = &tela_;
  d.LinhaDoLog = [this](const std::string& l) { LogTEF.push_back(l); };
  d.Log = [this](const std::string& l) { Log(l); };
  d.PerguntaCampo = [this](const TPdkTEFDefinicaoCampo& c) {
    return tela_.Campo(c, tef_.Modelo == TPdkTEFModelo::tefApiCliSiTEF);
  };
  d.mensagemOperador = &MensagemOperador;
  d.mensagemCliente = &MensagemCliente;
  d.ExibicaoQRCode = [this] { return Configuracao.QRCode_API; };
  d.MostraQRCode = [this](const std::string& dados) { tela_.QRCode(dados); };
  d.MudaStatus = [this](TStatusVenda s) { SetStatusVenda(s); };
  d.ImprimeRelatorio = [this](const std::string& t) { ImprimirRelatorio(t); };
  d.ImprimeComprovantes = [this](const TPdkTEFResp& r) { ImprimirComprovantes(&r); };
  d.ImprimeTodosComprovantes = [this] { ImprimirTodosComprovantes(); };
  d.PagamentosMudaram = [this] { tela_.Atualiza(); };
  d.cancelarEspera = &cancelarEspera_;
  LigaEventosTEF(tef_, std::move(d));
  // The card is among the open ones before its confirmation goes out: a program stopped while
  // the provider takes the CNF leaves it for the next start to cancel.
  // A card whose record cannot be written is not confirmed (it is undone), so no charge stands
  // that a stop could leave unknown.
  tef_.AntesDeConfirmarPagamento = [this](const TPdkTEFResp& r) {
    // Without a folder there is no register of open cards, and the confirmation goes ahead with no
    // trace kept here.
    if (PastaCartoesEmAberto.empty()) return true;
    try {
      CartoesEmAberto(PastaCartoesEmAberto).Registra({NumeroPedido, r.Rede, r.NSU, r.DataHoraTransacao, r.ValorTotal});
      return true;
    } catch (const std::exception& e) {
      Falha("Erro PDV 20714 - Pagamento TEF - Falha ao guardar os cartões em aberto, o cartão não foi confirmado: ", e,
            true);
      return false;
    }
  };
  // A pending card of an earlier run is settled by its sale: kept when the sale was stored with
  // it, undone when not.
  tef_.VendaDaTransacaoPendente = [this](const TPdkTEFResp& r) -> std::optional<bool> {
    if (!VendaGravada || r.Header != "CRT") return std::nullopt;
    const int pedido = std::atoi(r.DocumentoVinculado.c_str());
    if (pedido <= 0) return std::nullopt;
    try {
      return VendaGravada(pedido, r.NSU);
    } catch (const std::exception& e) {
      Falha("Erro PDV 20720 - Pagamento TEF - Falha ao verificar a venda do cartão pendente: ", e, false);
      // No answer rather than false: false would say the sale was not stored and have the card
      // undone, although the check itself failed.
      return std::nullopt;
    }
  };
  tef_.QuandoConfirmacaoSemResposta = [this](const TPdkTEFResp& r) {
    const std::string t = "TEF não responde: a confirmação do cartão (rede " + r.Rede + " NSU " + r.NSU +
                          ") foi enviada sem resposta; o cartão fica na venda como confirmado.";
    Log(t);
    if (LogVenda) LogVenda(t);
    tela_.Erro(t);
  };
}

// --- receipts ------------------------------------------------------------------------------

void PagamentoTEF::ImprimirTodosComprovantes() {
  for (const TPdkTEFResp& r : tef_.RespostasTEF())
    if (!r.Desfeita) ImprimirComprovantes(&r);
}

void PagamentoTEF::ImprimirComprovantes(const TPdkTEFResp* r) {
  if (!r) return;
  // Joins the lines with a break between them and none at the end: "A" and "B" give "A\nB".
  auto junta = [](const std::vector<std::string>& l) {
    std::string t;
    for (std::size_t i = 0; i < l.size(); ++i) t += (i ? "\n" : "") + l[i];
    return t;
  };
  if (!r->ImagemComprovante1aVia.empty()) ImprimirRelatorio(junta(r->ImagemComprovante1aVia));
  // The customer's copy is asked about only when the response carries one, and separately for each
  // card when several are printed.
  if (!r->ImagemComprovante2aVia.empty() && PerguntarViaCliente()) ImprimirRelatorio(junta(r->ImagemComprovante2aVia));
}

bool PagamentoTEF::PerguntarViaCliente() {
  // 0 prints the customer's copy, 1 asks the operator, and any other value leaves it out.
  switch (Configuracao.ImpressaoViaCliente_API) {
    case 0: return true;
    case 1: return tela_.Confirma("Impressão de TEF\r\nImprimir Via do Cliente ?");
    default: return false;
  }
}

void PagamentoTEF::ImprimirRelatorio(const std::string& texto) {
  const std::string relatorio = "</zera>" + texto + "</lf></corte_total>";
  // Stored before the printer is tried, so the slip stays in the printout area when printing
  // fails; it is cleared when the till goes back to stsLivre.
  Impressao.push_back(relatorio);
  if (!impressora_.Ativo()) {
    // Kept in the printout area only: the operator is told, so the slip can be given another way.
    const std::string t =
        "Comprovante TEF não impresso: impressora de cupom sem porta definida ou inativa "
        "(o comprovante fica na área de impressão do TEF).";
    Log(t);
    if (LogVenda) LogVenda(t);
    if (!avisouSemImpressora_) tela_.Erro(t);  // once a sale: every slip of it is in the area
    avisouSemImpressora_ = true;
    return;
  }
  try {
    impressora_.ImprimirTexto(relatorio);
  } catch (const std::exception& e) {
    // A print failure is reported and goes no further, so a paper or port problem does not
    // interrupt the card payment that raised this event.
    Falha("Erro PDV 20705 - Pagamento TEF - Falha na impressão do comprovante TEF: ", e, true);
  }
}

}  // namespace morvela::payment
