#include <algorithm>
#include "PagamentoTeste.h"
#include "ShellTestDatabase.h"
#include "tests/platform/ui/ColaTexto.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/OlhaNaMensagem.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

#include "db/demo/DemoData.h"
#include "payment/screen/DialogosTEF.h"
#include "payment/screen/TFRM_Entra_Vale_Troca.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/completion/BaixaFinanceiro.h"
#include "sale/completion/ReescritaItens.h"
#include "sale/lifecycle/PedidosVenda.h"
#include "shell/login/SupervisorAuthorisation.h"
#include "tef-double/TefDouble.h"
#include "tests/support/CortaConexoes.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

using namespace morvela;
using namespace morvela::payment;

namespace {

const QString kRecusado = QString::fromUtf8(shell::kMensagemOperadorNaoAutorizado);

using namespace morvela::payment::teste;

class TelaPagamento : public ::testing::Test {
 public:
  TelaPagamento() {
    InstalaTratador([this](const QString& t) { falhasDaVenda << t; });
  }
  ~TelaPagamento() override { InstalaTratador({}); }

  void exec(const std::string& sql) {
    db::Query q(base.db());
    q.SQL.Add(sql);
    q.ExecSQL();
  }
  long conta(const std::string& sql) {
    db::Query q(base.db());
    q.SQL.Add("select count(*) as N from " + sql);
    q.Open();
    return static_cast<long>(q.FieldByName("N").AsInt64());
  }

  // The sale the screen is opened from: the order opened and its lines rung as item entry rings them (product 1,
  // 2, ... at the typed prices) and its rows written by the completion as [F4] writes them before the screen opens.
  int vendaComItens(std::initializer_list<std::pair<int, const char*>> itens) {
    sale::VendaAberta aberta(base.db());
    const int numero = testsupport::detalhe::AbreVenda(aberta, "2", "001", db::AgoraLocal());
    sale::items::ProdutosDb produtos(base.db());
    int codigo = 0;
    for (const auto& [qtd, preco] : itens)
      aberta.Itens.Acrescenta(
          testsupport::detalhe::LinhaComoAEntrada(produtos, numero, ++codigo, std::to_string(qtd), preco, "0", true));
    sale::completion::VendaParaConcluir v;
    v.numeroPedido = numero;
    v.linhas = aberta.Itens.Linhas();
    v.codOperador = "2";
    v.pdv = "001";
    v.nomeComputador = "CAIXA01";
    sale::completion::PreparaItensParaPagamento(base.db(), sale::completion::LeConfiguracaoConclusao(base.db()), v,
                                                [] { return sale::items::ResultadoPromocao{}; }, {});
    return numero;
  }
  // The cash, title and settlement rows an earlier attempt at paying order `numero` left (no completion writes
  // them outside its own unit of work): planted, as what the screen's exit must take away.
  int comLancamentosAnteriores(int numero) {
    const std::string n = std::to_string(numero);
    exec("insert into CAIXA (DATA_MOV, COD_OPERADOR, VALOR, TIPO, COD_PEDIDO) values (current_date, 2, 1, 'C', " + n +
         ")");
    // The title's own key above the demo's titles.
    exec("insert into TITULOS (COD_CONTROLE, NROPED, CODCLIENTE, VALOR) values (" + std::to_string(100000 + numero) +
         ", " + n + ", 1, 1)");
    exec("insert into BAIXAS (COD_CONTROLE, VL_LANCADO) values (" + std::to_string(100000 + numero) + ", 1)");
    base.db().CommitRetaining();
    return numero;
  }

  long lancamentos(int pedido) {
    const std::string n = std::to_string(pedido);
    return conta("caixa where cod_pedido = " + n) + conta("titulos where nroped = " + n) +
           conta("baixas where cod_controle = " + std::to_string(100000 + pedido));
  }

  // What the sale completion does before showing the screen.
  void abre(int pedido, const char* operador = "2", ServicosPagamento servicos = {}) {
    db::Query q(base.db());
    q.SQL.Add("select sum(cast(QUANTIDADE * PRECO as numeric(18,2))) as TOTAL from ITENS where NROPED = :P");
    q.ParamByName("P").AsInteger(pedido);
    q.Open();
    tela = std::make_unique<TFrmFormaPagamento_API>(base.db(), std::move(servicos));
    tela->Dados.NumeroPedido = pedido;
    tela->Dados.Vl_Total_Produtos = q.FieldByName("TOTAL").AsCurrency();
    tela->Dados.SaldoPagar = tela->Dados.Vl_Total_Produtos;
    tela->Dados.CodigoUsuario = operador;
  }

  void tecla(int k) { QTest::keyClick(tela->DBG_Forma, static_cast<Qt::Key>(k)); }
  void digita(int linha, const char* valor) {
    tela->DBG_Forma->setCurrentCell(linha, 1);
    QTest::keyClicks(tela->DBG_Forma, valor);
    tecla(Qt::Key_Return);
  }
  QString texto(QLineEdit* e) const { return e->text(); }

  // The supervisor types a login into the login dialog.
  void supervisor(const QString& usuario, const QString& senha) {
    script.onModal([=](QDialog& f) {
      QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), usuario);
      QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), senha);
      f.findChild<QPushButton*>("btn_Confirma")->click();
      if (f.isVisible()) f.findChild<QPushButton*>("btn_Cancela")->click();
    });
  }
  void vale(const QString& numero, bool cancelaDepois = false) {
    script.onModal([=](QDialog& f) {
      auto& d = static_cast<TFRM_Entra_Vale_Troca&>(f);
      d.Edit1->clear();
      QTest::keyClicks(d.Edit1, numero);
      QTest::keyClick(d.Edit1, Qt::Key_Return);
      if (cancelaDepois && d.isVisible()) QTest::keyClick(d.Edit1, Qt::Key_Escape);
    });
  }

  QString diario() const {
    QDir pasta(QString::fromStdString((home.path() / "LOG ZELMOR").string()));
    QString tudo;
    for (const QString& n : pasta.entryList(QDir::Files)) {
      QFile f(pasta.filePath(n));
      f.open(QIODevice::ReadOnly);
      tudo += QString::fromUtf8(f.readAll());
    }
    return tudo;
  }

  shelltest::TempHome home;
  shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  std::unique_ptr<TFrmFormaPagamento_API> tela;
  QStringList falhasDaVenda;
};

TEST_F(TelaPagamento, PagaEmDinheiroComTrocoEFinalizaAVenda) {
  const int pedido = vendaComItens({{2, "12,50"}, {1, "4,75"}});
  abre(pedido);
  QString troco, saldo;
  script.onModal([&](QDialog&) {
    EXPECT_EQ(tela->DBG_Forma->rowCount(), 7);
    EXPECT_EQ(tela->DBG_Forma->item(Dinheiro, 0)->text(), "Dinheiro");
    EXPECT_EQ(texto(tela->Edt_Saldo_Pagar), "29,75");
    digita(Dinheiro, "50");
    troco = texto(tela->Edt_troco);
    saldo = texto(tela->Edt_Saldo_Pagar);
    tecla(Qt::Key_F4);
  });
  EXPECT_EQ(tela->showModal(), QDialog::Accepted);
  EXPECT_EQ(troco, "20,25");
  EXPECT_EQ(saldo, "0,00");
  EXPECT_TRUE(tela->Finaliza_venda());
  EXPECT_EQ(tela->Pagamento().Vl_troco, Currency::ParseBR("20,25"));
  EXPECT_EQ(tela->Pagamento().Formas()[Dinheiro].VALOR, Currency::ParseBR("50"));
  EXPECT_FALSE(tela->TemTratadorErros());
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  const QString log = diario();
  EXPECT_TRUE(log.contains("2020 - Digitação Valor no FormaPagamento_API - Valor R$:50,00 Espécie: Dinheiro"));
  EXPECT_TRUE(
      log.contains("1118 - Finalização do Pagamento no FormaPagamento_API - Pedido: " + QString::number(pedido)));
}

