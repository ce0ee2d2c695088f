// The tax-authority double on its own, through the real transport: the rejections a crafted note earns, the
// state kept between calls, replies that pass the authority's schemas, and a connection kept over many calls.
#include <gtest/gtest.h>

#include <cstdio>

#include "AmbienteServicos.h"
#include "fiscal/services/webservices/ServiceReplies.h"
#include "platform/dfe/DFeSSL.h"
#include "platform/dfe/SchemaValidator.h"
#include "tests/support/caminhos/Caminhos.h"

namespace morvela::fiscal::teste {
namespace {

// Prefix of both the nfeDadosMsg namespace and the SOAP action. It ends in a slash because the
// service name is appended to it directly.
constexpr const char* kWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";

// dados goes in unescaped, so it must be well-formed XML without a declaration of its own; one in
// mid-document would make the whole envelope malformed.
std::string Envelope(const std::string& servico, const std::string& dados) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope "
         "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body><nfeDadosMsg xmlns=\"" +
         std::string(kWsdl) + servico + "\">" + dados + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

// The reply document inside nfeResultMsg.
std::string Documento(const std::string& resposta) {
  // Searching for '>' from the tag name on skips whatever attributes the element carries. With no
  // nfeResultMsg at all, abre is npos, abre + 1 wraps to 0 and the length wraps to npos, so the
  // whole answer comes back and shows up in the failure messages.
  const auto abre = resposta.find('>', resposta.find("<nfeResultMsg"));
  return resposta.substr(abre + 1, resposta.find("</nfeResultMsg>") - abre - 1);
}

// gtest builds a new fixture for each test, so every test starts from its own double and its own
// services. The helpers are public because the lambdas of CasoRejeicao call them from outside the
// class.
class Duplo : public ::testing::Test {
 public:
  Duplo() : duplo({Pki().servidorPem, Pki().servidorChave, Pki().caPem}), servicos(kSchemas, Pki().caPem) {}
  // The services are registered before the double starts, so no request can arrive ahead of its
  // handler. The client presents its own certificate and is given the same CA file as the double.
  void SetUp() override {
    servicos.RegistrarEm(duplo);
    duplo.Iniciar();
    ssl.SetArquivoPFX(Pki().clientePfx);
    ssl.SetSenha(Pki().senha);
    ssl.SetArquivoCA(Pki().caPem);
    ssl.SetTimeOut(5000);
  }

