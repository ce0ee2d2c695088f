#include "tef-double/TefDouble.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace morvela::tefdouble {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

bool Digitos(const std::string& t) {
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

std::optional<std::string> Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Strict reading: every line "AAA-BBB = value" with one blank each side, CR LF, last line
// "999-999 = 0". Empty result with `erro` set when the file breaks the rules.
std::optional<std::vector<std::pair<std::string, std::string>>> Analisa(const std::string& t, std::string& erro) {
  std::vector<std::pair<std::string, std::string>> c;
  std::size_t pos = 0;
  bool fim = false;
  while (pos < t.size()) {
    const std::size_t q = t.find("\r\n", pos);
    if (q == std::string::npos) {
      erro = "linha sem CR LF";
      return std::nullopt;
    }
    const std::string linha = t.substr(pos, q - pos);
    pos = q + 2;
    if (fim) {
      erro = "linha depois de 999-999";
      return std::nullopt;
    }
    if (linha.size() < 10 || linha.compare(7, 3, " = ") != 0 || linha[3] != '-' || !Digitos(linha.substr(0, 3)) ||
        !Digitos(linha.substr(4, 3))) {
      erro = "linha fora do formato: " + linha.substr(0, 7);
      return std::nullopt;
    }
    const std::string codigo = linha.substr(0, 7), valor = linha.substr(10);
    for (char ch : valor)
      if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7E) {
        erro = "caractere fora do ASCII imprimível em " + codigo;
        return std::nullopt;
      }
    if (codigo == "999-999") {
      if (valor != "0") {
        erro = "999-999 diferente de 0";
        return std::nullopt;
      }
      fim = true;
      continue;
    }
    c.emplace_back(codigo, valor);
  }
  if (!fim) {
    erro = "sem 999-999";
    return std::nullopt;
  }
  return c;
}

std::string Texto(const std::vector<std::pair<std::string, std::string>>& c) {
  std::string t;
  for (const auto& [k, v] : c) t += k + " = " + v + "\r\n";
  return t + "999-999 = 0\r\n";
}

std::string Agora(const char* formato) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[32];
  std::strftime(b, sizeof b, formato, &tm);
  return b;
}

}  // namespace

TefDouble::TefDouble(fs::path pasta, fs::path arquivoLog) : pasta_(std::move(pasta)), log_(std::move(arquivoLog)) {
  fs::create_directories(pasta_ / "Req");
  fs::create_directories(pasta_ / "Resp");
}

TefDouble::~TefDouble() { Parar(); }

void TefDouble::Iniciar() {
  if (thread_.joinable()) return;  // already running
  parar_ = false;
  thread_ = std::thread([this] { Laco(); });
}

void TefDouble::Parar() {
  parar_ = true;
  if (thread_.joinable()) thread_.join();
}

void TefDouble::Enfileira(Roteiro r) {
  std::lock_guard l(mutex_);
  roteiro_.push_back(std::move(r));
}

void TefDouble::EsvaziaRoteiro() {
  std::lock_guard l(mutex_);
  roteiro_.clear();
}

std::vector<TefDouble::Transacao> TefDouble::Transacoes() const {
  std::lock_guard l(mutex_);
  return transacoes_;
}
std::vector<std::string> TefDouble::Violacoes() const {
  std::lock_guard l(mutex_);
  return violacoes_;
}
std::vector<std::string> TefDouble::Pedidos() const {
  std::lock_guard l(mutex_);
  return pedidos_;
}
std::vector<std::string> TefDouble::RespostasPerguntas() const {
  std::lock_guard l(mutex_);
  return respostasPerguntas_;
}

void TefDouble::Viola(const std::string& t) {
  {
    std::lock_guard l(mutex_);
    violacoes_.push_back(t);
  }
  Log("VIOLACAO: " + t);
}

void TefDouble::Log(const std::string& t) {
  if (log_.empty()) return;
  std::ofstream out(log_, std::ios::app);
  out << Agora("%H:%M:%S") << " " << t << "\n";
}

std::string TefDouble::Valor(const Campos& c, const std::string& codigo) {
  for (const auto& [k, v] : c)
    if (k == codigo) return v;
  return {};
}

