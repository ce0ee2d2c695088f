#include "sale/TfrmPDV.h"

#include "shell/login/Permissoes.h"
#include "shell/startup/ShellLog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace morvela::sale {

TfrmPDV* frmPDV = nullptr;

TfrmPDV::TfrmPDV(db::Database& banco, QWidget* parent)
    : ui::Form(parent, ui::FormStyle{.borderless = false, .centred = true}), IBQ_Permissoes(banco)
{
    setObjectName("frmPDV");
    setWindowTitle("Morvela");
    frmPDV = this;
    VersaoSistema = shell::versaoSistema();

    EdtCod_Oper = new QLineEdit(this);
    EdtCod_Oper->setObjectName("EdtCod_Oper");
    EdtCod_Oper->setVisible(false);
    EdtNomeOper = new QLineEdit(this);
    EdtNomeOper->setObjectName("EdtNomeOper");
    EdtNomeOper->setReadOnly(true);
    EdtNomeOper->setFocusPolicy(Qt::NoFocus);
    edt_produto = new QLineEdit("CAIXA FECHADO", this);
    edt_produto->setObjectName("edt_produto");
    edt_produto->setReadOnly(true);
    edt_produto->setAlignment(Qt::AlignCenter);
    QFont big = edt_produto->font();
    big.setPointSize(big.pointSize() + 10);
    big.setBold(true);
    edt_produto->setFont(big);
    LbOperador = new QLabel("Operador:", this);
    LbOperador->setObjectName("LbOperador");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edt_produto);
    auto* form = new QFormLayout;
    form->addRow(LbOperador, EdtNomeOper);
    layout->addLayout(form);
    layout->addWidget(EdtCod_Oper);
    resize(800, 500);
}

TfrmPDV::~TfrmPDV()
{
    if (frmPDV == this)
        frmPDV = nullptr;
}

void TfrmPDV::GeraLog()
{
    shell::registrarLog(Mensagem);
}

bool TfrmPDV::RetornaPermissaoUsuario(const QString& usuario, const QString& permissao)
{
    return shell::RetornaPermissaoUsuario(IBQ_Permissoes, usuario, permissao);
}

void TfrmPDV::recebeOperador(const shell::UsuarioLogado& usuario)
{
    EdtCod_Oper->setText(QString::number(usuario.COD_OPERADOR));
    EdtNomeOper->setText(usuario.USU_LOGIN);
    NomeUsuario = usuario.USU_LOGIN;
    Administrador = usuario.USU_ADMIN;
    CodigoUsuario = QString::number(usuario.USU_CODIGO);
}

} // namespace morvela::sale
