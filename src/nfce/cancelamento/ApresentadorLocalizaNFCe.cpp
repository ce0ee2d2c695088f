#include "nfce/cancelamento/ApresentadorLocalizaNFCe.h"

#include <QString>
#include <algorithm>
#include <exception>
#include <stdexcept>

#include "fiscal/document/AccessKey.h"
#include "fiscal/document/XmlElementRules.h"
#include "fiscal/services/webservices/TDFeWebService.h"
#include "nfce/cancelamento/CancelamentoRegistrado.h"
#include "nfce/emissao/ConexaoPerdida.h"
#include "nfce/emissao/JornalEmissao.h"
#include "nfce/emissao/NotaNesteComputador.h"
#include "nfce/emissao/PastasNFCe.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/Query.h"
#include "platform/db/tabelas/Empresas.h"
#include "platform/db/tabelas/Pedidos.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "shell/util/funx/Funx.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::nfce::cancelamento {

namespace {

void Mostra(const std::string& texto, const char* titulo = "", ui::MessageKind k = ui::MessageKind::Information) {
  ui::dialogs().message(ui::toQString(texto), QString::fromUtf8(titulo), k);
}

void MostraELoga(const std::string& texto, const std::string& log, const char* titulo = "Mensagem de Erro") {
  shell::GeraLog(log);
  Mostra(texto, titulo, ui::MessageKind::Error);
}

struct Movimento {
  EstadoLocaliza de;
  EventoLocaliza evento;
  EstadoLocaliza para;
};
constexpr Movimento kMovimentos[] = {
    {EstadoLocaliza::Navegando, EventoLocaliza::Escolheu, EstadoLocaliza::Justificando},
    {EstadoLocaliza::Justificando, EventoLocaliza::Saiu, EstadoLocaliza::Navegando},
    {EstadoLocaliza::Justificando, EventoLocaliza::Enviou, EstadoLocaliza::Navegando},
    {EstadoLocaliza::Justificando, EventoLocaliza::FalhouEnvio, EstadoLocaliza::Justificando},
};

// The fresh row of an order (the list may be older than the database).
struct PedidoLido {
  bool existe = false;
  std::string STATUS, NRONOTA, CHAVEACESSO, PROTOCOLO;
  Currency VL_TOTAL;
};

PedidoLido LePedido(db::Database& banco, std::int32_t numero) {
  PedidoLido p;
  const auto linha = db::tabelas::LePedido(banco, numero);
  if (!linha) return p;
  p.existe = true;
  p.STATUS = linha->STATUS;
  p.NRONOTA = linha->NRONOTA ? std::to_string(*linha->NRONOTA) : std::string();
  p.CHAVEACESSO = linha->CHAVEACESSO;
  p.PROTOCOLO = linha->PROTOCOLO;
  p.VL_TOTAL = linha->VL_TOTAL;
  return p;
}

std::string CnpjDoEmitente(db::Database& banco, int empresa) {
  const auto e = db::tabelas::LeEmpresa(banco, empresa);
  return e ? e->CGC : std::string();
}

}  // namespace

std::string MotivoDoCancelamento(const std::string& protocolo) {
  return "Cancelamento de NF-e homologado" + (protocolo.empty() ? std::string() : " - Protocolo " + protocolo);
}

EstadoLocaliza Proximo(EstadoLocaliza de, EventoLocaliza evento) {
  for (const Movimento& m : kMovimentos)
    if (m.de == de && m.evento == evento) return m.para;
  throw std::logic_error("movimento não permitido na tela de cancelamento");
}

std::string MotivoDoEvento(const std::string& texto) {
  std::string r;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') {
      r += ' ';
      ++i;
    } else if (texto[i] == '\r' || texto[i] == '\n') {
      r += ' ';
    } else {
      r += texto[i];
    }
  }
  return r;
}

std::size_t Caracteres(const std::string& t) {
  std::size_t n = 0;
  for (unsigned char c : t) n += (c & 0xC0) != 0x80;
  return n;
}

