#include "config/GravacaoConjunta.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/files/AtomicFile.h"
#include "platform/ini/IniFile.h"

namespace morvela::config {

namespace {

namespace fs = std::filesystem;

const char* NomeTabela(LinhaGravada::Tabela t) {
  return t == LinhaGravada::Tabela::Empresa ? "TEMPRESA" : "TBCONFIGURACOES";
}

fs::path Preparado(const fs::path& arquivo) { return fs::path(arquivo.string() + kSufixoPreparado); }

std::string Hex(const unsigned char* b, unsigned n) {
  static const char* d = "0123456789abcdef";
  std::string r;
  for (unsigned i = 0; i < n; ++i) {
    r += d[b[i] >> 4];
    r += d[b[i] & 15];
  }
  return r;
}

std::string Sha256(const std::string& texto) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (EVP_Digest(texto.data(), texto.size(), md, &n, EVP_sha256(), nullptr) != 1)
    throw files::FileError("Falha ao calcular o resumo da gravação");
  return Hex(md, n);
}

// The rows as the connection sees them now, reduced to a digest of the columns named (all of them when
// `colunas` is empty, which then gets their names).
std::string Resumo(db::Database& banco, const LinhaGravada& l, std::vector<std::string>& colunas) {
  db::Query q(banco);
  if (l.tabela == LinhaGravada::Tabela::Empresa) {
    q.SQL.Add("select * from TEMPRESA where CODIGO = :CODIGO");
    q.ParamByName("CODIGO").AsInteger(l.codigo);
  } else {
    q.SQL.Add("select * from TBCONFIGURACOES");
  }
  q.Open();
  if (colunas.empty())
    for (std::size_t i = 0; i < q.FieldCount(); ++i) colunas.push_back(q.Fields(i).Name());
  std::string texto;
  for (; !q.Eof(); q.Next()) {
    for (const std::string& c : colunas) {
      texto += c;
      const auto f = q.FindField(c);
      if (!f)
        texto += "\x03";
      else if (f->IsNull())
        texto += "\x01";
      else
        texto += "=" + f->AsString();
      texto += '\n';
    }
    texto += "\x02\n";
  }
  return Sha256(texto);
}

std::vector<std::string> Separa(const std::string& s) {
  std::vector<std::string> r;
  std::size_t a = 0;
  while (a <= s.size() && !s.empty()) {
    const std::size_t b = s.find(',', a);
    r.push_back(s.substr(a, b == std::string::npos ? std::string::npos : b - a));
    if (b == std::string::npos) break;
    a = b + 1;
  }
  return r;
}

void Remove(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

std::string Minusculas(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Prepared files (and the temporary files of their writing) that no note names any more.
void RemoveSobras(const fs::path& pasta) {
  std::error_code ec;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
    const std::string nome = Minusculas(it->path().filename().string());
    const bool preparado = nome.size() > 9 && nome.ends_with(".ini.novo");
    const bool temporario = nome.starts_with(".") && nome.find(".ini.novo.tmp") != std::string::npos;
    if (preparado || temporario) Remove(it->path());
  }
}

// The note's file names: relative to its folder when the file lies there.
fs::path CaminhoNaNota(const fs::path& pasta, const std::string& nome) {
  const fs::path p(nome);
  return p.is_relative() ? pasta / p : p;
}

std::vector<fs::path> ArquivosDaNota(const ini::TIniFile& nota, const fs::path& pasta) {
  std::vector<fs::path> r;
  for (const auto& [chave, nome] : nota.ReadSectionValues("Arquivos")) r.push_back(CaminhoNaNota(pasta, nome));
  return r;
}

// A fresh mark for one save: 128 random bits as hex.
std::string NovaMarca() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) throw files::FileError("Falha ao gerar a marca da gravação");
  return Hex(b, sizeof b);
}

bool MarcaGravada(db::Database& banco, const std::string& marca) {
  db::Query q(banco);
  q.SQL.Add("select 1 from GRAVACAO_CONJUNTA where MARCA = :MARCA");
  q.ParamByName("MARCA").AsString(marca);
  q.Open();
  return !q.Eof();
}

// The save's mark once its files are in place, in a unit of work of its own. Only this save's: the database is
// shared by the terminals, each with its own note and marks. Best effort: a mark left behind (a crash between the
// note's removal and this) names no note and harms nothing.
void RemoveMarca(db::Database& banco, const std::string& marca) {
  if (marca.empty()) return;
  try {
    db::RunInUnitOfWork(banco, [&] {
      db::Query q(banco);
      q.SQL.Add("delete from GRAVACAO_CONJUNTA where MARCA = :MARCA");
      q.ParamByName("MARCA").AsString(marca);
      q.ExecSQL();
    });
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
  }
}

// A note written before saves were marked: its rows are compared with the digests it holds.
bool RegistroConfere(db::Database& banco, const ini::TIniFile& nota) {
  for (const std::string& secao : nota.ReadSections()) {
    if (!secao.starts_with("Linha")) continue;
    const std::string tabela = nota.ReadString(secao, "Tabela", "");
    LinhaGravada l;
    if (tabela == "TEMPRESA")
      l.tabela = LinhaGravada::Tabela::Empresa;
    else if (tabela != "TBCONFIGURACOES")
      return false;
    l.codigo = nota.ReadInteger(secao, "Codigo", 0);
    std::vector<std::string> colunas = Separa(nota.ReadString(secao, "Colunas", ""));
    if (colunas.empty() || Resumo(banco, l, colunas) != nota.ReadString(secao, "Resumo", "")) return false;
  }
  return true;
}

}  // namespace

