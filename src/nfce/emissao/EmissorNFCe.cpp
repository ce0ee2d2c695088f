#include "nfce/emissao/EmissorNFCe.h"

#include <chrono>
#include <utility>

#include "config/IniValues.h"
#include "fiscal/services/CodigosStatus.h"
#include "fiscal/services/ValidadeCertificado.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "nfce/ComponenteNFCe.h"
#include "nfce/ConferenciaDaVenda.h"
#include "nfce/OutroTerminalNaSerie.h"
#include "nfce/RetornoMotivo.h"
#include "nfce/emissao/ConexaoPerdida.h"
#include "nfce/emissao/DANFCeImpresso.h"
#include "nfce/emissao/PastasNFCe.h"
#include "nfce/emissao/TrabalhoAParte.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dfe/DFeExceptions.h"

namespace morvela::nfce {

using fiscal::NotaFiscal;
using fiscal::TPdkNFe;

namespace {

// The offline notes that stood in for an attempt that was sent and got no answer (only such an attempt has any).
std::vector<RegistroEmissao> OfflineQueSubstituiu(JornalEmissao& jornal, const RegistroEmissao& reg, EtapaEmissao de) {
  std::vector<RegistroEmissao> substitutas;
  if (de == EtapaEmissao::Substituida)
    for (auto& outra : jornal.DoPedido(reg.pedido))
      if (outra.idOrigem == reg.id && outra.etapa == EtapaEmissao::Contingencia) substitutas.push_back(outra);
  return substitutas;
}

// Moves the files of the offline notes set aside into the month's discarded folder; the notes whose file moved.
template <typename Data>
std::vector<RegistroEmissao> MoveParaDescartadas(const std::string& pastaNFe,
                                                 const std::vector<RegistroEmissao>& substitutas, const Data& emissao) {
  std::vector<RegistroEmissao> movidas;
  for (const auto& s : substitutas) {
    if (s.arquivo.empty()) continue;
    std::error_code ec;
    const auto destino = ArquivoNFCe(pastaNFe, PastaNFCe::Descartada, emissao, s.chave);
    std::filesystem::create_directories(destino.parent_path(), ec);
    std::filesystem::rename(s.arquivo, destino, ec);
    movidas.push_back(s);
  }
  return movidas;
}

// Sets those offline notes aside (inside the caller's unit of work).
void Descarta(JornalEmissao& jornal, std::vector<RegistroEmissao>& substitutas) {
  for (auto& s : substitutas) {
    s.etapa = EtapaEmissao::Descartada;
    jornal.Grava(s, EtapaEmissao::Contingencia);
  }
}

// A sale is issued at most this many more times after numbers the authority holds voided.
constexpr int kReemissoesInutilizada = 20;

constexpr const char* kJustificativa = "Emitida offline por problemas técnicos com a internet";

// "[chNFe:<key>]" / "[nProt:<n>]" of a duplicate-number reason.
std::string Marcador(const std::string& texto, const std::string& nome) {
  const std::string abre = "[" + nome + ":";
  const auto i = texto.find(abre);
  if (i == std::string::npos) return {};
  const auto f = texto.find(']', i + abre.size());
  if (f == std::string::npos) return {};
  return texto.substr(i + abre.size(), f - i - abre.size());
}

bool Autorizado(int cStat) { return TPdkNFe::CstatProcessado(cStat); }

}  // namespace

// Around each emission the component saves processed notes only: signing writes no file of its own (a note is
// kept where its outcome puts it), so no refused, denied or discarded note lies among the month's authorised.
SoNotasProcessadas::SoNotasProcessadas(TPdkNFe& pdk)
    : arquivos_(pdk.Configuracoes().Arquivos()), antes_(arquivos_.SalvarApenasNFeProcessadas()) {
  arquivos_.SetSalvarApenasNFeProcessadas(true);
}

SoNotasProcessadas::~SoNotasProcessadas() { arquivos_.SetSalvarApenasNFeProcessadas(antes_); }

namespace {
// The note carries the protocol of a denial.
bool Denegada(const fiscal::TProcNFe& proc) { return fiscal::CstatDenegada(proc.cStat) && !proc.nProt.empty(); }

}  // namespace

EmissorNFCe::EmissorNFCe(db::Database& db, TPdkNFe& pdk, NumeracaoNFCe& numeracao, Relator& relator,
                         AmbienteEmissao ambiente)
    : db_(db),
      pdk_(pdk),
      numeracao_(numeracao),
      relator_(relator),
      ambiente_(std::move(ambiente)),
      jornal_(db, numeracao.Computador()),
      montador_(db),
      desfechoNoPedido_(db) {
  if (!ambiente_.agora) ambiente_.agora = [this] { return pdk_.AgoraNoFusoHorario(); };
  if (!ambiente_.imprimeDANFCe)
    ambiente_.imprimeDANFCe = [this](NotaFiscal& nota, bool) {
      if (!pdk_.DANFE()) {
        relator_.Log("DANFCe não impresso: nenhum componente de impressão associado - NFC-e " +
                     std::to_string(nota.NFe().Ide.nNF));
        return;
      }
      nota.Imprimir();
    };
}

EmissorNFCe::~EmissorNFCe() = default;

std::optional<std::string> EmissorNFCe::CertificadoForaDaValidade() {
  const auto certificado = fiscal::CertificadoForaDaValidade(pdk_);
  if (!certificado) return std::nullopt;
  return *certificado +
         ": nenhuma NFC-e é assinada com ele - instale um certificado válido e envie as vendas NÃO ENVIADAS pela "
         "tela de reimpressão ([F3])";
}

std::optional<ResultadoEmissao> EmissorNFCe::RecusaPeloCertificado(const RegistroEmissao& reg, EtapaEmissao de,
                                                                   bool numeroFica) {
  const auto texto = CertificadoForaDaValidade();
  if (!texto) return std::nullopt;
  return MantemPeloCertificado(reg, *texto, de, numeroFica);
}

ResultadoEmissao EmissorNFCe::MantemPeloCertificado(const RegistroEmissao& reg, const std::string& texto,
                                                    EtapaEmissao de, bool numeroFica) {
  ResultadoEmissao r = Falha(reg, texto, de, numeroFica);
  ImprimeCupomDoPedido(reg.pedido);
  return r;
}

void EmissorNFCe::DefineTerminal(const std::string& terminal) {
  numeracao_.DefineTerminal(terminal);
  jornal_.DefineTerminal(numeracao_.Computador());
}

std::string EmissorNFCe::PastaNFe() { return pdk_.Configuracoes().Arquivos().PathNFe(); }

// ---- the emission of a sale -------------------------------------------------------------------------------

void EmissorNFCe::Numera(RegistroEmissao& reg, const std::function<void()>& antesDoCommit) {
  NumeroNFCe n;
  try {
    // Taken, marked used and the attempt's journal row: one unit of work, so no mark is left half-done.
    db::RunInUnitOfWork(db_, [&] {
      n = numeracao_.TomaNumeroNaUnidade();
      reg.numero = n.numero;
      numeracao_.MarcaUsadoNaUnidade(reg.numero);
      jornal_.Insere(reg);
      if (antesDoCommit) antesDoCommit();
    });
  } catch (const std::exception&) {
    // Nothing of the work stands; a generator number, taken for good, goes back to the free ones.
    if (n.numero > 0 && !n.reservado) numeracao_.Devolve(n);
    reg.numero = 0;
    reg.id = 0;
    throw;
  }
}

void EmissorNFCe::ConfereVenda(db::Database& banco, std::int32_t pedido, const std::string& /*codigoEmpresa*/) {
  conferida_.reset();
  const ConfiguracaoEmissao config = ambiente_.configuracao ? ambiente_.configuracao() : ConfiguracaoEmissao{};
  VendaJaLida lida = ConfereELeVendaParaNota(banco, pedido, config, ambiente_.agora());
  if (&banco == &db_)
    conferida_ =
        LeituraDaConferencia{pedido, config.Codigo_Empresa, db_.Generation(), db_.UndoCount(), std::move(lida)};
}

ResultadoEmissao EmissorNFCe::EnviarNFCe(const DadosVenda& venda) {
  autoridadeConsultada_ = false;
  // The check's read serves this emission only, and only while it still stands.
  std::optional<LeituraDaConferencia> conferida = std::exchange(conferida_, std::nullopt);
  if (conferida && (conferida->pedido != venda.numeroPedido || venda.Reimpressao ||
                    conferida->geracao != db_.Generation() || conferida->desfeitas != db_.UndoCount()))
    conferida.reset();
  const SoNotasProcessadas soProcessadas(pdk_);
  // An authorised note whose file a failed write left out is written first: no note is only in the journal.
  GravaArquivosQueFaltam();
  const ConfiguracaoEmissao config = ambiente_.configuracao ? ambiente_.configuracao() : ConfiguracaoEmissao{};
  RegistroEmissao reg;
  reg.pedido = venda.numeroPedido;
  reg.dados = venda;
  reg.serie = config.EdtSerie_Cupom;
  reg.tpEmis = config.emissaoOffline ? 9 : 1;
  // A sale sent again never gets a second note: what its earlier attempts left is settled first.
  if (auto anterior = AcertaTentativas(venda.numeroPedido, config)) return *anterior;
  // No note is signed with a certificate outside its validity (online or offline, it could never be authorised):
  // the sale is kept 'NÃO ENVIADA' with no number taken, and the order receipt is the customer's proof.
  if (auto recusa = RecusaPeloCertificado(reg, EtapaEmissao::Numerada, false)) return *recusa;
  std::optional<VendaJaLida> lida;
  if (conferida && conferida->empresa == config.Codigo_Empresa && conferida->geracao == db_.Generation() &&
      conferida->desfeitas == db_.UndoCount())
    lida = std::move(conferida->lida);
  if (!config.emissaoOffline) return NumeraEEmiteOnline(reg, config, std::move(lida));
  try {
    Numera(reg);
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    // No number: the sale is stored 'NÃO ENVIADA' with the reason, to be issued from the reprint screen.
    reg.numero = 0;
    return Falha(reg, e.what(), EtapaEmissao::Numerada, false);
  }
  Passo("numerada");
  return Emite(reg, config, 0, std::move(lida));
}

NotaFiscal& EmissorNFCe::MontaNota(const RegistroEmissao& reg, const ConfiguracaoEmissao& config,
                                   std::optional<VendaJaLida>& lida) {
  if (ambiente_.controles) AjustesDaEmissao(ambiente_.controles(), pdk_, relatorio_);
  NotaFiscal& nota = pdk_.NotasFiscais().Add();
  if (lida)
    montador_.Monta(std::move(*lida), reg.dados, config, reg.numero, ambiente_.agora(), nota.NFe(), relator_);
  else
    montador_.Monta(reg.dados, config, reg.numero, ambiente_.agora(), nota.NFe(), relator_);
  return nota;
}

// A new online attempt: the note is built in the numbering's unit of work, under the number it takes, and signed and
// validated on a thread of its own while that unit's commit is written. The signed note is used only when the
// commit went through (otherwise nothing of it was kept or sent); each outcome is the one the steps give one after
// another: a note that cannot be built leaves its number free again, one that cannot be signed is refused.
ResultadoEmissao EmissorNFCe::NumeraEEmiteOnline(RegistroEmissao reg, const ConfiguracaoEmissao& config,
                                                 std::optional<VendaJaLida> lida) {
  pdk_.NotasFiscais().Clear();
  NotaFiscal* nota = nullptr;
  std::optional<std::string> erroMontagem;
  TrabalhoAParte assinatura;
  try {
    Numera(reg, [&] {
      try {
        nota = &MontaNota(reg, config, lida);
      } catch (const std::exception& e) {
        erroMontagem = e.what();
        return;
      }
      assinatura.Inicia([nota] {
        nota->Assinar();
        nota->Validar();
      });
    });
  } catch (const std::exception& e) {
    assinatura.Espera();
    // No number: the sale is stored 'NÃO ENVIADA' with the reason, to be issued from the reprint screen.
    reg.numero = 0;
    return Falha(reg, e.what(), EtapaEmissao::Numerada, false);
  }
  const std::optional<std::string> erroAssinatura = assinatura.Espera();
  Passo("numerada");
  if (erroMontagem) return Falha(reg, *erroMontagem, EtapaEmissao::Numerada, false);
  Passo("montada");
  if (erroAssinatura) return Rejeita(reg, nullptr, 0, *erroAssinatura, EtapaEmissao::Numerada);
  return GuardaEEnvia(reg, *nota, config, 0);
}

ResultadoEmissao EmissorNFCe::Emite(RegistroEmissao reg, const ConfiguracaoEmissao& configBase, int reemissoes,
                                    std::optional<VendaJaLida> lida) {
  ConfiguracaoEmissao config = configBase;
  // A numbered attempt resumed, or a sale renumbered: nothing is signed under its number, which is free again.
  if (auto recusa = RecusaPeloCertificado(reg, EtapaEmissao::Numerada, false)) return *recusa;
  pdk_.NotasFiscais().Clear();
  NotaFiscal* nota = nullptr;
  try {
    nota = &MontaNota(reg, config, lida);
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    return Falha(reg, e.what(), EtapaEmissao::Numerada, false);
  }
  Passo("montada");
  if (config.emissaoOffline) return Offline(reg, *nota, config);
  return Online(reg, *nota, config, reemissoes);
}

ResultadoEmissao EmissorNFCe::Online(RegistroEmissao reg, NotaFiscal& nota, const ConfiguracaoEmissao& config,
                                     int reemissoes) {
  try {
    nota.Assinar();
    nota.Validar();
  } catch (const std::exception& e) {
    return Rejeita(reg, nullptr, 0, e.what(), EtapaEmissao::Numerada);
  }
  return GuardaEEnvia(reg, nota, config, reemissoes);
}

ResultadoEmissao EmissorNFCe::GuardaEEnvia(RegistroEmissao reg, NotaFiscal& nota, const ConfiguracaoEmissao& config,
                                           int reemissoes) {
  reg.tpEmis = 1;
  reg.chave = nota.NumID();
  reg.xml = nota.XMLAssinado();
  reg.etapa = EtapaEmissao::Assinada;
  try {
    db::RunInUnitOfWork(db_, [&] { jornal_.Grava(reg, EtapaEmissao::Numerada); });
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    // Not kept, not sent: the attempt is still only numbered and the next start issues it. The sale has no note
    // yet: the order receipt is the customer's proof, as for an unsent one.
    const std::string texto =
        std::string("Erro PDV 20309 - NFC-e não enviada - falha ao guardar a nota assinada: ") + e.what();
    relator_.Mensagem(texto);
    relator_.Log(texto);
    ResultadoEmissao r;
    r.desfecho = ResultadoEmissao::Desfecho::Pendente;
    r.numeroNota = static_cast<std::int32_t>(reg.numero);
    r.mensagem = texto;
    ImprimeCupomDoPedido(reg.pedido);
    return r;
  }
  Passo("assinada");
  return EnviaAssinada(reg, nota, config, reemissoes, false);
}

EmissorNFCe::Resposta EmissorNFCe::Transmite(NotaFiscal& nota) {
  autoridadeConsultada_ = true;
  auto& ws = pdk_.Servicos();
  Resposta r;
  try {
    ws.Envia(std::to_string(nota.NFe().Ide.nNF), true, false);
    r.tipo = Resposta::Tipo::Autorizada;
    r.cStat = nota.NFe().procNFe.cStat;
    r.recibo = ws.Enviar().Recibo();
    return r;
  } catch (const dfe::EPdkDFeExceptionCertificadoForaDaValidade& e) {
    r.tipo = Resposta::Tipo::CertificadoForaDaValidade;
    r.motivo = CertificadoForaDaValidade().value_or(e.what());
    return r;
  } catch (const std::exception& e) {
    r.motivo = e.what();
  }
  r.recibo = ws.Enviar().Recibo();
  int cStat = ws.Enviar().cStat;
  std::string xMotivo = ws.Enviar().xMotivo;
  if (cStat == 103) {
    cStat = ws.Retorno().cStat;
    xMotivo = ws.Retorno().xMotivo;
  }
  r.cStat = cStat;
  const auto& proc = nota.NFe().procNFe;
  if (Autorizado(proc.cStat) && !proc.nProt.empty()) {
    // Authorised; what failed came after (storing the processed file).
    relator_.Log("NFC-e autorizada; falha depois da autorização: " + r.motivo);
    r.tipo = Resposta::Tipo::Autorizada;
    r.cStat = proc.cStat;
    return r;
  }
  if (Denegada(proc)) {
    r.tipo = Resposta::Tipo::Denegada;
    r.cStat = proc.cStat;
    return r;
  }
  if (cStat == 204 || cStat == 539 || cStat == 206) {
    r.tipo = Resposta::Tipo::Duplicidade;
    r.chaveDuplicada = ChaveNoMotivoDeDuplicidade(xMotivo);
    r.protocoloDuplicado = Marcador(xMotivo, "nProt");
  } else if (cStat == 0 || cStat == 103 || cStat == 104 || cStat == 105) {
    r.tipo = Resposta::Tipo::SemResposta;
  } else {
    r.tipo = Resposta::Tipo::Rejeitada;
  }
  return r;
}

EmissorNFCe::Consulta EmissorNFCe::Consulta_(NotaFiscal& nota) {
  autoridadeConsultada_ = true;
  Consulta c;
  auto& consulta = pdk_.Servicos().Consulta();
  try {
    pdk_.Consultar();
    c.cStat = consulta.cStat;
  } catch (const std::exception& e) {
    c.cStat = consulta.cStat;
    c.motivo = e.what();
  }
  const auto& proc = nota.NFe().procNFe;
  if (Autorizado(proc.cStat) && !proc.nProt.empty() && Autorizado(consulta.protNFe.cStat)) {
    c.tipo = Consulta::Tipo::Autorizada;
  } else if (Denegada(proc) && fiscal::CstatDenegada(consulta.protNFe.cStat)) {
    c.tipo = Consulta::Tipo::Denegada;
  } else if (c.cStat == 217) {
    c.tipo = Consulta::Tipo::NaoEncontrada;
  } else if (c.cStat == 0) {
    c.tipo = Consulta::Tipo::SemResposta;
  } else {
    c.tipo = Consulta::Tipo::Outra;
    if (c.motivo.empty()) c.motivo = std::to_string(c.cStat) + " - " + consulta.xMotivo;
  }
  relator_.Log("Consulta da NFC-e " + nota.NumID() + ": " + std::to_string(c.cStat) +
               (c.motivo.empty() ? std::string() : " - " + c.motivo));
  return c;
}

ResultadoEmissao EmissorNFCe::EnviaAssinada(RegistroEmissao reg, NotaFiscal& nota, const ConfiguracaoEmissao& config,
                                            int reemissoes, bool reenvio) {
  const Resposta r = Transmite(nota);
  Passo("enviada");
  switch (r.tipo) {
    case Resposta::Tipo::Autorizada: return GravaAutorizada(reg, nota, r.recibo, reg.etapa, true);
    case Resposta::Tipo::Denegada: return Denega(reg, nota, r.recibo, reg.etapa);
    case Resposta::Tipo::Duplicidade: return Duplicidade(reg, nota, r, config, reemissoes);
    case Resposta::Tipo::Rejeitada:
      // A kept note sent again and refused as too old (704) was never received: it is made again under its own
      // number with the current time, once.
      if (r.cStat == 704 && reenvio && !refazendo_) return RefazComAHoraAtual(reg, config);
      return Rejeita(reg, &nota, r.cStat, r.motivo, reg.etapa);
    // Not sent, yet an earlier send of it may have reached the authority: the signed note stays kept.
    case Resposta::Tipo::CertificadoForaDaValidade: return MantemPeloCertificado(reg, r.motivo, reg.etapa, true);
    case Resposta::Tipo::SemResposta: break;
  }
  if (reg.dados.Reimpressao && reg.dados.ReimpressaoSemImpressao) {
    const std::string t = " Erro no envio Sincrono Re-Impressão offline/preview - " + r.motivo;
    relator_.Mensagem(t);
    relator_.Log(t);
  } else if (reg.dados.Reimpressao) {
    // The reprint screen's rebuild of a stored order: its own words and the reprint screen's reasons.
    relator_.Mensagem("Problemas de Conexão com o SEFAZ 0" + RetornoMotivoNfeReimpressao(0));
    relator_.Log("Problemas de Conexão com o SEFAZ: - Módulo Re-Impressão0" + RetornoMotivoNfeReimpressao(0) + " " +
                 r.motivo);
  } else {
    if (ambiente_.mostraStatus) ambiente_.mostraStatus("Problemas de Conexão com o SEFAZ");
    relator_.Log("Problemas de Conexão com o SEFAZ: - Módulo PDV" + RetornoMotivoNfe(0) + " " + r.motivo);
  }
  // The note may have reached the authority: its key is asked before anything else is sent.
  const Consulta c = Consulta_(nota);
  if (c.tipo == Consulta::Tipo::Autorizada) return GravaAutorizada(reg, nota, r.recibo, reg.etapa, true);
  if (c.tipo == Consulta::Tipo::Denegada) return Denega(reg, nota, r.recibo, reg.etapa);
  if (c.tipo == Consulta::Tipo::NaoEncontrada && !reenvio) {
    relator_.Log("NFC-e " + reg.chave + " não recebida pela SEFAZ: reenviada");
    return EnviaAssinada(reg, nota, config, reemissoes, true);
  }
  return SubstituiPorContingencia(reg, nota, config, r.motivo.empty() ? c.motivo : r.motivo);
}

ResultadoEmissao EmissorNFCe::Duplicidade(RegistroEmissao reg, NotaFiscal& nota, const Resposta& r,
                                          const ConfiguracaoEmissao& config, int reemissoes) {
  relator_.Log("7290 - Problemas de Conexão com o SEFAZ: - Módulo PDV" + RetornoMotivoNfe(r.cStat));
  if (r.cStat == 204 && (r.chaveDuplicada.empty() || r.chaveDuplicada == reg.chave)) {
    // This very note is authorised already: its protocol is asked for, or taken from the reply.
    const Consulta c = Consulta_(nota);
    if (c.tipo == Consulta::Tipo::Autorizada) return GravaAutorizada(reg, nota, r.recibo, reg.etapa, true);
    if (!r.protocoloDuplicado.empty()) {
      auto& proc = nota.NFe().procNFe;
      proc.cStat = 100;
      proc.chNFe = reg.chave;
      proc.nProt = r.protocoloDuplicado;
      proc.xMotivo = "Autorizado o uso da NF-e";
      return GravaAutorizada(reg, nota, r.recibo, reg.etapa, true);
    }
  }
  // A note this database never issued holds the number: another terminal, with a database of its own, issues on
  // this series. Said, since every such sale costs a number and a second send (a batch of the reprint screen says it
  // once for all its sales).
  std::optional<NumeroDeOutroTerminal> deOutro;
  if (r.cStat == 539 || r.cStat == 204) {
    bool nossa = r.chaveDuplicada.empty();
    try {
      nossa = nossa || jornal_.PorChave(r.chaveDuplicada).has_value();
    } catch (const std::exception& e) {
      RepassaConexaoPerdida(e);
      nossa = true;  // unknown: nothing is claimed
    }
    if (!nossa) {
      deOutro = NumeroDeOutroTerminal{reg.numero, reg.serie, r.chaveDuplicada};
      const std::string aviso = AvisoOutroTerminalNaSerie({*deOutro});
      if (!reg.dados.ReimpressaoEmLote) relator_.Mensagem(aviso);
      relator_.Log(aviso);
    }
  }
  const auto comAviso = [&](ResultadoEmissao resultado) {
    if (deOutro) resultado.numerosDeOutroTerminal.insert(resultado.numerosDeOutroTerminal.begin(), *deOutro);
    return resultado;
  };
  // The number belongs to another note, or the authority holds it voided (206): it stays used for good and the
  // sale is issued once more with a new number (a voided range may hold several numbers in a row).
  const EtapaEmissao de = reg.etapa;
  reg.etapa = EtapaEmissao::Duplicada;
  if (r.cStat == 206)
    relator_.Log("NFC-e " + std::to_string(reg.numero) + " inutilizada na SEFAZ (206): o número fica usado - pedido " +
                 std::to_string(reg.pedido));
  if (reemissoes >= (r.cStat == 206 ? kReemissoesInutilizada : 1)) {
    const std::string erro = "Número " + std::to_string(reg.numero) + " já usado por outra NFC-e (" +
                             std::to_string(r.cStat) + "), segunda vez: " + r.motivo;
    reg.etapa = de;
    return comAviso(Rejeita(reg, &nota, r.cStat, erro, de, false));
  }
  RegistroEmissao nova;
  try {
    db::RunInUnitOfWork(db_, [&] { jornal_.Grava(reg, de); });
    nova.pedido = reg.pedido;
    nova.dados = reg.dados;
    nova.serie = reg.serie;
    nova.tpEmis = reg.tpEmis;
    Numera(nova);
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    reg.etapa = de;
    return comAviso(Falha(reg, e.what(), de, true));
  }
  relator_.Log("NFC-e " + std::to_string(reg.numero) + " em duplicidade: pedido " + std::to_string(reg.pedido) +
               " emitido com o número " + std::to_string(nova.numero));
  Passo("renumerada");
  return comAviso(Emite(nova, config, reemissoes + 1));
}

// ---- offline contingency -----------------------------------------------------------------------------------

namespace {

void MarcaContingencia(fiscal::TNFe& nfe, fiscal::TDateTime agora) {
  nfe.Ide.tpEmis = fiscal::TPdkTipoEmissao::teOffLine;
  nfe.Ide.dhCont = agora;
  nfe.Ide.xJust = kJustificativa;
  nfe.procNFe = fiscal::TProcNFe{};
}

}  // namespace

ResultadoEmissao EmissorNFCe::Offline(RegistroEmissao reg, NotaFiscal& nota, const ConfiguracaoEmissao&) {
  try {
    nota.Assinar();
    nota.Validar();
  } catch (const std::exception& e) {
    return Falha(reg, std::string("Contingência: ") + e.what(), EtapaEmissao::Numerada, true);
  }
  reg.tpEmis = 9;
  reg.chave = nota.NumID();
  reg.xml = nota.XMLAssinado();
  reg.etapa = EtapaEmissao::ContingenciaAssinada;
  try {
    db::RunInUnitOfWork(db_, [&] { jornal_.Grava(reg, EtapaEmissao::Numerada); });
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    return Falha(reg, std::string("Contingência: ") + e.what(), EtapaEmissao::Numerada, true);
  }
  Passo("assinada");
  return FinalizaContingencia(reg, nota);
}

ResultadoEmissao EmissorNFCe::SubstituiPorContingencia(RegistroEmissao online, NotaFiscal& nota,
                                                       const ConfiguracaoEmissao&, const std::string& motivo) {
  // No offline note is signed in its place: the online one stays kept, to be asked for again.
  if (auto recusa = RecusaPeloCertificado(online, online.etapa, true)) return *recusa;
  relator_.Log("Problemas de Conexão com o SEFAZ: NFC-e " + online.chave + " sem resposta (" + motivo +
               "); emitida em contingência offline com o número " + std::to_string(online.numero));
  RegistroEmissao cont;
  cont.pedido = online.pedido;
  cont.dados = online.dados;
  cont.serie = online.serie;
  cont.numero = online.numero;
  cont.tpEmis = 9;
  cont.idOrigem = online.id;
  try {
    MarcaContingencia(nota.NFe(), ambiente_.agora());
    nota.Assinar();
    nota.Validar();
  } catch (const std::exception& e) {
    // The online note stays kept (signed): the next start asks for it again.
    return Falha(online, std::string("Contingência: ") + e.what(), online.etapa, true);
  }
  cont.chave = nota.NumID();
  cont.xml = nota.XMLAssinado();
  cont.etapa = EtapaEmissao::ContingenciaAssinada;
  const EtapaEmissao de = online.etapa;
  online.etapa = EtapaEmissao::Substituida;
  try {
    db::RunInUnitOfWork(db_, [&] {
      jornal_.Grava(online, de);
      jornal_.Insere(cont);
    });
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    online.etapa = de;
    return Falha(online, std::string("Contingência: ") + e.what(), de, true);
  }
  Passo("assinada");
  return FinalizaContingencia(cont, nota);
}

ResultadoEmissao EmissorNFCe::FinalizaContingencia(RegistroEmissao reg, NotaFiscal& nota) {
  ResultadoEmissao r;
  r.desfecho = ResultadoEmissao::Desfecho::Contingencia;
  r.numeroNota = static_cast<std::int32_t>(reg.numero);
  r.chave = reg.chave;
  try {
    reg.arquivo =
        GravaArquivoNFCe(PastaNFe(), PastaNFCe::Contingencia, nota.NFe().Ide.dEmi, reg.chave, reg.xml).string();
  } catch (const std::exception& e) {
    // The disk did not take the file (full, read-only): said as the disk's. The signed note stays in the journal,
    // its number used; no DANFCe is printed of a note with no file (the next start writes both), and the order
    // receipt is the customer's proof meanwhile.
    r.desfecho = ResultadoEmissao::Desfecho::Pendente;
    r.mensagem = "Erro PDV 20325 - NFC-e offline nº " + std::to_string(reg.numero) + " do pedido " +
                 std::to_string(reg.pedido) + " não gravada - falha ao gravar no disco deste computador: " + e.what() +
                 " - libere espaço no disco; a nota fica guardada e o DANFCe é impresso quando o arquivo for "
                 "gravado, na próxima inicialização";
    relator_.Mensagem(r.mensagem);
    relator_.Log(r.mensagem);
    ImprimeCupomDoPedido(reg.pedido);
    return r;
  }
  try {
    reg.etapa = EtapaEmissao::Contingencia;
    db::RunInUnitOfWork(db_, [&] {
      AtualizaPedido(reg, &nota.NFe(), "OFFLINE", {}, {});
      jornal_.Grava(reg, EtapaEmissao::ContingenciaAssinada);
    });
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    // The signed note is in the journal: the next start writes its file and the order.
    r.mensagem = std::string("Erro 02 - Ocorreu um erro ao gravar a chave de acesso do cupom!") + e.what();
    relator_.Mensagem(r.mensagem);
    relator_.Log(std::string("Erro 02 - Ocorreu um erro ao gravar a chave de acesso do cupom! ") + e.what());
    return r;
  }
  Passo("gravada");
  Imprime(reg, nota, r);
  return r;
}

// ---- outcomes ----------------------------------------------------------------------------------------------

void EmissorNFCe::AtualizaPedido(const RegistroEmissao& reg, const fiscal::TNFe* nota, const char* status,
                                 const std::string& motivo, const std::string& recibo) {
  const std::string codEmpresa = ambiente_.configuracao ? ambiente_.configuracao().Codigo_Empresa : std::string("1");
  desfechoNoPedido_.Grava(reg, nota, status, motivo, recibo, config::ParseInteiro(codEmpresa).value_or(1));
}

ResultadoEmissao EmissorNFCe::GravaAutorizada(RegistroEmissao reg, NotaFiscal& nota, const std::string& recibo,
                                              EtapaEmissao de, bool imprimir) {
  const auto& proc = nota.NFe().procNFe;
  if (!proc.chNFe.empty()) reg.chave = proc.chNFe;
  reg.protocolo = proc.nProt;
  const bool comProtocolo = nota.XMLOriginal().find("<protNFe") != std::string::npos;
  reg.xml = comProtocolo ? nota.XMLOriginal() : reg.xml;
  reg.etapa = comProtocolo ? EtapaEmissao::Autorizada : EtapaEmissao::AutorizadaSemProc;
  ResultadoEmissao r;
  r.desfecho = ResultadoEmissao::Desfecho::Autorizada;
  r.numeroNota = static_cast<std::int32_t>(reg.numero);
  r.chave = reg.chave;
  r.protocolo = reg.protocolo;
  std::string gravado;  // before the work that writes it, which is waited for when leaving
  TrabalhoAParte arquivo;
  if (comProtocolo) IniciaArquivoAutorizada(reg, nota.NFe().Ide.dEmi, arquivo, gravado);
  // An offline note that stood in for this one is set aside in the same commit.
  std::vector<RegistroEmissao> substitutas = OfflineQueSubstituiu(jornal_, reg, de);
  try {
    db::RunInUnitOfWork(db_, [&] {
      AtualizaPedido(reg, &nota.NFe(), "ENVIADA", proc.xMotivo, recibo);
      jornal_.Grava(reg, de);
      Descarta(jornal_, substitutas);
    });
  } catch (const std::exception& e) {
    // Authorised all the same: the journal keeps the signed note and the next start (or the reconnection) stores
    // the outcome, its file written again.
    if (const auto erro = arquivo.Espera()) relator_.Log(TextoArquivoNaoGravado(reg, *erro));
    RepassaConexaoPerdida(e);
    const std::string texto = "Erro PDV 20306 - NFC-e " + std::to_string(reg.numero) + " autorizada (protocolo " +
                              reg.protocolo + ") - falha ao gravar no pedido: " + e.what();
    relator_.Mensagem(texto);
    relator_.Log(texto);
    r.mensagem = texto;
    return r;
  }
  if (comProtocolo) AcabaArquivoAutorizada(reg, arquivo, gravado, r);
  for (const auto& s : MoveParaDescartadas(PastaNFe(), substitutas, nota.NFe().Ide.dEmi)) {
    relator_.Log("NFC-e offline " + s.chave + " descartada: a NFC-e " + reg.chave + " do pedido " +
                 std::to_string(reg.pedido) + " foi autorizada");
    // The customer holds the offline DANFCe of a note that will never be authorised: the authorised one
    // is printed now and the operator told that the earlier receipt is void.
    const std::string aviso = "NFC-e nº " + std::to_string(reg.numero) + " do pedido " + std::to_string(reg.pedido) +
                              " autorizada pela SEFAZ depois da emissão offline: o DANFCe offline entregue antes "
                              "(chave " +
                              s.chave + ") não vale. Entregue ao cliente o DANFCe da NFC-e autorizada (chave " +
                              reg.chave + ").";
    relator_.Mensagem(aviso);
    relator_.Log(aviso);
    if (r.mensagem.empty()) r.mensagem = aviso;
  }
  Passo("gravada");
  if (imprimir) Imprime(reg, nota, r);
  return r;
}

// The nfeProc file is written (and synced) on a thread of its own while the order's commit is written: the commit
// names the file it will be, and whichever of the two a stop interrupts, the start finishes (an authorised note not
// yet printed whose file is missing gets it; one not stored is consulted and stored again, its file with it).
void EmissorNFCe::IniciaArquivoAutorizada(RegistroEmissao& reg, fiscal::TDateTime dhEmi, TrabalhoAParte& arquivo,
                                          std::string& gravado) {
  const std::string pastaNFe = PastaNFe();
  try {
    reg.arquivo = ArquivoNFCe(pastaNFe, PastaNFCe::Autorizada, dhEmi, reg.chave).string();
  } catch (const std::exception&) {
    reg.arquivo.clear();
  }
  arquivo.Inicia([&gravado, pastaNFe, dhEmi, chave = reg.chave, &xml = reg.xml] {
    gravado = GravaArquivoNFCe(pastaNFe, PastaNFCe::Autorizada, dhEmi, chave, xml).string();
  });
}

std::string EmissorNFCe::TextoArquivoNaoGravado(const RegistroEmissao& reg, const std::string& erro) {
  return "Erro PDV 20305 - NFC-e " + std::to_string(reg.numero) +
         " autorizada - falha ao gravar o arquivo XML: " + erro + " - será gravado na próxima venda ou inicialização";
}

// Once the order is stored: a file that was not written leaves the note without one in the journal (the next
// emission or start writes it); one written elsewhere than the commit named is named where it is.
void EmissorNFCe::AcabaArquivoAutorizada(RegistroEmissao& reg, TrabalhoAParte& arquivo, const std::string& gravado,
                                         ResultadoEmissao& r) {
  const auto erro = arquivo.Espera();
  if (!erro && gravado == reg.arquivo) return;
  if (erro) {
    r.mensagem = TextoArquivoNaoGravado(reg, *erro);
    relator_.Mensagem(r.mensagem);
    relator_.Log(r.mensagem);
  }
  reg.arquivo = erro ? std::string() : gravado;
  try {
    db::RunInUnitOfWork(db_, [&] { jornal_.MarcaArquivo(reg.id, reg.arquivo); });
  } catch (const std::exception& e) {
    relator_.Log("Erro PDV 20305 - NFC-e " + std::to_string(reg.numero) +
                 " autorizada - arquivo XML não anotado no jornal: " + e.what());
  }
}

void EmissorNFCe::Imprime(RegistroEmissao& reg, NotaFiscal& nota, ResultadoEmissao& r) {
  bool impresso = false;
  try {
    Passo("imprimindo");
    // Printed before a lost connection kept its mark from the journal: only the mark is left to write.
    const bool soMarca = impressasSemMarca_.count(reg.id) > 0;
    ImprimeEMarcaDANFCe(db_, jornal_, reg, relator_, [&] {
      if (soMarca) return;
      ambiente_.imprimeDANFCe(nota, true);
      impresso = true;
      if (ambiente_.viaEstabelecimento && ambiente_.viaEstabelecimento()) ambiente_.imprimeDANFCe(nota, false);
    });
    if (reg.impressa) impressasSemMarca_.erase(reg.id);
  } catch (const std::exception& e) {
    if (EConexaoPerdida(e)) {
      // The reconnection's recovery finishes it: the DANFCe the customer holds is not printed again.
      if (impresso) impressasSemMarca_.insert(reg.id);
      throw;
    }
    // The note stands; its DANFCe can be printed again from the reprint screen.
    const std::string texto = "Erro PDV 20307 - DANFCe da NFC-e " + std::to_string(reg.numero) +
                              " não impresso - reimprima pela tela de reimpressão: " + e.what();
    relator_.Mensagem(texto);
    relator_.Log(texto);
    if (r.mensagem.empty()) r.mensagem = texto;
    // Not printed: the journal keeps it to be printed, and the next start prints it again.
  }
}

ResultadoEmissao EmissorNFCe::Denega(RegistroEmissao reg, NotaFiscal& nota, const std::string& recibo,
                                     EtapaEmissao de) {
  const auto& proc = nota.NFe().procNFe;
  if (!proc.chNFe.empty()) reg.chave = proc.chNFe;
  reg.protocolo = proc.nProt;
  if (nota.XMLOriginal().find("<protNFe") != std::string::npos) reg.xml = nota.XMLOriginal();
  reg.etapa = EtapaEmissao::Denegada;
  const std::string texto =
      "Nota não enviada! Motivo: " + proc.xMotivo + "/ Erro: Código Status: " + std::to_string(proc.cStat);
  relator_.Mensagem(texto);
  relator_.Log(texto + " Procedure Enviar NFCE ");
  relator_.Log("NFC-e " + reg.chave + " denegada (protocolo " + reg.protocolo + "): o número " +
               std::to_string(reg.numero) + " fica usado - pedido " + std::to_string(reg.pedido));
  ResultadoEmissao r;
  r.desfecho = ResultadoEmissao::Desfecho::NaoEnviada;
  r.numeroNota = static_cast<std::int32_t>(reg.numero);
  r.chave = reg.chave;
  r.protocolo = reg.protocolo;
  r.mensagem = texto;
  try {
    reg.arquivo = GravaArquivoNFCe(PastaNFe(), PastaNFCe::Denegada, nota.NFe().Ide.dEmi, reg.chave, reg.xml).string();
  } catch (const std::exception& e) {
    relator_.Log("Erro PDV 20318 - NFC-e denegada " + reg.chave + " - arquivo XML não gravado: " + e.what());
  }
  // An offline note that stood in for this one cannot be sent under a denied number: it is set aside too.
  std::vector<RegistroEmissao> substitutas = OfflineQueSubstituiu(jornal_, reg, de);
  try {
    db::RunInUnitOfWork(db_, [&] {
      AtualizaPedido(reg, &nota.NFe(), "DENEGADA", proc.xMotivo, recibo);
      jornal_.Grava(reg, de);
      Descarta(jornal_, substitutas);
    });
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    // The journal keeps the signed note: the next start consults it and stores the denial. Denied all the same:
    // the order receipt is the customer's proof.
    const std::string t = "Erro PDV 20319 - NFC-e " + std::to_string(reg.numero) + " denegada (protocolo " +
                          reg.protocolo + ") - falha ao gravar no pedido: " + e.what();
    relator_.Mensagem(t);
    relator_.Log(t);
    r.desfecho = ResultadoEmissao::Desfecho::Pendente;
    r.mensagem = t;
    ImprimeCupomDoPedido(reg.pedido);
    return r;
  }
  MoveParaDescartadas(PastaNFe(), substitutas, nota.NFe().Ide.dEmi);
  ImprimeCupomDoPedido(reg.pedido);
  return r;
}

ResultadoEmissao EmissorNFCe::Rejeita(RegistroEmissao reg, NotaFiscal* nota, int cStat, const std::string& erro,
                                      EtapaEmissao de, bool liberaNumero) {
  // The signed note is kept apart.
  if (nota && !reg.xml.empty()) {
    try {
      GravaArquivoNFCe(PastaNFe(), PastaNFCe::NaoEnviada, nota->NFe().Ide.dEmi, reg.chave, reg.xml);
    } catch (const std::exception& e) {
      relator_.Log(std::string("Erro PDV 20311 - Nota não enviada não gravada em Não Enviadas: ") + e.what());
    }
  }
  const bool reimpressao = reg.dados.Reimpressao;
  const std::string codigo = std::to_string(cStat);
  // The reprint screen's rebuild of a stored order says so, with the reprint screen's reasons.
  std::string texto = !reimpressao ? "Nota não enviada! Motivo: " + erro + "/ Erro: Código Status: " + codigo
                      : reg.dados.ReimpressaoSemImpressao
                          ? " Erro no envio Sincrono Re-Impressão offline/preview - " + erro
                          : " Erro no envio Sincrono Re-Impressão - Nota não enviada! Motivo: " + erro +
                                "Erro: CÓDIGO STATUS: " + codigo + RetornoMotivoNfeReimpressao(cStat);
  // The emission time is outside the authority's tolerance: the cause is this terminal's clock.
  if (cStat == 703 || cStat == 704) texto += std::string(" - ") + kRelogioForaDoHorario;
  relator_.Mensagem(texto);
  relator_.Log(reimpressao ? texto : texto + " Procedure Enviar NFCE ");
  if (cStat == 999 && reimpressao && !reg.dados.ReimpressaoSemImpressao) {
    relator_.Mensagem("Erro Desconhecido - Código Status: 999" + RetornoMotivoNfeReimpressao(999));
    relator_.Log("Erro Desconhecido - Módulo Re-Impressão - Código Status:999" + RetornoMotivoNfeReimpressao(999));
  } else if (cStat == 999 && !reimpressao) {
    relator_.Mensagem("Erro Desconhecido - Código 999");
    relator_.Log("Erro Desconhecido - Código 999: - Módulo PDV" + RetornoMotivoNfe(999));
  }
  reg.etapa = liberaNumero ? EtapaEmissao::Rejeitada : EtapaEmissao::Duplicada;
  ResultadoEmissao r;
  r.desfecho = ResultadoEmissao::Desfecho::NaoEnviada;
  r.chave = reg.chave;
  r.mensagem = texto;
  r.numeroNota = liberaNumero ? 0 : static_cast<std::int32_t>(reg.numero);
  try {
    db::RunInUnitOfWork(db_, [&] {
      RegistroEmissao pedido = reg;
      if (liberaNumero) pedido.numero = 0;
      AtualizaPedido(pedido, nota ? &nota->NFe() : nullptr, "NÃO ENVIADA", erro, {});
      if (liberaNumero) numeracao_.MarcaLivreNaUnidade(reg.numero);
      jornal_.Grava(reg, de);
    });
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    const std::string t = std::string("Erro PDV 20312 - Falha ao gravar o pedido como não enviado: ") + e.what();
    relator_.Mensagem(t);
    relator_.Log(t);
  }
  ImprimeCupomDoPedido(reg.pedido);
  return r;
}

// The order receipt, the customer's proof of a sale that ends with no DANFCe; its failure is logged.
void EmissorNFCe::ImprimeCupomDoPedido(std::int32_t pedido) {
  if (!ambiente_.imprimeCupom) return;
  try {
    ambiente_.imprimeCupom(pedido);
  } catch (const std::exception& e) {
    // A lost connection is said as such: the engine's text tells the operator nothing.
    if (EConexaoPerdida(e))
      relator_.Log("Erro PDV 20313 - Cupom do pedido " + std::to_string(pedido) +
                   " não impresso: conexão com o banco de dados perdida");
    else
      relator_.Log(std::string("Erro PDV 20313 - Cupom do pedido não impresso: ") + e.what());
  }
}

ResultadoEmissao EmissorNFCe::Falha(RegistroEmissao reg, const std::string& erro, EtapaEmissao de, bool numeroFica) {
  // The note could not be made: the paid order says so, with its number when one is kept for it.
  const std::string texto = "Erro PDV 20303 - NFC-e do pedido " + std::to_string(reg.pedido) + " não emitida - " + erro;
  relator_.Mensagem(texto);
  relator_.Log(texto + " - Procedure EnviarNFCe");
  ResultadoEmissao r;
  r.desfecho = ResultadoEmissao::Desfecho::NaoEnviada;
  r.mensagem = texto;
  r.chave = reg.chave;
  r.numeroNota = numeroFica ? static_cast<std::int32_t>(reg.numero) : 0;
  try {
    db::RunInUnitOfWork(db_, [&] {
      RegistroEmissao pedido = reg;
      if (!numeroFica) pedido.numero = 0;
      AtualizaPedido(pedido, nullptr, "NÃO ENVIADA", erro, {});
      if (reg.id != 0) {
        if (!numeroFica) numeracao_.MarcaLivreNaUnidade(reg.numero);
        RegistroEmissao f = reg;
        f.etapa = EtapaEmissao::Falhou;
        // A kept online note that had to be replaced offline stays as it is: it may still be authorised.
        if (de != EtapaEmissao::Assinada && de != EtapaEmissao::Substituida) jornal_.Grava(f, de);
      }
    });
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    const std::string t = std::string("Erro PDV 20312 - Falha ao gravar o pedido como não enviado: ") + e.what();
    relator_.Mensagem(t);
    relator_.Log(t);
  }
  return r;
}

}  // namespace morvela::nfce
