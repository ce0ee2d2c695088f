/*
 * Builds the TEF set-up and test window and keeps its widgets in step with two stores: the
 * Configuracao record and the state of the test operation in operacao_. exibe copies Configuracao
 * to the widgets and recolhe copies them back; LerConfiguracao and GravarConfiguracao add the file
 * on either side. The operation's buttons go through executa, which hands over Configuracao, runs
 * the work and calls render to redraw the window from the operation. The operation puts its
 * questions through TelaTesteTEFQt. While renderizando_ is set, the handlers that check it ignore
 * the signals the code itself causes.
 */
#include "payment/screen/TFormPrincipal_API.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "payment/model/CampoTEF.h"
#include "payment/screen/DialogosSetupTEF.h"
#include "payment/screen/TelaTEFQt.h"
#include "payment/screen/TfrConfiguraSerial.h"
#include "payment/tef/OperacaoTesteTEF.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TextRule.h"
#include "platform/ui/WidgetHelpers.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::payment {

namespace {

// The widget starts as a child of pai; the layout it is later added to hands it to the widget that
// layout manages.
QComboBox* ComboSetup(QWidget* pai, const char* nome, const QStringList& itens) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  c->addItems(itens);
  return c;
}
QCheckBox* CheckSetup(QWidget* pai, const char* nome, const char* texto) {
  auto* c = new QCheckBox(QString::fromUtf8(texto), pai);
  c->setObjectName(nome);
  return c;
}
constexpr const char* kPaginaLink = "https://www.abecs.org.br";
constexpr const char* kTextoLink = "ABECS - Padrão de PinPads";

// Selects item i, or the first one when i is outside the list, so a stored index the combo does
// not know still ends in a valid choice. cbxAmbiente has 3 items: 2 selects the last, while 3 and
// -1 both select item 0.
void IndiceSetup(QComboBox* c, int i) { c->setCurrentIndex(i >= 0 && i < c->count() ? i : 0); }

// QSpinBox holds later setValue calls to this range, so a stored value outside it turns into the
// nearest limit: 0 set on seColunas, which runs from 1 to 999, becomes 1.
QSpinBox* Spin(QWidget* pai, const char* nome, int minimo, int maximo) {
  auto* s = new QSpinBox(pai);
  s->setObjectName(nome);
  s->setRange(minimo, maximo);
  return s;
}

// The amount edits: only digits get through; the digits are the cents.
QLineEdit* EditValor(QWidget* pai, const char* nome, bool somenteLeitura) {
  auto* e = new QLineEdit("0,00", pai);
  e->setObjectName(nome);
  e->setAlignment(Qt::AlignRight);
  e->setReadOnly(somenteLeitura);
  // A pasted or dropped amount holds the cents' digits and marks only (the form shows it as cents again).
  ui::holdTextTo(e, [](const QString& t) {
    // QString holds UTF-16, while AceitaTextoCentavos takes UTF-32 with one element per character.
    const QList<uint> cs = t.toUcs4();
    return AceitaTextoCentavos(std::u32string(cs.begin(), cs.end()));
  });
  if (!somenteLeitura)
    // Typing works on the cents wherever the caret is: a digit goes to the end, Backspace
    // takes the last one off; anything else but Enter and Esc is refused.
    ui::onKeyPress(e, [e](QKeyEvent& k) {
      // False lets the key go on: Enter and Esc have work outside the edit, and a key without
      // text, such as an arrow, moves the caret. Backspace carries a control character as its
      // text, so it gets past this test and is handled below.
      if (ui::isEnter(k) || ui::isEscape(k) || k.text().isEmpty()) return false;
      QString digitos;
      for (QChar c : e->text())
        if (c.isDigit()) digitos += c;
      // With 0,12 in the edit the digits are 012: typing 5 passes 0125 to TextoCentavos, and
      // Backspace passes 01. Chopping an empty string leaves it empty.
      if (k.key() == Qt::Key_Backspace)
        digitos.chop(1);
      else if (k.text().size() == 1 && k.text().at(0).isDigit())
        digitos += k.text();
      else
        return true;
      // setText emits textChanged, and that signal is how the new amount reaches the operation
      // (see valorEditado in montaOperacao).
      e->setText(QString::fromStdString(TextoCentavos(digitos.toStdString(), true)));
      e->end(false);
      return true;
    });
  return e;
}
// The success flag of TryParseBR is not passed on. The caller, valorEditado, has just rewritten
// the edit's text with TextoCentavos, so what is parsed here is that function's own format.
Currency ValorDe(const QLineEdit* e) {
  Currency v;
  Currency::TryParseBR(e->text().toStdString(), v);
  return v;
}

}  // namespace

// The set-up form's dialogs: the payment screen's TEF dialogs plus an information box and the
// three-way question of the simulated fiscal-document failure.
class TelaTesteTEFQt : public TelaTesteTEF {
 public:
  // Wraps a TelaTEFQt instead of deriving from it: most calls are handed straight to base_, and
  // the ones written out here use a dialog of the set-up form. The repaint callback goes to base_
  // too.
  TelaTesteTEFQt(QWidget* dono, std::function<void()> atualiza) : dono_(dono), base_(dono, std::move(atualiza)) {}
  std::optional<Inclusao> IncluirPagamento(Currency valor) override { return base_.IncluirPagamento(valor); }
  std::optional<Inclusao> IncluirPagamentoDoTipo(Currency valor, const std::string& codigo) override {
    return base_.IncluirPagamentoDoTipo(valor, codigo);
  }
  bool Confirma(const std::string& t) override { return base_.Confirma(t); }
  void Erro(const std::string& t) override { base_.Erro(t); }
  void Informa(const std::string& t) override {
    ui::dialogs().message(ui::toQString(t), {}, ui::MessageKind::Information);
  }
  SimNaoIgnora PerguntaSimNaoIgnora(const std::string& t) override {
    // The result is the position of the button: 0 is Sim and 2 is Ignora. Whatever else comes
    // back, 1 included, counts as Nao, so an unexpected result is neither a yes nor an ignore.
    const int r = ui::dialogs().choose({}, ui::toQString(t), {"Sim", QString::fromUtf8("Não"), "Ignorar"}, 0);
    if (r == 0) return SimNaoIgnora::Sim;
    return r == 2 ? SimNaoIgnora::Ignora : SimNaoIgnora::Nao;
  }
  void MensagemTemporizada(const std::string& t, int ms) override {
    TFormExibeMensagem_API dialogo(dono_);
    dialogo.setMensagem(ui::toQString(t));
    dialogo.TempoEspera = ms;
    ui::dialogs().showModal(dialogo);
  }
  // PerguntaNoMenu takes the dialog by reference to TFormMenuTEF, so the set-up form's variant
  // gives the same results as the payment screen's menu: the index chosen, -1 for cancel, -2 for
  // Voltar.
  int Menu(const std::string& titulo, const std::vector<std::string>& o, int s, bool a, bool v) override {
    TFormMenuTEF_API dialogo(dono_);
    return PerguntaNoMenu(dialogo, titulo, o, s, a, v);
  }
  std::string Campo(const tef::TPdkTEFDefinicaoCampo& d, bool v) override { return base_.Campo(d, v); }
  void QRCode(const std::string& d) override { base_.QRCode(d); }
  void ProcessaEventos() override { base_.ProcessaEventos(); }
  void Pausa(int ms) override { base_.Pausa(ms); }
  void Atualiza() override { base_.Atualiza(); }

