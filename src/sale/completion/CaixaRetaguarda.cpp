#include "sale/completion/CaixaRetaguarda.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/db/DatabaseError.h"
#include "platform/db/Generators.h"
#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::sale::completion {

namespace {

struct Pendente {
  std::int32_t codigo = 0;
  std::int32_t pedido = 0;
  Currency valor;
  db::Date data;
  std::string operador;
  bool saida = false;                    // TIPO 'S': the cash a card withdrawal handed out
  std::optional<std::int64_t> chave;     // CODCAIXA_VOXA: the back-office key once drawn
  std::optional<std::int32_t> terminal;  // CODCAIXA_PDV: the terminal the movement was made at
};

std::vector<Pendente> Pendentes(db::Database& terminal) {
  db::Query q(terminal);
  q.SQL.Add("SELECT CODIGO, COD_PEDIDO, VALOR, DATA_MOV, COD_OPERADOR, CODCAIXA_VOXA, TIPO, CODCAIXA_PDV FROM CAIXA");
  q.SQL.Add("WHERE CX_ENVIADO = 1 AND TIPO <> 'E' ORDER BY CODIGO");
  q.Open();
  std::vector<Pendente> v;
  for (; !q.Eof(); q.Next()) {
    Pendente p;
    p.codigo = q.FieldByName("CODIGO").AsInteger();
    p.pedido = q.FieldByName("COD_PEDIDO").IsNull() ? 0 : q.FieldByName("COD_PEDIDO").AsInteger();
    p.valor = q.FieldByName("VALOR").AsCurrency();
    p.data = q.FieldByName("DATA_MOV").AsDate();
    p.operador = q.FieldByName("COD_OPERADOR").AsString();
    p.saida = !q.FieldByName("TIPO").IsNull() && q.FieldByName("TIPO").AsString().rfind('S', 0) == 0;
    if (!q.FieldByName("CODCAIXA_VOXA").IsNull()) p.chave = q.FieldByName("CODCAIXA_VOXA").AsInteger();
    if (!q.FieldByName("CODCAIXA_PDV").IsNull()) p.terminal = q.FieldByName("CODCAIXA_PDV").AsInteger();
    v.push_back(std::move(p));
  }
  return v;
}

// The key the row will have in the back office, kept on the terminal before anything is sent. None
// when another terminal keyed the row first: that terminal pushes it, and a push of this one would
// put it in the back office a second time under a key of its own. None either when the row's sale was
// cancelled since it was read (TIPO 'E'): the cancellation's sweep owns it, and nothing of it goes.
std::optional<std::int64_t> Chave(db::Database& terminal, db::Database& retaguarda, Pendente& p) {
  if (p.chave) return p.chave;
  const std::int64_t chave = db::GenId(retaguarda, "GEN_DEBITOSDIVERSOS", 1);
  const bool nossa = db::RunInUnitOfWork(terminal, [&] {
    db::Query q(terminal);
    q.SQL.Add("UPDATE CAIXA SET CODCAIXA_VOXA = :PCHAVE WHERE CODIGO = :PCOD AND CODCAIXA_VOXA IS NULL");
    q.SQL.Add("  AND TIPO <> 'E'");
    q.ParamByName("PCHAVE").AsInt64(chave);
    q.ParamByName("PCOD").AsInteger(p.codigo);
    db::ExecSQLAguardandoBloqueio(q);
    return q.RowsAffected() == 1;
  });
  if (!nossa) return std::nullopt;
  p.chave = chave;
  return chave;
}

// NUM_PDV: the number of the terminal the movement was made at, written as this terminal writes its own ("001"). A
// terminal sharing its database with others pushes their pending rows too, and they stay theirs.
std::string NumeroDoTerminal(const Pendente& p, const EnvioCaixa& e) {
  if (!p.terminal || *p.terminal < 0) return e.numPdv;
  std::string n = std::to_string(*p.terminal);
  if (n.size() < e.numPdv.size()) n.insert(0, e.numPdv.size() - n.size(), '0');
  return n;
}

void InsereNaRetaguarda(db::Database& retaguarda, const Pendente& p, std::int64_t chave, const EnvioCaixa& e) {
  try {
    db::RunInUnitOfWork(retaguarda, [&] {
      db::Query existe(retaguarda);
      existe.SQL.Add("SELECT COUNT(*) AS N FROM DEBITOSCAIXA WHERE DCX_CODIGO = :PCHAVE");
      existe.ParamByName("PCHAVE").AsInt64(chave);
      existe.Open();
      if (existe.FieldByName("N").AsInteger() > 0) return;  // sent before: the mark was what failed
      db::Query q(retaguarda);
      q.SQL.Add("INSERT INTO DEBITOSCAIXA (DCX_CODIGO, DCX_DESCRICAO, DCX_VALOR, DCX_DATA, DCX_HORA, DCX_TIPO,");
      q.SQL.Add("  ID_VENDAPDV, NUM_PDV, DCX_OPERADOR)");
      q.SQL.Add("VALUES (:PCHAVE, :PDESC, :PVALOR, :PDATA, :PHORA, :PTIPO, :PPEDIDO, :PPDV, :POPERADOR)");
      q.ParamByName("PCHAVE").AsInt64(chave);
      q.ParamByName("PDESC").AsString(("Ref.Nfce/Pedido Num: " + std::to_string(p.pedido)).substr(0, 35));
      // Every movement is a credit row of the back office; the cash a withdrawal handed out is one of
      // minus its amount, so the order's rows there add up to what the sale took.
      q.ParamByName("PVALOR").AsCurrency(p.saida ? Currency() - p.valor : p.valor);
      q.ParamByName("PDATA").AsDate(p.data);
      q.ParamByName("PHORA").AsTime(e.hora);
      q.ParamByName("PTIPO").AsString("C");  // every movement reaches the back office as a credit row
      q.ParamByName("PPEDIDO").AsInteger(p.pedido);
      q.ParamByName("PPDV").AsString(NumeroDoTerminal(p, e));
      q.ParamByName("POPERADOR").AsString(p.operador);
      db::ExecSQLAguardandoBloqueio(q);
    });
  } catch (const db::DatabaseError& ex) {
    // Another terminal pushed the row under the same key at the same moment: it is there once.
    if (!ex.IsUniqueViolation()) throw;
  }
}

// The row marked sent in the unit of work the caller holds open until the back office has the row: the mark's lock
// keeps a cancellation (which rewrites the sale's cash rows) waiting until the row is in the back office and marked,
// so its sweep always comes after, and a push killed before its commit leaves the row pending under its key. False
// when the row's sale was cancelled since it was keyed (TIPO 'E': the cancellation's sweep owns it, nothing of it
// goes) or another terminal has sent it meanwhile.
bool TomaParaEnvio(db::Database& terminal, const Pendente& p) {
  db::Query q(terminal);
  q.SQL.Add("UPDATE CAIXA SET CX_ENVIADO = 0 WHERE CODIGO = :PCOD AND CX_ENVIADO = 1 AND TIPO <> 'E'");
  q.ParamByName("PCOD").AsInteger(p.codigo);
  // The other terminal that pushes the same row at the same moment, or a cancellation of its sale, may hold it.
  db::ExecSQLAguardandoBloqueio(q);
  return q.RowsAffected() == 1;
}

void Relata(const EnvioCaixa& e, const std::string& texto) {
  if (e.falha) e.falha(texto);
}

bool ConexaoPerdidaNoEnvio(const std::exception& ex) {
  const auto* d = dynamic_cast<const db::DatabaseError*>(&ex);
  return d && d->IsConnectionLost();
}

}  // namespace

