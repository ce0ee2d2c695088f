/*
 * Turns clicks and keys of the reprint screen into work on the selected order. Input passes
 * through Executa, which drops disabled actions and hands the rest to one operation. An operation
 * checks the row's status, then either has the retransmission object send or finds the note's XML,
 * loads it into the fiscal component and passes it to a service callback. The rows, the selected
 * index and the order text are shared by these paths, and AtualizaLista replaces the rows, so a
 * row needed later is copied first. Changes to what the form shows are announced through Muda.
 */
#include "nfce/reprint/ApresentadorReimpressao.h"

#include <QString>
#include <Qt>
#include <algorithm>

#include "fiscal/document/NFe.h"
#include "nfce/emissao/DANFCeImpresso.h"
#include "nfce/emissao/NotaNesteComputador.h"
#include "nfce/reprint/AdicionaCPF.h"
#include "nfce/reprint/OfflinePendentes.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"

namespace morvela::nfce::reprint {

namespace {
const QString kTitulo = QString::fromUtf8("Zelmor - PDV");
}  // namespace

const std::vector<TeclaReimpressao>& TeclasReimpressao() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. Tecla stops at the first entry with the key, so a key listed twice would reach just its
  // first action.
  static const std::vector<TeclaReimpressao> teclas = {
      {Qt::Key_F11, AcaoReimpressao::Reimpressao},
      {Qt::Key_F12, AcaoReimpressao::EnviarNFCe},
      {Qt::Key_F5, AcaoReimpressao::Offline},
      {Qt::Key_F3, AcaoReimpressao::NaoEnviadas},
      {Qt::Key_F6, AcaoReimpressao::Detalhes},
      {Qt::Key_F10, AcaoReimpressao::AtualizarData},
      // "[F4] -  PDF" says its key; "Adicionar CPF" names none and takes [F7] (its tip says so).
      {Qt::Key_F4, AcaoReimpressao::PDF},
      {Qt::Key_F7, AcaoReimpressao::AdicionarCPF},
      {Qt::Key_Escape, AcaoReimpressao::Sair},
  };
  return teclas;
}

// The database, the fiscal component, the retransmission object and the log are kept as references
// and must outlive this presenter. The parameters and the callbacks are its own copies.
ApresentadorReimpressao::ApresentadorReimpressao(db::Database& db, fiscal::TPdkNFe& pdk,
                                                 RetransmissaoNFCe& retransmissao, Relator& relator,
                                                 ParametrosLista parametros, ServicosReimpressao servicos)
    : db_(db),
      pdk_(pdk),
      retransmissao_(retransmissao),
      relator_(relator),
      parametros_(parametros),
      servicos_(std::move(servicos)) {}

// Read from the component's configuration at each call; no copy of the folder is kept here.
std::filesystem::path ApresentadorReimpressao::PastaNFe() { return pdk_.Configuracoes().Arquivos().PathNFe(); }

// Resets both ends of the range to today, so dates chosen at an earlier showing are lost, while
// the filter, terminal and company stay as they were. The day comes from the callback when one is
// set, else from the local clock.
void ApresentadorReimpressao::Abre() {
  const db::Date hoje = servicos_.hoje ? servicos_.hoje() : db::DatePart(db::AgoraLocal());
  parametros_.dataInicial = parametros_.dataFinal = hoje;
  AtualizaLista();
}

void ApresentadorReimpressao::AbreParaTransmissao() {
  const db::Date hoje = servicos_.hoje ? servicos_.hoje() : db::DatePart(db::AgoraLocal());
  parametros_.dataInicial = parametros_.dataFinal = hoje;
  try {
    // Pulls the start of the range back to the earliest valid order date found, leaving the end at
    // today. If today is day 10 and pending notes are from days 9 and 7, the start goes to 9 and
    // then to 7. Rows whose date is not valid are passed over.
    for (const NotaOfflinePendente& n : NotasOfflinePendentes(db_, parametros_.pdv, parametros_.codigoEmpresa))
      if (n.DATAPED.ok() && n.DATAPED < parametros_.dataInicial) parametros_.dataInicial = n.DATAPED;
  } catch (const std::exception& e) {
    // A failed lookup is just logged: the range stays at today and the list still opens.
    relator_.Log(std::string("Re-Impressao - cupons OFFLINE pendentes: ") + e.what());
  }
  AtualizaLista();
}

