// The sale screen offscreen on a fresh demo database: items rung in EdtCodigo reach the item
// list DbItens, the total and the number of lines.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/DigitaTexto.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <functional>

using namespace morvela;
using morvela::sale::TfrmPDV;

namespace {

// A checkout scale that answers every reading with a fixed weight.
class BalancaFixa : public sale::items::BalancaCheckout {
 public:
  BalancaFixa(sale::items::EntradaItem& e, double peso, int& leituras) : e_(e), peso_(peso), leituras_(leituras) {}
  void LerPeso() override {
    ++leituras_;
    e_.PdkBAL1LePeso("", peso_);
  }
  void Desativar() noexcept override {}

 private:
  sale::items::EntradaItem& e_;
  double peso_;
  int& leituras_;
};

struct ProdutoDemo {
  std::string codbarras;
  Currency preco;
};

class SaleScreenItemsTest : public ::testing::Test {
 protected:
  SaleScreenItemsTest() { ui::resetTermination(); }
  ~SaleScreenItemsTest() override {
    form.reset();
    ui::resetTermination();
  }

  void abre() {
    form = std::make_unique<morvela::testsupport::FormularioDeVenda>(base.db());
    form->recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
    form->NumeroSerieCertificado = "123";
    form->show();
    form->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
    ASSERT_GT(form->Venda.NumeroPedido(), 0);
  }

  ProdutoDemo produto(int codigo) {
    db::Query q(base.db());
    q.SQL.Add("select CODBARRAS, PRECOVENDA from PRODUTOS where CODIGO = :C");
    q.ParamByName("C").AsInteger(codigo);
    q.Open();
    EXPECT_FALSE(q.Eof()) << codigo;
    return {q.FieldByName("CODBARRAS").AsString(), q.FieldByName("PRECOVENDA").AsCurrency()};
  }

  // Types the code into the code field and confirms it, as the operator or a scanner does.
  void registra(const std::string& codigo) {
    QTest::keyClicks(form->EdtCodigo, QString::fromStdString(codigo));
    QTest::keyClick(form->EdtCodigo, Qt::Key_Return);
  }

  QString celula(int linha, int coluna) const { return form->DbItens->model()->index(linha, coluna).data().toString(); }

  static QString br(Currency v) { return QString::fromStdString(v.FormatBR(2)); }

  shelltest::TempHome home;
  shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  std::unique_ptr<TfrmPDV> form;
};

// What a careless or hostile hand types into the code field shows no engine text and rings up no other text: the field
// takes digits only, and a code no product has is told as such.
TEST_F(SaleScreenItemsTest, HostileCodesRingUpOnlyWhatTheirDigitsName) {
  abre();
  for (const char* digitado : {"", "   ", "' OR '1'='1", "\"7\"", "-1", "1,234", "1.234,5", "7\xF0\x9F\x98\x80x",
                               "999999999999999999999999999999", "0",
                               "7\x01"
                               "x"}) {
    SCOPED_TRACE(digitado);
    script.clear();
    form->EdtCodigo->clear();
    uitest::DigitaTexto(form->EdtCodigo, QString::fromUtf8(digitado));
    for (const QChar ch : form->EdtCodigo->text()) EXPECT_TRUE(ch.isDigit()) << form->EdtCodigo->text().toStdString();
    QTest::keyClick(form->EdtCodigo, Qt::Key_Return);
    for (const QString& m : script.messages())
      EXPECT_FALSE(m.contains("SQL") || m.contains("Firebird") || m.contains("overflow")) << m.toStdString();
  }
  // Whatever the digits rang up, the lines on screen add up to the sale's total.
  Currency soma;
  for (int i = 0; i < form->DbItens->model()->rowCount(); ++i)
    soma = soma + Currency::ParseBR(celula(i, 5).toStdString());
  EXPECT_EQ(form->Totvenda(), soma);
}

TEST_F(SaleScreenItemsTest, RingsThreeScannedItemsAndAWeighedLabel) {
  abre();
  const ProdutoDemo a = produto(1), b = produto(2), c = produto(7);
  const ProdutoDemo pesado = produto(1001);  // sold by the kilogram; its key is its barcode
  ASSERT_EQ(pesado.codbarras, "2001001");
  for (const ProdutoDemo& p : {a, b, c}) registra(p.codbarras);
  registra(pesado.codbarras + "02000" + "0");  // a scale label of 2,000 kg

  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  ASSERT_EQ(form->DbItens->model()->rowCount(), 4);
  EXPECT_EQ(form->LbQuant->text(), "4");
  EXPECT_EQ(form->QuantidadeItens(), 4);
  const Currency total = a.preco + b.preco + c.preco + pesado.preco * 2;
  EXPECT_EQ(form->Edt_Total_venda->text(), br(total));
  EXPECT_EQ(celula(0, 0), "1");
  EXPECT_EQ(celula(0, 1), "1");
  EXPECT_EQ(celula(0, 3), "1,000");  // "#0.000", also for a whole quantity
  EXPECT_EQ(celula(0, 4), br(a.preco));
  EXPECT_EQ(celula(3, 0), "4");
  EXPECT_EQ(celula(3, 1), "1001");
  EXPECT_EQ(celula(3, 3), "2,000");
  EXPECT_EQ(celula(3, 5), br(pesado.preco * 2));
  EXPECT_TRUE(form->EdtCodigo->text().isEmpty());
}

// The mouse leaving the code field leaves its balloon on it.
TEST_F(SaleScreenItemsTest, LeavingTheCodeFieldShowsItsBalloon) {
  abre();
  QToolTip::hideText();
  QEvent saida(QEvent::Leave);
  QCoreApplication::sendEvent(form->EdtCodigo, &saida);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QString::fromUtf8("LEITURA ou DIGITAÇÃO do Código Barras ou Código do Produto"));
  QToolTip::hideText();
}

