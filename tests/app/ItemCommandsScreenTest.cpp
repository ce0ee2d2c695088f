// The item commands on the sale screen offscreen, on the demo database: a product rung from the
// touch panel and one from the search form, [F6] with a supervisor, Ctrl+D on the selected line.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "app/LigacaoItens.h"
#include "config/ConfigIniFile.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "sale/search/TfrmLocalizarproduto.h"
#include "sale/touch/PainelTouch.h"

#include "shell/login/SupervisorAuthorisation.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace morvela;
using morvela::sale::TfrmPDV;

namespace {

// Drives the sale screen as an operator would, by typed codes, key presses and button clicks, and
// checks the sale's lines, its totals, the journal table and the grid. A test opens the form
// through abre, which attaches the item commands and starts an order, then rings products by
// barcode. Commands that open a modal window hold the test until it closes, so the answers are
// queued in the script before the key is pressed, in the order the windows will ask for them.
class ItemCommandsScreenTest : public ::testing::Test {
 protected:
  ItemCommandsScreenTest() { ui::resetTermination(); }
  ~ItemCommandsScreenTest() override {
    // The form goes first, so that anything its destruction leaves in the termination state is
    // cleared as well.
    form.reset();
    ui::resetTermination();
  }

  // Opens the screen up to a started order: form with its services, item commands, operator, then
  // [F1]. User 1 gets "S" and other users "N", which is why tests with user 2 queue a supervisor.
  // It has to return void, as ASSERT_GT needs.
  void abre(int usuario, const char* login) {
    servicos = app::ServicosDosItens();
    form = std::make_unique<morvela::testsupport::FormularioDeVenda>(base.db(), servicos);
    painel = &app::LigaComandosItens(*form, base.db());
    form->recebeOperador(shell::UsuarioLogado{usuario, login, usuario == 1 ? "S" : "N", usuario});
    form->NumeroSerieCertificado = "123";
    form->show();
    form->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
    ASSERT_GT(form->Venda.NumeroPedido(), 0);
  }
  void registra(const std::string& codigo) {
    QTest::keyClicks(form->EdtCodigo, QString::fromStdString(codigo));
    QTest::keyClick(form->EdtCodigo, Qt::Key_Return);
  }
  // Looks the barcode up by product code, so tests name products by code and hold no barcodes; the
  // product has to be in the demo data.
  std::string codbarras(int codigo) {
    db::Query q(base.db());
    q.SQL.Add("select CODBARRAS from PRODUTOS where CODIGO = :C");
    q.ParamByName("C").AsInteger(codigo);
    q.Open();
    return q.FieldByName("CODBARRAS").AsString();
  }
  // The supervisor logs in through the login form.
  void supervisor(const char* login, const char* senha) {
    // This runs when the next modal window opens, after supervisor has returned, so the pointers
    // must still be valid then; the callers pass string literals.
    script.onModal([login, senha](QDialog& d) {
      d.findChild<QLineEdit*>("Edt_Usuario")->setText(login);
      d.findChild<QLineEdit*>("Edt_Senha")->setText(senha);
      d.findChild<QPushButton*>("btn_Confirma")->click();
    });
  }