std::filesystem::path ArquivoDaNota(const std::filesystem::path& pathNFe, const std::string& chave) {
  const std::string k = fiscal::ExtrairChaveAcesso(chave);
  if (k.size() != 44) return {};
  const int ano = 2000 + std::stoi(k.substr(2, 2)), mes = std::stoi(k.substr(4, 2));
  if (mes < 1 || mes > 12) return {};
  return ArquivoNFCe(pathNFe, PastaNFCe::Autorizada, fiscal::xmlregras::CodificarDataHora(ano, mes, 1), k);
}

ApresentadorLocalizaNFCe::ApresentadorLocalizaNFCe(AmbienteLocaliza a) : ambiente_(std::move(a)) {}

db::DateTime ApresentadorLocalizaNFCe::Agora() const { return ambiente_.agora ? ambiente_.agora() : db::AgoraLocal(); }

void ApresentadorLocalizaNFCe::Abre() {
  const db::Date hoje = db::DatePart(Agora());
  AtualizaData(hoje, hoje);
}

void ApresentadorLocalizaNFCe::AtualizaData(db::Date inicio, db::Date fim) {
  ambiente_.filtro.inicio = inicio;
  ambiente_.filtro.fim = fim;
  Recarrega();
}

void ApresentadorLocalizaNFCe::Recarrega() {
  linhas_ = LeNFCes(*ambiente_.banco, ambiente_.filtro);
  atual_ = linhas_.empty() ? -1 : 0;
}

void ApresentadorLocalizaNFCe::SetAtual(int i) {
  if (i >= 0 && i < static_cast<int>(linhas_.size())) atual_ = i;
}

const LinhaNFCe* ApresentadorLocalizaNFCe::Corrente() const {
  return atual_ >= 0 && atual_ < static_cast<int>(linhas_.size()) ? &linhas_[static_cast<std::size_t>(atual_)]
                                                                  : nullptr;
}

void ApresentadorLocalizaNFCe::Muda(EventoLocaliza e) { estado_ = Proximo(estado_, e); }

void ApresentadorLocalizaNFCe::CupomMudou(const std::string& texto) {
  if (!TextoAceitoNoCupom(texto)) return;
  cupom_ = texto;
  const int i = LocalizaNota(linhas_, texto);
  if (i >= 0) atual_ = i;
}

bool ApresentadorLocalizaNFCe::TeclaAceitaNoCupom(char c) {
  return (c >= '0' && c <= '9') || c == ',' || c == '\b' || c == '\r' || c == '\n';
}

bool ApresentadorLocalizaNFCe::TextoAceitoNoCupom(const std::string& texto) {
  return std::all_of(texto.begin(), texto.end(), [](char c) { return c >= ' ' && TeclaAceitaNoCupom(c); });
}

void ApresentadorLocalizaNFCe::CupomEnter() {
  if (!cupom_.empty() && !linhas_.empty() && cupom_ != "0") F11();
}

void ApresentadorLocalizaNFCe::DuploClique() {
  if (const LinhaNFCe* l = Corrente()) CupomMudou(std::to_string(l->NUMERO));
}

