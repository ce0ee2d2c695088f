/*
 * Sends the cancellation event of one note and reduces the answer to a ResultadoEvento. 135 and
 * 155 count as registered, 573 is settled by consulting the key, and other codes are a refusal; a
 * failed send or a missing answer leaves the default outcome with the reason in xMotivo. A
 * registered event ends as a file under a name derived from the key, with a copy beside the note
 * when its folder is given.
 */
#include "nfce/cancelamento/EnvioCancelamento.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fiscal/document/AccessKey.h"
#include "fiscal/services/events/EventoNFe.h"
#include "fiscal/services/webservices/ConsultaInutilizacao.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "platform/files/AtomicFile.h"
#include "shell/util/funx/Funx.h"

namespace morvela::nfce::cancelamento {

namespace {

using Desfecho = ResultadoEvento::Desfecho;

std::string ComDeclaracao(const std::string& xml) {
  // rfind from position 0 tests the start of the text alone. XML allows one declaration, at the
  // very beginning, so a text that has it is returned untouched.
  if (xml.rfind("<?xml", 0) == 0) return xml;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml;
}

// Stores the procEventoNFe under the event's own name unless it is there already; the path.
std::string Guarda(fiscal::TPdkNFe& pdk, const PedidoDoEvento& p, const std::string& xml) {
  const std::string caminho = ArquivoDoEvento(pdk, p.chave, p.cnpj);
  std::error_code ec;
  // A file already there is kept and its path returned, so a repeated cancellation does not
  // rewrite the stored event. If the check itself fails, exists gives false and the write is
  // tried.
  if (!std::filesystem::exists(caminho, ec)) {
    std::filesystem::create_directories(std::filesystem::path(caminho).parent_path(), ec);
    // Kept with the notes, as they are: the owner alone reads it.
    files::WritePrivateFileAtomically(caminho, ComDeclaracao(xml));
  }
  return caminho;
}

// The registered event beside the note as well; a copy that cannot be written leaves the registration whole.
void GuardaJuntoDaNota(const PedidoDoEvento& p, ResultadoEvento& r) {
  if (p.pastaDaNota.empty() || r.arquivoEvento.empty()) return;
  const std::filesystem::path destino =
      std::filesystem::path(p.pastaDaNota) / std::filesystem::path(r.arquivoEvento).filename();
  std::error_code ec;
  // True when the note's folder is also the event's folder: the file is already in place and there
  // is nothing to copy. A destination that does not exist yet gives false and goes on to the copy.
  if (std::filesystem::equivalent(destino, r.arquivoEvento, ec)) {
    r.eventoJuntoDaNota = destino.string();
    return;
  }
  try {
    if (!std::filesystem::exists(destino, ec)) {
      std::ifstream origem(r.arquivoEvento, std::ios::binary);
      const std::string xml((std::istreambuf_iterator<char>(origem)), std::istreambuf_iterator<char>());
      // A source that could not be opened has failed without reaching its end. Leaving here avoids
      // writing an empty copy and leaves eventoJuntoDaNota unset.
      if (!origem && !origem.eof()) return;
      files::WritePrivateFileAtomically(destino, xml);  // as the note beside it: the owner alone reads it
    }
    r.eventoJuntoDaNota = destino.string();
  } catch (const std::exception&) {
    r.eventoJuntoDaNota.clear();
  }
}

// 573: the cancellation the authority already holds, from the key consultation.
ResultadoEvento PelaConsulta(fiscal::TPdkNFe& pdk, const PedidoDoEvento& p, const std::string& chave,
                             const std::string& motivo573) {
  // The outcome stays at its default until the consultation shows the cancellation; a 573 alone is
  // not taken as proof of it. Both ways out without it add their cause to the text of the 573.
  ResultadoEvento r;
  r.cStat = 573;
  r.xMotivo = motivo573;
  try {
    pdk.Consultar(chave, false);
  } catch (const std::exception& e) {
    r.xMotivo = motivo573 + " - Consulta da chave: " + e.what();
    return r;
  }
  const fiscal::TNFeConsulta& c = pdk.Servicos().Consulta();
  for (const auto& ev : c.procEventoNFe) {
    // Takes the first cancellation event (110111) that was registered and has a protocol. The
    // protocol is required because it is what gets recorded on the order.
    if (ev.tpEvento != "110111" || (ev.cStat != 135 && ev.cStat != 155) || ev.nProt.empty()) continue;
    r.desfecho = Desfecho::Registrado;
    r.protocolo = ev.nProt;
    r.porConsulta = true;
    r.arquivoEvento = Guarda(pdk, p, ev.XmlRetorno);
    GuardaJuntoDaNota(p, r);
    return r;
  }
  r.xMotivo = motivo573 + " - a consulta da chave não trouxe o cancelamento (" + std::to_string(c.cStat) + " - " +
              c.xMotivo + ")";
  return r;
}

}  // namespace

std::string ArquivoDoEvento(fiscal::TPdkNFe& pdk, const std::string& chave, const std::string& cnpj) {
  // The name is built from the event type, the key and sequence 01, without date or protocol, so a
  // later attempt for the same note finds the same file. The slash is added just when the
  // configured folder lacks one.
  std::string pasta =
      pdk.Configuracoes().Arquivos().GetPathEvento(fiscal::TPdkTipoEvento::teCancelamento, funx::SomenteNumeros(cnpj));
  if (!pasta.empty() && pasta.back() != '/' && pasta.back() != '\\') pasta += '/';
  return pasta + "110111" + fiscal::ExtrairChaveAcesso(chave) + "01-procEventoNFe.xml";
}

ResultadoEvento EnviaCancelamento(fiscal::TPdkNFe& pdk, const PedidoDoEvento& p) {
  ResultadoEvento r;
  const std::string chave = fiscal::ExtrairChaveAcesso(p.chave);
  pdk.Servicos();
  fiscal::TEventoNFe& lote = *pdk.EventoNFe();
  pdk.NotasFiscais().Clear();
  // Emptied before the new event is added, so that Items(0) below is this event and not one left
  // from an earlier call.
  lote.Evento.Clear();
  fiscal::TInfEvento& e = lote.Evento.New().InfEvento;
  e.chNFe = chave;
  e.CNPJ = funx::SomenteNumeros(p.cnpj);
  // The first two digits of an access key are the code of its state: a key starting with 35 gives
  // 35. A key too short for that gives 0.
  e.SetcOrgao(chave.size() >= 2 ? std::stoi(chave.substr(0, 2)) : 0);
  e.dhEvento = pdk.AgoraNoFusoHorario();
  e.tpEvento = fiscal::TPdkTipoEvento::teCancelamento;
  // Matches the "01" in the name made by ArquivoDoEvento; the two must change together.
  e.nSeqEvento = 1;
  e.detEvento.xJust = p.justificativa;
  e.detEvento.nProt = p.protocolo;
  try {
    pdk.EnviarEvento(1);
  } catch (const std::exception& falha) {
    r.xMotivo = falha.what();
    lote.Evento.Clear();
    return r;
  }
  // The answer given to this event (matched by key, type and sequence by the service).
  const fiscal::TRetInfEvento resposta =
      lote.Evento.Count() > 0 ? lote.Evento.Items(0).RetInfEvento : fiscal::TRetInfEvento{};
  // `resposta` is a copy, so the batch can be emptied before the answer is examined.
  lote.Evento.Clear();
  r.cStat = resposta.cStat;
  r.xMotivo = resposta.xMotivo;
  // Zero also comes from the default answer used when the batch came back empty, so both cases end
  // here without being taken for a refusal.
  if (resposta.cStat == 0) {
    r.xMotivo = "Lote de eventos processado sem o retorno do evento de cancelamento";
    return r;
  }
  // Must come before the test below, which would turn the duplicate into a refusal although the
  // note may already be cancelled.
  if (resposta.cStat == 573) return PelaConsulta(pdk, p, chave, resposta.xMotivo);
  if (resposta.cStat != 135 && resposta.cStat != 155) {
    r.desfecho = Desfecho::Recusado;
    return r;
  }
  r.desfecho = Desfecho::Registrado;
  r.protocolo = resposta.nProt;
  r.arquivoEvento = resposta.NomeArquivo;
  std::error_code ec;
  // The file named in the answer is used if it exists; otherwise the event is stored here from the
  // XML received.
  if (r.arquivoEvento.empty() || !std::filesystem::exists(r.arquivoEvento, ec)) {
    try {
      r.arquivoEvento = Guarda(pdk, p, resposta.XML);
    } catch (const std::exception&) {
      r.arquivoEvento.clear();  // registered all the same; only the printout lacks its file
    }
  }
  GuardaJuntoDaNota(p, r);
  return r;
}

}  // namespace morvela::nfce::cancelamento
