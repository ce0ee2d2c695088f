/*
 * Plays a print server for tests: an HTTP server on a loopback port, run in its own thread, hands
 * each POST body to Responde, which builds the binary IPP reply. The mode, the jobs and the log of
 * operations are shared between that thread and the test under one mutex. Iniciar has to run
 * before the address is of use, since it picks the port.
 */
#include "cups-double/CupsDouble.h"

#include <httplib.h>

#include <chrono>
#include <cstdint>

namespace morvela::cupsdouble {

namespace {

// High byte first, as IPP orders its numbers.
void Dois(std::string& s, std::size_t v) {
  s += static_cast<char>((v >> 8) & 0xFF);
  s += static_cast<char>(v & 0xFF);
}

void Atributo(std::string& s, std::uint8_t tag, const std::string& nome, const std::string& valor) {
  s += static_cast<char>(tag);
  Dois(s, nome.size());
  s += nome;
  Dois(s, valor.size());
  s += valor;
}

std::string Inteiro(std::int32_t v) {
  std::string s;
  for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// The printer-uri of a request ("ipp://host/printers/NAME"), found by its name.
std::string ValorDe(const std::string& b, const std::string& nome) {
  const std::size_t i = b.find(nome);
  // A name missing or cut off before its two length bytes gives an empty value; a length past the
  // end is clamped by substr.
  if (i == std::string::npos || i + nome.size() + 2 > b.size()) return {};
  const std::size_t p = i + nome.size();
  const std::size_t n = (static_cast<unsigned char>(b[p]) << 8) | static_cast<unsigned char>(b[p + 1]);
  return b.substr(p + 2, n);
}

}  // namespace

CupsDouble::CupsDouble(std::string impressora) : impressora_(std::move(impressora)) {}
CupsDouble::~CupsDouble() { Parar(); }

void CupsDouble::Iniciar() {
  servidor_ = std::make_unique<httplib::Server>();
  servidor_->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    res.set_content(Responde(req.body), "application/ipp");
  });
  // Binding here, not in the thread, makes the port known when Iniciar returns.
  porta_ = servidor_->bind_to_any_port("127.0.0.1");
  httplib::Server* s = servidor_.get();
  thread_ = std::thread([s] { s->listen_after_bind(); });
  // Waits about two seconds at most for the listener, then goes on either way.
  for (int i = 0; i < 2000 && !s->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CupsDouble::Parar() {
  // stop() ends the listening loop so join can return; the server goes last because the thread
  // uses it through a raw pointer. A second call finds nothing to do.
  if (servidor_) servidor_->stop();
  if (thread_.joinable()) thread_.join();
  servidor_.reset();
}

void CupsDouble::SetModo(Modo m) {
  std::lock_guard l(mutex_);
  modo_ = m;
}

int CupsDouble::AdicionaTrabalho(const std::string& titulo, Job estado) {
  std::lock_guard l(mutex_);
  // Raised before use, so the first job gets id 101.
  trabalhos_.push_back({++proximo_, titulo, estado});
  return proximo_;
}

std::vector<int> CupsDouble::Operacoes() const {
  std::lock_guard l(mutex_);
  return operacoes_;
}

std::string CupsDouble::Responde(const std::string& pedido) {
  std::lock_guard l(mutex_);
  std::string r;
  const int operacao =
      pedido.size() >= 4 ? ((static_cast<unsigned char>(pedido[2]) << 8) | static_cast<unsigned char>(pedido[3])) : 0;
  // Logged before the printer is checked, so questions about another printer count too; a body
  // under 4 bytes logs 0.
  operacoes_.push_back(operacao);
  const std::string uri = ValorDe(pedido, "printer-uri");
  const bool minha = uri.size() >= impressora_.size() && uri.substr(uri.size() - impressora_.size()) == impressora_;
  r += std::string("\x01\x01", 2);
  Dois(r, minha ? 0x0000 : 0x0406);  // successful-ok, or client-error-not-found
  // The client's request id is echoed back to pair the reply with its question.
  r += pedido.size() >= 8 ? pedido.substr(4, 4) : std::string(4, '\0');
  r += '\x01';
  Atributo(r, 0x47, "attributes-charset", "utf-8");
  Atributo(r, 0x48, "attributes-natural-language", "en");
  if (minha && operacao == 0x000B) {
    r += '\x04';  // printer attributes
    Atributo(r, 0x23, "printer-state", Inteiro(modo_ == Modo::Parada ? 5 : 3));
    // Built by count because a "\0" literal would give an empty string, not one zero byte. Recusa
    // changes only this flag; the state stays 3.
    Atributo(r, 0x22, "printer-is-accepting-jobs", std::string(1, modo_ == Modo::Recusa ? '\0' : '\1'));
    Atributo(r, 0x41, "printer-state-message", modo_ == Modo::Parada ? "Paused" : "");
    Atributo(r, 0x44, "printer-state-reasons", modo_ == Modo::Parada ? "paused" : "none");
  }
  if (minha && operacao == 0x000A) {
    for (const Trabalho& t : trabalhos_) {
      // Each job opens its own group, which keeps its attributes apart from the next job's.
      r += '\x02';  // job attributes
      Atributo(r, 0x21, "job-id", Inteiro(t.id));
      Atributo(r, 0x42, "job-name", t.titulo);
      Atributo(r, 0x23, "job-state", Inteiro(static_cast<int>(t.estado)));
      Atributo(r, 0x44, "job-state-reasons", t.estado == Job::Abortado ? "job-aborted-by-system" : "none");
    }
  }
  r += '\x03';
  return r;
}

}  // namespace morvela::cupsdouble
