#pragma once
// A save that writes database rows and settings files (Config.ini, PDV.ini) as one, so that a crash at
// any point leaves either the whole save or none of it for the next start:
//
//   GravacaoConjunta g(pasta, passo);
//   g.Prepara(pdvIni, textoPdv);          // the new contents beside each file ("PDV.ini.novo")
//   g.Prepara(configIni, textoConfig);
//   { db::UnitOfWork w(banco); ...writes...; g.Registra(banco, linhas); w.Commit(); }
//   g.Conclui();                          // the files moved into place, the note removed
//
// Registra marks the save itself: a row of GRAVACAO_CONJUNTA with a fresh mark, written in the save's
// unit of work, and the note "Gravacao.pendente" (the mark and the files) before the commit. At the next
// start ConcluiGravacaoPendente looks for the mark: found, the commit happened and the moves are
// finished; missing, the prepared files are dropped. Other writes to the same rows (the ticket's date on
// TBCONFIGURACOES, a later save) do not change the answer. The stored formats do not change: the files
// moved in are the files as a direct save would have written them.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/Database.h"

namespace morvela::config {

// The name of each step of the save as it is reached ("preparado PDV.ini", "registrado", "confirmado",
// "movido Config.ini", "concluido"). Empty: nothing is told. Crash tests stop the program there.
using PassoGravacao = std::function<void(const std::string& passo)>;

// A row the save writes.
struct LinhaGravada {
  enum class Tabela { Configuracoes, Empresa };
  Tabela tabela = Tabela::Configuracoes;
  int codigo = 0;  // TEMPRESA.CODIGO
};

inline constexpr const char* kNotaGravacao = "Gravacao.pendente";
inline constexpr const char* kSufixoPreparado = ".novo";

class GravacaoConjunta {
 public:
  // `pasta` keeps the note (the folder of Config.ini).
  explicit GravacaoConjunta(std::filesystem::path pasta, PassoGravacao passo = {});
  // Drops what was prepared unless the save reached its commit.
  ~GravacaoConjunta();
  GravacaoConjunta(const GravacaoConjunta&) = delete;
  GravacaoConjunta& operator=(const GravacaoConjunta&) = delete;

  // The new contents of `arquivo`, written whole beside it. Throws files::FileError.
  void Prepara(const std::filesystem::path& arquivo, const std::string& conteudo);
  // Inside the unit of work, after its writes and before its commit: writes the save's mark and the note
  // (`linhas` are named in it). Throws db::DatabaseError or files::FileError (the unit of work then rolls
  // back).
  void Registra(db::Database& banco, const std::vector<LinhaGravada>& linhas);
  // After the commit: moves the prepared files into place and removes the note. Throws files::FileError
  // when a file cannot be moved; the note stays, and the next start (or the next save) finishes the moves.
  void Conclui();
  // The database part failed: the note and the prepared files go.
  void Descarta();

 private:
  std::filesystem::path pasta_;
  PassoGravacao passo_;
  std::vector<std::filesystem::path> arquivos_;
  bool confirmada_ = false;
  db::Database* banco_ = nullptr;  // where the mark was written
  std::string marca_;
};

// What the start found of a save cut short.
enum class DesfechoPendente { Nenhuma, Concluida, Descartada };

// The start's part (and the first step of every joint save): a save whose mark was committed is finished
// (the files moved into place, their names added to `movidos`), one without it is dropped with its
// prepared files; prepared files left without a note, and marks no note names, are removed. A note of an
// earlier version (no mark) is judged by the row digests it holds. Throws db::DatabaseError when the mark
// cannot be read and files::FileError when a file cannot be moved (the note then stays for the next try).
DesfechoPendente ConcluiGravacaoPendente(db::Database& banco, const std::filesystem::path& pasta,
                                         std::vector<std::string>* movidos = nullptr);

}  // namespace morvela::config
