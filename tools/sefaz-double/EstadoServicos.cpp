// The double's state file: one record a line, fields apart by tabs, with '\\', tab, CR and LF escaped, under a
// first line that names the format. Written whole to a temporary file and renamed over the old one.
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/files/AtomicFile.h"
#include "sefaz-double/NfeServices.h"

namespace morvela::sefaz {
namespace {

// EstadoDoTexto accepts a file only when its first line equals this exactly.
constexpr const char* kCabecalhoEstado = "morvela-sefaz-double-estado 1";

// The backslash has to be escaped as well: otherwise a backslash followed by t in the data would
// be read back as a tab.
std::string Escapa(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\\': r += "\\\\"; break;
      case '\t': r += "\\t"; break;
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      default: r += c;
    }
  }
  return r;
}

std::vector<std::string> CamposDaLinha(const std::string& linha) {
  // Starting with one empty field makes a line without tabs a single field, and two tabs in a row
  // give an empty field, so later fields keep their positions.
  std::vector<std::string> campos(1);
  for (std::size_t i = 0; i < linha.size(); ++i) {
    const char c = linha[i];
    if (c == '\t') {
      campos.emplace_back();
    } else if (c == '\\' && i + 1 < linha.size()) {
      const char e = linha[++i];
      // An escaped character other than t, n or r stands for itself, which is how a double
      // backslash becomes one. A lone backslash at the end of the line takes the last branch and
      // is kept.
      campos.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    } else {
      campos.back() += c;
    }
  }
  return campos;
}

// The separator depends on whether anything has been written yet, so the first field must not be
// empty; the callers put the record's name there.
std::string Linha(std::initializer_list<std::string> campos) {
  std::string r;
  for (const auto& c : campos) r += (r.empty() ? "" : "\t") + Escapa(c);
  return r + "\n";
}

long Numero(const std::string& s, const std::string& linha) {
  try {
    std::size_t fim = 0;
    const long v = std::stol(s, &fim);
    // stol stops at the first character that is not part of the number, so "12x" ends at 2 of 3
    // characters and is refused. Its own exceptions are swallowed so that each failure gives the
    // error below, which quotes the line.
    if (fim == s.size()) return v;
  } catch (const std::exception&) {}
  throw std::runtime_error("estado do duplo da SEFAZ: número inválido na linha: " + linha);
}

}  // namespace

// EstadoDoTexto reads these fields by position, so a change to a record here needs the same change
// there.
std::string ServicosNFe::EstadoComoTexto() const {
  std::string t = std::string(kCabecalhoEstado) + "\n";
  t += Linha({"seq", std::to_string(sequencia_)});
  t += Linha({"recibos", std::to_string(consultasRecibo_)});
  for (const auto& [chave, a] : autorizadas_)
    t += Linha({"nota", chave, a.nProt, a.nRec, a.digVal, a.dhRecbto, a.protocolo, a.procEventoCancelamento});
  for (const auto& [chave, a] : denegadas_)
    t += Linha({"denegada", chave, a.nProt, a.nRec, a.digVal, a.dhRecbto, a.protocolo, a.procEventoCancelamento});
  for (const auto& [numero, chave] : numeros_) t += Linha({"numero", numero, chave});
  for (const auto& [nRec, l] : lotes_) {
    std::string linha = Linha({"lote", nRec, l.cUF, std::to_string(l.consultas)});
    // A batch has any number of protocols, so the line end is taken off, the protocols are added
    // as fields from the fifth on, and the line is closed again.
    linha.pop_back();
    for (const auto& p : l.protocolos) linha += "\t" + Escapa(p);
    t += linha + "\n";
  }
  for (const auto& f : inutilizadas_)
    t += Linha({"inutilizada", f.emitente, std::to_string(f.mod), std::to_string(f.serie), std::to_string(f.inicio),
                std::to_string(f.fim)});
  for (const auto& [chave, registros] : eventos_.registrados_)
    for (const auto& r : registros) t += Linha({"evento", chave, r.tpEvento, r.nSeq, r.nProt});
  return t;
}

// Adds to the state already held: invalidated ranges and events are appended, so loading over
// existing state would double them. The caller clears it first.
void ServicosNFe::EstadoDoTexto(const std::string& texto) {
  std::istringstream in(texto);
  std::string linha;
  if (!std::getline(in, linha) || linha != kCabecalhoEstado)
    throw std::runtime_error("estado do duplo da SEFAZ: o arquivo não é um estado do duplo");
  while (std::getline(in, linha)) {
    if (linha.empty()) continue;
    const auto c = CamposDaLinha(linha);
    // Must run before a branch indexes its fields. It checks a minimum only; extra fields are
    // ignored, except in a batch, where they are the protocols.
    const auto exige = [&](std::size_t n) {
      if (c.size() < n) throw std::runtime_error("estado do duplo da SEFAZ: linha incompleta: " + linha);
    };
    if (c[0] == "seq") {
      exige(2);
      sequencia_ = Numero(c[1], linha);
    } else if (c[0] == "recibos") {
      exige(2);
      consultasRecibo_ = static_cast<int>(Numero(c[1], linha));
    } else if (c[0] == "nota" || c[0] == "denegada") {
      // Both kinds share one layout, the record name, the key and six values, and differ only in
      // the map they fill. A repeated key keeps the last line.
      exige(8);
      (c[0] == "nota" ? autorizadas_ : denegadas_)[c[1]] = {c[2], c[3], c[4], c[5], c[6], c[7]};
    } else if (c[0] == "numero") {
      exige(3);
      numeros_[c[1]] = c[2];
    } else if (c[0] == "lote") {
      exige(4);
      Lote& l = lotes_[c[1]];
      l.cUF = c[2];
      l.consultas = static_cast<int>(Numero(c[3], linha));
      // With exactly four fields the range is empty, which gives a batch without protocols.
      l.protocolos.assign(c.begin() + 4, c.end());
    } else if (c[0] == "inutilizada") {
      exige(6);
      inutilizadas_.push_back({c[1], static_cast<int>(Numero(c[2], linha)), static_cast<int>(Numero(c[3], linha)),
                               static_cast<int>(Numero(c[4], linha)), static_cast<int>(Numero(c[5], linha))});
    } else if (c[0] == "evento") {
      exige(5);
      eventos_.registrados_[c[1]].push_back({c[2], c[3], c[4]});
    } else {
      // An unknown record stops the load instead of being skipped, since the next save would drop
      // it from the file.
      throw std::runtime_error("estado do duplo da SEFAZ: registro desconhecido: " + linha);
    }
  }
}

void ServicosNFe::DefinirArquivoEstado(const std::filesystem::path& arquivo) {
  std::lock_guard lock(atendimento_);
  std::error_code ec;
  // A file that does not exist yet is no error: the current state stays, and the path is kept for
  // GravarEstado to create it.
  if (std::filesystem::exists(arquivo, ec)) {
    std::ifstream in(arquivo, std::ios::binary);
    if (!in) throw std::runtime_error("estado do duplo da SEFAZ: não foi possível ler " + arquivo.string());
    std::stringstream s;
    s << in.rdbuf();
    Limpar();
    EstadoDoTexto(s.str());
  }
  // Assigned last, so a new file that could not be read or parsed does not become the one
  // GravarEstado replaces.
  arquivoEstado_ = arquivo;
}

void ServicosNFe::GravarEstado() const {
  // No path means the state lives in memory only.
  if (arquivoEstado_.empty()) return;
  files::WriteFileAtomically(arquivoEstado_, EstadoComoTexto(), 0600);
}

}  // namespace morvela::sefaz
