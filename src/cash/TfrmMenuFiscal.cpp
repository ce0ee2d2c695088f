/*
 * Builds the fiscal menu and runs its commands: cash entries, closing reports, closing the
 * operator, and the screens opened through hooks. A click goes straight to Comando, while a key
 * passes through previewKey, AcaoDaTecla and Executa, which first looks at the state of the
 * matching button. Commands that need a permission run their work inside Guarda. A lost connection
 * met on those paths is kept in conexaoPerdida_ and the menu is rejected, so that the opener can
 * raise it with LevantaConexaoPerdida once the menu has closed.
 */
#include "cash/TfrmMenuFiscal.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

#include "cash/FechamentoOperador.h"
#include "cash/FigurasCaixa.h"
#include "cash/GuardaPermissao.h"
#include "cash/InutilizacaoNumeracao.h"
#include "cash/MostraELoga.h"
#include "cash/RelatoriosCaixa.h"
#include "config/ChavesMenu.h"
#include "platform/db/tabelas/Empresas.h"
#include "platform/ui/ComandoIndisponivel.h"
#include "platform/ui/Dialogs.h"
#include "shell/login/Permissoes.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::cash {

namespace {

// Creates a button owned by `pai`. The object name matters beyond styling: the constructor finds
// each button by it when wiring the actions.
QPushButton* Botao(QWidget* pai, const char* nome, const char* legenda, int x, int y, int w = 190, int h = 50) {
  auto* b = new QPushButton(QString::fromUtf8(legenda), pai);
  b->setObjectName(nome);
  b->setGeometry(x, y, w, h);
  // No button becomes the dialog's default by itself, so Enter stays free to move the focus.
  b->setAutoDefault(false);
  QFont f = b->font();
  f.setFamily("Arial");
  f.setBold(true);
  // The longest captions take a smaller type so they are read whole, not cut at the edge.
  const QString texto = b->text().trimmed();
  while (f.pointSize() > 6 && QFontMetrics(f).horizontalAdvance(texto) > w - 8) f.setPointSize(f.pointSize() - 1);
  b->setFont(f);
  return b;
}

}  // namespace

