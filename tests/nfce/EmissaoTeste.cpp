/*
 * Builds the fixture that runs the NFC-e emitter against the tax-authority double, with helpers
 * that the fault and crash tests call on their own. SetUp makes the database, component, numbering
 * and emitter in that order, and TearDown releases what it built from the emitter back. A test
 * writes a sale with GravaVendaPaga, hands its order number to the emitter, then reads the outcome
 * through LePedido, StatusNumero and the Impressoes that the printing lambdas fill. A crash test's
 * parent and child agree only through environment variables named from one prefix.
 */
#include "EmissaoTeste.h"

#include "ConferenciaNota.h"

#include "platform/db/UnitOfWork.h"
#include "tests/support/Ambiente.h"
#include "tests/support/BancoDoFilho.h"

#include "fiscal/document/NFeXmlWriterTimeZone.h"

namespace morvela::nfce::test {

void ConfiguraComponenteTeste(fiscal::TPdkNFe& pdk, const std::filesystem::path& raiz,
                              const std::filesystem::path& tabela, const std::string& pfx, const std::string& senha,
                              const std::string& ca) {
  fiscal::teste::ConfigurarComponente(pdk, raiz, tabela, kSchemasReforma, pfx, senha, ca);
  // The emission writes the note files itself; the component saves no copies of its own.
  pdk.Configuracoes().Arquivos().SetSalvar(false);
  // A test that needs a send to expire sets a shorter timeout itself after this setup.
  pdk.Configuracoes().WebServices().SetTimeOut(sefaz::kTempoFolgadoMs);
}

bool FilhoContraODuploMorreComSigkill(dbtest::TestDatabase& banco, const std::string& prefixo,
                                      const std::filesystem::path& raiz, const std::filesystem::path& tabela,
                                      const std::string& filtro, testsupport::Ambiente outras) {
  // These strings are named locals because the call below takes their c_str() pointers, which must
  // stay valid while the child runs.
  const std::string local = prefixo + "_DB", senha = prefixo + "_SENHA_DB";
  testsupport::Ambiente ambiente{{prefixo + "_RAIZ", raiz.string()},
                                 {prefixo + "_TABELA", tabela.string()},
                                 {prefixo + "_PFX", fiscal::teste::Pki().clientePfx},
                                 {prefixo + "_SENHA", fiscal::teste::Pki().senha},
                                 {prefixo + "_CA", fiscal::teste::Pki().caPem}};
  ambiente.insert(ambiente.end(), outras.begin(), outras.end());
  return testsupport::FilhoComOBancoMorreComSigkill(banco.Db(), banco.Params(), {local.c_str(), senha.c_str()}, filtro,
                                                    std::move(ambiente));
}

bool ConectaFilhoContraODuplo(const std::string& prefixo, db::Database& banco, fiscal::TPdkNFe& pdk) {
  const std::string local = prefixo + "_DB", senha = prefixo + "_SENHA_DB";
  // Leaves before touching pdk, so the same test body can run in a process that is not the child.
  // The suffixes read below must match those the parent writes.
  if (!testsupport::ConectaAoBancoDoPai(banco, {local.c_str(), senha.c_str()})) return false;
  const auto valor = [&prefixo](const char* sufixo) {
    return std::string(testsupport::Env((prefixo + sufixo).c_str()));
  };
  ConfiguraComponenteTeste(pdk, valor("_RAIZ"), valor("_TABELA"), valor("_PFX"), valor("_SENHA"), valor("_CA"));
  return true;
}

int GravaVendaPaga(db::Database& db, int itens) {
  VendaTeste v;
  Currency total;
  for (int i = 0; i < itens; ++i) {
    LinhaTeste l;
    // Even lines sell product 1 at 3.50 and odd lines product 5 at 4.25, so three lines total 3.50
    // + 4.25 + 3.50 = 11.25.
    l.produto = i % 2 == 0 ? 1 : 5;
    l.quantidade = "1";
    l.preco = i % 2 == 0 ? "3.50" : "4.25";
    total += Currency::ParsePlain(l.preco);
    v.linhas.push_back(l);
  }
  PagamentoTeste p;
  // The payment equals the sum of the lines, so the sale is settled exactly.
  p.valor = total.FormatPlain(2);
  v.pagamentos.push_back(p);
  // Completed as the sale completion leaves it: invoiced, no fiscal status yet.
  return GravaVenda(db, v);
}

std::unique_ptr<EmissorNFCe> NovoEmissor(db::Database& db, fiscal::TPdkNFe& pdk, NumeracaoNFCe& numeracao,
                                         Relator& relator, ConfiguracaoEmissao& config, Impressoes& impressoes,
                                         std::function<void(const char*)> aoPassar,
                                         std::function<fiscal::TDateTime()> agora) {
  AmbienteEmissao a;
  // Reads config at each call, so a test can switch emissaoOffline or rgTipoAmb after the emitter
  // is built. config and impressoes are held by reference and must outlive the emitter.
  a.configuracao = [&config] { return config; };
  a.controles = [] { return ControlesNFCe{}; };
  a.viaEstabelecimento = [] { return false; };
  a.imprimeDANFCe = [&impressoes](fiscal::NotaFiscal& nota, bool consumidor) {
    if (impressoes.falhas > 0) {
      // Counted down before the throw: with falhas at 1, the first print fails and records
      // nothing, and the next one is recorded.
      --impressoes.falhas;
      throw std::runtime_error("Nenhuma impressora instalada");
    }
    impressoes.danfces.push_back(nota.NumID() + (consumidor ? ":consumidor" : ":estabelecimento"));
  };
  a.imprimeCupom = [&impressoes](std::int32_t pedido) { impressoes.cupons.push_back(pedido); };
  a.mostraStatus = [&impressoes](const std::string& texto) { impressoes.status.push_back(texto); };
  // The restart tests pass a hook that throws at a named step, such as "assinada", to stop the
  // emission there.
  a.aoPassar = std::move(aoPassar);
  a.agora = std::move(agora);
  a.pdv = [] { return 1; };
  return std::make_unique<EmissorNFCe>(db, pdk, numeracao, relator, std::move(a));
}

PedidoFiscal LePedido(db::Database& db, int numero) {
  db::Query q(db);
  q.SQL.Add("SELECT STATUS, CHAVEACESSO, PROTOCOLO, TIPODOC, CONTINGENCIA, MOTIVO, NRONOTA FROM PEDIDOS");
  q.SQL.Add("WHERE NUMERO = :N");
  q.ParamByName("N").AsInteger(numero);
  q.Open();
  PedidoFiscal p;
  // A null column reads as empty text, so the tests can compare fields directly but cannot tell
  // null from empty.
  auto t = [&](const char* c) { return q.FieldByName(c).IsNull() ? std::string() : q.FieldByName(c).AsString(); };
  p.STATUS = t("STATUS");
  p.CHAVEACESSO = t("CHAVEACESSO");
  p.PROTOCOLO = t("PROTOCOLO");
  p.TIPODOC = t("TIPODOC");
  p.CONTINGENCIA = t("CONTINGENCIA");
  p.MOTIVO = t("MOTIVO");
  // Zero stands for an order that carries no note number.
  p.NRONOTA = q.FieldByName("NRONOTA").IsNull() ? 0 : q.FieldByName("NRONOTA").AsInt64();
  return p;
}

std::string StatusNumero(db::Database& db, std::int64_t numero) {
  db::Query q(db);
  q.SQL.Add("SELECT STATUS FROM CONTROLE_NFCE WHERE CODIGO = :C");
  // CODIGO is matched as text without leading zeros: number 7 is sought as "7".
  q.ParamByName("C").AsString(std::to_string(numero));
  q.Open();
  return q.IsEmpty() ? std::string() : q.FieldByName("STATUS").AsString();
}

void EmissaoContraODuplo::SetUp() {
  ComDuplo::SetUp();
  banco = BancoDaVenda();
  ConfiguraComponenteTeste(*pdk, raiz, tabela, fiscal::teste::Pki().clientePfx, fiscal::teste::Pki().senha,
                           fiscal::teste::Pki().caPem);
  numeracao = std::make_unique<NumeracaoNFCe>(Db(), "TERMINAL-TESTE", relator);
  numeracao->Cria_Sequencia_NFCe("1");
  // Must be the series whose sequence was created just above.
  config.EdtSerie_Cupom = "1";
  // The tests pair 1 with homologation, which the double serves, and 0 with production, which it
  // refuses.
  config.rgTipoAmb = 1;
  emissor = NovoEmissor(Db(), *pdk, *numeracao, relator, config, impressoes);
}

std::string EmissaoContraODuplo::ConfereNota(int pedido) {
  // The folder is read at the call, so a test that redirects PathNFe has to restore it before
  // checking a note.
  return ConfereNotaDoPedido(Db(), pdk->Configuracoes().Arquivos().PathNFe(), kSchemasReforma,
                             fiscal::teste::Pki().caPem, pedido);
}

void EmissaoContraODuplo::TearDown() {
  // The emitter goes first because it was built over the numbering and the database released after
  // it.
  emissor.reset();
  numeracao.reset();
  banco.reset();
  ComDuplo::TearDown();
}

}  // namespace morvela::nfce::test
