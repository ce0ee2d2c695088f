/*
 * Moves the program's settings between the TBCONFIGURACOES row and the panel's controls, in both
 * directions. Loading opens the query, turns columns into control states with a fallback for
 * absent or unusable values, and then reads the emitter's last NFC-e number. Saving converts and
 * checks the typed amounts and series before it builds a single UPDATE, whose column list depends
 * on the controls, and runs it in a unit of work. Both directions report through the
 * ConfigFeedback they are given and pass the time-out through the same clamp. The load leaves its
 * query open; the save, when handed that query, closes it before the update and reopens it after a
 * successful one.
 */
#include "config/TabelaConfiguracoes.h"
#include "config/SerieDocumento.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "config/NfceSequence.h"
#include "config/NfceSequenceName.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Generators.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Currency.h"

namespace morvela::config {
namespace {

// TBCONFIGURACOES is read with `select *`: a column an older schema lacks, and every column of a failed
// read (the query stays closed), reads as empty.
constexpr db::Coluna kPodeFaltar = db::Coluna::Opcional;

std::string Formatado(Currency v) { return v.FormatBR(2); }

std::string SN(bool marcado) { return marcado ? "S" : "N"; }

// Drops every dot as a thousands separator, so "1.234,56" becomes "1234,56" before it is parsed.
std::string SemPontos(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
  return s;
}

// Trims blanks and tabs at both ends. Text made only of them gives an empty string; that case must
// return before substr, which throws when its start is npos.
std::string Aparado(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Tries up to three times to put the last number into EDT_NOTA. The first two tries are quiet:
// create the generator if it is missing and read it, then look once more in case it has appeared
// meanwhile. Only after both fail is the operator told, and creation and reading are tried a last
// time. No std::exception from these steps leaves the function, and if none succeeds EDT_NOTA
// keeps its earlier value.
void LerUltimaNota(db::Database& db, ConfiguracoesSettings& s, const std::string& Codigo_Empresa, ConfigFeedback& fb,
                   const CriaSequenciaFn& criaSequencia) {
  // The generator's name is built from the emitter code, so an unusable code ends here, before any
  // name is looked up or created.
  if (!NormalizarCodigoEmitente(Codigo_Empresa)) {
    const std::string msg = MensagemCodigoEmitenteInvalido(Codigo_Empresa);
    fb.Mensagem(msg);
    fb.Log(msg + " - Procedure leituraconfig");
    return;
  }
  const auto cria = [&] {
    if (criaSequencia)
      criaSequencia(db, Codigo_Empresa);
    else
      CriaSequenciaNFCe(db, Codigo_Empresa);
  };
  try {
    // A terminal's first start has no generator yet: it is created quietly, as any later start finds it.
    if (!db::GeneratorExists(db, NomeSequenciaNFCe(Codigo_Empresa))) cria();
    s.EDT_NOTA = std::to_string(UltimoNumeroNFCe(db, Codigo_Empresa));
    return;
  } catch (const std::exception& e) {
    // Another terminal's first start on the same database created it at the same moment: it is there, and read
    // as quietly.
    try {
      if (db::GeneratorExists(db, NomeSequenciaNFCe(Codigo_Empresa))) {
        s.EDT_NOTA = std::to_string(UltimoNumeroNFCe(db, Codigo_Empresa));
        return;
      }
    } catch (const std::exception&) {
      // reported below with the first error
    }
    // Told before the last try, so the operator sees this message even when the creation below
    // succeeds. The text is that of the first error, because the inner catch gives its own
    // exception no name.
    fb.Mensagem("Erro PDV 29 - Falha ao tentar carregar Número da Nota, falha: " + std::string(e.what()) +
                " Será Criada a Sequencia da NFCe");
    fb.Log("Erro PDV 29 - Procedure leituraconfig - Falha ao tentar carregar Número da Nota, falha: " +
           std::string(e.what()));
  }
  try {
    // Called without asking whether the generator exists: this point is also reached when it is
    // there but its number could not be read.
    cria();
    s.EDT_NOTA = std::to_string(UltimoNumeroNFCe(db, Codigo_Empresa));
  } catch (const std::exception& e) {
    const std::string msg =
        "Erro PDV 2802 - Não foi possível criar ou ler a Sequencia da NFCe, falha: " + std::string(e.what());
    fb.Mensagem(msg);
    fb.Log(msg + " - Procedure leituraconfig");
  }
}

}  // namespace

// Clamps while the value is still 64 bits wide, so a huge column value cannot wrap when narrowed
// to int. 0 becomes 1000, 30000 stays, and 2000000 becomes 999999.
int AjustarTimeOut(long long ms) { return static_cast<int>(std::clamp<long long>(ms, 1000, 999999)); }

void Leitura_Tabela_Configuracoes(db::Query& q, ConfiguracoesSettings& s, fiscal::TConfiguracoesNFe& configuracoes,
                                  const std::string& Codigo_Empresa, ConfigFeedback& fb,
                                  const CriaSequenciaFn& criaSequencia) {
  // 1. The row; on failure the steps below read every column as null.
  try {
    // The query may still be open from an earlier load, so it is closed before its text is
    // replaced.
    q.Close();
    q.SQL.Clear();
    q.SQL.Add("select * from tbconfiguracoes");
    q.Open();
  } catch (const db::DatabaseError& e) {
    fb.Mensagem("Erro PDV 28 -  Ocorreu erro ao Selecionar a tabela de Configurações " + std::string(e.what()));
    fb.Log("Erro PDV 28 - Procedure leituraconfig - Selecionar tabela Configurações" + std::string(e.what()));
  }

  // 2. Time-out of the fiscal web services.
  s.seTimeOut = AjustarTimeOut(db::Inteiro64(q, "TIMEOUT_NFE", kPodeFaltar));
  // Set after a failed read too; thanks to the clamp the component then still gets at least 1000.
  configuracoes.WebServices().SetTimeOut(s.seTimeOut);

  // The receipt's print mode: 0 complete, 1 simplified; any other value leaves the selection as it was.
  if (const std::string modo = Aparado(db::Texto(q, "MODO_IMPRESSAO", kPodeFaltar)); modo == "0" || modo == "1")
    s.CB_modo_impressao = modo == "1" ? 1 : 0;

  // 3, 4. Selections that keep their state for a value out of range.
  if (auto v = db::InteiroAnulavel(q, "TIPO_PESQUISA", kPodeFaltar); v && *v >= 0 && *v <= 2) s.RG_Prior_Pesquisa = *v;
  if (auto v = db::InteiroAnulavel(q, "INDEX_PESQPDV", kPodeFaltar); v && *v >= 0 && *v <= 3) s.Rdg_padrao_filtro = *v;

  // 5. Only "N" turns stock control off.
  // Stock is controlled only when CONTROLA_EST is exactly "S", as item entry, the scale label and the product
  // search test it: a null or any other value shows "Controla Estoque" unticked, so the box says what the sale does.
  s.CHK_permite_estoque_negativo = db::Texto(q, "CONTROLA_EST", kPodeFaltar) == "S";

  // 6.
  s.Chk_Bloqueio = db::Texto(q, "BLOQUEIO_CLIENTE", kPodeFaltar) == "S";
  s.Chk_Imprime_Via_Cliente = db::Texto(q, "IMP_DIV", kPodeFaltar) == "S";
  s.Chk_Imprime_Via_Estabelecimento = db::Texto(q, "IMP_DIV_EST", kPodeFaltar) == "S";

  // 7. Service charge.
  if (db::Texto(q, "COBRA_SERVICO", kPodeFaltar) == "S") {
    s.chk_servico = true;
    s.Edt_servico = Formatado(db::Dinheiro(q, "PERC_SERVICO", kPodeFaltar));
  } else {
    // With the charge off, the edit shows zero whatever PERC_SERVICO holds, and the next save
    // stores zero there, because it ignores the edit of an unticked box.
    s.chk_servico = false;
    s.Edt_servico = "0,00";
  }

  // 8.
  s.Chk_Solicita_Vendedor = db::Texto(q, "PEDE_VENDEDOR", kPodeFaltar) == "S";
  s.Chk_Solicita_NSU = db::Texto(q, "NSU", kPodeFaltar) == "S";
  s.Chk_Imp_extrato = db::Texto(q, "IMP_EXT_CASHBACK", kPodeFaltar) == "S";
  s.Chk_Habilita_Desc_Grade = db::Texto(q, "HAB_DESC_DEPOIS", kPodeFaltar) == "S";
  s.Chk_ImpTEF_Antes = db::Texto(q, "IMPTEF_ANTES", kPodeFaltar) == "S";
  s.Chk_Tele_Entrega = db::Texto(q, "COBRA_TELE", kPodeFaltar) == "S";
  s.Chk_lanca_insumos_cupom = db::Texto(q, "INSUMOS_CUPOM", kPodeFaltar) == "S";

  // 9. The three limits.
  auto limite = [&](const char* chave, const char* valor, bool& box, std::string& edit) {
    // Only the value 1 ticks the box. A limit left in the row by a box that is now off is not
    // shown.
    box = db::Inteiro64(q, chave, kPodeFaltar) == 1;
    edit = box ? Formatado(db::Dinheiro(q, valor, kPodeFaltar)) : "0,00";
  };
  limite("CTRL_VENDA", "VL_MAX_VENDA", s.Chk_MaxVenda, s.EDT_MAXVENDA);
  limite("CTRL_PROD", "VL_MAX_PROD", s.CHK_MAXPROD, s.EDT_MAXPROD);
  // A quantity, but it takes the same path as the amounts: shown with two decimals here and
  // rounded to two on saving.
  limite("CTRL_QTD", "QTD_MAX_PROD", s.Chk_Qtd_Max, s.Edt_Qtd_Max);

  // 10.
  s.Chk_Exibe_msg = db::Texto(q, "MSG_BAL", kPodeFaltar) == "S";

  // 11. Scale labels; the two boxes exclude each other and the price box is set last.
  if (db::Inteiro64(q, "CONFIG_BAL", kPodeFaltar) == 1) {
    s.Chk_ConBal = true;
    s.Chk_peso = db::Inteiro64(q, "BAL_PESO", kPodeFaltar) == 1;
    if (s.Chk_peso) s.Chk_preco = false;
    // With BAL_PESO and BAL_PRECO both 1, the weight box is ticked above and cleared again here,
    // so only the price box stays ticked.
    const bool preco = db::Inteiro64(q, "BAL_PRECO", kPodeFaltar) == 1;
    s.Chk_preco = preco;
    if (preco) s.Chk_peso = false;
  } else {
    // The weight and price boxes keep their state here, and the save likewise leaves their two
    // columns out while this box is off.
    s.Chk_ConBal = false;
  }

  // 12.
  s.Rdg_Tamanho_DigitosBalanca = db::Inteiro64(q, "TAMANHO_CODBAL", kPodeFaltar) == 6 ? 0 : 1;

  // 13. Last NFC-e number of the emitter.
  LerUltimaNota(q.Connection(), s, Codigo_Empresa, fb, criaSequencia);

  // 14.
  s.ImportaClientesVOXA = db::Texto(q, "IMPORTA_CLI_VOXA", kPodeFaltar) == "1";
}

// Returns false when a value is rejected, the update fails or there is no row to update. The
// arguments can change even then: blank series get their default, limit edits lose their dots and,
// once the checks pass, seTimeOut is clamped.
bool GravarTabelaConfiguracoes(db::Database& db, ConfiguracoesSettings& s, PdvIniSettings& pdv, ConfigFeedback& fb,
                               db::Query* IBCONFIGURACOES, const std::function<void()>& antesDeConfirmar) {
  // Trimming serves only the test for blank. A series typed as " 1" is not blank, keeps its space
  // and is then refused by SerieValida.
  if (Aparado(pdv.EdtSerie_Cupom).empty()) pdv.EdtSerie_Cupom = "001";
  if (Aparado(pdv.EdtSerie_NFe).empty()) pdv.EdtSerie_NFe = "001";

  // Everything is converted before anything is written.
  std::vector<std::string> invalidos;
  auto valor = [&](bool marcado, std::string& edit, bool limparPontos, const char* nomeCampo) -> Currency {
    // An unticked box gives zero without its edit being looked at, so leftover text in it cannot
    // block the save.
    if (!marcado) return Currency::Zero();
    // Changes the caller's edit itself, so the panel and any error message show the text without
    // dots.
    if (limparPontos) edit = SemPontos(edit);
    Currency v;
    if (!Currency::TryParseBR(edit, v) || v.IsNegative()) {
      invalidos.push_back(std::string(nomeCampo) + " (\"" + edit + "\")");
      // This zero is never stored, since an entry in invalidos ends the save before the UPDATE is
      // built.
      return Currency::Zero();
    }
    // Ties go to the even digit: 2,345 gives 2,34 while 2,355 gives 2,36.
    return v.RoundTo(2, Rounding::HalfEven);
  };
  const Currency percServico = valor(s.chk_servico, s.Edt_servico, false, "Acréscimo Serviço Restaurante %");
  const Currency qtdMax = valor(s.Chk_Qtd_Max, s.Edt_Qtd_Max, true, "Controla Quantidade Máxima");
  const Currency vlMaxProd = valor(s.CHK_MAXPROD, s.EDT_MAXPROD, true, "Controla Valor Máximo por Produto");
  const Currency vlMaxVenda = valor(s.Chk_MaxVenda, s.EDT_MAXVENDA, true, "Controla Valor Máximo por Venda");
  if (!SerieValida(pdv.EdtSerie_Cupom)) invalidos.push_back("Série NFCe: (\"" + pdv.EdtSerie_Cupom + "\")");
  if (!SerieValida(pdv.EdtSerie_NFe)) invalidos.push_back("Série NFe: (\"" + pdv.EdtSerie_NFe + "\")");

  // Tested only after all the conversions, so one message names every rejected field.
  if (!invalidos.empty()) {
    std::string lista;
    for (const auto& i : invalidos) lista += (lista.empty() ? "" : ", ") + i;
    const std::string msg =
        "Erro PDV 2803 - Configurações não gravadas. Valor inválido em: " + lista + ". Nada foi alterado.";
    fb.Mensagem(msg);
    fb.Log(msg + " - Procedure GravarConfiguracao");
    return false;
  }

  // Column names below are fixed texts; every value is a parameter.
  db::Query q(db);
  std::vector<std::string> sets;
  // The parameter takes the column's own name: NSU yields "NSU = :NSU". A column added to the list
  // therefore needs a ParamByName call with the same name below.
  auto col = [&](const char* coluna) { sets.push_back(std::string(coluna) + " = :" + coluna); };
  for (const char* c :
       {"INDEX_PESQPDV",    "TIPO_PESQUISA", "TIMEOUT_NFE", "SERIE_NFE",     "NSU",           "HAB_DESC_DEPOIS",
        "IMP_EXT_CASHBACK", "IMPTEF_ANTES",  "CPF_PINPAD",  "MSG_BAL",       "IMP_DIV",       "IMP_DIV_EST",
        "COBRA_SERVICO",    "PERC_SERVICO",  "COBRA_TELE",  "INSUMOS_CUPOM", "PEDE_VENDEDOR", "CONTROLA_EST",
        "BLOQUEIO_CLIENTE", "CONFIG_BAL",    "CTRL_QTD",    "QTD_MAX_PROD",  "CTRL_PROD",     "VL_MAX_PROD",
        "CTRL_VENDA",       "VL_MAX_VENDA"})
    col(c);
  // A selection outside the two choices, such as -1, leaves the stored column as it is. The same
  // flag must guard the assignment below, because the parameter exists only if the column was
  // added.
  const bool gravaModo = s.CB_modo_impressao == 0 || s.CB_modo_impressao == 1;
  if (gravaModo) col("MODO_IMPRESSAO");
  const bool gravaTamanho = s.Rdg_Tamanho_DigitosBalanca == 0 || s.Rdg_Tamanho_DigitosBalanca == 1;
  if (gravaTamanho) col("TAMANHO_CODBAL");
  if (s.Chk_ConBal) {
    col("BAL_PESO");
    col("BAL_PRECO");
  }

  // There is no WHERE clause: the statement counts on the table holding its one row.
  q.SQL.Add("UPDATE TBCONFIGURACOES SET");
  for (std::size_t i = 0; i < sets.size(); ++i) q.SQL.Add("  " + sets[i] + (i + 1 < sets.size() ? "," : ""));

  s.seTimeOut = AjustarTimeOut(s.seTimeOut);
  q.ParamByName("INDEX_PESQPDV").AsInteger(s.Rdg_padrao_filtro);
  // No selection (a negative index) is stored as 1.
  q.ParamByName("TIPO_PESQUISA").AsInteger(s.RG_Prior_Pesquisa < 0 ? 1 : s.RG_Prior_Pesquisa);
  q.ParamByName("TIMEOUT_NFE").AsInteger(s.seTimeOut);
  // Only the NF-e series has a column in this UPDATE; the receipt's series is just given its
  // default and checked here.
  q.ParamByName("SERIE_NFE").AsString(pdv.EdtSerie_NFe);
  q.ParamByName("NSU").AsString(SN(s.Chk_Solicita_NSU));
  q.ParamByName("HAB_DESC_DEPOIS").AsString(SN(s.Chk_Habilita_Desc_Grade));
  q.ParamByName("IMP_EXT_CASHBACK").AsString(SN(s.Chk_Imp_extrato));
  q.ParamByName("IMPTEF_ANTES").AsString(SN(s.Chk_ImpTEF_Antes));
  q.ParamByName("CPF_PINPAD").AsString(SN(s.Chk_CPF_Pinpad));
  q.ParamByName("MSG_BAL").AsString(SN(s.Chk_Exibe_msg));
  q.ParamByName("IMP_DIV").AsString(SN(s.Chk_Imprime_Via_Cliente));
  q.ParamByName("IMP_DIV_EST").AsString(SN(s.Chk_Imprime_Via_Estabelecimento));
  q.ParamByName("COBRA_SERVICO").AsString(SN(s.chk_servico));
  q.ParamByName("PERC_SERVICO").AsCurrency(percServico);
  q.ParamByName("COBRA_TELE").AsString(SN(s.Chk_Tele_Entrega));
  q.ParamByName("INSUMOS_CUPOM").AsString(SN(s.Chk_lanca_insumos_cupom));
  q.ParamByName("PEDE_VENDEDOR").AsString(SN(s.Chk_Solicita_Vendedor));
  q.ParamByName("CONTROLA_EST").AsString(SN(s.CHK_permite_estoque_negativo));
  q.ParamByName("BLOQUEIO_CLIENTE").AsString(SN(s.Chk_Bloqueio));
  q.ParamByName("CONFIG_BAL").AsInteger(s.Chk_ConBal ? 1 : 0);
  q.ParamByName("CTRL_QTD").AsInteger(s.Chk_Qtd_Max ? 1 : 0);
  q.ParamByName("QTD_MAX_PROD").AsCurrency(qtdMax);
  q.ParamByName("CTRL_PROD").AsInteger(s.CHK_MAXPROD ? 1 : 0);
  q.ParamByName("VL_MAX_PROD").AsCurrency(vlMaxProd);
  q.ParamByName("CTRL_VENDA").AsInteger(s.Chk_MaxVenda ? 1 : 0);
  q.ParamByName("VL_MAX_VENDA").AsCurrency(vlMaxVenda);
  if (gravaModo) q.ParamByName("MODO_IMPRESSAO").AsString(std::to_string(s.CB_modo_impressao));
  // The load picks index 0 only for 6, so any other stored length comes back as index 1 and is
  // written as 4.
  if (gravaTamanho) q.ParamByName("TAMANHO_CODBAL").AsInteger(s.Rdg_Tamanho_DigitosBalanca == 0 ? 6 : 4);
  if (s.Chk_ConBal) {
    q.ParamByName("BAL_PESO").AsInteger(s.Chk_peso ? 1 : 0);
    q.ParamByName("BAL_PRECO").AsInteger(s.Chk_preco ? 1 : 0);
  }

  try {
    // Inside the try, so a database error while closing is reported like a failed update. The
    // query is opened again only after a successful save.
    if (IBCONFIGURACOES) IBCONFIGURACOES->Close();
    std::uint64_t linhas = 0;
    db::RunInUnitOfWork(db, [&] {
      q.ExecSQL();
      linhas = q.RowsAffected();
      // Skipped when no row was updated, so the callback never runs for a save that is about to be
      // reported as failed.
      if (linhas > 0 && antesDeConfirmar) antesDeConfirmar();
    });
    // An UPDATE on an empty table raises no error, so the row count is the only sign that nothing
    // was stored.
    if (linhas == 0) {
      const std::string msg =
          "Erro PDV 2805 - A tabela TBCONFIGURACOES não tem registro; as configurações não foram gravadas.";
      fb.Mensagem(msg);
      fb.Log(msg + " - Procedure GravarConfiguracao");
      return false;
    }
  } catch (const db::DatabaseError& e) {
    const std::string msg =
        "Erro PDV 2804 - Falha ao gravar a tabela TBCONFIGURACOES; nenhuma configuração foi "
        "gravada. Falha: " +
        std::string(e.what());
    fb.Mensagem(msg);
    fb.Log(msg + " - Procedure GravarConfiguracao");
    return false;
  }

  // The row is already committed at this point, so a failed reopen is reported but the result
  // stays true.
  if (IBCONFIGURACOES) {
    try {
      IBCONFIGURACOES->SQL.Clear();
      IBCONFIGURACOES->SQL.Add("Select * from TBConfiguracoes");
      IBCONFIGURACOES->Open();
    } catch (const db::DatabaseError& e) {
      const std::string msg =
          "Erro PDV 28 -  Ocorreu erro ao Selecionar a tabela de Configurações " + std::string(e.what());
      fb.Mensagem(msg);
      fb.Log(msg);
    }
  }
  return true;
}

}  // namespace morvela::config
