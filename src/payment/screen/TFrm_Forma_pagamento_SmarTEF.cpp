/*
 * Takes card payments through the Smart TEF service and refunds those whose sale did not go
 * through. The form collects the payment data and passes it to a PagamentoSmartTEF model, whose
 * state drives the buttons, the timers and the closing of the dialog. AbrePagamentoSmartTEF
 * connects the form to the sale screen, and its callbacks enter an approved payment in the grid
 * and the TEF table. An order is recorded in a folder from its creation until its row is written
 * or it ends, so the recovery functions can later refund, cancel or drop what an interrupted sale
 * left behind.
 */
#include "payment/screen/TFrm_Forma_pagamento_SmarTEF.h"

#include <algorithm>
#include <stdexcept>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "payment/screen/TFrmFormaPagamento_API.h"
#include "payment/screen/TFrm_Consulta_TEF.h"
#include "payment/smarttef/AprovacaoSmartTEF.h"
#include "payment/smarttef/RegistroSmartTEF.h"
#include "payment/tef/CartoesEmAberto.h"
#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"
#include "platform/files/BaseFolder.h"
#include "platform/ini/SecretBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WidgetHelpers.h"
#include "shell/login/Permissoes.h"
#include "shell/login/SupervisorAuthorisation.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::payment {

namespace {}  // namespace

