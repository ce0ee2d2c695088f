#include "backoffice/CargaTabelas.h"
#include "backoffice/LeituraParalela.h"
#include "platform/db/LeituraCampos.h"
#include "platform/types/Clock.h"

#include <ctime>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <variant>

#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Currency.h"
#include "platform/types/TextEncoding.h"
#include "shell/util/funx/Funx.h"

namespace morvela::backoffice {

namespace {

using db::DatabaseError;
using db::Query;

std::string Aparado(std::string s) {
  const auto ini = s.find_first_not_of(" \t");
  if (ini == std::string::npos) return {};
  const auto fim = s.find_last_not_of(" \t");
  return s.substr(ini, fim - ini + 1);
}

void TextoOuNulo(Query& ins, const char* param, const std::string& valor) {
  if (valor.empty())
    ins.ParamByName(param).Clear();
  else
    ins.ParamByName(param).AsString(valor);
}

void InteiroOuNulo(Query& ins, const char* param, const Query& origem, const char* campo) {
  const auto f = origem.FieldByName(campo);
  if (f.IsNull() || Aparado(f.AsString()).empty())
    ins.ParamByName(param).Clear();
  else
    ins.ParamByName(param).AsInteger(f.AsInteger());
}

// A fiscal code as text, with its leading zeros: a code of digits shorter than its width is
// filled on the left ("1" is CST "01"); empty gives null.
std::string CodigoFiscal(const std::string& valor, std::size_t largura) {
  std::string c = Aparado(valor);
  if (!c.empty() && c.size() < largura && funx::SomenteNumeros(c) == c) c = std::string(largura - c.size(), '0') + c;
  return c;
}

std::string SemAspas(std::string s) {
  std::erase(s, '"');
  return s;
}

std::string Primeiros(const std::string& s, std::size_t n) { return std::string(text::Utf8Left(s, n)); }

// One stage: where it reads, where it stages, which columns it brings into which table.
struct Etapa {
  std::string nome;
  std::string rotulo;
  std::string textoLinha;
  std::string textoFalha;
  std::string sqlContagem;
  std::vector<std::string> sqlOrigem;
  std::function<void(Query&)> parametrosOrigem;  // may be empty
  std::string campoChave;                        // source column named in the row messages
  std::string tabela;                            // the terminal's table
  std::string carga;                             // its staging table
  std::string chave;                             // key column of both
  std::vector<std::string> colunas;              // the columns loaded (the key first)
  // Fills the staging insert from the current source row; false skips the row.
  std::function<bool(const Query& origem, Query& insere)> preenche;
  // Columns whose stored value is not the staged one: per column, what goes into the table (an
  // expression over the staged row, whose columns are named with the prefix given: "S." for the staging
  // table's row, ":" for the insert's parameters) and how the stored value reads back as a staged one (an
  // expression over the table's row, named like the column).
  struct Ajuste {
    std::string coluna;
    std::function<std::string(const std::string& linha)> gravado;
    std::string lido;
  };
  std::vector<Ajuste> ajustes;
};

const Etapa::Ajuste* AjusteDe(const Etapa& e, const std::string& coluna) {
  for (const auto& a : e.ajustes)
    if (a.coluna == coluna) return &a;
  return nullptr;
}

std::string Junta(const std::vector<std::string>& partes, const std::string& antes, const std::string& sep) {
  std::string s;
  for (const auto& p : partes) {
    if (!s.empty()) s += sep;
    s += antes + p;
  }
  return s;
}

// What goes into each column of the table for a staged row whose columns are named with the prefix `linha`.
std::vector<std::string> ValoresGravados(const Etapa& e, const std::string& linha) {
  std::vector<std::string> valores;
  for (const auto& c : e.colunas) {
    const Etapa::Ajuste* a = AjusteDe(e, c);
    valores.push_back(a ? "(" + a->gravado(linha) + ")" : linha + c);
  }
  return valores;
}

void Executa(db::Database& banco, const std::string& sql) {
  Query q(banco);
  q.SQL.Add(sql);
  db::ExecSQLAguardandoBloqueio(q);
}

// The terminal's table becomes the loaded catalogue (still inside the stage's unit of work): the rows the
// source no longer has go, then the staged rows (new or changed) go in.
void Troca(db::Database& terminal, const Etapa& e, const std::vector<std::int64_t>& ausentes) {
  if (!ausentes.empty()) {
    Query apaga(terminal);
    apaga.SQL.Add("DELETE FROM " + e.tabela + " WHERE " + e.chave + " = :CHAVE");
    apaga.Prepare();
    for (const std::int64_t chave : ausentes) {
      apaga.ParamByName("CHAVE").AsInt64(chave);
      db::ExecSQLAguardandoBloqueio(apaga);
    }
  }
  const std::vector<std::string> valores = ValoresGravados(e, "S.");
  std::vector<std::string> atribuicoes, diferencas;
  for (std::size_t i = 0; i < e.colunas.size(); ++i) {
    if (e.colunas[i] == e.chave) continue;
    atribuicoes.push_back(e.colunas[i] + " = " + valores[i]);
    diferencas.push_back("T." + e.colunas[i] + " IS DISTINCT FROM " + valores[i]);
  }
  Executa(terminal, "MERGE INTO " + e.tabela + " T USING " + e.carga + " S ON T." + e.chave + " = S." + e.chave +
                        " WHEN MATCHED AND (" + Junta(diferencas, "", " OR ") + ") THEN UPDATE SET " +
                        Junta(atribuicoes, "", ", ") + " WHEN NOT MATCHED THEN INSERT (" + Junta(e.colunas, "", ", ") +
                        ") VALUES (" + Junta(valores, "", ", ") + ")");
  Executa(terminal, "DELETE FROM " + e.carga);
}

// True when storing the parameter's value would leave the column's current value as it is. Kinds that are
// not compared here read as changed: the row is then written again, which is always right.
bool MesmoValor(const db::Param& p, const db::Field& f) {
  return std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return f.IsNull();
        } else if constexpr (std::is_same_v<T, std::string>) {
          return !f.IsNull() && f.AsString() == v;
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return !f.IsNull() && f.AsInt64() == v && f.AsCurrency().Scaled() % Currency::FromUnits(1).Scaled() == 0;
        } else if constexpr (std::is_same_v<T, Currency>) {
          return !f.IsNull() && f.AsCurrency() == v;
        } else if constexpr (std::is_same_v<T, double>) {
          return !f.IsNull() && f.AsDouble() == v;
        } else {
          return false;
        }
      },
      p.GetValue());
}

