// One road per action on the screens the sale opens, on the whole program: every action of the quote search ([F12]),
// the delivery form (Alt+T), the tables screen (Alt+M), the reprint screen ([F11], [F7]) and the receivables list
// ([F11], [F11]), after one sale paid in cash (the reprint screen lists its note), reached by its key, by a mouse click
// on its button and by a tap on that button, gives the same outcome; so does the window's close box against [Esc]. Each
// action runs plain and with its button disabled (then neither way does anything: the screen stays as it was and
// nothing is shown), and the buttons a cashier needs a key for show it, in the caption or the tip. The outcome is what
// the cashier and the books see: the forms opened, the messages and questions shown, the screen's controls afterwards
// (open or closed, the buttons enabled, the edits, the lists' rows), the sale's lines and total, and the orders,
// deliveries and tables' items stored. The program runs three times on a fresh demo home, once per way in, doing the
// same steps; the three tables of outcomes must be equal, and a few cells must say what the rules say.
#include "tests/platform/ui/QtTestApplication.h"

#include "customers/orcamentos/TFRM_Pesquisa_Pedidos.h"
#include "nfce/reprint/form/TFrmReimpressaoCupom.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/TfrmPDV.h"
#include "tests/support/CasaDemo.h"
#include "tests/support/PercursoNaCasaDemo.h"
#include "tests/support/RoteiroVenda.h"
#include "tests/support/Teclado.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace morvela;