void ApresentadorLocalizaNFCe::F11() {
  if (estado_ != EstadoLocaliza::Navegando) return;
  const LinhaNFCe* l = Corrente();
  codigo_pedido_ = l ? std::to_string(l->NUMERO) : "0";
  if (!l) {
    Mostra("Selecione ao menos um Cupom NFCe", "Sistema PDV", ui::MessageKind::Error);
    return;
  }
  cupom_ = l->NRONOTA;
  const PedidoLido p = LePedido(*ambiente_.banco, l->NUMERO);
  if (p.STATUS == "ENVIADA") {
    // Cancelled at the authority already, its reversal left undone: finished now, nothing sent again.
    if (const auto pendente = CancelamentoAConcluir(*ambiente_.banco, l->NUMERO)) return RetomaEstorno(*pendente);
    // The note's file here, or written here from the emission journal when another terminal wrote it.
    const auto nota = ArquivoNFCeNesteComputador(*ambiente_.banco, ambiente_.pathNFe, PastaNFCe::Autorizada,
                                                 fiscal::ExtrairChaveAcesso(p.CHAVEACESSO), {},
                                                 [](const std::string& t) { shell::GeraLog(t); });
    if (!nota) {
      Mostra("O NFCe não pode ser Cancelado o arquivo XML do Cupom não foi encontrado", "Cancelamento NFCe",
             ui::MessageKind::Error);
      return;
    }
    if (!ui::Confirma(ui::toQString("Deseja Realmente Cancelar o Cupom NFCe de Nº " + p.NRONOTA + " ?"),
                      ui::RespostaPadrao::Sim, QString::fromUtf8("Confirme Cancelamento")))
      return;
    arquivoNota_ = nota->string();
    justificativa_.clear();
    btnCancel_ = false;
    legendaMotivo_ = "Motivo Cancelamento";
    Muda(EventoLocaliza::Escolheu);
  } else if (p.STATUS == "OFFLINE") {
    Mostra("O NFCe não pode ser Cancelado, primeiro transmita-o para depois executar esta função!", "Mensagem de Erro",
           ui::MessageKind::Error);
  } else if (p.STATUS == "CANCELADA") {
    Mostra("Esta operação não pôde ser execuatada, o NFCe já foi Cancelado!", "Mensagem de Erro",
           ui::MessageKind::Error);
  } else if (SemNotaAutorizada(p.STATUS)) {
    DesfazVendaSemNota(l->NUMERO, p.STATUS, p.NRONOTA, p.VL_TOTAL);
  }
}

bool ApresentadorLocalizaNFCe::SemNotaAutorizada(const std::string& status) {
  return status == "DENEGADA" || status == "NÃO ENVIADA";
}

// A sale whose note was never authorised (denied, or not sent) is undone on the books alone: there is no note
// to cancel at the authority. Its cash, stock and titles are reversed; the note's record stays with the order.
void ApresentadorLocalizaNFCe::DesfazVendaSemNota(std::int32_t numero, const std::string& status,
                                                  const std::string& nroNota, Currency total) {
  codigo_pedido_ = std::to_string(numero);
  // A note still waiting for the authority's answer may yet be authorised: the sale is not undone under it.
  try {
    JornalEmissao jornal(*ambiente_.banco, {});
    for (const RegistroEmissao& t : jornal.DoPedido(numero))
      if (!EtapaFinal(t.etapa)) {
        const std::string texto = "Erro PDV 21108 - Cancelamento de Pedido - A NFC-e " + std::to_string(t.numero) +
                                  " do pedido " + codigo_pedido_ +
                                  " ainda aguarda a resposta da SEFAZ: reinicie o PDV (ou transmita a nota) e "
                                  "tente de novo";
        MostraELoga(texto, texto);
        return;
      }
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    const std::string texto =
        std::string("Erro PDV 21109 - Cancelamento de Pedido - Falha ao ler a emissão da NFC-e: ") + e.what();
    MostraELoga(texto, texto);
    return;
  }
  bool autorizado = ambiente_.administrador;
  if (!autorizado && ambiente_.loginSupervisor) {
    const LoginAdministrador login = ambiente_.loginSupervisor();
    autorizado = login.sucesso && login.administrador;
  }
  if (!autorizado) return;
  const std::string nota = nroNota.empty() ? std::string() : " Nº " + nroNota;
  const std::string pergunta = "A NFC-e" + nota + " deste pedido não foi autorizada (" + status +
                               "). Confirma o cancelamento do Pedido Nº " + codigo_pedido_ + " no valor de R$ " +
                               total.FormatBR(2) + " (caixa e estoque estornados)?";
  if (!ui::Confirma(ui::toQString(pergunta), ui::RespostaPadrao::Sim)) return;
  PedidoACancelar c;
  c.pedido = numero;
  c.comNota = false;
  c.notaNaoAutorizada = true;
  const db::DateTime agora = Agora();
  c.observacao = "Cancelado pelo Operador:" + ambiente_.EdtNomeOper + " (NFC-e " + status + ")-" + DataCurta(agora) +
                 "-" + HoraLonga(agora);
  try {
    const DesfechoEstorno d = CancelaEEstorna(*ambiente_.banco, c, ambiente_.estorno, agora);
    if (d == DesfechoEstorno::Estornado) DevolveCartoes(numero, "Cancelamento de Pedido");
    if (d == DesfechoEstorno::JaCancelado)
      Mostra("Esta operação não pôde ser execuatada, o Pedido já foi Cancelado!", "Mensagem de Erro",
             ui::MessageKind::Error);
    else if (d == DesfechoEstorno::Estornado && status == "NÃO ENVIADA" && !nroNota.empty())
      // The number it kept was never used by an authorised note: it is a gap to void.
      Mostra("Pedido cancelado. O número " + nroNota +
                 " da NFC-e fica sem nota autorizada: inutilize-o pelo Menu Fiscal ([F10] - Inutilizar Numeração).",
             "Cancelamento de Pedido", ui::MessageKind::Warning);
  } catch (const FalhaEstorno& e) {
    Mostra(e.what(), "Mensagem de Erro", ui::MessageKind::Error);
  }
  Retaguarda();
  Recarrega();
  cupom_.clear();
}

