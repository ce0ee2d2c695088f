#pragma once
// New vehicle sold (veicProd).
//
// Include as: #include "fiscal/document/VeicProd.h"

#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelCollection.h"

namespace morvela::fiscal {

struct TveicProd : TModelGroup<TveicProd> {
  TdfTipoOperacao tpOP{};
  std::string chassi;
  std::string cCor;
  std::string xCor;
  std::string pot;
  std::string Cilin;
  std::string pesoL;
  std::string pesoB;
  std::string nSerie;
  std::string tpComb;
  std::string nMotor;
  std::string CMT;
  std::string dist;
  int anoMod = 0;
  int anoFab = 0;
  std::string tpPint;
  int tpVeic = 0;
  int espVeic = 0;
  std::string VIN;
  TdfCondicaoVeiculo condVeic{};
  std::string cMod;
  std::string cCorDENATRAN;
  int lota = 0;
  int tpRest = 0;

  // Description of the fuel code in tpComb ("08 - GASOL/GAS NATURAL
  // COMBUSTIVEL"); a code outside 1..18 or a text that is not a number
  // gives tpComb itself.
  std::string CombDescricao() const;

  bool operator==(const TveicProd&) const = default;
};

}  // namespace morvela::fiscal
