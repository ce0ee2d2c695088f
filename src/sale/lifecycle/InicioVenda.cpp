#include "sale/lifecycle/InicioVenda.h"

#include "fiscal/services/ToleranciaRelogio.h"
#include "platform/types/Clock.h"
#include "platform/types/Digits.h"

#include <exception>

namespace morvela::sale {

namespace {

// A transport failure reads "Erro Interno: <code>\r\nErro HTTP: <code>\r\nURL: <url>\r\n<detail>...".
bool FalhaDeTransporte(const std::string& mensagem) { return mensagem.find("Erro Interno: ") != std::string::npos; }

// What failed, for the operator's box: its first line, at most a few hundred characters; the rest (a reply's
// body) is the log's.
std::string NumaLinha(const std::string& t) {
  constexpr std::size_t kLimite = 300;
  std::string r = t.substr(0, t.find_first_of("\r\n"));
  if (r.size() > kLimite) r = r.substr(0, kLimite) + "...";
  return r;
}

// The log takes more of it, bounded still.
std::string Limitado(const std::string& t) {
  constexpr std::size_t kLimite = 16 * 1024;
  return t.size() <= kLimite ? t : t.substr(0, kLimite) + "... (" + std::to_string(t.size()) + " bytes)";
}

}  // namespace

std::string TextoRelogioForaDoHorario(long desvio) {
  const long minutos = (desvio < 0 ? -desvio : desvio) / 60;
  return "Erro PDV 20129 - O relógio deste PDV está " + std::to_string(minutos) + " minuto(s) " +
         (desvio > 0 ? "atrasado" : "adiantado") +
         " em relação ao horário da SEFAZ: acerte a data e a hora do computador, ou as NFC-e serão recusadas "
         "(703/704).";
}

EstadoStatusServico Modo_on_offline(bool internet, const std::function<int()>& statusServico,
                                    const std::function<std::optional<std::string>()>& falhaSchemas,
                                    const std::function<std::optional<long>()>& desvioRelogio,
                                    const std::function<std::optional<std::string>()>& falhaCertificado) {
  EstadoStatusServico r;
  if (!internet || !statusServico) return r;
  // A certificate outside its validity signs nothing and is refused before any request goes out: that is the
  // cause the operator must read, not an authority that does not answer.
  if (falhaCertificado) {
    std::optional<std::string> falha;
    try {
      falha = falhaCertificado();
    } catch (...) {}
    if (falha) {
      r.certificadoForaDaValidade = true;
      r.mensagem = *falha +
                   ": nenhuma NFC-e pode ser assinada; as vendas ficam como NÃO ENVIADA (não vão para contingência) "
                   "até um certificado válido ser instalado (PDV.ini [Certificado]).";
      r.log = "Procedure modo_on_offline  / " + *falha;
      return r;
    }
  }
  // Without schemas no service call can run: that is the terminal's own fault, not an unreachable authority, so
  // the notes take the online road (a note that cannot be sent stays 'NÃO ENVIADA' for the reprint screen) and
  // never offline contingency.
  if (falhaSchemas) {
    if (const auto falha = falhaSchemas()) {
      r.online = true;
      r.semSchemas = true;
      r.mensagem = "Erro PDV 9120 - Schemas da NFC-e indisponíveis: " + *falha +
                   ". As notas não podem ser validadas nem enviadas e ficam como NÃO ENVIADA (não vão para "
                   "contingência) até a pasta de Schemas ser corrigida (PDV.ini [Geral] PathSchemas).";
      r.log = "Procedure modo_on_offline  / Schemas indisponíveis: " + *falha;
      return r;
    }
  }
  // The authority answered: its reply time tells whether this terminal's clock is within its tolerance.
  const auto confereRelogio = [&] {
    if (!r.online || !desvioRelogio) return;
    std::optional<long> desvio;
    try {
      desvio = desvioRelogio();
    } catch (...) {}
    if (desvio && fiscal::RelogioForaDaTolerancia(*desvio)) {
      r.mensagem = TextoRelogioForaDoHorario(*desvio);
      r.log = "Procedure modo_on_offline  / relógio fora do horário da SEFAZ: " + std::to_string(*desvio) + " s";
    }
  };
  std::string primeiraFalha;
  try {
    r.online = statusServico() == kStatusEmOperacao;
    confereRelogio();
    return r;
  } catch (const std::exception& e) {
    primeiraFalha = e.what();
  } catch (...) {
    primeiraFalha = "falha desconhecida";
  }
  try {
    r.online = statusServico() == kStatusEmOperacao;
    confereRelogio();
  } catch (...) {
    r.online = false;  // a second failure leaves the terminal offline, the start-up goes on
  }
  if (!r.online) {
    r.mensagem = FalhaDeTransporte(primeiraFalha)
                     ? std::string(
                           "Não foi possível comunicar com a SEFAZ: as notas vão para contingência offline "
                           "(Emissão Offline) e serão transmitidas quando ela responder.")
                     : "A SEFAZ não informou o status do serviço: as notas vão para contingência offline "
                       "(Emissão Offline) - " +
                           NumaLinha(primeiraFalha);
    r.log = "Procedure modo_on_offline  / " + Limitado(primeiraFalha);
  }
  return r;
}

namespace {

// A transport failure reads "Erro Interno: <code>\r\nErro HTTP: <code>\r\nURL: <url>\r\n<detail>...": the
// detail carries the time the attempt took ("after 1 ms"), so one outage is told by its codes and address.
std::string IdentidadeDaFalha(const std::string& mensagem) {
  if (!FalhaDeTransporte(mensagem)) return mensagem;
  const std::size_t url = mensagem.find("\nURL: ");
  if (url == std::string::npos) return mensagem;
  return mensagem.substr(0, mensagem.find('\n', url + 1));
}

}  // namespace

bool AvisoStatusServico::Mostra(const EstadoStatusServico& estado) {
  if (estado.online && !estado.semSchemas) mostrada_.reset();
  if (!estado.mensagem) return false;
  const std::string falha = IdentidadeDaFalha(estado.log.value_or(*estado.mensagem));
  if (falha == mostrada_) return false;
  mostrada_ = falha;
  return true;
}

std::string DataBR(std::chrono::sys_days dia) {
  return clock::Format(clock::Civil(std::chrono::year_month_day{dia}), "%d/%m/%Y");
}

AvisoCertificado AvaliaCertificado(std::optional<std::chrono::sys_seconds> vencimento, std::chrono::sys_days hoje) {
  using namespace std::chrono;
  AvisoCertificado a;
  if (!vencimento) {
    a.rotulo = "Não Instalado";
    return a;
  }
  a.instalado = true;
  const sys_days diaVencimento = floor<days>(*vencimento);
  a.dataTexto = DataBR(diaVencimento);
  a.rotulo = "  " + a.dataTexto + "  ";
  a.dias = static_cast<int>(floor<days>(*vencimento - sys_seconds(hoje)).count());
  if (sys_seconds(hoje) > *vencimento) {
    a.vencido = true;
    a.rotulo = "  VENCIDO  ";
    a.aviso = "Este Certificado está Vencido desde o dia  " + a.dataTexto;
  } else if (a.dias <= 10) {
    a.aviso = "Este Certificado Vencerá em " + std::to_string(a.dias) + " dias";
  }
  return a;
}

std::string CodigoEmpresaConsulta(const std::string& codigoEmpresa) {
  const std::string d = text::DigitsOnly(codigoEmpresa);
  if (d.empty() || d.size() > 9) return "1";
  return d;
}

std::string TextoLbData(const std::string& pdv, const std::string& cidade, std::chrono::sys_days hoje) {
  return "  PDV: " + pdv + " - " + cidade + "  " + DataBR(hoje) + "  -  Hora: ";
}

}  // namespace morvela::sale
