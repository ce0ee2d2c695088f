#pragma once
// The SmartTEF service of a random shop day that pays its cards through it: the SmartTEF double on loopback with
// the demo's credentials and a certificate of the home's own, the home's Config.ini pointed at it and the company's
// TEF set to "Smart TEF" (TBCONFIGURACOES.TIPO_TEF 3, as the company form stores it). The day's cards then go to the
// SmartPOS, each order answered as the plan's SMART action says.
//
// Include as: #include "tests/dia/SmartTEFDoDia.h"

#include "smarttef-double/SmartTEFDouble.h"
#include "tests/dia/Plano.h"
#include "tests/support/CasaDemo.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace morvela::dia {

// Whether a plan pays a card through the SmartTEF service.
bool TemSmartTEF(const Plano& p);

class SmartTEFDoDia {
 public:
  // Started on `casa` (its Config.ini and its database set for it).
  explicit SmartTEFDoDia(const testsupport::CasaDemo& casa);
  ~SmartTEFDoDia();
  SmartTEFDoDia(const SmartTEFDoDia&) = delete;
  SmartTEFDoDia& operator=(const SmartTEFDoDia&) = delete;

  // The case of the next order sent (smarttefdouble::Caso as a number).
  void Proxima(int caso);
  // What the service holds charged (its concluded orders, in cents), and how many orders still wait (sent, neither
  // concluded, rejected, cancelled nor refunded).
  std::pair<long long, int> Cartoes() const;
  std::vector<std::string> Violacoes() const { return duplo_->Violacoes(); }

 private:
  std::unique_ptr<smarttefdouble::SmartTEFDuplo> duplo_;
};

}  // namespace morvela::dia
