// Identification group ide with its referenced documents NFref.
#include <string>

#include "fiscal/document/AccessKey.h"
#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/FieldUtils.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterSupport.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"

namespace morvela::fiscal {
using namespace xmlregras;
using namespace nfexml;
using enum TPdkTipoCampo;

// Builds ide in one pass, with versao deciding which fields exist, which format dates take and
// where the references go. Children are attached in the order of the calls, so a new field has to
// be inserted at its place in the layout. Failed checks only add alerts; the node is still built
// and returned.
TPdkXmlNode* TNFeXmlWriter::GerarIde() {
  TIde& ide = NFe.Ide;
  const double versao = NFe.infNFe.Versao;
  TPdkXmlNode* n = CreateNode("ide");

  Anexar(n, AddNode(tcInt, "B02", "cUF", 2, 2, 1, ide.cUF, "Código IBGE da UF"));
  if (!CodigoUFValido(ide.cUF)) AdicionarAlerta("B02", "cUF", "Código IBGE da UF", kMsgConteudoInvalido);
  // -2 marks a kept code of 00000000 (see GerarXml).
  Anexar(n, AddNode(tcInt, "B03", "cNF", 8, 8, 1, ide.cNF < -1 ? 0 : ide.cNF, "Código do Documento Fiscal"));
  Anexar(n, AddNode(tcStr, "B04", "natOp", 1, 60, 1, ide.natOp, "Descrição da Natureza da Operação"));
  // From 4.00 on the indicator belongs to each payment and is written by GerarDetPagConteudo
  // instead.
  if (versao < 4.00)
    Anexar(n, AddNode(tcStr, "B05", "indPag", 1, 1, 1, IndicadorPagamentoToStr(ide.indPag),
                      "Indicador da forma de pagamento"));
  Anexar(n, AddNode(tcInt, "B06", "mod", 2, 2, 1, ide.modelo, "Modelo do Documento Fiscal"));
  Anexar(n, AddNode(tcInt, "B07", "serie", 1, 3, 1, ide.serie, "Série do Documento Fiscal"));
  Anexar(n, AddNode(tcInt, "B08", "nNF", 1, 9, 1, ide.nNF, "Numero do Documento Fiscal"));
  // Below 3.00 date and time are separate fields without an offset. Later layouts use one text of
  // 25 characters, such as 2024-05-10T14:30:00-03:00, whose offset is derived from ide.cUF.
  if (versao < 3.00) {
    Anexar(n, AddNode(tcDat, "B09", "dEmi", 10, 10, 1, ide.dEmi, "Data de emissão"));
    Anexar(n,
           AddNode(tcDat, "B10", "dSaiEnt", 10, 10, 0, ide.dSaiEnt, "Data de saída ou entrada da mercadoria/produto"));
    // The time has no meaning without its date, so it is skipped when dSaiEnt is not set, even if
    // hSaiEnt is filled.
    if (ide.dSaiEnt > 0)
      Anexar(n,
             AddNode(tcHor, "B10a", "hSaiEnt", 8, 8, 0, ide.hSaiEnt, "Hora de saída ou entrada da mercadoria/produto"));
  } else {
    Anexar(n, AddNode(tcStr, "B09", "dhEmi", 25, 25, 1, DataHoraComFuso(ide.dEmi, ide.cUF), "Data de emissão"));
    // Only model 55 carries this field: a model 65 note leaves it out even with dSaiEnt filled.
    // The zero test keeps an unset date away from DataHoraComFuso.
    if (ide.modelo == 55 && ide.dSaiEnt != 0)
      Anexar(n, AddNode(tcStr, "B10", "dhSaiEnt", 25, 25, 0, DataHoraComFuso(ide.dSaiEnt, ide.cUF),
                        "Data de saída ou entrada da mercadoria/produto"));
  }
  Anexar(n, AddNode(tcDat, "B09", "dPrevEntrega", 10, 10, 0, ide.dPrevEntrega, "Data de previsão de entrega"));
  Anexar(n, AddNode(tcStr, "B11", "tpNF", 1, 1, 1, TipoNFeToStr(ide.tpNF), "Tipo do Documento Fiscal"));
  if (versao >= 3.00)
    Anexar(n, AddNode(tcStr, "B11a", "idDest", 1, 1, 1, DestinoOperacaoToStr(ide.idDest), "Destino da Operação"));
  Anexar(n, AddNode(tcInt, "B12", "cMunFG", 7, 7, 1, ide.cMunFG, "Código do Município FG"));
  if (!CodigoMunicipioValido(ide.cMunFG))
    AdicionarAlerta("B12", "cMunFG", "Código do Município FG", kMsgConteudoInvalido);
  // Zero or less means not informed and gives neither node nor alert. cMunFG above is required and
  // is therefore validated in every case.
  if (ide.cMunFGIBS > 0) {
    constexpr const char* kDesc = "Código do Município de consumo, fato gerador do IBS / CBS";
    Anexar(n, AddNode(tcInt, "B12a", "cMunFGIBS", 7, 7, 0, ide.cMunFGIBS, kDesc));
    if (!CodigoMunicipioValido(ide.cMunFGIBS)) AdicionarAlerta("B12a", "cMunFGIBS", kDesc, kMsgConteudoInvalido);
  }
  // The references stand here, before tpImp, below 3.00 and after the contingency fields from 3.00
  // on. The two version tests exclude each other, so GerarNFref runs exactly once; change them
  // together.
  if (versao < 3.00) GerarNFref(n);
  Anexar(n, AddNode(tcStr, "B21", "tpImp", 1, 1, 1, TipoImpressaoToStr(ide.tpImp),
                    "Formato de Impressão do Documento Auxiliar"));
  Anexar(n, AddNode(tcStr, "B22", "tpEmis", 1, 1, 1, dfTpEmisToStr(ide.tpEmis), "Tipo de Emissão"));
  // The check digit is copied from the record, not calculated here, so it has to agree with the
  // access key before this method runs.
  Anexar(n, AddNode(tcInt, "B23", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador"));
  Anexar(n, AddNode(tcStr, "B24", "tpAmb", 1, 1, 1, dfTpAmbToStr(ide.tpAmb), "Identificação do Ambiente"));
  Anexar(n, AddNode(tcStr, "B25", "finNFe", 1, 1, 1, finNFeToStr(ide.finNFe), "Finalidade de emissão da NFe"));
  // finNFe holds a single value, so at most one of the debit and credit types is written. A type
  // filled under another purpose is ignored.
  if (versao >= 4.00 && ide.finNFe == TdfFinalidadeNFe::fnDebito)
    Anexar(n, AddNode(tcStr, "B25a", "tpNFDebito", 2, 2, 0, tpNFDebitoToStr(ide.tpNFDebito), "Tipo de Nota de Débito"));
  if (versao >= 4.00 && ide.finNFe == TdfFinalidadeNFe::fnCredito)
    Anexar(n, AddNode(tcStr, "B25b", "tpNFCredito", 2, 2, 0, tpNFCreditoToStr(ide.tpNFCredito),
                      "Tipo de Nota de Crédito"));
  if (versao >= 3.00) {
    Anexar(n, AddNode(tcStr, "B25a", "indFinal", 1, 1, 1, ConsumidorFinalToStr(ide.indFinal),
                      "Indicador de Operação com Consumidor Final"));
    Anexar(n, AddNode(tcStr, "B25b", "indPres", 1, 1, 1, PresencaCompradorToStr(ide.indPres),
                      "Indicador de Presença do Consumidor Final"));
  }
  if (versao >= 4.00) {
    Anexar(n, AddNode(tcStr, "B25b", "indIntermed", 1, 1, 0, indIntermedToStr(ide.indIntermed),
                      "Indicador de Intermediador/marketplace"));
    Anexar(n, AddNode(tcNumStr, "B25c", "cIndOp", 6, 6, 0, ide.cIndOp,
                      "Código indicador do local da operação de fornecimento"));
  }
  Anexar(n,
         AddNode(tcStr, "B26", "procEmi", 1, 1, 1, ProcessoEmissaoToStr(ide.procEmi), "Processo de emissão do DF-e"));
  Anexar(n, AddNode(tcStr, "B27", "verProc", 1, 20, 1, ide.verProc, "Versão do processo de emissão"));
  // Either field opens the contingency pair, and both are then required. The decision does not
  // look at tpEmis, so leftover values here would reach a note of normal emission.
  if (ide.dhCont > 0 || !ide.xJust.empty()) {
    // The fixed length follows the format: 19 characters for date and time, 25 once an offset such
    // as -03:00 adds six more.
    if (versao < 3.00)
      Anexar(n, AddNode(tcStr, "B28", "dhCont", 19, 19, 1, FormatarDataHora(ide.dhCont),
                        "Data e Hora da entrada em contingência"));
    else
      Anexar(n, AddNode(tcStr, "B28", "dhCont", 25, 25, 1, DataHoraComFuso(ide.dhCont, ide.cUF),
                        "Data e Hora da entrada em contingência"));
    Anexar(n, AddNode(tcStr, "B29", "xJust", 1, 256, 1, ide.xJust, "Justificativa da entrada em contingência"));
  }
  if (versao >= 3.00) GerarNFref(n);
  // These two groups close ide after the references; this method puts no version condition on
  // them.
  Anexar(n, GerarGCompraGov());
  Anexar(n, GerarGPagAntecipado());
  return n;
}

// Each list entry becomes one NFref under ide. The tests inside are independent, not alternatives:
// an entry with both refNFe and refCTe filled puts two children in the same node, so fill one kind
// of reference per entry.
void TNFeXmlWriter::GerarNFref(TPdkXmlNode* ide) {
  for (const auto& ref : NFe.Ide.NFref) {
    TPdkXmlNode* n = CreateNode("NFref");
    // Both forms of the key share this branch because GerarRefNFe chooses between them.
    if (!ref.refNFe.empty() || !ref.refNFeSig.empty()) Anexar(n, GerarRefNFe(ref));
    if (ref.RefNF.nNF > 0) Anexar(n, GerarRefNF(ref.RefNF));
    if (ref.RefNFP.nNF > 0) Anexar(n, GerarRefNFP(ref.RefNFP));
    if (!ref.refCTe.empty()) Anexar(n, GerarRefCTe(ref));
    if (!ref.RefECF.nCOO.empty()) Anexar(n, GerarRefECF(ref.RefECF));
    Anexar(ide, n);
  }
  // Checked after the loop, so entries beyond 999 are written and alerted about.
  AlertarOcorrencias("B12a", "NFref", "Quantidade de Documento Fiscal", NFe.Ide.NFref.Count(), 999);
}

TPdkXmlNode* TNFeXmlWriter::GerarRefNFe(const TNFrefCollectionItem& ref) {
  constexpr const char* kDesc = "Chave de acesso das NF-e referenciadas";
  // refNFe wins when both are filled. The last return relies on GerarNFref having made sure that
  // at least one of them has text.
  if (!ref.refNFe.empty()) {
    TPdkXmlNode* n = AddNode(tcStr, "B13", "refNFe", 44, 44, 1, ExtrairChaveAcesso(ref.refNFe), kDesc);
    if (!ChaveAcessoValida(ref.refNFe)) AdicionarAlerta("B13", "refNFe", kDesc, kMsgConteudoInvalido);
    return n;
  }
  // This form is not put through ChaveAcessoValida, unlike refNFe; only the length of 44 and the
  // required flag apply.
  return AddNode(tcStr, "B13", "refNFeSig", 44, 44, 1, ExtrairChaveAcesso(ref.refNFeSig), kDesc);
}

// Describes a referenced note that is identified by its parts, not by a 44-digit key: state,
// month, issuer, model, series and number. All of them are required.
TPdkXmlNode* TNFeXmlWriter::GerarRefNF(const TRefNF& ref) {
  TPdkXmlNode* n = CreateNode("refNF");
  Anexar(n, AddNode(tcInt, "B15", "cUF", 2, 2, 1, ref.cUF, "Código IBGE da UF"));
  if (!CodigoUFValido(ref.cUF)) AdicionarAlerta("B15", "cUF", "Código IBGE da UF", kMsgConteudoInvalido);
  // Two digits of the year come before two of the month, so May 2024 is 2405.
  Anexar(n, AddNode(tcEsp, "B16", "AAMM", 4, 4, 1, ref.AAMM, "Ano e Mês"));
  if (!AAMMValido(ref.AAMM)) AdicionarAlerta("B16", "AAMM", "Ano e Mês", "Periodo inválido");
  Anexar(n, AddNodeCNPJ("B17", ref.CNPJ, 1058, true));
  Anexar(n, AddNode(tcInt, "B18", "mod", 2, 2, 1, ref.modelo, "Modelo do Documento Fiscal"));
  // Which models may be referenced depends on the layout, so the version of the current note is
  // passed along.
  if (!ModeloNFReferenciadaValido(ref.modelo, NFe.infNFe.Versao))
    AdicionarAlerta("B18", "mod", "Modelo do Documento Fiscal", "Modelo de documento inválido");
  Anexar(n, AddNode(tcInt, "B19", "serie", 1, 3, 1, ref.serie, "Série do Documento Fiscal"));
  Anexar(n, AddNode(tcInt, "B20", "nNF", 1, 9, 1, ref.nNF, "Numero do Documento Fiscal"));
  return n;
}

// Differs from GerarRefNF in accepting a CPF as well as a CNPJ and in requiring the state
// registration. The model is written without a validity check.
TPdkXmlNode* TNFeXmlWriter::GerarRefNFP(const TRefNFP& ref) {
  TPdkXmlNode* n = CreateNode("refNFP");
  Anexar(n, AddNode(tcInt, "B20b", "cUF", 2, 2, 1, ref.cUF, "Código IBGE da UF"));
  if (!CodigoUFValido(ref.cUF)) AdicionarAlerta("B20b", "cUF", "Código IBGE da UF", kMsgConteudoInvalido);
  Anexar(n, AddNode(tcEsp, "B20c", "AAMM", 4, 4, 1, ref.AAMM, "Ano e Mês"));
  if (!AAMMValido(ref.AAMM)) AdicionarAlerta("B20c", "AAMM", "Ano e Mês", "Periodo inválido");
  Anexar(n, AddNodeCNPJCPF("B20d", "B20e", ref.CNPJCPF, true, true));
  Anexar(n, AddNode(tcStr, "B20f", "IE", 1, 14, 1, ref.IE, "Inscrição Estadual"));
  Anexar(n, AddNode(tcInt, "B20f", "mod", 2, 2, 1, ref.modelo, "Modelo do Documento Fiscal"));
  Anexar(n, AddNode(tcInt, "B20g", "serie", 1, 3, 1, ref.serie, "Série do Documento Fiscal"));
  Anexar(n, AddNode(tcInt, "B20h", "nNF", 1, 9, 1, ref.nNF, "Numero do Documento Fiscal"));
  return n;
}

TPdkXmlNode* TNFeXmlWriter::GerarRefCTe(const TNFrefCollectionItem& ref) {
  constexpr const char* kDesc = "Chave de acesso do CT-e referenciado";
  TPdkXmlNode* n = AddNode(tcStr, "B20i", "refCTe", 44, 44, 1, ExtrairChaveAcesso(ref.refCTe), kDesc);
  // The check receives the text as it was filled in, while the node gets the key taken out of it
  // by ExtrairChaveAcesso.
  if (!ChaveAcessoValida(ref.refCTe)) AdicionarAlerta("B20i", "refCTe", kDesc, kMsgConteudoInvalido);
  return n;
}

// Runs only when nCOO has text, which GerarNFref tests first. All three fields are required with
// fixed lengths, and no alert is added by this method itself.
TPdkXmlNode* TNFeXmlWriter::GerarRefECF(const TRefECF& ref) {
  TPdkXmlNode* n = CreateNode("refECF");
  Anexar(n, AddNode(tcStr, "B20k", "mod", 2, 2, 1, ECFModRefToStr(ref.modelo), "Modelo do Documento Fiscal"));
  Anexar(n, AddNode(tcInt, "B20l", "nECF", 3, 3, 1, ref.nECF, "Número de ordem seqüencial do ECF"));
  Anexar(n, AddNode(tcInt, "B20m", "nCOO", 6, 6, 1, ref.nCOO, "Número do Contador de Ordem de Operação - COO"));
  return n;
}

}  // namespace morvela::fiscal
