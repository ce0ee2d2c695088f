/*
 * Drives item entry from a scanned code to the resulting sale line, for goods sold by weight. Each
 * entry test stores configuration and products first, then calls Entra and checks its result, the
 * lines in lista and what ui recorded. Some tests read the weight or price out of a 13-character
 * label, while others turn on the checkout scale, played by a fake or by a serial driver on a
 * pseudo-terminal. Answers to the quantity prompt must be queued in ui.quantidades before Entra,
 * because they are consumed during that call.
 */
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "ItemEntryFixture.h"
#include "sale/items/BalancaSerial.h"

namespace morvela::sale::items::test {

namespace {

// A scale that raises the reading event with a fixed reading, or fails.
class BalancaFixa : public BalancaCheckout {
 public:
  BalancaFixa(EntradaItem& e, double peso, bool falha = false) : e_(e), peso_(peso), falha_(falha) {}
  void LerPeso() override {
    // Counted before the possible throw, so a failed reading still counts as an attempt.
    ++leituras;
    if (falha_) throw std::runtime_error("porta ausente");
    // The event is raised inside LerPeso itself, so the weight has reached the entry by the time
    // the call returns. The literal is split because a hex escape takes in every hex digit that
    // follows it, and "\x0201234" would not be STX plus digits. The raw text stays the same
    // whatever peso_ holds.
    e_.PdkBAL1LePeso(
        "\x02"
        "01234\x03",
        peso_);
  }
  void Desativar() noexcept override { ++desativacoes; }
  int leituras = 0, desativacoes = 0;