// The cashier reaches every kind with the arrows alone: [Down] and [Up] move the current row one kind at a time
// (the focus stays on the grid, the only control that takes it), no further than the first and the last kind, and
// the amount typed goes into the kind reached.
TEST_F(TelaPagamento, CadaFormaAlcancadaPelasSetas) {
  abre(vendaComItens({{1, "30"}}));
  std::vector<int> linhas;
  bool focoNaGrade = true;
  script.onModal([&](QDialog&) {
    auto passo = [&](int k) {
      tecla(k);
      focoNaGrade = focoNaGrade && tela->DBG_Forma->hasFocus();
      EXPECT_EQ(tela->DBG_Forma->currentRow(), static_cast<int>(tela->Pagamento().LinhaAtual()));
      linhas.push_back(tela->DBG_Forma->currentRow());
    };
    for (int i = 0; i < 7; ++i) passo(Qt::Key_Down);  // the last press stands on the last kind
    for (int i = 0; i < 7; ++i) passo(Qt::Key_Up);
    for (int i = 0; i < Dinheiro; ++i) passo(Qt::Key_Down);
    QTest::keyClicks(tela->DBG_Forma, "50");
    tecla(Qt::Key_Return);
    tecla(Qt::Key_F4);
  });
  tela->showModal();
  EXPECT_TRUE(focoNaGrade);
  const std::vector<int> esperadas{1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 0, 0, 1, 2, 3, 4, 5, 6};
  EXPECT_EQ(linhas, esperadas);
  EXPECT_TRUE(tela->Finaliza_venda());
  EXPECT_EQ(tela->Pagamento().Formas()[Dinheiro].VALOR, C("50"));
  EXPECT_EQ(tela->Pagamento().Vl_troco, C("20"));
  for (int r = 0; r < Dinheiro; ++r) EXPECT_TRUE(tela->Pagamento().Formas()[r].VALOR.IsZero()) << r;
}

// Passes every call to the scripted dialogs, and lets the test look at the screen as each box comes.
using testsupport::OlhaNaMensagem;

// The cashier reaches "Dinheiro" with the arrows, types the amount and presses [F4] without Enter: the amount
// is the cash row's, so the sale is paid with its change.
TEST_F(TelaPagamento, ValorDigitadoSemEnterEntraNoF4) {
  abre(vendaComItens({{1, "8,60"}}));
  script.onModal([&](QDialog&) {
    for (int i = 0; i < Dinheiro; ++i) tecla(Qt::Key_Down);
    QTest::keyClicks(tela->DBG_Forma, "10");
    tecla(Qt::Key_F4);
    if (tela->isVisible()) tecla(Qt::Key_F1);
  });
  EXPECT_EQ(tela->showModal(), QDialog::Accepted);
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_TRUE(tela->Finaliza_venda());
  EXPECT_EQ(tela->Pagamento().Formas()[Dinheiro].VALOR, C("10"));
  EXPECT_EQ(tela->Pagamento().Vl_troco, C("1,40"));
  for (int r = 0; r < Dinheiro; ++r) EXPECT_TRUE(tela->Pagamento().Formas()[r].VALOR.IsZero()) << r;
}

// [F4] refused for a balance left: the amount typed stays in the row it was typed in (the box comes over it), the
// grid goes to the first kind (the cashback row), and what is typed there afterwards lands nowhere: only [F12]
// fills that row.
TEST_F(TelaPagamento, F4RecusadoNaoLevaODigitadoParaOutraForma) {
  abre(vendaComItens({{1, "8,60"}}));
  QString dinheiro, saldo, cashback, pago;
  int linha = -1;
  OlhaNaMensagem olha(script, [&] {
    linha = tela->DBG_Forma->currentRow();
    dinheiro = tela->DBG_Forma->item(Dinheiro, 1)->text();
    saldo = texto(tela->Edt_Saldo_Pagar);
  });
  ui::ScopedDialogs vendoAMensagem{olha};
  script.onModal([&](QDialog&) {
    for (int i = 0; i < Dinheiro; ++i) tecla(Qt::Key_Down);
    QTest::keyClicks(tela->DBG_Forma, "5");
    tecla(Qt::Key_F4);
    QTest::keyClicks(tela->DBG_Forma, "10");
    tecla(Qt::Key_Return);
    cashback = tela->DBG_Forma->item(Cashback, 1)->text();
    pago = texto(tela->Edt_valor_pago);
    tecla(Qt::Key_F1);
  });
  tela->showModal();
  EXPECT_EQ(script.messages(), QStringList{"Valor pago esta menor do que o valor a pagar. Favor conferir!"});
  EXPECT_EQ(linha, Cashback);
  EXPECT_EQ(dinheiro, "5,00");
  EXPECT_EQ(saldo, "3,60");
  EXPECT_EQ(cashback, "0,00");
  EXPECT_EQ(pago, "5,00");
  EXPECT_FALSE(tela->Finaliza_venda());
}

// Every caption of the screen shows whole on a 1024 x 768 and on a 1366 x 768 display: the kinds' names (the demo's
// longest is "Prog.de Fidelidade, Cashback, Crédito Virtual"), on two lines where the narrow display needs it and
// on one line on the wide one, the largest amount in the grid and in the totals, the buttons and the labels; and the
// screen fits each display, so the balance and the change are on it.
TEST_F(TelaPagamento, CadaLegendaApareceInteira) {
  abre(vendaComItens({{1, "9,90"}}));
  struct Tela {
    int largura;
    bool nomesNumaLinha;
    QStringList cortadas;
    QSize tamanho;
  } telas[] = {{1024, false, {}, {}}, {1366, true, {}, {}}};
  script.onModal([&](QDialog& f) {
    QTableWidget& g = *tela->DBG_Forma;
    const QFontMetrics m(g.font());
    const int margem = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    const int bordas = f.frameGeometry().width() - f.width();
    for (Tela& t : telas) {
      f.resize(t.largura - bordas, f.height());
      f.layout()->activate();
      QApplication::processEvents();
      auto cabe = [&](int linha, int coluna, const QString& texto, bool numaLinha) {
        const QRect r = g.visualItemRect(g.item(linha, coluna)).adjusted(margem, 0, -margem, 0);
        const QRect precisa = m.boundingRect(QRect(0, 0, r.width(), 10000), Qt::TextWordWrap, texto);
        const bool inteiro = numaLinha ? m.horizontalAdvance(texto) <= r.width() && m.height() <= r.height()
                                       : precisa.width() <= r.width() && precisa.height() <= r.height();
        if (!inteiro) t.cortadas << texto + " (" + QString::number(r.width()) + ")";
      };
      EXPECT_EQ(g.rowCount(), 7);
      for (int r = 0; r < g.rowCount(); ++r) {
        cabe(r, 0, g.item(r, 0)->text(), t.nomesNumaLinha);
        cabe(r, 1, "999.999,99", true);
      }
      if (g.viewport()->width() < g.columnWidth(0) + g.columnWidth(1)) t.cortadas << "DBG_Forma";
      for (QWidget* w : f.findChildren<QWidget*>()) {
        const bool legenda = qobject_cast<QPushButton*>(w) || qobject_cast<QLabel*>(w);
        if (legenda && w->isVisible() && w->width() < w->minimumSizeHint().width()) t.cortadas << w->objectName();
        // The totals' edits hold the largest amount.
        auto* valor = qobject_cast<QLineEdit*>(w);
        if (valor && valor->isVisible() &&
            valor->width() < QFontMetrics(valor->font()).horizontalAdvance("999.999,99") + 12)
          t.cortadas << valor->objectName() + " (" + QString::number(valor->width()) + ")";
      }
      t.tamanho = f.frameGeometry().size();
    }
    tecla(Qt::Key_F1);
  });
  tela->showModal();
  for (const Tela& t : telas) {
    EXPECT_TRUE(t.cortadas.isEmpty()) << t.largura << ": " << t.cortadas.join(" | ").toStdString();
    EXPECT_LE(t.tamanho.width(), t.largura);
    EXPECT_LE(t.tamanho.height(), 768);
  }
}

