/*
 * Simulates a card-terminal payment service over HTTPS, holding its orders, tokens and log in
 * memory. Each request enters at Atender, which holds mutex_ while Rotear checks headers and
 * credentials and passes it to the token, creation, query, cancel or refund handler. No timer
 * moves an order: its status changes only when a query, cancel or refund for it arrives, so a
 * client's polling drives the payment along. The setters and getters take the same mutex, so
 * behaviour can be changed and orders inspected while the server runs; the handlers take no lock
 * and rely on Atender's.
 */
#include "smarttef-double/SmartTEFDouble.h"

#include <httplib.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace morvela::smarttefdouble {

namespace {

std::string Json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string Erro(const char* codigo, const std::string& mensagem) {
  return Json(QJsonObject{{"error", QJsonObject{{"code", codigo}, {"message", Q(mensagem)}}}});
}

// Statuses a cancel can no longer change. CNC counts as final here although Estorna still moves it
// on to SOL_EST.
bool Final(const std::string& s) {
  return s == "CNC" || s == "REJ_PAG" || s == "CAN_ERP" || s == "EST" || s == "REJ_EST" || s == "REJ";
}

// An empty text selects the JSON number; otherwise the text replaces the order's own amount,
// whatever that amount is.
QJsonValue ValorDa(const Ordem& o, const std::string& comoTexto) {
  return comoTexto.empty() ? QJsonValue(o.valor) : QJsonValue(Q(comoTexto));
}

// One entry of the "cards" array in a query reply.
QJsonObject Cartao(const Ordem& o, const std::string& valorComoTexto) {
  QJsonObject c{{"payment_identifier", Q(o.id)},
                {"payment_status", Q(o.status)},
                {"payment_type", Q(o.tipo)},
                {"installments", o.parcelas},
                {"value", ValorDa(o, valorComoTexto)}};
  // These five statuses are reached only by way of CNC, so the authorization data, generated at
  // creation, stays hidden until the payment is approved and remains visible through a refund.
  if (o.status == "CNC" || o.status == "SOL_EST" || o.status == "PROC_EST" || o.status == "EST" ||
      o.status == "REJ_EST") {
    c.insert("nsu_host", Q(o.nsu));
    c.insert("autorization_code", Q(o.autorizacao));
    c.insert("card_brand", o.tipo == "PIX" ? "PIX" : "VISA");
    c.insert("acquirer_cnpj", "01027058000191");
  }
  return c;
}

}  // namespace

SmartTEFDuplo::SmartTEFDuplo(ConfiguracaoDuplo c) : c_(std::move(c)) {}

SmartTEFDuplo::~SmartTEFDuplo() { Parar(); }

