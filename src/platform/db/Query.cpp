/*
 * Runs SQL with named parameters on Firebird and keeps the fetched rows in memory in the engine's
 * own message format. A run goes through Close, Prepare (a statement from the pool, or a new one),
 * BindInput, then the execution or the fetches, and last the blob contents. Open and ExecSQL share
 * Run, which buffers the whole result; OpenCursor keeps the cursor open and holds one row, which
 * FetchNext replaces. The state is in Query::Impl, where the SQL version, ParamCheck and the
 * connection's generation tell whether an earlier parse or prepare still holds.
 */
#include "platform/db/Query.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/db/FirebirdApi.h"
#include "platform/db/FirebirdOwned.h"
#include "platform/db/FirebirdValues.h"
#include "platform/db/QueryImpl.h"
#include "platform/db/StatementPool.h"

namespace morvela::db {

using detail::Status;

namespace {

// Declared for every VARCHAR slot the text values get, so the engine reads their bytes as UTF-8
// and converts them to the target's own character set.
constexpr unsigned kCharsetUtf8 = 4;
// A longer text is refused in BindInput unless the target is a blob. Lengths up to this also fit
// the 16-bit prefix written before the text.
constexpr unsigned kMaxVarchar = 32765;

// Only a to z change: the bytes of multi-byte UTF-8 characters pass as they are, and the process
// locale has no say.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Upper(std::string_view s) {
  std::string u(s);
  std::transform(u.begin(), u.end(), u.begin(), AsciiUpper);
  return u;
}

// Whether a name as the caller wrote it is the upper-cased name kept for a column or parameter
// (names are ASCII; no copy is made, since lookups run for every field of every row read).
bool IsNamed(std::string_view kept, std::string_view name) {
  // Only `name` is folded while comparing, so a lower-case letter in `kept` would never match.
  if (kept.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (AsciiUpper(name[i]) != kept[i]) return false;
  return true;
}

// Copies sizeof(T) bytes to an offset that need not suit T's alignment. T must be exactly the
// slot's type: a null flag passed as a 4-byte int would run 2 bytes past its 2-byte place.
template <typename T>
void Put(std::vector<unsigned char>& buf, unsigned offset, const T& v) {
  std::memcpy(buf.data() + offset, &v, sizeof(T));
}

void ReleaseMeta(Firebird::IMessageMetadata*& m) noexcept {
  if (m) m->release();
  m = nullptr;
}

std::string ReadBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, ISC_QUAD id, Status& st) {
  std::string data;
  detail::FirebirdOwned<Firebird::IBlob> blob(att->openBlob(&st, tra, &id, 0, nullptr));
  char chunk[32768];
  for (;;) {
    unsigned got = 0;
    const int rc = blob->getSegment(&st, sizeof(chunk), chunk, &got);
    // A segment longer than the chunk arrives in pieces with another result code, so only
    // RESULT_NO_DATA may end the loop; stopping at any code but RESULT_OK would cut such a blob
    // short.
    if (rc == Firebird::IStatus::RESULT_NO_DATA) break;
    data.append(chunk, got);
  }
  blob->close(&st);
  blob.Consumed();
  return data;
}

ISC_QUAD WriteBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, const std::string& bytes, Status& st) {
  ISC_QUAD id{};
  detail::FirebirdOwned<Firebird::IBlob> blob(att->createBlob(&st, tra, &id, 0, nullptr));
  // A segment's length is a 16-bit number in Firebird, so the content goes in pieces: 70000 bytes
  // are sent as 32768, 32768 and 4464. Empty content sends no segment and gives an empty blob, not
  // a null.
  for (std::size_t pos = 0; pos < bytes.size(); pos += 32768) {
    const auto n = static_cast<unsigned>(std::min<std::size_t>(32768, bytes.size() - pos));
    blob->putSegment(&st, n, bytes.data() + pos);
  }
  blob->close(&st);
  blob.Consumed();
  return id;
}

