/*
 * Plays one shop day on two terminals that share a database server, then judges the shared data.
 * The supervisor moves the first home's two databases into a common folder, starts one child
 * process per terminal and hands each its settings through environment variables. A child answers
 * through files: a ready marker once it stands at its sale form, and a tab-separated result once
 * its day is over. The opening balances are read after the ready markers and before the shared go
 * file is created, so they hold no sale of the day. The cross checks then compare those balances,
 * both results and the database, and are skipped once anything earlier has failed.
 */
#include "tests/dia/DuasCaixas.h"

#include "platform/ini/IniFile.h"
#include "tests/support/CasaDemo.h"
#include "tests/support/ProcessoFilho.h"
#include "tests/support/caminhos/Caminhos.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

namespace morvela::dia {

namespace fs = std::filesystem;

namespace {

// What the supervisor hands each child in its environment.
constexpr const char* kHome = "MORVELA_DUAS_CAIXAS_HOME";
constexpr const char* kBanco = "MORVELA_DUAS_CAIXAS_BANCO";
constexpr const char* kSenhaBanco = "MORVELA_DUAS_CAIXAS_SENHA_BANCO";
constexpr const char* kLogin = "MORVELA_DUAS_CAIXAS_LOGIN";
constexpr const char* kSenha = "MORVELA_DUAS_CAIXAS_SENHA";
constexpr const char* kPdv = "MORVELA_DUAS_CAIXAS_PDV";
constexpr const char* kPlano = "MORVELA_DUAS_CAIXAS_PLANO";
constexpr const char* kResultado = "MORVELA_DUAS_CAIXAS_RESULTADO";
// Each terminal has a ready file of its own, while the go file named below is one path shared by
// both, so creating it once releases both.
constexpr const char* kPronto = "MORVELA_DUAS_CAIXAS_PRONTO";
constexpr const char* kVai = "MORVELA_DUAS_CAIXAS_VAI";

// An unset variable and an empty one both come back as empty text; EhTerminalDoFilho relies on
// this.
std::string Variavel(const char* nome) {
  const char* v = std::getenv(nome);
  return v ? v : "";
}

// Pads with zeros to three digits: 7 gives "007", while 1234 keeps its four digits because the
// padding count never goes below zero.
std::string Pdv(int n) {
  std::string t = std::to_string(n);
  return std::string(t.size() < 3 ? 3 - t.size() : 0, '0') + t;
}

// The name of terminal i's files (its home, plan, result): its number, and its place when another has the same one.
std::string NomeDoTerminal(const std::vector<Caixa>& caixas, std::size_t i) {
  // Two terminals may be given the same number on purpose, and their files must still not collide:
  // 1 and 1 become "001-1" and "001-2", while 1 and 2 stay "001" and "002".
  const bool repetido =
      std::count_if(caixas.begin(), caixas.end(), [&](const Caixa& c) { return c.pdv == caixas[i].pdv; }) > 1;
  return Pdv(caixas[i].pdv) + (repetido ? "-" + std::to_string(i + 1) : "");
}

// A text on one line of the result file: its tabs and line breaks as spaces and "\n".
std::string UmaLinha(const std::string& t) {
  // Tabs separate fields and line breaks separate facts in the result file, so neither may survive
  // inside a text. A tab is lost for good (it comes back as a space); a line break is restored by
  // DeUmaLinha.
  std::string r;
  for (char c : t) {
    if (c == '\t')
      r += ' ';
    else if (c == '\n')
      r += "\\n";
    else
      r += c;
  }
  return r;
}

std::string DeUmaLinha(const std::string& t) {
  std::string r;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // The length test comes before the look at the next character, so a lone backslash at the end
    // of the text is kept as it is.
    if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == 'n') {
      r += '\n';
      ++i;
    } else {
      r += t[i];
    }
  }
  return r;
}

// An empty line gives no fields at all, and two tabs in a row give an empty field between them,
// which keeps the later fields at their positions.
std::vector<std::string> Campos(const std::string& linha) {
  std::vector<std::string> r;
  std::istringstream s(linha);
  for (std::string c; std::getline(s, c, '\t');) r.push_back(c);
  return r;
}

// Looks the type up before reading it, since at() throws on a missing key; a sale paid without
// cashback gives zero.
long long CashbackDa(const VendaJogada& v) {
  const auto pt = v.esperada.PorTipo();
  return pt.count(Tipo::Cashback) ? pt.at(Tipo::Cashback) : 0;
}

