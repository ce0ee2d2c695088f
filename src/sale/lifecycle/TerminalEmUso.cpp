#include "sale/lifecycle/TerminalEmUso.h"

#include <chrono>
#include <thread>

#include "platform/db/DateTypes.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::sale {

namespace {

// Two terminals of one number starting at the same moment: the one that meets the other's claim under way
// tries again once it is committed, and then finds it live.
constexpr std::chrono::milliseconds kEsperaMaxima{10000};
constexpr std::chrono::milliseconds kPausa{20};

std::string Corta(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s;
}

// One try in the caller's unit of work: the claim taken (none returned) or the live terminal that holds it.
std::optional<OcupanteTerminal> Tenta(db::Database& banco, int pdv, const std::string& computador) {
  db::Query toma(banco);
  toma.SQL.Add("update TERMINAL_EM_USO t set CONEXAO = CURRENT_CONNECTION, COMPUTADOR = :C, USUARIO = CURRENT_USER,");
  toma.SQL.Add("  INICIO = :A");
  toma.SQL.Add("where t.PDV = :P and (t.CONEXAO = CURRENT_CONNECTION or not exists (");
  toma.SQL.Add("  select 1 from MON$ATTACHMENTS a where a.MON$ATTACHMENT_ID = t.CONEXAO))");
  toma.ParamByName("C").AsString(Corta(computador, 100));
  toma.ParamByName("A").AsDateTime(db::AgoraLocal());
  toma.ParamByName("P").AsInteger(pdv);
  toma.ExecSQL();
  if (toma.RowsAffected() == 1) return std::nullopt;

  db::Query le(banco);
  le.SQL.Add("select COMPUTADOR from TERMINAL_EM_USO where PDV = :P");
  le.ParamByName("P").AsInteger(pdv);
  le.Open();
  if (!le.IsEmpty()) return OcupanteTerminal{pdv, db::Texto(le, "COMPUTADOR")};
  le.Close();

  db::Query insere(banco);
  insere.SQL.Add("insert into TERMINAL_EM_USO (PDV, CONEXAO, COMPUTADOR, USUARIO, INICIO)");
  insere.SQL.Add("values (:P, CURRENT_CONNECTION, :C, CURRENT_USER, :A)");
  insere.ParamByName("P").AsInteger(pdv);
  insere.ParamByName("C").AsString(Corta(computador, 100));
  insere.ParamByName("A").AsDateTime(db::AgoraLocal());
  insere.ExecSQL();
  return std::nullopt;
}

}  // namespace

std::optional<OcupanteTerminal> OcupaNumeroTerminal(db::Database& banco, int pdv, const std::string& computador) {
  using Clock = std::chrono::steady_clock;
  const auto fim = Clock::now() + kEsperaMaxima;
  for (;;) {
    try {
      // The monitoring tables are a snapshot taken once per transaction (a commit-retaining keeps it): the
      // connection's transaction ends first, so each try sees the attachments as they are now.
      banco.Commit();
      return db::RunInUnitOfWork(banco, [&] { return Tenta(banco, pdv, computador); });
    } catch (const db::DatabaseError& e) {
      // Another terminal is claiming the same number right now (its update or its insert is not committed).
      if (!(e.IsLockConflict() || e.IsUniqueViolation()) || Clock::now() + kPausa > fim) throw;
    }
    std::this_thread::sleep_for(kPausa);
  }
}

std::optional<OcupanteTerminal> TrocaNumeroTerminal(db::Database& banco, int de, int para,
                                                    const std::string& computador) {
  if (auto ocupante = OcupaNumeroTerminal(banco, para, computador)) return ocupante;
  if (de == para) return std::nullopt;
  db::RunInUnitOfWork(banco, [&] {
    db::Query devolve(banco);
    devolve.SQL.Add("delete from TERMINAL_EM_USO where PDV = :P and CONEXAO = CURRENT_CONNECTION");
    devolve.ParamByName("P").AsInteger(de);
    devolve.ExecSQL();
  });
  return std::nullopt;
}

bool DetemNumeroTerminal(db::Database& banco, int pdv) {
  db::Query q(banco);
  q.SQL.Add("select 1 from TERMINAL_EM_USO where PDV = :P and CONEXAO = CURRENT_CONNECTION");
  q.ParamByName("P").AsInteger(pdv);
  q.Open();
  return !q.IsEmpty();
}

std::string TextoTerminalEmUso(const std::string& pdvNaTela, const OcupanteTerminal& ocupante) {
  std::string texto = "Erro PDV 20101 - Inicialização - O PDV " + pdvNaTela + " já está em uso";
  if (!ocupante.computador.empty()) texto += " no computador " + ocupante.computador;
  texto +=
      ". Cada terminal precisa de um número próprio (PDV.ini [Geral] NumPDV): feche o outro terminal ou altere o "
      "número deste.";
  return texto;
}

std::string TextoNumeroNovoEmUso(const std::string& pdvNovo, const std::string& pdvAtual,
                                 const OcupanteTerminal& ocupante) {
  std::string texto = "Erro PDV 20131 - Configuração - O PDV " + pdvNovo + " já está em uso";
  if (!ocupante.computador.empty()) texto += " no computador " + ocupante.computador;
  texto += ". Este terminal continua como PDV " + pdvAtual +
           " até ser fechado; com o outro terminal aberto, o número gravado no PDV.ini será recusado na próxima "
           "inicialização.";
  return texto;
}

}  // namespace morvela::sale