namespace uma_estrada_nas_telas_test {
namespace {

using testsupport::Entrada;
using testsupport::NomeDa;

// The object of the row whose "button" is the window's close box.
constexpr const char* kFechoDaJanela = "the close box";

// The screens, each opened from the sale screen as the cashier opens it.
enum class Tela { Orcamentos, Entrega, Mesas, Reimpressao, Receber };
const char* ClasseDa(Tela t) {
  switch (t) {
    case Tela::Orcamentos: return "TFRM_Pesquisa_Pedidos";
    case Tela::Entrega: return "TFRM_TELE_ENTREGA";
    case Tela::Mesas: return "TFrm_Pesquisa_Comandas";
    case Tela::Reimpressao: return "TFrmReimpressaoCupom";
    case Tela::Receber: return "TFrm_Listagem_Contas_Receber";
  }
  return "";
}

// The steps before the action, done the same way in every run.
using Preparo = std::function<void(QDialog&)>;

void MarcaOrcamento(QDialog& f) {
  auto& tela = dynamic_cast<customers::orcamentos::TFRM_Pesquisa_Pedidos&>(f);
  const auto& lista = tela.Modelo().Lista();
  for (std::size_t i = 0; i < lista.size(); ++i)
    if (lista[i].ID_ORCAMENTO == 1002) tela.GradeClick(static_cast<int>(i));
}
void DigitaNaPesquisa(QDialog& f) {
  f.findChild<QLineEdit*>("Edt_Pesquisa")->setFocus();
  testsupport::Digita(f, "1001");
}
// "Novo" by its key: the fields open for a delivery.
void NovaEntrega(QDialog& f) { testsupport::Tecla(f, Qt::Key_F2); }
// "Novo" and a delivery's receiver, address and payment kind, ready for "Gravar".
void EntregaPreenchida(QDialog& f) {
  NovaEntrega(f);
  for (const char* campo : {"JOSE RECEBEDOR", "39053344705", "", "", "AVENIDA DA ENTREGA", "55", "", "PARTENON"}) {
    testsupport::Digita(f, QString::fromUtf8(campo));
    testsupport::Tecla(f, Qt::Key_Return);
  }
  auto* especie = f.findChild<QComboBox*>("RxDB_Especie");
  especie->setFocus();
  testsupport::Tecla(f, Qt::Key_Down);
}
void EscolheMesa(QDialog& f) {
  auto* mesas = f.findChild<QTableWidget*>("DBGrid_Mesas");
  if (mesas->rowCount() > 0) mesas->setCurrentCell(0, 0);
}
void DigitaMesa(QDialog& f) {
  f.findChild<QLineEdit*>("Edt_pesquisa")->setFocus();
  testsupport::Digita(f, "5");
}
// Every open title ticked ("Selecionar Todos Títulos Listados"), so "Receber" may hand them over.
void MarcaTitulos(QDialog& f) { f.findChild<QCheckBox*>("CHK_todas")->click(); }
void DigitaPedido(QDialog& f) {
  f.findChild<QLineEdit*>("EdtCupom")->setFocus();
  testsupport::Digita(f, "1");
}

struct Acao {
  Tela tela;
  const char* nome;
  const char* objeto;  // the button (kFechoDaJanela: the window's close box)
  int tecla;           // 0: a button only (every way in clicks or taps it)
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  Preparo preparo = nullptr;
};

const Acao kAcoes[] = {
    {Tela::Orcamentos, "Pesquisar", "Btn_Pesquisar", Qt::Key_F8, Qt::NoModifier, DigitaNaPesquisa},
    {Tela::Orcamentos, "Selecionar", "Btn_Selecionar", Qt::Key_F5, Qt::NoModifier, MarcaOrcamento},
    {Tela::Orcamentos, "Cancelar", "Btn_Cancelar", Qt::Key_C, Qt::ControlModifier, DigitaNaPesquisa},
    {Tela::Orcamentos, "Sair - Esc", "Btn_Sair", Qt::Key_Escape, Qt::NoModifier, MarcaOrcamento},
    {Tela::Orcamentos, "close box", kFechoDaJanela, Qt::Key_Escape, Qt::NoModifier, MarcaOrcamento},
    {Tela::Entrega, "Novo", "Btn_Novo", Qt::Key_F2},
    {Tela::Entrega, "Cliente F3", "Btn_Cliente", Qt::Key_F3, Qt::NoModifier, NovaEntrega},
    {Tela::Entrega, "Gravar F5", "Btn_Gravar", Qt::Key_F5, Qt::NoModifier, EntregaPreenchida},
    {Tela::Entrega, "Gravar F5 without a payment kind", "Btn_Gravar", Qt::Key_F5, Qt::NoModifier, NovaEntrega},
    {Tela::Entrega, "Editar", "Btn_Editar", Qt::Key_F6},
    {Tela::Entrega, "Cancelar", "Btn_Cancelar", Qt::Key_F7, Qt::NoModifier, NovaEntrega},
    {Tela::Entrega, "Tele entreg", "Btn_Consulta", Qt::Key_F12},
    {Tela::Entrega, "Cadastrar Cliente", "Rxbtn_Cadastrar_Cliente", 0, Qt::NoModifier, NovaEntrega},
    {Tela::Entrega, "Sair - Esc", "Btn_Sair", Qt::Key_Escape},
    {Tela::Entrega, "close box", kFechoDaJanela, Qt::Key_Escape, Qt::NoModifier, NovaEntrega},
    {Tela::Mesas, "F4 - Selecionar", "BtnSelecionar", Qt::Key_F4, Qt::NoModifier, EscolheMesa},
    {Tela::Mesas, "F5 - Cancelar", "BtnCancelar", Qt::Key_F5, Qt::NoModifier, EscolheMesa},
    {Tela::Mesas, "F6 - Excluir", "BtnExcluir", Qt::Key_F6, Qt::NoModifier, EscolheMesa},
    {Tela::Mesas, "Valor", "BtnValor", Qt::Key_F7, Qt::NoModifier, EscolheMesa},
    {Tela::Mesas, "F8 - Pesquisar", "BtnPesquisar", Qt::Key_F8, Qt::NoModifier, DigitaMesa},
    {Tela::Mesas, "F9 - Sair", "BtnSair", Qt::Key_F9},
    {Tela::Mesas, "Sair - Esc", "BtnSair", Qt::Key_Escape},
    {Tela::Mesas, "F10 - Liberar", "BtnLiberar", Qt::Key_F10, Qt::NoModifier, EscolheMesa},
    {Tela::Mesas, "F12 - Imprimir", "BtnImprimir", Qt::Key_F12, Qt::NoModifier, EscolheMesa},
    {Tela::Mesas, "close box", kFechoDaJanela, Qt::Key_Escape, Qt::NoModifier, EscolheMesa},
    {Tela::Reimpressao, "[F11] - Reimpressão", "SpReimpressao", Qt::Key_F11, Qt::NoModifier, DigitaPedido},
    {Tela::Reimpressao, "[F12] - Enviar NFC-e", "Btn_EnviarNFCe", Qt::Key_F12, Qt::NoModifier, DigitaPedido},
    {Tela::Reimpressao, "[F5] - Transmitir Off-Line", "Btn_Offline", Qt::Key_F5},
    {Tela::Reimpressao, "[F4] - PDF", "SpeedButton4", Qt::Key_F4, Qt::NoModifier, DigitaPedido},
    {Tela::Reimpressao, "[F6] - Detalhe Pedido", "btn_Detalhes", Qt::Key_F6, Qt::NoModifier, DigitaPedido},
    {Tela::Reimpressao, "Adicionar CPF", "btn_adicionar_CPF", Qt::Key_F7, Qt::NoModifier, DigitaPedido},
    {Tela::Reimpressao, "[F10] - Atualizar Data", "spDatas", Qt::Key_F10},
    {Tela::Reimpressao, "Sair", "Rxbtn_Sair", Qt::Key_Escape},
    {Tela::Reimpressao, "close box", kFechoDaJanela, Qt::Key_Escape},
    {Tela::Receber, "Pesquisar", "Rxbtn_Pesquisar", 0},
    {Tela::Receber, "Cancelar", "Rxbtn_Cancelar", 0},
    {Tela::Receber, "Receber", "Rxbtn_receber", Qt::Key_F4, Qt::NoModifier, MarcaTitulos},
    {Tela::Receber, "Sair - Esc", "Rxbtn_sair", Qt::Key_Escape},
    {Tela::Receber, "close box", kFechoDaJanela, Qt::Key_Escape},
};

// The buttons a cashier needs a key for, which shows on each, in its caption or its tip: the reprint screen's "PDF"
// and "Adicionar CPF", the delivery's "Gravar", the quotes' "Selecionar", the receivables' "Receber", the tables'
// "Valor".
bool MostraTecla(const Acao& a) {
  static const std::pair<Tela, std::string> kComTecla[] = {
      {Tela::Reimpressao, "[F4] - PDF"}, {Tela::Reimpressao, "Adicionar CPF"}, {Tela::Entrega, "Gravar F5"},
      {Tela::Orcamentos, "Selecionar"},  {Tela::Receber, "Receber"},           {Tela::Mesas, "Valor"}};
  for (const auto& [tela, nome] : kComTecla)
    if (a.tela == tela && nome == a.nome) return true;
  return false;
}

// A button disabled as the program disables it: on the reprint screen through its presenter (whose state the screen
// draws), elsewhere on the button itself (which the screen's command reads).
void Desabilita(QDialog& f, QPushButton& botao) {
  using R = nfce::reprint::AcaoReimpressao;
  static const std::map<QString, R> kAcoesReimpressao = {
      {"SpReimpressao", R::Reimpressao},      {"Btn_EnviarNFCe", R::EnviarNFCe}, {"Btn_Offline", R::Offline},
      {"Btn_NaoEnviadas", R::NaoEnviadas},    {"SpeedButton4", R::PDF},          {"btn_Detalhes", R::Detalhes},
      {"btn_adicionar_CPF", R::AdicionarCPF}, {"spDatas", R::AtualizarData},     {"Rxbtn_Sair", R::Sair}};
  if (auto* reimpressao = dynamic_cast<nfce::reprint::TFrmReimpressaoCupom*>(&f)) {
    reimpressao->Apresentador().Habilita(kAcoesReimpressao.at(botao.objectName()), false);
    reimpressao->Renderiza();
    return;
  }
  botao.setEnabled(false);
}

enum class Situacao { Simples, Desabilitada };
const char* NomeDa(Situacao s) { return s == Situacao::Simples ? "plain" : "disabled"; }

// What a screen shows: open or closed, each button enabled or not, each edit's text, each check box, each choice and
// each list's rows (in the order of their object names).
std::string Retrato(QDialog& f) {
  std::map<std::string, std::string> controles;
  for (QPushButton* b : f.findChildren<QPushButton*>())
    if (!b->objectName().isEmpty()) controles[b->objectName().toStdString()] = b->isEnabled() ? "on" : "off";
  for (QLineEdit* e : f.findChildren<QLineEdit*>())
    if (!e->objectName().isEmpty() && !e->objectName().startsWith("qt_"))
      controles[e->objectName().toStdString()] = e->text().toStdString();
  for (QCheckBox* c : f.findChildren<QCheckBox*>())
    if (!c->objectName().isEmpty()) controles[c->objectName().toStdString()] = c->isChecked() ? "[x]" : "[ ]";
  for (QComboBox* c : f.findChildren<QComboBox*>())
    if (!c->objectName().isEmpty()) controles[c->objectName().toStdString()] = c->currentText().toStdString();
  for (QTableWidget* t : f.findChildren<QTableWidget*>())
    if (!t->objectName().isEmpty()) controles[t->objectName().toStdString()] = std::to_string(t->rowCount()) + " rows";
  std::string r = f.isVisible() ? "open" : "closed";
  for (const auto& [nome, valor] : controles) r += "\n    " + nome + ": " + valor;
  return r;
}

// What one action left: the same for every way in, or the road differs.
struct Desfecho {
  std::vector<std::string> dialogos;  // forms opened, messages and questions shown, in order
  std::string antes;                  // the screen before the action
  std::string depois;                 // the screen after it
  std::string venda;                  // the sale screen's lines and total
  std::string livros;                 // orders, deliveries and tables' items stored