// Lays out fixed geometry first and wires the actions last, because the wiring looks the buttons
// up by object name.
TfrmMenuFiscal::TfrmMenuFiscal(db::Database& banco, ContextoMenuFiscal contexto, GanchosMenuFiscal ganchos,
                               QWidget* parent)
    : ui::Form(parent, {.borderless = true, .centred = true}),
      banco_(banco),
      contexto_(std::move(contexto)),
      ganchos_(std::move(ganchos)) {
  setObjectName("frmMenuFiscal");
  setWindowTitle("Sistema PDV - Menu Fiscal");
  setKeyPreview(true);
  setFixedSize(414, 580);

  auto* painel = new QWidget(this);
  painel->setObjectName("Panel1");
  painel->setGeometry(0, 0, 414, 530);
  painel->setAutoFillBackground(true);
  QPalette branco = painel->palette();
  branco.setColor(QPalette::Window, Qt::white);
  painel->setPalette(branco);

  // Two columns of buttons 190 wide: the left spans 12 to 202, the right starts at 212. Rows are
  // 57 apart, a height of 50 plus a gap of 7, so the eighth row starts at 10 + 7 * 57 = 409 and
  // ends at 459, inside the panel's 530.
  constexpr int xe = 12, xd = 212, y0 = 10, passo = 57;
  BtSaldo_Inicial = Botao(painel, "BtSaldo_Inicial", "       [F1] - Saldo Inicial", xe, y0);
  BtSangria = Botao(painel, "BtSangria", "[F2] - Sangria", xe, y0 + passo);
  BtPagamento = Botao(painel, "BtPagamento", "     [F3] - Pagamento", xe, y0 + 2 * passo);
  BtRecebimento = Botao(painel, "BtRecebimento", "        [F4] - Recebimento", xe, y0 + 3 * passo);
  BtSuprimento = Botao(painel, "BtSuprimento", "      [F5] - Suprimento", xe, y0 + 4 * passo);
  BtFechamento = Botao(painel, "BtFechamento", "   [F6] - Rel. Fechamento Oper.", xe, y0 + 5 * passo);
  btReimprime_Cupom = Botao(painel, "btReimprime_Cupom", "[F7] - Reimpressão Cupom", xe, y0 + 6 * passo);
  BtConfig = Botao(painel, "BtConfig", "      [F8] - Configurações", xd, y0);
  btnCancelNFCe = Botao(painel, "btnCancelNFCe", "[F9] - Cancelar Vendas", xd, y0 + passo);
  btn_inutilizacao = Botao(painel, "btn_inutilizacao", "[F10] - Inutilizar Numeração", xd, y0 + 2 * passo);
  Rxbtn_Receber_Cliente = Botao(painel, "Rxbtn_Receber_Cliente", "[F11] - Receber Clientes", xd, y0 + 3 * passo);
  bt_gera_xml = Botao(painel, "bt_gera_xml", "Gerar XML Contabilidade", xd, y0 + 4 * passo);
  btn_configuracao_TEF = Botao(painel, "btn_configuracao_TEF", "Configurações TEF", xd, y0 + 5 * passo);
  BitBtn3 = Botao(painel, "BitBtn3", "Atualizador Sistema", xd, y0 + 6 * passo);
  btn_certificado = Botao(painel, "btn_certificado", "Certificado Digital", xd, y0 + 7 * passo);
  btn_certificado->setToolTip("Adquira ou Renove seu Certificado Digital Aqui");
  // Three squares of 58, each 66 after the last, share the left column's width: the third starts
  // at 12 + 132 = 144 and ends at 202, level with the buttons above.
  Image1 = Botao(painel, "Image1", "AnyDesk", xe, y0 + 7 * passo + 5, 58, 50);
  Image2 = Botao(painel, "Image2", "ShowMyPC", xe + 66, y0 + 7 * passo + 5, 58, 50);
  Image3 = Botao(painel, "Image3", "Zelmor", xe + 132, y0 + 7 * passo + 5, 58, 50);
  for (auto* i : {Image1, Image2, Image3}) {
    i->setCursor(Qt::PointingHandCursor);
    i->setFlat(true);
    QFont f = i->font();
    f.setPointSize(7);
    // Small type, and smaller still when a name would not fit its square.
    while (f.pointSize() > 5 && QFontMetrics(f).horizontalAdvance(i->text()) > i->width() - 8)
      f.setPointSize(f.pointSize() - 1);
    i->setFont(f);
    i->setToolTip(QString::fromUtf8("Acesso remoto"));
  }

  auto* barra = new QWidget(this);
  barra->setObjectName("Panel2");
  // The bar begins where Panel1 ends, and 530 + 50 fills the form's height of 580.
  barra->setGeometry(0, 530, 414, 50);
  barra->setAutoFillBackground(true);
  QPalette cinza = barra->palette();
  cinza.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  barra->setPalette(cinza);
  BtSair = Botao(barra, "BtSair", "&Sair - Esc", 262, 7, 140, 36);
  BtSair->setToolTip("Fecha a tela de pedidos.");

  // A child of Panel1 laid over the main buttons. Its visibility is also the state that previewKey
  // and focusNextPrevChild test to decide whether the focus keys stay among its three buttons.
  Painel_Fechamento = new QWidget(painel);
  Painel_Fechamento->setObjectName("Painel_Fechamento");
  Painel_Fechamento->setGeometry(78, 189, 257, 191);
  Painel_Fechamento->setAutoFillBackground(true);
  QPalette azul = Painel_Fechamento->palette();
  azul.setColor(QPalette::Window, QColor(0xDD, 0xE6, 0xF0));
  Painel_Fechamento->setPalette(azul);
  auto* titulo = new QLabel(QString::fromUtf8("O que Deseja Fazer?"), Painel_Fechamento);
  titulo->setGeometry(10, 6, 237, 24);
  titulo->setAlignment(Qt::AlignCenter);
  QFont ft = titulo->font();
  ft.setBold(true);
  titulo->setFont(ft);
  BitBtn5 = Botao(Painel_Fechamento, "BitBtn5", "Relat. Fecham. Conveniência", 14, 36, 229, 44);
  BitBtn4 = Botao(Painel_Fechamento, "BitBtn4", "Fecha Operador Conveniência", 14, 86, 229, 44);
  btn_fecha_operador = Botao(Painel_Fechamento, "btn_fecha_operador", "Relat. Fecham. Mercados", 14, 136, 229, 44);
  // While it is hidden, its buttons count as hidden for Executa as well.
  Painel_Fechamento->hide();

  // Every button runs its action's command, the one its key runs (TabelaBotoesMenu).
  for (const BotaoMenu& linha : TabelaBotoesMenu()) {
    // Every row of the table needs a button created above with exactly that object name. With a
    // mismatch findChild gives null, and Executa would dereference it from the map.
    auto* b = findChild<QPushButton*>(linha.nome);
    botoesDasAcoes_[linha.acao] = b;
    connect(b, &QPushButton::clicked, this, [this, acao = linha.acao] { Comando(acao); });
  }
}