// The integration is built in the initialiser list because the model is given a reference to it
// further down. aoAprovar may be empty; it is tested before each call.
TFrm_Forma_pagamento_SmarTEF::TFrm_Forma_pagamento_SmarTEF(
    db::Database& banco, smarttef::EnderecoSmartTEF endereco,
    std::function<void(const TResultadoPagamento&, Currency)> aoAprovar, QWidget* parent)
    : ui::Form(parent, ui::FormStyle{.borderless = true}),
      banco_(banco),
      integracao_(std::make_unique<TSmartTEFIntegracao>(std::move(endereco))),
      aoAprovar_(std::move(aoAprovar)) {
  setObjectName("Frm_Forma_pagamento_SmarTEF");
  setWindowTitle(QString::fromUtf8("Sistema PDV - Forma de Pagamento - Smart TEF"));
  setKeyPreview(true);

  SaidasSmartTEF saidas;
  saidas.avisos.Aviso = [](const std::string& t) { ui::dialogs().message(ui::toQString(t)); };
  saidas.avisos.Log = [](const std::string& t) { shell::GeraLog(t); };
  saidas.avisos.GravaLogSmarTEF = GravarLogSmarTEFOuRegistrar;
  saidas.Aprovacao = [this](const TResultadoPagamento& r, Currency valor) {
    if (aoAprovar_) aoAprovar_(r, valor);
  };
  // AoCriarOrdem, AoEncerrarOrdem and AoEstornar are looked up when the event occurs, not copied
  // here, so the opener can set them after the form has been built.
  saidas.OrdemCriada = [this](const TResultadoPagamento& r, Currency valor) {
    if (AoCriarOrdem) AoCriarOrdem(r, valor);
  };
  saidas.OrdemEncerrada = [this](const TResultadoPagamento& r) {
    if (AoEncerrarOrdem) AoEncerrarOrdem(r);
  };
  // A refund gives money back: the operator needs the TEF permission, or a supervisor who has it.
  saidas.AutorizaEstorno = [this] {
    return shell::AutorizaOperacao(banco_, ui::toQString(CodigoUsuario), shell::PERMISSAO_CONFIGURACAO_TEF, this)
        .autorizado;
  };
  saidas.EscolheTransacao = [this]() { return EscolheTransacaoTEF(banco_, this); };
  // A failed update of the TEF table is shown and logged but does not end the callback: AoEstornar
  // still runs, so the sale screen also learns of the refund when the table could not be marked.
  saidas.Estornado = [this](const EscolhaEstorno& e) {
    try {
      MarcarTEFEstornado(banco_, e.NSU, e.Sequencia, e.Identificador);
    } catch (const std::exception& ex) {
      const std::string t =
          std::string("Erro PDV PagtoSmartTef 566 - Ocorreu um erro no update da tabela TEF!") + ex.what();
      ui::dialogs().message(ui::toQString(t));
      shell::GeraLog(t);
    }
    if (AoEstornar) AoEstornar(e);
  };
  modelo_ = std::make_unique<PagamentoSmartTEF>(*integracao_, std::move(saidas));

  auto* raiz = new QVBoxLayout(this);
  auto* grade = new QGridLayout;
  EdtValor = ui::newLineEdit(this, "EdtValor");
  EdtSaldo = ui::newLineEdit(this, "EdtSaldo");
  EdtValorPago = ui::newLineEdit(this, "EdtValorPago");
  EdtCodOperacao = ui::newLineEdit(this, "EdtCodOperacao");
  EdtOrderId = ui::newLineEdit(this, "EdtOrderId");
  CbSmartPos = new QComboBox(this);
  CbSmartPos->setObjectName("CbSmartPos");
  CbSmartPos->setPlaceholderText("Selecione SmartPOS");
  EdtSerialPos = ui::newLineEdit(this, "EdtSerialPos");
  CbTipoPagamento = new QComboBox(this);
  CbTipoPagamento->setObjectName("CbTipoPagamento");
  // BtEnviarClick casts the selected index to TSmartTEFTipoPagamento, so these items must keep the
  // order of that enum.
  CbTipoPagamento->addItems({QString::fromUtf8("CRÉDITO"), QString::fromUtf8("DÉBITO"), "PIX", "VOUCHER", "OUTROS"});
  SpParcelas = new QSpinBox(this);
  SpParcelas->setObjectName("SpParcelas");
  SpParcelas->setRange(1, 9999);
  CbTipoJuros = new QComboBox(this);
  CbTipoJuros->setObjectName("CbTipoJuros");
  // The order counts here too: BtEnviarClick takes index 1 as the shop's interest and every other
  // index as the customer's.
  CbTipoJuros->addItems({"CLIENTE", "LOJA"});
  EdtNome = ui::newLineEdit(this, "EdtNome");
  EdtCPF = ui::newLineEdit(this, "EdtCPF");
  EdtCodCliente = ui::newLineEdit(this, "EdtCodCliente");
  EdtUsuario = ui::newLineEdit(this, "EdtUsuario");
  EdtUsuario->setReadOnly(true);
  EdtPDV = ui::newLineEdit(this, "EdtPDV");
  EdtPDV->setReadOnly(true);
  EdtData = ui::newLineEdit(this, "EdtData");
  EdtData->setReadOnly(true);
  EdtHora = ui::newLineEdit(this, "EdtHora");
  EdtHora->setReadOnly(true);
  for (auto* e : {EdtSaldo, EdtValorPago, EdtCodOperacao, EdtSerialPos, EdtNome, EdtCPF, EdtCodCliente})
    e->setEnabled(false);

  int l = 0;
  // Places a label at the given column and its widget in the next one, on the row held in l.
  // Captured by reference, l moves the following calls down when it is incremented; column 2 is
  // the right-hand pair of the same row.
  auto linha = [&](const char* rotulo, QWidget* w, int coluna = 0) {
    grade->addWidget(new QLabel(QString::fromUtf8(rotulo), this), l, coluna);
    grade->addWidget(w, l, coluna + 1);
  };
  linha("Valor Transação", EdtValor);
  linha("Saldo à Pagar", EdtSaldo, 2);
  ++l;
  linha("Valor Pago", EdtValorPago);
  linha("Cód. Operação", EdtCodOperacao, 2);
  ++l;
  linha("Smart Pos", CbSmartPos);
  linha("Serial POS", EdtSerialPos, 2);
  ++l;
  linha("Tipo Pagamento", CbTipoPagamento);
  linha("Parcelas", SpParcelas, 2);
  ++l;
  linha("Tipo Juros", CbTipoJuros);
  linha("Payment Identifier:", EdtOrderId, 2);
  ++l;
  linha("Nome:", EdtNome);
  linha("CPF:", EdtCPF, 2);
  ++l;
  linha("Cód:", EdtCodCliente);
  linha("Usuário: ", EdtUsuario, 2);
  ++l;
  linha("PDV:", EdtPDV);
  linha("Data:", EdtData, 2);
  ++l;
  linha("Hora:", EdtHora);
  raiz->addLayout(grade);

  lb_mensagem = new QLabel(this);
  lb_mensagem->setObjectName("lb_mensagem");
  lb_mensagem->setAlignment(Qt::AlignCenter);
  QFont grande = lb_mensagem->font();
  grande.setPointSize(grande.pointSize() + 4);
  grande.setBold(true);
  lb_mensagem->setFont(grande);
  raiz->addWidget(lb_mensagem);

  PainelEspera = new QWidget(this);
  PainelEspera->setObjectName("PainelEspera");
  auto* espera = new QHBoxLayout(PainelEspera);
  // This text and the one for the attempts are placeholders for the layout; exibe replaces them
  // with the model's values before the constructor ends.
  LbContagem = new QLabel("50", PainelEspera);
  LbContagem->setObjectName("LbContagem");
  LbContagem->setFont(grande);
  LbTentativas = new QLabel("25", PainelEspera);
  LbTentativas->setObjectName("LbTentativas");
  espera->addWidget(LbContagem);
  espera->addWidget(new QLabel("AGUARDE.....", PainelEspera));
  espera->addStretch();
  espera->addWidget(new QLabel("Tentativas:", PainelEspera));
  espera->addWidget(LbTentativas);
  PainelEspera->hide();
  raiz->addWidget(PainelEspera);

  raiz->addWidget(new QLabel(QString::fromUtf8("Log das Operações"), this));
  MemoLog = new QPlainTextEdit(this);
  MemoLog->setObjectName("MemoLog");
  MemoLog->setReadOnly(true);
  raiz->addWidget(MemoLog);

  auto* botoes = new QHBoxLayout;
  BtEnviar = ui::newFKeyButton(this, "BtEnviar", "F4 - Enviar");
  BtCancelar = ui::newFKeyButton(this, "BtCancelar", "ESC - Canc. TEF");
  BtEstornar = ui::newFKeyButton(this, "BtEstornar", "F7 - Estornar");
  BtSair = ui::newFKeyButton(this, "BtSair", "F1- Sair");
  for (QPushButton* b : {BtEnviar, BtCancelar, BtEstornar, BtSair}) botoes->addWidget(b);
  raiz->addLayout(botoes);
  connect(BtEnviar, &QPushButton::clicked, this, [this] { BtEnviarClick(); });
  connect(BtCancelar, &QPushButton::clicked, this, [this] { BtCancelarClick(); });
  connect(BtEstornar, &QPushButton::clicked, this, [this] { BtEstornarClick(); });
  connect(BtSair, &QPushButton::clicked, this, [this] { BtSairClick(); });
  // Keeps the serial number in step with the terminal. TerminalEscolhido searches Terminais, so
  // that list is loaded before the combo box gets its items.
  connect(CbSmartPos, &QComboBox::currentIndexChanged, this,
          [this] { EdtSerialPos->setText(ui::toQString(TerminalEscolhido().SERIAL_POS)); });

  TimerConsulta = new QTimer(this);
  TimerConsulta->setObjectName("TimerConsulta");
  TimerConsulta->setInterval(2000);
  connect(TimerConsulta, &QTimer::timeout, this, [this] {
    QApplication::processEvents();  // the countdown and the clock move between queries
    executa([this] { modelo_->Consulta(); });
  });
  TimerContagem = new QTimer(this);
  TimerContagem->setObjectName("TimerContagem");
  TimerContagem->setInterval(1000);
  // The countdown advances in the model, and exibe then shows it and stops both timers if the
  // model has ended the query.
  connect(TimerContagem, &QTimer::timeout, this, [this] {
    modelo_->Contagem();
    exibe();
  });
  TimerRelogio = new QTimer(this);
  TimerRelogio->setInterval(1000);
  connect(TimerRelogio, &QTimer::timeout, this, [this] { EdtHora->setText(ui::toQString(db::HoraAgoraBR())); });
  TimerRelogio->start();

  // A failure to read the terminals does not prevent the form from opening: the list stays empty
  // and TerminalEscolhido returns a default SmartPOS.
  try {
    Terminais = ListarSmartPOS(banco_);
  } catch (const std::exception& e) {
    const std::string t = std::string("Erro PDV 21504 - SmartTEF - Erro ao abrir SMART_POS ! ") + e.what();
    ui::dialogs().message(ui::toQString(t));
    shell::GeraLog(t);
  }
  for (const SmartPOS& p : Terminais) CbSmartPos->addItem(ui::toQString(p.NOME_POS), p.ID_SMART_POS);
  // Preselects the terminal whose code is 1. findData returns -1 when there is none, which leaves
  // the box without a choice and showing its placeholder.
  CbSmartPos->setCurrentIndex(CbSmartPos->findData(1));
  // Set explicitly because currentIndexChanged is not emitted when the index stays the same.
  EdtSerialPos->setText(ui::toQString(TerminalEscolhido().SERIAL_POS));
  LerConfiguracao();

  EdtData->setText(ui::toQString(db::HojeBR()));
  EdtHora->setText(ui::toQString(db::HoraAgoraBR()));
  exibe();
  EdtValor->setFocus();
}

