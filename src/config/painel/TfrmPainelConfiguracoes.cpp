/*
 * Shows the settings panel and turns its clicks and keys into calls to the model and the scale
 * test. Most handlers follow one path: the model, the settings or the scale changes, then
 * Renderiza runs the stored renderers so that the controls show the result. The model calls back
 * through the VistaPainel methods, which act on the tabs and edits or pass the request to the
 * functions in ServicosPainel. Key presses go through the filter table by the edit's object name,
 * so those names are part of the logic.
 */
#include "config/painel/TfrmPainelConfiguracoes.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/painel/EspeciesPainel.h"
#include "config/painel/FiltrosTeclas.h"
#include "config/painel/GanchosPainel.h"
#include "platform/devices/SerialPort.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/KeyHandlers.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TextRule.h"
#include "shell/login/ServicePassword.h"
#include "shell/login/SupervisorAuthorisation.h"
#include "shell/login/TFRMAUTORIZA2.h"

namespace morvela::config::painel {
namespace {

// Both Enter keys give the same Tecla. Other keys are classified by their text only when it is a
// single UTF-16 unit; no text, or several units, gives Outra.
Tecla TeclaDe(const QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Backspace: return Tecla::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Tecla::Enter;
    case Qt::Key_Escape: return Tecla::Esc;
    default: break;
  }
  const QString t = e.text();
  if (t.size() != 1) return Tecla::Outra;
  return TeclaDoCaractere(t[0].unicode());
}

// A key that types nothing and is not one the filters know (arrows, Tab, Delete), and a shortcut with
// Ctrl or Alt (select all, copy), are left to the edit.
bool TeclaDeNavegacao(const QKeyEvent& e) {
  if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return true;
  // Tab carries a text ("\t") but types nothing: it moves the focus.
  if (e.key() == Qt::Key_Tab || e.key() == Qt::Key_Backtab) return true;
  // Space is left out so that a space event without text still reaches the filter.
  return TeclaDe(e) == Tecla::Outra && e.text().isEmpty() && e.key() != Qt::Key_Space;
}

}  // namespace

// The name is read once and captured, so the rule stays the one found here even if the edit is
// renamed later. The text is checked as UCS-4, so a character outside the basic plane counts as
// one and not as two surrogates.
void SegueOFiltro(QLineEdit* edit) {
  const std::string nome = edit->objectName().toStdString();
  if (!FiltroDe(nome)) return;
  ui::holdTextTo(edit, [nome](const QString& t) {
    const QList<uint> cs = t.toUcs4();
    return TextoAceito(nome, std::u32string(cs.begin(), cs.end()));
  });
}

// A handler result of true drops the key and false lets the edit have it. Without an `enter`
// function, an accepted Enter goes on to the edit.
void FiltraTeclas(QLineEdit* edit, std::function<void()> enter) {
  SegueOFiltro(edit);
  ui::onKeyPress(edit, [edit, enter](QKeyEvent& e) {
    const std::string nome = edit->objectName().toStdString();
    if (TeclaDeNavegacao(e)) return false;
    const Tecla tecla = TeclaDe(e);
    if (!TeclaAceita(nome, tecla)) return true;
    if (tecla == Tecla::Enter && enter) {
      enter();
      return true;
    }
    return false;
  });
}

