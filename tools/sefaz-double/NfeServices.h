#pragma once
// The NF-e 4.00 services of the double and what each answers:
//   NFeStatusServico4  consStatServ -> retConsStatServ, 107 (215 when the request breaks its schema)
//   NFeAutorizacao4    enviNFe (synchronous) -> retEnviNFe 104 with protNFe: 100 authorised; 297 the signature
//                      does not verify; 291 the signing certificate has expired; 204 the key is already
//                      authorised; 539 the same number was authorised under another key. Batch level: 225 schema
//                      failure, 452 more than one note in a synchronous batch, 999 asynchronous batch.
// Requests are validated against the schema folder the double is started with.

#include <map>
#include <memory>
#include <string>

#include "sefaz-double/SefazDouble.h"
#include "sefaz-double/SignatureCheck.h"

namespace morvela::sefaz {

class ServicosNFe {
 public:
  ServicosNFe(std::string pastaSchemas, const std::string& caConfiavel);

  static constexpr const char* kStatusServico = "/ws/NFeStatusServico4";
  static constexpr const char* kAutorizacao = "/ws/NFeAutorizacao4";

  // Puts every service on its route.
  void RegistrarEm(SefazDuplo& duplo);

  std::string StatusServico(const std::string& documento);
  std::string Autorizacao(const std::string& documento);

  // Forgets the authorised notes.
  void Limpar();
  int Autorizadas() const { return static_cast<int>(autorizadas_.size()); }

 private:
  struct Autorizada {
    std::string nProt, nRec, digVal;
  };
  std::string Schema(const char* arquivo) const { return pastaSchemas_ + "/" + arquivo; }
  std::string ProtocoloDaNota(const std::string& nota, const std::string& tpAmb);

  std::string pastaSchemas_;
  VerificadorAssinatura verificador_;
  std::map<std::string, Autorizada> autorizadas_;   // by access key
  std::map<std::string, std::string> numeros_;      // CNPJ+model+series+number -> key
  long sequencia_ = 0;
};

}  // namespace morvela::sefaz