TFrm_Forma_pagamento_SmarTEF::~TFrm_Forma_pagamento_SmarTEF() = default;

// Loads the service credentials into the model. On failure the operator is told and the previous
// Configuracao stays in place. The operations log is emptied in both cases.
void TFrm_Forma_pagamento_SmarTEF::LerConfiguracao() {
  shell::GeraLog("linha 187 - LerConfiguracao: SmartTEF");
  try {
    modelo_->Configuracao = ConfiguracaoDe(LerConfigSmartTEF(banco_, *ini::SecretBox::Default()));
  } catch (const std::exception& e) {
    ui::dialogs().message(QString::fromUtf8("Erro PDV 319 - Erro ao abrir Config_SmarTEF !") +
                          QString::fromUtf8(e.what()));
    shell::GeraLog(std::string("Erro PDV 319 - Erro ao Abrir Config_SmarTEF ") + e.what());
  }
  modelo_->Memo.clear();
}

// Searches by the code stored with the combo item instead of by position. With nothing selected
// the code converts to 0, and if no terminal matches, an empty SmartPOS is returned.
SmartPOS TFrm_Forma_pagamento_SmarTEF::TerminalEscolhido() const {
  const int id = CbSmartPos->currentData().toInt();
  for (const SmartPOS& p : Terminais)
    if (p.ID_SMART_POS == id) return p;
  return {};
}

// Writes the three amounts from the model, for the opener to call once it has set them. exibe
// leaves these edits alone, so a timer tick does not overwrite an amount being typed.
void TFrm_Forma_pagamento_SmarTEF::MostraValores() {
  EdtValor->setText(ui::toQString(modelo_->Saldo_Pagar.FormatBR()));
  EdtSaldo->setText(ui::toQString(modelo_->Saldo.FormatBR()));
  EdtValorPago->setText(ui::toQString(modelo_->Pago.FormatBR()));
  exibe();
}

// The single path for actions that may throw or finish the payment. It redraws in either case, and
// closes the dialog as accepted once the model reaches Concluido, whether that came from a button
// or from a poll.
void TFrm_Forma_pagamento_SmarTEF::executa(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const std::exception& e) {
    const std::string t = std::string("Erro PDV 21503 - SmartTEF - ") + e.what();
    shell::GeraLog(t);
    // The timers and buttons must match the model before the modal message opens, because events
    // are still handled while it is shown.
    exibe();
    ui::dialogs().message(ui::toQString(t));
  }
  exibe();
  if (modelo_->Estado() == EstadoSmartTEF::Concluido) accept();
}

// Copies the model's state to the widgets. EdtOrderId is overwritten as well, which is why the
// button handlers pass its typed text to the model before they act.
void TFrm_Forma_pagamento_SmarTEF::exibe() {
  const PagamentoSmartTEF& m = *modelo_;
  EdtOrderId->setText(ui::toQString(m.EdtOrderId));
  lb_mensagem->setText(ui::toQString(m.lb_mensagem));
  QString memo;
  for (const std::string& linha : m.Memo) memo += ui::toQString(linha) + "\n";
  // Replacing the text would reset the scroll position, and while a payment is followed this runs
  // at least once a second.
  if (MemoLog->toPlainText() != memo) MemoLog->setPlainText(memo);
  PainelEspera->setVisible(m.PainelEsperaVisivel());
  LbContagem->setText(ui::toQString(m.TextoContagem));
  LbTentativas->setText(QString::number(m.TentativasRestantes()));
  // The characters stand for the keys F4, Esc, F7 and F1. Since previewKey presses the buttons,
  // disabling one also blocks its key.
  BtEnviar->setEnabled(m.Habilitado('4'));
  BtCancelar->setEnabled(m.Habilitado('E'));
  BtEstornar->setEnabled(m.Habilitado('7'));
  BtSair->setEnabled(m.Habilitado('1'));
  // The isActive tests are essential: the countdown calls exibe every second, and an unconditional
  // start() would restart the 2-second query timer each time, so it would never fire.
  if (m.ConsultaAtiva()) {
    if (!TimerConsulta->isActive()) TimerConsulta->start();
    if (!TimerContagem->isActive()) TimerContagem->start();
  } else {
    TimerConsulta->stop();
    TimerContagem->stop();
  }
}

