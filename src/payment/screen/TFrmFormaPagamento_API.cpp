#include "payment/screen/TFrmFormaPagamento_API.h"

#include <algorithm>
#include <utility>

#include "config/FormasPadrao.h"
#include "payment/screen/TelaTEFQt.h"
#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"
#include "platform/files/BaseFolder.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditHelpers.h"
#include "platform/ui/QtText.h"
#include "platform/ui/TextRule.h"
#include "shell/login/Permissoes.h"
#include "shell/util/log/DailyLog.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace morvela::payment {

TFrmFormaPagamento_API* FrmFormaPagamento_API = nullptr;

namespace {

struct DefinicaoBotao {
  Botao botao;
  const char* legenda;
  const char* nome;
  int tecla;
};

const DefinicaoBotao kBotoes[] = {
    {Botao::F1, "F1- Sair", "btn_Sair", Qt::Key_F1},
    {Botao::F2, "F2 - TEF", "btn_TEF", Qt::Key_F2},
    {Botao::F3, "F3 - Crediário", "btn_Crediario", Qt::Key_F3},
    {Botao::F4, "F4 - Finaliza Venda", "btn_Finaliza", Qt::Key_F4},
    {Botao::F5, "F5 - Desconto %", "btn_Desconto_Percentual", Qt::Key_F5},
    {Botao::F6, "F6 - Desconto $", "btn_Desconto_Real", Qt::Key_F6},
    {Botao::F7, "F7 - Vale Troca", "btn_Vale_Troca", Qt::Key_F7},
    {Botao::F8, "F8 - Fin. Dinheiro", "btn_Dinheiro", Qt::Key_F8},
    {Botao::F9, "F9 - Cancel. Serv.", "btn_Cancela_Servico", Qt::Key_F9},
    {Botao::F10, "F10 - Alt.  Serviço", "btn_Altera_Servico", Qt::Key_F10},
    {Botao::F11, "F11 - Vale Presente", "btn_Vale_Presente", Qt::Key_F11},
    {Botao::F12, "F12 - CashBack", "btn_CashBack", Qt::Key_F12},
    {Botao::Esc, "ESC - Canc. TEF", "btn_Operacao_TEF", Qt::Key_Escape},
    {Botao::End, "[End] - Gaveta", "btn_Gaveta", Qt::Key_End},
};

QLineEdit* valorDoPainel(QWidget* parent, QGridLayout* grade, int linha, const QString& legenda, const char* nome) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(nome);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  e->setAlignment(Qt::AlignRight);
  e->setText("0,00");
  grade->addWidget(new QLabel(legenda, parent), linha, 0);
  grade->addWidget(e, linha, 1);
  return e;
}

void defineTexto(QLineEdit* e, const QString& t) {
  if (e->text() != t) e->setText(t);
}

}  // namespace

TFrmFormaPagamento_API::TFrmFormaPagamento_API(db::Database& banco, ServicosPagamento servicos, QWidget* parent)
    : ui::Form(parent),
      banco_(banco),
      servicos_(std::move(servicos)),
      modelo_(AvisosPagamento{
          // The box is read over the amounts it speaks of: the screen shows the model first.
          .Mensagem =
              [this](const std::string& t) {
                Exibe();
                ui::dialogs().message(ui::toQString(t));
              },
          .LogVenda = [](const std::string& t) { shell::GeraLog(t); },
          .Geralog = [](const std::string& t) { shell::GeraLog(t); },
          .Bip = [] { QApplication::beep(); },
      }),
      venda_(files::BaseFolder() / "Venda.ini"),
      tratador_([this](const QString& texto) { TrataExcecao(texto); }) {
  setObjectName("FrmFormaPagamento_API");
  setWindowTitle("Sistema PDV - Forma de Pagamento");
  setKeyPreview(true);
  criaControles();
  // The record starts finished, without the effects of a status change.
  venda_.Status = TStatusVenda::stsFinalizada;
  telaTef_ = std::make_unique<TelaTEFQt>(this, [this] { ExibeTEF(); });
  tef_ = std::make_unique<PagamentoTEF>(modelo_, venda_, *telaTef_);
  tef_->PastaPrograma = files::BaseFolder().string();
  tef_->PastaTrocaPadrao = (files::BaseFolder() / "TEF" / "Troca").string();
  tef_->LogVenda = [](const std::string& t) { shell::GeraLog(t); };
  tef_->PastaCartoesEmAberto = (files::BaseFolder() / "TEF" / "Abertos").string();
  tef_->VendaGravada = [this](int pedido, const std::string& nsu) { return PedidoTemCaixaComNSU(banco_, pedido, nsu); };
  FrmFormaPagamento_API = this;
}

