#include "nfce/reprint/RetransmissaoNFCe.h"

#include <fstream>
#include <sstream>

#include "fiscal/services/CodigosStatus.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "nfce/OutroTerminalNaSerie.h"
#include "nfce/RetornoMotivo.h"
#include "nfce/emissao/EmissorNFCe.h"
#include "nfce/emissao/NotaNesteComputador.h"
#include "nfce/emissao/PastasNFCe.h"
#include "nfce/emissao/ReenvioEmCurso.h"
#include "nfce/reprint/OfflinePendentes.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/db/tabelas/Pedidos.h"
#include "platform/types/Digits.h"

namespace morvela::nfce::reprint {

using fiscal::NotaFiscal;
using fiscal::TPdkNFe;

namespace {

std::string Corta(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

std::optional<std::string> LeArquivo(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string ChaveDe(const std::string& guardada) {
  const std::string d = text::DigitsOnly(guardada);
  return d.size() == 44 ? d : std::string();
}

RetransmissaoNFCe::RetransmissaoNFCe(db::Database& db, TPdkNFe& pdk, EmissaoNFCe& emissao, Relator& relator,
                                     ContextoRetransmissao contexto)
    : db_(db), pdk_(pdk), emissao_(emissao), relator_(relator), contexto_(std::move(contexto)) {}

std::filesystem::path RetransmissaoNFCe::PastaNFe() { return pdk_.Configuracoes().Arquivos().PathNFe(); }

void RetransmissaoNFCe::Log(ResultadoLote& r, const std::string& texto) {
  relator_.Log(texto);
  r.ultimoLog = texto;
}

// ---- one stored sale -------------------------------------------------------------------------------------

DadosVenda RetransmissaoNFCe::DadosDoPedido(std::int32_t pedido) {
  DadosVenda d;
  d.numeroPedido = pedido;
  d.EdPDV = contexto_.EdPDV;
  d.EdtNomeOper = contexto_.EdtNomeOper;
  d.Reimpressao = true;
  d.ReimpressaoSemImpressao = !imprimir_;
  db::Query q(db_);
  q.SQL.Add("SELECT ped.CPF_CNPJ, ped.TX_SERVICO, ped.PDV, cli.CPF, cli.CGC from pedidos ped");
  q.SQL.Add("LEFT JOIN clientes cli ON cli.codigo = ped.codcliente");
  q.SQL.Add("WHERE ped.numero = :codigopedido");
  q.ParamByName("codigopedido").AsInteger(pedido);
  q.Open();
  if (q.IsEmpty()) return d;
  auto texto = [&](const char* c) { return text::DigitsOnly(db::Texto(q, c)); };
  d.cliente.documento = texto("CPF_CNPJ");
  // A registered customer without a document typed on the order lends its own.
  if (d.cliente.documento.empty()) d.cliente.documento = !texto("CPF").empty() ? texto("CPF") : texto("CGC");
  if (!q.FieldByName("TX_SERVICO").IsNull()) d.Taxa_Servico = q.FieldByName("TX_SERVICO").AsCurrency();
  // Another terminal's order keeps its own terminal number.
  if (!q.FieldByName("PDV").IsNull()) {
    std::string t = std::to_string(q.FieldByName("PDV").AsInteger());
    if (t.size() < 3) t.insert(0, 3 - t.size(), '0');
    d.EdPDV = t;
  }
  return d;
}

ResultadoEmissao RetransmissaoNFCe::ReenviaPedido(std::int32_t pedido, bool emLote) {
  const std::string n = std::to_string(pedido);
  relator_.Log("Re-Impressao - reenvio do pedido numero= " + n);
  ResultadoEmissao recusa;
  recusa.desfecho = ResultadoEmissao::Desfecho::Pendente;
  const auto recusado = [&](std::string texto) {
    relator_.Log(texto);
    recusa.mensagem = std::move(texto);
    return recusa;
  };
  // Every terminal sends every terminal's orders: the order is taken first, so two never send it at once.
  std::optional<ReenvioTomado> tomado;
  std::string status;
  try {
    tomado.emplace(db_, pedido, contexto_.pdv);
    if (tomado->Tomado()) status = db::tabelas::LePedido(db_, pedido).value_or(db::tabelas::LinhaPedido{}).STATUS;
  } catch (const std::exception& e) {
    return recusado("Erro PDV 21006 - Reenvio NFC-e - falha ao reservar o pedido " + n + " para o envio: " + e.what());
  }
  if (!tomado->Tomado()) {
    std::string pdv = std::to_string(tomado->Ocupante());
    if (pdv.size() < 3) pdv.insert(0, 3 - pdv.size(), '0');
    return recusado("Erro PDV 21005 - Reenvio NFC-e - o pedido " + n + " está sendo transmitido pelo PDV " + pdv +
                    " neste momento: não foi reenviado por este terminal");
  }
  // Settled by another terminal since the list was read: nothing is sent again.
  if (status == "ENVIADA" || status == "OFFLINE" || status == "CANCELADA" || status == "DENEGADA")
    return recusado("Erro PDV 21007 - Reenvio NFC-e - o pedido " + n + " já está " + status +
                    " (transmitido ou cancelado em outro terminal): não foi reenviado");
  DadosVenda d = DadosDoPedido(pedido);
  d.ReimpressaoEmLote = emLote;
  try {
    return emissao_.EnviarNFCe(d);
  } catch (const db::DatabaseError& e) {
    // The emission stopped where the loss met it (its journal holds the step): said without the engine's text, and
    // sent again once the terminal is connected. Once the authority was asked, its answer may be an authorisation
    // not yet recorded: the next send consults the note by its key and records it, under the same number.
    if (!e.IsConnectionLost()) throw;
    relator_.Log("Reenvio NFC-e - pedido " + n + ": conexão com o banco de dados perdida - " + e.what());
    recusa.mensagem =
        emissao_.AutoridadeConsultada()
            ? "Erro PDV 21008 - Reenvio NFC-e - o pedido " + n +
                  ": a conexão com o banco de dados foi perdida depois do envio à SEFAZ, antes de a resposta ser "
                  "gravada; a NFC-e pode ter sido autorizada. Reconecte o PDV e envie de novo: o novo envio consulta "
                  "a nota na SEFAZ e grava a resposta, com o mesmo número"
            : "Erro PDV 21008 - Reenvio NFC-e - o pedido " + n +
                  " não foi enviado: a conexão com o banco de dados foi perdida. Reconecte o PDV e envie de novo";
    return recusa;
  }
}

// ---- batches ---------------------------------------------------------------------------------------------

std::string ConsultaPedidosDoStatus() {
  return std::string("Select NUMERO, NRONOTA, DATAPED, CHAVEACESSO from PEDIDOS\nWHERE (") + kStatusPendente +
         ") = :PSTATUS and DATAPED between :VarDataI and :VarDataF and VL_TOTAL is not null\norder by NUMERO";
}

std::vector<RetransmissaoNFCe::Pendente> RetransmissaoNFCe::Seleciona(const char* status, db::Date inicio,
                                                                      db::Date fim) {
  std::vector<Pendente> r;
  db::Query q(db_);
  q.SQL.Add(ConsultaPedidosDoStatus());
  q.ParamByName("PSTATUS").AsString(status);
  q.ParamByName("VarDataI").AsDate(inicio);
  q.ParamByName("VarDataF").AsDate(fim);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    Pendente p;
    p.NUMERO = q.FieldByName("NUMERO").AsInteger();
    p.NRONOTA = q.FieldByName("NRONOTA").IsNull() ? 0 : q.FieldByName("NRONOTA").AsInt64();
    if (!q.FieldByName("DATAPED").IsNull()) p.DATAPED = q.FieldByName("DATAPED").AsDate();
    p.chave = q.FieldByName("CHAVEACESSO").IsNull() ? std::string() : q.FieldByName("CHAVEACESSO").AsString();
    r.push_back(std::move(p));
  }
  return r;
}

ResultadoLote RetransmissaoNFCe::Lote(const std::function<std::vector<Pendente>()>& seleciona, int erroSelecao,
                                      const Progresso& progresso,
                                      const std::function<std::optional<std::string>(const Pendente&)>& umPedido) {
  ResultadoLote r;
  deOutroTerminal_.clear();
  std::vector<Pendente> pedidos;
  try {
    pedidos = seleciona();
  } catch (const std::exception& e) {
    const std::string t =
        "Erro " + std::to_string(erroSelecao) + " - Falha Re-Impressão Cupom - Select Tabela Pedidos" + e.what();
    r.mensagens.push_back(t);
    Log(r, t);
    return r;
  }
  r.total = static_cast<int>(pedidos.size());
  int feitos = 0;
  for (const Pendente& p : pedidos) {
    // The authority blocks every send now: the rest wait for the next batch.
    if (!bloqueio_.empty()) {
      r.naoTentadas = r.total - feitos;
      break;
    }
    // A failed order is counted and the batch goes on.
    if (const auto erro = umPedido(p)) {
      ++r.erros;
      r.mensagens.push_back(*erro);
      r.ultimoLog = *erro;
    } else {
      ++r.enviadas;
    }
    if (progresso) progresso(++feitos, r.total);
  }
  // Another terminal on the series is told once for the whole batch, naming every number it holds.
  r.deOutroTerminal = std::move(deOutroTerminal_);
  deOutroTerminal_.clear();
  r.avisoOutroTerminal = AvisoOutroTerminalNaSerie(r.deOutroTerminal);
  if (!r.avisoOutroTerminal.empty()) Log(r, r.avisoOutroTerminal);
  return r;
}

ResultadoLote RetransmissaoNFCe::TransmiteNaoEnviadas(db::Date inicio, db::Date fim, const Progresso& progresso) {
  const auto seleciona = [&] { return Seleciona("NÃO ENVIADA", inicio, fim); };
  return Lote(seleciona, 2306, progresso, [this](const Pendente& p) -> std::optional<std::string> {
    relator_.Log("Antes Re-Envio e dentro do loop - pedido numero= " + std::to_string(p.NUMERO));
    const ResultadoEmissao e = ReenviaPedido(p.NUMERO, true);
    deOutroTerminal_.insert(deOutroTerminal_.end(), e.numerosDeOutroTerminal.begin(), e.numerosDeOutroTerminal.end());
    relator_.Log("Depois Re-Envio e dentro do loop - pedido numero= " + std::to_string(p.NUMERO));
    if (e.desfecho == ResultadoEmissao::Desfecho::Autorizada) return std::nullopt;
    return "Pedido " + std::to_string(p.NUMERO) + ": " + e.mensagem;
  });
}

std::optional<std::filesystem::path> ArquivoDaNota(const std::filesystem::path& pathNFe, bool contingencia,
                                                   const std::string& chave, db::Date dataPedido) {
  return ProcuraArquivoNFCe(pathNFe, contingencia ? PastaNFCe::Contingencia : PastaNFCe::Autorizada, chave, dataPedido);
}

std::optional<std::filesystem::path> RetransmissaoNFCe::ArquivoContingencia(const std::string& chave,
                                                                            db::Date dataPedido) {
  return ArquivoDaNota(PastaNFe(), true, chave, dataPedido);
}

ResultadoLote RetransmissaoNFCe::TransmiteOffline(const Progresso& progresso, bool reenviarRecusadas) {
  // Every offline note of the database, whatever the day or terminal: none may pass its transmission time unsent.
  std::vector<std::string> recusadas;
  const auto seleciona = [&] {
    std::vector<Pendente> r;
    for (const NotaOfflinePendente& n : TodasNotasOfflinePendentes(db_)) {
      if (!n.MOTIVO.empty() && !reenviarRecusadas) {
        // Refused before and not changed since: it waits for the operator.
        recusadas.push_back("Pedido " + std::to_string(n.NUMERO) + " (NFC-e " + std::to_string(n.NRONOTA) +
                            "): " + n.MOTIVO);
        continue;
      }
      r.push_back({n.NUMERO, n.NRONOTA, n.DATAPED, n.CHAVEACESSO, n.MOTIVO});
    }
    return r;
  };
  bloqueio_.clear();
  ResultadoLote r = Lote(seleciona, 3538, progresso, [this](const Pendente& p) { return TransmiteUma(p); });
  r.bloqueio = std::move(bloqueio_);
  bloqueio_.clear();
  r.recusadas = std::move(recusadas);
  for (const std::string& t : r.recusadas) relator_.Log("Transmissão OffLine - não reenviada: " + t);
  pdk_.NotasFiscais().Clear();
  return r;
}

std::optional<std::string> RetransmissaoNFCe::TransmiteUma(const Pendente& p) {
  const std::string pedido = std::to_string(p.NUMERO);
  const std::string chave = ChaveDe(p.chave);
  std::optional<std::filesystem::path> arquivo;
  if (!chave.empty()) arquivo = ArquivoContingencia(chave, p.DATAPED);
  std::optional<std::string> xml;
  if (arquivo) {
    xml = LeArquivo(*arquivo);
  } else if (!chave.empty()) {
    // No file on this computer (another terminal issued it, and its file is on that terminal's disk, or the file was
    // lost): the emission journal of the database keeps the same signed note, which is sent as it was printed.
    try {
      if (const auto reg = JornalEmissao(db_, {}).PorChave(chave);
          reg && reg->etapa == EtapaEmissao::Contingencia && !reg->xml.empty()) {
        xml = reg->xml;
        relator_.Log("Transmissão OffLine - pedido " + pedido + ": arquivo da NFC-e " + chave +
                     " não encontrado neste computador, enviada a nota guardada no diário de emissão");
      }
    } catch (const std::exception& e) {
      relator_.Log("Transmissão OffLine - pedido " + pedido + ": diário de emissão não lido: " + e.what());
    }
  }
  if (!xml && !arquivo) {
    const std::string t =
        "Erro Transmissão OffLine. Não foram encontrados os arquivos XML correspondentes a chave:" + chave +
        " Nota nº" + std::to_string(p.NRONOTA) + " - pedido " + pedido +
        ": a nota assinada não está neste computador nem no diário de emissão; o pedido continua OFFLINE";
    relator_.Log(t);
    return t;
  }
  auto& notas = pdk_.NotasFiscais();
  notas.Clear();
  if (contexto_.preparaComponente) contexto_.preparaComponente();
  if (!xml || !notas.LoadFromString(*xml, false) || notas.Count() != 1) {
    const std::string t = "Erro 21001 - Transmissão OffLine - arquivo XML ilegível: " +
                          (arquivo ? arquivo->string() : "nota do diário de emissão, chave " + chave);
    relator_.Log(t);
    return t;
  }
  NotaFiscal& nota = notas.Items(0);
  // Sent as it was signed and printed: the text, its signature and its QR code stay the note's own.
  nota.SetXMLOriginal(*xml);
  nota.SetXMLAssinado(*xml);

  auto& ws = pdk_.Servicos();
  std::string falha;
  int cStat = 0;
  try {
    nota.Validar();
    ws.Envia(std::to_string(p.NRONOTA), true, false);
  } catch (const std::exception& e) {
    falha = e.what();
  }
  if (aoPassar) aoPassar("enviada");
  std::string recibo = ws.Enviar().Recibo();
  std::vector<NumeroDeOutroTerminal> deOutroTerminal;  // the note's number, held by another terminal's note
  auto autorizada = [&] {
    return TPdkNFe::CstatProcessado(nota.NFe().procNFe.cStat) && !nota.NFe().procNFe.nProt.empty();
  };
  if (!autorizada()) {
    cStat = ws.Enviar().cStat == 103 ? ws.Retorno().cStat : ws.Enviar().cStat;
    const bool semResposta = cStat == 0 || cStat == 103 || cStat == 104 || cStat == 105;
    if (cStat == 204 || (semResposta && !falha.empty())) {
      // Already held by the authority, or maybe: its key says which.
      relator_.Log("Transmissão OffLine - pedido " + pedido + " cStat " + std::to_string(cStat) +
                   ": consulta da chave " + chave);
      try {
        pdk_.Consultar();
      } catch (const std::exception& e) {
        relator_.Log(std::string("Transmissão OffLine - consulta da chave ") + chave + ": " + e.what());
      }
    }
  }
  const auto naoEnviada = [&] {
    std::string t = "Nota não enviada! Pedido: " + pedido + "/Erro Código: " + std::to_string(cStat) +
                    " / Motivo: " + RetornoMotivoNfeReimpressao(cStat) + " / " + falha;
    std::string causa;
    // The emission time is outside the authority's tolerance: the cause is this terminal's clock, as the emission
    // says it.
    if (cStat == 703 || cStat == 704) causa = std::string(" - ") + kRelogioForaDoHorario;
    // The number is held by a note this database never issued: another terminal issues on this series.
    if (cStat == 539 && !deOutroTerminal.empty()) causa = " - " + AvisoOutroTerminalNaSerie(deOutroTerminal);
    t += causa;
    relator_.Log("Erro 3812: CÓDIGO STATUS:" + std::to_string(cStat) +
                 " Procedure Envio de Cupom OFFLINE - Nota não enviada! Motivo:" + RetornoMotivoNfeReimpressao(cStat) +
                 " /// " + falha + causa);
    return t;
  };
  // The authority read the note and refused it: the order keeps the reason and the note waits for the operator.
  // The refusal's reason, read before a step that reloads the component's notes.
  std::optional<std::string> motivoLido;
  const auto motivoDaRecusa = [&] {
    std::string motivo = ws.Enviar().cStat == 103 ? ws.Retorno().xMotivo : ws.Enviar().xMotivo;
    if (!nota.NFe().procNFe.xMotivo.empty()) motivo = nota.NFe().procNFe.xMotivo;
    return motivo.empty() ? falha : motivo;
  };
  const auto recusada = [&] {
    const std::string motivo = motivoLido ? *motivoLido : motivoDaRecusa();
    try {
      db::RunInUnitOfWork(db_, [&] {
        db::Query q(db_);
        q.SQL.Add("UPDATE PEDIDOS SET MOTIVO = :PMOTIVO WHERE NUMERO = :PCOD AND STATUS = 'OFFLINE'");
        q.ParamByName("PMOTIVO").AsString(MotivoRecusaOffline(cStat, motivo));
        q.ParamByName("PCOD").AsInteger(p.NUMERO);
        q.ExecSQL();
      });
    } catch (const std::exception& e) {
      relator_.Log("Erro PDV 21003 - Transmissão OffLine - recusa do pedido " + pedido + " não gravada: " + e.what());
    }
    return naoEnviada();
  };
  if (!autorizada() && (cStat == 656 || nota.NFe().procNFe.cStat == 656)) {
    cStat = 656;
    // The sender is blocked, the note itself not judged: the order keeps the reason it had (a refusal the operator
    // asked to send again stays readable) and no other note is sent while the block lasts.
    bloqueio_ =
        "Erro PDV 21004 - Transmissão OffLine - a SEFAZ bloqueou os envios deste emitente (656 - Consumo "
        "Indevido) no pedido " +
        pedido + ": as notas ainda não transmitidas continuam OFFLINE. Aguarde 1 hora e transmita de novo.";
    relator_.Log(bloqueio_);
    return naoEnviada();
  }
  if (!autorizada() && (cStat == 539 || nota.NFe().procNFe.cStat == 539)) {
    cStat = 539;
    // The number is held by another note: the online one this note stood in for, if the authority has it.
    // (The emission's routine reloads the component's notes: `nota` is not used after it.)
    const std::string chaveDuplicada = ChaveNoMotivoDeDuplicidade(
        !nota.NFe().procNFe.xMotivo.empty() ? nota.NFe().procNFe.xMotivo
                                            : (ws.Enviar().cStat == 103 ? ws.Retorno().xMotivo : ws.Enviar().xMotivo));
    const std::string serie = std::to_string(nota.NFe().Ide.serie);
    motivoLido = motivoDaRecusa();
    const auto r = emissao_.ResolveDuplicidadeOffline(p.NUMERO);
    if (!r || r->desfecho != ResultadoEmissao::Desfecho::Autorizada) {
      bool nossa = chaveDuplicada.empty();
      try {
        nossa = nossa || JornalEmissao(db_, {}).PorChave(chaveDuplicada).has_value();
      } catch (const std::exception&) {
        nossa = true;  // unknown: nothing is claimed, the note is tried again at the next batch
      }
      if (nossa) return naoEnviada();
      // Another terminal's note holds the number for good: sent again unchanged it would meet the same refusal, so it
      // keeps the reason and waits for the operator as a refused note does.
      deOutroTerminal.push_back({p.NRONOTA, serie, chaveDuplicada});
      deOutroTerminal_.push_back(deOutroTerminal.back());
      return recusada();
    }
    relator_.Log("Transmissão OffLine - pedido " + pedido + " fica com a NFC-e online " + r->chave +
                 " autorizada; a NFC-e offline " + chave + " foi descartada");
    return std::nullopt;
  }
  const auto& proc = nota.NFe().procNFe;
  if (!autorizada() && fiscal::CstatDenegada(proc.cStat) && !proc.nProt.empty())
    return Denega(p, nota, arquivo.value_or(std::filesystem::path()), recibo);
  if (!autorizada()) {
    const bool semResposta = cStat == 0 || cStat == 103 || cStat == 104 || cStat == 105 || cStat == 204;
    return semResposta ? naoEnviada() : recusada();
  }

  // Only the note with its protocol is the month's authorised file.
  const std::string& processada = nota.XMLOriginal();
  const bool comProtocolo = processada.find("<protNFe") != std::string::npos;
  std::filesystem::path autorizado;
  if (comProtocolo) {
    try {
      autorizado = GravaArquivoNFCe(PastaNFe(), PastaNFCe::Autorizada, nota.NFe().Ide.dEmi, chave, processada);
    } catch (const std::exception& e) {
      const std::string t = "Erro 21002 - Transmissão OffLine - NFC-e " + chave +
                            " autorizada, arquivo não gravado - pedido mantido OFFLINE: " + e.what();
      relator_.Log(t);
      return t;
    }
  } else {
    relator_.Log("Transmissão OffLine - NFC-e " + chave +
                 " autorizada sem o protocolo no XML: arquivo de "
                 "contingência mantido");
  }
  try {
    db::RunInUnitOfWork(db_, [&] {
      GravaPedido(p.NUMERO, nota, chave, recibo, "ENVIADA");
      AvancaJornal(chave, proc.nProt, comProtocolo ? processada : std::string(), autorizado);
    });
  } catch (const std::exception& e) {
    const std::string t =
        std::string("Erro 3758 - Update tabela Pedidos não realizado - Procedure Envio de Cupom OFFLINE ") + e.what();
    relator_.Log(t);
    return t;
  }
  if (comProtocolo && arquivo) {
    std::error_code ec;
    std::filesystem::remove(*arquivo, ec);
  }
  if (cStat == 204) {
    // The authority held this note already (a duplicate answer): recorded by its consultation.
    relator_.Log("Erro 3802: Código: 204 Procedure Envio de Cupom OFFLINE - Nota não enviada! Motivo: " +
                 RetornoMotivoNfeReimpressao(204) + " // " + falha);
    relator_.Log("Erro 3802: CÓDIGO STATUS:204/Chave:" + (proc.chNFe.empty() ? chave : proc.chNFe) +
                 "/Recibo:" + recibo + "/Protocolo:" + proc.nProt);
  }
  relator_.Log("Transmissão OffLine - pedido " + pedido + " NFC-e " + chave + " autorizada, protocolo " + proc.nProt);
  return std::nullopt;
}

// The order of an offline note the authority answered: its status, key, protocol and reason, while it is still
// the offline order the batch read (another terminal's [F5] may have stored it meanwhile).
void RetransmissaoNFCe::GravaPedido(std::int32_t pedido, const NotaFiscal& nota, const std::string& chave,
                                    const std::string& recibo, const char* status) {
  const auto& proc = nota.NFe().procNFe;
  db::Query q(db_);
  q.SQL.Add("UPDATE PEDIDOS SET HORASAIDA=:PHORA, IND_PGTO =:PIND_PGTO, CHAVEACESSO =:PCHAVE, MOTIVO =:PMOTIVO,");
  q.SQL.Add("  PROTOCOLO =:PPROT, RECIBO =:PREC, STATUS =:PSTATUS, CONTINGENCIA =:PCONTINGENCIA, CPF_CNPJ =:PCPF,");
  q.SQL.Add("  TIPODOC=:PTIPODOC WHERE NUMERO =:PCOD and STATUS = 'OFFLINE'");
  q.ParamByName("PHORA").AsTime(db::TimePart(db::AgoraLocal()));
  q.ParamByName("PIND_PGTO").AsString("0");
  q.ParamByName("PCHAVE").AsString(proc.chNFe.empty() ? chave : proc.chNFe);
  q.ParamByName("PMOTIVO").AsString(Corta(proc.xMotivo.empty() ? "Autorizado o uso da NF-e" : proc.xMotivo, 255));
  q.ParamByName("PPROT").AsString(Corta(proc.nProt, 20));
  q.ParamByName("PREC").AsString(Corta(recibo, 20));
  q.ParamByName("PSTATUS").AsString(status);
  q.ParamByName("PCONTINGENCIA").AsString("S");
  q.ParamByName("PCPF").AsString(Corta(text::DigitsOnly(nota.NFe().Dest.CNPJCPF), 14));
  q.ParamByName("PTIPODOC").AsString("Nfce");
  q.ParamByName("PCOD").AsInteger(pedido);
  q.ExecSQL();
}

// The authority denied the offline note: its number stays used, the order keeps the denial with its protocol,
// the nfeProc goes to the month's denied notes and the contingency file leaves the queue. The batch counts the
// order as not sent and tells why.
std::string RetransmissaoNFCe::Denega(const Pendente& p, NotaFiscal& nota, const std::filesystem::path& arquivo,
                                      const std::string& recibo) {
  const auto& proc = nota.NFe().procNFe;
  const std::string chave = proc.chNFe.empty() ? ChaveDe(p.chave) : ChaveDe(proc.chNFe);
  const std::string texto =
      "Nota não enviada! Motivo: " + proc.xMotivo + "/ Erro: Código Status: " + std::to_string(proc.cStat);
  relator_.Log(texto + " Procedure Envio de Cupom OFFLINE");
  const std::string& processada = nota.XMLOriginal();
  const bool comProtocolo = processada.find("<protNFe") != std::string::npos;
  std::filesystem::path denegado;
  if (comProtocolo) {
    try {
      denegado = GravaArquivoNFCe(PastaNFe(), PastaNFCe::Denegada, nota.NFe().Ide.dEmi, chave, processada);
    } catch (const std::exception& e) {
      relator_.Log("Erro PDV 20318 - NFC-e denegada " + chave + " - arquivo XML não gravado: " + e.what());
    }
  }
  try {
    db::RunInUnitOfWork(db_, [&] {
      GravaPedido(p.NUMERO, nota, chave, recibo, "DENEGADA");
      AvancaJornal(chave, proc.nProt, comProtocolo ? processada : std::string(), denegado, true);
    });
  } catch (const std::exception& e) {
    const std::string t = "Erro PDV 20319 - NFC-e " + std::to_string(p.NRONOTA) + " denegada (protocolo " + proc.nProt +
                          ") - falha ao gravar no pedido: " + e.what();
    relator_.Log(t);
    return t;
  }
  if (!denegado.empty()) {
    std::error_code ec;
    std::filesystem::remove(arquivo, ec);
  }
  relator_.Log("NFC-e " + chave + " denegada (protocolo " + proc.nProt + "): o número " + std::to_string(p.NRONOTA) +
               " fica usado - pedido " + std::to_string(p.NUMERO));
  return "Pedido " + std::to_string(p.NUMERO) + ": " + texto;
}

void RetransmissaoNFCe::AvancaJornal(const std::string& chave, const std::string& protocolo, const std::string& nfeProc,
                                     const std::filesystem::path& arquivo, bool denegada) {
  JornalEmissao jornal(db_, {});
  std::optional<RegistroEmissao> r = jornal.PorChave(chave);
  // A note issued before the journal existed, or one the journal no longer holds as issued offline.
  if (!r || r->etapa != EtapaEmissao::Contingencia) return;
  RegistroEmissao autorizada = *r;
  autorizada.protocolo = protocolo;
  if (denegada) {
    if (!nfeProc.empty()) autorizada.xml = nfeProc;
    if (!arquivo.empty()) autorizada.arquivo = arquivo.string();
    autorizada.etapa = EtapaEmissao::Denegada;
  } else if (!nfeProc.empty()) {
    autorizada.xml = nfeProc;
    autorizada.arquivo = arquivo.string();
    autorizada.etapa = EtapaEmissao::Autorizada;
  } else {
    // Authorised, the protocol element still to fetch: the next start fetches it and writes the file.
    autorizada.etapa = EtapaEmissao::AutorizadaSemProc;
  }
  jornal.Grava(autorizada, EtapaEmissao::Contingencia);
  // The online note it stood in for was never authorised: the authority holds this one under its number.
  if (autorizada.idOrigem == 0) return;
  if (std::optional<RegistroEmissao> origem = jornal.Le(autorizada.idOrigem);
      origem && origem->etapa == EtapaEmissao::Substituida) {
    origem->etapa = EtapaEmissao::NaoRecebida;
    jornal.Grava(*origem, EtapaEmissao::Substituida);
  }
}

}  // namespace morvela::nfce::reprint