void TefDouble::Escreve(const fs::path& alvo, const Campos& c) {
  const fs::path tmp = alvo.parent_path() / "IntPos.tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << Texto(c);
  }
  fs::rename(tmp, alvo);
}

void TefDouble::Status(const Campos& pedido) {
  Escreve(pasta_ / "Resp" / "IntPos.Sts",
          {{"000-000", Valor(pedido, "000-000")}, {"001-000", Valor(pedido, "001-000")}});
}

void TefDouble::Responde(const Campos& c) {
  // The checkout reads one response at a time: the previous must have been taken.
  const fs::path alvo = pasta_ / "Resp" / "IntPos.001";
  for (int i = 0; i < 500 && fs::exists(alvo) && !parar_; ++i) std::this_thread::sleep_for(milliseconds(10));
  Escreve(alvo, c);
}

std::optional<TefDouble::Campos> TefDouble::PegaPedido() {
  const fs::path p = pasta_ / "Req" / "IntPos.001";
  auto t = Le(p);
  if (!t) return std::nullopt;
  std::error_code ec;
  fs::remove(p, ec);  // the request is taken once read
  std::string erro;
  auto c = Analisa(*t, erro);
  if (!c) {
    Viola("pedido inválido: " + erro);
    return std::nullopt;
  }
  return c;
}

