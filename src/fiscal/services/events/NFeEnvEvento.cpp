/*
 * Sends a batch of events and hands each one the authority's answer. From the first event,
 * DefinirURL fixes the environment, layout and schema version that DefinirDadosMsg and the schema
 * checks then use, so it has to run before them. DefinirDadosMsg writes a working copy, signs each
 * evento apart, joins the signed texts into the request and validates it. TratarResposta needs
 * those signed texts and the ids copied back, since it joins them with the replies into the
 * procEventoNFe. fEventosAssinados runs parallel to the batch, so events must not be added,
 * removed or reordered between building and answering.
 */
#include "fiscal/services/events/NFeEnvEvento.h"
#include "fiscal/services/XmlDeclaracao.h"

#include <cstdio>
#include <filesystem>

#include <libxml/tree.h>

#include "fiscal/document/AccessKey.h"
#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/services/PdkNFeExceptions.h"
#include "fiscal/services/webservices/MensagemXml.h"
#include "platform/dfe/XmlSupport.h"
#include "platform/xml/XmlDocument.h"

namespace morvela::fiscal {
using TE = TPdkTipoEvento;

namespace {

// Stem of the envelope schema that types the detail of an event type, empty when the layout has none.
const char* StemMensagemDoTipo(TE t) {
  // The result is never null; callers test its first character, and an empty stem leads
  // SchemaDaMensagem to the generic schema of the layout.
  switch (t) {
    case TE::teCancelamento: return "envEventoCancNFe";
    case TE::teCancSubst: return "envEventoCancSubst";
    case TE::teCCe: return "envCCe";
    case TE::teManifDestConfirmacao:
    case TE::teManifDestCiencia:
    case TE::teManifDestDesconhecimento:
    case TE::teManifDestOperNaoRealizada: return "envConfRecebto";
    case TE::teEPECNFe: return "envEPEC";
    default: return "";
  }
}

// What the service copies of an event into its working batch, by type.
void CopiarDetalhe(const TDetEvento& de, TDetEvento& para, TE t) {
  para.cOrgaoAutor = de.cOrgaoAutor;
  para.tpAutor = de.tpAutor;
  para.verAplic = de.verAplic;
  switch (t) {
    case TE::teCCe:
      para.xCorrecao = de.xCorrecao;
      para.SetxCondUso(de.xCondUso());
      break;
    case TE::teCancelamento:
      para.nProt = de.nProt;
      para.xJust = de.xJust;
      break;
    case TE::teManifDestOperNaoRealizada: para.xJust = de.xJust; break;
    case TE::teEPECNFe:
      para.dhEmi = de.dhEmi;
      para.tpNF = de.tpNF;
      para.IE = de.IE;
      para.dest = de.dest;
      para.vNF = de.vNF;
      para.vICMS = de.vICMS;
      para.vST = de.vST;
      break;
    case TE::tePedProrrog1:
    case TE::tePedProrrog2:
      para.nProt = de.nProt;
      para.itemPedido = de.itemPedido;
      break;
    case TE::teCanPedProrrog1:
    case TE::teCanPedProrrog2:
      para.idPedidoCancelado = de.idPedidoCancelado;
      para.nProt = de.nProt;
      break;
    case TE::teCancSubst:
      para.nProt = de.nProt;
      para.xJust = de.xJust;
      para.chNFeRef = de.chNFeRef;
      break;
    case TE::teComprEntregaNFe:
      para.dhEntrega = de.dhEntrega;
      para.nDoc = de.nDoc;
      para.xNome = de.xNome;
      para.latGPS = de.latGPS;
      para.longGPS = de.longGPS;
      para.hashComprovante = de.hashComprovante;
      para.dhHashComprovante = de.dhHashComprovante;
      break;
    case TE::teCancComprEntregaNFe:
    case TE::teCancInsucessoEntregaNFe:
    case TE::teCancConcFinanceira: para.nProtEvento = de.nProtEvento; break;
    case TE::teAtorInteressadoNFe:
      para.autXML = de.autXML;
      para.tpAutorizacao = de.tpAutorizacao;
      para.SetxCondUso(de.xCondUso());
      break;
    case TE::teInsucessoEntregaNFe:
      para.dhTentativaEntrega = de.dhTentativaEntrega;
      para.nTentativa = de.nTentativa;
      para.tpMotivo = de.tpMotivo;
      para.xJustMotivo = de.xJustMotivo;
      para.latGPS = de.latGPS;
      para.longGPS = de.longGPS;
      para.hashTentativaEntrega = de.hashTentativaEntrega;
      para.dhHashTentativaEntrega = de.dhHashTentativaEntrega;
      para.UF = de.UF;
      break;
    case TE::teConcFinanceira: para.detPag = de.detPag; break;
    case TE::teCancGenerico:
      para.tpEventoAut = de.tpEventoAut;
      para.nProtEvento = de.nProtEvento;
      break;
    case TE::teImporALCZFM: para.gConsumoZFM = de.gConsumoZFM; break;
    case TE::tePerecPerdaRouboFurtoTranspContratFornec: para.gPerecimentoForn = de.gPerecimentoForn; break;
    case TE::teFornecNaoRealizPagAntec: para.gItemNaoFornecido = de.gItemNaoFornecido; break;
    case TE::teSolicApropCredPres: para.gCredPres = de.gCredPres; break;
    case TE::tePerecPerdaRouboFurtoTranspContratAqu: para.gPerecimento = de.gPerecimento; break;
    case TE::teImobilizacaoItem: para.gImobilizacao = de.gImobilizacao; break;
    case TE::teSolicApropCredCombustivel: para.gConsumoComb = de.gConsumoComb; break;
    case TE::teSolicApropCredBensServicos: para.gCredito = de.gCredito; break;
    case TE::teAceiteDebitoApuracaoNotaCredito:
    case TE::teManifPedTransfCredIBSSucessao:
    case TE::teManifPedTransfCredCBSSucessao: para.indAceitacao = de.indAceitacao; break;
    case TE::teAtualizacaoDataPrevisaoEntrega: para.dPrevEntrega = de.dPrevEntrega; break;
    // Types without a case keep only the three fields copied at the top. That is enough for
    // tePagIntegLibCredPresAdq, whose writer puts a constant; a new type with data of its own
    // needs a case, or the data is missing from the signed XML.
    default: break;
  }
}

// An XML declaration may stand only at the very start of a document, so it has to go before the
// signed evento is placed inside envEvento or procEventoNFe. Only that prefix is cut; the signed
// text after it stays as it is.
std::string SemDeclaracaoDoAssinado(const std::string& texto) { return texto.substr(dfe::DeclaracaoXml(texto).size()); }

// The content of an element (everything between its start and end tags) in the writer's document.
std::string ConteudoDoElemento(const TPdkXmlDocument& doc, const TPdkXmlNode* no) {
  std::string texto;
  for (const TPdkXmlNode* c = no->children; c; c = c->next) texto += doc.Xml(c);
  return texto;
}

// A null parent gives null, which lets calls be nested: a missing infEvento makes the search for
// detEvento return null too. Only direct child elements count, and the first match wins.
const TPdkXmlNode* FilhoChamado(const TPdkXmlNode* pai, const char* nome) {
  for (const TPdkXmlNode* c = pai ? pai->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, reinterpret_cast<const xmlChar*>(nome))) return c;
  return nullptr;
}

// The envEvento of the batch `W` wrote (its root, version and idLote) holding the signed `eventos` as they were
// signed.
std::string LoteDeEventos(const TEventoNFe& W, const std::vector<const std::string*>& eventos) {
  MensagemXml m;
  TPdkXmlNode* raiz = m.Raiz("envEvento", kNamespaceNFe, W.Versao);
  // idLote comes from the document W wrote, so the partial batches of the schema check bear the
  // same value as the request; without that element it is left out.
  if (const TPdkXmlNode* idLote = FilhoChamado(W.Document.Root(), "idLote"))
    m.Elemento(raiz, "idLote", xml::TextoLiberado(xmlNodeGetContent(idLote)));
  for (const std::string* evento : eventos) MensagemXml::Trecho(raiz, *evento);
  return m.Texto();
}

}  // namespace