  // One full round trip: wrap dados, post it to the double that destino points at, and return only
  // the inner document. The SOAP action is the namespace, the service and the operation, for
  // example NFeStatusServico4/nfeStatusServicoNF after the prefix.
  std::string Chamar(const char* caminho, const std::string& servico, const char* operacao, const std::string& dados) {
    std::string envelope = Envelope(servico, dados);
    return Documento(ssl.Enviar(envelope, destino->Url(caminho), std::string(kWsdl) + servico + "/" + operacao));
  }
  std::string Status() {
    return Chamar(sefaz::ServicosNFe::kStatusServico, "NFeStatusServico4", "nfeStatusServicoNF",
                  "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                  "<cUF>43</cUF><xServ>STATUS</xServ></consStatServ>");
  }
  // The declaration is cut off before signing because the signed note is later placed inside
  // enviNFe, where an XML declaration is not allowed. Cutting first also means that nothing has to
  // be edited after the signature.
  std::string Assinar(const std::string& nota) {
    return ssl.Assinar(nota.substr(dfe::DeclaracaoXml(nota).size()), "NFe", "infNFe");
  }
  // indSinc "1" asks for the result in the same reply; "0" gets a receipt that has to be queried
  // later, as the asynchronous test does.
  std::string Autorizar(const std::string& notaAssinada, const char* indSinc = "1") {
    return Chamar(sefaz::ServicosNFe::kAutorizacao, "NFeAutorizacao4", "nfeAutorizacaoLote",
                  "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>1</idLote><indSinc>" +
                      std::string(indSinc) + "</indSinc>" + notaAssinada + "</enviNFe>");
  }
  // The tests watch the double's state through the cStat of this reply: 217 before the note is
  // known, 100 once authorised, 101 once cancelled and 302 when denied.
  std::string Consultar(const std::string& chave) {
    return Chamar(sefaz::ServicosNFe::kConsultaProtocolo, "NFeConsultaProtocolo4", "nfeConsultaNF",
                  "<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                  "<xServ>CONSULTAR</xServ><chNFe>" +
                      chave + "</chNFe></consSitNFe>");
  }
  // nProt must be the protocol that authorised the note. The event sequence is fixed at 1, so a
  // second call for the same key repeats the same event and is answered as a duplicate.
  std::string Cancelar(const std::string& chave, const std::string& nProt) {
    // The Id is ID, the event type 110111, the 44-digit key and the sequence in two digits, 54
    // characters in all. The type, key and sequence must agree with tpEvento, chNFe and nSeqEvento
    // below.
    const std::string id = "ID110111" + chave + "01";
    const std::string evento =
        "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"" + id +
        "\"><cOrgao>43</cOrgao><tpAmb>2</tpAmb><CNPJ>" + Pki().cnpj + "</CNPJ><chNFe>" + chave +
        "</chNFe><dhEvento>2026-12-15T10:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1"
        "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
        "<nProt>" +
        nProt + "</nProt><xJust>Venda cancelada pelo cliente</xJust></detEvento></infEvento></evento>";
    const std::string lote =
        "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1"
        "</idLote>" +
        evento + "</envEvento>";
    // The event is signed when it already stands inside the batch, so the signed text is sent
    // exactly as it was signed.
    return Chamar(sefaz::ServicosNFe::kRecepcaoEvento, "NFeRecepcaoEvento4", "nfeRecepcaoEvento",
                  ssl.Assinar(lote, "evento", "infEvento"));
  }

  sefaz::SefazDuplo duplo;
  sefaz::ServicosNFe servicos;
  dfe::TDFeSSL ssl;
  sefaz::SefazDuplo* destino = &duplo;  // the double the calls go to
};

// The note is a function and not a text because signing needs the fixture's ssl, which does not
// exist yet when the parameters are listed.
struct CasoRejeicao {
  const char* nome;
  int cStat;
  std::function<std::string(Duplo&)> nota;  // the signed (or not) note sent
};

// Replaces the first occurrence only and works on a copy. A missing fragment throws, since a case
// would otherwise send the untouched note and test nothing.
std::string Trocar(std::string texto, const std::string& de, const std::string& para) {
  const auto p = texto.find(de);
  if (p == std::string::npos) throw std::runtime_error("trecho ausente: " + de);
  return texto.replace(p, de.size(), para);
}

class Rejeicoes : public Duplo, public ::testing::WithParamInterface<CasoRejeicao> {};

// A refused note must leave no trace: no protocol, no authorisation counted, and still a reply
// that passes the schema.
TEST_P(Rejeicoes, NotaForjadaRecebeORetornoDaAutoridade) {
  const std::string resposta = Autorizar(GetParam().nota(*this));
  const std::string documento = resposta;
  // A schema failure refuses the batch as a whole, so 225 is the first cStat. The other rejections
  // sit in a processed batch: the first cStat is 104 and the note's own code is the second, which
  // Campo reaches with index 1.
  if (GetParam().cStat == 225) {
    EXPECT_EQ(Campo(documento, "cStat"), "225") << documento;
  } else {
    EXPECT_EQ(Campo(documento, "cStat"), "104") << documento;
    EXPECT_EQ(Campo(documento, "cStat", 1), std::to_string(GetParam().cStat)) << documento;
    EXPECT_EQ(Campo(documento, "nProt"), "");
  }
  EXPECT_EQ(servicos.Autorizadas(), 0);
  std::string msg;
  EXPECT_TRUE(dfe::ValidarContraSchema(documento, kSchemas + "/retEnviNFe_v4.00.xsd", msg)) << msg;
}

// The cases alter the note before signing it, so the signature still matches and the rule under
// test does the refusing. AssinaturaNaoConfere is the exception, altering the note after signing,
// and SemAssinaturaQuebraOSchema does not sign at all.
INSTANTIATE_TEST_SUITE_P(
    Casos, Rejeicoes,
    ::testing::Values(
        CasoRejeicao{"ChaveNaoConfere", 502,
                     [](Duplo& d) {
                       // cNF is one of the parts of the access key. Only the element changes here,
                       // so the key in the note still carries the old 12345678 and no longer
                       // matches.
                       return d.Assinar(Trocar(testpki::NfceExemplo(), "<cNF>12345678</cNF>", "<cNF>12345679</cNF>"));
                     }},
        CasoRejeicao{"EmitenteDeOutroCertificado", 213,
                     [](Duplo& d) { return d.Assinar(testpki::NfceExemplo({.cnpj = "11444777000161"})); }},
        CasoRejeicao{
            "AmbienteErrado", 252,
            [](Duplo& d) { return d.Assinar(Trocar(testpki::NfceExemplo(), "<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>")); }},
        CasoRejeicao{"SemQrCode", 394, [](Duplo& d) { return d.Assinar(testpki::NfceExemplo({.qrCode = false})); }},
        CasoRejeicao{
            "QrCodeDeOutroCsc", 464,
            [](Duplo& d) { return d.Assinar(testpki::NfceExemplo({.csc = "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"})); }},
        CasoRejeicao{"TotalDaNotaNaoFecha", 610,
                     [](Duplo& d) {
                       const std::string n = testpki::NfceExemplo();
                       const std::string vNF = Campo(n, "vNF");
                       // Putting a 9 in front turns 1.37 into 91.37 while the amounts it should
                       // add up from stay as they were.
                       return d.Assinar(Trocar(n, "<vNF>" + vNF + "</vNF>", "<vNF>9" + vNF + "</vNF>"));
                     }},
        CasoRejeicao{"TotalDosProdutosNaoFecha", 564,
                     [](Duplo& d) {
                       const std::string n = testpki::NfceExemplo({.itens = 2});
                       // Campo and Trocar both take the first vProd in the text, so one amount
                       // drops to 0.01 and the others keep their values; the sum then differs from
                       // the declared total.
                       return d.Assinar(Trocar(n, "<vProd>" + Campo(n, "vProd") + "</vProd>", "<vProd>0.01</vProd>"));
                     }},
        CasoRejeicao{"ValorDoItemNaoEQuantidadeVezesPreco", 629,
                     [](Duplo& d) {
                       // At a price of 1.37, a quantity of 1.01 gives 1.3837, which rounds to 1.38
                       // and not to the 1.37 written in vProd. Compare the quantity of 1.003 that
                       // is accepted further down.
                       return d.Assinar(Trocar(testpki::NfceExemplo(), "<qCom>1.0000</qCom>", "<qCom>1.0100</qCom>"));
                     }},
        CasoRejeicao{"PagamentosMenoresQueANota", 865,
                     [](Duplo& d) {
                       const std::string n = testpki::NfceExemplo();
                       // A payment of 0.01 does not cover the note's 1.37.
                       return d.Assinar(Trocar(n, "<vPag>" + Campo(n, "vPag") + "</vPag>", "<vPag>0.01</vPag>"));
                     }},
        CasoRejeicao{"PagamentosMaioresSemTroco", 866,
                     [](Duplo& d) {
                       const std::string n = testpki::NfceExemplo();
                       // The payment becomes 91.37 for a note of 1.37 and no vTroco accounts for
                       // the extra 90.00.
                       return d.Assinar(Trocar(n, "<vPag>", "<vPag>9"));
                     }},
        CasoRejeicao{"TrocoQueNaoEADiferenca", 869,
                     [](Duplo& d) {
                       const std::string n = testpki::NfceExemplo();
                       // With 91.37 paid the change should be 90.00, so a vTroco of 1.00 is
                       // present but wrong, which earns a different code from leaving it out.
                       return d.Assinar(
                           Trocar(Trocar(n, "<vPag>", "<vPag>9"), "</detPag>", "</detPag><vTroco>1.00</vTroco>"));
                     }},
        CasoRejeicao{
            "OutrosSemDescricao", 441,
            [](Duplo& d) { return d.Assinar(Trocar(testpki::NfceExemplo(), "<tPag>01</tPag>", "<tPag>99</tPag>")); }},
        CasoRejeicao{
            "CartaoSemOGrupoDoCartao", 391,
            [](Duplo& d) { return d.Assinar(Trocar(testpki::NfceExemplo(), "<tPag>01</tPag>", "<tPag>03</tPag>")); }},
        CasoRejeicao{"AssinaturaNaoConfere", 297,
                     [](Duplo& d) { return Trocar(d.Assinar(testpki::NfceExemplo()), "<vPag>", "<vPag>9"); }},
        CasoRejeicao{"SemAssinaturaQuebraOSchema", 225,
                     [](Duplo&) {
                       // Assinar is bypassed, so the declaration has to be cut here for the note
                       // to fit inside enviNFe. What then fails the schema is the missing
                       // signature.
                       const std::string n = testpki::NfceExemplo();
                       return n.substr(dfe::DeclaracaoXml(n).size());
                     }}),
    [](const auto& info) { return std::string(info.param.nome); });

// Payments above the note with the change they leave, and an item of a fractional quantity whose value is rounded
// to the cent: the authority's total rules take them.
TEST_F(Duplo, TrocoCertoEValorArredondadoSaoAutorizados) {
  std::string n = testpki::NfceExemplo();
  const std::string vNF = Campo(n, "vNF");
  // The payment goes from 1.37 to 91.37, so the change is 91.37 - 1.37 = 90.00. vTroco goes after
  // detPag, where the layout expects it.
  n = Trocar(Trocar(n, "<vPag>", "<vPag>9"), "</detPag>", "</detPag><vTroco>90.00</vTroco>");
  n = Trocar(n, "<qCom>1.0000</qCom>", "<qCom>1.0030</qCom>");  // 1,37 × 1,003 = 1,37411: vProd 1,37 stands
  // Guards the amounts written by hand above: were the sample's total to change, the test would
  // stop here and not at a puzzling rejection.
  ASSERT_EQ(vNF, "1.37");
  const std::string documento = Autorizar(Assinar(n));
  EXPECT_EQ(Campo(documento, "cStat", 1), "100") << documento;
}

// The steps depend on each other: the note is unknown, authorised, cancelled, and only then are
// number ranges voided around it.
TEST_F(Duplo, EstadoEntreChamadasAutorizaCancelaEInutiliza) {
  // Built from the same default data as NfceExemplo(), so this is the key of the note sent below.
  const std::string chave = testpki::ChaveNfceExemplo({});
  EXPECT_EQ(Campo(Consultar(chave), "cStat"), "217");
  const std::string autorizacao = Autorizar(Assinar(testpki::NfceExemplo()));
  const std::string nProt = Campo(autorizacao, "nProt");
  // The later steps send this protocol back, so the test stops here if there is none.
  ASSERT_EQ(nProt.size(), 15u) << autorizacao;
  EXPECT_EQ(Campo(Consultar(chave), "cStat"), "100");

  std::string r = Cancelar(chave, "143000000000000");
  EXPECT_EQ(Campo(r, "cStat", 1), "222") << r;  // protocol of another authorisation
  r = Cancelar(chave, nProt);
  // The event reply has two levels: 128 says the batch was processed, 135 that this event was
  // registered.
  EXPECT_EQ(Campo(r, "cStat"), "128") << r;
  EXPECT_EQ(Campo(r, "cStat", 1), "135") << r;
  // The same event with the same sequence number again: 573, a duplicate, and the first
  // cancellation stands.
  r = Cancelar(chave, nProt);
  EXPECT_EQ(Campo(r, "cStat", 1), "573") << r;

  const std::string consulta = Consultar(chave);
  std::string msg;
  EXPECT_TRUE(dfe::ValidarContraSchema(consulta, kSchemas + "/retConsSitNFe_v4.00.xsd", msg)) << msg;
  TRetConsSitNFe lida;
  lida.XmlRetorno = consulta;
  ASSERT_TRUE(lida.LerXml());
  // The note's situation is now 101, yet its authorisation protocol is still returned, with the
  // cancellation listed beside it as an event.
  EXPECT_EQ(lida.cStat, 101);
  EXPECT_EQ(lida.protNFe.nProt, nProt);
  ASSERT_EQ(lida.procEventoNFe.size(), 1u);
  EXPECT_EQ(lida.procEventoNFe[0].tpEvento, "110111");
  EXPECT_EQ(lida.procEventoNFe[0].cStat, 135);
  // This holds the authorisation's protocol, the one the cancellation names, and not a number of
  // the event's own.
  EXPECT_EQ(lida.procEventoNFe[0].nProtEvento, nProt);

  // The number already used cannot be voided; an authorisation of a voided number is refused.
  const auto inutilizar = [&](int inicio, int fim) {
    char texto[512];
    // The Id repeats the state, year, CNPJ, model and series of the body, then both numbers padded
    // to nine digits: 300 and 310 end it in 000000300000000310. All of it must agree with the
    // elements that follow.
    std::snprintf(texto, sizeof texto,
                  "<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut "
                  "Id=\"ID4326%s65001%09d%09d\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ><cUF>43</cUF><ano>26</ano>"
                  "<CNPJ>%s</CNPJ><mod>65</mod><serie>1</serie><nNFIni>%d</nNFIni><nNFFin>%d</nNFFin><xJust>Falha"
                  " na numeracao do sistema</xJust></infInut></inutNFe>",
                  Pki().cnpj.c_str(), inicio, fim, Pki().cnpj.c_str(), inicio, fim);
    return Chamar(sefaz::ServicosNFe::kInutilizacao, "NFeInutilizacao4", "nfeInutilizacaoNF",
                  ssl.Assinar(texto, "inutNFe", "infInut"));
  };
  // The range contains the number of the note authorised above, and one used number is enough to
  // refuse all of it.
  EXPECT_EQ(Campo(inutilizar(120, 130), "cStat"), "241");
  const std::string voided = inutilizar(300, 310);
  EXPECT_EQ(Campo(voided, "cStat"), "102") << voided;
  EXPECT_TRUE(dfe::ValidarContraSchema(voided, kSchemas + "/retInutNFe_v4.00.xsd", msg)) << msg;
  // 305 lies inside the range voided just before, so voiding it again gives 563, and the note
  // numbered 305 on the next line is refused with 206.
  EXPECT_EQ(Campo(inutilizar(305, 305), "cStat"), "563");
  EXPECT_EQ(Campo(Autorizar(Assinar(testpki::NfceExemplo({.numero = 305}))), "cStat", 1), "206");
}

// With a state file, a double started again is the same authority: the note it authorised can be cancelled,
// consulted and not voided, its number not reused under another key, and no protocol number comes twice.
TEST_F(Duplo, ReiniciadoComOArquivoDeEstadoRespondeComoAMesmaAutoridade) {
  // The state file gets a folder of its own so that the listing near the end sees only what
  // writing the state has left there.
  const std::filesystem::path estado = PastaDoProcesso() / "estado-reinicio" / "sefaz-double.estado";
  // Leftovers of an earlier run would be loaded as notes already authorised, and the counts below
  // would be wrong.
  std::filesystem::remove_all(estado.parent_path());
  std::filesystem::create_directories(estado.parent_path());
  servicos.DefinirArquivoEstado(estado);
  const std::string chave = testpki::ChaveNfceExemplo({});
  const std::string nProt = Campo(Autorizar(Assinar(testpki::NfceExemplo())), "nProt");
  ASSERT_EQ(nProt.size(), 15u);
  // A denied note: its number is spent and its denial kept across the restart too.
  sefaz::ChavesServico chaves;
  // A note to a recipient on this list is denied with 302. The switch is set only after the first
  // note, which has to be authorised.
  chaves.destinatariosIrregulares = {"39053344705"};
  servicos.DefinirChaves(chaves);
  const testpki::DadosNfceExemplo denegada{.numero = 3, .cpfDestinatario = "39053344705"};
  const std::string negada = Autorizar(Assinar(testpki::NfceExemplo(denegada)));
  ASSERT_EQ(Campo(negada, "cStat", 1), "302") << negada;
  ASSERT_TRUE(std::filesystem::exists(estado));
  // The first double stops before another takes over the file, so that two never serve from the
  // same state.
  duplo.Parar();

  sefaz::SefazDuplo outro({Pki().servidorPem, Pki().servidorChave, Pki().caPem});
  // The new services share nothing with the old ones but the file, so whatever they know below was
  // read from it.
  sefaz::ServicosNFe depois(kSchemas, Pki().caPem);
  // The state is loaded before registering and starting, so even the first request meets the
  // restored authority.
  depois.DefinirArquivoEstado(estado);
  depois.RegistrarEm(outro);
  outro.Iniciar();
  // From here on the fixture's helpers talk to the second double. It is a local of this test, so
  // destino must not be used once the test is over.
  destino = &outro;
  // Counted before any call is made: one authorised and one denied note come from the file alone.
  EXPECT_EQ(depois.Autorizadas(), 1);
  EXPECT_EQ(depois.Denegadas(), 1);
  EXPECT_EQ(Campo(Consultar(chave), "cStat"), "100");
  EXPECT_EQ(Campo(Consultar(testpki::ChaveNfceExemplo(denegada)), "cStat"), "302");
  // The same number under another key: 539, naming the first authorisation.
  const std::string outraChave = Autorizar(Assinar(testpki::NfceExemplo({.cNF = "87654321"})));
  // Another cNF gives another key for the same number. The duplicate is recognised by number, and
  // the message names the protocol of the note that holds it.
  EXPECT_EQ(Campo(outraChave, "cStat", 1), "539") << outraChave;
  EXPECT_NE(outraChave.find("[nProt:" + nProt + "]"), std::string::npos) << outraChave;
  const std::string segunda = Autorizar(Assinar(testpki::NfceExemplo({.numero = 2})));
  const std::string nProt2 = Campo(segunda, "nProt");
  ASSERT_EQ(nProt2.size(), 15u) << segunda;
  // The protocol counter has to go on from the saved state; starting over would hand out the first
  // number again.
  EXPECT_NE(nProt2, nProt);
  const std::string r = Cancelar(chave, nProt);
  EXPECT_EQ(Campo(r, "cStat", 1), "135") << r;
  // In the event reply nProt is the number given to the event itself, and it must differ from
  // those of both notes.
  const std::string nProtEvento = Campo(r, "nProt");
  EXPECT_NE(nProtEvento, nProt);
  EXPECT_NE(nProtEvento, nProt2);
  outro.Parar();

  // Once more: the cancellation is remembered too.
  sefaz::SefazDuplo terceiro({Pki().servidorPem, Pki().servidorChave, Pki().caPem});
  sefaz::ServicosNFe aindaDepois(kSchemas, Pki().caPem);
  aindaDepois.DefinirArquivoEstado(estado);
  aindaDepois.RegistrarEm(terceiro);
  terceiro.Iniciar();
  destino = &terceiro;
  // The second double wrote this cancellation after being restored, so state saved by a restored
  // authority is tested as well.
  EXPECT_EQ(Campo(Consultar(chave), "cStat"), "101");
  EXPECT_EQ(Campo(Cancelar(chave, nProt), "cStat", 1), "573");
  terceiro.Parar();
  // Only the state file may remain, so any helper file used while saving must be gone by now.
  for (const auto& e : std::filesystem::directory_iterator(estado.parent_path()))
    EXPECT_EQ(e.path().filename(), "sefaz-double.estado") << "left behind: " << e.path();

  // A file that is not a state file is refused, not taken as an empty authority.
  GravarArquivo(estado, "nota\tx\n");
  sefaz::ServicosNFe recusa(kSchemas, Pki().caPem);
  // The refusal comes when the file is set, before any request could be answered from a wrong
  // state.
  EXPECT_THROW(recusa.DefinirArquivoEstado(estado), std::runtime_error);
}

TEST_F(Duplo, LoteAssincronoRespondeReciboEDepoisOProtocolo) {
  // One query is answered 105, still in processing, before the result is given.
  servicos.DefinirChaves({.respostas105 = 1});
  const std::string r = Autorizar(Assinar(testpki::NfceExemplo()), "0");
  // With indSinc "0" the batch is only received: 103 and a receipt number, with no decision on the
  // note yet.
  EXPECT_EQ(Campo(r, "cStat"), "103") << r;
  const std::string nRec = Campo(r, "nRec");
  const auto consultar = [&] {
    return Chamar(sefaz::ServicosNFe::kRetAutorizacao, "NFeRetAutorizacao4", "nfeRetAutorizacaoLote",
                  "<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><nRec>" +
                      nRec + "</nRec></consReciNFe>");
  };
  EXPECT_EQ(Campo(consultar(), "cStat"), "105");
  // The same query a second time: the batch is processed, 104, and the second cStat is the note's
  // own 100.
  const std::string final = consultar();
  EXPECT_EQ(Campo(final, "cStat"), "104");
  EXPECT_EQ(Campo(final, "cStat", 1), "100");
  std::string msg;
  EXPECT_TRUE(dfe::ValidarContraSchema(final, kSchemas + "/retConsReciNFe_v4.00.xsd", msg)) << msg;
}

TEST_F(Duplo, AcaoSoapENamespaceDoCorpoSaoConferidos) {
  // The envelope is built here because Chamar derives the action and the namespace from one
  // service name and cannot make them disagree.
  std::string envelope = Envelope("NFeStatusServico4",
                                  "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2"
                                  "</tpAmb><cUF>43</cUF><xServ>STATUS</xServ></consStatServ>");
  const std::string url = duplo.Url(sefaz::ServicosNFe::kStatusServico);
  const std::string acao = std::string(kWsdl) + "NFeStatusServico4/nfeStatusServicoNF";
  // With the last argument false the 500 answer is returned as text, so the fault message can be
  // checked. Left at its default, an error status throws, as the 403 in the command-line test
  // does.
  EXPECT_NE(ssl.Enviar(envelope, url, acao + "X", "", "", false).find("Ação SOAP não reconhecida"), std::string::npos);
  EXPECT_EQ(ssl.HTTPResultCode(), 500);
  // Now the action is right and only the namespace is wrong, so this refusal has to come from the
  // second check.
  std::string outroNamespace = Trocar(envelope, "NFeStatusServico4\">", "NFeAutorizacao4\">");
  EXPECT_NE(ssl.Enviar(outroNamespace, url, acao, "", "", false).find("Namespace de nfeDadosMsg incorreto"),
            std::string::npos);
  EXPECT_EQ(ssl.HTTPResultCode(), 500);
  // The untouched envelope passes, which ties both refusals to the single thing changed in each.
  EXPECT_EQ(Campo(ssl.Enviar(envelope, url, acao), "cStat"), "107");
}

// A kept connection serves every call: with the double closing it every 5 requests the client resumes its TLS
// session on the next one, which failed before the double's TLS set-up had a session-id context.
class ConexaoMantida : public ::testing::TestWithParam<int> {};

TEST_P(ConexaoMantida, CinquentaChamadasSeguidas) {
  // The fixture is not used because the number of requests per connection is given when the double
  // is constructed.
  sefaz::SefazDuplo duplo({Pki().servidorPem, Pki().servidorChave, Pki().caPem, "127.0.0.1", 0, GetParam()});
  sefaz::ServicosNFe servicos(kSchemas, Pki().caPem);
  servicos.RegistrarEm(duplo);
  duplo.Iniciar();
  dfe::TDFeSSL ssl;
  ssl.SetArquivoPFX(Pki().clientePfx);
  ssl.SetSenha(Pki().senha);
  ssl.SetArquivoCA(Pki().caPem);
  long conexoes = 0;
  for (int i = 0; i < 50; ++i) {
    std::string envelope = Envelope("NFeStatusServico4",
                                    "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>"
                                    "2</tpAmb><cUF>43</cUF><xServ>STATUS</xServ></consStatServ>");
    const std::string r = ssl.Enviar(envelope, duplo.Url(sefaz::ServicosNFe::kStatusServico),
                                     std::string(kWsdl) + "NFeStatusServico4/nfeStatusServicoNF");
    ASSERT_EQ(Campo(r, "cStat"), "107") << "chamada " << i + 1;
    conexoes += ssl.ConexoesNovasUltimoEnvio();
  }
  // The quotient rounded up: with 1000 requests per connection (50 + 999) / 1000 = 1, with 5 it is
  // (50 + 4) / 5 = 10. A client reconnecting on every call would count 50.
  EXPECT_EQ(conexoes, (50 + GetParam() - 1) / GetParam());
}

// 1000 is never reached in 50 calls, so one connection must serve them all; 5 forces a
// reconnection after every fifth.
INSTANTIATE_TEST_SUITE_P(RequisicoesPorConexao, ConexaoMantida, ::testing::Values(1000, 5));

// The standalone program takes the fault switches on its command line.
TEST(DuploExecutavel, FalhaEscolhidaNaLinhaDeComando) {
  const std::string programa = std::string(testsupport::ProgramaDuploSefaz());
  // The program runs in the background of the shell so that echo $! can print its process id,
  // needed to stop it later. Both write to the same pipe: the id is read as the first line and the
  // program's URL as the second.
  const std::string comando = programa + " --cert " + Pki().servidorPem + " --key " + Pki().servidorChave + " --ca " +
                              Pki().caPem + " --schemas " + kSchemas + " --falha http403 & echo $!";
  FILE* saida = popen(comando.c_str(), "r");
  ASSERT_NE(saida, nullptr);
  char linha[512];
  std::string pid, url;
  if (fgets(linha, sizeof linha, saida)) pid = linha;
  if (fgets(linha, sizeof linha, saida)) url = linha;
  while (!url.empty() && (url.back() == '\n')) url.pop_back();
  // rfind with position 0 is a test for a prefix. It also catches a program that did not start,
  // since url is then empty.
  ASSERT_EQ(url.rfind("https://127.0.0.1:", 0), 0u) << url;
  dfe::TDFeSSL ssl;
  ssl.SetArquivoPFX(Pki().clientePfx);
  ssl.SetSenha(Pki().senha);
  ssl.SetArquivoCA(Pki().caPem);
  // An empty request is enough, because the chosen fault answers 403 whatever is asked.
  std::string envelope = Envelope("NFeStatusServico4", "<consStatServ/>");
  EXPECT_THROW(ssl.Enviar(envelope, url, std::string(kWsdl) + "NFeStatusServico4/nfeStatusServicoNF"),
               dfe::EPdkDFeException);
  // The status can still be read after the exception, so a caller can tell a 403 from a lost
  // connection.
  EXPECT_EQ(ssl.HTTPResultCode(), 403);
  ::kill(std::stoi(pid), SIGTERM);
  pclose(saida);
}

}  // namespace
}  // namespace morvela::fiscal::teste