 private:
  // Parent of the dialogs opened here, not owned: it is the form, which itself holds this object
  // in tela_.
  QWidget* dono_;
  TelaTEFQt base_;
};

// Empty arguments fall back on the place of the ini file. With configIni at C:/PDV/Config.ini and
// both others empty, the program folder is C:/PDV, the operation gets C:/PDV/Venda.ini and the
// default exchange folder is C:/PDV/TEF/Troca. A given pastaTroca is taken as it is.
TFormPrincipal_API::TFormPrincipal_API(std::filesystem::path configIni, QWidget* parent,
                                       std::filesystem::path pastaPrograma, std::string pastaTroca)
    // The set-up form is left by its close box (or "Sair") while no operation waits on its Esc button.
    : ui::Form(parent, ui::FormStyle{.closeBoxCancels = true}), arquivo_(std::move(configIni)) {
  setObjectName("FormPrincipal_API");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Configuração TEF API"));
  setMinimumSize(1110, 500);
  setKeyPreview(true);
  if (pastaPrograma.empty()) pastaPrograma = arquivo_.parent_path();
  // Must exist before operacao_, which is built on a reference to it. The lambda lets a running
  // operation redraw the form before executa gets to its own render.
  tela_ = std::make_unique<TelaTesteTEFQt>(this, [this] { render(); });
  operacao_ = std::make_unique<OperacaoTesteTEF>(pastaPrograma / "Venda.ini", *tela_);
  operacao_->PastaPrograma = pastaPrograma.string();
  operacao_->PastaTrocaPadrao = pastaTroca.empty() ? (pastaPrograma / "TEF" / "Troca").string() : pastaTroca;
  // Lets the operation save the set-up by itself; the call goes through recolhe, so what gets
  // saved is what the widgets show at that moment.
  operacao_->GravarConfiguracao = [this] { GravarConfiguracao(); };

  auto* topo = new QHBoxLayout(this);
  auto* esquerda = new QVBoxLayout;
  topo->addLayout(esquerda, 3);
  pgPrincipal = new QStackedWidget(this);
  pgPrincipal->setObjectName("pgPrincipal");
  auto* paginaConfig = new QWidget;
  auto* rolagem = new QScrollArea;
  rolagem->setWidgetResizable(true);
  rolagem->setWidget(paginaConfig);
  // Added first, so this is page 0 of the stack and the operation page added next is page 1.
  // render selects them by these numbers.
  pgPrincipal->addWidget(rolagem);
  auto* paginaOperacao = new QWidget;
  paginaOperacao->setObjectName("tsOperacao");
  pgPrincipal->addWidget(paginaOperacao);
  esquerda->addWidget(pgPrincipal, 3);
  auto* raiz = new QVBoxLayout(paginaConfig);
  auto* abas = new QTabWidget(paginaConfig);
  abas->setObjectName("pgConfiguracao");
  raiz->addWidget(abas);
  auto* abaTEF = new QWidget;
  abas->addTab(abaTEF, QString::fromUtf8("Configuração TEF"));
  auto* abaImpressora = new QWidget;
  abas->addTab(abaImpressora, "Impressora");

  // In the combos of this form the position of an item is the stored value: recolhe saves
  // currentIndex and exibe selects it again. Add new items at the end, since inserting or moving
  // one gives another meaning to indexes already saved. In this list 0 is tefApiNenhum and 11 is
  // tefTXT.
  cbxGP =
      ComboSetup(this, "cbxGP",
                 {"tefApiNenhum", "tefApiPayGoWeb", "tefApiCliSiTEF", "tefApiElgin", "tefStoneAutoTEF", "tefAditumAPI",
                  "tefScopeAPI", "tefDestaxaAPI", "tefTPag", "tefEquals", "tefDirectPin", "tefTXT"});
  cbxQRCode =
      ComboSetup(this, "cbxQRCode",
                 {QString::fromUtf8("Não Suportado"), "Auto", "Exibir no PinPad", "Exibir na Tela", "Imprimir"});
  cbxImpressaoViaCliente =
      ComboSetup(this, "cbxImpressaoViaCliente", {"Imprimir", "Perguntar", QString::fromUtf8("Não Imprimir")});
  cbxTransacaoPendente = ComboSetup(this, "cbxTransacaoPendente", {"Confirmar", "Estornar", "Perguntar"});
  cbxTransacaoPendenteInicializacao =
      ComboSetup(this, "cbxTransacaoPendenteInicializacao",
                 {QString::fromUtf8("Não Fazer nada"), "Processar Pendentes", "Cancelar/Estornar"});
  cbxAmbiente = ComboSetup(this, "cbxAmbiente", {"ambNaoDefinido", "ambHomologacao", "ambProducao"});
  edLog = ui::newLineEdit(this, "edLog");
  edCodTerminal = ui::newLineEdit(this, "edCodTerminal");
  edCodEmpresa = ui::newLineEdit(this, "edCodEmpresa");
  edCodFilial = ui::newLineEdit(this, "edCodFilial");
  edPortaPinPad = ui::newLineEdit(this, "edPortaPinPad");
  edEnderecoServidor = ui::newLineEdit(this, "edEnderecoServidor");
  edParamComunic = ui::newLineEdit(this, "edParamComunic");
  edRazaoSocialSwHouse = ui::newLineEdit(this, "edRazaoSocialSwHouse");
  edCNPJSwHouse = ui::newLineEdit(this, "edCNPJSwHouse");
  edNomeAplicacao = ui::newLineEdit(this, "edNomeAplicacao");
  edVersaoAplicacao = ui::newLineEdit(this, "edVersaoAplicacao");
  edMsgPinPad = ui::newLineEdit(this, "edMsgPinPad");
  edRazaoSocialEstabelecimento = ui::newLineEdit(this, "edRazaoSocialEstabelecimento");
  edCNPJEstabelecimento = ui::newLineEdit(this, "edCNPJEstabelecimento");
  // A Windows port name in upper case ("COM6"); a device path is kept as typed.
  connect(edPortaPinPad, &QLineEdit::textChanged, this, [this](const QString& t) {
    const QString maiusculo = t.toUpper();
    // setText below emits textChanged again, and this test ends that second pass. Typing com6 sets
    // COM6; the handler then runs with COM6, finds nothing to change and returns. A text that
    // starts with a slash is left alone, as device paths are case-sensitive on Unix systems.
    if (t.startsWith('/') || maiusculo == t) return;
    // setText moves the caret to the end, which would disturb typing in the middle of the name, so
    // the position is put back. Upper-casing a port name keeps its length, so the old position
    // still fits.
    const int cursor = edPortaPinPad->cursorPosition();
    edPortaPinPad->setText(maiusculo);
    edPortaPinPad->setCursorPosition(cursor);
  });
  for (QLineEdit* e : {edRazaoSocialSwHouse, edCNPJSwHouse, edNomeAplicacao, edVersaoAplicacao, edMsgPinPad,
                       edRazaoSocialEstabelecimento, edCNPJEstabelecimento})
    ui::forceUpperCase(e);
  cbxPorta = new QComboBox(this);
  cbxPorta->setObjectName("cbxPorta");
  // Editable so that a port missing from the list can be typed and kept: on an editable combo
  // setCurrentText writes the text as it is, while on a plain one it selects a matching item or
  // does nothing.
  cbxPorta->setEditable(true);
  cbAutoAtendimento = CheckSetup(this, "cbAutoAtendimento", "Terminal de Auto atendimento");
  cbImprimirViaReduzida = CheckSetup(this, "cbImprimirViaReduzida", "Imprimir Via Reduzida");
  cbConfirmarAutomaticamente = CheckSetup(this, "cbConfirmarAutomaticamente", "Confirmar Transação Automaticamente");
  cbSuportaDesconto = CheckSetup(this, "cbSuportaDesconto", "Suporta Desconto");
  cbSuportaSaque = CheckSetup(this, "cbSuportaSaque", "Suporta Saque");
  cbGravarLogTEF = CheckSetup(this, "cbGravarLogTEF", "Log TEF");
  cbxModeloPosPrinter = ComboSetup(
      this, "cbxModeloPosPrinter",
      {"ppTexto", "ppEscPosEpson", "ppEscBematech", "ppEscDaruma", "ppEscVox", "ppEscDiebold", "ppEscEpsonP2",
       "ppCustomPos", "ppEscPosStar", "ppEscZJiang", "ppEscGPrinter", "ppEscDatecs", "ppEscSunmi", "ppExterno"});
  seColunas = Spin(this, "seColunas", 1, 999);
  // Stands just until LerConfiguracao, at the end of this constructor, shows the value held in
  // Configuracao.
  seColunas->setValue(48);
  btTestarTEF = ui::newButton(this, "btTestarTEF", "Testar TEF");
  btGravar = ui::newButton(this, "btGravar", QString::fromUtf8("Salvar Parâmetros"));
  btLerParametros = ui::newButton(this, "btLerParametros", QString::fromUtf8("Ler Parâmetros"));
  btArqLog = ui::newButton(this, "btArqLog", "...");

  // The widgets were created as children of the form. Adding them to these layouts moves them to
  // the group box or tab they are shown in, and Qt's parent tree deletes them from there; the
  // member pointers do not own them.
  auto* colunasTEF = new QHBoxLayout(abaTEF);
  auto* gbTEF = new QGroupBox("TEF", abaTEF);
  auto* fTEF = new QFormLayout(gbTEF);
  fTEF->addRow(QString::fromUtf8("Gerenciador TEF"), cbxGP);
  fTEF->addRow("QRCode", cbxQRCode);
  auto* log = new QHBoxLayout;
  log->addWidget(edLog);
  log->addWidget(btArqLog);
  fTEF->addRow("Arq.Log:", log);
  fTEF->addRow("Imprimir Via Cliente", cbxImpressaoViaCliente);
  fTEF->addRow(QString::fromUtf8("Transação Pendente"), cbxTransacaoPendente);
  fTEF->addRow(QString::fromUtf8("Pendencia na Inicialização"), cbxTransacaoPendenteInicializacao);
  for (QCheckBox* c :
       {cbAutoAtendimento, cbImprimirViaReduzida, cbConfirmarAutomaticamente, cbSuportaDesconto, cbSuportaSaque})
    fTEF->addRow(c);
  auto* botoesTEF = new QHBoxLayout;
  for (QPushButton* b : {btTestarTEF, btGravar, btLerParametros}) botoesTEF->addWidget(b);
  fTEF->addRow(botoesTEF);
  colunasTEF->addWidget(gbTEF);
  auto* colunaDados = new QVBoxLayout;
  colunasTEF->addLayout(colunaDados);
  auto* gbSwHouse = new QGroupBox(QString::fromUtf8("Software House e Aplicação"), abaTEF);
  gbSwHouse->setObjectName("gbSwHouse");
  auto* fSw = new QFormLayout(gbSwHouse);
  fSw->addRow("Nome", edRazaoSocialSwHouse);
  fSw->addRow("CNPJ", edCNPJSwHouse);
  fSw->addRow(QString::fromUtf8("Nome Aplicação"), edNomeAplicacao);
  fSw->addRow(QString::fromUtf8("Versão"), edVersaoAplicacao);
  fSw->addRow("Mensagem PinPad", edMsgPinPad);
  colunaDados->addWidget(gbSwHouse);
  auto* gbEstabelecimento = new QGroupBox("Estabelecimento Comercial", abaTEF);
  gbEstabelecimento->setObjectName("gbEstabelecimento");
  auto* fEst = new QFormLayout(gbEstabelecimento);
  fEst->addRow(QString::fromUtf8("Razão Social"), edRazaoSocialEstabelecimento);
  fEst->addRow("CNPJ", edCNPJEstabelecimento);
  colunaDados->addWidget(gbEstabelecimento);
  auto* gbTerminal = new QGroupBox("Dados Terminal", abaTEF);
  gbTerminal->setObjectName("gbDadosTerminal");
  auto* fTerm = new QFormLayout(gbTerminal);
  fTerm->addRow("Cod.Terminal", edCodTerminal);
  fTerm->addRow(QString::fromUtf8("Endereço Servidor"), edEnderecoServidor);
  fTerm->addRow("Ambiente", cbxAmbiente);
  fTerm->addRow("Cod.Empresa", edCodEmpresa);
  fTerm->addRow("Cod.Filial", edCodFilial);
  fTerm->addRow("Porta PinPad - ex: COM6", edPortaPinPad);
  fTerm->addRow(QString::fromUtf8("Parâmetros Comunicação"), edParamComunic);
  fTerm->addRow(cbGravarLogTEF);
  colunaDados->addWidget(gbTerminal);

  rbImpressora = new QRadioButton("Impressora", this);
  rbImpressora->setObjectName("rbImpressora");
  rbArquivo = new QRadioButton("Arquivo", this);
  rbArquivo->setObjectName("rbArquivo");
  // Radio buttons under the same parent exclude each other, so with one of them checked from the
  // start exactly one stays on. recolhe relies on this when it reads rbImpressora alone.
  rbArquivo->setChecked(true);
  edArquivoImpressao = ui::newLineEdit(this, "edArquivoImpressao", "IMPYYMMDD.txt");
  cbxPagCodigo = ComboSetup(this, "cbxPagCodigo", {"pcNone", "pc437", "pc850", "pc852", "pc860", "pcUTF8", "pc1252"});
  cbxPagCodigo->setToolTip(QString::fromUtf8("Pagina de código usada pela Impressora POS"));
  seEspLinhas = Spin(this, "seEspLinhas", 0, 255);
  seLinhasPular = Spin(this, "seLinhasPular", 0, 255);
  btSerial = ui::newButton(this, "btSerial", "Serial...");
  btProcuraImpressoras = ui::newButton(this, "btProcuraImpressoras", "Procurar");
  btTestarPosPrinter = ui::newButton(this, "btTestarPosPrinter", "Testar");
  auto* colunasImp = new QVBoxLayout(abaImpressora);
  auto* gbSaida = new QGroupBox(QString::fromUtf8("Saída de Impressao"), abaImpressora);
  auto* fSaida = new QFormLayout(gbSaida);
  auto* saida = new QHBoxLayout;
  saida->addWidget(rbImpressora);
  saida->addWidget(rbArquivo);
  fSaida->addRow(saida);
  fSaida->addRow(QString::fromUtf8("Arquivo Saida Impressão"), edArquivoImpressao);
  colunasImp->addWidget(gbSaida);
  auto* gbImpressora = new QGroupBox("Impressora", abaImpressora);
  auto* fImp = new QFormLayout(gbImpressora);
  auto* porta = new QHBoxLayout;
  porta->addWidget(cbxPorta);
  porta->addWidget(btSerial);
  porta->addWidget(btProcuraImpressoras);
  fImp->addRow("Modelo", cbxModeloPosPrinter);
  fImp->addRow("Porta", porta);
  fImp->addRow("Colunas", seColunas);
  fImp->addRow(QString::fromUtf8("Espaços"), seEspLinhas);
  fImp->addRow("Linhas Pular", seLinhasPular);
  fImp->addRow(QString::fromUtf8("Pág. de código"), cbxPagCodigo);
  fImp->addRow(btTestarPosPrinter);
  colunasImp->addWidget(gbImpressora);
  colunasImp->addStretch(1);

  auto* botoes = new QHBoxLayout;
  btConsultaTEF = ui::newButton(this, "btConsultaTEF", "Consulta TEF");
  btSair = ui::newButton(this, "btSair", "Sair");
  botoes->addStretch(1);
  for (QPushButton* b : {btConsultaTEF, btSair}) botoes->addWidget(b);
  raiz->addLayout(botoes);
  connect(btGravar, &QPushButton::clicked, this, [this] { GravarConfiguracao(); });
  connect(btConsultaTEF, &QPushButton::clicked, this, [this] {
    // ConsultaTEF is set from outside and may be empty; calling an empty std::function would
    // throw.
    if (ConsultaTEF) ConsultaTEF();
  });
  connect(btSair, &QPushButton::clicked, this, &QDialog::reject);
  connect(btLerParametros, &QPushButton::clicked, this, [this] { LerConfiguracao(); });
  connect(btArqLog, &QPushButton::clicked, this, [this] { btArqLogClick(); });
  connect(btSerial, &QPushButton::clicked, this, [this] { btSerialClick(); });
  connect(btTestarTEF, &QPushButton::clicked, this, [this] { executa([this] { operacao_->TestarTEF(); }); });
  connect(btTestarPosPrinter, &QPushButton::clicked, this, [this] {
    // executa hands over Configuracao and not the widgets, so the fields are collected first. The
    // test then prints with the settings on screen, even when they have not been saved.
    recolhe();
    executa([this] { operacao_->TestarPosPrinter(); });
  });

  // Has to come before the first render at the end of this constructor, which writes to the
  // status, amount, table and button widgets made there.
  montaOperacao(paginaOperacao);

  // The log pane below the pages.
  mLog = new QPlainTextEdit(this);
  mLog->setObjectName("mLog");
  mLog->setReadOnly(true);
  btLimparLog = ui::newButton(this, "btLimparLog", "Limpar Log");
  esquerda->addWidget(mLog, 1);
  esquerda->addWidget(btLimparLog);
  connect(btLimparLog, &QPushButton::clicked, this, [this] { btLimparLogClick(); });

  // The right pane: messages, printout, its buttons and the page switch.
  pDireito = new QWidget(this);
  pDireito->setObjectName("pDireito");
  auto* direita = new QVBoxLayout(pDireito);
  // The link label: the PIN-pad standard's page, opened in the default browser.
  lbLink = new QLabel(
      QString::fromUtf8("<a href=\"%1\">%2</a>").arg(QString::fromUtf8(kPaginaLink), QString::fromUtf8(kTextoLink)),
      pDireito);
  lbLink->setObjectName("lbLink");
  lbLink->setTextFormat(Qt::RichText);
  lbLink->setTextInteractionFlags(Qt::TextBrowserInteraction);
  lbLink->setOpenExternalLinks(true);
  lbLink->setAlignment(Qt::AlignCenter);
  direita->addWidget(lbLink);
  pMensagemOperador = new QLabel(pDireito);
  pMensagemOperador->setObjectName("pMensagemOperador");
  pMensagemCliente = new QLabel(pDireito);
  pMensagemCliente->setObjectName("pMensagemCliente");
  for (QLabel* l : {pMensagemOperador, pMensagemCliente}) {
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    direita->addWidget(l);
  }
  direita->addWidget(new QLabel(QString::fromUtf8("Saída de Impressão"), pDireito));
  mImpressao = new QPlainTextEdit(pDireito);
  mImpressao->setObjectName("mImpressao");
  mImpressao->setReadOnly(true);
  mImpressao->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  mImpressao->setLineWrapMode(QPlainTextEdit::NoWrap);
  direita->addWidget(mImpressao, 1);
  lQRCode = new QLabel(pDireito);
  lQRCode->setObjectName("pQRCode");
  lQRCode->setWordWrap(true);
  // Starts hidden because it shares its place with mImpressao: render shows one of the two,
  // depending on whether the operation has a QR code text.
  lQRCode->hide();
  direita->addWidget(lQRCode);
  btImprimir = ui::newButton(pDireito, "btImprimir", "Imprimir");
  btLimparImpressao = ui::newButton(pDireito, "btLimparImpressao", "Limpar");
  cbEnviarImpressora = CheckSetup(pDireito, "cbEnviarImpressora", "Enviar Impressora");
  // Done before the signal is connected, so this first tick does not reach the operation. The last
  // render of the constructor then sets the box from op.EnviarImpressora.
  cbEnviarImpressora->setChecked(true);
  cbSimularErroNoDoctoFiscal = CheckSetup(pDireito, "cbSimularErroNoDoctoFiscal", "Simular Erro Doc.Fiscal");
  btMudarPagina = ui::newButton(pDireito, "btMudarPagina", QString::fromUtf8(operacao_->TextoMudarPagina()));
  auto* bi = new QHBoxLayout;
  bi->addWidget(btImprimir);
  bi->addWidget(btLimparImpressao);
  direita->addLayout(bi);
  direita->addWidget(cbEnviarImpressora);
  direita->addWidget(cbSimularErroNoDoctoFiscal);
  direita->addWidget(btMudarPagina);
  topo->addWidget(pDireito, 1);
  connect(btImprimir, &QPushButton::clicked, this, [this] { executa([this] { operacao_->ImprimirPainel(); }); });
  connect(btLimparImpressao, &QPushButton::clicked, this, [this] { btLimparImpressaoClick(); });
  connect(cbEnviarImpressora, &QCheckBox::toggled, this, [this](bool v) {
    // render ticks this box from the same field. Without the guard that setChecked would come back
    // here as if the user had clicked.
    if (!renderizando_) operacao_->EnviarImpressora = v;
  });
  connect(cbSimularErroNoDoctoFiscal, &QCheckBox::toggled, this, [this](bool v) {
    if (!renderizando_) operacao_->SimularErroDocFiscal = v;
  });
  connect(btMudarPagina, &QPushButton::clicked, this, [this] {
    executa([this] {
      if (operacao_->PaginaOperacao()) {
        operacao_->IrParaConfiguracao();
      } else {
        // On the way to the operation page the fields are collected, so that the operation starts
        // with unsaved changes too. The way back needs none of this, because the operation page
        // has no fields of Configuracao.
        recolhe();
        // executa made its copy before this lambda ran and so before recolhe; without a second
        // copy the operation would start with the old settings.
        operacao_->Configuracao = Configuracao;
        operacao_->IrParaOperacaoTEF();
      }
    });
  });

  connect(btProcuraImpressoras, &QPushButton::clicked, this, [this] { ProcuraPortas(); });

  // The order matters: the file fills the fields, ProcuraPortas then refills the port list around
  // the port just loaded, and render comes last, when the widgets it touches exist and the log
  // lines of the two steps can be shown.
  LerConfiguracao();
  ProcuraPortas();
  render();
}