// The terminal's current rows of a stage, read in key order beside the source (which comes in the same
// order), so each source row is compared with the row it would replace and only new or changed rows are
// staged and written. A reload of an unchanged catalogue then writes nothing.
class LinhasAtuais {
 public:
  LinhasAtuais(db::Database& terminal, const Etapa& e, Query& insere) : atual_(terminal) {
    std::vector<std::string> lidas;
    for (const auto& c : e.colunas) {
      const Etapa::Ajuste* a = AjusteDe(e, c);
      lidas.push_back(a ? "(" + a->lido + ") AS " + c : c);
    }
    atual_.SQL.Add("SELECT " + Junta(lidas, "", ", ") + " FROM " + e.tabela + " ORDER BY " + e.chave);
    atual_.OpenCursor();
    for (const auto& c : e.colunas) {
      pares_.emplace_back(&insere.ParamByName(c), atual_.FieldByName(c));
      if (c == e.chave) chave_ = pares_.size() - 1;
    }
  }

  // Whether the staged values in the insert equal the terminal's row of the same key. Rows of lower keys
  // that the source passed over are gathered as absent.
  bool Inalterada(std::int64_t chave) {
    while (!atual_.Eof() && Chave() < chave) {
      ausentes_.push_back(Chave());
      atual_.FetchNext();
    }
    if (atual_.Eof() || Chave() != chave) return false;
    bool igual = true;
    for (const auto& [param, campo] : pares_)
      if (!MesmoValor(*param, campo)) {
        igual = false;
        break;
      }
    atual_.FetchNext();
    return igual;
  }

  // A row that could not be staged leaves the catalogue, as one the source did not bring.
  void Ausente(std::int64_t chave) { ausentes_.push_back(chave); }

  // The rows of the terminal that the source did not bring (call after the last source row).
  const std::vector<std::int64_t>& Ausentes() {
    for (; !atual_.Eof(); atual_.FetchNext()) ausentes_.push_back(Chave());
    return ausentes_;
  }

 private:
  std::int64_t Chave() const { return pares_[chave_].second.AsInt64(); }

  Query atual_;
  std::vector<std::pair<db::Param*, db::Field>> pares_;
  std::size_t chave_ = 0;
  std::vector<std::int64_t> ausentes_;
};

// The insert of a staging table: one parameter per column, of the column's name.
std::string InsercaoNaCarga(const Etapa& e) {
  return "INSERT INTO " + e.carga + " (" + Junta(e.colunas, "", ",") + ") VALUES (" + Junta(e.colunas, ":", ",") + ")";
}

// Reads the stage's source rows on a thread of its own, over the back office's connection, each filled by the
// stage into parameters of the insert's names; this thread takes them in order into `insere` and `grava`
// writes each row that was not skipped, while the next rows are read.
template <typename Grava>
void PercorreOrigem(const Etapa& e, db::Database& retaguarda, Query& insere, std::int64_t total,
                    AcompanhamentoCarga& acompanhamento, ResultadoEtapa& r, Grava grava) {
  std::vector<db::Param*> destino;
  for (const auto& c : e.colunas) destino.push_back(&insere.ParamByName(c));
  std::int64_t ignorados = 0;
  LeituraParalela leitura([&](const LeituraParalela::Entrega& entrega) {
    Query origem(retaguarda);
    for (const auto& linha : e.sqlOrigem) origem.SQL.Add(linha);
    if (e.parametrosOrigem) e.parametrosOrigem(origem);
    // Only its parameters are used: the stage fills them as it would the insert's.
    Query valores(retaguarda);
    valores.SQL.Add(InsercaoNaCarga(e));
    std::vector<const db::Param*> lidos;
    for (const auto& c : e.colunas) lidos.push_back(&valores.ParamByName(c));
    for (origem.OpenCursor(); !origem.Eof(); origem.FetchNext()) {
      if (!e.preenche(origem, valores)) {
        ++ignorados;  // blocked or inactive: not counted, the gauge stays
        continue;
      }
      LinhaLida linha;
      linha.valores.reserve(lidos.size());
      for (const db::Param* p : lidos) linha.valores.push_back(p->GetValue());
      linha.chave = db::Texto(origem, e.campoChave.c_str());
      if (!entrega(std::move(linha))) return;
    }
  });
  std::int64_t feitas = 0;
  LinhaLida linha;
  while (leitura.Proxima(linha)) {
    for (std::size_t i = 0; i < destino.size(); ++i) Atribui(*destino[i], linha.valores[i]);
    acompanhamento.Linha(++feitas, total);
    grava(linha.chave);
  }
  r.ignorados += ignorados;  // the reading has ended
}

