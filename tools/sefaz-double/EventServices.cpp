/*
 * Answers a batch of events sent for notes that ServicosNFe has already authorised. Recepcao works
 * in two passes: it first checks the whole batch, and any invalid event ends it with 215 before
 * anything is stored; it then judges the events one by one in request order. The second pass reads
 * the authorised notes held by nfe_ and keeps accepted events in registrados_, by access key. An
 * accepted cancellation is also written into the note itself, where the protocol consultation
 * finds it. Protocol numbers and the environment come from nfe_ too.
 */
#include "sefaz-double/EventServices.h"

#include <algorithm>
#include <ctime>

#include "platform/dfe/SchemaValidator.h"
#include "platform/dfe/XmlSupport.h"
#include "sefaz-double/MessageParts.h"
#include "sefaz-double/NfeServices.h"

namespace morvela::sefaz {
namespace {

// Compared for exact equality with xCondUso, so a single changed character or space makes a
// correction letter fail with 215.
constexpr const char* kCondUsoCCe =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 "
    "e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

// Both bounds are inclusive, and the length is checked first, so an empty string fails whenever
// min is at least 1.
bool SoDigitos(const std::string& s, size_t min, size_t max) {
  return s.size() >= min && s.size() <= max &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "ção" takes five bytes but
// counts as 3.
size_t Caracteres(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

// An XML declaration may stand only at the start of a document, so it has to go before the element
// is placed inside another one.
std::string SemDeclaracao(const std::string& texto) { return texto.substr(dfe::DeclaracaoXml(texto).size()); }

// "YYYY-MM-DDThh:mm:ss-03:00" of a moment, in Brasília time.
std::string Brasilia(std::time_t t) {
  // Shifting the moment and then formatting it as UTC gives Brasília time whatever the time zone
  // of the machine: moment 0 comes out as 21:00:00 of the previous day.
  t -= 3 * 3600;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S-03:00", &tm);
  return texto;
}

// The moment of a date-time with offset written by the double ("...-03:00"); 0 when it cannot be read.
std::time_t Momento(const std::string& dh) {
  std::tm tm{};
  if (dh.size() < 19 || !strptime(dh.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &tm)) return 0;
  int offset = 0;
  if (dh.size() >= 25)
    offset = (std::stoi(dh.substr(20, 2)) * 60 + std::stoi(dh.substr(23, 2))) * (dh[19] == '-' ? -1 : 1);
  // timegm reads the fields as UTC, so the signed offset is taken away: 10:00:00-03:00 has offset
  // -180 minutes and becomes 13:00:00 UTC. A text too short to hold an offset keeps offset 0.
  return timegm(&tm) - offset * 60;
}

// A correction letter checked field by field (the package holds no schema for it).
bool CartaCorrecaoValida(xmlNodePtr evento) {
  const auto dets = dfe::ElementosPorNome(evento, "detEvento");
  if (dets.size() != 1) return false;
  const std::string correcao = Texto(dets.front(), "xCorrecao");
  // The limits of 15 and 1000 are inclusive and count characters, not bytes, so accented letters
  // weigh the same as plain ones.
  return Texto(dets.front(), "descEvento") == "Carta de Correcao" && Caracteres(correcao) >= 15 &&
         Caracteres(correcao) <= 1000 && Texto(dets.front(), "xCondUso") == kCondUsoCCe &&
         Texto(evento, "verEvento") == "1.00";
}

}  // namespace

std::vector<std::string> ServicosEvento::Registrados(const std::string& chave) const {
  std::vector<std::string> r;
  if (auto it = registrados_.find(chave); it != registrados_.end())
    for (const auto& e : it->second) r.push_back(e.tpEvento + "|" + e.nSeq);
  return r;
}

std::string ServicosEvento::Recepcao(const PedidoServico& pedido) {
  std::string erro;
  dfe::XmlDocPtr doc = dfe::LerXml(pedido.documento, erro);
  xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  const std::string idLote = Texto(raiz, "idLote");
  std::vector<xmlNodePtr> eventos;
  // Looks at direct children of the root only; the type test skips the whitespace text between
  // elements.
  for (xmlNodePtr c = raiz ? raiz->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST "evento")) eventos.push_back(c);

  // The batch: the root, idLote and 1..20 events, each valid for its own type.
  bool valido = raiz && xmlStrEqual(raiz->name, BAD_CAST "envEvento") && SoDigitos(idLote, 1, 15) && !eventos.empty() &&
                eventos.size() <= 20;
  // Opening of a one-event batch. Each cancellation is wrapped in it alone and validated against
  // the schema of its own type, which lets one batch mix types.
  const std::string cabeca =
      "<envEvento xmlns=\"" + std::string(kNs) + "\" versao=\"1.00\"><idLote>" + idLote + "</idLote>";
  // An already invalid batch loops over an empty list, so valido stays false.
  for (xmlNodePtr evento : valido ? eventos : std::vector<xmlNodePtr>{}) {
    const std::string tp = Texto(evento, "tpEvento"), chave = Texto(evento, "chNFe");
    const std::string seq = Texto(evento, "nSeqEvento");
    std::string msg;
    if (tp == "110111") {
      valido = dfe::ValidarContraSchema(cabeca + SemDeclaracao(ComoDocumento(evento)) + "</envEvento>",
                                        nfe_.Schema("envEventoCancNFe_v1.00.xsd"), msg);
    } else if (tp == "110112") {
      valido = dfe::ValidarContraSchema(cabeca + SemDeclaracao(ComoDocumento(evento)) + "</envEvento>",
                                        nfe_.Schema("envEventoCancSubst_v1.00.xsd"), msg);
    } else {
      const auto infs = dfe::ElementosPorNome(evento, "infEvento");
      const std::string id = infs.empty() ? std::string() : dfe::Atributo(infs.front(), "Id");
      // The Id must be rebuilt exactly from the other fields: type 110110 with sequence "1" needs
      // "ID110110", the 44 digits of the key and "01". Other six-digit types pass here and get
      // their 491 later, each in its own retEvento.
      valido = SoDigitos(tp, 6, 6) && SoDigitos(chave, 44, 44) && SoDigitos(seq, 1, 2) &&
               id == "ID" + tp + chave + (seq.size() < 2 ? "0" : "") + seq &&
               (tp != "110110" || CartaCorrecaoValida(evento));
    }
    // Without this stop the next event would overwrite valido and hide the failure.
    if (!valido) break;
  }
  // A valid batch has at least one event, so front() has an element to return. The value of the
  // first event is used in all the replies of the batch.
  const std::string cOrgao = valido ? Texto(eventos.front(), "cOrgao") : std::string("43");
  const auto lote = [&](const char* cStat, const std::string& xMotivo, const std::string& respostas) {
    return std::string("<retEnvEvento xmlns=\"") + kNs + "\" versao=\"1.00\">" +
           Elemento("idLote", SoDigitos(idLote, 1, 15) ? idLote : std::string("0")) +
           Elemento("tpAmb", nfe_.ambiente_) + Elemento("verAplic", kVerAplic) + Elemento("cOrgao", cOrgao) +
           Elemento("cStat", cStat) + Elemento("xMotivo", xMotivo) + respostas + "</retEnvEvento>";
  };
  if (!valido) return lote("215", "Rejeicao: Falha no schema XML", "");

  // Read once, so the events of a batch share the same moment for their deadlines and their
  // dhRegEvento.
  const std::time_t agora = std::time(nullptr) + chaves_.relogioAdiantado.count();
  std::vector<std::string> respostas;
  for (xmlNodePtr evento : eventos) {
    const std::string texto = ComoDocumento(evento);
    const std::string chave = Texto(evento, "chNFe"), tp = Texto(evento, "tpEvento"), seq = Texto(evento, "nSeqEvento");
    std::string motivo;
    Rejeicao r;
    const auto assinatura = nfe_.verificador_.Verificar(texto, motivo);
    auto nota = nfe_.autorizadas_.find(chave);
    auto& registros = registrados_[chave];
    // Read afresh for each event: a cancellation accepted earlier in the same batch already
    // counts, and a second one gets 573.
    const bool cancelada = nota != nfe_.autorizadas_.end() && !nota->second.procEventoCancelamento.empty();
    const bool repetido = std::any_of(registros.begin(), registros.end(),
                                      [&](const Registro& g) { return g.tpEvento == tp && g.nSeq == seq; });
    int aceito = 135;
    if (assinatura != ResultadoAssinatura::Valida) {
      r = {297, "Rejeicao: Assinatura difere do calculado"};
    } else if (Texto(evento, "tpAmb") != nfe_.ambiente_) {
      r = {252, "Rejeicao: Ambiente informado diverge do Ambiente de recebimento"};
    } else if (nota == nfe_.autorizadas_.end()) {
      r = {494, "Rejeicao: Chave de Acesso inexistente"};
    } else if (tp == "110111" || tp == "110112") {
      // Characters 20 and 21 of the access key hold the model; 65 is the NFC-e, which has the
      // shorter deadlines.
      const bool nfce = chave.substr(20, 2) == "65";
      const auto decorrido = std::chrono::seconds(agora - Momento(nota->second.dhRecbto));
      if (cancelada) {
        r = {573, "Rejeicao: Duplicidade de Evento"};
      } else if (Texto(evento, "nProt") != nota->second.nProt) {
        r = {222, "Rejeicao: Protocolo de Autorizacao de Uso difere do cadastrado"};
      } else if (tp == "110112" && nfe_.autorizadas_.count(Texto(evento, "chNFeRef")) == 0) {
        // A substitution must name a note that is itself among the authorised ones.
        r = {494, "Rejeicao: Chave de Acesso inexistente"};
      } else if (decorrido > (nfce ? std::chrono::seconds(kPrazoForaNFCe) : std::chrono::seconds(kPrazoForaNFe))) {
        // The extended limit is tested before the normal one, otherwise 501 could not be reached.
        // Both comparisons are strict: an NFC-e cancelled at exactly 30 minutes gets 135, at 40
        // minutes 155 and after more than 24 hours 501.
        r = {501, "Rejeicao: Prazo de cancelamento superior ao previsto na Legislacao"};
      } else if (decorrido > (nfce ? std::chrono::seconds(kPrazoNFCe) : std::chrono::seconds(kPrazoNFe))) {
        aceito = 155;
      }
    } else if (tp == "110110") {
      if (cancelada)
        r = {218, "Rejeicao: NF-e ja esta cancelada na base de dados da SEFAZ"};
      else if (repetido)
        r = {573, "Rejeicao: Duplicidade de Evento"};
    } else {
      r = {491, "Rejeicao: O tpEvento informado invalido"};
    }
    std::string nProt;
    // r is still empty when no check rejected the event; only then is a protocol number drawn from
    // the sequence.
    if (!r) {
      nProt = nfe_.NovoProtocolo(chave.substr(0, 2));
      r = {aceito, aceito == 155 ? "Cancelamento homologado fora de prazo" : "Evento registrado e vinculado a NF-e"};
    }
    const char* xEvento = tp == "110110"   ? "Carta de Correcao"
                          : tp == "110112" ? "Cancelamento por substituicao"
                                           : "Cancelamento";
    const std::string retEvento =
        std::string("<retEvento versao=\"1.00\"><infEvento") + (nProt.empty() ? "" : " Id=\"ID" + nProt + "\"") + ">" +
        Elemento("tpAmb", nfe_.ambiente_) + Elemento("verAplic", kVerAplic) + Elemento("cOrgao", cOrgao) +
        Elemento("cStat", std::to_string(r.cStat)) + Elemento("xMotivo", r.xMotivo) + Elemento("chNFe", chave) +
        Elemento("tpEvento", tp) + Elemento("xEvento", xEvento) + Elemento("nSeqEvento", seq) +
        Elemento("dhRegEvento", Brasilia(agora)) + (nProt.empty() ? std::string() : Elemento("nProt", nProt)) +
        "</infEvento></retEvento>";
    respostas.push_back(retEvento);
    // A rejected event has its answer in the reply but leaves no record, so it can be sent again.
    if (nProt.empty()) continue;
    registros.push_back({tp, seq, nProt});
    // Keeps the signed event together with its answer. The text being non-empty is what marks the
    // note as cancelled for later events and for the consultation.
    if (tp == "110111" || tp == "110112")
      nota->second.procEventoCancelamento =
          "<procEventoNFe versao=\"1.00\">" + SemDeclaracao(texto) + retEvento + "</procEventoNFe>";
  }
  // The switches touch the reply alone: by now the events are registered, and stay so even when no
  // retEvento is sent back.
  if (chaves_.semRetEvento) respostas.clear();
  if (chaves_.ordemInversa) std::reverse(respostas.begin(), respostas.end());
  std::string todas;
  for (const auto& r : respostas) todas += r;
  return lote("128", "Lote de Evento Processado", todas);
}

}  // namespace morvela::sefaz