// Keeps a reference to the component's batch, which must outlive the service. Clear is called
// because it creates fEventoRetorno, which other methods dereference without a test.
TNFeEnvEvento::TNFeEnvEvento(IDonoServicos& dono, TEventoNFe& evento) : TNFeWebService(dono), fEvento(evento) {
  Clear();
}

// Brings the service back to the state before a send; idLote stays as the caller set it. fTpAmb
// holds the configured environment only until DefinirURL takes the first event's. The old reply
// object is destroyed, so a reference obtained from EventoRetorno() does not survive this call.
void TNFeEnvEvento::Clear() {
  TNFeWebService::Clear();
  fStatus = TStatusPdkNFe::stNFeEvento;
  fLayout = TLayOut::LayNFeEvento;
  fArqEnv = "ped-eve";
  fArqResp = "eve";
  fcStat = 0;
  fxMotivo.clear();
  fCNPJAutor.clear();
  fIEAutor.clear();
  fTpAmb = fConfiguracoes.WebServices().Ambiente();
  fEventoRetorno = std::make_unique<TRetEventoNFe>();
  fEventosAssinados.clear();
}

// The first event decides address, environment and layout for the whole batch, so events that need
// different services do not belong in one batch.
void TNFeEnvEvento::DefinirURL() {
  fLayout = TLayOut::LayNFeEvento;
  const double versao = VersaoDFToDbl(fConfiguracoes.Geral().VersaoDF());
  if (fEvento.Evento.Count() == 0) LevantarErro("ERRO: Nenhum Evento adicionado ao Lote");
  const TInfEvento& primeiro = fEvento.Evento.Items(0).InfEvento;
  fCNPJAutor = primeiro.CNPJ;
  fTpAmb = primeiro.tpAmb;
  fIEAutor = primeiro.detEvento.IE;
  const std::string modelo = ModeloDFToPrefixo(ModeloDaChave(primeiro.chNFe));
  std::string uf;
  switch (fConfiguracoes.Geral().FormaEmissao()) {
    case TPdkTipoEmissao::teSVCAN: uf = "SVC-AN"; break;
    case TPdkTipoEmissao::teSVCRS: uf = "SVC-RS"; break;
    default: uf = CodigoUFToSigla(ExtrairUFChaveAcesso(primeiro.chNFe)); break;
  }
  const TE t = primeiro.tpEvento;
  const bool nfce = fConfiguracoes.Geral().ModeloDF() == TdfModeloDF::moNFCe;
  // For UF code 35 with the NFC-e model an EPEC gets its own layout and keeps the uf found above;
  // the tests in the else branch would turn it into AN.
  if (t == TE::teEPECNFe && fConfiguracoes.WebServices().UFCodigo() == 35 && nfce) {
    fLayout = TLayOut::LayNFCeEPEC;
  } else {
    // Later tests override earlier ones, so their order counts. teManifDestCiencia is not in this
    // list and ends at AN; teInsucessoEntregaNFe gets AN first and then SVRS with the ordinary
    // event layout; teCCe keeps the uf of the switch.
    if (t != TE::teCCe && t != TE::teCancelamento && t != TE::tePedProrrog1 && t != TE::tePedProrrog2 &&
        t != TE::teCanPedProrrog1 && t != TE::teCanPedProrrog2 && t != TE::teCancSubst) {
      fLayout = TLayOut::LayNFeEventoAN;
      uf = "AN";
    }
    if (t == TE::teInsucessoEntregaNFe || t == TE::teCancInsucessoEntregaNFe || EhEventoReforma(t)) {
      fLayout = TLayOut::LayNFeEvento;
      uf = "SVRS";
    } else if (t == TE::teConcFinanceira || t == TE::teCancConcFinanceira) {
      fLayout = TLayOut::LayNFeEvento;
      uf = nfce ? CodigoUFToSigla(ExtrairUFChaveAcesso(primeiro.chNFe)) : "SVRS";
    }
  }
  LerEndpoint(modelo, uf, versao, fTpAmb);
  // The event schemas carry their own version: the one of the type's envelope schema the folder holds.
  if (const char* stem = StemMensagemDoTipo(t); *stem) {
    double v = versao;
    // `v` goes in as the wanted version and is read after the call as the one found. A hit is
    // stored with two decimals, 1 becoming 1.00, and that text reaches the versao attributes and
    // the later schema checks; without a hit fVersaoServico is left alone.
    if (!fDono.LocalizarArquivoSchema(stem, v).empty() && v > 0) {
      char texto[16];
      std::snprintf(texto, sizeof texto, "%.2f", v);
      fVersaoServico = texto;
    }
  }
}