std::string TextoLinhaRecusada(const Etapa& e, const std::string& chave, const DatabaseError& x) {
  return e.textoLinha + chave + "\r\n" + x.Message() + "\r";
}

// The source rows are staged beside the terminal's current rows, then the table is brought to them.
void CarregaPelaCopia(const Etapa& e, db::Database& terminal, db::Database& retaguarda, std::int64_t total,
                      AcompanhamentoCarga& acompanhamento, ResultadoEtapa& r) {
  Executa(terminal, "DELETE FROM " + e.carga);
  Query insere(terminal);
  insere.SQL.Add(InsercaoNaCarga(e));
  insere.Prepare();
  LinhasAtuais atuais(terminal, e, insere);
  const db::Param& chave = insere.ParamByName(e.chave);
  PercorreOrigem(e, retaguarda, insere, total, acompanhamento, r, [&](const std::string& chaveOrigem) {
    const auto* codigo = std::get_if<std::int64_t>(&chave.GetValue());
    if (codigo && atuais.Inalterada(*codigo)) {
      ++r.carregados;
      return;
    }
    try {
      insere.ExecSQL();
      ++r.carregados;
    } catch (const DatabaseError& x) {
      if (x.IsConnectionLost()) throw;
      r.errosLinha.push_back(TextoLinhaRecusada(e, chaveOrigem, x));
      if (codigo) atuais.Ausente(*codigo);
    }
  });
  Troca(terminal, e, atuais.Ausentes());
}

std::int64_t LinhasDaTabela(db::Database& terminal, const std::string& tabela) {
  Query q(terminal);
  q.SQL.Add("SELECT COUNT(*) AS QTD FROM " + tabela);
  q.Open();
  return q.FieldByName("QTD").AsInt64();
}

bool TabelaVazia(db::Database& terminal, const std::string& tabela) {
  Query q(terminal);
  q.SQL.Add("SELECT FIRST 1 1 AS EXISTE FROM " + tabela);
  q.Open();
  return q.Eof();
}

// Another transaction put rows in the table the load found empty.
struct TabelaOcupada {};

// A first load (the table was empty): each source row goes straight into the table with what the staging
// and the merge would have written; a row the table refuses is listed as the staging table would list it
// (both have the same columns). The table must end with exactly the rows written here: when another
// terminal's rows come in between (a key already taken, a row another transaction holds, more rows than
// were written), the rows written go, the gauge starts again and false says to load through the staging
// table instead.
bool CarregaNaTabelaVazia(const Etapa& e, db::Database& terminal, db::Database& retaguarda, std::int64_t total,
                          AcompanhamentoCarga& acompanhamento, ResultadoEtapa& r) {
  db::Savepoint direta(terminal, "CARGA_DIRETA");
  Query insere(terminal);
  insere.SQL.Add("INSERT INTO " + e.tabela + " (" + Junta(e.colunas, "", ",") + ") VALUES (" +
                 Junta(ValoresGravados(e, ":"), "", ",") + ")");
  insere.Prepare();
  try {
    PercorreOrigem(e, retaguarda, insere, total, acompanhamento, r, [&](const std::string& chaveOrigem) {
      try {
        insere.ExecSQL();
        ++r.carregados;
      } catch (const DatabaseError& x) {
        if (x.IsConnectionLost()) throw;
        if (x.IsUniqueViolation() || x.IsLockConflict()) throw TabelaOcupada{};
        r.errosLinha.push_back(TextoLinhaRecusada(e, chaveOrigem, x));
      }
    });
    if (LinhasDaTabela(terminal, e.tabela) != r.carregados) throw TabelaOcupada{};
  } catch (const TabelaOcupada&) {
    direta.Undo();
    r = ResultadoEtapa{};
    r.nome = e.nome;
    acompanhamento.InicioEtapa(e.rotulo, total);
    return false;
  }
  direta.Release();
  return true;
}

// A secondary index of a table: neither its key's nor a unique one, so a table may hold rows while it is
// inactive and rebuilding it can refuse none of them.
struct IndiceSecundario {
  std::string nome;
  bool inativo = false;
};

