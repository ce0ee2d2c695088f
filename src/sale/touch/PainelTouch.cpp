/*
 * Builds the touch panel's widgets and fills them with buttons read from the database.
 * CriaBotoesGrupo makes one button per group; pressing one reaches CriaBotoesProduto, which reads
 * that group's products, hides the buttons of the group shown before and places the new ones.
 * Product buttons stay in a map by product key and are reused, while group buttons are made again
 * on each load. Config has to be filled before the first buttons are made, since their size and
 * colours are set at creation. Failed reads go to AoFalhar, when it is set, instead of leaving
 * these methods.
 */
#include "sale/touch/PainelTouch.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace morvela::sale::touch {

namespace {
QString css(const Rgb& c) { return QString("rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b); }
}  // namespace

PainelTouch::PainelTouch(db::Database& banco, QWidget* painel) : QWidget(painel), banco_(banco) {
  setObjectName("PainelTouch");
  // A widget holds one layout at a time, so the old one goes before the new is attached; deleting
  // a layout leaves the widgets it arranged alive.
  if (auto* antigo = painel->layout()) delete antigo;
  auto* fora = new QVBoxLayout(painel);
  fora->setContentsMargins(0, 0, 0, 0);
  fora->addWidget(this);

  PanelGrupos = new QWidget(this);
  PanelGrupos->setObjectName("PanelGrupos");
  auto* quant = new QFrame(PanelGrupos);
  auto* lq = new QVBoxLayout(quant);
  lq->setContentsMargins(2, 2, 2, 2);
  lq->addWidget(new QLabel("Quant.", quant));
  EditQtdTouch = new QLineEdit("1", quant);
  EditQtdTouch->setObjectName("EditQtdTouch");
  EditQtdTouch->setMaximumWidth(60);
  lq->addWidget(EditQtdTouch);
  auto* codigo = new QLabel(QString::fromUtf8("Código"), PanelGrupos);
  codigo->setObjectName("PanelCodigo");
  ScrollBoxGrupos = new QScrollArea(PanelGrupos);
  ScrollBoxGrupos->setObjectName("ScrollBoxGrupos");
  // Made without a parent because setWidget hands ownership to the scroll area. With
  // widgetResizable off the area does not fit it to the view, so CriaBotoesGrupo sizes it.
  grupos_ = new QWidget;
  ScrollBoxGrupos->setWidget(grupos_);
  ScrollBoxGrupos->setWidgetResizable(false);
  auto* lg = new QHBoxLayout(PanelGrupos);
  lg->setContentsMargins(2, 2, 2, 2);
  lg->addWidget(quant);
  lg->addWidget(codigo);
  lg->addWidget(ScrollBoxGrupos, 1);

  ScrollBoxProdutos = new QScrollArea(this);
  ScrollBoxProdutos->setObjectName("ScrollBoxProdutos");
  produtosW_ = new QWidget;
  ScrollBoxProdutos->setWidget(produtosW_);
  ScrollBoxProdutos->setWidgetResizable(false);

  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(PanelGrupos);
  l->addWidget(ScrollBoxProdutos, 1);
  // Money green, sunken.
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xC0, 0xDC, 0xC0));
  setPalette(p);
}

void PainelTouch::estiliza(QPushButton* b, const EstiloBotao& e) {
  b->setFixedSize(e.largura, e.altura);
  // A press leaves the keyboard focus where it was, for example in the quantity box.
  b->setFocusPolicy(Qt::NoFocus);
  // An unknown or missing colour keeps the standard button colours.
  QString estilo;
  if (e.cor) estilo += "background-color: " + css(*e.cor) + ";";
  if (e.corFonte) estilo += "color: " + css(*e.corFonte) + ";";
  if (!estilo.isEmpty()) b->setStyleSheet("QPushButton {" + estilo + " border: 1px solid gray; }");
}

void PainelTouch::CriaBotoesGrupo() {
  std::vector<GrupoTouch> grupos;
  try {
    grupos = GruposDoPainel(banco_);
  } catch (const std::exception& e) {
    if (AoFalhar) AoFalhar(e);
    return;
  }
  // Old buttons go only after the read succeeded, so a failed read keeps the row as it was.
  for (auto& [id, b] : botoesGrupo_) delete b;
  botoesGrupo_.clear();
  int i = 0;
  for (const GrupoTouch& g : grupos) {
    auto* b = new QPushButton(QString::fromStdString(g.NOME_GRUPO), grupos_);
    b->setObjectName("BotaoGrupo_" + QString::number(g.ID_GRUPO));
    b->setProperty("tag", g.ID_GRUPO);
    estiliza(b, Config.grupo);
    const Posicao pos = PosicaoGrupo(i++, Config.grupo);
    b->move(pos.x, pos.y);
    b->show();
    connect(b, &QPushButton::clicked, this, [this, b] { BotaoGrupoClick(b); });
    botoesGrupo_[g.ID_GRUPO] = b;
  }
  grupos_->resize(std::max(1, i * (Config.grupo.largura + 5)), Config.grupo.altura);
  ScrollBoxGrupos->setFixedHeight(Config.grupo.altura + 22);
}