// Reads the TEF switch at each show, so the button follows the current setting when the menu is
// shown again.
void TfrmMenuFiscal::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  try {
    // Only "N" disables the button; any other value, an empty one included, leaves it enabled.
    btn_configuracao_TEF->setEnabled(config::LerChavesMenu(banco_).USA_TEF != "N");
  } catch (const std::exception& ex) {
    // Met as the menu opens, before its loop runs: it closes as soon as the loop starts.
    if (RetemConexaoPerdida(ex)) {
      // Queued, because a reject made during the show would come before the dialog's loop is there
      // to end.
      QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
      return;
    }
    MostraELoga("Erro PDV 20840 - Menu Fiscal - Falha ao ler a Tabela de Configurações: " +
                QString::fromUtf8(ex.what()));
  }
  BtSaldo_Inicial->setFocus();
}

void TfrmMenuFiscal::Log(const QString& texto) { shell::GeraLog(texto.toStdString()); }

db::DateTime TfrmMenuFiscal::Agora() const {
  return contexto_.Relogio ? contexto_.Relogio() : std::chrono::floor<std::chrono::seconds>(db::AgoraLocal());
}

// Keeps and logs a lost connection without closing the menu, which showEvent needs because it must
// delay the closing. EntregaConexaoPerdida adds the immediate reject for the commands. Any other
// error gives false and changes nothing.
bool TfrmMenuFiscal::RetemConexaoPerdida(const std::exception& e) {
  const auto* d = dynamic_cast<const db::DatabaseError*>(&e);
  if (!d || !d->IsConnectionLost()) return false;
  conexaoPerdida_ = *d;
  Log(QString::fromUtf8("Erro PDV 20845 - Menu Fiscal - conexão com o banco de dados perdida: ") +
      QString::fromUtf8(e.what()));
  return true;
}

bool TfrmMenuFiscal::EntregaConexaoPerdida(const std::exception& e) {
  // Never out of the button's click and no box of its own: the menu closes and its opener throws it
  // on to the sale form's connection-lost notice.
  if (!RetemConexaoPerdida(e)) return false;
  reject();
  return true;
}

// Runs `acao` through the permission check and passes on ComPermissao's answer. A lost connection
// rejects the menu and gives false, so a caller that accepts on true does not follow that reject
// with an accept. Other database errors go on to the caller.
bool TfrmMenuFiscal::Guarda(int permissao, const std::function<void(const shell::Autorizacao&)>& acao) {
  try {
    return ComPermissao(banco_, contexto_.CodigoUsuario, permissao, this, acao);
  } catch (const db::DatabaseError& e) {
    if (!EntregaConexaoPerdida(e)) throw;
    return false;
  }
}

// For the opener, after the menu has closed; it throws only if a lost connection was kept.
void TfrmMenuFiscal::LevantaConexaoPerdida() const {
  if (conexaoPerdida_) throw *conexaoPerdida_;
}

