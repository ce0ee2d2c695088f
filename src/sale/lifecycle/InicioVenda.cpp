#include "sale/lifecycle/InicioVenda.h"

#include "platform/types/Clock.h"
#include "platform/types/Digits.h"

#include <exception>

namespace morvela::sale {

EstadoStatusServico Modo_on_offline(bool internet, const std::function<int()>& statusServico) {
  EstadoStatusServico r;
  if (!internet || !statusServico) return r;
  std::string primeiraFalha;
  try {
    r.online = statusServico() == kStatusEmOperacao;
    return r;
  } catch (const std::exception& e) {
    primeiraFalha = e.what();
  } catch (...) {
    primeiraFalha = "falha desconhecida";
  }
  try {
    r.online = statusServico() == kStatusEmOperacao;
  } catch (...) {
    r.online = false;  // a second failure leaves the terminal offline, the start-up goes on
  }
  if (!r.online) {
    r.mensagem = "Observar Erro possível na pasta Schemas ou seu Caminho - " + primeiraFalha;
    r.log = "Procedure modo_on_offline  / " + primeiraFalha;
  }
  return r;
}

namespace {

// A transport failure reads "Erro Interno: <code>\r\nErro HTTP: <code>\r\nURL: <url>\r\n<detail>...": the
// detail carries the time the attempt took ("after 1 ms"), so one outage is told by its codes and address.
std::string IdentidadeDaFalha(const std::string& mensagem) {
  if (mensagem.find("Erro Interno: ") == std::string::npos) return mensagem;
  const std::size_t url = mensagem.find("\nURL: ");
  if (url == std::string::npos) return mensagem;
  return mensagem.substr(0, mensagem.find('\n', url + 1));
}

}  // namespace

bool AvisoStatusServico::Mostra(const EstadoStatusServico& estado) {
  if (estado.online) mostrada_.reset();
  if (!estado.mensagem) return false;
  const std::string falha = IdentidadeDaFalha(*estado.mensagem);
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