// The error of a statement's run. Through a server, a statement kept from before the connection was lost can
// meet the client's own record of its last cursor, whose close the client sends with the next request, and tell
// "Attempt to reopen an open cursor" instead of the loss. This layer closes a statement's cursor before every run, so
// that error sends the connection itself a ping, and its loss is what the caller gets. Either way the statement is not
// kept for another Query.
DatabaseError ErroDaExecucao(const Firebird::FbException& e, Query::Impl& m, Database& db) {
  DatabaseError erro = detail::ToError(e, m.originalText);
  if (!erro.HasCode(isc_dsql_cursor_open_err)) return erro;
  m.pool.reset();
  Status st;
  try {
    db.Attachment()->ping(&st);
  } catch (const Firebird::FbException& perda) {
    return detail::ToError(perda, m.originalText);
  }
  return erro;
}

}  // namespace

void Query::Impl::ReleaseCursor() noexcept {
  if (!cursor) return;
  Status st;
  try {
    cursor->close(&st);
  } catch (const Firebird::FbException&) {
    cursor->release();  // the connection is gone; drop our reference only
  }
  // A successful close has released the interface and a failed one was released by hand, so the
  // pointer is dead either way; a second call finds null and does nothing.
  cursor = nullptr;
}

void Query::Impl::ReleaseStatement() noexcept {
  // The cursor goes first, so a statement never reaches the pool with a cursor still open.
  ReleaseCursor();
  if (stmt) {
    // The pool is held weakly: when it is gone, lock() gives null and the statement is freed. The
    // second test of stmt further down frees only what Give left here.
    if (const auto kept = pool.lock()) {
      try {
        kept->Give(*this);
      } catch (...) {
        // Not kept (no memory for it): freed below.
      }
    }
    pool.reset();
  }
  ReleaseMeta(in);
  ReleaseMeta(out);
  ReleaseMeta(stmtIn);
  inSignature.clear();
  inSlots.clear();
  inOffsets.clear();
  // BindInput reads the targets again only when their number differs, so old ones must not stay: a
  // next statement with the same number of parameters would be bound by the previous one's types.
  targets.clear();
  flagsRead = false;
  if (stmt) {
    Status st;
    try {
      stmt->free(&st);
      stmt = nullptr;
    } catch (const Firebird::FbException&) {
      stmt->release();  // the connection is gone; drop our reference only
      stmt = nullptr;
    }
  }
  columns.clear();
  names.clear();
  preparedVersion = ~std::uint64_t{0};
}

Query::Query(Database& db) : db_(db), impl_(std::make_unique<Impl>()) {}

// The unique_ptr needs the complete Impl to delete it, which QueryImpl.h gives here.
Query::~Query() = default;

namespace {
void EnsureParsed(Query::Impl& impl, const SqlLines& sql, bool paramCheck) {
  // A change of the text or of ParamCheck builds the parameters anew as nulls, so values must be
  // set after the last change to either; running the same text again keeps them.
  if (impl.parsedVersion == sql.Version() && impl.parsedParamCheck == paramCheck) return;
  impl.originalText = sql.Text();
  if (paramCheck) {
    impl.parsed = ParseNamedParams(impl.originalText);
  } else {
    // With ParamCheck off the text goes to the engine untouched and no parameter exists, so a ':'
    // that belongs to the SQL itself, as in a procedure body, stays in place.
    impl.parsed = ParsedSql{impl.originalText, {}, {}};
  }
  impl.params.clear();
  impl.params.reserve(impl.parsed.names.size());
  for (const auto& n : impl.parsed.names) impl.params.emplace_back(n);
  impl.parsedVersion = sql.Version();
  impl.parsedParamCheck = paramCheck;
}
}  // namespace

