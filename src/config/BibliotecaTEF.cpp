/*
 * Copies the terminal's TEF settings into the TEF library's properties, one by one, with no call
 * that starts a transaction. Plain texts and flags go across as they are. Numbers that select an
 * enumerated option are checked or mapped first, and the exchange folder is worked out from the
 * server address. The function keeps no state, so a second call simply overwrites what the first
 * one set.
 */
#include "config/BibliotecaTEF.h"

#include "platform/files/WindowsPath.h"

namespace morvela::config {

void ConfiguraBibliotecaTEF(tef::TPdkTEFAPI& biblioteca, const TefIniSettings& c, const std::string& arqLog,
                            const std::string& pastaTrocaPadrao) {
  biblioteca.Modelo = tef::ModeloDeOrdinal(c.GP_API);
  biblioteca.ArqLOG = arqLog;
  // The number is cast straight to an enum, so its range is tested first: 0, 1 and 2 pass, while 3
  // or -1 gives tefpenConfirmar. The start-up treatment and the environment below are guarded the
  // same way, each with its own fallback.
  biblioteca.TratamentoTransacaoPendente = c.TransacaoPendente_API >= 0 && c.TransacaoPendente_API <= 2
                                               ? static_cast<tef::TPdkTEFTratamentoPendente>(c.TransacaoPendente_API)
                                               : tef::TPdkTEFTratamentoPendente::tefpenConfirmar;
  biblioteca.TratamentoTransacaoInicializacao =
      c.TransacaoPendenteInicializacao_API >= 0 && c.TransacaoPendenteInicializacao_API <= 2
          ? static_cast<tef::TPdkTEFTratamentoInicializacao>(c.TransacaoPendenteInicializacao_API)
          : tef::TPdkTEFTratamentoInicializacao::tefopiProcessarPendentes;
  biblioteca.DadosAutomacao.AutoAtendimento = c.AutoAtendimento_API;
  biblioteca.DadosAutomacao.ImprimeViaClienteReduzida = c.ImprimirViaReduzida_API;
  biblioteca.ConfirmarTransacaoAutomaticamente = c.ConfirmarAutomaticamente_API;
  biblioteca.DadosAutomacao.SuportaDesconto = c.SuportaDesconto_API;
  biblioteca.DadosAutomacao.SuportaSaque = c.SuportaSaque_API;
  biblioteca.DadosAutomacao.NomeSoftwareHouse = c.RazaoSocial_SW;
  biblioteca.DadosAutomacao.CNPJSoftwareHouse = c.CNPJ_SW_API;
  biblioteca.DadosAutomacao.NomeAplicacao = c.Nome_API;
  biblioteca.DadosAutomacao.VersaoAplicacao = c.Versao_API;
  biblioteca.DadosAutomacao.MensagemPinPad = c.MsgPinPad;
  biblioteca.DadosEstabelecimento.RazaoSocial = c.RazaoSocial_Est_API;
  biblioteca.DadosEstabelecimento.CNPJ = c.CNPJ_Est_API;
  biblioteca.DadosTerminal.CodTerminal = c.CodTerminal;
  biblioteca.DadosTerminal.CodEmpresa = c.CodEmpresa;
  biblioteca.DadosTerminal.CodFilial = c.CodigoFilial;
  biblioteca.DadosTerminal.PortaPinPad = c.PortaPinPad;
  // EnderecoServidor serves twice: here as typed, and below, mapped from a Windows path, as the
  // exchange folder.
  biblioteca.DadosTerminal.EnderecoServidor = c.EnderecoServidor;
  biblioteca.DadosTerminal.Ambiente = c.TipoAmbienteTEF >= 0 && c.TipoAmbienteTEF <= 2
                                          ? static_cast<tef::TPdkTEFAmbiente>(c.TipoAmbienteTEF)
                                          : tef::TPdkTEFAmbiente::ambNaoDefinido;
  biblioteca.DadosTerminal.ParamComunicacao = c.ParametrosComunic;
  biblioteca.DadosTerminal.GravarLogTEF = c.GravarLogTEF;
  // The file provider's exchange folder: the server address setting, else the default.
  biblioteca.DadosTerminal.DiretorioTrabalho =
      !c.EnderecoServidor.empty() ? files::MapWindowsPath(c.EnderecoServidor).string() : pastaTrocaPadrao;
  // These numbers are not the enum's ordinals, so they are mapped by hand: 3 and 4 both show the
  // code in the application, and 1 has no case of its own and falls to automatic.
  switch (c.QRCode_API) {
    case 0: biblioteca.ExibicaoQRCode = tef::TPdkTEFExibicaoQRCode::qrapiNaoSuportado; break;
    case 2: biblioteca.ExibicaoQRCode = tef::TPdkTEFExibicaoQRCode::qrapiExibirPinPad; break;
    case 3:
    case 4: biblioteca.ExibicaoQRCode = tef::TPdkTEFExibicaoQRCode::qrapiExibirAplicacao; break;
    default: biblioteca.ExibicaoQRCode = tef::TPdkTEFExibicaoQRCode::qrapiAuto; break;
  }
}

}  // namespace morvela::config
