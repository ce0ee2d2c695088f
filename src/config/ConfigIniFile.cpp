/*
 * Moves the terminal's settings between Config.ini and ConfigIniSettings, in both directions.
 * Reading runs in numbered steps that fill the texts, derive the panel's boxes and combos from
 * them, and pass the printer, grid, touch panel and logo on to the view. Problems are gathered on
 * the way and told together at the end, so one bad value does not stop the rest. Saving applies
 * the panel to an ini object of its own, takes the complete text and puts it in place of the file.
 * Both directions share kGrade, so a key changed there changes for both.
 */
#include "config/ConfigIniFile.h"
#include "config/DataConfiguracao.h"
#include "config/IndiceNaLista.h"

#include <algorithm>

#include "config/IniValues.h"
#include "platform/devices/ScaleModels.h"
#include "platform/devices/SerialSettings.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/BaseFolder.h"
#include "platform/files/WindowsPath.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/SharedIniFile.h"
#include "platform/types/Digits.h"
#include "platform/types/TextEncoding.h"
#include "shell/connection/DatabaseSettings.h"

namespace morvela::config {
namespace {

constexpr const char* kFalhaLeituraConfig = "Falha na leitura do arquivo Config.ini";

// A database path as typed, without the double quotes a pasted Windows path brings.
std::string SemAspas(std::string caminho) {
  caminho.erase(std::remove(caminho.begin(), caminho.end(), '"'), caminho.end());
  return caminho;
}

// The fallback is silent: a text that is no whole number gives `padrao` and adds nothing to the
// failures.
int InteiroOu(const std::string& texto, int padrao) {
  auto v = ParseInteiro(texto);
  return v ? static_cast<int>(*v) : padrao;
}

// Ties an ini key to its default and to the edit that holds it, so reading and saving can loop
// over the same table.
struct ChaveGrade {
  const char* chave;
  int padrao;
  std::string ConfigIniSettings::*edit;
};

// The order matters. Entry 0 is the panel's width and entries 1 to 6 are the columns from left to
// right, which the reader addresses as kGrade[i + 1] to find a column's default. A new key goes at
// the end, or that index must change with it.
const ChaveGrade kGrade[] = {
    {"Largura", 600, &ConfigIniSettings::Edt_Larg_Panel_Grade},
    {"LarguraColunaSeq", 27, &ConfigIniSettings::Edt_Larg_Seq},
    {"LarguraColunaCodigo", 51, &ConfigIniSettings::Edt_Larg_Codigo},
    {"LarguraColunaDescricao", 250, &ConfigIniSettings::Edt_Larg_Descricao},
    {"LarguraColunaQtd", 57, &ConfigIniSettings::Edt_Larg_Qtd},
    {"LarguraColunaUnit", 67, &ConfigIniSettings::Edt_Larg_Unit},
    {"LarguraColunaTotal", 77, &ConfigIniSettings::Edt_Larg_Total},
    {"FonteItens", 14, &ConfigIniSettings::Edt_Fonte_Itens},
    {"FonteTitulo", 8, &ConfigIniSettings::Edt_Fonte_Titulo},
};

}  // namespace

// Places the touch panel to the right of the item grid. With a grid 600 wide, a Panel1 of 1366 and
// a product entry panel of 200, the left edge is 610 and the width 1366 - 600 - 200 - 20 = 546.
// The results are stored as text because they live in the panel's edits.
void CalcularGeometriaTouch(ConfigIniSettings& s, const SaleScreenGeometry& g) {
  s.EditPosEsquerda = std::to_string(g.DbItensWidth + 10);
  s.EditPainelAltura = std::to_string(g.DbItensHeight);
  s.EditPosTopo = std::to_string(g.PanelGradeTop + 25);
  s.EditPainelLargura = std::to_string(g.Panel1Width - g.DbItensWidth - g.P_lancamento_produtoWidth - 20);
}

std::filesystem::path CaminhoConfigIni() { return files::FindChildIgnoringCase(files::BaseFolder(), "Config.ini"); }

// Most texts are read with the field's current value as the default, so a missing key leaves what
// the caller had in `s`. The steps depend on their order: the boxes come from texts read earlier,
// and the touch panel is measured after the grid has been laid out. `edtLogoMarca` is also an
// output, since a logo that fails to load may clear it.
void leitura_Arquivo_Config(ConfigIniSettings& s, std::string& edtLogoMarca, ConfigIniView& view, ConfigFeedback& fb,
                            const std::filesystem::path& arquivo) {
  std::vector<std::string> falhas;
  std::error_code ec;
  const bool existe = std::filesystem::exists(arquivo, ec);
  if (!existe) falhas.push_back("Arquivo não encontrado: " + arquivo.string());

  std::shared_ptr<ini::TIniFile> ini;
  try {
    ini = ini::SharedIniFile(arquivo);
  } catch (const ini::IniError& e) {
    falhas.push_back(e.what());
    // An ini object without a file stands in for the unreadable one, so the steps below need no
    // null test and still settle on their defaults.
    ini = std::make_shared<ini::TIniFile>(std::filesystem::path{}, ini::IniOptions{false, nullptr});
  }

  // 1. The tax-reform date is added when no line names it (in any section, in any case).
  if (existe && text::FoldCase(ini->ToText()).find("data_reforma") == std::string::npos) {
    // A failed write joins the other failures instead of ending the reading, since the date has a
    // default anyway.
    try {
      ini->WriteString("BANCOS", "DATA_REFORMA", kDataReformaPadrao);
    } catch (const std::exception& e) {
      falhas.push_back(std::string("DATA_REFORMA: ") + e.what());
    }
  }

  // Besides reading, `r` remembers the values it or this function rejects; they join the other
  // failures at the end through Invalidos().
  LeituraIni r(*ini);

  // 2.
  s.TipoImpressora = r.Texto("IMPRESSORAS", "TIPOIMP", s.TipoImpressora);
  s.EmiteSenha = r.Texto("SENHA", "EMITE_SENHA", s.EmiteSenha);
  s.ControleGaveta = r.Texto("IMPRESSORAS", "CONTGAV", s.ControleGaveta);
  s.ResolucaoVideo = r.Texto("VIDEO", "RESVID", s.ResolucaoVideo);
  s.FilenameEdit1 = r.Texto("BANCOS", "PDV", s.FilenameEdit1);
  s.Edit4 = r.Texto("BANCOS", "SERVIDOR_PDV", s.Edit4);
  s.Data_Reforma = r.Texto("BANCOS", "DATA_REFORMA", s.Data_Reforma);
  // A date that names no day is told at the start and the default stands in for it (the file keeps its text
  // until the panel saves a real date).
  if (!LeDataConfiguracao(s.Data_Reforma)) {
    // The message quotes the rejected text, so it has to be built before the next line replaces
    // that text with the default.
    r.Invalido("BANCOS", "DATA_REFORMA", MotivoDataInvalida(s.Data_Reforma) + "; vale " + kDataReformaPadrao);
    s.Data_Reforma = kDataReformaPadrao;
  }
  s.Dt_Reforma_Trib = s.Data_Reforma;  // the panel's edit shows the date read
  s.EndImpressora = r.Texto("IMPRESSORAS", "ENDERECO_IMPRESSORA_PDV", s.EndImpressora);
  s.Endereco_Impressora_Cozinha = r.Texto("IMPRESSORAS", "ENDERECO_IMPRESSORA_COZINHA", s.Endereco_Impressora_Cozinha);
  s.EndGaveta = r.Texto("IMPRESSORAS", "ENDERECOGAV", s.EndGaveta);
  view.SetReportPrinter(s.EndImpressora);
  const auto impressoras = view.InstalledPrinters();
  // The address from the file goes in beside the list and its position, so the combo still holds
  // the name of a printer that is not among the installed ones.
  s.ComboBoximpressora = {impressoras, IndiceDe(impressoras, s.EndImpressora), s.EndImpressora};
  s.ComboBox_Impressora_Cozinha = {impressoras, IndiceDe(impressoras, s.Endereco_Impressora_Cozinha),
                                   s.Endereco_Impressora_Cozinha};
  s.Edt_EndGav = s.EndGaveta;

  // 3.
  s.Destino = r.Texto("BANCOS", "PDV", s.Destino);
  // PDV and SERVIDOR_PDV were already read in step 2 into FilenameEdit1 and Edit4. Those two are
  // the panel's edits and the ones Painel saves; a change made to Destino or Servidor_PDV alone
  // does not reach the file.
  s.Servidor_PDV = r.Texto("BANCOS", "SERVIDOR_PDV", s.Servidor_PDV);
  s.BANCO_DADOS_VOXA = r.Texto("BANCOS", "VOXA", s.BANCO_DADOS_VOXA);
  // The key's lookup has to ignore case, because Retaguarda writes it as SERVIDOR_VOXA.
  s.SERVIDOR_VOXA = r.Texto("BANCOS", "Servidor_VOXA", s.SERVIDOR_VOXA);
  s.BANCO_DADOS_CARDAPIO = r.Texto("BANCOS", "BANCO_CARDAPIO", s.BANCO_DADOS_CARDAPIO);
  s.SERVIDOR_CARDAPIO = r.Texto("BANCOS", "SERVIDOR_CARDAPIO", s.SERVIDOR_CARDAPIO);
  {
    // The data module's own reading of the port, so both connections take the same one.
    shell::PortaBanco porta = shell::lerPortaBanco(*ini);
    // A failure is only noted here; the port that lerPortaBanco settled on is taken in either
    // case.
    if (!porta.falha.empty()) r.Invalido("BANCOS", "PORTA_PDV", porta.falha);
    s.Porta_PDV = std::move(porta.porta);
  }
  s.Preview = r.Texto("IMPRESSAO", "PREVIEW", s.Preview);
  s.Preview_Fechamento = r.Texto("IMPRESSAO", "PREVIEW_FECHAMENTO", s.Preview_Fechamento);
  s.Preview_LanCaixa = r.Texto("IMPRESSAO", "PREVIEW_LANCAIXA", s.Preview_LanCaixa);
  s.Preview_ReImpre = r.Texto("IMPRESSAO", "PREVIEW_REIMPRE", s.Preview_ReImpre);
  s.Preview_Pedidos = r.Texto("IMPRESSAO", "PREVIEW_PEDIDOS", s.Preview_Pedidos);
  s.Preview_Cupom = r.Texto("IMPRESSAO", "PREVIEW_CUPOM", s.Preview_Cupom);
  s.Usa_Bal_Checkout = r.Texto("BALANCA", "USA_BALANCA_CHECKOUT", s.Usa_Bal_Checkout);
  s.USA_TEF = r.Texto("TEF", "USA_TEF", s.USA_TEF);
  s.EdtArquivo_Balanca = r.Texto("BALANCA", "Arquivo_BALANCA", s.EdtArquivo_Balanca);

  // 4.
  s.chk_desabilta_TEF = s.USA_TEF == "1";

  // 5. Scale: each index that is not a whole number, or names no item of its list (-1 is none chosen), is named
  // and leaves its combo as it was.
  struct IndiceBalanca {
    const char* chave;
    // The text as read from the file, kept even when it is rejected as an index.
    std::string ConfigIniSettings::*campo;
    // The chosen position in the list, -1 for none; this is what Painel saves.
    int ConfigIniSettings::*combo;
    // Size of the list, so the last valid position is itens - 1.
    int itens;
  };
  static const IndiceBalanca kBalanca[] = {
      {"MODELO_BALANCA", &ConfigIniSettings::Codigo_modelo_balanca, &ConfigIniSettings::cmbBalanca,
       devices::kScaleModelCount},
      {"PORTA_SERIAL", &ConfigIniSettings::Codigo_Porta_Serial, &ConfigIniSettings::cmbportaserial,
       devices::kSerialPortItemCount},
      {"BAUD_RATE", &ConfigIniSettings::Codigo_Baud_Rate, &ConfigIniSettings::cmbBaudRate,
       static_cast<int>(devices::kBaudRateItems.size())},
      {"DATA_BITS", &ConfigIniSettings::Codigo_Data_Bits, &ConfigIniSettings::cmbDataBits,
       static_cast<int>(devices::kDataBitsItems.size())},
      {"PARIDADE", &ConfigIniSettings::Codigo_Paridade, &ConfigIniSettings::cmbParity,
       static_cast<int>(devices::kParityItems.size())},
      {"STOP_BITS", &ConfigIniSettings::Codigo_Stop_Bits, &ConfigIniSettings::cmbstopbits,
       static_cast<int>(devices::kStopBitsItems.size())},
      {"HANDSHAKING", &ConfigIniSettings::Codigo_HandShaking, &ConfigIniSettings::cmbHandShaking,
       static_cast<int>(devices::kHandshakeItems.size())},
  };
  // Only the exact text "1" turns the scale on; an empty or different text takes the other branch.
  if (s.Usa_Bal_Checkout == "1") {
    s.chk_balanca = true;
    // All the texts are read before any is checked, so the checking loop below works on the
    // complete set.
    for (const auto& k : kBalanca) s.*k.campo = r.Texto("BALANCA", k.chave, s.*k.campo);
    s.edttimeout = r.Texto("BALANCA", "TIME_OUT", s.edttimeout);
    // Milliseconds, digits only as the panel's edit takes them; anything else is named and the default waits.
    if (!s.edttimeout.empty() && !text::AllDigits(s.edttimeout)) {
      r.Invalido("BALANCA", "TIME_OUT", "\"" + s.edttimeout + "\" não é um número de milissegundos");
      // "2s" or "-5" ends up here as 2000, whereas an empty text passes the test above and stays
      // empty.
      s.edttimeout = "2000";
    }
    for (const auto& k : kBalanca) {
      // The range is tested on the parsed number before it is narrowed to int, so a huge value
      // cannot wrap round into a valid position. In a list of 5 items, "4" is taken and "-1" means
      // none, while "5" and "-2" are reported.
      const auto v = ParseInteiro(s.*k.campo);
      if (!v)
        r.Invalido("BALANCA", k.chave, "\"" + s.*k.campo + "\" não é um número inteiro");
      else if (*v < -1 || *v >= k.itens)
        r.Invalido("BALANCA", k.chave,
                   "\"" + s.*k.campo + "\" fora da lista (0 a " + std::to_string(k.itens - 1) + ")");
      else
        s.*k.combo = static_cast<int>(*v);
    }
  } else {
    s.chk_balanca = false;
    // Without a scale no position is shown as chosen. The texts in `campo` are left alone, as the
    // keys are not read in this branch.
    for (const auto& k : kBalanca) s.*k.combo = -1;
  }

  // 6. Item grid: read only when the section exists; then the layout is applied from the edits.
  if (ini->SectionExists("GradeItens")) {
    // The numbers go back into the edits as text, so the layout below has a single source whether
    // or not the section exists.
    for (const auto& k : kGrade) {
      const long long v = r.Inteiro("GradeItens", k.chave, k.padrao);
      s.*k.edit = std::to_string(v);
    }
    s.LeftImagem = static_cast<int>(r.Inteiro("GradeItens", "LeftImagem", 666));
    s.TopImagem = static_cast<int>(r.Inteiro("GradeItens", "TopImagem", 222));
  }
  // Without the section the edits keep what they held before, and the fallback numbers here serve
  // when such a text is no whole number.
  s.Grade.PanelGradeWidth = InteiroOu(s.Edt_Larg_Panel_Grade, 600);
  const std::string* colunas[6] = {&s.Edt_Larg_Seq, &s.Edt_Larg_Codigo, &s.Edt_Larg_Descricao,
                                   &s.Edt_Larg_Qtd, &s.Edt_Larg_Unit,   &s.Edt_Larg_Total};
  // `colunas` must follow the order of kGrade, shifted by one: i = 0 is the Seq column with
  // default 27 from kGrade[1], and i = 5 is the Total column with default 77 from kGrade[6].
  for (int i = 0; i < 6; ++i) s.Grade.ColumnWidths[i] = InteiroOu(*colunas[i], kGrade[i + 1].padrao);
  s.Grade.FontSize = InteiroOu(s.Edt_Fonte_Itens, 14);
  s.Grade.TitleFontSize = InteiroOu(s.Edt_Fonte_Titulo, 8);
  s.Grade.Image3Left = s.LeftImagem;
  s.Grade.Image3Top = s.TopImagem;
  // The grid is laid out before step 7 asks the view for its geometry, so the measures can include
  // the new widths.
  view.ApplyGridLayout(s.Grade);

  // 7. Touch panel.
  s.CheckBoxUsaPainelTouch = r.Booleano("PainelTouch", "Usa", false);
  // From here the defaults are fixed texts, not the current values: a missing key puts the colour
  // or size back to the one written here.
  s.ColorComboBoxCorBtGrupo = r.Texto("PainelTouch_BotoesGrupo", "Cor", "clGreen");
  s.ColorComboBoxCorFontGrupo = r.Texto("PainelTouch_BotoesGrupo", "CorFonte", "clblack");
  s.EditAlturaGrupo = r.Texto("PainelTouch_BotoesGrupo", "Altura", "40");
  s.EditLarguraGrupo = r.Texto("PainelTouch_BotoesGrupo", "Largura", "60");
  s.ColorComboBoxCorbtProd = r.Texto("PainelTouch_BotoesProduto", "Cor", "clYellow");
  s.ColorComboBoxCorFontProd = r.Texto("PainelTouch_BotoesProduto", "CorFonte", "clblack");
  s.EditAlturaProd = r.Texto("PainelTouch_BotoesProduto", "Altura", "40");
  s.EditLarguraProd = r.Texto("PainelTouch_BotoesProduto", "Largura", "60");
  s.EditBotoesporlinha = r.Texto("PainelTouch_BotoesProduto", "BotoesPorLinha", "5");
  const SaleScreenGeometry g = view.Geometry();
  // The position and size that Painel stores under PainelTouch are not read back; they are worked
  // out again from the present screen.
  CalcularGeometriaTouch(s, g);

  // 8.
  if (s.CheckBoxUsaPainelTouch) {
    s.Touch.PanelVendaBotoesVisible = true;
    s.Touch.Top = InteiroOu(s.EditPosTopo, 1);
    s.Touch.Height = InteiroOu(s.EditPainelAltura, 1);
    s.Touch.Width = InteiroOu(s.EditPainelLargura, 1);
    s.Touch.Left = InteiroOu(s.EditPosEsquerda, 1);
    s.Touch.P_lancamento_produtoEnabled = false;
    // The panel gets its place and size before the group buttons are created in it.
    view.ApplyTouchPanel(s.Touch);
    view.CriaBotoesGrupo();
  } else {
    s.Touch.PanelVendaBotoesVisible = false;
    s.Touch.P_lancamento_produtoEnabled = true;
    // The picture takes the width that is left over and is hidden below 300. With a Panel1 of
    // 1366, an entry panel of 200, a Panel26 of 100 and a grid of 600, 466 is left and it shows;
    // with a Panel1 of 1024, 124 is left and it does not.
    s.Touch.Image3Width = g.Panel1Width - g.P_lancamento_produtoWidth - g.Panel26Width - g.PanelGradeWidth;
    s.Touch.Image3Visible = s.Touch.Image3Width >= 300;
    view.ApplyTouchPanel(s.Touch);
  }

  // 9.
  s.CB_Emite_Senha = s.EmiteSenha == "1";
  // These boxes and the preview ones in step 10 are off only for the exact text "0", so an empty
  // text counts as on. The password box above is the opposite and needs a "1".
  s.ChkImpre_usb = s.TipoImpressora != "0";
  s.chkAbrirGaveta = s.ControleGaveta != "0";
  const bool video = s.ResolucaoVideo != "0";
  // Compares with the box's earlier state, so reading the file again while the box is on does not
  // replace the size to go back to. The box itself must therefore be updated after this test.
  if (video && !s.Chk_video) {
    // Checking the box records the current screen size as the size to go back to.
    s.Horiz_ant = std::to_string(view.ScreenWidth());
    s.Vert_ant = std::to_string(view.ScreenHeight());
  }
  s.Chk_video = video;
  std::string erroLogo;
  if (s.Chk_video) {
    // An empty path is no failure and skips the loading. Here a logo that does not load keeps its
    // path and is also told to the operator with the other failures.
    if (!edtLogoMarca.empty() && !view.LoadLogo(edtLogoMarca, ConfigIniView::LogoTarget::Image2, erroLogo)) {
      fb.Log("Logo Central não carregado - Verificar endereço logo marca " + erroLogo);
      falhas.push_back("logo " + edtLogoMarca + ": " + erroLogo);
    }
    // The question is skipped when the screen already measures 1024 x 768. On a Yes the size comes
    // from Horiz_atual and Vert_atual, with 1024 and 768 replacing a text that is no number.
    if (view.ScreenWidth() != 1024 || view.ScreenHeight() != 768) {
      if (view.Confirm("Este programa foi desenvolvido em 1024 X 768. Ele vai rodar normalmente nas suas "
                       "configurações, mas não vai ficar posicionado corretamete em seu monitor! Deseja Alterar "
                       "suas confirações de vídeo agora?"))
        view.TrocaResolucao(InteiroOu(s.Horiz_atual, 1024), InteiroOu(s.Vert_atual, 768));
    }
  } else if (!edtLogoMarca.empty() && !view.LoadLogo(edtLogoMarca, ConfigIniView::LogoTarget::Image3, erroLogo)) {
    // In this branch the path is forgotten and the failure goes to the log alone, not to the
    // operator's message.
    edtLogoMarca.clear();
    fb.Log("Logo Central não carregado - Verificar endereço logo marca " + erroLogo);
  }

  // 10.
  s.chk_prw_fechamento = s.Preview_Fechamento != "0";
  s.chk_prw_lancaixa = s.Preview_LanCaixa != "0";
  s.chk_prw_reimpre = s.Preview_ReImpre != "0";
  s.chk_prw_semnfce2 = s.Preview_Pedidos != "0";
  s.chk_prw_cupom = s.Preview_Cupom != "0";
  s.TPImp = s.TipoImpressora;

  for (const auto& i : r.Invalidos()) falhas.push_back(i);
  // Each failure gets a log line of its own, but the operator sees one box with all of them joined
  // by "; ".
  if (!falhas.empty()) {
    std::string lista;
    for (const auto& f : falhas) {
      lista += (lista.empty() ? "" : "; ") + f;
      fb.Log(std::string(kFalhaLeituraConfig) + " - Falha: " + f);
    }
    fb.Mensagem(std::string(kFalhaLeituraConfig) + "\nFalha: " + lista);
  }
}

// Opens an ini object of its own instead of the one SharedIniFile hands to the reader, so the
// edits of a save do not show through the reader's object while they are being made.
GravacaoConfigIni::GravacaoConfigIni(const std::filesystem::path& arquivo)
    : ini_(std::make_unique<ini::TIniFile>(arquivo, ini::IniOptions{false, nullptr})) {}

// Defined here, where TIniFile is a complete type, because the unique_ptr needs that to delete it.
GravacaoConfigIni::~GravacaoConfigIni() = default;

const std::filesystem::path& GravacaoConfigIni::Arquivo() const { return ini_->FileName(); }

void GravacaoConfigIni::Salva() { ini_->UpdateFile(); }

std::string GravacaoConfigIni::Texto() const { return ini_->ToText(); }

// Applies the panel to the ini object and returns the grid entries it could not write, for the
// caller to tell. It also changes `s`: the touch panel's edits are recalculated from `g`, whatever
// they held. Keys it does not name stay as they are in the object.
std::vector<std::string> GravacaoConfigIni::Painel(ConfigIniSettings& s, const SaleScreenGeometry& g) {
  ini::TIniFile& ini = *ini_;
  auto bit = [](bool b) { return b ? "1" : "0"; };

  ini.WriteString("BANCOS", "PDV", SemAspas(s.FilenameEdit1));
  ini.WriteString("BANCOS", "SERVIDOR_PDV", s.Edit4);
  ini.WriteString("BANCOS", "DATA_REFORMA", s.Dt_Reforma_Trib);
  ini.WriteString("IMPRESSORAS", "ENDERECO_IMPRESSORA_PDV", s.ComboBoximpressora.TextoGravado());
  ini.WriteString("IMPRESSORAS", "ENDERECO_IMPRESSORA_COZINHA", s.ComboBox_Impressora_Cozinha.TextoGravado());
  ini.WriteString("IMPRESSORAS", "ENDERECOGAV", s.Edt_EndGav);
  ini.WriteString("SENHA", "EMITE_SENHA", bit(s.CB_Emite_Senha));
  ini.WriteString("BALANCA", "Arquivo_BALANCA", s.EdtArquivo_Balanca);
  // Must name the same keys as kBalanca in the reader. The values come from the combos, not from
  // the texts that were read, so a rejected text is replaced by the combo's position.
  const std::pair<const char*, int ConfigIniSettings::*> indices[] = {
      {"MODELO_BALANCA", &ConfigIniSettings::cmbBalanca}, {"PORTA_SERIAL", &ConfigIniSettings::cmbportaserial},
      {"BAUD_RATE", &ConfigIniSettings::cmbBaudRate},     {"DATA_BITS", &ConfigIniSettings::cmbDataBits},
      {"PARIDADE", &ConfigIniSettings::cmbParity},        {"STOP_BITS", &ConfigIniSettings::cmbstopbits},
      {"HANDSHAKING", &ConfigIniSettings::cmbHandShaking}};
  ini.WriteString("BALANCA", "USA_BALANCA_CHECKOUT", bit(s.chk_balanca));
  // With the scale off, the seven keys and the time-out are emptied, so the former choices do not
  // survive in the file. The reader does not look at them until USA_BALANCA_CHECKOUT is "1" again.
  for (const auto& [chave, combo] : indices)
    ini.WriteString("BALANCA", chave, s.chk_balanca ? std::to_string(s.*combo) : std::string{});
  ini.WriteString("BALANCA", "TIME_OUT", s.chk_balanca ? s.edttimeout : std::string{});
  // A ticked box means TEF is in use: the reader ticks it for "1", and "1" is what is written
  // back.
  ini.WriteString("TEF", "USA_TEF", bit(s.chk_desabilta_TEF));
  // Saving reduces the text to two values: a TIPOIMP of "2" was read as a ticked box and is
  // written as "1".
  ini.WriteString("IMPRESSORAS", "TIPOIMP", bit(s.ChkImpre_usb));
  ini.WriteString("IMPRESSORAS", "CONTGAV", bit(s.chkAbrirGaveta));
  ini.WriteString("VIDEO", "RESVID", bit(s.Chk_video));
  // With the box off, a single space overwrites the four sizes, so they have to be recorded anew
  // when it is ticked again.
  ini.WriteString("VIDEO", "Horizontal_anterior", s.Chk_video ? s.Horiz_ant : " ");
  ini.WriteString("VIDEO", "Vertical_anterior", s.Chk_video ? s.Vert_ant : " ");
  ini.WriteString("VIDEO", "Horizontal_atual", s.Chk_video ? s.Horiz_atual : " ");
  ini.WriteString("VIDEO", "Vertical_atual", s.Chk_video ? s.Vert_atual : " ");
  ini.WriteString("IMPRESSAO", "PREVIEW_FECHAMENTO", bit(s.chk_prw_fechamento));
  ini.WriteString("IMPRESSAO", "PREVIEW_LANCAIXA", bit(s.chk_prw_lancaixa));
  ini.WriteString("IMPRESSAO", "PREVIEW_REIMPRE", bit(s.chk_prw_reimpre));
  ini.WriteString("IMPRESSAO", "PREVIEW_PEDIDOS", bit(s.chk_prw_semnfce2));
  ini.WriteString("IMPRESSAO", "PREVIEW_CUPOM", bit(s.chk_prw_cupom));

  // The panel's geometry is always the one computed from the screen.
  CalcularGeometriaTouch(s, g);
  ini.WriteBool("PainelTouch", "Usa", s.CheckBoxUsaPainelTouch);
  ini.WriteString("PainelTouch", "PosInicialTopo", s.EditPosTopo);
  ini.WriteString("PainelTouch", "PosInicialEsquerda", s.EditPosEsquerda);
  ini.WriteString("PainelTouch", "Altura", s.EditPainelAltura);
  ini.WriteString("PainelTouch", "Largura", s.EditPainelLargura);
  ini.WriteString("PainelTouch_BotoesGrupo", "Cor", s.ColorComboBoxCorBtGrupo);
  ini.WriteString("PainelTouch_BotoesGrupo", "CorFonte", s.ColorComboBoxCorFontGrupo);
  ini.WriteString("PainelTouch_BotoesGrupo", "Altura", s.EditAlturaGrupo);
  ini.WriteString("PainelTouch_BotoesGrupo", "Largura", s.EditLarguraGrupo);
  ini.WriteString("PainelTouch_BotoesProduto", "Cor", s.ColorComboBoxCorbtProd);
  ini.WriteString("PainelTouch_BotoesProduto", "CorFonte", s.ColorComboBoxCorFontProd);
  ini.WriteString("PainelTouch_BotoesProduto", "Altura", s.EditAlturaProd);
  ini.WriteString("PainelTouch_BotoesProduto", "Largura", s.EditLarguraProd);
  ini.WriteString("PainelTouch_BotoesProduto", "BotoesPorLinha", s.EditBotoesporlinha);
  std::vector<std::string> naoGravados;
  // An edit that is no whole number leaves its key untouched and is named instead, for example
  // [GradeItens] Largura ("abc"). The remaining keys are still written.
  for (const auto& k : kGrade) {
    if (auto v = ParseInteiro(s.*k.edit))
      ini.WriteInteger("GradeItens", k.chave, *v);
    else
      naoGravados.push_back(std::string("[GradeItens] ") + k.chave + " (\"" + s.*k.edit + "\")");
  }
  // The picture's place is taken from the screen as it is now, not from LeftImagem and TopImagem
  // in `s`, which hold what was last read.
  ini.WriteInteger("GradeItens", "LeftImagem", g.Image3Left);
  ini.WriteInteger("GradeItens", "TopImagem", g.Image3Top);
  return naoGravados;
}

// Writes the back-office keys that Painel leaves alone, into the same ini object. Turning VOXA off
// replaces its path and server with a space, while for the CARDAPIO database only the switch is
// written and its path stays.
void GravacaoConfigIni::Retaguarda(bool usaVoxa, const std::string& bancoVoxa, const std::string& servidorVoxa,
                                   bool usaCardapio) {
  ini::TIniFile& ini = *ini_;
  ini.WriteBool("BANCOS", "USA_VOXA", usaVoxa);
  ini.WriteString("BANCOS", "VOXA", usaVoxa ? SemAspas(bancoVoxa) : " ");
  ini.WriteString("BANCOS", "SERVIDOR_VOXA", usaVoxa ? servidorVoxa : " ");
  ini.WriteBool("BANCOS", "USA_CARDAPIO", usaCardapio);
}

// Builds the complete new text without writing the file, so a caller can decide when it is stored.
// An empty printer or drawer address is logged but does not stop the save. Rejected entries are
// appended to `naoGravados`, which is not cleared first.
std::string TextoArquivoConfig(ConfigIniSettings& s, ConfigIniView& view, ConfigFeedback& fb,
                               std::vector<std::string>& naoGravados, const std::filesystem::path& arquivo) {
  GravacaoConfigIni gravacao(arquivo);
  if (s.ComboBoximpressora.TextoGravado().empty())
    fb.Log("Erro na Gravação do endereço da Impressora - COMBOBOXIMPRESSORA VAZIO");
  if (s.Edt_EndGav.empty()) fb.Log("Sem Endereço Gaveta ao Gravar Configuração - EDT_ENDGAV VAZIO");
  for (std::string& n : gravacao.Painel(s, view.Geometry())) naoGravados.push_back(std::move(n));
  return gravacao.Texto();
}

// To be called after the file has been stored, as its message says that it was. Returns true,
// silently, when the list is empty.
bool AvisaNaoGravados(const std::vector<std::string>& naoGravados, ConfigFeedback& fb) {
  if (naoGravados.empty()) return true;
  std::string lista;
  for (const auto& n : naoGravados) lista += (lista.empty() ? "" : ", ") + n;
  const std::string msg =
      "Erro PDV 2807 - Config.ini gravado, exceto os valores que não são números inteiros: " + lista +
      ". Esses valores ficaram como estavam no arquivo.";
  fb.Mensagem(msg);
  fb.Log(msg + " - Procedure Gravar_Arquivo_Config");
  return false;
}

// False has two meanings: the file could not be stored and is unchanged (2806), or it was stored
// without some grid values (2807). A caller must not take false as proof that nothing was saved.
bool Gravar_Arquivo_Config(ConfigIniSettings& s, ConfigIniView& view, ConfigFeedback& fb,
                           const std::filesystem::path& arquivo) {
  std::vector<std::string> naoGravados;
  try {
    // The text is complete before the writing begins, so an error while building it leaves the
    // file as it was.
    files::WriteFileAtomically(arquivo, TextoArquivoConfig(s, view, fb, naoGravados, arquivo));
  } catch (const std::exception& e) {
    const std::string msg =
        "Erro PDV 2806 - Falha ao gravar o arquivo Config.ini; nada foi gravado. Falha: " + std::string(e.what());
    fb.Mensagem(msg);
    fb.Log(msg + " - Procedure Gravar_Arquivo_Config");
    return false;
  }
  return AvisaNaoGravados(naoGravados, fb);
}

}  // namespace morvela::config