  bool operator==(const Desfecho&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Desfecho& d) {
  o << "\n  dialogs:";
  for (const auto& x : d.dialogos) o << "\n    " << x;
  return o << "\n  sale: " << d.venda << "\n  screen after: " << d.depois << "\n  books:\n" << d.livros;
}

using Tabela = std::map<std::string, Desfecho>;

class Percurso : public testsupport::PercursoNaCasaDemo {
 public:
  using PercursoNaCasaDemo::PercursoNaCasaDemo;

  Tabela Joga(testsupport::CasaDemo& casa) {
    Roda(casa);
    for (const std::string& x : semTecla_) ADD_FAILURE() << "the key is not shown: " << x;
    return tabela_;
  }

 private:
  // A login after the cashier's: the administrator authorises what the operator may not do (the receivables list).
  bool AutorizaSupervisor() override { return true; }

  void NaTela(QDialog& f, const std::string& classe) override {
    if (classe == "TfrmMenuFiscal" && noMenu_) {
      // The fiscal menu's way to the screen, then the menu is left.
      testsupport::Tecla(f, noMenu_);
      if (f.isVisible()) testsupport::Tecla(f, Qt::Key_Escape);
      return;
    }
    if (naTela_ && classe == ClasseDa(alvo_)) {
      auto regra = std::move(naTela_);
      naTela_ = nullptr;
      regra(f);
      return;
    }
    if (classe == "TFrmFormaPagamento_API") {
      // The first sale is paid in cash (its note is the reprint screen's); a sale an action handed over is left
      // unpaid.
      QTest::keyClick(dynamic_cast<payment::TFrmFormaPagamento_API&>(f).DBG_Forma, paga_ ? Qt::Key_F8 : Qt::Key_F1);
      return;
    }
    f.reject();  // any other form is closed as the operator would leave it
  }

