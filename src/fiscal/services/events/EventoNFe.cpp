// The event model's derived values and the writer of the request envEvento.
#include "fiscal/services/events/EventoNFe.h"

#include <cstdio>
#include <utility>

#include "fiscal/document/AccessKey.h"
#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/FieldUtils.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "fiscal/document/XmlNamespace.h"
#include "fiscal/services/TWebServicesConf.h"

namespace morvela::fiscal {
using namespace xmlregras;
using enum TPdkTipoCampo;
using TE = TPdkTipoEvento;

// Written without accents; teCCe is not among the types for which GerarInfEvento switches accent
// removal off.
const char* const kXCondUsoCCe =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 "
    "e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

// Goes out as xCondUso when the issuer's event grants permission (taPermite). It has accents,
// which survive because GerarInfEvento turns accent removal off for teAtorInteressadoNFe.
const char* const kXCondUsoAtorInteressado =
    "O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo CNPJ/CPF deste "
    "evento a autorizar os transportadores subcontratados ou redespachados a terem acesso ao download da NF-e";

namespace {

// One row per event type. DescEvento returns desc, which goes into the XML as descEvento, so
// editing it changes what is sent. titulo is read by DescricaoTipoEvento alone.
struct DescricaoTipo {
  TE tipo;
  const char* desc;
  const char* titulo;  // null: the same text
};

// Types may share a text, as teEPEC and teEPECNFe do, so a description cannot be turned back into
// a type. Each type has a single row; of two rows for one type the search would find the first.
constexpr DescricaoTipo kDescricoes[] = {
    {TE::teCCe, "Carta de Correcao", "CARTA DE CORREÇÃO ELETRÔNICA"},
    {TE::teCancelamento, "Cancelamento", "CANCELAMENTO DE NF-e"},
    {TE::teManifDestConfirmacao, "Confirmacao da Operacao", "CONFIRMAÇÃO DA OPERAÇÃO"},
    {TE::teManifDestCiencia, "Ciencia da Operacao", "CIÊNCIA DA OPERAÇÃO"},
    {TE::teManifDestDesconhecimento, "Desconhecimento da Operacao", "DESCONHECIMENTO DA OPERAÇÃO"},
    {TE::teManifDestOperNaoRealizada, "Operacao nao Realizada", "OPERAÇÃO NÃO REALIZADA"},
    {TE::teEncerramento, "Encerramento", "ENCERRAMENTO"},
    {TE::teEPEC, "EPEC", "EPEC"},
    {TE::teEPECNFe, "EPEC", "EPEC"},
    {TE::teInclusaoCondutor, "Inclusao Condutor", "INCLUSAO CONDUTOR"},
    {TE::teMultiModal, "Registro Multimodal", "REGISTRO MULTIMODAL"},
    {TE::teRegistroPassagem, "Registro de Passagem", "REGISTRO DE PASSAGEM"},
    {TE::teRegistroPassagemBRId, "Registro de Passagem BRId", "REGISTRO DE PASSAGEM BRId"},
    {TE::teRegistroCTe, "CT-e Autorizado para NF-e", nullptr},
    {TE::teRegistroPassagemNFeCancelado, "Registro de Passagem para NF-e Cancelado", nullptr},
    {TE::teRegistroPassagemNFeRFID, "Registro de Passagem para NF-e RFID", nullptr},
    {TE::teCTeCancelado, "CT-e Cancelado", nullptr},
    {TE::teMDFeCancelado, "MDF-e Cancelado", nullptr},
    {TE::teMDFeCancelado2, "MDF-e Cancelado", nullptr},
    {TE::teVistoriaSuframa, "Vistoria SUFRAMA", nullptr},
    {TE::tePedProrrog1, "Pedido de Prorrogacao", nullptr},
    {TE::tePedProrrog2, "Pedido de Prorrogacao", nullptr},
    {TE::teCanPedProrrog1, "Cancelamento de Pedido de Prorrogacao", nullptr},
    {TE::teCanPedProrrog2, "Cancelamento de Pedido de Prorrogacao", nullptr},
    {TE::teEventoFiscoPP1, "Evento Fisco", nullptr},
    {TE::teEventoFiscoPP2, "Evento Fisco", nullptr},
    {TE::teEventoFiscoCPP1, "Evento Fisco", nullptr},
    {TE::teEventoFiscoCPP2, "Evento Fisco", nullptr},
    {TE::teRegistroPassagemNFe, "Registro de Passagem NF-e", "REGISTRO DE PASSAGEM NF-e"},
    {TE::teConfInternalizacao, "Confirmacao de Internalizacao da Mercadoria na SUFRAMA", nullptr},
    {TE::teCTeAutorizado, "CT-e Autorizado", nullptr},
    {TE::teMDFeAutorizado, "MDF-e Autorizado", nullptr},
    {TE::teMDFeAutorizado2, "MDF-e Autorizado", nullptr},
    {TE::teCancSubst, "Cancelamento por substituicao", nullptr},
    {TE::teComprEntrega, "Comprovante de Entrega do CT-e", nullptr},
    {TE::teComprEntregaNFe, "Comprovante de Entrega da NF-e", nullptr},
    {TE::teCancComprEntregaNFe, "Cancelamento Comprovante de Entrega da NF-e", nullptr},
    {TE::teAtorInteressadoNFe, "Ator interessado na NF-e", nullptr},
    {TE::teInsucessoEntregaNFe, "Insucesso na Entrega da NF-e", nullptr},
    {TE::teCancInsucessoEntregaNFe, "Cancelamento Insucesso na Entrega da NF-e", nullptr},
    {TE::teConcFinanceira, "ECONF", nullptr},
    {TE::teCancConcFinanceira, "Cancelamento Conciliação Financeira", nullptr},
    {TE::teCancGenerico, "Cancelamento de Evento", "Evento de Cancelamento"},
    {TE::tePagIntegLibCredPresAdq,
     "Informação de efetivo pagamento integral para liberar crédito presumido do adquirente", nullptr},
    {TE::teImporALCZFM, "Importação em ALC/ZFM não convertida em isenção", nullptr},
    {TE::tePerecPerdaRouboFurtoTranspContratFornec,
     "Perecimento, perda, roubo ou furto durante o transporte contratado pelo fornecedor", nullptr},
    {TE::teFornecNaoRealizPagAntec, "Fornecimento não realizado com pagamento antecipado", nullptr},
    {TE::teSolicApropCredPres, "Solicitação de Apropriação de crédito presumido", nullptr},
    {TE::tePerecPerdaRouboFurtoTranspContratAqu,
     "Perecimento, perda, roubo ou furto durante o transporte contratado pelo adquirente", nullptr},
    {TE::teAceiteDebitoApuracaoNotaCredito, "Aceite de débito na apuração por emissão de nota de crédito", nullptr},
    {TE::teImobilizacaoItem, "Imobilização de Item", nullptr},
    {TE::teSolicApropCredCombustivel, "Solicitação de Apropriação de Crédito de Combustível", nullptr},
    {TE::teSolicApropCredBensServicos,
     "Solicitação de Apropriação de Crédito para bens e serviços que dependem de atividade do adquirente", nullptr},
    {TE::teManifPedTransfCredIBSSucessao,
     "Manifestação sobre Pedido de Transferência de Crédito de IBS em Operação de Sucessão", nullptr},
    {TE::teManifPedTransfCredCBSSucessao,
     "Manifestação sobre Pedido de Transferência de Crédito de CBS em Operação de Sucessão", nullptr},
    {TE::teAtualizacaoDataPrevisaoEntrega, "Atualização da Data de Previsão de Entrega", "Não Definido"},
};

// Linear search that returns a pointer into the constant table, valid for the whole run, or null
// for a type without a row. Both callers check for null.
const DescricaoTipo* Descricao(TE tipo) {
  for (const auto& d : kDescricoes)
    if (d.tipo == tipo) return &d;
  return nullptr;
}

// These four types are left out when GerarInfEvento shortens the author's number, since the author
// of a manifestation is the recipient, while the series in the key belongs to the issuer.
bool EhManifestacao(TE t) {
  return t == TE::teManifDestConfirmacao || t == TE::teManifDestCiencia || t == TE::teManifDestDesconhecimento ||
         t == TE::teManifDestOperNaoRealizada;
}

// Date-time with the UTC offset of the state of an authority code.
std::string DataHoraDoOrgao(TDateTime quando, int cOrgao) { return DataHoraComFuso(quando, UFDoOrgao(cOrgao)); }

}  // namespace

// The test is a numeric range over the enum, both ends included, so it depends on the order of the
// enumerators: moving one, or inserting one between the two ends, changes the answer.
// teCancGenerico is inside the range, which is why the callers that need it apart exclude it by
// name.
bool EhEventoReforma(TE t) {
  return static_cast<int>(t) >= static_cast<int>(TE::teCancGenerico) &&
         static_cast<int>(t) <= static_cast<int>(TE::teAtualizacaoDataPrevisaoEntrega);
}

// Authority codes 90 and 91 are not states, so they take the offset of 53, the Federal District;
// 35 stays 35. This serves the time offset, and the cOrgao written to the XML keeps its own value.
int UFDoOrgao(int cOrgao) { return cOrgao == 90 || cOrgao == 91 ? 53 : cOrgao; }

// The types are listed one by one, so a new event type yields schErro until it has a case here.
// teEPEC has none, although it shares its description with teEPECNFe.
TSchemaNFe SchemaDoEvento(TE t) {
  using S = TSchemaNFe;
  switch (t) {
    case TE::teCCe: return S::schEnvCCe;
    case TE::teCancelamento: return S::schcancNFe;
    case TE::teManifDestConfirmacao: return S::schManifDestConfirmacao;
    case TE::teManifDestCiencia: return S::schManifDestCiencia;
    case TE::teManifDestDesconhecimento: return S::schManifDestDesconhecimento;
    case TE::teManifDestOperNaoRealizada: return S::schManifDestOperNaoRealizada;
    case TE::teEPECNFe: return S::schEnvEPEC;
    case TE::tePedProrrog1: return S::schPedProrrog1;
    case TE::tePedProrrog2: return S::schPedProrrog2;
    case TE::teCanPedProrrog1: return S::schCanPedProrrog1;
    case TE::teCanPedProrrog2: return S::schCanPedProrrog2;
    case TE::teCancSubst: return S::schCancSubst;
    case TE::teComprEntregaNFe: return S::schCompEntrega;
    case TE::teCancComprEntregaNFe: return S::schCancCompEntrega;
    case TE::teAtorInteressadoNFe: return S::schAtorInteressadoNFe;
    case TE::teInsucessoEntregaNFe: return S::schInsucessoEntregaNFe;
    case TE::teCancInsucessoEntregaNFe: return S::schCancInsucessoEntregaNFe;
    case TE::teConcFinanceira: return S::schConcFinanceira;
    case TE::teCancConcFinanceira: return S::schCancConcFinanceira;
    case TE::teCancGenerico: return S::schCancGenerico;
    case TE::tePagIntegLibCredPresAdq: return S::schPagIntegLibCredPresAdq;
    case TE::teImporALCZFM: return S::schImporALCZFM;
    case TE::tePerecPerdaRouboFurtoTranspContratFornec: return S::schPerecPerdaRouboFurtoTranspContratFornec;
    case TE::teFornecNaoRealizPagAntec: return S::schFornecNaoRealizPagAntec;
    case TE::teSolicApropCredPres: return S::schSolicApropCredPres;
    case TE::tePerecPerdaRouboFurtoTranspContratAqu: return S::schPerecPerdaRouboFurtoTranspContratAqu;
    case TE::teAceiteDebitoApuracaoNotaCredito: return S::schAceiteDebitoApuracaoNotaCredito;
    case TE::teImobilizacaoItem: return S::schImobilizacaoItem;
    case TE::teSolicApropCredCombustivel: return S::schSolicApropCredCombustivel;
    case TE::teSolicApropCredBensServicos: return S::schSolicApropCredBensServicos;
    case TE::teManifPedTransfCredIBSSucessao: return S::schManifPedTransfCredIBSSucessao;
    case TE::teManifPedTransfCredCBSSucessao: return S::schManifPedTransfCredCBSSucessao;
    case TE::teAtualizacaoDataPrevisaoEntrega: return S::schAtualizacaoDataPrevisaoEntrega;
    default: return S::schErro;
  }
}

// ---- TInfEvento ---------------------------------------------------------------------------------------------

int TInfEvento::cOrgao() const {
  // A code set explicitly wins over the key; 0 means not set. This is how an event can name
  // authority 91 while its key starts with the code of a state.
  if (fcOrgao != 0) return fcOrgao;
  // Otherwise the first two digits of the key give the code: '3' and '5' make 3 * 10 + 5 = 35. A
  // key that is too short or does not start with two digits gives 0.
  if (chNFe.size() < 2 || chNFe[0] < '0' || chNFe[0] > '9' || chNFe[1] < '0' || chNFe[1] > '9') return 0;
  return (chNFe[0] - '0') * 10 + (chNFe[1] - '0');
}

// A type without a row gives an empty text here, where DescricaoTipoEvento answers "Não Definido".
std::string TInfEvento::DescEvento() const {
  const DescricaoTipo* d = Descricao(tpEvento);
  return d ? d->desc : std::string();
}

std::string TInfEvento::TipoEvento() const { return dfTpEventoToStr(tpEvento); }

// Works on the argument, not on the tpEvento of this object, and falls back to desc when the row
// has no separate title.
std::string TInfEvento::DescricaoTipoEvento(TE tipo) const {
  const DescricaoTipo* d = Descricao(tipo);
  if (!d) return "Não Definido";
  return d->titulo ? d->titulo : d->desc;
}

// ---- TEventoNFe ---------------------------------------------------------------------------------------------

TEventoNFe::TEventoNFe() : TPdkXmlWriter(std::make_unique<TPdkXmlWriterOptions>()) {}
TEventoNFe::~TEventoNFe() = default;

// Builds the whole batch anew on each call: it clears the alerts and the document, writes idLote
// and then one evento per item, and leaves the flat text in XmlEnvio. It also writes the computed
// id back into each item, so the model is changed by the call.
void TEventoNFe::GerarXml() {
  ListaDeAlertas.clear();
  Document.Clear();
  TPdkXmlNode* raiz = Document.CreateElement("envEvento");
  TPdkXmlNamespace* ns = Document.DeclararNamespacePadrao(raiz, kNamespaceNFe);
  Document.SetRoot(raiz);
  NamespaceAtual = ns;
  TPdkXmlDocument::SetAttribute(raiz, "versao", Versao);
  Anexar(raiz, AddNode(tcInt64, "#1", "idLote", 1, 15, 1, idLote, "Numero do Lote"));

  for (auto& item : Evento) {
    TInfEvento& inf = item.InfEvento;
    char seq[16];
    // The precision pads the sequence to two digits, so 1 becomes "01". The buffer of 16 holds the
    // longest 32-bit int, 11 characters and the terminator.
    std::snprintf(seq, sizeof seq, "%.2d", inf.nSeqEvento);
    // The id must be set before GerarInfEvento runs, because that method copies it into the Id
    // attribute.
    inf.id = "ID" + inf.TipoEvento() + ExtrairChaveAcesso(inf.chNFe) + seq;
    // The full length is 2 for "ID", 6 for the type, 44 for the key and 2 for the sequence, 54 in
    // total; a shorter id shows that a part such as the key is incomplete. The event is still
    // written after the alert.
    if (inf.id.size() < 54) AdicionarAlerta("HP07", "ID", "", "ID de Evento inválido");

    TPdkXmlNode* evento = Document.CreateElement("evento");
    // Each evento declares the namespace itself besides the declaration on the root.
    // NamespaceAtual points to the event's declaration while its content is built and goes back to
    // the root's at the end of the pass.
    NamespaceAtual = Document.DeclararNamespacePadrao(evento, kNamespaceNFe);
    TPdkXmlDocument::SetAttribute(evento, "versao", Versao);
    Anexar(evento, GerarInfEvento(item));
    // An item whose signature has no URI yet comes out without a signature block. It follows
    // infEvento, the order the schema of a signed event expects.
    if (!item.signature.URI.empty()) Anexar(evento, GerarSignature(Document, item.signature));
    Anexar(raiz, evento);
    NamespaceAtual = ns;
  }
  // The count is checked after the loop, so events beyond the twentieth are reported but still
  // present in the text.
  AlertarOcorrencias("#1", "evento", "", Evento.Count(), 20);

  std::string texto = Document.Xml();
  XmlEnvio.clear();
  XmlEnvio.reserve(texto.size());
  // Takes line breaks out of the serialized text, including those inside field values, so the
  // request is a single line.
  for (char c : texto)
    if (c != '\r' && c != '\n') XmlEnvio += c;
}

// The length alone decides the tag: 14 characters go out as CNPJ, and any other length, an empty
// text included, goes out as CPF. The check digits are tested first, but a failure adds an alert
// and the node is built all the same.
TPdkXmlNode* TEventoNFe::AddNodeDocumento(std::string_view idCNPJ, std::string_view idCPF, const std::string& texto,
                                          std::string_view descCNPJ, std::string_view descCPF) {
  if (texto.size() == 14) {
    if (!CNPJValido(texto)) AdicionarAlerta(idCNPJ, "CNPJ", descCNPJ, kMsgConteudoInvalido);
    return AddNode(tcStr, idCNPJ, "CNPJ", 14, 14, 1, texto, descCNPJ);
  }
  if (!CPFValido(texto)) AdicionarAlerta(idCPF, "CPF", descCPF, kMsgConteudoInvalido);
  return AddNode(tcStr, idCPF, "CPF", 11, 11, 1, texto, descCPF);
}

// Writes infEvento in the fixed element order HP08 to HP16 and then the details. It relies on
// GerarXml having filled inf.id just before.
TPdkXmlNode* TEventoNFe::GerarInfEvento(TInfEventoCollectionItem& item) {
  TInfEvento& inf = item.InfEvento;
  TPdkXmlNode* n = CreateNode("infEvento");
  TPdkXmlDocument::SetAttribute(n, "Id", inf.id);
  Anexar(n, AddNode(tcInt, "HP08", "cOrgao", 1, 2, 1, inf.cOrgao()));
  Anexar(n, AddNode(tcStr, "HP09", "tpAmb", 1, 1, 1, dfTpAmbToStr(inf.tpAmb), "Identificação do Ambiente"));

  // Removes punctuation but keeps letters, since a CNPJ may be alphanumeric; letters go to upper
  // case before the check and the output.
  std::string autor = SomenteLetrasENumeros(inf.CNPJ);
  for (char& c : autor) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Without an explicit author the issuer's number in the key is used.
  if (autor.empty()) autor = ExtrairCNPJChaveAcesso(inf.chNFe);
  const int serie = ExtrairSerieChaveAcesso(inf.chNFe);
  // For keys of series 910 to 969 a 14-character author loses its first three characters: 14 - 3
  // leaves 11, so AddNodeDocumento writes it as CPF. An author already given with 11 characters is
  // not cut again.
  if (autor.size() == 14 && serie >= 910 && serie <= 969 && !EhManifestacao(inf.tpEvento)) autor = autor.substr(3);
  Anexar(n, AddNodeDocumento("HP10", "HP11", autor, "CNPJ(MF)", "CPF"));

  Anexar(n, AddNode(tcStr, "HP12", "chNFe", 44, 44, 1, inf.chNFe, "Chave do DFe"));
  if (!ChaveAcessoValida(inf.chNFe)) AdicionarAlerta("HP12", "chNFe", "", "Chave de NF-e inválida");
  // The offset follows the authority of the event, not the terminal: with cOrgao 91 the time is
  // written with the offset of state 53.
  Anexar(n, AddNode(tcStr, "HP13", "dhEvento", 1, 50, 1, DataHoraDoOrgao(inf.dhEvento, inf.cOrgao())));
  Anexar(n, AddNode(tcInt, "HP14", "tpEvento", 6, 6, 1, inf.TipoEvento()));
  Anexar(n, AddNode(tcInt, "HP15", "nSeqEvento", 1, 2, 1, inf.nSeqEvento));
  Anexar(n, AddNode(tcStr, "HP16", "verEvento", 1, 4, 1, Versao));

  // Accents stay in the details of these types; the batch's own rule comes back for the next event.
  const bool retirarAcentos = Opcoes().RetirarAcentos;
  // The switch comes after the common fields, so those still follow the batch's rule.
  // teCancGenerico is in the reform range but keeps that rule too.
  if (inf.tpEvento == TE::teAtorInteressadoNFe || inf.tpEvento == TE::teCancConcFinanceira ||
      (EhEventoReforma(inf.tpEvento) && inf.tpEvento != TE::teCancGenerico))
    Opcoes().RetirarAcentos = false;
  // The destructor puts the saved value back on return and also when GerarDetEvento throws;
  // without it one event would change the accents of the events after it. The value must be read
  // before the lines above overwrite it.
  struct Restaurar {
    TPdkXmlWriterOptions& o;
    bool v;
    ~Restaurar() { o.RetirarAcentos = v; }
  } restaurar{Opcoes(), retirarAcentos};
  Anexar(n, GerarDetEvento(inf));
  return n;
}

// Writes the recipient and the totals of the EPEC event, whose layout depends on the document
// model taken from the key. For model 55 the totals go inside dest; for other models they go
// straight into detEvento.
void TEventoNFe::GerarDestEPEC(TPdkXmlNode* det, TInfEvento& inf) {
  const TDetEvento& d = inf.detEvento;
  const std::string modelo = ExtrairModeloChaveAcesso(inf.chNFe);
  // Shared by both layouts and called right after UF, to keep the element order. A foreign id, or
  // the state "EX", takes the place of CNPJ and CPF, even when a CNPJCPF is also filled in.
  const auto docDest = [&](TPdkXmlNode* dest) {
    if (!d.dest.idEstrangeiro.empty() || d.dest.UF == "EX") {
      Anexar(dest, AddNode(tcStr, "HP30", "idEstrangeiro", 5, 20, 1, d.dest.idEstrangeiro));
      return;
    }
    std::string doc = SomenteLetrasENumeros(d.dest.CNPJCPF);
    for (char& c : doc) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Anexar(dest, AddNodeDocumento("HP28", "HP29", doc, "CNPJ(MF)", "CPF"));
  };
  // dest is written here without any condition, even when the recipient's fields are empty, and it
  // carries IE and vST, which the other layout leaves out.
  if (modelo == "55") {
    TPdkXmlNode* dest = CreateNode("dest");
    Anexar(dest, AddNode(tcStr, "HP27", "UF", 2, 2, 1, d.dest.UF));
    docDest(dest);
    Anexar(dest, AddNode(tcStr, "HP31", "IE", 2, 14, 0, d.dest.IE));
    Anexar(dest, AddNode(tcDe2, "HP32", "vNF", 1, 15, 1, d.vNF, "Valor Total do DF-e"));
    Anexar(dest, AddNode(tcDe2, "HP33", "vICMS", 1, 15, 1, d.vICMS, "Valor do ICMS"));
    Anexar(dest, AddNode(tcDe2, "HP34", "vST", 1, 15, 1, d.vST, "Valor TOTAL Icms substituição Tributária"));
    Anexar(det, dest);
    return;
  }
  // Here the recipient is optional: dest appears when UF is filled together with a CNPJCPF or a
  // foreign id. A state alone is not enough and is left out.
  if (!d.dest.UF.empty() && (!d.dest.CNPJCPF.empty() || !d.dest.idEstrangeiro.empty())) {
    TPdkXmlNode* dest = CreateNode("dest");
    Anexar(dest, AddNode(tcStr, "HP27", "UF", 2, 2, 1, d.dest.UF));
    docDest(dest);
    Anexar(det, dest);
  }
  Anexar(det, AddNode(tcDe2, "HP32", "vNF", 1, 15, 1, d.vNF, "Valor Total do DF-e"));
  Anexar(det, AddNode(tcDe2, "HP33", "vICMS", 1, 15, 1, d.vICMS, "Valor do ICMS"));
}

// Builds one payment of the financial reconciliation; GerarDetEvento calls it for each entry of
// detPag.
TPdkXmlNode* TEventoNFe::GerarDetPag(const TdetPagCollectionItem& p) {
  TPdkXmlNode* n = CreateNode("detPag");
  Anexar(n, AddNode(tcStr, "P22", "indPag", 1, 1, 0, IndPagToStr(p.indPag), "Indicador da forma de pagamento"));
  Anexar(n, AddNode(tcStr, "P23", "tPag", 2, 2, 1, FormaPagamentoToStr(p.tPag), "Forma de Pagamento"));
  Anexar(n, AddNode(tcStr, "P24", "xPag", 2, 60, 0, p.xPag, "Descrição da forma de Pagamento"));
  Anexar(n, AddNode(tcDe2, "P25", "vPag", 1, 15, 1, p.vPag, "Valor do Pagamento"));
  Anexar(n, AddNode(tcDat, "P26", "dPag", 10, 10, 1, p.dPag, "Data de pagamento do Documento de Arrecadação"));
  // The payer's CNPJ and state form a pair: one of them filled brings in both, so a half-filled
  // pair still passes its empty half through AddNode. The beneficiary's pair below works the same
  // way.
  if (!p.CNPJPag.empty() || !p.UFPag.empty()) {
    Anexar(n, AddNode(tcStr, "P28", "CNPJPag", 14, 14, 1, p.CNPJPag, "CNPJ Transacional do Pagamento"));
    Anexar(n, AddNode(tcStr, "P29", "UFPag", 2, 2, 1, p.UFPag,
                      "UF do CNPJ do estabelecimento onde o pagamento foi processado/transacionado/recebido"));
  }
  Anexar(n, AddNode(tcStr, "P30", "CNPJIF", 14, 14, 0, p.CNPJIF,
                    "CNPJ da instituição financeira, de pagamento, adquirente ou subadquirente."));
  Anexar(n, AddNode(tcStr, "P31", "tBand", 2, 2, 0, BandeiraCartaoToStr(p.tBand), "Bandeira da Operadora de Cartão"));
  Anexar(n, AddNode(tcStr, "P32", "cAut", 1, 128, 0, p.cAut, "Número da Autorização"));
  if (!p.CNPJReceb.empty() || !p.UFReceb.empty()) {
    Anexar(n, AddNode(tcStr, "P28", "CNPJReceb", 14, 14, 1, p.CNPJReceb, "CNPJ do beneficiário do pagamento"));
    Anexar(n, AddNode(tcStr, "P29", "UFReceb", 2, 2, 1, p.UFReceb,
                      "UF do CNPJ do estabelecimento beneficiário do pagamento."));
  }
  return n;
}

// Builds detEvento for the type of the event, one layout per case, or returns null for a type that
// has no layout. The order of the Anexar calls is the order of the elements in the XML, so new
// fields must be inserted at their place in the schema.
TPdkXmlNode* TEventoNFe::GerarDetEvento(TInfEvento& inf) {
  TDetEvento& d = inf.detEvento;
  const TE t = inf.tpEvento;
  // Selects the id passed for descEvento, "P19" or "HP19"; the tag is the same either way.
  // teCancGenerico stays with "HP19".
  const bool comP19 =
      t == TE::teConcFinanceira || t == TE::teCancConcFinanceira || (EhEventoReforma(t) && t != TE::teCancGenerico);
  // Starts detEvento with its version and descEvento, so each case must call it before adding its
  // own fields.
  const auto novo = [&]() {
    TPdkXmlNode* det = CreateNode("detEvento");
    TPdkXmlDocument::SetAttribute(det, "versao", Versao);
    Anexar(det, AddNode(tcStr, comP19 ? "P19" : "HP19", "descEvento", 4, 60, 1, inf.DescEvento()));
    return det;
  };
  // The three author fields in the order that both proof-of-delivery events need, with tpAutor
  // fixed at "1". Events that need another tpAutor, or none, write their fields themselves.
  const auto autorPadrao = [&](TPdkXmlNode* det) {
    Anexar(det, AddNode(tcInt, "HP20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
    Anexar(det, AddNode(tcStr, "HP21", "tpAutor", 1, 1, 1, "1"));
    Anexar(det, AddNode(tcStr, "HP22", "verAplic", 1, 20, 1, d.verAplic));
  };
  TPdkXmlNode* det = nullptr;
  switch (t) {
    case TE::teCCe:
      det = novo();
      Anexar(det, AddNode(tcStr, "HP20", "xCorrecao", 15, 1000, 1, d.xCorrecao));
      Anexar(det, AddNode(tcStr, "HP20a", "xCondUso", 1, 5000, 1, d.xCondUso()));
      break;
    case TE::teCancelamento:
      det = novo();
      Anexar(det, AddNode(tcStr, "HP20", "nProt", 15, 17, 1, d.nProt));
      Anexar(det, AddNode(tcStr, "HP21", "xJust", 15, 255, 1, d.xJust));
      break;
    // These two carry nothing beyond the description.
    case TE::teManifDestConfirmacao:
    case TE::teManifDestCiencia: det = novo(); break;
    case TE::teManifDestDesconhecimento:
      det = novo();
      // The argument after the lengths is 0 here and 1 for teManifDestOperNaoRealizada, the one
      // difference between the two layouts.
      Anexar(det, AddNode(tcStr, "HP20", "xJust", 15, 255, 0, d.xJust));
      break;
    case TE::teManifDestOperNaoRealizada:
      det = novo();
      Anexar(det, AddNode(tcStr, "HP20", "xJust", 15, 255, 1, d.xJust));
      break;
    case TE::teEPECNFe:
      det = novo();
      Anexar(det, AddNode(tcInt, "HP20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
      Anexar(det, AddNode(tcStr, "HP21", "tpAutor", 1, 1, 1, "1"));
      Anexar(det, AddNode(tcStr, "HP22", "verAplic", 1, 20, 1, d.verAplic));
      // The emission time takes the offset of cOrgaoAutor, while dhEvento in GerarInfEvento takes
      // that of cOrgao; the two may differ.
      Anexar(det, AddNode(tcStr, "HP23", "dhEmi", 1, 50, 1, DataHoraDoOrgao(d.dhEmi, d.cOrgaoAutor)));
      Anexar(det, AddNode(tcStr, "HP24", "tpNF", 1, 1, 1, dfTpNFToStr(d.tpNF)));
      Anexar(det, AddNode(tcStr, "HP25", "IE", 2, 14, 1, d.IE));
      GerarDestEPEC(det, inf);
      break;
    case TE::tePedProrrog1:
    case TE::tePedProrrog2:
      det = novo();
      Anexar(det, AddNode(tcStr, "HP20", "nProt", 15, 17, 1, d.nProt));
      for (const auto& it : d.itemPedido) {
        TPdkXmlNode* item = CreateNode("itemPedido");
        // The item number is an attribute and the quantity a child element. More than 990 items
        // raise an alert after the loop, with the items already written.
        TPdkXmlDocument::SetAttribute(item, "numItem", std::to_string(it.numItem));
        Anexar(item, AddNode(tcDe2, "HP22", "qtdeItem", 1, 15, 1, it.qtdeItem));
        Anexar(det, item);
      }
      AlertarOcorrencias("#1", "itemPedido", "", d.itemPedido.Count(), 990);
      break;
    case TE::teCanPedProrrog1:
    case TE::teCanPedProrrog2:
      det = novo();
      // The 54 characters are the length of an event id as GerarXml builds it: this names the
      // earlier request, while nProt is a protocol number.
      Anexar(det, AddNode(tcStr, "HP20", "idPedidoCancelado", 54, 54, 1, d.idPedidoCancelado));
      Anexar(det, AddNode(tcStr, "HP21", "nProt", 15, 17, 1, d.nProt));
      break;
    case TE::teCancSubst:
      det = novo();
      Anexar(det, AddNode(tcInt, "HP20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
      Anexar(det, AddNode(tcStr, "HP21", "tpAutor", 1, 1, 1, "1"));
      Anexar(det, AddNode(tcStr, "HP22", "verAplic", 1, 20, 1, d.verAplic));
      Anexar(det, AddNode(tcStr, "HP23", "nProt", 15, 17, 1, d.nProt));
      Anexar(det, AddNode(tcStr, "HP24", "xJust", 15, 255, 1, d.xJust));
      // The key of the other note is written and then checked, so an invalid key gives an alert
      // and still appears in the XML.
      Anexar(det, AddNode(tcStr, "HP25", "chNFeRef", 44, 44, 1, d.chNFeRef, "Chave do DFe"));
      if (!ChaveAcessoValida(d.chNFeRef)) AdicionarAlerta("HP31", "chNFeRef", "", "Chave de NF-e Refenciada inválida");
      break;
    case TE::teComprEntregaNFe:
      det = novo();
      autorPadrao(det);
      // The fixed length of 25 is a full date-time with offset: 10 for the date, 1 for "T", 8 for
      // the time and 6 for an offset such as -03:00.
      Anexar(det, AddNode(tcStr, "HP23", "dhEntrega", 25, 25, 1, DataHoraDoOrgao(d.dhEntrega, d.cOrgaoAutor),
                          "Data de emissão"));
      Anexar(det, AddNode(tcStr, "HP24", "nDoc", 2, 20, 1, d.nDoc));
      Anexar(det, AddNode(tcStr, "HP25", "xNome", 2, 60, 1, d.xNome));
      Anexar(det, AddNode(tcDe6, "HP26", "latGPS", 1, 10, 0, d.latGPS));
      Anexar(det, AddNode(tcDe6, "HP27", "longGPS", 1, 11, 0, d.longGPS));
      Anexar(det, AddNode(tcStr, "HP28", "hashComprovante", 28, 28, 1, d.hashComprovante));
      Anexar(det, AddNode(tcStr, "HP29", "dhHashComprovante", 25, 25, 1,
                          DataHoraDoOrgao(d.dhHashComprovante, d.cOrgaoAutor), "Data de emissão"));
      break;
    case TE::teCancComprEntregaNFe:
      det = novo();
      autorPadrao(det);
      Anexar(det, AddNode(tcStr, "HP23", "nProtEvento", 15, 17, 1, d.nProtEvento));
      break;
    case TE::teAtorInteressadoNFe: {
      det = novo();
      Anexar(det, AddNode(tcInt, "HP20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
      Anexar(det, AddNode(tcStr, "HP21", "tpAutor", 1, 1, 1, TipoAutorToStr(d.tpAutor)));
      Anexar(det, AddNode(tcStr, "HP22", "verAplic", 1, 20, 1, d.verAplic));
      for (const auto& a : d.autXML) {
        TPdkXmlNode* aut = CreateNode("autXML");
        std::string doc = SomenteLetrasENumeros(a.CNPJCPF);
        std::string tag = "CPF", id = "HP25";
        // More than 11 characters are taken as CNPJ and filled with zeros on the left up to 14, so
        // 12 characters get two zeros. Shorter ones are taken as CPF and filled up to 11, so 9
        // characters also get two. The filling comes before the check, which needs the full
        // length.
        if (doc.size() > 11) {
          if (doc.size() < 14) doc.insert(0, 14 - doc.size(), '0');
          tag = "CNPJ";
          id = "HP24";
          if (!CNPJValido(doc)) AdicionarAlerta(id, tag, "", kMsgConteudoInvalido);
        } else {
          if (doc.size() < 11) doc.insert(0, 11 - doc.size(), '0');
          if (!CPFValido(doc)) AdicionarAlerta(id, tag, "", kMsgConteudoInvalido);
        }
        Anexar(aut, AddNode(tcStr, id, tag, tag == "CNPJ" ? 14 : 11, tag == "CNPJ" ? 14 : 11, 1, doc));
        Anexar(det, aut);
      }
      // A second autXML already raises the alert, though the loop writes each one.
      AlertarOcorrencias("#1", "autXML", "", d.autXML.Count(), 1);
      Anexar(det, AddNode(tcStr, "HP27", "tpAutorizacao", 1, 1, 0, AutorizacaoToStr(d.tpAutorizacao)));
      // The condition text accompanies the permission alone; for other values of tpAutorizacao the
      // element is left out.
      if (d.tpAutorizacao == TAutorizacao::taPermite)
        Anexar(det, AddNode(tcStr, "HP28", "xCondUso", 1, 255, 1, kXCondUsoAtorInteressado));
      break;
    }
    case TE::teInsucessoEntregaNFe: {
      det = novo();
      // The offset of this event's times comes from the state abbreviation in the details, not
      // from cOrgaoAutor. An unknown abbreviation gives 0.
      const int uf = CodigoUF(d.UF);
      Anexar(det, AddNode(tcInt, "P20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
      Anexar(det, AddNode(tcStr, "P21", "verAplic", 1, 20, 1, d.verAplic));
      Anexar(det, AddNode(tcStr, "P30", "dhTentativaEntrega", 1, 50, 1, DataHoraComFuso(d.dhTentativaEntrega, uf)));
      Anexar(det, AddNode(tcInt, "P31", "nTentativa", 3, 3, 0, d.nTentativa));
      Anexar(det, AddNode(tcStr, "P32", "tpMotivo", 1, 1, 1, TpMotivoToStr(d.tpMotivo)));
      // The free-text reason belongs to the reason "other"; for other reasons a filled xJustMotivo
      // is not sent.
      if (d.tpMotivo == TtpMotivo::tmOutro)
        Anexar(det, AddNode(tcStr, "P33", "xJustMotivo", 25, 250, 0, d.xJustMotivo));
      Anexar(det, AddNode(tcDe6, "P34", "latGPS", 1, 10, 0, d.latGPS));
      Anexar(det, AddNode(tcDe6, "P35", "longGPS", 1, 11, 0, d.longGPS));
      Anexar(det, AddNode(tcStr, "P36", "hashTentativaEntrega", 20, 20, 1, d.hashTentativaEntrega));
      Anexar(det,
             AddNode(tcStr, "P37", "dhHashTentativaEntrega", 25, 25, 0,
                     d.dhHashTentativaEntrega == 0 ? std::string() : DataHoraComFuso(d.dhHashTentativaEntrega, uf)));
      break;
    }
    case TE::teCancInsucessoEntregaNFe:
      det = novo();
      Anexar(det, AddNode(tcInt, "P20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
      Anexar(det, AddNode(tcStr, "P21", "verAplic", 1, 20, 1, d.verAplic));
      Anexar(det, AddNode(tcStr, "HP23", "nProtEvento", 15, 17, 1, d.nProtEvento));
      break;
    case TE::teConcFinanceira:
      det = novo();
      Anexar(det, AddNode(tcStr, "P20", "verAplic", 1, 20, 1, d.verAplic));
      // The payments go out in list order, and more than 100 of them raise an alert.
      for (const auto& p : d.detPag) Anexar(det, GerarDetPag(p));
      AlertarOcorrencias("#1", "detPag", "", d.detPag.Count(), 100);
      break;
    case TE::teCancConcFinanceira:
      det = novo();
      Anexar(det, AddNode(tcStr, "P22", "verAplic", 1, 20, 1, d.verAplic));
      Anexar(det, AddNode(tcStr, "P23", "nProtEvento", 15, 17, 1, d.nProtEvento));
      break;
    default:
      // The reform events share this branch, teCancGenerico included: descEvento is written here
      // and GerarDetEventoReforma adds the rest. Types outside the range leave det null.
      if (EhEventoReforma(t)) {
        det = novo();
        GerarDetEventoReforma(det, inf);
      }
      break;
  }
  return det;
}

// Builds the file name from the type passed in, which is not compared with the types in the batch.
// Corrections, cancellations and manifestations are named by the batch number, for example 12
// gives "12-cce.xml"; the other types are named by an access key.
std::string TEventoNFe::ObterNomeArquivo(TE tpEvento) const {
  const std::string lote = std::to_string(idLote);
  // The key is that of the first event, so a batch with several notes is named after the first
  // one. An empty batch gives an empty key, and the name is then just the suffix.
  const std::string chave = Evento.Count() > 0 ? Evento.Items(0).InfEvento.chNFe : std::string();
  switch (tpEvento) {
    case TE::teCCe: return lote + "-cce.xml";
    case TE::teCancelamento:
    case TE::teCancSubst: return lote + "-can-eve.xml";
    case TE::teManifDestConfirmacao:
    case TE::teManifDestCiencia:
    case TE::teManifDestDesconhecimento:
    case TE::teManifDestOperNaoRealizada: return lote + "-man-des.xml";
    case TE::teEPECNFe: return chave + "-ped-epec.xml";
    case TE::tePedProrrog1:
    case TE::tePedProrrog2: return chave + "-ped-prorr.xml";
    case TE::teCanPedProrrog1:
    case TE::teCanPedProrrog2: return chave + "-can-prorr.xml";
    case TE::teComprEntregaNFe: return chave + "-comp-entr.xml";
    case TE::teCancComprEntregaNFe: return chave + "-can-entr.xml";
    case TE::teAtorInteressadoNFe: return chave + "-ator-inter.xml";
    // A type without a case throws instead of getting a general name, so callers must be ready for
    // EventoException.
    default: throw EventoException("Obter nome do arquivo de Evento não Implementado!");
  }
}

}  // namespace morvela::fiscal
