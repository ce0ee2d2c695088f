// The tax authority of a demo home, on loopback: the double with the home's server certificate and CA
// (home/pki), the NF-e services validating against the schema package the tests read, and, unless asked
// otherwise, the other services (distribution, registry queries). Started on a free port when built.
//
// Include as: #include "tests/support/AutoridadeDaCasa.h"
#pragma once

#include "sefaz-double/NfeServices.h"
#include "sefaz-double/OtherServices.h"
#include "sefaz-double/SefazDouble.h"
#include "tests/support/caminhos/Caminhos.h"

#include <filesystem>
#include <optional>
#include <string>

namespace morvela::testsupport {

struct OpcoesAutoridade {
  bool diversos = true;                         // the other services beside the NF-e ones
  std::optional<std::filesystem::path> estado;  // the double's state file, as the demo's double keeps it
};

class AutoridadeDaCasa {
 public:
  explicit AutoridadeDaCasa(const std::filesystem::path& home, OpcoesAutoridade o = {})
      : duplo(Configuracao(home)),
        servicos(std::string(PastaSchemas()) + "/PL_010_V1.30", (home / "pki" / "ca.pem").string()) {
    servicos.DefinirAmbiente("2");
    if (o.estado) servicos.DefinirArquivoEstado(*o.estado);
    servicos.RegistrarEm(duplo);
    if (o.diversos) diversos.RegistrarEm(duplo);
    duplo.Iniciar();
  }
  int Porta() const { return duplo.Porta(); }

  sefaz::SefazDuplo duplo;
  sefaz::ServicosNFe servicos;
  sefaz::ServicosDiversos diversos;

 private:
  static sefaz::ConfiguracaoDuplo Configuracao(const std::filesystem::path& home) {
    sefaz::ConfiguracaoDuplo c{(home / "pki" / "servidor.pem").string(), (home / "pki" / "servidor-key.pem").string(),
                               (home / "pki" / "ca.pem").string()};
    c.porta = 0;
    return c;
  }
};

}  // namespace morvela::testsupport
