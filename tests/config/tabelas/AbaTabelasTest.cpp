// The tab "Tabelas" offscreen: its buttons, the progress panel moving while a long file loads (the
// window's events still run), the answers of the dialogs, the two swap panels and the hidden button.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../TempFolder.h"
#include "TabelasTeste.h"
#include "config/tabelas/AbaTabelas.h"
#include "config/tabelas/Reconstrucoes.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/platform/ui/ColaTexto.h"
#include "tests/platform/ui/QtTestApplication.h"

namespace morvela::config::tabelas::test {
namespace {

// Shows the tab offscreen over its own temporary folder, terminal database and scripted dialogs,
// so a test can click a real button and then read both the table and the boxes. A test writes the
// CSV into the folder first, queues the answer if a question is expected, and clicks; the click
// returns when the load has ended. The members' order matters: the tab is declared last and so
// destroyed first, while the database and dialogs it uses still exist. The load tests compare
// table contents before and after, and the panel tests follow an exchange from the edits to
// PRODUTOS.
struct AbaDeTeste {
  config::test::TempFolder pasta;
  std::unique_ptr<dbtest::TestDatabase> banco = dbtest::TestDatabase::Terminal();
  ui::ScriptedDialogs dialogos;
  // Installed before the tab is built and removed after it is gone, so the boxes of the tab go to
  // the script and do not wait for an operator.
  ui::ScopedDialogs instalados{dialogos};
  int naturezas = 0;
  std::unique_ptr<AbaTabelas> aba;