// A hook left empty by the opener leads to the "unavailable" notice instead of a call on an empty
// function, which would throw.
void TfrmMenuFiscal::ChamaTela(const std::function<void()>& gancho, const QString& opcao) {
  if (gancho)
    gancho();
  else
    ui::dialogs().message(ui::TextoIndisponivel(opcao));
}

// Passes the menu's clock and report output on to the entry dialog, so both work with the same
// time source and printer. An empty clock or a null output is passed as it is, and the dialog then
// uses its own defaults.
ContextoLancamento TfrmMenuFiscal::Lancamento() const {
  ContextoLancamento c;
  // Text that is not a number becomes operator 0.
  c.operador = contexto_.EdtCod_Oper.trimmed().toInt();
  c.terminal = NumeroTerminal(contexto_.EdPDV.toStdString());
  c.nomeOperador = contexto_.EdtNomeOper;
  c.hostName = contexto_.HostName;
  c.codigoEmpresa = contexto_.Codigo_Empresa;
  c.TipoImpressora = contexto_.TipoImpressora;
  c.EndImpressora = contexto_.EndImpressora;
  c.Preview_LanCaixa = contexto_.Preview_LanCaixa;
  c.copias = contexto_.Copias;
  c.relogio = contexto_.Relogio;
  c.saida = contexto_.Saida;
  return c;
}

// Opens the entry dialog for one kind. `Tipo` must be a description TipoPorDescricao knows, since
// an unknown one ends here without a message. `Operacao` is "D" for a debit, and anything else
// counts as 'C'.
void TfrmMenuFiscal::CarregaOpcao(const QString& Tipo, const QString& Operacao) {
  const auto tipo = TipoPorDescricao(Tipo.toStdString());
  if (!tipo) return;
  const ContextoLancamento c = Lancamento();
  std::unique_ptr<TfrmLanc_Caixa> dialogo;
  try {
    // Asked before the dialog opens, to spare the operator typing an entry that would be refused.
    // The dialog still handles SaldoInicialJaLancado itself, because another terminal can store
    // one in the meantime.
    if (tipo->descTipo == "Saldo Inicial" && ExisteSaldoInicialAberto(banco_, db::DatePart(Agora()), c.operador)) {
      ui::dialogs().message(QString::fromUtf8(kSaldoInicialJaLancado));
      return;
    }
    // Built inside the try because the constructor reads the payment kinds and accounts from the
    // database.
    dialogo = std::make_unique<TfrmLanc_Caixa>(banco_, *tipo, Operacao == "D" ? 'D' : 'C', c, this);
  } catch (const std::exception& e) {
    if (EntregaConexaoPerdida(e)) return;
    MostraELoga("Erro 198 - Ocorreu um erro Atualizar Tabela Caixa - Menu Fiscal!" + QString::fromUtf8(e.what()));
    return;
  }
  // Whether the entry was stored or dropped, the menu stays open afterwards unless a connection
  // was lost.
  dialogo->showModal();
  // A lost connection the entry met closes the menu too, for the sale form's notice.
  try {
    dialogo->LevantaConexaoPerdida();
  } catch (const db::DatabaseError& e) {
    EntregaConexaoPerdida(e);
  }
}

// Only shows the panel; no permission is asked yet, as each of its buttons asks for its own.
void TfrmMenuFiscal::BtFechamentoClick() {
  Log("Chama Relatório Fechamento - F6");
  Painel_Fechamento->move(78, 189);
  Painel_Fechamento->show();
  Painel_Fechamento->raise();
  BitBtn5->setFocus();  // the keys go to the panel's buttons at once
}

namespace {

// Brings the operator and terminal texts to numbers in one place, so the reports and the
// operator's closing identify them alike.
FiltroCaixa Filtro(const ContextoMenuFiscal& c, db::Date dia) {
  return {dia, NumeroTerminal(c.EdPDV.toStdString()), c.EdtCod_Oper.trimmed().toInt()};
}

}  // namespace