void TNFeEnvEvento::DefinirServicoEAction() {
  const TdfVersaoDF v = fConfiguracoes.Geral().VersaoDF();
  if (v == TdfVersaoDF::ve200 || v == TdfVersaoDF::ve300 || v == TdfVersaoDF::ve310) {
    fServico = PrefixoServico() + "RecepcaoEvento";
    fSoapAction = fServico;
    return;
  }
  DefinirServicoEAction40("NFeRecepcaoEvento4", "nfeRecepcaoEvento");
}

std::string TNFeEnvEvento::SchemaDaMensagem(TE tipo, bool& tipado) {
  double v = std::strtod(fVersaoServico.c_str(), nullptr);
  tipado = false;
  if (const char* stem = StemMensagemDoTipo(tipo); *stem) {
    const std::string arquivo = fDono.LocalizarArquivoSchema(stem, v);
    if (!arquivo.empty()) {
      tipado = true;
      return arquivo;
    }
  }
  // The first lookup may have changed `v`, so it is set again before the generic search. That
  // search depends on fLayout, and thus on the batch's first event, not on `tipo`.
  v = std::strtod(fVersaoServico.c_str(), nullptr);
  return fDono.LocalizarArquivoSchema(SchemaNFeToStr(LayOutToSchema(fLayout)), v);
}