TFrmFormaPagamento_API::~TFrmFormaPagamento_API() {
  tratador_.Devolve();
  if (FrmFormaPagamento_API == this) FrmFormaPagamento_API = nullptr;
}

void TFrmFormaPagamento_API::criaControles() {
  auto* raiz = new QHBoxLayout(this);

  auto* coluna = new QVBoxLayout;
  for (const DefinicaoBotao& d : kBotoes) {
    auto* b = new QPushButton(QString::fromUtf8(d.legenda), this);
    b->setObjectName(d.nome);
    b->setFocusPolicy(Qt::NoFocus);
    botoes_[d.botao] = b;
    coluna->addWidget(b);
    const Botao botao = d.botao;
    connect(b, &QPushButton::clicked, this, [this, botao] { clica(botao); });
  }
  coluna->addStretch();
  raiz->addLayout(coluna);

  auto* meio = new QVBoxLayout;
  DBG_Forma = new QTableWidget(0, 2, this);
  DBG_Forma->setObjectName("DBG_Forma");
  DBG_Forma->horizontalHeader()->hide();
  DBG_Forma->verticalHeader()->hide();
  DBG_Forma->verticalHeader()->setDefaultSectionSize(47);
  DBG_Forma->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  DBG_Forma->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBG_Forma->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBG_Forma->setSelectionMode(QAbstractItemView::SingleSelection);
  DBG_Forma->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  DBG_Forma->setTabKeyNavigation(false);
  QFont grande = DBG_Forma->font();
  grande.setPointSize(grande.pointSize() + 4);
  grande.setBold(true);
  DBG_Forma->setFont(grande);
  ui::onKeyPress(DBG_Forma, [this](QKeyEvent& e) { return teclaGrade(e); });
  connect(DBG_Forma, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
    if (exibindo_ || linha < 0) return;
    executa([this, linha] { modelo_.SelecionaLinha(static_cast<std::size_t>(linha)); });
  });
  meio->addWidget(DBG_Forma);
  colunaMeio_ = meio;

  auto painelDesconto = [this, meio](const QString& legenda, const char* painel, const char* edit, const char* ok,
                                     const char* cancela, QLineEdit*& e, QPushButton*& bOk, QPushButton*& bCancela) {
    auto* p = new QWidget(this);
    p->setObjectName(painel);
    auto* l = new QHBoxLayout(p);
    l->addWidget(new QLabel(legenda, p));
    e = new QLineEdit(p);
    e->setObjectName(edit);
    e->setAlignment(Qt::AlignRight);
    l->addWidget(e);
    bOk = new QPushButton("Confirma", p);
    bOk->setObjectName(ok);
    bCancela = new QPushButton("Cancela", p);
    bCancela->setObjectName(cancela);
    l->addWidget(bOk);
    l->addWidget(bCancela);
    p->hide();
    meio->addWidget(p);
    return p;
  };
  P_Desconto = painelDesconto("Desconto %:", "P_Desconto", "Edt_desconto", "SpeedButton3", "SpeedButton4", Edt_desconto,
                              SpeedButton3, SpeedButton4);
  Edt_desconto->setMaxLength(3);
  P_Desconto_Real = painelDesconto("Desconto R$:", "P_Desconto_Real", "Edt_desconto_real", "SpeedButton1",
                                   "SpeedButton2", Edt_desconto_real, SpeedButton1, SpeedButton2);
  for (QLineEdit* e : {Edt_desconto, Edt_desconto_real}) {
    const bool percentual = e == Edt_desconto;
    connect(e, &QLineEdit::textEdited, this,
            [this](const QString& t) { modelo_.DefineTextoDesconto(t.toStdString()); });
    ui::holdTextTo(e, [this, percentual](const QString& t) {
      return percentual ? modelo_.AceitaTextoPercentual(t.toStdString()) : modelo_.AceitaTextoValor(t.toStdString());
    });
    ui::onKeyPress(e, [this, e](QKeyEvent& k) {
      if (ui::isEnter(k)) {
        clica(AcaoDesconto::Enter);
        return true;
      }
      if (!ui::refusesKey(*e, k)) return false;
      QApplication::beep();
      return true;
    });
  }
  for (auto [b, acao] :
       {std::pair{SpeedButton3, AcaoDesconto::Confirma}, std::pair{SpeedButton1, AcaoDesconto::Confirma},
        std::pair{SpeedButton4, AcaoDesconto::Cancela}, std::pair{SpeedButton2, AcaoDesconto::Cancela}})
    connect(b, &QPushButton::clicked, this, [this, acao] { clica(acao); });
  connect(Edt_desconto, &QLineEdit::editingFinished, this, [this] {
    if (modelo_.Painel() == PainelDesconto::Percentual) {
      modelo_.SaiEdicaoPercentual();
      Exibe();
    }
  });
  connect(Edt_desconto_real, &QLineEdit::editingFinished, this, [this] {
    if (modelo_.Painel() == PainelDesconto::Valor) {
      modelo_.SaiEdicaoValor();
      Exibe();
    }
  });
  meio->addStretch();
  raiz->addLayout(meio, 1);

  auto* direita = new QWidget(this);
  totais_ = direita;
  auto* grade = new QGridLayout(direita);
  Edt_Total_Produtos = valorDoPainel(direita, grade, 0, "Total Produtos:", "Edt_Total_Produtos");
  Edt_tx_servico = valorDoPainel(direita, grade, 1, "(+) Tx Serviço", "Edt_tx_servico");
  edt_Tele_Entrega = valorDoPainel(direita, grade, 2, "(+) Tele-Entrega", "edt_Tele_Entrega");
  Edt_Total_Desconto = valorDoPainel(direita, grade, 3, "(-) Desconto", "Edt_Total_Desconto");
  P_Vale_Troca = new QWidget(direita);
  P_Vale_Troca->setObjectName("P_Vale_Troca");
  auto* pv = new QHBoxLayout(P_Vale_Troca);
  pv->setContentsMargins(0, 0, 0, 0);
  Lb_Vale_Troca = new QLabel("(-) Vale Troca", P_Vale_Troca);
  Lb_Vale_Troca->setObjectName("Lb_Vale_Troca");
  Edt_Vale_Troca = new QLineEdit("0,00", P_Vale_Troca);
  Edt_Vale_Troca->setObjectName("Edt_Vale_Troca");
  Edt_Vale_Troca->setReadOnly(true);
  Edt_Vale_Troca->setFocusPolicy(Qt::NoFocus);
  Edt_Vale_Troca->setAlignment(Qt::AlignRight);
  pv->addWidget(Lb_Vale_Troca);
  pv->addWidget(Edt_Vale_Troca);
  grade->addWidget(P_Vale_Troca, 4, 0, 1, 2);
  P_Vale_Troca->hide();
  Edt_valor_pago = valorDoPainel(direita, grade, 5, "(-) Valor Pago", "Edt_valor_pago");
  Edt_Saldo_Pagar = valorDoPainel(direita, grade, 6, "(=) Saldo Pagar", "Edt_Saldo_Pagar");
  Edt_troco = valorDoPainel(direita, grade, 7, "Valor Troco", "Edt_troco");
  // What the cashier reads aloud, the balance still to pay and the change, in large bold type with its caption.
  for (QLineEdit* e : {Edt_Saldo_Pagar, Edt_troco}) {
    QFont f = e->font();
    f.setPointSize(f.pointSize() * 2 + 4);
    f.setBold(true);
    e->setFont(f);
    e->setMinimumWidth(QFontMetrics(f).horizontalAdvance("000.000,00") + 16);
    e->setMinimumHeight(QFontMetrics(f).height() + 10);
    const int linha = e == Edt_Saldo_Pagar ? 6 : 7;
    if (auto* legenda = qobject_cast<QLabel*>(grade->itemAtPosition(linha, 0)->widget())) {
      QFont fl = legenda->font();
      fl.setPointSize(fl.pointSize() + 4);
      fl.setBold(true);
      legenda->setFont(fl);
    }
  }
  Edt_troco->setStyleSheet("color: #0000c0;");
  Edt_SubTotal = valorDoPainel(direita, grade, 8, "Sub-Total", "Edt_SubTotal");
  grade->setRowStretch(9, 1);
  raiz->addWidget(direita);

  for (const auto& [botao, b] : botoes_) b->setEnabled(modelo_.Habilitado(botao));
}

