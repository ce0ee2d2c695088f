#include "tests/dia/Dia.h"

#include "backoffice/TFRM_Carga_tabelas.h"
#include "platform/ini/IniFile.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tef-double/TefDouble.h"
#include "tests/dia/Canal.h"
#include "tests/dia/Fita.h"
#include "tests/support/AutoridadeDaCasa.h"
#include "tests/support/CasaDemo.h"
#include "tests/support/ProcessoFilho.h"
#include "tests/support/Teclado.h"

#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace morvela::dia {

namespace {

// Every printout is taken, none printed: its title and plain text kept, for the closing reports' lines.
class SemPapel : public print::report::SaidaRelatorios {
 public:
  void Imprimir(const print::report::Relatorio& r, const std::string&, int) override {
    relatorios.emplace_back(r.Titulo(), r.TextoPlano());
  }
  void Visualizar(const print::report::Relatorio& r, const std::string&) override {
    relatorios.emplace_back(r.Titulo(), r.TextoPlano());
  }
  std::vector<std::pair<std::string, std::string>> relatorios;
};

testsupport::CasaDemo& Casa() {
  static testsupport::CasaDemo casa;
  return casa;
}

Loja LojaDaCasa(const testsupport::CasaDemo& casa, const std::vector<Produto>& produtos) {
  Loja l;
  for (const auto& p : produtos) l.produtos[p.codigo] = p;
  const auto centavos = CentavosDoBanco;
  std::istringstream presentes(
      casa.Consulta("select ID_VALE_PRESENTE, VL_VALE_PRESENTE from VALE_PRESENTE where VALE_RECEBIDO = 'N'"));
  for (std::string linha; std::getline(presentes, linha);)
    l.valesPresente[linha.substr(0, linha.find('|'))] = centavos(linha.substr(linha.find('|') + 1));
  std::istringstream trocas(casa.Consulta("select ID_TROCA, VL_VALE from TROCA where VALE_RECEBIDO = 'N'"));
  for (std::string linha; std::getline(trocas, linha);)
    l.valesTroca[linha.substr(0, linha.find('|'))] = centavos(linha.substr(linha.find('|') + 1));
  l.cashbackMaria = centavos(casa.Consulta("select VALOR_CASHBACK from CLIENTES where CPF = '52998224725'"));
  l.taxaEntregaMaria = centavos(
      casa.Consulta("select coalesce(max(r.VALOR), 0) from REGIOES r join CLIENTES c on c.REGIAO = r.ID_REGIAO "
                    "where c.CPF = '52998224725'"));
  std::istringstream titulos(
      casa.Consulta("select t.COD_CONTROLE, t.VL_TOTAL from TITULOS t join CLIENTES c on c.CODIGO = t.CODCLIENTE "
                    "where c.CPF = '52998224725' and t.STATUS_PAG = '0' and t.VENCIMENTO >= current_date"));
  for (std::string linha; std::getline(titulos, linha);)
    l.titulosMaria[std::stoi(linha.substr(0, linha.find('|')))] = centavos(linha.substr(linha.find('|') + 1));
  return l;
}

void Login(QDialog& f, const char* usuario, const char* senha) {
  testsupport::Digita(f, usuario);
  testsupport::Tecla(f, Qt::Key_Return);
  testsupport::Digita(f, senha);
  testsupport::Tecla(f, Qt::Key_Return);
}

// The products of the home's database as they are now.
std::vector<Produto> ProdutosDaCasa(const testsupport::CasaDemo& casa) {
  // Products sold as they are: active, not weighed, no promotion and no wholesale price; and three weighed ones.
  std::istringstream linhas(
      casa.Consulta("select CODIGO, PRECOVENDA, BALANCA, coalesce(CODGRUPO, 0) from PRODUTOS p where STATUS = 'S' and "
                    "coalesce(KIT, 'N') = 'N' "
                    "and coalesce(USA_PRECOATACADO, 'N') <> 'S' and PRECOVENDA > 0 "
                    "and not exists (select 1 from ITENS_PROMOCAO i where i.CODPRODUTO = p.CODIGO) "
                    "and (CODIGO <= 24 or CODIGO between 1001 and 1003) order by CODIGO"));
  std::vector<Produto> r;
  for (std::string l; std::getline(linhas, l);) {
    std::istringstream c(l);
    std::string codigo, preco, balanca, grupo;
    std::getline(c, codigo, '|');
    std::getline(c, preco, '|');
    std::getline(c, balanca, '|');
    std::getline(c, grupo, '|');
    r.push_back({std::stoi(codigo), CentavosDoBanco(preco), balanca == "S", std::atoi(grupo.c_str())});
  }
  return r;
}

// The open table 12's unpaid lines, in the order of their rows.
Orcamento MesaDaCasa(const testsupport::CasaDemo& casa) {
  Orcamento m;
  m.id = 12;
  std::istringstream linhas(casa.Consulta(
      "select i.FK_PRODUTO, i.QTD, i.VAL_UNITARIO, i.NOME_PRODUTO from MESA_ITENS i join MESA m on m.ID_MESA = "
      "i.FK_MESA where m.NUM_MESA = 12 and m.STATUS = 'A' and coalesce(i.PAGO, 'N') = 'N' and "
      "coalesce(i.VAL_DESCONTO, 0) = 0 order by i.ID_MESAITENS"));
  for (std::string i; std::getline(linhas, i);) {
    std::istringstream c(i);
    std::string codigo, qtd, preco, nome;
    std::getline(c, codigo, '|');
    std::getline(c, qtd, '|');
    std::getline(c, preco, '|');
    std::getline(c, nome, '|');
    m.linhas.push_back({std::stoi(codigo), CentavosDoBanco(qtd) * 10, CentavosDoBanco(preco), nome});
  }
  return m;
}

std::vector<Orcamento> OrcamentosDaCasa(const testsupport::CasaDemo& casa) {
  std::vector<Orcamento> r;
  std::istringstream cabecas(
      casa.Consulta("select ID_ORCAMENTO, coalesce(VL_DESCONTO, 0) + coalesce(VL_ENTRADA, 0) from ORCAMENTO where "
                    "coalesce(FATURADO, 'N') = 'N' and coalesce(ABERTO, 'N') = 'N' order by ID_ORCAMENTO"));
  for (std::string l; std::getline(cabecas, l);) {
    Orcamento o;
    o.id = std::stoi(l.substr(0, l.find('|')));
    o.abatimentoCentavos = CentavosDoBanco(l.substr(l.find('|') + 1));
    std::istringstream linhas(
        casa.Consulta("select COD_PRODUTO, QUANTIDADE, VL_UNIT from ITENS_ORCAMENTO where "
                      "COD_ORCAMENTO = " +
                      std::to_string(o.id) + " order by SEQ"));
    for (std::string i; std::getline(linhas, i);) {
      std::istringstream c(i);
      std::string codigo, qtd, preco;
      std::getline(c, codigo, '|');
      std::getline(c, qtd, '|');
      std::getline(c, preco, '|');
      o.linhas.push_back({std::stoi(codigo), CentavosDoBanco(qtd) * 10, CentavosDoBanco(preco)});
    }
    r.push_back(o);
  }
  return r;
}

}  // namespace

