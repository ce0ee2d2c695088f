/*
 * Turns order and listing calls into JSON requests over one HTTP transport, and the replies into
 * result structs. A public method builds the path and body and hands them to Enviar, which adds
 * the address, proxy and credential headers; store calls pass through TokenLoja first, which may
 * itself make a request through Enviar. The exchange then goes to OrdemDe, which decodes cards, or
 * to ConsultaDe, which keeps the raw JSON. Settings are read from the public Config on each
 * request, so a change there counts from the next call.
 */
#include "platform/smarttef/TPdkSmartTEF.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <array>
#include <optional>
#include <utility>

#include "platform/dfe/HttpTransport.h"
#include "platform/ui/QtText.h"

namespace morvela::smarttef {

namespace {

struct ParCodigo {
  StatusOrdem status;
  const char* codigo;
};
// Searched in both directions, by StatusDoCodigo and CodigoDoStatus. Nenhum has no row, as it is
// the fallback for an unknown code. The size must match the rows: a spare element would hold a
// null codigo, which the comparison with a std::string cannot take.
constexpr std::array<ParCodigo, 12> kStatus{{{StatusOrdem::PDT, "PDT"},
                                             {StatusOrdem::SOL_EST, "SOL_EST"},
                                             {StatusOrdem::CAN_ERP, "CAN_ERP"},
                                             {StatusOrdem::PROC_PAG, "PROC_PAG"},
                                             {StatusOrdem::PROC_EST, "PROC_EST"},
                                             {StatusOrdem::CNC, "CNC"},
                                             {StatusOrdem::REJ_PAG, "REJ_PAG"},
                                             {StatusOrdem::REJ_EST, "REJ_EST"},
                                             {StatusOrdem::EST, "EST"},
                                             {StatusOrdem::IMP, "IMP"},
                                             {StatusOrdem::REJ, "REJ"},
                                             {StatusOrdem::PROC, "PROC"}}};

struct ParTipo {
  TipoPagamento tipo;
  const char* codigo;
};
constexpr std::array<ParTipo, 5> kTipos{{{TipoPagamento::Credito, "CREDIT"},
                                         {TipoPagamento::Debito, "DEBIT"},
                                         {TipoPagamento::PIX, "PIX"},
                                         {TipoPagamento::Voucher, "VOUCHER"},
                                         {TipoPagamento::Outros, "OTHERS"}}};

// A setting that goes into a header line must not carry line breaks or other control characters.
std::string Cabecalho(const char* nome, const std::string& valor) {
  // Bytes from 0x80 up, such as those of accented UTF-8 letters, pass. The message names the
  // setting but leaves out its value.
  for (unsigned char c : valor)
    if (c < 0x20 || c == 0x7F)
      throw FalhaSmartTEF(std::string("Configuração SmartTEF inválida: ") + nome + " contém caracteres de controle");
  return std::string(nome) + ": " + valor;
}

// Gives failures found on this side the shape {"error":{"code":...,"message":...}}, so that
// erroJSON is JSON even when the service sent none.
std::string ErroJSON(const std::string& codigo, const std::string& mensagem) {
  QJsonObject erro{{"code", ui::toQString(codigo)}, {"message", ui::toQString(mensagem)}};
  return ui::toStdString(QString::fromUtf8(QJsonDocument(QJsonObject{{"error", erro}}).toJson(QJsonDocument::Compact)));
}

std::optional<QJsonObject> Objeto(const std::string& texto) {
  QJsonParseError e{};
  const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(texto), &e);
  // Valid JSON that is an array gives nullopt here, while ConsultaDe accepts it.
  if (e.error != QJsonParseError::NoError || !d.isObject()) return std::nullopt;
  return d.object();
}

// A member read as text, numbers written as they were sent.
std::string Texto(const QJsonObject& o, const char* nome) {
  const QJsonValue v = o.value(QLatin1String(nome));
  if (v.isString()) return ui::toStdString(v.toString());
  // Seventeen digits keep long whole numbers intact: 123456789012 stays "123456789012", where Qt's
  // default of six would give "1.23457e+11".
  if (v.isDouble()) return ui::toStdString(QString::number(v.toDouble(), 'g', 17));
  if (v.isBool()) return v.toBool() ? "true" : "false";
  return {};
}

// An amount: a JSON number, or a text in the decimal-comma format ("10,50"). A text with a point
// ("10.50", "1.050,00") is not read: the caller then keeps the amount it asked for, rather than
// taking the point for a thousands mark and an amount a hundred times too big.
bool Valor(const QJsonObject& o, Currency& out) {
  const QJsonValue v = o.value(QLatin1String("value"));
  if (v.isDouble()) {
    // Halves go to the even cent: 0.125 becomes 0.12.
    out = Currency::FromDouble(v.toDouble()).RoundTo(2, Rounding::HalfEven);
    return true;
  }
  if (!v.isString()) return false;
  const std::string t = ui::toStdString(v.toString().trimmed());
  if (t.empty() || t.find('.') != std::string::npos) return false;
  // Parsed into a local, so `out` keeps its value when the text cannot be read.
  Currency lido;
  if (!Currency::TryParseBR(t, lido)) return false;
  out = lido.RoundTo(2, Rounding::HalfEven);
  return true;
}

CartaoOrdem CartaoDe(const QJsonObject& o) {
  CartaoOrdem c;
  c.status = StatusDoCodigo(Texto(o, "payment_status"));
  c.paymentIdentifier = Texto(o, "payment_identifier");
  c.nsuHost = Texto(o, "nsu_host");
  c.codigoAutorizacao = Texto(o, "autorization_code");
  c.bandeira = Texto(o, "card_brand");
  c.acquirerCNPJ = Texto(o, "acquirer_cnpj");
  c.tipo = TipoDoCodigo(Texto(o, "payment_type"));
  const QJsonValue p = o.value(QLatin1String("installments"));
  // A count sent as text or with a fraction ends as 0, the same as an absent one.
  if (p.isDouble()) c.parcelas = p.toInt();
  c.temValor = Valor(o, c.valor);
  return c;
}

// Escapes the identifier so that it stays one path segment: "a/b" becomes "a%2Fb". An empty one is
// refused before anything is sent, since the path would no longer name an order.
std::string Codificado(const std::string& id) {
  if (id.empty()) throw FalhaSmartTEF("Payment Identifier não informado");
  return ui::toStdString(QString::fromLatin1(QUrl::toPercentEncoding(ui::toQString(id))));
}

}  // namespace