// Does nothing while a server exists. Parar keeps orders, tokens and log, so a later start
// continues with them. Throws when the certificate or the port fails, leaving servidor_ empty.
void SmartTEFDuplo::Iniciar() {
  if (servidor_) return;
  auto s = std::make_unique<httplib::SSLServer>(c_.certificadoServidor.c_str(), c_.chaveServidor.c_str());
  if (!s->is_valid()) throw std::runtime_error("duplo SmartTEF: certificado do servidor não carregou");
  s->set_tcp_nodelay(true);
  // The pattern takes every path, so an unknown one also reaches Rotear and is recorded there
  // instead of getting the library's own 404.
  s->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Atender(req, res); });
  s->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Atender(req, res); });
  s->Put(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Atender(req, res); });
  s->Delete(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Atender(req, res); });
  // Binding comes before the thread starts, so Porta() and Url() are already right when Iniciar
  // returns. Both ways of binding give -1 on failure, which the next check catches.
  porta_ = c_.porta > 0 ? (s->bind_to_port("127.0.0.1", c_.porta) ? c_.porta : -1) : s->bind_to_any_port("127.0.0.1");
  if (porta_ <= 0) throw std::runtime_error("duplo SmartTEF: porta não disponível");
  // The thread gets the raw pointer because s is moved into the member; Parar joins the thread
  // before it destroys the server, so the pointer outlives its use.
  httplib::SSLServer* p = s.get();
  servidor_ = std::move(s);
  thread_ = std::thread([p] { p->listen_after_bind(); });
  // Waits until the accept loop runs, at most 2000 naps of 1 ms, so that a caller may connect, or
  // call Parar, right after this returns.
  for (int i = 0; i < 2000 && !p->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: stop() makes the listening call return, join() waits for it, and only then
// may the server be destroyed. mutex_ is not taken here, because a request still in progress needs
// it to finish and the join would wait for ever.
void SmartTEFDuplo::Parar() {
  if (!servidor_) return;
  servidor_->stop();
  if (thread_.joinable()) thread_.join();
  servidor_.reset();
}

// Replaces whatever is left of the earlier script; orders already created keep the case they were
// given.
void SmartTEFDuplo::Roteiro(std::vector<Caso> casos) {
  std::lock_guard l(mutex_);
  roteiro_ = std::move(casos);
}
// Read at each query, so a change also affects orders that are already pending.
void SmartTEFDuplo::ConsultasPendentes(int n) {
  std::lock_guard l(mutex_);
  pendentes_ = n;
}
// Refuses both new tokens and calls made with tokens already issued; those are kept and work again
// once this is switched off.
void SmartTEFDuplo::RecusarAutenticacao(bool r) {
  std::lock_guard l(mutex_);
  recusarAutenticacao_ = r;
}
// Takes effect at the query that ends a refund, so it can still be set after the refund was
// accepted.
void SmartTEFDuplo::RecusarEstornos(bool r) {
  std::lock_guard l(mutex_);
  recusarEstornos_ = r;
}

// Copied into the order when its refund is accepted; refunds already under way keep their own
// count.
void SmartTEFDuplo::EstornoAindaConcluido(int n) {
  std::lock_guard l(mutex_);
  estornoAindaConcluido_ = n;
}

void SmartTEFDuplo::ValorComoTexto(std::string texto) {
  std::lock_guard l(mutex_);
  valorComoTexto_ = std::move(texto);
}

std::optional<Ordem> SmartTEFDuplo::OrdemDe(const std::string& id) const {
  std::lock_guard l(mutex_);
  auto it = ordens_.find(id);
  if (it == ordens_.end()) return std::nullopt;
  return it->second;
}

// The map sorts by id text, so the separate id list supplies the creation order. at() finds each
// id because CriaOrdem fills both and nothing removes from either.
std::vector<Ordem> SmartTEFDuplo::Ordens() const {
  std::lock_guard l(mutex_);
  std::vector<Ordem> v;
  for (const std::string& id : ordemCriacao_) v.push_back(ordens_.at(id));
  return v;
}

std::vector<std::string> SmartTEFDuplo::Violacoes() const {
  std::lock_guard l(mutex_);
  return violacoes_;
}
std::vector<std::string> SmartTEFDuplo::Log() const {
  std::lock_guard l(mutex_);
  return log_;
}
int SmartTEFDuplo::TokensEmitidos() const {
  std::lock_guard l(mutex_);
  return static_cast<int>(tokens_.size());
}

// The caller must already hold mutex_, which is not recursive; locking it here would block the
// request on itself.
void SmartTEFDuplo::Violacao(const std::string& v) { violacoes_.push_back(v); }

// Also needs mutex_ held. The file is opened and closed for each line, so a line is written out
// before the request is answered.
void SmartTEFDuplo::Registra(const std::string& linha) {
  log_.push_back(linha);
  if (c_.arquivoLog.empty()) return;
  std::ofstream f(c_.arquivoLog, std::ios::app);
  f << linha << '\n';
}

// One lock covers routing, state change and logging: the library calls this from several threads,
// and requests are thereby handled strictly one at a time.
void SmartTEFDuplo::Atender(const httplib::Request& req, httplib::Response& res) {
  std::lock_guard l(mutex_);
  const Resposta r = Rotear(req);
  Registra(req.method + " " + req.path + " " + std::to_string(r.status));
  res.status = r.status;
  res.set_content(r.corpo, r.tipo.c_str());
}

bool SmartTEFDuplo::AutorizadoLoja(const httplib::Request& req) {
  if (recusarAutenticacao_) return false;
  const Credenciais& k = c_.credenciais;
  const std::string bearer = req.get_header_value("Authorization");
  const std::string prefixo = "Bearer ";
  if (bearer.rfind(prefixo, 0) != 0) return false;
  const std::string token = bearer.substr(prefixo.size());
  // The emptiness test keeps an unset jwtLoja from matching an empty bearer token.
  const bool tokenValido = tokens_.count(token) > 0 || (!k.jwtLoja.empty() && token == k.jwtLoja);
  return tokenValido && req.get_header_value("Ocp-Apim-Subscription-Key") == k.gwLoja &&
         req.get_header_value("X-Cnpj-Loja") == k.cnpjLoja;
}

SmartTEFDuplo::Resposta SmartTEFDuplo::Rotear(const httplib::Request& req) {
  // A wrong Accept is only recorded and the request goes on, whereas a wrong Content-Type on a
  // POST ends it with 415. Both compare the whole header, so "application/json; charset=utf-8"
  // counts as wrong. Cancel and refund are POSTs too and need the header.
  if (req.get_header_value("Accept") != "application/json") Violacao("Accept não é application/json: " + req.path);
  if (req.method == "POST" && req.get_header_value("Content-Type") != "application/json") {
    Violacao("Content-Type não é application/json: " + req.path);
    return {415, Erro("TIPO_INVALIDO", "Content-Type deve ser application/json")};
  }
  // Must precede the store check: this call carries the integrator's credentials and is how a
  // client gets its store token.
  if (req.method == "POST" && req.path == "/v1/auth/token") return Token(req);
  if (!AutorizadoLoja(req)) return {401, Erro("NAO_AUTORIZADO", "Credenciais da loja recusadas")};

  const std::string ordens = "/v1/orders";
  if (req.path == ordens && req.method == "POST") return CriaOrdem(req);
  if (req.path.rfind(ordens + "/", 0) == 0) {
    // "/v1/orders/PAY-100002/cancel" leaves "PAY-100002/cancel"; the slash at 10 splits it into id
    // "PAY-100002" and action "cancel". Without a slash, the whole rest is the id and the action
    // is empty, which means a query. Other combinations fall through to the 404 at the end.
    std::string resto = req.path.substr(ordens.size() + 1);
    const auto barra = resto.find('/');
    const std::string id = resto.substr(0, barra);
    const std::string acao = barra == std::string::npos ? std::string() : resto.substr(barra + 1);
    if (acao.empty() && req.method == "GET") return Consulta(id);
    if (acao == "cancel" && req.method == "POST") return Cancela(id);
    if (acao == "refund" && req.method == "POST") return Estorna(id);
  }
  if (req.method == "GET" && req.path == "/v1/terminals")
    return {200,
            Json(QJsonObject{{"terminals", QJsonArray{QJsonObject{
                                               {"serial", "SN-0001"}, {"name", "CAIXA 1"}, {"status", "ONLINE"}}}}})};
  if (req.method == "GET" && req.path == "/v1/users")
    return {200, Json(QJsonObject{{"users", QJsonArray{QJsonObject{{"id", 1}, {"name", "CAIXA"}}}}})};
  if (req.method == "GET" && req.path == "/v1/store")
    return {200, Json(QJsonObject{{"cnpj", Q(c_.credenciais.cnpjLoja)}, {"name", "LOJA MORVELA TESTE"}})};
  // Also reached by a known path used with the wrong method.
  Violacao("caminho desconhecido: " + req.method + " " + req.path);
  return {404, Erro("NAO_ENCONTRADO", "Recurso não encontrado")};
}

SmartTEFDuplo::Resposta SmartTEFDuplo::Token(const httplib::Request& req) {
  const Credenciais& k = c_.credenciais;
  // A body that is not a JSON object yields an empty object, so its fields read as empty strings
  // and fail the comparison with the configured values.
  const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
  if (recusarAutenticacao_ || req.get_header_value("Ocp-Apim-Subscription-Key") != k.gwIntegrador ||
      req.get_header_value("Authorization") != "Bearer " + k.jwtIntegrador ||
      o.value("cnpj_integrador").toString().toStdString() != k.cnpjIntegrador ||
      o.value("cnpj_loja").toString().toStdString() != k.cnpjLoja)
    return {401, Erro("NAO_AUTORIZADO", "Credenciais do integrador recusadas")};
  // seq_ is shared with the orders and only grows, so no token repeats. With no orders between,
  // the first is "loja-1-104729" and the second "loja-2-112648" (1 * 7919 + 104729). The announced
  // 3600 is not enforced: tokens stay in the set.
  const std::string token = "loja-" + std::to_string(++seq_) + "-" + std::to_string(tokens_.size() * 7919 + 104729);
  tokens_.insert(token);
  return {200, Json(QJsonObject{{"access_token", Q(token)}, {"expires_in", 3600}})};
}

SmartTEFDuplo::Resposta SmartTEFDuplo::CriaOrdem(const httplib::Request& req) {
  QJsonParseError e{};
  const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &e);
  if (e.error != QJsonParseError::NoError || !d.isObject()) {
    Violacao("corpo da ordem não é um objeto JSON");
    return {400, Erro("JSON_INVALIDO", "Corpo não é um objeto JSON")};
  }
  const QJsonObject o = d.object();
  Ordem n;
  std::string falha;
  const QJsonValue valor = o.value("value");
  n.valor = valor.toDouble();
  // toInt returns the -1 default for a missing, non-numeric or fractional value, so 2.5
  // installments fail the minimum below just as an absent field does.
  n.parcelas = o.value("installments").toInt(-1);
  n.userId = o.value("user_id").toInt(-1);
  n.serialPOS = o.value("pos_serial").toString().toStdString();
  n.tipoOrdem = o.value("order_type").toString().toStdString();
  n.tipo = o.value("payment_type").toString().toStdString();
  n.tipoJuros = o.value("fee_type").toString().toStdString();
  const QJsonObject extras = o.value("extras").toObject();
  n.cpf = extras.value("cpf").toString().toStdString();
  n.nome = extras.value("name").toString().toStdString();
  // Whole cents: a JSON number such as 17.26 is no exact binary fraction, so its hundredfold is only near a whole
  // number (1726.0000000000002); a third decimal stays far from one.
  if (!valor.isDouble() || n.valor <= 0 || std::abs(n.valor * 100 - std::round(n.valor * 100)) > 1e-6)
    falha = "value deve ser um número positivo com até 2 decimais";
  else if (n.parcelas < 1)
    falha = "installments deve ser inteiro >= 1";
  else if (!o.value("user_id").isDouble() || n.userId < 0)
    falha = "user_id deve ser inteiro";
  else if (n.serialPOS.empty())
    falha = "pos_serial ausente";
  else if (n.tipoOrdem != "NRM" && n.tipoOrdem != "CRD_UNICO")
    falha = "order_type inválido";
  else if (n.tipo != "CREDIT" && n.tipo != "DEBIT" && n.tipo != "PIX" && n.tipo != "VOUCHER" && n.tipo != "OTHERS")
    falha = "payment_type inválido";
  else if (o.contains("fee_type") && !(n.tipo == "CREDIT" && n.parcelas > 1))
    falha = "fee_type só vale para crédito parcelado";
  else if (o.contains("fee_type") && n.tipoJuros != "F_CLIENT" && n.tipoJuros != "F_STORE")
    falha = "fee_type inválido";
  else if (!o.value("extras").isObject() || !extras.value("cpf").isString() || !extras.value("name").isString())
    falha = "extras deve ter cpf e name";
  // Only the first broken rule is reported. Returning before the script is read means an invalid
  // order uses up no case.
  if (!falha.empty()) {
    Violacao("ordem inválida: " + falha);
    return {400, Erro("ORDEM_INVALIDA", falha)};
  }
  n.caso = Caso::Aprova;
  if (!roteiro_.empty()) {
    n.caso = roteiro_.front();
    roteiro_.erase(roteiro_.begin());
  }
  // The scripted case is spent, but no number is taken and nothing is stored, so the refused order
  // never shows in Ordens().
  if (n.caso == Caso::CriacaoRecusada) return {422, Erro("POS_INDISPONIVEL", "Terminal SmartPOS indisponível")};
  ++seq_;
  // The same sequence number feeds all three identifiers: after one token, the first order gets
  // PAY-100002, NSU 400002 and authorization A70002.
  n.id = "PAY-" + std::to_string(100000 + seq_);
  n.status = "PDT";
  n.nsu = std::to_string(400000 + seq_);
  n.autorizacao = "A" + std::to_string(70000 + seq_);
  ordens_[n.id] = n;
  ordemCriacao_.push_back(n.id);
  return {201, Json(QJsonObject{{"payment_identifier", Q(n.id)},
                                {"payment_status", "PDT"},
                                {"payment_type", Q(n.tipo)},
                                {"installments", n.parcelas},
                                {"value", ValorDa(n, valorComoTexto_)}})};
}