// Works in a fixed order: copy, write, sign, join, check, copy the ids back. The component's own
// events are not changed until the checks have passed, since ConferirSchemas throws before the
// last loop.
void TNFeEnvEvento::DefinirDadosMsg() {
  TEventoNFe W;
  W.idLote = idLote;
  for (const auto& e : fEvento.Evento) {
    const TInfEvento& de = e.InfEvento;
    TInfEvento& para = W.Evento.New().InfEvento;
    // The batch environment replaces the event's own, so the events agree with the address chosen
    // in DefinirURL.
    para.tpAmb = fTpAmb;
    para.CNPJ = de.CNPJ;
    para.SetcOrgao(de.cOrgao());
    para.chNFe = de.chNFe;
    para.dhEvento = de.dhEvento;
    para.tpEvento = de.tpEvento;
    para.nSeqEvento = de.nSeqEvento;
    para.versaoEvento = de.versaoEvento;
    CopiarDetalhe(de.detEvento, para.detEvento, de.tpEvento);
  }
  W.Versao = fVersaoServico;
  // The formatting options have to be in place before GerarXml, because changing the signed text
  // afterwards would invalidate the signature.
  auto& o = W.Opcoes();
  o.FormatoAlerta = fConfiguracoes.Geral().FormatoAlerta();
  o.RetirarAcentos = fConfiguracoes.Geral().RetirarAcentos();
  o.RetirarEspacos = fConfiguracoes.Geral().RetirarEspacos();
  o.IdentarXML = fConfiguracoes.Geral().IdentarXML();
  o.QuebraLinha = fConfiguracoes.WebServices().QuebradeLinha();
  W.GerarXml();

  fEventosAssinados.clear();
  for (const TPdkXmlNode* no = W.Document.Root()->children; no; no = no->next) {
    // Skips idLote and other nodes, so that position i in fEventosAssinados belongs to event i of
    // the batch.
    if (no->type != XML_ELEMENT_NODE || !xmlStrEqual(no->name, reinterpret_cast<const xmlChar*>("evento"))) continue;
    std::string assinado;
    try {
      assinado = SemDeclaracaoDoAssinado(fDono.SSL().Assinar(W.Document.Xml(no), "evento", "infEvento"));
    } catch (const std::exception& e) {
      LevantarErro("Falha ao assinar o Envio de Evento ", &e);
    }
    fEventosAssinados.push_back(assinado);
  }
  // The pointers are taken after the last push_back, because growth of the vector would invalidate
  // them.
  std::vector<const std::string*> todos;
  for (const std::string& assinado : fEventosAssinados) todos.push_back(&assinado);
  fDadosMsg = LoteDeEventos(W, todos);

  ConferirSchemas(W);

  // TratarResposta builds the file name from the id, so the working copy's ids are carried back
  // here.
  for (int i = 0; i < fEvento.Evento.Count() && i < W.Evento.Count(); ++i)
    fEvento.Evento.Items(i).InfEvento.id = W.Evento.Items(i).InfEvento.id;
}