// The code field takes capitals, as the codes are stored: an alternative code typed in small letters is found.
TEST_F(SaleScreenItemsTest, AnAlternativeCodeTypedInSmallLettersIsFound) {
  abre();
  const ProdutoDemo p = produto(7);
  registra("alt7");
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  ASSERT_EQ(form->DbItens->model()->rowCount(), 1);
  EXPECT_EQ(celula(0, 1), "7");
  EXPECT_EQ(form->Edt_Total_venda->text(), br(p.preco));
}

TEST_F(SaleScreenItemsTest, TheCheckoutScaleWeighsAndAnUnknownCodeAddsNothing) {
  int leituras = 0;
  abre();
  form->Ajustes().Configuracoes.configIni.Usa_Bal_Checkout = "1";
  form->FabricaBalanca = [&leituras](sale::items::EntradaItem& e) {
    return std::make_unique<BalancaFixa>(e, 1.5, leituras);
  };
  form->ReiniciaVenda();  // the next sale takes the scale
  const ProdutoDemo a = produto(3), pesado = produto(1002);

  registra(a.codbarras);
  QString proposta;
  script.onModal([&](QDialog& d) {  // the operator confirms the weight read
    auto* edit = d.findChild<QLineEdit*>("Edit1");
    proposta = edit->text();
    QTest::keyClick(edit, Qt::Key_Return);
  });
  registra(pesado.codbarras);
  EXPECT_EQ(leituras, 1);
  EXPECT_EQ(proposta, "1,500");
  QString aviso;
  script.onModal([&](QDialog& d) {
    aviso = d.findChild<QLabel*>("LblMensagem")->text();
    QTest::keyClick(&d, Qt::Key_Escape);
  });
  registra("9999999999999");  // not a product: refused with the notice
  EXPECT_EQ(aviso, QString::fromUtf8("Produto não localizado"));
  EXPECT_EQ(script.modalForms().back(), "morvela::sale::TFormMensagem");

  ASSERT_EQ(form->DbItens->model()->rowCount(), 2);
  EXPECT_EQ(celula(1, 3), "1,500");
  const Currency pesadoTotal = Currency::ParseBR(celula(1, 5).toStdString());
  EXPECT_EQ(form->Edt_Total_venda->text(), br(a.preco + pesadoTotal));
  EXPECT_EQ(form->LbQuant->text(), "2");

  // Cancelling the sale empties the list.
  script.answerConfirm(true);
  form->FormKeyDown(Qt::Key_F5, Qt::NoModifier);
  EXPECT_EQ(form->DbItens->model()->rowCount(), 0);
  EXPECT_EQ(form->LbQuant->text(), "0");
}