// The authority first, then the books, then the cards: a note once cancelled is never undone, so a card its
// provider keeps cannot hold the cancellation back. It stays charged, said and logged, and is left for the
// administrative cancellation of the TEF.
void ApresentadorLocalizaNFCe::DevolveCartoes(std::int32_t numero, const char* titulo) {
  DevolveCartoesDoPedido(numero, titulo, ambiente_.devolveCartoes);
}

// The sale of a cancellation the authority registered, reversed on the books; the operator told the end, or that
// the reversal is left to finish.
void ApresentadorLocalizaNFCe::ConcluiEstorno(const CancelamentoRegistrado& registro, bool registrado,
                                              db::DateTime agora) {
  bool cancelada = false;
  try {
    const DesfechoEstorno d = ConcluiCancelamento(*ambiente_.banco, registro, ambiente_.estorno, agora);
    cancelada = d != DesfechoEstorno::NaoCancelavel;
    if (d == DesfechoEstorno::Estornado) DevolveCartoes(registro.pedido, "Cancelamento NFCe");
  } catch (const std::exception& e) {
    // The reversal's unit of work is undone whole; the sale form's notice reconnects, and the reversal is finished as
    // for any other failure (recorded: [F11] or the next start; not recorded: [F11] sends it again).
    RepassaConexaoPerdida(e);
    const std::string t = AvisoDeEstornoPendente(registro.nota, registro.protocolo, e.what(), registrado);
    MostraELoga(t, t, "Cancelamento NFCe");
  }
  if (cancelada) Mostra(AvisoDeCancelada(registro.nota, registro.protocolo), "Cancelamento NFCe");
}

void ApresentadorLocalizaNFCe::RetomaEstorno(const CancelamentoRegistrado& registro) {
  shell::GeraLog("21144 - Cancelamento NFCe - Estorno da NFC-e cancelada no SEFAZ retomado, sem novo envio - Pedido: " +
                 codigo_pedido_);
  ConcluiEstorno(registro, true, Agora());
  Retaguarda();
  Recarrega();
}

void ApresentadorLocalizaNFCe::ImprimeEvento(const std::string& arquivoEvento) {
  if (!ambiente_.tipoImpressao) return;
  std::error_code ec;
  if (arquivoEvento.empty() || !std::filesystem::exists(arquivoEvento, ec)) {
    Mostra("O Retorno do Evendo não pode ser Localizado - Impressão Indisponível", "Cancelamento NFCe",
           ui::MessageKind::Error);
  } else if (ambiente_.imprimeEvento) {
    try {
      ambiente_.imprimeEvento(arquivoEvento, arquivoNota_);
    } catch (const std::exception& e) {
      MostraELoga(e.what(), std::string("Erro ao imprimir o evento de cancelamento ") + e.what(), "Cancelamento NFCe");
    }
  }
}

void ApresentadorLocalizaNFCe::JustificativaMudou(const std::string& texto) {
  justificativa_ = texto;
  btnCancel_ = Caracteres(texto) > 14;
}

