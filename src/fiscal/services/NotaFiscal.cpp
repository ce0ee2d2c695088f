/*
 * Carries one note between its object model and its XML text. The reader fills the model from a
 * text, the writer makes the text from the model, and the component reached through the owning
 * collection supplies settings, signing, storage and printing. Two texts are shared by the
 * methods: fXMLOriginal, the current one, and fXMLAssinado, which holds the signed text and is
 * cleared when an unsigned one takes over. Signing regenerates the text first, and saving
 * generates it only when there is none.
 */
#include "fiscal/services/NotaFiscal.h"
#include "fiscal/services/CaminhoPasta.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>

#include "fiscal/document/AccessKey.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/FieldUtils.h"
#include "fiscal/document/NFeXmlReader.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/XmlElementRules.h"
#include "fiscal/document/XmlNamespace.h"
#include "fiscal/services/ConferenciaDigest.h"
#include "fiscal/services/TNotasFiscais.h"
#include "fiscal/services/TPdkDFeDANFeReport.h"
#include "fiscal/services/TPdkNFe.h"
#include "fiscal/services/XmlDeclaracao.h"
#include "platform/types/BuscaTexto.h"

namespace morvela::fiscal {

namespace {

// Text of the first element `tag` (or of the attribute value after `atributo=`) in a signed text.
std::string PrimeiroTexto(const std::string& xml, const std::string& tag) {
  const auto a = text::Encontra(xml, "<" + tag + ">");
  if (a == std::string::npos) return {};
  // The 2 stands for '<' and '>': "DigestValue" has 11 letters, so its text starts 13 characters
  // after a.
  const auto ini = a + tag.size() + 2;
  const auto fim = text::Encontra(xml, "</" + tag + ">", ini);
  return fim == std::string::npos ? std::string{} : xml.substr(ini, fim - ini);
}

// Takes what lies between the first two double quotes after "Reference URI=", including a leading
// '#'; the result is empty when any of these marks is missing.
std::string UriDaReferencia(const std::string& xml) {
  const auto a = text::Encontra(xml, "Reference URI=");
  if (a == std::string::npos) return {};
  const auto q1 = xml.find('"', a);
  const auto q2 = q1 == std::string::npos ? q1 : xml.find('"', q1 + 1);
  return q2 == std::string::npos ? std::string{} : xml.substr(q1 + 1, q2 - q1 - 1);
}

bool TemPasta(const std::string& nome) {
  return nome.find('/') != std::string::npos || nome.find('\\') != std::string::npos;
}

TDataPasta DataDoDia(TDateTime quando) {
  const auto p = xmlregras::DecodificarDataHora(quando);
  return std::chrono::year_month_day{std::chrono::year{p.ano}, std::chrono::month{static_cast<unsigned>(p.mes)},
                                     std::chrono::day{static_cast<unsigned>(p.dia)}};
}

}  // namespace

// Members are initialised in the order of their declaration, so fNFe has to be declared before
// fWriter and fReader, whose constructors are given the model. Presets comes last because it needs
// the model and reaches the settings through fColecao.
NotaFiscal::NotaFiscal(TNotasFiscais& colecao)
    : fColecao(colecao),
      fNFe(std::make_unique<TNFe>()),
      fWriter(std::make_unique<TNFeXmlWriter>(*fNFe)),
      fReader(std::make_unique<TNFeXmlReader>(fNFe.get())) {
  Presets();
}

// The writer and the reader were built on the model, so they are released before it, whatever the
// order of declaration.
NotaFiscal::~NotaFiscal() {
  fReader.reset();
  fWriter.reset();
}

TPdkNFe& NotaFiscal::Componente() { return fColecao.PdkNFe(); }
TConfiguracoesNFe& NotaFiscal::Configuracoes() { return Componente().Configuracoes(); }

// These are copies taken when the note is created: a later change of settings does not reach these
// fields by itself, and GerarXML hands the current settings to the writer separately. Without a
// DANFE component tpImp keeps its default.
void NotaFiscal::Presets() {
  TNFe& n = *fNFe;
  n.Ide.tpNF = TTipoNFe::tnSaida;
  n.Ide.indPag = TdfIndicadorPagamento::ipVista;
  n.Ide.verProc = "PdkNFe";
  n.Emit.EnderEmit.xPais = "BRASIL";
  n.Emit.EnderEmit.cPais = 1058;
  n.Emit.EnderEmit.nro = "SEM NUMERO";
  n.Dest.EnderDest.xPais = "BRASIL";
  n.Dest.EnderDest.cPais = 1058;
  auto& c = Configuracoes();
  n.Ide.modelo = c.Geral().ModeloDFCodigo();
  n.infNFe.Versao = VersaoDFToDbl(c.Geral().VersaoDF());
  n.Ide.tpAmb = c.WebServices().Ambiente();
  n.Ide.tpEmis = c.Geral().FormaEmissao();
  if (auto* danfe = Componente().DANFE()) n.Ide.tpImp = danfe->TipoDANFE();
}

void NotaFiscal::SetXMLOriginal(const std::string& AXML) {
  fXMLOriginal = ComDeclaracaoUTF8(AXML);
  // An unsigned text also discards the earlier signed one, so a signature never outlives the text
  // it was made for.
  if (XmlEstaAssinado(fXMLOriginal))
    fXMLAssinado = fXMLOriginal;
  else
    fXMLAssinado.clear();
}

// Signs on demand, so a first call may throw or write a file as Assinar does. The reference is to
// the member and shows later changes.
const std::string& NotaFiscal::XMLAssinado() {
  if (fXMLAssinado.empty()) Assinar();
  return fXMLAssinado;
}

int NotaFiscal::cStat() const { return fNFe->procNFe.cStat; }
std::string NotaFiscal::Msg() const { return fNFe->procNFe.xMotivo; }
bool NotaFiscal::Confirmada() const { return TPdkNFe::CstatConfirmada(cStat()); }
bool NotaFiscal::Processada() const { return TPdkNFe::CstatProcessado(cStat()); }
bool NotaFiscal::Cancelada() const { return TPdkNFe::CstatCancelada(cStat()); }
std::string NotaFiscal::NumID() const { return ExtrairChaveAcesso(fNFe->infNFe.ID); }
int NotaFiscal::Index() const { return fColecao.IndexOf(*this); }

std::string NotaFiscal::GerarXML() {
  // Kept because the writer may give the note another ID, which the end of this method has to
  // notice.
  const std::string idAnterior = fNFe->infNFe.ID;
  auto& c = Configuracoes();
  auto& o = fWriter->Opcoes();
  o.FormatoAlerta = c.Geral().FormatoAlerta();
  o.RetirarAcentos = c.Geral().RetirarAcentos();
  o.RetirarEspacos = c.Geral().RetirarEspacos();
  o.IdentarXML = c.Geral().IdentarXML();
  o.CamposFatObrigatorios = c.Geral().CamposFatObrigatorios();
  o.ForcarGerarTagRejeicao938 = c.Geral().ForcarGerarTagRejeicao938();
  o.ForcarGerarTagRejeicao906 = c.Geral().ForcarGerarTagRejeicao906();
  o.NormatizarMunicipios = c.Arquivos().NormatizarMunicipios();
  o.PathArquivoMunicipios = c.Arquivos().PathArquivoMunicipios();
  o.QuebraLinha = c.WebServices().QuebradeLinha();
  fWriter->IdCSRT = c.RespTec().IdCSRT();
  fWriter->CSRT = c.RespTec().CSRT();
  fWriter->VersaoDF = c.Geral().VersaoDF();
  fWriter->ModeloDF = c.Geral().ModeloDF();
  fWriter->tpAmb = c.WebServices().Ambiente();
  fWriter->tpEmis = c.Geral().FormaEmissao();
  // The date-times follow the one process-wide time-zone setting, which the settings tree holds.

  fWriter->GerarXml();
  TomarTextoDoEscritor();

  // The file is named after the key, so a changed key renames it within the same folder:
  // "x/OLD-nfe.xml" becomes "x/NEW-nfe.xml". A name of the caller's own choice is replaced too.
  if (!fNomeArq.empty() && fNFe->infNFe.ID != idAnterior)
    fNomeArq = CalcularNomeArquivoCompleto({}, std::filesystem::path(fNomeArq).parent_path().string());
  return fXMLOriginal;
}

void NotaFiscal::TomarTextoDoEscritor() {
  // The writer's text is UTF-8 without a declaration and spells the signature element exactly.
  const std::string gerado = fWriter->Document.Xml();
  std::string texto;
  texto.reserve(kDeclaracaoUTF8.size() + gerado.size());
  texto.append(kDeclaracaoUTF8).append(gerado);
  TomarTexto(std::move(texto));
}

// Keeps both texts and the alerts in step. When Assinar completes a document through here, the
// text already contains its Signature and therefore replaces the signed copy as well.
void NotaFiscal::TomarTexto(std::string texto) {
  fXMLOriginal = std::move(texto);
  if (text::Encontra(fXMLOriginal, "<Signature") != std::string::npos)
    fXMLAssinado = fXMLOriginal;
  else
    fXMLAssinado.clear();
  fAlertas = fWriter->AlertasComoTexto();
}

void NotaFiscal::Assinar() {
  TPdkNFe& pdk = Componente();
  auto& ssl = pdk.SSL();
  // The certificate's CNPJ is checked against the issuer only when no OnAntesDeAssinar handler is
  // set.
  if (!ssl.OnAntesDeAssinar()) ssl.ValidarCNPJCertificado(fNFe->Emit.CNPJCPF);

  GerarXML();
  // XMLOriginal is always UTF-8 with its declaration.
  const std::string assinado = ssl.Assinar(fXMLOriginal, "NFe", "infNFe");
  // The unsigned text, kept for the completed document's text.
  std::string semAssinatura = std::move(fXMLOriginal);
  // The move above left fXMLOriginal without a defined value, so nothing may read it before the
  // next line. assinado itself stays untouched for the comparison further down.
  fXMLAssinado = assinado;
  fXMLOriginal = assinado;

  // The writer works from the model, so the signature values must be in it before the document is
  // completed or generated again; the QR code call below receives the same model.
  fNFe->signature.URI = UriDaReferencia(assinado);
  fNFe->signature.DigestValue = PrimeiroTexto(assinado, "DigestValue");
  fNFe->signature.SignatureValue = PrimeiroTexto(assinado, "SignatureValue");
  fNFe->signature.X509Certificate = PrimeiroTexto(assinado, "X509Certificate");

  const int modelo = fNFe->Ide.modelo;
  if (modelo == 65 || (modelo == 55 && fNFe->Ide.tpImp == TPdkTipoImpressao::tiSimplificadoTipo2)) {
    fNFe->infNFeSupl.qrCode = pdk.GetURLQRCode(*fNFe);
    // Versao is a double, and the small tolerance lets a 4.00 that lies a hair below still count,
    // while 3.10 does not.
    if (fNFe->infNFe.Versao >= 4.0 - 1e-9)
      fNFe->infNFeSupl.urlChave = pdk.GetURLConsultaNFCe(fNFe->Ide.cUF, fNFe->Ide.tpAmb, fNFe->infNFe.Versao);
    // The document signed is the writer's tree still: infNFeSupl and Signature are added to it, and their text
    // to the unsigned text before its closing tag, giving the text a new GerarXML would give without infNFe being
    // built or written out again; any other document is built again whole.
    constexpr std::string_view kFimNFe = "</NFe>";
    std::string adicionado;
    // The text is tested first, so the writer's tree is extended only when there is a closing tag
    // to insert before. If either condition fails, the whole document is generated again.
    if (semAssinatura.ends_with(kFimNFe) && fWriter->CompletarSuplementoEAssinatura(adicionado)) {
      semAssinatura.insert(semAssinatura.size() - kFimNFe.size(), adicionado);
      TomarTexto(std::move(semAssinatura));
    } else {
      GerarXML();
    }
    // The regenerated text is what will be stored and sent: its infNFe must be exactly the one signed. When the
    // text up to the end of infNFe is byte for byte the signed one, its canonical form (and digest) is the same;
    // otherwise the digest is computed again.
    const auto fimInf = text::Encontra(assinado, "</infNFe>");
    // The 9 is the length of "</infNFe>", so the compared range runs from the first byte through
    // the closing tag. What follows, infNFeSupl and Signature, is expected to differ.
    const bool mesmoTexto =
        fimInf != std::string::npos && fXMLOriginal.compare(0, fimInf + 9, assinado, 0, fimInf + 9) == 0;
    std::string motivo;
    if (!mesmoTexto && !DigestDoInfNFeConfere(fXMLOriginal, motivo)) {
      // Cleared before throwing, so that a later XMLAssinado() signs again instead of returning
      // this text.
      fXMLAssinado.clear();
      throw EPdkNFeException("Erro PDV 9302 - Assinar " + pdk.GetNomeModeloDFe() + " " + std::to_string(fNFe->Ide.nNF) +
                             " - o texto regenerado não confere com a assinatura: " + motivo);
    }
  }

  auto& arq = Configuracoes().Arquivos();
  if (arq.Salvar() && !arq.SalvarApenasNFeProcessadas()) {
    // A note that already has a file name keeps it; otherwise the name is computed for this save
    // and not stored in fNomeArq.
    const std::string destino = fNomeArq.empty() ? CalcularNomeArquivoCompleto() : fNomeArq;
    pdk.Gravar(destino, fXMLAssinado, {}, true);
  }
}

namespace {
// Gives Validar and VerificarAssinatura the same text to judge: the signed one when there is one,
// else the current one.
std::string TextoParaConferencia(const std::string& assinado, const std::string& original) {
  return InserirNameSpace(assinado.empty() ? original : assinado, "NFe", kNamespaceNFe);
}
}  // namespace

void NotaFiscal::Validar() {
  TPdkNFe& pdk = Componente();
  const std::string texto = TextoParaConferencia(fXMLAssinado, fXMLOriginal);
  std::string mensagem;
  bool ok = false;
  if (texto.empty()) {
    mensagem = "NFe não encontrada no XML";
  } else {
    bool v = true;
    const TdfVersaoDF versao = DblToVersaoDF(v, fNFe->infNFe.Versao);
    // Any model other than 65 is treated as NF-e. Together with version and state this picks the
    // layout, and the layout picks the schema file.
    const TdfModeloDF modelo = fNFe->Ide.modelo == 65 ? TdfModeloDF::moNFCe : TdfModeloDF::moNFe;
    const TLayOut layout =
        TPdkNFe::EhAutorizacao(versao, modelo, fNFe->Ide.cUF) ? TLayOut::LayNfeAutorizacao : TLayOut::LayNfeRecepcao;
    const std::string schema = pdk.GerarNomeArqSchema(layout, fNFe->infNFe.Versao);
    ok = pdk.SSL().Validar(texto, schema, mensagem);
  }
  if (ok) return;
  // Both messages are stored, the short one with the writer's alerts and the complete one with the
  // schema's message added; ExibirErroSchema only chooses which of them is thrown.
  fErroValidacao = "Falha na validação dos dados da nota: " + std::to_string(fNFe->Ide.nNF) + "\r\n" + fAlertas;
  fErroValidacaoCompleto = fErroValidacao + "\r\n" + mensagem;
  throw EPdkNFeException(Configuracoes().Geral().ExibirErroSchema() ? fErroValidacaoCompleto : fErroValidacao);
}

// Unlike Validar, a failure here does not throw: it returns false and leaves the reason in
// fErroValidacao.
bool NotaFiscal::VerificarAssinatura() {
  const std::string texto = TextoParaConferencia(fXMLAssinado, fXMLOriginal);
  std::string mensagem;
  bool ok = false;
  if (texto.empty())
    mensagem = "NFe não encontrada no XML";
  else
    ok = Componente().SSL().VerificarAssinatura(texto, mensagem, "infNFe");
  if (!ok)
    fErroValidacao = "Falha na validação da assinatura da nota: " + std::to_string(fNFe->Ide.nNF) + "\r\n" + mensagem;
  return ok;
}

bool NotaFiscal::DigestConfere() const {
  std::string motivo;
  return DigestDoInfNFeConfere(fXMLAssinado.empty() ? fXMLOriginal : fXMLAssinado, motivo);
}

bool NotaFiscal::LerXML(const std::string& AXML) {
  // The texts are replaced before parsing, so the reader gets the text with its declaration, and
  // they stay replaced even when it returns false.
  SetXMLOriginal(AXML);
  fReader->Arquivo = fXMLOriginal;
  return fReader->LerXml();
}

// A folder inside NomeArquivo wins over PathArquivo, and PathArquivo wins over the settings:
// "a/n.xml" with "c" stays "a/n.xml", while "n.xml" with "c" gives "c/n.xml".
std::string NotaFiscal::CalcularNomeArquivoCompleto(std::string NomeArquivo, std::string PathArquivo) {
  if (NomeArquivo.empty()) {
    // The key names the file: only a well-formed key, so no text of the note can lead the path elsewhere.
    const std::string chave = NumID();
    // Letters are accepted as well as digits. The lambda takes unsigned char because isalnum is
    // undefined for negative values.
    const bool valida = chave.size() == 44 &&
                        std::all_of(chave.begin(), chave.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
    if (!valida) throw EPdkNFeException("ID Inválido. Impossível Salvar XML");
    NomeArquivo = chave + "-nfe.xml";
  }
  if (TemPasta(NomeArquivo)) {
    PathArquivo.clear();
  } else if (PathArquivo.empty()) {
    auto& arq = Configuracoes().Arquivos();
    // The emission date goes into the folder only when EmissaoPathNFe is set; otherwise GetPathNFe
    // receives a default TDataPasta.
    const TDataPasta data = arq.EmissaoPathNFe() ? DataDoDia(fNFe->Ide.dEmi) : TDataPasta{};
    PathArquivo = arq.GetPathNFe(data, fNFe->Emit.CNPJCPF, fNFe->Emit.IE, fNFe->Ide.modelo);
  }
  // ComSeparador leaves an empty path empty, so a name that brought its own folder comes out
  // unchanged.
  return ComSeparador(PathArquivo) + NomeArquivo;
}

bool NotaFiscal::GravarXML(const std::string& NomeArquivo, const std::string& PathArquivo) {
  // Generating comes before naming, because the default name needs the key in infNFe.ID. The name
  // is then remembered for later calls of Assinar and GerarXML.
  if (fXMLOriginal.empty()) GerarXML();
  fNomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
  return Componente().Gravar(fNomeArq, fXMLOriginal, {}, true);
}

bool NotaFiscal::GravarStream(std::ostream& AStream) {
  if (fXMLOriginal.empty()) GerarXML();
  AStream.write(fXMLOriginal.data(), static_cast<std::streamsize>(fXMLOriginal.size()));
  return true;
}

void NotaFiscal::Imprimir() {
  auto* danfe = Componente().DANFE();
  if (!danfe) throw EPdkNFeException("Componente DA" + Componente().GetNomeModeloDFe() + " não associado.");
  // Printing reads the model and not the XML text, so no text has to be generated first.
  danfe->ImprimirDANFE(fNFe.get());
}

void NotaFiscal::ImprimirPDF() {
  auto* danfe = Componente().DANFE();
  if (!danfe) throw EPdkNFeException("Componente DA" + Componente().GetNomeModeloDFe() + " não associado.");
  const std::string classe = danfe->NomeClasse();
  // The two classes named here count notes from 1 and the others from 0: the first note gets 1 or
  // 0.
  danfe->SetIndexImpressaoIndividual(Index() + (classe == "TPdkNFeDANFCEFR" || classe == "TPdkNFeDANFEFR" ? 1 : 0));
  danfe->ImprimirDANFEPDF(fNFe.get());
}

bool NotaFiscal::ImprimirPDF(std::ostream& AStream) {
  auto* danfe = Componente().DANFE();
  if (!danfe) throw EPdkNFeException("Componente DA" + Componente().GetNomeModeloDFe() + " não associado.");
  danfe->ImprimirDANFEPDF(AStream, fNFe.get());
  return true;
}

}  // namespace morvela::fiscal
