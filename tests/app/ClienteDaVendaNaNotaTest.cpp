// A customer set on the open sale, every field distinct, goes to the payment screen and from there
// to the sale's NFC-e as one value: the screen holds the whole customer (its document in digits),
// the note's data carries it back whole with what only the sale screen holds, and the note built
// from that data in a real terminal database names the recipient with each field and passes the
// schema packages.
#include "tests/platform/ui/QtTestApplication.h"

#include <gtest/gtest.h>

#include <sstream>

#include "NotaTeste.h"
#include "VendaTeste.h"
#include "WriterTestSupport.h"
#include "customers/identificacao/ClienteVenda.h"
#include "db/demo/DemoData.h"
#include "fiscal/document/XmlElementRules.h"
#include "nfce/MontaNFCe.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/FormularioComCliente.h"
#include "tests/support/RoteiroVenda.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace cliente_da_venda_na_nota_test {
namespace {

using namespace morvela;
using namespace morvela::nfce::test;

// Nobody in the register has this CPF: the note takes the recipient from the sale's customer.
customers::ClienteVenda ClienteDigitado() {
  return customers::ClienteVenda{.documento = "123.456.789-09",
                                 .codigo = std::to_string(demo::kClienteMaria),
                                 .nome = "JOSE DIGITADO NA VENDA",
                                 .endereco = "RUA DAS FLORES",
                                 .numero = "123",
                                 .complemento = "FUNDOS",
                                 .bairro = "CENTRO HISTORICO",
                                 .cidade = "PELOTAS",
                                 .uf = "SC",
                                 .cep = "96010000",
                                 .fone = "5332221100",
                                 .celular = "53991112222",
                                 .bloqueio = "N",
                                 .nomeNaTela = "JOSE NA TELA"};
}

std::string Descreve(const customers::ClienteVenda& c) {
  std::ostringstream o;
  o << "documento=" << c.documento << " codigo=" << c.codigo << " nome=" << c.nome << " endereco=" << c.endereco
    << " numero=" << c.numero << " complemento=" << c.complemento << " bairro=" << c.bairro << " cidade=" << c.cidade
    << " uf=" << c.uf << " cep=" << c.cep << " fone=" << c.fone << " celular=" << c.celular
    << " bloqueio=" << c.bloqueio << " nomeNaTela=" << c.nomeNaTela;
  return o.str();
}

TEST(ClienteDaVendaNaNota, TheSalesCustomerReachesThePaymentScreenAndTheNoteWhole) {
  auto banco = BancoDaVenda();
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::FormularioComCliente v(banco->Db());
  sale::TfrmPDV& form = v.form;
  form.SB_IniciaVendaClick();
  form.Entrada().ProcessaCodigo("1");
  ASSERT_GT(form.QuantidadeItens(), 0);
  form.Venda.DefineCliente(ClienteDigitado());
  EXPECT_EQ(form.EdtCPF->text().toStdString(), "123.456.789-09");
  EXPECT_EQ(form.LbNome->text().toStdString(), "JOSE NA TELA");

  // The payment screen is handed the whole customer, the document in digits.
  customers::ClienteVenda naTela = ClienteDigitado();
  naTela.documento = "12345678909";
  customers::ClienteVenda dadosDaTela, modeloDaTela;
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    dadosDaTela = tela.Dados.Cliente;
    modeloDaTela = tela.Pagamento().Cliente;
    testsupport::DigitaDinheiro(tela, "100");
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
  const int pedido = form.Venda.NumeroPedido();
  form.ExecutaComando(sale::ComandoVenda::Pagamento);
  ASSERT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
  EXPECT_TRUE(dadosDaTela == naTela) << Descreve(dadosDaTela);
  EXPECT_TRUE(modeloDaTela == naTela) << Descreve(modeloDaTela);

  // The note's data: the customer the screen handed back, whole.
  ASSERT_EQ(v.emissao->vendas.size(), 1u);
  const nfce::DadosVenda& dados = v.emissao->vendas[0];
  EXPECT_EQ(dados.numeroPedido, pedido);
  EXPECT_TRUE(dados.cliente == naTela) << Descreve(dados.cliente);

  // The note built from it: the recipient field by field, valid in every schema package.
  nfce::ConfiguracaoEmissao config;
  config.rgTipoAmb = 0;  // production before the tax reform
  config.DataReforma = fiscal::xmlregras::CodificarDataHora(2099, 1, 1);
  RelatorTeste relator;
  fiscal::TNFe nfe;
  nfce::MontaNFCe(banco->Db(), dados, config, 321, AgoraTeste(), nfe, relator);
  const std::string xml = XmlDaNota(nfe);
  for (const char* pacote : fiscal::test::kPacotesSchema) {
    std::string msg;
    EXPECT_TRUE(fiscal::test::ValidoNoPacote(xml, pacote, msg)) << pacote << ": " << msg << "\n" << xml;
  }
  fiscal::test::XmlLido x(xml);
  const std::pair<const char*, const char*> esperado[] = {
      {"//n:dest/n:CPF", "12345678909"},
      {"//n:dest/n:xNome", "JOSE DIGITADO NA VENDA"},
      {"//n:dest/n:enderDest/n:xLgr", "RUA DAS FLORES"},
      {"//n:dest/n:enderDest/n:nro", "123"},
      {"//n:dest/n:enderDest/n:xCpl", "FUNDOS"},
      {"//n:dest/n:enderDest/n:xBairro", "CENTRO HISTORICO"},
      {"//n:dest/n:enderDest/n:xMun", "PELOTAS"},
      {"//n:dest/n:enderDest/n:UF", "SC"},
      {"//n:dest/n:enderDest/n:fone", "5332221100"},
      {"//n:dest/n:indIEDest", "9"},
  };
  for (const auto& [xpath, valor] : esperado) EXPECT_EQ(x.Texto(xpath), valor) << xpath << "\n" << xml;
  // Not registered: the recipient is placed in the emitter's city.
  EXPECT_EQ(x.Texto("//n:dest/n:enderDest/n:cMun"), x.Texto("//n:emit/n:enderEmit/n:cMun")) << xml;
}

}  // namespace
}  // namespace cliente_da_venda_na_nota_test