std::optional<TefDouble::Campos> TefDouble::EsperaRetorno(long long id, int limiteMs) {
  const auto limite = steady_clock::now() + milliseconds(limiteMs);
  while (!parar_ && (limiteMs <= 0 || steady_clock::now() < limite)) {
    if (auto c = PegaPedido()) {
      const std::string h = Valor(*c, "000-000");
      if ((h == "RPG" || h == "INT") && Valor(*c, "001-000") == std::to_string(id)) return c;
      Viola("pedido " + h + " durante a transação " + std::to_string(id));
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  return std::nullopt;
}

void TefDouble::Laco() {
  while (!parar_) {
    if (auto c = PegaPedido()) Atende(*c);
    std::this_thread::sleep_for(milliseconds(10));
  }
}

void TefDouble::Atende(const Campos& c) {
  const std::string h = Valor(c, "000-000");
  const std::string idTexto = Valor(c, "001-000");
  {
    std::lock_guard l(mutex_);
    pedidos_.push_back(h);
  }
  Log("pedido " + h + " id " + idTexto + " valor " + Valor(c, "003-000"));
  if (!Digitos(idTexto) || idTexto.size() > 10) {
    Viola("001-000 ausente ou inválido no pedido " + h);
    return;
  }
  const long long id = std::stoll(idTexto);
  if (h == "RPG" || h == "INT") {
    // Nothing is running: an answer or interruption that comes late is only acknowledged.
    Status(c);
    return;
  }
  {
    std::lock_guard l(mutex_);
    if (idsVistos_.count(id)) violacoes_.push_back("001-000 repetido: " + idTexto);
    idsVistos_[id] = true;
  }
  if (h == "CRT") return Pagamento(c, id);
  if (h == "CNF" || h == "NCN") return Confirmacao(c, h == "CNF");
  if (h == "CNC") return Cancelamento(c, id);
  if (h == "ATV" || h == "ADM") {
    bool semStatus = false;
    {
      std::lock_guard l(mutex_);
      if (!roteiro_.empty() && roteiro_.front().caso == Caso::SemStatus) {
        roteiro_.erase(roteiro_.begin());
        semStatus = true;
      }
    }
    if (semStatus) {
      Log("caso sem status: " + h + " ignorado");
      return;
    }
    if (h == "ATV") return Status(c);  // the client is running: acknowledged, nothing more
    return Administrativa(c, id);
  }
  if (h == "PIN") return PedidoPinPad(c, id);
  Status(c);
  Responde({{"000-000", h}, {"001-000", idTexto}, {"009-000", "1"}, {"030-000", "OPERACAO NAO SUPORTADA"}});
}

void TefDouble::Pagamento(const Campos& c, long long id) {
  const std::string idTexto = std::to_string(id);
  const std::string valor = Valor(c, "003-000");
  if (!Digitos(valor)) Viola("003-000 não está em centavos: \"" + valor + "\"");
  if (Valor(c, "004-000").empty()) Viola("004-000 ausente no CRT");
  Roteiro r;
  {
    std::lock_guard l(mutex_);
    if (!roteiro_.empty()) {
      r = roteiro_.front();
      roteiro_.erase(roteiro_.begin());
    }
    for (auto& t : transacoes_)
      if (t.estado == Estado::AguardaConfirmacao && !variasPendentes_) {
        violacoes_.push_back("CRT com a transação " + t.nsu + " sem confirmação");
        t.estado = Estado::Desfeita;
      }
  }
  if (r.caso == Caso::SemStatus) {
    Log("caso sem status: pedido ignorado");
    return;
  }
  if (r.atrasoStatusMs > 0) {
    Log("status atrasado " + std::to_string(r.atrasoStatusMs) + " ms");
    const auto ate = steady_clock::now() + milliseconds(r.atrasoStatusMs);
    while (!parar_ && steady_clock::now() < ate) std::this_thread::sleep_for(milliseconds(10));
  }
  Status(c);
  long long centavos = Digitos(valor) ? std::stoll(valor) : 0;
  auto nega = [&](const std::string& motivo) {
    Log("negada: " + motivo);
    Responde({{"000-000", "CRT"}, {"001-000", idTexto}, {"009-000", "1"}, {"030-000", motivo}});
  };
  std::string rede = "REDE DEMO";
  switch (r.caso) {
    case Caso::Nega: return nega("TRANSACAO NEGADA");
    case Caso::Malformada: {
      // A line without "=" in the middle of the file.
      const fs::path alvo = pasta_ / "Resp" / "IntPos.001";
      for (int i = 0; i < 500 && fs::exists(alvo) && !parar_; ++i) std::this_thread::sleep_for(milliseconds(10));
      const fs::path tmp = alvo.parent_path() / "IntPos.tmp";
      {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << "000-000 = CRT\r\n001-000 = " << idTexto << "\r\nRESPOSTA QUEBRADA\r\n009-000 = 0\r\n999-999 = 0\r\n";
      }
      fs::rename(tmp, alvo);
    }
      return;
    case Caso::SemResposta: {
      auto rr = EsperaRetorno(id, 0);
      if (rr) nega("OPERACAO INTERROMPIDA");
      return;
    }
    case Caso::Lenta: {
      Responde({{"000-000", "MSG"}, {"001-000", idTexto}, {"031-000", "APROXIME, INSIRA OU PASSE O CARTAO"}});
      auto rr = EsperaRetorno(id, r.atrasoMs);
      while (!rr && seguraLentas_ && !parar_) rr = EsperaRetorno(id, 50);
      if (rr) return nega("OPERACAO INTERROMPIDA");
      break;
    }
    case Caso::Menu: {
      Responde({{"000-000", "PRG"},
                {"001-000", idTexto},
                {"900-000", "MENU"},
                {"900-001", "Selecione a bandeira"},
                {"900-002", "0"},
                {"901-001", "1 - VISA"},
                {"901-002", "2 - MASTERCARD"}});
      auto rr = EsperaRetorno(id, 0);
      if (!rr || Valor(*rr, "000-000") == "INT") return nega("OPERACAO INTERROMPIDA");
      const std::string escolha = Valor(*rr, "903-000");
      {
        std::lock_guard l(mutex_);
        respostasPerguntas_.push_back(escolha);
      }
      if (escolha == "0")
        rede = "VISA";
      else if (escolha == "1")
        rede = "MASTERCARD";
      else
        return nega("OPERACAO CANCELADA");
      break;
    }
    case Caso::Campo: {
      Campos p = {{"000-000", "PRG"},
                  {"001-000", idTexto},
                  {"900-000", "CAMPO"},
                  {"900-001", r.titulo},
                  {"902-001", std::to_string(r.minimo)},
                  {"902-002", std::to_string(r.maximo)},
                  {"902-004", "0"},
                  {"902-005", std::to_string(r.tipoEntrada)}};
      if (!r.mascara.empty()) p.emplace_back("902-003", r.mascara);
      if (r.valorMinimoCentavos) p.emplace_back("902-007", std::to_string(r.valorMinimoCentavos));
      if (r.valorMaximoCentavos) p.emplace_back("902-008", std::to_string(r.valorMaximoCentavos));
      Responde(p);
      auto rr = EsperaRetorno(id, 0);
      if (!rr || Valor(*rr, "000-000") == "INT") return nega("OPERACAO INTERROMPIDA");
      const std::string resposta = Valor(*rr, "903-000");
      {
        std::lock_guard l(mutex_);
        respostasPerguntas_.push_back(resposta);
      }
      if (resposta.rfind(":-", 0) == 0) return nega("OPERACAO CANCELADA");
      const int n = static_cast<int>(resposta.size());
      if ((r.minimo && n < r.minimo) || (r.maximo && n > r.maximo)) return nega("DADO INVALIDO");
      break;
    }
    default: break;
  }
  Campos resp = {{"000-000", "CRT"}, {"001-000", idTexto}, {"002-000", Valor(c, "002-000")}};
  std::string saque, desconto;
  if (r.caso == Caso::AprovaParcial) centavos = r.centavos;
  if (r.caso == Caso::Saque) {
    centavos += r.centavos;
    saque = std::to_string(r.centavos);
  }
  if (r.caso == Caso::Desconto) {
    centavos -= r.centavos;
    desconto = std::to_string(r.centavos);
  }
  std::string nsu;
  {
    std::lock_guard l(mutex_);
    nsu = std::to_string(++proximoNsu_);
  }
  const std::string fin = "FIN" + nsu;
  char reais[32];
  std::snprintf(reais, sizeof reais, "%lld,%02lld", centavos / 100, centavos % 100);
  resp.insert(resp.end(), {{"003-000", std::to_string(centavos)},
                           {"004-000", "0"},
                           {"009-000", "0"},
                           {"010-000", rede},
                           {"012-000", nsu},
                           {"013-000", "A" + nsu.substr(nsu.size() - 5)},
                           {"018-000", "01"},
                           {"022-000", Agora("%d%m%Y")},
                           {"023-000", Agora("%H%M%S")},
                           {"027-000", fin},
                           {"028-000", "2"},
                           {"029-001", "\"" + rede + "  VENDA\""},
                           {"029-002", std::string("\"VALOR R$ ") + reais + "\""},
                           {"030-000", "TRANSACAO APROVADA"},
                           {"600-000", "01425787000104"},
                           {"710-000", "2"},
                           {"711-001", "\"VIA CLIENTE\""},
                           {"711-002", std::string("\"VALOR R$ ") + reais + " NSU " + nsu + "\""},
                           {"712-000", "2"},
                           {"713-001", "\"VIA ESTABELECIMENTO\""},
                           {"713-002", std::string("\"VALOR R$ ") + reais + " NSU " + nsu + "\""},
                           {"729-000", "1"},
                           {"731-000", Valor(c, "731-000") == "2" ? "2" : "1"},
                           {"740-000", "411111******1111"}});
  if (!saque.empty()) resp.emplace_back("200-000", saque);
  if (!desconto.empty()) resp.emplace_back("201-000", desconto);
  if (r.comDadosCartao) {
    resp.emplace_back("742-000", "4111111111111111=29121010000012345678");
    resp.emplace_back("029-003", "\"CARTAO 4111111111111111\"");
  }
  {
    std::lock_guard l(mutex_);
    transacoes_.push_back({id, nsu, rede, fin, centavos, Estado::AguardaConfirmacao});
  }
  Log("aprovada NSU " + nsu + " centavos " + std::to_string(centavos));
  Responde(resp);
}

void TefDouble::Confirmacao(const Campos& c, bool confirma) {
  // The state changes before the acknowledgement, so the checkout never sees it late.
  Registra(c, confirma);
  {
    std::lock_guard l(mutex_);
    if (confirma && seguraConfirmacoes_) return;
  }
  Status(c);
}

void TefDouble::Registra(const Campos& c, bool confirma) {
  const std::string fin = Valor(c, "027-000");
  std::lock_guard l(mutex_);
  if (fin.empty()) {
    violacoes_.push_back(std::string(confirma ? "CNF" : "NCN") + " sem 027-000");
    return;
  }
  Transacao* ultima = transacoes_.empty() ? nullptr : &transacoes_.back();
  for (auto& t : transacoes_) {
    if (t.finalizacao != fin) continue;
    if (t.estado != Estado::AguardaConfirmacao) {
      violacoes_.push_back("confirmação de transação já finalizada: " + t.nsu);
      return;
    }
    if (&t != ultima && !variasPendentes_) violacoes_.push_back("confirmação fora da última transação: " + t.nsu);
    t.estado = confirma ? Estado::Confirmada : Estado::Desfeita;
    return;
  }
  violacoes_.push_back("027-000 desconhecido: " + fin);
}

void TefDouble::Cancelamento(const Campos& c, long long id) {
  const std::string nsu = Valor(c, "012-000");
  bool ok = false, recusa = false;
  {
    std::lock_guard l(mutex_);
    if (!roteiro_.empty() && roteiro_.front().caso == Caso::RecusaCancelamento) {
      roteiro_.erase(roteiro_.begin());
      recusa = true;
    }
    for (auto& t : transacoes_)
      if (!recusa && t.nsu == nsu && t.estado == Estado::Confirmada) {
        t.estado = Estado::Cancelada;
        ok = true;
      }
  }
  Status(c);
  if (recusa) {
    Log("cancelamento recusado NSU " + nsu);
    Responde({{"000-000", "CNC"},
              {"001-000", std::to_string(id)},
              {"009-000", "1"},
              {"030-000", "CANCELAMENTO NAO PERMITIDO"}});
    return;
  }
  if (!ok) {
    Responde({{"000-000", "CNC"},
              {"001-000", std::to_string(id)},
              {"009-000", "1"},
              {"030-000", "TRANSACAO NAO ENCONTRADA"}});
    return;
  }
  std::string novo;
  {
    std::lock_guard l(mutex_);
    novo = std::to_string(++proximoNsu_);
  }
  Log("cancelada NSU " + nsu);
  Responde({{"000-000", "CNC"},
            {"001-000", std::to_string(id)},
            {"003-000", Valor(c, "003-000")},
            {"009-000", "0"},
            {"010-000", Valor(c, "010-000")},
            {"012-000", novo},
            {"025-000", nsu},
            {"729-000", "2"},
            {"030-000", "CANCELAMENTO APROVADO"}});
}

}  // namespace morvela::tefdouble

namespace morvela::tefdouble {

void TefDouble::ConfiguraPinPad(bool conectado, std::string cpf, int opcaoMenu) {
  std::lock_guard l(mutex_);
  pinpad_.conectado = conectado;
  pinpad_.cpf = std::move(cpf);
  pinpad_.opcaoMenu = opcaoMenu;
}

void TefDouble::PermiteVariasPendentes(bool sim) {
  std::lock_guard l(mutex_);
  variasPendentes_ = sim;
}

void TefDouble::SeguraConfirmacoes(bool sim) {
  std::lock_guard l(mutex_);
  seguraConfirmacoes_ = sim;
}

void TefDouble::SeguraRespostasLentas(bool sim) { seguraLentas_ = sim; }

TefDouble::PinPad TefDouble::EstadoPinPad() const {
  std::lock_guard l(mutex_);
  return pinpad_;
}

void TefDouble::Administrativa(const Campos& c, long long id) {
  // The provider's own menu: the operator picks a report, which comes back as a receipt.
  const std::string idTexto = std::to_string(id);
  Status(c);
  Responde({{"000-000", "PRG"},
            {"001-000", idTexto},
            {"900-000", "MENU"},
            {"900-001", "Menu Administrativo"},
            {"900-002", "0"},
            {"901-001", "1 - REIMPRESSAO"},
            {"901-002", "2 - RELATORIO RESUMIDO"},
            {"901-003", "3 - CANCELAMENTO"}});
  auto rr = EsperaRetorno(id, 0);
  if (!rr || Valor(*rr, "000-000") == "INT") {
    Responde({{"000-000", "ADM"}, {"001-000", idTexto}, {"009-000", "1"}, {"030-000", "OPERACAO INTERROMPIDA"}});
    return;
  }
  const std::string escolha = Valor(*rr, "903-000");
  {
    std::lock_guard l(mutex_);
    respostasPerguntas_.push_back(escolha);
  }
  if (escolha == "2") {
    // The provider's own cancellation: the last confirmed transaction undone, named by its NSU (025-000).
    std::string nsu, rede, novo;
    {
      std::lock_guard l(mutex_);
      for (auto i = transacoes_.rbegin(); i != transacoes_.rend(); ++i)
        if (i->estado == Estado::Confirmada) {
          i->estado = Estado::Cancelada;
          nsu = i->nsu;
          rede = i->rede;
          break;
        }
      if (!nsu.empty()) novo = std::to_string(++proximoNsu_);
    }
    if (nsu.empty()) {
      Responde({{"000-000", "ADM"}, {"001-000", idTexto}, {"009-000", "1"}, {"030-000", "TRANSACAO NAO ENCONTRADA"}});
      return;
    }
    Log("administrativa: cancelada NSU " + nsu);
    Responde({{"000-000", "ADM"},
              {"001-000", idTexto},
              {"009-000", "0"},
              {"010-000", rede},
              {"012-000", novo},
              {"025-000", nsu},
              {"028-000", "1"},
              {"029-001", "\"CANCELAMENTO NSU " + nsu + "\""},
              {"729-000", "2"},
              {"030-000", "CANCELAMENTO APROVADO"}});
    return;
  }
  if (escolha != "0" && escolha != "1") {
    Responde({{"000-000", "ADM"}, {"001-000", idTexto}, {"009-000", "1"}, {"030-000", "OPERACAO CANCELADA"}});
    return;
  }
  const std::string titulo = escolha == "0" ? "REIMPRESSAO" : "RELATORIO RESUMIDO";
  Log("administrativa: " + titulo);
  Responde({{"000-000", "ADM"},
            {"001-000", idTexto},
            {"009-000", "0"},
            {"028-000", "2"},
            {"029-001", "\"" + titulo + "\""},
            {"029-002", "\"REDE DEMO\""},
            {"030-000", "OPERACAO CONCLUIDA"},
            {"729-000", "2"}});
}

void TefDouble::PedidoPinPad(const Campos& c, long long id) {
  const std::string idTexto = std::to_string(id);
  const std::string op = Valor(c, "950-000");
  Status(c);
  Campos resp = {{"000-000", "PIN"}, {"001-000", idTexto}};
  auto falha = [&](const std::string& motivo) {
    resp.emplace_back("009-000", "1");
    resp.emplace_back("030-000", motivo);
    Responde(resp);
  };
  PinPad p = EstadoPinPad();
  if (!p.conectado) return falha("PINPAD NAO ENCONTRADO");
  std::string valor;
  {
    std::lock_guard l(mutex_);
    if (op == "1") {
    } else if (op == "2") {
      pinpad_.mensagens.push_back(Valor(c, "951-000"));
    } else if (op == "3") {
      valor = pinpad_.cpf;
    } else if (op == "4") {
      pinpad_.menus.push_back(Valor(c, "951-000"));
      int n = 0;
      for (const auto& [k, v] : c)
        if (k.rfind("952-", 0) == 0) ++n;
      if (pinpad_.opcaoMenu < 0 || pinpad_.opcaoMenu >= n) {
        valor.clear();
      } else {
        valor = std::to_string(pinpad_.opcaoMenu);
      }
    } else if (op == "5") {
      // The client reads the file itself; it must be a PNG.
      const auto dados = Le(Valor(c, "955-000"));
      if (!dados || dados->size() < 8 || dados->compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        violacoes_.push_back("imagem do PinPad ilegível: " + Valor(c, "955-000"));
        valor = "!";
      } else {
        pinpad_.imagensCarregadas.push_back(Valor(c, "954-000"));
      }
    } else if (op == "6") {
      bool tem = false;
      for (const auto& n : pinpad_.imagensCarregadas) tem = tem || n == Valor(c, "954-000");
      if (tem)
        pinpad_.imagensExibidas.push_back(Valor(c, "954-000"));
      else
        valor = "!";
    } else {
      violacoes_.push_back("950-000 desconhecido: " + op);
      valor = "!";
    }
  }
  Log("pinpad operacao " + op);
  if (valor == "!") return falha("OPERACAO DO PINPAD RECUSADA");
  resp.emplace_back("009-000", "0");
  if (!valor.empty()) resp.emplace_back("958-000", valor);
  Responde(resp);
}

}  // namespace morvela::tefdouble