void PainelTouch::BotaoGrupoClick(QPushButton* botao) {
  const int grupo = botao->property("tag").toInt();
  if (grupo != CodGrupoAnterior) CriaBotoesProduto(grupo);
}

void PainelTouch::CriaBotoesProduto(std::int32_t grupo) {
  // The group's products read first: a read that fails leaves the panel on the group it showed, so the same group's
  // button tried again (a lost connection taken again) reads them anew.
  std::vector<ProdutoTouch> produtos;
  try {
    produtos = ProdutosDoGrupo(banco_, grupo);
  } catch (const std::exception& e) {
    if (AoFalhar) AoFalhar(e);
    return;
  }
  if (grupo != CodGrupoAnterior) {
    // Runs before CodGrupoAnterior changes, as it needs the old group's key; that group is read
    // again, and a failure there is reported without stopping the switch.
    EscondeBotoesProduto(CodGrupoAnterior);
    CodGrupoAnterior = grupo;
  }
  // Every button of the group takes its place in the group's order, whether made now or before.
  int n = 0;
  for (const ProdutoTouch& p : produtos) {
    QPushButton*& b = produtos_[p.CODIGO];
    if (!b) {
      b = new QPushButton(produtosW_);
      b->setObjectName("Botao_" + QString::number(p.CODIGO));
      b->setProperty("tag", p.CODIGO);
      estiliza(b, Config.produto);
      connect(b, &QPushButton::clicked, this, [this, b] { BotaoProdutoClick(b); });
    }
    // Word-wrapped caption.
    QString texto = QString::fromStdString(p.DESCRICAO);
    const QFontMetrics fm(b->font());
    if (fm.horizontalAdvance(texto) > Config.produto.largura - 8) {
      // One break at most, at the last space no further than four characters past the middle. With
      // the default width of 100 the limit is 92 pixels; a wider "REFRIGERANTE COLA LATA" (22
      // characters) is searched back from index 15 and breaks at 12, before "COLA LATA". With no
      // space found, or only a leading one, the text stays whole.
      const int meio = texto.lastIndexOf(' ', texto.size() / 2 + 4);
      if (meio > 0) texto[meio] = '\n';
    }
    b->setText(texto);
    const Posicao pos = PosicaoProduto(n++, Config.produto, Config.botoesPorLinha);
    b->move(pos.x, pos.y);
    b->show();
  }
  // Rounds up: 7 buttons at 5 a row give (7 + 4) / 5 = 2 rows, so with the default sizes the
  // contents become 525 by 104 pixels. An empty group gives 1 by 1.
  const int linhas = (n + Config.botoesPorLinha - 1) / std::max(1, Config.botoesPorLinha);
  produtosW_->resize(std::max(1, std::min(n, Config.botoesPorLinha) * (Config.produto.largura + 5)),
                     std::max(1, linhas * (Config.produto.altura + 2)));
}

void PainelTouch::EscondeBotoesProduto(std::int32_t grupo) {
  if (grupo == 0) return;
  try {
    for (const ProdutoTouch& p : ProdutosDoGrupo(banco_, grupo))
      if (auto* b = BotaoProduto(p.CODIGO)) b->hide();
  } catch (const std::exception& e) {
    if (AoFalhar) AoFalhar(e);
  }
}

void PainelTouch::BotaoProdutoClick(QPushButton* botao) {
  if (AoEscolherProduto) AoEscolherProduto(botao->property("tag").toInt());
}

QPushButton* PainelTouch::BotaoProduto(std::int32_t codigo) const {
  auto it = produtos_.find(codigo);
  return it == produtos_.end() ? nullptr : it->second;
}

QPushButton* PainelTouch::BotaoGrupo(std::int32_t grupo) const {
  auto it = botoesGrupo_.find(grupo);
  return it == botoesGrupo_.end() ? nullptr : it->second;
}

}  // namespace morvela::sale::touch
