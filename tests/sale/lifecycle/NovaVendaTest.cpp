// What the open sale carries beside its lines (quotes, table, receivables, card acquirer, ticket) is the
// sale's model's: every way a sale ends opens the next one without the last one's quotes, table,
// receivables or acquirer (the ticket and the kitchen note stay), and a sale restored after a crash
// comes back with the quotes and the table it had.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace morvela;
using morvela::sale::TfrmPDV;

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace nova_venda_test {
namespace {

Currency Valor(const char* texto) { return Currency::ParseBR(texto); }

sale::MesaDaVenda MesaEmPartes() {
  sale::MesaDaVenda m;
  m.codigoMesa = " 12 ";
  m.fecharParcial = true;
  m.qtdImpressoes = 3;
  sale::LinhaMesa l;
  l.Num_Mesa = 12;
  l.Id_Mesa = 1;
  l.FECHAMENTO = "P";
  l.ID_MESA_ITENS = 40;
  l.PAGAR = true;
  l.QTD = Valor("2");
  l.VL_UNIT = l.VL_TOTAL = Valor("9,50");
  l.COD_PRODUTO = 100;
  l.SERVICO = Valor("0,95");
  l.VALOR_PAGO = Valor("5,00");
  m.comanda.Cds_Mesa = {l};
  sale::ProdutoSelecionado s;
  s.PRODUTO = "PRODUTO";
  s.QTD = Valor("2");
  s.VALOR_UNIT = Valor("4,75");
  s.VALOR_TOTAL = Valor("9,50");
  s.ID_MESA_ITENS = 40;
  s.COD_PRODUTO = 100;
  m.comanda.Cds_Produtos_Selecionados = {s};
  return m;
}

class NovaVenda : public ::testing::Test {
 protected:
  NovaVenda() { ui::resetTermination(); }
  ~NovaVenda() override { ui::resetTermination(); }

  std::unique_ptr<TfrmPDV> entra(sale::ServicosDaVenda servicos = {}) {
    auto f = std::make_unique<morvela::testsupport::FormularioDeVenda>(base.db(), std::move(servicos));
    f->recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});  // 101 active: may cancel
    f->NumeroSerieCertificado = "123";
    return f;
  }

  static void comItem(TfrmPDV& f) {
    sale::items::LinhaItem l;
    l.NROPED = f.Venda.NumeroPedido();
    l.CODPRODUTO = 100;
    l.DESCRICAO = "PRODUTO";
    l.QUANTIDADE = Currency::FromUnits(1);
    l.PRECO = l.TOTAL = l.VALOR_TOTAL = Currency::FromUnits(5);
    f.Cds_Itens.Acrescenta(l);
  }

  // A sale rung from one quote, stopped, then restored at the next start: whether it is a pet-shop sale.
  bool petAposRestaurar(const sale::OrcamentoDaVenda& o) {
    auto primeira = entra();
    primeira->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
    const int pedido = primeira->Venda.NumeroPedido();
    EXPECT_GT(pedido, 0);
    comItem(*primeira);
    sale::GravaOrcamentoDaVenda(base.db(), pedido, o);
    primeira->Venda.AcrescentaOrcamento(o, o.pet);
    EXPECT_EQ(primeira->Venda.Marcas.Origem_Pet, o.pet);
    auto segunda = entra();
    script.answerConfirm(true);
    EXPECT_TRUE(segunda->RecuperaVendaInterrompida());
    EXPECT_EQ(segunda->Venda.NumeroPedido(), pedido);
    const bool pet = segunda->Venda.Marcas.Origem_Pet;
    // The restored sale ends, so the next case starts from a free register.
    segunda->Venda.Cancela(sale::OrigemCancelamento::OperadorF5, db::AgoraLocal());
    return pet;
  }

  // Everything a sale can carry beside its lines, as the wiring puts it there.
  static void encheVenda(TfrmPDV& f) {
    sale::VendaAberta& v = f.Venda;
    v.AcrescentaOrcamento({.id = 7, .ordem = 1, .desconto = Valor("1,50"), .acrescimo = Valor("0,50")}, false);
    v.AcrescentaOrcamento({.id = 9, .ordem = 2, .desconto = Valor("2,00"), .codigoPet = "PET3"}, true);
    v.AplicaMesa(MesaEmPartes());
    v.Valores.Valor_Adicional_Comandas = Valor("0,95");
    v.Valores.Valor_Pago_Antecipado = Valor("5,00");
    v.Titulos = {{.Cod_controle = 55, .Valor = Valor("30,00"), .juros = Valor("1,20")}};
    v.Marcas.Pagamento_boleto = true;
    v.Valores.Vl_Contas_Receber = Valor("31,20");
    v.CNPJCredenciadora = "01.027.058/0001-91";
    v.Marcas.Origem_Promocao = v.Marcas.Controle_Desconto_Item = true;
    v.Valores.Valor_Tele_Entrega = Valor("7,00");
    v.Valores.Total_Desc = v.Valores.Desconto = Valor("3,00");
    v.Valores.Total_Servico = Valor("0,95");
    v.DefineCliente({.documento = "12345678909", .codigo = "2", .nome = "CLIENTE"});
    v.Senha = {.numero = "41", .infoCozinha = "SEM CEBOLA"};
  }

  shelltest::TempHome home;
  shelltest::ShellTestDatabase base;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
};

