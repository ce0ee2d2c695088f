#pragma once
// Attributes of the element infNFe and the two trailing groups of the note:
// the NFC-e supplement (QR code) and the PAA signature data.
//
// Include as: #include "fiscal/document/InfNFe.h"

#include <string>

#include "fiscal/document/ModelCollection.h"

namespace morvela::fiscal {

// infNFe: the key-bearing Id and the layout version.
struct TinfNFe : TModelGroup<TinfNFe> {
  std::string ID;     // "NFe" + the 44 key digits; set by the writer
  double Versao = 0;  // layout version (4.00); chooses element formats

  bool operator==(const TinfNFe&) const = default;
};

// infNFeSupl: filled by the QR-code step for model 65.
struct TinfNFeSupl : TModelGroup<TinfNFeSupl> {
  std::string qrCode;
  std::string urlChave;

  bool operator==(const TinfNFeSupl&) const = default;
};

// infPAA: only the reader fills it; the writer writes no such group.
struct TinfPAA : TModelGroup<TinfPAA> {
  std::string CNPJPAA;
  std::string SignatureValue;
  std::string Modulus;
  std::string Exponent;

  bool operator==(const TinfPAA&) const = default;
};

}  // namespace morvela::fiscal
