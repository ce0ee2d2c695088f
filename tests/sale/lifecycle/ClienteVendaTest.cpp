#include "customers/identificacao/ClienteVenda.h"

#include "sale/lifecycle/VendaAberta.h"
#include "tests/db/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace morvela;
using namespace morvela::sale;
using morvela::customers::ClienteVenda;

namespace {

ClienteVenda Maria() {
  return ClienteVenda{.documento = "52998224725",
                      .codigo = "7",
                      .nome = "MARIA DA SILVA",
                      .endereco = "RUA A",
                      .numero = "10",
                      .complemento = "AP 1",
                      .bairro = "CENTRO",
                      .cidade = "CANOAS",
                      .uf = "RS",
                      .cep = "92000000",
                      .fone = "5133330000",
                      .celular = "51999990000",
                      .bloqueio = "S",
                      .nomeNaTela = "MARIA DA SILVA"};
}

TEST(ClienteVendaTest, TheRegisterCodeIsANumberOnlyWhenItIsAWholeOne) {
  const struct {
    const char* codigo;
    std::int32_t numero;
  } casos[] = {{"", 0}, {"   ", 0}, {"7", 7}, {" 12\t", 12}, {"12a", 0}, {"abc", 0}, {"2147483648", 0}, {"-3", -3}};
  for (const auto& c : casos) {
    ClienteVenda cliente;
    cliente.codigo = c.codigo;
    EXPECT_EQ(cliente.CodigoNumerico(), c.numero) << "'" << c.codigo << "'";
  }
}

TEST(ClienteVendaTest, TheDeliveryGivesTheAddressAndReceiverTheCustomerKeepsTheRest) {
  auto t = dbtest::TestDatabase::Terminal();
  VendaAberta venda(t->Db());
  EXPECT_EQ(venda.ComDestinoDaEntrega(Maria()), Maria());  // no delivery: nothing changes

  EntregaDaVenda e;
  e.nome = "JOAO RECEBEDOR";
  e.endereco = "AV B";
  e.numero = "55";
  e.complemento = "";
  e.bairro = "PARTENON";
  e.cidade = "PORTO ALEGRE";
  e.uf = "SC";
  e.cep = "90000000";
  e.telefone = "5132220000";
  e.celular = "51988880000";
  e.documento = "11222333000181";  // the delivery's document does not replace the sale's
  venda.Entrega = e;
  const ClienteVenda c = venda.ComDestinoDaEntrega(Maria());
  EXPECT_EQ(c.documento, "52998224725");
  EXPECT_EQ(c.codigo, "7");
  EXPECT_EQ(c.bloqueio, "S");
  EXPECT_EQ(c.nomeNaTela, "MARIA DA SILVA");
  EXPECT_EQ(c.nome, "JOAO RECEBEDOR");
  EXPECT_EQ(c.endereco, "AV B");
  EXPECT_EQ(c.numero, "55");
  EXPECT_EQ(c.complemento, "");
  EXPECT_EQ(c.bairro, "PARTENON");
  EXPECT_EQ(c.cidade, "PORTO ALEGRE");
  EXPECT_EQ(c.uf, "SC");
  EXPECT_EQ(c.cep, "90000000");
  EXPECT_EQ(c.fone, "5132220000");
  EXPECT_EQ(c.celular, "51988880000");
}

}  // namespace
