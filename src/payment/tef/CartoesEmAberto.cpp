/*
 * Keeps each card as a small key=value text file whose name comes from its network and NSU, so
 * registering the same pair again replaces the record. Nothing but the folder's path is held in
 * memory: Lista reads the files afresh at each call, and the removals go straight to the disk.
 * ResolveCartoesEmAberto takes that list and asks its callbacks in a fixed order: is the sale
 * stored, what is to become of the card, did the provider cancel it. A record goes only once its
 * card has an answer.
 */
#include "payment/tef/CartoesEmAberto.h"

#include <fstream>
#include <sstream>

#include "platform/files/AtomicFile.h"

namespace morvela::payment {

namespace fs = std::filesystem;

namespace {

// A name part with only letters and digits (a network's name may carry anything).
std::string Limpo(const std::string& t) {
  // "Rede 1/A" gives "Rede1A". The underscore stands in when nothing is left, so a file name never
  // begins with the dot by which RetiraRestos picks what it deletes.
  std::string r;
  for (char c : t)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) r += c;
  return r.empty() ? "_" : r;
}

}  // namespace

fs::path CartoesEmAberto::Arquivo(const std::string& rede, const std::string& nsu) const {
  return pasta_ / (Limpo(rede) + "-" + Limpo(nsu) + ".txt");
}

void CartoesEmAberto::Registra(const CartaoEmAberto& c) {
  fs::create_directories(pasta_);
  std::ostringstream t;
  t << "pedido=" << c.Pedido << "\nrede=" << c.Rede << "\nnsu=" << c.NSU << "\ndatahora=" << c.DataHora
    << "\nvalor=" << c.Valor.FormatPlain(2) << "\n";
  files::WriteFileAtomically(Arquivo(c.Rede, c.NSU), t.str());
}

void CartoesEmAberto::Retira(const std::string& rede, const std::string& nsu) {
  // With the error code a failed removal raises nothing; the record then simply stays and is
  // listed again.
  std::error_code ec;
  fs::remove(Arquivo(rede, nsu), ec);
}

void CartoesEmAberto::RetiraDoPedido(int pedido) {
  // Lista returns a finished copy, so files can be removed inside the loop.
  for (const CartaoEmAberto& c : Lista())
    if (c.Pedido == pedido) Retira(c.Rede, c.NSU);
}

void CartoesEmAberto::RetiraRestos() {
  std::error_code ec;
  // Collected first and removed afterwards, so the folder does not change under the iterator.
  std::vector<fs::path> restos;
  for (const auto& e : fs::directory_iterator(pasta_, ec))
    if (e.path().filename().string().rfind('.', 0) == 0) restos.push_back(e.path());
  for (const fs::path& p : restos) fs::remove(p, ec);
}

std::vector<CartaoEmAberto> CartoesEmAberto::Lista() const {
  std::vector<CartaoEmAberto> r;
  std::error_code ec;
  if (!fs::is_directory(pasta_, ec)) return r;
  for (const auto& e : fs::directory_iterator(pasta_, ec)) {
    if (e.path().extension() != ".txt") continue;
    std::ifstream in(e.path());
    CartaoEmAberto c;
    std::string linha;
    while (std::getline(in, linha)) {
      // Only the first '=' divides the line, so a value may hold others; a line without one is
      // skipped.
      const auto igual = linha.find('=');
      if (igual == std::string::npos) continue;
      const std::string chave = linha.substr(0, igual), valor = linha.substr(igual + 1);
      if (chave == "pedido") c.Pedido = std::atoi(valor.c_str());
      if (chave == "rede") c.Rede = valor;
      if (chave == "nsu") c.NSU = valor;
      if (chave == "datahora") c.DataHora = valor;
      if (chave == "valor") Currency::TryParsePlain(valor, c.Valor);
    }
    // Without an NSU the card could not be cancelled or its file found again, so such a record is
    // left out.
    if (!c.NSU.empty()) r.push_back(std::move(c));
  }
  return r;
}

int ResolveCartoesEmAberto(CartoesEmAberto& abertos, const std::function<bool(const CartaoEmAberto&)>& vendaGravada,
                           const std::function<DestinoCartaoEmAberto(const CartaoEmAberto&)>& destino,
                           const std::function<bool(const CartaoEmAberto&)>& cancela,
                           const std::function<void(const std::string&)>& log) {
  int canceladas = 0;
  auto registra = [&](const std::string& t) {
    if (log) log(t);
  };
  abertos.RetiraRestos();
  for (const CartaoEmAberto& c : abertos.Lista()) {
    const std::string qual = "pedido " + std::to_string(c.Pedido) + " rede " + c.Rede + " NSU " + c.NSU;
    bool gravada = false;
    try {
      // With no `vendaGravada` given, the sale counts as not stored and `destino` decides.
      gravada = vendaGravada && vendaGravada(c);
    } catch (const std::exception& e) {
      // Whether its sale was stored cannot be told now: it stays for the next start.
      registra(std::string("Erro PDV 20716 - Falha ao verificar a venda do cartão em aberto: ") + qual + " " +
               e.what());
      continue;
    }
    if (gravada) {
      registra("Cartão em aberto de venda gravada: " + qual);
      abertos.Retira(c.Rede, c.NSU);
      continue;
    }
    if (destino(c) == DestinoCartaoEmAberto::Confirmar) {
      registra("Cartão em aberto mantido confirmado: " + qual);
      abertos.Retira(c.Rede, c.NSU);
      continue;
    }
    // Stays false when `cancela` throws, so a throw is handled as a refusal after its own log
    // line: the record is kept and not counted.
    bool cancelado = false;
    try {
      cancelado = cancela(c);
    } catch (const std::exception& e) {
      registra(std::string("Erro PDV 20712 - Falha ao cancelar cartão em aberto: ") + qual + " " + e.what());
    }
    if (!cancelado) {
      registra("Erro PDV 20713 - Cartão em aberto não cancelado pelo provedor: " + qual);
      continue;
    }
    registra("Cartão em aberto cancelado: " + qual);
    // Removed only after the provider's yes; the other way round, a stop in between would leave a
    // charged card with no record.
    abertos.Retira(c.Rede, c.NSU);
    ++canceladas;
  }
  return canceladas;
}

}  // namespace morvela::payment
