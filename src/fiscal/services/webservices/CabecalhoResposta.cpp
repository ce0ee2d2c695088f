/*
 * Resets the reply head to given starting values, formats it for status texts and fills it from a
 * reply's XML group, overwriting the caller's object field by field.
 */
#include "fiscal/services/webservices/CabecalhoResposta.h"

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/NFeXmlReaderValues.h"
#include "fiscal/services/webservices/TDFeWebService.h"

namespace morvela::fiscal {

void TCabecalhoResposta::Clear(TPdkTipoAmbiente ambiente, int uf) {
  *this = TCabecalhoResposta{};
  // The assignment above resets each field through its default initialiser, so the two given
  // values have to be stored after it.
  tpAmb = ambiente;
  cUF = uf;
}

std::string TCabecalhoResposta::TextoStatus() const {
  return Formatar(
      "Versão Layout: %s \r\nAmbiente: %s \r\nVersão Aplicativo: %s \r\nStatus Código: %s \r\nStatus Descrição: %s "
      "\r\n",
      {versao, TextoAmbiente(tpAmb), verAplic, std::to_string(cStat), xMotivo});
}

void LerCabecalho(const xmlNode* grupo, TCabecalhoResposta& c, TLeituraAmbiente ambiente, bool comRecebimento) {
  c.versao = std::string(nfeleitura::Aparar(nfeleitura::Atributo(grupo, "versao")));
  if (ambiente == TLeituraAmbiente::Estrita) {
    c.tpAmb = StrToTipoAmbiente(nfeleitura::Texto(grupo, "tpAmb"));
  } else {
    // The conversion reports an unknown code through this flag, which is not read: the lenient
    // mode goes on to the next fields.
    bool ok = false;
    c.tpAmb = dfStrToTpAmb(ok, nfeleitura::Texto(grupo, "tpAmb"));
  }
  c.verAplic = nfeleitura::Texto(grupo, "verAplic");
  c.cStat = nfeleitura::Inteiro(grupo, "cStat");
  c.xMotivo = nfeleitura::Texto(grupo, "xMotivo");
  c.cUF = nfeleitura::Inteiro(grupo, "cUF");
  if (comRecebimento) c.dhRecbto = nfeleitura::DataHora(grupo, "dhRecbto");
}

}  // namespace morvela::fiscal
