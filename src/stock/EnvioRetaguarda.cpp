// The push of the sold quantities into the back office's branch balance.

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "shell/util/log/DailyLog.h"
#include "stock/Estoque.h"

namespace morvela::stock {

namespace {

using db::DatabaseError;
using db::Query;

struct Movimento {
  std::int32_t indice;
  std::int32_t produto;
  double quantidade;
  std::string chave;
};

// A failure of one step of the push: what the operator reads and the log line.
struct FalhaEnvio {
  std::string mensagem;
  std::string log;
};

std::vector<Movimento> Pendentes(db::Database& terminal) {
  std::vector<Movimento> pendentes;
  Query q(terminal);
  q.SQL.Add("SELECT INDICE, COD_PROD, QTD, CHAVE_ENVIO FROM QTD_VENDIDA WHERE QTD_ENVIADO = 1 ORDER BY INDICE");
  for (q.Open(); !q.Eof(); q.Next())
    pendentes.push_back({q.FieldByName("INDICE").AsInteger(), q.FieldByName("COD_PROD").AsInteger(),
                         q.FieldByName("QTD").IsNull() ? 0.0 : q.FieldByName("QTD").AsDouble(),
                         q.FieldByName("CHAVE_ENVIO").AsString()});
  return pendentes;
}

// The movement held for this push (its row locked until the terminal's commit), while it is still pending. False
// when another terminal sharing this database holds it (it is pushing it now) or has marked it sent since this
// push read the queue: applied again, it would lower the back office's balance twice, its key already gone.
bool TomaMovimento(db::Database& terminal, const Movimento& m) {
  Query q(terminal);
  q.SQL.Add("SELECT INDICE FROM QTD_VENDIDA WHERE INDICE = :PIND AND QTD_ENVIADO = 1 WITH LOCK");
  q.ParamByName("PIND").AsInteger(m.indice);
  try {
    q.Open();
  } catch (const DatabaseError& e) {
    if (e.IsLockConflict()) return false;
    throw;
  }
  return !q.Eof();
}

double SaldoRetaguarda(db::Database& retaguarda, std::int32_t produto, const DestinoSaldo& d) {
  Query q(retaguarda);
  q.SQL.Add("SELECT SLD_SALDOFIS FROM SALDO_FILIAL");
  q.SQL.Add("WHERE PRO_CODIGO = :PCOD AND FIL_CODIGO = :PFIL AND TAM_CODIGO = :PTAM");
  q.ParamByName("PCOD").AsInteger(produto);
  q.ParamByName("PFIL").AsInteger(d.filial);
  q.ParamByName("PTAM").AsInteger(d.tamanho);
  q.Open();
  return q.Eof() || q.FieldByName("SLD_SALDOFIS").IsNull() ? 0.0 : q.FieldByName("SLD_SALDOFIS").AsDouble();
}

// Applies the movement to this branch's and size's balance with its key, in one back-office
// commit, and gives the balance after it. A key already there means an earlier push applied it.
double AplicaNaRetaguarda(db::Database& retaguarda, const Movimento& m, const DestinoSaldo& d) {
  db::UnitOfWork trabalho(retaguarda);
  Query chave(retaguarda);
  chave.SQL.Add("INSERT INTO PDV_ENVIOS_SALDO (CHAVE_ENVIO, PRO_CODIGO, QTD, FIL_CODIGO, TAM_CODIGO, DATAHORA)");
  chave.SQL.Add("VALUES (:PCHAVE, :PCOD, :PQTD, :PFIL, :PTAM, CURRENT_TIMESTAMP)");
  chave.ParamByName("PCHAVE").AsString(m.chave);
  chave.ParamByName("PCOD").AsInteger(m.produto);
  chave.ParamByName("PQTD").AsDouble(m.quantidade);
  chave.ParamByName("PFIL").AsInteger(d.filial);
  chave.ParamByName("PTAM").AsInteger(d.tamanho);
  try {
    db::ExecSQLAguardandoBloqueio(chave);
  } catch (const DatabaseError& e) {
    if (!e.IsUniqueViolation())
      throw FalhaEnvio{"Erro PDV 20401 - Ocorreu um erro ao registrar o envio na Retaguarda!" + e.Message(),
                       "Erro PDV 20401 - Procedure AtualizaSaldo_VOXA - registrar envio " + e.Message()};
    return SaldoRetaguarda(retaguarda, m.produto, d);
  }

  Query baixa(retaguarda);
  baixa.SQL.Add("UPDATE SALDO_FILIAL SET SLD_SALDOFIS = COALESCE(SLD_SALDOFIS, 0) - :PQTD");
  baixa.SQL.Add("WHERE PRO_CODIGO = :PCOD AND FIL_CODIGO = :PFIL AND TAM_CODIGO = :PTAM");
  baixa.SQL.Add("RETURNING SLD_SALDOFIS");
  baixa.ParamByName("PQTD").AsDouble(m.quantidade);
  baixa.ParamByName("PCOD").AsInteger(m.produto);
  baixa.ParamByName("PFIL").AsInteger(d.filial);
  baixa.ParamByName("PTAM").AsInteger(d.tamanho);
  double saldo = 0;
  for (int tentativa = 0;; ++tentativa) {
    try {
      db::ExecSQLAguardandoBloqueio(baixa);
    } catch (const DatabaseError& e) {
      if (e.IsConnectionLost()) throw;
      throw FalhaEnvio{"Ocorreu um erro ao fazer update tabela SALDO_FILIAL!" + e.Message(),
                       "Procedure AtualizaSaldo_VOXA 10127" + e.Message()};
    }
    if (baixa.RowsAffected() > 0) {
      saldo = baixa.FieldByName("SLD_SALDOFIS").AsDouble();
      break;
    }
    // No balance row for this branch and size yet: it starts at minus the quantity sold.
    Query novo(retaguarda);
    novo.SQL.Add("INSERT INTO SALDO_FILIAL (PRO_CODIGO, SLD_SALDOFIS, FIL_CODIGO, TAM_CODIGO)");
    novo.SQL.Add("VALUES (:PRO_CODIGO, -CAST(:SLD_SALDOFIS AS DOUBLE PRECISION), :FIL_CODIGO, :TAM_CODIGO)");
    novo.SQL.Add("RETURNING SLD_SALDOFIS");
    novo.ParamByName("PRO_CODIGO").AsInteger(m.produto);
    novo.ParamByName("SLD_SALDOFIS").AsDouble(m.quantidade);
    novo.ParamByName("FIL_CODIGO").AsInteger(d.filial);
    novo.ParamByName("TAM_CODIGO").AsInteger(d.tamanho);
    try {
      db::ExecSQLAguardandoBloqueio(novo);
      saldo = novo.FieldByName("SLD_SALDOFIS").AsDouble();
      break;
    } catch (const DatabaseError& e) {
      if (e.IsConnectionLost()) throw;
      // Another terminal created the row meanwhile: lower it instead.
      if (!e.IsUniqueViolation() || tentativa > 0)
        throw FalhaEnvio{"Ocorreu um erro ao fazer Insert tabela SALDO_FILIAL!" + e.Message(),
                         "Procedure AtualizaSaldo_VOXA 10150" + e.Message()};
    }
  }
  trabalho.Commit();
  return saldo;
}

// Marks the movement sent and gives the terminal the back office's balance, less what is still
// waiting to reach it, in one terminal commit.
void MarcaEnviado(db::Database& terminal, const Movimento& m, double saldoRetaguarda) {
  db::UnitOfWork trabalho(terminal);
  try {
    Query marca(terminal);
    marca.SQL.Add("UPDATE QTD_VENDIDA SET QTD_ENVIADO = 0 WHERE INDICE = :PIND");
    marca.ParamByName("PIND").AsInteger(m.indice);
    db::ExecSQLAguardandoBloqueio(marca);
  } catch (const DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    throw FalhaEnvio{"Ocorreu um erro ao fazer Update tabela QTD_VENDIDA!" + e.Message(),
                     "Procedure AtualizaSaldo_VOXA 10168" + e.Message()};
  }
  try {
    Query saldo(terminal);
    saldo.SQL.Add("UPDATE PRODUTOS SET SALDO = :PSALDO - COALESCE((SELECT SUM(QTD) FROM QTD_VENDIDA");
    saldo.SQL.Add("  WHERE COD_PROD = :PCODIGO AND QTD_ENVIADO = 1), 0)");
    saldo.SQL.Add("WHERE CODIGO = :PCODIGO");
    saldo.ParamByName("PSALDO").AsDouble(saldoRetaguarda);
    saldo.ParamByName("PCODIGO").AsInteger(m.produto);
    db::ExecSQLAguardandoBloqueio(saldo);
  } catch (const DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    throw FalhaEnvio{"Ocorreu um erro ao fazer Update tabela Produtos!" + e.Message(),
                     "Procedure AtualizaSaldo_VOXA 10188" + e.Message()};
  }
  trabalho.Commit();
}

// The back office has taken the movement and the terminal has marked it sent: its key is no longer
// needed to keep it from being applied twice, and goes. A failure leaves the key for the age sweep.
void EsqueceEnvio(db::Database& retaguarda, const Movimento& m) {
  try {
    db::UnitOfWork trabalho(retaguarda);
    Query apaga(retaguarda);
    apaga.SQL.Add("DELETE FROM PDV_ENVIOS_SALDO WHERE CHAVE_ENVIO = :PCHAVE");
    apaga.ParamByName("PCHAVE").AsString(m.chave);
    db::ExecSQLAguardandoBloqueio(apaga);
    trabalho.Commit();
  } catch (const DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    shell::GeraLog("Erro PDV 20404 - Procedure AtualizaSaldo_VOXA - chave do envio não apagada na Retaguarda " +
                   e.Message());
  }
}

// A lost connection met by the push: true when it is the back office's, which is then dropped (the terminal shows it
// offline, as when it is not connected, and the queue waits for a later push); false when the back office still
// answers, so the connection lost is the terminal's, for the caller.
bool RetaguardaPerdida(db::Database& retaguarda, const DatabaseError& e) {
  try {
    Query sonda(retaguarda);
    sonda.SQL.Add("SELECT 1 AS VIVO FROM RDB$DATABASE");
    sonda.Open();
    return false;
  } catch (const DatabaseError&) {
    retaguarda.ForgetLostConnection();
    shell::GeraLog("Erro PDV 20402 - Procedure AtualizaSaldo_VOXA - conexão com a Retaguarda perdida " + e.Message());
    return true;
  }
}

int ContaPendentes(db::Database& terminal) {
  Query q(terminal);
  q.SQL.Add("SELECT COUNT(*) AS QTD FROM QTD_VENDIDA WHERE QTD_ENVIADO = 1");
  q.Open();
  return q.FieldByName("QTD").AsInteger();
}

void LimpaEnviados(db::Database& terminal, const RelatoFalha& relato) {
  try {
    Query conta(terminal);
    conta.SQL.Add("SELECT COUNT(*) AS QTD FROM QTD_VENDIDA WHERE QTD_ENVIADO = 0");
    conta.Open();
    if (conta.FieldByName("QTD").AsInteger() <= kMaximoEnviadosGuardados) return;
  } catch (const DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    Relata(relato, "Ocorreu um erro ao fazer Select tabela QTD_VENDIDA!" + e.Message(),
           "Procedure AtualizaSaldo_VOXA 10209" + e.Message());
    return;
  }
  try {
    db::UnitOfWork trabalho(terminal);
    Query apaga(terminal);
    apaga.SQL.Add("DELETE FROM QTD_VENDIDA WHERE QTD_ENVIADO = 0");
    db::ExecSQLAguardandoBloqueio(apaga);
    trabalho.Commit();
  } catch (const DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    Relata(relato, "Ocorreu um erro ao fazer Delete tabela QTD_VENDIDA!" + e.Message(),
           "Procedure AtualizaSaldo_VOXA 10226" + e.Message());
  }
}

}  // namespace

void GaranteTabelaEnvios(db::Database& retaguarda) {
  auto existe = [&] {
    Query q(retaguarda);
    q.SQL.Add("SELECT 1 AS EXISTE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'PDV_ENVIOS_SALDO'");
    q.Open();
    return !q.Eof();
  };
  if (existe()) return;
  try {
    retaguarda.ExecuteImmediate(
        "CREATE TABLE PDV_ENVIOS_SALDO (CHAVE_ENVIO CHAR(36) NOT NULL PRIMARY KEY, PRO_CODIGO INTEGER, "
        "QTD DOUBLE PRECISION, FIL_CODIGO INTEGER, TAM_CODIGO INTEGER, DATAHORA TIMESTAMP)");
    // A hard commit: a table created under a retained transaction stays hidden from the other
    // connections until this one ends its transaction, and their own create fails meanwhile.
    retaguarda.Commit();
  } catch (const DatabaseError&) {
    retaguarda.Rollback();
    // Another terminal is creating it at the same time: wait for its commit.
    using Clock = std::chrono::steady_clock;
    const auto fim = Clock::now() + db::kEsperaBloqueioPadrao;
    std::chrono::milliseconds pausa{2};
    while (!existe()) {
      if (Clock::now() + pausa > fim) throw;
      std::this_thread::sleep_for(pausa);
      pausa = std::min(pausa * 2, std::chrono::milliseconds{100});
    }
  }
}

void PodaEnviosAntigos(db::Database& retaguarda) {
  db::UnitOfWork trabalho(retaguarda);
  Query apaga(retaguarda);
  apaga.SQL.Add(
      "DELETE FROM PDV_ENVIOS_SALDO WHERE DATAHORA < DATEADD(DAY, -CAST(:PDIAS AS INTEGER), CURRENT_TIMESTAMP)");
  apaga.ParamByName("PDIAS").AsInteger(kDiasChavesEnvio);
  db::ExecSQLAguardandoBloqueio(apaga);
  trabalho.Commit();
}

ResultadoEnvio AtualizaSaldo_VOXA(db::Database& terminal, db::Database& retaguarda, const DestinoSaldo& destino,
                                  const RelatoFalha& relato) {
  ResultadoEnvio r;
  r.conectado = retaguarda.Connected();
  if (r.conectado) {
    std::vector<Movimento> pendentes;
    try {
      GaranteTabelaEnvios(retaguarda);
      // The terminal's connection lost here goes on to the caller, whose notice reconnects it.
      pendentes = Pendentes(terminal);
    } catch (const DatabaseError& e) {
      if (e.IsConnectionLost()) {
        if (!RetaguardaPerdida(retaguarda, e)) throw;
        r.conectado = false;
      } else {
        Relata(relato, "Ocorreu um erro ao fazer Select tabela QTD_VENDIDA!" + e.Message(),
               "Procedure AtualizaSaldo_VOXA 10084" + e.Message());
      }
    }
    for (const Movimento& m : pendentes) {
      try {
        // Held from before the back office takes it until it is marked sent (MarcaEnviado joins this unit).
        db::UnitOfWork envio(terminal);
        if (!TomaMovimento(terminal, m)) continue;
        const double saldo = AplicaNaRetaguarda(retaguarda, m, destino);
        MarcaEnviado(terminal, m, saldo);
        envio.Commit();
        ++r.enviados;
        EsqueceEnvio(retaguarda, m);
      } catch (const FalhaEnvio& f) {
        Relata(relato, f.mensagem, f.log);
        break;  // the rest stays pending for the next push
      } catch (const DatabaseError& e) {
        if (!e.IsConnectionLost()) {
          Relata(relato, "Ocorreu um erro ao fazer Select tabela SALDO_FILIAL!" + e.Message(),
                 "Procedure AtualizaSaldo_VOXA 10115" + e.Message());
          break;
        }
        if (!RetaguardaPerdida(retaguarda, e)) throw;
        r.conectado = false;
        break;
      }
    }
  }
  LimpaEnviados(terminal, relato);
  r.pendentes = ContaPendentes(terminal);
  return r;
}

}  // namespace morvela::stock
