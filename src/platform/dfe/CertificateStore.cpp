#include "platform/dfe/CertificateStore.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/dfe/DFeExceptions.h"

namespace morvela::dfe {

namespace fs = std::filesystem;

TDFeCertificadoInfo InfoDoCertificado(const Certificado& c, const std::string& arquivo) {
  return {arquivo,  c.NumeroSerie(), c.SubjectName(), c.RazaoSocial(),
          c.CNPJ(), c.IssuerName(),  c.DataInicio(),  c.DataVenc()};
}

std::vector<std::string> PastaCertificados::Arquivos() const {
  std::vector<std::string> nomes;
  std::error_code erro;
  if (pasta_.empty() || !fs::is_directory(pasta_, erro)) return nomes;
  for (const auto& entrada : fs::directory_iterator(pasta_, erro)) {
    if (!entrada.is_regular_file(erro)) continue;
    std::string ext = entrada.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".pfx" || ext == ".p12") nomes.push_back(entrada.path().string());
  }
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

std::vector<TDFeCertificadoInfo> PastaCertificados::Listar(const std::string& senha) const {
  std::vector<TDFeCertificadoInfo> lista;
  for (const auto& arquivo : Arquivos()) {
    try {
      lista.push_back(InfoDoCertificado(Certificado::DeArquivoPkcs12(arquivo, senha), arquivo));
    } catch (const EPdkDFeException&) {
      // another password, or not a certificate: not listed
    }
  }
  return lista;
}

Certificado PastaCertificados::Abrir(const std::string& numeroSerie, const std::string& senha) const {
  const std::string procurado = NormalizarNumeroSerie(numeroSerie);
  std::size_t arquivos = 0, fechados = 0;
  if (!procurado.empty()) {
    for (const auto& arquivo : Arquivos()) {
      ++arquivos;
      try {
        Certificado c = Certificado::DeArquivoPkcs12(arquivo, senha);
        if (c.NumeroSerie() == procurado) return c;
      } catch (const EPdkDFeException&) {
        ++fechados;  // another password, or not a certificate
      }
    }
  }
  std::string texto = "Certificado não encontrado: número de série " + numeroSerie + " na pasta " + pasta_;
  // Files that do not open with the password set are the likeliest cause: a wrong password is said as such.
  if (fechados > 0 && fechados == arquivos)
    texto += " - nenhum dos " + std::to_string(arquivos) +
             " arquivo(s) de certificado abriu com a senha configurada (senha do certificado incorreta?)";
  else if (fechados > 0)
    texto += " - " + std::to_string(fechados) + " arquivo(s) de certificado não abriram com a senha configurada";
  throw EPdkDFeException(texto);
}

}  // namespace morvela::dfe