  void NaVenda(sale::TfrmPDV& pdv) override {
    pdv_ = &pdv;
    primeiro_ = pdv.Venda.NumeroPedido();
    // One sale paid in cash, with its NFC-e: the reprint screen lists it.
    testsupport::Escaneia(pdv, std::vector<QString>{"1"});
    paga_ = true;
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    paga_ = false;
    for (Situacao s : {Situacao::Simples, Situacao::Desabilitada})
      for (const Acao& a : kAcoes) {
        if (s == Situacao::Desabilitada && a.objeto == kFechoDaJanela) continue;
        const std::string celula = std::string(ClasseDa(a.tela)) + ", " + a.nome + ", " + NomeDa(s);
        pdv.Restaura();
        if (!pdv.Venda.Aberta()) QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
        if (pdv.QuantidadeItens() == 0) testsupport::Escaneia(pdv, std::vector<QString>{"1"});
        Desfecho d;
        bool mostrada = false;
        alvo_ = a.tela;
        naTela_ = [&](QDialog& f) {
          mostrada = true;
          if (a.preparo) a.preparo(f);
          QPushButton* botao = a.objeto == kFechoDaJanela ? nullptr : f.findChild<QPushButton*>(a.objeto);
          if (a.objeto != kFechoDaJanela && !botao) ADD_FAILURE() << celula << ": no button " << a.objeto;
          // The key of the action is shown on its button, in the caption or in the tip.
          if (botao && MostraTecla(a) && s == Situacao::Simples) {
            const QString tecla = QKeySequence(a.tecla | a.mods).toString();
            if (!botao->text().contains(tecla) && !botao->toolTip().contains(tecla))
              semTecla_.push_back(celula + ": " + tecla.toStdString() + " on neither \"" + botao->text().toStdString() +
                                  "\" nor \"" + botao->toolTip().toStdString() + "\"");
          }
          if (s == Situacao::Desabilitada && botao) Desabilita(f, *botao);
          d.antes = Retrato(f);
          inicio_ = script_.calls().size();
          if (a.objeto == kFechoDaJanela && entrada_ != Entrada::Tecla)
            f.close();
          else if (a.objeto == kFechoDaJanela)
            testsupport::Tecla(f, a.tecla);
          else if (botao)
            Aciona(f, botao, a.tecla, a.mods);
          d.dialogos = Dialogos(inicio_);
          d.depois = Retrato(f);
          // Left by its Esc (twice: a panel or a search first), whatever the action did.
          for (int i = 0; i < 3 && f.isVisible(); ++i) testsupport::Tecla(f, Qt::Key_Escape);
          if (f.isVisible()) f.reject();
        };
        Abre(pdv, a.tela);
        naTela_ = nullptr;
        noMenu_ = 0;
        EXPECT_TRUE(mostrada) << celula << " by " << NomeDa(entrada_) << ": the screen did not open";
        d.venda = std::to_string(pdv.QuantidadeItens()) + " lines, " + pdv.Edt_Total_venda->text().toStdString();
        d.livros = Livros();
        tabela_[celula] = d;
        pdv.activateWindow();
        pdv.EdtCodigo->setFocus();
        // The next cell on a sale of its own: Ctrl+R deletes this one (a supervisor authorising) and opens another.
        QTest::keyClick(pdv.EdtCodigo, Qt::Key_R, Qt::ControlModifier);
      }
  }

