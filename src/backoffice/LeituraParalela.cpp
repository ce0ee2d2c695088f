/*
 * Passes rows between two threads in batches of 256, so the mutex is taken per batch, not per row.
 * The reader fills enchendo_ unlocked and moves it into prontos_; the writer moves the front batch
 * into lendo_ and serves rows from there. One condition variable signals both room in the queue
 * and new batches.
 */
#include "backoffice/LeituraParalela.h"

#include <type_traits>
#include <variant>

namespace morvela::backoffice {

LeituraParalela::LeituraParalela(std::function<void(const Entrega&)> le) {
  enchendo_.reserve(kLinhasPorLote);
  leitor_ = std::thread([this, le = std::move(le)] {
    std::exception_ptr falha;
    try {
      le([this](LinhaLida&& l) { return Entrega1(std::move(l)); });
    } catch (...) {
      falha = std::current_exception();
    }
    // Runs after a failure too: without fim_ set, Proxima() would wait forever.
    Fecha(falha);
  });
}

LeituraParalela::~LeituraParalela() {
  {
    std::lock_guard<std::mutex> trava(mutex_);
    parar_ = true;
  }
  // Wakes a reader blocked on a full queue; one still filling a batch sees parar_ only when that
  // batch is full.
  mudou_.notify_all();
  leitor_.join();
}

bool LeituraParalela::Entrega1(LinhaLida&& linha) {
  enchendo_.push_back(std::move(linha));
  if (enchendo_.size() < kLinhasPorLote) return true;
  std::unique_lock<std::mutex> trava(mutex_);
  mudou_.wait(trava, [this] { return parar_ || prontos_.size() < kLotesAdiante; });
  if (parar_) return false;
  prontos_.push_back(std::move(enchendo_));
  enchendo_ = {};
  enchendo_.reserve(kLinhasPorLote);
  trava.unlock();
  mudou_.notify_all();
  return true;
}

void LeituraParalela::Fecha(std::exception_ptr falha) {
  {
    std::lock_guard<std::mutex> trava(mutex_);
    // The last, partial batch skips the wait for room: 600 rows end as 256, 256 and 88.
    if (!enchendo_.empty()) prontos_.push_back(std::move(enchendo_));
    falha_ = falha;
    fim_ = true;
  }
  mudou_.notify_all();
}

bool LeituraParalela::Proxima(LinhaLida& linha) {
  if (proxima_ == lendo_.size()) {
    std::unique_lock<std::mutex> trava(mutex_);
    mudou_.wait(trava, [this] { return !prontos_.empty() || fim_; });
    // The queue is drained before falha_ is looked at, so rows read ahead of a failure still come
    // out first.
    if (prontos_.empty()) {
      if (falha_) std::rethrow_exception(falha_);
      return false;
    }
    lendo_ = std::move(prontos_.front());
    prontos_.pop_front();
    proxima_ = 0;
    trava.unlock();
    mudou_.notify_all();
  }
  linha = std::move(lendo_[proxima_++]);
  return true;
}

void Atribui(db::Param& p, const db::Param::Value& valor) {
  // The type held picks the setter; monostate clears the parameter, so no earlier row's value
  // stays in it.
  std::visit(
      [&p](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          p.Clear();
        else if constexpr (std::is_same_v<T, std::string>)
          p.AsString(v);
        else if constexpr (std::is_same_v<T, std::int64_t>)
          p.AsInt64(v);
        else if constexpr (std::is_same_v<T, Currency>)
          p.AsCurrency(v);
        else if constexpr (std::is_same_v<T, double>)
          p.AsDouble(v);
        else if constexpr (std::is_same_v<T, db::Date>)
          p.AsDate(v);
        else if constexpr (std::is_same_v<T, db::Time>)
          p.AsTime(v);
        else if constexpr (std::is_same_v<T, db::DateTime>)
          p.AsDateTime(v);
        else if constexpr (std::is_same_v<T, db::BlobBytes>)
          p.AsBlob(v.bytes);
        else
          p.AsBoolean(v);
      },
      valor);
}

}  // namespace morvela::backoffice