// The map holds the disabled flag, and an action missing from it counts as enabled, so nothing has
// to be registered at start.
bool ApresentadorReimpressao::Habilitado(AcaoReimpressao a) const {
  const auto it = desabilitados_.find(a);
  return it == desabilitados_.end() || !it->second;
}

// The flag is stored inverted to match Habilitado. The form is told even when the value did not
// change.
void ApresentadorReimpressao::Habilita(AcaoReimpressao a, bool sim) {
  desabilitados_[a] = !sim;
  Muda();
}

void ApresentadorReimpressao::Mensagem(const std::string& texto) {
  ui::dialogs().message(ui::toQString(texto), kTitulo, ui::MessageKind::Warning);
}

void ApresentadorReimpressao::AtualizaLista() {
  // The number is taken before the query because Selecionado points into the rows about to be
  // replaced, and an index alone would not follow the order. If 120 stood at index 0 and 121 has
  // since been added, the newest-first list puts 120 at index 1, and the loop below selects it
  // there.
  const std::optional<std::int32_t> antes =
      Selecionado() ? std::optional<std::int32_t>(Selecionado()->NUMERO) : std::nullopt;
  try {
    linhas_ = ConsultaLista(db_, parametros_);
  } catch (const std::exception& e) {
    // After a failure the list is left empty, so no operation can act on rows from the previous
    // filter or range.
    linhas_.clear();
    Mensagem(e.what());
    relator_.Log(e.what());
  }
  // Falls back to the first row, the newest order, when the earlier one is no longer listed. An
  // empty list has no selection.
  atual_.reset();
  if (!linhas_.empty()) atual_ = 0;
  if (antes)
    for (std::size_t i = 0; i < linhas_.size(); ++i)
      if (linhas_[i].NUMERO == *antes) atual_ = i;
  Muda();
}

void ApresentadorReimpressao::DefineFiltro(FiltroPedidos f) {
  parametros_.filtro = f;
  AtualizaLista();
}

// Empty text is accepted, since all_of holds on an empty range; that lets the operator clear the
// box.
bool ApresentadorReimpressao::TextoAceitoNoCupom(const std::string& texto) {
  return std::all_of(texto.begin(), texto.end(), TeclaAceitaNoCupom);
}

void ApresentadorReimpressao::DefineTextoCupom(const std::string& texto) {
  // Refused text leaves the box content and the selection untouched, and the form is not told.
  if (!TextoAceitoNoCupom(texto)) return;
  cupom_ = texto;
  // Without a match the selection stays where it was. Text with a comma matches no row, as the
  // numbers are compared in plain digits.
  if (const auto i = LocalizaPedido(linhas_, texto)) atual_ = i;
  Muda();
}

void ApresentadorReimpressao::ConfirmaCupom() {
  if (cupom_.empty()) return;
  // Locates the text again, because the list may have been reread since it was typed. The argument
  // is cupom_ itself, so the assignment inside is a self-assignment, which leaves a std::string
  // unchanged.
  DefineTextoCupom(cupom_);
  if (Selecionado()) Executa(AcaoReimpressao::Reimpressao);
}

void ApresentadorReimpressao::SelecionaLinha(std::size_t i) {
  if (i >= linhas_.size()) return;
  atual_ = i;
  // Writes the number directly instead of calling DefineTextoCupom, whose prefix search could move
  // the selection: with rows 120 and 12, clicking 12 would find 120 first.
  cupom_ = std::to_string(linhas_[i].NUMERO);
  Muda();
}

// The pointer leads into linhas_ and dies with the next AtualizaLista; callers that go on to
// dialogs, callbacks or a reread copy the row. Null means no selection or an index beyond the
// list.
const LinhaReimpressao* ApresentadorReimpressao::Selecionado() const {
  return atual_ && *atual_ < linhas_.size() ? &linhas_[*atual_] : nullptr;
}