// What a terminal found, for its supervisor: one fact per line, tab-separated.
void GravaResultado(const ResultadoDoDia& r, const fs::path& arquivo) {
  // Written under a temporary name and renamed at the end, so the final name never shows a
  // half-written file, even when the process dies midway.
  std::ofstream f(arquivo.string() + ".tmp", std::ios::binary | std::ios::trunc);
  f << "VENDAS\t" << r.vendas << "\nACOES\t" << r.acoes << "\nKILLS\t" << r.kills << "\n";
  for (const auto& v : r.violacoes)
    f << "VIOLACAO\t" << v.venda << "\t" << UmaLinha(v.regra) << "\t" << UmaLinha(v.esperado) << "\t"
      << UmaLinha(v.achado) << "\n";
  for (const auto& l : r.registro) f << "REGISTRO\t" << UmaLinha(l) << "\n";
  for (int p : r.pedidos) f << "PEDIDO\t" << p << "\n";
  for (const auto& [codigo, q] : r.vendido) {
    char t[64];
    // Three decimals are what the supervisor gets back of a quantity; its stock check allows half
    // of the last one.
    std::snprintf(t, sizeof t, "%.3f", q);
    f << "VENDIDO\t" << codigo << "\t" << t << "\n";
  }
  // A sale's CONCLUIDA line must come before its VALE and TITULO lines, because the reader
  // attaches those to sales it has already read. The table's two amounts travel as one difference:
  // 5000 cents owed before and 2000 after are written as 3000.
  for (const auto& v : r.concluidas) {
    f << "CONCLUIDA\t" << v.pedido << "\t" << v.indice << "\t" << CashbackDa(v) << "\t"
      << v.mesaDeviaCentavos - v.mesaDeveCentavos << "\t" << v.recebidoCentavos << "\n";
    for (const auto& n : v.valesUsados) f << "VALE\t" << v.pedido << "\t" << n << "\n";
    for (int t : v.titulos) f << "TITULO\t" << v.pedido << "\t" << t << "\n";
  }
  for (int p : r.cancelados) f << "CANCELADO\t" << p << "\n";
  for (const auto& [nota, venda] : r.notas) f << "NOTA\t" << nota << "\t" << venda << "\n";
  for (const auto& m : r.recusas) f << "RECUSA\t" << UmaLinha(m) << "\n";
  // The last line vouches for all those before it: LeResultado accepts a file only when it has met
  // this one.
  f << "FIM\n";
  f.close();
  fs::rename(arquivo.string() + ".tmp", arquivo);
}

// The file a terminal wrote; false when it is not there or was cut short.
bool LeResultado(const fs::path& arquivo, ResultadoDoDia& r) {
  // Adds to the lists of `r` rather than clearing them, so `r` should come in fresh. On a false
  // return it may already hold part of the facts.
  std::ifstream f(arquivo, std::ios::binary);
  if (!f) return false;
  bool fim = false;
  for (std::string linha; std::getline(f, linha);) {
    const auto c = Campos(linha);
    if (c.empty()) continue;
    const std::string& k = c[0];
    // A missing field reads as zero, as does one that doesn't start with a number, so this reader
    // never throws on short lines.
    auto inteiro = [&](std::size_t i) { return i < c.size() ? std::atoll(c[i].c_str()) : 0LL; };
    if (k == "VENDAS") {
      r.vendas = static_cast<int>(inteiro(1));
    } else if (k == "ACOES") {
      r.acoes = static_cast<int>(inteiro(1));
    } else if (k == "KILLS") {
      r.kills = static_cast<int>(inteiro(1));
    } else if (k == "VIOLACAO" && c.size() >= 5) {
      r.violacoes.push_back({static_cast<int>(inteiro(1)), DeUmaLinha(c[2]), DeUmaLinha(c[3]), DeUmaLinha(c[4])});
    } else if (k == "REGISTRO" && c.size() >= 2) {
      r.registro.push_back(DeUmaLinha(c[1]));
    } else if (k == "PEDIDO") {
      r.pedidos.push_back(static_cast<int>(inteiro(1)));
    } else if (k == "VENDIDO" && c.size() >= 3) {
      r.vendido[static_cast<int>(inteiro(1))] = std::stod(c[2]);
    } else if (k == "CONCLUIDA") {
      // Only what ConfereAsDuas needs is rebuilt here; the rest of the sale keeps its defaults.
      VendaJogada v;
      v.pedido = static_cast<int>(inteiro(1));
      v.indice = static_cast<int>(inteiro(2));
      // No cashback payment is entered for a zero, so a sale without cashback reads back as one
      // without it.
      if (inteiro(3)) v.esperada.Paga(Tipo::Cashback, inteiro(3));
      // Holds the difference the writer made, not the amount owed before the sale; ConfereAsDuas
      // adds it up as what was paid of the table.
      v.mesaDeviaCentavos = inteiro(4);
      v.recebidoCentavos = inteiro(5);
      v.concluida = true;
      r.concluidas.push_back(v);
    } else if ((k == "VALE" || k == "TITULO") && c.size() >= 3) {
      // Matched by order number, against the sales read so far.
      for (auto& v : r.concluidas)
        if (v.pedido == inteiro(1)) {
          if (k == "VALE")
            v.valesUsados.push_back(c[2]);
          else
            v.titulos.push_back(static_cast<int>(inteiro(2)));
        }
    } else if (k == "CANCELADO") {
      r.cancelados.insert(static_cast<int>(inteiro(1)));
    } else if (k == "NOTA" && c.size() >= 3) {
      r.notas[c[1]] = static_cast<int>(inteiro(2));
    } else if (k == "RECUSA" && c.size() >= 2) {
      r.recusas.push_back(DeUmaLinha(c[1]));
    } else if (k == "FIM") {
      fim = true;
    }
  }
  return fim;
}