GravacaoConjunta::GravacaoConjunta(std::filesystem::path pasta, PassoGravacao passo)
    : pasta_(std::move(pasta)), passo_(std::move(passo)) {}

GravacaoConjunta::~GravacaoConjunta() {
  if (!confirmada_) Descarta();
}

void GravacaoConjunta::Prepara(const std::filesystem::path& arquivo, const std::string& conteudo) {
  // The file moved in keeps the permissions of the one it replaces.
  unsigned modo = 0644;
  struct stat st {};
  if (::stat(arquivo.c_str(), &st) == 0) {
    // Only a file can be replaced: anything else would stop the save after the commit.
    if (!S_ISREG(st.st_mode)) throw files::FileError(arquivo.string() + " não é um arquivo");
    modo = st.st_mode & 07777;
  }
  const fs::path preparado = Preparado(arquivo);
  files::WriteFileAtomically(preparado, conteudo, modo);
  std::error_code ec;
  fs::permissions(preparado, static_cast<fs::perms>(modo), ec);
  arquivos_.push_back(arquivo);
  if (passo_) passo_("preparado " + arquivo.filename().string());
}

void GravacaoConjunta::Registra(db::Database& banco, const std::vector<LinhaGravada>& linhas) {
  // The save itself is marked in its unit of work: the mark is committed exactly when its rows are, whatever
  // else writes those rows later.
  const std::string marca = NovaMarca();
  {
    db::Query q(banco);
    q.SQL.Add("insert into GRAVACAO_CONJUNTA (MARCA, MOMENTO) values (:MARCA, current_timestamp)");
    q.ParamByName("MARCA").AsString(marca);
    q.ExecSQL();
  }
  ini::TIniFile nota(pasta_ / kNotaGravacao, ini::IniOptions{false, nullptr});
  for (const std::string& secao : nota.ReadSections()) nota.EraseSection(secao);  // a note of an earlier save
  nota.WriteString("Gravacao", "Marca", marca);
  for (std::size_t i = 0; i < arquivos_.size(); ++i) {
    const fs::path& a = arquivos_[i];
    nota.WriteString("Arquivos", std::to_string(i + 1), a.parent_path() == pasta_ ? a.filename().string() : a.string());
  }
  // The rows written, for whoever reads the note.
  for (std::size_t i = 0; i < linhas.size(); ++i)
    nota.WriteString("Tabelas", std::to_string(i + 1),
                     std::string(NomeTabela(linhas[i].tabela)) + (linhas[i].tabela == LinhaGravada::Tabela::Empresa
                                                                      ? " " + std::to_string(linhas[i].codigo)
                                                                      : std::string()));
  try {
    nota.UpdateFile();
  } catch (const std::exception& e) {
    throw files::FileError(e.what());
  }
  banco_ = &banco;
  marca_ = marca;
  if (passo_) passo_("registrado");
}

void GravacaoConjunta::Conclui() {
  confirmada_ = true;
  if (passo_) passo_("confirmado");
  for (const fs::path& a : arquivos_) {
    files::MoveFileAtomically(Preparado(a), a);
    if (passo_) passo_("movido " + a.filename().string());
  }
  Remove(pasta_ / kNotaGravacao);
  arquivos_.clear();
  if (banco_) RemoveMarca(*banco_, marca_);
  banco_ = nullptr;
  marca_.clear();
  if (passo_) passo_("concluido");
}

void GravacaoConjunta::Descarta() {
  // The note first: prepared files without a note are only left-overs.
  Remove(pasta_ / kNotaGravacao);
  for (const fs::path& a : arquivos_) Remove(Preparado(a));
  arquivos_.clear();
}

DesfechoPendente ConcluiGravacaoPendente(db::Database& banco, const std::filesystem::path& pasta,
                                         std::vector<std::string>* movidos) {
  const fs::path caminho = pasta / kNotaGravacao;
  if (!fs::exists(caminho)) {
    RemoveSobras(pasta);
    return DesfechoPendente::Nenhuma;
  }
  const ini::TIniFile nota(caminho, ini::IniOptions{false, nullptr});
  const std::string marca = nota.ReadString("Gravacao", "Marca", "");
  const bool gravada = marca.empty() ? RegistroConfere(banco, nota) : MarcaGravada(banco, marca);
  const std::vector<fs::path> arquivos = ArquivosDaNota(nota, pasta);
  if (gravada) {
    // A file already moved has no prepared file left.
    for (const fs::path& a : arquivos)
      if (fs::exists(Preparado(a))) {
        files::MoveFileAtomically(Preparado(a), a);
        if (movidos) movidos->push_back(a.filename().string());
      }
    Remove(caminho);
  } else {
    Remove(caminho);
    for (const fs::path& a : arquivos) Remove(Preparado(a));
  }
  RemoveSobras(pasta);
  RemoveMarca(banco, marca);
  return gravada ? DesfechoPendente::Concluida : DesfechoPendente::Descartada;
}

}  // namespace morvela::config
