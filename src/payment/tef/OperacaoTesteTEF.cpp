/*
 * Runs a complete TEF operation from the set-up form: it starts the printer and the library with
 * the form's settings, takes a value, adds payments, prints the slip and receipts, and confirms,
 * undoes or cancels the transactions. SetStatusVenda is the hub: the status picks the text and the
 * meaning of the one operation button, and a change to a status other than free saves the sale.
 * While a library call runs, its events come back into this same object, so the sale, the status
 * and the cancel flag can change before the call returns. The operation page has to be entered
 * first, since that is what activates the devices and frees the status.
 */
#include "payment/tef/OperacaoTesteTEF.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include "config/BibliotecaTEF.h"
#include "payment/tef/EventosTEF.h"
#include "payment/tef/RegrasTEF.h"
#include "platform/devices/SerialPortList.h"
#include "platform/files/WindowsPath.h"
#include "platform/print/PrinterError.h"
#include "platform/print/TextoCupom.h"
#include "platform/tef/ArquivoTroca.h"
#include "platform/types/Clock.h"

namespace morvela::payment {

using namespace morvela::tef;

namespace {

// Indexed by the position chosen in the form's model list, so the order must follow that list: 1
// gives "tefApiPayGoWeb", 11 gives "tefTXT".
constexpr const char* kModelosTEF[] = {"tefApiNenhum",    "tefApiPayGoWeb", "tefApiCliSiTEF", "tefApiElgin",
                                       "tefStoneAutoTEF", "tefAditumAPI",   "tefScopeAPI",    "tefDestaxaAPI",
                                       "tefTPag",         "tefEquals",      "tefDirectPin",   "tefTXT"};

// Rows are found by their status, not by position, but the first one has to stay stsLivre because
// it also answers for a status without a row.
constexpr EfeitoStatusTeste kEfeitosTeste[] = {
    // status, text, values, administrative, payments, right pane, "Efetuar Pagamento", number, Esc
    {TStatusVenda::stsLivre, "CAIXA LIVRE", true, true, false, true, false, false, TTipoBotaoOperacao::bopNaoExibir},
    {TStatusVenda::stsIniciada, "EM VENDA", true, false, false, false, true, true,
     TTipoBotaoOperacao::bopCancelarVenda},
    {TStatusVenda::stsEmPagamento, "EM PAGAMENTO", false, false, true, false, false, true,
     TTipoBotaoOperacao::bopCancelarVenda},
    {TStatusVenda::stsCancelada, "CANCELADA", false, false, false, true, false, true,
     TTipoBotaoOperacao::bopLiberarCaixa},
    {TStatusVenda::stsAguardandoTEF, "TRANSACAO TEF", false, false, false, false, false, true,
     TTipoBotaoOperacao::bopCancelarEsperaTEF},
    {TStatusVenda::stsOperacaoTEF, "OPERAÇÃO TEF", false, false, false, false, false, true,
     TTipoBotaoOperacao::bopNaoExibir},
    {TStatusVenda::stsFinalizada, "FINALIZADA", false, false, false, true, false, true,
     TTipoBotaoOperacao::bopLiberarCaixa},
};

// Indexed by the numeric value of the status, unlike the table above, so the names must stay in
// the order of the enum and a new status needs its name here.
constexpr const char* kNomesStatusTeste[] = {"stsLivre",         "stsIniciada",    "stsEmPagamento", "stsCancelada",
                                             "stsAguardandoTEF", "stsOperacaoTEF", "stsFinalizada"};

constexpr const char* kReguaTeste = "....+....1....+....2....+....3....+....4....+....5....+....6....+....7....+....8";

// A negative width is raised to 0 first, since the cast to an unsigned size would turn it into a
// huge one. With 48 columns the ruler ends eight characters after the 4.
std::string Regua(int colunas) { return print::Cortar(kReguaTeste, static_cast<std::size_t>(std::max(colunas, 0))); }

// The set-up form's controls as the library's settings of the payment screen, so both start
// the library through one routine.
config::TefIniSettings ComoConfiguracaoDaVenda(const config::TefSetupSettings& s) {
  // Whatever is not copied below keeps the default of TefIniSettings, so a new control on the form
  // reaches the library only once it has its line here.
  config::TefIniSettings c;
  c.GP_API = s.cbxGP;
  c.QRCode_API = s.cbxQRCode;
  c.Log_API = s.edLog;
  c.ImpressaoViaCliente_API = s.cbxImpressaoViaCliente;
  c.TransacaoPendente_API = s.cbxTransacaoPendente;
  c.TransacaoPendenteInicializacao_API = s.cbxTransacaoPendenteInicializacao;
  c.TipoAmbienteTEF = s.cbxAmbiente;
  c.GravarLogTEF = s.cbGravarLogTEF;
  c.AutoAtendimento_API = s.cbAutoAtendimento;
  c.ImprimirViaReduzida_API = s.cbImprimirViaReduzida;
  c.ConfirmarAutomaticamente_API = s.cbConfirmarAutomaticamente;
  c.SuportaDesconto_API = s.cbSuportaDesconto;
  c.SuportaSaque_API = s.cbSuportaSaque;
  c.CodTerminal = s.edCodTerminal;
  c.CodEmpresa = s.edCodEmpresa;
  c.CodigoFilial = s.edCodFilial;
  c.PortaPinPad = s.edPortaPinPad;
  c.EnderecoServidor = s.edEnderecoServidor;
  c.RazaoSocial_SW = s.edRazaoSocialSwHouse;
  c.CNPJ_SW_API = s.edCNPJSwHouse;
  c.Nome_API = s.edNomeAplicacao;
  c.Versao_API = s.edVersaoAplicacao;
  c.MsgPinPad = s.edMsgPinPad;
  c.RazaoSocial_Est_API = s.edRazaoSocialEstabelecimento;
  c.CNPJ_Est_API = s.edCNPJEstabelecimento;
  c.ParametrosComunic = s.edParamComunic;
  return c;
}

std::string Valor2(Currency v) { return v.FormatBR(2); }

}  // namespace

// The reference points into the constant table, so callers may keep it.
const EfeitoStatusTeste& EfeitoDoStatus(TStatusVenda s) {
  for (const EfeitoStatusTeste& e : kEfeitosTeste)
    if (e.status == s) return e;
  return kEfeitosTeste[0];
}

// An index outside the list, such as -1 or 12, gives an empty name instead of reading past the
// table.
std::string NomeModeloTEF(int indice) {
  return indice >= 0 && indice < static_cast<int>(std::size(kModelosTEF)) ? kModelosTEF[indice] : "";
}

// SetStatusVenda returns at once when the status does not change, so the sale starts as
// stsFinalizada, a status that differs from the free one.
OperacaoTesteTEF::OperacaoTesteTEF(std::filesystem::path arqVenda, TelaTesteTEF& tela)
    : venda_(std::move(arqVenda)), tela_(tela) {
  // The first switch to the operation page applies the free state in full.
  venda_.Status = TStatusVenda::stsFinalizada;
  LigaEventos();
}

// The library may throw while it shuts down, and an exception leaving a destructor would end the
// program, so it is dropped here.
OperacaoTesteTEF::~OperacaoTesteTEF() {
  try {
    tef_.DesInicializar();
  } catch (...) {}
}

// --- log and printout --------------------------------------------------------------------

void OperacaoTesteTEF::AdicionarLog(const std::string& linha) {
  // Card numbers are masked before the line is stored, so callers, the library's own log event
  // included, can pass their text as it is.
  Log.push_back(MascaraNumerosCartao(linha));
  tela_.Atualiza();
}

// The first class that matches names the error in the log, and any other exception is logged as
// "Exception". The error ends here; a caller that must also stop or undo something does that
// itself, as FinalizarVenda does.
void OperacaoTesteTEF::TratarExcecao(const std::exception& e) {
  const char* classe = dynamic_cast<const ErroTEF*>(&e)                ? "ErroTEF"
                       : dynamic_cast<const print::PrinterError*>(&e)  ? "PrinterError"
                       : dynamic_cast<const devices::DeviceError*>(&e) ? "DeviceError"
                                                                       : "Exception";
  AdicionarLog("");
  AdicionarLog(std::string("***************") + classe + "***************");
  AdicionarLog(e.what());
  AdicionarLog("");
}

// Gives methods that report by throwing, such as CancelarPagamento, a place where the error
// becomes log lines. Something thrown that is not a std::exception still passes through.
void OperacaoTesteTEF::Executa(const std::function<void()>& trabalho) {
  try {
    trabalho();
  } catch (const std::exception& e) {
    TratarExcecao(e);
  }
}

// The text is added to the printout panel in every case and goes to the printer only when it is
// open and sending is on. Pieces are parted by one line break: "A" and then "B" leave "A", break,
// "B".
void OperacaoTesteTEF::ImprimirTexto(const std::string& texto) {
  Impressao += (Impressao.empty() ? "" : "\n") + texto;
  if (impressora_.Ativo() && EnviarImpressora) impressora_.ImprimirTexto(texto);
  tela_.Atualiza();
}

// Sends the whole accumulated panel again, whatever EnviarImpressora says.
void OperacaoTesteTEF::ImprimirPainel() {
  if (impressora_.Ativo()) impressora_.ImprimirTexto(Impressao);
}

// The reset tag in front and the feed and cut behind make each report a slip of its own, untouched
// by the formatting of the text printed before it.
void OperacaoTesteTEF::ImprimirRelatorio(const std::string& texto) {
  ImprimirTexto("</zera>" + texto + "</lf></corte_total>");
}

// --- file names --------------------------------------------------------------------------

std::string OperacaoTesteTEF::NomeArquivoLog() {
  // The name is worked out on the first call and kept, so the log stays in one file even if the
  // day turns or edLog is edited meanwhile. An empty name is kept as well and counts as resolved.
  if (!arquivoLog_) {
    const clock::LocalTime hoje = clock::LocalNow();
    const std::string nome = NomeArquivoLogTEF(Configuracao.edLog, hoje.day, hoje.month, hoje.year, PastaPrograma);
    arquivoLog_ = nome.empty() ? std::string() : files::MapWindowsPath(nome).string();
  }
  return *arquivoLog_;
}

std::string OperacaoTesteTEF::NomeArquivoImpressora() {
  if (!arquivoImpressao_) {
    const clock::LocalTime hoje = clock::LocalNow();
    const std::string nome =
        NomeArquivoLogTEF(Configuracao.edArquivoImpressao, hoje.day, hoje.month, hoje.year, PastaPrograma);
    // Thrown before anything is stored, so the next call works the name out again from the
    // settings of that moment.
    if (nome.empty()) throw std::runtime_error("Nome Arquivo Impressora não definido");
    arquivoImpressao_ = files::MapWindowsPath(nome).string();
  }
  return *arquivoImpressao_;
}

// --- devices -----------------------------------------------------------------------------

void OperacaoTesteTEF::ConfigurarTEF() {
  AdicionarLog("- ConfigurarTEF");
  config::ConfiguraBibliotecaTEF(tef_, ComoConfiguracaoDaVenda(Configuracao), NomeArquivoLog(), PastaTrocaPadrao);
}

// The settings must be in the library before Inicializar, so it is configured anew on each
// activation and changes made on the form take effect.
void OperacaoTesteTEF::AtivarTEF() {
  AdicionarLog("- AtivarTEF");
  ConfigurarTEF();
  tef_.Inicializar();
}

void OperacaoTesteTEF::ConfigurarPosPrinter() {
  AdicionarLog("- ConfigurarPosPrinter");
  // The port is closed before its settings change; AtivarPosPrinter opens it again with the new
  // ones.
  impressora_.Desativar();
  auto& p = impressora_.Config();
  // The list positions are cast to enums, so they are first brought into range: -1 for nothing
  // chosen becomes 0, and 20 becomes 13.
  p.Modelo = static_cast<print::ModeloPosPrinter>(std::clamp(Configuracao.cbxModeloPosPrinter, 0, 13));
  p.PaginaDeCodigo = static_cast<print::PaginaDeCodigo>(std::clamp(Configuracao.cbxPagCodigo, 0, 6));
  p.Porta = Configuracao.cbxPorta;
  // Zero or less falls back to 48 columns, as the slips are laid out by this width.
  p.ColunasFonteNormal = Configuracao.seColunas > 0 ? Configuracao.seColunas : 48;
  p.LinhasEntreCupons = Configuracao.seLinhasPular;
  p.EspacoEntreLinhas = Configuracao.seEspLinhas;
  p.Serial = SerialImpressora;
}

void OperacaoTesteTEF::AtivarPosPrinter() {
  AdicionarLog("- AtivarPosPrinter");
  ConfigurarPosPrinter();
  impressora_.Ativar();  // "Porta não definida" without a port
}

void OperacaoTesteTEF::AtivarArquivoImpressao() {
  AdicionarLog("- AtivarArquivoImpressao");
  const std::filesystem::path arquivo = NomeArquivoImpressora();
  // Set before the file is opened, so the title names the file even when opening it fails.
  TituloImpressao = arquivo.filename().string();
  // Append mode keeps earlier printouts, and binary mode writes the CR LF below exactly as given.
  std::ofstream out(arquivo, std::ios::app | std::ios::binary);
  if (!out) throw std::runtime_error("Não foi possível abrir o arquivo de impressão " + arquivo.string());
  out << "---- " << clock::Format(clock::LocalNow(), "%d/%m/%y %H:%M:%S") << ":000 ----\r\n";
  if (!out) throw std::runtime_error("Não foi possível gravar o arquivo de impressão " + arquivo.string());
}

// Saves the settings, then opens the output and the library. A printer or print file that fails is
// only logged, so TEF can be tried without one; a failure of the library goes on to the caller.
void OperacaoTesteTEF::Ativar() {
  AdicionarLog("- Ativar");
  if (GravarConfiguracao) GravarConfiguracao();
  try {
    if (Configuracao.rbImpressora)
      AtivarPosPrinter();
    else
      AtivarArquivoImpressao();
  } catch (const std::exception& e) {
    TratarExcecao(e);
  }
  AtivarTEF();
}

void OperacaoTesteTEF::Desativar() {
  AdicionarLog("- Desativar");
  impressora_.Desativar();
  tef_.DesInicializar();
}

// If the library does not start, the exception leaves before the page or the status changes, so
// the form stays on its settings.
void OperacaoTesteTEF::IrParaOperacaoTEF() {
  AdicionarLog("- IrParaOperacaoTEF");
  Ativar();
  paginaOperacao_ = true;
  // Sending follows whether the printer really opened; otherwise the text goes to the panel alone.
  EnviarImpressora = impressora_.Ativo();
  SetStatusVenda(TStatusVenda::stsLivre);
  tela_.Atualiza();
}

// The devices are released first, so that they can be configured anew when the operation page is
// next entered.
void OperacaoTesteTEF::IrParaConfiguracao() {
  AdicionarLog("- IrParaConfiguracao");
  Desativar();
  paginaOperacao_ = false;
  voltouDaOperacao_ = true;
  tela_.Atualiza();
}

void OperacaoTesteTEF::TestarTEF() {
  if (GravarConfiguracao) GravarConfiguracao();
  const std::string nome = NomeModeloTEF(Configuracao.cbxGP);
  AdicionarLog("- btTestarTEFClick: " + nome);
  try {
    AtivarTEF();
    tef_.EfetuarAdministrativa(TPdkTEFOperacao::tefopTesteComunicacao);
  } catch (const std::exception& e) {
    // The library's events may have moved the status while the call ran, so it goes back to free
    // before the message, on failure as on success.
    SetStatusVenda(TStatusVenda::stsLivre);
    tela_.Erro("Falha ao ativar TEF " + nome + "\r\n" + e.what());
    return;
  }
  SetStatusVenda(TStatusVenda::stsLivre);
  // Freeing the status clears the sale but not the library's responses, so the result can still be
  // read here. The handler for the end of an operation shows no error for this test, which leaves
  // the message to this method; a failure without operator text shows none.
  const TPdkTEFResp& r = tef_.UltimaRespostaTEF();
  if (r.Sucesso)
    tela_.Informa("TEF " + nome + " ATIVO");
  else if (!r.TextoEspecialOperador.empty())
    tela_.Erro(r.TextoEspecialOperador);
}

void OperacaoTesteTEF::TestarPosPrinter() {
  AdicionarLog("- btTestarPosPrinterClick");
  try {
    AtivarPosPrinter();
    const int normal = impressora_.ColunasFonteNormal();
    const int expandida = impressora_.ColunasFonteExpandida();
    const int condensada = impressora_.ColunasFonteCondensada();
    // Each font is followed by a ruler cut to its own column count, so a wrong width shows as a
    // ruler that wraps or stops short.
    const std::vector<std::string> linhas = {"</zera>",
                                             "</linha_dupla>",
                                             "FONTE NORMAL: " + std::to_string(normal) + " Colunas",
                                             Regua(normal),
                                             "<e>EXPANDIDO: " + std::to_string(expandida) + " Colunas",
                                             Regua(expandida),
                                             "</e><c>CONDENSADO: " + std::to_string(condensada) + " Colunas",
                                             Regua(condensada),
                                             "</c><n>FONTE NEGRITO</N>",
                                             "<in>FONTE INVERTIDA</in>",
                                             "<S>FONTE SUBLINHADA</s>",
                                             "<i>FONTE ITALICO</i>",
                                             "FONTE NORMAL",
                                             "",
                                             "TESTE DE ACENTOS. ÁÉÍÓÚáéíóú",
                                             "",
                                             "</corte_total>"};
    std::string texto;
    for (const auto& l : linhas) texto += (texto.empty() ? "" : "\n") + l;
    // Turned on so that the test reaches the paper even if sending was off, and it stays on
    // afterwards.
    EnviarImpressora = true;
    ImprimirTexto(texto);
  } catch (const std::exception& e) {
    tela_.Erro(std::string("Falha ao ativar a Impressora\r\n") + e.what());
  }
}

// --- status ------------------------------------------------------------------------------

void OperacaoTesteTEF::Grava() {
  // A sale that cannot be written is only logged: the payment under way goes on with the record in
  // memory.
  try {
    venda_.Gravar();
  } catch (const std::exception& e) {
    AdicionarLog(std::string("Erro PDV 21601 - Configuração TEF - Falha ao gravar Venda.ini: ") + e.what());
  }
}

// Puts a status into effect as one step: log, clearing for the free state, text and button, and
// the saved sale. Code that assigns venda_.Status directly skips all of that.
void OperacaoTesteTEF::SetStatusVenda(TStatusVenda s) {
  if (venda_.Status == s) return;
  AdicionarLog(std::string("- StatusOperacao: ") + kNomesStatusTeste[static_cast<int>(s)]);
  const EfeitoStatusTeste& e = EfeitoDoStatus(s);
  if (s == TStatusVenda::stsLivre) {
    AdicionarLog("- AtualizarCaixaLivreNaInterface");
    // Becoming free drops the whole previous operation: panes, printout, sale and a cancel request
    // that no wait has consumed.
    MensagemOperador = MensagemCliente = "";
    Impressao.clear();
    venda_.Clear();
    cancelado_ = false;
  }
  // Events handled here still meet the old button and status text, since the new ones are set just
  // below.
  tela_.ProcessaEventos();
  TextoStatus = e.texto;
  botao_ = e.botao;
  venda_.Status = s;
  // The free state is not written because the record was just cleared; the file keeps the last
  // operation, from which IniciarOperacaoTEF takes the number to continue.
  if (s != TStatusVenda::stsLivre) Grava();
  tela_.Atualiza();
}

// Begins a new operation on an empty sale. The number continues from the saved one, so 41 in the
// file gives 42; if the file cannot be read, the error is logged and the count goes on from the
// sale in memory.
void OperacaoTesteTEF::IniciarOperacaoTEF() {
  try {
    venda_.Ler();
  } catch (const std::exception& e) {
    AdicionarLog(std::string("Erro PDV 21602 - Configuração TEF - Falha ao ler Venda.ini: ") + e.what());
  }
  const int numero = venda_.NumOperacao;
  const TStatusVenda status = venda_.Status;
  venda_.Clear();
  venda_.Status = status;  // the setter still sees the status shown
  venda_.NumOperacao = numero + 1;
  venda_.DHInicio = Agora();
  // The old responses go too, so they cannot be matched with the new payments. A caller that still
  // needs the last one must copy it before, as CancelarUltima does.
  tef_.LimparRespostasTEF();
  cancelado_ = false;
}

// --- values ------------------------------------------------------------------------------

void OperacaoTesteTEF::SetValorInicial(Currency v) {
  // Zero only clears the value and never starts an operation; with an operation open, a new value
  // just replaces the old one. Only a value other than zero in the free state opens a new
  // operation.
  if (v == Currency()) {
    venda_.ValorInicial = Currency();
  } else if (venda_.Status != TStatusVenda::stsLivre) {
    venda_.ValorInicial = v;
  } else {
    IniciarOperacaoTEF();
    // The saved sale was just read, so the status is set back to free by hand; had it come back as
    // stsIniciada, the setter below would return without doing anything.
    venda_.Status = TStatusVenda::stsLivre;
    // The value goes in after the start, which clears the sale, and before the status change,
    // which saves it, so the file already holds the value.
    venda_.ValorInicial = v;
    SetStatusVenda(TStatusVenda::stsIniciada);
  }
  tela_.Atualiza();
}

void OperacaoTesteTEF::SetDesconto(Currency v) {
  // The discount cannot exceed the initial value: 30.00 on a sale of 20.00 becomes 20.00.
  venda_.TotalDesconto = std::min(v, venda_.ValorInicial);
  tela_.Atualiza();
}

void OperacaoTesteTEF::SetAcrescimo(Currency v) {
  venda_.TotalAcrescimo = v;
  tela_.Atualiza();
}

// --- payments ----------------------------------------------------------------------------

void OperacaoTesteTEF::EfetuarPagamento() {
  // The status changes before the dialog opens, so cancelling the dialog leaves the sale in
  // payment, where another payment can be included or the sale cancelled.
  SetStatusVenda(TStatusVenda::stsEmPagamento);
  Incluir();
}

void OperacaoTesteTEF::Incluir() {
  // The dialog starts with what is still to pay, on the third kind ("05", PIX / digital wallet).
  const Currency falta = std::max(Currency(), venda_.TotalVenda() - venda_.TotalPago());
  const std::optional<TelaTEF::Inclusao> i = tela_.IncluirPagamentoDoTipo(falta, kTipoInicialIncluir);
  if (!i) return;
  // Half-even rounding sends an exact half cent to the even digit: 10.125 becomes 10.12 and 10.135
  // becomes 10.14.
  EfetuarPagamentoTEF(i->codigo, i->valor.RoundTo(2, Rounding::HalfEven));
}

// Charges one payment and finishes the sale once it is covered. A code that is not a card type
// makes no library call and counts as approved; a card gets a payment record only after approval,
// so a refusal leaves nothing in the list.
void OperacaoTesteTEF::EfetuarPagamentoTEF(const std::string& codigo, Currency valor) {
  const TipoCartaoTEF* tipo = TipoCartaoDe(codigo);
  bool aprovado = true;
  if (tipo) {
    try {
      const bool chamou = tef_.EfetuarPagamento(std::to_string(venda_.NumOperacao), valor, tipo->modalidade,
                                                tipo->cartoes, TPdkTEFModalidadeFinanciamento::tefmfAVista, 0);
      const TPdkTEFResp& r = tef_.UltimaRespostaTEF();
      // All three must hold: the call was accepted, the operation succeeded and the transaction
      // itself was approved.
      aprovado = chamou && r.Sucesso && r.TransacaoAprovada();
    } catch (...) {
      // The wait events may have switched the status to waiting for TEF, whose button only cancels
      // a wait, so it returns to payment on failure as well as on return.
      SetStatusVenda(TStatusVenda::stsEmPagamento);
      throw;
    }
    SetStatusVenda(TStatusVenda::stsEmPagamento);
  }
  if (aprovado) {
    TPagamento& p = venda_.Pagamentos().New();
    p.TipoPagamento = codigo;
    p.ValorPago = valor;
    // A card payment takes its data from the response; the others have nothing to wait for and are
    // confirmed at once.
    if (tipo)
      LancaRespostaNoPagamento(venda_, p, tef_.UltimaRespostaTEF(), valor);
    else
      p.Confirmada = true;
    // Saved as soon as it is recorded, before the sale is finished, so the file already holds the
    // approved payment if a later step fails.
    Grava();
  }
  AtualizarPagamentos();
  // Overpaying finishes too, and the difference is printed as change. With a total of 50.00, a
  // payment of 30.00 leaves the sale open and a further 20.00 closes it.
  if (venda_.TotalPago() >= venda_.TotalVenda()) FinalizarVenda();
}

void OperacaoTesteTEF::Excluir(int linhaGrade) {
  // Row 0 of the grid is its heading, so row 1 is payment 0.
  CancelarPagamento(linhaGrade - 1);
  SetStatusVenda(TStatusVenda::stsEmPagamento);
}

// Undoes one payment of a sale still open. The checks and the library's undo come before the
// record is marked, so when one of them throws the payment stays as it was.
void OperacaoTesteTEF::CancelarPagamento(int indice) {
  TListaPagamentos& lista = venda_.Pagamentos();
  if (indice < 0 || indice >= static_cast<int>(lista.Count()))
    throw std::runtime_error("Indice de pagamento [" + std::to_string(indice) + "] inválido");
  TPagamento& p = lista[static_cast<std::size_t>(indice)];
  if (p.Cancelada) throw std::runtime_error("Pagamento [" + std::to_string(indice) + "] já foi Cancelado");
  TPdkTEFResp* r = nullptr;
  // Payments without NSU, such as cash, never match a response and are simply marked as cancelled
  // below.
  for (TPdkTEFResp& x : tef_.RespostasTEF())
    if (x.Rede == p.Rede && x.NSU == p.NSU && !p.NSU.empty()) r = &x;
  if (r) {
    // A transaction whose confirmation was sent can no longer be undone alone; only cancelling the
    // whole operation remains.
    if (r->CNFEnviado)
      throw std::runtime_error("Pagamento TEF [" + p.NSU +
                               "] já foi Confirmado.\r\nPara cancelar o mesmo, cancele Toda a Operação");
    tef_.FinalizarTransacao(r->Rede, r->NSU, r->Finalizacao, TPdkTEFStatusTransacao::tefstsErroDiverso);
  } else if (!p.NSU.empty()) {
    // The payment has an NSU but the library holds no response for it. Marking it as cancelled
    // would hide a charge that was not undone, so it is refused.
    throw std::runtime_error("Transação TEF [" + p.NSU + "] não foi Localizada.");
  }
  p.Cancelada = true;
  Grava();
  AtualizarPagamentos();
}

// Closes a covered sale: fiscal document, slip, confirmation and receipts, in that order. An error
// in any of these steps is logged and cancels the whole sale.
void OperacaoTesteTEF::FinalizarVenda() {
  try {
    // Stands in for a fiscal document that fails. Yes asks again, as the flag is still set; ignore
    // clears the flag and goes on; no throws, and the handler below cancels the sale.
    while (SimularErroDocFiscal) {
      const auto r = tela_.PerguntaSimNaoIgnora("Falha no Documento Fiscal\r\nTentar Novamente ?");
      if (r == TelaTesteTEF::SimNaoIgnora::Sim) continue;
      if (r == TelaTesteTEF::SimNaoIgnora::Ignora) {
        SimularErroDocFiscal = false;
        break;
      }
      throw std::runtime_error("Erro no Documento Fiscal");
    }
    const int colunas = impressora_.ColunasFonteNormal();
    // The date and time are cut to 19 characters, the length of a date with a four-digit year and
    // a time with seconds, which drops whatever follows them.
    std::vector<std::string> l = {
        print::Centralizar(" COMPROVANTE DE OPERAÇÃO ", colunas, '-'),
        "Número: <n>" + print::Zeros(venda_.NumOperacao, 6) + "</n>",
        "Data/Hora: <n>" + FormataDataHora(venda_.DHInicio).substr(0, 19) + "</n>",
        "</linha_simples>",
        "",
        "Valor Inicial...: <n>" + Valor2(venda_.ValorInicial) + "</n>",
        "Total Descontos.: <n>" + Valor2(venda_.TotalDesconto) + "</n>",
        "Total Acréscimos: <n>" + Valor2(venda_.TotalAcrescimo) + "</n>",
        "</linha_simples>",
        "VALOR FINAL.....: <n>" + Valor2(venda_.TotalVenda()) + "</n>",
        "",
        print::Centralizar(" Pagamentos ", colunas, '-'),
    };
    for (std::size_t i = 0; i < venda_.Pagamentos().Count(); ++i) {
      const TPagamento& p = venda_.Pagamentos()[i];
      // Cancelled payments stay in the record but do not belong on the customer's slip.
      if (p.Cancelada) continue;
      // The bars part the fields that Espalhar spreads over the line's columns.
      l.push_back(print::Espalhar(
          p.TipoPagamento + " - " + DescricaoTipoPagamento(p.TipoPagamento) + "|" + Valor2(p.ValorPago) + "|" + p.Rede,
          colunas));
    }
    l.push_back("</linha_simples>");
    l.push_back("Total Pago......: <n>" + Valor2(venda_.TotalPago()) + "</n>");
    if (venda_.Troco() > Currency()) l.push_back("Troco...........: <n>" + Valor2(venda_.Troco()) + "</n>");
    l.push_back("</linha_dupla>");
    l.push_back("</corte>");
    std::string texto;
    for (const auto& x : l) texto += (texto.empty() ? "" : "\n") + x;
    ImprimirTexto(texto);
    SetStatusVenda(TStatusVenda::stsFinalizada);
    // Without automatic confirmation the transactions are still pending here, and one answer
    // settles them all: yes confirms, no undoes.
    if (!tef_.ConfirmarTransacaoAutomaticamente) {
      const bool sim = tela_.Confirma("Confirma a Transação ?");
      tef_.FinalizarTransacoesPendentes(sim ? TPdkTEFStatusTransacao::tefstsSucessoManual
                                            : TPdkTEFStatusTransacao::tefstsErroDiverso);
      // Brings the outcome just decided into the payment flags and the grid.
      AtualizarPagamentos();
    }
    // Has to come after the decision above, because transactions that were undone print no
    // receipt.
    ImprimirTodosComprovantes();
  } catch (const std::exception& e) {
    TratarExcecao(e);
    CancelarVenda();
  }
}

void OperacaoTesteTEF::CancelarVenda() {
  AdicionarLog("- CancelarVenda");
  // Reaches the transactions through the library's working directory and not through the payment
  // list. The status changes last, so an error here leaves it as it was.
  tef_.CancelarOuEstornarTransacoesDiretorioTrabalho();
  AtualizarPagamentos();
  SetStatusVenda(TStatusVenda::stsCancelada);
}

void OperacaoTesteTEF::btOperacaoClick() {
  AdicionarLog("- btOperacaoClick");
  // The one button does what the current status assigned to it, so the cases here go with the
  // button column of the status table.
  switch (botao_) {
    case TTipoBotaoOperacao::bopCancelarVenda: CancelarVenda(); break;
    case TTipoBotaoOperacao::bopLiberarCaixa:
      SetStatusVenda(TStatusVenda::stsLivre);
      // Freeing the status empties only the sale; the library's responses need their own clearing.
      tef_.LimparRespostasTEF();
      break;
    case TTipoBotaoOperacao::bopCancelarEsperaTEF:
      AdicionarLog("  Operação Cancelada Pelo Operador");
      // Only raises the flag. The wait event finds it after its event pump or on its next call,
      // tells the library to cancel and clears it.
      cancelado_ = true;
      break;
    case TTipoBotaoOperacao::bopNaoExibir: break;
  }
}

// Copies into the payments whether the library has sent each confirmation. Cancelled payments and
// those without NSU are left alone, and a payment without a matching response keeps its flag.
void OperacaoTesteTEF::AtualizarPagamentos() {
  for (std::size_t i = 0; i < venda_.Pagamentos().Count(); ++i) {
    TPagamento& p = venda_.Pagamentos()[i];
    if (p.Cancelada || p.NSU.empty()) continue;
    for (const TPdkTEFResp& r : tef_.RespostasTEF())
      if (r.Rede == p.Rede && r.NSU == p.NSU) p.Confirmada = r.CNFEnviado;
  }
  tela_.Atualiza();
}

// Rows keep the order of the list, cancelled payments included, because Excluir turns a grid row
// straight into an index. The first column counts from one: index 0 shows as "001".
std::vector<std::array<std::string, 7>> OperacaoTesteTEF::LinhasPagamentos() {
  std::vector<std::array<std::string, 7>> r;
  const TListaPagamentos& lista = venda_.Pagamentos();
  for (std::size_t i = 0; i < lista.Count(); ++i) {
    const TPagamento& p = lista[i];
    r.push_back({print::Zeros(static_cast<long long>(i + 1), 3),
                 p.TipoPagamento + " - " + DescricaoTipoPagamento(p.TipoPagamento), Valor2(p.ValorPago), p.NSU, p.Rede,
                 p.Cancelada ? "Cancelada" : (p.Confirmada ? "Confirmada" : "Pendente"), p.RedeCNPJ});
  }
  return r;
}

// --- receipts ----------------------------------------------------------------------------

void OperacaoTesteTEF::ImprimirTodosComprovantes() {
  for (const TPdkTEFResp& r : tef_.RespostasTEF())
    if (!r.Desfeita) ImprimirComprovantes(r);
}

void OperacaoTesteTEF::ImprimirComprovantes(const TPdkTEFResp& r) {
  auto junta = [](const std::vector<std::string>& l) {
    std::string t;
    // The break depends on the position, not on whether the text is empty, so blank lines at the
    // top of a receipt are kept.
    for (std::size_t i = 0; i < l.size(); ++i) t += (i ? "\n" : "") + l[i];
    return t;
  };
  // The test form prints the second copy first and asks before the first.
  if (!r.ImagemComprovante2aVia.empty()) ImprimirRelatorio(junta(r.ImagemComprovante2aVia));
  if (!r.ImagemComprovante1aVia.empty() && PerguntarViaCliente()) ImprimirRelatorio(junta(r.ImagemComprovante1aVia));
}

bool OperacaoTesteTEF::PerguntarViaCliente() {
  // 0 prints the copy without asking, 1 asks each time, and any other value leaves it out.
  switch (Configuracao.cbxImpressaoViaCliente) {
    case 0: return true;
    case 1: return tela_.Confirma("Impressão de TEF\r\nImprimir Via do Cliente ?");
    default: return false;
  }
}

// --- administrative operations and PIN pad -----------------------------------------------

void OperacaoTesteTEF::CancelaUltimaResposta() {
  // A copy and not a reference: the log line and CartaoCancelado need the original NSU, whatever
  // the cancellation does to the library's last response.
  const TPdkTEFResp r = tef_.UltimaRespostaTEF();
  // A response without a transaction (a report, a failure) has nothing to cancel.
  if (r.NSU.empty()) {
    AdicionarLog("  Nenhuma transação a cancelar");
    return;
  }
  const bool ok = tef_.CancelarTransacao(r.Rede, r.NSU, r.DataHoraTransacao, r.ValorTotal);
  AdicionarLog(std::string("  Cancelamento ") + (ok ? "aprovado" : "não aprovado") + ": NSU " + r.NSU);
  if (ok && CartaoCancelado) CartaoCancelado(r.Rede, r.NSU);
}

// Runs the provider's administrative menu as an operation with its own number. If it ends with a
// transaction in the last response, that transaction is cancelled straight away.
void OperacaoTesteTEF::MenuAdministrativo() {
  AdicionarLog("- btAdministrativoClick");
  IniciarOperacaoTEF();
  SetStatusVenda(TStatusVenda::stsOperacaoTEF);
  try {
    tef_.EfetuarAdministrativa(TPdkTEFOperacao::tefopAdministrativo);
    // The provider's own menu cancelled a card: its NSU comes back as the transaction cancelled.
    if (const TPdkTEFResp r = tef_.UltimaRespostaTEF();
        r.Sucesso && !r.NSUTransacaoCancelada.empty() && CartaoCancelado)
      CartaoCancelado(r.Rede, r.NSUTransacaoCancelada);
    CancelaUltimaResposta();
  } catch (...) {
    // The status is closed before the error goes on; otherwise the form would stay in the TEF
    // operation, whose status shows no button to leave it.
    SetStatusVenda(TStatusVenda::stsFinalizada);
    throw;
  }
  SetStatusVenda(TStatusVenda::stsFinalizada);
}

void OperacaoTesteTEF::CancelarUltima() {
  AdicionarLog("- btCancelarUltimaClick");
  // Copied before the new operation starts, because IniciarOperacaoTEF clears the library's
  // responses.
  const TPdkTEFResp ultima = tef_.UltimaRespostaTEF();
  IniciarOperacaoTEF();
  SetStatusVenda(TStatusVenda::stsOperacaoTEF);
  try {
    if (ultima.NSU.empty()) {
      AdicionarLog("  Nenhuma transação a cancelar");
    } else {
      const bool ok = tef_.CancelarTransacao(ultima.Rede, ultima.NSU, ultima.DataHoraTransacao, ultima.ValorTotal);
      AdicionarLog(std::string("  Cancelamento ") + (ok ? "aprovado" : "não aprovado") + ": NSU " + ultima.NSU);
      if (ok && CartaoCancelado) CartaoCancelado(ultima.Rede, ultima.NSU);
    }
  } catch (...) {
    SetStatusVenda(TStatusVenda::stsFinalizada);
    throw;
  }
  SetStatusVenda(TStatusVenda::stsFinalizada);
}

void OperacaoTesteTEF::VerificarPresenca() {
  tela_.Informa(tef_.VerificarPresencaPinPad() ? "PinPad encontrado" : "PinPad NÃO encontrado");
}

void OperacaoTesteTEF::EnviarMensagem() {
  tef_.ExibirMensagemPinPad("Zelmor Softwares|" + clock::Format(clock::LocalNow(), "%d/%m %H:%M:%S"));
}

void OperacaoTesteTEF::SolicitaCPF() {
  const std::string cpf = tef_.ObterDadoPinPad(TPdkTEFDadoPinPad::dpCPF, 30000);
  if (cpf.empty())
    tela_.Erro("Falha ao Obter CPF no PinPad");
  else
    tela_.Informa("CPF digitado: " + cpf);
}

void OperacaoTesteTEF::PerguntarMenu() {
  const int i = tef_.MenuPinPad("Select", {"Item1", "Item2", "Item3"}, 30000);
  // The number is shown just as the library returns it, with nothing added.
  tela_.Informa("Selecionada opção: " + std::to_string(i));
}

std::vector<std::string> OperacaoTesteTEF::PortasImpressora(const std::string& maquina) const {
  // PortasSeriais, when set, replaces the search for serial ports; the USB printers are always
  // listed from the system.
  std::vector<std::string> portas = PortasSeriais ? PortasSeriais() : devices::ListSerialPorts(64);
  for (std::string& usb : devices::ListUsbPrinterPorts(64)) portas.push_back(std::move(usb));
  // These three entries are offered whether or not such a printer or file exists, as patterns for
  // a network, a shared and a file port.
  portas.push_back("TCP:192.168.0.31:9100");
  portas.push_back("\\\\" + maquina + "\\Impressora");
  portas.push_back("c:\\temp\\ecf.txt");
  return portas;
}

void OperacaoTesteTEF::EnviarImagem() {
  const std::filesystem::path arquivo = std::filesystem::path(PastaPrograma) / "LOGO_PDV.png";
  // These two models take the image through the library; for the others the PIN pad is driven
  // directly.
  if (tef_.Modelo == TPdkTEFModelo::tefApiPayGoWeb || tef_.Modelo == TPdkTEFModelo::tefScopeAPI) {
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as not found instead of throwing
    // a file system error.
    if (!std::filesystem::exists(arquivo, ec)) throw std::runtime_error("Imagem não encontrada: " + arquivo.string());
    tef_.CarregarImagemPinPad("LOGO_PDV", arquivo.string());
    tef_.ExibirImagemPinPad("LOGO_PDV");
    return;
  }
  EnviaImagemAoPinPad(arquivo);
}

namespace {

// A medium's name as the PIN pad lists it, trimmed and in upper case.
std::string ChaveDaMidia(std::string_view listado) {
  const auto inicio = listado.find_first_not_of(" \t\r\n");
  // A blank name ends here, since the length below would be computed from a position that does not
  // exist.
  if (inicio == std::string_view::npos) return {};
  const auto fim = listado.find_last_not_of(" \t\r\n");
  std::string chave(listado.substr(inicio, fim - inicio + 1));
  // toupper needs a value in the unsigned char range, and a plain char may be negative for
  // accented letters. As a whole, " logo_pdv " gives "LOGO_PDV".
  for (char& c : chave) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return chave;
}

}  // namespace

// The first port where the PIN pad opens and closes its session; "" when none.
std::string OperacaoTesteTEF::ProcuraPortaPinPad() {
  devices::TPdkAbecsPinPad& pinpad = PdkAbecsPinPad1;
  const std::vector<std::string> portas = PortasSeriais ? PortasSeriais() : devices::ListSerialPorts(64);
  for (const std::string& porta : portas) {
    // Closed before the port changes, so a session left from an earlier use does not stay on the
    // old port.
    pinpad.Desativar();
    pinpad.Porta = porta;
    bool respondeu = false;
    try {
      pinpad.Ativar();
      pinpad.OPN();
      pinpad.CLO();
      // Reached only when the pad answered both commands; a port that opens but belongs to another
      // device fails before this and the search goes on.
      respondeu = true;
    } catch (const std::exception& e) {
      AdicionarLog("  PinPad não encontrado em " + porta + ": " + e.what());
    }
    // Closed after a hit too: the caller gets only the name and opens the port itself.
    pinpad.Desativar();
    if (respondeu) return porta;
  }
  return {};
}

// Shows the image on the PIN pad, loading it first only if the pad does not list it yet. The port
// is closed on every way out once the session has been tried.
void OperacaoTesteTEF::EnviaImagemAoPinPad(const std::filesystem::path& arquivo) {
  devices::TPdkAbecsPinPad& pinpad = PdkAbecsPinPad1;
  const std::string porta = ProcuraPortaPinPad();
  if (porta.empty()) throw std::runtime_error("Porta do PinPad não encontrada");
  pinpad.Porta = porta;
  try {
    pinpad.Ativar();
    pinpad.OPN();
    std::string nome;
    for (const std::string& listado : pinpad.LMF()) {
      if (ChaveDaMidia(listado) == "LOGO_PDV") {
        // The comparison uses the trimmed, upper-case form, but the pad is asked to show the
        // medium under the name it listed itself.
        nome = listado;
        break;
      }
    }
    // The file is needed only in this case; an image already in the pad is shown as it is, even if
    // the file has changed since.
    if (nome.empty()) {
      std::error_code ec;
      if (!std::filesystem::exists(arquivo, ec)) throw std::runtime_error("Imagem não encontrada: " + arquivo.string());
      std::ifstream in(arquivo, std::ios::binary);
      const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Reading through buffer iterators does not touch the stream's state, so this catches a file
      // that exists but could not be opened.
      if (!in.good() && !in.eof()) throw std::runtime_error("Falha ao ler a imagem: " + arquivo.string());
      pinpad.LoadMedia("LOGO_PDV", png, devices::TipoMidia::PNG);
      nome = "LOGO_PDV";
    }
    pinpad.DSI(nome);
  } catch (...) {
    // The session is ended only if the port is still open, and an error while doing so must not
    // replace the one being handled.
    if (pinpad.Ativo()) {
      try {
        pinpad.CLO();
      } catch (const std::exception&) {
        // the first error is the one to report
      }
    }
    pinpad.Desativar();
    try {
      // Rethrows the original error so that its type can be told: device errors gain a text saying
      // what failed, while others, such as a missing image, go on unchanged.
      throw;
    } catch (const devices::DeviceError& e) {
      throw devices::DeviceError(std::string("Falha ao enviar a imagem ao PinPad: ") + e.what());
    }
  }
  try {
    // After a success a failing close is reported, but the port is released first.
    pinpad.CLO();
  } catch (...) {
    pinpad.Desativar();
    throw;
  }
  pinpad.Desativar();
}

// --- events of the library ---------------------------------------------------------------

void OperacaoTesteTEF::LigaEventos() {
  DonoEventosTEF d;
  d.venda = &venda_;
  d.tela = &tela_;
  d.LinhaDoLog = [this](const std::string& l) { AdicionarLog(l); };
  d.Log = d.LinhaDoLog;
  d.PerguntaCampo = [this](const TPdkTEFDefinicaoCampo& c) {
    TPdkTEFDefinicaoCampo campo = c;
    // Matched by the exact text of the question, which hides the supervisor's code as it is typed.
    if (campo.TituloPergunta == "Forneca o codigo do supervisor") campo.OcultarDadosDigitados = true;
    return tela_.Campo(campo, false);
  };
  d.mensagemOperador = &MensagemOperador;
  d.mensagemCliente = &MensagemCliente;
  d.paineisVazios = " ";
  d.processaEventosNaMensagem = true;
  // Read when a code arrives, so a change on the form counts for the next one without setting the
  // events again.
  d.ExibicaoQRCode = [this] { return Configuracao.cbxQRCode; };
  d.MostraQRCode = [this](const std::string& dados) {
    QRCode = dados;
    tela_.QRCode(dados);
  };
  d.MudaStatus = [this](TStatusVenda s) { SetStatusVenda(s); };
  d.ImprimeRelatorio = [this](const std::string& t) { ImprimirRelatorio(t); };
  d.ImprimeComprovantes = [this](const TPdkTEFResp& r) { ImprimirComprovantes(r); };
  d.ImprimeTodosComprovantes = [this] { ImprimirTodosComprovantes(); };
  d.PagamentosMudaram = [this] { AtualizarPagamentos(); };
  // The same flag that the operation button raises, which links the button to the library's wait.
  d.cancelarEspera = &cancelado_;
  LigaEventosTEF(tef_, std::move(d));
}

}  // namespace morvela::payment
