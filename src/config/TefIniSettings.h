#pragma once
// The TEF sections of Config.ini: what the sale form takes from them at start-up for the payment
// screen's card path and its receipt printer, and what the TEF set-up form shows and saves.
//
// Include as: #include "config/TefIniSettings.h"

#include <filesystem>
#include <functional>
#include <string>

#include "platform/ini/IniFile.h"

namespace morvela::db {
class Database;
}

namespace morvela::config {

// The sale form's TEF fields (all 0, empty or false until read; only read with TIPO_TEF 2).
struct TefIniSettings {
  int GP_API = 0;
  int QRCode_API = 0;
  std::string Log_API;
  int ImpressaoViaCliente_API = 0;
  int TransacaoPendente_API = 0;
  int TransacaoPendenteInicializacao_API = 0;
  int TipoAmbienteTEF = 0;
  bool GravarLogTEF = false, AutoAtendimento_API = false, ImprimirViaReduzida_API = false,
       ConfirmarAutomaticamente_API = false, SuportaDesconto_API = false, SuportaSaque_API = false;
  std::string CodTerminal, CodEmpresa, CodigoFilial, PortaPinPad, EnderecoServidor;
  std::string RazaoSocial_SW, CNPJ_SW_API, Nome_API, Versao_API, RazaoSocial_Est_API, CNPJ_Est_API, MsgPinPad,
      ParametrosComunic;
  int ModeloPosPrinter = 0;
  int PaginaCodigo = 0;
  // The sale form's receipt printer as the TEF receipts use it.
  std::string PortaImpressora, ParamsImpressora;
  int EspacoLinhasImpressora = 0, LinhasEntreCuponsImpressora = 0;
  // No key fills it; the TEF receipts use [PosPrinter_API] Colunas of the set-up form, 40 without it.
  int ColunasImpressora = 0;
};

// Reads the sections into `s` when `tipoTef` is 2 (otherwise leaves `s` as it is).
void LeSecoesTEF(const ini::TIniFile& ini, int tipoTef, TefIniSettings& s);

// The sale form's reader: TIPO_TEF from TBCONFIGURACOES, then the sections of `arquivo`. A
// failure is shown through `aviso` ("Falha na leitura do arquivo Config.ini ...") and the
// fields not yet read keep their values.
void leitura_Arquivo_Config_TEF(db::Database& banco, TefIniSettings& s,
                                const std::function<void(const std::string&)>& aviso,
                                const std::filesystem::path& arquivo);

// The set-up form's controls for the six sections it keeps (the form itself comes with the
// TEF set-up). Defaults are what the form shows for a missing key.
struct TefSetupSettings {
  int cbxGP = 0, cbxQRCode = 1;
  std::string edLog;
  int cbxImpressaoViaCliente = 0, cbxTransacaoPendente = 0, cbxTransacaoPendenteInicializacao = 1;
  bool cbAutoAtendimento = false, cbImprimirViaReduzida = false, cbConfirmarAutomaticamente = true,
       cbSuportaDesconto = true, cbSuportaSaque = true;
  std::string edCodTerminal, edCodEmpresa, edCodFilial, edPortaPinPad, edEnderecoServidor;
  int cbxAmbiente = 0;
  std::string edParamComunic;
  bool cbGravarLogTEF = false;  // a missing key shows what the sale form takes: no log
  std::string edRazaoSocialSwHouse = "PROJETO PDK", edCNPJSwHouse, edNomeAplicacao = "TEFAPIDEMO",
              edVersaoAplicacao = "1.0", edMsgPinPad = "TEF PDK.  SEJA NOSSO PARCEIRO",
              edRazaoSocialEstabelecimento = "PROJETO PDK", edCNPJEstabelecimento;
  bool rbImpressora = false, rbArquivo = true;  // [Impressora_API]: the set-up form's own printout
  std::string edArquivoImpressao = "IMPYYMMDD.txt";
  int cbxModeloPosPrinter = 1;
  std::string cbxPorta;
  int cbxPagCodigo = 2;
  std::string ParamsString;
  int seColunas = 40, seEspLinhas = 0, seLinhasPular = 0;
};

// LerConfiguracao / GravarConfiguracao of the set-up form. The writer changes only its own
// keys (everything else in the file stays) and saves once, atomically.
void LerConfiguracaoTEF(const std::filesystem::path& arquivo, TefSetupSettings& s);
void GravarConfiguracaoTEF(const std::filesystem::path& arquivo, const TefSetupSettings& s);

}  // namespace morvela::config