StatusOrdem StatusDoCodigo(const std::string& codigo) {
  for (const ParCodigo& p : kStatus)
    if (codigo == p.codigo) return p.status;
  return StatusOrdem::Nenhum;
}

std::string CodigoDoStatus(StatusOrdem s) {
  for (const ParCodigo& p : kStatus)
    if (s == p.status) return p.codigo;
  return {};
}

TipoPagamento TipoDoCodigo(const std::string& codigo) {
  for (const ParTipo& p : kTipos)
    if (codigo == p.codigo) return p.tipo;
  return TipoPagamento::Nenhum;
}

std::string CodigoDoTipo(TipoPagamento t) {
  for (const ParTipo& p : kTipos)
    if (t == p.tipo) return p.codigo;
  return {};
}

struct TPdkSmartTEF::Troca {
  long http = 0;
  std::string corpo;
};

TPdkSmartTEF::TPdkSmartTEF(EnderecoSmartTEF endereco)
    : endereco_(std::move(endereco)), http_(std::make_unique<dfe::TransporteHttp>()) {}

// Defined here, where TransporteHttp is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
TPdkSmartTEF::~TPdkSmartTEF() = default;

// Hands back the HTTP code and body for any answer other than 401 and 403; whether the code means
// success is decided by the callers.
TPdkSmartTEF::Troca TPdkSmartTEF::Enviar(const std::string& metodo, const std::string& caminho,
                                         const std::string& corpo, bool daLoja) {
  if (endereco_.url.empty()) throw FalhaSmartTEF("Endereço do serviço SmartTEF não configurado");
  dfe::ConfiguracaoHttp c;
  c.timeOutMs = endereco_.timeOutMs;
  c.arquivoCA = endereco_.arquivoCA;
  c.proxyHost = Config.ProxyHost;
  c.proxyPort = Config.ProxyPort;
  c.proxyUser = Config.ProxyUser;
  c.proxyPass = Config.ProxyPass;
  http_->Configurar(c);

  dfe::PedidoHttp p;
  // Trailing slashes go because each path starts with its own: a base ending in "/" plus
  // "/v1/orders" would give "//v1/orders".
  std::string base = endereco_.url;
  while (!base.empty() && base.back() == '/') base.pop_back();
  p.url = base + caminho;
  p.metodo = metodo;
  p.corpo = corpo;
  p.mimeType = "application/json";
  p.cabecalhos.push_back("Accept: application/json");
  // The token is obtained before the store headers are written. When TokenLoja has to ask the
  // service, it calls this method with `daLoja` false and so takes the other branch, which ends
  // the nesting after one level.
  if (daLoja) {
    const std::string token = TokenLoja();
    p.cabecalhos.push_back(Cabecalho("Ocp-Apim-Subscription-Key", Config.GWTokenLoja));
    p.cabecalhos.push_back(Cabecalho("Authorization", "Bearer " + token));
    p.cabecalhos.push_back(Cabecalho("X-Cnpj-Loja", Config.CNPJLoja));
  } else {
    p.cabecalhos.push_back(Cabecalho("Ocp-Apim-Subscription-Key", Config.GWTokenIntegrador));
    p.cabecalhos.push_back(Cabecalho("Authorization", "Bearer " + Config.JWTTokenIntegrador));
  }
  const dfe::RespostaHttp r = http_->Enviar(p);
  // A transfer error that still brought a body is not raised: the body goes on to the decoder with
  // its HTTP code.
  if (r.curlCode != 0 && r.corpo.empty()) throw FalhaSmartTEF("Falha de comunicação com o serviço SmartTEF: " + r.erro);
  // Raised even when the reply has an error body, so refused credentials do not look like a
  // refused order.
  if (r.httpCode == 401 || r.httpCode == 403)
    throw FalhaSmartTEF("Autenticação recusada pelo serviço SmartTEF (HTTP " + std::to_string(r.httpCode) + ")");
  return Troca{r.httpCode, r.corpo};
}