TfrmPainelConfiguracoes::TfrmPainelConfiguracoes(ContextoPainel contexto, ServicosPainel servicos, QWidget* parent)
    : ui::Form(parent, ui::FormStyle{.borderless = true, .centred = false}),
      ctx_(std::move(contexto)),
      servicos_(std::move(servicos)) {
  setObjectName("PnPDK_Janela");
  setWindowTitle(QString::fromUtf8("Configurações"));
  // The model and the scale test keep references to the caller's objects and settings, which must
  // therefore outlive this window.
  modelo_ = std::make_unique<PainelConfiguracoes>(ctx_.banco, ctx_.IBCONFIGURACOES, ctx_.s, ctx_.nfe, ctx_.tela,
                                                  ctx_.telaPdv, ctx_.fb, *this, ctx_.arquivos);
  balanca_ = std::make_unique<TesteBalanca>(ctx_.s.configIni);
  // The window is the panel itself, placed over its area of the sale form: the rest of the sale screen
  // stays live behind it (its clock goes on).
  const QRect area = servicos_.Area;
  // Area is relative to the parent, while a window is placed in screen coordinates. With the
  // parent's corner at (100, 50), the default Area at (13, 0) puts the panel at (113, 50); without
  // a parent Area is used as it is.
  setGeometry(QRect(parent ? parent->mapToGlobal(area.topLeft()) : area.topLeft(), area.size()));

  PnPDK = new QFrame(this);
  PnPDK->setObjectName("PnPDK");
  PnPDK->setFrameShape(QFrame::Panel);
  PnPDK->setAutoFillBackground(true);
  PnPDK->setGeometry(QRect(QPoint(0, 0), area.size()));
  PnPDK->installEventFilter(this);
  auto* coluna = new QVBoxLayout(PnPDK);
  PageControl = new QTabWidget(PnPDK);
  PageControl->setObjectName("PageControl1");
  // The eleven tabs in one row of the 900-pixel panel.
  QFont fonteAbas = PageControl->tabBar()->font();
  fonteAbas.setPointSizeF(fonteAbas.pointSizeF() * 0.85);
  PageControl->tabBar()->setFont(fonteAbas);
  PageControl->tabBar()->setStyleSheet("QTabBar::tab { padding: 4px 6px; }");
  PageControl->tabBar()->setUsesScrollButtons(false);
  PageControl->tabBar()->setExpanding(false);
  coluna->addWidget(PageControl, 1);
  auto* botoes = new QHBoxLayout;
  btnSalvarConfig = new QPushButton(QString::fromUtf8("&Gravar Configuração"), PnPDK);
  btnSalvarConfig->setObjectName("btnSalvarConfig");
  BtFinaliza = new QPushButton("&Sair", PnPDK);
  BtFinaliza->setObjectName("BtFinaliza");
  BitBtn2 = new QPushButton(QString::fromUtf8("&Ler Configuração"), PnPDK);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setVisible(false);
  for (QPushButton* b : {btnSalvarConfig, BtFinaliza, BitBtn2}) {
    // An auto-default button in a dialog can be clicked by Enter pressed in an edit, and here
    // Enter has its own action in several edits.
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  botoes->addStretch(1);
  coluna->addLayout(botoes);
  connect(btnSalvarConfig, &QPushButton::clicked, this, [this] { btnSalvarConfigClick(); });
  connect(BtFinaliza, &QPushButton::clicked, this, [this] { BtFinalizaClick(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

  // The handler that TesteBalanca set in its constructor is kept and called first: it stores the
  // texts that Renderiza then shows. Replacing it without the call would leave the readings
  // unrecorded.
  balanca_->Componente().OnLePeso = [this, anterior = balanca_->Componente().OnLePeso](const std::string& r,
                                                                                       double peso) {
    anterior(r, peso);
    Renderiza();
  };
  montaAbas();
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) { abaMostrada(i); });
  Renderiza();
}

// Covers a window destroyed without "&Sair", which disconnects the scale by itself.
TfrmPainelConfiguracoes::~TfrmPainelConfiguracoes() { balanca_->Desconectar(); }

void TfrmPainelConfiguracoes::Abre(bool cpfPinpadMarcado, bool cpfPinpadHabilitado,
                                   std::optional<std::int64_t> numeroNota) {
  CarregaEspecies();
  PageControl->setCurrentIndex(0);
  // The model opens before its flag is copied and the controls are rendered, so both follow this
  // opening and not the previous one.
  modelo_->Abre(cpfPinpadMarcado, cpfPinpadHabilitado, numeroNota);
  cpfPinpadHabilitado_ = modelo_->CpfPinpadHabilitado();
  Renderiza();
}

void TfrmPainelConfiguracoes::Renderiza() {
  for (const auto& r : renderizadores_) r();
}

// The log and the error box get the same text, so what the operator reports can be found in the
// log.
void TfrmPainelConfiguracoes::falha(const QString& texto, const std::exception& e) {
  const QString t = texto + QString::fromUtf8(e.what());
  ctx_.fb.Log(t.toStdString());
  ui::dialogs().message(t, {}, ui::MessageKind::Error);
}

void TfrmPainelConfiguracoes::btnSalvarConfigClick() {
  // The result is not needed here: a save that stops has already told the operator, and the
  // controls are rendered either way.
  modelo_->Gravar();
  Renderiza();
}

void TfrmPainelConfiguracoes::BtFinalizaClick() {
  // The scale goes first, because Sair ends by closing the panel through Fecha.
  balanca_->Desconectar();
  modelo_->Sair();
}

void TfrmPainelConfiguracoes::BitBtn2Click() {
  modelo_->Ler();
  Renderiza();
}

// An empty hook gives a message instead of a call, and a standard exception from the hook is
// reported here. Callers therefore go on to their next step in both cases.
void TfrmPainelConfiguracoes::chamaGancho(const std::function<void(QWidget*)>& gancho, const QString& legenda) {
  if (!gancho) {
    ui::dialogs().message(legenda + QString::fromUtf8(" ainda não disponível nesta versão."));
    return;
  }
  try {
    gancho(this);
  } catch (const std::exception& e) {
    falha("Erro PDV 22520 - Configurações - " + legenda + " - Falha: ", e);
  }
}

void TfrmPainelConfiguracoes::btn_Cadastro_EmpresaClick() {
  // The sale form's flag holds while the password box and the company form are open, and is cleared
  // however they end.
  struct Bandeira {
    const std::function<void(bool)>& marca;
    explicit Bandeira(const std::function<void(bool)>& m) : marca(m) {
      if (marca) marca(true);
    }
    ~Bandeira() {
      if (marca) marca(false);
    }
  } bandeira(servicos_.MarcaCadastroEmpresa);
  // The flag object is declared outside the try, so the sale form's flag still holds while a
  // failure message is shown.
  try {
    shell::TFRMAUTORIZA2 senha(shell::ServicePassword::ler(ctx_.arquivos.configIni), true, false, this);
    ui::dialogs().showModal(senha);
    if (senha.autorizado()) chamaGancho(servicos_.Ganchos.CadastroEmpresa, "Cadastro da Empresa");
  } catch (const std::exception& e) {
    falha("Erro PDV 22521 - Configurações - Cadastro da Empresa - Falha: ", e);
  }
}

// An administrator operator goes straight to the screen. Anyone else needs a supervisor login that
// is also an administrator; an unsuccessful login ends here without a further message.
void TfrmPainelConfiguracoes::btn_Autorizados_XMLClick() {
  if (servicos_.Administrador == "S") {
    chamaGancho(servicos_.Ganchos.AutorizadosXml, "Autorizados XML");
    return;
  }
  try {
    const shell::LoginSupervisor login = shell::PedeLoginSupervisor(ctx_.banco, this);
    if (!login.LOGSUCESSO) return;
    if (login.ADMINISTRADOR)
      chamaGancho(servicos_.Ganchos.AutorizadosXml, "Autorizados XML");
    else
      ui::dialogs().message(
          QString::fromUtf8("Desculpe, mas para esta função precisa estar logado como Administrador"));
  } catch (const std::exception& e) {
    falha("Erro PDV 22522 - Configurações - Autorizados XML - Falha: ", e);
  }
}

void TfrmPainelConfiguracoes::Btn_especieClick() {
  chamaGancho(servicos_.Ganchos.TabelaEspecie, QString::fromUtf8("Tabela Espécie"));
  // Read again even when the hook was empty or failed, as the species may have been changed before
  // the failure.
  CarregaEspecies();
}

void TfrmPainelConfiguracoes::CarregaEspecies() {
  // Emptied before the read, so a failed read leaves an empty grid and not the rows of an earlier
  // one.
  GridEspecies->setRowCount(0);
  try {
    const auto linhas = LeEspecies(ctx_.banco);
    GridEspecies->setRowCount(static_cast<int>(linhas.size()));
    for (int i = 0; i < static_cast<int>(linhas.size()); ++i) {
      const auto& l = linhas[static_cast<std::size_t>(i)];
      // The order of this array is the order of the grid's columns. The table takes ownership of
      // the items created from it.
      const std::string* valores[4] = {&l.CODIGO_TPAG_XML, &l.ESPECIE, &l.FORMA_XML, &l.ATIVA};
      for (int c = 0; c < 4; ++c) GridEspecies->setItem(i, c, new QTableWidgetItem(ui::toQString(*valores[c])));
    }
  } catch (const std::exception& e) {
    falha(QString::fromUtf8("Erro PDV 22523 - Configurações - Falha ao ler as formas de pagamento: "), e);
  }
}

void TfrmPainelConfiguracoes::btnconectarClick() {
  try {
    balanca_->Conectar();
  } catch (const std::exception& e) {
    falha(QString::fromUtf8("Erro PDV 22524 - Balanças - Falha ao conectar a balança: "), e);
  }
  // Also runs after a failure, so the controls follow the connection state as it really stands.
  Renderiza();
}

void TfrmPainelConfiguracoes::btndesconectarClick() {
  balanca_->Desconectar();
  Renderiza();
}

void TfrmPainelConfiguracoes::btnlerpesoClick() {
  try {
    balanca_->LerPeso();
  } catch (const std::exception& e) {
    falha(QString::fromUtf8("Erro PDV 22525 - Balanças - Falha ao ler o peso: "), e);
  }
  // The reading event renders by itself; this one covers a read that failed or ended without an
  // event.
  Renderiza();
}

// Leaves the panel open: it disconnects the scale and then runs the ordinary save.
void TfrmPainelConfiguracoes::btnsairClick() {
  btndesconectarClick();
  btnSalvarConfigClick();
}

void TfrmPainelConfiguracoes::abaMostrada(int indice) {
  // Indices start at 0, so this is the sixth tab. Empty addresses are only logged; nothing is
  // filled in or blocked.
  if (indice != 5) return;
  const auto& ini = ctx_.s.configIni;
  if (ini.EndImpressora.empty()) ctx_.fb.Log("Erro no TabSheet1Show - ENDIMPRESSORA do config.ini vazio ");
  if (ini.Endereco_Impressora_Cozinha.empty())
    ctx_.fb.Log("Erro no TabSheet1Show - ENDIMPRESSORA_COZINHA do config.ini vazio ");
  if (ini.EndGaveta.empty()) ctx_.fb.Log("Erro no TabSheet1Show - ENDGAVETA do config.ini vazio");
}

// Returning true consumes the event and false lets the control have it. The frame's mouse events
// come first, then the blanks of EdPDV, then the key filter for edits that have one.
bool TfrmPainelConfiguracoes::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PnPDK) {
    // The panel is moved with the left mouse button held down on it; only mouse events are read as such.
    const auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (auto* m = mouse(); m->button() == Qt::LeftButton) {
          isDragging = true;
          MouseX = m->globalPosition().toPoint().x();
          MouseY = m->globalPosition().toPoint().y();
        }
        return false;
      case QEvent::MouseMove:
        if (isDragging) {
          const QPoint agora = mouse()->globalPosition().toPoint();
          // Moves by the distance since the last event and then makes this point the new start. A
          // window at x 113, pressed at 500 and dragged to 520, goes to 133, and the next event
          // counts from 520.
          move(x() + agora.x() - MouseX, y() + agora.y() - MouseY);
          MouseX = agora.x();
          MouseY = agora.y();
        }
        return false;
      case QEvent::MouseButtonRelease: isDragging = false; return false;
      default: return false;
    }
  }
  if (event->type() == QEvent::FocusOut && watched->objectName() == "EdPDV") {
    // The terminal number loses its blanks when the edit loses the focus.
    auto& pdv = ctx_.s.pdvIni.EdPDV;
    const QString aparado = ui::toQString(pdv).trimmed();
    // Rendered only when trimming changed something: " 12 " becomes "12", while "12" leaves
    // everything alone.
    if (aparado != ui::toQString(pdv)) {
      pdv = aparado.toStdString();
      Renderiza();
    }
    return false;
  }
  if (event->type() != QEvent::KeyPress) return ui::Form::eventFilter(watched, event);
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit) return ui::Form::eventFilter(watched, event);
  auto& k = static_cast<QKeyEvent&>(*event);
  const std::string nome = edit->objectName().toStdString();
  // Edits without a filter and navigation keys keep Qt's own handling.
  if (!FiltroDe(nome) || TeclaDeNavegacao(k)) return false;
  const Tecla tecla = TeclaDe(k);
  if (!TeclaAceita(nome, tecla)) return true;
  if (tecla == Tecla::Enter) {
    // Enter is consumed after its action, so neither the edit nor the dialog handles it again.
    executaEnter(edit);
    return true;
  }
  return false;
}

