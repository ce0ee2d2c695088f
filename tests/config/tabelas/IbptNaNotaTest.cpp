// The IBPT row a load stores reaches the NFC-e: the approximate taxes of a sale's item come from the
// loaded rates (nothing of the rows the table had before). The ICMS swap reaches the note's effective
// rate of the swapped products only.
#include <gtest/gtest.h>

#include "../TempFolder.h"
#include "NotaTeste.h"
#include "TabelasTeste.h"
#include "VendaTeste.h"
#include "config/tabelas/CargaCsv.h"
#include "config/tabelas/Reconstrucoes.h"
#include "fiscal/document/XmlElementRules.h"
#include "platform/db/Query.h"

namespace morvela::config::tabelas::test {
namespace {

TEST(IbptCarregadoNaNota, TributosAproximadosDaTabelaNova) {
  config::test::TempFolder pasta;
  auto banco = nfce::test::BancoDaVenda();
  // Product 1 carries NCM 21069090; the emitter is in RS. The new file has as many rows as the demo's table.
  pasta.Write("TABELA_IBPT_RS.csv",
              "codigo;nacionalfederal;importadosfederal;estadual;municipal;inicio;fim;chave;versao;\r\n"
              "2106.90.90;10.00;20.00;5.00;1.00;01/01/2026;31/12/2026;CHAVE1;26.1.A;\r\n"
              "2202.10.00;15.00;21.00;20.00;0.00;01/01/2026;31/12/2026;CHAVE1;26.1.A;\r\n");
  ProgressoGravado progresso;
  ConfigFeedbackRecorder retorno;
  ASSERT_TRUE(CarregaTabela(banco->Db(), Membro(TabelaCsv::IBPT), pasta.Path(), progresso, retorno).substituida);

  nfce::test::LinhaTeste linha;
  linha.produto = 1;
  linha.quantidade = "2";
  linha.preco = "10.00";
  nfce::test::PagamentoTeste dinheiro;
  dinheiro.valor = "20.00";
  const int numero = nfce::test::GravaVenda(banco->Db(), {{linha}, {dinheiro}});
  nfce::DadosVenda dados;
  dados.numeroPedido = numero;
  dados.EdtNomeOper = "CAIXA";
  nfce::ConfiguracaoEmissao config;
  config.rgTipoAmb = 0;
  config.DataReforma = fiscal::xmlregras::CodificarDataHora(2027, 1, 1);
  nfce::test::RelatorTeste relator;
  fiscal::TNFe nfe;
  const nfce::ResultadoNFCe r = nfce::MontaNFCe(banco->Db(), dados, config, 1, nfce::test::AgoraTeste(), nfe, relator);
  // 20,00 at 10% federal (national origin) + 5% state + 1% municipal.
  EXPECT_EQ(r.totalTributos, Currency::ParseBR("3,20"));
  EXPECT_EQ(r.percentualTributos, Currency::ParseBR("16"));
}

TEST(TrocaDeIcmsNaNota, AliquotaEfetivaSoDosProdutosTrocados) {
  auto banco = nfce::test::BancoDaVenda();
  {
    db::Query q(banco->Db());
    // Both report the effective ICMS (CSOSN 500); product 1 is of another rate, with its own effective rate.
    q.SQL.Add("update PRODUTOS set CSOSN = '500', ICMS = 12, PERC_ICMS_EFETIVA = 12, PRECOVENDA = 10 where CODIGO = 1");
    q.ExecSQL();
    q.SQL.Clear();
    q.SQL.Add("update PRODUTOS set CSOSN = '500', ICMS = 17, PERC_ICMS_EFETIVA = 17, PRECOVENDA = 10 where CODIGO = 2");
    q.ExecSQL();
    banco->Db().CommitRetaining();
  }
  ProgressoGravado progresso;
  ConfigFeedbackRecorder retorno;
  ASSERT_TRUE(TrocaICMS(banco->Db(), Currency::FromUnits(17), Currency::FromUnits(18), progresso, retorno));

  nfce::test::LinhaTeste um, dois;
  um.produto = 1;
  um.quantidade = "1";
  um.preco = "10.00";
  dois = um;
  dois.produto = 2;
  nfce::test::PagamentoTeste dinheiro;
  dinheiro.valor = "20.00";
  const int numero = nfce::test::GravaVenda(banco->Db(), {{um, dois}, {dinheiro}});
  nfce::DadosVenda dados;
  dados.numeroPedido = numero;
  dados.EdtNomeOper = "CAIXA";
  nfce::ConfiguracaoEmissao config;
  config.rgTipoAmb = 0;
  config.DataReforma = fiscal::xmlregras::CodificarDataHora(2027, 1, 1);
  nfce::test::RelatorTeste relator;
  fiscal::TNFe nfe;
  nfce::MontaNFCe(banco->Db(), dados, config, 1, nfce::test::AgoraTeste(), nfe, relator);
  ASSERT_EQ(nfe.Det.Count(), 2);
  const auto& outro = nfe.Det[0].Imposto.ICMS;
  const auto& trocado = nfe.Det[1].Imposto.ICMS;
  EXPECT_EQ(outro.pICMSEfet, Currency::FromUnits(12));
  EXPECT_EQ(trocado.pICMSEfet, Currency::FromUnits(18));
  // 10,00 at the product's own effective rate.
  EXPECT_EQ(outro.vICMSEfet, Currency::ParseBR("1,20"));
  EXPECT_EQ(trocado.vICMSEfet, Currency::ParseBR("1,80"));
}

}  // namespace
}  // namespace morvela::config::tabelas::test