// The model interprets the typed amount and returns the text to show in its place; the balance is
// then read back from the model and the focus moves on to the terminal.
void TFrm_Forma_pagamento_SmarTEF::ConfirmaValor() {
  EdtValor->setText(ui::toQString(modelo_->ConfirmaValor(ui::toStdString(EdtValor->text()))));
  EdtSaldo->setText(ui::toQString(modelo_->Saldo.FormatBR()));
  CbSmartPos->setFocus();
}

// The request is gathered inside executa, so an exception raised while reading the fields is
// reported like one from the service.
void TFrm_Forma_pagamento_SmarTEF::BtEnviarClick() {
  executa([this] {
    modelo_->EdtOrderId = ui::toStdString(EdtOrderId->text().trimmed());
    PedidoSmartTEF p;
    p.Valor = ui::toStdString(EdtValor->text());
    // currentIndex is -1 when nothing is selected; max turns that into 0, the first payment type.
    p.Tipo = static_cast<TSmartTEFTipoPagamento>(std::max(0, CbTipoPagamento->currentIndex()));
    p.Parcelas = std::to_string(SpParcelas->value());
    p.TipoJuros = CbTipoJuros->currentIndex() == 1 ? TSmartTEFTipoJuros::tjLoja : TSmartTEFTipoJuros::tjCliente;
    p.Terminal = TerminalEscolhido();
    p.Usuario = ui::toStdString(EdtUsuario->text());
    p.CPF = ui::toStdString(EdtCPF->text());
    p.Nome = ui::toStdString(EdtNome->text());
    modelo_->Enviar(p);
  });
}

void TFrm_Forma_pagamento_SmarTEF::BtCancelarClick() {
  executa([this] {
    modelo_->EdtOrderId = ui::toStdString(EdtOrderId->text().trimmed());
    modelo_->Cancelar();
  });
}

// Asks the model again instead of relying on the button's state, so the form is not left this way
// while the model forbids it.
void TFrm_Forma_pagamento_SmarTEF::BtSairClick() {
  if (modelo_->Habilitado('1')) accept();
}

void TFrm_Forma_pagamento_SmarTEF::BtEstornarClick() {
  executa([this] {
    modelo_->EdtOrderId = ui::toStdString(EdtOrderId->text().trimmed());
    modelo_->Estornar();
  });
}

