/*
 * Keeps a numeric id and its text code as plain values with no checks; Assign copies both, so a
 * field added later must be copied there too.
 */
#pragma once
// Technical-responsible code handed to the XML writer.
#include <string>

namespace morvela::fiscal {

class TRespTecConf {
 public:
  void Assign(const TRespTecConf& de) {
    fIdCSRT = de.fIdCSRT;
    fCSRT = de.fCSRT;
  }
  int IdCSRT() const { return fIdCSRT; }
  void SetIdCSRT(int value) { fIdCSRT = value; }
  const std::string& CSRT() const { return fCSRT; }
  void SetCSRT(const std::string& value) { fCSRT = value; }

 private:
  int fIdCSRT = 0;
  std::string fCSRT;
};

}  // namespace morvela::fiscal
