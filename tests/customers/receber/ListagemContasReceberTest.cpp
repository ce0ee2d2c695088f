// The receivables list on a fixture of titles: the default view and its totals, every filter item
// and "Pesquisar" mode as a table of lists and totals, the selection with daily interest (one by
// one and all at once), the hand-over of exactly the titles selected, and sorting.
#include "customers/receber/ListagemContasReceber.h"

#include <algorithm>

#include "ReceberFixture.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace listagem_contas_receber_test {
namespace {

using namespace morvela;
using namespace morvela::customers::receber;
using namespace morvela::customers::receber::teste;

namespace {

// Joins the codes of the listed rows with commas, giving "" for an empty list. They are sorted
// unless ordenar is false, so a test that only cares which titles are listed does not depend on
// their order, while a test about order passes false.
std::string Ids(const ListagemContasReceber& l, bool ordenar = true) {
  std::vector<int> ids;
  for (const LinhaTitulo& t : l.Linhas()) ids.push_back(t.COD_CONTROLE);
  if (ordenar) std::sort(ids.begin(), ids.end());
  std::string s;
  for (int i : ids) s += (s.empty() ? "" : ",") + std::to_string(i);
  return s;
}

// Joins the four totals as the screen shows them, so one comparison checks both the amounts and
// their formatting.
std::string Totais(const ListagemContasReceber& l) {
  const auto& t = l.TotaisTela();
  return t.total + "|" + t.vencido + "|" + t.receber + "|" + t.recebido;
}

// Finds a title's row by its code, or -1 when it is not listed. The tests use the result directly
// as an index, so the title must be in the current list, and the row has to be looked up again
// after a reload or a sort.
int Linha(const ListagemContasReceber& l, int cod) {
  for (std::size_t i = 0; i < l.Linhas().size(); ++i)
    if (l.Linhas()[i].COD_CONTROLE == cod) return static_cast<int>(i);
  return -1;
}

class Listagem : public ReceberFixture {
 protected:
  // The callbacks capture the fixture, so changing cliente after this call still decides what the
  // next choice of customer returns. A second call in the same test destroys the first list, and
  // the reference returned earlier dies with it.
  ListagemContasReceber& Abre(bool podeReceber = true) {
    InteracaoListagem i;
    i.Mensagem = [this](const std::string& m) { mensagens.push_back(m); };
    i.Relogio = [] { return Agora(); };
    i.JuroDiario = [this] { return LeJuroDiario(db()); };
    // An empty cliente stands for a customer search closed with no choice. Otherwise only the code
    // matters to these tests, so the name is a fixed X.
    i.EscolheCliente = [this]() -> std::optional<customers::ClienteEscolhido> {
      if (cliente.empty()) return std::nullopt;
      customers::ClienteEscolhido c;
      c.Codigo = cliente;
      c.Nome = "X";
      return c;
    };
    lista = std::make_unique<ListagemContasReceber>(db(), PermissoesListagem{.receber = podeReceber}, std::move(i));
    return *lista;
  }
  // Held by the derived fixture, so it is destroyed before the database it was built on, which the
  // base owns.
  std::unique_ptr<ListagemContasReceber> lista;
  std::vector<std::string> mensagens;
  std::string cliente;
};

}  // namespace

// Titles 102 (50,00) and 105 (200,00) make the 250,00. Vencido looks beyond the rows listed: 101
// of ANA (100,00) and 106 of BETO (40,00) make 140,00.
TEST_F(Listagem, DefaultViewListsTodaysTitlesAndSumsTheOverdueOfEveryone) {
  auto& l = Abre();
  l.Atualiza_Titulos_Tela();
  EXPECT_EQ(Ids(l), "102,105");  // the cancelled title is listed here
  // Total | Vencido (every open title before today, cancelled included) | Receber | Recebido
  EXPECT_EQ(Totais(l), "250,00|140,00|250,00|0,00");
  EXPECT_TRUE(mensagens.empty());
}

// Both titles due on the 10th are deleted, so the list is empty and three totals are zero, yet
// Vencido keeps its 140,00 because 101 and 106 were due earlier.
TEST_F(Listagem, DefaultViewOnADayWithoutTitlesSaysSo) {
  Executa(db(), "DELETE FROM TITULOS WHERE VENCIMENTO = '2026-03-10'");
  auto& l = Abre();
  l.Atualiza_Titulos_Tela();
  EXPECT_EQ(Ids(l), "");
  EXPECT_EQ(Totais(l), "0,00|140,00|0,00|0,00");
  EXPECT_EQ(mensagens, std::vector<std::string>{"Não há Titulos para o dia de Hoje"});
}

namespace {

struct CasoFiltro {
  const char* nome;
  Filtro filtro;
  const char* cliente;  // "" none chosen
  std::optional<db::Date> inicial, final;
  const char* ids;
  const char* totais;  // Total|Vencido|Receber|Recebido
};

// The totals are not always the sum of the rows listed: the first case lists five titles worth
// 470,00 but expects a Total of 80,00, and a Recebido of 60,00 with no received title in the list.
// A period also changes Vencido: for customer 7 it is 100,00 without dates (101 alone), but 150,00
// from the 9th to the 10th, where 102, due today, counts too.
const CasoFiltro kFiltros[] = {
    {"a receber sem cliente", Filtro::AReceber, "", {}, {}, "101,102,103,105,106", "80,00|0,00|80,00|60,00"},
    {"a receber do cliente", Filtro::AReceber, "7", {}, {}, "101,102,103", "230,00|100,00|230,00|0,00"},
    {"a receber do cliente no período", Filtro::AReceber, "7", Dia(9), Dia(10), "101,102", "150,00|150,00|150,00|0,00"},
    {"atrasadas sem cliente", Filtro::Atrasadas, "", {}, {}, "101,106", "140,00|140,00|140,00|60,00"},
    {"atrasadas do cliente", Filtro::Atrasadas, "8", {}, {}, "106", "40,00|40,00|40,00|0,00"},
    {"recebidas sem cliente", Filtro::Recebidas, "", {}, {}, "104,107", "90,00|0,00|0,00|90,00"},
    {"recebidas do cliente no período", Filtro::Recebidas, "7", Dia(1), Dia(31), "104", "30,00|0,00|0,00|30,00"},
    {"recebidas do cliente fora do período", Filtro::Recebidas, "7", Dia(6), Dia(31), "", "0,00|0,00|0,00|0,00"},
    {"vencendo no dia sem cliente", Filtro::VencendoNoDia, "", {}, {}, "102,105", "250,00|0,00|250,00|0,00"},
    {"vencendo no dia do cliente (datas ignoradas)", Filtro::VencendoNoDia, "8", Dia(1), Dia(2), "105",
     "200,00|0,00|200,00|0,00"},
};

}  // namespace

class FiltrosListagem : public Listagem, public ::testing::WithParamInterface<CasoFiltro> {};

// The customer and the dates go in before EscolheFiltro because that call itself reloads the list;
// no Pesquisar follows it here.
TEST_P(FiltrosListagem, ListaETotais) {
  const CasoFiltro& c = GetParam();
  auto& l = Abre();
  l.Atualiza_Titulos_Tela();
  cliente = c.cliente;
  if (!cliente.empty()) {
    ASSERT_TRUE(l.Cliente());
  }
  l.datainicial = c.inicial;
  l.datafinal = c.final;
  l.EscolheFiltro(c.filtro);
  EXPECT_EQ(Ids(l), c.ids);
  EXPECT_EQ(Totais(l), c.totais);
}

INSTANTIATE_TEST_SUITE_P(Casos, FiltrosListagem, ::testing::ValuesIn(kFiltros));

namespace {

struct CasoPesquisa {
  const char* nome;
  Filtro filtro;  // the item chosen before "Pesquisar"
  const char* cliente;
  std::optional<db::Date> inicial, final;
  const char* ids;  // in the list's order
  const char* totais;
  const char* mensagem;
};

// Receber depends on the period: in the first case, without dates, the overdue 101 counts only
// under Vencido and leaves 50,00 + 80,00 = 130,00, while in the second it counts under both,
// giving 230,00. The received 104 is part of the first Total, 260,00, but not of the third, 40,00
// + 100,00 + 50,00 = 190,00, although both list it.
const CasoPesquisa kPesquisas[] = {
    {"vencimento, cliente, sem datas: ordenado por vencimento",
     Filtro::Nenhum,
     "7",
     {},
     {},
     "104,101,102,103",
     "260,00|100,00|130,00|30,00",
     ""},
    {"vencimento, cliente, período", Filtro::Nenhum, "7", Dia(9), Dia(20), "101,102,103", "230,00|100,00|230,00|0,00",
     ""},
    {"vencimento, período sem cliente: vencidos até a data final", Filtro::VencimentoNoPeriodo, "", Dia(1), Dia(10),
     "106,104,101,102", "190,00|140,00|190,00|30,00", ""},
    {"vencimento sem cliente nem datas",
     Filtro::Nenhum,
     "",
     {},
     {},
     "",
     "0,00|0,00|0,00|0,00",
     "Erro PDV 22201 - Listagem de Contas Receber - Escolha um cliente ou informe as datas para pesquisar"},
    {"lançamento do cliente no período", Filtro::DataLancamento, "8", Dia(1), Dia(31), "", "100,00|40,00|40,00|60,00",
     ""},
    {"lançamento do cliente sem datas",
     Filtro::DataLancamento,
     "8",
     {},
     {},
     "",
     "0,00|0,00|0,00|0,00",
     "Selecione data inicial e final por favor"},
    {"lançamento sem cliente no período", Filtro::DataLancamento, "", Dia(1), Dia(10), "", "40,00|0,00|80,00|60,00",
     ""},
    {"só a data inicial: a final vazia é 30/12/1899", Filtro::Nenhum, "7", Dia(1), {}, "", "0,00|0,00|0,00|0,00", ""},
};

}  // namespace

class PesquisaListagem : public Listagem, public ::testing::WithParamInterface<CasoPesquisa> {};

// Here the item is chosen first and the customer and dates after it, so the results must come from
// Pesquisar. A case with Filtro::Nenhum chooses no item and searches in the state Cancelar leaves.
TEST_P(PesquisaListagem, ListaTotaisEMensagem) {
  const CasoPesquisa& c = GetParam();
  auto& l = Abre();
  l.Cancelar();
  if (c.filtro != Filtro::Nenhum) l.EscolheFiltro(c.filtro);
  cliente = c.cliente;
  if (!cliente.empty()) {
    ASSERT_TRUE(l.Cliente());
  }
  l.datainicial = c.inicial;
  l.datafinal = c.final;
  l.Pesquisar();
  // The launch-date cases leave ids empty because their rows are not compared one by one: the list
  // only has to hold something when the totals are not all zero. The exact titles are checked in
  // the launch-date test below.
  const bool ordemDaLista = c.filtro != Filtro::DataLancamento;
  if (ordemDaLista) {
    EXPECT_EQ(Ids(l, false), c.ids);
  } else if (std::string(c.totais) != "0,00|0,00|0,00|0,00") {
    EXPECT_FALSE(l.Linhas().empty());
  }
  EXPECT_EQ(Totais(l), c.totais);
  EXPECT_EQ(mensagens.empty() ? std::string() : mensagens.back(), c.mensagem);
}

INSTANTIATE_TEST_SUITE_P(Casos, PesquisaListagem, ::testing::ValuesIn(kPesquisas));

// The period takes in its first day, since 103 was launched on 01/03. Titles 101, 102 and 104 were
// launched in February and stay out.
TEST_F(Listagem, LaunchDateSearchesNeverListACancelledTitle) {
  auto& l = Abre();
  l.EscolheFiltro(Filtro::DataLancamento);
  l.datainicial = Dia(1);
  l.datafinal = Dia(31);
  l.Pesquisar();
  EXPECT_EQ(Ids(l), "103,106,107");  // 105 (launched 01/03) is cancelled
}

TEST_F(Listagem, SingleSelectionsSumTheInterestInCentsAsReceberChargesIt) {
  auto& l = Abre();
  l.EscolheFiltro(Filtro::AReceber);   // 101, 102, 103, 105, 106
  l.ClicaCelula(Linha(l, 101), true);  // 1,5 days × 0,33: 100,00 × 0,495 / 100 = 0,495, in cents 0,50
  l.ClicaCelula(Linha(l, 102), true);  // due today: no interest on the due day
  l.ClicaCelula(Linha(l, 103), true);  // not late
  // Both clicks pass the same arguments, so a click toggles the row rather than setting a given
  // state.
  l.ClicaCelula(Linha(l, 103), true);  // and cleared again
  EXPECT_EQ(l.Contador(), 2);
  EXPECT_EQ(l.Vl_Receber(), C("150,00"));
  EXPECT_EQ(l.Linhas()[Linha(l, 101)].VL_JUROS, C("0,50"));
  EXPECT_EQ(l.Linhas()[Linha(l, 102)].VL_JUROS, C("0,00"));
  EXPECT_EQ(l.Valor_Juros(), C("0,50"));
  // The bar adds principal and interest: 150,00 + 0,50.
  EXPECT_EQ(l.Tela().Label14, "150,50");
  EXPECT_TRUE(l.Tela().receber);
  ASSERT_TRUE(l.Receber());
  const EntregaListagem& e = *l.Entrega();
  EXPECT_EQ(e.CODCLIENTE, 7);
  // The bar showed exactly what the sale charges.
  EXPECT_EQ(e.Valor_Total + e.Valor_Juros, C("150,50"));
  ASSERT_EQ(e.titulos.size(), 2u);
  EXPECT_EQ(e.titulos[0].Cod_controle, 101);
  EXPECT_EQ(e.titulos[0].juros, C("0,50"));
  EXPECT_EQ(e.titulos[1].Cod_controle, 102);
  EXPECT_EQ(e.titulos[1].Valor, C("50,00"));
  EXPECT_EQ(e.titulos[1].juros, C("0,00"));
}

TEST_F(Listagem, SelectAllRoundsToCentsSkipsReceivedAndCancelledAndClearingUndoesIt) {
  auto& l = Abre();
  cliente = "7";
  ASSERT_TRUE(l.Cliente());
  l.Pesquisar();  // 104 (received), 101, 102, 103
  l.MarcaTodos(true);
  EXPECT_EQ(l.Contador(), 3);
  EXPECT_EQ(l.Valor_Juros(), C("0,50"));  // 0,50 + 0 (102 is due today) + 0
  EXPECT_EQ(l.Tela().Label7, "3");
  // Title 104 is listed but already received, so marking all passes over it and its row stays
  // unselected.
  EXPECT_EQ(l.Linhas()[Linha(l, 104)].SEL, "0");
  l.MarcaTodos(false);
  EXPECT_EQ(l.Contador(), 0);
  EXPECT_EQ(l.Tela().Label7, "0");
  EXPECT_EQ(l.Tela().Label9, "0,00");
  EXPECT_FALSE(l.Tela().receber);
  EXPECT_FALSE(l.Receber());

  // Cancelar has to drop customer 7 as well, or the next filter would list only ANA's 102 and not
  // BETO's 105.
  l.Cancelar();
  l.EscolheFiltro(Filtro::VencendoNoDia);  // the cancelled 105 of BETO is listed
  l.ClicaCelula(Linha(l, 105), true);
  EXPECT_EQ(l.Contador(), 0);
  ASSERT_FALSE(mensagens.empty());
  EXPECT_NE(mensagens.back().find("22202"), std::string::npos);
  // Marking all skips the cancelled title that a single click refuses with a message.
  l.MarcaTodos(true);
  EXPECT_EQ(l.Contador(), 1);  // only 102
}

// Title 101 is listed by both filters, so a count of zero shows that the reload cleared the
// selection itself and not merely that the row went away.
TEST_F(Listagem, AReloadDropsTheSelectionSoNothingStaleIsReceived) {
  auto& l = Abre();
  l.EscolheFiltro(Filtro::AReceber);
  l.ClicaCelula(Linha(l, 101), true);
  l.EscolheFiltro(Filtro::Atrasadas);
  EXPECT_EQ(l.Contador(), 0);
  EXPECT_EQ(l.Vl_Receber(), Currency());
  EXPECT_FALSE(l.Receber());
  l.ClicaCelula(Linha(l, 106), true);
  ASSERT_TRUE(l.Receber());
  ASSERT_EQ(l.Entrega()->titulos.size(), 1u);
  EXPECT_EQ(l.Entrega()->titulos[0].Cod_controle, 106);
  // Leaving the screen withdraws a hand-over already made, so the caller finds nothing to receive.
  l.Sair();
  EXPECT_FALSE(l.Entrega());
}

// A hand-over carries a single CODCLIENTE, so a mixed selection is refused when receiving, not
// when marking.
TEST_F(Listagem, TitlesOfTwoCustomersAreNotReceivedTogether) {
  auto& l = Abre();
  l.EscolheFiltro(Filtro::Atrasadas);  // 101 of ANA, 106 of BETO
  l.MarcaTodos(true);
  EXPECT_FALSE(l.Receber());
  ASSERT_FALSE(mensagens.empty());
  EXPECT_NE(mensagens.back().find("22203"), std::string::npos);
}

// The button is checked after a single click and again after marking all, since either could
// enable it; Receber must also refuse when called directly.
TEST_F(Listagem, WithoutPermission567SelectionWorksButReceberNeverEnables) {
  auto& l = Abre(false);
  l.EscolheFiltro(Filtro::AReceber);
  l.ClicaCelula(Linha(l, 101), true);
  EXPECT_EQ(l.Contador(), 1);
  EXPECT_FALSE(l.Tela().receber);
  l.MarcaTodos(true);
  EXPECT_FALSE(l.Tela().receber);
  EXPECT_FALSE(l.Receber());
}

// The five amounts differ, so each direction has one possible order: 40,00, 50,00, 80,00, 100,00,
// 200,00 and its reverse. Text order would put 100,00 before 40,00, so this also proves a numeric
// sort.
TEST_F(Listagem, ClickingAColumnTitleSortsAscendingThenDescendingThenAscending) {
  auto& l = Abre();
  l.EscolheFiltro(Filtro::AReceber);
  l.Ordena("VL_TOTAL");
  EXPECT_EQ(Ids(l, false), "106,102,103,101,105");
  EXPECT_EQ(l.Ordem(), "VL_TOTAL_ASC");
  l.Ordena("VL_TOTAL");
  EXPECT_EQ(Ids(l, false), "105,101,103,102,106");
  EXPECT_EQ(l.Ordem(), "VL_TOTAL_DESC");
  l.Ordena("VL_TOTAL");
  EXPECT_EQ(l.Ordem(), "VL_TOTAL_ASC");
  // After sorting, the current row is the first one.
  EXPECT_EQ(l.Atual(), 0);
}

}  // namespace
}  // namespace listagem_contas_receber_test
