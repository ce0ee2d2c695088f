// The services offered and never run, against the double: taxpayer register, CSC administration (its codes never
// reach the saved files in clear) and distribution of documents (each docZip class decoded, classified and saved
// under a name made only of letters and digits of checked length).
#include <gtest/gtest.h>

#include "AmbienteEventos.h"
#include "fiscal/services/outros/DistribuicaoDFe.h"
#include "fiscal/services/outros/OutrosServicos.h"

namespace morvela::fiscal::teste {
namespace {

// Shared by the hand-written summaries below, which must be in this namespace like the documents
// they imitate.
const std::string kNs = "http://www.portalfiscal.inf.br/nfe";

using Outros = ComServicosDiversos;

// Joins the contents of every regular file under a folder, subfolders included, into one string.
// The order of the files is not fixed, so the result suits only searches for a piece of text. A
// folder that does not exist gives an empty string, in which every search for a secret finds
// nothing; callers should also look for something that must be there.
std::string Arquivos(const std::filesystem::path& pasta) {
  std::string tudo;
  if (!std::filesystem::exists(pasta)) return tudo;
  for (const auto& e : std::filesystem::recursive_directory_iterator(pasta))
    if (e.is_regular_file()) tudo += LerArquivo(e.path());
  return tudo;
}

// The identifiers exclude one another: setting one empties the one set before, so the last call
// decides what is asked. Here the IE replaces the CNPJ, and later the CPF replaces the IE.
TEST_F(Outros, ConsultaCadastroEnviaSoOUltimoIdentificador) {
  diversos.AdicionarContribuinte({"RS", "0960000001", "11222333000181", "", "LOJA EXEMPLO"});
  auto& s = Ws().ConsultaCadastro();
  s.UF = "RS";
  s.SetCNPJ("11222333000181");
  s.SetIE("0960000001");
  EXPECT_TRUE(s.CNPJ().empty());
  ASSERT_TRUE(s.Executar());
  EXPECT_EQ(s.cStat, 111);
  EXPECT_NE(s.DadosMsg().find("<IE>0960000001</IE>"), std::string::npos);
  // Searches with the tag's brackets, so that only an element sent in the request would count.
  EXPECT_EQ(s.DadosMsg().find("<CNPJ>"), std::string::npos);
  ASSERT_EQ(s.RetConsCad.InfCad.size(), 1u);
  EXPECT_EQ(s.RetConsCad.InfCad[0].xNome, "LOJA EXEMPLO");
  // The CNPJ comes back in the reply although the question carried only the IE.
  EXPECT_EQ(s.RetConsCad.InfCad[0].CNPJ, "11222333000181");
  // The reply's head, read from the root (versao) and from infCons, and the service's copy of it.
  for (const TCabecalhoResposta* c : {&s.RetConsCad.Cabecalho(), &s.Cabecalho()}) {
    EXPECT_EQ(c->versao, "2.00");
    EXPECT_EQ(c->verAplic, "MORVELA-SEFAZ-DUPLO");
    EXPECT_EQ(c->cStat, 111);
    EXPECT_EQ(c->xMotivo, "Consulta cadastro com uma ocorrencia");
    EXPECT_EQ(c->cUF, 43);
  }
  EXPECT_GT(s.DhCons, 0);
  EXPECT_EQ(s.DhCons, s.RetConsCad.dhCons);
  // No contributor was registered with this CPF, so the double refuses the query. Executar reports
  // that by returning false, and code and reason stay readable on the service.
  s.SetCPF("12345678909");
  EXPECT_FALSE(s.Executar());
  EXPECT_EQ(s.cStat, 259);
  EXPECT_EQ(s.xMotivo, "Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na UF");
  // Clearing the service empties the head and puts back the settings' state.
  s.Clear();
  EXPECT_EQ(s.cStat, 0);
  EXPECT_TRUE(s.versao.empty() && s.verAplic.empty() && s.xMotivo.empty());
  EXPECT_EQ(s.cUF, 43);
  EXPECT_EQ(s.DhCons, 0);
  EXPECT_EQ(s.RetConsCad.cStat, 0);
}

// Runs query, creation and revocation with saving on, then searches everything written for both
// codes. The caller must get the codes in clear while the files hold only the mask.
TEST_F(Outros, AdministracaoDoCscNuncaGravaOsCodigosEmClaro) {
  const std::string codigo = "SEGREDO0123456789ABCDEF0123456789";
  diversos.AdicionarCsc("11222333", 1, codigo);
  // Has to come before the first call, otherwise the exchanges would leave no files to search.
  pdk->Configuracoes().WebServices().SetSalvar(true);
  ASSERT_TRUE(pdk->AdministrarCSC("11222333", TdfIndOperacao::ioConsultaCSC, 0, ""));
  auto& s = Ws().AdministrarCSCNFCe();
  EXPECT_EQ(s.retAdmCSCNFCe.cStat, 150);
  EXPECT_EQ(s.retAdmCSCNFCe.versao, "1.00");
  EXPECT_EQ(s.retAdmCSCNFCe.tpAmb, TPdkTipoAmbiente::taHomologacao);
  EXPECT_EQ(s.retAdmCSCNFCe.indOP, TdfIndOperacao::ioConsultaCSC);
  ASSERT_EQ(s.retAdmCSCNFCe.dadosCsc.size(), 1u);
  EXPECT_EQ(s.retAdmCSCNFCe.dadosCsc[0].codigoCsc, codigo);  // the caller gets it
  EXPECT_EQ(s.DadosMsg().find("dadosCsc"), std::string::npos);
  // The one service with a SOAP header: the state and the data version in the service's namespace.
  EXPECT_NE(
      s.EnvelopeSoap().find("<soap12:Header><nfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe\">"
                            "<cUF>43</cUF><versaoDados>" +
                            s.VersaoServico() +
                            "</versaoDados></nfeCabecMsg></soap12:Header><soap12:Body><nfeDadosMsg "
                            "xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/CscNFCe\"><admCscNFCe xmlns="),
      std::string::npos)
      << s.EnvelopeSoap();
  ASSERT_TRUE(pdk->AdministrarCSC("11222333", TdfIndOperacao::ioNovoCSC, 0, ""));
  // Copied, not referenced, because the revocation that follows replaces the reply. at(0) throws
  // on an empty list where an index would read past its end.
  const std::string novo = s.retAdmCSCNFCe.dadosCsc.at(0).codigoCsc;
  ASSERT_TRUE(pdk->AdministrarCSC("11222333", TdfIndOperacao::ioRevogaCSC, 1, codigo));
  EXPECT_EQ(s.retAdmCSCNFCe.cStat, 152);
  // The identifier is sent padded to six digits, so 1 becomes 000001.
  EXPECT_NE(s.DadosMsg().find("<idCsc>000001</idCsc>"), std::string::npos);

  const std::string salvos = Arquivos(raiz / "Docs");
  // This has to be found for the next two checks to mean anything: it shows that files with a code
  // element were saved and read, so the absence of the codes is not due to an empty folder.
  EXPECT_NE(salvos.find("<codigoCsc>********</codigoCsc>"), std::string::npos);
  EXPECT_EQ(salvos.find(codigo), std::string::npos);
  // This code is made during the test, so masking cannot depend on a value known beforehand.
  EXPECT_EQ(salvos.find(novo), std::string::npos);
  EXPECT_FALSE(ArquivosTerminadosEm(raiz / "Docs", "-ped-csc-soap.xml").empty());
  EXPECT_FALSE(ArquivosTerminadosEm(raiz / "Docs", "-csc.xml").empty());
  // A code that is not the root's is refused and raised.
  EXPECT_THROW(pdk->AdministrarCSC("11222333", TdfIndOperacao::ioRevogaCSC, 1, codigo), std::exception);
}

// A note summary in which only the key varies. The key is pasted in without escaping, and the
// supplier's name contains path characters that must never find their way into a file name.
std::string ResNFe(const std::string& chave) {
  return "<resNFe xmlns=\"" + kNs + "\" versao=\"1.01\"><chNFe>" + chave +
         "</chNFe><CNPJ>99888777000166</CNPJ>"
         "<xNome>Fornecedor ../../x</xNome><IE>1234567</IE><dhEmi>2026-12-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF>"
         "<vNF>150.25</vNF><digVal>abc=</digVal><dhRecbto>2026-12-10T10:00:05-03:00</dhRecbto><nProt>1432600000000"
         "99</nProt><cSitNFe>1</cSitNFe></resNFe>";
}

// Puts four documents in one taxpayer's queue and a fifth in another's, then asks by last NSU, by
// a single NSU and from beyond the end. The replies are read by index, so the order of the
// AdicionarDocumento calls matters.
TEST_F(Outros, DistribuicaoDecodificaClassificaESalvaComNomesSeguros) {
  auto& a = pdk->Configuracoes().Arquivos();
  a.SetSalvarEvento(false);
  const std::string cnpj = "11222333000181";
  const std::string chave = testpki::ChaveNfceExemplo({.numero = 200});
  diversos.AdicionarDocumento(cnpj, "resNFe_v1.01.xsd", ResNFe(chave));
  diversos.AdicionarDocumento(cnpj, "resEvento_v1.01.xsd",
                              "<resEvento xmlns=\"" + kNs +
                                  "\" versao=\"1.01\"><cOrgao>43</cOrgao><CNPJ>99888777000166"
                                  "</CNPJ><chNFe>" +
                                  chave +
                                  "</chNFe><dhEvento>2026-12-10T11:00:00-03:00</dhEvento>"
                                  "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><xEvento>Cancelamento</xEvento>"
                                  "<dhRecbto>2026-12-10T11:00:02-03:00</dhRecbto><nProt>143260000000100</nProt>"
                                  "</resEvento>");
  // A summary whose key is not a key: no name, never saved.
  diversos.AdicionarDocumento(cnpj, "resNFe_v1.01.xsd", ResNFe("../../../etc/passwd"));
  // A note really authorised by the double supplies the full document, so the classification is
  // tried on genuine content and not on a sketch.
  Autorizar({.numero = 201});
  const std::string proc = pdk->NotasFiscais().Items(0).XMLOriginal();
  diversos.AdicionarDocumento(cnpj, "procNFe_v4.00.xsd", proc);
  diversos.AdicionarDocumento("00000000000191", "resNFe_v1.01.xsd", ResNFe(chave));  // someone else's

  // The punctuated CNPJ has to be reduced to its 14 digits and the NSU 0 widened to 15 digits, as
  // the two searches in the sent message show.
  ASSERT_TRUE(pdk->DistribuicaoDFePorUltNSU(43, "11.222.333/0001-81", "0"));
  auto& s = Ws().DistribuicaoDFe();
  EXPECT_NE(s.DadosMsg().find("<distNSU><ultNSU>000000000000000</ultNSU></distNSU>"), std::string::npos);
  EXPECT_NE(s.DadosMsg().find("<cUFAutor>43</cUFAutor><CNPJ>11222333000181</CNPJ>"), std::string::npos);
  const auto& r = s.retDistDFeInt;
  EXPECT_EQ(r.cStat, 138);
  ASSERT_EQ(r.docZip.size(), 4u);
  EXPECT_EQ(r.docZip[0].schema, TSchemaDFe::schresNFe);
  EXPECT_EQ(r.docZip[0].resDFe.chDFe, chave);
  // The amount 150.25 in the summary is compared as 15025 cents, which avoids floating-point
  // rounding.
  EXPECT_EQ(r.docZip[0].resDFe.vNF, Currency::FromCents(15025));
  EXPECT_EQ(r.docZip[1].schema, TSchemaDFe::schresEvento);
  EXPECT_EQ(r.docZip[1].resEvento.tpEvento, TPdkTipoEvento::teCancelamento);
  EXPECT_TRUE(r.docZip[2].NomeArq.empty());
  EXPECT_EQ(r.docZip[3].schema, TSchemaDFe::schprocNFe);
  EXPECT_EQ(r.docZip[3].resDFe.chDFe, testpki::ChaveNfceExemplo({.numero = 201}));
  EXPECT_EQ(r.docZip[3].resDFe.cSitDFe, TSituacaoDFe::snAutorizado);
  // Packing and unpacking must give back the same bytes, or the signature inside the document
  // would no longer verify.
  EXPECT_EQ(r.docZip[3].XML, proc);

  // Three entries for four documents: the one without a name is left out. The event summary has no
  // file on disk at this point, so an entry in the list does not prove that a file was written.
  ASSERT_EQ(s.ListaArqs.size(), 3u);
  EXPECT_EQ(ArquivosTerminadosEm(raiz, chave + "-resNFe.xml").size(), 1u);
  EXPECT_EQ(ArquivosTerminadosEm(raiz, "110111" + chave + "01-resEventoNFe.xml").size(), 0u);  // events off
  EXPECT_EQ(ArquivosTerminadosEm(raiz, testpki::ChaveNfceExemplo({.numero = 201}) + "-nfe.xml").size(), 2u);
  // Walks every path under the root, folders included, because a key used as a name could also
  // have created a directory.
  for (const auto& e : std::filesystem::recursive_directory_iterator(raiz))
    EXPECT_EQ(e.path().string().find("passwd"), std::string::npos) << e.path();

  // Only this switch changes before the event is fetched again, so the file found afterwards is
  // owed to it.
  a.SetSalvarEvento(true);
  // NSU 2 is the second document queued, the event summary. With state 0 the cUFAutor element is
  // left out instead of being sent as zero.
  ASSERT_TRUE(pdk->DistribuicaoDFePorNSU(0, cnpj, "2"));
  EXPECT_NE(s.DadosMsg().find("<consNSU><NSU>000000000000002</NSU></consNSU>"), std::string::npos);
  EXPECT_EQ(s.DadosMsg().find("cUFAutor"), std::string::npos);
  EXPECT_EQ(ArquivosTerminadosEm(raiz, "110111" + chave + "01-resEventoNFe.xml").size(), 1u);

  // 999 lies beyond the last queued document. The reply must also empty docZip, so that documents
  // of the previous query are not taken for new ones.
  ASSERT_TRUE(pdk->DistribuicaoDFePorUltNSU(0, cnpj, "999"));
  EXPECT_EQ(s.retDistDFeInt.cStat, 137);
  EXPECT_TRUE(s.retDistDFeInt.docZip.empty());
}

// Needs no fixture, since nothing is sent. The two strings fail at different stages, the first at
// the Base64 decoding and the second at the decompression.
TEST(DocZip, DocumentoDanificadoOuEsquemaDesconhecido) {
  std::string doc;
  EXPECT_FALSE(DescompactarDocZip("nao e base64 !!", doc));
  EXPECT_FALSE(DescompactarDocZip("SGVsbG8=", doc));  // Base64, not gzip
  TRetDistDFeInt r;
  r.XmlRetorno =
      "<retDistDFeInt versao=\"1.01\"><cStat>138</cStat><loteDistDFeInt><docZip NSU=\"1\" "
      "schema=\"desconhecido_v1.00.xsd\">SGVsbG8=</docZip></loteDistDFeInt></retDistDFeInt>";
  // The reply is well-formed and its cStat is 138, yet reading it must fail because of the docZip
  // inside; success here would hide a lost document.
  EXPECT_FALSE(r.LerXml());
}

}  // namespace
}  // namespace morvela::fiscal::teste
