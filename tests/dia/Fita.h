#pragma once
// The tape the driver's state is written on between two lives of the program (a life killed by SIGKILL and the one
// started after it), and read back from: numbers, reals, texts and the containers of them, in a text of tokens. One
// function per type, Passa(Fita&, T&), says its fields once: the tape writes them or reads them back, as it was made.
//
//   Fita f = Fita::ParaGravar();
//   f(venda)(loja);
//   Fita l = Fita::ParaLer(f.Texto());
//   l(venda)(loja);
//
// Include as: #include "tests/dia/Fita.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace morvela::dia {

class Fita {
 public:
  static Fita ParaGravar() { return Fita(false, {}); }
  static Fita ParaLer(std::string texto) { return Fita(true, std::move(texto)); }
  bool Lendo() const { return lendo_; }
  const std::string& Texto() const { return texto_; }

  // The value through the tape: written, or read into it.
  template <class T>
  Fita& operator()(T& valor);
  template <class T>
  Fita& operator()(const T& valor) {
    T copia = valor;  // writing only
    return (*this)(copia);
  }

  void Numero(long long& n);
  void Real(double& d);
  void Palavra(std::string& s);
  // False when a read went past the text's end or met a token out of place (the rest then reads as zeros).
  bool Inteira() const { return inteira_; }

  void Grava(const std::filesystem::path& arquivo) const;  // whole: beside it first, then renamed
  static std::optional<Fita> Le(const std::filesystem::path& arquivo);

 private:
  Fita(bool lendo, std::string texto) : lendo_(lendo), texto_(std::move(texto)) {}
  std::string Token();

  bool lendo_;
  std::string texto_;
  std::size_t pos_ = 0;
  bool inteira_ = true;
};

inline void Passa(Fita& f, std::string& s) { f.Palavra(s); }
inline void Passa(Fita& f, double& d) { f.Real(d); }
template <class T>
requires std::is_integral_v<T> || std::is_enum_v<T>
void Passa(Fita& f, T& v) {
  long long n = static_cast<long long>(v);
  f.Numero(n);
  v = static_cast<T>(n);
}
template <class A, class B>
void Passa(Fita& f, std::pair<A, B>& p) {
  f(p.first)(p.second);
}
template <class T>
void Passa(Fita& f, std::vector<T>& v) {
  long long n = static_cast<long long>(v.size());
  f.Numero(n);
  if (f.Lendo()) v.assign(static_cast<std::size_t>(n > 0 ? n : 0), T());
  for (auto& e : v) f(e);
}
template <class K, class V>
void Passa(Fita& f, std::map<K, V>& m) {
  long long n = static_cast<long long>(m.size());
  f.Numero(n);
  if (!f.Lendo()) {
    for (auto& [k, v] : m) f(k)(v);
    return;
  }
  m.clear();
  for (long long i = 0; i < n; ++i) {
    K k = K();
    V v = V();
    f(k)(v);
    m.emplace(std::move(k), std::move(v));
  }
}
template <class T>
void Passa(Fita& f, std::set<T>& s) {
  std::vector<T> v(s.begin(), s.end());
  f(v);
  if (f.Lendo()) s = std::set<T>(v.begin(), v.end());
}
template <class T>
void Passa(Fita& f, std::optional<T>& o) {
  bool tem = o.has_value();
  f(tem);
  if (f.Lendo()) o.reset();
  if (!tem) return;
  if (f.Lendo()) o.emplace();
  f(*o);
}

template <class T>
Fita& Fita::operator()(T& valor) {
  Passa(*this, valor);
  return *this;
}

}  // namespace morvela::dia
