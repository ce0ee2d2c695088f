/*
 * Builds the databases and the temporary base folder that the shell tests run on. A
 * ShellTestDatabase comes from a template named by key(); the function passed along upgrades the
 * schema first and then adds the rows, since the tables must exist before the inserts. TempHome
 * points MORVELA_HOME at its own folder while it lives and puts the environment back at the end.
 * writeProgramHome() joins the two, writing a Config.ini that leads to the given database.
 */
#include "ShellTestDatabase.h"

#include "db/TerminalSchema.h"
#include "db/demo/DemoData.h"
#include "platform/db/Query.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace morvela::shelltest {

namespace {

// The operator code is ten times the user code, so user 1 gets 10 and a test can tell the two
// apart. User 3 has 101 but no row for 100, which gives a login with the right password and no
// access.
void seedUsers(db::Database& d) {
  struct U {
    int codigo;
    const char* login;
    const char* senha;
    const char* admin;
  };
  const U users[] = {
      {1, "ADMIN", "SENHA1", "S"}, {2, "CAIXA", "1234", "N"}, {3, "SEMACESSO", "X1", "N"}, {4, "MINUSC", "abc", "N"}};
  db::Query q(d);
  q.SQL.Add("INSERT INTO USUARIOS (USU_CODIGO, USU_NOMECOMPLETO, USU_LOGIN, USU_SENHA, USU_ADMIN, COD_OPERADOR)");
  q.SQL.Add("VALUES (:C, :N, :L, :S, :A, :O)");
  for (const U& u : users) {
    q.ParamByName("C").AsInteger(u.codigo);
    q.ParamByName("N").AsString(std::string("USUARIO ") + u.login);
    q.ParamByName("L").AsString(u.login);
    q.ParamByName("S").AsString(u.senha);
    q.ParamByName("A").AsString(u.admin);
    q.ParamByName("O").AsInteger(u.codigo * 10);
    q.ExecSQL();
  }
  struct P {
    int usuario;
    int permissao;
    const char* ativo;
  };
  const P perms[] = {{1, 100, "S"}, {1, 101, "S"}, {2, 100, "S"}, {2, 102, "N"}, {3, 101, "S"}, {4, 100, "S"}};
  db::Query p(d);
  p.SQL.Add("INSERT INTO PERMISSOES (ID_USUARIO, ID_PERMISSOES, ATIVO) VALUES (:U, :P, :A)");
  for (const P& x : perms) {
    p.ParamByName("U").AsInteger(x.usuario);
    p.ParamByName("P").AsInteger(x.permissao);
    p.ParamByName("A").AsString(x.ativo);
    p.ExecSQL();
  }
}

// Names the template after the schema scripts, so a changed script builds a new one.
std::string key(const char* content) {
  // Multiplying by 31 at each step makes the order of the scripts count too. The seeded rows are
  // not part of the hash: changing them alone leaves the name as it was, unless the text in the
  // name is changed as well.
  std::size_t hash = 0;
  for (const auto& s : schema::TerminalScripts())
    hash = hash * 31 + std::hash<std::string_view>{}(s.sql) + static_cast<std::size_t>(s.version);
  return std::string("shell-") + content + "-v2-" + std::to_string(hash);
}

}  // namespace

// The old values are read in the initialisers, before the body overwrites them. The environment
// belongs to the whole process, so homes that overlap must end in reverse order.
TempHome::TempHome() : previousHome_(qgetenv("MORVELA_HOME")), previousKey_(qgetenv("MORVELA_KEY_FILE")) {
  qputenv("MORVELA_HOME", dir_.path().toUtf8());
  qunsetenv("MORVELA_KEY_FILE");
}

TempHome::~TempHome() {
  // An unset variable and an empty one both read as empty here, and both end up unset.
  if (previousHome_.isEmpty())
    qunsetenv("MORVELA_HOME");
  else
    qputenv("MORVELA_HOME", previousHome_);
  if (!previousKey_.isEmpty()) qputenv("MORVELA_KEY_FILE", previousKey_);
}

void TempHome::writeConfig(const std::string& text) const { std::ofstream(configIni(), std::ios::binary) << text; }

void TempHome::writePdvIni(const std::string& text) const {
  std::ofstream(path() / "PDV.ini", std::ios::binary) << text;
}

void TempHome::writeProgramHome(const ShellTestDatabase& banco) const {
  writeConfig("[BANCOS]\r\n" + banco.configLines() + "[VIDEO]\r\nRESVID=0\r\n");
  writeDemoPdvIni();
}

void TempHome::writeDemoPdvIni() const {
  writePdvIni(
      "[Certificado]\r\nNumSerie=0123456789ABCDEF\r\n[Geral]\r\nNumPDV=001\r\nSerieCupom=1\r\n"
      "[Emitente]\r\nCODIGO=1\r\n[WebService]\r\nUF=RS\r\nAmbiente=1\r\n");
}

std::string TempHome::readConfig() const {
  // With no Config.ini the stream has nothing to give and the result is an empty string.
  std::ifstream in(configIni(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

ShellTestDatabase::ShellTestDatabase(Content content) {
  if (content == Content::Users) {
    t_ = dbtest::TestDatabase::FromTemplate(key("users"), [](db::Database& d) {
      schema::UpgradeTerminalDatabase(d);
      seedUsers(d);
    });
  } else {
    t_ = dbtest::TestDatabase::FromTemplate(key("demo"), [](db::Database& d) {
      schema::UpgradeTerminalDatabase(d);
      demo::SeedDemoData(d);
      // The NFC-e sequence of emitter 1, as a terminal that already ran has it.
      d.ExecuteImmediate("CREATE SEQUENCE SEQ_NFCE_1");
      d.Commit();
    });
  }
}

std::string ShellTestDatabase::configLines() const {
  std::string lines = "PDV=" + location() + "\r\n";
  // The lines carry no section header, so the caller must put them right under [BANCOS]. The
  // password line is left out when there is none.
  if (!t_->Params().password.empty()) lines += "SENHA_BANCO=" + t_->Params().password + "\r\n";
  return lines;
}

}  // namespace morvela::shelltest