// The reference points into the params vector. The next parse after a change of SQL or ParamCheck
// empties that vector, so the reference must not be kept across one.
Param& Query::ParamByName(std::string_view name) {
  EnsureParsed(*impl_, SQL, ParamCheck);
  for (auto& p : impl_->params)
    if (IsNamed(p.Name(), name)) return p;
  throw DatabaseError("Parâmetro não encontrado: " + std::string(name), impl_->originalText);
}

std::size_t Query::ParamCount() {
  EnsureParsed(*impl_, SQL, ParamCheck);
  return impl_->params.size();
}

// Drops the rows and the cursor but keeps the statement, its column names and the parameter
// values. Opening again therefore needs no new prepare, and a field looked up after Close finds
// its column but no current row.
void Query::Close() noexcept {
  impl_->ReleaseCursor();
  active_ = false;
  row_ = 0;
  rowCount_ = 0;
  impl_->rows.clear();
  impl_->blobs.clear();
}

// Prepares without running, so the parameters need no values. A statement for which the engine
// gives no plan reads as "".
std::string Query::Plan() {
  Prepare();
  Status st;
  try {
    const char* plano = impl_->stmt->getPlan(&st, false);
    return plano ? std::string(plano) : std::string();
  } catch (const Firebird::FbException& e) {
    throw detail::ToError(e, impl_->originalText);
  }
}