TEST_F(TelaPagamento, TratadorDevolvidoPorCadaCaminho) {
  struct Caminho {
    const char* nome;
    std::function<void(TelaPagamento&)> fecha;
    bool mostra;
  } caminhos[] = {
      {"F4",
       [](TelaPagamento& t) {
         t.digita(Dinheiro, "100");
         t.tecla(Qt::Key_F4);
       },
       true},
      {"F8", [](TelaPagamento& t) { t.tecla(Qt::Key_F8); }, true},
      {"F1", [](TelaPagamento& t) { t.tecla(Qt::Key_F1); }, true},
      // The close box does what [Esc] does: nothing on a terminal without TEF, so the screen is left by [F1].
      {"botao fechar",
       [](TelaPagamento& t) {
         t.tela->close();
         EXPECT_TRUE(t.tela->isVisible());
         t.tecla(Qt::Key_F1);
       },
       true},
      {"nunca mostrada", [](TelaPagamento&) {}, false},
  };
  for (auto& c : caminhos) {
    falhasDaVenda.clear();
    abre(vendaComItens({{1, "10"}}));
    TrataFalhaNaoCapturada("durante");
    EXPECT_TRUE(falhasDaVenda.isEmpty()) << c.nome;  // the screen handles it while it exists
    if (c.mostra) {
      script.onModal([&](QDialog&) { c.fecha(*this); });
      tela->showModal();
      EXPECT_FALSE(tela->isVisible()) << c.nome;
    }
    if (!c.mostra) tela.reset();
    TrataFalhaNaoCapturada("depois");
    EXPECT_EQ(falhasDaVenda, QStringList{"depois"}) << c.nome;
    tela.reset();
  }
  EXPECT_TRUE(diario().contains("Erro PDV 9500 - Forma de Pagamento API - Falha não tratada: durante"));
}

TEST_F(TelaPagamento, SairSemPagarApagaCaixaTitulosEBaixas) {
  const int outro = comLancamentosAnteriores(vendaComItens({{1, "3"}}));
  const int pedido = comLancamentosAnteriores(vendaComItens({{1, "10"}}));
  abre(pedido);
  script.onModal([&](QDialog&) {
    digita(Dinheiro, "4");
    tecla(Qt::Key_F1);
  });
  EXPECT_EQ(tela->showModal(), QDialog::Rejected);
  EXPECT_FALSE(tela->Finaliza_venda());
  EXPECT_EQ(lancamentos(pedido), 0);
  EXPECT_EQ(lancamentos(outro), 3);
}

