// The lives of a random day with kills: the supervisor (this test's process, which holds the plan, the doubles and
// the day's state between the lives) and each life, a child process of this test program that runs
// DiaVida.UmaVidaDoPrograma on the state its supervisor names in MORVELA_DIA_VIDA (in any other run the case is
// skipped). A life asks its supervisor for what it needs of the doubles through a line of its own (Canal.h).
#include "tests/platform/ui/QtTestApplication.h"

#include "tef-double/TefDouble.h"
#include "tests/dia/Canal.h"
#include "tests/dia/ServidorDoDia.h"
#include "tests/dia/SmartTEFDoDia.h"
#include "tests/dia/Vida.h"
#include "tests/support/AutoridadeDaCasa.h"
#include "tests/support/ProcessoFilho.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace morvela::dia {

namespace {

// The state file between two lives: the life that wrote it and how it ended (0: not yet, 1: killed at its KILL,
// 2: at the plan's end), the home, the terminal's settings (its operator, its number when another terminal shares
// the database, that database), the day as it stands and the checker.
struct Estado {
  int vida = 0, fase = 0;
  std::string home;
  std::string login, senha;
  int pdv = 0;
  bool temBanco = false;
  std::string local, usuario, senhaDoBanco;
};

Estado EstadoDe(int vida, int fase, const std::string& home, const OpcoesDoDia& o) {
  Estado e{vida, fase, home, o.login, o.senha, o.pdv, o.banco.has_value(), "", "", ""};
  if (o.banco) {
    e.local = o.banco->location;
    e.usuario = o.banco->user;
    e.senhaDoBanco = o.banco->password;
  }
  return e;
}

void PassaEstado(Fita& f, Estado& e) {
  f(e.vida)(e.fase)(e.home)(e.login)(e.senha)(e.pdv)(e.temBanco)(e.local)(e.usuario)(e.senhaDoBanco);
}

// The terminal's settings as the life before had them (the wait before the plan is the first life's only).
OpcoesDoDia OpcoesDe(const Estado& e) {
  OpcoesDoDia o;
  o.home = e.home;
  o.login = e.login;
  o.senha = e.senha;
  o.pdv = e.pdv;
  if (e.temBanco) {
    db::ConnectionParams p;
    p.location = e.local;
    p.user = e.usuario;
    p.password = e.senhaDoBanco;
    o.banco = p;
  }
  return o;
}

void GravaEstado(const std::filesystem::path& arquivo, Estado e, Partida& pt, Conferente& c) {
  Fita f = Fita::ParaGravar();
  PassaEstado(f, e);
  f(pt)(c);
  f.Grava(arquivo);
}

std::string Situacao(int status) {
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

constexpr const char* kVariavelVida = "MORVELA_DIA_VIDA";

// A file or folder of the lives beside the home, named after it: two terminals' homes stand in one folder.
std::filesystem::path DaVida(const testsupport::CasaDemo& casa, const std::string& nome) {
  return casa.home.parent_path() / (casa.home.filename().string() + "-" + nome);
}

// Where a life's own output goes (its test program's lines, the program's warnings), out of the day's.
std::filesystem::path SaidaDaVida(const testsupport::CasaDemo& casa, int vida) {
  return DaVida(casa, "vida-" + std::to_string(vida) + ".log");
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

}  // namespace

// The day of a plan with kills: each life of the program a child process (DiaVida.UmaVidaDoPrograma), started from
// the state the life before left, on the same home and the same doubles, until a life reaches the plan's end.
void JogaAsVidas(const testsupport::CasaDemo& casa, Partida& pt, Conferente& conferente, tefdouble::TefDouble& provedor,
                 const std::filesystem::path& troca, testsupport::AutoridadeDaCasa& autoridade,
                 const OpcoesDoDia& opcoes, SmartTEFDoDia* smart) {
  const std::filesystem::path arquivo = DaVida(casa, "vida.estado");
  // The single-instance folders an earlier day's lives left on this home (a killed life's lock stays in its
  // folder): a lock there names a process long dead whose number another run's program may hold by now, and the
  // program would take it for another instance running on the home.
  std::error_code erro;
  const std::string prefixo = casa.home.filename().string() + "-instancia-";
  for (const auto& e : std::filesystem::directory_iterator(casa.home.parent_path(), erro))
    if (e.path().filename().string().rfind(prefixo, 0) == 0) std::filesystem::remove_all(e.path(), erro);
  GravaEstado(arquivo, EstadoDe(0, 0, casa.home.string(), opcoes), pt, conferente);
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
      // Each card's answer is the only one queued: one an earlier life never took is not this card's.
      provedor.EsvaziaRoteiro();
      provedor.Enfileira(roteiro);
    } else if (verbo == "SMART") {
      if (smart) smart->Proxima(std::stoi(resto));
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
      const auto [cobrado, pendentes] = CartoesDoProvedor(provedor, smart);
      return std::to_string(cobrado) + " " + std::to_string(pendentes);
    } else if (verbo == "ANTES") {
      // The first life stands at its sale form: the caller's wait (for the other terminal) is done here.
      if (opcoes.antesDeJogar) opcoes.antesDeJogar();
    }
    return "ok";
  };
  // Qt's runtime folder for the lives (one of the user's own, so Qt says nothing of it).
  const std::filesystem::path runtime = DaVida(casa, "runtime");
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  int kills = 0;
  for (int vida = 1;; ++vida) {
    const auto [nosso, dele] = Canal::Par();
    {
      // The life's output (its test program's lines, the program's warnings) goes to a file of its own: this
      // process's output is the life's while it starts.
      std::fflush(stdout);
      std::fflush(stderr);
      const int saida = ::open(SaidaDaVida(casa, vida).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      const int nossaSaida = ::dup(STDOUT_FILENO), nossoErro = ::dup(STDERR_FILENO);
      if (saida >= 0) {
        ::dup2(saida, STDOUT_FILENO);
        ::dup2(saida, STDERR_FILENO);
      }
      filho = testsupport::IniciaFilho("DiaVida.*", {{kVariavelVida, arquivo.string()},
                                                     {"MORVELA_DIA_VIDA_N", std::to_string(vida)},
                                                     {"MORVELA_DIA_CANAL", std::to_string(dele)},
                                                     {"MORVELA_HOME", casa.home.string()},
                                                     {"XDG_RUNTIME_DIR", runtime.string()}});
      ::dup2(nossaSaida, STDOUT_FILENO);
      ::dup2(nossoErro, STDERR_FILENO);
      ::close(nossaSaida);
      ::close(nossoErro);
      if (saida >= 0) ::close(saida);
    }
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
    if (fita) PassaEstado(*fita, e);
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

bool VidaDoFilho() {
  const char* arquivo = std::getenv(kVariavelVida);
  if (!arquivo || !*arquivo) return false;
  const int vida = std::atoi(std::getenv("MORVELA_DIA_VIDA_N"));
  Canal canal(std::atoi(std::getenv("MORVELA_DIA_CANAL")));
  // The server held up while the checker is made (it reads the database); the life holds it on from its start.
  std::optional<trava::ComOServidor> servidor(std::in_place);
  auto fita = Fita::Le(arquivo);
  if (!fita) return true;  // no state: the supervisor sees the life end without one
  Estado e;
  PassaEstado(*fita, e);
  Partida pt;
  (*fita)(pt);
  pt.vida = vida - 1;  // the kills before this life
  OpcoesDoDia opcoes = OpcoesDe(e);
  testsupport::CasaDemo casa(e.home);
  casa.banco = opcoes.banco;
  Conferente conferente(casa);
  (*fita)(conferente);
  if (!fita->Inteira()) return true;
  if (opcoes.pdv > 0) conferente.Compartilhado(opcoes.pdv);
  Duplos duplos;
  duplos.autoridade = [&](const std::string& estado) { canal.Pede("SEFAZ " + estado); };
  duplos.cartao = [&](const tefdouble::Roteiro& r) {
    canal.Pede("TEF " + std::to_string(static_cast<int>(r.caso)) + " " + std::to_string(r.atrasoMs) + " " +
               std::to_string(r.atrasoStatusMs));
  };
  duplos.smart = [&](int caso) { canal.Pede("SMART " + std::to_string(caso)); };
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
  // The first life waits before the plan as its caller asks (the supervisor does the waiting); another terminal on
  // the database: what it may take first read again from the database.
  if (vida == 1) opcoes.antesDeJogar = [&] { canal.Pede("ANTES"); };
  const std::function<void(Loja&)> renova =
      opcoes.pdv > 0 ? std::function<void(Loja&)>([&casa](Loja& loja) { RenovaDaCasa(loja, casa); }) : nullptr;
  const auto instancia = DaVida(casa, "instancia-" + std::to_string(vida));
  servidor.reset();
  Vive(
      casa, pt, conferente, duplos,
      [&](Partida& p, Conferente& c, const std::string& onde) {
        GravaEstado(arquivo, EstadoDe(vida, 1, e.home, opcoes), p, c);
        if (!onde.empty())
          canal.Pede("MATA " + onde);
        else
          std::raise(SIGKILL);
      },
      instancia, opcoes, renova);
  GravaEstado(arquivo, EstadoDe(vida, 2, e.home, opcoes), pt, conferente);
  return true;
}

}  // namespace morvela::dia

TEST(DiaVida, UmaVidaDoPrograma) {
  if (!morvela::dia::VidaDoFilho()) GTEST_SKIP() << "a life of the program, started by a random day with kills";
}
