// The reader of the event protocol's documents: every root it knows, answers in document order, the stored
// event appended to a batch, damaged documents read as false without raising.
#include <gtest/gtest.h>

#include "fiscal/document/XmlElementRules.h"
#include "fiscal/services/events/EventoNFe.h"
#include "fiscal/services/events/RetEventoNFe.h"

namespace morvela::fiscal {
namespace {

using TE = TPdkTipoEvento;

const std::string kNs = "http://www.portalfiscal.inf.br/nfe";
// A full key of 44 digits, written out so that the reader's results can be compared with a
// literal. It starts with state 43, which the stored event test expects back from cOrgao().
const std::string kChave = "43261211222333000181650010000001231123456780";

// Builds one answer without a namespace of its own, so it takes that of the document it is placed
// in. The extra text goes between nSeqEvento and dhRegEvento, where the tests put the recipient's
// CPF or the pending keys.
std::string Resposta(const std::string& chave, int cStat, const std::string& nProt, const std::string& extra = "") {
  return "<retEvento versao=\"1.00\"><infEvento Id=\"ID" + nProt +
         "\"><tpAmb>2</tpAmb><verAplic>RS2026</verAplic>"
         "<cOrgao>43</cOrgao><cStat>" +
         std::to_string(cStat) + "</cStat><xMotivo>Evento registrado</xMotivo><chNFe>" + chave +
         "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento><nSeqEvento>1</nSeqEvento>" + extra +
         "<dhRegEvento>2026-12-15T10:31:00-03:00</dhRegEvento><nProt>" + nProt +
         "</nProt></infEvento>"
         "</retEvento>";
}

// Produces the event with the real writer instead of a literal, so these tests also show that the
// reader understands what the writer emits. A change in the writer's output can therefore break
// tests in this file.
std::string EventoCancelamento(bool assinado = true) {
  TEventoNFe lote;
  TInfEvento& e = lote.Evento.New().InfEvento;
  e.tpEvento = TE::teCancelamento;
  e.chNFe = kChave;
  e.CNPJ = "11222333000181";
  e.nSeqEvento = 1;
  e.dhEvento = xmlregras::CodificarDataHora(2026, 12, 15, 10, 30, 0);
  e.detEvento.nProt = "143260000000001";
  e.detEvento.xJust = "Venda cancelada a pedido do cliente";
  // The signature is filled before GerarXml so that it becomes part of the text. The reader only
  // has to return these values unchanged; nothing here verifies them.
  if (assinado) {
    auto& s = lote.Evento.Items(0).signature;
    // Must point to the Id that the writer composes: "#ID" + 110111 + the key + "01" for sequence
    // 1. Change the type, key or sequence above and this has to follow.
    s.URI = "#ID110111" + kChave + "01";
    s.DigestValue = "ZGlnZXN0";
    s.SignatureValue = "YXNzaW5hdHVyYQ==";
    s.X509Certificate = "Y2VydA==";
  }
  lote.GerarXml();
  const std::string& x = lote.XmlEnvio;
  // Cuts the evento element out of the batch. The root "<envEvento" does not match this search,
  // and the last closing tag marks the end. The piece declares its own namespace, so it can stand
  // alone as a root or be put inside another one.
  const auto a = x.find("<evento");
  return x.substr(a, x.rfind("</envEvento>") - a);
}

TEST(LeitorEvento, RetEnvEventoComDuasRespostasNaOrdemDoDocumento) {
  TRetEventoNFe r;
  r.XmlRetorno = "<retEnvEvento xmlns=\"" + kNs +
                 "\" versao=\"1.00\"><idLote>17</idLote><tpAmb>2</tpAmb><verAplic>"
                 "RS2026</verAplic><cOrgao>43</cOrgao><cStat>128</cStat><xMotivo>Lote de Evento Processado</xMotivo>" +
                 Resposta(kChave, 135, "143260000000010", "<CPFDest>12345678909</CPFDest>") +
                 Resposta("43261211222333000181650010000001241123456789", 573, "143260000000011",
                          "<chNFePend>A</chNFePend><chNFePend>B</chNFePend><chNFePend>C</chNFePend>") +
                 "</retEnvEvento>";
  // ASSERT and not EXPECT: the lines below index into the answer list, which makes sense only
  // after a successful read.
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.idLote, 17);
  EXPECT_EQ(r.cStat, 128);
  EXPECT_EQ(r.tpAmb, TPdkTipoAmbiente::taHomologacao);
  ASSERT_EQ(r.retEvento.Count(), 2);
  const TRetInfEvento& a = r.retEvento.Items(0).RetInfEvento;
  EXPECT_EQ(a.cStat, 135);
  EXPECT_EQ(a.chNFe, kChave);
  EXPECT_EQ(a.tpEvento, TE::teCancelamento);
  // The answer carried CPFDest, not CNPJDest; both kinds of recipient number end up in this one
  // field.
  EXPECT_EQ(a.CNPJDest, "12345678909");
  EXPECT_EQ(a.nProt, "143260000000010");
  // The time is compared as written in the document, 10:31, without being shifted by its -03:00
  // offset.
  EXPECT_EQ(a.dhRegEvento, xmlregras::CodificarDataHora(2026, 12, 15, 10, 31, 0));
  EXPECT_EQ(a.XML.rfind("<infEvento Id=\"ID143260000000010\">", 0), 0u) << a.XML;
  const TRetInfEvento& b = r.retEvento.Items(1).RetInfEvento;
  EXPECT_EQ(b.cStat, 573);
  ASSERT_EQ(b.chNFePend.Count(), 3);
  EXPECT_EQ(b.chNFePend.Items(2).ChavePend, "C");
  // A batch answer brings results only, so the part for the sent event must stay empty.
  EXPECT_TRUE(r.InfEvento.chNFe.empty());
}

TEST(LeitorEvento, ProcEventoDeCancelamentoNoLoteDeEventos) {
  const std::string proc = "<procEventoNFe versao=\"1.00\" xmlns=\"" + kNs + "\">" + EventoCancelamento() +
                           Resposta(kChave, 135, "143260000000010") + "</procEventoNFe>";
  TRetEventoNFe r;
  r.XmlRetorno = proc;
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.InfEvento.tpEvento, TE::teCancelamento);
  EXPECT_EQ(r.InfEvento.detEvento.nProt, "143260000000001");
  // The document has no xCondUso, so this is the default of a fresh detail, still in place after
  // the read.
  EXPECT_EQ(r.InfEvento.detEvento.xCondUso(), kXCondUsoCCe);
  // The root here is procEventoNFe, without batch fields. They must keep their defaults and not
  // pick up values from the nested answer, whose cStat is 135.
  EXPECT_EQ(r.idLote, 0);
  EXPECT_EQ(r.cStat, 0);
  EXPECT_TRUE(r.xMotivo.empty());
  EXPECT_TRUE(r.signature.URI.empty());  // inside evento, not at the root
  ASSERT_EQ(r.retEvento.Count(), 1);