  AbaDeTeste() {
    AbaTabelas::Opcoes o;
    o.pasta = [this] { return pasta.Path(); };
    // Only counts the calls, so a test can see that the button reached its handler without opening
    // another window.
    o.naturezaOperacao = [this](QWidget*) { ++naturezas; };
    aba = std::make_unique<AbaTabelas>(banco->Db(), std::move(o));
    aba->resize(800, 500);
    // In Qt a child counts as visible only when its window is shown too; without this every
    // isVisible check on the tab would be false.
    aba->show();
  }
};

TEST(AbaTabelasTela, BotoesComAsLegendas) {
  AbaDeTeste t;
  QStringList legendas;
  // Hidden buttons are left out, so a caption found below belongs to a button the operator can
  // see.
  for (auto* b : t.aba->findChildren<QPushButton*>())
    if (b->isVisible()) legendas << b->text();
  for (const char* l :
       {"Tabela ICMS", "Tabela IBPT", "Tabela CFOP", "Tabela CEST", "Tabela IPI", "Tab. Pis/Cofins", "Tab. Enq. IPI",
        "Tabela NCM", "Tabela CST", " Nat. Oper.", "Tab. Espécie", "Alterar NCM", "Alterar ICMS", "ICMS Efetivo"})
    EXPECT_TRUE(legendas.contains(QString::fromUtf8(l))) << l;
  EXPECT_FALSE(t.aba->btn_Efetivo->isEnabled());
  EXPECT_FALSE(t.aba->RXSB_Natope->isVisible());
  EXPECT_FALSE(t.aba->Panel20->isVisible());
  EXPECT_EQ(t.aba->Panel20->findChild<QLabel*>("LabelAguarde")->text(), "Aguarde...");
  // Qt's click() works on a hidden button as long as it is enabled, so the handler can be tested
  // though the button is not shown.
  t.aba->RXSB_Natope->click();
  EXPECT_EQ(t.naturezas, 1);
}

TEST(AbaTabelasTela, PainelDeProgressoAndaDuranteACarga) {
  AbaDeTeste t;
  std::string texto = "NCM;DESCRICAO\n";
  // Codes 10000000 to 10019999, all different and of eight digits. So many lines give the load
  // time enough for the timer to fire.
  for (int i = 0; i < 20000; ++i) texto += std::to_string(10000000 + i) + ";Mercadoria " + std::to_string(i) + "\n";
  t.pasta.Write("TABELA_NCM.csv", texto);
  // A timer of the window samples the panel while the load runs on the same thread.
  std::vector<int> posicoes;
  QStringList titulos;
  QTimer amostra;
  // The slot can run only when the load lets the event loop turn. If it did not, the click would
  // block the timer and posicoes would stay empty.
  QObject::connect(&amostra, &QTimer::timeout, [&] {
    if (t.aba->Panel20->isVisible()) {
      posicoes.push_back(t.aba->progress_efetivo->value());
      titulos << t.aba->Label85->text();
    }
  });
  amostra.start(1);
  t.aba->BotaoCarga("Rxbtn_NCM")->click();
  amostra.stop();
  ASSERT_GE(posicoes.size(), 2u) << "the window's events did not run during the load";
  // Values strictly between 0 and 20000 show the bar moving; the start and the end alone would not
  // prove it.
  EXPECT_TRUE(std::any_of(posicoes.begin(), posicoes.end(), [](int p) { return p > 0 && p < 20000; }));
  EXPECT_TRUE(titulos.contains("Carregando Tabela NCM"));
  EXPECT_EQ(t.dialogos.messages(), QStringList{QString::fromUtf8("Atualização Encerrada")});
  // After the load the panel is back to its resting state: hidden, bar at 0 and title empty, ready
  // for the next table.
  EXPECT_FALSE(t.aba->Panel20->isVisible());
  EXPECT_EQ(t.aba->progress_efetivo->value(), 0);
  EXPECT_TRUE(t.aba->Label85->text().isEmpty());
  EXPECT_EQ(Linhas(t.banco->Db(), "select count(*) from NCM"), (std::vector<std::string>{"20000"}));
}

TEST(AbaTabelasTela, ArquivoAusenteAvisa) {
  AbaDeTeste t;
  // Nothing was written to the folder, so the load stops with the file's name in the box and the
  // progress panel does not stay open.
  t.aba->BotaoCarga("btn_ICMS")->click();
  EXPECT_EQ(
      t.dialogos.messages(),
      QStringList{QString::fromUtf8("TABELA_ICMS.csv não encontrada - O Sistema não pôde atualizar o banco de dados")});
  EXPECT_FALSE(t.aba->Panel20->isVisible());
}

// The IBPT lines of NCMs 01012100 + first .. + first + n - 1, with the percentage `nacional` and the dates.
std::string LinhasIbpt(int primeiro, int n, const std::string& nacional, const std::string& inicio = "01/01/2026",
                       const std::string& fim = "31/12/2026") {
  std::string t;
  // The number has seven digits once its leading zero is lost, so the zero is put back: i = 0 with
  // "4,2" gives "01012100;4,2;6,1;17;0;01/01/2026;31/12/2026;K;V;".
  for (int i = primeiro; i < primeiro + n; ++i)
    t += std::to_string(1012100 + i).insert(0, "0") + ";" + nacional + ";6,1;17;0;" + inicio + ";" + fim + ";K;V;\n";
  return t;
}

// A bad file never replaces a table: each is refused in one box that says how many lines were read and
// refused, and the table stays as it was; a good file replaces it, also in one box.
TEST(AbaTabelasTela, ArquivoRuimNuncaSubstituiATabela) {
  struct Caso {
    const char* nome;
    std::string arquivo;
    bool substitui;
    std::string caixa;   // the box's text up to the failed lines
    std::string depois;  // what follows it: the failed lines' summary, when there are some
  };
  // Ends at the open parenthesis: each case adds its own reason, the closing parenthesis and the
  // counts, and then the sentence with the table's 8 records.
  const std::string recusa = "Erro PDV 22706 - Carregando Tabela IBPT - o arquivo TABELA_IBPT_RS.csv foi recusado (";
  const std::string tabela = " A tabela IBPT não foi alterada e continua com 8 registros.";
  // Four whole lines and one broken off: 5 lines read, 1 refused, and 4 valid lines against 8
  // records.
  std::string cortado = LinhasIbpt(0, 4, "4,2");
  cortado += "01012104;4,2;6,1;1";  // the copy stopped half way through a line
  // The codes have the form of IBPT keys, but the columns after them are those of another table,
  // so no line is valid.
  std::string layoutNcm;
  for (int i = 0; i < 8; ++i) layoutNcm += std::to_string(1012100 + i).insert(0, "0") + ";Cavalos reprodutores\n";
  // When no line is valid a header counts as one more refused line: "every key bad" has a header
  // and two lines, and reports 3 read and 3 refused. That case also has no summary of failed
  // lines. In the good file the header is passed over without a word.
  const Caso casos[] = {
      {"empty", "", false, recusa + "o arquivo está vazio): 0 linhas lidas, 0 recusadas." + tabela, ""},
      {"every key bad", "NCM;FEDERAL\nsem codigo;1;2;3;4;01/01/2026;31/12/2026;K;V;\nNCM-X;1;2;3;4;01/01/2026;;;;\n",
       false, recusa + "nenhuma linha válida): 3 linhas lidas, 3 recusadas." + tabela, ""},
      {"another table's layout", layoutNcm, false,
       recusa + "nenhuma linha válida): 8 linhas lidas, 8 recusadas." + tabela,
       "\n8 linhas com erro:\nLinha 1: Ocorreu um erro ao atualizar tabela IBPT!'' não é um número válido"},
      {"cut at half", cortado, false,
       recusa +
           "somente 4 linhas válidas para os 8 registros da tabela (arquivo incompleto?)): 5 linhas lidas, 1 "
           "recusada." +
           tabela,
       "\n1 linha com erro:\nLinha 5: Ocorreu um erro ao atualizar tabela IBPT!"},
      {"every date unreadable", LinhasIbpt(0, 30, "4,2", "2026-01-01"), false,
       recusa + "nenhuma linha válida): 30 linhas lidas, 30 recusadas." + tabela,
       "\n30 linhas com erro:\nLinha 1: Ocorreu um erro ao atualizar tabela IBPT!'2026-01-01' não é uma data válida"},
      {"good, with a header", "codigo;nacionalfederal;importadosfederal\n" + LinhasIbpt(0, 8, "9,9"), true,
       "Atualização Encerrada", ""},
  };
  // Ordered by NCM so that two readings can be compared row by row and the first row is 01012100.
  const char* leitura = "select NCM, PERC_NAC_FEDERAL, INI_VIGENCIA from IBPT order by NCM";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new database and folder for each case, so one case's load cannot change the 8 records the
    // next one starts from.
    AbaDeTeste t;
    t.pasta.Write("TABELA_IBPT_RS.csv", LinhasIbpt(0, 8, "4,2"));
    t.aba->BotaoCarga("btn_IBPT")->click();
    const auto antes = Linhas(t.banco->Db(), leitura);
    ASSERT_EQ(antes.size(), 8u);
    // The file's "4,2" is read with a decimal comma and comes back from the table as 4.20.
    EXPECT_EQ(antes[0], "01012100|4.20|01/01/2026");
    // Drops the box of the first load, so the count of boxes below is that of the second load
    // alone.
    t.dialogos.clear();

    t.pasta.Write("TABELA_IBPT_RS.csv", c.arquivo);
    t.aba->BotaoCarga("btn_IBPT")->click();
    const auto depois = Linhas(t.banco->Db(), leitura);
    if (c.substitui) {
      ASSERT_EQ(depois.size(), 8u);
      EXPECT_EQ(depois[0], "01012100|9.90|01/01/2026");
    } else {
      // Compares the contents and not just the count: a table emptied and filled with 8 other rows
      // would fail here.
      EXPECT_EQ(depois, antes);
    }
    // One box, never one per line.
    const QStringList caixas = t.dialogos.messages();
    ASSERT_EQ(caixas.size(), 1) << caixas.join("\n---\n").toStdString();
    const std::string texto = caixas[0].toStdString();
    // rfind from position 0 finds the text only at the very start. A prefix is enough here because
    // the list of failed lines may go on after the expected part.
    EXPECT_EQ(texto.rfind(c.caixa + c.depois, 0), 0u) << texto;
    // With no summary expected the box must hold nothing more, so the whole text is compared.
    if (c.depois.empty()) EXPECT_EQ(texto, c.caixa);
    EXPECT_FALSE(t.aba->Panel20->isVisible());
  }
}

// A correct file that is much smaller than its table (codes withdrawn) is no broken copy: when every line of it
// is valid the operator is asked "Substituir mesmo assim?" (No the default) and decides; a smaller file with a bad
// line is refused without a question.
TEST(AbaTabelasTela, UmArquivoMenorECorretoSubstituiATabelaComAConfirmacao) {
  // Codes count up from 5101, so cfops(8) ends at 5108 and cfops(5) holds the first five of the
  // same codes.
  const auto cfops = [](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += std::to_string(5101 + i) + ";Natureza " + std::to_string(i) + "\n";
    return t;
  };
  struct Caso {
    const char* nome;
    std::string arquivo;
    bool resposta;
    bool pergunta;
    std::size_t registros;  // CFOP rows afterwards
  };
  // All three files have 5 lines against 8 records. In the last one the repeated 5101 leaves 4
  // valid lines, so the file is refused without a question, and the table keeps its 8 rows though
  // the queued answer is Yes.
  const Caso casos[] = {
      {"all valid, Yes", cfops(5), true, true, 5},
      {"all valid, No", cfops(5), false, true, 8},
      {"one bad line (a code twice)", cfops(4) + "5101;Repetida\n", true, false, 8},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    AbaDeTeste t;
    t.pasta.Write("TABELA_CFOP.csv", cfops(8));
    t.aba->BotaoCarga("Btn_CFOP")->click();
    ASSERT_EQ(Linhas(t.banco->Db(), "select count(*) from CFOP"), (std::vector<std::string>{"8"}));
    t.dialogos.clear();

    t.pasta.Write("TABELA_CFOP.csv", c.arquivo);
    // Queued before the click, since the question is put and answered inside it.
    t.dialogos.answerConfirm(c.resposta);
    t.aba->BotaoCarga("Btn_CFOP")->click();
    EXPECT_EQ(Linhas(t.banco->Db(), "select count(*) from CFOP"),
              (std::vector<std::string>{std::to_string(c.registros)}));
    std::vector<ui::DialogCall> perguntas;
    for (const ui::DialogCall& d : t.dialogos.calls())
      if (d.kind == ui::DialogCall::Kind::Confirm) perguntas.push_back(d);
    // Stops the test here when the count is wrong, because the checks below read perguntas[0].
    ASSERT_EQ(perguntas.size(), c.pergunta ? 1u : 0u);
    if (c.pergunta) {
      EXPECT_EQ(perguntas[0].title.toStdString(), "C O N F I R M A Ç Ã O");
      EXPECT_EQ(perguntas[0].text.toStdString(),
                "O arquivo TABELA_CFOP.csv tem 5 linhas, todas válidas, e a tabela CFOP tem 8 registros. Se o arquivo "
                "estiver completo, a tabela ficará com 5 registros. Substituir mesmo assim?");
    }
    // One box after it: the load's end, or the refusal.
    const QStringList caixas = t.dialogos.messages();
    ASSERT_EQ(caixas.size(), 1) << caixas.join("\n---\n").toStdString();
    // Only the confirmed case ends with 5 records, so the end-of-load text is expected there and a
    // refusal in the other two.
    EXPECT_EQ(caixas[0].startsWith("Atualização Encerrada"), c.registros == 5) << caixas[0].toStdString();
  }
}

TEST(AbaTabelasTela, EspeciePerguntaAntes) {
  AbaDeTeste t;
  t.dialogos.answerConfirm(false);
  t.aba->Rxbtn_especie->click();
  // Kind 17 is not in a new terminal database, so a count of 0 after the No shows that the load
  // did not run.
  EXPECT_EQ(Linhas(t.banco->Db(), "select count(*) from ESPECIE where CODIGO = 17"), (std::vector<std::string>{"0"}));
  t.dialogos.answerConfirm(true);
  t.aba->Rxbtn_especie->click();
  EXPECT_EQ(Linhas(t.banco->Db(), "select count(*) from ESPECIE"), (std::vector<std::string>{"17"}));
  ASSERT_GE(t.dialogos.calls().size(), 1u);
  EXPECT_EQ(t.dialogos.calls()[0].title, QString::fromUtf8("C O N F I R M A Ç Ã O"));
  EXPECT_EQ(t.dialogos.calls()[0].text, QString::fromUtf8(kConfirmaEspecie));
  // Both queued answers were used, so the question was put on the second click as well as on the
  // first.
  EXPECT_TRUE(t.dialogos.scriptUsed());
}

TEST(AbaTabelasTela, PaineisDeTroca) {
  AbaDeTeste t;
  {
    db::Query q(t.banco->Db());
    q.SQL.Add("insert into PRODUTOS (CODIGO, DESCRICAO, NCM, ICMS) values (1, 'P', '22021000', 17)");
    q.ExecSQL();
    t.banco->Db().CommitRetaining();
  }
  t.aba->RxSpeedButton2->click();
  ASSERT_TRUE(t.aba->Painel_Troca_NCM->isVisible());
  // Typed key by key, so each refused letter is dropped by itself and the digits around it remain:
  // 2202 and 1000 join to 22021000.
  QTest::keyClicks(t.aba->Edt_NCM_Antigo, "2202a1000x");
  EXPECT_EQ(t.aba->Edt_NCM_Antigo->text(), "22021000") << "digits only, at most 8";
  // Four digits are too few for an NCM, so applying must refuse the pair. The refusal empties the
  // old code's edit, and both codes are set again before the second try.
  QTest::keyClicks(t.aba->Edt_NCM_Novo, "2202");
  t.aba->Img_Aplicar_NCM->click();
  EXPECT_EQ(t.dialogos.messages().last(), QString::fromUtf8("NCMs Inválidos"));
  EXPECT_TRUE(t.aba->Edt_NCM_Antigo->text().isEmpty());
  t.aba->Edt_NCM_Antigo->setText("22021000");
  t.aba->Edt_NCM_Novo->setText("22029900");
  t.aba->Img_Aplicar_NCM->click();
  EXPECT_FALSE(t.aba->Painel_Troca_NCM->isVisible());
  EXPECT_EQ(Linhas(t.banco->Db(), "select NCM from PRODUTOS"), (std::vector<std::string>{"22029900"}));

  t.aba->Rxbtn_Altera_ICMS->click();
  ASSERT_TRUE(t.aba->P_Troca_ICMS->isVisible());
  EXPECT_EQ(t.aba->EdtCurr_ICMS_Ant->text(), "0,00");
  // Applied with the 0,00 the panel opens with, which is refused; PRODUTOS is not changed until
  // real rates are given.
  t.aba->Img_Aplicar->click();
  EXPECT_EQ(t.dialogos.messages().last(),
            QString::fromUtf8("Percentuais para alteração devem ser diferente de 0,00 e espaços"));
  // One rate with decimals and one without: both are read as percentages, and the product's 17
  // matches "17,00".
  t.aba->EdtCurr_ICMS_Ant->setText("17,00");
  t.aba->EdtCurr_ICMS_Novo->setText("18");
  t.aba->Img_Aplicar->click();
  EXPECT_FALSE(t.aba->P_Troca_ICMS->isVisible());
  // The effective rate was not set by the insert, so its 18.00 comes from the exchange, which
  // writes both columns.
  EXPECT_EQ(Linhas(t.banco->Db(), "select ICMS, PERC_ICMS_EFETIVA from PRODUTOS"),
            (std::vector<std::string>{"18.00|18.00"}));
  EXPECT_EQ(t.dialogos.messages().last(), QString::fromUtf8("Atualização Encerrada"));
}

// The NCM and ICMS edits of the exchange panels take what their keys take however the text comes in: a refused text
// leaves the edit as it was, and the rates applied are the ones the edits held.
TEST(AbaTabelasTela, PaineisDeTrocaRecusamOTextoRecusadoPorQualquerEstrada) {
  AbaDeTeste t;
  {
    db::Query q(t.banco->Db());
    q.SQL.Add("insert into PRODUTOS (CODIGO, DESCRICAO, NCM, ICMS) values (1, 'P', '22021000', 17)");
    q.ExecSQL();
    t.banco->Db().CommitRetaining();
  }
  t.aba->Rxbtn_Altera_ICMS->click();
  ASSERT_TRUE(t.aba->P_Troca_ICMS->isVisible());
  // Each case puts entra after antes. A text with one bad character is refused whole, not
  // stripped: "2202" with "10a0" stays "2202" and does not become "2202100". "17,0" refuses ",0"
  // because of the second comma, and the rates take neither a point nor a minus sign.
  const struct {
    QLineEdit* campo;
    const char* antes;
    const char* entra;
    const char* depois;  // nullptr: refused
  } casos[] = {
      {t.aba->Edt_NCM_Antigo, "2202", "1000", "22021000"}, {t.aba->Edt_NCM_Antigo, "2202", "10a0", nullptr},
      {t.aba->EdtCurr_ICMS_Ant, "17", ",00", "17,00"},     {t.aba->EdtCurr_ICMS_Ant, "17", "%", nullptr},
      {t.aba->EdtCurr_ICMS_Ant, "17,0", ",0", nullptr},    {t.aba->EdtCurr_ICMS_Novo, "1", "8.5", nullptr},
      {t.aba->EdtCurr_ICMS_Novo, "1", "-8", nullptr},
  };
  for (const auto& c : casos) {
    for (const auto estrada : uitest::kEstradas) {
      c.campo->setText(c.antes);
      // Moves the cursor to the end with nothing selected, so the text is added after antes and
      // does not replace it.
      c.campo->end(false);
      uitest::ColaTexto(*c.campo, estrada, c.entra);
      EXPECT_EQ(c.campo->text(), QString::fromUtf8(c.depois ? c.depois : c.antes))
          << c.antes << " + " << c.entra << " by " << uitest::NomeDaEstrada(estrada);
    }
  }
  t.aba->EdtCurr_ICMS_Ant->setText("17");
  t.aba->EdtCurr_ICMS_Novo->setText("1");
  t.aba->EdtCurr_ICMS_Novo->end(false);
  uitest::ColaTexto(*t.aba->EdtCurr_ICMS_Novo, uitest::Estrada::Cola, "8x");  // refused: the edit keeps "1"
  uitest::ColaTexto(*t.aba->EdtCurr_ICMS_Novo, uitest::Estrada::Cola, "8");
  t.aba->Img_Aplicar->click();
  // The kept "1" and the accepted "8" make 18. Had any part of "8x" entered, the rate stored would
  // be another one.
  EXPECT_EQ(Linhas(t.banco->Db(), "select ICMS from PRODUTOS"), (std::vector<std::string>{"18.00"}));
}

}  // namespace
}  // namespace morvela::config::tabelas::test
