// Events sent by the fiscal-document component to the tax-authority double: the request signed per event and
// checked against the schemas of each event's own type, the answers given to their own events, the processed
// event documents saved and read back.
#include <gtest/gtest.h>

#include "../../../support/Ambiente.h"
#include "AmbienteEventos.h"
#include "fiscal/services/PdkNFeExceptions.h"
#include "platform/dfe/SchemaValidator.h"

namespace morvela::fiscal::teste {
namespace {

using Eventos = ComEventos;
using TE = TPdkTipoEvento;

using testsupport::Mensagem;

// Builds the access key of a note that differs from the sample note only in its number. The tests
// pair ChaveNumero(123) with a plain Autorizar(), and ChaveNumero(124) with Autorizar({.numero =
// 124}), so key and authorised note have to keep the same number.
std::string ChaveNumero(int numero) { return testpki::ChaveNfceExemplo({.numero = numero}); }

// Follows one cancellation through its whole life: authorise, send, compare the batch event with
// the service's reply, check the saved document, load that document back and consult the note.
TEST_F(Eventos, CancelamentoRegistradoGravaProcEventoValidoQueVoltaPeloLeitor) {
  const std::string chave = ChaveNumero(123);
  const std::string nProt = Autorizar();
  // Guards the rest of the test: without a 15-character protocol the later comparison with
  // detEvento.nProt would prove nothing.
  ASSERT_EQ(nProt.size(), 15u);
  pdk->EventoNFe()->Evento.Clear();
  // nProt empty: the loaded note's protocol is taken; nSeqEvento 0 is sent as 1.
  NovoCancelamento(chave, "");
  ASSERT_TRUE(pdk->EnviarEvento(1));
  EXPECT_EQ(Servico().cStat(), 128);
  // r refers into the service's reply and not into the batch, so it can still be compared after
  // Evento.Clear() below. Another EnviarEvento before its last use would change what it shows.
  const TRetInfEvento& r = Servico().EventoRetorno().retEvento.Items(0).RetInfEvento;
  EXPECT_EQ(r.cStat, 135);
  EXPECT_EQ(Evento(0).RetInfEvento.cStat, 135);
  EXPECT_EQ(Evento(0).InfEvento.nSeqEvento, 1);
  EXPECT_EQ(Evento(0).InfEvento.detEvento.nProt, nProt);
  // The identifier is the letters ID, the event type, the note's key and the sequence in two
  // digits: type 110111 and sequence 1 give ID110111, the key, then 01. The saved file's name uses
  // the same parts without the ID.
  EXPECT_EQ(Evento(0).InfEvento.id, "ID110111" + chave + "01");
  EXPECT_EQ(Evento(0).RetInfEvento.nProt.size(), 15u);

  const auto arquivos = ArquivosTerminadosEm(raiz / "Eventos", "110111" + chave + "01-procEventoNFe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  EXPECT_EQ(Evento(0).RetInfEvento.NomeArquivo, arquivos.front().string());
  const std::string proc = LerArquivo(arquivos.front());
  // rfind with position 0 can only match at the very start, so this is a starts-with test:
  // declaration first, then the root with no line break between them.
  EXPECT_EQ(proc.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\"", 0), 0u) << proc;
  std::string msg;
  EXPECT_TRUE(dfe::ValidarContraSchema(proc, kSchemas + "/procEventoCancNFe_v1.00.xsd", msg)) << msg;
  // The XML kept in memory and the file on disk have to be the same text, byte for byte.
  EXPECT_EQ(Evento(0).RetInfEvento.XML, proc);
  // The signature inside the saved document still holds.
  const auto inicio = proc.find("<evento"), fim = proc.find("</evento>") + 9;
  // The 9 added to fim is the length of the closing evento tag, so the cut holds the whole
  // element. It is verified as a document of its own, which works only if the element was saved
  // exactly as it was signed.
  EXPECT_TRUE(pdk->SSL().VerificarAssinatura(proc.substr(inicio, fim - inicio), msg, "infEvento")) << msg;
  // Request and reply named by the batch.
  EXPECT_EQ(ArquivosTerminadosEm(raiz / "Docs", "1-ped-eve.xml").size(), 1u);
  EXPECT_EQ(ArquivosTerminadosEm(raiz / "Docs", "1-eve.xml").size(), 1u);

  // What the cancellation screen does afterwards: load the file into the batch and print from it.
  pdk->EventoNFe()->Evento.Clear();
  // Reading starts from an emptied batch, so what Evento(0) shows from here on can come only from
  // the file.
  ASSERT_TRUE(pdk->EventoNFe()->LerXML(arquivos.front().string()));
  const auto& lido = Evento(0);
  EXPECT_EQ(lido.InfEvento.tpEvento, TE::teCancelamento);
  EXPECT_EQ(lido.InfEvento.detEvento.nProt, nProt);
  EXPECT_EQ(lido.InfEvento.cOrgao(), 43);
  EXPECT_EQ(lido.RetInfEvento.cStat, 135);
  EXPECT_EQ(lido.RetInfEvento.nProt, r.nProt);
  EXPECT_NE(lido.RetInfEvento.dhRegEvento, 0);

  // The double now answers the consultation as cancelled.
  ASSERT_TRUE(pdk->Consultar(chave));
  EXPECT_EQ(Ws().Consulta().cStat, 101);
}

// Sends one and the same batch item three times: with a wrong protocol (222), with the right one
// (135), and unchanged again (573). After each send the item must show that send's answer alone.
TEST_F(Eventos, SegundoCancelamentoEh573SemArquivoEProtocoloErradoEh222) {
  const std::string chave = ChaveNumero(123);
  const std::string nProt = Autorizar();
  pdk->EventoNFe()->Evento.Clear();
  // A protocol of the right length but not the note's own. The event therefore gets past the
  // schema check and is refused by the double, which is why EnviarEvento still returns true.
  NovoCancelamento(chave, "143000000000000");
  ASSERT_TRUE(pdk->EnviarEvento(1));
  EXPECT_EQ(Evento(0).RetInfEvento.cStat, 222);
  EXPECT_TRUE(Evento(0).RetInfEvento.XML.empty());
  EXPECT_TRUE(ArquivosTerminadosEm(raiz / "Eventos", "-procEventoNFe.xml").empty());

  // Only the protocol is corrected; type, key and sequence stay. The refused attempt must not have
  // used up the sequence, or this send would come back as a duplicate.
  Evento(0).InfEvento.detEvento.nProt = nProt;
  ASSERT_TRUE(pdk->EnviarEvento(2));
  EXPECT_EQ(Evento(0).RetInfEvento.cStat, 135);
  ASSERT_TRUE(pdk->EnviarEvento(3));
  EXPECT_EQ(Evento(0).RetInfEvento.cStat, 573);
  // The earlier registration's document does not stay with the rejected send.
  EXPECT_TRUE(Evento(0).RetInfEvento.XML.empty());
  EXPECT_TRUE(Evento(0).RetInfEvento.NomeArquivo.empty());
  // The single file is the one from the second send; the duplicate neither adds another nor
  // removes it.
  EXPECT_EQ(ArquivosTerminadosEm(raiz / "Eventos", "-procEventoNFe.xml").size(), 1u);
}

// One cancellation time: depois is how far the double's clock is moved ahead, cStat the answer
// expected then. arquivo says both whether a processed document is saved and whether that code
// counts as a cancellation.
struct CasoPrazo {
  const char* nome;
  std::chrono::seconds depois;
  int cStat;
  bool arquivo;
};

// The fixture does not derive from TestWithParam, so the parameter interface is mixed in beside
// it.
class PrazoCancelamento : public ComEventos, public ::testing::WithParamInterface<CasoPrazo> {};

TEST_P(PrazoCancelamento, DentroForaEAlemDoPrazoDaNFCe) {
  const std::string chave = ChaveNumero(123);
  const std::string nProt = Autorizar();
  // Moved only after Autorizar, so the note is already authorised when the clock jumps and the
  // cancellation is what arrives late.
  servicos.Eventos().DefinirChaves({.relogioAdiantado = GetParam().depois});
  pdk->EventoNFe()->Evento.Clear();
  NovoCancelamento(chave, nProt);
  ASSERT_TRUE(pdk->EnviarEvento(1));
  EXPECT_EQ(Evento(0).RetInfEvento.cStat, GetParam().cStat);
  EXPECT_EQ(ArquivosTerminadosEm(raiz / "Eventos", "-procEventoNFe.xml").size(), GetParam().arquivo ? 1u : 0u);
  // Ties the component's own reading of the code to the file: 135 and 155 both count as cancelled
  // and leave a document, 501 does neither. A code added to one side only would break this.
  EXPECT_EQ(TPdkNFe::CstatCancelada(GetParam().cStat), GetParam().arquivo);
}

// The three offsets lie on either side of two limits: 29 minutes gives 135, 2 hours gives 155 and
// 25 hours gives 501. The names become test name suffixes, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Eventos, PrazoCancelamento,
                         ::testing::Values(CasoPrazo{"DentroDoPrazo", std::chrono::minutes(29), 135, true},
                                           CasoPrazo{"ForaDoPrazo", std::chrono::hours(2), 155, true},
                                           CasoPrazo{"AlemDoPrazo", std::chrono::hours(25), 501, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Here the test adds no event itself: Cancelamento has to take key and protocol from the loaded
// note and fill the batch. Its second argument is the batch number, seen again in the file name
// 7-ped-eve.xml.
TEST_F(Eventos, CancelamentoDoComponenteConsultaECancelaANotaCarregada) {
  const std::string chave = ChaveNumero(123);
  Autorizar();
  ASSERT_TRUE(pdk->Cancelamento("Venda cancelada a pedido do cliente", 7));
  ASSERT_EQ(pdk->EventoNFe()->Evento.Count(), 1);
  EXPECT_EQ(Evento(0).RetInfEvento.cStat, 135);
  EXPECT_EQ(Evento(0).InfEvento.chNFe, chave);
  EXPECT_EQ(ArquivosTerminadosEm(raiz / "Docs", "7-ped-eve.xml").size(), 1u);
  // Again: the authority's reason for the batch is not an exception; the event carries 573.
  ASSERT_TRUE(pdk->Cancelamento("Venda cancelada a pedido do cliente", 8));
  EXPECT_EQ(Evento(0).RetInfEvento.cStat, 573);
}

TEST_F(Eventos, DuasNotasNumLoteRecebemCadaUmaSeuProtocolo) {
  const std::string chave1 = ChaveNumero(123), chave2 = ChaveNumero(124);
  const std::string prot1 = Autorizar();
  // Emptied so that each note is authorised alone. With no note loaded at the end, the
  // cancellations depend on the protocols handed to them.
  pdk->NotasFiscais().Clear();
  const std::string prot2 = Autorizar({.numero = 124});
  pdk->NotasFiscais().Clear();
  pdk->EventoNFe()->Evento.Clear();
  NovoCancelamento(chave1, prot1);
  NovoCancelamento(chave2, prot2);
  servicos.Eventos().DefinirChaves({.ordemInversa = true});
  ASSERT_TRUE(pdk->EnviarEvento(1));
  EXPECT_EQ(Evento(0).RetInfEvento.cStat, 135);
  EXPECT_EQ(Evento(1).RetInfEvento.cStat, 135);
  // The protocols must differ, otherwise a swap between the two events would go unnoticed in the
  // comparisons that follow.
  EXPECT_NE(Evento(0).RetInfEvento.nProt, Evento(1).RetInfEvento.nProt);
  // Each answer went to the event of its key, though they came back in reverse order.
  EXPECT_EQ(Servico().EventoRetorno().retEvento.Items(1).RetInfEvento.chNFe, chave1);
  EXPECT_EQ(Evento(0).RetInfEvento.nProt, Servico().EventoRetorno().retEvento.Items(1).RetInfEvento.nProt);
  EXPECT_EQ(ArquivosTerminadosEm(raiz / "Eventos", "-procEventoNFe.xml").size(), 2u);
}

// Both events carry the same key, so the key alone cannot tell whose answer is whose. With the
// replies reversed, matching by position would give the letter the 222 and the cancellation the
// 135.
TEST_F(Eventos, DoisEventosDeUmaNotaRecebemCadaUmSuaRespostaEOLoteMistoValida) {
  // The correction letter needs its detail schema, which the usual folder lacks; this points the
  // component at a folder that has it.
  pdk->Configuracoes().Arquivos().SetPathSchemas(PastaSchemasComCCe(raiz).string());
  const std::string chave = ChaveNumero(123);
  Autorizar();
  pdk->NotasFiscais().Clear();
  pdk->EventoNFe()->Evento.Clear();
  TInfEvento& cce = NovoEvento(TE::teCCe, chave);
  cce.detEvento.xCorrecao = "Endereco do destinatario corrigido";
  cce.detEvento.SetxCondUso("");
  NovoCancelamento(chave, "143000000000000");  // refused: another protocol
  servicos.Eventos().DefinirChaves({.ordemInversa = true});
  ASSERT_TRUE(pdk->EnviarEvento(5));
  EXPECT_EQ(Evento(0).RetInfEvento.cStat, 135) << Evento(0).RetInfEvento.xMotivo;
  EXPECT_EQ(Evento(1).RetInfEvento.cStat, 222) << Evento(1).RetInfEvento.xMotivo;
  EXPECT_FALSE(Evento(0).RetInfEvento.XML.empty());
  EXPECT_TRUE(Evento(1).RetInfEvento.XML.empty());
  EXPECT_EQ(ArquivosTerminadosEm(raiz / "Eventos", "110110" + chave + "01-procEventoNFe.xml").size(), 1u);
  // The same letter again is a duplicate; a second letter with the next sequence is registered.
  pdk->EventoNFe()->Evento.Delete(1);
  ASSERT_TRUE(pdk->EnviarEvento(6));
  EXPECT_EQ(Evento(0).RetInfEvento.cStat, 573);
  // The sequence is part of the event's identity, so 02 in place of 01 turns the duplicate into a
  // new event of the same note.
  Evento(0).InfEvento.nSeqEvento = 2;
  ASSERT_TRUE(pdk->EnviarEvento(7));
  EXPECT_EQ(Evento(0).RetInfEvento.cStat, 135);
}

// The letter is filled in the CartaCorrecao container and not in the event batch.
// EnviarCartaCorrecao has to carry it over and set the type, which the test never does itself.
TEST_F(Eventos, CartaDeCorrecaoPeloComponente) {
  pdk->Configuracoes().Arquivos().SetPathSchemas(PastaSchemasComCCe(raiz).string());
  const std::string chave = ChaveNumero(123);
  Autorizar();
  pdk->NotasFiscais().Clear();
  TInfEvento& e = pdk->CartaCorrecao()->CCe.Evento.New().InfEvento;
  e.chNFe = chave;
  e.CNPJ = Pki().cnpj;
  e.dhEvento = pdk->AgoraNoFusoHorario();
  e.nSeqEvento = 1;
  e.detEvento.xCorrecao = "Endereco do destinatario corrigido";
  e.detEvento.SetxCondUso("");
  ASSERT_TRUE(pdk->EnviarCartaCorrecao(9));
  ASSERT_EQ(pdk->EventoNFe()->Evento.Count(), 1);
  EXPECT_EQ(Evento(0).InfEvento.tpEvento, TE::teCCe);
  EXPECT_EQ(Evento(0).RetInfEvento.cStat, 135);
  // Looks in the message actually sent, because the text has to reach the authority and not just
  // sit in the object.
  EXPECT_NE(Servico().DadosMsg().find(kXCondUsoCCe), std::string::npos);
}

TEST_F(Eventos, Lote128SemRetEventoEhFalhaParaCadaEvento) {
  const std::string chave = ChaveNumero(123);
  const std::string nProt = Autorizar();
  pdk->EventoNFe()->Evento.Clear();
  NovoCancelamento(chave, nProt);
  ASSERT_TRUE(pdk->EnviarEvento(1));  // an answer of this send must not survive the next
  ASSERT_EQ(Evento(0).RetInfEvento.cStat, 135);
  // Switched on after a successful send, so the event still holds 135 and a protocol that could be
  // mistaken for the new answer.
  servicos.Eventos().DefinirChaves({.semRetEvento = true});
  const std::string msg = Mensagem([&] { pdk->EnviarEvento(2); });
  EXPECT_NE(msg.find("sem o retorno dos eventos"), std::string::npos) << msg;
  // The batch code still reads 128, so that code alone does not show that an event was registered;
  // the missing replies are what raise the error.
  EXPECT_EQ(Servico().cStat(), 128);
  EXPECT_EQ(Servico().EventoRetorno().retEvento.Count(), 0);
  EXPECT_EQ(Evento(0).RetInfEvento.cStat, 0);
  EXPECT_TRUE(Evento(0).RetInfEvento.nProt.empty());
}

TEST_F(Eventos, TipoSemSchemaNaoSaiELimitesDoLote) {
  const std::string chave = ChaveNumero(123);
  pdk->EventoNFe()->Evento.Clear();
  EXPECT_EQ(Mensagem([&] { pdk->EnviarEvento(1); }), "ERRO: Nenhum Evento adicionado ao Lote");
  NovoEvento(TE::teNaoMapeado, chave);
  // Taken once and compared again at the end, so it covers the unmapped type, the oversized batch
  // and the letter without schema: none of them may reach the double.
  const int antes = duplo.RequisicoesRecebidas();
  EXPECT_EQ(Mensagem([&] { pdk->EnviarEvento(1); }),
            "Falha na validação da Mensagem do Evento: Schema do Evento não foi definido");
  EXPECT_EQ(duplo.RequisicoesRecebidas(), antes);
  EXPECT_TRUE(Evento(0).InfEvento.id.empty());  // nothing written back before the checks pass
  pdk->EventoNFe()->Evento.Clear();
  // One more than the limit of 20, the smallest batch that must be refused.
  for (int i = 0; i < 21; ++i) NovoCancelamento(chave, "143000000000000");
  EXPECT_EQ(Mensagem([&] { pdk->EnviarEvento(1); }),
            "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21");
  // A correction letter without its detail schema in the folder is refused before sending.
  pdk->EventoNFe()->Evento.Clear();
  TInfEvento& cce = NovoEvento(TE::teCCe, chave);
  cce.detEvento.xCorrecao = "Endereco do destinatario corrigido";
  cce.detEvento.SetxCondUso("");
  // Only the fixed beginning is compared, since the rest of the message comes from the schema
  // check.
  EXPECT_EQ(Mensagem([&] { pdk->EnviarEvento(1); }).rfind("Falha na validação da Mensagem do Evento: ", 0), 0u);
  EXPECT_EQ(duplo.RequisicoesRecebidas(), antes);
}

TEST_F(Eventos, JustificativaCurtaFalhaNoSchemaAntesDeEnviar) {
  const std::string chave = ChaveNumero(123);
  const std::string nProt = Autorizar();
  pdk->EventoNFe()->Evento.Clear();
  NovoCancelamento(chave, nProt).detEvento.xJust = "curta";
  // Read after Autorizar, which sends requests of its own; counted earlier, the comparison below
  // would fail.
  const int antes = duplo.RequisicoesRecebidas();
  const std::string msg = Mensagem([&] { pdk->EnviarEvento(1); });
  EXPECT_EQ(msg.rfind("Falha na validação da Mensagem do Evento: ", 0), 0u) << msg;
  // The user has to learn which field was refused, so the message must name it.
  EXPECT_NE(msg.find("xJust"), std::string::npos) << msg;
  EXPECT_EQ(duplo.RequisicoesRecebidas(), antes);
}

}  // namespace
}  // namespace morvela::fiscal::teste