// Besides testing, this fills an empty order box from the selected row, so after a true result
// cupom_ holds text and Selecionado is not null. An order numbered 0 counts as none.
bool ApresentadorReimpressao::SelecionadoOuAvisa(const char* titulo) {
  const LinhaReimpressao* l = Selecionado();
  // The highlighted row is the order asked for when no code was typed.
  if (cupom_.empty() && l && l->NUMERO != 0) cupom_ = std::to_string(l->NUMERO);
  if (cupom_.empty() || cupom_ == "0" || !l || l->NUMERO == 0) {
    ui::dialogs().message(QString::fromUtf8("Selecione um Pedido"), QString::fromUtf8(titulo), ui::MessageKind::Error);
    return false;
  }
  return true;
}

// A true result means the key belongs to this screen, even if its action was disabled and nothing
// ran.
bool ApresentadorReimpressao::Tecla(int tecla) {
  for (const auto& t : TeclasReimpressao())
    if (t.tecla == tecla) {
      Executa(t.acao, true);
      return true;
    }
  return false;
}

void ApresentadorReimpressao::Executa(AcaoReimpressao a, bool pelaTecla) {
  // A disabled button does nothing, whether clicked or reached by its key.
  if (!Habilitado(a)) return;
  switch (a) {
    case AcaoReimpressao::Reimpressao: Reimprime(); break;
    case AcaoReimpressao::EnviarNFCe: EnviaNFCe(); break;
    case AcaoReimpressao::Offline: TransmiteOffline(); break;
    // The questions depend on the route: a button asks first, a key starts the batch at once with
    // printing on.
    case AcaoReimpressao::NaoEnviadas: TransmiteNaoEnviadas(!pelaTecla); break;
    case AcaoReimpressao::PDF: GeraPDF(); break;
    case AcaoReimpressao::Detalhes: Detalhes(false); break;
    case AcaoReimpressao::AdicionarCPF: AdicionaCPF(); break;
    case AcaoReimpressao::AtualizarData: AtualizaLista(); break;
    case AcaoReimpressao::Sair:
      if (aoFechar) aoFechar();
      break;
  }
}

// ---- sending ---------------------------------------------------------------------------------------------

void ApresentadorReimpressao::EnviaNFCe() {
  relator_.Log("Re-Impressao - Enviar NFCe - F12");
  // The connection is tested before the selection, so without it the operator is not asked for an
  // order first. With no callback set the send goes ahead.
  if (servicos_.emissaoOnline && !servicos_.emissaoOnline()) {
    Mensagem("Impossível a Transmissão - PDV sem comunicação com SEFAZ");
    cupom_.clear();
    Muda();
    return;
  }
  if (!SelecionadoOuAvisa("Zelmor  - PDV")) return;
  // A copy, because Habilita calls back into the form and the list may be reread before the number
  // is used.
  const LinhaReimpressao l = *Selecionado();
  if (l.STATUS == "CANCELADA") return Mensagem("Nota Fiscal Cancelada! Não é permitido o re-envio.");
  if (l.STATUS == "ENVIADA") return Mensagem("Nota Fiscal já foi emitida!");
  if (l.STATUS == "OFFLINE") return Mensagem("Nota Fiscal emitida em OFFLINE - Esta operação não é possivel!");
  // Disabled for the length of the send, so a second click or F12 arriving meanwhile is dropped by
  // Executa instead of sending the same order twice.
  Habilita(AcaoReimpressao::EnviarNFCe, false);
  const ResultadoEmissao r = retransmissao_.ReenviaPedido(l.NUMERO);
  Habilita(AcaoReimpressao::EnviarNFCe, true);
  if (!r.mensagem.empty()) Mensagem(r.mensagem);
  cupom_.clear();
  // Rereads the rows whatever the result, since the resend may have changed the order's status.
  AtualizaLista();
}

