#pragma once
// The rules the sale form's start-up applies, without a window: the service status with its one
// retry, the certificate notice, the company code of QryEmp and the terminal line LbData.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace morvela::sale {

inline constexpr int kStatusEmOperacao = 107;

struct EstadoStatusServico {
  bool online = false;
  // The schema folder cannot serve the service calls: the notes take the online road all the same.
  bool semSchemas = false;
  // The signing certificate is expired or not valid yet: no note can be signed, the sales stay 'NÃO ENVIADA'.
  bool certificadoForaDaValidade = false;
  // Shown and logged when the retried call did not give 107, or when the schemas are missing.
  std::optional<std::string> mensagem;
  std::optional<std::string> log;
};

// The emission mode from the tax authority's service status, found just before every sale is
// issued: with internet and a status service, 107 is online; a failed call is made once more; when
// that does not give 107 the state is offline with the first failure's text. Without internet or
// without a service the state is offline. Never throws, so a sale is never issued in a mode found
// before. The sale form (TfrmPDV::Modo_on_offline) shows the result. `falhaSchemas` (optional) tells what is
// wrong with the schema folder: then no status is asked and the state is online with that notice, since a
// local fault must not send the notes into offline contingency.
// `desvioRelogio` (optional): seconds the authority's clock stood ahead of the terminal's at the status reply;
// beyond the authority's tolerance (fiscal::RelogioForaDaTolerancia) the state stays online and the message names the
// clock, since every note would be refused 703/704.
// `falhaCertificado` (optional): the text naming the signing certificate when it is expired or not valid yet;
// then no status is asked (the transport refuses such a certificate before sending) and the state says the
// certificate, not an unreachable authority: offline, and the message tells that the sales stay 'NÃO ENVIADA'.
EstadoStatusServico Modo_on_offline(bool internet, const std::function<int()>& statusServico,
                                    const std::function<std::optional<std::string>()>& falhaSchemas = {},
                                    const std::function<std::optional<long>()>& desvioRelogio = {},
                                    const std::function<std::optional<std::string>()>& falhaCertificado = {});
// The notice of a terminal clock off the authority's by `desvio` seconds.
std::string TextoRelogioForaDoHorario(long desvio);

// Whether a status outcome's message box is shown. The status is asked at start-up and again before every
// sale's note and before [F9]: while the service stays down with the same failure the operator is told once
// (the daily log still gets every failure); a different failure, or a failure after the service came back,
// is shown again.
class AvisoStatusServico {
 public:
  bool Mostra(const EstadoStatusServico& estado);

 private:
  std::optional<std::string> mostrada_;
};

// What the screen shows of the signing certificate and the notice it raises.
struct AvisoCertificado {
  std::string rotulo;    // Lb_Data_Certificado: "  dd/mm/yyyy  ", "  VENCIDO  " or "Não Instalado"
  bool vencido = false;  // the label in red
  bool instalado = false;
  int dias = 0;                      // whole days from today to the expiry
  std::string dataTexto;             // "dd/mm/yyyy" (DataVencimentoCertificado)
  std::optional<std::string> aviso;  // the text of TFrm_Certificado_Digital, when it is shown
};

// `vencimento`: the certificate's expiry (nullopt: none installed); `hoje`: today's date. Expired
// when today (from midnight) is after the expiry; a notice also within 10 days of it.
AvisoCertificado AvaliaCertificado(std::optional<std::chrono::sys_seconds> vencimento, std::chrono::sys_days hoje);

// The TEMPRESA code QryEmp selects: the digits of Codigo_Empresa, "1" when it has none.
std::string CodigoEmpresaConsulta(const std::string& codigoEmpresa);

// "  PDV: " + pdv + " - " + cidade + "  " + "dd/mm/yyyy" + "  -  Hora: ".
std::string TextoLbData(const std::string& pdv, const std::string& cidade, std::chrono::sys_days hoje);

// "dd/mm/yyyy".
std::string DataBR(std::chrono::sys_days dia);

}  // namespace morvela::sale