// A lost connection on the screen, met by any of its actions that reaches the database: [F4] and [F8] (the payment
// stored in one unit of work), [F1] (the order's rows deleted), [F5], [F6], [F9] and [F10] (the operator's permission
// read), [F7] and [F11] (the voucher looked up in its dialog), [F12] (the customer's cashback read) and the discount
// panel's Enter (the completion's check of the table's advance, asked before a discount is taken). Each shows no
// box, goes through no general handler ("Erro PDV 9500"), closes the screen unpaid and hands the loss to the opener,
// which throws it on to the sale form's connection-lost notice; nothing of the sale was stored.
TEST_F(TelaPagamento, ConexaoPerdidaFechaATelaSemPagarEPassaAoAvisoDaVenda) {
  struct Caso {
    int tecla;
    Botao botao;
    const char* nome;
    std::function<void(shelltest::ShellTestDatabase&, TFrmFormaPagamento_API&)> prepara;
    const char* vale;  // the number typed in the voucher dialog the key opens
    // The key opens the discount panel while the connection stands; then a discount is typed in it and taken.
    bool noPainel = false;
  };
  const auto nada = [](shelltest::ShellTestDatabase&, TFrmFormaPagamento_API&) {};
  const Caso casos[] = {
      {Qt::Key_F4, Botao::F4, "[F4]", nada, nullptr},
      {Qt::Key_F1, Botao::F1, "[F1]", nada, nullptr},
      {Qt::Key_F8, Botao::F8, "[F8]", nada, nullptr},
      {Qt::Key_F5, Botao::F5, "[F5]", [](auto&, auto& t) { t.Dados.HabilitaDescontos = true; }, nullptr},
      {Qt::Key_F6, Botao::F6, "[F6]", [](auto&, auto& t) { t.Dados.HabilitaDescontos = true; }, nullptr},
      {Qt::Key_F9, Botao::F9, "[F9]", [](auto&, auto& t) { t.Dados.HabilitaCancelaServico = true; }, nullptr},
      {Qt::Key_F10, Botao::F10, "[F10]", [](auto&, auto& t) { t.Dados.HabilitaAlteraServico = true; }, nullptr},
      {Qt::Key_F7, Botao::F7, "[F7]", nada, "5"},
      {Qt::Key_F11, Botao::F11, "[F11]", nada, "1001"},
      {Qt::Key_F12, Botao::F12, "[F12]",
       [](shelltest::ShellTestDatabase& banco, TFrmFormaPagamento_API& t) {
         db::Query q(banco.db());
         q.SQL.Add("update TBCONFIGURACOES set USA_CASHBACK = 'S'");
         q.ExecSQL();
         banco.db().CommitRetaining();
         t.Dados.Cliente.codigo = std::to_string(demo::kClienteMaria);
       },
       nullptr},
      {Qt::Key_F6, Botao::F6, "Enter no painel de desconto",
       [](shelltest::ShellTestDatabase& banco, TFrmFormaPagamento_API& t) {
         t.Dados.HabilitaDescontos = true;
         t.Dados.CodigoUsuario = "1";  // who may give a discount
         // The sale closes table 12 whole: a discount is refused when the table's advance changed meanwhile.
         t.Dados.Conta.Recusa = [&banco](Currency, Currency) {
           sale::completion::DadosComanda mesa;
           sale::LinhaMesa l;
           l.Num_Mesa = 12;
           l.Id_Mesa = 1;
           l.FECHAMENTO = "T";
           mesa.linhas = {l};
           sale::completion::ConfereAdiantamentoDaComanda(banco.db(), mesa);
           return std::string();
         };
       },
       nullptr, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    shelltest::ShellTestDatabase outra{shelltest::ShellTestDatabase::Content::Demo};
    const int pedido = [&] {
      db::Query g(outra.db());
      g.SQL.Add("select gen_id(codigo_gen, 1) as N from rdb$database");
      g.Open();
      return static_cast<int>(g.FieldByName("N").AsInt64());
    }();
    db::Query id(outra.db());
    id.SQL.Add("select CURRENT_CONNECTION from RDB$DATABASE");
    id.Open();
    const std::int64_t conexao = id.Fields(0).AsInt64();
    id.Close();
    ServicosPagamento servicos;
    bool gravou = false;
    servicos.GravaPagamento = [&](TFrmFormaPagamento_API&) {
      db::Query q(outra.db());
      q.SQL.Add(
          "insert into CAIXA (DATA_MOV, COD_OPERADOR, VALOR, TIPO, COD_PEDIDO) values (current_date, 2, 10, "
          "'C', " +
          std::to_string(pedido) + ")");
      q.ExecSQL();
      gravou = true;
    };
    TFrmFormaPagamento_API t(outra.db(), std::move(servicos));
    t.Dados.NumeroPedido = pedido;
    t.Dados.Vl_Total_Produtos = t.Dados.SaldoPagar = Currency::FromUnits(10);
    t.Dados.CodigoUsuario = "2";
    c.prepara(outra, t);
    const qsizetype antes = diario().size();
    bool habilitado = false;
    script.onModal([&](QDialog&) {
      t.DBG_Forma->setCurrentCell(Dinheiro, 1);
      QTest::keyClicks(t.DBG_Forma, "10");
      QTest::keyClick(t.DBG_Forma, Qt::Key_Return);
      if (c.noPainel) QTest::keyClick(t.DBG_Forma, static_cast<Qt::Key>(c.tecla));
      morvela::testsupport::CortaAConexao(outra.params(), conexao);
      if (c.noPainel) {
        habilitado = t.P_Desconto_Real->isVisible();
        QTest::keyClicks(t.Edt_desconto_real, "1");
        QTest::keyClick(t.Edt_desconto_real, Qt::Key_Return);
        return;
      }
      habilitado = t.Pagamento().TeclaPermitida(c.botao);
      QTest::keyClick(t.DBG_Forma, static_cast<Qt::Key>(c.tecla));
    });
    if (c.vale) vale(c.vale);
    EXPECT_EQ(t.showModal(), QDialog::Rejected);
    EXPECT_TRUE(habilitado) << "the key acts";
    EXPECT_TRUE(script.scriptUsed());
    EXPECT_FALSE(t.Finaliza_venda());
    EXPECT_FALSE(gravou);
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
    const QString registro = diario().mid(antes);
    EXPECT_FALSE(registro.contains("Erro PDV 9500")) << registro.toStdString();
    EXPECT_TRUE(registro.contains(QString::fromUtf8("Erro PDV 20724 - Forma de Pagamento API - conexão com o banco de "
                                                    "dados perdida - Pedido: ") +
                                  QString::number(pedido)))
        << registro.toStdString();
    bool perdida = false;
    try {
      t.LevantaConexaoPerdida();
    } catch (const db::DatabaseError& e) {
      perdida = e.IsConnectionLost();
    }
    EXPECT_TRUE(perdida);
    script.clear();
    // The engine ends the killed attachment on a thread of its own: gone before the database is.
    outra.db().Disconnect();
    db::Database admin;
    admin.Connect(outra.params());
    for (int i = 0; i < 3000; ++i) {
      admin.Commit();
      db::Query q(admin);
      q.SQL.Add("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID = " + std::to_string(conexao));
      q.Open();
      if (q.Fields(0).AsInteger() == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Nothing of the sale stored.
    db::Query q(admin);
    q.SQL.Add("select count(*) from CAIXA where COD_PEDIDO = " + std::to_string(pedido));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 0);
    q.Close();
    admin.Disconnect();
  }
}

TEST_F(TelaPagamento, F1FechaOPainelDeDescontoAntesDeSair) {
  abre(vendaComItens({{1, "10"}}), "1");
  bool painelAberto = false, aindaAberta = false;
  script.onModal([&](QDialog& f) {
    tecla(Qt::Key_F6);
    painelAberto = tela->P_Desconto_Real->isVisible();
    tecla(Qt::Key_F1);
    aindaAberta = f.isVisible() && !tela->P_Desconto_Real->isVisible();
    tecla(Qt::Key_F1);
  });
  tela->showModal();
  EXPECT_TRUE(painelAberto);
  EXPECT_TRUE(aindaAberta);
  EXPECT_FALSE(tela->isVisible());
}

// The order discount's edits take only what their keys take, however the text comes in: a refused text leaves the
// edit and the discount the screen holds as they were; an accepted one goes into both.
TEST_F(TelaPagamento, DescontoRecusaOCaractereRecusadoPorQualquerEstrada) {
  abre(vendaComItens({{1, "10"}}), "1");
  struct Caso {
    Qt::Key painel;
    const char* antes;
    const char* entra;
    const char* depois;  // nullptr: refused
  } const casos[] = {
      {Qt::Key_F5, "1", "2", "12"},      {Qt::Key_F5, "1", "2a", nullptr}, {Qt::Key_F5, "1", ",5", nullptr},
      {Qt::Key_F5, "1", "-", nullptr},   {Qt::Key_F6, "1,5", "0", "1,50"}, {Qt::Key_F6, "1", ",25", "1,25"},
      {Qt::Key_F6, "1,5", "x", nullptr}, {Qt::Key_F6, "1", ".5", nullptr}, {Qt::Key_F6, "1", "5 ", nullptr},
  };
  std::vector<std::string> falhas;
  bool percorrido = false;
  script.onModal([&](QDialog&) {
    for (const Caso& c : casos) {
      const bool percentual = c.painel == Qt::Key_F5;
      tecla(c.painel);
      QLineEdit* e = percentual ? tela->Edt_desconto : tela->Edt_desconto_real;
      auto doModelo = [&] {
        return percentual ? tela->Pagamento().Edt_desconto() : tela->Pagamento().Edt_desconto_real();
      };
      for (const auto estrada : uitest::kEstradas) {
        e->selectAll();
        QTest::keyClicks(e, c.antes);
        uitest::ColaTexto(*e, estrada, QString::fromUtf8(c.entra));
        const std::string esperado = c.depois ? c.depois : c.antes;
        if (e->text().toStdString() != esperado || doModelo() != esperado)
          falhas.push_back(std::string(c.antes) + " + " + c.entra + " by " + uitest::NomeDaEstrada(estrada) +
                           ": edit " + e->text().toStdString() + ", screen " + doModelo());
      }
      tecla(Qt::Key_F1);  // closes the panel
    }
    percorrido = true;
    tecla(Qt::Key_F1);
  });
  tela->showModal();
  EXPECT_TRUE(percorrido);
  EXPECT_TRUE(falhas.empty()) << ::testing::PrintToString(falhas);
}

TEST_F(TelaPagamento, DescontoPedePermissaoOuSupervisor) {
  struct Caso {
    const char* nome;
    const char* operador;
    std::function<void(TelaPagamento&)> supervisor;
    int recusas;
    bool abre;
  } casos[] = {
      {"operador com 108", "1", {}, 0, true},
      {"supervisor com 108", "2", [](TelaPagamento& t) { t.supervisor("ADMIN", "ADMIN"); }, 1, true},
      {"supervisor sem 108", "2", [](TelaPagamento& t) { t.supervisor("CAIXA", "1234"); }, 2, false},
      {"login cancelado", "2", [](TelaPagamento& t) { t.supervisor("", ""); }, 2, false},
  };
  for (auto& c : casos) {
    script.clear();
    abre(vendaComItens({{1, "2,50"}}), c.operador);
    bool aberto = false;
    script.onModal([&](QDialog&) {
      tecla(Qt::Key_F5);
      aberto = tela->P_Desconto->isVisible();
      if (aberto) {
        tela->Edt_desconto->clear();
        QTest::keyClicks(tela->Edt_desconto, "5");
        QTest::keyClick(tela->Edt_desconto, Qt::Key_Return);
      }
      tecla(Qt::Key_F1);
    });
    if (c.supervisor) c.supervisor(*this);
    tela->showModal();
    EXPECT_EQ(aberto, c.abre) << c.nome;
    EXPECT_EQ(script.messages().count(kRecusado), c.recusas) << c.nome;
    if (c.abre)
      EXPECT_EQ(tela->Pagamento().Vl_desc_Percentual, Currency::ParseBR("0,12")) << c.nome;
    else
      EXPECT_TRUE(tela->Pagamento().Vl_desc_Percentual.IsZero()) << c.nome;
    tela.reset();
  }
}

TEST_F(TelaPagamento, TeclaDeBotaoDesabilitadoNadaFaz) {
  abre(vendaComItens({{1, "10"}}));
  bool continuaAberta = false;
  script.onModal([&](QDialog& f) {
    ASSERT_FALSE(tela->BotaoDe(Botao::F3)->isEnabled());
    ASSERT_FALSE(tela->BotaoDe(Botao::F2)->isEnabled());  // no TEF on the demo terminal
    tecla(Qt::Key_F3);
    tecla(Qt::Key_F2);
    // While a card operation runs not even [F1] leaves.
    tela->Pagamento().CartaoEmOperacao = true;
    tecla(Qt::Key_F1);
    tela->close();
    continuaAberta = f.isVisible();
    tela->Pagamento().CartaoEmOperacao = false;
    tecla(Qt::Key_F1);
  });
  tela->showModal();
  EXPECT_TRUE(continuaAberta);
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_FALSE(diario().contains("Pressionado Parcelamento"));
}

TEST_F(TelaPagamento, ValePresenteValidoEhMarcadoUsadoAoFinalizar) {
  const int pedido = vendaComItens({{2, "30"}, {1, "20"}});
  abre(pedido);
  QString saldo;
  script.onModal([&](QDialog&) {
    tecla(Qt::Key_F11);
    saldo = texto(tela->Edt_Saldo_Pagar);
    tecla(Qt::Key_F8);
  });
  vale("1001");
  tela->showModal();
  EXPECT_EQ(saldo, "30,00");
  EXPECT_TRUE(tela->Finaliza_venda());
  EXPECT_EQ(tela->Pagamento().Formas()[Dinheiro].VALOR, Currency::ParseBR("30"));
  EXPECT_EQ(
      conta("vale_presente where id_vale_presente = '1001' and vale_recebido = 'S' and data_saida = current_date"), 1);
}

TEST_F(TelaPagamento, ValeRecusadoNaoDeduzNada) {
  struct Caso {
    const char* numero;
    const char* mensagem;
  } casos[] = {
      {"1003", "Este ValePresente já foi Registrado no Sistema - Favor Verificar e entrar com um Vale Presente Válido"},
      {"77", "Vale Presente não Encontrado"},
      {"0", "Atenção - Nenhum Vale Presente Informado"},
  };
  for (const auto& c : casos) {
    script.clear();
    abre(vendaComItens({{1, "80"}}));
    script.onModal([&](QDialog&) {
      tecla(Qt::Key_F11);
      tecla(Qt::Key_F1);
    });
    vale(c.numero, true);
    tela->showModal();
    EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8(c.mensagem)}) << c.numero;
    EXPECT_TRUE(tela->Pagamento().Vl_Presente.IsZero()) << c.numero;
    EXPECT_FALSE(tela->Pagamento().controle_vale_Presente) << c.numero;
    tela.reset();
  }
  EXPECT_EQ(conta("vale_presente where vale_recebido = 'S'"), 1);  // only the demo's used one
}