void ApresentadorReimpressao::TransmiteNaoEnviadas(bool perguntar) {
  bool imprimir = true;
  if (perguntar) {
    relator_.Log("Re-Impressao - Transmitir Não Enviadas");
    if (!ui::Confirma(QString::fromUtf8("Tem Certeza de que deseja Enviar Todas \"NÃO ENVIADAS\" ?"),
                      ui::RespostaPadrao::Sim))
      return;
    // Answering no here turns off printing alone; the batch still runs.
    imprimir =
        ui::Confirma(QString::fromUtf8("Deseja que sejam impressas as Notas Fiscais ?"), ui::RespostaPadrao::Sim);
  }
  if (servicos_.emissaoOnline && !servicos_.emissaoOnline())
    return Mensagem("Impossível a Transmissão - PDV sem comunicação com SEFAZ");
  Habilita(AcaoReimpressao::NaoEnviadas, false);
  // The choice is a setting of the retransmission object, which single resends use too. It is put
  // back to true after the batch so that an answer of no does not carry over to later sends.
  retransmissao_.DefineImpressao(imprimir);
  const ResultadoLote r = retransmissao_.TransmiteNaoEnviadas(parametros_.dataInicial, parametros_.dataFinal,
                                                              [this](int feitos, int total) {
                                                                progresso_ = feitos;
                                                                progressoTotal_ = total;
                                                                Muda();
                                                              });
  retransmissao_.DefineImpressao(true);
  // A total of 0 hides the progress bar. Cleared before Habilita, whose Muda then draws the screen
  // without it.
  progresso_ = progressoTotal_ = 0;
  Habilita(AcaoReimpressao::NaoEnviadas, true);
  AtualizaLista();
  // An empty period and errors exclude each other; a batch without errors shows no result message.
  // The error text ends with the last message, so mensagens must hold an entry whenever erros is
  // above zero.
  if (r.total == 0)
    Mensagem("Não há dados dentro do período selecionado");
  else if (r.erros > 0)
    Mensagem("Houve " + std::to_string(r.erros) + " erros de transmissão - Favor consultar arquivo de Log " +
             r.mensagens.back());
  if (!r.avisoOutroTerminal.empty()) Mensagem(r.avisoOutroTerminal);
}

void ApresentadorReimpressao::TransmiteOffline() {
  relator_.Log("Re-Impressao - Transmitir Offline - F5");
  if (servicos_.emissaoOnline && !servicos_.emissaoOnline())
    return Mensagem("Impossível a Transmissão - PDV sem comunicação com SEFAZ");
  // Notes the authority refused are sent again only once the operator says the cause is mended.
  std::vector<std::string> recusadas;
  try {
    // Takes no terminal or company, unlike the lookup in AbreParaTransmissao. A non-empty MOTIVO
    // is what marks a note as refused.
    for (const NotaOfflinePendente& n : TodasNotasOfflinePendentes(db_))
      if (!n.MOTIVO.empty()) recusadas.push_back("Pedido " + std::to_string(n.NUMERO) + ": " + n.MOTIVO);
  } catch (const std::exception& e) {
    // If the refused notes can't be read, no question is asked and reenviar stays false, while the
    // transmission itself still runs.
    relator_.Log(std::string("Re-Impressao - cupons OFFLINE recusados: ") + e.what());
  }
  bool reenviar = false;
  if (!recusadas.empty()) {
    std::string lista;
    for (const std::string& t : recusadas) lista += "\n" + t;
    // No is the default answer, so a hasty Enter does not resend notes whose cause of refusal
    // still stands.
    reenviar =
        ui::Confirma(QString::fromStdString(std::to_string(recusadas.size()) +
                                            " NFC-e offline recusada(s) pela SEFAZ na última transmissão:" + lista +
                                            "\n\nA causa foi corrigida? Enviar de novo?"),
                     ui::RespostaPadrao::Nao);
  }
  Habilita(AcaoReimpressao::Offline, false);
  const ResultadoLote r = retransmissao_.TransmiteOffline(
      [this](int feitos, int total) {
        progresso_ = feitos;
        progressoTotal_ = total;
        Muda();
      },
      reenviar);
  progresso_ = progressoTotal_ = 0;
  Habilita(AcaoReimpressao::Offline, true);
  AtualizaLista();
  // One result is told, in order of weight: a block that stopped the batch, then errors, then
  // notes still refused. With a block and 3 notes not attempted, the text ends in "(3 nota(s) não
  // enviada(s))". The notice about another terminal comes separately after it.
  if (!r.bloqueio.empty())
    Mensagem(r.bloqueio +
             (r.naoTentadas > 0 ? " (" + std::to_string(r.naoTentadas) + " nota(s) não enviada(s))" : std::string()));
  else if (r.erros > 0)
    Mensagem("Houve " + std::to_string(r.erros) + " erros de transmissão - Favor consultar arquivo de Log " +
             r.ultimoLog);
  else if (!r.recusadas.empty())
    Mensagem(std::to_string(r.recusadas.size()) +
             " NFC-e offline recusada(s) pela SEFAZ aguardando correção: " + r.recusadas.front());
  if (!r.avisoOutroTerminal.empty()) Mensagem(r.avisoOutroTerminal);
}