void ApresentadorLocalizaNFCe::F3() {
  if (estado_ != EstadoLocaliza::Justificando) return;
  justificativa_.clear();
  btnCancel_ = false;
  Muda(EventoLocaliza::Saiu);
}

void ApresentadorLocalizaNFCe::Retaguarda() {
  if (!ambiente_.usaVoxa || !ambiente_.varreRetaguarda) return;
  try {
    ambiente_.varreRetaguarda(std::stoi(codigo_pedido_));
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    MostraELoga(std::string("Erro PDV 21105 - FRMLocalizarNFC - Falha na atualização da retaguarda - ") + e.what(),
                std::string("Erro PDV 21105 - FRMLocalizarNFC - Falha na atualização da retaguarda - ") + e.what());
  }
}

void ApresentadorLocalizaNFCe::F2() {
  if (estado_ != EstadoLocaliza::Justificando || !btnCancel_) return;
  db::Database& banco = *ambiente_.banco;
  const std::int32_t numero = std::stoi(codigo_pedido_);
  const PedidoLido p = LePedido(banco, numero);
  PedidoDoEvento pe;
  pe.chave = p.CHAVEACESSO;
  pe.protocolo = p.PROTOCOLO;
  pe.cnpj = CnpjDoEmitente(banco, ambiente_.filtro.codigoEmpresa);
  pe.justificativa = MotivoDoEvento(justificativa_);
  if (!arquivoNota_.empty()) pe.pastaDaNota = std::filesystem::path(arquivoNota_).parent_path().string();
  const ResultadoEvento r = EnviaCancelamento(*ambiente_.pdk, pe);

  if (r.desfecho == ResultadoEvento::Desfecho::Falhou && r.cStat != 573) {
    shell::GeraLog("Erro ao Enviar Evento módulo de Cancelamento " + r.xMotivo);
    // An unreadable reply's body is the log's; the box says what failed.
    Mostra(fiscal::PrimeiraLinhaDoErro(r.xMotivo), "Cancelamento NFCe", ui::MessageKind::Error);
    Muda(EventoLocaliza::FalhouEnvio);
    return;
  }
  if (r.cStat == 573)
    Mostra("Duplicidade de Evento de Cancelamento - Esta Nota já está cancelada no SEFAZ", "Cancelamento NFCe",
           ui::MessageKind::Warning);
  if (r.desfecho == ResultadoEvento::Desfecho::Registrado) {
    if (ambiente_.aoPassar) ambiente_.aoPassar("registrado");
    const db::DateTime agora = Agora();
    CancelamentoRegistrado registro;
    registro.pedido = numero;
    registro.protocolo = r.protocolo;
    registro.observacao = pe.justificativa + "-" + DataCurta(agora) + "-" + HoraLonga(agora);
    registro.motivo = MotivoDoCancelamento(r.protocolo);
    registro.nota = p.NRONOTA;
    // Recorded at once, on its own, before the reversal: a reversal that fails or a stop before it commits leaves
    // the note's cancellation known here, and the reversal is finished later without sending the event again.
    bool registrado = false;
    std::exception_ptr perda;
    try {
      registrado = GravaCancelamentoRegistrado(banco, registro);
    } catch (const std::exception& e) {
      shell::GeraLog(
          "Erro PDV 21143 - Cancelamento NFCe - Falha ao gravar o cancelamento registrado no SEFAZ - Pedido: " +
          codigo_pedido_ + " / " + e.what());
      // Nothing more can be written now: the loss goes on to the sale form's notice once the event is printed. The
      // note stays 'ENVIADA' here, so the cancellation sent again once connected is answered as a duplicate (573)
      // and the key consultation brings the registration back, recorded and reversed once.
      if (db::EConexaoPerdida(e)) perda = std::current_exception();
    }
    if (registrado && ambiente_.aoPassar) ambiente_.aoPassar("gravado no pedido");
    // The event's printout before the books, from its file: a lost connection in the reversal does not take it.
    ImprimeEvento(r.arquivoEvento);
    if (perda) std::rethrow_exception(perda);
    ConcluiEstorno(registro, registrado, agora);
  } else if (r.desfecho == ResultadoEvento::Desfecho::Recusado) {
    const std::string t =
        "Erro PDV 21106 - Cancelamento NFCe - O SEFAZ não registrou o cancelamento: " + std::to_string(r.cStat) +
        " - " + r.xMotivo;
    MostraELoga(t, t, "Cancelamento NFCe");
  } else {
    const std::string t = "Erro PDV 21107 - Cancelamento NFCe - " + r.xMotivo;
    MostraELoga(t, t, "Cancelamento NFCe");
  }
  Retaguarda();
  justificativa_.clear();
  btnCancel_ = false;
  Muda(EventoLocaliza::Enviou);
  Recarrega();
}