// The shared database as the day starts, what the terminals may take of it.
struct Inicio {
  // A snapshot taken once by LeInicio; the later checks subtract what the terminals report from
  // these figures, so it must not be read while a terminal is selling.
  std::map<int, double> saldo;            // product -> SALDO
  std::set<std::string> vales;            // the open gift and exchange vouchers
  std::set<int> titulos;                  // the open titles (COD_CONTROLE)
  long long mesa = 0, cashbackMaria = 0;  // what table 12 owes; MARIA's cashback
};

std::map<int, double> Saldos(const testsupport::CasaDemo& banco) {
  std::map<int, double> r;
  std::istringstream linhas(banco.Consulta("select CODIGO, SALDO from PRODUTOS"));
  for (std::string l; std::getline(linhas, l);) {
    // Each row comes as "code|balance". A balance shown as "-" counts as zero instead of going to
    // stod, which would throw on it.
    const auto bar = l.find('|');
    r[std::stoi(l.substr(0, bar))] = l.substr(bar + 1) == "-" ? 0.0 : std::stod(l.substr(bar + 1));
  }
  return r;
}

// One entry per distinct non-empty line, so an empty query result gives an empty set and repeated
// rows count once.
std::set<std::string> Linhas(const std::string& texto) {
  std::set<std::string> r;
  std::istringstream s(texto);
  for (std::string l; std::getline(s, l);)
    if (!l.empty()) r.insert(l);
  return r;
}

// An item with no PAGO value counts as unpaid, and the outer coalesce gives zero rather than null
// when nothing is owed. The same query serves the opening figure and the final check, so both
// measure the same thing.
const char* kMesaDeve =
    "select coalesce(sum(i.TOTAL_ITEM), 0) from MESA_ITENS i join MESA m on m.ID_MESA = i.FK_MESA where m.NUM_MESA = "
    "12 and coalesce(i.PAGO, 'N') = 'N'";
const char* kCashbackMaria = "select coalesce(VALOR_CASHBACK, 0) from CLIENTES where CPF = '52998224725'";
// Gift and exchange vouchers end up in one set of numbers, and a missing VALE_RECEBIDO means still
// open. It is run at the start and again at the end to see which ones were marked.
const char* kValesAbertos =
    "select ID_VALE_PRESENTE from VALE_PRESENTE where coalesce(VALE_RECEBIDO, 'N') <> 'S' union all select ID_TROCA "
    "from TROCA where VALE = 'S' and coalesce(VALE_RECEBIDO, 'N') <> 'S'";

Inicio LeInicio(const testsupport::CasaDemo& banco) {
  Inicio i;
  i.saldo = Saldos(banco);
  i.vales = Linhas(banco.Consulta(kValesAbertos));
  for (const auto& t : Linhas(banco.Consulta("select COD_CONTROLE from TITULOS where coalesce(STATUS_PAG, '0') = '0'")))
    i.titulos.insert(std::stoi(t));
  i.mesa = CentavosDoBanco(banco.Consulta(kMesaDeve));
  i.cashbackMaria = CentavosDoBanco(banco.Consulta(kCashbackMaria));
  return i;
}

// Gives "12,15" for use inside an SQL "in (...)". An empty list gives empty text, which is not
// valid there, so callers test for that first.
std::string Lista(const std::vector<int>& numeros) {
  std::string t;
  for (int n : numeros) t += (t.empty() ? "" : ",") + std::to_string(n);
  return t;
}

