#pragma once
// Floors for the database benchmarks: one statement prepared once and run
// through the bare Firebird OO API on the same attachment, beside the
// program's own query layer. Parameters are written straight into the
// statement's own message layout.
#include <firebird/Interface.h>
#include <ibase.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvela::bench {

class BareStatement {
 public:
  BareStatement(Firebird::IAttachment* att, const char* sql)
      : status_(Firebird::fb_get_master_interface()->getStatus()) {
    tra_ = att->startTransaction(&status_, 0, nullptr);
    stmt_ = att->prepare(&status_, tra_, 0, sql, 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    in_ = stmt_->getInputMetadata(&status_);
    out_ = stmt_->getOutputMetadata(&status_);
    inBuf_.assign(in_->getMessageLength(&status_), 0);
    outBuf_.assign(out_->getMessageLength(&status_), 0);
  }
  ~BareStatement() {
    in_->release();
    out_->release();
    stmt_->free(&status_);
    tra_->commit(&status_);
    status_.dispose();
  }
  BareStatement(const BareStatement&) = delete;
  BareStatement& operator=(const BareStatement&) = delete;

  void SetText(unsigned i, const std::string& text) {
    if (in_->getType(&status_, i) != SQL_VARYING) throw std::logic_error("not a varchar parameter");
    unsigned char* p = Field(i);
    const auto n = static_cast<std::uint16_t>(text.size());
    std::memcpy(p, &n, sizeof n);
    std::memcpy(p + sizeof n, text.data(), n);
  }
  // A number in the parameter's own type (integer, scaled integer or double).
  void SetNumber(unsigned i, double value) {
    unsigned char* p = Field(i);
    const int scale = in_->getScale(&status_, i);
    switch (in_->getType(&status_, i)) {
      case SQL_LONG: {
        const auto v = static_cast<std::int32_t>(std::llround(value * std::pow(10.0, -scale)));
        std::memcpy(p, &v, sizeof v);
        break;
      }
      case SQL_INT64: {
        const auto v = static_cast<std::int64_t>(std::llround(value * std::pow(10.0, -scale)));
        std::memcpy(p, &v, sizeof v);
        break;
      }
      case SQL_DOUBLE: std::memcpy(p, &value, sizeof value); break;
      case SQL_FLOAT: {
        const auto v = static_cast<float>(value);
        std::memcpy(p, &v, sizeof v);
        break;
      }
      default: throw std::logic_error("parameter type not handled");
    }
  }
  void SetDate(unsigned i, unsigned year, unsigned month, unsigned day) {
    if (in_->getType(&status_, i) != SQL_TYPE_DATE) throw std::logic_error("not a date parameter");
    const ISC_DATE d = Firebird::fb_get_master_interface()->getUtilInterface()->encodeDate(year, month, day);
    std::memcpy(Field(i), &d, sizeof d);
  }
  // Runs a select and fetches its first row; true when there was one.
  bool FetchFirst() {
    Firebird::IResultSet* rs = stmt_->openCursor(&status_, tra_, in_, inBuf_.data(), out_, 0);
    const bool found = rs->fetchNext(&status_, outBuf_.data()) == Firebird::IStatus::RESULT_OK;
    rs->close(&status_);
    return found;
  }
  // Runs a select and fetches every row; the number of rows.
  int FetchAll() {
    Firebird::IResultSet* rs = stmt_->openCursor(&status_, tra_, in_, inBuf_.data(), out_, 0);
    int n = 0;
    while (rs->fetchNext(&status_, outBuf_.data()) == Firebird::IStatus::RESULT_OK) ++n;
    rs->close(&status_);
    return n;
  }
  // Runs a write in the statement's transaction (committed when the statement goes).
  void Execute() { stmt_->execute(&status_, tra_, in_, inBuf_.data(), nullptr, nullptr); }
  // Runs a write and commits it, keeping the transaction open.
  void ExecuteCommitRetaining() {
    stmt_->execute(&status_, tra_, in_, inBuf_.data(), nullptr, nullptr);
    tra_->commitRetaining(&status_);
  }
  const unsigned char* Row() const { return outBuf_.data(); }

  // The same runs in a transaction of the caller's (the connection's own, for a floor that does its work in
  // the unit of work the program's code runs in): a write (its RETURNING row read into Row()), and a select
  // whose rows are handed one by one to `porLinha`.
  void ExecuteIn(Firebird::ITransaction* tra) {
    const bool retorna = out_->getCount(&status_) > 0;
    stmt_->execute(&status_, tra, in_, inBuf_.data(), retorna ? out_ : nullptr, retorna ? outBuf_.data() : nullptr);
  }
  template <class PorLinha>
  int FetchAllIn(Firebird::ITransaction* tra, PorLinha porLinha) {
    Firebird::IResultSet* rs = stmt_->openCursor(&status_, tra, in_, inBuf_.data(), out_, 0);
    int n = 0;
    for (; rs->fetchNext(&status_, outBuf_.data()) == Firebird::IStatus::RESULT_OK; ++n) porLinha();
    rs->close(&status_);
    return n;
  }
  // Rows the last write changed.
  std::uint64_t AffectedRecords() { return stmt_->getAffectedRecords(&status_); }
  // Column `i` of the current row as a number (0 when null).
  double Number(unsigned i) {
    std::int16_t isNull = 0;
    std::memcpy(&isNull, outBuf_.data() + out_->getNullOffset(&status_, i), sizeof isNull);
    if (isNull) return 0;
    const unsigned char* p = outBuf_.data() + out_->getOffset(&status_, i);
    const double escala = std::pow(10.0, out_->getScale(&status_, i));
    switch (out_->getType(&status_, i)) {
      case SQL_SHORT: return Read<std::int16_t>(p) * escala;
      case SQL_LONG: return Read<std::int32_t>(p) * escala;
      case SQL_INT64: return static_cast<double>(Read<std::int64_t>(p)) * escala;
      case SQL_FLOAT: return Read<float>(p);
      case SQL_DOUBLE: return Read<double>(p);
      default: throw std::logic_error("column type not handled");
    }
  }

 private:
  template <class T>
  static T Read(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  unsigned char* Field(unsigned i) {
    const unsigned nullOffset = in_->getNullOffset(&status_, i);
    const std::int16_t notNull = 0;
    std::memcpy(inBuf_.data() + nullOffset, &notNull, sizeof notNull);
    return inBuf_.data() + in_->getOffset(&status_, i);
  }

  Firebird::ThrowStatusWrapper status_;
  Firebird::ITransaction* tra_ = nullptr;
  Firebird::IStatement* stmt_ = nullptr;
  Firebird::IMessageMetadata* in_ = nullptr;
  Firebird::IMessageMetadata* out_ = nullptr;
  std::vector<unsigned char> inBuf_, outBuf_;
};

// The pages the engine has written to the database file since it was opened (isc_info_writes): with forced writes,
// each one a synchronous write. The difference over a piece of work is what that work made the engine write.
inline std::int64_t PageWrites(Firebird::IAttachment* att) {
  Firebird::ThrowStatusWrapper status(Firebird::fb_get_master_interface()->getStatus());
  const unsigned char item = isc_info_writes;
  unsigned char buffer[32] = {};
  att->getInfo(&status, 1, &item, sizeof buffer, buffer);
  status.dispose();
  if (buffer[0] != isc_info_writes) throw std::runtime_error("isc_info_writes not answered");
  const auto length = static_cast<short>(isc_portable_integer(buffer + 1, 2));
  return isc_portable_integer(buffer + 3, length);
}

// A statement written with named parameters (":NAME"), as the program's query layer takes it, turned into
// the positional form the bare API prepares; the names in the order their markers stand.
struct PositionalSql {
  std::string sql;
  std::vector<std::string> names;
};
inline PositionalSql ToPositional(const std::string& named) {
  PositionalSql r;
  const auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (std::size_t i = 0; i < named.size(); ++i) {
    const char c = named[i];
    if (c == '\'' || c == '"') {  // a literal or a quoted name goes through whole
      const std::size_t end = named.find(c, i + 1);
      const std::size_t stop = end == std::string::npos ? named.size() : end + 1;
      r.sql.append(named, i, stop - i);
      i = stop - 1;
    } else if (c == ':' && i + 1 < named.size() && isName(named[i + 1])) {
      std::size_t j = i + 1;
      while (j < named.size() && isName(named[j])) ++j;
      r.names.push_back(named.substr(i + 1, j - i - 1));
      r.sql += '?';
      i = j - 1;
    } else {
      r.sql += c;
    }
  }
  return r;
}

// A product by barcode: the lookup a scan needs, nothing around it.
inline const char* kBareBarcodeLookup =
    "SELECT DESCRICAO, PRECOVENDA FROM PRODUTOS WHERE CODBARRAS = ? AND TIPOPRODUTO <> 'I' AND STATUS <> 'I'";
// One line of a sale written to ITENS.
inline const char* kBareItemInsert =
    "INSERT INTO ITENS (NROPED, SEQ, CODPRODUTO, QUANTIDADE, PRECO, VALOR_TOTAL, DESCONTO, CFOP) "
    "VALUES (?, ?, ?, ?, ?, ?, 0, '5102')";

}  // namespace morvela::bench