void TNFeEnvEvento::ConferirSchemas(const TEventoNFe& W) {
  const double versao = std::strtod(fVersaoServico.c_str(), nullptr);
  // Message check: the events of each envelope schema together, in the batch's order.
  std::vector<std::string> arquivos(W.Evento.Count());
  std::vector<bool> tipados(W.Evento.Count());
  for (int i = 0; i < W.Evento.Count(); ++i) {
    const TE tipo = W.Evento.Items(i).InfEvento.tpEvento;
    if (SchemaDoEvento(tipo) == TSchemaNFe::schErro)
      throw EPdkNFeException("Falha na validação da Mensagem do Evento: Schema do Evento não foi definido");
    bool tipado = false;
    arquivos[i] = SchemaDaMensagem(tipo, tipado);
    tipados[i] = tipado;
  }
  std::vector<bool> conferido(W.Evento.Count());
  // Schema files A, B, A make two partial batches: i = 0 takes events 0 and 2, i = 1 takes event
  // 1, and i = 2 is skipped as already checked. The partial batches are only validated; fDadosMsg
  // keeps the full one.
  for (int i = 0; i < W.Evento.Count(); ++i) {
    if (conferido[i]) continue;
    std::vector<const std::string*> grupo;
    for (int j = i; j < W.Evento.Count(); ++j)
      if (!conferido[j] && arquivos[j] == arquivos[i]) {
        grupo.push_back(&fEventosAssinados[static_cast<size_t>(j)]);
        conferido[j] = true;
      }
    const std::string lote = LoteDeEventos(W, grupo);
    std::string msg;
    if (!fDono.SSL().Validar(lote, arquivos[i], msg)) {
      fMsg = msg;
      throw EPdkNFeException("Falha na validação da Mensagem do Evento: " + msg);
    }
  }
  // Detail check: each event's detail against the schema of its own type.
  int i = 0;
  for (const TPdkXmlNode* no = W.Document.Root()->children; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE || !xmlStrEqual(no->name, reinterpret_cast<const xmlChar*>("evento"))) continue;
    const TE tipo = W.Evento.Items(i).InfEvento.tpEvento;
    const TPdkXmlNode* det = FilhoChamado(FilhoChamado(no, "infEvento"), "detEvento");
    const std::string arquivo = fDono.GerarNomeArqSchemaEvento(SchemaDoEvento(tipo), versao);
    std::error_code ec;
    const bool existe = !arquivo.empty() && std::filesystem::exists(arquivo, ec);
    // With a schema file and a detail, the detail is validated. Otherwise the event passes only if
    // its envelope schema already typed the detail in the first check. The exists call with an
    // error_code gives false on a file system error and does not throw.
    if (existe && det) {
      MensagemXml detalhe;
      MensagemXml::Trecho(detalhe.Raiz("detEvento", kNamespaceNFe, fVersaoServico),
                          ConteudoDoElemento(W.Document, det));
      const std::string texto = detalhe.Texto();
      std::string msg;
      if (!fDono.SSL().Validar(texto, arquivo, msg)) {
        fMsg = msg;
        throw EPdkNFeException("Falha na validação dos dados do Evento: " + msg);
      }
    } else if (!tipados[static_cast<size_t>(i)]) {
      throw EPdkNFeException("Falha na validação dos dados do Evento: Schema do detalhe do evento não encontrado: " +
                             arquivo);
    }
    // Counted only for evento elements, which keeps i in step with W.Evento and `tipados`.
    ++i;
  }
}

