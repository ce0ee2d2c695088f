#pragma once
// The steps a whole-program test scripts on the sale road: the login as the demo's operator, products
// scanned on the sale form, cash typed on the payment screen.
//
// Include as: #include "tests/support/RoteiroVenda.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QTableWidget>
#include <QTest>
#include <string>

#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/TfrmPDV.h"

namespace morvela::testsupport {

// The next modal form, a login (the operator's or a supervisor's), answered as `usuario` / `senha`.
inline void EntraComo(ui::ScriptedDialogs& script, const char* usuario, const char* senha) {
  script.onModal([=](QDialog& f) {
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), usuario);
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), senha);
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
  });
}

// The next modal form, the login, answered as CAIXA / 1234.
inline void EntraComoCaixa(ui::ScriptedDialogs& script) { EntraComo(script, "CAIXA", "1234"); }

// Each code scanned into the sale form's code edit (typed, then Enter).
template <typename Codigos>
void Escaneia(sale::TfrmPDV& pdv, const Codigos& codigos) {
  for (const QString& c : codigos) {
    QTest::keyClicks(pdv.EdtCodigo, c);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_Return);
  }
}

// `valor` typed into the payment screen's cash row (Enter after it); [F4] is the caller's.
inline void DigitaDinheiro(payment::TFrmFormaPagamento_API& tela, const char* valor) {
  const int dinheiro = tela.Pagamento().LinhaDoTPag(payment::kTPagDinheiro);
  ASSERT_GE(dinheiro, 0) << "no cash row on the payment screen";
  tela.DBG_Forma->setCurrentCell(dinheiro, 1);
  QTest::keyClicks(tela.DBG_Forma, valor);
  QTest::keyClick(tela.DBG_Forma, Qt::Key_Return);
}

// The next modal form, the payment screen: its balance into `saldo` (when given), `valor` in cash, then [F4].
inline void PagaEmDinheiro(ui::ScriptedDialogs& script, const char* valor, QString* saldo = nullptr) {
  script.onModal([valor = std::string(valor), saldo](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    if (saldo) *saldo = tela.Edt_Saldo_Pagar->text();
    DigitaDinheiro(tela, valor.c_str());
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
}

}  // namespace morvela::testsupport
