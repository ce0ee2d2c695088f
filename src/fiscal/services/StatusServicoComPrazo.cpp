#include "fiscal/services/StatusServicoComPrazo.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "fiscal/document/ClockAndRandom.h"
#include "fiscal/document/TimeZoneNow.h"
#include "fiscal/services/webservices/TWebServices.h"

namespace morvela::fiscal {

int CStatStatusServicoComPrazo(TPdkNFe& nfe, int timeOutMs) {
  auto& ws = nfe.Configuracoes().WebServices();
  struct Volta {
    TPdkNFe& nfe;
    int configurado, transporte;
    ~Volta() {
      nfe.Configuracoes().WebServices().SetTimeOut(configurado);
      nfe.SSL().SetTimeOut(transporte);
    }
  } volta{nfe, ws.TimeOut(), nfe.SSL().TimeOut()};
  ws.SetTimeOut(timeOutMs);
  nfe.SSL().SetTimeOut(timeOutMs);
  return CStatStatusServico(nfe);
}

namespace {

// The instant of an XML date-time written with its UTC offset ("2026-12-17T15:04:05-03:00", "...Z"); nothing
// when the text carries no offset.
std::optional<std::chrono::sys_seconds> InstanteComFuso(std::string_view t) {
  using namespace std::chrono;
  int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
  if (t.size() < 19 || std::sscanf(std::string(t.substr(0, 19)).c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &ano, &mes, &dia,
                                   &hora, &minuto, &segundo) != 6)
    return std::nullopt;
  std::string_view resto = t.substr(19);
  if (!resto.empty() && (resto.front() == '.' || resto.front() == ',')) {
    std::size_t i = 1;
    while (i < resto.size() && resto[i] >= '0' && resto[i] <= '9') ++i;
    resto.remove_prefix(i);
  }
  int offset = 0;
  if (resto != "Z" && resto != "z" && !LerOffset(resto, offset)) return std::nullopt;
  const year_month_day data{year{ano}, month{static_cast<unsigned>(mes)}, day{static_cast<unsigned>(dia)}};
  if (!data.ok()) return std::nullopt;
  return sys_days{data} + hours{hora} + minutes{minuto} + seconds{segundo} - minutes{offset};
}

// The text of the first element `nome` in `xml` (any prefix).
std::string_view TextoDoElemento(std::string_view xml, std::string_view nome) {
  const std::string abre = std::string(nome) + ">";
  const std::size_t i = xml.find(abre);
  if (i == std::string_view::npos) return {};
  const std::size_t inicio = i + abre.size();
  const std::size_t fim = xml.find('<', inicio);
  return fim == std::string_view::npos ? std::string_view() : xml.substr(inicio, fim - inicio);
}

}  // namespace

std::optional<long> DesvioRelogioDaSefaz(TPdkNFe& nfe) {
  if (!nfe.WebServices()) return std::nullopt;
  const auto& status = nfe.WebServices()->StatusServico();
  if (status.dhRecbto == 0) return std::nullopt;
  // An authority stamps its reply in its own zone, which need not be the note's (the shared authority of several
  // states answers in Brasília time): both times are compared as instants.
  if (const auto recebimento = InstanteComFuso(TextoDoElemento(status.RetWS(), "dhRecbto"))) {
    const auto agora = AgoraUTC(nfe.Configuracoes().Relogio());
    return static_cast<long>(std::chrono::round<std::chrono::seconds>(*recebimento - agora).count());
  }
  return std::lround((status.dhRecbto - nfe.AgoraNoFusoHorario()) * 86400.0);
}

}  // namespace morvela::fiscal
