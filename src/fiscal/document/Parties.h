#pragma once
// Parties of the note: issuer (emit), issue by the tax office (avulsa),
// recipient (dest), pick-up (retirada), delivery (entrega) and the parties
// authorised to download the XML (autXML).
//
// Include as: #include "fiscal/document/Parties.h"

#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal {

// Address members shared by enderEmit and enderDest. The note sets the
// country (1058 "BRASIL") of both when it is created.
struct TEnderecoNFe {
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;  // eight digits, no separator
  int cPais = 0;
  std::string xPais;
  std::string fone;

  bool operator==(const TEnderecoNFe&) const = default;
};

struct TenderEmit : TEnderecoNFe, TModelGroup<TenderEmit> {
  bool operator==(const TenderEmit&) const = default;
};
struct TEnderDest : TEnderecoNFe, TModelGroup<TEnderDest> {
  bool operator==(const TEnderDest&) const = default;
};

struct TEmit : TModelGroup<TEmit> {
  std::string CNPJCPF;
  std::string xNome;
  std::string xFant;
  TenderEmit EnderEmit;
  std::string IE;
  std::string IEST;
  std::string IM;
  std::string CNAE;
  TdfCRT CRT = TdfCRT::crtRegimeNormal;
  std::string ISUFEmit;

  bool operator==(const TEmit&) const = default;
};

// Issue by the tax office; a filled CNPJ replaces the issuer's in the key.
struct TAvulsa : TModelGroup<TAvulsa> {
  std::string CNPJ;
  std::string xOrgao;
  std::string matr;
  std::string xAgente;
  std::string fone;
  std::string UF;
  std::string nDAR;
  TDateTime dEmi = 0;
  Currency vDAR;
  std::string repEmi;
  TDateTime dPag = 0;

  bool operator==(const TAvulsa&) const = default;
};

struct TDest : TModelGroup<TDest> {
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string xNome;
  TEnderDest EnderDest;
  TindIEDest indIEDest{};
  std::string IE;
  std::string ISUF;
  std::string IM;
  std::string Email;

  bool operator==(const TDest&) const = default;
};

// Members shared by retirada and entrega; no country by default.
struct TLocalNFe {
  std::string CNPJCPF;
  std::string xNome;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  std::string UF;
  int CEP = 0;
  int cPais = 0;
  std::string xPais;
  std::string fone;
  std::string Email;
  std::string IE;

  bool operator==(const TLocalNFe&) const = default;
};

struct TRetirada : TLocalNFe, TModelGroup<TRetirada> {
  bool operator==(const TRetirada&) const = default;
};
struct TEntrega : TLocalNFe, TModelGroup<TEntrega> {
  bool operator==(const TEntrega&) const = default;
};

struct TautXMLCollectionItem : TModelGroup<TautXMLCollectionItem> {
  std::string CNPJCPF;

  bool operator==(const TautXMLCollectionItem&) const = default;
};
using TautXMLCollection = TModelCollection<TautXMLCollectionItem>;

}  // namespace morvela::fiscal
