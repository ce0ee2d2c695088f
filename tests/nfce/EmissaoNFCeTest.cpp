// The NFC-e of a paid sale issued against the tax-authority double: authorised,
// offline, refused, a number another note holds, and the answer that never
// comes (time-out, HTTP 500, refused connection) resolved by the consultation
// at the next start.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ConferenciaNota.h"
#include "EmissaoTeste.h"
#include "dfe-test-support/SampleNfce.h"
#include "nfce/emissao/PastasNFCe.h"
#include "nfce/emissao/XmlDoJornal.h"
#include "platform/db/Generators.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dfe/XmlSupport.h"
#include "tests/support/CortaConexoes.h"

namespace morvela::nfce::test {
namespace {

using Desfecho = ResultadoEmissao::Desfecho;
namespace ft = fiscal::teste;

std::string Arquivo(const std::filesystem::path& p) { return ft::LerArquivo(p); }

TEST_F(EmissaoContraODuplo, AutorizadaGravaOPedidoONfeProcEImprime) {
  const int pedido = GravaVendaPaga(Db(), 3);
  const ResultadoEmissao r = Emissor().EnviarNFCe(Venda(pedido));
  ASSERT_EQ(r.desfecho, Desfecho::Autorizada)
      << r.mensagem << " | " << (relator.logs.empty() ? "" : relator.logs.back());
  EXPECT_EQ(r.chave.size(), 44u);
  EXPECT_FALSE(r.protocolo.empty());
  const PedidoFiscal p = LePedido(Db(), pedido);
  EXPECT_EQ(p.STATUS, "ENVIADA");
  EXPECT_EQ(p.CHAVEACESSO, r.chave);
  EXPECT_EQ(p.PROTOCOLO, r.protocolo);
  EXPECT_EQ(p.TIPODOC, "Nfce");
  EXPECT_EQ(p.NRONOTA, r.numeroNota);
  EXPECT_EQ(StatusNumero(Db(), r.numeroNota), "S");
  EXPECT_EQ(servicos.Autorizadas(), 1);
  ASSERT_EQ(impressoes.danfces.size(), 1u);
  EXPECT_EQ(impressoes.danfces[0], r.chave + ":consumidor");
  // The nfeProc in the month of its emission, valid against the processed-note schema.
  const auto arquivos = ft::ArquivosTerminadosEm(raiz / "NFe" / "NFCe", r.chave + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  EXPECT_EQ(arquivos[0].parent_path().parent_path(), raiz / "NFe" / "NFCe");
  // It holds the buyer's data: readable and writable by its owner only.
  EXPECT_EQ(std::filesystem::status(arquivos[0]).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const std::string xml = Arquivo(arquivos[0]);
  EXPECT_NE(xml.find("<nfeProc"), std::string::npos);
  EXPECT_NE(xml.find("<nProt>" + r.protocolo + "</nProt>"), std::string::npos);
  std::string erro;
  EXPECT_TRUE(pdk->SSL().Validar(xml, kSchemasReforma + "/procNFe_v4.00.xsd", erro)) << erro;
  const auto reg = Emissor().Jornal().PorChave(r.chave);
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->etapa, EtapaEmissao::Autorizada);
  EXPECT_TRUE(reg->impressa);
  EXPECT_EQ(reg->xml, xml);  // the journal gives back the very nfeProc the file holds
  EXPECT_TRUE(Emissor().RecuperaEmissoes().empty());
  EXPECT_EQ(ConfereNota(pedido), "");
}

// The note of a completed sale is built from what the check before its commit read, only while that read stands:
// the same order, on the same connection, with nothing undone since. A check whose work was undone (here a product's
// description changed in it) or a check of another order leaves the emission to read the sale as stored. In every
// case the note is the stored order's (its items, vNF and payments less the change) and its recipient the
// registered customer of the sale's document, looked up by the emission.
TEST_F(EmissaoContraODuplo, ANoteIsBuiltFromItsChecksReadOnlyWhileThatReadStands) {
  enum class Conferida { Nao, AMesma, Desfeita, OutroPedido };
  for (const Conferida caso : {Conferida::Nao, Conferida::AMesma, Conferida::Desfeita, Conferida::OutroPedido}) {
    SCOPED_TRACE(static_cast<int>(caso));
    const int pedido = GravaVendaPaga(Db(), 3);
    const int outro = GravaVendaPaga(Db(), 2);
    if (caso == Conferida::AMesma) Emissor().ConfereVenda(Db(), pedido, "1");
    if (caso == Conferida::OutroPedido) Emissor().ConfereVenda(Db(), outro, "1");
    if (caso == Conferida::Desfeita)
      EXPECT_THROW(db::RunInUnitOfWork(Db(),
                                       [&] {
                                         db::Query q(Db());
                                         q.SQL.Add("update PRODUTOS set DESCRICAO = 'DESFEITO' where CODIGO = 5");
                                         q.ExecSQL();
                                         Emissor().ConfereVenda(Db(), pedido, "1");
                                         throw std::runtime_error("a conclusão falhou depois da conferência");
                                       }),
                   std::runtime_error);
    DadosVenda d = Venda(pedido);
    d.cliente.documento = "529.982.247-25";
    const ResultadoEmissao r = Emissor().EnviarNFCe(d);
    ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
    EXPECT_EQ(ConfereNota(pedido), "");
    const auto arquivos = ft::ArquivosTerminadosEm(raiz / "NFe" / "NFCe", r.chave + "-nfe.xml");
    ASSERT_EQ(arquivos.size(), 1u);
    const std::string xml = Arquivo(arquivos[0]);
    EXPECT_EQ(xml.find("DESFEITO"), std::string::npos);
    EXPECT_NE(xml.find("<xLgr>RUA DA PRAIA</xLgr>"), std::string::npos) << xml;
    EXPECT_EQ(Emissor().EnviarNFCe(Venda(outro)).desfecho, Desfecho::Autorizada);
    EXPECT_EQ(ConfereNota(outro), "");
  }
}

// The journal keeps its notes deflated; a row that holds the plain note (as rows written before did) reads
// as it is, and a deflated text that was damaged is refused instead of read as a note.
TEST_F(EmissaoContraODuplo, JornalLeANotaGuardadaEmQualquerForma) {
  const std::string nota = testpki::NfceExemplo({.itens = 20, .qrCode = false});
  RegistroEmissao reg;
  reg.pedido = GravaVendaPaga(Db(), 1);
  reg.numero = 77;
  reg.serie = "1";
  reg.xml = nota;
  Emissor().Jornal().Insere(reg);
  Db().CommitRetaining();
  ASSERT_EQ(Emissor().Jornal().Le(reg.id)->xml, nota);
  const auto guardado = [&] {
    db::Query q(Db());
    q.SQL.Add("SELECT XML FROM EMISSAO_NFCE WHERE ID = :ID");
    q.ParamByName("ID").AsInteger(reg.id);
    q.Open();
    return q.FieldByName("XML").AsBlobText();
  };
  EXPECT_LT(guardado().size(), nota.size() / 3) << "the note is kept whole";
  const auto guarda = [&](const std::string& texto) {
    db::Query q(Db());
    q.SQL.Add("UPDATE EMISSAO_NFCE SET XML = :XML WHERE ID = :ID");
    q.ParamByName("XML").AsBlobText(texto);
    q.ParamByName("ID").AsInteger(reg.id);
    q.ExecSQL();
    Db().CommitRetaining();
  };
  const std::string compactado = guardado();
  guarda(nota);
  EXPECT_EQ(Emissor().Jornal().Le(reg.id)->xml, nota);
  for (const std::string& danificado :
       {compactado.substr(0, compactado.size() / 2), "zxml:99" + compactado.substr(compactado.find(':', 5)),
        std::string("zxml:12:AAAA"), std::string("zxml::")}) {
    SCOPED_TRACE(danificado.substr(0, 20));
    guarda(danificado);
    EXPECT_THROW(Emissor().Jornal().Le(reg.id), ErroNFCe);
  }
}

// A DANFCe that did not print (no printer, no paper) stays to be printed: the sale is told, and the next
// start prints it once; a note printed is not printed again.
TEST_F(EmissaoContraODuplo, DanfceQueNaoImprimiuFicaParaImprimirNoProximoInicio) {
  for (const bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "contingência" : "autorizada");
    config.emissaoOffline = offline;
    impressoes = {};
    impressoes.falhas = 1;
    relator.mensagens.clear();
    const int pedido = GravaVendaPaga(Db(), 2);
    const ResultadoEmissao r = Emissor().EnviarNFCe(Venda(pedido));
    ASSERT_EQ(r.desfecho, offline ? Desfecho::Contingencia : Desfecho::Autorizada) << r.mensagem;
    EXPECT_TRUE(impressoes.danfces.empty());
    EXPECT_NE(r.mensagem.find("Erro PDV 20307"), std::string::npos) << r.mensagem;
    const std::string chave = r.chave.size() > 44 ? r.chave.substr(r.chave.size() - 44) : r.chave;
    auto reg = Emissor().Jornal().PorChave(chave);
    ASSERT_TRUE(reg) << chave;
    EXPECT_FALSE(reg->impressa);

    Emissor().RecuperaEmissoes();
    ASSERT_EQ(impressoes.danfces.size(), 1u) << "printed at the next start";
    EXPECT_NE(impressoes.danfces[0].find(chave), std::string::npos) << impressoes.danfces[0];
    reg = Emissor().Jornal().PorChave(chave);
    ASSERT_TRUE(reg);
    EXPECT_TRUE(reg->impressa);
    Emissor().RecuperaEmissoes();
    EXPECT_EQ(impressoes.danfces.size(), 1u) << "printed once";
    EXPECT_EQ(LePedido(Db(), pedido).STATUS, offline ? "OFFLINE" : "ENVIADA");
  }
}

TEST_F(EmissaoContraODuplo, ModoOfflineEmiteEmContingenciaSemFalarComASefaz) {
  config.emissaoOffline = true;
  const int pedido = GravaVendaPaga(Db(), 2);
  const int antes = duplo.RequisicoesRecebidas();
  const ResultadoEmissao r = Emissor().EnviarNFCe(Venda(pedido));
  ASSERT_EQ(r.desfecho, Desfecho::Contingencia) << r.mensagem;
  EXPECT_EQ(duplo.RequisicoesRecebidas(), antes);
  const PedidoFiscal p = LePedido(Db(), pedido);
  EXPECT_EQ(p.STATUS, "OFFLINE");
  EXPECT_EQ(p.CONTINGENCIA, "S");
  EXPECT_EQ(p.CHAVEACESSO, "NFe" + r.chave);
  EXPECT_EQ(StatusNumero(Db(), r.numeroNota), "S");
  EXPECT_EQ(r.chave.substr(34, 1), "9");
  const auto arquivos = ft::ArquivosTerminadosEm(raiz / "NFe", r.chave + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  EXPECT_EQ(arquivos[0].parent_path().filename(), "Contingencia");
  const std::string xml = Arquivo(arquivos[0]);
  EXPECT_NE(xml.find("<tpEmis>9</tpEmis>"), std::string::npos);
  EXPECT_NE(xml.find("<xJust>Emitida offline por problemas t"), std::string::npos);
  ASSERT_EQ(impressoes.danfces.size(), 1u);
  EXPECT_EQ(ConfereNota(pedido), "");
}

TEST_F(EmissaoContraODuplo, OfflineUsaAPastaExistenteQualquerQueSejaACaixa) {
  config.emissaoOffline = true;
  const int pedido = GravaVendaPaga(Db(), 1);
  const fiscal::TDateTime agora = pdk->AgoraNoFusoHorario();
  const auto pasta = raiz / "NFe" / "NFCe" / MesDaEmissao(agora) / "contingencia";
  std::filesystem::create_directories(pasta);
  const ResultadoEmissao r = Emissor().EnviarNFCe(Venda(pedido));
  ASSERT_EQ(r.desfecho, Desfecho::Contingencia);
  EXPECT_TRUE(std::filesystem::exists(pasta / (r.chave + "-nfe.xml")));
  EXPECT_FALSE(std::filesystem::exists(pasta.parent_path() / "Contingencia"));
}

TEST_F(EmissaoContraODuplo, RecusadaLiberaONumeroGuardaANotaEImprimeOCupom) {
  // Production against a double serving homologation: refused with 252.
  config.rgTipoAmb = 0;
  pdk->Configuracoes().WebServices().SetAmbiente(fiscal::TPdkTipoAmbiente::taProducao);
  pdk->Configuracoes().WebServices().LerParams();
  const int pedido = GravaVendaPaga(Db(), 2);
  const ResultadoEmissao r = Emissor().EnviarNFCe(Venda(pedido));
  ASSERT_EQ(r.desfecho, Desfecho::NaoEnviada);
  EXPECT_EQ(r.numeroNota, 0);
  const PedidoFiscal p = LePedido(Db(), pedido);
  EXPECT_EQ(p.STATUS, "NÃO ENVIADA");
  EXPECT_EQ(p.NRONOTA, 0);
  EXPECT_LE(p.MOTIVO.size(), 60u);
  EXPECT_TRUE(p.TIPODOC.empty());
  ASSERT_FALSE(relator.mensagens.empty());
  EXPECT_EQ(relator.mensagens.back().rfind("Nota não enviada! Motivo: ", 0), 0u);
  EXPECT_NE(relator.mensagens.back().find("Código Status: 252"), std::string::npos);
  const auto reg = Emissor().Jornal().DoPedido(pedido);
  ASSERT_EQ(reg.size(), 1u);
  EXPECT_EQ(StatusNumero(Db(), reg[0].numero), "N");
  EXPECT_EQ(ft::ArquivosTerminadosEm(raiz / "NFe" / "Não Enviadas", reg[0].chave + "-nfe.xml").size(), 1u);
  EXPECT_EQ(impressoes.cupons, std::vector<int>{pedido});
  EXPECT_TRUE(impressoes.danfces.empty());
  // The next sale gets the freed number first.
  config.rgTipoAmb = 1;
  pdk->Configuracoes().WebServices().SetAmbiente(fiscal::TPdkTipoAmbiente::taHomologacao);
  pdk->Configuracoes().WebServices().LerParams();
  const ResultadoEmissao r2 = Emissor().EnviarNFCe(Venda(GravaVendaPaga(Db(), 1)));
  ASSERT_EQ(r2.desfecho, Desfecho::Autorizada) << r2.mensagem;
  EXPECT_EQ(r2.numeroNota, reg[0].numero);
}

TEST_F(EmissaoContraODuplo, NumeroDeOutraNotaFicaUsadoEAVendaSaiComOProximo) {
  const ResultadoEmissao a = Emissor().EnviarNFCe(Venda(GravaVendaPaga(Db(), 1)));
  ASSERT_EQ(a.desfecho, Desfecho::Autorizada);
  // The terminal's numbering falls behind (a restored database): the next number is one the authority has.
  {
    db::Query q(Db());
    q.SQL.Add("DELETE FROM CONTROLE_NFCE");
    q.ExecSQL();
    db::SetGenerator(Db(), numeracao->GeneratorNFCE(), a.numeroNota - 1);
    Db().CommitRetaining();
  }
  const int pedido = GravaVendaPaga(Db(), 2);
  const ResultadoEmissao b = Emissor().EnviarNFCe(Venda(pedido));
  ASSERT_EQ(b.desfecho, Desfecho::Autorizada) << b.mensagem;
  EXPECT_EQ(b.numeroNota, a.numeroNota + 1);
  EXPECT_EQ(StatusNumero(Db(), a.numeroNota), "S");
  const auto tentativas = Emissor().Jornal().DoPedido(pedido);
  ASSERT_EQ(tentativas.size(), 2u);
  EXPECT_EQ(tentativas[0].etapa, EtapaEmissao::Duplicada);
  EXPECT_EQ(tentativas[0].numero, a.numeroNota);
  EXPECT_EQ(tentativas[1].etapa, EtapaEmissao::Autorizada);
  EXPECT_EQ(servicos.Autorizadas(), 2);
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "ENVIADA");
  EXPECT_EQ(ConfereNota(pedido), "");
}

// A second till with a database of its own issues on the same series: the authority holds the number under a key
// this database never issued (539). The sale goes on with the next number and the operator is told the cause.
TEST_F(EmissaoContraODuplo, NumeroDeOutroBancoNaMesmaSerieDizACausa) {
  const ResultadoEmissao a = Emissor().EnviarNFCe(Venda(GravaVendaPaga(Db(), 1)));
  ASSERT_EQ(a.desfecho, Desfecho::Autorizada);
  // This database forgets that note: as far as it knows, another terminal issued it.
  {
    db::Query q(Db());
    q.SQL.Add("DELETE FROM EMISSAO_NFCE");
    q.ExecSQL();
    db::Query c(Db());
    c.SQL.Add("DELETE FROM CONTROLE_NFCE");
    c.ExecSQL();
    db::SetGenerator(Db(), numeracao->GeneratorNFCE(), a.numeroNota - 1);
    Db().CommitRetaining();
  }
  const int pedido = GravaVendaPaga(Db(), 1);
  const ResultadoEmissao b = Emissor().EnviarNFCe(Venda(pedido));
  ASSERT_EQ(b.desfecho, Desfecho::Autorizada) << b.mensagem;
  EXPECT_EQ(b.numeroNota, a.numeroNota + 1);
  bool dito = false;
  for (const std::string& m : relator.mensagens)
    dito = dito ||
           (m.find("Erro PDV 20322") != std::string::npos &&
            m.find("outro terminal emite nesta série") != std::string::npos && m.find(a.chave) != std::string::npos);
  EXPECT_TRUE(dito);
}

// A denied sale whose order receipt meets a lost connection in its reads (as the receipt of another order does): one
// log line of 20313 says the connection was lost, with the order, and no line or box carries the engine's text.
TEST_F(EmissaoContraODuplo, OCupomQueEncontraAConexaoPerdidaDizIssoNoLog) {
  sefaz::ChavesServico chaves;
  chaves.destinatariosIrregulares = {"39053344705"};
  servicos.DefinirChaves(chaves);
  const int pedido = GravaVendaPaga(Db(), 2);
  std::string doMotor;
  AmbienteEmissao a;
  a.configuracao = [this] { return config; };
  a.controles = [] { return ControlesNFCe{}; };
  a.viaEstabelecimento = [] { return false; };
  a.imprimeDANFCe = [](fiscal::NotaFiscal&, bool) {};
  a.imprimeCupom = [&](std::int32_t) {
    testsupport::CortaAsOutrasConexoes(banco->Params());
    try {
      LePedido(Db(), pedido);
    } catch (const db::DatabaseError& e) {
      doMotor = e.what();
      throw;
    }
  };
  a.pdv = [] { return 1; };
  EmissorNFCe emissorDoCupom(Db(), *pdk, *numeracao, relator, std::move(a));
  DadosVenda d = Venda(pedido);
  d.cliente.documento = "39053344705";
  emissorDoCupom.EnviarNFCe(d);
  Db().ForgetLostConnection();
  ASSERT_FALSE(doMotor.empty()) << "the receipt's read did not meet the lost connection";
  std::vector<std::string> linhas;
  for (const std::string& l : relator.logs)
    if (l.find("20313") != std::string::npos) linhas.push_back(l);
  EXPECT_EQ(linhas, std::vector<std::string>{"Erro PDV 20313 - Cupom do pedido " + std::to_string(pedido) +
                                             " não impresso: conexão com o banco de dados perdida"});
  for (const std::string& m : relator.mensagens) EXPECT_EQ(m.find("20313"), std::string::npos) << m;
}

TEST_F(EmissaoContraODuplo, DenegadaGuardaONumeroOProtocoloEONfeProc) {
  sefaz::ChavesServico chaves;
  chaves.destinatariosIrregulares = {"39053344705"};
  servicos.DefinirChaves(chaves);
  const int pedido = GravaVendaPaga(Db(), 2);
  DadosVenda d = Venda(pedido);
  d.cliente.documento = "390.533.447-05";
  const ResultadoEmissao r = Emissor().EnviarNFCe(d);
  EXPECT_EQ(r.desfecho, Desfecho::NaoEnviada);
  ASSERT_NE(r.numeroNota, 0) << r.mensagem;
  EXPECT_EQ(servicos.Denegadas(), 1);
  EXPECT_EQ(servicos.Autorizadas(), 0);
  // The order says so and keeps what the authority holds of it.
  const PedidoFiscal p = LePedido(Db(), pedido);
  EXPECT_EQ(p.STATUS, "DENEGADA");
  EXPECT_EQ(p.NRONOTA, r.numeroNota);
  EXPECT_EQ(p.CHAVEACESSO, r.chave);
  EXPECT_FALSE(p.PROTOCOLO.empty());
  EXPECT_EQ(p.PROTOCOLO, r.protocolo);
  EXPECT_EQ(p.MOTIVO.rfind("Uso Denegado", 0), 0u) << p.MOTIVO;
  EXPECT_EQ(StatusNumero(Db(), r.numeroNota), "S");
  const auto reg = Emissor().Jornal().PorChave(r.chave);
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->etapa, EtapaEmissao::Denegada);
  EXPECT_EQ(reg->protocolo, p.PROTOCOLO);
  EXPECT_NE(reg->xml.find("<cStat>302</cStat>"), std::string::npos);
  // The nfeProc of the denial, valid, in the month's folder of denied notes.
  const auto arquivos = ft::ArquivosTerminadosEm(raiz / "NFe" / "NFCe", r.chave + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  EXPECT_EQ(arquivos[0].parent_path().filename(), "Denegadas");
  const std::string xml = Arquivo(arquivos[0]);
  EXPECT_NE(xml.find("<nProt>" + p.PROTOCOLO + "</nProt>"), std::string::npos);
  EXPECT_NE(xml.find("<digVal>"), std::string::npos);
  std::string erro;
  EXPECT_TRUE(pdk->SSL().Validar(xml, kSchemasReforma + "/procNFe_v4.00.xsd", erro)) << erro;
  EXPECT_TRUE(impressoes.danfces.empty());
  EXPECT_EQ(impressoes.cupons, std::vector<int>{pedido});
  EXPECT_TRUE(Emissor().RecuperaEmissoes().empty());
  // A denied number is never offered again.
  const ResultadoEmissao outra = Emissor().EnviarNFCe(Venda(GravaVendaPaga(Db(), 1)));
  ASSERT_EQ(outra.desfecho, Desfecho::Autorizada) << outra.mensagem;
  EXPECT_NE(outra.numeroNota, r.numeroNota);
}

// The send's answer never came, though the authority denied the note; the sale went offline under the same
// number. Once the authority is back the consultation finds the denial: the order keeps it, with its protocol,
// and the offline note of that spent number is set aside.
TEST_F(EmissaoContraODuplo, DenegadaSemRespostaResolvidaPelaConsulta) {
  sefaz::ChavesServico chaves;
  chaves.destinatariosIrregulares = {"39053344705"};
  servicos.DefinirChaves(chaves);
  pdk->Configuracoes().WebServices().SetTimeOut(sefaz::kTempoQueExpiraMs);
  pdk->SSL().SetTimeOut(sefaz::kTempoQueExpiraMs);
  const int pedido = GravaVendaPaga(Db(), 1);
  DadosVenda d = Venda(pedido);
  d.cliente.documento = "39053344705";
  duplo.DefinirFalha(sefaz::Falha::Atraso, sefaz::SefazDuplo::kAteLiberar);
  ASSERT_EQ(Emissor().EnviarNFCe(d).desfecho, Desfecho::Contingencia);
  duplo.DefinirFalha(sefaz::Falha::Nenhuma);
  ASSERT_TRUE(duplo.EsperarAtendidas(2));
  ASSERT_EQ(servicos.Denegadas(), 1);
  pdk->Configuracoes().WebServices().SetTimeOut(sefaz::kTempoFolgadoMs);
  pdk->SSL().SetTimeOut(sefaz::kTempoFolgadoMs);

  Emissor().RecuperaEmissoes();
  const auto tentativas = Emissor().Jornal().DoPedido(pedido);
  ASSERT_EQ(tentativas.size(), 2u);
  EXPECT_EQ(tentativas[0].etapa, EtapaEmissao::Denegada);
  EXPECT_EQ(tentativas[1].etapa, EtapaEmissao::Descartada);
  const PedidoFiscal p = LePedido(Db(), pedido);
  EXPECT_EQ(p.STATUS, "DENEGADA");
  EXPECT_EQ(p.CHAVEACESSO, tentativas[0].chave);
  EXPECT_EQ(p.NRONOTA, tentativas[0].numero);
  EXPECT_FALSE(p.PROTOCOLO.empty());
  EXPECT_EQ(StatusNumero(Db(), p.NRONOTA), "S");
  const auto arquivos = ft::ArquivosTerminadosEm(raiz / "NFe" / "NFCe", p.CHAVEACESSO + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  EXPECT_EQ(arquivos[0].parent_path().filename(), "Denegadas");
  EXPECT_NE(Arquivo(arquivos[0]).find("<nProt>" + p.PROTOCOLO + "</nProt>"), std::string::npos);
  EXPECT_TRUE(Emissor().RecuperaEmissoes().empty());
}

// The number and the attempt's journal row are written in one unit of work: when that work fails, the number
// taken (a free row or a new one of the generator) is free again at once, for the next emission.
TEST_F(EmissaoContraODuplo, NumeroDeUmaTentativaQueNaoSeGravouFicaLivre) {
  auto executa = [&](const std::string& sql) {
    db::Query q(Db());
    q.SQL.Add(sql);
    q.ExecSQL();
    Db().Commit();
  };
  for (const bool deLinhaLivre : {false, true}) {
    SCOPED_TRACE(deLinhaLivre ? "linha livre" : "gerador");
    std::int64_t numero = db::GenId(Db(), numeracao->GeneratorNFCE(), 0) + 1;
    if (deLinhaLivre) {
      numero += 100;
      ASSERT_TRUE(numeracao->MarcaLivre(numero));
    }
    const int pedido = GravaVendaPaga(Db(), 1);
    executa("CREATE EXCEPTION E_TESTE_JORNAL 'jornal recusado pelo teste'");
    executa("CREATE TRIGGER T_TESTE_JORNAL FOR EMISSAO_NFCE BEFORE INSERT AS BEGIN IF (NEW.NUM_PED = " +
            std::to_string(pedido) + ") THEN EXCEPTION E_TESTE_JORNAL; END");
    const ResultadoEmissao falha = Emissor().EnviarNFCe(Venda(pedido));
    executa("DROP TRIGGER T_TESTE_JORNAL");
    executa("DROP EXCEPTION E_TESTE_JORNAL");
    EXPECT_EQ(falha.desfecho, Desfecho::NaoEnviada);
    EXPECT_EQ(falha.numeroNota, 0);
    EXPECT_TRUE(Emissor().Jornal().DoPedido(pedido).empty());
    EXPECT_EQ(StatusNumero(Db(), numero), "N");
    {
      db::Query q(Db());
      q.SQL.Add("SELECT RESERVA FROM CONTROLE_NFCE WHERE CODIGO = :C");
      q.ParamByName("C").AsString(std::to_string(numero));
      q.Open();
      ASSERT_FALSE(q.IsEmpty());
      EXPECT_TRUE(q.FieldByName("RESERVA").IsNull());
    }
    const ResultadoEmissao r = Emissor().EnviarNFCe(Venda(pedido));
    ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
    EXPECT_EQ(r.numeroNota, numero);
  }
}

// Two terminals on one computer: each is named by its PDV number, so the start of one neither gives back the
// other's number reservations nor resumes its interrupted emission.
TEST_F(EmissaoContraODuplo, DoisPdvsDoMesmoComputadorSoRetomamOQueESeu) {
  NumeracaoNFCe numeracao1(Db(), TerminalDoPDV(1), relator);
  numeracao1.Cria_Sequencia_NFCe("1");
  bool para = true;
  auto emissor1 = NovoEmissor(Db(), *pdk, numeracao1, relator, config, impressoes, [&para](const char* passo) {
    if (para && std::string(passo) == "montada") throw std::runtime_error("parada no meio da emissão");
  });
  emissor1->DefineTerminal(TerminalDoPDV(1));
  const int pedido = GravaVendaPaga(Db(), 1);
  EXPECT_THROW(emissor1->EnviarNFCe(Venda(pedido)), std::runtime_error);
  const auto tentativas = emissor1->Jornal().DoPedido(pedido);
  ASSERT_EQ(tentativas.size(), 1u);
  ASSERT_EQ(tentativas[0].etapa, EtapaEmissao::Numerada);
  // PDV 1 also holds a free number reserved.
  ASSERT_TRUE(numeracao1.MarcaLivre(tentativas[0].numero + 50));
  ASSERT_TRUE(numeracao1.TomaNumero().reservado);

  NumeracaoNFCe numeracao2(Db(), TerminalDoPDV(2), relator);
  numeracao2.Cria_Sequencia_NFCe("1");
  auto emissor2 = NovoEmissor(Db(), *pdk, numeracao2, relator, config, impressoes);
  emissor2->DefineTerminal(TerminalDoPDV(2));
  EXPECT_TRUE(emissor2->RecuperaEmissoes().empty());
  EXPECT_EQ(emissor2->Jornal().DoPedido(pedido)[0].etapa, EtapaEmissao::Numerada);
  {
    db::Query q(Db());
    q.SQL.Add("SELECT RESERVA FROM CONTROLE_NFCE WHERE CODIGO = :C");
    q.ParamByName("C").AsString(std::to_string(tentativas[0].numero + 50));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.FieldByName("RESERVA").AsString(), "PDV 001");
  }
  // PDV 1 starts again: its emission is finished with its number.
  para = false;
  const auto retomadas = emissor1->RecuperaEmissoes();
  ASSERT_EQ(retomadas.size(), 1u);
  EXPECT_EQ(retomadas[0].desfecho, Desfecho::Autorizada) << retomadas[0].mensagem;
  EXPECT_EQ(retomadas[0].numeroNota, tentativas[0].numero);
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "ENVIADA");
}

struct FormaDaResposta {
  const char* nome;
  sefaz::FormaResposta forma;
  bool tambemNaConsulta;  // the consultation answers in the same shape
};

class RespostaEmOutraForma : public EmissaoContraODuplo, public ::testing::WithParamInterface<FormaDaResposta> {};

// Every reply an authority may send is read: the sale ends with its one authorised note, stored whole. A
// reply that says nothing is reported with the whole answer, and the note is asked for by its key, never issued
// again.
TEST_P(RespostaEmOutraForma, NotaAutorizadaUmaVezEGuardada) {
  const FormaDaResposta f = GetParam();
  duplo.DefinirFormaResposta(sefaz::ServicosNFe::kAutorizacao, f.forma);
  if (f.tambemNaConsulta) duplo.DefinirFormaResposta(sefaz::ServicosNFe::kConsultaProtocolo, f.forma);
  const int pedido = GravaVendaPaga(Db(), 2);
  const ResultadoEmissao r = Emissor().EnviarNFCe(Venda(pedido));
  ASSERT_EQ(r.desfecho, Desfecho::Autorizada)
      << r.mensagem << " | " << (relator.logs.empty() ? "" : relator.logs.back());
  EXPECT_EQ(servicos.Autorizadas(), 1);
  EXPECT_EQ(Emissor().Jornal().DoPedido(pedido).size(), 1u);
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "ENVIADA");
  EXPECT_EQ(
      ConfereNotaDoPedido(Db(), pdk->Configuracoes().Arquivos().PathNFe(), kSchemasReforma, ft::Pki().caPem, pedido),
      "");
  const bool ilegivel = f.forma == sefaz::FormaResposta::SemStatus;
  bool relatada = false;
  for (const std::string& l : relator.logs)
    if (l.find("Erro ao obter resposta do webservice.") != std::string::npos &&
        l.find("<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"/>") != std::string::npos)
      relatada = true;
  EXPECT_EQ(relatada, ilegivel);
}

INSTANTIATE_TEST_SUITE_P(
    Formas, RespostaEmOutraForma,
    ::testing::Values(FormaDaResposta{"PrefixoNoEnvelope", sefaz::FormaResposta::PrefixoNoEnvelope, true},
                      FormaDaResposta{"DeclaracaoNoResultado", sefaz::FormaResposta::DeclaracaoNoResultado, true},
                      FormaDaResposta{"ProtocoloAvulso", sefaz::FormaResposta::ProtocoloAvulso, false},
                      FormaDaResposta{"SemStatus", sefaz::FormaResposta::SemStatus, false}),
    [](const auto& info) { return std::string(info.param.nome); });

struct FalhaDoDuplo {
  const char* nome;
  sefaz::Falha falha;
  bool duploAutorizou;  // the double processed the note although the client never got the answer
};

class SemRespostaDaSefaz : public EmissaoContraODuplo, public ::testing::WithParamInterface<FalhaDoDuplo> {};

TEST_P(SemRespostaDaSefaz, VaiParaContingenciaComOMesmoNumeroEAConsultaResolve) {
  const FalhaDoDuplo f = GetParam();
  // Only the held reply is to expire; the other failures answer (or refuse) at once.
  const bool retida = f.falha == sefaz::Falha::Atraso;
  const int tempo = retida ? sefaz::kTempoQueExpiraMs : sefaz::kTempoFolgadoMs;
  pdk->Configuracoes().WebServices().SetTimeOut(tempo);
  pdk->SSL().SetTimeOut(tempo);
  const int pedido = GravaVendaPaga(Db(), 2);
  duplo.DefinirFalha(f.falha, sefaz::SefazDuplo::kAteLiberar);
  const ResultadoEmissao r = Emissor().EnviarNFCe(Venda(pedido));
  ASSERT_EQ(r.desfecho, Desfecho::Contingencia) << r.mensagem;
  const PedidoFiscal offline = LePedido(Db(), pedido);
  EXPECT_EQ(offline.STATUS, "OFFLINE");
  const auto tentativas = Emissor().Jornal().DoPedido(pedido);
  ASSERT_EQ(tentativas.size(), 2u);
  EXPECT_EQ(tentativas[0].etapa, EtapaEmissao::Substituida);
  EXPECT_EQ(tentativas[1].etapa, EtapaEmissao::Contingencia);
  EXPECT_EQ(tentativas[0].numero, tentativas[1].numero);
  EXPECT_EQ(tentativas[1].idOrigem, tentativas[0].id);
  EXPECT_EQ(impressoes.danfces.size(), 1u);
  // The sale screen's status line says why the note went offline.
  EXPECT_EQ(impressoes.status, std::vector<std::string>{"Problemas de Conexão com o SEFAZ"});

  // The authority is back: the kept online note is asked for and decides which note the sale keeps.
  duplo.DefinirFalha(sefaz::Falha::Nenhuma);
  // The held transmission and consultation are served first.
  if (retida) {
    ASSERT_TRUE(duplo.EsperarAtendidas(2));
  }
  pdk->Configuracoes().WebServices().SetTimeOut(sefaz::kTempoFolgadoMs);
  pdk->SSL().SetTimeOut(sefaz::kTempoFolgadoMs);
  Emissor().RecuperaEmissoes();
  const auto depois = Emissor().Jornal().DoPedido(pedido);
  const PedidoFiscal p = LePedido(Db(), pedido);
  EXPECT_EQ(servicos.Autorizadas(), f.duploAutorizou ? 1 : 0);
  if (f.duploAutorizou) {
    EXPECT_EQ(depois[0].etapa, EtapaEmissao::Autorizada);
    EXPECT_EQ(depois[1].etapa, EtapaEmissao::Descartada);
    EXPECT_EQ(p.STATUS, "ENVIADA");
    EXPECT_EQ(p.CHAVEACESSO, depois[0].chave);
    EXPECT_TRUE(p.CONTINGENCIA.empty());
    EXPECT_TRUE(ft::ArquivosTerminadosEm(raiz / "NFe", depois[1].chave + "-nfe.xml")[0].parent_path().filename() ==
                "Descartadas");
  } else {
    EXPECT_EQ(depois[0].etapa, EtapaEmissao::NaoRecebida);
    EXPECT_EQ(depois[1].etapa, EtapaEmissao::Contingencia);
    EXPECT_EQ(p.STATUS, "OFFLINE");
  }
  EXPECT_EQ(StatusNumero(Db(), tentativas[0].numero), "S");
  // Authorised late: its own DANFCe is printed (the offline one the customer holds is void).
  EXPECT_EQ(impressoes.danfces.size(), f.duploAutorizou ? 2u : 1u);
  EXPECT_TRUE(Emissor().RecuperaEmissoes().empty());
  EXPECT_EQ(ConfereNota(pedido), "");
}

INSTANTIATE_TEST_SUITE_P(Falhas, SemRespostaDaSefaz,
                         ::testing::Values(FalhaDoDuplo{"TempoEsgotado", sefaz::Falha::Atraso, true},
                                           FalhaDoDuplo{"Http500", sefaz::Falha::Http500, false},
                                           FalhaDoDuplo{"ConexaoRecusada", sefaz::Falha::RecusarConexao, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(EtapasEmissao, SoOsMovimentosDaTabela) {
  EXPECT_TRUE(MovimentoPermitido(EtapaEmissao::Numerada, EtapaEmissao::Assinada));
  EXPECT_TRUE(MovimentoPermitido(EtapaEmissao::Substituida, EtapaEmissao::Autorizada));
  EXPECT_FALSE(MovimentoPermitido(EtapaEmissao::Autorizada, EtapaEmissao::Rejeitada));
  // An offline note is authorised only when transmitted later; it is never sent again as a new attempt.
  EXPECT_TRUE(MovimentoPermitido(EtapaEmissao::Contingencia, EtapaEmissao::Autorizada));
  EXPECT_FALSE(MovimentoPermitido(EtapaEmissao::Contingencia, EtapaEmissao::Assinada));
  EXPECT_FALSE(MovimentoPermitido(EtapaEmissao::Autorizada, EtapaEmissao::Contingencia));
  EXPECT_FALSE(MovimentoPermitido(EtapaEmissao::Rejeitada, EtapaEmissao::Assinada));
  for (const char* nome : {"NUMERADA", "SUBSTITUIDA", "DESCARTADA"}) EXPECT_STREQ(NomeEtapa(*EtapaPorNome(nome)), nome);
  EXPECT_FALSE(EtapaPorNome("OUTRA"));
}

// The start-up recovery finds this terminal's attempts not in a final stage and its notes whose DANFCe is still to
// print, every stage with its print mark, and reads them through the index whose key stays the same along the
// emission (the one it replaced took a new key, a page written, at each stage).
TEST(JornalEmissao, PendentesSaoAsTentativasPorTerminarDesteTerminal) {
  auto banco = dbtest::TestDatabase::Terminal();
  JornalEmissao jornal(banco->Db(), "CAIXA01"), outro(banco->Db(), "CAIXA02");
  struct Caso {
    EtapaEmissao etapa;
    bool impressa, pendente;
    bool semArquivo = false;  // its note's file was never written
  } casos[] = {
      {EtapaEmissao::Numerada, false, true},
      {EtapaEmissao::Assinada, false, true},
      {EtapaEmissao::AutorizadaSemProc, true, true},
      {EtapaEmissao::Substituida, false, true},
      {EtapaEmissao::ContingenciaAssinada, false, true},
      {EtapaEmissao::Autorizada, false, true},
      {EtapaEmissao::Contingencia, false, true},
      {EtapaEmissao::Autorizada, true, false},
      {EtapaEmissao::Autorizada, true, true, true},  // authorised and printed, its file still to write
      {EtapaEmissao::Contingencia, true, false},
      {EtapaEmissao::Rejeitada, false, false},
      {EtapaEmissao::Duplicada, false, false},
      {EtapaEmissao::Falhou, false, false},
      {EtapaEmissao::NaoRecebida, false, false},
      {EtapaEmissao::Descartada, false, false},
      {EtapaEmissao::Denegada, false, false},
  };
  std::vector<std::int32_t> esperados;
  for (const Caso& c : casos) {
    RegistroEmissao r;
    r.pedido = 1;
    r.numero = 1;
    r.etapa = c.etapa;
    r.impressa = c.impressa;
    if (!c.semArquivo) r.arquivo = "/NFe/NFCe/202612/nota-nfe.xml";
    jornal.Insere(r);
    if (c.pendente) esperados.push_back(r.id);
    RegistroEmissao deOutro = r;
    outro.Insere(deOutro);  // another terminal's attempt is never this one's
  }
  banco->Db().CommitRetaining();
  std::vector<std::int32_t> lidos;
  for (const RegistroEmissao& r : jornal.Pendentes()) lidos.push_back(r.id);
  EXPECT_EQ(lidos, esperados);

  db::Query q(banco->Db());
  q.SQL.Add(std::string("SELECT ID FROM EMISSAO_NFCE WHERE (") + kTentativaPendente + ") = :TERM ORDER BY ID");
  EXPECT_NE(q.Plan().find("INDEX (IDX_EMISSAO_NFCE_PENDENTE)"), std::string::npos) << q.Plan();
}

// The journal's deflate state is kept between notes: notes of other sizes deflated one after another, on this
// thread and on another, each come back as it was, and a text no larger than a note's header too.
TEST(XmlDoJornal, NotasSeguidasVoltamCadaUmaComoEram) {
  const std::vector<std::string> notas = {testpki::NfceExemplo({.itens = 20, .qrCode = false}),
                                          testpki::NfceExemplo({.itens = 1, .qrCode = true}),
                                          testpki::NfceExemplo({.itens = 100, .qrCode = false}), "<a/>"};
  for (int volta = 0; volta < 2; ++volta)
    for (const std::string& nota : notas) {
      const std::string guardado = CompactaXmlDoJornal(nota);
      EXPECT_EQ(ExpandeXmlDoJornal(guardado), nota);
    }
  std::vector<std::string> deOutraThread;
  std::thread([&] {
    for (const std::string& nota : notas) deOutraThread.push_back(CompactaXmlDoJornal(nota));
  }).join();
  ASSERT_EQ(deOutraThread.size(), notas.size());
  for (std::size_t i = 0; i < notas.size(); ++i) {
    EXPECT_EQ(deOutraThread[i], CompactaXmlDoJornal(notas[i]));
    EXPECT_EQ(ExpandeXmlDoJornal(deOutraThread[i]), notas[i]);
  }
}

TEST(DadosVendaDoJornal, VoltamComoForam) {
  DadosVenda d;
  d.numeroPedido = 42;
  d.cliente.documento = "390.533.447-05";
  d.cliente.nome = "JOÃO\\DA=SILVA\nSEGUNDA LINHA";
  d.Tem_Tele_Entrega = true;
  d.Taxa_Servico = Currency::ParsePlain("1.2345");
  d.EdtNomeVen = "VENDEDOR";
  d.Reimpressao = true;  // a resend interrupted is finished as a resend
  const DadosVenda l = LeDadosVenda(SerializaDadosVenda(d));
  EXPECT_EQ(l.numeroPedido, 42);
  EXPECT_EQ(l.cliente.documento, d.cliente.documento);
  EXPECT_EQ(l.cliente.nome, d.cliente.nome);
  EXPECT_TRUE(l.Tem_Tele_Entrega);
  EXPECT_EQ(l.Taxa_Servico, d.Taxa_Servico);
  EXPECT_EQ(l.EdtNomeVen, "VENDEDOR");
  EXPECT_TRUE(l.Reimpressao);
  EXPECT_FALSE(LeDadosVenda(SerializaDadosVenda(DadosVenda{})).Reimpressao);
}

}  // namespace
}  // namespace morvela::nfce::test