// ---- reprints --------------------------------------------------------------------------------------------

fiscal::NotaFiscal& ApresentadorReimpressao::CarregaNota(const std::filesystem::path& arquivo) {
  auto& notas = pdk_.NotasFiscais();
  // The component's list is shared by the operations, so it is emptied first and item 0 can only
  // come from this file. The returned reference lives in that list: callers must finish with it
  // before clearing.
  notas.Clear();
  if (!notas.LoadFromFile(arquivo.string(), false) || notas.Count() == 0)
    throw std::runtime_error("Nenhuma nota fiscal de consumidor foi selecionada!");
  fiscal::NotaFiscal& nota = notas.Items(0);
  // Model 65 is the NFC-e; another model, such as 55 for the NF-e, is refused. The note is then
  // still loaded, and the caller's Clear after its catch removes it.
  if (nota.NFe().Ide.modelo != 65) throw std::runtime_error("Nota Fiscal não é do tipo NFC-e!");
  return nota;
}

std::optional<std::optional<std::filesystem::path>> ApresentadorReimpressao::ArquivoNesteComputador(
    PastaNFCe pasta, const std::string& chave, db::Date dataPedido) {
  try {
    return ArquivoNFCeNesteComputador(db_, PastaNFe(), pasta, chave, dataPedido,
                                      [this](const std::string& t) { relator_.Log(t); });
  } catch (const std::exception& e) {
    // Only a lost connection leaves the search: told, and nothing printed.
    const std::string t =
        "Erro PDV 21202 - Re-Impressão - a conexão com o banco de dados foi perdida ao procurar a "
        "NFC-e " +
        chave + ": reconecte o PDV e tente de novo";
    Mensagem(t);
    relator_.Log(t + " (" + e.what() + ")");
    return std::nullopt;
  }
}

void ApresentadorReimpressao::Reimprime() {
  relator_.Log("Re-Impressao - Re-imprimir - F11");
  if (!SelecionadoOuAvisa("Zelmor- PDV")) return;
  const LinhaReimpressao l = *Selecionado();
  if (l.STATUS == "CANCELADA") return Mensagem("Nota Fiscal Cancelada! Não permitida a reimpressão");
  const std::string chave = ChaveDe(l.CHAVEACESSO);
  const bool contingencia = l.STATUS == "OFFLINE";
  // These statuses are reprinted from the note's XML. Other orders, and those with no access key,
  // get the order receipt instead.
  const bool comNota = contingencia || l.STATUS == "ENVIADA" || l.STATUS == "PAGAMENTO";
  auto cupom = [&] {
    if (servicos_.imprimeCupomPedido) servicos_.imprimeCupomPedido(l.NUMERO);
  };
  if (!comNota || chave.empty()) return cupom();
  const auto arquivo =
      ArquivoNesteComputador(contingencia ? PastaNFCe::Contingencia : PastaNFCe::Autorizada, chave, l.DATAPED);
  // The outer value empty means the lost connection was already reported, so nothing more is said.
  // The inner value empty means the file was not found, which is told below.
  if (!arquivo) return;
  if (!*arquivo) {
    Mensagem("O cupom não pode ser reimpresso! Não foi encontrado o arquivo XML correspondente.");
    // A contingency note without its file still gets the order receipt; an authorised one gets the
    // message alone.
    if (contingencia) cupom();
    return;
  }
  try {
    // The lambda below uses this reference, so the list may be cleared only after printing has
    // returned.
    fiscal::NotaFiscal& nota = CarregaNota(**arquivo);
    // Printed here, a note whose DANFCe did not print at its emission is not printed again at the next start.
    if (servicos_.imprimeDANFCe)
      ImprimeEMarcaDANFCe(db_, nota.NumID(), relator_, [&] { servicos_.imprimeDANFCe(nota); });
  } catch (const std::exception& e) {
    Mensagem(e.what());
    relator_.Log(std::string("Re-Impressao - F11: ") + e.what());
  }
  // Runs after success and failure alike, so no note stays loaded for the next operation.
  pdk_.NotasFiscais().Clear();
}