  TEventoNFe lote;
  lote.Evento.New();  // the stored event is appended after what the batch holds
  ASSERT_TRUE(lote.LerXMLFromString(proc));
  ASSERT_EQ(lote.Evento.Count(), 2);
  const auto& item = lote.Evento.Items(1);
  // The item keeps the complete text it was read from, not just its evento part.
  EXPECT_EQ(item.XML, proc);
  EXPECT_EQ(item.InfEvento.cOrgao(), 43);
  EXPECT_EQ(item.InfEvento.detEvento.xJust, "Venda cancelada a pedido do cliente");
  EXPECT_EQ(item.RetInfEvento.cStat, 135);
  EXPECT_EQ(item.RetInfEvento.nProt, "143260000000010");
}

TEST(LeitorEvento, EventoAssinadoEnvEventoENFeDFe) {
  TRetEventoNFe e;
  e.XmlRetorno = EventoCancelamento();
  // A bare evento as root: its signature is now at the level the reader looks at, unlike in
  // procEventoNFe. With no answer in the document, retEvento must stay empty.
  ASSERT_TRUE(e.LerXml());
  EXPECT_EQ(e.InfEvento.chNFe, kChave);
  EXPECT_EQ(e.signature.URI, "#ID110111" + kChave + "01");
  EXPECT_EQ(e.signature.SignatureValue, "YXNzaW5hdHVyYQ==");
  EXPECT_EQ(e.signature.X509Certificate, "Y2VydA==");
  EXPECT_EQ(e.retEvento.Count(), 0);

  TRetEventoNFe env;
  env.XmlRetorno = "<envEvento xmlns=\"" + kNs + "\" versao=\"1.00\"><idLote>3</idLote>" + EventoCancelamento(false) +
                   "</envEvento>";
  ASSERT_TRUE(env.LerXml());
  EXPECT_EQ(env.idLote, 3);
  EXPECT_EQ(env.versao, "1.00");
  EXPECT_EQ(env.InfEvento.nSeqEvento, 1);

  TRetEventoNFe dfe;
  // The distribution format nests procEventoNFe twice. The reader has to go down to the inner one,
  // which holds the event and the answer.
  dfe.XmlRetorno = "<NFeDFe><procEventoNFe><procEventoNFe versao=\"1.00\" xmlns=\"" + kNs + "\">" +
                   EventoCancelamento() + Resposta(kChave, 135, "143260000000010") +
                   "</procEventoNFe></procEventoNFe></NFeDFe>";
  ASSERT_TRUE(dfe.LerXml());
  EXPECT_EQ(dfe.InfEvento.tpEvento, TE::teCancelamento);
  EXPECT_TRUE(dfe.versao.empty());  // the wrapper has no version of its own
}

