#include "tests/dia/Vida.h"

#include "tests/dia/ServidorDoDia.h"
#include "tests/dia/SmartTEFDoDia.h"

#include "backoffice/TFRM_Carga_tabelas.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TFormAvisoPerdaConexao.h"
#include "sale/TfrmPDV.h"
#include "tef-double/TefDouble.h"
#include "tests/support/Teclado.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace morvela::dia {

namespace {

// Every printout is taken, none printed: its title and plain text kept, for the closing reports' lines. As the
// plan's PRINTER action sets it, the printer refuses the jobs sent to it as a queue that rejects jobs does
// ("REFUSE") or as a stopped one ("STOP"): the job is not printed and the printing fails with the queue's message.
class SemPapel : public print::report::SaidaRelatorios {
 public:
  void Imprimir(const print::report::Relatorio& r, const std::string& impressora, int) override {
    if (estado == "REFUSE") throw std::runtime_error("A impressora " + impressora + " não está aceitando trabalhos");
    if (estado == "STOP") throw std::runtime_error("A impressora " + impressora + " está parada");
    relatorios.emplace_back(r.Titulo(), r.TextoPlano());
    ++impressos;
  }
  void Visualizar(const print::report::Relatorio& r, const std::string&) override {
    relatorios.emplace_back(r.Titulo(), r.TextoPlano());
    ++impressos;
  }
  // The terminal's report printer, installed.
  std::vector<std::string> Impressoras() override { return {"PDV-TERMICA"}; }
  std::vector<std::pair<std::string, std::string>> relatorios;
  std::string estado = "UP";
  int impressos = 0;  // the printouts taken: printed or previewed
};

void Login(QDialog& f, const char* usuario, const char* senha) {
  testsupport::Digita(f, usuario);
  testsupport::Tecla(f, Qt::Key_Return);
  testsupport::Digita(f, senha);
  testsupport::Tecla(f, Qt::Key_Return);
}

// The script of a life, which answers the start's question about the sale a kill interrupted (whatever else the
// start asks before it) as its RECOVER says: the answer is given to the script as the question comes.
class ComARecuperacao final : public ui::Dialogs {
 public:
  ComARecuperacao(ui::ScriptedDialogs& script, std::string pergunta, bool retoma)
      : script_(script), pergunta_(std::move(pergunta)), retoma_(retoma) {}
  void message(const QString& text, const QString& title, ui::MessageKind kind) override {
    script_.message(text, title, kind);
  }
  bool confirm(const QString& text, const QString& title, bool defaultYes) override {
    if (!pergunta_.empty() && text.toStdString().rfind(pergunta_, 0) == 0) {
      pergunta_.clear();
      script_.answerConfirm(retoma_);
    }
    return script_.confirm(text, title, defaultYes);
  }
  std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial,
                               bool secret) override {
    return script_.input(title, prompt, initial, secret);
  }
  int choose(const QString& title, const QString& prompt, const QStringList& options, int initial) override {
    return script_.choose(title, prompt, options, initial);
  }
  std::optional<QString> chooseFolder(const QString& title, const QString& start) override {
    return script_.chooseFolder(title, start);
  }
  std::optional<QString> chooseFile(const QString& title, const QString& start, const QString& filter) override {
    return script_.chooseFile(title, start, filter);
  }
  int showModal(QDialog& form) override { return script_.showModal(form); }

 private:
  ui::ScriptedDialogs& script_;
  std::string pergunta_;
  bool retoma_;
};

// The messages by which the program refuses a sale whole at its completion because another terminal took one of its
// rows first (a title, a table's line, a voucher, the cashback, a product's stock being written).
bool RecusadaPeloOutroTerminal(const std::string& mensagem) {
  for (const char* t : {"outro terminal", "já foi utilizado", "CashBack do cliente"})
    if (mensagem.find(t) != std::string::npos) return true;
  return false;
}

}  // namespace

void Passa(Fita& f, Partida& p) {
  f(p.plano)(p.desde.bloco)(p.desde.acao)(p.desde.venda)(p.loja)(p.r.vendas)(p.r.acoes)(p.r.violacoes)(p.r.registro);
  f(p.r.pedidos)(p.r.recusas)(p.ultimoPedido)(p.acoes)(p.vida);
}

// What the card provider holds: the cents of its confirmed cards, and how many approvals wait for a confirmation.
std::pair<long long, int> CartoesDoProvedor(const tefdouble::TefDouble& provedor, const SmartTEFDoDia* smart) {
  std::pair<long long, int> r = smart ? smart->Cartoes() : std::pair<long long, int>{0, 0};
  for (const auto& t : provedor.Transacoes()) {
    if (t.estado == tefdouble::TefDouble::Estado::Confirmada) r.first += t.centavos;
    if (t.estado == tefdouble::TefDouble::Estado::AguardaConfirmacao) ++r.second;
  }
  return r;
}