  shelltest::TempHome home;
  shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  sale::ServicosDaVenda servicos;  // what the form was made with
  std::unique_ptr<TfrmPDV> form;
  // Not owned; it is taken anew with each form that abre makes.
  sale::touch::PainelTouch* painel = nullptr;
};

TEST_F(ItemCommandsScreenTest, RingsOneProductFromTheTouchPanelAndOneFromTheSearch) {
  // Written before the form is opened, so that the panel finds it. The group colour is a name that
  // is no colour, and the group button must still appear and work.
  home.writeConfig(
      "[PainelTouch]\nUsa=1\n[PainelTouch_BotoesGrupo]\nCor=clInexistente\n"
      "[PainelTouch_BotoesProduto]\nCor=clYellow\nBotoesPorLinha=4\n");
  abre(1, "ADMIN");
  ASSERT_TRUE(servicos.CriaBotoesGrupo);
  form->VistaConfigIni()->CriaBotoesGrupo();
  QPushButton* grupo = painel->BotaoGrupo(2);  // MERCEARIA
  ASSERT_NE(grupo, nullptr);
  grupo->click();
  // Asked for after the click on its group, which is what brings up the product's button.
  QPushButton* botao = painel->BotaoProduto(26);
  ASSERT_NE(botao, nullptr);
  botao->click();
  ASSERT_EQ(form->QuantidadeItens(), 1);
  EXPECT_EQ(form->Cds_Itens.Linhas()[0].CODPRODUTO, 26);

  // [F2]: search "ARROZ 2KG", choose the first row with [F5].
  std::int32_t escolhido = 0;
  script.onModal([&](QDialog& d) {
    // A cast to a reference throws if another dialog opened, so the handler cannot go on with the
    // wrong window.
    auto& f = dynamic_cast<sale::search::TfrmLocalizarproduto&>(d);
    QTest::keyClicks(f.Edt_Pesquisa, "arroz 2kg");
    EXPECT_EQ(f.Edt_Pesquisa->text(), "ARROZ 2KG");
    QTest::keyClick(f.Edt_Pesquisa, Qt::Key_Return);
    ASSERT_FALSE(f.Resultado().Linhas().empty());
    escolhido = f.Resultado().Linhas()[0].CODIGO;
    QTest::keyClick(&f, Qt::Key_F5);
  });
  form->FormKeyDown(Qt::Key_F2, Qt::NoModifier);
  ASSERT_NE(escolhido, 0);
  ASSERT_EQ(form->QuantidadeItens(), 2);
  EXPECT_EQ(form->Cds_Itens.Linhas()[1].CODPRODUTO, escolhido);
  EXPECT_TRUE(form->EdtCodigo->text().isEmpty());

  // Esc closes the search without ringing anything.
  script.onModal([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  form->FormKeyDown(Qt::Key_F2, Qt::NoModifier);
  EXPECT_EQ(form->QuantidadeItens(), 2);
}

TEST_F(ItemCommandsScreenTest, CancelWithASupervisorAndDiscountOnTheSelectedLine) {
  abre(2, "CAIXA");
  for (int c : {1, 2, 3}) registra(codbarras(c));
  ASSERT_EQ(form->QuantidadeItens(), 3);
  // Kept from before the cancellation, to show that the total goes down with the line.
  const Currency total = form->Totvenda();

  // [F6] by an operator without permission 102: ADMIN authorises, line 2 leaves.
  supervisor("ADMIN", "ADMIN");
  script.answerInput(QString("2"));
  form->FormKeyDown(Qt::Key_F6, Qt::NoModifier);
  EXPECT_TRUE(script.sawMessage(QString::fromUtf8(shell::kMensagemOperadorNaoAutorizado)));
  ASSERT_EQ(form->QuantidadeItens(), 2);
  // The lines are numbered anew: of products 1, 2, 3 the second leaves, so product 3 moves from
  // sequence 3 to 2.
  EXPECT_EQ(form->Cds_Itens.Linhas()[1].SEQ, 2);
  EXPECT_EQ(form->Cds_Itens.Linhas()[1].CODPRODUTO, 3);
  EXPECT_LT(form->Totvenda(), total);
  EXPECT_EQ(form->LbQuant->text(), "2");

  // A line past the last one.
  script.clear();
  supervisor("ADMIN", "ADMIN");
  // Sequence 3 was good before the cancellation above; with two lines left it is one past the end.
  script.answerInput(QString("3"));
  form->FormKeyDown(Qt::Key_F6, Qt::NoModifier);
  EXPECT_TRUE(script.sawMessage(QString::fromUtf8("Sequência: 3 Inválida")));
  EXPECT_EQ(form->QuantidadeItens(), 2);

  // A supervisor's authorisation takes two characters: "002" names line 2 but is refused.
  script.clear();
  supervisor("ADMIN", "ADMIN");
  script.answerInput(QString("002"));
  form->FormKeyDown(Qt::Key_F6, Qt::NoModifier);
  EXPECT_TRUE(script.sawMessage(QString::fromUtf8("Sequência: 002 Inválida")));
  EXPECT_EQ(form->QuantidadeItens(), 2);

  // Ctrl+D with the grid switch: the selected line gets 10 %, and the journal has it.
  form->Entrada().controles.Chk_Habilita_Desc_Grade = true;
  form->DbItens->selectRow(0);
  script.clear();
  // Two windows are queued, in the order they open: the supervisor's login, then the discount.
  supervisor("ADMIN", "ADMIN");
  script.onModal([](QDialog& d) {
    auto* e = d.findChild<QLineEdit*>("Edt_Desconto");
    // Selects what the field already holds, so the typed 10 replaces it instead of being added to
    // it.
    e->selectAll();
    QTest::keyClicks(e, "10");
    QTest::keyClick(e, Qt::Key_Return);
  });
  form->FormKeyDown(Qt::Key_D, Qt::ControlModifier);
  const auto& l = form->Cds_Itens.Linhas()[0];
  // Ten per cent of the price, with exact halves going to the even cent: a price of 4,25 gives
  // 0,425 and so 0,42, not 0,43.
  EXPECT_EQ(l.DESCONTO, l.PRECO.Multiply(Currency::FromUnits(10)).DivideBy(100).RoundTo(2, Rounding::HalfEven));
  EXPECT_TRUE(form->Venda.Marcas.Controle_Desconto_Item);
  db::Query q(base.db());
  q.SQL.Add("select DESCONTO from VENDA_ABERTA_ITENS where NROPED = :N and ID_LINHA = :L");
  q.ParamByName("N").AsInteger(form->Venda.NumeroPedido());
  // The row is found by the line's own id, not by its sequence, which changes when a line is
  // cancelled.
  q.ParamByName("L").AsInt64(l.Id);
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("DESCONTO").AsCurrency(), l.DESCONTO);
  // The grid shows what the discounted line charges, in red; the line as rung up is in the tip.
  const QAbstractItemModel* grade = form->DbItens->model();
  const QModelIndex totalLinha = grade->index(0, 5), unitLinha = grade->index(0, 4);
  EXPECT_EQ(grade->data(totalLinha).toString().toStdString(), (l.TOTAL - l.DESCONTO).FormatBR(2));
  // With a quantity of 1 the line's discount is also the discount per unit, which the unit price
  // check below relies on.
  ASSERT_EQ(l.QUANTIDADE, Currency::FromUnits(1));
  EXPECT_EQ(grade->data(unitLinha).toString().toStdString(), (l.PRECO - l.DESCONTO).FormatBR(2));
  EXPECT_EQ(grade->data(totalLinha, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
  EXPECT_TRUE(
      grade->data(totalLinha, Qt::ToolTipRole).toString().contains(QString::fromStdString(l.TOTAL.FormatBR(2))));
  // The undiscounted line beside it keeps its values.
  const auto& outra = form->Cds_Itens.Linhas()[1];
  EXPECT_EQ(grade->data(grade->index(1, 5)).toString().toStdString(), outra.TOTAL.FormatBR(2));
  // An invalid value means the model names no colour, so the view uses its own.
  EXPECT_FALSE(grade->data(grade->index(1, 5), Qt::ForegroundRole).isValid());
}

TEST_F(ItemCommandsScreenTest, F4AsksForTheSalespersonFirstWhenEverySaleAsksForOne) {
  for (bool pede : {true, false}) {
    SCOPED_TRACE(pede ? "asked at every sale" : "not asked");
    abre(1, "ADMIN");
    form->Ajustes().Configuracoes.tabela.Chk_Solicita_Vendedor = pede;
    std::vector<std::string> chamadas;
    // Both signals write to one list, so the comparison checks their order as well as which of
    // them came.
    QObject::connect(&form->Comandos(), &sale::ComandosDaVenda::Vendedor, [&] { chamadas.push_back("vendedor"); });
    QObject::connect(&form->Comandos(), &sale::ComandosDaVenda::Pagamento, [&] { chamadas.push_back("pagamento"); });
    // Nothing rung: [F4] asks for no salesperson.
    form->FormKeyDown(Qt::Key_F4, Qt::NoModifier);
    EXPECT_EQ(chamadas, std::vector<std::string>{"pagamento"});
    chamadas.clear();
    registra(codbarras(26));
    ASSERT_EQ(form->QuantidadeItens(), 1);
    form->FormKeyDown(Qt::Key_F4, Qt::NoModifier);
    EXPECT_EQ(chamadas,
              pede ? (std::vector<std::string>{"vendedor", "pagamento"}) : std::vector<std::string>{"pagamento"});
    // Closed here, while chamadas, which the connected lambdas refer to, still exists. It also
    // leaves no old form alive in the next round, as the assignment in abre builds the new one
    // before destroying the old.
    form.reset();
  }
}

}  // namespace

// [F6] on the line of a receivables payment takes the receivables out of the sale (nothing of them is
// settled by it any more); on a product line they stay.
TEST_F(ItemCommandsScreenTest, CancellingTheReceivablesLineTakesTheReceivablesOut) {
  struct Caso {
    const char* nome;
    int seq;  // the line cancelled: 1 the product, 2 the receivables
    bool ficam;
  };
  for (const Caso& c : {Caso{"product line", 1, true}, Caso{"receivables line", 2, false}}) {
    SCOPED_TRACE(c.nome);
    abre(1, "ADMIN");
    registra(codbarras(1));
    sale::items::LinhaItem recebimento;
    recebimento.NROPED = form->Venda.NumeroPedido();
    recebimento.CODPRODUTO = 0;
    recebimento.DESCRICAO = "RECEBIMENTO";
    recebimento.QUANTIDADE = Currency::FromUnits(1);
    // The line charges the title and its interest together: 30,00 + 1,20 = 31,20, the same sum set
    // in Vl_Contas_Receber below.
    recebimento.PRECO = recebimento.TOTAL = recebimento.VALOR_TOTAL = Currency::ParseBR("31,20");
    form->Cds_Itens.Acrescenta(recebimento);
    ASSERT_EQ(form->QuantidadeItens(), 2);
    form->Venda.Titulos = {
        {.Cod_controle = 55, .Valor = Currency::ParseBR("30,00"), .juros = Currency::ParseBR("1,20")}};
    form->Venda.Marcas.Pagamento_boleto = true;
    form->Venda.Valores.Vl_Contas_Receber = Currency::ParseBR("31,20");

    // The operator is user 1, so no supervisor is queued and the sequence is the one answer
    // needed.
    script.answerInput(QString::number(c.seq));
    form->FormKeyDown(Qt::Key_F6, Qt::NoModifier);
    ASSERT_EQ(form->QuantidadeItens(), 1);
    // The mark, the titles and the amount are checked together: they stay or go as one, so no
    // receivable is left half in the sale.
    EXPECT_EQ(form->Venda.Marcas.Pagamento_boleto, c.ficam);
    EXPECT_EQ(form->Venda.Titulos.size(), c.ficam ? 1u : 0u);
    EXPECT_EQ(form->Venda.Valores.Vl_Contas_Receber, c.ficam ? Currency::ParseBR("31,20") : Currency());
    script.clear();
  }
}