// The supervisor's checks across both terminals, once both ended.
void ConfereAsDuas(const testsupport::CasaDemo& banco, const testsupport::CasaDemo& retaguarda, const Inicio& inicio,
                   const std::vector<Caixa>& caixas, const ResultadoDasDuasCaixas& r,
                   std::vector<Violacao>& violacoes) {
  // Sale number 0 marks a finding about the whole day, not about one sale of one terminal.
  auto viola = [&](const std::string& regra, const std::string& esperado, const std::string& achado) {
    violacoes.push_back({0, regra, esperado, achado});
  };
  auto nome = [&](std::size_t i) { return "PDV " + Pdv(caixas[i].pdv); };
  // Every order number the sale forms showed, each on one terminal only.
  std::map<int, std::set<std::size_t>> pedidos;
  // Terminals are kept as a set of indices, so an order shown twice on the same terminal still
  // counts once. A zero is no order number and is left out.
  for (std::size_t i = 0; i < caixas.size(); ++i)
    for (int p : r.caixas[i].pedidos)
      if (p) pedidos[p].insert(i);
  for (const auto& [p, quem] : pedidos)
    if (quem.size() > 1) viola("order " + std::to_string(p) + " shown on one terminal", "one", "both");
  // Every NFC-e number of a series, and every key, used once.
  const std::string repetidas = banco.Consulta(
      "select SERIE, NRONOTA, count(*) from PEDIDOS where coalesce(NRONOTA, 0) > 0 group by SERIE, NRONOTA having "
      "count(*) > 1");
  if (!repetidas.empty()) viola("every NFC-e number of a series used once (SERIE|NRONOTA|orders)", "none", repetidas);
  const std::string chaves = banco.Consulta(
      "select CHAVEACESSO, count(*) from PEDIDOS where coalesce(CHAVEACESSO, '') <> '' group by CHAVEACESSO having "
      "count(*) > 1");
  if (!chaves.empty()) viola("every note's key used once (CHAVEACESSO|orders)", "none", chaves);
  // A note one terminal signed is the shop's: whichever terminal transmits it, its signature holds.
  const std::string assinaturas =
      banco.Consulta("select NUMERO, MOTIVO from PEDIDOS where MOTIVO like '%Assinatura difere%'");
  if (!assinaturas.empty()) viola("no note refused for its signature (NUMERO|MOTIVO)", "none", assinaturas);
  // Looking up the first terminal's notes in the second's is enough, since a shared note is in
  // both maps.
  for (const auto& [nota, venda] : r.caixas[0].notas)
    if (r.caixas[1].notas.count(nota))
      viola("note " + nota + " issued on one terminal", "one",
            "sale " + std::to_string(venda) + " of " + nome(0) + " and sale " +
                std::to_string(r.caixas[1].notas.at(nota)) + " of " + nome(1));
  // The stock: what it was, less what both drivers sold (a cancelled note's goods back on the shelf).
  const auto saldo = Saldos(banco);
  // With 10 in stock at the start and 1.5 and 2 sold by the two terminals, 6.5 must be left. The
  // walk is over the products of the opening snapshot, so one added during the day is not
  // compared.
  for (const auto& [codigo, antes] : inicio.saldo) {
    double vendido = 0;
    for (const auto& c : r.caixas) {
      const auto v = c.vendido.find(codigo);
      if (v != c.vendido.end()) vendido += v->second;
    }
    const auto agora = saldo.find(codigo);
    // A product whose row has gone counts as zero stock, and so shows up as a violation unless all
    // of it was sold.
    const double achado = agora == saldo.end() ? 0.0 : agora->second;
    // Quantities are doubles that passed through three-decimal text, so an exact comparison would
    // report rounding noise.
    if (std::abs(achado - (antes - vendido)) > 0.0005)
      viola("the stock of product " + std::to_string(codigo) + " less what both terminals sold",
            std::to_string(antes - vendido), std::to_string(achado));
  }
  // Each terminal's cash rows its own: its orders' rows carry its number and its operator, and no row of its
  // number belongs to an order of the other.
  for (std::size_t i = 0; i < caixas.size(); ++i) {
    const std::string operador =
        banco.Consulta("select COD_OPERADOR from USUARIOS where USU_LOGIN = '" + caixas[i].login + "'");
    std::vector<int> seus;
    for (const auto& v : r.caixas[i].concluidas) seus.push_back(v.pedido);
    if (!seus.empty()) {
      // "is distinct from" also catches rows where the number or the operator is null; "<>" would
      // let those through.
      const std::string alheias =
          banco.Consulta("select COD_PEDIDO, CODCAIXA_PDV, COD_OPERADOR from CAIXA where COD_PEDIDO in (" +
                         Lista(seus) + ") and (CODCAIXA_PDV is distinct from " + std::to_string(caixas[i].pdv) +
                         " or COD_OPERADOR is distinct from " + operador + ")");
      if (!alheias.empty())
        viola("the cash rows of " + nome(i) + "'s sales carry its number and operator " + operador, "all",
              "COD_PEDIDO|CODCAIXA_PDV|COD_OPERADOR: " + alheias);
    }
    // In the back office too: whichever terminal pushed them, its sales' cash rows are its own (NUM_PDV).
    if (!seus.empty()) {
      // The cast compares the numbers as integers, so a zero-padded "001" equals 1.
      const std::string alheias =
          retaguarda.Consulta("select ID_VENDAPDV, NUM_PDV from DEBITOSCAIXA where ID_VENDAPDV in (" + Lista(seus) +
                              ") and cast(NUM_PDV as integer) <> " + std::to_string(caixas[i].pdv));
      if (!alheias.empty())
        viola("the back office's cash rows of " + nome(i) + "'s sales carry its number",
              "NUM_PDV " + Pdv(caixas[i].pdv), "ID_VENDAPDV|NUM_PDV: " + alheias);
    }
    // The other direction: starting from the rows that bear this number and asking whose orders
    // they are. The orders shown are used here rather than the finished sales, so a row of a sale
    // that did not finish is still recognised as this terminal's.
    const std::set<int> mostrados(r.caixas[i].pedidos.begin(), r.caixas[i].pedidos.end());
    for (const auto& p : Linhas(banco.Consulta("select distinct COD_PEDIDO from CAIXA where CODCAIXA_PDV = " +
                                               std::to_string(caixas[i].pdv) + " and coalesce(COD_PEDIDO, 0) > 0")))
      if (!mostrados.count(std::stoi(p)))
        viola("the sale rows of " + nome(i) + "'s number are of its own sales", "its orders",
              "order " + p + " (not one of its sales)");
  }
  // Titles, vouchers, the cashback and the table: each taken once across both, and the database agrees.
  std::map<int, std::vector<std::string>> titulos;
  // Both maps collect each taker, repeats included: more than one entry means it was taken twice,
  // even if by the same terminal.
  std::map<std::string, std::vector<std::string>> vales;
  long long cashback = 0, mesa = 0;
  for (std::size_t i = 0; i < caixas.size(); ++i)
    for (const auto& v : r.caixas[i].concluidas) {
      const std::string quem = nome(i) + " order " + std::to_string(v.pedido);
      // Added before the cancelled notes are skipped, so what a cancelled sale paid of the table
      // still counts as paid.
      mesa += v.mesaDeviaCentavos;  // what the sale paid of the table (read back as paid - still owed)
      // A cancelled note gives its titles, vouchers and cashback back with its money.
      if (r.caixas[i].cancelados.count(v.pedido)) continue;
      // The order number follows a bar so that it can be cut out again below: "PDV 001 order
      // 57|57".
      for (int t : v.titulos) titulos[t].push_back(quem + "|" + std::to_string(v.pedido));
      for (const auto& n : v.valesUsados) vales[n].push_back(quem);
      cashback += CashbackDa(v);
    }
  for (const auto& [t, quem] : titulos) {
    if (quem.size() > 1)
      viola("title " + std::to_string(t) + " received once", "one sale", std::to_string(quem.size()));
    // Cuts at the last bar, giving "57" for "PDV 001 order 57|57". When a title has several
    // takers, the first one listed is compared with the database.
    const std::string nroped = quem.front().substr(quem.front().rfind('|') + 1);
    const std::string linha = banco.Consulta(
        "select coalesce(STATUS_PAG, '') || '|' || coalesce(NROPED, 0) from TITULOS where COD_CONTROLE "
        "= " +
        std::to_string(t));
    // For order 57 the row must read "2|57": settled, and tied to that very order.
    if (linha != "2|" + nroped)
      viola("title " + std::to_string(t) + " settled for the sale that received it (STATUS_PAG|NROPED)", "2|" + nroped,
            linha);
  }
  // Covers the titles open at the start that no sale kept, including those of sales whose note was
  // cancelled, since these were left out of `titulos`.
  for (int t : inicio.titulos) {
    if (titulos.count(t)) continue;
    const std::string linha = banco.Consulta(
        "select coalesce(STATUS_PAG, '') || '|' || coalesce(NROPED, 0) from TITULOS where COD_CONTROLE = " +
        std::to_string(t));
    // Tests for the prefix: "2|57" is a violation here whatever order it names, while "0|0"
    // passes.
    if (linha.rfind("2|", 0) == 0)
      viola("title " + std::to_string(t) + ", received by no finished sale, still open", "open", linha);
  }
  for (const auto& [n, quem] : vales)
    if (quem.size() > 1) {
      std::string t;
      for (const auto& q : quem) t += (t.empty() ? "" : ", ") + q;
      viola("voucher " + n + " used once", "one sale", t);
    }
  const auto abertos = Linhas(banco.Consulta(kValesAbertos));
  for (const auto& n : inicio.vales) {
    const bool usado = vales.count(n) > 0;
    // Used and open must be opposites, so equality is the fault: a voucher a sale used that is
    // still listed as open, or an unused one that is no longer listed.
    if (usado == (abertos.count(n) > 0))
      viola("voucher " + n + " marked used by the sale that used it, open otherwise", usado ? "used" : "open",
            usado ? "open" : "used");
  }
  // Every refusal names what the other terminal took: its title, its voucher, the cashback it used.
  std::vector<long long> cashbackDe(caixas.size(), 0);
  // Totals per terminal, with cancelled sales left out as above, because a refusal must be
  // explained by what the other terminal kept.
  for (std::size_t i = 0; i < caixas.size(); ++i)
    for (const auto& v : r.caixas[i].concluidas)
      if (!r.caixas[i].cancelados.count(v.pedido)) cashbackDe[i] += CashbackDa(v);
  static const std::regex kTitulo("título ([0-9]+) já foi recebido"), kVale("Vale(?: Presente|-Troca) ([0-9]+) já foi");
  for (std::size_t i = 0; i < caixas.size(); ++i) {
    // With two terminals this turns 0 into 1 and 1 into 0.
    const std::size_t outro = (i + 1) % caixas.size();
    // The takers' texts begin with the terminal's name; the space after it makes the whole number
    // match, so "PDV 100" is not taken for "PDV 1000".
    auto doOutro = [&](const std::vector<std::string>& quem) {
      for (const auto& q : quem)
        if (q.rfind(nome(outro) + " ", 0) == 0) return true;
      return false;
    };
    for (const auto& recusa : r.caixas[i].recusas) {
      std::smatch m;
      // Starts as true so that a refusal for any reason other than these three passes unjudged.
      bool tomado = true;
      if (std::regex_search(recusa, m, kTitulo)) {
        const auto t = titulos.find(std::stoi(m[1]));
        tomado = t != titulos.end() && doOutro(t->second);
      } else if (std::regex_search(recusa, m, kVale)) {
        const auto v = vales.find(m[1]);
        tomado = v != vales.end() && doOutro(v->second);
      } else if (recusa.find("CashBack do cliente") != std::string::npos) {
        tomado = cashbackDe[outro] > 0;
      }
      if (!tomado)
        viola("a sale of " + nome(i) + " refused for a row " + nome(outro) + " took", "taken by " + nome(outro),
              "not taken: " + recusa);
    }
  }
  // The balance must have fallen by exactly the cashback of the sales that stood: 5000 cents at
  // the start with 1200 and 800 used must leave 3000.
  const long long cashbackAgora = CentavosDoBanco(banco.Consulta(kCashbackMaria));
  if (cashbackAgora != inicio.cashbackMaria - cashback)
    viola("MARIA's cashback less what both terminals used", Reais(inicio.cashbackMaria - cashback),
          Reais(cashbackAgora));
  // Here cancelled sales count too, matching how `mesa` was added up above.
  const long long mesaAgora = CentavosDoBanco(banco.Consulta(kMesaDeve));
  if (mesaAgora != inicio.mesa - mesa)
    viola("what table 12 owes less what both terminals were paid of it", Reais(inicio.mesa - mesa), Reais(mesaAgora));
}

}  // namespace

