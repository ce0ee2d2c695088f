#pragma once
// Connection form: shown when the terminal database cannot be reached at start-up. The operator
// gives the path and the server; a test connection must succeed before Config.ini is written.

#include "platform/db/Database.h"
#include "platform/ui/Form.h"
#include "shell/connection/DatabaseSettings.h"
#include "shell/connection/Transacao.h"

#include <filesystem>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace morvela::shell {

class TFRM_CONECTA : public ui::Form {
  Q_OBJECT

 public:
  // `cfg` gives the credentials of the test connection; `configIni` is written on success.
  TFRM_CONECTA(const ConfiguracaoBanco& cfg, std::filesystem::path configIni, QWidget* parent = nullptr);
  ~TFRM_CONECTA() override;

  QLineEdit* FilenameEdit1;
  QToolButton* FilenameEdit1Botao;
  QLineEdit* EditNomeServidor;
  QPushButton* btn_confirma;
  QPushButton* btn_Sair;

  db::Database IBDatabase_teste;
  Transacao IBTransaction_teste{IBDatabase_teste};

  // Filled on confirmation: the server as typed and the path without double quotes.
  QString ENDERECO_SERVIDOR;
  QString endereco_banco;

  void btn_confirmaClick();
  void btn_SairClick();

 private:
  bool FilenameEdit1KeyPress(QKeyEvent& e);
  bool EditNomeServidorKeyPress(QKeyEvent& e);
  void escolherArquivo();

  ConfiguracaoBanco cfg_;
  std::filesystem::path configIni_;
};

}  // namespace morvela::shell
