/*
 * Reads the TEF settings from the sections of an ini file and writes them back from the set-up
 * form. Two readers fill separate structures: the one for the run takes the sections only when the
 * TIPO_TEF column holds 2, while the one for the form ignores that column. Both parse numbers and
 * flags through the same two helpers, where an absent key or non-numeric text yields the default
 * instead of an error. The writer stores every key the form's reader takes, so the two must be
 * changed together.
 */
#include "config/TefIniSettings.h"

#include "config/IniValues.h"
#include "platform/db/Query.h"
#include "platform/ini/SharedIniFile.h"

namespace morvela::config {

namespace {

constexpr const char* kTef = "TEF_API";
constexpr const char* kSw = "SwHouse_API";
constexpr const char* kApl = "Aplicacao_API";
constexpr const char* kEst = "Estabelecimento_API";
constexpr const char* kImp = "Impressora_API";
constexpr const char* kPos = "PosPrinter_API";
// A separate section from PosPrinter_API. The run takes the printer's model and code page from
// here, and its port when the other section has none; the set-up form neither reads nor writes it.
constexpr const char* kPosVenda = "PosPrinter";

// Decimal integers only; anything else is the default.
int Inteiro(const ini::TIniFile& ini, const char* secao, const char* chave, int padrao) {
  const std::string t = ini.ReadString(secao, chave, "");
  if (t.empty()) return padrao;
  // A sign is accepted only in front and needs a digit after it: "-5" gives -5, while "-" and "5-"
  // give the default.
  std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size() || t.size() > 10) return padrao;
  for (std::size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return padrao;
  return std::stoi(t);
}

bool Booleano(const ini::TIniFile& ini, const char* secao, const char* chave, bool padrao) {
  // A number no flag is expected to hold, passed as the default to tell an absent or malformed key
  // from a real 0. So "0" is false, "1" and "2" are true, and "true" gives padrao.
  const int sentinela = -987654;
  const int v = Inteiro(ini, secao, chave, sentinela);
  return v == sentinela ? padrao : v != 0;
}

}  // namespace

// For a type other than 2, s keeps all it held. Otherwise the reads follow two patterns: those
// with a fixed default reset the field when the key is absent, and those with the field itself as
// default leave it alone.
void LeSecoesTEF(const ini::TIniFile& ini, int tipoTef, TefIniSettings& s) {
  if (tipoTef != 2) return;
  s.GP_API = Inteiro(ini, kTef, "GP", 0);
  s.QRCode_API = Inteiro(ini, kTef, "QRCode", 1);
  s.Log_API = ini.ReadString(kTef, "Log", "");
  // First of two reads of the port. The value found here becomes the default of the later read
  // from PosPrinter_API, which wins when both sections have the key; swapping the two would
  // reverse that.
  s.PortaImpressora = ini.ReadString(kPosVenda, "Porta", s.PortaImpressora);
  s.ModeloPosPrinter = Inteiro(ini, kPosVenda, "Modelo", 1);
  s.PaginaCodigo = Inteiro(ini, kPosVenda, "PaginaDeCodigo", 2);
  s.ImpressaoViaCliente_API = Inteiro(ini, kTef, "ImpressaoViaCliente", 0);
  s.TransacaoPendente_API = Inteiro(ini, kTef, "TransacaoPendente", 0);
  s.TransacaoPendenteInicializacao_API = Inteiro(ini, kTef, "TransacaoPendenteInicializacao", 1);
  s.TipoAmbienteTEF = Inteiro(ini, kTef, "Ambiente", 1);
  s.GravarLogTEF = Booleano(ini, kTef, "GravarLogTEF", false);
  s.AutoAtendimento_API = Booleano(ini, kTef, "AutoAtendimento", false);
  s.ImprimirViaReduzida_API = Booleano(ini, kTef, "ImprimirViaReduzida", false);
  s.ConfirmarAutomaticamente_API = Booleano(ini, kTef, "ConfirmarAutomaticamente", true);
  s.SuportaDesconto_API = Booleano(ini, kTef, "SuportaDesconto", true);
  s.SuportaSaque_API = Booleano(ini, kTef, "SuportaSaque", true);
  s.CodTerminal = ini.ReadString(kTef, "CodTerminal", "");
  s.CodEmpresa = ini.ReadString(kTef, "CodEmpresa", "");
  s.CodigoFilial = ini.ReadString(kTef, "CodFilial", "");
  s.PortaPinPad = ini.ReadString(kTef, "PortaPinPad", "");
  s.EnderecoServidor = ini.ReadString(kTef, "EnderecoServidor", "");
  // From here on many defaults are the field's current value, so what s held before the call
  // survives an absent key.
  s.RazaoSocial_SW = ini.ReadString(kSw, "RazaoSocial", s.RazaoSocial_SW);
  s.CNPJ_SW_API = ini.ReadString(kSw, "CNPJ", s.CNPJ_SW_API);
  s.Nome_API = ini.ReadString(kApl, "Nome", s.Nome_API);
  s.Versao_API = ini.ReadString(kApl, "Versao", s.Versao_API);
  s.RazaoSocial_Est_API = ini.ReadString(kEst, "RazaoSocial", s.RazaoSocial_Est_API);
  s.CNPJ_Est_API = ini.ReadString(kEst, "CNPJ", s.CNPJ_Est_API);
  s.MsgPinPad = ini.ReadString(kApl, "MsgPinPad", s.MsgPinPad);
  s.ParametrosComunic = ini.ReadString(kTef, "ParamComunic", s.ParametrosComunic);
  // Falls back on the port read from PosPrinter above, not on the value s came in with.
  s.PortaImpressora = ini.ReadString(kPos, "Porta", s.PortaImpressora);
  s.ParamsImpressora = ini.ReadString(kPos, "ParamsString", "");
  // Malformed text also leaves this spacing unchanged, whereas the column count below goes back to
  // 40.
  s.EspacoLinhasImpressora = Inteiro(ini, kPos, "EspacoLinhas", s.EspacoLinhasImpressora);
  s.LinhasEntreCuponsImpressora = Inteiro(ini, kPos, "LinhasEntreCupons", s.LinhasEntreCuponsImpressora);
  s.ColunasImpressora = Inteiro(ini, kPos, "Colunas", 40);
}

// Any std::exception from the database or the file ends here as a call to aviso, so the caller
// goes on with whatever s holds by then. An empty aviso is allowed and drops the message.
void leitura_Arquivo_Config_TEF(db::Database& banco, TefIniSettings& s,
                                const std::function<void(const std::string&)>& aviso,
                                const std::filesystem::path& arquivo) {
  try {
    db::Query q(banco);
    q.SQL.Add("select TIPO_TEF from TBCONFIGURACOES");
    q.Open();
    // An empty table and a null column both count as type 0, for which LeSecoesTEF reads nothing.
    const int tipo = q.Eof() || q.FieldByName("TIPO_TEF").IsNull() ? 0 : q.FieldByName("TIPO_TEF").AsInteger();
    q.Close();
    // The shared file is asked for before the type is tested, since that test is inside
    // LeSecoesTEF. A failure to get it is thus reported for any type.
    LeSecoesTEF(*ini::SharedIniFile(arquivo), tipo, s);
  } catch (const std::exception& e) {
    if (aviso)
      aviso(std::string("Falha na leitura do arquivo Config.ini (leitura_Arquivo_Config_TEF)\r\nFalha: ") + e.what());
  }
}

// Unlike the start-up read, this opens its own TIniFile and catches nothing, so the caller must
// handle a failure. Fields read with their own value as default keep what the form already showed
// when the key is absent.
void LerConfiguracaoTEF(const std::filesystem::path& arquivo, TefSetupSettings& s) {
  const ini::TIniFile ini(arquivo, ini::IniOptions{.autoSave = false});
  s.cbxGP = Inteiro(ini, kTef, "GP", 0);
  s.cbxQRCode = Inteiro(ini, kTef, "QRCode", 1);
  s.edLog = ini.ReadString(kTef, "Log", "");
  s.cbxImpressaoViaCliente = Inteiro(ini, kTef, "ImpressaoViaCliente", 0);
  s.cbxTransacaoPendente = Inteiro(ini, kTef, "TransacaoPendente", 0);
  s.cbxTransacaoPendenteInicializacao = Inteiro(ini, kTef, "TransacaoPendenteInicializacao", 1);
  s.cbAutoAtendimento = Booleano(ini, kTef, "AutoAtendimento", false);
  s.cbImprimirViaReduzida = Booleano(ini, kTef, "ImprimirViaReduzida", false);
  s.cbConfirmarAutomaticamente = Booleano(ini, kTef, "ConfirmarAutomaticamente", true);
  s.cbSuportaDesconto = Booleano(ini, kTef, "SuportaDesconto", true);
  s.cbSuportaSaque = Booleano(ini, kTef, "SuportaSaque", true);
  s.edCodTerminal = ini.ReadString(kTef, "CodTerminal", "");
  s.edCodEmpresa = ini.ReadString(kTef, "CodEmpresa", "");
  s.edCodFilial = ini.ReadString(kTef, "CodFilial", "");
  s.edPortaPinPad = ini.ReadString(kTef, "PortaPinPad", "");
  s.edEnderecoServidor = ini.ReadString(kTef, "EnderecoServidor", "");
  s.cbxAmbiente = Inteiro(ini, kTef, "Ambiente", 0);
  // Read back like every other key, so that saving the form keeps what the file held.
  s.edParamComunic = ini.ReadString(kTef, "ParamComunic", s.edParamComunic);
  s.cbGravarLogTEF = Booleano(ini, kTef, "GravarLogTEF", s.cbGravarLogTEF);
  s.edMsgPinPad = ini.ReadString(kApl, "MsgPinPad", s.edMsgPinPad);
  s.rbImpressora = Booleano(ini, kImp, "SaidaImpressora", s.rbImpressora);
  // Derived rather than read from SaidaArquivo, so exactly one of the two output choices is on,
  // even if the file's two keys disagree.
  s.rbArquivo = !s.rbImpressora;
  s.edArquivoImpressao = ini.ReadString(kImp, "ArquivoSaida", s.edArquivoImpressao);
  s.edRazaoSocialSwHouse = ini.ReadString(kSw, "RazaoSocial", s.edRazaoSocialSwHouse);
  s.edCNPJSwHouse = ini.ReadString(kSw, "CNPJ", s.edCNPJSwHouse);
  s.edNomeAplicacao = ini.ReadString(kApl, "Nome", s.edNomeAplicacao);
  s.edVersaoAplicacao = ini.ReadString(kApl, "Versao", s.edVersaoAplicacao);
  s.edRazaoSocialEstabelecimento = ini.ReadString(kEst, "RazaoSocial", s.edRazaoSocialEstabelecimento);
  s.edCNPJEstabelecimento = ini.ReadString(kEst, "CNPJ", s.edCNPJEstabelecimento);
  s.cbxModeloPosPrinter = Inteiro(ini, kPos, "Modelo", 1);
  s.cbxPorta = ini.ReadString(kPos, "Porta", s.cbxPorta);
  s.cbxPagCodigo = Inteiro(ini, kPos, "PaginaDeCodigo", 2);
  s.ParamsString = ini.ReadString(kPos, "ParamsString", "");
  s.seColunas = Inteiro(ini, kPos, "Colunas", 40);
  s.seEspLinhas = Inteiro(ini, kPos, "EspacoLinhas", s.seEspLinhas);
  s.seLinhasPular = Inteiro(ini, kPos, "LinhasEntreCupons", s.seLinhasPular);
}

// Stores the form's values as they are, without checking them. A field added here needs its read
// in LerConfiguracaoTEF under the same section and key, or the form would show its default next
// time and the following save would overwrite the stored value.
void GravarConfiguracaoTEF(const std::filesystem::path& arquivo, const TefSetupSettings& s) {
  ini::TIniFile ini(arquivo, ini::IniOptions{.autoSave = false});
  ini.WriteInteger(kTef, "GP", s.cbxGP);
  ini.WriteInteger(kTef, "QRCode", s.cbxQRCode);
  ini.WriteString(kTef, "Log", s.edLog);
  ini.WriteInteger(kTef, "ImpressaoViaCliente", s.cbxImpressaoViaCliente);
  ini.WriteInteger(kTef, "TransacaoPendente", s.cbxTransacaoPendente);
  ini.WriteInteger(kTef, "TransacaoPendenteInicializacao", s.cbxTransacaoPendenteInicializacao);
  ini.WriteBool(kTef, "AutoAtendimento", s.cbAutoAtendimento);
  ini.WriteBool(kTef, "ImprimirViaReduzida", s.cbImprimirViaReduzida);
  ini.WriteBool(kTef, "ConfirmarAutomaticamente", s.cbConfirmarAutomaticamente);
  ini.WriteBool(kTef, "SuportaDesconto", s.cbSuportaDesconto);
  ini.WriteBool(kTef, "SuportaSaque", s.cbSuportaSaque);
  ini.WriteString(kTef, "CodTerminal", s.edCodTerminal);
  ini.WriteString(kTef, "CodEmpresa", s.edCodEmpresa);
  ini.WriteString(kTef, "CodFilial", s.edCodFilial);
  ini.WriteString(kTef, "PortaPinPad", s.edPortaPinPad);
  ini.WriteString(kTef, "EnderecoServidor", s.edEnderecoServidor);
  ini.WriteInteger(kTef, "Ambiente", s.cbxAmbiente);
  ini.WriteString(kTef, "ParamComunic", s.edParamComunic);
  ini.WriteBool(kTef, "GravarLogTEF", s.cbGravarLogTEF);
  ini.WriteString(kSw, "RazaoSocial", s.edRazaoSocialSwHouse);
  ini.WriteString(kSw, "CNPJ", s.edCNPJSwHouse);
  ini.WriteString(kApl, "Nome", s.edNomeAplicacao);
  ini.WriteString(kApl, "Versao", s.edVersaoAplicacao);
  ini.WriteString(kApl, "MsgPinPad", s.edMsgPinPad);
  ini.WriteString(kEst, "RazaoSocial", s.edRazaoSocialEstabelecimento);
  ini.WriteString(kEst, "CNPJ", s.edCNPJEstabelecimento);
  ini.WriteBool(kImp, "SaidaImpressora", s.rbImpressora);
  // Kept in the file beside SaidaImpressora, but the form's reader does not use it.
  ini.WriteBool(kImp, "SaidaArquivo", s.rbArquivo);
  ini.WriteString(kImp, "ArquivoSaida", s.edArquivoImpressao);
  ini.WriteInteger(kPos, "Modelo", s.cbxModeloPosPrinter);
  ini.WriteString(kPos, "Porta", s.cbxPorta);
  ini.WriteInteger(kPos, "PaginaDeCodigo", s.cbxPagCodigo);
  ini.WriteString(kPos, "ParamsString", s.ParamsString);
  ini.WriteInteger(kPos, "Colunas", s.seColunas);
  ini.WriteInteger(kPos, "EspacoLinhas", s.seEspLinhas);
  ini.WriteInteger(kPos, "LinhasEntreCupons", s.seLinhasPular);
  // With autoSave off, this call is what puts the values set above into the file; a return before
  // it would lose them all.
  ini.UpdateFile();
}

}  // namespace morvela::config