void Query::Prepare() {
  EnsureParsed(*impl_, SQL, ParamCheck);
  Impl& m = *impl_;
  // All of these must match for the statement to be used again; a changed Generation() alone is
  // enough to prepare the same text anew.
  if (m.stmt && m.preparedVersion == SQL.Version() && m.preparedParamCheck == ParamCheck &&
      m.preparedGeneration == db_.Generation())
    return;
  m.ReleaseStatement();
  // Tested after the release, so a query whose text became blank holds nothing of its earlier
  // statement.
  if (m.parsed.text.find_first_not_of(" \t\r\n") == std::string::npos) throw DatabaseError("Comando SQL vazio");
  Firebird::IAttachment* att = db_.Attachment();
  Firebird::ITransaction* tra = db_.Transaction();
  const std::shared_ptr<detail::StatementPool>& pool = db_.Pool();
  // The pool is asked by the parsed text, so statements that differ only in their parameters'
  // names can share an entry. A hit returns without reading any metadata here, so Take has to have
  // filled the columns and messages too.
  if (pool && pool->Take(m.parsed.text, m)) {
    m.pool = pool;
    m.preparedText = m.parsed.text;
    m.preparedVersion = SQL.Version();
    m.preparedParamCheck = ParamCheck;
    m.preparedGeneration = db_.Generation();
    return;
  }
  Status st;
  try {
    // Length 0 means the text ends at its null character, and 3 is the SQL dialect. The prefetch
    // brings the metadata along with the prepare, which spares the calls below a trip to the
    // server each.
    m.stmt = att->prepare(&st, tra, 0, m.parsed.text.c_str(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    m.stmtIn = m.stmt->getInputMetadata(&st);
    m.out = m.stmt->getOutputMetadata(&st);
    const unsigned count = m.out->getCount(&st);
    m.outLength = m.out->getMessageLength(&st);
    m.columns.resize(count);
    m.blobColumns = 0;
    for (unsigned i = 0; i < count; ++i) {
      Column& c = m.columns[i];
      c.name = m.out->getAlias(&st, i);
      if (c.name.empty()) c.name = m.out->getField(&st, i);
      c.type = m.out->getType(&st, i);
      c.scale = m.out->getScale(&st, i);
      c.length = m.out->getLength(&st, i);
      c.charset = m.out->getCharSet(&st, i);
      c.subType = m.out->getSubType(&st, i);
      c.offset = m.out->getOffset(&st, i);
      c.nullOffset = m.out->getNullOffset(&st, i);
      // Blob columns are numbered among themselves and the others get -1. For INTEGER, BLOB,
      // VARCHAR, BLOB the slots are -1, 0, -1, 1, and the last column of row 2 has its content at
      // blobs[2 * 2 + 1].
      c.blobSlot = (c.type == SQL_BLOB) ? static_cast<int>(m.blobColumns++) : -1;
      // The same name twice (a join of two tables): the second is NAME_1, and so on.
      std::string key = Upper(c.name);
      int n = 0;
      auto taken = [&](const std::string& k) {
        return std::any_of(m.names.begin(), m.names.end(), [&](const auto& e) { return e.first == k; });
      };
      // A suffix already in use is skipped: after ID and ID_1, a second ID tries ID_1, finds it
      // taken and becomes ID_2.
      std::string candidate = key;
      while (taken(candidate)) candidate = key + "_" + std::to_string(++n);
      m.names.emplace_back(candidate, i);
    }
    const unsigned inCount = m.stmtIn->getCount(&st);
    // BindInput sizes the message by the markers, so both counts must agree before anything is
    // bound. With ParamCheck off there are no markers, and a text with a bare "?" ends here.
    if (inCount != m.parsed.markers.size())
      throw DatabaseError("O comando tem " + std::to_string(inCount) + " parâmetros e " +
                              std::to_string(m.parsed.markers.size()) + " foram nomeados",
                          m.originalText);
  } catch (const Firebird::FbException& e) {
    // The pool is not set yet at this point, so the failed statement is freed and not kept.
    m.ReleaseStatement();
    throw detail::ToError(e, m.originalText);
  } catch (...) {
    m.ReleaseStatement();
    throw;
  }
  // A change of metadata would find the idle statements holding their tables in use: they are freed before it
  // runs, and it is not kept itself.
  try {
    // Failing to read the type costs only the pooling: m.pool stays unset and the statement can
    // still run.
    Status type;
    if (m.stmt->getType(&type) == isc_info_sql_stmt_ddl) {
      if (pool) pool->Clear(false);
    } else {
      m.pool = pool;
      m.preparedText = m.parsed.text;
    }
  } catch (const Firebird::FbException&) {}
  m.preparedVersion = SQL.Version();
  m.preparedParamCheck = ParamCheck;
  m.preparedGeneration = db_.Generation();
}

namespace {

// The room a text value takes in the input message. It depends on the parameter and not on the value's own
// length where it can (the target's declared length for a text column, else a power of two), so a statement
// run again with other texts keeps its message layout: a new layout costs a metadata build and a new
// conversion in the engine on every execution.
unsigned TextSlotLength(const Query::Impl::InputSlot& target, std::size_t valueLength) {
  // For a target of 100 bytes, a 10-byte value gets max(32, 100) = 100 and a 150-byte one gets
  // 256. A 20000-byte value reaches 32768 and is cut to kMaxVarchar, which still holds it because
  // longer values were refused before.
  unsigned room = 32;
  while (room < valueLength) room *= 2;
  if (target.type == SQL_VARYING || target.type == SQL_TEXT) room = std::max(room, target.length);
  return std::min(room, kMaxVarchar);
}

unsigned StatementFlags(Query::Impl& m, Status& st) {
  // Asked once per statement; ReleaseStatement resets flagsRead, so the next statement does not
  // run on these flags.
  if (!m.flagsRead) {
    m.flags = m.stmt->getFlags(&st);
    m.flagsRead = true;
  }
  return m.flags;
}

// Builds (or reuses) the input message for the current parameter values and fills it. What the statement
// expects and the current message's layout are read from the engine's metadata once, not on every execution.
void BindInput(Query::Impl& m, Database& db, Status& st) {
  const std::size_t count = m.parsed.markers.size();
  // Nothing to build: the callers then pass stmtIn and a null buffer.
  if (count == 0) return;
  Firebird::IAttachment* att = db.Attachment();
  Firebird::ITransaction* tra = db.Transaction();
  using Slot = Query::Impl::InputSlot;

  if (m.targets.size() != count) {
    m.targets.clear();
    for (std::size_t k = 0; k < count; ++k) {
      const unsigned k32 = static_cast<unsigned>(k);
      m.targets.push_back({m.stmtIn->getType(&st, k32), m.stmtIn->getLength(&st, k32), m.stmtIn->getCharSet(&st, k32),
                           m.stmtIn->getScale(&st, k32), m.stmtIn->getSubType(&st, k32)});
    }
  }

  // The message layout depends only on the kinds of the values (and text lengths). A null goes in whatever
  // slot the current layout has for it, so values that are null on some executions keep the layout.
  std::vector<Slot>& slots = m.slotsScratch;
  // The scratch members keep their memory between executions, so running the same statement in a
  // loop does not allocate them each time.
  slots.resize(count);
  std::string& signature = m.signatureScratch;
  signature.clear();
  const bool layoutKnown = m.in && m.inSlots.size() == count;
  for (std::size_t k = 0; k < count; ++k) {
    // A marker holds an index into params, so one parameter can fill several places: markers 0, 1,
    // 0 bind the first value twice.
    const Param& p = m.params[m.parsed.markers[k]];
    const Slot& target = m.targets[k];
    const unsigned targetType = target.type;
    Slot s{};
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            // For an INTEGER target, a null on the first run takes the target's own type, a later
            // 5 changes the slot to SQL_INT64 and rebuilds the layout once, and nulls after that
            // stay in the SQL_INT64 slot.
            s = layoutKnown ? m.inSlots[k] : target;
          } else if constexpr (std::is_same_v<T, std::string>) {
            if (targetType == SQL_BLOB) {
              // The text becomes a blob and only its 8-byte id goes into the message, so the
              // kMaxVarchar limit does not apply.
              s = {SQL_BLOB, 8, target.charset, 0, target.subType};
            } else {
              if (v.size() > kMaxVarchar)
                throw DatabaseError("Texto longo demais para o parâmetro " + p.Name(), m.originalText);
              s = {SQL_VARYING, TextSlotLength(target, v.size()), kCharsetUtf8, 0, 0};
            }
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            s = {SQL_INT64, 8, 0, 0, 0};
          } else if constexpr (std::is_same_v<T, Currency>) {
            // Money travels as a scaled integer and never as a double: with 4 decimals, 12.34 is
            // sent as 123400 with scale -4.
            s = {SQL_INT64, 8, 0, -Currency::kDecimals, 0};
          } else if constexpr (std::is_same_v<T, double>) {
            s = {SQL_DOUBLE, 8, 0, 0, 0};
          } else if constexpr (std::is_same_v<T, Date>) {
            s = {SQL_TYPE_DATE, 4, 0, 0, 0};
          } else if constexpr (std::is_same_v<T, Time>) {
            s = {SQL_TYPE_TIME, 4, 0, 0, 0};
          } else if constexpr (std::is_same_v<T, DateTime>) {
            s = {SQL_TIMESTAMP, 8, 0, 0, 0};
          } else if constexpr (std::is_same_v<T, BlobBytes>) {
            s = {SQL_BLOB, 8, 0, 0, targetType == SQL_BLOB ? target.subType : 0};
          } else if constexpr (std::is_same_v<T, bool>) {
            s = {SQL_BOOLEAN, 1, 0, 0, 0};
          }
        },
        p.GetValue());
    slots[k] = s;
    // Layouts are compared by the raw bytes of their slots, so Slot must stay a plain struct of
    // integers without padding, or equal layouts could compare as different.
    signature.append(reinterpret_cast<const char*>(&s), sizeof(Slot));
  }

  if (!m.in || signature != m.inSignature) {
    // Released before the builder runs: if a builder call throws, m.in stays null and the next
    // execution builds the layout again even though the signature is the same.
    ReleaseMeta(m.in);
    m.inSlots.clear();
    m.inOffsets.clear();
    detail::FirebirdOwned<Firebird::IMetadataBuilder> b(
        detail::Master()->getMetadataBuilder(&st, static_cast<unsigned>(count)));
    for (std::size_t k = 0; k < count; ++k) {
      const unsigned k32 = static_cast<unsigned>(k);
      const Slot& s = slots[k];
      b->setType(&st, k32, s.type | 1u);  // nullable
      b->setLength(&st, k32, s.length);
      b->setScale(&st, k32, s.scale);
      if (s.type == SQL_BLOB) b->setSubType(&st, k32, s.subType);
      if (s.type == SQL_TEXT || s.type == SQL_VARYING || s.type == SQL_BLOB) b->setCharSet(&st, k32, s.charset);
    }
    m.in = b->getMetadata(&st);
    m.inSignature = signature;
    m.inBuffer.assign(m.in->getMessageLength(&st), 0);
  }
  if (m.inSlots.size() != count) m.inSlots = slots;  // also for a layout kept with a pooled statement
  if (m.inOffsets.size() != count) {
    m.inOffsets.clear();
    for (std::size_t k = 0; k < count; ++k) {
      const unsigned k32 = static_cast<unsigned>(k);
      m.inOffsets.emplace_back(m.in->getOffset(&st, k32), m.in->getNullOffset(&st, k32));
    }
  }

  // A null writes only its flag and a text only its own length, so without this the bytes of the
  // previous execution would remain in the message.
  std::fill(m.inBuffer.begin(), m.inBuffer.end(), 0);
  for (std::size_t k = 0; k < count; ++k) {
    const auto [off, nullOff] = m.inOffsets[k];
    const Param& p = m.params[m.parsed.markers[k]];
    // Firebird's null indicator: -1 for null, 0 for a value.
    const std::int16_t isNull = p.IsNull() ? -1 : 0;
    Put(m.inBuffer, nullOff, isNull);
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>) {
            if (slots[k].type == SQL_BLOB) {
              // The blob is created in the connection's current transaction, which must also be
              // the one the statement runs in, since the message carries only the blob's id.
              Put(m.inBuffer, off, WriteBlob(att, tra, v, st));
            } else {
              const auto len = static_cast<std::uint16_t>(v.size());
              // A VARCHAR in the message is a 2-byte length followed by the bytes, so the text
              // starts at off + 2.
              Put(m.inBuffer, off, len);
              std::memcpy(m.inBuffer.data() + off + 2, v.data(), v.size());
            }
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            Put(m.inBuffer, off, v);
          } else if constexpr (std::is_same_v<T, Currency>) {
            Put(m.inBuffer, off, v.Scaled());
          } else if constexpr (std::is_same_v<T, double>) {
            Put(m.inBuffer, off, v);
          } else if constexpr (std::is_same_v<T, Date>) {
            Put(m.inBuffer, off, detail::EncodeDate(v));
          } else if constexpr (std::is_same_v<T, Time>) {
            Put(m.inBuffer, off, detail::EncodeTime(v));
          } else if constexpr (std::is_same_v<T, DateTime>) {
            const ISC_TIMESTAMP ts{detail::EncodeDate(DatePart(v)), detail::EncodeTime(TimePart(v))};
            Put(m.inBuffer, off, ts);
          } else if constexpr (std::is_same_v<T, BlobBytes>) {
            Put(m.inBuffer, off, WriteBlob(att, tra, v.bytes, st));
          } else if constexpr (std::is_same_v<T, bool>) {
            const unsigned char b = v ? 1 : 0;
            Put(m.inBuffer, off, b);
          }
        },
        p.GetValue());
  }
}

