// The envEvento writer: the Id and author rules, the detail of every event type (checked against the published
// schemas where the package holds them, and against the layout's rules where it does not), the accent rule per
// event, the occurrence limits and the request file names.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <functional>

#include "AmbienteEventos.h"
#include "fiscal/document/XmlElementRules.h"
#include "platform/dfe/SchemaValidator.h"
#include "platform/xml/XmlDocument.h"

namespace morvela::fiscal::teste {
namespace {

using TE = TPdkTipoEvento;
using Escritor = ComEventos;

// Default access key of these tests, built from the helper's defaults. Cases that depend on the
// series, number or model build their own key, so a change in those defaults reaches the expected
// Ids, authors and file names below.
const std::string kChave = testpki::ChaveNfceExemplo({});

// Date-times with the offset of the event's state, whatever the machine's zone.
struct FusoDoEstado {
  // Member initialisers run before the constructor body, so this copy holds the setting as it was
  // before the guard changes it. The setting is shared by the process, not held by the batch.
  TTimeZoneConf antes = ConfiguracaoFusoHorario();
  // With tzDF the expected offset follows the state: -03:00 for the batch of state 43, -05:00 for
  // the delivery attempt in AC. The guard has to exist before GerarXml runs, because the offset is
  // written there.
  FusoDoEstado() { ConfiguracaoFusoHorario() = {TTimeZoneModoDeteccao::tzDF, ""}; }
  // Runs on each way out of the test, an early return from an ASSERT included, so the changed
  // setting does not leak into later tests.
  ~FusoDoEstado() { ConfiguracaoFusoHorario() = antes; }
};

// Appends one event with the fields shared by the types and returns a reference into the batch, so
// the caller fills detEvento in place before GerarXml. The key can be replaced, even by an empty
// one, which the invalid Id test uses. No cOrgao is set here, yet the writer's output is expected
// to carry it.
TInfEvento& Adicionar(TEventoNFe& lote, TE tipo, const std::string& chave = kChave) {
  TInfEvento& e = lote.Evento.New().InfEvento;
  e.tpEvento = tipo;
  e.chNFe = chave;
  e.CNPJ = "11222333000181";
  e.tpAmb = TPdkTipoAmbiente::taHomologacao;
  e.nSeqEvento = 1;
  // A fixed wall-clock time without an offset. The offset in the XML comes from the time zone
  // setting, which is why tests comparing the full text hold a FusoDoEstado.
  e.dhEvento = xmlregras::CodificarDataHora(2026, 12, 15, 10, 30, 0);
  return e;
}

// The structure of an element: name[children...], text left out.
std::string Estrutura(const xmlNode* no) {
  // Recursive and depth first:
  // <gControleEstoque><qtde>1</qtde><unidade>UN</unidade></gControleEstoque> becomes
  // "gControleEstoque[qtde,unidade]". The cast is needed because libxml2 names are arrays of
  // unsigned char.
  std::string s = reinterpret_cast<const char*>(no->name);
  std::string filhos;
  // Only element nodes count. libxml2 keeps attributes outside the children list, so nItem or
  // numItem do not show in the result and must be checked by a piece of text instead.
  for (const xmlNode* c = no->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) filhos += (filhos.empty() ? "" : ",") + Estrutura(c);
  // A leaf gets no brackets, so an empty element and one holding text look the same here. That is
  // why the case with an empty xJust also looks for "<xJust></xJust>".
  return filhos.empty() ? s : s + "[" + filhos + "]";
}

// Structure of the detEvento of the i-th event, or "" when it has none.
std::string EstruturaDetalhe(const std::string& xml, int i = 0) {
  // Walks root, evento, infEvento, detEvento. The result is a string of its own, so it stays valid
  // after the parsed document is released at the end of the function.
  std::string erro;
  auto doc = xml::LerXml(xml, erro);
  int n = 0;
  for (const xmlNode* ev = xmlDocGetRootElement(doc.get())->children; ev; ev = ev->next) {
    // The short circuit matters: n++ is reached only for evento elements, so idLote does not shift
    // the count. With i = 0 the first evento compares 0 with 0 and is examined; with i = 1 it is
    // skipped and the next one is taken.
    if (ev->type != XML_ELEMENT_NODE || !xmlStrEqual(ev->name, BAD_CAST "evento") || n++ != i) continue;
    for (const xmlNode* inf = ev->children; inf; inf = inf->next)
      for (const xmlNode* c = inf->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST "detEvento")) return Estrutura(c);
  }
  // Reached when there are fewer than i + 1 events or the chosen one has no detEvento. An empty
  // string differs from the structures expected below, so the comparison fails with the XML
  // printed.
  return "";
}

// Uses the fixture because it needs the signing component and the schema folder. The path is the
// real one: fill, generate, sign, then validate the signed text.
TEST_F(Escritor, CancelamentoESubstituicaoValidamNosSchemasPublicados) {
  for (const auto& [tipo, schema] : {std::pair{TE::teCancelamento, "envEventoCancNFe_v1.00.xsd"},
                                     std::pair{TE::teCancSubst, "envEventoCancSubst_v1.00.xsd"}}) {
    TEventoNFe lote;
    lote.idLote = 1;
    // Both types get the same filling, so choosing which of these fields belong in the detail is
    // left to the writer. A field written for the wrong type would fail against that type's
    // schema.
    TInfEvento& e = Adicionar(lote, tipo);
    e.detEvento.nProt = "143260000000001";
    e.detEvento.xJust = "Venda cancelada a pedido do cliente";
    e.detEvento.cOrgaoAutor = 43;
    e.detEvento.verAplic = "MORVELA 1.0";
    // The referenced note has number 124, so its key differs from the key of the note being
    // cancelled.
    e.detEvento.chNFeRef = testpki::ChaveNfceExemplo({.numero = 124});
    lote.GerarXml();
    EXPECT_TRUE(lote.ListaDeAlertas.empty()) << lote.AlertasComoTexto();
    // Signing comes after GerarXml because it works on the finished text: it takes the batch, the
    // element to be signed and the element that carries the Id.
    const std::string assinado = pdk->SSL().Assinar(lote.XmlEnvio, "evento", "infEvento");
    std::string msg;
    EXPECT_TRUE(dfe::ValidarContraSchema(assinado, kSchemas + "/" + schema, msg)) << schema << ": " << msg;
    // Unsigned, the same batch is refused: the schema is a real gate.
    EXPECT_FALSE(dfe::ValidarContraSchema(lote.XmlEnvio, kSchemas + "/" + schema, msg));
  }
}

TEST(EscritorEvento, RaizLoteENamespacesComoOLeiaute) {
  FusoDoEstado fuso;
  TEventoNFe lote;
  lote.idLote = 42;
  TInfEvento& e = Adicionar(lote, TE::teCancelamento);
  e.detEvento.nProt = "143260000000001";
  e.detEvento.xJust = "Venda cancelada a pedido do cliente";
  // Indentation is switched on deliberately. The exact prefix and the line break checks below must
  // hold all the same, so the option must not affect the event batch.
  lote.Opcoes().IdentarXML = true;
  lote.GerarXml();
  const std::string& x = lote.XmlEnvio;
  // rfind with position 0 can match only at the start, so a result of 0 means the XML begins with
  // this text. The Id is "ID" + 110111 + the key + "01", and cOrgao 43 is present although the
  // test does not set it.
  EXPECT_EQ(x.rfind("<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>42</idLote>"
                    "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"ID110111" +
                        kChave + "01\"><cOrgao>43</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ>",
                    0),
            0u)
      << x;
  // Continues the order of the elements after the key. The -03:00 depends on the FusoDoEstado
  // above; without it the result would follow whatever setting the process had.
  EXPECT_NE(x.find("<dhEvento>2026-12-15T10:30:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1"
                   "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento"
                   "</descEvento><nProt>143260000000001</nProt>"),
            std::string::npos)
      << x;
  EXPECT_EQ(x.find('\n'), std::string::npos);
  EXPECT_EQ(x.find('\r'), std::string::npos);
}

// One row of the author and Id table. The series goes into the access key and, together with the
// event type, decides whether the author is written as CNPJ or CPF.
struct CasoAutor {
  const char* nome;
  std::string cnpj;
  int serie;
  TE tipo;
  int nSeq;
  std::string tagEsperada;  // "<CNPJ>..." or "<CPF>..."
  // End of the expected Id: the sequence number padded to at least two digits but not cut, so 1
  // gives "01", 12 gives "12" and 100 gives "100".
  std::string sufixoId;
};

class RegraAutor : public ::testing::TestWithParam<CasoAutor> {};

TEST_P(RegraAutor, IdEAutor) {
  const CasoAutor& c = GetParam();
  TEventoNFe lote;
  // The series has to go in through the key, since the event has no series field set here; the
  // writer can learn it only from the key.
  const std::string chave = testpki::ChaveNfceExemplo({.serie = c.serie});
  TInfEvento& e = Adicionar(lote, c.tipo, chave);
  e.CNPJ = c.cnpj;
  e.nSeqEvento = c.nSeq;
  lote.GerarXml();
  EXPECT_NE(lote.XmlEnvio.find(c.tagEsperada), std::string::npos) << lote.XmlEnvio;
  // Read after GerarXml, which leaves the composed Id in the event itself. Comparing the whole
  // string also proves that the key is not altered by the author rule.
  EXPECT_EQ(e.id, "ID" + e.TipoEvento() + chave + c.sufixoId);
}

// Punctuation is stripped from the CNPJ, and an empty one is filled from the key. The two series
// 920 rows share the input 00012345678909: the cancellation drops the three leading zeros and
// writes an 11-digit CPF, while the manifestation keeps the 14 digits as CNPJ. So the series alone
// does not decide; the event type does too.
INSTANTIATE_TEST_SUITE_P(EscritorEvento, RegraAutor,
                         ::testing::Values(CasoAutor{"CNPJComPontuacao", "11.222.333/0001-81", 1, TE::teCancelamento, 1,
                                                     "<CNPJ>11222333000181</CNPJ>", "01"},
                                           CasoAutor{"CNPJVazioVemDaChave", "", 1, TE::teCancelamento, 12,
                                                     "<CNPJ>11222333000181</CNPJ>", "12"},
                                           CasoAutor{"SerieDePessoaFisicaDaCPF", "00012345678909", 920,
                                                     TE::teCancelamento, 1, "<CPF>12345678909</CPF>", "01"},
                                           CasoAutor{"ManifestacaoMantemCNPJ", "00012345678909", 920,
                                                     TE::teManifDestCiencia, 1, "<CNPJ>00012345678909</CNPJ>", "01"},
                                           CasoAutor{"SequenciaDeTresDigitos", "11222333000181", 1, TE::teCancelamento,
                                                     100, "<CNPJ>11222333000181</CNPJ>", "100"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// With no key the Id shrinks to "ID" + "110111" + "" + "01". Bad data is reported through the
// alert list, not by an exception, and the caller still gets a document; callers have to look at
// ListaDeAlertas themselves.
TEST(EscritorEvento, ChaveVaziaDaIdCurtaComAlertaEODocumentoSai) {
  TEventoNFe lote;
  Adicionar(lote, TE::teCancelamento, "");
  lote.GerarXml();
  EXPECT_EQ(lote.Evento.Items(0).InfEvento.id, "ID11011101");
  EXPECT_NE(lote.AlertasComoTexto().find("ID de Evento inválido"), std::string::npos);
  EXPECT_NE(lote.AlertasComoTexto().find("Chave de NF-e inválida"), std::string::npos);
  EXPECT_NE(lote.XmlEnvio.find("<evento"), std::string::npos);
}

// One event above the limit of 20. The limit warns and does not truncate: 21 events must come out,
// with a single alert for the list rather than one for each extra event.
TEST(EscritorEvento, VinteEUmEventosSaoEscritosComUmAlerta) {
  TEventoNFe lote;
  for (int i = 0; i < 21; ++i) Adicionar(lote, TE::teCancelamento);
  lote.GerarXml();
  int eventos = 0;
  // The search moves on from p + 1, so each match is counted once. The root does not match,
  // because "<envEvento" has other letters after the bracket.
  for (size_t p = lote.XmlEnvio.find("<evento "); p != std::string::npos; p = lote.XmlEnvio.find("<evento ", p + 1))
    ++eventos;
  EXPECT_EQ(eventos, 21);
  int alertas = 0;
  for (const auto& a : lote.ListaDeAlertas)
    if (a.find("Número de ocorrências maior que o máximo permitido - Máximo 20") != std::string::npos) ++alertas;
  EXPECT_EQ(alertas, 1);
}

// The order of the two events is the point: the one that keeps accents comes first, so a writer
// that switched the rule off and forgot to restore it would leave "Devolução" in the cancellation
// that follows.
TEST(EscritorEvento, RegraDeAcentosValePorEventoEVoltaDepoisDoEventoDaReforma) {
  TEventoNFe lote;
  TInfEvento& r = Adicionar(lote, TE::teImobilizacaoItem);
  r.detEvento.cOrgaoAutor = 43;
  r.detEvento.verAplic = "Versão 1";
  TInfEvento& c = Adicionar(lote, TE::teCancelamento);
  c.detEvento.nProt = "143260000000001";
  c.detEvento.xJust = "Devolução da mercadoria pelo cliente";
  lote.GerarXml();
  EXPECT_NE(lote.XmlEnvio.find("<descEvento>Imobilização de Item</descEvento>"), std::string::npos);
  EXPECT_NE(lote.XmlEnvio.find("<verAplic>Versão 1</verAplic>"), std::string::npos);
  EXPECT_NE(lote.XmlEnvio.find("<xJust>Devolucao da mercadoria pelo cliente</xJust>"), std::string::npos)
      << lote.XmlEnvio;
  // The option must read true after generation although the test does not set it: the exception
  // made for the first event may not stay behind in the batch's options.
  EXPECT_TRUE(lote.Opcoes().RetirarAcentos);
  // A later batch of the same writer keeps the rule too.
  lote.Evento.Delete(0);
  lote.GerarXml();
  EXPECT_NE(lote.XmlEnvio.find("<xJust>Devolucao da mercadoria pelo cliente</xJust>"), std::string::npos);
}

// One row of the detail table: how to fill the event and what its detEvento must look like. Rows
// are aggregates filled by position, so a new field belongs at the end with a default value.
struct CasoDetalhe {
  const char* nome;
  TE tipo;
  std::function<void(TDetEvento&)> preencher;
  std::string estrutura;
  std::string trecho;  // a piece of the text that must be there ("" for none)
  // Rows that leave this out use the common key. The EPEC with a recipient passes its own, because
  // there the document model in the key changes the layout.
  std::string chave = kChave;
};

class DetalhePorTipo : public ::testing::TestWithParam<CasoDetalhe> {};

// The comparison is of the whole structure, so a missing, extra or misplaced child fails. To add
// an event type, add a row; the body needs no change.
TEST_P(DetalhePorTipo, FilhosNaOrdemDoLeiaute) {
  const CasoDetalhe& c = GetParam();
  FusoDoEstado fuso;
  TEventoNFe lote;
  TInfEvento& e = Adicionar(lote, c.tipo, c.chave);
  // Set for each type, also for those whose layout has no such fields. The correction letter, for
  // instance, must come out as descEvento, xCorrecao and xCondUso only, which shows that the
  // writer selects by type.
  e.detEvento.cOrgaoAutor = 43;
  e.detEvento.verAplic = "MORVELA 1.0";
  if (c.preencher) c.preencher(e.detEvento);
  lote.GerarXml();
  EXPECT_EQ(EstruturaDetalhe(lote.XmlEnvio), c.estrutura) << lote.XmlEnvio;
  // The piece is searched in the whole request, not only in the detail. It covers what the
  // structure cannot show: attributes, number formats, fixed texts and offsets.
  if (!c.trecho.empty()) {
    EXPECT_NE(lote.XmlEnvio.find(c.trecho), std::string::npos) << lote.XmlEnvio;
  }
}

// For rows that test the defaults: elements listed in their structures must be written even though
// the row itself fills nothing.
const auto kSemNada = [](TDetEvento&) {};

// The first field becomes the test name, so it must be unique and use only letters, digits or
// underscores, as GoogleTest requires. Several rows pin formats through their piece of text: the
// latitude -30.0346 is expected with six decimals as -30.034600, and an unset quantity as 0.0000.
INSTANTIATE_TEST_SUITE_P(
    EscritorEvento, DetalhePorTipo,
    ::testing::Values(
        CasoDetalhe{"CartaCorrecao", TE::teCCe,
                    [](TDetEvento& d) {
                      d.xCorrecao = "Endereco corrigido do destinatario";
                      // Passing an empty text must end in the standard conditions: the expected
                      // piece is the full kXCondUsoCCe, not an empty element.
                      d.SetxCondUso("");
                    },
                    "detEvento[descEvento,xCorrecao,xCondUso]",
                    std::string("<xCondUso>") + kXCondUsoCCe + "</xCondUso>"},
        CasoDetalhe{"Confirmacao", TE::teManifDestConfirmacao, kSemNada, "detEvento[descEvento]",
                    "<descEvento>Confirmacao da Operacao</descEvento>"},
        CasoDetalhe{"DesconhecimentoSemJustificativa", TE::teManifDestDesconhecimento, kSemNada,
                    "detEvento[descEvento]", ""},
        CasoDetalhe{"OperacaoNaoRealizadaSemJustificativa", TE::teManifDestOperNaoRealizada, kSemNada,
                    "detEvento[descEvento,xJust]", "<xJust></xJust>"},
        CasoDetalhe{"EpecDeNFCeSemDestinatario", TE::teEPECNFe,
                    [](TDetEvento& d) {
                      d.IE = "1234567890";
                      // 1000 cents, expected as 10.00. The common key is of an NFC-e and no
                      // recipient is filled, so vNF and vICMS stand directly under detEvento with
                      // no dest group around them.
                      d.vNF = Currency::FromCents(1000);
                    },
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,dhEmi,tpNF,IE,vNF,vICMS]", "<vNF>10.00</vNF>"},
        CasoDetalhe{"EpecDeNFeComDestinatario", TE::teEPECNFe,
                    [](TDetEvento& d) {
                      // This row's key has the two digits after the first 20 replaced by 55, the
                      // NF-e model, keeping its length. That moves vNF and vICMS into dest and
                      // adds vST. The punctuated CPF below is expected as 11 plain digits.
                      d.IE = "1234567890";
                      d.dest.UF = "RS";
                      d.dest.CNPJCPF = "123.456.789-09";
                    },
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,dhEmi,tpNF,IE,dest[UF,CPF,vNF,vICMS,vST]]",
                    "<CPF>12345678909</CPF>",
                    testpki::ChaveNfceExemplo({}).substr(0, 20) + "55" + testpki::ChaveNfceExemplo({}).substr(22)},
        CasoDetalhe{"PedidoDeProrrogacao", TE::tePedProrrog1,
                    [](TDetEvento& d) {
                      d.nProt = "143260000000001";
                      // numItem is written as an attribute, so the structure shows two equal
                      // itemPedido groups. The piece with numItem="5" proves that the second entry
                      // kept its own number.
                      d.itemPedido.New().numItem = 3;
                      d.itemPedido.New().numItem = 5;
                    },
                    "detEvento[descEvento,nProt,itemPedido[qtdeItem],itemPedido[qtdeItem]]",
                    "<itemPedido numItem=\"5\">"},
        CasoDetalhe{"CancelamentoDePedido", TE::teCanPedProrrog1, kSemNada,
                    "detEvento[descEvento,idPedidoCancelado,nProt]", ""},
        CasoDetalhe{"ComprovanteDeEntrega", TE::teComprEntregaNFe, [](TDetEvento& d) { d.latGPS = -30.0346; },
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,dhEntrega,nDoc,xNome,latGPS,hashComprovante,"
                    "dhHashComprovante]",
                    "<latGPS>-30.034600</latGPS>"},
        CasoDetalhe{"CancelamentoDoComprovante", TE::teCancComprEntregaNFe, kSemNada,
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,nProtEvento]", ""},
        CasoDetalhe{"AtorInteressadoQuePermite", TE::teAtorInteressadoNFe,
                    [](TDetEvento& d) {
                      d.autXML.New().CNPJCPF = "11222333000181";
                      // This choice decides the wording of xCondUso: the row looks for the
                      // sentence that grants permission, though no text is set here.
                      d.tpAutorizacao = TAutorizacao::taPermite;
                    },
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,autXML[CNPJ],tpAutorizacao,xCondUso]",
                    "declara que permite o transportador"},
        CasoDetalhe{"InsucessoDeEntrega", TE::teInsucessoEntregaNFe,
                    [](TDetEvento& d) {
                      // The state of the delivery attempt, not that of the note, gives the offset:
                      // 09:00 in AC must carry -05:00 while the key and cOrgaoAutor belong to
                      // state 43.
                      d.UF = "AC";
                      d.dhTentativaEntrega = xmlregras::CodificarDataHora(2026, 12, 15, 9, 0, 0);
                      d.tpMotivo = TtpMotivo::tmOutro;
                      d.xJustMotivo = "Destinatario ausente no endereco";
                    },
                    "detEvento[descEvento,cOrgaoAutor,verAplic,dhTentativaEntrega,tpMotivo,xJustMotivo,"
                    "hashTentativaEntrega]",
                    "<dhTentativaEntrega>2026-12-15T09:00:00-05:00</dhTentativaEntrega>"},
        CasoDetalhe{"CancelamentoDoInsucesso", TE::teCancInsucessoEntregaNFe, kSemNada,
                    "detEvento[descEvento,cOrgaoAutor,verAplic,nProtEvento]", ""},
        CasoDetalhe{"ConciliacaoFinanceira", TE::teConcFinanceira,
                    [](TDetEvento& d) {
                      auto& p = d.detPag.New();
                      p.indPag = TdfIndicadorPagamento::ipVista;
                      // 2550 cents, expected as 25.50. The row leaves tPag and dPag unset, and
                      // both must still appear in the group.
                      p.vPag = Currency::FromCents(2550);
                      p.CNPJPag = "11222333000181";
                      p.UFPag = "RS";
                    },
                    "detEvento[descEvento,verAplic,detPag[indPag,tPag,vPag,dPag,CNPJPag,UFPag]]", "<vPag>25.50</vPag>"},
        CasoDetalhe{"CancelamentoDaConciliacao", TE::teCancConcFinanceira, kSemNada,
                    "detEvento[descEvento,verAplic,nProtEvento]", "Cancelamento Conciliação Financeira"},
        CasoDetalhe{"CancelamentoGenerico", TE::teCancGenerico,
                    [](TDetEvento& d) {
                      d.tpEventoAut = "211130";
                      d.nProtEvento = "143260000000009";
                    },
                    "detEvento[descEvento,cOrgaoAutor,verAplic,tpEventoAut,nProtEvento]",
                    "<tpEventoAut>211130</tpEventoAut>"},
        CasoDetalhe{"PagamentoIntegral", TE::tePagIntegLibCredPresAdq, kSemNada,
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,indQuitacao]", "<indQuitacao>1</indQuitacao>"},
        CasoDetalhe{"ImportacaoZFM", TE::teImporALCZFM,
                    [](TDetEvento& d) {
                      // The list is called gConsumoZFM in memory but its element is gConsumo, with
                      // nItem as an attribute. The reader has to undo this by event type.
                      auto& g = d.gConsumoZFM.New();
                      g.nItem = 2;
                      g.gControleEstoque.unidade = "UN";
                    },
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,gConsumo[vIBS,vCBS,gControleEstoque[qtde,"
                    "unidade]]]",
                    "<gConsumo nItem=\"2\">"},
        CasoDetalhe{"PerecimentoDoFornecedor", TE::tePerecPerdaRouboFurtoTranspContratFornec,
                    [](TDetEvento& d) { d.gPerecimentoForn.New().nItem = 1; },
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,gPerecimento[vIBS,vCBS,gControleEstoque["
                    "qPerecimento,uPerecimento,vIBS,vCBS]]]",
                    ""},
        CasoDetalhe{"FornecimentoNaoRealizado", TE::teFornecNaoRealizPagAntec,
                    [](TDetEvento& d) { d.gItemNaoFornecido.New().nItem = 1; },
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,gItemNaoFornecido[vIBS,vCBS,"
                    "gControleEstoque[qNaoFornecida,uNaoFornecida]]]",
                    ""},
        CasoDetalhe{"CreditoPresumido", TE::teSolicApropCredPres,
                    [](TDetEvento& d) {
                      // Two entries, to show that the group with both of its credit subgroups is
                      // repeated for each item and that the second one keeps nItem 7.
                      d.gCredPres.New().nItem = 3;
                      d.gCredPres.New().nItem = 7;
                    },
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,gCredPresOper[vBCCredPres,gIBSCredPres["
                    "pCredPres,vCredPres],gCBSCredPres[pCredPres,vCredPres]],gCredPresOper[vBCCredPres,gIBSCredPres["
                    "pCredPres,vCredPres],gCBSCredPres[pCredPres,vCredPres]]]",
                    "<gCredPresOper nItem=\"7\">"},
        CasoDetalhe{"PerecimentoDoAdquirente", TE::tePerecPerdaRouboFurtoTranspContratAqu,
                    [](TDetEvento& d) { d.gPerecimento.New().nItem = 1; },
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,gPerecimento[vIBS,vCBS,gControleEstoque["
                    "qPerecimento,uPerecimento]]]",
                    ""},
        CasoDetalhe{"AceiteDeDebito", TE::teAceiteDebitoApuracaoNotaCredito,
                    [](TDetEvento& d) { d.indAceitacao = TIndAceitacao::iaAceite; },
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,indAceitacao]",
                    "<indAceitacao>1</indAceitacao>"},
        CasoDetalhe{"Imobilizacao", TE::teImobilizacaoItem, [](TDetEvento& d) { d.gImobilizacao.New().nItem = 1; },
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,gImobilizacao[vIBS,vCBS,gControleEstoque["
                    "qImobilizado,uImobilizado]]]",
                    "<qImobilizado>0.0000</qImobilizado>"},
        CasoDetalhe{"Combustivel", TE::teSolicApropCredCombustivel,
                    [](TDetEvento& d) { d.gConsumoComb.New().nItem = 1; },
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,gConsumoComb[vIBS,vCBS,gControleEstoque[qComb,"
                    "uComb]]]",
                    ""},
        CasoDetalhe{
            "BensEServicos", TE::teSolicApropCredBensServicos, [](TDetEvento& d) { d.gCredito.New().nItem = 4; },
            "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,gCredito[vCredIBS,vCredCBS]]", "<gCredito nItem=\"4\">"},
        CasoDetalhe{"SucessaoIBSNaoAceite", TE::teManifPedTransfCredIBSSucessao, kSemNada,
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,indAceitacao]",
                    "<indAceitacao>0</indAceitacao>"},
        CasoDetalhe{"SucessaoCBSAceite", TE::teManifPedTransfCredCBSSucessao,
                    [](TDetEvento& d) { d.indAceitacao = TIndAceitacao::iaAceite; },
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,indAceitacao]",
                    "<indAceitacao>1</indAceitacao>"},
        CasoDetalhe{"PrevisaoDeEntrega", TE::teAtualizacaoDataPrevisaoEntrega,
                    [](TDetEvento& d) { d.dPrevEntrega = xmlregras::CodificarDataHora(2027, 1, 20); },
                    "detEvento[descEvento,cOrgaoAutor,tpAutor,verAplic,dPrevEntrega]",
                    "<dPrevEntrega>2027-01-20</dPrevEntrega>"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(EscritorEvento, ListaDaReformaComMaisDe990ItensSaiInteiraComUmAlerta) {
  TEventoNFe lote;
  TInfEvento& e = Adicionar(lote, TE::teImobilizacaoItem);
  // Numbers run from 1 to 991, one above the limit of 990, so finding nItem 991 in the XML proves
  // that the list was not cut at the limit.
  for (int i = 0; i < 991; ++i) e.detEvento.gImobilizacao.New().nItem = i + 1;
  lote.GerarXml();
  EXPECT_NE(lote.XmlEnvio.find("<gImobilizacao nItem=\"991\">"), std::string::npos);
  int alertas = 0;
  // Both conditions are needed: the alert must name this list as well as the limit, and it must
  // appear once, not once per exceeding item.
  for (const auto& a : lote.ListaDeAlertas)
    if (a.find("gImobilizacao") != std::string::npos && a.find("Máximo 990") != std::string::npos) ++alertas;
  EXPECT_EQ(alertas, 1);
}

TEST(EscritorEvento, DescricoesENomesDeArquivo) {
  TEventoNFe lote;
  lote.idLote = 1;
  TInfEvento& e = Adicionar(lote, TE::teCancelamento);
  // Two different texts: DescEvento is the one seen in the XML's descEvento, DescricaoTipoEvento a
  // separate description that takes the type as an argument. A type without an entry there gives
  // "Não Definido" rather than an error.
  EXPECT_EQ(e.DescEvento(), "Cancelamento");
  EXPECT_EQ(e.DescricaoTipoEvento(TE::teCancelamento), "CANCELAMENTO DE NF-e");
  EXPECT_EQ(e.DescricaoTipoEvento(TE::teCancGenerico), "Evento de Cancelamento");
  EXPECT_EQ(e.DescricaoTipoEvento(TE::teAtualizacaoDataPrevisaoEntrega), "Não Definido");
  EXPECT_EQ(e.DescricaoTipoEvento(TE::teCCe), "CARTA DE CORREÇÃO ELETRÔNICA");
  // The argument selects the name, not the type of the event held, which stays a cancellation
  // here. Some types use the batch number, giving "1-can-eve.xml", others the event's key, so a
  // batch without events would not do for those.
  EXPECT_EQ(lote.ObterNomeArquivo(TE::teCancelamento), "1-can-eve.xml");
  EXPECT_EQ(lote.ObterNomeArquivo(TE::teCCe), "1-cce.xml");
  EXPECT_EQ(lote.ObterNomeArquivo(TE::teManifDestCiencia), "1-man-des.xml");
  EXPECT_EQ(lote.ObterNomeArquivo(TE::teEPECNFe), kChave + "-ped-epec.xml");
  EXPECT_EQ(lote.ObterNomeArquivo(TE::teAtorInteressadoNFe), kChave + "-ator-inter.xml");
  // Written out by hand because the message is checked as well as the type. ADD_FAILURE is reached
  // only if nothing was thrown; an exception of another type escapes the catch and GoogleTest
  // reports it as a failure.
  try {
    lote.ObterNomeArquivo(TE::teCancGenerico);
    ADD_FAILURE() << "sem exceção";
  } catch (const EventoException& ex) {
    EXPECT_STREQ(ex.what(), "Obter nome do arquivo de Evento não Implementado!");
  }
}

}  // namespace
}  // namespace morvela::fiscal::teste