// One life of the program on `casa`: logged in, the plan played from where `pt` stands. At a KILL `aoMatar` gets the
// life's state (and never returns); at the plan's end the register is closed, the program ends and the day is
// checked. `instancia`: the folder of the program's single-instance lock (empty: one of its own).
void Vive(const testsupport::CasaDemo& casa, Partida& pt, Conferente& conferente, const Duplos& duplos,
          const AoMatar& aoMatar, const std::filesystem::path& instancia, const OpcoesDoDia& opcoes,
          const std::function<void(Loja&)>& renova) {
  ResultadoDoDia& r = pt.r;
  // The server held up from the start on; the player lets go inside a sale.
  trava::Terminal(opcoes.pdv);
  trava::ComOServidor servidor;
  setenv("MORVELA_HOME", casa.home.c_str(), 1);
  ui::resetTermination();
  auto papel = std::make_shared<SemPapel>();
  print::report::SetSaidaDoPrograma(papel);
  conferente.EventosDaChave = duplos.eventos;
  // The start asks whether to take back the sale a kill interrupted with lines on the form (a receipt of titles it
  // cancels without asking): answered as its RECOVER says, no answer being a cancel.
  const VendaJogada* interrompida = pt.desde.venda && pt.desde.venda->interrompida ? &*pt.desde.venda : nullptr;
  const bool pergunta = interrompida && interrompida->linhasNaTela > 0 && interrompida->titulos.empty();
  bool retoma = false;
  if (interrompida) {
    const Plano venda = VendasDoPlano(pt.plano)[pt.desde.bloco];
    retoma = pt.desde.acao < venda.size() && venda[pt.desde.acao].Texto() == "RECOVER RESUME";
  }
  const std::string aPergunta =
      interrompida ? "A venda " + std::to_string(interrompida->pedido) + " não foi finalizada" : "";
  ui::ScriptedDialogs script;
  ComARecuperacao dialogos(script, aPergunta, retoma);
  ui::ScopedDialogs scope{dialogos};
  Roteador roteador(script);
  Jogador jogador(roteador, pt.loja, nullptr);
  jogador.EstadoDaAutoridade = duplos.autoridade;
  jogador.ProximoCartao = duplos.cartao;
  jogador.ProximoSmart = duplos.smart;
  jogador.EstadoDaImpressora = [papel](const std::string& estado) { papel->estado = estado; };
  jogador.Impressos = [papel] { return papel->impressos; };
  jogador.Retoma(pt.ultimoPedido, pt.acoes);
  jogador.NumeroDaNota = [&](int pedido) {
    return casa.Consulta("select coalesce(NRONOTA, '') from PEDIDOS where NUMERO = " + std::to_string(pedido));
  };
  if (renova)
    jogador.RenovaLoja = [&] {
      trava::ComOServidor lendo;
      renova(pt.loja);
    };
  // Whether the order's completion was stored (the order marked paid), read once the server is up.
  jogador.VendaGravada = [&](int pedido) {
    trava::ComOServidor lendo;
    return pedido > 0 && casa.Consulta("select count(*) from PEDIDOS where FATURADO = 'S' and NUMERO = " +
                                       std::to_string(pedido)) != "0";
  };
  // With the server killed now and then, the program's notice of a lost connection: [Reconectar] once the server is
  // up again (the supervisor holds it down meanwhile), a few times should the reconnection not take; a terminal that
  // cannot reconnect is closed by the notice's own [Fechar sistema], a violation. In any other day the notice is a
  // form no rule expects.
  if (trava::Ativa())
    roteador.Sempre("TFormAvisoPerdaConexao", [&](QDialog& f) {
      auto& aviso = dynamic_cast<sale::TFormAvisoPerdaConexao&>(f);
      jogador.ConexaoPerdida();
      for (int tentativa = 0; tentativa < 5 && f.result() != QDialog::Accepted; ++tentativa) {
        trava::ComOServidor noAr;
        aviso.BtnReconectar->click();
        QApplication::processEvents();
      }
      if (f.result() == QDialog::Accepted) return;
      r.violacoes.push_back({0, "the terminal reconnected from the notice of a lost connection once the server was up",
                             "reconnected", "5 tries of [Reconectar] failed"});
      aviso.BtnFechar->click();
    });
  int logins = 0;
  roteador.Sempre("TFRM_acesso", [&](QDialog& f) {
    if (logins++ == 0)
      Login(f, opcoes.login.c_str(), opcoes.senha.c_str());
    else
      Login(f, "ADMIN", "ADMIN");  // the supervisor, for what the operator may not do
  });
  roteador.Sempre("TFRM_Carga_tabelas", [](QDialog& f) {
    auto& carga = dynamic_cast<backoffice::TFRM_Carga_tabelas&>(f);
    if (carga.FormShow()) carga.Gravar_Produtos();
  });
  bool vendeu = false;
  roteador.Uma("TfrmPDV", [&](QDialog& f) {
    vendeu = true;
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    // The prices as the start-up's master-data load left them (the back office's promotions included).
    for (const auto& p : ProdutosDaCasa(casa)) pt.loja.produtos[p.codigo] = p;
    std::string inicio = pt.vida == 0 ? "start: " : "start after kill " + std::to_string(pt.vida) + ": ";
    for (const auto& m : roteador.Mensagens()) inicio += m + " | ";
    bool perguntou = false;
    for (const auto& q : roteador.Perguntas()) {
      inicio += "? " + q + " | ";
      if (interrompida && q.rfind(aPergunta, 0) == 0) perguntou = true;
    }
    r.registro.push_back(inicio);
    if (pt.vida > 0) {
      const int n = pt.desde.venda ? pt.desde.venda->indice : 0;
      if (pergunta && !perguntou)
        r.violacoes.push_back({n, "the start after a kill asks whether to take back the interrupted sale",
                               "asked for order " + std::to_string(interrompida->pedido), "not asked"});
      // The cards of the interrupted sale undone at the start, taken back or not.
      const auto [cobrado, pendentes] = duplos.cartoes();
      conferente.ConfereCartoes(n, cobrado, pendentes, " at the start after a kill");
    }
    if (aoMatar)
      jogador.AoMatar = [&](const VendaJogada& v, std::size_t bloco, std::size_t proxima, const std::string& onde) {
        pt.desde = {bloco, proxima, v};
        pt.ultimoPedido = jogador.UltimoPedido();
        pt.acoes = jogador.Acoes();
        aoMatar(pt, conferente, onde);
      };
    if (opcoes.antesDeJogar) opcoes.antesDeJogar();
    jogador.Joga(
        pdv, pt.plano,
        [&](VendaJogada& v) {
          if (!v.entreVendas) ++r.vendas;
          if (!v.entreVendas) r.pedidos.push_back(v.pedido);
          if (renova && !v.entreVendas && !v.concluida) {
            // Refused whole because the other terminal took a row first: the program's answer, no violation; the
            // checker still finds no money and no note of it.
            std::string recusa;
            for (const auto& m : v.mensagens)
              if (recusa.empty() && RecusadaPeloOutroTerminal(m)) recusa = m;
            if (!recusa.empty()) {
              std::erase_if(v.desvios, [](const std::string& d) {
                return d.rfind("FINISH: the payment screen did not finish the sale", 0) == 0 ||
                       d == "the sale was still open after its last action";
              });
              r.recusas.push_back("sale " + std::to_string(v.indice) + " (order " + std::to_string(v.pedido) +
                                  "): " + recusa);
            }
          }
          std::string t = "sale " + std::to_string(v.indice) + " (order " + std::to_string(v.pedido) + "):";
          for (const auto& a : v.acoes) t += " " + a.Texto() + ";";
          for (const auto& m : v.mensagens) t += "\n    said: " + m;
          for (const auto& d : v.desvios) t += "\n    off the plan: " + d;
          r.registro.push_back(t);
          conferente.ConfereVenda(v);
          if (v.fechamento) {
            conferente.ConfereFechamento(papel->relatorios, v.indice);
            for (const auto& [titulo, texto] : papel->relatorios)
              if (titulo.rfind("Relatório de Caixa", 0) == 0) r.registro.push_back(titulo + ":\n" + texto);
          }
          for (const auto& n : v.valesUsados) {
            pt.loja.valesPresente.erase(n);
            pt.loja.valesTroca.erase(n);
          }
          if (v.cashbackUsado) pt.loja.cashbackMaria = 0;
          if (v.concluida) {
            for (int t : v.titulos) pt.loja.titulosMaria.erase(t);
            pt.loja.orcamentos.erase(v.orcamento);
            auto& devidas = pt.loja.mesa.linhas;
            devidas.erase(devidas.begin(), devidas.begin() + static_cast<std::ptrdiff_t>(v.linhasDaMesa));
          }
          if (renova) renova(pt.loja);
        },
        pt.desde);
    script.answerConfirm(true);   // close the register
    script.answerConfirm(false);  // not the reprint screen of the day's offline notes
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  const int saida = instancia.empty() ? casa.ExecutaOPrograma() : casa.ExecutaOPrograma(instancia);
  print::report::SetSaidaDoPrograma(nullptr);
  unsetenv("MORVELA_HOME");
  ui::resetTermination();
  if (!vendeu) r.violacoes.push_back({0, "the sale form", "shown after the login", "never shown"});
  if (saida != 0) r.violacoes.push_back({0, "the program's exit code", "0", std::to_string(saida)});
  conferente.ConfereDia();
  const auto [cobrado, pendentes] = duplos.cartoes();
  conferente.ConfereCartoes(0, cobrado, pendentes, "");
  for (const auto& v : conferente.Violacoes()) r.violacoes.push_back(v);
  r.acoes = jogador.Acoes();
}

}  // namespace morvela::dia
