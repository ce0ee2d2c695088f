/*
 * Extends a ready-made amount dialog with two labels for the customer's code and name, placed
 * above what the base class has laid out.
 */
#include "customers/receber/TFrm_Juros.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace morvela::customers::receber {

TFrm_Juros::TFrm_Juros(QWidget* owner, const QString& codigo, const QString& nome)
    : sale::DialogoValor(owner, "Entre com o Valor", QString::fromUtf8("Use Vírgula para  Centavos"), "0,00", "0,00",
                         QString::fromUtf8("Atenção - Valor está zero"), "Confirma", "Cancela", true) {
  setObjectName("Frm_Juros");
  // An alias of the base's edit, not a second one.
  Edt_Juros = Edit1;
  Edt_Juros->setObjectName("Edt_Juros");
  LbCodigo = new QLabel(QString::fromUtf8("Código: ") + codigo, this);
  LbCodigo->setObjectName("LbCodigo");
  LbNome = new QLabel("Nome: " + nome, this);
  LbNome->setObjectName("LbNome");
  if (auto* caixa = qobject_cast<QBoxLayout*>(layout())) {
    // Both inserts use index 0, so the later one, LbCodigo, ends up on top.
    caixa->insertWidget(0, LbNome);
    caixa->insertWidget(0, LbCodigo);
  }
}

}  // namespace morvela::customers::receber
