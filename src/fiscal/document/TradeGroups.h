#pragma once
// Small closing groups of the note: intermediary (infIntermed), export
// (exporta), purchase (compra) and technical responsible (infRespTec).
//
// Include as: #include "fiscal/document/TradeGroups.h"

#include <string>

#include "fiscal/document/ModelCollection.h"

namespace morvela::fiscal {

// Intermediary (marketplace) of the sale.
struct TinfIntermed : TModelGroup<TinfIntermed> {
  std::string CNPJ;
  std::string idCadIntTran;

  bool operator==(const TinfIntermed&) const = default;
};

struct TExporta : TModelGroup<TExporta> {
  std::string UFembarq;
  std::string xLocEmbarq;
  std::string UFSaidaPais;
  std::string xLocExporta;
  std::string xLocDespacho;

  bool operator==(const TExporta&) const = default;
};

struct TCompra : TModelGroup<TCompra> {
  std::string xNEmp;
  std::string xPed;
  std::string xCont;

  bool operator==(const TCompra&) const = default;
};

// Technical responsible for the issuing software. The writer takes the CSRT
// identifier and token from its options; the reader fills idCSRT/hashCSRT.
struct TinfRespTec : TModelGroup<TinfRespTec> {
  std::string CNPJ;
  std::string xContato;
  std::string email;
  std::string fone;
  int idCSRT = 0;
  std::string hashCSRT;

  bool operator==(const TinfRespTec&) const = default;
};

}  // namespace morvela::fiscal