  // The screen opened from the sale screen, by the cashier's keys (the same in every run).
  void Abre(sale::TfrmPDV& pdv, Tela t) {
    switch (t) {
      case Tela::Orcamentos: QTest::keyClick(pdv.EdtCodigo, Qt::Key_F12); break;
      case Tela::Entrega: testsupport::Tecla(pdv, Qt::Key_T, Qt::AltModifier); break;
      case Tela::Mesas: testsupport::Tecla(pdv, Qt::Key_M, Qt::AltModifier); break;
      case Tela::Reimpressao:
        noMenu_ = Qt::Key_F7;
        QTest::keyClick(pdv.EdtCodigo, Qt::Key_F11);
        break;
      case Tela::Receber:
        noMenu_ = Qt::Key_F11;
        QTest::keyClick(pdv.EdtCodigo, Qt::Key_F11);
        break;
    }
  }

  std::string Livros() const {
    return casa_->Consulta(
               "select NUMERO, coalesce(STATUS, ''), coalesce(NRONOTA, 0), (select count(*) from ITENS i "
               "where i.NROPED = p.NUMERO) from PEDIDOS p where NUMERO >= " +
               std::to_string(primeiro_) + " order by NUMERO") +
           "\ndeliveries: " + casa_->Consulta("select count(*) from TELE_ENTREGA") +
           "\ntables' items: " + casa_->Consulta("select count(*), coalesce(sum(TOTAL_ITEM), 0) from MESA_ITENS") +
           "\nquotes invoiced: " + casa_->Consulta("select count(*) from ORCAMENTO where FATURADO = 'S'");
  }

