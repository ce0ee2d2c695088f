#include "platform/tef/TefTXT.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/files/AtomicFile.h"

namespace morvela::tef {

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

constexpr const char* kArquivo = "IntPos.001";
constexpr const char* kStatus = "IntPos.Sts";
constexpr int kEsperaArquivoIncompletoMs = 2000;

std::optional<std::string> LeArquivo(const fs::path& p) {
  // A file held by another program (an antivirus, the provider writing it) is tried again.
  for (int tentativa = 0; tentativa < 3; ++tentativa) {
    std::error_code ec;
    if (!fs::exists(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (in) {
      std::ostringstream s;
      s << in.rdbuf();
      return s.str();
    }
    std::this_thread::sleep_for(milliseconds(20));
  }
  return std::nullopt;
}

void Remove(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

std::string Centavos(Currency v) { return std::to_string(v.RoundTo(2, Rounding::HalfEven).Scaled() / 100); }

bool SoDigitos(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

Currency DeCentavos(const std::string& t) {
  if (!SoDigitos(t) || t.size() > 15) return Currency();
  return Currency::FromCents(std::stoll(t));
}

std::string SemAspas(std::string v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
  return v;
}

std::vector<std::string> Linhas(const ArquivoTroca& a, const char* grupo, const char* contagem) {
  std::vector<std::string> r;
  const std::string n = a.Valor(contagem);
  const int total = SoDigitos(n) && n.size() < 5 ? std::stoi(n) : 0;
  for (int i = 1; i <= total; ++i) {
    char c[16];
    std::snprintf(c, sizeof c, "%s-%03d", grupo, i);
    r.push_back(SemAspas(a.Valor(c)));
  }
  return r;
}

int Inteiro(const std::string& t, int padrao) { return SoDigitos(t) && t.size() < 9 ? std::stoi(t) : padrao; }

}  // namespace

void TefTXT::Inicializar(const ConfiguracaoProvedor& config, EventosProvedor eventos) {
  config_ = config;
  eventos_ = std::move(eventos);
  if (config_.DiretorioTrabalho.empty()) throw ErroTEF("Pasta de troca de arquivos do TEF não definida");
  pasta_ = config_.DiretorioTrabalho;
  req_ = pasta_ / "Req";
  resp_ = pasta_ / "Resp";
  pend_ = pasta_ / "Pendentes";
  std::error_code ec;
  for (const fs::path& p : {req_, resp_, pend_}) {
    fs::create_directories(p, ec);
    if (ec) throw ErroTEF("Não foi possível criar a pasta do TEF " + p.string() + ": " + ec.message());
  }
  if (config_.IntervaloLeituraMs <= 0 || config_.IntervaloLeituraMs > 250) config_.IntervaloLeituraMs = 100;
  Log("tefTXT: pasta de troca " + pasta_.string());
  ResolveRespostaNaoLida();
}

void TefTXT::ResolveRespostaNaoLida() {
  // A response still in Resp/ was never read: the program stopped while the provider answered.
  // An approval no sale took is undone; a cancellation approved stands (its card goes back).
  const fs::path arq = resp_ / kArquivo;
  const auto t = LeArquivo(arq);
  if (!t) return;
  ArquivoTroca a;
  std::string erro;
  const bool completa = ArquivoTroca::Le(*t, a, erro) == ArquivoTroca::Leitura::Completo;
  Remove(arq);
  if (!completa) {
    Log("TEF: resposta não lida e incompleta descartada");
    return;
  }
  const TPdkTEFResp r = Converte(a);
  // Read and kept as pending before the stop: the pending rule settles it, once.
  std::error_code ec;
  if (fs::exists(pend_ / (std::to_string(r.ID) + ".001"), ec)) return;
  if (!r.Sucesso || !r.Confirmar || r.Header == "MSG" || r.Header == "QRC" || r.Header == "PRG") return;
  const bool confirma = r.Header == "CNC";
  Log("TEF: resposta não lida (" + r.Header + " " + std::to_string(r.ID) + ") " +
      (confirma ? "confirmada" : "desfeita"));
  try {
    Finalizar(r, confirma);
  } catch (const ErroTEF& e) {
    // Kept as pending: the provider still waits for its answer.
    Log(std::string("TEF: resposta não lida guardada como pendente: ") + e.what());
    Salva(r, a);
  }
}

void TefTXT::Log(const std::string& t) const {
  if (eventos_.GravarLog) eventos_.GravarLog(t);
}

long long TefTXT::NovoId() {
  // A control id never used before in this folder: a counter kept beside the exchange folders,
  // started from the clock the first time.
  const fs::path arq = pasta_ / "Controle.id";
  long long ultimo = 0;
  if (auto t = LeArquivo(arq); t && SoDigitos(*t) && t->size() <= 10) ultimo = std::stoll(*t);
  if (ultimo == 0) ultimo = duration_cast<seconds>(system_clock::now().time_since_epoch()).count() % 1000000000LL;
  long long id = ultimo + 1;
  if (id > 9999999999LL) id = 1;
  files::WriteFileAtomically(arq, std::to_string(id));
  return id;
}

void TefTXT::EscrevePedido(const ArquivoTroca& a) {
  Remove(resp_ / kStatus);
  Log("TEF >> " + a.TextoParaLog());
  files::WriteFileAtomically(req_ / kArquivo, a.Texto());
}

bool TefTXT::Espera(int ms) {
  std::this_thread::sleep_for(milliseconds(ms));
  return eventos_.EsperarOperacao && eventos_.EsperarOperacao(TPdkTEFAPIOperacaoAPI::opapiAguardaUsuario);
}

bool TefTXT::EsperaStatus(long long id, bool cancelavel, bool& cancelado, int limiteMs) {
  cancelado = false;
  const auto limite = steady_clock::now() + milliseconds(limiteMs < 0 ? config_.TempoEsperaStatusMs : limiteMs);
  for (;;) {
    if (auto t = LeArquivo(resp_ / kStatus)) {
      ArquivoTroca sts;
      std::string erro;
      if (ArquivoTroca::Le(*t, sts, erro) == ArquivoTroca::Leitura::Completo) {
        if (sts.Valor("001-000") == std::to_string(id)) {
          Remove(resp_ / kStatus);
          return true;
        }
        Remove(resp_ / kStatus);  // the acknowledgement of another request
      }
    }
    if (steady_clock::now() >= limite) return false;
    // A confirmation's acknowledgement is awaited without the waiting event: nothing the
    // operator does may stop it half-way.
    if (!cancelavel) {
      std::this_thread::sleep_for(milliseconds(config_.IntervaloLeituraMs));
      continue;
    }
    if (Espera(config_.IntervaloLeituraMs)) {
      cancelado = true;
      return false;
    }
  }
}

TPdkTEFResp TefTXT::Converte(const ArquivoTroca& a) {
  TPdkTEFResp r;
  r.Header = a.Valor("000-000");
  const std::string id = a.Valor("001-000");
  r.ID = SoDigitos(id) && id.size() <= 10 ? std::stoll(id) : 0;
  r.DocumentoVinculado = a.Valor("002-000");
  r.ValorTotal = DeCentavos(a.Valor("003-000"));
  r.Sucesso = a.Valor("009-000") == "0";
  r.Rede = a.Valor("010-000");
  r.NSU = a.Valor("012-000");
  r.CodigoAutorizacao = a.Valor("013-000");
  r.QtdParcelas = Inteiro(a.Valor("018-000"), 0);
  if (r.QtdParcelas > 1)
    r.ParceladoPor = a.Valor("017-000") == "1" ? TPdkTEFParcelamento::parcADM : TPdkTEFParcelamento::parcLoja;
  r.DataHoraTransacao = a.Valor("022-000") + a.Valor("023-000");
  r.Finalizacao = a.Valor("027-000");
  r.TextoEspecialOperador = SemAspas(a.Valor("030-000"));
  r.TextoEspecialCliente = SemAspas(a.Valor("031-000"));
  r.Saque = DeCentavos(a.Valor("200-000"));
  r.Desconto = DeCentavos(a.Valor("201-000"));
  r.NFCeSAT.CNPJCredenciadora = a.Valor("600-000");
  const int cartao = Inteiro(a.Valor("731-000"), 0);
  r.Credito = cartao == 1;
  r.Debito = cartao == 2;
  r.NSUTransacaoCancelada = a.Valor("025-000");
  const auto completo = Linhas(a, "029", "028-000");
  const auto cliente = Linhas(a, "711", "710-000");
  const auto loja = Linhas(a, "713", "712-000");
  r.ImagemComprovante1aVia = !loja.empty() ? loja : completo;
  r.ImagemComprovante2aVia = !cliente.empty() ? cliente : completo;
  const std::string confirma = a.Valor("729-000");
  r.Confirmar =
      r.Sucesso && (confirma == "1" || (confirma.empty() && (!completo.empty() || !cliente.empty() || !loja.empty())));
  for (const auto& [c, v] : a.Campos()) r.Campos[c] = v;
  return r;
}

TPdkTEFResp TefTXT::Valida(const std::string& header, const ArquivoTroca& a) {
  auto invalida = [&](const std::string& motivo) {
    TPdkTEFResp r = Converte(a);
    if (r.Sucesso && r.Confirmar && !r.Finalizacao.empty()) {
      // The provider waits for an answer on a response we cannot accept: it is undone.
      try {
        Finalizar(r, false);
      } catch (const ErroTEF& e) {
        Log(std::string("TEF: desfazimento da resposta inválida falhou: ") + e.what());
      }
    }
    throw ErroTEF("Resposta do TEF inválida: " + motivo);
  };
  if (a.Valor("000-000") != header) invalida("campo 000-000 \"" + a.Valor("000-000") + "\" para o pedido " + header);
  if (!a.Tem("009-000")) invalida("campo 009-000 ausente");
  if (a.Valor("009-000") == "0") {
    if (a.Tem("003-000") && !SoDigitos(a.Valor("003-000"))) invalida("campo 003-000 não numérico");
    if ((header == "CRT" || header == "CNC") && a.Valor("012-000").empty()) invalida("campo 012-000 (NSU) ausente");
    for (const char* c : {"200-000", "201-000", "028-000", "710-000", "712-000"})
      if (a.Tem(c) && !SoDigitos(a.Valor(c))) invalida(std::string("campo ") + c + " não numérico");
  }
  return Converte(a);
}

TefTXT::Lido TefTXT::LeResposta(long long id, const std::string& header, ArquivoTroca& saida) {
  const fs::path arq = resp_ / kArquivo;
  const auto t = LeArquivo(arq);
  if (!t) return Lido::Nada;
  std::string erro;
  switch (ArquivoTroca::Le(*t, saida, erro)) {
    case ArquivoTroca::Leitura::Incompleto:
      // Being written: waited for, but a file that stops growing without its last line is
      // not a response.
      if (t->size() != tamanhoIncompleto_) {
        tamanhoIncompleto_ = t->size();
        esperaIncompleto_ = 0;
        return Lido::Nada;
      }
      esperaIncompleto_ += config_.IntervaloLeituraMs;
      if (esperaIncompleto_ < kEsperaArquivoIncompletoMs) return Lido::Nada;
      Remove(arq);
      throw ErroTEF("Resposta do TEF inválida: arquivo incompleto (sem o campo 999-999)");
    case ArquivoTroca::Leitura::Invalido: Remove(arq); throw ErroTEF("Resposta do TEF inválida: " + erro);
    case ArquivoTroca::Leitura::Completo: break;
  }
  tamanhoIncompleto_ = 0;
  esperaIncompleto_ = 0;
  Log("TEF << " + saida.TextoParaLog());
  const std::string h = saida.Valor("000-000");
  if (saida.Valor("001-000") != std::to_string(id) || h == "MSG" || h == "QRC" || h == "PRG") {
    Remove(arq);
    if (saida.Valor("001-000") != std::to_string(id))
      DesfazAntiga(saida);
    else
      TrataIntermediario(id, saida);
    return Lido::Intermediario;
  }
  // The answer itself stays in Resp/ until the caller has kept what it must (an approval's pending copy,
  // RespostaLida): a stop before that leaves it there for the next start to undo.
  (void)header;
  return Lido::Resposta;
}

void TefTXT::RespostaLida() { Remove(resp_ / kArquivo); }

void TefTXT::DesfazAntiga(const ArquivoTroca& a) {
  // A response to a request given up earlier (interrupted, timed out): an approval the
  // provider holds for it is undone, so no card is charged for a payment the sale never got.
  const TPdkTEFResp r = Converte(a);
  if (r.Sucesso && r.Confirmar && r.Header != "MSG" && r.Header != "QRC" && r.Header != "PRG") {
    Log("TEF: resposta de pedido abandonado (" + std::to_string(r.ID) + ") desfeita");
    Finalizar(r, false);
  }
}

void TefTXT::TrataIntermediario(long long id, const ArquivoTroca& a) {
  const std::string h = a.Valor("000-000");
  if (h == "MSG") {
    if (!eventos_.ExibirMensagem) return;
    const int tempo = a.Tem("904-000") ? Inteiro(a.Valor("904-000"), -1) : -1;
    const std::string op = SemAspas(a.Valor("030-000")), cli = SemAspas(a.Valor("031-000"));
    if (op.empty() && cli.empty()) eventos_.ExibirMensagem("", TPdkTEFTela::telaTodas, -1);
    if (!op.empty()) eventos_.ExibirMensagem(op, TPdkTEFTela::telaOperador, tempo);
    if (!cli.empty()) eventos_.ExibirMensagem(cli, TPdkTEFTela::telaCliente, tempo);
    return;
  }
  if (h == "QRC") {
    if (eventos_.ExibirQRCode) eventos_.ExibirQRCode(a.Valor("905-000"));
    return;
  }
  std::string resposta(kRespostaCancelar);
  if (a.Valor("900-000") == "MENU") {
    std::vector<std::string> opcoes;
    for (int i = 1; i <= 99; ++i) {
      char c[16];
      std::snprintf(c, sizeof c, "901-%03d", i);
      if (!a.Tem(c)) break;
      opcoes.push_back(SemAspas(a.Valor(c)));
    }
    const int escolhido = eventos_.PerguntarMenu ? eventos_.PerguntarMenu(SemAspas(a.Valor("900-001")), opcoes,
                                                                          Inteiro(a.Valor("900-002"), 0))
                                                 : -1;
    resposta = escolhido >= 0 ? std::to_string(escolhido) : (escolhido == -2 ? ":-2" : ":-1");
  } else {
    TPdkTEFDefinicaoCampo d;
    d.TituloPergunta = SemAspas(a.Valor("900-001"));
    d.TamanhoMinimo = Inteiro(a.Valor("902-001"), 0);
    d.TamanhoMaximo = Inteiro(a.Valor("902-002"), 0);
    d.MascaraDeCaptura = a.Valor("902-003");
    d.OcultarDadosDigitados = a.Valor("902-004") == "1";
    const int tipo = Inteiro(a.Valor("902-005"), 4);
    d.TipoDeEntrada = tipo >= 0 && tipo <= 4 ? static_cast<TPdkTEFTipoEntrada>(tipo) : TPdkTEFTipoEntrada::tedTodos;
    d.ValorInicial = a.Valor("902-006");
    d.ValorMinimo = DeCentavos(a.Valor("902-007"));
    d.ValorMaximo = DeCentavos(a.Valor("902-008"));
    if (eventos_.PerguntarCampo) resposta = eventos_.PerguntarCampo(d);
  }
  ArquivoTroca rpg;
  rpg.Define("000-000", "RPG");
  rpg.Define("001-000", id);
  rpg.Define("903-000", resposta);
  EscrevePedido(rpg);
}

TPdkTEFResp TefTXT::Interrompe(long long id, const std::string& header, const std::string& motivo) {
  ArquivoTroca intr;
  intr.Define("000-000", "INT");
  intr.Define("001-000", id);
  EscrevePedido(intr);
  Log("TEF: " + motivo);
  const auto limite = steady_clock::now() + milliseconds(config_.TempoEsperaInterrupcaoMs);
  while (steady_clock::now() < limite) {
    std::this_thread::sleep_for(milliseconds(config_.IntervaloLeituraMs));
    ArquivoTroca a;
    Lido l = Lido::Nada;
    try {
      l = LeResposta(id, header, a);
    } catch (const ErroTEF& e) {
      Log(e.what());
      break;
    }
    if (l != Lido::Resposta) continue;
    const RespostaNaPasta naPasta{*this};
    TPdkTEFResp r = Converte(a);
    if (r.Sucesso && r.Confirmar) Finalizar(r, false);  // approved in the meantime: undone
    if (r.Sucesso) {
      r.Sucesso = false;
      r.Desfeita = true;
    }
    if (r.TextoEspecialOperador.empty()) r.TextoEspecialOperador = motivo;
    return r;
  }
  abandonados_.insert(id);
  TPdkTEFResp r;
  r.Header = header;
  r.ID = id;
  r.TextoEspecialOperador = motivo;
  return r;
}

TPdkTEFResp TefTXT::Transacao(const PedidoTransacao& p) {
  const long long id = NovoId();
  ArquivoTroca a;
  a.Define("000-000", p.Header);
  a.Define("001-000", id);
  if (!p.DocumentoVinculado.empty()) a.Define("002-000", p.DocumentoVinculado);
  if (p.Valor > Currency()) a.Define("003-000", Centavos(p.Valor));
  if (p.Header != "PIN") a.Define("004-000", "0");
  if (p.Header == "CNC") {
    a.Define("010-000", p.Rede);
    a.Define("012-000", p.NSU);
    if (p.DataHoraTransacao.size() >= 8) a.Define("022-000", p.DataHoraTransacao.substr(0, 8));
    if (p.DataHoraTransacao.size() >= 14) a.Define("023-000", p.DataHoraTransacao.substr(8, 6));
  }
  if (p.Header == "CRT") {
    if (p.Parcelas > 0) a.Define("018-000", p.Parcelas);
    int modalidade = 0;
    switch (p.Modalidade) {
      case TPdkTEFModalidadePagamento::tefmpCartao: modalidade = 1; break;
      case TPdkTEFModalidadePagamento::tefmpDinheiro: modalidade = 2; break;
      case TPdkTEFModalidadePagamento::tefmpCheque: modalidade = 3; break;
      case TPdkTEFModalidadePagamento::tefmpCarteiraVirtual: modalidade = 4; break;
      case TPdkTEFModalidadePagamento::tefmpNaoDefinido: break;
    }
    if (modalidade) a.Define("730-000", modalidade);
    a.Define("731-000", (p.Cartoes.Credito ? 1 : 0) + (p.Cartoes.Debito ? 2 : 0) + (p.Cartoes.Voucher ? 4 : 0));
    a.Define("732-000", static_cast<int>(p.Financiamento));
  }
  for (const auto& [codigo, valor] : p.Extras) a.Define(codigo, valor);
  if (!config_.NomeAplicacao.empty()) a.Define("735-000", config_.NomeAplicacao);
  if (!config_.VersaoAplicacao.empty()) a.Define("736-000", config_.VersaoAplicacao);
  if (!config_.NomeSoftwareHouse.empty()) a.Define("716-000", config_.NomeSoftwareHouse);
  EscrevePedido(a);

  bool cancelado = false;
  if (!EsperaStatus(id, true, cancelado)) {
    constexpr const char* kCancelada = "Operação Cancelada pelo Operador";
    const Retirada retirada = RetiraPedido(id);
    if (retirada == Retirada::Retirado) {
      // The provider never read it: nothing runs there.
      if (!cancelado) throw ErroTEF("TEF não responde");
      TPdkTEFResp r;
      r.Header = p.Header;
      r.ID = id;
      r.TextoEspecialOperador = kCancelada;
      return r;
    }
    // The provider took the request: it runs the transaction whether or not its acknowledgement
    // was read. On a cancel it is interrupted there (its acknowledgement awaited first), and an
    // approval that comes anyway is undone, so the provider is free for the next request and no
    // card stays charged.
    if (cancelado) {
      bool ignorado = false;
      if (retirada == Retirada::Levado && !EsperaStatus(id, false, ignorado))
        Log("TEF: pedido " + std::to_string(id) + " levado sem confirmação de recebimento");
      return Interrompe(id, p.Header, kCancelada);
    }
    if (retirada == Retirada::Levado) {
      Interrompe(id, p.Header, "TEF não responde");
      throw ErroTEF("TEF não responde");
    }
    // Acknowledged a moment late: the transaction goes on.
  }

  const auto inicio = steady_clock::now();
  for (;;) {
    ArquivoTroca resposta;
    if (LeResposta(id, p.Header, resposta) == Lido::Resposta) {
      // Taken out of Resp/ only once its pending copy is written.
      const RespostaNaPasta naPasta{*this};
      // The sale the transaction is for stays with its pending copy, for the next start to find.
      if (!resposta.Tem("002-000") && !p.DocumentoVinculado.empty()) resposta.Define("002-000", p.DocumentoVinculado);
      TPdkTEFResp r = Valida(p.Header, resposta);
      if (p.Header == "CNC" && r.NSUTransacaoCancelada.empty()) r.NSUTransacaoCancelada = p.NSU;
      if (r.Sucesso && r.Confirmar) Salva(r, resposta);
      return r;
    }
    if (Espera(config_.IntervaloLeituraMs)) return Interrompe(id, p.Header, "Operação Cancelada pelo Operador");
    if (config_.TempoEsperaRespostaMs > 0 && steady_clock::now() - inicio > milliseconds(config_.TempoEsperaRespostaMs))
      return Interrompe(id, p.Header, "Tempo de espera da resposta do TEF esgotado");
  }
}

TefTXT::Retirada TefTXT::RetiraPedido(long long id) {
  // Renamed away first: once the rename succeeds the provider can no longer open the request. One it
  // opened just before is still acknowledged, which a short look for the acknowledgement catches.
  const fs::path arq = req_ / kArquivo, retirado = req_ / "IntPos.ret";
  std::error_code ec;
  fs::rename(arq, retirado, ec);
  if (ec) return Retirada::Levado;  // already taken by the provider
  Remove(retirado);
  bool ignorado = false;
  const int tolerancia = std::min(config_.TempoEsperaStatusMs, 3 * config_.IntervaloLeituraMs);
  return EsperaStatus(id, false, ignorado, tolerancia) ? Retirada::Recebido : Retirada::Retirado;
}

void TefTXT::TesteComunicacao() {
  // "ATV": the provider's client only acknowledges it; no acknowledgement in time means it is
  // not running.
  const long long id = NovoId();
  ArquivoTroca a;
  a.Define("000-000", "ATV");
  a.Define("001-000", id);
  EscrevePedido(a);
  bool cancelado = false;
  if (!EsperaStatus(id, false, cancelado) && RetiraPedido(id) != Retirada::Recebido) throw ErroTEF("TEF não responde");
}

RespostaPinPad TefTXT::PinPad(const PedidoPinPad& p) {
  PedidoTransacao t;
  t.Header = "PIN";
  t.Extras.emplace_back("950-000", std::to_string(static_cast<int>(p.Operacao)));
  if (!p.Texto.empty()) t.Extras.emplace_back("951-000", p.Texto);
  for (std::size_t i = 0; i < p.Opcoes.size() && i < 99; ++i) {
    char c[16];
    std::snprintf(c, sizeof c, "952-%03zu", i + 1);
    t.Extras.emplace_back(c, p.Opcoes[i]);
  }
  if (p.TempoEsperaMs > 0) t.Extras.emplace_back("953-000", std::to_string(p.TempoEsperaMs));
  if (!p.NomeImagem.empty()) t.Extras.emplace_back("954-000", p.NomeImagem);
  if (!p.ArquivoImagem.empty()) t.Extras.emplace_back("955-000", p.ArquivoImagem);
  if (p.TamanhoMinimo > 0) t.Extras.emplace_back("956-000", std::to_string(p.TamanhoMinimo));
  if (p.TamanhoMaximo > 0) t.Extras.emplace_back("957-000", std::to_string(p.TamanhoMaximo));
  const TPdkTEFResp r = Transacao(t);
  RespostaPinPad resposta;
  resposta.Sucesso = r.Sucesso;
  const auto it = r.Campos.find("958-000");
  if (it != r.Campos.end()) resposta.Valor = it->second;
  resposta.Mensagem = r.TextoEspecialOperador;
  return resposta;
}

void TefTXT::Salva(const TPdkTEFResp& r, const ArquivoTroca& a) {
  files::WriteFileAtomically(pend_ / (std::to_string(r.ID) + ".001"), a.Texto());
}

void TefTXT::RemovePendente(long long id) { Remove(pend_ / (std::to_string(id) + ".001")); }

void TefTXT::Finalizar(const TPdkTEFResp& r, bool confirmar) {
  const long long id = NovoId();
  ArquivoTroca a;
  a.Define("000-000", confirmar ? "CNF" : "NCN");
  a.Define("001-000", id);
  a.Define("010-000", r.Rede);
  a.Define("012-000", r.NSU);
  a.Define("027-000", r.Finalizacao);
  EscrevePedido(a);
  bool cancelado = false;
  if (!EsperaStatus(id, false, cancelado)) {
    // A request the provider took (it deletes what it reads) may have been acted on; one still in
    // Req/ never reached it and is withdrawn; one acknowledged just then is done.
    const Retirada retirada = RetiraPedido(id);
    if (retirada == Retirada::Recebido) {
      RemovePendente(r.ID);
      return;
    }
    const bool entregue = retirada == Retirada::Levado;
    // What the provider took leaves nothing pending: it is not sent again.
    if (entregue) RemovePendente(r.ID);
    throw ErroFinalizacaoSemResposta("TEF não responde", entregue);
  }
  RemovePendente(r.ID);
}

std::vector<TPdkTEFResp> TefTXT::Pendentes() {
  std::vector<TPdkTEFResp> r;
  std::error_code ec;
  std::vector<fs::path> arquivos;
  std::vector<fs::path> restos;
  for (const auto& e : fs::directory_iterator(pend_, ec)) {
    if (e.path().extension() == ".001") arquivos.push_back(e.path());
    // A pending copy whose atomic write a stop cut short: its answer is still in Resp/ (taken out only
    // once the copy is written), which the start has undone.
    if (e.path().filename().string().rfind('.', 0) == 0) restos.push_back(e.path());
  }
  for (const fs::path& p : restos) Remove(p);
  std::sort(arquivos.begin(), arquivos.end());
  for (const fs::path& p : arquivos) {
    const auto t = LeArquivo(p);
    ArquivoTroca a;
    std::string erro;
    if (!t || ArquivoTroca::Le(*t, a, erro) != ArquivoTroca::Leitura::Completo) {
      Log("TEF: pendente ilegível descartado: " + p.filename().string());
      Remove(p);
      continue;
    }
    r.push_back(Converte(a));
  }
  return r;
}

}  // namespace morvela::tef