 private:
  // Kept by reference, so the entry must outlive the scale.
  EntradaItem& e_;
  double peso_;
  bool falha_;
};

// Stores promotion 1 for all of March 2026 with a single item; only the product, price, flag and
// hours vary. The id is fixed, so a second call in the same test would insert promotion 1 again.
void Promocao(db::Database& db, int produto, const char* preco, const char* ativa, const char* horaIni,
              const char* horaFim) {
  db::Query q(db);
  q.SQL.Add("insert into PROMOCAO (ID_PROMOCAO, DATA_INI, DATA_FIM, INDEX_PROMOCAO, HORA_INI, HORA_FIM, ATIVA)");
  // The hours arrive as text parameters, and the casts give them a time type.
  q.SQL.Add("values (1, '2026-03-01', '2026-03-31', 0, cast(:HI as time), cast(:HF as time), :AT)");
  q.ParamByName("HI").AsString(horaIni);
  q.ParamByName("HF").AsString(horaFim);
  q.ParamByName("AT").AsString(ativa);
  q.ExecSQL();
  db::Query i(db);
  i.SQL.Add("insert into ITENS_PROMOCAO (ID_PROMOCAO, CODPRODUTO, PRECOVENDA) values (1, :P, :V)");
  i.ParamByName("P").AsInteger(produto);
  i.ParamByName("V").AsCurrency(BR(preco));
  i.ExecSQL();
  db.CommitRetaining();
}

}  // namespace

TEST_F(ItemEntryTest, WeightLabelSellsTheWeight) {
  ConfigNumero("TAMANHO_CODBAL", 6);
  ConfigNumero("BAL_PESO", 1);
  Produto_({.codigo = 42, .codbarras = "2000042", .descricao = "QUEIJO", .preco = "10,00", .unidade = "KG"});
  // With a key of 6 digits the label splits into 2 + 000042 (barcode 2000042), 01500 (1,500 kg)
  // and the check digit 7. At 10,00 a kilo that makes 15,00.
  EXPECT_EQ(Entra("2000042015007"), ResultadoEntrada::Adicionado);
  ASSERT_EQ(lista.LbQuant(), 1);
  const LinhaItem& l = lista.Linhas()[0];
  EXPECT_EQ(l.CODPRODUTO, 42);
  EXPECT_EQ(l.QUANTIDADE, BR("1,5"));
  EXPECT_EQ(l.PRECO, BR("10,00"));
  EXPECT_EQ(l.VALOR_TOTAL, BR("15,00"));
  EXPECT_EQ(l.PESADO, "S");
  EXPECT_TRUE(ui.avisos.empty());
  EXPECT_EQ(ui.valoresPedidos, 0);
}

TEST_F(ItemEntryTest, WeightLabelTakesThePromotionInForce) {
  ConfigNumero("TAMANHO_CODBAL", 6);
  ConfigNumero("BAL_PESO", 1);
  Produto_({.codigo = 42, .codbarras = "2000042", .preco = "10,00", .unidade = "KG"});
  // The hours must contain the fixture's current time, as the promotional price applies only
  // within them: 1,5 x 8,00 = 12,00.
  Promocao(Db(), 42, "8,00", "S", "08:00:00", "18:00:00");
  Entra("2000042015007");
  ASSERT_EQ(lista.LbQuant(), 1);
  EXPECT_EQ(lista.Linhas()[0].PRECO, BR("8,00"));
  EXPECT_EQ(lista.Linhas()[0].VALOR_TOTAL, BR("12,00"));
}

TEST_F(ItemEntryTest, PromotionOutOfHoursIsNotTaken) {
  ConfigNumero("TAMANHO_CODBAL", 6);
  ConfigNumero("BAL_PESO", 1);
  Produto_({.codigo = 42, .codbarras = "2000042", .preco = "10,00", .unidade = "KG"});
  // Same promotion and same day, but it starts at 13:00, after the fixture's current time, so the
  // normal 10,00 stays.
  Promocao(Db(), 42, "8,00", "S", "13:00:00", "18:00:00");
  Entra("2000042015007");
  ASSERT_EQ(lista.LbQuant(), 1);
  EXPECT_EQ(lista.Linhas()[0].PRECO, BR("10,00"));
}

TEST_F(ItemEntryTest, PriceLabelGivesTheQuantity) {
  ConfigNumero("TAMANHO_CODBAL", 4);
  ConfigNumero("BAL_PRECO", 1);
  Produto_({.codigo = 1234, .codbarras = "21234", .preco = "25,00", .unidade = "KG"});
  Produto_({.codigo = 1235, .codbarras = "21235", .preco = "0", .unidade = "KG"});
  // With a key of 4 digits the barcode is 21234 and the label's price is 12,50, so the quantity is
  // 12,50 / 25,00 = 0,5.
  Entra("2123400012509");
  // A product priced 0 gives nothing to divide by, so the line takes quantity 1 at the label's
  // 12,50, and the operator is not asked for a price.
  Entra("2123500012509");
  ASSERT_EQ(lista.LbQuant(), 2);
  EXPECT_EQ(lista.Linhas()[0].QUANTIDADE, BR("0,5"));
  EXPECT_EQ(lista.Linhas()[0].VALOR_TOTAL, BR("12,50"));
  EXPECT_EQ(lista.Linhas()[1].QUANTIDADE, BR("1"));
  EXPECT_EQ(lista.Linhas()[1].PRECO, BR("12,50"));
  EXPECT_EQ(ui.valoresPedidos, 0);
}

TEST_F(ItemEntryTest, LabelWithoutProductFallsBackToTheWholeCode) {
  ConfigNumero("TAMANHO_CODBAL", 6);
  ConfigNumero("BAL_PESO", 1);
  // The label's key gives barcode 2000099, which no product has, so the entry searches all 13
  // characters and sells one ordinary unit, not a weighed one.
  Produto_({.codigo = 5, .codbarras = "2000099015007", .preco = "4,00"});
  EXPECT_EQ(Entra("2000099015007"), ResultadoEntrada::Adicionado);
  ASSERT_EQ(lista.LbQuant(), 1);
  EXPECT_EQ(lista.Linhas()[0].PESADO, "N");
  EXPECT_EQ(lista.Linhas()[0].QUANTIDADE, BR("1"));
  // Without its last character the code is an ordinary one.
  EXPECT_EQ(Entra("200009901500"), ResultadoEntrada::NaoLocalizado);
}

TEST_F(ItemEntryTest, LabelStockAndSwitches) {
  ConfigNumero("TAMANHO_CODBAL", 6);
  ConfigNumero("BAL_PESO", 1);
  Config("CONTROLA_EST", "S");
  Produto_({.codigo = 42, .codbarras = "2000042", .saldo = "0", .unidade = "KG"});
  // The balance of 0,2 is below the label's 1,5 kg but above zero, which is enough for the sale to
  // go through.
  Produto_({.codigo = 43, .codbarras = "2000043", .saldo = "0,2", .unidade = "KG"});
  EXPECT_EQ(Entra("2000042015007"), ResultadoEntrada::Recusado);
  EXPECT_TRUE(AvisoVisto("Produto sem saldo"));
  EXPECT_EQ(Entra("2000043015007"), ResultadoEntrada::Adicionado);  // balance not compared with the weight
  EXPECT_EQ(lista.LbQuant(), 1);

  // Clears the earlier "Produto sem saldo" notice, so the empty checks below speak only for the
  // last entry.
  ui.Limpa();
  // With neither BAL_PESO nor BAL_PRECO on, the label is refused silently. The change applies to
  // the very next entry.
  ConfigNumero("BAL_PESO", 0);
  EXPECT_EQ(Entra("2000043015007"), ResultadoEntrada::Recusado);
  EXPECT_EQ(lista.LbQuant(), 1);
  EXPECT_TRUE(ui.avisos.empty());
  EXPECT_TRUE(ui.mensagens.empty());
}

TEST_F(ItemEntryTest, LabelOfUnknownScaleProductIsStillSoldAfterTheNotice) {
  ConfigNumero("TAMANHO_CODBAL", 6);
  ConfigNumero("BAL_PESO", 1);
  // The label's product digits are all zero, which raises the notice, yet barcode 2000000 exists
  // and is sold.
  Produto_({.codigo = 1, .codbarras = "2000000", .unidade = "KG"});
  entrada->controles.Chk_Exibe_msg = true;
  EXPECT_EQ(Entra("2000000015007"), ResultadoEntrada::Adicionado);
  ASSERT_EQ(ui.avisos.size(), 1u);
  EXPECT_EQ(ui.avisos[0].texto, "Produto Balança não localizado");
  EXPECT_EQ(ui.avisos[0].intervalo, kAvisoContinuo);
}

TEST_F(ItemEntryTest, CheckoutScaleWeighsProductsSoldByKg) {
  Produto_({.codigo = 1, .codbarras = "7001", .preco = "10,00", .unidade = "KG"});
  Produto_({.codigo = 2, .codbarras = "7002", .preco = "10,00", .unidade = "UN"});
  entrada->controles.Usa_Bal_Checkout = "1";
  BalancaFixa balanca(*entrada, 1.234);
  entrada->Balanca = &balanca;
  // One answer is enough for both entries, since the product sold by UN never opens the weighing
  // prompt.
  ui.quantidades.push_back(BR("1,234"));
  EXPECT_EQ(Entra("7001"), ResultadoEntrada::Adicionado);
  EXPECT_EQ(Entra("7002"), ResultadoEntrada::Adicionado);  // not by KG: no reading
  EXPECT_EQ(balanca.leituras, 1);
  EXPECT_EQ(balanca.desativacoes, 1);
  ASSERT_EQ(ui.textosQuantidade.size(), 1u);
  EXPECT_EQ(ui.textosQuantidade[0], "1,234");
  ASSERT_EQ(lista.LbQuant(), 2);
  EXPECT_EQ(lista.Linhas()[0].QUANTIDADE, BR("1,234"));
  EXPECT_EQ(lista.Linhas()[0].VALOR_TOTAL, BR("12,34"));
  EXPECT_EQ(lista.Linhas()[1].QUANTIDADE, BR("1"));
  EXPECT_EQ(entrada->RegistrandoVenda, 0);
}

TEST_F(ItemEntryTest, CancelledWeighingAddsNothing) {
  Produto_({.codigo = 1, .codbarras = "7001", .preco = "10,00", .unidade = "KG"});
  entrada->controles.Usa_Bal_Checkout = "1";
  BalancaFixa balanca(*entrada, 1.234);
  entrada->Balanca = &balanca;
  // An empty optional stands for the operator cancelling the prompt.
  ui.quantidades.push_back(std::nullopt);
  EXPECT_EQ(Entra("7001"), ResultadoEntrada::Recusado);
  EXPECT_EQ(lista.LbQuant(), 0);
  EXPECT_TRUE(lista.Totvenda().IsZero());
  // A cancelled weighing must leave no flag, price or typed text behind for the next item.
  EXPECT_EQ(entrada->PesagemCancelada, 0);
  EXPECT_TRUE(entrada->Valor_Unitario.IsZero());
  EXPECT_TRUE(entrada->tela.edt_produto.empty());
  EXPECT_TRUE(entrada->tela.Edt_Qtd.empty());
}

TEST_F(ItemEntryTest, EarlierQuantityCancelDoesNotCancelTheNextWeighing) {
  Produto_({.codigo = 1, .codbarras = "7001", .preco = "10,00", .unidade = "KG"});
  ui.quantidades.push_back(std::nullopt);
  entrada->SbAlteraQuantClick();  // [F8] then Esc
  // The flag outlives this cancel because no weighing was running. The next weighing has to drop
  // it at its start, or the 0,5 answered below would be refused.
  EXPECT_EQ(entrada->PesagemCancelada, 1);
  entrada->controles.Usa_Bal_Checkout = "1";
  BalancaFixa balanca(*entrada, 0.5);
  entrada->Balanca = &balanca;
  ui.quantidades.push_back(BR("0,5"));
  EXPECT_EQ(Entra("7001"), ResultadoEntrada::Adicionado);
  EXPECT_EQ(lista.Linhas().at(0).QUANTIDADE, BR("0,5"));
}

TEST_F(ItemEntryTest, ScaleFailureAsksTheQuantityInstead) {
  Produto_({.codigo = 1, .codbarras = "7001", .preco = "10,00", .unidade = "KG"});
  entrada->controles.Usa_Bal_Checkout = "1";
  // LerPeso throws here. The entry has to contain the exception, propose 0,000 and go on with the
  // quantity the operator types.
  BalancaFixa balanca(*entrada, 0, true);
  entrada->Balanca = &balanca;
  ui.quantidades.push_back(BR("2"));
  EXPECT_EQ(Entra("7001"), ResultadoEntrada::Adicionado);
  ASSERT_EQ(ui.textosQuantidade.size(), 1u);
  EXPECT_EQ(ui.textosQuantidade[0], "0,000");
  EXPECT_EQ(lista.Linhas().at(0).QUANTIDADE, BR("2"));
}

TEST_F(ItemEntryTest, UnstableReadingProposesNothing) {
  Produto_({.codigo = 1, .codbarras = "7001", .preco = "10,00", .unidade = "KG"});
  entrada->controles.Usa_Bal_Checkout = "1";
  // A reading of -1 must not reach the prompt as a negative weight; the proposal is 0,000.
  BalancaFixa balanca(*entrada, -1);
  entrada->Balanca = &balanca;
  EXPECT_EQ(Entra("7001"), ResultadoEntrada::Recusado);  // the operator cancels
  ASSERT_EQ(ui.textosQuantidade.size(), 1u);
  EXPECT_EQ(ui.textosQuantidade[0], "0,000");
  EXPECT_EQ(lista.LbQuant(), 0);
}

TEST_F(ItemEntryTest, SerialScaleOnAPseudoTerminal) {
  // The test holds the master end and the driver opens the other end by its path, as it would a
  // real port. O_NOCTTY keeps the terminal from becoming the process's controlling one.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  ::setenv("MORVELA_SERIAL_COM7", ::ptsname(master), 1);
  // Written by the test's thread and read by the scale's, hence atomic.
  std::atomic<bool> stop{false};
  std::thread scale([&] {
    while (!stop) {
      pollfd p{master, POLLIN, 0};
      // The 20 ms limit lets the loop look at stop again; a plain blocking read could keep join
      // waiting forever.
      if (::poll(&p, 1, 20) <= 0) continue;
      char c;
      // Answers only the request byte 0x05, with seven bytes: 0x02, five digits and 0x03. The
      // digits 01250 are read as 1,250 kg.
      if (::read(master, &c, 1) == 1 && c == '\x05')
        (void)!::write(master,
                       "\x02"
                       "01250\x03",
                       7);
    }
  });

  Produto_({.codigo = 1, .codbarras = "7001", .preco = "8,00", .unidade = "KG"});
  entrada->controles.Usa_Bal_Checkout = "1";
  ConfiguracaoBalanca config;
  config.cmbBalanca = 16;     // balGenerica
  config.cmbportaserial = 6;  // COM7
  config.cmbBaudRate = 6;
  config.cmbDataBits = 3;
  config.cmbParity = 0;
  config.cmbstopbits = 0;
  config.cmbHandShaking = 0;
  config.edttimeout = "1000";
  BalancaSerial balanca(*entrada, config);
  entrada->Balanca = &balanca;
  ui.quantidades.push_back(BR("1,25"));
  // A non-fatal check on purpose: returning here with the thread still joinable would end the
  // process through std::terminate.
  EXPECT_EQ(Entra("7001"), ResultadoEntrada::Adicionado);
  stop = true;
  // The thread must finish before the descriptor it polls is closed.
  scale.join();
  ::close(master);
  ::unsetenv("MORVELA_SERIAL_COM7");
  ASSERT_EQ(ui.textosQuantidade.size(), 1u);
  EXPECT_EQ(ui.textosQuantidade[0], "1,250");
  EXPECT_EQ(lista.Linhas().at(0).VALOR_TOTAL, BR("10,00"));
  // The port must not stay open once the weighing is over.
  EXPECT_FALSE(balanca.Componente().Ativo());
}

// Empty or non-numeric text falls back to 2000 instead of failing.
TEST(ScaleTimeOut, NotANumberReadsWith2000) {
  EXPECT_EQ(TimeOutLeitura(""), 2000);
  EXPECT_EQ(TimeOutLeitura("abc"), 2000);
  EXPECT_EQ(TimeOutLeitura("1500"), 1500);
}

}  // namespace morvela::sale::items::test