// Shared by both closing reports: `doDia` picks the calculation and the matching layout together,
// true for the day and false for the open shift. `erro` is the start of the message shown when it
// fails.
void TfrmMenuFiscal::ImprimeFechamento(int permissao, bool doDia, const QString& erro) {
  Guarda(permissao, [this, doDia, erro](const shell::Autorizacao&) {
    try {
      // Read once, so the day that is filtered and the date printed in the heading agree even
      // around midnight.
      const db::DateTime agora = Agora();
      const FiltroCaixa filtro = Filtro(contexto_, db::DatePart(agora));
      const FigurasCaixa f = doDia ? CalculaFechamentoDia(banco_, filtro) : CalculaFechamentoTurno(banco_, filtro);
      CabecalhoFechamento c;
      // Without a company row the report still goes out, with the heading's company fields at
      // their defaults.
      if (const auto e = db::tabelas::LeEmpresa(banco_, contexto_.Codigo_Empresa)) c.empresa = *e;
      c.operador = contexto_.EdtNomeOper.toStdString();
      c.emissao = agora;
      auto& saida = contexto_.Saida ? *contexto_.Saida : print::report::SaidaDoPrograma();
      EnviaRelatorio(saida, doDia ? RelatorioFechamentoDia(f, c) : RelatorioFechamentoTurno(f, c),
                     contexto_.EndImpressora, contexto_.Preview_Fechamento);
    } catch (const std::exception& e) {
      // Delivered here, inside the action, so a lost connection gets no error box; other failures
      // are shown and the menu stays open.
      if (EntregaConexaoPerdida(e)) return;
      MostraELoga(erro + QString::fromUtf8(e.what()));
    }
  });
}

void TfrmMenuFiscal::btn_fecha_operadorClick() {
  ImprimeFechamento(shell::PERMISSAO_RELAT_FECHAMENTO_MERCADOS, true,
                    "Erro PDV 20830 - Menu Fiscal - Ocorreu um erro ao Imprimir Relatorio Fechamento Mercados!");
}

void TfrmMenuFiscal::BitBtn5Click() {
  ImprimeFechamento(
      shell::PERMISSAO_RELAT_FECHAMENTO_CONVENIENCIA, false,
      QString::fromUtf8("Erro Menu Fiscal 832 - Ocorreu um erro ao Imprimir Relatorio Fechamento Conveniência!"));
}

// Closes the operator's open entries after a confirmation. Answering No leaves the panel showing,
// while a finished closing, or a failure other than a lost connection, hides it.
void TfrmMenuFiscal::BitBtn4Click() {
  Guarda(shell::PERMISSAO_FECHA_OPERADOR, [this](const shell::Autorizacao&) {
    const QString pergunta = QString::fromStdString(PerguntaFechamento(contexto_.EdtNomeOper.toStdString()));
    // Yes is the default here, unlike the entry dialog's question, so Enter confirms the closing.
    if (!ui::Confirma(pergunta, ui::RespostaPadrao::Sim)) return;
    try {
      // The day stays empty because the closing does not use it: FechaOperador takes only the
      // operator, and the terminal serves the log line.
      const FiltroCaixa f = Filtro(contexto_, {});
      const auto fechadas = FechaOperador(banco_, f.operador);
      Log(QString("Fechamento do Operador %1 (pedido no PDV %2): %3 lançamentos fechados em todos os PDVs")
              .arg(f.operador)
              .arg(f.terminal)
              .arg(fechadas));
      // The closing says what it did; an operator with nothing open is closed without a word.
      if (fechadas > 0)
        ui::dialogs().message(QString::fromUtf8("Operador %1 fechado: %2 lançamento(s) de caixa fechado(s).")
                                  .arg(contexto_.EdtNomeOper.trimmed())
                                  .arg(fechadas));
      // Runs after every closing that did not throw, even when no entry was open and `fechadas` is
      // 0.
      if (ganchos_.OperadorFechado) ganchos_.OperadorFechado();
    } catch (const std::exception& e) {
      if (EntregaConexaoPerdida(e)) return;
      MostraELoga("Erro PDV 321 - Ocorreu um erro ao Fechar Operador - Menu Fiscal!" + QString::fromUtf8(e.what()));
    }
    Painel_Fechamento->hide();
  });
}

