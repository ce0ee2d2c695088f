#pragma once
// What Config.ini fills in the sale form: its public fields and the settings panel's controls, under their
// names in the form. The sale form owns one of these; other parts of the program read it there.
#include <string>
#include <vector>

namespace morvela::config {

// A combo box: its items and the selected index (-1 = no selection), and the name the settings file held
// when it was read (a printer or port that is not there now is not among the items).
struct ComboState {
  std::vector<std::string> Items;
  int ItemIndex = -1;
  std::string Lido;
  std::string Text() const {
    return ItemIndex >= 0 && ItemIndex < static_cast<int>(Items.size()) ? Items[static_cast<std::size_t>(ItemIndex)]
                                                                        : std::string{};
  }
  // What a save writes: the selection, or with none the name read, so a device absent today keeps its setting.
  std::string TextoGravado() const { return ItemIndex >= 0 ? Text() : Lido; }
};

// The sale screen's geometry that the touch-panel layout is computed from (pixels).
struct SaleScreenGeometry {
  int DbItensWidth = 0;
  int DbItensHeight = 0;
  int PanelGradeTop = 0;
  int Panel1Width = 0;
  int P_lancamento_produtoWidth = 0;
  int Panel26Width = 0;
  int PanelGradeWidth = 0;
  int Image3Left = 0;
  int Image3Top = 0;
};

// The item grid's layout as applied from the [GradeItens] edits.
struct GradeItensLayout {
  int PanelGradeWidth = 0;
  int ColumnWidths[6] = {0, 0, 0, 0, 0, 0};  // SEQ, CODPRODUTO, DESCRICAO, QUANTIDADE, PRECO, TOTAL
  int FontSize = 0;
  int TitleFontSize = 0;
  int Image3Left = 0;
  int Image3Top = 0;
};

struct TouchPanelLayout {
  bool PanelVendaBotoesVisible = false;
  int Top = 0, Height = 0, Width = 0, Left = 0;
  bool P_lancamento_produtoEnabled = true;
  int Image3Width = 0;
  bool Image3Visible = true;
};

struct ConfigIniSettings {
  // --- fields of the sale form --------------------------------------------------------------------------------
  std::string TipoImpressora, TPImp, EmiteSenha, ControleGaveta, ResolucaoVideo;
  std::string Data_Reforma;
  std::string EndImpressora, Endereco_Impressora_Cozinha, EndGaveta;
  std::string Destino, Servidor_PDV, Porta_PDV;
  std::string BANCO_DADOS_VOXA, SERVIDOR_VOXA, BANCO_DADOS_CARDAPIO, SERVIDOR_CARDAPIO;
  std::string Preview, Preview_Fechamento, Preview_LanCaixa, Preview_ReImpre, Preview_Pedidos, Preview_Cupom;
  std::string Usa_Bal_Checkout, USA_TEF;
  std::string Codigo_modelo_balanca, Codigo_Porta_Serial, Codigo_Baud_Rate, Codigo_Data_Bits, Codigo_Paridade,
      Codigo_Stop_Bits, Codigo_HandShaking;

  // --- controls of the settings panel -------------------------------------------------------------------------
  std::string FilenameEdit1;    // "Banco de Dados PDV:"
  std::string Edit4;            // "Servidor PDV:"
  std::string Dt_Reforma_Trib;  // "Data Reforma Tributária"; the sale form's start shows Data_Reforma here
  ComboState ComboBoximpressora;
  ComboState ComboBox_Impressora_Cozinha;
  std::string Edt_EndGav;
  bool ChkImpre_usb = false;
  bool chkAbrirGaveta = false;
  bool CB_Emite_Senha = false;
  bool chk_desabilta_TEF = false;
  bool Chk_video = false;
  std::string Horiz_ant, Vert_ant;
  std::string Horiz_atual = "1024", Vert_atual = "768";

  bool chk_balanca = false;
  std::string EdtArquivo_Balanca;
  int cmbBalanca = -1, cmbportaserial = -1, cmbBaudRate = -1, cmbDataBits = -1, cmbParity = -1, cmbstopbits = -1,
      cmbHandShaking = -1;
  std::string edttimeout = "2000";

  // [GradeItens] edits (design values)
  std::string Edt_Larg_Panel_Grade = "597", Edt_Larg_Seq = "27", Edt_Larg_Codigo = "51", Edt_Larg_Descricao = "250",
              Edt_Larg_Qtd = "57", Edt_Larg_Unit = "67", Edt_Larg_Total = "77", Edt_Fonte_Itens = "14",
              Edt_Fonte_Titulo = "8";
  int LeftImagem = 666, TopImagem = 222;  // the logo picture Image3

  // touch panel
  bool CheckBoxUsaPainelTouch = false;
  std::string EditPosTopo, EditPosEsquerda, EditPainelAltura, EditPainelLargura;
  std::string ColorComboBoxCorBtGrupo = "clGreen", ColorComboBoxCorFontGrupo = "clblack";
  std::string EditAlturaGrupo = "40", EditLarguraGrupo = "60";
  std::string ColorComboBoxCorbtProd = "clYellow", ColorComboBoxCorFontProd = "clblack";
  std::string EditAlturaProd = "40", EditLarguraProd = "60", EditBotoesporlinha = "5";

  // preview boxes
  bool chk_prw_fechamento = false, chk_prw_lancaixa = false, chk_prw_reimpre = false, chk_prw_semnfce2 = false,
       chk_prw_cupom = false;

  // --- what the reading applied to the screen -----------------------------------------------------------------
  GradeItensLayout Grade;
  TouchPanelLayout Touch;
};

}  // namespace morvela::config