TEST(LeitorEvento, DocumentosDanificadosDaoFalsoSemExcecao) {
  const std::string proc = "<procEventoNFe versao=\"1.00\" xmlns=\"" + kNs + "\">" + EventoCancelamento() +
                           Resposta(kChave, 135, "143260000000010") + "</procEventoNFe>";
  // Five kinds of damage: empty text, a document cut in half, a known root with no content, text
  // that is not XML, and a document that declares an entity. Each must give false and, since
  // nothing is caught here, also not throw.
  for (const std::string& texto :
       {std::string(), proc.substr(0, proc.size() / 2), std::string("<procEventoNFe versao=\"1.00\"/>"),
        std::string("nada de xml"), std::string("<!DOCTYPE x [<!ENTITY a \"b\">]><retEnvEvento>&a;</retEnvEvento>")}) {
    TRetEventoNFe r;
    r.XmlRetorno = texto;
    EXPECT_FALSE(r.LerXml()) << texto;
  }
  TRetEventoNFe outro;
  // An unknown but well-formed root is not an error: the read returns true. So true alone does not
  // tell the caller that an event was found.
  outro.XmlRetorno = "<retConsStatServ/>";
  EXPECT_TRUE(outro.LerXml());

  TEventoNFe lote;
  // A failed read still leaves one event in the batch, holding default values. Callers that count
  // events must check the return value as well.
  EXPECT_FALSE(lote.LerXMLFromString(""));
  ASSERT_EQ(lote.Evento.Count(), 1);
  EXPECT_EQ(lote.Evento.Items(0).InfEvento.detEvento.xCondUso(), kXCondUsoCCe);
  // Damaged text gives false, but a file that cannot be opened throws; the two failures need
  // different handling by the caller.
  EXPECT_THROW(lote.LerXML("/nao/existe/evento.xml"), std::exception);
}

// Assembles the event by hand, so the details can hold values that a typed writer would not
// produce. The author is a CPF and cOrgao is 91, unlike in the events made above.
std::string EventoDoTipo(const std::string& tpEvento, const std::string& detalhe) {
  return "<evento xmlns=\"" + kNs + "\" versao=\"1.00\"><infEvento Id=\"ID" + tpEvento + kChave +
         "01\"><cOrgao>91</cOrgao><tpAmb>2</tpAmb><CPF>12345678909</CPF><chNFe>" + kChave +
         "</chNFe><dhEvento>2026-12-15T10:30:00-03:00</dhEvento><tpEvento>" + tpEvento +
         "</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">" + detalhe +
         "</detEvento></infEvento></evento>";
}

TEST(LeitorEvento, CamposPorTipo) {
  TRetEventoNFe p;
  p.XmlRetorno = EventoDoTipo("111500",
                              "<descEvento>Pedido de Prorrogacao</descEvento><nProt>143260000000001"
                              "</nProt><itemPedido numItem=\"3\"><qtdeItem>2.50</qtdeItem></itemPedido>"
                              "<itemPedido numItem=\"5\"><qtdeItem>1.00</qtdeItem></itemPedido>");
  ASSERT_TRUE(p.LerXml());
  // The CPF element lands in the CNPJ field, which holds the author in either form.
  EXPECT_EQ(p.InfEvento.CNPJ, "12345678909");
  ASSERT_EQ(p.InfEvento.detEvento.itemPedido.Count(), 2);
  // numItem comes from the attribute, so 3 and 5 survive the read although the positions are 1 and
  // 2. The credit groups in the last test behave differently.
  EXPECT_EQ(p.InfEvento.detEvento.itemPedido.Items(0).numItem, 3);
  EXPECT_EQ(p.InfEvento.detEvento.itemPedido.Items(1).numItem, 5);
  EXPECT_EQ(p.InfEvento.detEvento.itemPedido.Items(0).qtdeItem, Currency::FromCents(250));

  TRetEventoNFe pag;
  // indPag 7 is outside the accepted list. The expected outcome is a failed read, not a silent
  // fall back to a default value.
  pag.XmlRetorno = EventoDoTipo("110750",
                                "<descEvento>ECONF</descEvento><verAplic>1</verAplic><detPag><indPag>7"
                                "</indPag><tPag>01</tPag><vPag>1.00</vPag><dPag>2026-12-15</dPag></detPag>");
  EXPECT_FALSE(pag.LerXml());

  TRetEventoNFe sucessao;
  // The same rule for acceptance: the writer's cases show 0 and 1, and a 2 must be refused.
  sucessao.XmlRetorno = EventoDoTipo("212110", "<descEvento>x</descEvento><indAceitacao>2</indAceitacao>");
  EXPECT_FALSE(sucessao.LerXml());
}