TEST_F(TelaPagamento, MesmoValeDuasVezesNaMesmaVendaRecusado) {
  abre(vendaComItens({{1, "80"}}));
  QString saldo;
  script.onModal([&](QDialog&) {
    tecla(Qt::Key_F11);
    tecla(Qt::Key_F11);
    saldo = texto(tela->Edt_Saldo_Pagar);
    tecla(Qt::Key_F1);
  });
  vale("1001");
  vale("1001", true);
  tela->showModal();
  EXPECT_EQ(script.messages(), QStringList{"Este Vale Presente já foi informado nesta venda"});
  EXPECT_EQ(saldo, "30,00");
}

TEST_F(TelaPagamento, ValeUsadoEmOutroTerminalAntesDeFinalizar) {
  const int pedido = vendaComItens({{1, "80"}});
  abre(pedido);
  QString saldoDepois;
  bool aberta = false;
  script.onModal([&](QDialog& f) {
    tecla(Qt::Key_F11);
    // Another terminal takes the same voucher meanwhile.
    exec("update vale_presente set vale_recebido = 'S' where id_vale_presente = '1002'");
    base.db().CommitRetaining();
    digita(Dinheiro, "60");
    tecla(Qt::Key_F4);
    aberta = f.isVisible();
    saldoDepois = texto(tela->Edt_Saldo_Pagar);
    tecla(Qt::Key_F1);
  });
  vale("1002");
  tela->showModal();
  EXPECT_TRUE(aberta);
  EXPECT_EQ(saldoDepois, "20,00");
  EXPECT_FALSE(tela->Finaliza_venda());
  ASSERT_EQ(script.messages().size(), 1);
  EXPECT_TRUE(script.messages()[0].startsWith("Erro PDV 9502")) << script.messages()[0].toStdString();
}

TEST_F(TelaPagamento, LinhaTEFDigitadaNaoEhPagamento) {
  exec(
      "insert into ESPECIE (CODIGO, ESPECIE, FORMA_XML, CODIGO_TPAG_XML, ATIVA) values (150, 'TEF', 'TEF', '99', 'S')");
  exec("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2");
  base.db().CommitRetaining();
  abre(vendaComItens({{1, "40"}}));
  QString saldo;
  bool f2 = false, f4 = false;
  script.onModal([&](QDialog&) {
    digita(0, "40");
    saldo = texto(tela->Edt_Saldo_Pagar);
    f2 = tela->BotaoDe(Botao::F2)->isEnabled();
    f4 = tela->BotaoDe(Botao::F4)->isEnabled();
    tecla(Qt::Key_F4);
    tecla(Qt::Key_F1);
  });
  tela->showModal();
  EXPECT_EQ(saldo, "40,00");
  EXPECT_TRUE(f2);
  EXPECT_FALSE(f4);
  EXPECT_EQ(tela->Pagamento().Vl_Transacao_TEF, Currency::ParseBR("40"));
  EXPECT_FALSE(tela->Finaliza_venda());
}

// [F2] on a terminal whose TIPO_TEF names no card path says so and leaves the keys as they were: the sale is still
// settled in cash by [F8].
TEST_F(TelaPagamento, F2SemCaminhoDeCartaoAvisaEDeixaAsTeclas) {
  exec("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 1");
  base.db().CommitRetaining();
  abre(vendaComItens({{1, "40"}}));
  bool f4 = false, f8 = false;
  script.onModal([&](QDialog&) {
    tecla(Qt::Key_F2);
    f4 = tela->BotaoDe(Botao::F4)->isEnabled();
    f8 = tela->BotaoDe(Botao::F8)->isEnabled();
    tecla(Qt::Key_F8);
  });
  tela->showModal();
  EXPECT_EQ(script.messages(),
            QStringList{QString::fromUtf8("Tipo de TEF não configurado neste terminal (TIPO_TEF).")});
  EXPECT_TRUE(f4);
  EXPECT_TRUE(f8);
  EXPECT_TRUE(tela->Finaliza_venda());
}