void TFrmFormaPagamento_API::Exibe() {
  exibindo_ = true;
  const auto& formas = modelo_.Formas();
  DBG_Forma->setRowCount(static_cast<int>(formas.size()));
  for (std::size_t i = 0; i < formas.size(); ++i) {
    const int r = static_cast<int>(i);
    const bool digitando = i == modelo_.LinhaAtual() && !modelo_.TextoEdicao().empty();
    const QString valor = digitando ? ui::toQString(modelo_.TextoEdicao()) : ui::toQString(formas[i].VALOR.FormatBR());
    for (int c = 0; c < 2; ++c) {
      const QString texto = c == 0 ? ui::toQString(formas[i].ESPECIE) : valor;
      if (auto* item = DBG_Forma->item(r, c)) {
        if (item->text() != texto) item->setText(texto);
      } else {
        auto* novo = new QTableWidgetItem(texto);
        if (c == 1) novo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBG_Forma->setItem(r, c, novo);
      }
    }
  }
  if (!formas.empty()) DBG_Forma->setCurrentCell(static_cast<int>(modelo_.LinhaAtual()), 1);
  DBG_Forma->setFixedHeight(47 * static_cast<int>(formas.size()) + 10);

  defineTexto(Edt_Total_Produtos, ui::toQString(modelo_.Vl_Total_Produtos.FormatBR()));
  defineTexto(Edt_tx_servico, ui::toQString(modelo_.Edt_tx_servico));
  defineTexto(edt_Tele_Entrega, ui::toQString(modelo_.Vl_Tele_Entrega.FormatBR()));
  defineTexto(Edt_Total_Desconto, ui::toQString(modelo_.Edt_Total_Desconto));
  defineTexto(Edt_Vale_Troca, ui::toQString(modelo_.Edt_Vale_Troca));
  Lb_Vale_Troca->setText(ui::toQString(modelo_.PainelValeCaption));
  P_Vale_Troca->setVisible(modelo_.PainelValeVisivel);
  defineTexto(Edt_valor_pago, ui::toQString(modelo_.Vl_Pago.FormatBR()));
  defineTexto(Edt_Saldo_Pagar, ui::toQString(modelo_.Vl_saldo.FormatBR()));
  defineTexto(Edt_troco, ui::toQString(modelo_.Vl_troco.FormatBR()));
  defineTexto(Edt_SubTotal, ui::toQString(modelo_.Vl_SubTotal.FormatBR()));

  const PainelDesconto painel = modelo_.Painel();
  P_Desconto->setVisible(painel == PainelDesconto::Percentual);
  P_Desconto->setEnabled(painel == PainelDesconto::Percentual);
  P_Desconto_Real->setVisible(painel == PainelDesconto::Valor);
  P_Desconto_Real->setEnabled(painel == PainelDesconto::Valor);
  defineTexto(Edt_desconto, ui::toQString(modelo_.Edt_desconto()));
  defineTexto(Edt_desconto_real, ui::toQString(modelo_.Edt_desconto_real()));

  for (const auto& [botao, b] : botoes_) b->setEnabled(modelo_.Habilitado(botao) && !modelo_.CartaoEmOperacao);
  exibindo_ = false;
  ExibeTEF();
}

