#pragma once
// A statement with its result, read as a dataset with a current row:
//
//   Query q(db);
//   q.SQL.Clear();
//   q.SQL.Add("select * from PRODUTOS");
//   q.SQL.Add("where CODBARRAS = :PCOD");
//   q.ParamByName("PCOD").AsString(code);
//   q.Open();
//   while (!q.Eof()) { ... q.FieldByName("DESCRICAO").AsString() ...; q.Next(); }
//
// Open() fetches the whole result into memory (result sets here are small);
// blobs are read with it. ExecSQL() runs a statement without a result set;
// a RETURNING clause (or EXECUTE PROCEDURE) gives its one row as the current
// row. The statement stays prepared until its text changes, so re-running it
// with new parameter values is cheap. Everything runs in the connection's
// default transaction; the caller commits.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/SqlLines.h"

namespace morvela::db {

class Query {
 public:
  explicit Query(Database& db);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  SqlLines SQL;
  // False: the text is sent as it is, without looking for :NAME parameters
  // (statements whose body uses :variables, such as EXECUTE BLOCK).
  bool ParamCheck = true;

  Param& ParamByName(std::string_view name);
  std::size_t ParamCount();

  void Open();
  // Opens a select for reading one row at a time (results too large to hold): the first row is
  // current (Eof() when there is none) and FetchNext() reads the next one from the server.
  // RecordCount() is 1 while a row is current. Close() or a new run ends the reading.
  void OpenCursor();
  void FetchNext();
  void ExecSQL();
  void Close() noexcept;
  void Prepare();
  // The engine's plan for the statement, prepared first: the indexes it reads ("PLAN (T INDEX (IDX))").
  std::string Plan();
  bool Active() const noexcept { return active_; }

  // Navigation over the fetched rows.
  bool Eof() const noexcept { return !active_ || row_ >= rowCount_; }
  bool Bof() const noexcept { return row_ == 0; }
  bool IsEmpty() const noexcept { return rowCount_ == 0; }
  void Next() noexcept;
  void Prior() noexcept;
  void First() noexcept { row_ = 0; }
  void Last() noexcept { row_ = rowCount_ ? rowCount_ - 1 : 0; }
  std::size_t RecordCount() const noexcept { return rowCount_; }
  std::size_t RecNo() const noexcept { return row_; }
  // Rows changed by the last ExecSQL (insert, update, delete).
  std::uint64_t RowsAffected() const noexcept { return rowsAffected_; }

  Field FieldByName(std::string_view name) const;  // throws DatabaseError when absent
  std::optional<Field> FindField(std::string_view name) const;
  std::size_t FieldCount() const noexcept;
  Field Fields(std::size_t index) const;

  Database& Connection() const noexcept { return db_; }

  // Internal to the layer (defined in QueryImpl.h).
  struct Impl;
  struct Column;

 private:
  friend class Field;

  const Column& ColumnAt(std::size_t index) const;
  const unsigned char* CurrentRow() const noexcept;
  const std::string* BlobAt(std::size_t column) const noexcept;
  void Run(bool wantCursor);
  void FetchRow();

  Database& db_;
  std::unique_ptr<Impl> impl_;
  bool active_ = false;
  std::size_t row_ = 0;
  std::size_t rowCount_ = 0;
  std::uint64_t rowsAffected_ = 0;
};

}  // namespace morvela::db