TEST_F(TelaPagamento, CrediarioEntregueAoGanchoEFinalizado) {
  ModeloPagamento::DadosVendaPrazo recebido;
  ServicosPagamento servicos;
  servicos.VendaPrazo = [&](TFrmFormaPagamento_API& t) {
    recebido = t.Pagamento().ParaVendaPrazo();
    t.Pagamento().controle_parcelado = true;
    t.Pagamento().Cliente.codigo = "1";
  };
  abre(vendaComItens({{1, "100"}}), "2", std::move(servicos));
  bool f4 = true;
  script.onModal([&](QDialog&) {
    digita(CreditoLoja, "");
    f4 = tela->BotaoDe(Botao::F4)->isEnabled();
    tecla(Qt::Key_F3);
  });
  EXPECT_EQ(tela->showModal(), QDialog::Accepted);
  EXPECT_FALSE(f4);
  EXPECT_EQ(recebido.Edt_Valor_Pagar, "100,00");
  EXPECT_EQ(recebido.Edt_valor_pago, "0,00");
  EXPECT_TRUE(tela->controle_parcelado());
  EXPECT_TRUE(tela->Finaliza_venda());
  EXPECT_EQ(tela->Pagamento().Cliente.codigo, "1");
}

// [Esc] "ESC - Canc. TEF" on a SmartTEF terminal (TIPO_TEF 3) opens the SmartTEF dialog, whose ESC cancels the
// pending order; on a terminal with another TEF type it says so instead of doing nothing.
TEST_F(TelaPagamento, EscDaOperacaoTEFComSmartTEFAbreODialogoEComOutroTipoAvisa) {
  for (const int tipo : {3, 4}) {
    SCOPED_TRACE(tipo);
    exec("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = " + std::to_string(tipo));
    base.db().CommitRetaining();
    int dialogos = 0;
    abre(vendaComItens({{1, "40"}}), "2", {.OperacaoTEF = [&](TFrmFormaPagamento_API&) { ++dialogos; }});
    const int mensagensAntes = script.messages().size();
    script.onModal([&](QDialog&) {
      tecla(Qt::Key_Escape);
      tecla(Qt::Key_F1);
    });
    tela->showModal();
    EXPECT_EQ(dialogos, tipo == 3 ? 1 : 0);
    const QStringList novas = script.messages().mid(mensagensAntes);
    EXPECT_EQ(novas.filter(QString::fromUtf8("Operação TEF não disponível")).size(), tipo == 3 ? 0 : 1)
        << novas.join("|").toStdString();
  }
}

TEST_F(TelaPagamento, CashbackDoClienteEntraNaLinhaDeCashback) {
  exec("update TBCONFIGURACOES set USA_CASHBACK = 'S', TIPO_TEF = 3");
  base.db().CommitRetaining();
  abre(vendaComItens({{2, "12,50"}, {1, "4,75"}}));
  tela->Dados.Cliente.codigo = std::to_string(demo::kClienteMaria);  // the one with 12,50 of cashback
  QString saldo;
  script.onModal([&](QDialog&) {
    ASSERT_TRUE(tela->BotaoDe(Botao::F12)->isEnabled());
    tecla(Qt::Key_F12);
    saldo = texto(tela->Edt_Saldo_Pagar);
    tecla(Qt::Key_F1);
  });
  script.onModal([](QDialog& f) {
    auto* valor = f.findChild<QLineEdit*>("Edt_Valor_Utilizado");
    EXPECT_EQ(valor->text(), "12,50");
    valor->setText("10");
    f.findChild<QPushButton*>("Btn_Confirmar")->click();
  });
  tela->showModal();
  EXPECT_EQ(saldo, "19,75");
  EXPECT_TRUE(tela->Pagamento().Valor_utilizado_Cashback);
  EXPECT_EQ(tela->Pagamento().Vl_Cashback, Currency::FromUnits(10));
  EXPECT_TRUE(tela->Pagamento().Usa_CashBack);
}

TEST_F(TelaPagamento, TaxaDeServicoAlteradaEmPercentual) {
  abre(vendaComItens({{1, "200"}}), "1");
  tela->Dados.HabilitaAlteraServico = true;
  QString taxa, saldo;
  script.onModal([&](QDialog&) {
    tecla(Qt::Key_F10);
    taxa = texto(tela->Edt_tx_servico);
    saldo = texto(tela->Edt_Saldo_Pagar);
    tecla(Qt::Key_F1);
  });
  script.answerConfirm(true);
  script.onModal([](QDialog& f) {
    auto* valor = f.findChild<QLineEdit*>("Edt_Servico");
    valor->clear();
    QTest::keyClicks(valor, "10");
    QTest::keyClick(valor, Qt::Key_Return);
  });
  tela->showModal();
  EXPECT_EQ(taxa, "20,00");
  EXPECT_EQ(saldo, "220,00");
  ASSERT_FALSE(script.calls().empty());
  EXPECT_EQ(script.calls()[1].title, QString::fromUtf8("C O N F I R M A Ç Ã O"));
  EXPECT_EQ(script.calls()[1].text, QString::fromUtf8("Tem certeza que deseja alterar a Taxa de Serviço?"));
}

TEST_F(TelaPagamento, ClienteIdentificadoNoF12) {
  exec("update TBCONFIGURACOES set USA_CASHBACK = 'S'");
  const std::string maria = std::to_string(demo::kClienteMaria);
  exec("delete from TITULOS where CODCLIENTE = " + maria);  // the demo's own titles of this customer
  // An open title of 50,00 and a cancelled one: the limit warning reads 50,00 (the terminal's receivables rule).
  exec(
      "insert into TITULOS (COD_CONTROLE, NROPED, CODCLIENTE, VL_TOTAL, SALDO, STATUS_PAG, TP_LANCAMENTO, FLG_CANCELA) "
      "values (900, null, " +
      maria + ", 50, 50, '0', 'V', 'N')");
  exec(
      "insert into TITULOS (COD_CONTROLE, NROPED, CODCLIENTE, VL_TOTAL, SALDO, STATUS_PAG, TP_LANCAMENTO, FLG_CANCELA) "
      "values (901, null, " +
      maria + ", 99, 99, '0', 'V', 'S')");
  base.db().CommitRetaining();
  struct Caso {
    const char* documento;
    const char* linha;
    const char* mensagem;
    bool cashback;
  } casos[] = {
      {"52998224725", "CPF OK", "", true},
      {"52998224726", "CPF Inválido", "", false},
      {"11222333000180", "CNPJ Inválido", "", false},
      {"529982247250", "", "Atenção Cliente Selecionado possui CPF ou CNPJ Inválido Cadastrado", false},
  };
  for (const auto& c : casos) {
    script.clear();
    QStringList linhaNaVenda;
    ServicosPagamento servicos;
    servicos.MostraLinhaProduto = [&](const QString& t) { linhaNaVenda << t; };
    servicos.IdentificaCliente = [&]() -> std::optional<ClienteIdentificado> {
      ClienteIdentificado r;
      r.Documento = c.documento;
      r.Cliente.codigo = maria;
      r.Cliente.nome = "MARIA DA SILVA DEMONSTRACAO";
      r.Limite = Currency::FromUnits(500);
      return r;
    };
    abre(vendaComItens({{1, "30"}}), "2", std::move(servicos));
    script.onModal([&](QDialog&) {
      tecla(Qt::Key_F12);
      tecla(Qt::Key_F1);
    });
    if (c.cashback) script.onModal([](QDialog& f) { f.findChild<QPushButton*>("Btn_Cancelar")->click(); });
    tela->showModal();
    EXPECT_EQ(tela->LinhaProdutoVenda, QString::fromUtf8(c.linha)) << c.documento;
    EXPECT_EQ(linhaNaVenda, QStringList{QString::fromUtf8(c.linha)}) << c.documento;  // shown at once, once
    EXPECT_EQ(script.messages().join("|"), QString::fromUtf8(c.mensagem)) << c.documento;
    EXPECT_EQ(script.modalForms().contains("morvela::payment::TFrm_CashBack"), c.cashback) << c.documento;
    EXPECT_EQ(tela->Pagamento().Cliente.documento.empty(), !c.cashback) << c.documento;
    if (c.cashback) {
      EXPECT_EQ(tela->Total_Receber, Currency::FromUnits(50)) << c.documento;
    }
    tela.reset();
  }
}