void TFrmFormaPagamento_API::FormShow() {
  if (mostrado_) return;
  mostrado_ = true;
  try {
    config_ = LeConfiguracaoPagamento(banco_);
  } catch (const std::exception& e) {
    falha("Erro PDV 9504 - Forma de Pagamento API - Falha ao ler as configurações do terminal: ", e);
    if (conexaoPerdida_) return;  // closed on a lost connection: nothing more is read, for the notice to reconnect
  }
  Dados.UsaTEF = config_.USA_TEF && !Dados.TEFDesligado;
  Dados.UsaCashBack = config_.USA_CASHBACK;
  Dados.TipoTEF = config_.TIPO_TEF;
  logVenda("1682 - FormShow do FormaPagamento_API - Pedido: " + QString::number(Dados.NumeroPedido) +
           " Hora: " + horaAgora());

  std::vector<FormaPagamento> formas;
  try {
    config::GaranteFormasPagamento(banco_);
    formas = CarregaFormasPagamento(banco_);
  } catch (const std::exception& e) {
    if (entregaConexaoPerdida(e)) return;
    ui::dialogs().message("Falha ao criar cds_forma_Pagamento - Falha: " + QString::fromUtf8(e.what()));
  }
  modelo_.CarregaFormas(std::move(formas), Dados.UsaCashBack);
  modelo_.Mostra(Dados);
  Exibe();
  ajustaGradeAosNomes();
  DBG_Forma->setFocus();
}