std::vector<Caixa> AsDuasCaixas(const Plano& primeiro, const Plano& segundo) {
  return {{1, "CAIXA", "1234", primeiro}, {2, "CAIXA2", "5678", segundo}};
}

ResultadoDasDuasCaixas JogaDuasCaixas(const std::vector<Caixa>& caixas, const std::string& servidor,
                                      const std::string& senha, const std::string& filtroDoFilho, bool umAposOOutro,
                                      const QuedasDoDia* quedas) {
  // `caixas` must hold at least one terminal and at most two: the first home is used without a
  // check, and the result has room for two.
  ResultadoDasDuasCaixas res;
  // The process number tells apart test programs running at the same time, and the counter tells
  // apart the days played within one of them.
  static int rodada = 0;
  res.pasta = fs::temp_directory_path() /
              ("morvela-duas-caixas-" + std::to_string(::getpid()) + "-" + std::to_string(++rodada));
  fs::remove_all(res.pasta);
  fs::create_directories(res.pasta / "banco");
  auto viola = [&](const std::string& regra, const std::string& esperado, const std::string& achado) {
    res.violacoes.push_back({0, regra, esperado, achado});
  };
  // The homes, each made by the demo's script; the first one's databases go on the server for both.
  std::vector<fs::path> homes;
  // A failure here returns before any child is started, so there is no process left to wait for.
  for (std::size_t i = 0; i < caixas.size(); ++i) {
    const Caixa& c = caixas[i];
    homes.push_back(res.pasta / ("caixa" + NomeDoTerminal(caixas, i)));
    if (std::system(("'" + std::string(testsupport::PastaFontes()) + "/scripts/demo-home.sh' '" +
                     testsupport::PastaBuild() + "' '" + homes.back().string() + "' >/dev/null 2>&1")
                        .c_str()) != 0) {
      viola("the home of PDV " + Pdv(c.pdv), "made", "scripts/demo-home.sh failed");
      return res;
    }
  }
  // One shop, one company certificate: every terminal signs with the first home's, so a note one terminal signed
  // offline and another transmits is the shop's note to either terminal's tax authority.
  for (std::size_t i = 1; i < homes.size(); ++i) {
    // With an error code the copies report failure instead of throwing; the first one ends the day
    // as a violation that carries the system's message.
    std::error_code erro;
    fs::remove_all(homes[i] / "pki", erro);
    fs::copy(homes[0] / "pki", homes[i] / "pki", fs::copy_options::recursive, erro);
    if (!erro)
      fs::copy_file(homes[0] / "Certificados" / "demo-a1.pfx", homes[i] / "Certificados" / "demo-a1.pfx",
                    fs::copy_options::overwrite_existing, erro);
    if (erro) {
      viola("the certificate of PDV " + Pdv(caixas[i].pdv), "the first home's", erro.message());
      return res;
    }
    // The serial number and password entries have to travel with the certificate files, or this
    // home's PDV.ini would go on describing the one just replaced.
    const ini::TIniFile primeiro(homes[0] / "PDV.ini");
    ini::TIniFile pdvIni(homes[i] / "PDV.ini");
    for (const char* chave : {"NumSerie", "Senha"})
      pdvIni.WriteString("Certificado", chave, primeiro.ReadString("Certificado", chave, ""));
    pdvIni.UpdateFile();
  }
  // The server opens the databases by these same paths, so it has to see this folder under the
  // same name as this process does.
  const fs::path pdvFdb = res.pasta / "banco" / "PDV.FDB", voxaFdb = res.pasta / "banco" / "VOXA.FDB";
  fs::rename(homes[0] / "PDV.FDB", pdvFdb);
  fs::rename(homes[0] / "VOXA.FDB", voxaFdb);
  // The other homes' own copies go, leaving the shared pair as the one set of databases for the
  // day.
  for (std::size_t i = 1; i < homes.size(); ++i) {
    fs::remove(homes[i] / "PDV.FDB");
    fs::remove(homes[i] / "VOXA.FDB");
  }
  // "localhost/3051" gives host "localhost" and port "3051". Without a slash the whole text is the
  // host and the port is 3050, Firebird's usual one.
  const auto barra = servidor.find('/');
  const std::string host = servidor.substr(0, barra);
  const std::string porta = barra == std::string::npos ? "3050" : servidor.substr(barra + 1);
  db::ConnectionParams params;
  params.location = servidor + ":" + pdvFdb.string();
  params.password = senha;
  for (std::size_t i = 0; i < caixas.size(); ++i) {
    {
      ini::TIniFile config(homes[i] / "Config.ini");
      config.WriteString("BANCOS", "PDV", pdvFdb.string());
      config.WriteString("BANCOS", "SERVIDOR_PDV", host);
      config.WriteString("BANCOS", "PORTA_PDV", porta);
      config.WriteString("BANCOS", "VOXA", voxaFdb.string());
      config.WriteString("BANCOS", "Servidor_VOXA", host);
      config.WriteString("BANCOS", "SENHA_BANCO", senha);
      config.UpdateFile();
      ini::TIniFile pdvIni(homes[i] / "PDV.ini");
      pdvIni.WriteString("Geral", "NumPDV", Pdv(caixas[i].pdv));
      pdvIni.UpdateFile();
    }
    testsupport::CasaDemo casa;
    casa.home = homes[i];
    casa.banco = params;
    // Each home gets its own exchange folder, so one terminal's card traffic does not mix with the
    // other's.
    casa.LigaTEFDaBiblioteca(homes[i] / "troca-tef");
    GravaPlano(caixas[i].plano, res.pasta / ("plano-" + NomeDoTerminal(caixas, i) + ".txt"));
  }
  testsupport::CasaDemo banco;
  banco.home = homes[0];
  banco.banco = params;

  const fs::path vai = res.pasta / "vai";
  // The server's kills wait for both terminals inside a sale: the lock both hold elsewhere.
  std::optional<QuedasDoServidor> derruba;
  // Stays empty when no server was given to kill. The children then receive an empty lock path,
  // and the wait loop below blocks instead of polling.
  if (quedas && quedas->servidor) derruba.emplace(res.pasta / "servidor.trava");
  std::vector<pid_t> filhos;
  std::vector<int> estados(caixas.size(), 0);
  std::vector<bool> terminados(caixas.size(), false);
  // Waits for one child to report ready. It marks the child as ended when it never started or when
  // the wait fails; in that case its exit status is already in `estados`, which matters for the
  // later waitpid.
  auto pronto = [&](std::size_t i) {
    terminados[i] =
        filhos[i] <= 0 || !testsupport::EsperaOFilhoPronto(
                              filhos[i], (res.pasta / ("pronto-" + NomeDoTerminal(caixas, i))).string(), &estados[i]);
  };
  for (std::size_t i = 0; i < caixas.size(); ++i) {
    // Both terminals start at once (their first starts on the database both create the NFC-e number's sequence), or
    // one after the other when asked.
    if (i > 0 && umAposOOutro) pronto(i - 1);
    const std::string n = NomeDoTerminal(caixas, i);
    filhos.push_back(
        testsupport::IniciaFilho(filtroDoFilho, {{trava::kVariavel, derruba ? derruba->Arquivo().string() : ""},
                                                 {kHome, homes[i].string()},
                                                 {kBanco, params.location},
                                                 {kSenhaBanco, senha},
                                                 {kLogin, caixas[i].login},
                                                 {kSenha, caixas[i].senha},
                                                 {kPdv, std::to_string(caixas[i].pdv)},
                                                 {kPlano, (res.pasta / ("plano-" + n + ".txt")).string()},
                                                 {kResultado, (res.pasta / ("resultado-" + n + ".txt")).string()},
                                                 {kPronto, (res.pasta / ("pronto-" + n)).string()},
                                                 {kVai, vai.string()}}));
  }
  // Both terminals at their sale forms, the catalogue loaded from the back office: the database as the day starts
  // is read, and both are let go at once. A child that ended before is the finding below.
  for (std::size_t i = umAposOOutro ? caixas.size() - 1 : 0; i < caixas.size(); ++i) pronto(i);
  // The one moment this can be read: both terminals have finished starting and neither may sell
  // until the go file appears on the next line.
  const Inicio inicio = LeInicio(banco);
  testsupport::AvisaPronto(vai.string(), "vai");
  const auto largada = std::chrono::steady_clock::now();
  // Both played to their ends; meanwhile, with `quedas`, the server killed and started again now and then.
  std::vector<bool> esperou(caixas.size(), false);
  // A child already collected while waiting for its ready file must not be waited for again:
  // waitpid would fail for it each time and the loop below would never end.
  for (std::size_t i = 0; i < caixas.size(); ++i) esperou[i] = filhos[i] > 0 && terminados[i];
  // The same seed gives the same series of pauses; the kills themselves still depend on when both
  // terminals are inside a sale.
  std::mt19937 sorte(quedas ? quedas->semente : 0);
  // Reads `quedas` without a check, so it may be called only while `derruba` is set, which implies
  // that `quedas` was given.
  const auto pausa = [&] {
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(quedas->minimoMs, quedas->maximoMs)(sorte));
  };
  auto proxima = std::chrono::steady_clock::now() + (derruba ? pausa() : std::chrono::milliseconds(0));
  for (;;) {
    bool todos = true;
    for (std::size_t i = 0; i < caixas.size(); ++i) {
      if (filhos[i] <= 0 || esperou[i]) continue;
      // With kills to make, each child is only polled so that the loop can go on to the server.
      // Without them the call blocks until the child ends, one child after the other.
      if (waitpid(filhos[i], &estados[i], derruba ? WNOHANG : 0) == filhos[i])
        esperou[i] = true;
      else
        todos = false;
    }
    if (todos) break;
    const bool mais = quedas && (quedas->maximo < 0 || res.killsDoServidor < quedas->maximo);
    if (derruba && mais && std::chrono::steady_clock::now() >= proxima) {
      std::string erro;
      std::vector<int> pdvs;
      for (const auto& c : caixas) pdvs.push_back(c.pdv);
      // A false return with no error means the moment was not right, and it is tried again on the
      // next round. With an error the kills stop, and resetting `derruba` turns the remaining
      // waits into blocking ones.
      if (derruba->TentaDerrubar(*quedas->servidor, pdvs, erro)) {
        ++res.killsDoServidor;
        res.quedas.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - largada).count());
        // Counted from the end of this kill, not from when it was due, so a long wait for the
        // right moment does not bring the next one closer.
        proxima = std::chrono::steady_clock::now() + pausa();
      } else if (!erro.empty()) {
        viola("the server killed and started again", "done", erro);
        derruba.reset();
      }
    }
    if (derruba) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (quedas && res.killsDoServidor < quedas->peloMenos)
    viola("the server killed while the terminals sold", "at least " + std::to_string(quedas->peloMenos) + " times",
          std::to_string(res.killsDoServidor));
  for (std::size_t i = 0; i < caixas.size(); ++i) {
    const int estado = estados[i];
    const fs::path arquivo = res.pasta / ("resultado-" + NomeDoTerminal(caixas, i) + ".txt");
    // The result file decides, not the exit status: a child that left a complete file has played
    // its day. Otherwise the message tells a child that never started from one killed by a signal
    // and one that exited without a result.
    if (!LeResultado(arquivo, res.caixas[i]))
      viola("the day of PDV " + Pdv(caixas[i].pdv), "played to its end",
            !esperou[i]           ? std::string("the child was not started")
            : WIFSIGNALED(estado) ? "the child died by signal " + std::to_string(WTERMSIG(estado))
                                  : "no result; the child's exit status " + std::to_string(WEXITSTATUS(estado)));
  }
  // Same server and password, but the back office's database, where the pushed cash rows are
  // looked up.
  testsupport::CasaDemo retaguarda;
  retaguarda.home = homes[0];
  retaguarda.banco = params;
  retaguarda.banco->location = servidor + ":" + voxaFdb.string();
  // The checks across both are of two terminals with numbers of their own (a terminal refused at its start for a
  // number in use is its caller's to check).
  const bool numerosProprios = caixas.size() < 2 || caixas[0].pdv != caixas[1].pdv;
  // After an earlier failure the results may be incomplete, and comparing them with the database
  // would only add findings that follow from the first.
  if (res.violacoes.empty() && numerosProprios) ConfereAsDuas(banco, retaguarda, inicio, caixas, res, res.violacoes);
  return res;
}

