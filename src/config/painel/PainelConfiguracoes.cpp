/*
 * Carries out the settings panel's actions on the shared settings in s_: opening, saving,
 * rereading, leaving, and the check boxes that affect other fields. Gravar() checks the typed
 * values first, applies the screen changes, then saves the table row and both ini files through
 * one GravacaoConjunta and reads Config.ini back. LeConfigIni() and LeTabela() let exceptions out,
 * and their callers turn them into a message and a log entry. The settings, the query and the
 * views are held by reference and must outlive this object.
 */
#include "config/painel/PainelConfiguracoes.h"

#include <functional>

#include "config/DataConfiguracao.h"
#include "config/GravacaoConjunta.h"
#include "config/GravarConfiguracao.h"
#include "config/IniValues.h"
#include "config/NumerosDoPdv.h"
#include "config/TabelaConfiguracoes.h"
#include "shell/util/funx/Funx.h"

namespace morvela::config::painel {
namespace {

int InteiroOu(const std::string& texto, int padrao) {
  const auto v = ParseInteiro(texto);
  return v ? static_cast<int>(*v) : padrao;
}

// Strips spaces at both ends, not tabs: "  12 " gives "12", and text made of spaces gives an empty
// string, which Gravar() counts as not filled in.
std::string Aparado(const std::string& t) {
  const auto a = t.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// The switches row the sale form keeps open, opened again.
void ReabreLinha(db::Query& q) {
  q.Close();
  q.SQL.Clear();
  q.SQL.Add("Select * from TBConfiguracoes");
  q.Open();
}

}  // namespace

PainelConfiguracoes::PainelConfiguracoes(db::Database& banco, db::Query& IBCONFIGURACOES, SaleFormSettings& s,
                                         fiscal::TConfiguracoesNFe& nfe, ConfigIniView& tela, PdvIniView& telaPdv,
                                         ConfigFeedback& fb, VistaPainel& vista, ArquivosPainel arquivos)
    : banco_(banco),
      IBCONFIGURACOES_(IBCONFIGURACOES),
      s_(s),
      nfe_(nfe),
      tela_(tela),
      telaPdv_(telaPdv),
      fb_(fb),
      vista_(vista),
      arquivos_(std::move(arquivos)) {}

void PainelConfiguracoes::Abre(bool cpfPinpadMarcado, bool cpfPinpadHabilitado,
                               std::optional<std::int64_t> numeroNota) {
  // A table that does not open is reported, but the panel still opens and the values below are
  // still set.
  try {
    ReabreLinha(IBCONFIGURACOES_);
  } catch (const std::exception& e) {
    const std::string t = "Erro PDV 22502 - Configurações - Falha ao abrir a tabela Configurações: ";
    fb_.Mensagem(t + e.what());
    fb_.Log(t + e.what());
  }
  s_.tabela.Chk_CPF_Pinpad = cpfPinpadMarcado;
  cpfPinpadHabilitado_ = cpfPinpadHabilitado;
  // Without a number the edit keeps the text it had.
  if (numeroNota) s_.tabela.EDT_NOTA = std::to_string(*numeroNota);
}

// Returns false so that Gravar() can report and leave in one statement. Refusals made before the
// save pass Nenhuma, so falhou_ alone does not tell a refusal from a success; the returned bool
// does.
bool PainelConfiguracoes::Falha(EtapaGravacao etapa, const std::string& texto) {
  falhou_ = etapa;
  fb_.Mensagem(texto);
  fb_.Log(texto + " - Procedure btnSalvarConfigClick");
  return false;
}

void PainelConfiguracoes::AplicaPainelTouch() {
  auto& c = s_.configIni;
  const SaleScreenGeometry g = tela_.Geometry();
  // Runs before c.Touch is copied and the position edits are read, so that both follow the
  // computed geometry.
  CalcularGeometriaTouch(c, g);
  TouchPanelLayout t = c.Touch;
  if (c.CheckBoxUsaPainelTouch) {
    t.PanelVendaBotoesVisible = true;
    t.Top = InteiroOu(c.EditPosTopo, 1);
    t.Height = InteiroOu(c.EditPainelAltura, 1);
    t.Width = InteiroOu(c.EditPainelLargura, 1);
    t.Left = InteiroOu(c.EditPosEsquerda, 1);
    t.P_lancamento_produtoEnabled = false;
    t.Image3Visible = false;
    // Stored before it is applied, so the settings and the screen hold the same layout. The group
    // buttons are created last, once the panel has its size.
    c.Touch = t;
    tela_.ApplyTouchPanel(t);
    tela_.CriaBotoesGrupo();
  } else {
    t.PanelVendaBotoesVisible = false;
    t.P_lancamento_produtoEnabled = true;
    t.Image3Visible = true;
    // The picture takes what the other three panels leave: 1000 less 300, 100 and 400 gives 200.
    // It is shown at whatever width results, without the 300 pixel minimum that
    // AplicaLarguraGrade() uses.
    t.Image3Width = g.Panel1Width - g.P_lancamento_produtoWidth - g.Panel26Width - g.PanelGradeWidth;
    c.Touch = t;
    tela_.ApplyTouchPanel(t);
  }
}

bool PainelConfiguracoes::Gravar() {
  // Clears the stage left by an earlier attempt, so that falhou_ speaks of this save.
  falhou_ = EtapaGravacao::Nenhuma;
  auto& pdv = s_.pdvIni;
  auto& c = s_.configIni;
  // 1. Without a terminal number the cash rows would be stored for terminal 0: nothing is saved.
  if (Aparado(pdv.EdPDV).empty()) {
    vista_.SelecionaAbaGeral();
    vista_.FocaPDV();
    return Falha(EtapaGravacao::Nenhuma,
                 "Erro PDV 22511 - Gravar Configuração - Favor Preencher o Numero do PDV (aba Geral, \"Nº PDV:\"); "
                 "nada foi gravado.");
  }
  // A whole-number setting outside its field's rule is refused before anything is saved (a pasted text passes the
  // panel's key filter).
  if (!NumeroPdvValido(Aparado(pdv.EdPDV)))
    return Falha(EtapaGravacao::Nenhuma, "Erro PDV 22527 - Gravar Configuração - Nº PDV: \"" + pdv.EdPDV +
                                             "\" não é um número de terminal de 1 a 999; nada foi gravado.");
  // The pairs hold pointers to the fields, so the check works on a trimmed copy while the message
  // quotes the text as typed. The first bad measure ends the save.
  for (auto [nome, medida] :
       {std::pair{"Largura Bobina", &pdv.Edt_Largura_Bobina}, std::pair{"Margem Superior", &pdv.Edt_Margem_Superior},
        std::pair{"Margem Inferior", &pdv.Edt_Margem_Inferior}, std::pair{"Margem Esquerda", &pdv.Edt_Margem_Esquerda},
        std::pair{"Margem Direita", &pdv.Edt_Margem_Direita}})
    if (!MedidaValida(Aparado(*medida)))
      return Falha(EtapaGravacao::Nenhuma, std::string("Erro PDV 22528 - Gravar Configuração - ") + nome + ": \"" +
                                               *medida + "\" não é um número de até 4 dígitos; nada foi gravado.");
  if (!PortaValida(Aparado(pdv.edtProxyPorta)))
    return Falha(EtapaGravacao::Nenhuma, "Erro PDV 22529 - Gravar Configuração - Porta do Proxy: \"" +
                                             pdv.edtProxyPorta + "\" não é uma porta de 1 a 65535; nada foi gravado.");
  if (!PortaValida(Aparado(pdv.edtSmtpPort)))
    return Falha(EtapaGravacao::Nenhuma, "Erro PDV 22530 - Gravar Configuração - Porta do E-mail: \"" +
                                             pdv.edtSmtpPort + "\" não é uma porta de 1 a 65535; nada foi gravado.");
  if (!TentativasValidas(Aparado(pdv.edtTentativas)))
    return Falha(EtapaGravacao::Nenhuma, "Erro PDV 22531 - Gravar Configuração - Tentativas: \"" + pdv.edtTentativas +
                                             "\" não é um número de 0 a 99; nada foi gravado.");
  for (auto [nome, valor] :
       {std::pair{"Linhas entre Cupons", &pdv.edtLinhasEntreCupom}, std::pair{"Cópias", &pdv.EdtCopias}}) {
    // Text that is no whole number, such as an empty edit, is refused here before its range is
    // tested.
    const auto v = ParseInteiro(Aparado(*valor));
    if (!v || !funx::LinhasOuCopiasValidas(*v))
      return Falha(EtapaGravacao::Nenhuma, std::string("Erro PDV 22532 - Gravar Configuração - ") + nome + ": \"" +
                                               *valor + "\" não é um número de 1 a 50; nada foi gravado.");
  }
  // A date setting that names no day is refused before anything is saved.
  if (!LeDataConfiguracao(c.Dt_Reforma_Trib))
    return Falha(EtapaGravacao::Nenhuma, "Erro PDV 22526 - Gravar Configuração - Data Reforma Tributária: " +
                                             MotivoDataInvalida(c.Dt_Reforma_Trib) + "; nada foi gravado.");
  // 2.
  if (pdv.EdtSerie_Cupom.empty()) pdv.EdtSerie_Cupom = "001";
  // Gives an empty series the value CompletaNumero() would, for when Enter was not pressed in the
  // edit.
  if (pdv.EdtSerie_NFe.empty()) pdv.EdtSerie_NFe = "001";
  // 4-5. The screen resolution.
  if (c.Chk_video) {
    // At 1024 x 768 the question is skipped. Otherwise the screen changes only if the operator
    // agrees, to the size in the two edits, with 1024 and 768 standing in for text that is no
    // number.
    if ((tela_.ScreenWidth() != 1024 || tela_.ScreenHeight() != 768) && tela_.Confirm(kPerguntaResolucao))
      tela_.TrocaResolucao(InteiroOu(c.Horiz_atual, 1024), InteiroOu(c.Vert_atual, 768));
  } else if (c.ResolucaoVideo == "1") {
    // OldWidth and OldHeight are the size MarcaVideo() keeps when the box is marked or unmarked.
    vista_.VoltaResolucao(OldWidth, OldHeight);
  }
  // 6-7. The touch panel at the geometry computed from the screen.
  AplicaPainelTouch();

  // 8. The row (INDEX_PESQPDV and TIPO_PESQUISA first), PDV.ini and Config.ini as one save: the files'
  // new contents are prepared beside them, the row commits, then the files are moved into place. A crash
  // on the way leaves all of it or none of it for the next start.
  const std::filesystem::path pasta = arquivos_.configIni.parent_path();
  // An interrupted earlier save has to be finished before new contents are prepared in the same
  // folder. If that fails, this save stops with the row and files untouched by it.
  try {
    ConcluiGravacaoPendente(banco_, pasta);
  } catch (const std::exception& e) {
    return Falha(EtapaGravacao::TabelaEPdvIni,
                 std::string("Erro PDV 23002 - Gravar Configuração - Uma gravação anterior não pôde ser concluída; "
                             "nada foi gravado. Falha: ") +
                     e.what());
  }
  GravacaoConjunta gravacao(pasta, AoPassar);
  // Collects what could not be written to Config.ini while its text is built. It is looked at only
  // after the files are in place, so an entry here does not stop the row or PDV.ini from being
  // saved.
  std::vector<std::string> naoGravados;
  try {
    gravacao.Prepara(arquivos_.configIni, TextoArquivoConfig(c, tela_, fb_, naoGravados, arquivos_.configIni));
  } catch (const std::exception& e) {
    return Falha(EtapaGravacao::TabelaEPdvIni,
                 std::string("Erro PDV 23003 - Gravar Configuração - Falha ao preparar o arquivo Config.ini; nada "
                             "foi gravado. Falha: ") +
                     e.what());
  }
  try {
    // Receives the same gravacao that already holds the prepared Config.ini, which ties the row
    // and the two files together. A false return means the reason was already shown, hence the
    // message pointing to the previous one; an exception brings its own reason.
    if (!GravarConfiguracao(banco_, s_.tabela, pdv, fb_, gravacao, &IBCONFIGURACOES_, arquivos_.pdvIni))
      return Falha(EtapaGravacao::TabelaEPdvIni,
                   "Erro PDV 22503 - Gravar Configuração - A gravação parou na tabela Configurações ou no PDV.ini "
                   "(mensagem anterior). Nada foi gravado.");
  } catch (const std::exception& e) {
    return Falha(EtapaGravacao::TabelaEPdvIni,
                 std::string("Erro PDV 22504 - Gravar Configuração - Falha ao gravar a tabela Configurações e o "
                             "PDV.ini; nada foi gravado. Falha: ") +
                     e.what());
  }
  try {
    // The row is committed by now, so a failure can no longer be reported as nothing saved. The
    // prepared contents wait for ConcluiGravacaoPendente(), at the next save or program start.
    gravacao.Conclui();
  } catch (const std::exception& e) {
    return Falha(EtapaGravacao::ConfigIni,
                 std::string("Erro PDV 23004 - Gravar Configuração - A tabela Configurações foi gravada, mas o "
                             "PDV.ini e o Config.ini não puderam ser substituídos; a gravação será concluída ao "
                             "iniciar o programa ou na próxima gravação. Falha: ") +
                     e.what());
  }
  // A false result ends the save here, so the rereading and the module buttons below are skipped
  // although the row and PDV.ini are stored.
  if (!AvisaNaoGravados(naoGravados, fb_))
    return Falha(EtapaGravacao::ConfigIni,
                 "Erro PDV 22505 - Gravar Configuração - A tabela Configurações e o PDV.ini foram gravados; o "
                 "Config.ini não foi gravado por inteiro (mensagem anterior).");
  try {
    // Brings the settings in memory into line with the file just written.
    LeConfigIni();
  } catch (const std::exception& e) {
    return Falha(EtapaGravacao::LeituraConfigIni,
                 std::string("Erro PDV 22507 - Gravar Configuração - Configuração gravada; falha ao ler o "
                             "Config.ini: ") +
                     e.what());
  }
  // 9. The row as saved, and the sale screen's module buttons from it.
  try {
    // The query was lent to GravarConfiguracao() and may come back closed; it must be open before
    // AplicaModulos() updates the buttons from the row.
    if (!IBCONFIGURACOES_.Active()) ReabreLinha(IBCONFIGURACOES_);
  } catch (const std::exception& e) {
    return Falha(EtapaGravacao::Modulos,
                 std::string("Erro PDV 22508 - Gravar Configuração - Configuração gravada; falha ao abrir a tabela "
                             "Configurações: ") +
                     e.what());
  }
  vista_.AplicaModulos();
  return true;
}

// Shared by the save, the exit and the reread. When the file gives no date, the date edit keeps
// its present text.
void PainelConfiguracoes::LeConfigIni() {
  leitura_Arquivo_Config(s_.configIni, s_.pdvIni.edtLogoMarca, tela_, fb_, arquivos_.configIni);
  // The date edit shows the date read, as at start-up.
  if (!s_.configIni.Data_Reforma.empty()) s_.configIni.Dt_Reforma_Trib = s_.configIni.Data_Reforma;
}

// Uses the company code held in the PDV.ini settings, which is why Sair() reads that file before
// the table.
void PainelConfiguracoes::LeTabela() {
  Leitura_Tabela_Configuracoes(IBCONFIGURACOES_, s_.tabela, nfe_, s_.pdvIni.Codigo_Empresa, fb_);
}

// Leaves without saving: rereading the three sources replaces edits that were not stored. The
// query is closed first, so LeTabela() does not start from the row kept open for the panel.
void PainelConfiguracoes::Sair() {
  IBCONFIGURACOES_.Close();
  struct Leitura {
    const char* nome;
    std::function<void()> le;
  };
  const Leitura leituras[] = {
      {"PDV.ini", [this] { Leitura_Arquivo_PDV(s_.pdvIni, nfe_, telaPdv_, fb_, arquivos_.pdvIni); }},
      {"Config.ini", [this] { LeConfigIni(); }},
      {"tabela Configurações", [this] { LeTabela(); }},
  };
  for (const auto& l : leituras) {
    // A try for each source lets the others be read when one fails, and the panel closes in either
    // case.
    try {
      l.le();
    } catch (const std::exception& e) {
      const std::string t = std::string("Erro PDV 22509 - Configurações - Falha ao ler ") + l.nome + ": " + e.what();
      fb_.Mensagem(t);
      fb_.Log(t + " - Procedure BtFinalizaClick");
    }
  }
  vista_.Fecha();
  // Tests the value just reread, not the one the operator may have changed, and moves the focus
  // once the panel is closed.
  if (!s_.configIni.CheckBoxUsaPainelTouch) vista_.FocaCodigo();
}

void PainelConfiguracoes::Ler() {
  // One try covers both reads, so a failure in Config.ini leaves the table unread. PDV.ini is not
  // reread here.
  try {
    LeConfigIni();
    LeTabela();
  } catch (const std::exception& e) {
    const std::string t = std::string("Erro PDV 22510 - Configurações - Falha ao ler a configuração: ") + e.what();
    fb_.Mensagem(t);
    fb_.Log(t + " - Procedure BitBtn2Click");
  }
}

// Marking keeps the present size twice: as numbers for Gravar() and as text in the settings.
// Unmarking takes the numbers back from the text, so marking at 1920 x 1080 and unmarking later
// leads the next save back to 1920 x 1080.
void PainelConfiguracoes::MarcaVideo(bool marcado) {
  auto& c = s_.configIni;
  if (marcado) {
    c.Chk_video = true;
    OldWidth = tela_.ScreenWidth();
    OldHeight = tela_.ScreenHeight();
    c.Horiz_ant = std::to_string(OldWidth);
    c.Vert_ant = std::to_string(OldHeight);
    return;
  }
  c.Chk_video = false;
  const auto w = ParseInteiro(c.Horiz_ant);
  const auto h = ParseInteiro(c.Vert_ant);
  // Both parts must be numbers; a single good one is not mixed with an old value of the other.
  if (w && h) {
    OldWidth = static_cast<int>(*w);
    OldHeight = static_cast<int>(*h);
  } else {
    // The size to go back to was cleared by hand: the one kept before stays.
    fb_.Log("Erro PDV 22511 - Configurações - Resolução anterior inválida (\"" + c.Horiz_ant + "\" x \"" + c.Vert_ant +
            "\"); mantida " + std::to_string(OldWidth) + " x " + std::to_string(OldHeight));
  }
  // Cleared last, since the parsing and the log entry above still need the texts.
  c.Horiz_ant.clear();
  c.Vert_ant.clear();
}

// Marking weight unmarks price, and MarcaPreco() does the reverse, so these two handlers do not
// leave both on. Unmarking one does not mark the other, so both may be off.
void PainelConfiguracoes::MarcaPeso(bool marcado) {
  s_.tabela.Chk_peso = marcado;
  if (marcado) s_.tabela.Chk_preco = false;
}

void PainelConfiguracoes::MarcaPreco(bool marcado) {
  s_.tabela.Chk_preco = marcado;
  if (marcado) s_.tabela.Chk_peso = false;
}

// Marking empties the limit and moves the focus there for typing; unmarking stores "0".
// MarcaMaxVenda() follows the same rule for the sale limit.
void PainelConfiguracoes::MarcaMaxProd(bool marcado) {
  s_.tabela.CHK_MAXPROD = marcado;
  s_.tabela.EDT_MAXPROD = marcado ? "" : "0";
  if (marcado) vista_.FocaValorLimite("EDT_MAXPROD");
}

void PainelConfiguracoes::MarcaMaxVenda(bool marcado) {
  s_.tabela.Chk_MaxVenda = marcado;
  s_.tabela.EDT_MAXVENDA = marcado ? "" : "0";
  if (marcado) vista_.FocaValorLimite("EDT_MAXVENDA");
}

bool PainelConfiguracoes::CalculaGrade() {
  TouchPanelLayout layout;
  std::string erro;
  // A refused width leaves the settings as they were, because AplicaLarguraGrade() checks it
  // before writing.
  if (!AplicaLarguraGrade(s_.configIni, tela_.Geometry(), Larguras, layout, erro)) {
    fb_.Mensagem("Falha ao redimencionar a grade de produtos\nFalha: " + erro);
    fb_.Log("Falha ao redimencionar a grade de produtos - Falha: " + erro);
    return false;
  }
  // Kept in memory and shown at once; the files receive the new widths only when Gravar() runs.
  s_.configIni.Touch = layout;
  tela_.ApplyTouchPanel(layout);
  return true;
}

}  // namespace morvela::config::painel