void TFrmFormaPagamento_API::ajustaGradeAosNomes() {
  const QFontMetrics m(DBG_Forma->font());
  // The item's text rectangle keeps this margin on each side (the style's focus frame plus one).
  const int margem = 2 * (DBG_Forma->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DBG_Forma) + 1) + 4;
  // A row holds two lines of a name: on a narrow display a long name wraps rather than pushing the balance and the
  // change off the screen. Each name's width on one line, and the least width that holds it in two.
  const int duasLinhas = DBG_Forma->verticalHeader()->defaultSectionSize() - 2;
  int nomes = 0;
  int nomesEmDuas = 0;
  for (int r = 0; r < DBG_Forma->rowCount(); ++r) {
    const QTableWidgetItem* item = DBG_Forma->item(r, 0);
    if (!item) continue;
    const QString nome = item->text();
    const int inteiro = m.horizontalAdvance(nome);
    nomes = std::max(nomes, inteiro);
    const auto cabe = [&](int largura) {
      return m.boundingRect(QRect(0, 0, largura, 10000), Qt::TextWordWrap, nome).height() <= duasLinhas;
    };
    int menor = 1;
    int maior = inteiro;
    if (!cabe(maior)) {
      menor = maior;  // a name too tall for two lines keeps its whole width
    } else {
      while (menor < maior) {
        const int meio = (menor + maior) / 2;
        if (cabe(meio))
          maior = meio;
        else
          menor = meio + 1;
      }
    }
    nomesEmDuas = std::max(nomesEmDuas, menor);
  }
  DBG_Forma->setWordWrap(true);
  // The amount column holds the largest amount a sale is paid with.
  DBG_Forma->setColumnWidth(1, m.horizontalAdvance(QStringLiteral("999.999,99")) + margem);
  const int resto = margem + DBG_Forma->columnWidth(1) + 2 * DBG_Forma->frameWidth();
  DBG_Forma->setMinimumWidth(nomesEmDuas + resto);
  // The screen was placed at its size before the kinds were loaded: it takes the width that shows every name on one
  // line (not adjustSize, which stops at two thirds of the display) about the same centre, narrowed to the display
  // down to its least width, and kept on the display.
  const QPoint centro = frameGeometry().center();
  totais_->setMaximumWidth(QWIDGETSIZE_MAX);
  layout()->activate();
  QSize tamanho = sizeHint().expandedTo(minimumSizeHint());
  tamanho.setWidth(std::max(tamanho.width(), minimumSizeHint().width() + nomes - nomesEmDuas));
  if (const QScreen* tela = screen()) {
    const QRect area = tela->availableGeometry();
    const int bordas = frameGeometry().width() - width();
    const int inteira = tamanho.width();
    tamanho.setWidth(std::max(minimumSizeHint().width(), std::min(inteira, area.width() - bordas)));
    // Narrowed to the display: the totals keep their least width and the names take what is left.
    if (tamanho.width() < inteira) {
      totais_->setMaximumWidth(totais_->minimumSizeHint().width());
      layout()->activate();
    }
  }
  resize(tamanho);
  QRect moldura = frameGeometry();
  moldura.moveCenter(centro);
  if (const QScreen* tela = screen()) {
    const QRect area = tela->availableGeometry();
    moldura.moveLeft(
        std::clamp(moldura.left(), area.left(), std::max(area.left(), area.right() - moldura.width() + 1)));
    moldura.moveTop(std::clamp(moldura.top(), area.top(), std::max(area.top(), area.bottom() - moldura.height() + 1)));
  }
  move(moldura.topLeft());
}