// Refills the list of ports and keeps the text of the field. clear() empties that text as well, so
// it is read before and written back after. A port that is not among those found, say COM9, stays
// in the field without being in the list.
void TFormPrincipal_API::ProcuraPortas() {
  const QString atual = cbxPorta->currentText();
  cbxPorta->clear();
  for (const std::string& p : operacao_->PortasImpressora(QSysInfo::machineHostName().toStdString()))
    cbxPorta->addItem(ui::toQString(p));
  cbxPorta->setCurrentText(atual);
}

TFormPrincipal_API::~TFormPrincipal_API() = default;

// The common path for work on the operation: hand over Configuracao, let the operation run the
// work, redraw. Values still in the widgets are not included, so a caller that depends on them
// calls recolhe first. A new button that changes the operation should go through here, or the
// window keeps showing the old state.
void TFormPrincipal_API::executa(const std::function<void()>& trabalho) {
  operacao_->Configuracao = Configuracao;
  operacao_->Executa(trabalho);
  render();
}

// Builds the operation page first and connects its signals last. The handlers reach operacao_
// through the form when they run, so no pointer to the operation is stored in the widgets.
void TFormPrincipal_API::montaOperacao(QWidget* pagina) {
  auto* l = new QVBoxLayout(pagina);
  auto* status = new QHBoxLayout;
  btOperacao = ui::newButton(pagina, "btOperacao", "ESC - Cancelar");
  pStatus = new QLabel("CAIXA LIVRE", pagina);
  pStatus->setObjectName("pStatus");
  pStatus->setAlignment(Qt::AlignCenter);
  lNumOperacao = new QLabel("000000", pagina);
  lNumOperacao->setObjectName("lNumOperacao");
  status->addWidget(btOperacao);
  status->addWidget(pStatus, 1);
  status->addWidget(lNumOperacao);
  l->addLayout(status);

  auto* abasOperacao = new QTabWidget(pagina);
  abasOperacao->setObjectName("pgOperacao");
  l->addWidget(abasOperacao, 1);
  auto* abaVenda = new QWidget;
  abasOperacao->addTab(abaVenda, "Venda");
  auto* lv = new QVBoxLayout(abaVenda);
  auto* valores = new QGroupBox(QString::fromUtf8("Valores da Operação"), abaVenda);
  // The boxes gbValores, gbPagamentos and gbAdministrativo are kept as members because render
  // switches them on and off as a whole: disabling the box disables the widgets in it. A control
  // placed elsewhere would need its own line in render.
  gbValores = valores;
  auto* fv = new QGridLayout(valores);
  seValorInicialVenda = EditValor(valores, "seValorInicialVenda", false);
  seTotalDesconto = EditValor(valores, "seTotalDesconto", false);
  seTotalAcrescimo = EditValor(valores, "seTotalAcrescimo", false);
  edTotalVenda = EditValor(valores, "edTotalVenda", true);
  edTotalPago = EditValor(valores, "edTotalPago", true);
  edTroco = EditValor(valores, "edTroco", true);
  btEfetuarPagamento = ui::newButton(valores, "btEfetuarPagamento", "Efetuar Pagamento");
  btEfetuarPagamento->setDefault(true);
  const std::pair<const char*, QLineEdit*> campos[] = {
      {"Valor Inicial", seValorInicialVenda}, {"Total Oper.", edTotalVenda},
      {"Desconto", seTotalDesconto},          {"Total Pago", edTotalPago},
      {"Acréscimo", seTotalAcrescimo},        {"Troco", edTroco}};
  // Fills the grid row by row with two pairs of label and edit: i / 2 is the row, and (i % 2) * 2
  // is the label's column, with the edit one further right. For i = 3, Total Pago, that is row 1,
  // label in column 2, edit in column 3. The amounts the user types end up on the left and the
  // read-only totals on the right. The six pairs take rows 0 to 2, so the fields below begin at
  // row 3.
  for (int i = 0; i < 6; ++i) {
    fv->addWidget(new QLabel(QString::fromUtf8(campos[i].first), valores), i / 2, (i % 2) * 2);
    fv->addWidget(campos[i].second, i / 2, (i % 2) * 2 + 1);
  }
  cbxTipoFinanciamento =
      ComboSetup(valores, "cbxTipoFinanciamento",
                 {QString::fromUtf8("Não Definido"), "A VISTA", "Parcelado Emissor", "Parcelado Estabelecimento",
                  QString::fromUtf8("Pré Datado"), QString::fromUtf8("Crédito Emissor")});
  cbxTipoFinanciamento->setCurrentIndex(0);
  seParcelas = Spin(valores, "seParcelas", 0, 99);
  seParcelas->setEnabled(false);
  deDataPreDatado = ui::newLineEdit(valores, "deDataPreDatado");
  deDataPreDatado->setEnabled(false);
  edDadosAdicionais = ui::newLineEdit(valores, "edDadosAdicionais");
  fv->addWidget(new QLabel("Tipo de Financiamento", valores), 3, 0);
  fv->addWidget(cbxTipoFinanciamento, 3, 1);
  fv->addWidget(new QLabel("Parcelas", valores), 3, 2);
  fv->addWidget(seParcelas, 3, 3);
  fv->addWidget(new QLabel(QString::fromUtf8("Data Pré Datado"), valores), 4, 0);
  fv->addWidget(deDataPreDatado, 4, 1);
  fv->addWidget(new QLabel("Dados Adicionais", valores), 4, 2);
  fv->addWidget(edDadosAdicionais, 4, 3);
  fv->addWidget(btEfetuarPagamento, 5, 0, 1, 4);
  lv->addWidget(valores);

  auto* pagamentos = new QGroupBox("Pagamentos", abaVenda);
  gbPagamentos = pagamentos;
  auto* lp = new QVBoxLayout(pagamentos);
  // Seven columns are assumed here, in the width loop below and in the cell loop of render, and
  // the titles and widths come from OperacaoTesteTEF. A change in the number of columns has to be
  // made in these places together.
  sgPagamentos = new QTableWidget(0, 7, pagamentos);
  sgPagamentos->setObjectName("sgPagamentos");
  QStringList titulos;
  for (const char* t : OperacaoTesteTEF::kTitulos) titulos << QString::fromUtf8(t);
  sgPagamentos->setHorizontalHeaderLabels(titulos);
  for (int i = 0; i < 7; ++i) sgPagamentos->setColumnWidth(i, OperacaoTesteTEF::kLarguras[i]);
  sgPagamentos->verticalHeader()->hide();
  sgPagamentos->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The table is a view of the operation's payments: render writes its cells again on each pass,
  // so text edited in place would be lost.
  sgPagamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lp->addWidget(sgPagamentos);
  auto* bp = new QHBoxLayout;
  btIncluirPagamento = ui::newButton(pagamentos, "btIncluirPagamento", "Incluir");
  btExcluirPagamento = ui::newButton(pagamentos, "btExcluirPagamento", "Excluir");
  bp->addWidget(btIncluirPagamento);
  bp->addWidget(btExcluirPagamento);
  lp->addLayout(bp);
  lv->addWidget(pagamentos, 1);

  auto* adm = new QWidget;
  abasOperacao->addTab(adm, "Administrativo");
  gbAdministrativo = adm;
  auto* la = new QVBoxLayout(adm);
  auto* outras = new QGroupBox(QString::fromUtf8("Outras Funções"), adm);
  auto* lo = new QHBoxLayout(outras);
  btAdministrativo = ui::newButton(outras, "btAdministrativo", "Menu Administrativo");
  btCancelarUltima = ui::newButton(outras, "btCancelarUltima", "Cancelar Ultima");
  lo->addWidget(btAdministrativo);
  lo->addWidget(btCancelarUltima);
  la->addWidget(outras);
  auto* pinpad = new QGroupBox("PinPad", adm);
  auto* lpp = new QHBoxLayout(pinpad);
  btVerificarPresenca = ui::newButton(pinpad, "btVerificarPresenca", QString::fromUtf8("Verificar Presença"));
  btEnviarMensagem = ui::newButton(pinpad, "btEnviarMensagem", "Enviar Mensagem");
  btSolicitaCPF = ui::newButton(pinpad, "btSolicitaCPF", "Solicita CPF");
  btEnviarImagem = ui::newButton(pinpad, "btEnviarImagem", "Enviar Imagem");
  btPerguntarMenu = ui::newButton(pinpad, "btPerguntarMenu", "Perguntar Menu");
  for (QPushButton* b : {btVerificarPresenca, btEnviarMensagem, btSolicitaCPF, btEnviarImagem, btPerguntarMenu})
    lpp->addWidget(b);
  la->addWidget(pinpad);
  la->addStretch(1);

  // Ties an amount edit to a setter of the operation, whose signature takes a Currency. The text
  // is first brought into the cents format, which also covers pasted text, and the amount read
  // back from it then goes through executa.
  auto valorEditado = [this](QLineEdit* e, void (OperacaoTesteTEF::*setter)(Currency)) {
    connect(e, &QLineEdit::textChanged, this, [this, e, setter] {
      if (renderizando_) return;
      // Set around the rewrite, because setText emits textChanged and would otherwise enter this
      // handler again from within itself.
      renderizando_ = true;
      e->setText(QString::fromStdString(TextoCentavos(e->text().toStdString(), true)));
      e->end(false);
      // Must be cleared before executa: render returns at once while the flag is set, and the
      // totals that depend on this amount would stay as they were.
      renderizando_ = false;
      const Currency v = ValorDe(e);
      executa([this, setter, v] { (operacao_.get()->*setter)(v); });
    });
  };
  valorEditado(seValorInicialVenda, &OperacaoTesteTEF::SetValorInicial);
  valorEditado(seTotalDesconto, &OperacaoTesteTEF::SetDesconto);
  valorEditado(seTotalAcrescimo, &OperacaoTesteTEF::SetAcrescimo);
  // For actions without arguments: a pointer to the member function is kept and called on
  // operacao_ at the click. Excluir needs the selected row, so it is connected separately below.
  auto liga = [this](QPushButton* b, void (OperacaoTesteTEF::*acao)()) {
    connect(b, &QPushButton::clicked, this, [this, acao] { executa([this, acao] { (operacao_.get()->*acao)(); }); });
  };
  liga(btOperacao, &OperacaoTesteTEF::btOperacaoClick);
  liga(btEfetuarPagamento, &OperacaoTesteTEF::EfetuarPagamento);
  liga(btIncluirPagamento, &OperacaoTesteTEF::Incluir);
  liga(btAdministrativo, &OperacaoTesteTEF::MenuAdministrativo);
  liga(btCancelarUltima, &OperacaoTesteTEF::CancelarUltima);
  liga(btVerificarPresenca, &OperacaoTesteTEF::VerificarPresenca);
  liga(btEnviarMensagem, &OperacaoTesteTEF::EnviarMensagem);
  liga(btSolicitaCPF, &OperacaoTesteTEF::SolicitaCPF);
  liga(btEnviarImagem, &OperacaoTesteTEF::EnviarImagem);
  liga(btPerguntarMenu, &OperacaoTesteTEF::PerguntarMenu);
  connect(btExcluirPagamento, &QPushButton::clicked, this, [this] {
    // currentRow counts from 0 and is -1 without a selection, while Excluir gets the number
    // counted from 1: the first payment is passed as 1 and no selection as 0. It is read before
    // executa, whose render rebuilds the rows.
    const int linha = sgPagamentos->currentRow() + 1;
    executa([this, linha] { operacao_->Excluir(linha); });
  });
}