void TfrmMenuFiscal::btReimprime_CupomClick() {
  Log(QString::fromUtf8("Chama Re-impressão cupom - F7"));
  ChamaTela(ganchos_.Reimpressao, QString::fromUtf8("Reimpressão Cupom"));
}

// The permission comes before the hook, so without it the operator does not learn whether the
// screen is available.
void TfrmMenuFiscal::btnCancelNFCeClick() {
  Log("Chama Cancelamento de Vendas - F9");
  Guarda(shell::PERMISSAO_CANCELAR_VENDAS,
         [this](const shell::Autorizacao&) { ChamaTela(ganchos_.CancelarVendas, "Cancelar Vendas"); });
}

void TfrmMenuFiscal::Rxbtn_Receber_ClienteClick() {
  Log("Chama Contas Receber - F11");
  // Set only after the hook has returned. A refused permission or an empty hook therefore leaves
  // the menu open, and an accept follows only when the receiving screen really ran.
  bool recebeu = false;
  Guarda(shell::PERMISSAO_RECEBER_CLIENTES, [this, &recebeu](const shell::Autorizacao& a) {
    if (!ganchos_.ReceberClientes) {
      ui::dialogs().message(ui::TextoIndisponivel("Receber Clientes"));
      return;
    }
    // The screen gets the code of whoever held the permission: the logged-in user when it was the
    // operator's own, otherwise the supervisor who authorised it.
    ganchos_.ReceberClientes(a.peloOperador ? contexto_.CodigoUsuario : QString::number(a.supervisor.USU_CODIGO));
    recebeu = true;
  });
  if (recebeu) accept();
}

void TfrmMenuFiscal::bt_gera_xmlClick() { ChamaTela(ganchos_.GerarXml, "Gerar XML Contabilidade"); }

void TfrmMenuFiscal::btn_inutilizacaoClick() {
  Log(QString::fromUtf8("Chama Inutilização de numeração - F10"));
  Guarda(shell::PERMISSAO_INUTILIZAR_NUMERACAO, [this](const shell::Autorizacao&) {
    // Without a PdkNFe object the number range cannot be voided, so the notice is shown before any
    // context is built.
    if (!contexto_.PdkNFe) {
      ui::dialogs().message(ui::TextoIndisponivel(QString::fromUtf8("Inutilizar Numeração")));
      return;
    }
    ContextoInutilizacao c;
    c.codigoEmpresa = contexto_.Codigo_Empresa;
    c.serieTerminal = contexto_.SerieNFCe;
    c.pdv = contexto_.EdPDV.trimmed().toInt();
    // Taken from the menu's own clock, so a clock given in the context also decides the year.
    c.anoAtual = static_cast<int>(db::DatePart(Agora()).year());
    ExecutaInutilizacao(banco_, *contexto_.PdkNFe, c);
  });
}

// Reads the TEF type at each click and chooses the screen from it: "2" leads to the TEF settings
// and "3" to the SmartTEF ones, both under the same permission. With any other type nothing opens.
void TfrmMenuFiscal::btn_configuracao_TEFClick() {
  Log(QString::fromUtf8("Chama Configuração TEF"));
  std::string tipoTef;
  try {
    tipoTef = config::LerChavesMenu(banco_).TIPO_TEF;
  } catch (const std::exception& e) {
    MostraELoga("Erro PDV 20841 - Menu Fiscal - Falha ao ler o tipo de TEF: " + QString::fromUtf8(e.what()));
    return;
  }
  if (tipoTef == "2")
    Guarda(shell::PERMISSAO_CONFIGURACAO_TEF,
           [this](const shell::Autorizacao&) { ChamaTela(ganchos_.ConfiguracaoTEF, "Configurações TEF"); });
  else if (tipoTef == "3")
    Guarda(shell::PERMISSAO_CONFIGURACAO_TEF,
           [this](const shell::Autorizacao&) { ChamaTela(ganchos_.SmartTEF, "Configurações SmartTEF"); });
}