bool TNFeEnvEvento::TratarResposta() {
  fEvento.idLote = idLote;
  ExtrairRetorno({"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult", "nfeResultMsg"});
  fEventoRetorno->XmlRetorno = fRetWS;
  // Nothing readable: not known whether the event was registered, and said so (never an empty message).
  if (!fEventoRetorno->LerXml() || fEventoRetorno->cStat == 0) RespostaIlegivel();
  fcStat = fEventoRetorno->cStat;
  fxMotivo = fEventoRetorno->xMotivo;
  fMsg = fxMotivo;
  fTpAmb = fEventoRetorno->tpAmb;
  // An answer of an earlier send never stands for this one.
  for (auto& e : fEvento.Evento) e.RetInfEvento = TRetInfEvento{};
  // With another batch status no event answers are handed out; cStat and fMsg already hold the
  // batch result for the caller.
  if (fcStat != 128) return false;
  auto& respostas = fEventoRetorno->retEvento;
  if (respostas.Count() == 0) {
    fMsg = "Lote de eventos processado sem o retorno dos eventos: " + fxMotivo;
    for (auto& e : fEvento.Evento) e.RetInfEvento.xMotivo = fMsg;
    return false;
  }

  std::vector<bool> usada(static_cast<size_t>(respostas.Count()));
  const auto procurar = [&](const TInfEvento& e, bool exigirTipo) -> int {
    for (int k = 0; k < respostas.Count(); ++k) {
      if (usada[static_cast<size_t>(k)]) continue;
      const TRetInfEvento& a = respostas.Items(k).RetInfEvento;
      if (a.chNFe != e.chNFe) continue;
      // The strict search wants key, type and sequence, so two teCCe events for one key with
      // sequences 1 and 2 get their own replies in whatever order these arrive. The loose search
      // accepts a reply for the same key that carries neither a known type nor a sequence; it runs
      // second so that a precise match wins.
      if (exigirTipo ? (a.tpEvento == e.tpEvento && a.nSeqEvento == e.nSeqEvento)
                     : (a.tpEvento == TE::teNaoMapeado && a.nSeqEvento == 0))
        return k;
    }
    return -1;
  };
  const std::string V = fVersaoServico;
  for (int i = 0; i < fEvento.Evento.Count(); ++i) {
    auto& E = fEvento.Evento.Items(i);
    int k = procurar(E.InfEvento, true);
    if (k < 0) k = procurar(E.InfEvento, false);
    // An unmatched event keeps the blank answer set above, and the method still returns true.
    if (k < 0) continue;
    usada[static_cast<size_t>(k)] = true;
    TRetInfEvento& A = respostas.Items(k).RetInfEvento;
    TRetInfEvento& R = E.RetInfEvento;
    R.tpAmb = A.tpAmb;
    R.nProt = A.nProt;
    R.dhRegEvento = A.dhRegEvento;
    R.cStat = A.cStat;
    R.xMotivo = A.xMotivo;
    // Only these three statuses lead to a procEventoNFe; with another one the event keeps its
    // status and reason but gets no XML.
    if (A.cStat != 135 && A.cStat != 136 && A.cStat != 155) continue;
    if (static_cast<size_t>(i) >= fEventosAssinados.size()) continue;
    // A.XML still holds just the infEvento text from the reader, so P must be built before A.XML
    // is replaced by the whole document below. The signed evento goes in as it was sent.
    const std::string P = "<procEventoNFe versao=\"" + V + "\" xmlns=\"" + std::string(kNamespaceNFe) + "\">" +
                          fEventosAssinados[static_cast<size_t>(i)] + "<retEvento versao=\"" + V + "\">" + A.XML +
                          "</retEvento></procEventoNFe>";
    auto& arquivos = fConfiguracoes.Arquivos();
    if (arquivos.SalvarEvento()) {
      const std::string nome = NomeSeguro(ExtrairChaveAcesso(E.InfEvento.id)) + "-procEventoNFe.xml";
      std::string pasta = arquivos.GetPathEvento(fEvento.Evento.Items(0).InfEvento.tpEvento, E.InfEvento.CNPJ,
                                                 E.InfEvento.detEvento.IE);
      if (!pasta.empty() && pasta.back() != '/' && pasta.back() != '\\') pasta += '/';
      fDono.Gravar(nome, P, pasta, true);
      A.NomeArquivo = pasta + nome;
      R.NomeArquivo = A.NomeArquivo;
    }
    A.XML = std::string(kDeclaracaoUTF8) + P;
    R.XML = A.XML;
  }
  // True says that the batch was processed; whether an event was registered has to be read from
  // its own RetInfEvento.cStat.
  return true;
}

std::string TNFeEnvEvento::TextoStatus() {
  std::string texto = fEventoRetorno->TextoStatus();
  if (fEventoRetorno->retEvento.Count() > 0)
    texto +=
        Formatar("Recebimento: %s \r\n", {DataHoraTexto(fEventoRetorno->retEvento.Items(0).RetInfEvento.dhRegEvento)});
  return texto;
}

std::string TNFeEnvEvento::PrefixoArquivo() { return std::to_string(idLote); }

}  // namespace morvela::fiscal
