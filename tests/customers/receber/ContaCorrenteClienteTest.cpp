// The current-account receipt on a real database: the account's four figures (cancelled debits
// out, every credit in), the search by what is typed, the interest entry, and receiving only the
// account that is loaded.
#include "customers/receber/ContaCorrenteCliente.h"

#include "ReceberFixture.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace conta_corrente_cliente_test {
namespace {

using namespace morvela;
using namespace morvela::customers::receber;
using namespace morvela::customers::receber::teste;

namespace {

// Fixture for the cases on one customer's account. The constructor writes the rows first and
// builds the object under test last, with callbacks that append to this fixture's vectors, so a
// case reads messages and log lines straight from `mensagens` and `log`. The cases then follow the
// screen's order: Abre, Pesquisa, EscolheCliente, and only then Juros or one of the receipts.
class Conta : public ReceberFixture {
 protected:
  Conta() {
    // CARLA (9): sales of 300,00 and 200,00 (the second cancelled), interest 5,00, a payment of
    // 100,00 with 10,00 discount and a cancelled payment of 20,00.
    Executa(db(), "INSERT INTO CLIENTES (CODIGO, NOME, TIPOPESSOA, CPF) VALUES (9, 'CARLA DIAS', 'F', '11144477735')");
    // These three codes all contain 123, so one search lists them together. None has a title here,
    // so an interest row or balance found on them later was made by the case itself.
    Executa(db(), "INSERT INTO CLIENTES (CODIGO, NOME, TIPOPESSOA) VALUES (123, 'CLIENTE 123', 'F')");
    Executa(db(), "INSERT INTO CLIENTES (CODIGO, NOME, TIPOPESSOA) VALUES (1123, 'CLIENTE 1123', 'F')");
    Executa(db(), "INSERT INTO CLIENTES (CODIGO, NOME, TIPOPESSOA) VALUES (1234, 'CLIENTE 1234', 'F')");
    Lanca(201, "V", "300.00", "0", "0", "0", "N");
    Lanca(202, "V", "200.00", "0", "0", "0", "S");
    Lanca(203, "J", "0", "5.00", "0", "0", "N");
    Lanca(204, "P", "0", "0", "100.00", "10.00", "N");
    Lanca(205, "P", "0", "0", "20.00", "0", "S");
    InteracaoConta i;
    i.Mensagem = [this](const std::string& m) { mensagens.push_back(m); };
    i.Log = [this](const std::string& m) { log.push_back(m); };
    // The clock is the fixture's own, not the machine's, so the due date of an interest entry can
    // be compared with a fixed date.
    i.Relogio = [] { return Agora(); };
    conta = std::make_unique<ContaCorrenteCliente>(db(), std::move(i));
  }
  // Writes one title of customer 9, dated 2026-03-01. The amounts go into the SQL as bare numbers,
  // so they take a decimal point ("300.00"), unlike the comma that C() is given in the checks.
  void Lanca(int cod, const char* tipo, const char* total, const char* juros, const char* valor, const char* desconto,
             const char* cancela) {
    Executa(db(), std::string("INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, TP_LANCAMENTO, VL_TOTAL, VL_JUROS, "
                              "VALOR, VL_DESCONTO, FLG_CANCELA, STATUS_PAG, DT_LANCAMENTO) VALUES (") +
                      std::to_string(cod) + ", 9, '" + tipo + "', " + total + ", " + juros + ", " + valor + ", " +
                      desconto + ", '" + cancela + "', '0', '2026-03-01')");
  }
  // Turns a customer code into its row in the list as it stands now, or -1 when the code is not
  // listed. EscolheCliente takes a row, so this has to be called again after each search.
  int Linha(int codigo) const {
    for (std::size_t i = 0; i < conta->Clientes().size(); ++i)
      if (conta->Clientes()[i].CODIGO == codigo) return static_cast<int>(i);
    return -1;
  }
  // Joins the codes in list order, so comparing the result checks the order of the customers as
  // well as which ones are there.
  std::string Codigos() const {
    std::string s;
    for (const auto& c : conta->Clientes()) s += (s.empty() ? "" : ",") + std::to_string(c.CODIGO);
    return s;
  }
  // Rows of TITULOS of `cliente` matching `filtro`.
  int Quantos(int cliente, const char* filtro) {
    // `filtro` is pasted in after "and", so it must be a complete SQL condition. The query gives
    // one count, and stoi ignores whatever separator follows the number.
    return std::stoi(
        Linhas(db(), "select count(*) from TITULOS where CODCLIENTE = " + std::to_string(cliente) + " and " + filtro));
  }
  std::unique_ptr<ContaCorrenteCliente> conta;
  std::vector<std::string> mensagens, log;
};

}  // namespace

// Only 201, 203 and 204 count: 300,00 of sales plus 5,00 of interest less 110,00 paid leaves
// 195,00 open. Counting the cancelled sale 202 would give 395,00, and counting the cancelled
// payment 205 would give 175,00.
TEST_F(Conta, FiguresLeaveCancelledDebitsAndCancelledCreditsOut) {
  conta->Abre();
  ASSERT_TRUE(conta->Pesquisa("carla"));
  conta->EscolheCliente(Linha(9));
  const FigurasConta& f = conta->Figuras();
  EXPECT_EQ(f.compras, C("300,00"));
  EXPECT_EQ(f.juros, C("5,00"));
  EXPECT_EQ(f.pago, C("110,00"));  // 100 + 10 of discount; the cancelled 20 credits nothing
  EXPECT_EQ(f.aberto, C("195,00"));
  EXPECT_EQ(conta->Vl_Receber, C("195,00"));
  // The sale 201 and the interest 203; the cancelled sale is missing from the list as well as from
  // the sums.
  EXPECT_EQ(conta->Debitos().size(), 2u);
  EXPECT_EQ(log, std::vector<std::string>{"Contas Receber - Cliente pesquisado: CARLA"});
}

namespace {

// One typed text and what the search must do with it. `codigos` is compared only when the search
// ran and no message is expected, so the rows with a message leave it empty without claiming an
// empty list.
struct CasoBusca {
  const char* digitado;
  const char* codigos;   // the customer list after the search
  const char* mensagem;  // "" none
  bool rodou;            // the edit is cleared
};

// What is typed selects the search: letters go by name, 11 digits are checked as a CPF, 14 as a
// CNPJ, and a short number is looked for inside the codes. The invalid documents differ from the
// valid ones only in the last check digit. A refused document or a search without a match still
// counts as run.
const CasoBusca kBuscas[] = {
    {"ana", "7", "", true},
    {"52998224725", "7", "", true},
    {"52998224726", "", "CPF Inválido", true},
    {"11222333000181", "8", "", true},
    {"11222333000182", "", "CNPJ Inválido", true},
    {"123", "123,1123,1234", "", true},  // every code holding 123
    {"999", "", "A Busca não retornou nenhum Cliente", true},
    {"zzz", "", "Busca por Nome não retornou nenhum Cliente", true},
    {"123456789012", "", "", false},  // 12 digits: nothing happens
    {"", "", "", false},
};

}  // namespace

class BuscasDaConta : public Conta, public ::testing::WithParamInterface<CasoBusca> {};

TEST_P(BuscasDaConta, SearchByWhatIsTyped) {
  const CasoBusca& c = GetParam();
  conta->Abre();
  const std::string antes = Codigos();
  EXPECT_EQ(conta->Pesquisa(c.digitado), c.rodou);
  if (c.rodou && std::string(c.mensagem).empty()) {
    EXPECT_EQ(Codigos(), c.codigos);
  }
  // A search that did not run must leave the list exactly as Abre filled it.
  if (!c.rodou) {
    EXPECT_EQ(Codigos(), antes);
  }
  EXPECT_EQ(mensagens.empty() ? std::string() : mensagens.back(), c.mensagem);
}

INSTANTIATE_TEST_SUITE_P(Casos, BuscasDaConta, ::testing::ValuesIn(kBuscas));

// The entry of 12,50 raises interest from 5,00 to 17,50 and the amount to receive from 195,00 to
// 207,50. The query leaves out 203, the interest row the fixture wrote, so only the new row is
// compared.
TEST_F(Conta, InterestEntryIsStoredDueInTenDaysAndEntersTheFigures) {
  conta->Abre();
  ASSERT_TRUE(conta->Pesquisa("9"));
  conta->EscolheCliente(Linha(9));
  EXPECT_TRUE(conta->Tela().juros);
  conta->Juros(C("12,50"));
  EXPECT_EQ(Linhas(db(),
                   "select VL_TOTAL, VL_JUROS, SALDO, VENCIMENTO, STATUS_PAG, FLG_CANCELA, NROPED, PARCELA, BOLETOS, "
                   "NUM_REMESSA from TITULOS where CODCLIENTE = 9 and TP_LANCAMENTO = 'J' and COD_CONTROLE <> 203"),
            "0.00:12.50:12.50:20/03/2026:0:N:-:1:N:0 ");
  EXPECT_EQ(conta->Figuras().juros, C("17,50"));
  EXPECT_EQ(conta->Vl_Receber, C("207,50"));
  EXPECT_FALSE(conta->Tela().juros);  // once per choice of the customer
}

TEST_F(Conta, ReceivingNeedsTheLoadedAccountAndHandsBackItsCustomer) {
  conta->Abre();
  EXPECT_FALSE(conta->RecebeTotal());  // the overview of every customer is no one's balance
  ASSERT_TRUE(conta->Pesquisa("CARLA"));
  // Finding the customer is not enough: until a row is chosen no account is loaded and the total
  // cannot be received.
  EXPECT_FALSE(conta->Tela().total);
  EXPECT_FALSE(conta->RecebeTotal());
  conta->EscolheCliente(Linha(9));
  ASSERT_TRUE(conta->RecebeTotal());
  EXPECT_EQ(conta->Vl_Receber, C("195,00"));
  ASSERT_TRUE(conta->ClienteEntregue());
  EXPECT_EQ(conta->ClienteEntregue()->CODIGO, 9);
  EXPECT_EQ(conta->ClienteEntregue()->Documento(), "11144477735");

  // Cancelar puts the account down, so even a partial receipt is refused until the customer is
  // chosen again.
  conta->Cancelar();
  EXPECT_FALSE(conta->Tela().total);
  EXPECT_FALSE(conta->RecebeParcial(C("50,00")));
  conta->EscolheCliente(Linha(9));
  ASSERT_TRUE(conta->RecebeParcial(C("50,00")));
  EXPECT_EQ(conta->Vl_Receber, C("50,00"));
  // Leaving clears both the amount and the customer handed over, so nothing of this receipt
  // remains for whoever reads them next.
  conta->Sair();
  EXPECT_EQ(conta->Vl_Receber, Currency());
  EXPECT_FALSE(conta->ClienteEntregue());
}

// Guards against charging one customer while the list shows another. The search lists 123, 1123
// and 1234, so one Avancar from the first row lands on 1123.
TEST_F(Conta, InterestAndReceiptGoToTheOneCurrentCustomerWhateverRowTheListWasMovedTo) {
  const auto interesse = [this](int cliente) { return Quantos(cliente, "TP_LANCAMENTO = 'J'"); };
  conta->Abre();
  ASSERT_TRUE(conta->Pesquisa("123"));
  conta->EscolheCliente(Linha(123));
  ASSERT_TRUE(conta->ClienteCarregado());
  EXPECT_EQ(conta->ClienteCarregado()->CODIGO, 123);
  // Moved to 1123 without a click: the account of 123 is put down, nothing can be charged.
  conta->Avancar();
  ASSERT_EQ(conta->Clientes()[static_cast<std::size_t>(conta->ClienteAtual())].CODIGO, 1123);
  EXPECT_FALSE(conta->ClienteCarregado());
  EXPECT_FALSE(conta->Tela().juros);
  EXPECT_FALSE(conta->Tela().total);
  EXPECT_FALSE(conta->Tela().parcial);
  conta->Juros(C("12,50"));
  // The entry must reach neither the customer just put down nor the one the list moved to.
  EXPECT_EQ(interesse(123) + interesse(1123), 0);
  EXPECT_FALSE(conta->RecebeTotal());
  EXPECT_FALSE(conta->RecebeParcial(C("10,00")));
  EXPECT_FALSE(conta->ClienteEntregue());

  // The click makes 1123 the current customer: its row, its figures, handed over with its balance.
  conta->EscolheCliente(Linha(1123));
  ASSERT_TRUE(conta->ClienteCarregado());
  EXPECT_EQ(conta->ClienteCarregado()->CODIGO, 1123);
  conta->Juros(C("12,50"));
  EXPECT_EQ(interesse(123), 0);
  EXPECT_EQ(interesse(1123), 1);
  EXPECT_EQ(conta->ClienteCarregado()->CODIGO, 1123);
  // 1123 had no titles, so the 12,50 just entered is its whole interest and also the whole balance
  // received below.
  EXPECT_EQ(conta->Figuras().juros, C("12,50"));
  ASSERT_TRUE(conta->RecebeTotal());
  ASSERT_TRUE(conta->ClienteEntregue());
  EXPECT_EQ(conta->ClienteEntregue()->CODIGO, 1123);
  EXPECT_EQ(conta->Vl_Receber, C("12,50"));
}

// The cancelled sale matters here: if it counted, the balance would be 80,00 - 50,00 = 30,00 and
// the total could be received. Left out, the balance is -50,00 and the receipt is refused with a
// message.
TEST_F(Conta, ACustomerInCreditHasNothingToReceiveAndASearchedCpfIsMaskedInTheLog) {
  // DORA (10): a payment of 50,00 and no debit, so 50,00 in credit; a cancelled sale of 80,00.
  Executa(db(), "INSERT INTO CLIENTES (CODIGO, NOME, TIPOPESSOA) VALUES (10, 'DORA LIMA', 'F')");
  Executa(db(),
          "INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, TP_LANCAMENTO, VL_TOTAL, VL_JUROS, VALOR, VL_DESCONTO, "
          "FLG_CANCELA, STATUS_PAG, DT_LANCAMENTO) VALUES (301, 10, 'P', 0, 0, 50.00, 0, 'N', '0', '2026-03-01')");
  Executa(db(),
          "INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, TP_LANCAMENTO, VL_TOTAL, VL_JUROS, VALOR, VL_DESCONTO, "
          "FLG_CANCELA, STATUS_PAG, DT_LANCAMENTO) VALUES (302, 10, 'V', 80.00, 0, 0, 0, 'S', '0', '2026-03-01')");
  conta->Abre();
  ASSERT_TRUE(conta->Pesquisa("DORA"));
  conta->EscolheCliente(0);
  EXPECT_EQ(conta->Figuras().aberto, C("-50,00"));
  EXPECT_FALSE(conta->RecebeTotal());
  EXPECT_FALSE(conta->ClienteEntregue());
  ASSERT_FALSE(mensagens.empty());
  // rfind with position 0 matches only at the start, so this checks the message's prefix and
  // leaves the rest of its text free.
  EXPECT_EQ(mensagens.back().rfind("Erro PDV 22229 - ", 0), 0u) << mensagens.back();
  EXPECT_FALSE(conta->RecebeParcial(C("-10,00")));
  EXPECT_FALSE(conta->ClienteEntregue());

  // The search for DORA has already logged a line; clearing it lets the next check demand exactly
  // one. The mask keeps the first three and last two digits of the CPF.
  log.clear();
  ASSERT_TRUE(conta->Pesquisa("11144477735"));
  EXPECT_EQ(log, std::vector<std::string>{"Contas Receber - Cliente pesquisado: 111******35"});
}

TEST_F(Conta, ThePurchaseDetailShowsTheOrdersItemsAndPaymentsAndAnInterestEntryHasNone) {
  Executa(db(), "INSERT INTO CLIENTES (CODIGO, NOME, TIPOPESSOA) VALUES (11, 'EVA ROCHA', 'F')");
  Executa(db(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO, PRECOVENDA) VALUES (5, 'CAFE 500G', 9.90)");
  Executa(db(), "INSERT INTO ESPECIE (CODIGO, ESPECIE) VALUES (8, 'CREDIARIO')");
  // The purchase on account, made by the checkout's completion: 2 x 9,90 on the customer's account, its title.
  testsupport::VendaGravada venda;
  venda.itens = {{5, "2"}};
  venda.pagamentos = {{8, "CREDIARIO", 99, "19,80"}};
  venda.cliente = "11";
  venda.aPrazo = true;
  venda.valorPrazo = "19,80";
  venda.quando = db::MakeDateTime(std::chrono::year{2026} / 3 / 1, std::chrono::hours{12});
  testsupport::GravaVendaPelaConclusao(db(), venda);
  // The interest title names no order, so there are no items or payments to show for it. Dated a
  // day after the purchase, it is row 1 of the debits and the purchase is row 0.
  Executa(db(),
          "INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, TP_LANCAMENTO, VL_TOTAL, VL_JUROS, FLG_CANCELA, "
          "STATUS_PAG, DT_LANCAMENTO) VALUES (402, 11, 'J', 0, 1.50, 'N', '0', '2026-03-02')");
  conta->Abre();
  ASSERT_TRUE(conta->Pesquisa("EVA"));
  conta->EscolheCliente(0);
  ASSERT_EQ(conta->Debitos().size(), 2u);
  conta->MudaDebito(0);
  ASSERT_EQ(conta->ItensDoDebito().size(), 1u);
  EXPECT_EQ(conta->ItensDoDebito()[0].DESCRICAO, "CAFE 500G");
  EXPECT_EQ(conta->ItensDoDebito()[0].VALOR_TOTAL, C("19,80"));
  const auto detalhe = conta->DetalheDoDebito(0);
  ASSERT_TRUE(detalhe);
  ASSERT_EQ(detalhe->pagamentos.size(), 1u);
  EXPECT_EQ(detalhe->pagamentos[0].ESPECIE, "CREDIARIO");
  EXPECT_EQ(detalhe->pagamentos[0].VALOR, C("19,80"));
  // Cleared so that the comparison below covers both calls on the interest row: together they must
  // give the notice once, not twice.
  mensagens.clear();
  conta->MudaDebito(1);
  EXPECT_TRUE(conta->ItensDoDebito().empty());
  EXPECT_FALSE(conta->DetalheDoDebito(1));
  EXPECT_EQ(mensagens, std::vector<std::string>{"este é um lançamento de juros, não há produtos associados"});
}

// Customer 8 is read directly, without the screen. Documento() gives the CNPJ here, where for
// CARLA, a person, it gives the CPF.
TEST_F(Conta, ACompanyHandsItsCnpjAsTheSaleDocument) {
  const auto c = LeClienteRecebimento(db(), 8);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Documento(), "11222333000181");
}

}  // namespace
}  // namespace conta_corrente_cliente_test