void TfrmPainelConfiguracoes::executaEnter(QLineEdit* edit) {
  const std::string nome = edit->objectName().toStdString();
  auto& s = ctx_.s;
  switch (AcaoDoEnter(nome)) {
    case AcaoEnter::Nenhuma: break;
    case AcaoEnter::CalculaGrade: modelo_->CalculaGrade(); break;
    case AcaoEnter::FormataValor:
    case AcaoEnter::FormataSemPontos: {
      // The last branch takes every remaining name, so another edit given one of these actions in
      // the table needs a branch here, or its Enter would format Edt_Qtd_Max.
      std::string* campo = nome == "EDT_MAXPROD"    ? &s.tabela.EDT_MAXPROD
                           : nome == "EDT_MAXVENDA" ? &s.tabela.EDT_MAXVENDA
                           : nome == "Edt_servico"  ? &s.tabela.Edt_servico
                                                    : &s.tabela.Edt_Qtd_Max;
      // Without a result from FormataValor the typed text stays as it was.
      if (auto v = FormataValor(*campo, AcaoDoEnter(nome) == AcaoEnter::FormataSemPontos)) *campo = *v;
      break;
    }
    case AcaoEnter::CompletaNumero: {
      // As above, the last branch stands for all other names, here EdtSerie_NFe.
      std::string* campo = nome == "EdPDV"            ? &s.pdvIni.EdPDV
                           : nome == "EdtSerie_Cupom" ? &s.pdvIni.EdtSerie_Cupom
                                                      : &s.pdvIni.EdtSerie_NFe;
      *campo = CompletaNumero(*campo);
      // The completed number is shown before the focus moves on, and the return skips the second
      // rendering below.
      Renderiza();
      ui::focusNextControl(edit);
      return;
    }
    case AcaoEnter::AlteraSequencia:
      // Going through click() keeps Enter and the mouse on one path, and a disabled button ignores
      // it.
      if (auto* b = findChild<QPushButton*>("SPB_nota")) b->click();
      break;
    case AcaoEnter::FocaCodigo: FocaCodigo(); break;
  }
  Renderiza();
}

