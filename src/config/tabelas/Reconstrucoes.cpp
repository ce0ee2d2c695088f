/*
 * Refills small lookup tables from rows fixed in the code and swaps one tax value for another
 * across the products. Each rebuild or swap describes its SQL as a list of Passo entries, which
 * RodaPassos runs in order inside one db::UnitOfWork; Executa prepares and runs a single statement
 * for them. Inicia shows the caller's Progresso first, and it is hidden again before a normal
 * return. Success ends in a message to ConfigFeedback, while a caught failure goes through Relata.
 * The two Valida functions touch no database and belong before the swaps, which don't check their
 * values again.
 */
#include "config/tabelas/Reconstrucoes.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "config/FormasPadrao.h"
#include "config/tabelas/ExecucaoTabelas.h"
#include "platform/db/Generators.h"
#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::config::tabelas {

namespace {

// One action of a rebuild, with the texts to use if it fails. The lambdas in faz often hold
// references to the caller's locals, so a list must be run before the function that built it
// returns.
struct Passo {
  std::string mensagem;  // shown before the error
  std::string log;       // logged before the error
  std::function<void()> faz;
  int avanco = 10;  // the bar's move once the step is done
};

// Runs the steps in one unit of work, moving the bar after each; the first failure is shown and logged
// and undoes them all.
bool RodaPassos(db::Database& banco, const std::vector<Passo>& passos, Progresso& progresso, ConfigFeedback& retorno) {
  db::UnitOfWork trabalho(banco);
  int posicao = 0;
  // Tells which step a caught exception belongs to. It is set before each faz and null again once
  // all are done, so a failing Commit gets the general 22702 text instead of the last step's.
  const Passo* atual = nullptr;
  try {
    for (const Passo& p : passos) {
      atual = &p;
      p.faz();
      // Positions add up: steps worth 66 and 33 put the bar at 66 and then at 99. A step that
      // throws never moves it.
      posicao += p.avanco;
      progresso.Avanca(posicao, 0);
    }
    atual = nullptr;
    trabalho.Commit();
    return true;
  } catch (const std::exception& e) {
    if (atual)
      Relata(retorno, atual->mensagem, atual->log, e);
    else
      Relata(retorno,
             "Erro PDV 22702 - Tabelas - falha ao gravar, nada foi alterado: ", "Erro PDV 22702 - RodaPassos - ", e);
    return false;
  }
}

void Inicia(Progresso& progresso, const char* titulo, int maximo) {
  progresso.Mostra();
  progresso.Titulo(titulo);
  progresso.Faixa(maximo);
}

void Executa(db::Database& banco, const char* sql, const std::function<void(db::Query&)>& liga = {}) {
  db::Query q(banco);
  q.SQL.Add(sql);
  // Statements without parameters come with an empty liga, and calling an empty std::function
  // would throw.
  if (liga) liga(q);
  // Rows another terminal of a shared database is changing (a product's stock) are waited for a while.
  db::ExecSQLAguardandoBloqueio(q);
}

// Looks for at least one column of the table in Firebird's system catalogue. Firebird keeps
// unquoted names in upper case there and this comparison is exact, so the name must be passed in
// upper case.
bool TabelaExiste(db::Database& banco, const char* tabela) {
  db::Query q(banco);
  q.SQL.Add("select first 1 RDB$FIELD_NAME from RDB$RELATION_FIELDS");
  q.SQL.Add("WHERE RDB$RELATION_FIELDS.RDB$RELATION_NAME = :PTABELA");
  q.ParamByName("PTABELA").AsString(tabela);
  q.Open();
  return !q.IsEmpty();
}

struct Cst {
  const char* codigo;
  const char* descricao;
};
constexpr Cst kCst[] = {
    {"00", "Tributada Integralmente"},
    {"10", "Tributada e com cobrança de ICMS Substituicao Tributaria"},
    {"20", "Com Reducao da Base de Calculo"},
    {"30", "Isenta ou não Tributada e com cobranca ICMS Substituicao Tributaria"},
    {"40", "Isenta"},
    {"41", "Nao Tributada"},
    {"50", "Suspensao"},
    {"51", "Diferimento"},
    {"60", "ICMS pago anteriormente por Substituicao Tributaria"},
    {"70", "Com Reducao Base Calculo com cobranca ICMS Substituicao Tributaria"},
    {"90", "Outras"},
};

constexpr const char* kNaturezas[] = {
    "VENDA MERCADORIA PRODUCAO PROPRIA",
    "VENDA MERCADORIA ADQUIRIDA TERCEIROS",
    "COMPRA MERCADORIA",
    "DEVOLUCAO MERCADORIA",
    "DEVOLUÇÃO MERCADORIA COMERCIALIZACAO",
    "EXPORTACAO MERCADORIA",
    "IMPORTACAO MERCADORIA",
    "OPERACAO REGISTRADA EM NFCE",
    "REMESSA MERCADORIA EM CONSIGNACAO",
    "REMESSA MERCADORIA CONSERTO",
    "REMESSA MERCADORIA FEIRAS E EVENTOS",
    "REMESSA MERCADORIA DEMONSTRACAO",
    "TRANSFERENCIA MATERIAL USO E CONSUMO",
    "TRANSFERENCIA DE MERCADORIAS",
    "BAIXA ESTOQUE USO E CONSUMO",
    "BAIXA ESTOQUE PERDA OU ROUBO",
};
constexpr int kNaturezas_Quantas = static_cast<int>(std::size(kNaturezas));

// True for an empty text as well, so a caller that needs digits must check the length itself.
bool SoDigitos(const std::string& t) {
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool ReconstroiCST(db::Database& banco, Progresso& progresso, ConfigFeedback& retorno) {
  // The range matches the steps below: 11 codes at 10 each make 110, and the delete adds nothing.
  Inicia(progresso, "Carregando Tabela CST", 10 * static_cast<int>(std::size(kCst)));
  std::vector<Passo> passos;
  // The old rows go first, in the same unit as the inserts, so a failed insert also brings the
  // deleted rows back.
  passos.push_back({"Ocorreu um erro ao fazer Delete tabela CST!", "Procedure btn_CST 1 ",
                    [&] { Executa(banco, "delete from cst "); }, 0});
  // Numbers the log text of each insert: code 00 logs as 10, code 10 as 11, and so on up to 20 for
  // code 90.
  int passo = 10;
  for (const Cst& c : kCst) {
    passos.push_back({"Ocorreu um erro ao fazer Insert tabela CST!",
                      "Procedure btn_CST " + std::to_string(passo++) + " ", [&banco, c] {
                        Executa(banco, "insert into cst (cod_cst, descricao, origem)Values (:codcst, :desc, :orig)",
                                [&](db::Query& q) {
                                  q.ParamByName("orig").AsString("0");
                                  q.ParamByName("codcst").AsString(c.codigo);
                                  q.ParamByName("desc").AsString(c.descricao);
                                });
                      }});
  }
  const bool ok = RodaPassos(banco, passos, progresso, retorno);
  if (ok) retorno.Mensagem("Carga Tabela CST Finalizada");
  progresso.Esconde();
  return ok;
}

bool ReconstroiNaturezas(db::Database& banco, Progresso& progresso, ConfigFeedback& retorno) {
  Inicia(progresso, "Carga de Tabela Natureza de Operação para NFe", 10 * (kNaturezas_Quantas + 2));
  const char* msg = "Erro PDV 22703 - Carga de Tabela Natureza de Operação - a tabela NAT_OPER ficou como estava: ";
  const char* log = "Erro PDV 22703 - btn_NatOpe - ";
  // Stays true when the table is missing: no row is written then, but the generator is still set
  // and the run counts as done.
  bool ok = true;
  try {
    if (TabelaExiste(banco, "NAT_OPER")) {
      std::vector<Passo> passos;
      passos.push_back({msg, log, [&] { Executa(banco, "delete from NAT_OPER"); }});
      for (int i = 0; i < kNaturezas_Quantas; ++i) {
        // The index is captured by value because the lambda runs only after this loop has ended,
        // when a reference to i would no longer be valid.
        passos.push_back({msg, log, [&banco, i] {
                            Executa(banco, "INSERT INTO NAT_OPER (CODIGO, DESCRICAO) VALUES (:PCODIGO, :PDESCRICAO)",
                                    [&](db::Query& q) {
                                      // Codes are the array position plus one, 1 to 16. Reordering
                                      // kNaturezas therefore gives existing codes another meaning,
                                      // and new entries belong at the end.
                                      q.ParamByName("PCODIGO").AsInteger(i + 1);
                                      q.ParamByName("PDESCRICAO").AsString(kNaturezas[i]);
                                    });
                          }});
      }
      ok = RodaPassos(banco, passos, progresso, retorno);
    }
    // Only after the rows are in: natures registered later come after the fixed ones.
    if (ok) db::SetGenerator(banco, "COD_NATOPER", kNaturezas_Quantas + 1);
  } catch (const std::exception& e) {
    Relata(retorno, msg, log, e);
    ok = false;
  }
  if (ok) retorno.Mensagem("Atualização Encerrada");
  progresso.Esconde();
  return ok;
}

namespace {

// "delete from especie" limited to the fixed codes: the shop's own kinds stay.
std::string ApagaFormasFixas() {
  // Builds the list from the same FormasFixas entries each time, so codes 1 and 2 would give "in
  // (1, 2)". It needs at least one entry, since an empty "in ()" is not valid SQL.
  std::string sql = "delete from especie where CODIGO in (";
  const char* separador = "";
  for (const config::FormaFixa& f : config::FormasFixas()) {
    sql += separador + std::to_string(f.codigo);
    separador = ", ";
  }
  return sql + ")";
}

// The code the generator restarts at: 100, or the highest code in the table when that is higher.
std::int64_t InicioGeradorEspecies(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select coalesce(max(CODIGO), 0) from ESPECIE");
  q.Open();
  // An empty table gives 0 through the coalesce, hence 100. A highest code of 42 also gives 100,
  // while 137 gives 137.
  return std::max<std::int64_t>(100, q.Fields(0).AsInt64());
}

}  // namespace

// Works in three stages, each with its own error text: look for the table, replace the fixed rows
// in one unit, then restart the generator. A stage runs only if the one before it succeeded, and a
// missing table skips just the middle one.
bool ReconstroiEspecies(db::Database& banco, Progresso& progresso, ConfigFeedback& retorno) {
  Inicia(progresso, "Carregando Tabela Espécie", 30);
  bool ok = true;
  bool existe = false;
  try {
    existe = TabelaExiste(banco, "ESPECIE");
  } catch (const std::exception& e) {
    Relata(retorno, "Ocorreu um erro ao fazer Select tabela ESPECIE!", "Procedure btn_especie 1 ", e);
    ok = false;
  }
  if (ok && existe) {
    // Built outside the step and kept in a local, because the lambda passes its c_str() on and the
    // text must live until RodaPassos has run it.
    const std::string apaga = ApagaFormasFixas();
    ok = RodaPassos(banco,
                    {{"Ocorreu um erro ao fazer delete tabela ESPECIE!", "Procedure btn_Especie 3 ",
                      [&] { Executa(banco, apaga.c_str()); }},
                     {"Ocorreu um erro ao fazer Insert tabela ESPECIE!", "Procedure btn_Especie 4 ",
                      [&] { config::InsereFormasPadrao(banco); }}},
                    progresso, retorno);
  }
  if (ok) {
    try {
      // Kinds registered later get codes from 100 on, after every code kept.
      db::SetGenerator(banco, "COD_ESPECIE", existe ? InicioGeradorEspecies(banco) : 100);
      progresso.Avanca(30, 0);
    } catch (const std::exception& e) {
      Relata(retorno, "Ocorreu um erro ao fazer Alter Sequencia tabela ESPECIE!", "Procedure btn_Especie 5 ", e);
      ok = false;
    }
  }
  if (ok) retorno.Mensagem("Atualização Encerrada");
  progresso.Esconde();
  return ok;
}

std::string ValidaTrocaNCM(const std::string& antigo, const std::string& novo) {
  const std::string a = Apara(antigo), n = Apara(novo);
  // The length test also catches empty fields, which SoDigitos alone would let through. "84713012"
  // with blanks around it passes, "8471.30.12" fails on its dots, and more than 8 digits are
  // accepted.
  if (a.size() < 8 || n.size() < 8 || !SoDigitos(a) || !SoDigitos(n)) return "NCMs Inválidos";
  return {};
}

std::string ValidaTrocaICMS(Currency antigo, Currency novo) {
  // A zero old rate would make TrocaICMS match every product stored with rate 0, and a zero new
  // rate would wipe the rate of those it matches.
  if (antigo.IsZero() || novo.IsZero()) return "Percentuais para alteração devem ser diferente de 0,00 e espaços";
  return {};
}

// Replaces by exact match on the trimmed code. Finding no product with the old code is not an
// error: the update changes nothing and the closing message still appears.
bool TrocaNCM(db::Database& banco, const std::string& antigo, const std::string& novo, Progresso& progresso,
              ConfigFeedback& retorno) {
  Inicia(progresso, "Alterando o NCM da Tabela Produtos", 100);
  const bool ok =
      RodaPassos(banco,
                 {{"Erro PDV 22704 - Alterar NCM - falha ao atualizar os produtos, nada foi alterado: ",
                   "Erro PDV 22704 - RxSpeedButton2Click - ",
                   [&] {
                     Executa(banco, "UPDATE PRODUTOS SET NCM = :PNOVO_NCM WHERE NCM = :PANTIGO_NCM", [&](db::Query& q) {
                       q.ParamByName("PNOVO_NCM").AsString(Apara(novo));
                       q.ParamByName("PANTIGO_NCM").AsString(Apara(antigo));
                     });
                   },
                   100}},
                 progresso, retorno);
  if (ok) retorno.Mensagem("Atualização Encerrada");
  progresso.Esconde();
  return ok;
}

// Swapping 18,00 for 20,00 sets both rate columns to 20,00 on the products at 18,00, and a product
// at 12,00 keeps its values. The second step shares the unit, so the products and the configured
// entry rate change together or not at all.
bool TrocaICMS(db::Database& banco, Currency antigo, Currency novo, Progresso& progresso, ConfigFeedback& retorno) {
  Inicia(progresso, "Alterando o ICMS da Tabela Produtos", 99);
  const char* msg = "Erro PDV 22705 - Alterar ICMS - falha ao atualizar os produtos, nada foi alterado: ";
  const char* log = "Erro PDV 22705 - Rxbtn_Altera_ICMSClick - ";
  // A product's effective rate is its own ICMS rate, as the master-data load stores it: only the products
  // of the swapped rate change, both columns at once.
  const char* troca =
      "UPDATE PRODUTOS SET ICMS = :PNOVO_ICMS, PERC_ICMS_EFETIVA = :PEFETIVA WHERE ICMS = :PANTIGO_ICMS";
  const bool ok = RodaPassos(banco,
                             {{msg, log,
                               [&] {
                                 Executa(banco, troca, [&](db::Query& q) {
                                   q.ParamByName("PNOVO_ICMS").AsCurrency(novo);
                                   q.ParamByName("PEFETIVA").AsCurrency(novo);
                                   q.ParamByName("PANTIGO_ICMS").AsCurrency(antigo);
                                 });
                               },
                               66},
                              {msg, log,
                               [&] {
                                 // There is no where clause: every row of TBCONFIGURACOES gets the
                                 // new rate, whatever it held before.
                                 Executa(banco, "UPDATE TBCONFIGURACOES SET ICMS_ENTRADA = :Picms",
                                         [&](db::Query& q) { q.ParamByName("Picms").AsCurrency(novo); });
                               },
                               33}},
                             progresso, retorno);
  if (ok) retorno.Mensagem("Atualização Encerrada");
  progresso.Esconde();
  return ok;
}

}  // namespace morvela::config::tabelas
