#pragma once
// The settings panel PnPDK without its widgets: the editable state is the sale form's settings
// (SaleFormSettings), which the panel's controls show and change; this holds what the panel keeps of its own,
// the save ("&Gravar Configuração"), exit ("&Sair") and read ("&Ler Configuração") in their order, the
// check-box interlocks and the grid width computation. The Qt panel renders this.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "config/ConfigFeedback.h"
#include "config/ConfigIniFile.h"
#include "config/GravacaoConjunta.h"
#include "config/PdvIniFile.h"
#include "config/SaleFormSettings.h"
#include "config/painel/GradeItens.h"
#include "fiscal/services/TConfiguracoesNFe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace morvela::config::painel {

// What the panel asks of its screen and of the sale screen behind it. The defaults do nothing.
class VistaPainel {
 public:
  virtual ~VistaPainel() = default;
  virtual void SelecionaAbaGeral() {}
  virtual void FocaPDV() {}
  // The sale screen's module buttons follow the row just reopened.
  virtual void AplicaModulos() {}
  // Back to the resolution before "Altera Resolução Monitor"; the sale form takes the width 1024.
  virtual void VoltaResolucao(int /*largura*/, int /*altura*/) {}
  // "&Sair": the panel goes and the sale form takes what was read.
  virtual void Fecha() {}
  virtual void FocaCodigo() {}
  // The amount edit of a limit just checked gets the focus (when "Geral" is shown).
  virtual void FocaValorLimite(const char* /*edit*/) {}
};

struct ArquivosPainel {
  std::filesystem::path configIni = CaminhoConfigIni();
  std::filesystem::path pdvIni = CaminhoPdvIni();
};

// The steps of the save, for the report of a save that stopped: TabelaEPdvIni, nothing was saved;
// ConfigIni, the row and the files were saved but a file is still to be moved or a grid value was kept.
enum class EtapaGravacao { Nenhuma, TabelaEPdvIni, ConfigIni, LeituraConfigIni, Modulos };

class PainelConfiguracoes {
 public:
  PainelConfiguracoes(db::Database& banco, db::Query& IBCONFIGURACOES, SaleFormSettings& s,
                      fiscal::TConfiguracoesNFe& nfe, ConfigIniView& tela, PdvIniView& telaPdv, ConfigFeedback& fb,
                      VistaPainel& vista, ArquivosPainel arquivos = {});

  // What the fiscal menu prepared: the PIN-pad CPF box and the last NFC-e number. The switches row is
  // reopened; Config.ini, PDV.ini and the row are not read again: the controls show what they hold.
  void Abre(bool cpfPinpadMarcado, bool cpfPinpadHabilitado, std::optional<std::int64_t> numeroNota);

  // "&Gravar Configuração". True when every step was saved; a step that fails stops the save there and
  // the operator is told what was saved and what was not. The panel stays open.
  bool Gravar();
  // "&Sair": PDV.ini, Config.ini and the row are read again (what was changed and not saved is lost), and
  // the panel closes.
  void Sair();
  // "&Ler Configuração": Config.ini, then the row.
  void Ler();

  // Check-box clicks (by the operator or by code).
  void MarcaVideo(bool marcado);     // "Altera Resolução Monitor"
  void MarcaPeso(bool marcado);      // "Leitura por Peso"
  void MarcaPreco(bool marcado);     // "Leitura por Preço"
  void MarcaMaxProd(bool marcado);   // "Controla Valor Máximo por Produto "
  void MarcaMaxVenda(bool marcado);  // "Controla Valor Máximo por Venda"
  // Enter in the grid width edit.
  bool CalculaGrade();

  SaleFormSettings& Settings() { return s_; }
  bool CpfPinpadHabilitado() const { return cpfPinpadHabilitado_; }
  EtapaGravacao EtapaQueFalhou() const { return falhou_; }

  // Told each step of the save's joint write (crash tests stop there); empty in the program.
  PassoGravacao AoPassar;

  // The resolution to go back to, and the grid widths last computed.
  int OldWidth = 0, OldHeight = 0;
  LargurasGrade Larguras;

 private:
  void AplicaPainelTouch();
  bool Falha(EtapaGravacao etapa, const std::string& texto);
  void LeConfigIni();
  void LeTabela();

  db::Database& banco_;
  db::Query& IBCONFIGURACOES_;
  SaleFormSettings& s_;
  fiscal::TConfiguracoesNFe& nfe_;
  ConfigIniView& tela_;
  PdvIniView& telaPdv_;
  ConfigFeedback& fb_;
  VistaPainel& vista_;
  ArquivosPainel arquivos_;
  bool cpfPinpadHabilitado_ = true;
  EtapaGravacao falhou_ = EtapaGravacao::Nenhuma;
};

// The resolution question of the save.
inline constexpr const char* kPerguntaResolucao =
    "Este programa foi desenvolvido em 1024 X 768. Ele vai rodar normalmente nas suas confirações, mas não vai "
    "ficar posicionado corretamete em seu monitor! Deseja Alterar suas confirações de vídeo agora?";

}  // namespace morvela::config::painel
