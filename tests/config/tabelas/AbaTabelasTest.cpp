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
#include "tests/platform/ui/QtTestApplication.h"

namespace morvela::config::tabelas::test {
namespace {

struct AbaDeTeste {
  config::test::TempFolder pasta;
  std::unique_ptr<dbtest::TestDatabase> banco = dbtest::TestDatabase::Terminal();
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs instalados{dialogos};
  int naturezas = 0;
  std::unique_ptr<AbaTabelas> aba;

  AbaDeTeste() {
    AbaTabelas::Opcoes o;
    o.pasta = [this] { return pasta.Path(); };
    o.naturezaOperacao = [this](QWidget*) { ++naturezas; };
    aba = std::make_unique<AbaTabelas>(banco->Db(), std::move(o));
    aba->resize(800, 500);
    aba->show();
  }
};

TEST(AbaTabelasTela, BotoesComAsLegendas) {
  AbaDeTeste t;
  QStringList legendas;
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
  t.aba->RXSB_Natope->click();
  EXPECT_EQ(t.naturezas, 1);
}

TEST(AbaTabelasTela, PainelDeProgressoAndaDuranteACarga) {
  AbaDeTeste t;
  std::string texto = "NCM;DESCRICAO\n";
  for (int i = 0; i < 20000; ++i) texto += std::to_string(10000000 + i) + ";Mercadoria " + std::to_string(i) + "\n";
  t.pasta.Write("TABELA_NCM.csv", texto);
  // A timer of the window samples the panel while the load runs on the same thread.
  std::vector<int> posicoes;
  QStringList titulos;
  QTimer amostra;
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
  EXPECT_TRUE(std::any_of(posicoes.begin(), posicoes.end(), [](int p) { return p > 0 && p < 20000; }));
  EXPECT_TRUE(titulos.contains("Carregando Tabela NCM"));
  EXPECT_EQ(t.dialogos.messages(), QStringList{QString::fromUtf8("Atualização Encerrada")});
  EXPECT_FALSE(t.aba->Panel20->isVisible());
  EXPECT_EQ(t.aba->progress_efetivo->value(), 0);
  EXPECT_TRUE(t.aba->Label85->text().isEmpty());
  EXPECT_EQ(Linhas(t.banco->Db(), "select count(*) from NCM"), (std::vector<std::string>{"20000"}));
}

TEST(AbaTabelasTela, ArquivoAusenteAvisa) {
  AbaDeTeste t;
  t.aba->BotaoCarga("btn_ICMS")->click();
  EXPECT_EQ(
      t.dialogos.messages(),
      QStringList{QString::fromUtf8("TABELA_ICMS.csv não encontrada - O Sistema não pôde atualizar o banco de dados")});
  EXPECT_FALSE(t.aba->Panel20->isVisible());
}

TEST(AbaTabelasTela, EspeciePerguntaAntes) {
  AbaDeTeste t;
  t.dialogos.answerConfirm(false);
  t.aba->Rxbtn_especie->click();
  EXPECT_EQ(Linhas(t.banco->Db(), "select count(*) from ESPECIE where CODIGO = 17"), (std::vector<std::string>{"0"}));
  t.dialogos.answerConfirm(true);
  t.aba->Rxbtn_especie->click();
  EXPECT_EQ(Linhas(t.banco->Db(), "select count(*) from ESPECIE"), (std::vector<std::string>{"17"}));
  ASSERT_GE(t.dialogos.calls().size(), 1u);
  EXPECT_EQ(t.dialogos.calls()[0].title, QString::fromUtf8("C O N F I R M A Ç Ã O"));
  EXPECT_EQ(t.dialogos.calls()[0].text, QString::fromUtf8(kConfirmaEspecie));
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
  QTest::keyClicks(t.aba->Edt_NCM_Antigo, "2202a1000x");
  EXPECT_EQ(t.aba->Edt_NCM_Antigo->text(), "22021000") << "digits only, at most 8";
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
  t.aba->Img_Aplicar->click();
  EXPECT_EQ(t.dialogos.messages().last(),
            QString::fromUtf8("Percentuais para alteração devem ser diferente de 0,00 e espaços"));
  t.aba->EdtCurr_ICMS_Ant->setText("17,00");
  t.aba->EdtCurr_ICMS_Novo->setText("18");
  t.aba->Img_Aplicar->click();
  EXPECT_FALSE(t.aba->P_Troca_ICMS->isVisible());
  EXPECT_EQ(Linhas(t.banco->Db(), "select ICMS, PERC_ICMS_EFETIVA from PRODUTOS"),
            (std::vector<std::string>{"18.00|18.00"}));
  EXPECT_EQ(t.dialogos.messages().last(), QString::fromUtf8("Atualização Encerrada"));
}

}  // namespace
}  // namespace morvela::config::tabelas::test