// The supervisor sets this variable for each child it starts, so its presence tells a child from a
// normal run of the test program.
bool EhTerminalDoFilho() { return !Variavel(kHome).empty(); }

void JogaOTerminalDoFilho() {
  OpcoesDoDia o;
  o.home = Variavel(kHome);
  db::ConnectionParams p;
  p.location = Variavel(kBanco);
  p.password = Variavel(kSenhaBanco);
  o.banco = p;
  o.login = Variavel(kLogin);
  o.senha = Variavel(kSenha);
  o.pdv = std::atoi(Variavel(kPdv).c_str());
  // The function below captures these by reference, so they must stay alive for as long as
  // JogaODia may call it.
  const std::string pronto = Variavel(kPronto), vai = Variavel(kVai);
  // Both terminals play from the same moment on: each says it stands at its sale form and waits for the supervisor,
  // who lets both go once both stand there (three minutes at most: a supervisor gone is no wait for ever).
  o.antesDeJogar = [&] {
    testsupport::AvisaPronto(pronto, "pronto");
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    // When the time runs out the terminal goes on and plays anyway.
    while (!fs::exists(vai) && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  // Written only after the day has returned, so a child that dies while playing leaves no result
  // file, which the supervisor reports as a day not played to its end.
  GravaResultado(JogaODia(LePlano(Variavel(kPlano)), o), Variavel(kResultado));
}

}  // namespace morvela::dia