ResultadoEnvioCaixa Atualiza_CaixaVOXA(db::Database& terminal, db::Database& retaguarda, const EnvioCaixa& envio) {
  ResultadoEnvioCaixa r;
  const std::string falha1494 =
      "Erro 1494 - Falha no Insert Tabela Debitos VOXA - Forma de Pagamento API - Falha 1494: ";
  const std::string falha1511 = "Erro 1511 - Falha no Update Tabela Caixa - Forma de Pagamento API - Falha 1511: ";
  // A lost connection (of either database) is no failure of a row: every row after it would meet it again. The push
  // ends there with one line in the log, what is left stays pending for the next push, and the reconnection is the
  // sale screen's notice's, at the next action that meets it.
  auto perdida = [&](const std::string& texto, std::size_t restantes) {
    r.pendentes += static_cast<int>(restantes);
    r.conexaoPerdida = true;
    if (envio.log) envio.log(texto);
  };
  std::vector<Pendente> pendentes;
  try {
    pendentes = Pendentes(terminal);
  } catch (const std::exception& ex) {
    if (ConexaoPerdidaNoEnvio(ex)) {
      perdida(falha1494 + ex.what(), 0);
      return r;
    }
    Relata(envio, falha1494 + ex.what());
    return r;
  }
  const auto passo = [&](const char* nome) {
    if (envio.aoPassar) envio.aoPassar(nome);
  };
  for (std::size_t i = 0; i < pendentes.size(); ++i) {
    Pendente& p = pendentes[i];
    const std::string* falha = &falha1494;
    try {
      const std::optional<std::int64_t> chave = Chave(terminal, retaguarda, p);
      if (!chave) continue;  // another terminal is pushing it, or its sale was cancelled
      passo("chave");
      db::UnitOfWork marca(terminal);
      falha = &falha1511;  // the mark, taken first and committed last
      if (!TomaParaEnvio(terminal, p)) {
        marca.Commit();  // nothing written: cancelled, or sent by another terminal
        continue;
      }
      falha = &falha1494;
      InsereNaRetaguarda(retaguarda, p, *chave, envio);
      passo("retaguarda");
      falha = &falha1511;
      marca.Commit();
      ++r.enviados;
    } catch (const std::exception& ex) {
      if (ConexaoPerdidaNoEnvio(ex)) {
        perdida(*falha + ex.what(), pendentes.size() - i);
        return r;
      }
      // Not marked sent: the row stays pending, and the next push inserts it, or finds it there, under its key.
      Relata(envio, *falha + ex.what());
      ++r.pendentes;
    }
  }
  return r;
}

}  // namespace morvela::sale::completion