// Each way a sale ends and the next one opens.
struct Fim {
  const char* nome;
  bool comItens;
  std::function<void(TfrmPDV&, ui::ScriptedDialogs&)> encerra;
};

TEST_F(NovaVenda, EveryWayASaleEndsOpensTheNextWithoutItsQuotesTableReceivablesOrAcquirer) {
  const std::vector<Fim> fins = {
      {"Ctrl+R on an empty sale", false, [](TfrmPDV& f, ui::ScriptedDialogs&) { f.ReiniciaVenda(); }},
      {"F5 confirmed", true,
       [](TfrmPDV& f, ui::ScriptedDialogs& s) {
         s.answerConfirm(true);
         f.FormKeyDown(Qt::Key_F5, Qt::NoModifier);
       }},
      {"sale handed on after its payment", true, [](TfrmPDV& f, ui::ScriptedDialogs&) { f.ConcluiVenda(); }},
  };
  for (const Fim& fim : fins) {
    SCOPED_TRACE(fim.nome);
    auto f = entra();
    f->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
    const int primeira = f->Venda.NumeroPedido();
    ASSERT_GT(primeira, 0);
    if (fim.comItens) comItem(*f);
    encheVenda(*f);
    fim.encerra(*f, script);

    const sale::VendaAberta& v = f->Venda;
    ASSERT_TRUE(v.Aberta());
    ASSERT_NE(v.NumeroPedido(), primeira);
    EXPECT_TRUE(v.Orcamentos.numeros.empty());
    EXPECT_EQ(v.Orcamentos.codigo, "");
    EXPECT_EQ(v.Orcamentos.codigoPet, "");
    EXPECT_FALSE(v.Marcas.Origem_Orcamento || v.Marcas.Origem_Pet || v.Marcas.Origem_Promocao ||
                 v.Marcas.Controle_Desconto_Item);
    EXPECT_FALSE(v.Marcas.Fechar_Mesa || v.Marcas.Fechar_Mesa_Total || v.Marcas.Fechar_Mesa_Parcial);
    EXPECT_EQ(v.Mesa.codigo, "");
    EXPECT_EQ(v.Mesa.qtdImpressoes, 0);
    EXPECT_TRUE(v.Mesa.comanda.Vazia());
    EXPECT_FALSE(v.MesaDoDiario().has_value());
    EXPECT_TRUE(v.Titulos.empty());
    EXPECT_FALSE(v.Marcas.Pagamento_boleto);
    EXPECT_EQ(v.CNPJCredenciadora, "");
    EXPECT_EQ(v.Cliente().documento, "");
    EXPECT_EQ(f->EdtCPF->text(), "");
    // No amount of the last sale is charged, discounted or settled again.
    for (const Currency* c :
         {&v.Valores.DescontoPedido, &v.Valores.Taxa_Servico, &v.Valores.Valor_Adicional_Comandas,
          &v.Valores.Valor_Pago_Antecipado, &v.Valores.Vl_Contas_Receber, &v.Valores.Valor_Tele_Entrega,
          &v.Valores.Total_Desc, &v.Valores.Desconto, &v.Valores.Total_Servico})
      EXPECT_TRUE(c->IsZero()) << c->FormatBR();
    // The ticket goes on from the last one drawn; the note waits for the next ticket.
    EXPECT_EQ(v.Senha.numero, "41");
    EXPECT_EQ(v.Senha.infoCozinha, "SEM CEBOLA");
  }
}