void TFrmFormaPagamento_API::showEvent(QShowEvent* e) {
  ui::Form::showEvent(e);
  FormShow();
}

void TFrmFormaPagamento_API::CalculaTotal() {
  modelo_.CalculaTotal();
  Exibe();
}

void TFrmFormaPagamento_API::zera_valores() {
  modelo_.zera_valores();
  Exibe();
}

bool TFrmFormaPagamento_API::teclaGrade(QKeyEvent& e) {
  if (ui::isEnter(e)) {
    executa([this] { modelo_.Enter(); });
    return true;
  }
  if (e.key() == Qt::Key_Backspace) {
    executa([this] { modelo_.Digita('\b'); });
    return true;
  }
  const QString t = e.text();
  if (t.size() != 1 || !t.at(0).isPrint()) return false;
  const char c = t.at(0).unicode() < 128 ? static_cast<char>(t.at(0).unicode()) : '\0';
  bool aceito = false;
  executa([this, c, &aceito] { aceito = c != '\0' && modelo_.Digita(c); });
  if (!aceito) QApplication::beep();
  return true;
}

bool TFrmFormaPagamento_API::previewKey(QKeyEvent& e) {
  // Nothing at all while a card operation runs, but [Esc] while the provider waits: it
  // cancels the wait.
  if (modelo_.CartaoEmOperacao) {
    if (e.key() == Qt::Key_Escape && tef_->EmEspera()) executa([this] { tef_->btOperacaoClick(); });
    return true;
  }
  if (e.key() == Qt::Key_L && (e.modifiers() & Qt::ControlModifier)) {
    executa([this] { localizaCliente(); });
    return true;
  }
  for (const DefinicaoBotao& d : kBotoes) {
    if (d.tecla != e.key() || (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) continue;
    if (d.botao == Botao::Esc && !modelo_.TeclaPermitida(Botao::Esc)) return false;
    clica(d.botao, true);
    return true;
  }
  switch (e.key()) {
    // The focus goes to the previous or next control, and the key still reaches the control it was
    // pressed in: in the kinds grid, where the focus stays, it moves to the kind above or below.
    case Qt::Key_Up: focusNextPrevChild(false); return false;
    case Qt::Key_Down: focusNextPrevChild(true); return false;
    case Qt::Key_Left:
    case Qt::Key_Right: return true;
    default: return false;
  }
}

void TFrmFormaPagamento_API::clica(Botao b, bool pelaTecla) {
  // A disabled button does nothing, clicked or by its key; but [F1]'s key leaves even while its button is disabled.
  if (!(pelaTecla && b == Botao::F1) && !modelo_.TeclaPermitida(b)) return;
  executa([this, b] {
    switch (b) {
      case Botao::F1: btn_SairClick(); break;
      case Botao::F2: btn_TEFClick(); break;
      case Botao::F3: btn_CrediarioClick(); break;
      case Botao::F4: btn_FinalizaClick(); break;
      case Botao::F5: btn_DescontoPercClick(); break;
      case Botao::F6: btn_DescontoRealClick(); break;
      case Botao::F7: btn_ValeTrocaClick(); break;
      case Botao::F8: btn_DinheiroClick(); break;
      case Botao::F9: btn_CancelaServicoClick(); break;
      case Botao::F10: btn_AlteraServicoClick(); break;
      case Botao::F11: btn_ValePresenteClick(); break;
      case Botao::F12: btn_CashBackClick(); break;
      case Botao::Esc: btn_OperacaoTEFClick(); break;
      case Botao::End: btn_GavetaClick(); break;
      case Botao::Quantos: break;
    }
  });
}

void TFrmFormaPagamento_API::clica(AcaoDesconto acao) {
  // Enter takes the edit as typed; the confirm button first reads an empty edit as zero (both close the panel
  // and apply the discount); the cancel button puts the edit back to zero and applies nothing.
  executa([this, acao] {
    switch (acao) {
      case AcaoDesconto::Enter: modelo_.ConfirmaDesconto(false); break;
      case AcaoDesconto::Confirma: modelo_.ConfirmaDesconto(); break;
      case AcaoDesconto::Cancela: modelo_.CancelaDesconto(); break;
    }
  });
  DBG_Forma->setFocus();
}

void TFrmFormaPagamento_API::executa(const std::function<void()>& comando) {
  // Every action of the screen (its keys, buttons, panels and grid) comes through here: a lost connection that
  // none of them caught goes to the same notice as the ones they caught.
  try {
    comando();
  } catch (const std::exception& e) {
    if (!entregaConexaoPerdida(e)) TrataFalhaNaoCapturada(QString::fromUtf8(e.what()));
  }
  Exibe();
}

void TFrmFormaPagamento_API::TrataExcecao(const QString& texto) {
  Mensagem = QString::fromUtf8("Erro PDV 9500 - Forma de Pagamento API - Falha não tratada: ") + texto;
  Geralog();
}

bool TFrmFormaPagamento_API::entregaConexaoPerdida(const std::exception& e) {
  // A lost connection stores nothing, and each key would meet it again: it goes to the sale screen's
  // connection-lost notice. Without a card approved the screen closes unpaid and its opener hands it on;
  // whatever else the record holds (a payment of no provider, a card undone) is this screen's alone and goes
  // with it: the next screen starts from a clean record.
  const auto* d = dynamic_cast<const db::DatabaseError*>(&e);
  if (!d || !d->IsConnectionLost()) return false;
  logVenda(
      QString::fromUtf8("Erro PDV 20724 - Forma de Pagamento API - conexão com o banco de dados perdida - Pedido: ") +
      QString::number(modelo_.NumeroPedido) + " - " + QString::fromUtf8(e.what()));
  if (!TransacoesAprovadas().empty()) {
    conexaoPerdidaComCartao(*d);
    return true;
  }
  conexaoPerdida_ = *d;
  modelo_.Finaliza_venda = false;
  reject();
  return true;
}

void TFrmFormaPagamento_API::conexaoPerdidaComCartao(const db::DatabaseError& e) {
  // The approved card is the sale's: the notice reconnects under this screen, which stays with the card, so the
  // operator finishes the sale with it ([F4], stored once: the unit of work that met the loss wrote nothing) or
  // leaves ([F1], the card given back). When the notice restarts the sale or closes the program instead, the card
  // goes back to the customer now, unless the order is stored with it.
  const QString pedido = QString::number(modelo_.NumeroPedido);
  const bool retomada = servicos_.ConexaoPerdida && servicos_.ConexaoPerdida(e);
  // A commit whose reply the loss swallowed stored the sale with its cards: they are its money, never given back.
  // Asked when the connection may be back, or when the commit itself met the loss; empty: not known.
  std::optional<bool> gravada = false;
  if (retomada || commitIncerto_) {
    try {
      gravada = PedidoJaPago(banco_, modelo_.NumeroPedido);
    } catch (const std::exception& falhou) {
      gravada.reset();
      logVenda("20726 - Forma de Pagamento API - conexão perdida, pedido " + pedido +
               " não conferido: " + QString::fromUtf8(falhou.what()));
    }
  }
  // Once the order was read, that commit's outcome is known: a later loss is judged by itself.
  if (gravada.has_value()) commitIncerto_ = false;
  if (gravada.value_or(false)) {
    vendaGravadaComCartoes(
        QString::fromUtf8("Erro PDV 20727 - Forma de Pagamento API - O pedido ") + pedido +
        QString::fromUtf8(" já está gravado com o seu cartão (a gravação chegou ao banco antes de a conexão cair): "
                          "o cartão fica na venda, que sai da tela como concluída") +
        (Dados.SemCupomNFCE ? QString(".") : QString::fromUtf8("; a sua NFC-e é emitida pela reconexão.")));
    return;
  }
  if (retomada) {
    // Not stored, or not known: the screen stays; the completion refuses an order already paid at the next [F4].
    logVenda("20726 - Forma de Pagamento API - conexão retomada com cartão aprovado - Pedido: " + pedido +
             " Hora: " + horaAgora());
    modelo_.Habilita(Botao::F4, true);
    return;
  }
  if (!gravada) {
    // The commit's outcome is not known and the connection is still down: the card stays among the open ones, and
    // the next start keeps it for a stored sale or gives it back.
    const QString texto =
        QString::fromUtf8(
            "Erro PDV 20729 - Forma de Pagamento API - A conexão com o banco de dados caiu ao gravar o pedido ") +
        pedido +
        QString::fromUtf8(
            ": o cartão aprovado fica na venda se ela foi gravada, ou é estornado, na próxima abertura "
            "do PDV.");
    logVenda(texto);
    ui::dialogs().message(texto);
  } else {
    bool devolvidos = false;
    try {
      devolvidos = estornaCartoes();
    } catch (const std::exception& falhou) {
      // The SmartTEF refund records itself in the database: the start gives back what a stopped sale left.
      logVenda("20728 - Forma de Pagamento API - cartões do pedido " + pedido +
               " não devolvidos: " + QString::fromUtf8(falhou.what()));
    }
    if (!devolvidos) {
      // The card stays among the open ones of a sale not stored: the next start of the card path gives it back.
      const QString texto =
          QString::fromUtf8(
              "Erro PDV 20725 - Forma de Pagamento API - A conexão com o banco de dados caiu e o "
              "provedor não devolveu o cartão aprovado do pedido ") +
          pedido + QString::fromUtf8(": o estorno será feito na próxima operação TEF ou na próxima abertura do PDV.");
      logVenda(texto);
      ui::dialogs().message(texto);
    }
  }
  // Without the notice (no service) the opener hands the loss on.
  if (!servicos_.ConexaoPerdida) conexaoPerdida_ = e;
  modelo_.Finaliza_venda = false;
  reject();
}

void TFrmFormaPagamento_API::vendaGravadaComCartoes(const QString& texto) {
  tef_->VendaConcluida();
  vendaJaGravada_ = true;
  logVenda(texto);
  ui::dialogs().message(texto);
  modelo_.Finaliza_venda = false;
  reject();
}

void TFrmFormaPagamento_API::falha(const QString& texto, const std::exception& e) {
  const QString erro = QString::fromUtf8(e.what());
  Mensagem = texto + erro;
  Geralog();
  if (entregaConexaoPerdida(e)) return;
  ui::dialogs().message(texto + erro, {}, ui::MessageKind::Error);
}

void TFrmFormaPagamento_API::Geralog() { shell::GeraLog(Mensagem.toStdString()); }

void TFrmFormaPagamento_API::logVenda(const QString& texto) { shell::GeraLog(texto.toStdString()); }

QString TFrmFormaPagamento_API::horaAgora() const { return ui::toQString(db::HoraAgoraBR()); }

bool TFrmFormaPagamento_API::MensagemConfirmacao(const QString& texto) {
  return ui::Confirma(texto, ui::RespostaPadrao::Nao);
}

bool TFrmFormaPagamento_API::RetornaPermissaoUsuario(const QString& usuario, int permissao) {
  db::Query aux(banco_);
  return shell::RetornaPermissaoUsuario(aux, usuario, permissao);
}

void TFrmFormaPagamento_API::done(int r) {
  modelo_.Habilita(Botao::F2, false);
  tef_->PainelVisivel = false;
  ExibeTEF();
  tratador_.Devolve();
  ui::Form::done(r);
}

}  // namespace morvela::payment