// Handles the keys before the focused widget; true means that the key has been used. Enter moves
// between fields in a fixed way: the amount is confirmed and leads to the terminal, payment type
// leads to instalments, instalments back to the amount, and interest type to payment type.
// Elsewhere Enter returns false at once, without asking the base class.
bool TFrm_Forma_pagamento_SmarTEF::previewKey(QKeyEvent& e) {
  switch (e.key()) {
    // Each key presses its button, which does nothing while it is disabled.
    case Qt::Key_F4: BtEnviar->click(); return true;
    case Qt::Key_Escape: BtCancelar->click(); return true;
    case Qt::Key_F7: BtEstornar->click(); return true;
    case Qt::Key_F1: BtSair->click(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (focusWidget() == EdtValor) {
        ConfirmaValor();
      } else if (focusWidget() == CbTipoPagamento) {
        SpParcelas->setFocus();
      } else if (focusWidget() == SpParcelas) {
        EdtValor->setFocus();
      } else if (focusWidget() == CbTipoJuros) {
        CbTipoPagamento->setFocus();
      } else {
        return false;
      }
      return true;
    default: break;
  }
  // Limits typing in the amount to digits and one comma. Keys without text, such as the arrows,
  // and Backspace go on to the base class. After "12,5" a second comma is refused with a beep, and
  // so is a letter.
  if (focusWidget() == EdtValor && !e.text().isEmpty() && e.key() != Qt::Key_Backspace) {
    const QChar c = e.text().at(0);
    const bool virgula = c == ',' && !EdtValor->text().contains(',');
    if (!c.isDigit() && !virgula) {
      QApplication::beep();
      return true;
    }
  }
  return ui::Form::previewKey(e);
}

// Opens the query form and returns the chosen transaction, or an empty identifier when there is
// none. The global pointer is reset on the normal and the exception path alike, because the form
// it points to dies with this function.
EscolhaEstorno EscolheTransacaoTEF(db::Database& banco, QWidget* pai) {
  EscolhaEstorno e;
  TFrm_Consulta_TEF consulta(banco, pai);
  Frm_Consulta_TEF = &consulta;
  try {
    consulta.showModal();
    e.Identificador = ui::toStdString(consulta.Edt_Identificador->text().trimmed());
    // Relies on the query still standing on the record where btn_SelecionarClick left it.
    if (!e.Identificador.empty() && consulta.IBQ_TEF.Active() && !consulta.IBQ_TEF.Eof()) {
      e.NSU = consulta.IBQ_TEF.FieldByName("NSU").AsString();
      e.Sequencia = consulta.IBQ_TEF.FieldByName("ITEM").AsInteger();
    }
  } catch (...) {
    Frm_Consulta_TEF = nullptr;
    throw;
  }
  Frm_Consulta_TEF = nullptr;
  return e;
}

// Registering, listing and removing open orders all use this one folder.
std::filesystem::path PastaOrdensSmartTEF() { return files::BaseFolder() / "TEF" / "OrdensSmartTEF"; }

namespace {

// The open orders are kept as open cards of this network, the order's identifier as the NSU.
constexpr const char* kRedeOrdemSmartTEF = "SmartTEF";
// A new object is made for each use; what the callers share is the content of the folder.
CartoesEmAberto OrdensSmartTEF() { return CartoesEmAberto(PastaOrdensSmartTEF()); }

}  // namespace

// Settles what interrupted sales left behind, then runs the payment dialog for the current sale
// and hands the resulting balances back to the screen. A failure in the first step is reported,
// but the payment can still proceed.
void AbrePagamentoSmartTEF(TFrmFormaPagamento_API& tela, db::Database& banco, const ContextoSmartTEF& contexto) {
  try {
    // Payments already approved for the sale on the screen are not stored with a sale yet, so they
    // look just like abandoned ones. Passing their identifiers keeps them from being refunded.
    std::vector<std::string> daTela;
    for (const TransacaoCartao& t : tela.TransacoesSmartTEF) daTela.push_back(t.PaymentIdentifier);
    EstornaSmartTEFDeVendasInterrompidas(daTela, banco, contexto);
  } catch (const std::exception& e) {
    const std::string t =
        std::string("Erro PDV 21510 - SmartTEF - Falha ao estornar pagamentos de vendas interrompidas: ") + e.what();
    ui::dialogs().message(ui::toQString(t));
    shell::GeraLog(t);
  }
  VendaSmartTEF venda;
  venda.NumeroPedido = tela.Dados.NumeroPedido;
  venda.PDV = contexto.pdv;
  // The approval callback needs the dialog, but the dialog's constructor needs the callback. The
  // pointer breaks the circle: it is set right after construction, before showModal lets any
  // payment start.
  TFrm_Forma_pagamento_SmarTEF* dialogo = nullptr;
  auto aoAprovar = [&](const TResultadoPagamento& r, Currency valor) {
    if (contexto.cnpjCredenciadora) contexto.cnpjCredenciadora(r.AcquirerCNPJ);
    // The launch may yield no transaction; then nothing joins the screen's list, but the TEF row
    // below is still written.
    if (auto t = LancaSmartTEFNaGrade(tela.Pagamento(), r, valor)) {
      tela.TEF().TipoPagamento_TEF = t->TPag;
      // The identifier of the response is preferred, with the model's as a substitute when the
      // response carries none. Later refunds find the payment by it.
      t->PaymentIdentifier = r.PaymentIdentifier.empty() ? dialogo->Modelo().EdtOrderId : r.PaymentIdentifier;
      tela.TransacoesSmartTEF.push_back(*t);
    }
    venda.Terminal = dialogo->TerminalEscolhido();
    venda.PaymentIdentifier = dialogo->Modelo().EdtOrderId;
    try {
      // The order of these two calls is the safeguard: the open-order record is removed only after
      // the row was written. If the insert throws, the record stays, and a later recovery run
      // still finds the order.
      GravaTabelaTEF(banco, {LinhaTEFSmartTEF(r, valor, venda)});
      // Its TEF row now stands for it.
      OrdensSmartTEF().Retira(kRedeOrdemSmartTEF, venda.PaymentIdentifier);
    } catch (const std::exception& e) {
      const std::string t =
          std::string("Erro PDV PagtoSmartTef 565 - Ocorreu um erro no Insert da tabela TEF!") + e.what();
      ui::dialogs().message(ui::toQString(t));
      shell::GeraLog(t);
    }
  };
  TFrm_Forma_pagamento_SmarTEF d(banco, contexto.endereco, aoAprovar, &tela);
  dialogo = &d;
  // Each order sent is kept among the open ones until its TEF row is written or it ends unpaid:
  // a program stopped while the order was followed settles it at its next start.
  d.AoCriarOrdem = [&tela](const TResultadoPagamento& r, Currency valor) {
    try {
      OrdensSmartTEF().Registra({tela.Dados.NumeroPedido, kRedeOrdemSmartTEF, r.PaymentIdentifier, {}, valor});
    } catch (const std::exception& e) {
      const std::string t = std::string("Erro PDV 21511 - SmartTEF - Falha ao guardar a ordem enviada: ") +
                            r.PaymentIdentifier + " " + e.what();
      ui::dialogs().message(ui::toQString(t));
      shell::GeraLog(t);
    }
  };
  d.AoEncerrarOrdem = [](const TResultadoPagamento& r) {
    OrdensSmartTEF().Retira(kRedeOrdemSmartTEF, r.PaymentIdentifier);
  };
  // A payment of this sale refunded in the dialog is no longer the sale's: off the grid and the
  // approved list, so [F4] never stores it as paid.
  d.AoEstornar = [&tela](const EscolhaEstorno& e) {
    std::vector<TransacaoCartao>& aprovadas = tela.TransacoesSmartTEF;
    // Walks backwards because erase shifts the later elements: with 3 payments i takes 2, 1 and 0,
    // and none is skipped.
    for (std::size_t i = aprovadas.size(); i-- > 0;) {
      // A copy, not a reference, since the log line still needs it after the element has been
      // erased.
      const TransacaoCartao t = aprovadas[i];
      if (t.PaymentIdentifier != e.Identificador) continue;
      tela.Pagamento().EstornaCartaoTEF(t.TPag, t.ValorVenda, Currency(), t.NSU);
      aprovadas.erase(aprovadas.begin() + static_cast<std::ptrdiff_t>(i));
      shell::GeraLog("20721 - SmartTEF - Pagamento da venda estornado no diálogo: " + t.PaymentIdentifier + " NSU " +
                     t.NSU);
    }
    // The sale stops being a TEF sale only when both lists are empty; an approved transaction held
    // by TEF() keeps the flag.
    if (aprovadas.empty() && tela.TEF().TransacoesAprovadas().empty()) tela.Pagamento().TransacaoTEF = false;
  };
  d.CodigoUsuario = tela.Dados.CodigoUsuario;
  const ModeloPagamento& m = tela.Pagamento();
  PagamentoSmartTEF& p = d.Modelo();
  // The dialog opens with the whole outstanding balance as the amount to charge. MostraValores,
  // further down, copies these figures to the edits.
  p.Saldo_Pagar = m.Vl_saldo;
  p.Saldo = m.Vl_saldo;
  p.Pago = m.Vl_Pago;
  d.EdtCodOperacao->setText(QString::number(tela.Dados.NumeroPedido));
  d.EdtCPF->setText(ui::toQString(tela.Dados.Cliente.documento));
  d.EdtNome->setText(ui::toQString(tela.Dados.Cliente.nome));
  d.EdtCodCliente->setText(ui::toQString(tela.Dados.Cliente.codigo));
  d.EdtUsuario->setText(ui::toQString(contexto.usuario));
  d.EdtPDV->setText(QString::number(contexto.pdv));
  d.MostraValores();
  d.showModal();
  // Read back after the modal call, while the dialog that owns the model is still in scope.
  tela.SaldoTef = p.Saldo;
  tela.Vl_PagoTef = p.Pagar;
}

namespace {

// Waits `ms` letting the window repaint (keys wait: the refund is being followed).
void EsperaConsulta(int ms) {
  // An interval of zero or less makes the polling loops run without a pause.
  if (ms <= 0) return;
  QEventLoop laco;
  // The timer ends the local loop after ms. Meanwhile painting and timers are served, but keyboard
  // and mouse events are held back.
  QTimer::singleShot(ms, &laco, &QEventLoop::quit);
  laco.exec(QEventLoop::ExcludeUserInputEvents);
}

// One payment refunded and followed to its end: true when the service reports it refunded; otherwise why not in
// `motivo` (when given).
bool EstornaUm(TSmartTEFIntegracao& integracao, const TransacaoCartao& t, int intervaloMs,
               std::string* motivo = nullptr) {
  // Logs the reason, passes it on if the caller asked for it, and returns false so that each
  // failure can be a single return statement.
  const auto falha = [motivo](const std::string& texto) {
    shell::GeraLog(texto);
    if (motivo) *motivo = texto;
    return false;
  };
  // Success here means only that the service accepted the request. Whether the money went back is
  // learnt from the queries that follow.
  const TResultadoPagamento pedido = integracao.EstornarOrdem(t.PaymentIdentifier);
  if (!pedido.Sucesso)
    return falha("Erro PDV 21506 - SmartTEF - Estorno recusado: " + t.PaymentIdentifier + " " + pedido.MensagemErro);
  // Each attempt waits first and then asks; at an interval of 2000 ms, 25 attempts take at least
  // 50 seconds. A query that fails uses up its attempt without ending the loop, and so does a
  // status that is neither refunded nor denied.
  for (int consulta = 0; consulta < 25; ++consulta) {
    EsperaConsulta(intervaloMs);
    const TResultadoPagamento r = integracao.ConsultarOrdem(t.PaymentIdentifier);
    if (!r.Sucesso) continue;
    if (r.Status == "REFUNDED") return true;
    if (r.Status == "REFUND_DENIED" || r.Status == "DENIED" || r.Status == "REJECTED")
      return falha("Erro PDV 21507 - SmartTEF - Estorno negado: " + t.PaymentIdentifier + " " + r.Status);
  }
  return falha("Erro PDV 21508 - SmartTEF - Estorno não concluído: " + t.PaymentIdentifier);
}

// An open order's TEF row stands for it (the refund of a row whose sale was not stored follows).
bool OrdemTemLinha(db::Database& banco, const CartaoEmAberto& o) {
  // For an open order the NSU field holds the payment identifier, so it is compared with
  // PAYMENT_IDENTIFIER.
  db::Query q(banco);
  q.SQL.Add("select count(*) as N from TEF where PAYMENT_IDENTIFIER = :ID");
  q.ParamByName("ID").AsString(o.NSU);
  q.Open();
  return q.FieldByName("N").AsInt64() > 0;
}

// The sale of order `pedido` was stored with the card of NSU `nsu`.
bool VendaGravadaComONSU(db::Database& banco, int pedido, const std::string& nsu) {
  // Without an NSU no cash row can be matched, so the sale counts as not stored.
  if (nsu.empty()) return false;
  db::Query q(banco);
  q.SQL.Add("select count(*) as N from CAIXA where COD_PEDIDO = :PEDIDO and TEF = 'S' and NUM_NSU = :NSU");
  q.ParamByName("PEDIDO").AsInteger(pedido);
  q.ParamByName("NSU").AsString(nsu);
  q.Open();
  return q.FieldByName("N").AsInt64() > 0;
}

// Estornada means that the money was returned; Encerrada, that nothing is left to do; Falhou, that
// the order may still be charged and must stay on record.
enum class DestinoOrdemAberta { Estornada, Encerrada, Falhou };

// An order a stopped program left open: refunded when it was approved, cancelled while it waits
// (and refunded should it turn out approved meanwhile), forgotten when it ended unpaid. Followed
// at most 25 queries.
DestinoOrdemAberta ResolveOrdemAberta(TSmartTEFIntegracao& integracao, const std::string& id, int intervaloMs,
                                      const std::function<bool(const std::string& nsu)>& vendaGravada) {
  // Becomes true only when the service accepts the cancellation. A refused one is asked for again
  // after the next query; an accepted one is not repeated.
  bool cancelamentoPedido = false;
  for (int consulta = 0; consulta < 25; ++consulta) {
    const TResultadoPagamento r = integracao.ConsultarOrdem(id);
    if (r.Sucesso) {
      // Approved and stored with its sale (its TEF row was what failed): it stays.
      if (r.Status == "APPROVED" && vendaGravada && vendaGravada(r.NSU)) return DestinoOrdemAberta::Encerrada;
      // Reached only when the stored-sale test above did not apply, so the customer was charged
      // without a stored sale. EstornaUm counts its own 25 queries, so an approval seen at the
      // last query here can bring the total to 50.
      if (r.Status == "APPROVED") {
        TransacaoCartao t;
        t.PaymentIdentifier = id;
        return EstornaUm(integracao, t, intervaloMs) ? DestinoOrdemAberta::Estornada : DestinoOrdemAberta::Falhou;
      }
      // REFUND_DENIED is kept out of the finished states because the charge still stands. Such an
      // order is queried until the attempts run out and then counts as Falhou.
      if (r.Status == "REFUNDED" || (ResultadoFinal(r) && r.Status != "REFUND_DENIED"))
        return DestinoOrdemAberta::Encerrada;
      // A cancellation is sent only for a known status that is not part of a refund, so one
      // already under way is not disturbed.
      if (!cancelamentoPedido && !r.Status.empty() && r.Status != "REFUND_REQUESTED" &&
          r.Status != "PROCESSING_REFUND" && r.Status != "REFUND_DENIED") {
        const TResultadoPagamento c = integracao.CancelarOrdem(id);
        cancelamentoPedido = c.Sucesso;
        if (!c.Sucesso)
          shell::GeraLog("Erro PDV 21512 - SmartTEF - Cancelamento da ordem recusado: " + id + " " + c.MensagemErro);
      }
    }
    EsperaConsulta(intervaloMs);
  }
  shell::GeraLog("Erro PDV 21513 - SmartTEF - Ordem de venda interrompida não encerrada: " + id);
  return DestinoOrdemAberta::Falhou;
}

}  // namespace

// Returns a function that refunds one card payment and gives the reason on failure. It keeps its
// own copy of contexto but only a reference to banco, so the database must outlive it. The
// credentials are read at each call, so a changed configuration takes effect without making a new
// function.
CancelaCartao EstornoSmartTEF(db::Database& banco, ContextoSmartTEF contexto) {
  return [&banco, contexto = std::move(contexto)](const CartaoCobrado& c, std::string& motivo) {
    TSmartTEFIntegracao integracao(contexto.endereco);
    integracao.Config = ConfiguracaoDe(LerConfigSmartTEF(banco, *ini::SecretBox::Default()));
    TransacaoCartao t;
    t.NSU = c.nsu;
    t.PaymentIdentifier = c.paymentIdentifier;
    t.ValorVenda = c.valor;
    return EstornaUm(integracao, t, contexto.intervaloConsultaMs, &motivo);
  };
}

// Refunds the payments approved for the sale on the screen, for when that sale is given up. Each
// one refunded leaves the grid and the list; the others stay. True means that none is left, which
// includes having had none to begin with.
bool EstornaPagamentosSmartTEF(TFrmFormaPagamento_API& tela, db::Database& banco, const ContextoSmartTEF& contexto) {
  std::vector<TransacaoCartao>& aprovadas = tela.TransacoesSmartTEF;
  if (aprovadas.empty()) return true;
  TSmartTEFIntegracao integracao(contexto.endereco);
  integracao.Config = ConfiguracaoDe(LerConfigSmartTEF(banco, *ini::SecretBox::Default()));
  for (std::size_t i = aprovadas.size(); i-- > 0;) {
    const TransacaoCartao t = aprovadas[i];
    bool estornada = false;
    // An exception counts as a failure of this one payment, and the loop goes on to the rest.
    try {
      estornada = EstornaUm(integracao, t, contexto.intervaloConsultaMs);
    } catch (const std::exception& e) {
      shell::GeraLog(std::string("Erro PDV 21509 - SmartTEF - Falha no estorno: ") + t.PaymentIdentifier + " " +
                     e.what());
    }
    if (!estornada) continue;
    // The refund has already been made at this point, so a failure to mark the TEF row is only
    // logged; the payment must still leave the sale.
    try {
      MarcarTEFEstornado(banco, t.NSU, 1, t.PaymentIdentifier);
    } catch (const std::exception& e) {
      shell::GeraLog(std::string("Erro PDV PagtoSmartTef 566 - Ocorreu um erro no update da tabela TEF!") + e.what());
    }
    tela.Pagamento().EstornaCartaoTEF(t.TPag, t.ValorVenda, Currency(), t.NSU);
    aprovadas.erase(aprovadas.begin() + static_cast<std::ptrdiff_t>(i));
    shell::GeraLog("20711 - SmartTEF - Pagamento estornado na saída: " + t.PaymentIdentifier + " NSU " + t.NSU);
  }
  if (aprovadas.empty() && tela.TEF().TransacoesAprovadas().empty()) tela.Pagamento().TransacaoTEF = false;
  return aprovadas.empty();
}

// Refunds card payments that no stored sale accounts for. They come from two places: confirmed TEF
// rows without a matching cash row, and recorded orders that never got a TEF row. Returns the
// number refunded, or throws at the end with a list of those that could not be. estornado is
// optional and is called once for each refund.
int EstornaSmartTEFDeVendasInterrompidas(const std::vector<std::string>& daTela, db::Database& banco,
                                         const ContextoSmartTEF& contexto,
                                         const std::function<void(int pedido, Currency valor)>& estornado) {
  // A TEF row without its stored sale; pedido stays 0 when the row has no order number.
  struct Orfa {
    TransacaoCartao t;
    int pedido = 0;
  };
  std::vector<Orfa> orfas;
  {
    db::Query q(banco);
    // If order 120 has a card row with NSU 55 and CAIXA holds only a cash row for it, the row is
    // returned. It drops out once a CAIXA row of order 120 has TEF = 'S' and NUM_NSU 55.
    q.SQL.Add("select t.NSU, t.NUM_PED, t.VALOR, t.TIPO_PAGAMENTO, t.PAYMENT_IDENTIFIER from TEF t");
    q.SQL.Add("where t.CNF = 'SIM' and t.PDV = :PDV and t.PAYMENT_IDENTIFIER is not null");
    // Stored with its sale only when a cash row of the order carries its NSU: another row of the
    // order (cash typed beside it) does not settle the card.
    q.SQL.Add("  and not exists (select 1 from CAIXA c where c.COD_PEDIDO = t.NUM_PED and c.TEF = 'S'");
    q.SQL.Add("                  and c.NUM_NSU = t.NSU)");
    // Restricts the search to this till. A sale in progress at another one would satisfy the other
    // conditions as well, and daTela knows only this screen's payments.
    q.ParamByName("PDV").AsInteger(contexto.pdv);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      Orfa o;
      o.t.NSU = q.FieldByName("NSU").AsString();
      o.t.PaymentIdentifier = q.FieldByName("PAYMENT_IDENTIFIER").AsString();
      o.t.TipoPagamento =
          q.FieldByName("TIPO_PAGAMENTO").IsNull() ? std::string() : q.FieldByName("TIPO_PAGAMENTO").AsString();
      o.t.ValorVenda = q.FieldByName("VALOR").AsCurrency();
      o.pedido = q.FieldByName("NUM_PED").IsNull() ? 0 : q.FieldByName("NUM_PED").AsInteger();
      const bool naTela = std::find(daTela.begin(), daTela.end(), o.t.PaymentIdentifier) != daTela.end();
      if (!naTela && !o.t.PaymentIdentifier.empty()) orfas.push_back(std::move(o));
    }
  }
  // The orders sent and never seen to their end, but those of the sale on the screen and those
  // whose TEF row or stored sale now stands for them.
  CartoesEmAberto ordens = OrdensSmartTEF();
  std::vector<CartaoEmAberto> abertas;
  for (const CartaoEmAberto& o : ordens.Lista()) {
    if (std::find(daTela.begin(), daTela.end(), o.NSU) != daTela.end()) continue;
    // An order with a TEF row is left to the query above, so the same payment is not handled by
    // both loops, and its record is no longer needed.
    if (OrdemTemLinha(banco, o)) {
      ordens.Retira(o.Rede, o.NSU);
      continue;
    }
    abertas.push_back(o);
  }
  // With nothing pending, neither the credentials are read nor the service contacted.
  if (orfas.empty() && abertas.empty()) return 0;
  TSmartTEFIntegracao integracao(contexto.endereco);
  integracao.Config = ConfiguracaoDe(LerConfigSmartTEF(banco, *ini::SecretBox::Default()));
  int estornadas = 0;
  std::string naoEstornadas;
  for (const CartaoEmAberto& o : abertas) {
    // Starts as a failure, so an exception leaves the order on record and in the final message.
    DestinoOrdemAberta destino = DestinoOrdemAberta::Falhou;
    try {
      destino = ResolveOrdemAberta(integracao, o.NSU, contexto.intervaloConsultaMs,
                                   [&](const std::string& nsu) { return VendaGravadaComONSU(banco, o.Pedido, nsu); });
    } catch (const std::exception& e) {
      shell::GeraLog(std::string("Erro PDV 21509 - SmartTEF - Falha no estorno: ") + o.NSU + " " + e.what());
    }
    // The record is kept on purpose, so the order is tried again at the next run.
    if (destino == DestinoOrdemAberta::Falhou) {
      naoEstornadas += (naoEstornadas.empty() ? "" : ", ") + o.NSU + " (pedido " + std::to_string(o.Pedido) + ", R$ " +
                       o.Valor.FormatBR(2) + ")";
      continue;
    }
    // Both remaining outcomes close the record, but only a real refund is counted and announced;
    // an order that had ended unpaid, or whose sale was stored, is just forgotten.
    ordens.Retira(o.Rede, o.NSU);
    if (destino != DestinoOrdemAberta::Estornada) continue;
    ++estornadas;
    if (estornado) estornado(o.Pedido, o.Valor);
    shell::GeraLog("20718 - SmartTEF - Ordem aprovada de venda interrompida estornada: " + o.NSU);
  }
  for (const Orfa& o : orfas) {
    const TransacaoCartao& t = o.t;
    bool estornada = false;
    try {
      estornada = EstornaUm(integracao, t, contexto.intervaloConsultaMs);
    } catch (const std::exception& e) {
      shell::GeraLog(std::string("Erro PDV 21509 - SmartTEF - Falha no estorno: ") + t.PaymentIdentifier + " " +
                     e.what());
    }
    // The TEF row is left unmarked, so the same query will find this payment next time.
    if (!estornada) {
      naoEstornadas += (naoEstornadas.empty() ? "" : ", ") + t.PaymentIdentifier + " (pedido " +
                       std::to_string(o.pedido) + ", R$ " + t.ValorVenda.FormatBR(2) + ")";
      continue;
    }
    // Marked only after the service confirmed the refund.
    MarcarTEFEstornado(banco, t.NSU, 1, t.PaymentIdentifier);
    ++estornadas;
    if (estornado) estornado(o.pedido, t.ValorVenda);
    shell::GeraLog("20715 - SmartTEF - Pagamento de venda interrompida estornado: " + t.PaymentIdentifier + " NSU " +
                   t.NSU);
  }
  // Thrown after both loops, so one failure does not keep the others from being tried. The
  // exception takes the place of the count; refunds made in the same run are then known only from
  // the callback and the log.
  if (!naoEstornadas.empty())
    throw std::runtime_error("pagamentos SmartTEF não estornados, ainda cobrados: " + naoEstornadas);
  return estornadas;
}

}  // namespace morvela::payment