// A configured token is returned as it is, without a request. Otherwise every store call costs two
// exchanges, because the token obtained is not kept.
std::string TPdkSmartTEF::TokenLoja() {
  if (!Config.JWTTokenLoja.empty()) return Config.JWTTokenLoja;
  const QJsonObject pedido{{"cnpj_integrador", ui::toQString(Config.CNPJIntegrador)},
                           {"cnpj_loja", ui::toQString(Config.CNPJLoja)}};
  const Troca t =
      Enviar("POST", "/v1/auth/token",
             ui::toStdString(QString::fromUtf8(QJsonDocument(pedido).toJson(QJsonDocument::Compact))), false);
  const auto o = Objeto(t.corpo);
  const std::string token = o ? Texto(*o, "access_token") : std::string();
  // An unreadable body leaves `token` empty and so fails here too. Only 200 is accepted, and the
  // message gives the code without the body.
  if (t.http != 200 || token.empty())
    throw FalhaSmartTEF("Token da loja não obtido do serviço SmartTEF (HTTP " + std::to_string(t.http) + ")");
  return token;
}

// The code must match exactly: CriarOrdem passes 201, so a creation answered with 200 comes back
// as a failure.
RespostaOrdem TPdkSmartTEF::OrdemDe(const Troca& t, int codigoSucesso, bool lista) {
  RespostaOrdem r;
  const auto o = Objeto(t.corpo);
  // Tested before the code, so even a 201 is a failure when its body is not a JSON object;
  // identifier and status then stay at their defaults.
  if (!o) {
    r.erroJSON = t.corpo.empty() ? ErroJSON("SEM_RESPOSTA", "HTTP " + std::to_string(t.http) + " sem corpo")
                                 : ErroJSON("RESPOSTA_INVALIDA", "Resposta do serviço SmartTEF não é JSON (HTTP " +
                                                                     std::to_string(t.http) + ")");
    r.json = r.erroJSON;
    return r;
  }
  if (t.http != codigoSucesso) {
    r.erroJSON = t.corpo;
    r.json = t.corpo;
    // A refused creation may still name the order it made.
    r.paymentIdentifier = Texto(*o, "payment_identifier");
    r.status = StatusDoCodigo(Texto(*o, "payment_status"));
    return r;
  }
  r.sucesso = true;
  r.json = t.corpo;
  if (lista) {
    // Without a "cards" array the loop runs zero times: the query still succeeds, with no cards,
    // an empty identifier and status Nenhum.
    for (const QJsonValue v : o->value(QLatin1String("cards")).toArray())
      if (v.isObject()) r.cartoes.push_back(CartaoDe(v.toObject()));
  } else {
    r.cartoes.push_back(CartaoDe(*o));
  }
  // Identifier and status repeat the first card's; with several cards, the others must be read
  // from `cartoes`.
  if (!r.cartoes.empty()) {
    r.paymentIdentifier = r.cartoes.front().paymentIdentifier;
    r.status = r.cartoes.front().status;
  }
  return r;
}