// The quantity field tells the quantity the next item takes: "1" by default, the [F8] quantity once given, and
// "1" again once that item is rung (the field itself is emptied, as after every line).
TEST_F(SaleScreenItemsTest, TheQuantityFieldShowsTheNextItemsQuantity) {
  abre();
  const ProdutoDemo a = produto(1), b = produto(2);
  auto mostrada = [&] {
    return form->Edt_Qtd->text().isEmpty() ? form->Edt_Qtd->placeholderText() : form->Edt_Qtd->text();
  };
  EXPECT_EQ(mostrada(), "1");
  registra(a.codbarras);
  ASSERT_EQ(form->DbItens->model()->rowCount(), 1);
  EXPECT_EQ(mostrada(), "1");

  script.onModal([&](QDialog& d) {  // [F8]: the operator types 3
    auto* edit = d.findChild<QLineEdit*>("Edit1");
    edit->clear();
    QTest::keyClicks(edit, "3");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  form->Entrada().SbAlteraQuantClick();
  EXPECT_EQ(form->Edt_Qtd->text(), "3");
  registra(b.codbarras);
  ASSERT_EQ(form->DbItens->model()->rowCount(), 2);
  EXPECT_EQ(celula(1, 3), "3,000");
  EXPECT_TRUE(form->Edt_Qtd->text().isEmpty());
  EXPECT_EQ(mostrada(), "1");
}

// How the open sale with the demo kit ends, and whether the kit's ingredient rows must stay.
struct FimDaVenda {
  const char* nome;
  std::function<void(TfrmPDV&, ui::ScriptedDialogs&)> encerra;
  bool insumosFicam;
};

int insumos(db::Database& db, int pedido) {
  db::Query q(db);
  q.SQL.Add("select count(*) as N from ITENS_INSUMOS where COD_PEDIDO = :P");
  q.ParamByName("P").AsInteger(pedido);
  q.Open();
  return q.FieldByName("N").AsInteger();
}

TEST_F(SaleScreenItemsTest, KitIngredientRowsFollowHowTheSaleEnds) {
  const FimDaVenda casos[] = {
      {"cancelled [F5]",
       [](TfrmPDV& f, ui::ScriptedDialogs& s) {
         s.answerConfirm(true);
         f.FormKeyDown(Qt::Key_F5, Qt::NoModifier);
       },
       false},
      {"restarted Ctrl+R", [](TfrmPDV& f, ui::ScriptedDialogs&) { f.ReiniciaVenda(); }, false},
      {"program left Ctrl+F9", [](TfrmPDV& f, ui::ScriptedDialogs&) { f.SaiImediatamente(); }, false},
      {"finished without NFC-e", [](TfrmPDV& f, ui::ScriptedDialogs&) { f.ConcluiVendaSemNFCe(); }, true},
  };
  for (const FimDaVenda& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ui::resetTermination();
    abre();
    const int pedido = form->Venda.NumeroPedido();
    registra(produto(2001).codbarras);
    ASSERT_EQ(form->DbItens->model()->rowCount(), 1);  // components are listed only when the settings ask
    const int escritos = insumos(base.db(), pedido);
    ASSERT_GT(escritos, 0);
    caso.encerra(*form, script);
    EXPECT_EQ(insumos(base.db(), pedido), caso.insumosFicam ? escritos : 0);
    EXPECT_EQ(form->DbItens->model()->rowCount(), 0);
    form.reset();
  }
}

// A sale finished without NFC-e whose order receipt meets a lost connection in its reads: stored by then, it leaves
// the screen all the same, and the loss is the notice's when the command ends (no box of the engine's text).
TEST_F(SaleScreenItemsTest, ASaleWithoutNFCeLeavesTheScreenWhenItsReceiptMeetsALostConnection) {
  sale::ServicosDaVenda servicos;
  bool leu = false;
  servicos.ReciboPedido = [&](sale::VendaNaTela&) {
    morvela::testsupport::CortaAsOutrasConexoes(base.params());
    leu = true;
    db::Query q(base.db());
    q.SQL.Add("select NOME from TEMPRESA");
    q.Open();
  };
  form = std::make_unique<morvela::testsupport::FormularioDeVenda>(base.db(), std::move(servicos));
  form->recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
  form->NumeroSerieCertificado = "123";
  form->show();
  form->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
  const int pedido = form->Venda.NumeroPedido();
  ASSERT_GT(pedido, 0);
  registra(produto(1).codbarras);
  ASSERT_EQ(form->DbItens->model()->rowCount(), 1);
  EXPECT_NO_THROW(form->ConcluiVendaSemNFCe());
  EXPECT_TRUE(leu) << "the receipt was not asked for";
  EXPECT_EQ(form->DbItens->model()->rowCount(), 0);
  EXPECT_NE(form->Venda.NumeroPedido(), pedido);
  for (const QString& m : script.messages()) EXPECT_FALSE(m.contains("connection")) << m.toStdString();
}

}  // namespace