TEST_F(TelaPagamento, CancelarAInclusaoDoCartaoDevolveOsBotoes) {
  abre(vendaComItens({{1, "40"}}));
  bool f4Antes = true, f4Depois = false;
  script.onModal([&](QDialog&) {
    digita(CreditoLoja, "");
    f4Antes = tela->BotaoDe(Botao::F4)->isEnabled();
    TFormIncluirPagamento_API inclusao;
    inclusao.AoCancelar = [&] { tela->CancelaInclusaoPagamento(); };
    inclusao.btCancelar->click();
    f4Depois = tela->BotaoDe(Botao::F4)->isEnabled();
    tecla(Qt::Key_F1);
  });
  tela->showModal();
  EXPECT_FALSE(f4Antes);
  EXPECT_TRUE(f4Depois);
  EXPECT_EQ(tela->Venda().Status, TStatusVenda::stsCancelada);
  const QString log = diario();
  EXPECT_TRUE(log.contains("Botão Cancelar do Incluir Pagamento"));
  EXPECT_TRUE(log.contains("2221 - ESC do FormaPagamento_API - Cancelamento transação TEF"));
  EXPECT_TRUE(log.contains("2213 - ESC do FormaPagamento_API - Saída de pagina"));
}

// The screen's TEF path on the provider double in a folder of the test's home.
struct TefNaTela {
  explicit TefNaTela(const std::filesystem::path& pasta) : duble(pasta) {}
  void liga(TFrmFormaPagamento_API& tela, const std::filesystem::path& pasta) {
    tela.ConfiguracoesTEF.GP_API = 11;
    tela.ConfiguracoesTEF.EnderecoServidor = pasta.string();
    tela.ConfiguracoesTEF.ConfirmarAutomaticamente_API = true;
    tela.ConfiguracoesTEF.ImpressaoViaCliente_API = 2;
    tela.TEF().TEF().Tempos.TempoEsperaStatusMs = 1500;
    tela.TEF().TEF().Tempos.IntervaloLeituraMs = 20;
    tela.TEF().TEF().Tempos.TempoEsperaInterrupcaoMs = 400;
    duble.Iniciar();
  }
  tefdouble::TefDouble duble;
};

void escolheCartao(QDialog& f, int indice, const QString& valor) {
  auto& d = static_cast<TFormIncluirPagamento_API&>(f);
  d.cbFormaPagamento->setCurrentIndex(indice);
  d.seValorPagar->setText(valor);
  d.btConfirmar->click();
}

TEST_F(TelaPagamento, F2ComTefDaBibliotecaPagaNoCreditoEFinaliza) {
  exec("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2");
  const auto pasta = home.path() / "troca";
  TefNaTela tef(pasta);
  abre(vendaComItens({{1, "40"}}));
  tef.liga(*tela, pasta);
  script.onModal([&](QDialog&) { tecla(Qt::Key_F2); });
  script.onModal([&](QDialog& f) { escolheCartao(f, 0, "4000"); });
  tela->showModal();
  EXPECT_TRUE(tela->Finaliza_venda());
  EXPECT_TRUE(tela->TransacaoTEF());
  const auto t = tela->TransacoesAprovadas();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].TPag, 3);
  EXPECT_EQ(t[0].ValorCartao, Currency::ParseBR("40,00"));
  EXPECT_TRUE(t[0].Confirmada);
  EXPECT_EQ(tela->Pagamento().Formas()[Credito].VALOR, Currency::ParseBR("40,00"));
  EXPECT_EQ(tef.duble.Transacoes().at(0).estado, tefdouble::TefDouble::Estado::Confirmada);
  EXPECT_TRUE(tef.duble.Violacoes().empty());
}

// The [F4] of an order stored already (a commit whose reply a lost connection swallowed, not found paid when the
// connection came back): the completion refuses it, and the screen ends as for a stored sale, its card kept and
// confirmed, the refusal the one message, and the opener told.
TEST_F(TelaPagamento, UmPedidoJaGravadoRecusadoNoF4FicaComOCartaoEFechaComoVendaGravada) {
  exec("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2");
  const auto pasta = home.path() / "troca";
  TefNaTela tef(pasta);
  const int pedido = vendaComItens({{1, "40"}});
  sale::ConcluiPedidoSemNFCe(base.db(), pedido);
  ServicosPagamento servicos;
  servicos.GravaPagamento = [&](TFrmFormaPagamento_API&) { sale::completion::RecusaPedidoPago(base.db(), pedido); };
  abre(pedido, "2", std::move(servicos));
  tef.liga(*tela, pasta);
  script.onModal([&](QDialog&) { tecla(Qt::Key_F2); });
  script.onModal([&](QDialog& f) { escolheCartao(f, 0, "4000"); });
  tela->showModal();
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_FALSE(tela->isVisible());
  EXPECT_TRUE(tela->VendaJaGravada());
  EXPECT_FALSE(tela->Finaliza_venda()) << "nothing stored by this screen";
  ASSERT_EQ(script.messages().size(), 1) << script.messages().join("|").toStdString();
  EXPECT_TRUE(script.messages()[0].startsWith("Erro PDV 20128")) << script.messages()[0].toStdString();
  ASSERT_EQ(tef.duble.Transacoes().size(), 1u);
  EXPECT_EQ(tef.duble.Transacoes()[0].estado, tefdouble::TefDouble::Estado::Confirmada);
  tela.reset();
  EXPECT_EQ(tef.duble.Transacoes()[0].estado, tefdouble::TefDouble::Estado::Confirmada) << "never given back";
}

// The card's inclusion box leaves the totals in sight (seen at 1366x768 and 1024x768).
TEST_F(TelaPagamento, AInclusaoDoCartaoNaoCobreOsTotais) {
  exec("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2");
  const auto pasta = home.path() / "troca";
  TefNaTela tef(pasta);
  for (const QSize tamanho : {QSize(1366, 768), QSize(1024, 768)}) {
    abre(vendaComItens({{1, "40"}}));
    tef.liga(*tela, pasta);
    QRect caixa, totais;
    script.onModal([&](QDialog& f) {
      f.resize(tamanho - QSize(260, 220));
      QCoreApplication::processEvents();
      tecla(Qt::Key_F2);
      tecla(Qt::Key_F1);
    });
    script.onModal([&](QDialog& f) {
      caixa = f.frameGeometry();
      auto* painel = tela->findChild<QLineEdit*>("Edt_Total_Desconto")->parentWidget();
      totais = QRect(painel->mapToGlobal(QPoint(0, 0)), painel->size());
      static_cast<TFormIncluirPagamento_API&>(f).btCancelar->click();
    });
    tela->showModal();
    ASSERT_FALSE(caixa.isEmpty()) << tamanho.width();
    EXPECT_FALSE(caixa.intersects(totais))
        << tamanho.width() << ": box " << caixa.x() << "," << caixa.y() << " " << caixa.width() << "x" << caixa.height()
        << " totals " << totais.x() << "," << totais.y() << " " << totais.width() << "x" << totais.height();
    tela.reset();
  }
}