// Opens the log file named by the settings on screen, saved or not. It does not go through
// executa, so Configuracao is handed over here by hand after recolhe; without both steps the name
// would come from older settings. With an empty name nothing is opened.
void TFormPrincipal_API::btArqLogClick() {
  recolhe();
  operacao_->Configuracao = Configuracao;
  const std::string nome = operacao_->NomeArquivoLog();
  if (!nome.empty()) QDesktopServices::openUrl(QUrl::fromLocalFile(ui::toQString(nome)));
}

// The dialog starts from the serial settings the operation holds, but with the port now in the
// combo, so a port typed there wins over the stored one. On OK the combo takes the dialog's port
// and the operation its Device. On cancel both stay as they were. Configuracao gets the new port
// at the next recolhe.
void TFormPrincipal_API::btSerialClick() {
  operacao_->AdicionarLog("- btSerialClick");
  TfrConfiguraSerial dialogo(this);
  dialogo.Device = operacao_->SerialImpressora;
  dialogo.Device.port = cbxPorta->currentText().trimmed().toStdString();
  if (ui::dialogs().showModal(dialogo) == QDialog::Accepted) {
    cbxPorta->setCurrentText(dialogo.cmbPortaSerial->currentText().trimmed());
    operacao_->SerialImpressora = dialogo.Device;
  }
  render();
}

