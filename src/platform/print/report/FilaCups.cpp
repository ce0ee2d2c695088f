/*
 * Asks the CUPS scheduler about a printer and its jobs with IPP messages posted over HTTP, and
 * follows one job until its outcome is known or the wait runs out. Pedido builds the binary
 * question, Pergunta sends it through libcurl, and Le turns the answer into groups of named
 * values, from which Estado and Trabalho pick what they need. AcompanharTrabalho depends on its
 * order: check the queue, note the newest job of the same title, send, then poll for a newer one.
 * No connection or answer is kept between questions.
 */
#include "platform/print/report/FilaCups.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

namespace morvela::print::report {

namespace {

// --- IPP/1.1 messages (RFC 8010): only what two questions need -------------------------------

constexpr std::uint8_t kGrupoOperacao = 0x01, kFim = 0x03;
// Value tags, telling the type of each attribute. The first three are needed only for reading
// answers.
constexpr std::uint8_t kInteiro = 0x21, kBooleano = 0x22, kEnum = 0x23, kPalavra = 0x44, kUri = 0x45, kCharset = 0x47,
                       kIdioma = 0x48;
constexpr std::uint16_t kGetJobs = 0x000A, kGetPrinterAttributes = 0x000B;

// Two bytes, high byte first, as IPP wants its numbers: 18 becomes 00 12. Only the low 16 bits are
// written, so a length must stay below 65536.
void Dois(std::string& s, std::size_t v) {
  s += static_cast<char>((v >> 8) & 0xFF);
  s += static_cast<char>(v & 0xFF);
}

// Layout: tag, name length, name, value length, value. An empty name marks a further value of the
// attribute before it.
void Atributo(std::string& s, std::uint8_t tag, const std::string& nome, const std::string& valor) {
  s += static_cast<char>(tag);
  Dois(s, nome.size());
  s += nome;
  Dois(s, valor.size());
  s += valor;
}

// The order matters: IPP wants the charset first and the language second in the operation group,
// with the printer's URI after them.
std::string Pedido(std::uint16_t operacao, const std::string& uri, const std::vector<std::string>& pedidos,
                   const std::vector<std::pair<std::string, std::string>>& palavras) {
  std::string s;
  s += '\x01';
  s += '\x01';  // version 1.1: every scheduler takes it
  Dois(s, operacao);
  // The length is given because the bytes contain zeros; without it the string would end at the
  // first one and be empty.
  s += std::string("\x00\x00\x00\x01", 4);  // request-id
  s += static_cast<char>(kGrupoOperacao);
  Atributo(s, kCharset, "attributes-charset", "utf-8");
  Atributo(s, kIdioma, "attributes-natural-language", "en");
  Atributo(s, kUri, "printer-uri", uri);
  for (const auto& [nome, valor] : palavras) Atributo(s, kPalavra, nome, valor);
  // Only the first value carries the attribute's name; the others go with an empty name and so
  // form one list.
  for (std::size_t i = 0; i < pedidos.size(); ++i) Atributo(s, kPalavra, i ? "" : "requested-attributes", pedidos[i]);
  s += static_cast<char>(kFim);
  return s;
}

// The attributes of one group of the answer, by name: texts as they came, integers as numbers.
using Grupo = std::map<std::string, std::vector<std::string>>;

struct Resposta {
  int status = -1;
  std::vector<Grupo> grupos;
};

// Gives nullopt when a length points past the end of the answer, so no value is read half. An
// answer that ends exactly after an attribute, without the end tag, is accepted.
std::optional<Resposta> Le(const std::string& b) {
  if (b.size() < 8) return std::nullopt;
  auto u16 = [&](std::size_t i) {
    // The casts keep bytes of 0x80 and above from becoming negative. Callers check first that both
    // bytes exist.
    return static_cast<std::size_t>((static_cast<unsigned char>(b[i]) << 8) | static_cast<unsigned char>(b[i + 1]));
  };
  Resposta r;
  r.status = static_cast<int>(u16(2));
  // The header takes 8 bytes: version 2, status 2, request id 4.
  std::size_t i = 8;
  std::string ultimo;
  while (i < b.size()) {
    const auto tag = static_cast<std::uint8_t>(b[i]);
    if (tag == kFim) break;
    // Each delimiter opens its own group even when its tag repeats, which is how several jobs in
    // one answer stay apart.
    if (tag < 0x10) {  // a new group
      r.grupos.emplace_back();
      ++i;
      continue;
    }
    if (i + 3 > b.size() || r.grupos.empty()) return std::nullopt;
    const std::size_t tn = u16(i + 1);
    if (i + 3 + tn + 2 > b.size()) return std::nullopt;
    std::string nome = b.substr(i + 3, tn);
    const std::size_t tv = u16(i + 3 + tn);
    // For "job-id" (tn = 6) the value length is at i + 9, the value at i + 11, and after a 4-byte
    // integer the next item is at i + 15.
    const std::size_t inicio = i + 5 + tn;
    if (inicio + tv > b.size()) return std::nullopt;
    std::string valor = b.substr(inicio, tv);
    // Numbers become decimal text, so the bytes 00 00 00 09 are "9", the form SituacaoDe and
    // Estado compare with.
    if ((tag == kInteiro || tag == kEnum) && tv == 4) {
      const auto n = static_cast<std::int32_t>(
          (static_cast<unsigned char>(valor[0]) << 24) | (static_cast<unsigned char>(valor[1]) << 16) |
          (static_cast<unsigned char>(valor[2]) << 8) | static_cast<unsigned char>(valor[3]));
      valor = std::to_string(n);
    } else if (tag == kBooleano && tv == 1) {
      valor = valor[0] ? "true" : "false";
    }
    if (nome.empty())
      nome = ultimo;  // another value of the attribute before
    else
      ultimo = nome;
    r.grupos.back()[nome].push_back(valor);
    i = inicio + tv;
  }
  return r;
}

// libcurl takes a return value other than the block's size as a write error and ends the transfer,
// so Pergunta then gives nullopt. The size is tested before appending, so the last block may pass
// the limit.
std::size_t Junta(char* dados, std::size_t tamanho, std::size_t n, void* destino) {
  auto* s = static_cast<std::string*>(destino);
  if (s->size() > 4 * 1024 * 1024) return 0;  // an answer this large is no answer of these questions
  s->append(dados, tamanho * n);
  return tamanho * n;
}

// The scheduler: a socket path or an address.
struct Servidor {
  std::string socket;
  std::string endereco = "localhost:631";
};

Servidor Agendador() {
  Servidor s;
  const char* env = std::getenv("CUPS_SERVER");
  std::string v = env ? env : "";
  if (!v.empty() && v.front() == '/') {
    s.socket = v;
  } else if (!v.empty()) {
    // "caixa" becomes "caixa:631"; "caixa:8631" stays as it is.
    s.endereco = v.find(':') == std::string::npos ? v + ":631" : v;
  } else {
    struct stat st {};
    if (::stat("/run/cups/cups.sock", &st) == 0) s.socket = "/run/cups/cups.sock";
  }
  return s;
}

// nullopt covers a failed transfer, a timeout, an HTTP status other than 200 and a malformed
// answer. An IPP error still comes back as a Resposta, so callers must check its status too.
std::optional<Resposta> Pergunta(const std::string& caminho, const std::string& corpo, int limiteMs) {
  const Servidor s = Agendador();
  CURL* c = curl_easy_init();
  if (!c) return std::nullopt;
  std::string recebido;
  curl_slist* cab = curl_slist_append(nullptr, "Content-Type: application/ipp");
  // With a socket, libcurl connects to the path, and "localhost" only completes the URL.
  const std::string url = "http://" + (s.socket.empty() ? s.endereco : std::string("localhost")) + caminho;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  if (!s.socket.empty()) curl_easy_setopt(c, CURLOPT_UNIX_SOCKET_PATH, s.socket.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab);
  // libcurl keeps this pointer without copying the data, so corpo must live until the transfer
  // ends. The explicit size is needed because the message contains zero bytes.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpo.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(corpo.size()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limiteMs));
  // Timeouts must not use signals, which would disturb a program with several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Junta);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &recebido);
  const CURLcode rc = curl_easy_perform(c);
  long http = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &http);
  curl_slist_free_all(cab);
  curl_easy_cleanup(c);
  if (rc != CURLE_OK || http != 200) return std::nullopt;
  return Le(recebido);
}

// This names the printer inside the message; where the connection goes is decided by Agendador.
std::string UriDa(const std::string& impressora) { return "ipp://localhost/printers/" + impressora; }

std::string Primeiro(const Grupo& g, const std::string& nome) {
  const auto it = g.find(nome);
  return it == g.end() || it->second.empty() ? std::string() : it->second.front();
}

// "none" is the keyword for no reason at all; dropping it keeps it out of the messages shown to
// the user.
std::string Todos(const Grupo& g, const std::string& nome) {
  const auto it = g.find(nome);
  std::string r;
  if (it == g.end()) return r;
  for (const std::string& v : it->second)
    if (v != "none") r += (r.empty() ? "" : ", ") + v;
  return r;
}

// A missing job-state arrives as an empty text and gives Desconhecida, on which AcompanharTrabalho
// goes on waiting.
SituacaoTrabalho SituacaoDe(const std::string& estado) {
  // job-state: 3 pending, 4 held, 5 processing, 6 stopped, 7 canceled, 8 aborted, 9 completed
  if (estado == "3" || estado == "4") return SituacaoTrabalho::NaFila;
  if (estado == "5") return SituacaoTrabalho::Imprimindo;
  if (estado == "6") return SituacaoTrabalho::Parado;
  if (estado == "7") return SituacaoTrabalho::Cancelado;
  if (estado == "8") return SituacaoTrabalho::Abortado;
  if (estado == "9") return SituacaoTrabalho::Concluido;
  return SituacaoTrabalho::Desconhecida;
}

}  // namespace