std::vector<IndiceSecundario> IndicesSecundarios(db::Database& terminal, const std::string& tabela) {
  Query q(terminal);
  q.SQL.Add("SELECT TRIM(I.RDB$INDEX_NAME) AS NOME, COALESCE(I.RDB$INDEX_INACTIVE, 0) AS INATIVO FROM RDB$INDICES I");
  q.SQL.Add("WHERE I.RDB$RELATION_NAME = :TABELA AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0");
  q.SQL.Add("  AND COALESCE(I.RDB$UNIQUE_FLAG, 0) = 0 AND I.RDB$FOREIGN_KEY IS NULL");
  q.SQL.Add("  AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)");
  q.SQL.Add("ORDER BY I.RDB$INDEX_NAME");
  q.ParamByName("TABELA").AsString(tabela);
  std::vector<IndiceSecundario> indices;
  for (q.OpenCursor(); !q.Eof(); q.FetchNext())
    indices.push_back({db::Texto(q, "NOME"), q.FieldByName("INATIVO").AsInteger() != 0});
  return indices;
}

std::string NomeCitado(const std::string& nome) {
  std::string citado = "\"";
  for (const char c : nome) citado += c == '"' ? std::string("\"\"") : std::string(1, c);
  return citado + "\"";
}

// Before a first load into an empty table: its secondary indexes made inactive in a commit of their own, so
// the rows go in without a key inserted into each index row by row; the stage's own commit builds them again
// from the loaded rows (ReativaIndices). A load killed in between leaves an empty table whose indexes the
// next load builds at its commit, whichever way it loads. When the change is refused (another terminal holds
// the table's definition), the load writes through the active indexes as before.
void DesativaIndices(db::Database& terminal, const std::string& tabela) {
  try {
    db::UnitOfWork ddl(terminal);
    bool algum = false;
    for (const auto& i : IndicesSecundarios(terminal, tabela)) {
      if (i.inativo) continue;
      terminal.ExecuteImmediate("ALTER INDEX " + NomeCitado(i.nome) + " INACTIVE");
      algum = true;
    }
    if (algum) ddl.Commit();
  } catch (const DatabaseError& x) {
    if (x.IsConnectionLost()) throw;
  }
}

// Inside the stage's unit of work: every inactive secondary index of the table is built again when the stage
// commits (a killed first load's, another terminal's): the stage's rows and the indexes stand or fall together.
void ReativaIndices(db::Database& terminal, const std::string& tabela) {
  for (const auto& i : IndicesSecundarios(terminal, tabela))
    if (i.inativo) terminal.ExecuteImmediate("ALTER INDEX " + NomeCitado(i.nome) + " ACTIVE");
}

ResultadoEtapa ExecutaEtapa(const Etapa& e, db::Database& terminal, db::Database& retaguarda,
                            AcompanhamentoCarga& acompanhamento) {
  ResultadoEtapa r;
  r.nome = e.nome;
  try {
    Query conta(retaguarda);
    conta.SQL.Add(e.sqlContagem);
    if (e.parametrosOrigem) e.parametrosOrigem(conta);
    conta.Open();
    const std::int64_t total = conta.FieldByName("QTD").AsInt64();
    acompanhamento.InicioEtapa(e.rotulo, total);

    if (TabelaVazia(terminal, e.tabela)) DesativaIndices(terminal, e.tabela);
    db::UnitOfWork trabalho(terminal);
    if (!TabelaVazia(terminal, e.tabela) || !CarregaNaTabelaVazia(e, terminal, retaguarda, total, acompanhamento, r))
      CarregaPelaCopia(e, terminal, retaguarda, total, acompanhamento, r);
    ReativaIndices(terminal, e.tabela);
    trabalho.Commit();
  } catch (const std::exception& x) {
    r.falha = e.textoFalha + "\r\n" + x.what();
    r.carregados = 0;
  }
  acompanhamento.FimEtapa();
  return r;
}

// The codes come from the back office: an old numbering trigger of the terminal's products goes.
void RemoveGatilhoNumeracao(db::Database& terminal) {
  try {
    Query q(terminal);
    q.SQL.Add("select 1 AS EXISTE from rdb$triggers where upper(rdb$trigger_name) = upper('Auto_numera_produtos')");
    q.Open();
    if (q.Eof()) return;
    terminal.ExecuteImmediate("DROP TRIGGER AUTO_NUMERA_PRODUTOS");
    terminal.CommitRetaining();
  } catch (const DatabaseError&) {
    try {
      terminal.RollbackRetaining();
    } catch (const DatabaseError&) {}
  }
}

// What the products' stage looks up for each product, read once before the products: the promotion
// prices of the day and the small fiscal tables the products point at. Looking them up here instead of
// joining them to every product row halves what the back office has to do for the load.
struct TabelasProdutos {
  std::unordered_map<std::int32_t, Currency> promocoes;  // the product's promotion price of the day
  std::unordered_map<std::int32_t, std::string> ncm;     // NCM_CODIGO -> NCM_CODIGOSTRING
  std::unordered_map<std::int32_t, std::string> unidades;
  struct Aliquota {
    std::optional<Currency> aliquota;
    std::string csosn;
  };
  std::unordered_map<std::int32_t, Aliquota> aliquotas;
  std::unordered_map<std::string, std::string> cofins, pis;  // code as the product names it -> as stored
  struct Natureza {
    std::string dentro, fora;
  };
  std::unordered_map<std::int32_t, Natureza> naturezas;
};