// Index 1 is also the one FocaValorLimite tests; the two must change together if the tabs are
// reordered.
void TfrmPainelConfiguracoes::SelecionaAbaGeral() { PageControl->setCurrentIndex(1); }

void TfrmPainelConfiguracoes::FocaPDV() {
  if (auto* e = findChild<QLineEdit*>("EdPDV")) e->setFocus();
}

void TfrmPainelConfiguracoes::AplicaModulos() {
  // Calling an empty std::function throws, so each optional service is tested before its call.
  if (servicos_.AplicaModulos) servicos_.AplicaModulos();
}

void TfrmPainelConfiguracoes::VoltaResolucao(int largura, int altura) {
  if (servicos_.VoltaResolucao) servicos_.VoltaResolucao(largura, altura);
}

void TfrmPainelConfiguracoes::Fecha() {
  fechado_ = true;
  // The sale form is told before accept() ends the dialog.
  if (servicos_.AoFechar) servicos_.AoFechar();
  accept();
}

void TfrmPainelConfiguracoes::FocaCodigo() {
  if (servicos_.FocaCodigo) servicos_.FocaCodigo();
}

void TfrmPainelConfiguracoes::FocaValorLimite(const char* edit) {
  // On another tab the edit is not visible, so the focus stays where it is.
  if (PageControl->currentIndex() != 1) return;
  if (auto* e = findChild<QLineEdit*>(edit)) e->setFocus();
}

}  // namespace morvela::config::painel