TEST_F(TelaPagamento, EscDuranteAEsperaDoCartaoInterrompeOProvedor) {
  exec("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2");
  const auto pasta = home.path() / "troca";
  TefNaTela tef(pasta);
  // The provider would approve only after 8 s: an approval means the key was not heard.
  tefdouble::Roteiro lenta;
  lenta.caso = tefdouble::Caso::Lenta;
  lenta.atrasoMs = 8000;
  tef.duble.Enfileira(lenta);
  abre(vendaComItens({{1, "40"}}));
  tef.liga(*tela, pasta);
  bool repintou = false, esc = false;
  script.onModal([&](QDialog&) {
    tecla(Qt::Key_F2);
    tecla(Qt::Key_F1);
  });
  script.onModal([&](QDialog& f) {
    // A real key press once the screen shows it is waiting for the card.
    auto* vigia = new QTimer(tela.get());
    QObject::connect(vigia, &QTimer::timeout, tela.get(), [&, vigia] {
      if (esc || !tela->TEF().EmEspera()) return;
      esc = true;
      vigia->stop();
      repintou = tela->Panel_TEF->isVisible();
      QTest::keyClick(tela.get(), Qt::Key_Escape);
    });
    vigia->start(20);
    escolheCartao(f, 0, "4000");
  });
  tela->showModal();
  EXPECT_TRUE(esc);
  EXPECT_TRUE(repintou);
  EXPECT_FALSE(tela->Finaliza_venda());
  EXPECT_TRUE(tela->TransacoesAprovadas().empty());
  EXPECT_EQ(tela->Pagamento().Vl_Pago, Currency());
}

// [F1] with a card approved (a second card declined gives [F1] back): the card is cancelled
// before the screen goes; a cancellation the
// provider refuses keeps the screen open, and the next [F1] tries again.
TEST_F(TelaPagamento, SairComCartaoAprovadoCancelaOCartaoAntes) {
  exec("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2");
  for (const bool recusa : {false, true}) {
    SCOPED_TRACE(recusa ? "recusado" : "cancelado");
    const auto pasta = home.path() / (recusa ? "troca-recusa" : "troca");
    TefNaTela tef(pasta);
    tef.duble.Enfileira({.caso = tefdouble::Caso::Aprova});
    tef.duble.Enfileira({.caso = tefdouble::Caso::Nega});  // the second card: [F1] comes back
    if (recusa) tef.duble.Enfileira({.caso = tefdouble::Caso::RecusaCancelamento});
    abre(vendaComItens({{1, "40"}}));
    tef.liga(*tela, pasta);
    script.clear();
    int abertaAposRecusa = -1;
    script.onModal([&](QDialog&) {
      tecla(Qt::Key_F2);
      tecla(Qt::Key_F2);
      tecla(Qt::Key_F1);
      if (recusa) {
        abertaAposRecusa = tela->isVisible() ? 1 : 0;
        EXPECT_EQ(tela->TransacoesAprovadas().size(), 1u);
        tecla(Qt::Key_F1);
      }
    });
    script.onModal([&](QDialog& f) { escolheCartao(f, 0, "3000"); });
    script.onModal([&](QDialog& f) { escolheCartao(f, 0, "1000"); });
    tela->showModal();
    EXPECT_FALSE(tela->Finaliza_venda());
    EXPECT_TRUE(tela->TransacoesAprovadas().empty());
    ASSERT_FALSE(tef.duble.Transacoes().empty());
    EXPECT_EQ(tef.duble.Transacoes()[0].estado, tefdouble::TefDouble::Estado::Cancelada);
    EXPECT_TRUE(tef.duble.Violacoes().empty());
    if (recusa) {
      EXPECT_EQ(abertaAposRecusa, 1);
      bool avisou = false;
      for (const QString& m : script.messages()) avisou = avisou || m.startsWith("Erro PDV 20707");
      EXPECT_TRUE(avisou) << script.messages().join("|").toStdString();
    }
    tela.reset();
  }
}

// A card approved for half the sale and the rest in cash; the connection is cut and [F4] meets it. The screen hands
// the loss to its ConexaoPerdida service (the sale screen's notice) with no box: when the service says the connection
// is back the screen stays with the card and the next [F4] stores the sale with it; when it says the sale is not this
// screen's any more the card is given back and the screen closes; without the service too, the loss then kept for
// the opener's notice.
TEST_F(TelaPagamento, ConexaoPerdidaComCartaoAprovadoPassaAoAvisoEOCartaoFicaNaVendaOuEhDevolvido) {
  exec("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2");
  enum class Aviso { Reconecta, NaoRetoma, Nenhum };
  for (const Aviso aviso : {Aviso::Reconecta, Aviso::NaoRetoma, Aviso::Nenhum}) {
    SCOPED_TRACE(aviso == Aviso::Reconecta ? "reconnected" : aviso == Aviso::NaoRetoma ? "not resumed" : "no notice");
    db::Database conexao;
    conexao.Connect(base.params());
    const auto pasta = home.path() / ("troca-" + std::to_string(static_cast<int>(aviso)));
    TefNaTela tef(pasta);
    const int pedido = vendaComItens({{1, "40"}});
    int avisos = 0, gravacoes = 0;
    ServicosPagamento servicos;
    servicos.GravaPagamento = [&](TFrmFormaPagamento_API&) {
      ++gravacoes;
      db::Query q(conexao);
      q.SQL.Add(
          "insert into CAIXA (DATA_MOV, COD_OPERADOR, VALOR, TIPO, COD_PEDIDO) values (current_date, 2, 40, 'C', " +
          std::to_string(pedido) + ")");
      q.ExecSQL();
    };
    if (aviso != Aviso::Nenhum)
      servicos.ConexaoPerdida = [&](const db::DatabaseError& e) {
        ++avisos;
        EXPECT_TRUE(e.IsConnectionLost());
        conexao.Disconnect();
        conexao.Connect(base.params());
        return aviso == Aviso::Reconecta;
      };
    tela = std::make_unique<TFrmFormaPagamento_API>(conexao, std::move(servicos));
    tela->Dados.NumeroPedido = pedido;
    tela->Dados.Vl_Total_Produtos = tela->Dados.SaldoPagar = Currency::ParseBR("40,00");
    tela->Dados.CodigoUsuario = "2";
    tef.liga(*tela, pasta);
    bool ficou = false;
    script.onModal([&](QDialog&) {
      tecla(Qt::Key_F2);
      digita(Dinheiro, "20");
      testsupport::CortaAsOutrasConexoes(base.params());
      base.db().Disconnect();
      base.db().Connect(base.params());
      tecla(Qt::Key_F4);
      ficou = tela->isVisible() && tela->TransacoesAprovadas().size() == 1;
      if (ficou) tecla(Qt::Key_F4);
    });
    script.onModal([&](QDialog& f) { escolheCartao(f, 0, "2000"); });
    tela->showModal();
    EXPECT_TRUE(script.scriptUsed());
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
    EXPECT_EQ(avisos, aviso == Aviso::Nenhum ? 0 : 1);
    EXPECT_EQ(ficou, aviso == Aviso::Reconecta);
    EXPECT_EQ(tela->Finaliza_venda(), aviso == Aviso::Reconecta);
    ASSERT_EQ(tef.duble.Transacoes().size(), 1u);
    EXPECT_EQ(tef.duble.Transacoes()[0].estado, aviso == Aviso::Reconecta ? tefdouble::TefDouble::Estado::Confirmada
                                                                          : tefdouble::TefDouble::Estado::Cancelada);
    EXPECT_EQ(conta("caixa where cod_pedido = " + std::to_string(pedido)), aviso == Aviso::Reconecta ? 1 : 0);
    EXPECT_EQ(gravacoes, aviso == Aviso::Reconecta ? 2 : 1) << "the attempt that met the loss and the one after";
    bool levantada = false;
    try {
      tela->LevantaConexaoPerdida();
    } catch (const db::DatabaseError& e) {
      levantada = e.IsConnectionLost();
    }
    EXPECT_EQ(levantada, aviso == Aviso::Nenhum) << "only without the notice is the loss left for the opener";
    tela.reset();
    script.clear();
    conexao.Disconnect();
  }
}

}  // namespace