SmartTEFDuplo::Resposta SmartTEFDuplo::Consulta(const std::string& id) {
  auto it = ordens_.find(id);
  if (it == ordens_.end()) return {404, Erro("ORDEM_NAO_ENCONTRADA", "Ordem " + id + " não encontrada")};
  Ordem& o = it->second;
  // Counted before the switch, so the first query sees 1.
  ++o.consultas;
  if (o.status == "PDT" || o.status == "PROC_PAG") {
    switch (o.caso) {
      case Caso::Aprova: o.status = "CNC"; break;
      case Caso::Nega: o.status = "REJ_PAG"; break;
      // With 3 pending queries, numbers 1 to 3 answer PDT and the fourth answers CNC.
      case Caso::PendenteDepoisAprova: o.status = o.consultas > pendentes_ ? "CNC" : "PDT"; break;
      case Caso::NuncaFinal:
      // Odd queries answer PDT and even ones PROC_PAG, so a client sees movement without an end.
      case Caso::AprovaAoCancelar: o.status = o.consultas % 2 ? "PDT" : "PROC_PAG"; break;
      case Caso::ProcessaAoCancelar:
        // Counts from the refused cancel: refused after query 2 with 3 pending, queries 3 to 5
        // answer PROC_PAG and query 6 answers CNC (6 > 2 + 3). Before a cancel it stays PDT.
        o.status = o.cancelamentoRecusadoEm >= 0 && o.consultas > o.cancelamentoRecusadoEm + pendentes_ ? "CNC"
                   : o.cancelamentoRecusadoEm >= 0                                                      ? "PROC_PAG"
                                                                                                        : "PDT";
        break;
      // Truncated JSON under status 200. The order's status is untouched, so this repeats until a
      // cancel takes the order out of this switch.
      case Caso::RespostaMalformada: return {200, "{\"cards\": [ {\"payment_status\": ", "application/json"};
      case Caso::ErroDepoisAprova:
        if (o.consultas == 1) return {503, Erro("INDISPONIVEL", "Serviço temporariamente indisponível")};
        o.status = "CNC";
        break;
      // Not reached by stored orders, since CriaOrdem returns before saving one with this case.
      case Caso::CriacaoRecusada: break;
    }
  } else if (o.status == "SOL_EST" && o.concluidaAposEstorno > 0) {
    --o.concluidaAposEstorno;
    // Only a copy is shown as CNC. The stored order stays SOL_EST, so Estorna refuses a second
    // refund meanwhile. With a count of 2, queries answer CNC, CNC, PROC_EST and then EST or
    // REJ_EST.
    Ordem comoConcluida = o;
    comoConcluida.status = "CNC";
    return {200, Json(QJsonObject{{"cards", QJsonArray{Cartao(comoConcluida, valorComoTexto_)}}})};
  } else if (o.status == "SOL_EST") {
    o.status = "PROC_EST";
  } else if (o.status == "PROC_EST") {
    o.status = recusarEstornos_ ? "REJ_EST" : "EST";
  }
  return {200, Json(QJsonObject{{"cards", QJsonArray{Cartao(o, valorComoTexto_)}}})};
}