// A table whose lines could not be rung leaves the sale whole: nothing of it is closed, charged or
// kept with the sale's journal.
TEST_F(NovaVenda, ATableLeftOutOfTheSaleLeavesNothingOfItBehind) {
  auto f = entra();
  f->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
  f->Venda.AplicaMesa(MesaEmPartes());
  f->Venda.Valores.Valor_Adicional_Comandas = Valor("0,95");
  f->Venda.Valores.Valor_Pago_Antecipado = Valor("5,00");
  ASSERT_TRUE(f->Venda.MesaDoDiario().has_value());
  EXPECT_EQ(f->Venda.MesaDoDiario()->codigoMesa, "12");  // kept as the operator's code, without the blanks
  f->Venda.SoltaMesa();
  EXPECT_FALSE(f->Venda.MesaDoDiario().has_value());
  EXPECT_TRUE(f->Venda.Mesa.comanda.Vazia());
  EXPECT_EQ(f->Venda.Mesa.qtdImpressoes, 0);
  EXPECT_TRUE(f->Venda.Valores.Valor_Adicional_Comandas.IsZero());
  EXPECT_TRUE(f->Venda.Valores.Valor_Pago_Antecipado.IsZero());
}

TEST_F(NovaVenda, ARestoredSaleFromAPetShopQuoteIsStillAPetShopSale) {
  const struct {
    const char* caso;
    sale::OrcamentoDaVenda orcamento;
    bool pet;
  } casos[] = {
      {"pet-shop quote naming a pet", {.id = 9, .ordem = 1, .codigoPet = "PET3", .pet = true}, true},
      {"pet-shop quote naming no pet", {.id = 9, .ordem = 1, .pet = true}, true},
      {"another quote", {.id = 9, .ordem = 1}, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(petAposRestaurar(c.orcamento), c.pet);
  }
}

TEST_F(NovaVenda, ARestoredSaleComesBackWithItsQuotesAndTable) {
  int pedido = 0;
  sale::VendaAberta* antes = nullptr;
  auto primeira = entra();
  primeira->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
  pedido = primeira->Venda.NumeroPedido();
  ASSERT_GT(pedido, 0);
  comItem(*primeira);
  // The quotes are kept with the sale before their lines are rung, the table in the ring's commit, as
  // the wiring does.
  const std::vector<sale::OrcamentoDaVenda> orcamentos = {
      {.id = 7, .ordem = 1, .desconto = Valor("1,50"), .acrescimo = Valor("0,50")},
      {.id = 9, .ordem = 2, .desconto = Valor("2,00"), .acrescimo = Valor("0,25"), .codigoPet = "PET3"},
  };
  for (const sale::OrcamentoDaVenda& o : orcamentos) {
    sale::GravaOrcamentoDaVenda(base.db(), pedido, o);
    primeira->Venda.AcrescentaOrcamento(o, !o.codigoPet.empty());
  }
  primeira->Venda.AplicaMesa(MesaEmPartes());
  primeira->GuardaMesaDaVenda();
  primeira->Venda.Mesa.codigo.clear();  // it served the ring only
  antes = &primeira->Venda;

  // The program stops with the sale open; the next start restores it.
  int recuperados = 0;
  auto segunda = entra({.OrcamentosRecuperados = [&](sale::VendaNaTela&) { ++recuperados; }});
  script.answerConfirm(true);
  ASSERT_TRUE(segunda->RecuperaVendaInterrompida());
  const sale::VendaAberta& depois = segunda->Venda;
  ASSERT_EQ(depois.NumeroPedido(), pedido);
  EXPECT_EQ(recuperados, 1);

  EXPECT_EQ(depois.Orcamentos.numeros, antes->Orcamentos.numeros);
  EXPECT_EQ(depois.Orcamentos.numeros, (std::vector<std::int32_t>{7, 9}));
  EXPECT_EQ(depois.Orcamentos.codigo, "9");  // the last one rung is the order's quote
  EXPECT_EQ(depois.Orcamentos.codigoPet, "PET3");
  EXPECT_TRUE(depois.Marcas.Origem_Orcamento);
  EXPECT_TRUE(depois.Marcas.Origem_Pet);
  EXPECT_EQ(depois.Valores.DescontoPedido, antes->Valores.DescontoPedido);
  EXPECT_EQ(depois.Valores.DescontoPedido, Valor("3,50"));
  EXPECT_EQ(depois.Valores.Taxa_Servico, Valor("0,75"));
  EXPECT_TRUE(depois.Marcas.Controle_Desconto_Item);  // the quotes' discount: no other discount at payment

  EXPECT_TRUE(depois.Marcas.Fechar_Mesa);
  EXPECT_FALSE(depois.Marcas.Fechar_Mesa_Total);
  EXPECT_TRUE(depois.Marcas.Fechar_Mesa_Parcial);
  EXPECT_EQ(depois.Mesa.qtdImpressoes, 3);
  EXPECT_EQ(depois.Mesa.comanda, antes->Mesa.comanda);
  EXPECT_EQ(depois.Mesa.codigo, "");
}

}  // namespace
}  // namespace nova_venda_test
