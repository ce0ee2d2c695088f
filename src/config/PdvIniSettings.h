#pragma once
// What PDV.ini fills in the sale form: the settings panel's controls of the fiscal side and the form's fields
// read from it, under their names in the form. The fiscal-document component's settings are set from these.
#include <string>
#include <vector>

#include "config/ConfigIniSettings.h"

namespace morvela::config {

// The 27 states as the panel's state combo lists them.
const std::vector<std::string>& ListaUFs();

struct PdvIniSettings {
  // [Certificado]
  std::string edtCaminho;
  std::string edtSenha;  // clear text in memory only; stored protected
  std::string edtNumSerie;
  int cbSSLLib = 0, cbCryptLib = 0, cbHttpLib = 0, cbXmlSignLib = 0;

  // [Geral]
  bool cbxAtualizarXML = true;
  bool cbxExibirErroSchema = true;
  std::string edtFormatoAlerta = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  int cbFormaEmissao = 0;
  int cbModeloDF = 0;
  int cbVersaoDF = 0;
  std::string edtIdToken;
  std::string edtToken;  // CSC; stored protected
  std::string EdtSerie_Cupom, EdtSerie_NFe;
  std::string EdPDV = "001";
  bool ckSalvar = true;
  bool cbxRetirarAcentos = true;
  std::string edtPathLogs, edtPathSchemas;

  // fields of the sale form
  std::string Conta_Voxa_Vista, Conta_VOXA_Prazo;
  std::string Codigo_Empresa;

  // [CONFIG]
  int cbxModelo = 0;
  ComboState cbxPorta_NFCe;  // the USB printer ports found
  ComboState cbxVelocidade{{"9600", "115200"}, 0, {}};
  std::string edtLinhasEntreCupom = "5";
  std::string EdtCopias = "5";
  std::string edtLogoMarca, Edt_Logo_NFCe;
  std::string Edt_Largura_Bobina = "280", Edt_Margem_Superior = "10", Edt_Margem_Inferior = "1",
              Edt_Margem_Esquerda = "1", Edt_Margem_Direita = "5";
  bool Chk_Usa_Logo = false, chkImprimirItem1Linha = false, chkDanfeResumido = false, chkViaConsumidor = false,
       chkIgnorarTagsFormatacao = false, chkImprimirDescAcresItem = true;
  std::string edtCSCId;
  std::string edtCSCNumero;  // stored protected
  int CbPC = 0;              // 0 "ESTAÇÃO", 1 "SERVIDOR"

  // [WebService]
  ComboState cbUF{ListaUFs(), -1, {}};
  int rgTipoAmb = -1;  // 0 "Produção", 1 "Homologação", -1 never chosen
  bool cbxVisualizar = false, cbxSalvarSOAP = false, cbxAjustarAut = false;
  std::string edtAguardar, edtTentativas, edtIntervalo;
  // "TimeOutStatus": the time-out of each service-status request (ms), short so that a sale finds an authority
  // that does not answer within seconds and is issued offline; the other requests keep TIMEOUT_NFE.
  int TimeOutStatus = kTimeOutStatusPadrao;
  static constexpr int kTimeOutStatusPadrao = 3000;
  int cbSSLType = 0;
  bool cbSSLTypeEnabled = false;

  // [Proxy]
  std::string edtProxyHost, edtProxyPorta, edtProxyUser;
  std::string edtProxySenha;  // stored protected

  // [Arquivos]
  bool cbxSalvarArqs = false, cbxPastaMensal = false, cbxAdicionaLiteral = false, cbxEmissaoPathNFe = false,
       cbxSalvaPathEvento = false, cbxSepararPorCNPJ = false, cbxSepararPorModelo = false;
  std::string edtPathNFe, edtPathCan, edtPathInu, edtPathDPEC, edtPathCCe, edtPathEvento;

  // [Email]
  std::string edtSmtpHost, edtSmtpPort, edtSmtpUser;
  std::string edtSmtpPass;  // stored protected
  std::string edtEmailAssunto;
  bool cbEmailSSL = false;
  std::string mmEmailMsg;  // the memo's text, lines separated by "\r\n"

  // [DANFE]
  int rgTipoDanfe = 0;  // 0 "Retrato", 1 "Paisagem"
};

}  // namespace morvela::config