EstadoFila FilaCupsIpp::Estado(const std::string& impressora) {
  EstadoFila e;
  const auto r = Pergunta(
      "/printers/" + impressora,
      Pedido(kGetPrinterAttributes, UriDa(impressora),
             {"printer-state", "printer-is-accepting-jobs", "printer-state-message", "printer-state-reasons"}, {}),
      limiteMs_);
  if (!r || r->status >= 0x0400) return e;  // not asked, or no such printer: nothing known
  for (const Grupo& g : r->grupos) {
    // The answer also has a group of operation attributes, which says nothing of the printer.
    if (g.find("printer-state") == g.end()) continue;
    e.Conhecido = true;
    // Only an explicit "false" counts as a refusal; a missing attribute does not block printing.
    e.AceitaTrabalhos = Primeiro(g, "printer-is-accepting-jobs") != "false";
    // printer-state: 3 idle, 4 processing, 5 stopped.
    e.Parada = Primeiro(g, "printer-state") == "5";
    e.Motivo = Primeiro(g, "printer-state-message");
    const std::string razoes = Todos(g, "printer-state-reasons");
    if (!razoes.empty()) e.Motivo += (e.Motivo.empty() ? "" : "; ") + razoes;
  }
  return e;
}

// Asks for "all" jobs because by default IPP lists only those not completed, and a job that
// printed quickly would not be found.
std::optional<EstadoTrabalho> FilaCupsIpp::Trabalho(const std::string& impressora, const std::string& titulo,
                                                    int depoisDe) {
  const auto r = Pergunta("/printers/" + impressora,
                          Pedido(kGetJobs, UriDa(impressora),
                                 {"job-id", "job-name", "job-state", "job-state-reasons", "job-printer-state-message"},
                                 {{"which-jobs", "all"}}),
                          limiteMs_);
  if (!r || r->status >= 0x0400) return std::nullopt;
  std::optional<EstadoTrabalho> achado;
  for (const Grupo& g : r->grupos) {
    const std::string id = Primeiro(g, "job-id");
    if (id.empty() || Primeiro(g, "job-name") != titulo) continue;
    const int n = std::atoi(id.c_str());
    // Keeps the highest id above depoisDe, whatever order the jobs come in: with depoisDe = 12 and
    // ids 12, 15, 14 the result is 15.
    if (n <= depoisDe || (achado && achado->Id > n)) continue;
    EstadoTrabalho t;
    t.Id = n;
    t.Situacao = SituacaoDe(Primeiro(g, "job-state"));
    t.Motivo = Todos(g, "job-state-reasons");
    const std::string msg = Primeiro(g, "job-printer-state-message");
    if (!msg.empty()) t.Motivo += (t.Motivo.empty() ? "" : "; ") + msg;
    achado = t;
  }
  return achado;
}