RespostaConsulta TPdkSmartTEF::ConsultaDe(const Troca& t) {
  RespostaConsulta r;
  // fromJson gives a null document on a parse error, and takes an array as well as an object.
  const bool json = !t.corpo.empty() && !QJsonDocument::fromJson(QByteArray::fromStdString(t.corpo)).isNull();
  if (t.http == 200 && json) {
    r.sucesso = true;
    r.json = t.corpo;
    return r;
  }
  // A JSON body under another code is passed on as the error text; anything else, an empty body
  // included, gets one made here.
  r.erroJSON = json ? t.corpo
                    : ErroJSON("RESPOSTA_INVALIDA",
                               "Resposta do serviço SmartTEF não é JSON (HTTP " + std::to_string(t.http) + ")");
  r.json = r.erroJSON;
  return r;
}

// The "extras" object is sent even when cpf and nome are empty, while "fee_type" goes only when
// tipoJuros has text. The payment type travels as its code, Credito as "CREDIT".
RespostaOrdem TPdkSmartTEF::CriarOrdem(const PedidoOrdem& pedido) {
  QJsonObject o{{"value", pedido.valor.RoundTo(2, Rounding::HalfEven).ToDouble()},
                {"installments", pedido.parcelas},
                {"user_id", pedido.userId},
                {"pos_serial", ui::toQString(pedido.serialPOS)},
                {"order_type", ui::toQString(pedido.tipoOrdem)},
                {"payment_type", ui::toQString(CodigoDoTipo(pedido.tipo))},
                {"extras", QJsonObject{{"cpf", ui::toQString(pedido.cpf)}, {"name", ui::toQString(pedido.nome)}}}};
  if (!pedido.tipoJuros.empty()) o.insert("fee_type", ui::toQString(pedido.tipoJuros));
  const Troca t = Enviar("POST", "/v1/orders",
                         ui::toStdString(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))), true);
  return OrdemDe(t, 201, false);
}

// The query's reply is read as a list of cards, where creating, cancelling and refunding read the
// reply itself as the one order.
RespostaOrdem TPdkSmartTEF::ConsultarOrdem(const std::string& id) {
  return OrdemDe(Enviar("GET", "/v1/orders/" + Codificado(id), {}, true), 200, true);
}

// The path alone names the order, so the body is an empty JSON object.
RespostaOrdem TPdkSmartTEF::CancelarOrdem(const std::string& id) {
  return OrdemDe(Enviar("POST", "/v1/orders/" + Codificado(id) + "/cancel", "{}", true), 200, false);
}

RespostaOrdem TPdkSmartTEF::EstornarOrdem(const std::string& id) {
  return OrdemDe(Enviar("POST", "/v1/orders/" + Codificado(id) + "/refund", "{}", true), 200, false);
}

// These three calls assume no layout for the reply: the caller parses `json`.
RespostaConsulta TPdkSmartTEF::ListarTerminais() { return ConsultaDe(Enviar("GET", "/v1/terminals", {}, true)); }
RespostaConsulta TPdkSmartTEF::ListarUsuarios() { return ConsultaDe(Enviar("GET", "/v1/users", {}, true)); }
RespostaConsulta TPdkSmartTEF::ConsultarLoja() { return ConsultaDe(Enviar("GET", "/v1/store", {}, true)); }

}  // namespace morvela::smarttef