// The pane mLog is a copy of op.Log, so clearing the operation's list and redrawing is what
// empties it; clearing the widget alone would bring the lines back at the next render.
void TFormPrincipal_API::btLimparLogClick() {
  operacao_->LimparLog();
  render();
}

void TFormPrincipal_API::btLimparImpressaoClick() {
  operacao_->LimparImpressao();
  render();
}

// Esc first goes to the operation's button, so that during an operation it cancels or releases
// instead of closing the window. render hides that button on the set-up page and when the
// operation offers no such action; Esc then follows the form's normal way.
bool TFormPrincipal_API::previewKey(QKeyEvent& e) {
  if (ui::isEscape(e) && btOperacao->isVisible() && btOperacao->isEnabled()) {
    btOperacao->click();
    return true;
  }
  return ui::Form::previewKey(e);
}

// Redraws the window from the operation, in that direction alone; the set-up fields belong to
// exibe. Filling the widgets emits their change signals, so renderizando_ stays set until the last
// line, both to keep the handlers from writing back and to stop a nested call.
void TFormPrincipal_API::render() {
  if (renderizando_) return;
  renderizando_ = true;
  OperacaoTesteTEF& op = *operacao_;
  const bool naOperacao = op.PaginaOperacao();
  pgPrincipal->setCurrentIndex(naOperacao ? 1 : 0);
  btMudarPagina->setText(QString::fromUtf8(op.TextoMudarPagina()));
  const EfeitoStatusTeste& e = EfeitoDoStatus(op.StatusVenda());
  pStatus->setText(ui::toQString(op.TextoStatus));
  gbValores->setEnabled(e.valores);
  gbAdministrativo->setEnabled(e.administrativo);
  gbPagamentos->setEnabled(e.pagamentos);
  btEfetuarPagamento->setEnabled(e.efetuarPagamento);
  // On the set-up page the right pane stays enabled whatever the sale's status, since it holds the
  // button that changes pages. On the operation page the status decides, and a disabled pane
  // blocks that button too.
  pDireito->setEnabled(!naOperacao || e.painelDireito);
  lNumOperacao->setVisible(e.numero);
  char numero[16];
  // The remainder keeps a number of seven digits or more to its last six, and %06d fills up
  // shorter ones: 42 gives 000042 and 1234567 gives 234567. This also bounds the text well below
  // the 16 bytes of the buffer.
  std::snprintf(numero, sizeof numero, "%06d", op.Venda().NumOperacao % 1000000);
  lNumOperacao->setText(numero);
  switch (op.TipoBotaoOperacao()) {
    case TTipoBotaoOperacao::bopNaoExibir: btOperacao->hide(); break;
    case TTipoBotaoOperacao::bopLiberarCaixa:
      btOperacao->setText("ESC - Liberar");
      btOperacao->setVisible(naOperacao);
      break;
    // Kinds other than the two above share the cancel caption. Here as for bopLiberarCaixa the
    // button appears on the operation page alone, which previewKey relies on.
    default:
      btOperacao->setText("ESC - Cancelar");
      btOperacao->setVisible(naOperacao);
      break;
  }
  // Writes only when the text differs, so an edit that already shows its amount keeps its caret
  // and selection and emits no signal.
  auto texto = [](QLineEdit* ed, Currency v) {
    const QString t = ui::toQString(v.FormatBR(2));
    if (ed->text() != t) {
      ed->setText(t);
      ed->end(false);
    }
  };
  TVenda& v = op.Venda();
  texto(seValorInicialVenda, v.ValorInicial);
  texto(seTotalDesconto, v.TotalDesconto);
  texto(seTotalAcrescimo, v.TotalAcrescimo);
  texto(edTotalVenda, v.TotalVenda());
  texto(edTotalPago, v.TotalPago());
  // Change that is not above zero is shown as zero: while Troco is -30,00 the field reads 0,00
  // instead of a negative amount.
  texto(edTroco, v.Troco() > Currency() ? v.Troco() : Currency());
  const auto linhas = op.LinhasPagamentos();
  // Shrinking the row count deletes the surplus rows with their items. The table owns the items
  // set below and deletes the one a new item replaces, so making them anew on each pass does not
  // leak.
  sgPagamentos->setRowCount(static_cast<int>(linhas.size()));
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i)
    for (int j = 0; j < 7; ++j) sgPagamentos->setItem(i, j, new QTableWidgetItem(ui::toQString(linhas[i][j])));
  // Trimmed first, so a message of blanks counts as empty and its label is hidden instead of
  // leaving a gap in the pane.
  const QString opTexto = ui::toQString(op.MensagemOperador).trimmed(),
                cliTexto = ui::toQString(op.MensagemCliente).trimmed();
  pMensagemOperador->setText(opTexto);
  pMensagemOperador->setVisible(!opTexto.isEmpty());
  pMensagemCliente->setText(cliTexto);
  pMensagemCliente->setVisible(!cliTexto.isEmpty());
  // The printout gives up its place while there is a QR code text and comes back when the
  // operation clears it.
  mImpressao->setVisible(op.QRCode.empty());
  lQRCode->setVisible(!op.QRCode.empty());
  lQRCode->setText(ui::toQString(op.QRCode));
  // setPlainText sends the view back to the top, so an unchanged printout is left alone and the
  // user's scroll position survives the redraw.
  if (mImpressao->toPlainText() != ui::toQString(op.Impressao)) mImpressao->setPlainText(ui::toQString(op.Impressao));
  // The log is joined anew from the operation's lines, one line break after each, and compared
  // with the pane. Only a changed log is written, and moving the cursor to the end then scrolls
  // the newest line into view.
  QString log;
  for (const auto& linha : op.Log) log += ui::toQString(linha) + "\n";
  if (mLog->toPlainText() != log) {
    mLog->setPlainText(log);
    mLog->moveCursor(QTextCursor::End);
  }
  // The print button and the box for sending to the printer can be used only while the printer is
  // active. The box keeps showing the operation's value even when it is disabled.
  btImprimir->setEnabled(op.Impressora().Ativo());
  cbEnviarImpressora->setEnabled(op.Impressora().Ativo());
  cbEnviarImpressora->setChecked(op.EnviarImpressora);
  cbSimularErroNoDoctoFiscal->setChecked(op.SimularErroDocFiscal);
  renderizando_ = false;
}