TEST(LeitorEvento, GruposDaReformaLidosPelaPosicao) {
  TEventoNFe lote;
  TInfEvento& e = lote.Evento.New().InfEvento;
  e.tpEvento = TE::teSolicApropCredPres;
  e.chNFe = kChave;
  e.nSeqEvento = 1;
  // Item numbers 3 and 7 differ from the positions 1 and 2 on purpose, so the checks below can
  // tell the attribute from the position. The amounts depend on n: item 7 gets 700.0 and 1.75.
  for (int n : {3, 7}) {
    auto& g = e.detEvento.gCredPres.New();
    g.nItem = n;
    g.vBCCredPres = 100.0 * n;
    g.gIBSCredPres.pCredPres = 1.5;
    g.gCBSCredPres.vCredPres = 0.25 * n;
  }
  TInfEvento& z = lote.Evento.New().InfEvento;
  z.tpEvento = TE::teImporALCZFM;
  z.chNFe = kChave;
  z.nSeqEvento = 1;
  // Written under the element name gConsumo, so the reader can find the right list only by looking
  // at the event type.
  auto& g = z.detEvento.gConsumoZFM.New();
  g.nItem = 9;
  g.vIBS = 1.25;
  g.gControleEstoque.qtde = 2.5;
  g.gControleEstoque.unidade = "KG";
  lote.GerarXml();
  EXPECT_NE(lote.XmlEnvio.find("<gCredPresOper nItem=\"3\">"), std::string::npos);

  // Cuts out the i-th event, counting from 0: it starts at the first "<evento" and moves on i
  // times. The 9 is the length of "</evento>", so the closing tag is kept.
  const auto evento = [&](int i) {
    const std::string& x = lote.XmlEnvio;
    size_t a = x.find("<evento");
    for (int k = 0; k < i; ++k) a = x.find("<evento", a + 1);
    return x.substr(a, x.find("</evento>", a) + 9 - a);
  };
  TEventoNFe lidos;
  // Both reads go into the same batch, each appending one event, so their order fixes the indexes
  // 0 and 1 used below.
  ASSERT_TRUE(lidos.LerXMLFromString(evento(0)));
  ASSERT_TRUE(lidos.LerXMLFromString(evento(1)));
  const auto& cred = lidos.Evento.Items(0).InfEvento.detEvento.gCredPres;
  ASSERT_EQ(cred.Count(), 2);
  // The XML says 3 and 7, but the reader numbers these groups by position, so 1 and 2 come back.
  // Code that needs the original item number cannot take it from here.
  EXPECT_EQ(cred.Items(0).nItem, 1);
  EXPECT_EQ(cred.Items(1).nItem, 2);
  EXPECT_DOUBLE_EQ(cred.Items(1).vBCCredPres, 700.0);
  EXPECT_DOUBLE_EQ(cred.Items(0).gIBSCredPres.pCredPres, 1.5);
  EXPECT_DOUBLE_EQ(cred.Items(1).gCBSCredPres.vCredPres, 1.75);
  const auto& zfm = lidos.Evento.Items(1).InfEvento.detEvento.gConsumoZFM;
  ASSERT_EQ(zfm.Count(), 1);
  EXPECT_DOUBLE_EQ(zfm.Items(0).vIBS, 1.25);
  EXPECT_DOUBLE_EQ(zfm.Items(0).gControleEstoque.qtde, 2.5);
  EXPECT_EQ(zfm.Items(0).gControleEstoque.unidade, "KG");
  // The shared element name must not fill the other list: for this event type the group belongs to
  // gConsumoZFM alone.
  EXPECT_EQ(lidos.Evento.Items(1).InfEvento.detEvento.gConsumo.Count(), 0);
}

}  // namespace
}  // namespace morvela::fiscal