// Prepares and opens the settings, then closes the menu as accepted when Guarda answers true.
// Failing to read the keys or the note number is reported but does not stop the settings from
// opening, since that is where such values are put right.
void TfrmMenuFiscal::BtConfigClick() {
  Log(QString::fromUtf8("Chama Configurações - F8"));
  const bool concedido = Guarda(shell::PERMISSAO_CONFIGURACOES, [this](const shell::Autorizacao& a) {
    // Declared outside the try so that a failed read leaves the default keys for
    // PreparaConfiguracoes to work with.
    config::ChavesMenu chaves;
    try {
      chaves = config::LerChavesMenu(banco_);
    } catch (const std::exception& e) {
      MostraELoga("Erro PDV 20842 - Menu Fiscal - Falha ao ler a Tabela de Configurações: " +
                  QString::fromUtf8(e.what()));
    }
    const PreparacaoConfiguracoes p =
        PreparaConfiguracoes(banco_, chaves, a.peloOperador, contexto_.LarguraTela, contexto_.CodigoEmissor);
    // The note number is missing, so the failure is shown and logged, and `p` still goes on to the
    // hook.
    if (!p.numeroNota) {
      const QString falha = QString::fromStdString(p.erroNumeroNota);
      ui::dialogs().message(
          QString::fromUtf8("Erro MenuFiscal 01 - Falha ao tentar carregar Número da Nota, falha: ") + falha, {},
          ui::MessageKind::Error);
      Log(QString::fromUtf8("Erro MenuFiscal 01 - Procedure BtConfigClick - Falha ao tentar carregar Número da Nota, "
                            "falha: ") +
          falha);
    }
    if (ganchos_.Configuracoes)
      ganchos_.Configuracoes(p);
    else
      ui::dialogs().message(ui::TextoIndisponivel(QString::fromUtf8("Configurações")));
  });
  if (concedido) accept();
}

// The way in for keys, where a click goes directly to Comando. It gives true even when the button
// is disabled, so the ignored key is used up and does not reach the focused control.
bool TfrmMenuFiscal::Executa(AcaoMenu acao) {
  // Answered before the lookup because this action has no button in the map.
  if (acao == AcaoMenu::ProximoControle) {
    focusNextChild();
    return true;
  }
  // The key of a disabled (or hidden) button does nothing, as a click on it would.
  const auto b = botoesDasAcoes_.find(acao);
  // isVisibleTo(this) also counts hidden parents, so a button inside the closed panel is treated
  // as hidden although it was never hidden itself.
  if (b == botoesDasAcoes_.end() || !b->second->isEnabled() || !b->second->isVisibleTo(this)) return true;
  Comando(acao);
  return true;
}