void ApresentadorLocalizaNFCe::F12() {
  if (estado_ != EstadoLocaliza::Navegando) return;
  const LinhaNFCe* l = Corrente();
  if (!l) {
    Mostra("Selecione ao menos um Cupom NFCe", "Sistema PDV", ui::MessageKind::Error);
    return;
  }
  const std::int32_t numero = l->NUMERO;
  codigo_pedido_ = std::to_string(numero);
  const PedidoLido p = LePedido(*ambiente_.banco, numero);
  // A sale whose note was never authorised is undone without any event, whatever number or key it kept.
  if (SemNotaAutorizada(p.STATUS)) return DesfazVendaSemNota(numero, p.STATUS, p.NRONOTA, p.VL_TOTAL);
  // An order that carries either a note number or a key has (or had) a note: [F11] is its way.
  if (!p.NRONOTA.empty() || !p.CHAVEACESSO.empty()) {
    // A plain notice (the program's title, no error icon): the order is fine, [F11] is the way to cancel it.
    shell::GeraLog("Cancelamento de Pedido - Opção inválida para este tipo de documento - Utilize F11");
    Mostra("Opção inválida para este tipo de documento - Utilize F11");
    return;
  }
  if (p.STATUS == "CANCELADA") {
    MostraELoga("Esta operação não pôde ser execuatada, o Pedido já foi Cancelado!",
                "Cancelamento de Pedido - Esta operação não pôde ser execuatada, o Pedido já foi Cancelado!");
    return;
  }
  if (p.STATUS.empty()) {
    MostraELoga(
        "Esta operação não pôde ser execuatada, o Pedido possui problemas de geração!",
        "Cancelamento de Pedido - Esta operação não pôde ser execuatada, o Pedido possui problemas de geração!");
    return;
  }
  bool autorizado = ambiente_.administrador;
  if (!autorizado && ambiente_.loginSupervisor) {
    const LoginAdministrador login = ambiente_.loginSupervisor();
    autorizado = login.sucesso && login.administrador;
  }
  if (autorizado && ui::Confirma(ui::toQString("Confirma o cancelamento do Pedido Nº " + codigo_pedido_ +
                                               " no valor de R$ " + p.VL_TOTAL.FormatBR(2) + " ?"),
                                 ui::RespostaPadrao::Sim)) {
    PedidoACancelar c;
    c.pedido = numero;
    c.comNota = false;
    const db::DateTime agora = Agora();
    c.observacao = "Cancelado pelo Operador:" + ambiente_.EdtNomeOper + "-" + DataCurta(agora) + "-" + HoraLonga(agora);
    try {
      const DesfechoEstorno d = CancelaEEstorna(*ambiente_.banco, c, ambiente_.estorno, agora);
      if (d == DesfechoEstorno::Estornado) DevolveCartoes(numero, "Cancelamento de Pedido");
      if (d == DesfechoEstorno::JaCancelado)
        Mostra("Esta operação não pôde ser execuatada, o Pedido já foi Cancelado!", "Mensagem de Erro",
               ui::MessageKind::Error);
    } catch (const FalhaEstorno& e) {
      Mostra(e.what(), "Mensagem de Erro", ui::MessageKind::Error);
    }
    Retaguarda();
  }
  Recarrega();
  cupom_.clear();
}

}  // namespace morvela::nfce::cancelamento