// Reads the blob contents of the first `rowCount` fetched rows.
void ReadBlobs(Query::Impl& m, Firebird::IAttachment* att, Firebird::ITransaction* tra, Status& st,
               std::size_t rowCount) {
  m.blobs.clear();
  if (!m.blobColumns || !rowCount) return;
  // Null blobs get an entry too, left empty, so a content's place can be computed from its row and
  // slot alone.
  m.blobs.assign(rowCount * m.blobColumns, std::string());
  for (std::size_t r = 0; r < rowCount; ++r) {
    const unsigned char* row = m.rows.data() + r * m.outLength;
    for (const Query::Column& c : m.columns) {
      if (c.blobSlot < 0) continue;
      std::int16_t isNull;
      std::memcpy(&isNull, row + c.nullOffset, sizeof isNull);
      // The id bytes of a null column mean nothing and must not be opened.
      if (isNull) continue;
      ISC_QUAD id;
      std::memcpy(&id, row + c.offset, sizeof id);
      m.blobs[r * m.blobColumns + static_cast<std::size_t>(c.blobSlot)] = ReadBlob(att, tra, id, st);
    }
  }
}

}  // namespace

void Query::Open() { Run(true); }

// Suits large results, since only one row is in memory. In return the transaction has to stay open
// while rows are read, and Prior cannot go back to an earlier row.
void Query::OpenCursor() {
  Close();
  Prepare();
  Impl& m = *impl_;
  Firebird::ITransaction* tra = db_.Transaction();
  Status st;
  rowsAffected_ = 0;
  try {
    BindInput(m, db_, st);
    if (!(StatementFlags(m, st) & Firebird::IStatement::FLAG_HAS_CURSOR))
      throw DatabaseError("O comando não devolve linhas", m.originalText);
    Firebird::IMessageMetadata* in = m.parsed.markers.empty() ? m.stmtIn : m.in;
    unsigned char* inBuf = m.parsed.markers.empty() ? nullptr : m.inBuffer.data();
    m.cursor = m.stmt->openCursor(&st, tra, in, inBuf, m.out, 0);
  } catch (const Firebird::FbException& e) {
    Close();
    throw ErroDaExecucao(e, m, db_);
  } catch (...) {
    Close();
    throw;
  }
  // Set even when the select turns out empty; a failing first fetch resets it through Close.
  active_ = true;
  FetchRow();
}

