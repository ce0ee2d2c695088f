#pragma once
// The fiscal component's settings taken from the sale form's settings
// controls: once when the form is shown (CSC and the receipt options) and at
// the start of every emission (model, version, QR code version and the
// receipt layout). The two receipt components are described by the values
// they receive; the receipt layer applies them.
//
// Include as: #include "nfce/ConfiguracaoComponente.h"

#include <optional>
#include <string>

#include "fiscal/services/TConfiguracoesNFe.h"

namespace morvela::nfce {

// The settings controls read (filled from PDV.ini, Config.ini and TBCONFIGURACOES).
struct ControlesNFCe {
  std::string edtCSCId, edtCSCNumero;
  bool chkImprimirItem1Linha = false;
  bool chkImprimirDescAcresItem = true;
  bool chkDanfeResumido = false;          // "DANFCe Resumido": no item block
  bool chkViaConsumidor = false;          // "Via Consumidor": the copy a rebuilt or reprinted note names
  bool chkIgnorarTagsFormatacao = false;  // "Ignorar Tags de Formatação": the receipt printer drops the tags
  int cbModeloDF = 1;                     // ordinal of the model (1: NFC-e)
  int cbVersaoDF = 3;                     // ordinal of the layout version (3: 4.00)
  int CB_modo_impressao = 0;              // 0 complete, 1 simplified (QR code beside the text)
  std::string Edt_Largura_Bobina, Edt_Margem_Inferior, Edt_Margem_Superior, Edt_Margem_Esquerda, Edt_Margem_Direita;
  bool Chk_Usa_Logo = false;
  std::string Edt_Logo_NFCe;
  int ComboBoximpressora = -1;  // Windows printer chosen, -1 none
  std::string Preview_Cupom;    // Config.ini [IMPRESSAO] PREVIEW_CUPOM
  std::string TIPO_IMPRESSAO;   // 'S': ESC/POS receipt printer
};

// What the ESC/POS receipt component receives.
struct AjustesDANFCeEscPos {
  bool ImprimeEmUmaLinha = false;
  bool ImprimeDescAcrescItem = false;
  bool IgnorarTags = false;  // of the receipt printer the layout writes to
};

// What the report receipt component receives; an empty optional leaves its value as it was.
struct AjustesDANFCeRelatorio {
  bool MostraPreview = false;
  std::optional<bool> ImprimeQRCodeLateral;
  std::optional<int> LarguraBobina;
  int MargemInferior = 1, MargemSuperior = 10, MargemEsquerda = 1, MargemDireita = 5;
  std::string Logo;
  bool ExpandeLogoMarca = false;
  bool ImprimeDescAcrescItem = false;
  bool ImprimeEmUmaLinha = false;
  bool ImprimeItens = true;
};

// The receipt component attached to the fiscal component for the emission.
enum class DanfeDaEmissao { Relatorio, EscPos };

// When the sale form is shown and when the settings panel is left: the CSC of the QR code (the [CONFIG]
// pair, when it names an id; an empty one leaves the [Geral] pair in place) and the receipts' item options
// (items on one line and the adjustments per item on both layouts, the receipt printer's tags).
void ConfigurarComponente(const ControlesNFCe& c, fiscal::TConfiguracoesNFe& conf, AjustesDANFCeEscPos& escpos,
                          AjustesDANFCeRelatorio& relatorio);

// The report layout's values of the settings: preview (asked for, or no printer chosen), QR code beside the
// text, width, margins, logo, adjustments per item, summary receipt. Run before every DANFCe the program
// prints, so a note printed at start-up or from the reprint screen follows the settings as a sale's does.
// Throws ErroNFCe naming the edit whose text is not a whole number (nothing is changed then).
void AjustesDoRelatorio(const ControlesNFCe& c, AjustesDANFCeRelatorio& relatorio);

// At the start of every emission. Every DANFCe of a sale being issued is
// printed by the report layout, so that is the one attached (the result).
// Throws ErroNFCe naming the edit whose text is not a whole number.
DanfeDaEmissao AjustesDaEmissao(const ControlesNFCe& c, fiscal::TConfiguracoesNFe& conf,
                                AjustesDANFCeRelatorio& relatorio);

}  // namespace morvela::nfce
