#pragma once
// A throw-away public-key infrastructure for tests and the local doubles:
//   ca.pem / ca-key.pem             the test CA (trusted by the doubles and, through ArquivoCA, by the client)
//   servidor.pem / servidor-key.pem a server certificate for 127.0.0.1 and localhost, issued by the CA
//   cliente.pfx                     an e-CNPJ-like A1 (CNPJ in the ICP-Brasil otherName 2.16.76.1.3.3), with chain
//   cliente-vencido.pfx             the same holder, expired yesterday
//   cliente-futuro.pfx              the same holder, valid only from the day after tomorrow
//   cliente-rc2.pfx                 the valid client in an old-style file: RC2-40 certificates, 3DES key, the CA
//                                   before the holder and no key id linking them
//   outra-ca.pem                    an unrelated CA (a bundle that does not trust the server)
// The CA and server keys are EC P-256 (fast to make); the client key is RSA 2048, as signatures need, made once
// per user and machine (TestRsaKey.h).

#include <string>

namespace morvela::testpki {

struct PkiTeste {
  std::string pasta;
  std::string senha;
  std::string cnpj;
  std::string caPem, caChave, servidorPem, servidorChave, outraCaPem;
  std::string clientePfx, clienteVencidoPfx, clienteFuturoPfx, clienteRc2Pfx;
  std::string serieCliente, serieClienteVencido, serieClienteFuturo;  // upper-case hexadecimal
};

// Makes the files in `pasta` (created when missing). Raises std::runtime_error on failure.
PkiTeste GerarPki(const std::string& pasta, const std::string& senha = "senha-teste",
                  const std::string& cnpj = "11222333000181");

}  // namespace morvela::testpki