void Query::FetchNext() {
  // Without a cursor this steps through the rows Open buffered. It is also the state after a
  // cursor's last row, where rowCount_ is 0 and Next does nothing.
  if (!impl_->cursor) {
    Next();
    return;
  }
  FetchRow();
}

void Query::FetchRow() {
  Impl& m = *impl_;
  Status st;
  try {
    m.rows.resize(m.outLength);
    if (m.cursor->fetchNext(&st, m.rows.data()) == Firebird::IStatus::RESULT_OK) {
      rowCount_ = 1;
      ReadBlobs(m, db_.Attachment(), db_.Transaction(), st, 1);
    } else {
      rowCount_ = 0;
      m.rows.clear();
      m.blobs.clear();
      // The cursor is closed as soon as the rows end, without waiting for Close.
      m.ReleaseCursor();
    }
  } catch (const Firebird::FbException& e) {
    Close();
    throw ErroDaExecucao(e, m, db_);
  } catch (...) {
    Close();
    throw;
  }
  // The row held is the only one in the buffer, so its position stays 0 however many were fetched.
  row_ = 0;
}

void Query::ExecSQL() { Run(false); }

void Query::Run(bool wantCursor) {
  Close();
  Prepare();
  Impl& m = *impl_;
  Firebird::IAttachment* att = db_.Attachment();
  Firebird::ITransaction* tra = db_.Transaction();
  Status st;
  rowsAffected_ = 0;
  try {
    BindInput(m, db_, st);
    Firebird::IMessageMetadata* in = m.parsed.markers.empty() ? m.stmtIn : m.in;
    unsigned char* inBuf = m.parsed.markers.empty() ? nullptr : m.inBuffer.data();
    // The statement decides the path, not the caller: an INSERT ... VALUES with RETURNING has no
    // cursor and gives its row through execute, even when called by Open.
    const bool hasCursor = (StatementFlags(m, st) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
    if (hasCursor) {
      (void)wantCursor;  // ExecSQL of a select fetches it like Open
      detail::FirebirdOwned<Firebird::IResultSet> rs(m.stmt->openCursor(&st, tra, in, inBuf, m.out, 0));
      std::size_t n = 0;
      const std::size_t len = m.outLength;
      m.rows.resize(len * 16);
      for (;;) {
        // Room for 16 rows at first, then doubled: the 17th fetch makes it 32. Growing can move
        // the buffer, so the row's address is computed anew for each fetch.
        if (m.rows.size() < (n + 1) * len) m.rows.resize(m.rows.size() * 2);
        if (rs->fetchNext(&st, m.rows.data() + n * len) != Firebird::IStatus::RESULT_OK) break;
        ++n;
      }
      // Cuts off the spare room, including the place offered to the fetch that found no row.
      m.rows.resize(n * len);
      rs->close(&st);
      rs.Consumed();
      rowCount_ = n;
    } else {
      m.rows.assign(m.outLength, 0);
      m.stmt->execute(&st, tra, in, inBuf, m.columns.empty() ? nullptr : m.out,
                      m.columns.empty() ? nullptr : m.rows.data());
      // Only this branch sets the count; a select leaves rowsAffected_ at 0.
      rowsAffected_ = m.stmt->getAffectedRecords(&st);
      // A RETURNING list counts as one row whatever rowsAffected_ says.
      rowCount_ = m.columns.empty() ? 0 : 1;
      if (m.columns.empty()) m.rows.clear();
    }
    // Blob contents are read now, so the rows stay readable after a commit.
    ReadBlobs(m, att, tra, st, rowCount_);
  } catch (const Firebird::FbException& e) {
    Close();
    throw ErroDaExecucao(e, m, db_);
  } catch (...) {
    Close();
    throw;
  }
  // An empty select is active because it has columns; a plain INSERT, with neither rows nor
  // columns, is not.
  active_ = rowCount_ > 0 || !m.columns.empty();
  row_ = 0;
}

void Query::Next() noexcept {
  // Stops one past the last row, where there is no current row: with 3 rows row_ ends at 3, and
  // Prior then goes back to the last one at 2.
  if (row_ < rowCount_) ++row_;
}

void Query::Prior() noexcept {
  if (row_ > 0) --row_;
}

// Searches the names of the prepared statement, so it finds nothing before the first prepare. The
// Field keeps a pointer to this Query and must not outlive it.
std::optional<Field> Query::FindField(std::string_view name) const {
  for (const auto& [n, i] : impl_->names)
    if (IsNamed(n, name)) return Field(this, i);
  return std::nullopt;
}

Field Query::FieldByName(std::string_view name) const {
  if (auto f = FindField(name)) return *f;
  throw DatabaseError("Campo não encontrado: " + std::string(name), impl_->originalText);
}

std::size_t Query::FieldCount() const noexcept { return impl_->columns.size(); }

Field Query::Fields(std::size_t index) const {
  if (index >= impl_->columns.size()) throw DatabaseError("Campo fora do intervalo: " + std::to_string(index));
  return Field(this, index);
}

const Query::Column& Query::ColumnAt(std::size_t index) const { return impl_->columns.at(index); }

const unsigned char* Query::CurrentRow() const noexcept {
  // Covers a closed query, an empty result and the position past the end. The pointer given
  // otherwise holds until the next fetch, run or Close.
  if (!active_ || row_ >= rowCount_) return nullptr;
  return impl_->rows.data() + row_ * impl_->outLength;
}

const std::string* Query::BlobAt(std::size_t column) const noexcept {
  // The index is not checked here, unlike in ColumnAt, so it must come from a valid Field. A null
  // blob gives a pointer to an empty string; the row's null flag tells the two apart.
  const Column& c = impl_->columns[column];
  if (c.blobSlot < 0 || !active_ || row_ >= rowCount_) return nullptr;
  return &impl_->blobs[row_ * impl_->blobColumns + static_cast<std::size_t>(c.blobSlot)];
}

}  // namespace morvela::db
