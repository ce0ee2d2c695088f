/*
 * Lets the operator point the terminal at another database and proves the choice before keeping
 * it. Confirming fills the two result texts, opens and closes a test connection, writes Config.ini
 * and only then accepts the dialog; a failure on the way leaves the form open. Leaving requests
 * the end of the program, which the data module checks as soon as the modal form returns.
 */
#include "shell/connection/TFRM_CONECTA.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/Termination.h"
#include "shell/connection/DatabaseLocation.h"

#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace morvela::shell {

TFRM_CONECTA::TFRM_CONECTA(const ConfiguracaoBanco& cfg, std::filesystem::path configIni, QWidget* parent)
    : ui::Form(parent, ui::FormStyle{.borderless = true, .centred = true}),
      cfg_(cfg),
      configIni_(std::move(configIni)) {
  setObjectName("FRM_CONECTA");
  setWindowTitle("Conexão Banco de Dados PDV");

  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);

  auto* heading = new QLabel("Conexão com Banco de Dados", frame);
  heading->setObjectName("LbTitulo");
  QFont big = heading->font();
  big.setBold(true);
  // The heading is four points larger than the frame's font, for example 13 where that is 9.
  big.setPointSize(big.pointSize() + 4);
  heading->setFont(big);

  FilenameEdit1 = new QLineEdit(frame);
  FilenameEdit1->setObjectName("FilenameEdit1");
  FilenameEdit1->setMinimumWidth(380);
  // Paths on this system are case-sensitive, so the path keeps the case typed.
  FilenameEdit1Botao = new QToolButton(frame);
  FilenameEdit1Botao->setObjectName("FilenameEdit1Botao");
  FilenameEdit1Botao->setText("...");
  // Without focus the button stays out of the Tab order and is reached by mouse; the keyboard goes
  // from the path straight to the server.
  FilenameEdit1Botao->setFocusPolicy(Qt::NoFocus);

  EditNomeServidor = new QLineEdit(frame);
  EditNomeServidor->setObjectName("EditNomeServidor");
  ui::forceUpperCase(EditNomeServidor);

  btn_confirma = new QPushButton("Confirma", frame);
  btn_confirma->setObjectName("btn_confirma");
  btn_Sair = new QPushButton("Sair - Esc", frame);
  btn_Sair->setObjectName("btn_Sair");

  auto* grid = new QGridLayout(frame);
  grid->addWidget(heading, 0, 0, 1, 3, Qt::AlignHCenter);
  grid->addWidget(new QLabel("Caminho do Banco:", frame), 1, 0);
  grid->addWidget(FilenameEdit1, 1, 1);
  grid->addWidget(FilenameEdit1Botao, 1, 2);
  grid->addWidget(new QLabel("Nome Servidor PDV:", frame), 2, 0);
  grid->addWidget(EditNomeServidor, 2, 1, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btn_confirma);
  buttons->addWidget(btn_Sair);
  grid->addLayout(buttons, 3, 0, 1, 3);

  setTabOrder(FilenameEdit1, EditNomeServidor);
  setTabOrder(EditNomeServidor, btn_confirma);
  setTabOrder(btn_confirma, btn_Sair);

  connect(btn_confirma, &QPushButton::clicked, this, &TFRM_CONECTA::btn_confirmaClick);
  connect(btn_Sair, &QPushButton::clicked, this, &TFRM_CONECTA::btn_SairClick);
  connect(FilenameEdit1Botao, &QToolButton::clicked, this, &TFRM_CONECTA::escolherArquivo);
  // Both key handlers return true for a key they have dealt with and false for the rest, such as
  // ordinary typing.
  ui::onKeyPress(FilenameEdit1, [this](QKeyEvent& e) { return FilenameEdit1KeyPress(e); });
  ui::onKeyPress(EditNomeServidor, [this](QKeyEvent& e) { return EditNomeServidorKeyPress(e); });
}

TFRM_CONECTA::~TFRM_CONECTA() = default;

void TFRM_CONECTA::btn_confirmaClick() {
  if (FilenameEdit1->text().isEmpty()) {
    ui::dialogs().message("Falta informar o Caminho do Banco de Dados Servidor ");
    FilenameEdit1->setFocus();
    return;
  }
  ENDERECO_SERVIDOR = EditNomeServidor->text();
  // A path pasted as "/dados/pdv.fdb" with its quotes is tested and stored without them.
  endereco_banco = semAspas(FilenameEdit1->text());
  try {
    IBDatabase_teste.Disconnect();
    IBDatabase_teste.Connect(parametrosConexao(cfg_, localizacaoTeste(ENDERECO_SERVIDOR, endereco_banco)));
    IBDatabase_teste.Disconnect();
    // Reached only when the test connection opened, so a location that failed the test never
    // replaces the one in Config.ini. An error while writing lands in the same catch and shows the
    // same message.
    gravarLocalBanco(configIni_, endereco_banco, ENDERECO_SERVIDOR);
  } catch (const std::exception&) {
    IBDatabase_teste.Disconnect();
    ui::dialogs().message("Problemas com a Conexão - Favor Verificar e Tentar de Novamente");
    return;
  }
  accept();
}

void TFRM_CONECTA::btn_SairClick() {
  // Termination is requested before the dialog closes, because DataModuleCreate tests it right
  // after showModal and then skips the second connection attempt.
  ui::requestTermination();
  if (isVisible()) reject();
}

bool TFRM_CONECTA::FilenameEdit1KeyPress(QKeyEvent& e) {
  if (ui::isEscape(e)) {
    // Goes through the button, so Escape and a click share one path.
    btn_Sair->click();
    return true;
  }
  if (ui::isEnter(e)) {
    ui::focusNextControl(FilenameEdit1);
    return true;
  }
  return false;
}

bool TFRM_CONECTA::EditNomeServidorKeyPress(QKeyEvent& e) {
  if (ui::isEscape(e)) {
    // Escape steps back one field here; pressed again in the path field, it leaves the program.
    FilenameEdit1->setFocus();
    return true;
  }
  return false;
}

void TFRM_CONECTA::escolherArquivo() {
  const QString arquivo =
      QFileDialog::getOpenFileName(this, "Caminho do Banco:", FilenameEdit1->text(),
                                   "Banco de Dados Firebird (*.fdb *.FDB *.gdb *.GDB);;Todos os arquivos (*)");
  // A cancelled file dialog returns an empty text, and the path already typed must survive that.
  if (!arquivo.isEmpty()) FilenameEdit1->setText(arquivo);
}

}  // namespace morvela::shell