// A text key as the database compares it: trailing blanks do not count.
std::string ChaveTexto(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

template <typename Linha>
void ParaCadaLinha(db::Database& banco, const std::string& sql, Linha linha) {
  Query q(banco);
  q.SQL.Add(sql);
  for (q.OpenCursor(); !q.Eof(); q.FetchNext()) linha(q);
}

// The promotion of a product on a day is the one that started last (then the highest promotion number)
// among those running that day.
std::shared_ptr<const TabelasProdutos> LeTabelasProdutos(db::Database& retaguarda, db::Date dia) {
  auto t = std::make_shared<TabelasProdutos>();
  Query q(retaguarda);
  q.SQL.Add("SELECT PI.ID_PRODUTO, PI.VALOR FROM PROMOCAO P");
  q.SQL.Add("JOIN PROMOCAO_ITEM PI ON PI.ID_PROMOCAO = P.ID_PROMOCAO");
  q.SQL.Add("WHERE (P.DATA_INI <= :DATA) AND (P.DATA_FIN >= :DATA)");
  q.SQL.Add("ORDER BY PI.ID_PRODUTO, P.DATA_INI DESC, P.ID_PROMOCAO DESC");
  q.ParamByName("DATA").AsDate(dia);
  for (q.OpenCursor(); !q.Eof(); q.FetchNext()) {
    if (q.FieldByName("ID_PRODUTO").IsNull() || q.FieldByName("VALOR").IsNull()) continue;
    t->promocoes.try_emplace(q.FieldByName("ID_PRODUTO").AsInteger(), q.FieldByName("VALOR").AsCurrency());
  }
  ParaCadaLinha(retaguarda, "SELECT NCM_CODIGO, NCM_CODIGOSTRING FROM CODIGONCM", [&](const Query& l) {
    t->ncm.try_emplace(l.FieldByName("NCM_CODIGO").AsInteger(), db::Texto(l, "NCM_CODIGOSTRING"));
  });
  ParaCadaLinha(retaguarda, "SELECT UNI_CODIGO, UNI_UNIDADE FROM TIPOUNIDADE", [&](const Query& l) {
    t->unidades.try_emplace(l.FieldByName("UNI_CODIGO").AsInteger(), db::Texto(l, "UNI_UNIDADE"));
  });
  ParaCadaLinha(retaguarda, "SELECT ICM_CODIGO, ICM_ALIQUOTA, ICM_CSOSN FROM ALIQUOTAICMS", [&](const Query& l) {
    TabelasProdutos::Aliquota a;
    if (!l.FieldByName("ICM_ALIQUOTA").IsNull()) a.aliquota = l.FieldByName("ICM_ALIQUOTA").AsCurrency();
    a.csosn = db::Texto(l, "ICM_CSOSN");
    t->aliquotas.try_emplace(l.FieldByName("ICM_CODIGO").AsInteger(), std::move(a));
  });
  ParaCadaLinha(retaguarda, "SELECT COD_DESCRICAOCOFINS FROM CODIGOCOFINS", [&](const Query& l) {
    const std::string c = db::Texto(l, "COD_DESCRICAOCOFINS");
    t->cofins.try_emplace(ChaveTexto(c), c);
  });
  ParaCadaLinha(retaguarda, "SELECT COD_DESCRICAOPIS FROM CODIGOPIS", [&](const Query& l) {
    const std::string c = db::Texto(l, "COD_DESCRICAOPIS");
    t->pis.try_emplace(ChaveTexto(c), c);
  });
  ParaCadaLinha(retaguarda, "SELECT NAT_CODOPERA, NAT_CODFISCALRS, NAT_CODFISCALFE FROM NATUREZAOP",
                [&](const Query& l) {
                  t->naturezas.try_emplace(
                      l.FieldByName("NAT_CODOPERA").AsInteger(),
                      TabelasProdutos::Natureza{db::Texto(l, "NAT_CODFISCALRS"), db::Texto(l, "NAT_CODFISCALFE")});
                });
  return t;
}

// The row of a lookup table that a product's column points at; none for a null or unknown code.
template <typename Mapa>
const typename Mapa::mapped_type* Aponta(const Mapa& mapa, const Query& produto, const char* campo) {
  const auto f = produto.FieldByName(campo);
  if (f.IsNull()) return nullptr;
  typename Mapa::const_iterator i;
  if constexpr (std::is_same_v<typename Mapa::key_type, std::string>)
    i = mapa.find(ChaveTexto(f.AsString()));
  else
    i = mapa.find(f.AsInteger());
  return i == mapa.end() ? nullptr : &i->second;
}

Etapa EtapaProdutos(const OpcoesCarga& o, std::shared_ptr<const TabelasProdutos> tabelas) {
  Etapa e;
  e.nome = "Produtos";
  e.rotulo = "Aguarde, Carregando tabela Produtos";
  e.textoLinha = "Erro na importação de PRODUTO no Registro ";
  e.textoFalha = "Falha na importação da tabela de Produtos, Falha: ";
  // The products of the price list; each with the stock of this branch and size only.
  const std::string juncoes =
      "FROM PRODUTO P JOIN ITENSLISTA IL ON IL.PRO_CODIGO = P.PRO_CODIGO AND IL.LST_CODIGO = :LISTA ";
  e.sqlContagem = "SELECT COUNT(P.PRO_CODIGO) AS QTD " + juncoes;
  e.sqlOrigem = {
      "SELECT P.PRO_CODIGO, P.PRO_CODBARRAS, P.PRO_CODIGOPROPRIO, P.PRO_BALANCA, P.PRO_NOME, P.GRU_CODIGO,",
      "  P.SUB_CODIGO, P.PRO_BLOQUEADO, P.PRO_INATIVO, P.COD_CEST, SF.SLD_SALDOFIS, IL.ITL_PRECOATUAL AS PRECO,",
      "  P.NCM_CODIGO, P.UNI_CODIGO, P.ICM_CODIGO, P.PRO_CODCOFINS, P.PRO_CODPIS, P.NAT_CODOPERA_NFCE",
      juncoes,
      "LEFT JOIN SALDO_FILIAL SF ON SF.PRO_CODIGO = P.PRO_CODIGO AND SF.FIL_CODIGO = :FILIAL AND SF.TAM_CODIGO = "
      ":TAMANHO",
      "ORDER BY P.PRO_CODIGO"};
  e.parametrosOrigem = [o](Query& q) {
    q.ParamByName("LISTA").AsInteger(o.listaPreco);
    if (q.ParamCount() > 1) {
      q.ParamByName("FILIAL").AsInteger(o.filial);
      q.ParamByName("TAMANHO").AsInteger(o.tamanho);
    }
  };
  e.campoChave = "PRO_CODIGO";
  e.tabela = "PRODUTOS";
  e.carga = "CARGA_PRODUTOS";
  e.chave = "CODIGO";
  e.colunas = {"CODIGO",
               "CODGRUPO",
               "CODFAMILIA",
               "CODIGOALTERNATIVO",
               "SALDO",
               "MODELO",
               "UNIDADE",
               "TIPOPRODUTO",
               "ICMS_BC_MOD",
               "IPI_SIT",
               "CEST",
               "CODBARRAS",
               "DESCRICAO",
               "NCM",
               "CSOSN",
               "ORIGEM",
               "COD_COFINS",
               "COD_PIS",
               "ICMS",
               "CFOP_ENTRADA_DENTRO",
               "CFOP_ENTRADA_FORA",
               "STATUS",
               "COD_ENQ_IPI",
               "PRECOVENDA",
               "CFOP_SAIDA_DENTRO",
               "CFOP_SAIDA_FORA",
               "BALANCA",
               "PERC_ICMS_EFETIVA"};

  // The back office's balance has not yet taken what this database's terminals sold and still hold
  // in their queue: the stored balance is the back office's less those movements, as the push
  // leaves it (a restart in between no longer shows the queued quantities back in stock).
  const std::string naFila = "COALESCE((SELECT SUM(Q.QTD) FROM QTD_VENDIDA Q WHERE Q.COD_PROD = ";
  e.ajustes.push_back({"SALDO",
                       [naFila](const std::string& linha) {
                         return linha + "SALDO - " + naFila + linha + "CODIGO AND Q.QTD_ENVIADO = 1), 0)";
                       },
                       "PRODUTOS.SALDO + " + naFila + "PRODUTOS.CODIGO AND Q.QTD_ENVIADO = 1), 0)"});
  e.preenche = [tabelas](const Query& p, Query& ins) {
    if (db::Texto(p, "PRO_BLOQUEADO") == "T" || db::Texto(p, "PRO_INATIVO") == "T") return false;
    const std::int32_t codigo = p.FieldByName("PRO_CODIGO").AsInteger();
    ins.ParamByName("CODIGO").AsInteger(codigo);
    TextoOuNulo(ins, "CODBARRAS", db::Texto(p, "PRO_CODBARRAS"));
    TextoOuNulo(ins, "CODIGOALTERNATIVO", db::Texto(p, "PRO_CODIGOPROPRIO"));
    TextoOuNulo(ins, "BALANCA", db::Texto(p, "PRO_BALANCA"));
    const auto saldo = p.FieldByName("SLD_SALDOFIS");
    ins.ParamByName("SALDO").AsDouble(saldo.IsNull() ? 0.0 : saldo.AsDouble());
    ins.ParamByName("DESCRICAO").AsString(Primeiros(SemAspas(db::Texto(p, "PRO_NOME")), 60));
    InteiroOuNulo(ins, "CODGRUPO", p, "GRU_CODIGO");
    InteiroOuNulo(ins, "CODFAMILIA", p, "SUB_CODIGO");
    ins.ParamByName("MODELO").AsString("56e45");
    ins.ParamByName("TIPOPRODUTO").AsString("P");
    ins.ParamByName("ICMS_BC_MOD").AsString("3");
    ins.ParamByName("IPI_SIT").AsString("52");
    TextoOuNulo(ins, "CEST", Primeiros(funx::SomenteNumeros(db::Texto(p, "COD_CEST")), 7));
    ins.ParamByName("CFOP_ENTRADA_DENTRO").AsString("1102");
    ins.ParamByName("CFOP_ENTRADA_FORA").AsString("2102");
    ins.ParamByName("STATUS").AsString("S");
    ins.ParamByName("COD_ENQ_IPI").AsString("304");

    if (const auto promocao = tabelas->promocoes.find(codigo); promocao != tabelas->promocoes.end())
      ins.ParamByName("PRECOVENDA").AsCurrency(promocao->second);
    else
      ins.ParamByName("PRECOVENDA").AsCurrency(p.FieldByName("PRECO").AsCurrency());

    const std::string* ncm = Aponta(tabelas->ncm, p, "NCM_CODIGO");
    TextoOuNulo(ins, "NCM", ncm ? Aparado(*ncm) : std::string());
    const std::string* unidade = Aponta(tabelas->unidades, p, "UNI_CODIGO");
    TextoOuNulo(ins, "UNIDADE", unidade ? Aparado(*unidade) : std::string());
    // The ICMS rate of the product's own rate row is also its effective rate.
    const auto* aliquota = Aponta(tabelas->aliquotas, p, "ICM_CODIGO");
    if (!aliquota || !aliquota->aliquota) {
      ins.ParamByName("ICMS").Clear();
      ins.ParamByName("PERC_ICMS_EFETIVA").Clear();
    } else {
      ins.ParamByName("ICMS").AsCurrency(*aliquota->aliquota);
      ins.ParamByName("PERC_ICMS_EFETIVA").AsCurrency(*aliquota->aliquota);
    }
    const std::string* cofins = Aponta(tabelas->cofins, p, "PRO_CODCOFINS");
    const std::string* pis = Aponta(tabelas->pis, p, "PRO_CODPIS");
    const auto* natureza = Aponta(tabelas->naturezas, p, "NAT_CODOPERA_NFCE");
    TextoOuNulo(ins, "COD_COFINS", CodigoFiscal(cofins ? *cofins : std::string(), 2));
    TextoOuNulo(ins, "COD_PIS", CodigoFiscal(pis ? *pis : std::string(), 2));
    TextoOuNulo(ins, "CFOP_SAIDA_DENTRO", CodigoFiscal(natureza ? natureza->dentro : std::string(), 4));
    TextoOuNulo(ins, "CFOP_SAIDA_FORA", CodigoFiscal(natureza ? natureza->fora : std::string(), 4));
    TextoOuNulo(ins, "CSOSN", CodigoFiscal(aliquota ? aliquota->csosn : std::string(), 3));
    ins.ParamByName("ORIGEM").AsInteger(0);
    return true;
  };
  return e;
}

// The products' stage; a lookup table that cannot be read fails the stage as its own read would.
ResultadoEtapa ExecutaEtapaProdutos(db::Database& terminal, db::Database& retaguarda, const OpcoesCarga& o,
                                    AcompanhamentoCarga& acompanhamento) {
  std::shared_ptr<const TabelasProdutos> tabelas;
  Etapa e = EtapaProdutos(o, nullptr);
  try {
    tabelas = LeTabelasProdutos(retaguarda, o.hoje);
  } catch (const std::exception& x) {
    ResultadoEtapa r;
    r.nome = e.nome;
    r.falha = e.textoFalha + "\r\n" + x.what();
    return r;
  }
  return ExecutaEtapa(EtapaProdutos(o, tabelas), terminal, retaguarda, acompanhamento);
}

Etapa EtapaClientes() {
  Etapa e;
  e.nome = "CLIENTES";
  e.rotulo = "Aguarde, Carregando tabela Clientes";
  e.textoLinha = "Erro na importação de CLIENTES no Registro ";
  e.textoFalha = "Falha na importação da tabela de CLIENTES, Falha: ";
  e.sqlContagem = "SELECT COUNT(CLI_CODIGO) AS QTD FROM CLIENTE";
  e.sqlOrigem = {
      "SELECT cli.CLI_CODIGO, cli.CLI_RAZAO, cli.CLI_ENDERECO, cli.CLI_BAIRRO, cli.CLI_CEP, cli.CLI_INSCRICAO,",
      "  cli.CLI_PESSOA, cli.CLI_FAX, cli.CLI_EMAIL, cli.CLI_COMPRADOR, cli.CLI_COMPLEMENTO, cli.CLI_NUMERO,",
      "  cli.CLI_CNPJ, cid.cid_estado, cid.cid_nome, cid.cid_codigo, cid.cid_codmunicipio from cliente cli ",
      "LEFT JOIN cidade cid on cli.cid_codigo = cid.cid_codigo", "ORDER BY cli.CLI_CODIGO"};
  e.campoChave = "CLI_CODIGO";
  e.tabela = "CLIENTES";
  e.carga = "CARGA_CLIENTES";
  e.chave = "CODIGO";
  e.colunas = {"CODIGO", "NOME",   "ENDERECO", "BAIRRO",     "CIDADE",  "UF",    "CEP",
               "CGC",    "CPF",    "IE",       "TIPOPESSOA", "CELULAR", "EMAIL", "CONTATO",
               "COMPL",  "NUMERO", "COD_CID",  "COD_PAIS",   "X_PAIS",  "STATUS"};
  e.preenche = [](const Query& c, Query& ins) {
    ins.ParamByName("CODIGO").AsInteger(c.FieldByName("CLI_CODIGO").AsInteger());
    TextoOuNulo(ins, "ENDERECO", db::Texto(c, "CLI_ENDERECO"));
    TextoOuNulo(ins, "NOME", Primeiros(db::Texto(c, "CLI_RAZAO"), 50));
    TextoOuNulo(ins, "BAIRRO", db::Texto(c, "CLI_BAIRRO"));
    TextoOuNulo(ins, "CIDADE", db::Texto(c, "CID_NOME"));
    TextoOuNulo(ins, "UF", db::Texto(c, "CID_ESTADO"));
    TextoOuNulo(ins, "CEP", db::Texto(c, "CLI_CEP"));
    TextoOuNulo(ins, "IE", db::Texto(c, "CLI_INSCRICAO"));
    const std::string pessoa = db::Texto(c, "CLI_PESSOA");
    TextoOuNulo(ins, "TIPOPESSOA", pessoa);
    ins.ParamByName("COD_PAIS").AsInt64(1058);
    ins.ParamByName("X_PAIS").AsString("BRASIL");
    ins.ParamByName("STATUS").AsString("S");
    TextoOuNulo(ins, "CELULAR", Primeiros(db::Texto(c, "CLI_FAX"), 15));
    TextoOuNulo(ins, "EMAIL", Primeiros(db::Texto(c, "CLI_EMAIL"), 50));
    TextoOuNulo(ins, "CONTATO", db::Texto(c, "CLI_COMPRADOR"));
    TextoOuNulo(ins, "COMPL", db::Texto(c, "CLI_COMPLEMENTO"));
    const std::string numero = Aparado(db::Texto(c, "CLI_NUMERO"));
    ins.ParamByName("NUMERO").AsString(numero.empty() ? "0" : numero);
    const std::string municipio = funx::SomenteNumeros(db::Texto(c, "CID_CODMUNICIPIO"));
    if (municipio.empty() || municipio.size() > 9)
      ins.ParamByName("COD_CID").Clear();
    else
      ins.ParamByName("COD_CID").AsInteger(std::stoi(municipio));
    const std::string documento = db::Texto(c, "CLI_CNPJ");
    ins.ParamByName("CGC").AsString(pessoa == "J" ? documento : "");
    ins.ParamByName("CPF").AsString(pessoa == "J" ? "" : documento);
    return true;
  };
  return e;
}

// Salespersons, groups and families: a code and a name each.
Etapa EtapaSimples(std::string nome, std::string rotulo, std::string tabelaOrigem, std::string campoCodigo,
                   std::string campoNome, std::string tabela, std::string chave, std::string colunaNome,
                   std::string tipoVendedor = {}) {
  Etapa e;
  e.nome = nome;
  e.rotulo = std::move(rotulo);
  e.textoLinha = "Erro na importação de " + nome + " no Registro ";
  e.textoFalha = "Falha na importação da tabela de " + nome + ", Falha: ";
  e.sqlContagem = "Select Count(" + campoCodigo + ") as qtd from " + tabelaOrigem;
  e.sqlOrigem = {"Select " + campoCodigo + ", " + campoNome + " from " + tabelaOrigem + " ORDER BY " + campoCodigo};
  e.campoChave = campoCodigo;
  e.tabela = tabela;
  e.carga = "CARGA_" + tabela;
  e.chave = chave;
  e.colunas = {chave, colunaNome};
  if (!tipoVendedor.empty()) e.colunas.push_back("TIPOVENDEDOR");
  e.preenche = [=](const Query& o, Query& ins) {
    ins.ParamByName(chave).AsInteger(o.FieldByName(campoCodigo).AsInteger());
    TextoOuNulo(ins, colunaNome.c_str(), Primeiros(db::Texto(o, campoNome.c_str()), 30));
    if (!tipoVendedor.empty()) ins.ParamByName("TIPOVENDEDOR").AsString(tipoVendedor);
    return true;
  };
  return e;
}

}  // namespace