// Loads the file and shows it, which replaces unsaved changes in the fields. After a failed read
// the error is logged and shown, and exibe still runs, so the fields return to the last settings
// held in Configuracao.
void TFormPrincipal_API::LerConfiguracao() {
  operacao_->AdicionarLog("- LerConfiguracao");
  try {
    // Read into a local first: if the reading throws half-way, Configuracao keeps its old values
    // as a whole instead of a mix of both.
    config::TefSetupSettings lido;
    config::LerConfiguracaoTEF(arquivo_, lido);
    Configuracao = lido;
  } catch (const std::exception& e) {
    const std::string t = std::string("Erro PDV 20722 - Configuração TEF - Falha ao ler o Config.ini: ") + e.what();
    shell::GeraLog(t);
    ui::dialogs().message(ui::toQString(t), {}, ui::MessageKind::Error);
  }
  exibe();
}

// Collects the fields and writes them to the file; the button and the operation's callback both
// come here. A std::exception from the writing ends here with a log line and a message, so the
// caller is not told. Configuracao already has the new values by then, and later operations use
// them although the file does not.
void TFormPrincipal_API::GravarConfiguracao() {
  operacao_->AdicionarLog("- GravarConfiguracao");
  recolhe();
  try {
    config::GravarConfiguracaoTEF(arquivo_, Configuracao);
  } catch (const std::exception& e) {
    const std::string t = std::string("Erro PDV 20723 - Configuração TEF - Falha ao gravar o Config.ini: ") + e.what();
    shell::GeraLog(t);
    ui::dialogs().message(ui::toQString(t), {}, ui::MessageKind::Error);
  }
}