  bool paga_ = false;
  sale::TfrmPDV* pdv_ = nullptr;
  int primeiro_ = 0;
  std::size_t inicio_ = 0;
  int noMenu_ = 0;  // the fiscal menu's key to the screen
  Tela alvo_ = Tela::Orcamentos;
  std::function<void(QDialog&)> naTela_;
  Tabela tabela_;
  std::vector<std::string> semTecla_;  // the actions whose button names not their key
};

TEST(UmaEstradaNasTelas, CadaAcaoDasTelasDaVendaFazOMesmoPelaTeclaPeloBotaoEPeloToque) {
  testsupport::CasaDemo casa;
  std::map<Entrada, Tabela> tabelas;
  for (Entrada e : {Entrada::Tecla, Entrada::Botao, Entrada::Toque}) tabelas[e] = Percurso(e).Joga(casa);
  const Tabela& tecla = tabelas[Entrada::Tecla];
  ASSERT_FALSE(tecla.empty());
  for (Entrada e : {Entrada::Botao, Entrada::Toque}) {
    const Tabela& outra = tabelas[e];
    for (const auto& [celula, pelaTecla] : tecla) {
      const auto d = outra.find(celula);
      ASSERT_NE(d, outra.end()) << celula << " by " << NomeDa(e);
      EXPECT_EQ(d->second, pelaTecla) << celula << ": by " << NomeDa(e) << d->second << "\nby key" << pelaTecla;
    }
  }

  const auto celula = [&](Tela t, const char* acao, Situacao s = Situacao::Simples) -> const Desfecho& {
    return tecla.at(std::string(ClasseDa(t)) + ", " + acao + ", " + NomeDa(s));
  };
  // A disabled button's action does nothing by any way in: nothing is shown, the screen stays as it was.
  for (const Acao& a : kAcoes) {
    if (a.objeto == kFechoDaJanela) continue;
    const Desfecho& d = celula(a.tela, a.nome, Situacao::Desabilitada);
    EXPECT_TRUE(d.dialogos.empty()) << a.nome << d;
    EXPECT_EQ(d.depois, d.antes) << a.nome << d;
  }
  // The close box does what [Esc] does: the quote marked is not loaded, the screens close.
  for (Tela t : {Tela::Orcamentos, Tela::Entrega, Tela::Mesas, Tela::Reimpressao, Tela::Receber})
    EXPECT_EQ(celula(t, "close box").depois.rfind("closed", 0), 0u) << ClasseDa(t) << celula(t, "close box");
  EXPECT_EQ(celula(Tela::Orcamentos, "close box").venda, celula(Tela::Orcamentos, "Sair - Esc").venda);
  // "Selecionar" rings the marked quote's lines into the sale; leaving does not.
  EXPECT_NE(celula(Tela::Orcamentos, "Selecionar").venda, celula(Tela::Orcamentos, "Sair - Esc").venda);
  // The questions of these screens answer Sim on Enter, as their rule says (the cash entry's and the quote search's
  // are the ones that default to Não, and none of those is asked here); the table meets at least one.
  int perguntas = 0;
  for (const auto& [nome, d] : tecla)
    for (const std::string& x : d.dialogos)
      if (x.rfind("question ", 0) == 0) {
        ++perguntas;
        EXPECT_EQ(x.rfind("question (Enter: Sim) ", 0), 0u) << nome << ": " << x;
      }
  EXPECT_GT(perguntas, 0);
  // "Receber" with the titles ticked hands them to the sale; leaving does not.
  EXPECT_NE(celula(Tela::Receber, "Receber").venda, celula(Tela::Receber, "Sair - Esc").venda);
  // "Gravar F5" records the delivery (its number shown); without a payment kind it says so and records nothing.
  const Desfecho& gravada = celula(Tela::Entrega, "Gravar F5");
  EXPECT_EQ(gravada.depois.find("Edt_cod_tele: \n"), std::string::npos) << gravada;
  const Desfecho& semEspecie = celula(Tela::Entrega, "Gravar F5 without a payment kind");
  EXPECT_NE(std::find(semEspecie.dialogos.begin(), semEspecie.dialogos.end(), "message Escolha formade pagamento"),
            semEspecie.dialogos.end())
      << semEspecie;
}

}  // namespace
}  // namespace uma_estrada_nas_telas_test