// The single place where an action becomes work, shared by keys and clicks. It does not look at
// the button's state: Executa has done so for a key, and Qt sends no click from a disabled button.
void TfrmMenuFiscal::Comando(AcaoMenu acao) {
  // There is no default case, so a compiler with switch warnings on can point out an action added
  // to AcaoMenu but not handled here.
  switch (acao) {
    case AcaoMenu::ProximoControle: focusNextChild(); break;
    case AcaoMenu::SaldoInicial: CarregaOpcao("Saldo Inicial", "C"); break;
    // The letter ends up on the receipt: "D" prints as "Débito" and "C" as "Crédito". Money
    // leaving the drawer, here and in Pagamento, is "D".
    case AcaoMenu::Sangria: CarregaOpcao("Sangria", "D"); break;
    case AcaoMenu::Pagamento: CarregaOpcao("Pagamento", "D"); break;
    case AcaoMenu::Recebimento: CarregaOpcao("Recebimento", "C"); break;
    case AcaoMenu::Suprimento: CarregaOpcao("Suprimento", "C"); break;
    case AcaoMenu::Fechamento: BtFechamentoClick(); break;
    case AcaoMenu::Reimpressao: btReimprime_CupomClick(); break;
    case AcaoMenu::Configuracoes: BtConfigClick(); break;
    case AcaoMenu::CancelarVendas: btnCancelNFCeClick(); break;
    case AcaoMenu::ReceberClientes: Rxbtn_Receber_ClienteClick(); break;
    case AcaoMenu::Sair: reject(); break;
    case AcaoMenu::Inutilizacao: btn_inutilizacaoClick(); break;
    case AcaoMenu::GeraXml: bt_gera_xmlClick(); break;
    case AcaoMenu::ConfiguracaoTEF: btn_configuracao_TEFClick(); break;
    case AcaoMenu::Atualizador: IniciaPrograma(contexto_.Lancadores.Programa(ProgramaMenu::Atualizador)); break;
    case AcaoMenu::AnyDesk: IniciaPrograma(contexto_.Lancadores.Programa(ProgramaMenu::AnyDesk)); break;
    case AcaoMenu::ShowMyPC: IniciaPrograma(contexto_.Lancadores.Programa(ProgramaMenu::ShowMyPC)); break;
    case AcaoMenu::AcessoZelmor: IniciaPrograma(contexto_.Lancadores.Programa(ProgramaMenu::AcessoZelmor)); break;
    case AcaoMenu::Certificado: AbrePaginaCertificado(contexto_.Lancadores.urlCertificado, contexto_.AbrePagina); break;
    case AcaoMenu::RelatorioConveniencia: BitBtn5Click(); break;
    case AcaoMenu::FechaConveniencia: BitBtn4Click(); break;
    case AcaoMenu::RelatorioMercados: btn_fecha_operadorClick(); break;
  }
}

// Qt calls this for Tab and Shift+Tab, and focusNextChild, which Enter uses, comes through it too.
// Overriding it is enough to keep all three inside the closing panel while it shows.
bool TfrmMenuFiscal::focusNextPrevChild(bool next) {
  if (!Painel_Fechamento->isVisible()) return ui::Form::focusNextPrevChild(next);
  QPushButton* const botoes[] = {BitBtn5, BitBtn4, btn_fecha_operador};
  int atual = 0;
  for (int i = 0; i < 3; ++i)
    if (focusWidget() == botoes[i]) atual = i;
  // Steps around the three buttons, where adding 2 modulo 3 is one step back: from BitBtn5 at 0,
  // (0 + 2) % 3 = 2 reaches btn_fecha_operador. When none of them has the focus, counting starts
  // from 0.
  botoes[(atual + (next ? 1 : 2)) % 3]->setFocus();
  return true;
}

// First stop of every key. F2, for example, becomes Sangria in AcaoDaTecla, Executa finds
// BtSangria enabled and visible, and Comando opens the entry dialog with "D". False leaves the key
// to the focused control.
bool TfrmMenuFiscal::previewKey(QKeyEvent& e) {
  // Keypad keys carry KeypadModifier and still count as plain; combinations with Ctrl, Alt or
  // Shift are not menu keys.
  if (e.modifiers() & ~Qt::KeypadModifier) return false;
  // The closing panel, while it shows, takes the moving keys: arrows, Tab and Enter move among its three buttons (Enter
  // moves the focus on the whole menu), Space presses the one with the focus. Every other key keeps its meaning: Esc is
  // "&Sair - Esc", which closes the menu, as a click on it does.
  if (Painel_Fechamento->isVisible()) {
    QPushButton* const botoes[] = {BitBtn5, BitBtn4, btn_fecha_operador};
    // Falls back to BitBtn5 when the focus is outside the panel, so Space then presses that
    // button.
    int atual = 0;
    for (int i = 0; i < 3; ++i)
      if (focusWidget() == botoes[i]) atual = i;
    switch (e.key()) {
      case Qt::Key_Down: botoes[(atual + 1) % 3]->setFocus(); return true;
      case Qt::Key_Up: botoes[(atual + 2) % 3]->setFocus(); return true;
      case Qt::Key_Space: botoes[atual]->click(); return true;
      default: break;
    }
  }
  const auto acao = AcaoDaTecla(e.key());
  // A key without an action gives false here, before Executa is called.
  return acao && Executa(*acao);
}

}  // namespace morvela::cash