std::vector<Orcamento> OrcamentosDaDemo() { return OrcamentosDaCasa(Casa()); }
Orcamento MesaDaDemo() { return MesaDaCasa(Casa()); }
long long TaxaDeEntregaDaDemo() { return LojaDaCasa(Casa(), {}).taxaEntregaMaria; }

std::vector<Produto> ProdutosDaDemo() {
  auto& casa = Casa();
  if (!casa.Renova()) return {};
  return ProdutosDaCasa(casa);
}

namespace {

// What a life of the program takes over from the one before and hands to the one after: the plan and where it
// stands, the shop, the result so far and the player's own figures.
struct Partida {
  Plano plano;
  Retomada desde;
  Loja loja;
  ResultadoDoDia r;
  int ultimoPedido = 0, acoes = 0;
  int vida = 0;  // 0: the day's only life, or its first; n: the one after the n-th kill
};

void Passa(Fita& f, Partida& p) {
  f(p.plano)(p.desde.bloco)(p.desde.acao)(p.desde.venda)(p.loja)(p.r.vendas)(p.r.acoes)(p.r.violacoes)(p.r.registro);
  f(p.ultimoPedido)(p.acoes)(p.vida);
}

// The doubles as a life reaches them: in its own process, or through the supervisor's line.
struct Duplos {
  std::function<void(const std::string& estado)> autoridade;                  // a SEFAZ action
  std::function<void(const tefdouble::Roteiro&)> cartao;                      // the provider's next case
  std::function<std::vector<std::string>(const std::string& chave)> eventos;  // the authority's events of a note
  std::function<std::pair<long long, int>()> cartoes;  // the provider's charged cents, and its cards left pending
};

// What the card provider holds: the cents of its confirmed cards, and how many approvals wait for a confirmation.
std::pair<long long, int> CartoesDoProvedor(const tefdouble::TefDouble& provedor) {
  std::pair<long long, int> r{0, 0};
  for (const auto& t : provedor.Transacoes()) {
    if (t.estado == tefdouble::TefDouble::Estado::Confirmada) r.first += t.centavos;
    if (t.estado == tefdouble::TefDouble::Estado::AguardaConfirmacao) ++r.second;
  }
  return r;
}

// At a KILL, the life's state; `onde`: the double the program is to be killed waiting for (Jogador::AoMatar).
using AoMatar = std::function<void(Partida&, Conferente&, const std::string& onde)>;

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

// One life of the program on `casa`: logged in, the plan played from where `pt` stands. At a KILL `aoMatar` gets the
// life's state (and never returns); at the plan's end the register is closed, the program ends and the day is
// checked. `instancia`: the folder of the program's single-instance lock (empty: one of its own).
void Vive(const testsupport::CasaDemo& casa, Partida& pt, Conferente& conferente, const Duplos& duplos,
          const AoMatar& aoMatar, const std::filesystem::path& instancia) {
  ResultadoDoDia& r = pt.r;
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
  jogador.Retoma(pt.ultimoPedido, pt.acoes);
  jogador.NumeroDaNota = [&](int pedido) {
    return casa.Consulta("select coalesce(NRONOTA, '') from PEDIDOS where NUMERO = " + std::to_string(pedido));
  };
  int logins = 0;
  roteador.Sempre("TFRM_acesso", [&](QDialog& f) {
    if (logins++ == 0)
      Login(f, "CAIXA", "1234");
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
    jogador.Joga(
        pdv, pt.plano,
        [&](VendaJogada& v) {
          if (!v.entreVendas) ++r.vendas;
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

// The state file between two lives: the life that wrote it and how it ended (0: not yet, 1: killed at its KILL,
// 2: at the plan's end), the home, the day as it stands and the checker.
struct Estado {
  int vida = 0, fase = 0;
  std::string home;
};

void GravaEstado(const std::filesystem::path& arquivo, Estado e, Partida& pt, Conferente& c) {
  Fita f = Fita::ParaGravar();
  f(e.vida)(e.fase)(e.home)(pt)(c);
  f.Grava(arquivo);
}

std::string Situacao(int status) {
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

constexpr const char* kVariavelVida = "MORVELA_DIA_VIDA";

// Where a life's own output goes (its test program's lines, the program's warnings), out of the day's.
std::filesystem::path SaidaDaVida(const testsupport::CasaDemo& casa, int vida) {
  return casa.home.parent_path() / ("vida-" + std::to_string(vida) + ".log");
}

// The last lines of a file, for a failure's reader.
std::string FimDoArquivo(const std::filesystem::path& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  std::vector<std::string> linhas;
  for (std::string l; std::getline(f, l);) linhas.push_back(l);
  std::string t;
  for (std::size_t i = linhas.size() > 8 ? linhas.size() - 8 : 0; i < linhas.size(); ++i) t += "\n      " + linhas[i];
  return t.empty() ? "(nothing)" : t;
}

// The day of a plan with kills: each life of the program a child process (DiaVida.UmaVidaDoPrograma), started from
// the state the life before left, on the same home and the same doubles, until a life reaches the plan's end.
void JogaAsVidas(const testsupport::CasaDemo& casa, Partida& pt, Conferente& conferente, tefdouble::TefDouble& provedor,
                 const std::filesystem::path& troca, testsupport::AutoridadeDaCasa& autoridade) {
  const std::filesystem::path arquivo = casa.home.parent_path() / "vida.estado";
  GravaEstado(arquivo, {0, 0, casa.home.string()}, pt, conferente);
  // A kill while a card or a note is out: asked by the life, done here once the request is with the double
  // (the card provider, the tax authority), whose answer is held until the program is dead.
  pid_t filho = -1;
  std::string armado, matou;  // "CARTAO" or "NOTA"
  std::size_t pedidosAntes = 0;
  std::string estadoDaAutoridade = "UP";  // as the plan's last SEFAZ action left it
  const auto cartoesPedidos = [&] {
    const auto p = provedor.Pedidos();
    return static_cast<std::size_t>(std::count(p.begin(), p.end(), "CRT"));
  };
  const auto pedidos = [&] {
    return armado == "CARTAO" ? cartoesPedidos() : static_cast<std::size_t>(autoridade.duplo.RequisicoesRecebidas());
  };
  const auto vigia = [&] {
    if (armado.empty() || pedidos() <= pedidosAntes) return;
    ::kill(filho, SIGKILL);
    matou = armado;
    armado.clear();
  };
  const auto responde = [&](const std::string& pedido) -> std::string {
    std::istringstream p(pedido);
    std::string verbo, resto;
    p >> verbo;
    std::getline(p >> std::ws, resto);
    if (verbo == "SEFAZ") {
      PoeAutoridade(autoridade.duplo, resto);
      estadoDaAutoridade = resto;
    } else if (verbo == "TEF") {
      tefdouble::Roteiro roteiro;
      int caso = 0;
      std::istringstream(resto) >> caso >> roteiro.atrasoMs >> roteiro.atrasoStatusMs;
      roteiro.caso = static_cast<tefdouble::Caso>(caso);
      provedor.Enfileira(roteiro);
    } else if (verbo == "EVENTOS") {
      std::string t;
      for (const auto& e : autoridade.servicos.Eventos().Registrados(resto)) t += e + "\t";
      return t;
    } else if (verbo == "MATA") {
      armado = resto;
      if (armado == "CARTAO")
        provedor.SeguraRespostasLentas(true);
      else
        autoridade.duplo.DefinirFalha(sefaz::Falha::Atraso, sefaz::SefazDuplo::kAteLiberar);
      pedidosAntes = pedidos();
    } else if (verbo == "CARTOES") {
      const auto [cobrado, pendentes] = CartoesDoProvedor(provedor);
      return std::to_string(cobrado) + " " + std::to_string(pendentes);
    }
    return "ok";
  };
  // Qt's runtime folder for the lives (one of the user's own, so Qt says nothing of it).
  const std::filesystem::path runtime = casa.home.parent_path() / "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  int kills = 0;
  for (int vida = 1;; ++vida) {
    const auto [nosso, dele] = Canal::Par();
    filho = testsupport::IniciaFilho("DiaVida.*", {{kVariavelVida, arquivo.string()},
                                                   {"MORVELA_DIA_VIDA_N", std::to_string(vida)},
                                                   {"MORVELA_DIA_CANAL", std::to_string(dele)},
                                                   {"MORVELA_HOME", casa.home.string()},
                                                   {"XDG_RUNTIME_DIR", runtime.string()}});
    ::close(dele);
    if (filho <= 0) {
      ::close(nosso);
      pt.r.violacoes.push_back({0, "the life " + std::to_string(vida) + " of the program", "started", "not started"});
      break;
    }
    armado.clear();
    matou.clear();
    Canal(nosso).Atende(responde, vigia);
    ::close(nosso);
    int status = 0;
    ::waitpid(filho, &status, 0);
    // The held answers go once the program is dead: the authority's at once, then set back as the plan had it.
    if (armado == "NOTA" || matou == "NOTA") {
      const int recebidas = autoridade.duplo.RequisicoesRecebidas();
      autoridade.duplo.DefinirFalha(sefaz::Falha::Nenhuma);
      if (matou == "NOTA" && !autoridade.duplo.EsperarAtendidas(recebidas, std::chrono::seconds(20)))
        pt.r.violacoes.push_back({0, "the note out at the kill of life " + std::to_string(vida),
                                  "answered by the authority after the kill", "not answered in 20 s"});
      PoeAutoridade(autoridade.duplo, estadoDaAutoridade);
    }
    armado.clear();
    provedor.SeguraRespostasLentas(false);
    if (matou == "CARTAO") {
      // The provider approves the card after the program died: the approval waits, unread, for the next start (in
      // the response file, once the message the provider showed before it, if the program never read that, gave
      // way to it).
      const auto aprovada = [&] {
        const auto t = provedor.Transacoes();
        std::ifstream f(troca / "Resp" / "IntPos.001", std::ios::binary);
        std::stringstream resposta;
        resposta << f.rdbuf();
        return !t.empty() && t.back().estado == tefdouble::TefDouble::Estado::AguardaConfirmacao &&
               resposta.str().rfind("000-000 = CRT", 0) == 0;
      };
      for (int i = 0; i < 1000 && !aprovada(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (!aprovada())
        pt.r.violacoes.push_back({0, "the card out at the kill of life " + std::to_string(vida),
                                  "approved by the provider after the kill", "no approval in 20 s"});
    }
    auto fita = Fita::Le(arquivo);
    Estado e;
    if (fita) (*fita)(e.vida)(e.fase)(e.home);
    if (!fita || e.vida != vida) {
      pt.r.violacoes.push_back({0, "the life " + std::to_string(vida) + " of the program",
                                "killed at its KILL or played to the plan's end",
                                Situacao(status) + "; its output ended: " + FimDoArquivo(SaidaDaVida(casa, vida))});
      break;
    }
    (*fita)(pt)(conferente);
    if (!fita->Inteira()) {
      pt.r.violacoes.push_back({0, "the state the life " + std::to_string(vida) + " left", "whole", "cut short"});
      break;
    }
    if (e.fase == 2) break;
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
      pt.r.violacoes.push_back({0, "the life " + std::to_string(vida) + " of the program at its KILL",
                                "killed by SIGKILL", Situacao(status)});
    ++kills;
  }
  pt.r.kills = kills;
}

}  // namespace

bool VidaDoFilho() {
  const char* arquivo = std::getenv(kVariavelVida);
  if (!arquivo || !*arquivo) return false;
  const int vida = std::atoi(std::getenv("MORVELA_DIA_VIDA_N"));
  Canal canal(std::atoi(std::getenv("MORVELA_DIA_CANAL")));
  auto fita = Fita::Le(arquivo);
  if (!fita) return true;  // no state: the supervisor sees the life end without one
  Estado e;
  (*fita)(e.vida)(e.fase)(e.home);
  Partida pt;
  (*fita)(pt);
  pt.vida = vida - 1;  // the kills before this life
  testsupport::CasaDemo casa(e.home);
  const std::string saida = SaidaDaVida(casa, vida).string();
  if (std::freopen(saida.c_str(), "a", stdout)) ::dup2(::fileno(stdout), STDERR_FILENO);
  Conferente conferente(casa);
  (*fita)(conferente);
  if (!fita->Inteira()) return true;
  Duplos duplos;
  duplos.autoridade = [&](const std::string& estado) { canal.Pede("SEFAZ " + estado); };
  duplos.cartao = [&](const tefdouble::Roteiro& r) {
    canal.Pede("TEF " + std::to_string(static_cast<int>(r.caso)) + " " + std::to_string(r.atrasoMs) + " " +
               std::to_string(r.atrasoStatusMs));
  };
  duplos.eventos = [&](const std::string& chave) {
    std::vector<std::string> r;
    std::istringstream t(canal.Pede("EVENTOS " + chave));
    for (std::string ev; std::getline(t, ev, '\t');)
      if (!ev.empty()) r.push_back(ev);
    return r;
  };
  duplos.cartoes = [&] {
    std::pair<long long, int> r{0, 0};
    std::istringstream(canal.Pede("CARTOES")) >> r.first >> r.second;
    return r;
  };
  const auto instancia = casa.home.parent_path() / ("instancia-" + std::to_string(vida));
  Vive(
      casa, pt, conferente, duplos,
      [&](Partida& p, Conferente& c, const std::string& onde) {
        GravaEstado(arquivo, {vida, 1, e.home}, p, c);
        if (!onde.empty())
          canal.Pede("MATA " + onde);
        else
          std::raise(SIGKILL);
      },
      instancia);
  GravaEstado(arquivo, {vida, 2, e.home}, pt, conferente);
  return true;
}

ResultadoDoDia JogaODia(const Plano& plano) {
  auto& casa = Casa();
  const auto produtos = ProdutosDaDemo();  // a fresh home too
  if (produtos.empty()) {
    ResultadoDoDia r;
    r.violacoes.push_back({0, "the demo home", "made", "scripts/demo-home.sh failed"});
    return r;
  }
  testsupport::AutoridadeDaCasa autoridade(casa.home);
  casa.ApontaParaPorta(autoridade.Porta());
  const auto troca = casa.home / "troca-tef";
  casa.LigaTEFDaBiblioteca(troca);
  if (std::any_of(plano.begin(), plano.end(), [](const Acao& a) { return a.verbo == "ITEM" && a.Arg(3) == "TOUCH"; })) {
    // The touch panel on the sale form, for a plan that rings products by touch.
    ini::TIniFile config(casa.home / "Config.ini");
    config.WriteInteger("PainelTouch", "Usa", 1);
    config.UpdateFile();
  }
  tefdouble::TefDouble provedor(troca);
  provedor.Iniciar();

  Partida pt;
  pt.plano = plano;
  pt.loja = LojaDaCasa(casa, produtos);
  for (const auto& o : OrcamentosDaCasa(casa)) pt.loja.orcamentos[o.id] = o;
  pt.loja.mesa = MesaDaCasa(casa);
  Conferente conferente(casa);
  if (TemKill(plano)) {
    JogaAsVidas(casa, pt, conferente, provedor, troca, autoridade);
  } else {
    Duplos duplos;
    duplos.autoridade = [&](const std::string& estado) { PoeAutoridade(autoridade.duplo, estado); };
    duplos.cartao = [&](const tefdouble::Roteiro& r) { provedor.Enfileira(r); };
    duplos.eventos = [&](const std::string& chave) { return autoridade.servicos.Eventos().Registrados(chave); };
    duplos.cartoes = [&] { return CartoesDoProvedor(provedor); };
    Vive(casa, pt, conferente, duplos, {}, {});
  }
  provedor.Parar();
  autoridade.duplo.Parar();
  for (const auto& v : provedor.Violacoes()) pt.r.violacoes.push_back({0, "the card provider's protocol", "kept", v});
  return pt.r;
}

std::string TextoDasViolacoes(const ResultadoDoDia& r) {
  std::string t;
  for (const auto& v : r.violacoes) t += "  " + v.Texto() + "\n";
  return t;
}

std::string TextoDoRegistro(const ResultadoDoDia& r) {
  std::string t;
  for (const auto& l : r.registro) t += "  " + l + "\n";
  return t;
}

}  // namespace morvela::dia