SmartTEFDuplo::Resposta SmartTEFDuplo::Cancela(const std::string& id) {
  auto it = ordens_.find(id);
  if (it == ordens_.end()) return {404, Erro("ORDEM_NAO_ENCONTRADA", "Ordem " + id + " não encontrada")};
  Ordem& o = it->second;
  // Approves the order at the moment of the cancel, so the final-status check further down refuses
  // it with 409.
  if (o.caso == Caso::AprovaAoCancelar && !Final(o.status)) o.status = "CNC";
  if (o.caso == Caso::ProcessaAoCancelar && !Final(o.status)) {
    o.status = "PROC_PAG";
    // Only the first refusal sets the starting point; otherwise repeated cancels would keep
    // pushing the conclusion back.
    if (o.cancelamentoRecusadoEm < 0) o.cancelamentoRecusadoEm = o.consultas;
    return {409, Erro("ORDEM_EM_PROCESSAMENTO", "Ordem " + id + " em processamento no terminal")};
  }
  // The two refund statuses are named separately because Final does not include them.
  if (Final(o.status) || o.status == "SOL_EST" || o.status == "PROC_EST")
    return {409, Erro("ORDEM_FINALIZADA", "Ordem " + id + " não pode ser cancelada: " + o.status)};
  o.status = "CAN_ERP";
  return {200, Json(QJsonObject{{"payment_identifier", Q(o.id)}, {"payment_status", "CAN_ERP"}})};
}

SmartTEFDuplo::Resposta SmartTEFDuplo::Estorna(const std::string& id) {
  auto it = ordens_.find(id);
  if (it == ordens_.end()) return {404, Erro("ORDEM_NAO_ENCONTRADA", "Ordem " + id + " não encontrada")};
  Ordem& o = it->second;
  // Only a concluded payment can be refunded, and just once: no path leads from the refund
  // statuses back to CNC, even after REJ_EST.
  if (o.status != "CNC")
    return {409, Erro("ESTORNO_NAO_PERMITIDO", "Ordem " + id + " não está concluída: " + o.status)};
  o.status = "SOL_EST";
  o.concluidaAposEstorno = estornoAindaConcluido_;
  return {200, Json(QJsonObject{{"payment_identifier", Q(o.id)}, {"payment_status", "SOL_EST"}})};
}

}  // namespace morvela::smarttefdouble