void ApresentadorReimpressao::GeraPDF() {
  if (!SelecionadoOuAvisa("Zelmor- PDV")) return;
  const LinhaReimpressao l = *Selecionado();
  if (l.STATUS == "CANCELADA")
    return Mensagem("Nota Fiscal Cancelada, será impresso apenas demonstrativo dos produtos");
  // From here on only authorised notes continue, which is why the search below looks in the
  // authorised folder alone.
  if (l.STATUS != "ENVIADA") return;
  const auto arquivo = ArquivoNesteComputador(PastaNFCe::Autorizada, ChaveDe(l.CHAVEACESSO), l.DATAPED);
  if (!arquivo) return;
  if (!*arquivo) return Mensagem("O cupom não pode ser reimpresso! Arquivo não encontrado.");
  try {
    fiscal::NotaFiscal& nota = CarregaNota(**arquivo);
    // The second argument is the folder in which the XML was found.
    if (servicos_.geraPDF) servicos_.geraPDF(nota, (*arquivo)->parent_path());
  } catch (const std::exception& e) {
    Mensagem(e.what());
    relator_.Log(std::string("Re-Impressao - PDF: ") + e.what());
  }
  pdk_.NotasFiscais().Clear();
}

void ApresentadorReimpressao::Detalhes(bool comStatus) {
  relator_.Log("Re-Impressao - Detalhe Pedido - F6");
  // Works on the selected row without needing text in the order box. Holding the pointer is
  // enough, as the number is read before the window opens.
  const LinhaReimpressao* l = Selecionado();
  if (!l || !servicos_.mostraDetalhes) return;
  try {
    servicos_.mostraDetalhes(TextosDoDetalhe(LeDetalhesPedido(db_, l->NUMERO), comStatus));
  } catch (const std::exception& e) {
    const std::string texto = "Erro PDV 21200 - Re-Impressão - Detalhe Pedido - " + std::string(e.what());
    Mensagem(texto);
    relator_.Log(texto);
  }
}

void ApresentadorReimpressao::AdicionaCPF() {
  const LinhaReimpressao* l = Selecionado();
  if (cupom_.empty() || !l) return Mensagem("Favor informar o nº do pedido");
  // The order the list stands on, by its number: never another one whose number begins the same.
  const LinhaReimpressao pedido = *l;
  // The status is judged before the document is asked for, so nobody types one for an order that
  // cannot take it.
  if (const std::string recusa = RecusaPorStatus(pedido.STATUS); !recusa.empty()) return Mensagem(recusa);
  const auto texto =
      ui::dialogs().input(QString::fromUtf8("Cliente"), QString::fromUtf8("Informe o CPF/CNPJ a ser inserido na NFCe"));
  // No value means the dialog was cancelled, which differs from empty text: that still goes
  // through the check.
  if (!texto) return;
  const std::string digitado = texto->trimmed().toStdString();
  const db::Date hoje = servicos_.hoje ? servicos_.hoje() : db::DatePart(db::AgoraLocal());
  const ChecagemDocumento c = ChecaDocumento(digitado, hoje);
  if (!c.aceito) return Mensagem(c.mensagem);
  try {
    // What is stored is the digits returned by the check, not the text as typed. The result is
    // examined again here because the order may have changed since the list was read.
    const ResultadoCPF r = GravaDocumento(db_, pedido.NUMERO, c.digitos);
    if (r == ResultadoCPF::Gravado)
      relator_.Log("módulo Re-Impressao - Adicionar CPF/CNPJ: " + digitado + " pedido " +
                   std::to_string(pedido.NUMERO));
    else if (r == ResultadoCPF::Recusado)
      Mensagem("Esta Função NÃO é válida para Cupons Fiscais Emitidos");
    else
      Mensagem("Favor informar o nº do pedido");
  } catch (const std::exception& e) {
    Mensagem(std::string("Erro 3554 - Falha Re-Impressão - Update PEDIDOS") + e.what());
    relator_.Log(std::string("Erro 3554 - Falha Re-Impressão - Update PEDIDOS ") + e.what());
  }
  // Runs after a refusal or a failed update too, so the list shows what the database holds now.
  AtualizaLista();
}

}  // namespace morvela::nfce::reprint