// The counterpart of recolhe: a new setting needs a line in both, or it is either not shown or not
// collected. Values a widget cannot hold are changed on the way in, and the next recolhe takes the
// changed value back. An index of 12 for cbxGP, which has 12 items, shows item 0, and 0 is what
// gets saved afterwards.
void TFormPrincipal_API::exibe() {
  const config::TefSetupSettings& c = Configuracao;
  IndiceSetup(cbxGP, c.cbxGP);
  IndiceSetup(cbxQRCode, c.cbxQRCode);
  IndiceSetup(cbxImpressaoViaCliente, c.cbxImpressaoViaCliente);
  IndiceSetup(cbxTransacaoPendente, c.cbxTransacaoPendente);
  IndiceSetup(cbxTransacaoPendenteInicializacao, c.cbxTransacaoPendenteInicializacao);
  IndiceSetup(cbxAmbiente, c.cbxAmbiente);
  edLog->setText(ui::toQString(c.edLog));
  edCodTerminal->setText(ui::toQString(c.edCodTerminal));
  edCodEmpresa->setText(ui::toQString(c.edCodEmpresa));
  edCodFilial->setText(ui::toQString(c.edCodFilial));
  edPortaPinPad->setText(ui::toQString(c.edPortaPinPad));
  edEnderecoServidor->setText(ui::toQString(c.edEnderecoServidor));
  edParamComunic->setText(ui::toQString(c.edParamComunic));
  edRazaoSocialSwHouse->setText(ui::toQString(c.edRazaoSocialSwHouse));
  edCNPJSwHouse->setText(ui::toQString(c.edCNPJSwHouse));
  edNomeAplicacao->setText(ui::toQString(c.edNomeAplicacao));
  edVersaoAplicacao->setText(ui::toQString(c.edVersaoAplicacao));
  edMsgPinPad->setText(ui::toQString(c.edMsgPinPad));
  edRazaoSocialEstabelecimento->setText(ui::toQString(c.edRazaoSocialEstabelecimento));
  edCNPJEstabelecimento->setText(ui::toQString(c.edCNPJEstabelecimento));
  cbxPorta->setCurrentText(ui::toQString(c.cbxPorta));
  cbAutoAtendimento->setChecked(c.cbAutoAtendimento);
  cbImprimirViaReduzida->setChecked(c.cbImprimirViaReduzida);
  cbConfirmarAutomaticamente->setChecked(c.cbConfirmarAutomaticamente);
  cbSuportaDesconto->setChecked(c.cbSuportaDesconto);
  cbSuportaSaque->setChecked(c.cbSuportaSaque);
  cbGravarLogTEF->setChecked(c.cbGravarLogTEF);
  IndiceSetup(cbxModeloPosPrinter, c.cbxModeloPosPrinter);
  seColunas->setValue(c.seColunas);
  // Both lines are needed: Qt ignores unchecking the active button of an exclusive pair. When
  // Arquivo is to be chosen, this line may do nothing, and checking rbArquivo next is what turns
  // rbImpressora off.
  rbImpressora->setChecked(c.rbImpressora);
  rbArquivo->setChecked(!c.rbImpressora);
  edArquivoImpressao->setText(ui::toQString(c.edArquivoImpressao));
  IndiceSetup(cbxPagCodigo, c.cbxPagCodigo);
  seEspLinhas->setValue(c.seEspLinhas);
  seLinhasPular->setValue(c.seLinhasPular);
}

