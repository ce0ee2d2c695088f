#pragma once
// The sale form: the program's one lasting window. For now it shows the logged-in operator;
// the sale screen grows on it.

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"
#include "shell/startup/FormularioPrincipal.h"

class QLabel;
class QLineEdit;

namespace morvela::sale {

class TfrmPDV : public ui::Form, public shell::FormularioPrincipal {
    Q_OBJECT

public:
    explicit TfrmPDV(db::Database& banco, QWidget* parent = nullptr);
    ~TfrmPDV() override;

    // Operator and terminal.
    QString CodigoUsuario; // USUARIOS.USU_CODIGO of the operator
    QString NomeUsuario;   // USU_LOGIN
    QString Administrador; // "S" for an administrator
    QString VersaoSistema;
    QString Mensagem;      // text of the next daily-log entry
    bool Cadastro_Empresa = false;
    bool Configuracao_TEF = false;

    QLineEdit* EdtCod_Oper; // operator code (hidden)
    QLineEdit* EdtNomeOper; // operator's login name
    QLineEdit* edt_produto; // register state text
    QLabel* LbOperador;

    db::Query IBQ_Permissoes;

    // Appends Mensagem to the day's log.
    void GeraLog();
    bool RetornaPermissaoUsuario(const QString& usuario, const QString& permissao);

    // shell::FormularioPrincipal
    ui::Form& formulario() override { return *this; }
    void recebeOperador(const shell::UsuarioLogado& usuario) override;
};

// The one sale form of the run (set while it lives).
extern TfrmPDV* frmPDV;

} // namespace morvela::sale