bool ResultadoCarga::Falhou() const {
  for (const auto& e : etapas)
    if (e.falha) return true;
  return false;
}

db::Date Hoje() {
  const clock::LocalTime hoje = clock::LocalNow();
  return std::chrono::year{hoje.year} / hoje.month / hoje.day;
}

ResultadoCarga CarregaTabelas(db::Database& terminal, db::Database& retaguarda, const OpcoesCarga& opcoes,
                              AcompanhamentoCarga& acompanhamento) {
  ResultadoCarga r;
  RemoveGatilhoNumeracao(terminal);
  r.etapas.push_back(ExecutaEtapaProdutos(terminal, retaguarda, opcoes, acompanhamento));
  if (opcoes.importaClientes) r.etapas.push_back(ExecutaEtapa(EtapaClientes(), terminal, retaguarda, acompanhamento));
  r.etapas.push_back(ExecutaEtapa(EtapaSimples("VENDEDORES", "Aguarde, Carregando tabela Vendedores", "vendedor",
                                               "ven_codigo", "ven_nome", "VENDEDOR", "CODIGO", "VENDEDOR", "V"),
                                  terminal, retaguarda, acompanhamento));
  r.etapas.push_back(ExecutaEtapa(EtapaSimples("GRUPO", "Aguarde, Carregando tabela GRUPO", "grupo", "gru_codigo",
                                               "gru_descricao", "GRUPO", "ID_GRUPO", "NOME_GRUPO"),
                                  terminal, retaguarda, acompanhamento));
  r.etapas.push_back(ExecutaEtapa(EtapaSimples("SUBGRUPO", "Aguarde, Carregando tabela SUBGRUPO", "subgrupo",
                                               "SUB_CODIGO", "SUB_DESCRICAO", "FAMILIA", "ID_FAMILIA", "NOME_FAMILIA"),
                                  terminal, retaguarda, acompanhamento));
  return r;
}

}  // namespace morvela::backoffice