// Copies the set-up fields into Configuracao, in memory only; the file changes in
// GravarConfiguracao. Text fields are trimmed, so blanks around a value are not stored. Call it
// before work that must see what is on screen, since editing a field does not update Configuracao
// by itself.
void TFormPrincipal_API::recolhe() {
  config::TefSetupSettings& c = Configuracao;
  c.cbxGP = cbxGP->currentIndex();
  c.cbxQRCode = cbxQRCode->currentIndex();
  c.cbxImpressaoViaCliente = cbxImpressaoViaCliente->currentIndex();
  c.cbxTransacaoPendente = cbxTransacaoPendente->currentIndex();
  c.cbxTransacaoPendenteInicializacao = cbxTransacaoPendenteInicializacao->currentIndex();
  c.cbxAmbiente = cbxAmbiente->currentIndex();
  c.edLog = ui::trimmedText(edLog);
  c.edCodTerminal = ui::trimmedText(edCodTerminal);
  c.edCodEmpresa = ui::trimmedText(edCodEmpresa);
  c.edCodFilial = ui::trimmedText(edCodFilial);
  c.edPortaPinPad = ui::trimmedText(edPortaPinPad);
  c.edEnderecoServidor = ui::trimmedText(edEnderecoServidor);
  c.edParamComunic = ui::trimmedText(edParamComunic);
  c.edRazaoSocialSwHouse = ui::trimmedText(edRazaoSocialSwHouse);
  c.edCNPJSwHouse = ui::trimmedText(edCNPJSwHouse);
  c.edNomeAplicacao = ui::trimmedText(edNomeAplicacao);
  c.edVersaoAplicacao = ui::trimmedText(edVersaoAplicacao);
  c.edMsgPinPad = ui::trimmedText(edMsgPinPad);
  c.edRazaoSocialEstabelecimento = ui::trimmedText(edRazaoSocialEstabelecimento);
  c.edCNPJEstabelecimento = ui::trimmedText(edCNPJEstabelecimento);
  // Taken from the combo's text and not from its index, so a typed port counts as well as one
  // picked from the list.
  c.cbxPorta = cbxPorta->currentText().trimmed().toStdString();
  c.cbAutoAtendimento = cbAutoAtendimento->isChecked();
  c.cbImprimirViaReduzida = cbImprimirViaReduzida->isChecked();
  c.cbConfirmarAutomaticamente = cbConfirmarAutomaticamente->isChecked();
  c.cbSuportaDesconto = cbSuportaDesconto->isChecked();
  c.cbSuportaSaque = cbSuportaSaque->isChecked();
  c.cbGravarLogTEF = cbGravarLogTEF->isChecked();
  c.cbxModeloPosPrinter = cbxModeloPosPrinter->currentIndex();
  c.seColunas = seColunas->value();
  c.rbImpressora = rbImpressora->isChecked();
  // Derived instead of read from rbArquivo, so the two stored flags are opposites in every case.
  c.rbArquivo = !c.rbImpressora;
  c.edArquivoImpressao = ui::trimmedText(edArquivoImpressao);
  c.cbxPagCodigo = cbxPagCodigo->currentIndex();
  c.seEspLinhas = seEspLinhas->value();
  c.seLinhasPular = seLinhasPular->value();
}

}  // namespace morvela::payment