ResultadoImpressao AcompanharTrabalho(FilaCups& fila, const std::string& impressora, const std::string& titulo,
                                      const std::function<void()>& envia, int esperaMs, int intervaloMs) {
  auto motivo = [](const std::string& m) { return m.empty() ? std::string() : " (" + m + ")"; };
  const EstadoFila antes = fila.Estado(impressora);
  if (antes.Conhecido && !antes.AceitaTrabalhos)
    throw std::runtime_error("A impressora " + impressora + " recusa trabalhos" + motivo(antes.Motivo) +
                             ": nada foi impresso");
  if (antes.Conhecido && antes.Parada)
    throw std::runtime_error("A impressora " + impressora + " está parada" + motivo(antes.Motivo) +
                             ": nada foi impresso");
  // Must be read before envia: if an older job of the same title has id 41, only 42 and above can
  // be the new one. Otherwise its old result could be taken for this job's.
  const std::optional<EstadoTrabalho> anterior = fila.Trabalho(impressora, titulo, 0);
  const int depoisDe = anterior ? anterior->Id : 0;
  envia();
  ResultadoImpressao r;
  r.Aviso = "enviado à impressora " + impressora + " (a fila não confirmou a impressão)";
  if (!antes.Conhecido) return r;  // the queue cannot be asked: sent is all that is known
  // The wait starts after envia returns, so slow sending does not use it up.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(esperaMs);
  for (;;) {
    const std::optional<EstadoTrabalho> t = fila.Trabalho(impressora, titulo, depoisDe);
    if (t) {
      switch (t->Situacao) {
        case SituacaoTrabalho::Concluido: return {true, {}};
        case SituacaoTrabalho::Cancelado:
        case SituacaoTrabalho::Abortado:
          throw std::runtime_error("A impressora " + impressora + " não imprimiu: o trabalho " + std::to_string(t->Id) +
                                   " falhou" + motivo(t->Motivo));
        case SituacaoTrabalho::Parado:
          throw std::runtime_error("A impressora " + impressora + " não imprimiu: o trabalho " + std::to_string(t->Id) +
                                   " ficou parado na fila" + motivo(t->Motivo));
        // Waiting, printing and unknown states go on to the next round, as does a job not listed
        // yet.
        default: break;
      }
    }
    // A device that fails stops the queue with the job in it.
    const EstadoFila agora = fila.Estado(impressora);
    if (agora.Conhecido && agora.Parada)
      throw std::runtime_error("A impressora " + impressora + " parou sem imprimir" + motivo(agora.Motivo));
    // Tested after the questions, so even a wait of 0 asks once. The time spent asking comes on
    // top: a round that starts just before the limit is still finished.
    if (std::chrono::steady_clock::now() >= limite) return r;
    std::this_thread::sleep_for(std::chrono::milliseconds(intervaloMs));
  }
}

}  // namespace morvela::print::report
