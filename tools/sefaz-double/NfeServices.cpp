/*
 * Plays the tax authority for six services: status, authorisation, receipt query, protocol
 * consultation, number voiding and events. A request enters through the handler set up in
 * RegistrarEm, which takes the lock, runs the service's method and saves the state before the
 * reply goes out. Autorizacao has ProtocoloDaNota judge each note and store the result; the
 * receipt query and the consultation later read what was stored, and voided ranges are checked
 * against used numbers in both directions. Requests are validated against their schema before
 * their content is acted on, and events are handed to eventos_.
 */
#include "sefaz-double/NfeServices.h"

#include <cstdio>
#include <ctime>
#include <optional>

#include "platform/dfe/SchemaValidator.h"
#include "platform/dfe/XmlSupport.h"
#include "sefaz-double/MessageParts.h"

namespace morvela::sefaz {
namespace {

// Now in Brasília time, as the authorities stamp their replies; `desvio` seconds ahead of this machine's clock.
std::string AgoraBrasilia(long desvio = 0) {
  // Three hours are taken off before formatting as UTC, so the time zone of the machine plays no
  // part and the fixed "-03:00" suffix holds.
  const std::time_t t = std::time(nullptr) + desvio - 3 * 3600;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S-03:00", &tm);
  return texto;
}

// Seconds since the epoch of "YYYY-MM-DDTHH:MM:SS±HH:MM"; nullopt when the text is not one.
std::optional<std::time_t> InstanteUtc(const std::string& texto) {
  int a, me, d, h, mi, se, oh, om;
  char sinal;
  // All nine fields must be read, sign included; a date without an offset gives fewer and is
  // refused.
  if (std::sscanf(texto.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%2d:%2d", &a, &me, &d, &h, &mi, &se, &sinal, &oh, &om) !=
          9 ||
      (sinal != '+' && sinal != '-'))
    return std::nullopt;
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0.
  tm.tm_year = a - 1900;
  tm.tm_mon = me - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = se;
  // For "-03:00" this is -10800 seconds, and subtracting it below adds three hours: 10:00:00-03:00
  // is 13:00:00 UTC.
  const long deslocamento = (oh * 3600L + om * 60L) * (sinal == '-' ? -1 : 1);
  return timegm(&tm) - deslocamento;
}

// Takes the last two digits of the year. It follows the machine's clock, not the shifted one.
std::string AnoCorrente2() { return AgoraBrasilia().substr(2, 2); }

// Pads but does not cut: 7 with width 3 gives "007", while 1234 with width 3 stays "1234".
std::string ZeroEsquerda(long valor, int largura) {
  std::string s = std::to_string(valor);
  return std::string(s.size() < static_cast<size_t>(largura) ? largura - s.size() : 0, '0') + s;
}

// Empty text gives 0, and text that is no number or does not fit an int gives -1, so a malformed
// field does not end the request with an exception.
int Inteiro(const std::string& s) {
  try {
    return s.empty() ? 0 : std::stoi(s);
  } catch (...) {
    return -1;
  }
}

// The 204/539 reason in the authority's form: homologation "...[chNFe:K][nProt:P][dhAut:D]"; production
// "...[chNFe:K][nRec:R][nProt:P][dhAut:D]", the key starting at character 38 and 75 respectively.
std::string MotivoDuplicidade(const std::string& ambiente, bool outraChave, const std::string& chave,
                              const std::string& nRec, const std::string& nProt, const std::string& dhAut) {
  // The exact length of the text matters, trailing space included. In homologation a 204 has 30
  // characters plus the 7 of "[chNFe:", so the key starts at 38; in production 67 plus 7 put it at
  // 75. Rewording a text moves the key.
  std::string texto;
  if (outraChave)
    texto = "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso ";
  else if (ambiente == "1")
    texto = "Rejeicao: Duplicidade de NF-e, NF-e ja autorizada na base da SEFAZ ";
  else
    texto = "Rejeicao: Duplicidade de NF-e ";
  texto += "[chNFe:" + chave + "]";
  if (ambiente == "1") texto += "[nRec:" + nRec + "]";
  return texto + "[nProt:" + nProt + "][dhAut:" + dhAut + "]";
}

}  // namespace

ServicosNFe::ServicosNFe(std::string pastaSchemas, const std::string& caConfiavel)
    : pastaSchemas_(std::move(pastaSchemas)), verificador_(caConfiavel) {
  cscs_["1"] = kCscTeste;
}

void ServicosNFe::RegistrarEm(SefazDuplo& duplo) {
  const auto registrar = [&](const char* caminho, const std::string& servico, const char* operacao, bool zip,
                             std::string (ServicosNFe::*tratar)(const PedidoServico&)) {
    // The stored handler outlives this call, so it copies tratar instead of referring to it. It
    // also keeps this, so the object must live as long as duplo can still serve requests.
    duplo.RegistrarServico(caminho,
                           {std::string(kWsdl) + servico, operacao, zip, [this, tratar](const PedidoServico& p) {
                              // One lock for all six services: their methods read and change the
                              // same maps and take no lock of their own. The state is saved while
                              // it is still held, so what is written matches the reply about to be
                              // returned.
                              std::lock_guard lock(atendimento_);
                              std::string resposta = (this->*tratar)(p);
                              GravarEstado();
                              return resposta;
                            }});
  };
  registrar(kStatusServico, "NFeStatusServico4", "nfeStatusServicoNF", false, &ServicosNFe::StatusServico);
  registrar(kAutorizacao, "NFeAutorizacao4", "nfeAutorizacaoLote", true, &ServicosNFe::Autorizacao);
  registrar(kRetAutorizacao, "NFeRetAutorizacao4", "nfeRetAutorizacaoLote", false, &ServicosNFe::RetAutorizacao);
  registrar(kConsultaProtocolo, "NFeConsultaProtocolo4", "nfeConsultaNF", false, &ServicosNFe::ConsultaProtocolo);
  registrar(kInutilizacao, "NFeInutilizacao4", "nfeInutilizacaoNF", false, &ServicosNFe::Inutilizacao);
  registrar(kRecepcaoEvento, "NFeRecepcaoEvento4", "nfeRecepcaoEvento", false, &ServicosNFe::RecepcaoEvento);
}

// Forgets notes, numbers, batches, blocks and events, but leaves sequencia_ running, so receipts
// and protocols issued afterwards do not repeat earlier ones. The switches in chaves_ and the
// entries of cscs_ stay too.
void ServicosNFe::Limpar() {
  autorizadas_.clear();
  denegadas_.clear();
  numeros_.clear();
  lotes_.clear();
  inutilizadas_.clear();
  rejeitadas_.clear();
  bloqueados_.clear();
  consultasRecibo_ = 0;
  eventos_.Limpar();
}

// Fifteen digits: state, a fixed 1 and the sequence. State 43 with sequence 8 gives
// "431000000000008".
std::string ServicosNFe::NovoRecibo(const std::string& cUF) {
  return ZeroEsquerda(Inteiro(cUF), 2) + "1" + ZeroEsquerda(++sequencia_, 12);
}

// Fifteen digits as well: a fixed 1, state, two-digit year and ten of sequence. The counter is
// shared with the receipts, so gaps between consecutive protocols are normal.
std::string ServicosNFe::NovoProtocolo(const std::string& cUF) {
  return "1" + ZeroEsquerda(Inteiro(cUF), 2) + AnoCorrente2() + ZeroEsquerda(++sequencia_, 10);
}

// Looks only at voided ranges, both ends included; numbers taken by notes are kept in numeros_.
bool ServicosNFe::NumeroUsado(const std::string& emitente, int mod, int serie, int numero) const {
  for (const auto& f : inutilizadas_)
    if (f.emitente == emitente && f.mod == mod && f.serie == serie && numero >= f.inicio && numero <= f.fim)
      return true;
  return false;
}

std::string ServicosNFe::StatusServico(const PedidoServico& pedido) {
  std::string msg, erro;
  const bool valido = dfe::ValidarContraSchema(pedido.documento, Schema("consStatServ_v4.00.xsd"), msg);
  dfe::XmlDocPtr doc = dfe::LerXml(pedido.documento, erro);
  xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  // The state is echoed only from a valid request; otherwise the reply falls back to 43.
  const std::string cUF = valido ? Texto(raiz, "cUF") : "43";
  std::string cStat = "107", xMotivo = "Servico em Operacao";
  if (!valido) {
    cStat = "215";
    xMotivo = "Rejeicao: Falha no schema XML";
  } else if (Texto(raiz, "tpAmb") != ambiente_) {
    cStat = "252";
    xMotivo = "Rejeicao: Ambiente informado diverge do Ambiente de recebimento";
  }
  return std::string("<retConsStatServ xmlns=\"") + kNs + "\" versao=\"4.00\">" + Elemento("tpAmb", ambiente_) +
         Elemento("verAplic", kVerAplic) + Elemento("cStat", cStat) + Elemento("xMotivo", xMotivo) +
         Elemento("cUF", cUF) + Elemento("dhRecbto", AgoraBrasilia(chaves_.desvioRelogioSegundos.value_or(0))) +
         (cStat == "107" ? Elemento("tMed", "1") : std::string()) + "</retConsStatServ>";
}

std::string ServicosNFe::Autorizacao(const PedidoServico& pedido) {
  std::string msg, erro;
  const bool valido = dfe::ValidarContraSchema(pedido.documento, Schema("enviNFe_v4.00.xsd"), msg);
  dfe::XmlDocPtr doc = dfe::LerXml(pedido.documento, erro);
  xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  const auto notas = dfe::ElementosPorNome(raiz, "NFe");
  std::string cUF = notas.empty() ? std::string() : Texto(notas.front(), "cUF");
  if (cUF.empty()) cUF = "43";
  // Shared by all the outcomes, so rejections and acceptances have the same header and differ only
  // in code, reason and trailing content.
  const auto lote = [&](const char* cStat, const std::string& xMotivo, const std::string& conteudo) {
    return std::string("<retEnviNFe xmlns=\"") + kNs + "\" versao=\"4.00\">" + Elemento("tpAmb", ambiente_) +
           Elemento("verAplic", kVerAplic) + Elemento("cStat", cStat) + Elemento("xMotivo", xMotivo) +
           Elemento("cUF", cUF) + Elemento("dhRecbto", AgoraBrasilia(chaves_.desvioRelogioSegundos.value_or(0))) +
           conteudo + "</retEnviNFe>";
  };
  if (!valido) return lote("225", "Rejeicao: Falha no Schema XML do lote de NFe", "");
  const bool sincrono = Texto(raiz, "indSinc") == "1";
  if (sincrono && notas.size() > 1)
    return lote("452", "Rejeicao: Solicitada resposta sincrona para Lote com mais de uma NF-e (indSinc=1)", "");

  // Drawn for synchronous requests too: the number is stored with the note and appears as nRec in
  // a later production 204.
  const std::string nRec = NovoRecibo(cUF);
  // With sincronoComo103 set, even a synchronous request goes on to the queue below and gets a
  // receipt instead of its protocol.
  if (sincrono && !chaves_.sincronoComo103) return lote("104", "Lote processado", ProtocoloDaNota(notas.front(), nRec));

  // Received for later processing: the protocols wait for the receipt query.
  Lote& l = lotes_[nRec];
  l.cUF = cUF;
  // The notes are judged now, not at the receipt query. They already count as authorised, or their
  // numbers as taken, while the query still answers 105.
  for (xmlNodePtr nfe : notas) l.protocolos.push_back(ProtocoloDaNota(nfe, nRec));
  return lote("103", "Lote recebido com sucesso",
              "<infRec>" + Elemento("nRec", nRec) + Elemento("tMed", "1") + "</infRec>");
}

// Judges one note and returns its protNFe. The checks run in a fixed order and the first failure
// decides the code, so moving one changes the answer for a note with several faults. Only an
// authorised or denied note receives a protocol number and is stored.
std::string ServicosNFe::ProtocoloDaNota(xmlNodePtr nfe, const std::string& nRec) {
  const std::string nota = ComoDocumento(nfe);
  xmlNodePtr inf = Grupo(nfe, "infNFe");
  const std::string id = inf ? dfe::Atributo(inf, "Id") : std::string();
  // Drops the three-letter prefix of the Id, leaving the access key.
  const std::string chave = id.size() > 3 ? id.substr(3) : id;
  std::string digVal = Texto(nfe, "DigestValue");
  const std::string recebimento = AgoraBrasilia(chaves_.desvioRelogioSegundos.value_or(0));
  xmlNodePtr ide = Grupo(nfe, "ide");
  const std::string emitente = Texto(Grupo(nfe, "emit"), "CNPJ");
  const int mod = Inteiro(Texto(ide, "mod")), serie = Inteiro(Texto(ide, "serie")), nNF = Inteiro(Texto(ide, "nNF"));
  // Identifies a number by emitter, model, series and number, whatever the access key. Passing
  // through int removes leading zeros, so series "001" and "1" are the same. Inutilizacao splits
  // this text at the bars, so the order of the parts must be kept.
  const std::string numero =
      emitente + "|" + std::to_string(mod) + "|" + std::to_string(serie) + "|" + std::to_string(nNF);

  const Rejeicao bloqueio{656, "Rejeicao: Consumo Indevido (Deve ser aguardado 1 hora para efetuar nova tentativa)"};
  // Empty means no rejection so far. The Conferir calls below assign and test r in one step: an
  // empty result lets the chain go on, and a filled one ends it, which is why their bodies are
  // empty.
  Rejeicao r;
  std::string motivo, cnpjCertificado;
  const auto assinatura = verificador_.Verificar(nota, motivo, &cnpjCertificado);
  const auto bloqueado = bloqueados_.find(emitente);
  // A block that has run its time is removed before the test below looks for it. The steady clock
  // keeps the wait independent of changes to the system time.
  if (bloqueado != bloqueados_.end() && std::chrono::steady_clock::now() - bloqueado->second >= kDuracaoBloqueio)
    bloqueados_.erase(bloqueado);
  if (chaves_.bloqueioRejeicaoRepetida && bloqueados_.contains(emitente)) {
    r = bloqueio;
  } else if (assinatura == ResultadoAssinatura::CertificadoForaDaValidade) {
    r = {291, "Rejeicao: Certificado Assinatura Data Validade"};
  } else if (assinatura != ResultadoAssinatura::Valida) {
    r = {297, "Rejeicao: Assinatura difere do calculado"};
  } else if (Texto(ide, "tpAmb") != ambiente_) {
    r = {252, "Rejeicao: Ambiente informado diverge do Ambiente de recebimento"};
  } else if ((r = ConferirChave(nfe))) {
  } else if ((r = ConferirEmitente(nfe, cnpjCertificado))) {
  } else if ((r = ConferirQrCode(nfe, cscs_))) {
  } else if ((r = ConferirTotais(nfe))) {
  } else if ((r = ConferirNcm(nfe, chaves_.ncmsInexistentes))) {
  } else if ((r = ConferirPagamentos(nfe))) {
  } else if ((r = ConferirHorario(Texto(ide, "dhEmi"), Texto(ide, "tpEmis")))) {
  } else if (NumeroUsado(emitente, mod, serie, nNF)) {
    r = {206, "Rejeicao: NF-e ja esta inutilizada na Base de dados da SEFAZ"};
  } else if (auto a = autorizadas_.find(chave); a != autorizadas_.end()) {
    // The same key is tested before the same number: a note sent again matches both, and must get
    // 204 with its own protocol rather than 539.
    r = {204, MotivoDuplicidade(ambiente_, false, chave, a->second.nRec, a->second.nProt, a->second.dhRecbto)};
  } else if (denegadas_.contains(chave)) {
    r = {205, "Rejeicao: NF-e esta denegada na base de dados da SEFAZ"};
  } else if (auto n = numeros_.find(numero); n != numeros_.end()) {
    const auto d = denegadas_.find(n->second);
    // A number enters numeros_ together with its note in one of the two maps, so a key that is not
    // among the denied ones is found among the authorised.
    const Autorizada& outra = d != denegadas_.end() ? d->second : autorizadas_[n->second];
    r = {539, MotivoDuplicidade(ambiente_, true, n->second, outra.nRec, outra.nProt, outra.dhRecbto)};
  }

  // Duplicates and the block itself are not remembered as rejections, so resending an authorised
  // note does not lead to a block.
  if (r && r.cStat != 204 && r.cStat != 205 && r.cStat != 539 && r.cStat != 656) {
    const auto antes = rejeitadas_.find(chave);
    // The same key failing twice in a row with the same code turns the second answer into 656 and
    // blocks the emitter for kDuracaoBloqueio. For example 297 then 297 gives 656, while 297 then
    // 252 gives 252 and remembers that instead.
    if (chaves_.bloqueioRejeicaoRepetida && antes != rejeitadas_.end() && antes->second == r.cStat) {
      r = bloqueio;
      bloqueados_[emitente] = std::chrono::steady_clock::now();
    } else {
      rejeitadas_[chave] = r.cStat;
    }
  }

  std::string nProt;
  bool denegada = false;
  if (!r) {
    nProt = NovoProtocolo(Texto(ide, "cUF"));
    xmlNodePtr dest = Grupo(nfe, "dest");
    const std::string destinatario = Texto(dest, "CPF").empty() ? Texto(dest, "CNPJ") : Texto(dest, "CPF");
    // A denial is not a rejection: the note keeps the protocol number drawn above and is stored,
    // and its number is used up.
    denegada = !destinatario.empty() && chaves_.destinatariosIrregulares.contains(destinatario);
    r = denegada ? Rejeicao{302, "Uso Denegado: Irregularidade fiscal do destinatario"}
                 : Rejeicao{100, "Autorizado o uso da NF-e"};
  }
  // Done before the protocol is built, so the replaced digest is stored as well and comes back in
  // later queries.
  if (chaves_.digValDiferente && !digVal.empty()) digVal = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  const std::string protocolo =
      std::string("<protNFe versao=\"4.00\"><infProt>") + Elemento("tpAmb", ambiente_) +
      Elemento("verAplic", kVerAplic) + Elemento("chNFe", chave) + Elemento("dhRecbto", recebimento) +
      (nProt.empty() ? std::string() : Elemento("nProt", nProt)) +
      (digVal.empty() ? std::string() : Elemento("digVal", digVal)) + Elemento("cStat", std::to_string(r.cStat)) +
      Elemento("xMotivo", r.xMotivo) + "</infProt></protNFe>";
  // The last field starts empty, meaning not cancelled; ServicosEvento fills it when a
  // cancellation is accepted.
  if (!nProt.empty()) {
    (denegada ? denegadas_ : autorizadas_)[chave] = {nProt, nRec, digVal, recebimento, protocolo, {}};
    numeros_[numero] = chave;
  }
  return protocolo;
}

// The authority's clock against the note's emission time: 703 ahead of it, 704 an online note emitted too long
// before (an offline note is sent later by its nature).
Rejeicao ServicosNFe::ConferirHorario(const std::string& dhEmi, const std::string& tpEmis) const {
  const auto emitida = InstanteUtc(dhEmi);
  // The check runs only when a clock shift is set, and a shift of 0 counts as set. A date that
  // cannot be read passes here.
  if (!emitida || !chaves_.desvioRelogioSegundos) return {};
  const std::time_t agora = std::time(nullptr) + *chaves_.desvioRelogioSegundos;
  // The tolerance applies on both sides and is inclusive: a note exactly that far ahead or behind
  // is still accepted.
  if (*emitida > agora + kToleranciaRelogioSegundos)
    return {703, "Rejeicao: Data-Hora de Emissao posterior ao horario de recebimento"};
  if (tpEmis == "1" && *emitida < agora - kToleranciaRelogioSegundos)
    return {704, "Rejeicao: NFC-e com Data-Hora de emissao atrasada"};
  return {};
}

std::string ServicosNFe::RetAutorizacao(const PedidoServico& pedido) {
  // Counts calls before any check, so invalid queries and unknown receipts are included.
  ++consultasRecibo_;
  std::string msg, erro;
  const bool valido = dfe::ValidarContraSchema(pedido.documento, Schema("consReciNFe_v4.00.xsd"), msg);
  dfe::XmlDocPtr doc = dfe::LerXml(pedido.documento, erro);
  xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  const std::string nRec = Texto(raiz, "nRec");
  // Looked up before validation because the state in the reply comes from the batch; when there is
  // none, 43 is used.
  const auto it = lotes_.find(nRec);
  const std::string cUF = it != lotes_.end() ? it->second.cUF : std::string("43");
  const auto resposta = [&](const char* cStat, const std::string& xMotivo, const std::string& protocolos) {
    return std::string("<retConsReciNFe xmlns=\"") + kNs + "\" versao=\"4.00\">" + Elemento("tpAmb", ambiente_) +
           Elemento("verAplic", kVerAplic) + Elemento("nRec", valido ? nRec : std::string("000000000000000")) +
           Elemento("cStat", cStat) + Elemento("xMotivo", xMotivo) + Elemento("cUF", cUF) +
           Elemento("dhRecbto", AgoraBrasilia(chaves_.desvioRelogioSegundos.value_or(0))) + protocolos +
           "</retConsReciNFe>";
  };
  if (!valido) return resposta("215", "Rejeicao: Falha no schema XML", "");
  if (Texto(raiz, "tpAmb") != ambiente_)
    return resposta("252", "Rejeicao: Ambiente informado diverge do Ambiente de recebimento", "");
  if (it == lotes_.end()) return resposta("106", "Rejeicao: Lote nao localizado", "");
  // The old count is compared and then raised: with respostas105 at 2, the first two queries get
  // 105 and the third gets 104. Queries refused above do not use up any of them.
  if (it->second.consultas++ < chaves_.respostas105) return resposta("105", "Lote em processamento", "");
  std::string protocolos;
  // Protocols come in the order of the notes in the batch. The batch is kept, so a further query
  // returns the same answer.
  for (const auto& p : it->second.protocolos) protocolos += p;
  return resposta("104", "Lote processado", protocolos);
}

std::string ServicosNFe::ConsultaProtocolo(const PedidoServico& pedido) {
  std::string msg, erro;
  const bool valido = dfe::ValidarContraSchema(pedido.documento, Schema("consSitNFe_v4.00.xsd"), msg);
  dfe::XmlDocPtr doc = dfe::LerXml(pedido.documento, erro);
  xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  const std::string chave = Texto(raiz, "chNFe");
  // The first two digits of an access key are the state.
  const std::string cUF = chave.size() >= 2 ? chave.substr(0, 2) : std::string("43");
  const auto resposta = [&](const char* cStat, const std::string& xMotivo, const std::string& conteudo) {
    return std::string("<retConsSitNFe xmlns=\"") + kNs + "\" versao=\"4.00\">" + Elemento("tpAmb", ambiente_) +
           Elemento("verAplic", kVerAplic) + Elemento("cStat", cStat) + Elemento("xMotivo", xMotivo) +
           Elemento("cUF", cUF) + Elemento("dhRecbto", AgoraBrasilia(chaves_.desvioRelogioSegundos.value_or(0))) +
           (valido ? Elemento("chNFe", chave) : std::string()) + conteudo + "</retConsSitNFe>";
  };
  if (!valido) return resposta("215", "Rejeicao: Falha no schema XML", "");
  if (Texto(raiz, "tpAmb") != ambiente_)
    return resposta("252", "Rejeicao: Ambiente informado diverge do Ambiente de recebimento", "");
  // A note is stored either as denied or as authorised. The denial returns the protocol kept at
  // reception, so number and time match the first answer.
  if (const auto d = denegadas_.find(chave); d != denegadas_.end())
    return resposta("302", "Uso Denegado: Irregularidade fiscal do destinatario", d->second.protocolo);
  const auto it = autorizadas_.find(chave);
  if (it == autorizadas_.end()) return resposta("217", "Rejeicao: NF-e nao consta na base de dados da SEFAZ", "");
  // A cancelled note returns both its original protocol and the event that cancelled it.
  if (!it->second.procEventoCancelamento.empty())
    return resposta("101", "Cancelamento de NF-e homologado", it->second.protocolo + it->second.procEventoCancelamento);
  return resposta("100", "Autorizado o uso da NF-e", it->second.protocolo);
}

// Voids a range of numbers for one emitter, model and series. The signature, the environment and
// the certificate's owner are settled first, then conflicts with earlier ranges and used numbers;
// nothing is stored unless all pass.
std::string ServicosNFe::Inutilizacao(const PedidoServico& pedido) {
  std::string msg, erro;
  const bool valido = dfe::ValidarContraSchema(pedido.documento, Schema("inutNFe_v4.00.xsd"), msg);
  dfe::XmlDocPtr doc = dfe::LerXml(pedido.documento, erro);
  xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  xmlNodePtr inf = Grupo(raiz, "infInut");
  const std::string cUF = valido ? Texto(inf, "cUF") : std::string("43");
  const std::string emitente = Texto(inf, "CNPJ").empty() ? Texto(inf, "CPF") : Texto(inf, "CNPJ");
  const int mod = Inteiro(Texto(inf, "mod")), serie = Inteiro(Texto(inf, "serie"));
  const int inicio = Inteiro(Texto(inf, "nNFIni")), fim = Inteiro(Texto(inf, "nNFFin"));
  const auto resposta = [&](const char* cStat, const std::string& xMotivo, const std::string& nProt) {
    std::string campos;
    // The request's fields are echoed only when it passed the schema, CPF or CNPJ according to
    // which one it carried.
    if (valido) {
      campos = Elemento("ano", Texto(inf, "ano")) +
               (Texto(inf, "CNPJ").empty() ? Elemento("CPF", emitente) : Elemento("CNPJ", emitente)) +
               Elemento("mod", Texto(inf, "mod")) + Elemento("serie", Texto(inf, "serie")) +
               Elemento("nNFIni", Texto(inf, "nNFIni")) + Elemento("nNFFin", Texto(inf, "nNFFin"));
    }
    return std::string("<retInutNFe xmlns=\"") + kNs + "\" versao=\"4.00\"><infInut" +
           (nProt.empty() ? std::string() : " Id=\"ID" + nProt + "\"") + ">" + Elemento("tpAmb", ambiente_) +
           Elemento("verAplic", kVerAplic) + Elemento("cStat", cStat) + Elemento("xMotivo", xMotivo) +
           Elemento("cUF", cUF) + campos +
           Elemento("dhRecbto", AgoraBrasilia(chaves_.desvioRelogioSegundos.value_or(0))) +
           (nProt.empty() ? std::string() : Elemento("nProt", nProt)) + "</infInut></retInutNFe>";
  };
  if (!valido) return resposta("215", "Rejeicao: Falha no schema XML", "");
  std::string motivo, cnpjCertificado;
  const auto assinatura = verificador_.Verificar(pedido.documento, motivo, &cnpjCertificado);
  if (assinatura == ResultadoAssinatura::CertificadoForaDaValidade)
    return resposta("291", "Rejeicao: Certificado Assinatura Data Validade", "");
  if (assinatura != ResultadoAssinatura::Valida) return resposta("297", "Rejeicao: Assinatura difere do calculado", "");
  if (Texto(inf, "tpAmb") != ambiente_)
    return resposta("252", "Rejeicao: Ambiente informado diverge do Ambiente de recebimento", "");
  // The first eight digits of a CNPJ are common to the branches of a company, so a certificate of
  // one branch serves another. An emitter with a CPF has 11 digits and is not compared.
  if (emitente.size() == 14 && (cnpjCertificado.size() < 8 || emitente.compare(0, 8, cnpjCertificado, 0, 8) != 0))
    return resposta("213", "Rejeicao: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital", "");
  // Two ranges overlap when each starts no later than the other ends: a request for 20 to 30 meets
  // a stored 10 to 20 at number 20 and is refused.
  for (const auto& f : inutilizadas_)
    if (f.emitente == emitente && f.mod == mod && f.serie == serie && inicio <= f.fim && fim >= f.inicio)
      return resposta("563", "Rejeicao: Ja existe pedido de Inutilizacao com a mesma faixa de inutilizacao", "");
  for (const auto& [numero, chave] : numeros_) {
    (void)chave;
    // Cuts the text built in ProtocoloDaNota: in "E|65|1|7" the bars separate emitter, model 65,
    // series 1 and number 7. Numbers of denied notes are in the map too and also prevent voiding.
    const auto p1 = numero.find('|'), p2 = numero.find('|', p1 + 1), p3 = numero.find('|', p2 + 1);
    const int n = Inteiro(numero.substr(p3 + 1));
    if (numero.substr(0, p1) == emitente && Inteiro(numero.substr(p1 + 1, p2 - p1 - 1)) == mod &&
        Inteiro(numero.substr(p2 + 1, p3 - p2 - 1)) == serie && n >= inicio && n <= fim)
      return resposta("241", "Rejeicao: Um numero da faixa ja foi utilizado", "");
  }
  // From here on NumeroUsado finds the range, and a note with one of its numbers gets 206.
  inutilizadas_.push_back({emitente, mod, serie, inicio, fim});
  return resposta("102", "Inutilizacao de numero homologado", NovoProtocolo(cUF));
}

// Runs under the lock taken by the handler, which covers the changes eventos_ makes to the
// authorised notes.
std::string ServicosNFe::RecepcaoEvento(const PedidoServico& pedido) { return eventos_.Recepcao(pedido); }

}  // namespace morvela::sefaz
