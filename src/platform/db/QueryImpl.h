#pragma once
// Internal: the prepared statement and fetched rows behind a Query.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <firebird/Interface.h>

#include "platform/db/Query.h"
#include "platform/db/SqlParams.h"

namespace morvela::db {

namespace detail {
class StatementPool;
}

struct Query::Column {
  std::string name;  // alias as Firebird gives it (upper case for unquoted names)
  unsigned type = 0;
  int scale = 0;
  unsigned length = 0;
  unsigned charset = 0;
  int subType = 0;
  unsigned offset = 0;
  unsigned nullOffset = 0;
  int blobSlot = -1;  // index among the blob columns, -1 for others
};

struct Query::Impl {
  // parameters of the current text
  std::uint64_t parsedVersion = ~std::uint64_t{0};
  bool parsedParamCheck = true;
  std::string originalText;
  ParsedSql parsed;
  std::vector<Param> params;

  // prepared statement
  Firebird::IStatement* stmt = nullptr;
  std::uint64_t preparedVersion = ~std::uint64_t{0};
  std::uint64_t preparedGeneration = 0;
  bool preparedParamCheck = true;
  Firebird::IMessageMetadata* stmtIn = nullptr;  // what the statement expects
  Firebird::IMessageMetadata* out = nullptr;
  std::vector<Column> columns;
  std::vector<std::pair<std::string, std::size_t>> names;  // upper-cased lookup names
  unsigned outLength = 0;
  unsigned blobColumns = 0;
  unsigned flags = 0;  // the statement's (IStatement::FLAG_*), read once
  bool flagsRead = false;

  // The layout of one value of the input message.
  struct InputSlot {
    unsigned type, length, charset;
    int scale, subType;
  };
  // What each marker of the prepared statement expects, read once from its metadata.
  std::vector<InputSlot> targets;

  // The connection's pool the statement goes back to when this Query lets it go; empty for a statement that
  // must not be kept (DDL, or one whose preparation failed).
  std::weak_ptr<detail::StatementPool> pool;
  std::string preparedText;  // the text the statement was prepared from (its key in the pool)

  // input message built from the parameter values
  Firebird::IMessageMetadata* in = nullptr;
  std::string inSignature;
  std::vector<unsigned char> inBuffer;
  std::vector<InputSlot> inSlots;                        // each marker's slot in `in` (empty: not known)
  std::vector<std::pair<unsigned, unsigned>> inOffsets;  // each marker's value and null offsets in `in`
  std::vector<InputSlot> slotsScratch;                   // the slots of the values being bound
  std::string signatureScratch;

  // the open cursor of OpenCursor(), read row by row
  Firebird::IResultSet* cursor = nullptr;

  // fetched rows
  std::vector<unsigned char> rows;
  std::vector<std::string> blobs;  // rows * blobColumns

  void ReleaseCursor() noexcept;
  void ReleaseStatement() noexcept;
  ~Impl() { ReleaseStatement(); }
};

}  // namespace morvela::db
