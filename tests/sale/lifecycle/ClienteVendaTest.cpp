/*
 * Checks how the customer data of a sale is built and changed. A chosen register row is converted
 * into a ClienteVenda together with the document given, and an open sale may then replace the name
 * and address with those of its delivery. Maria() is both the expected result of the conversion
 * and the starting customer for the delivery, so a change to it affects both tests. The numeric
 * reading of the register code is checked separately.
 */
#include "customers/identificacao/ClienteVenda.h"

#include "customers/identificacao/ClienteEscolhido.h"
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
    // Zero is the answer for whatever is not a whole number. Blanks and tabs around the digits are
    // dropped and a sign is accepted, but 2147483648, one above the 32-bit maximum, gives 0
    // instead of wrapping.
    std::int32_t numero;
  } casos[] = {{"", 0}, {"   ", 0}, {"7", 7}, {" 12\t", 12}, {"12a", 0}, {"abc", 0}, {"2147483648", 0}, {"-3", -3}};
  for (const auto& c : casos) {
    ClienteVenda cliente;
    cliente.codigo = c.codigo;
    EXPECT_EQ(cliente.CodigoNumerico(), c.numero) << "'" << c.codigo << "'";
  }
}

// A register row chosen in the identification, the customer search or the sale on account becomes
// the sale's customer with the document it was identified by; what the sale does not hold is left.
TEST(ClienteVendaTest, AChosenRegisterCustomerBecomesTheSalesCustomerWithTheDocumentGiven) {
  customers::ClienteEscolhido c;
  c.Codigo = "7";
  c.Nome = "MARIA DA SILVA";
  c.CPF = "11144477735";  // the register's own CPF: the document given wins
  c.CGC = "11222333000181";
  c.Endereco = "RUA A";
  c.Nro = "10";
  c.Compl = "AP 1";
  c.Bairro = "CENTRO";
  c.Cidade = "CANOAS";
  c.UF = "RS";
  c.Cep = "92000000";
  c.Fone = "5133330000";
  c.Celular = "51999990000";
  c.TipoPessoa = "F";
  c.Cod_Cid = 4304606;
  c.Bloqueio = "S";
  c.Limite = Currency::FromUnits(500);
  // No screen name is set on the row, so nomeNaTela has to be filled from Nome for the two to be
  // equal.
  EXPECT_TRUE(customers::ClienteVendaEscolhido(c, "52998224725") == Maria());
}

TEST(ClienteVendaTest, TheDeliveryGivesTheAddressAndReceiverTheCustomerKeepsTheRest) {
  auto t = dbtest::TestDatabase::Terminal();
  VendaAberta venda(t->Db());
  EXPECT_EQ(venda.ComDestinoDaEntrega(Maria()), Maria());  // no delivery: nothing changes

  EntregaDaVenda e;
  // These values all differ from Maria's, so a field that was not taken over would show.
  e.nome = "JOAO RECEBEDOR";
  e.endereco = "AV B";
  e.numero = "55";
  // An empty complement still replaces "AP 1"; otherwise the old flat would end up on the new
  // address.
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
  // The name on screen remains the buyer's, while nome becomes the receiver's.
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
