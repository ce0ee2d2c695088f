/*
 * Describes the reference tables as rows of constants and turns one CSV line into the values for a
 * table's insert. LeRegistro picks the reader by the member's layout; the reader cuts the line,
 * takes the key's digits, and converts the other fields only when the row is to be stored.
 * Conversion helpers throw on bad text, and LeRegistro turns that into an error kept in the
 * Registro, so one bad line does not end the load. The column names put in the values must match
 * the parameters of the member's insert statement.
 */
#include "config/tabelas/MembrosCarga.h"

#include <charconv>
#include <stdexcept>

#include "config/tabelas/ExecucaoTabelas.h"
#include "platform/types/Currency.h"
#include "platform/types/TextEncoding.h"
#include "shell/util/funx/Funx.h"

namespace morvela::config::tabelas {

namespace {

using funx::SomenteNumeros;

// clang-format off
constexpr MembroCarga kMembros[] = {
    {TabelaCsv::ICMS, "Tabela ICMS", "TABELA_ICMS.csv", "TAB_ICMS.xls", "ICMS", "Carregando Tabela ICMS",
     Layout::Icms, 0, "CODIGO", 0, nullptr, 0, 0, false, "Registro Código : ", nullptr,
     "insert into ICMS (CODIGO, PERC_ICMS, PERC_BASE_ICMS, PERC_MVA, LIGACAO, CFOP, CFOP_OPOSTA, UF) values "
     "(:CODIGO, :PERC_ICMS, :PERC_BASE_ICMS, :PERC_MVA, :LIGACAO, :CFOP, :CFOP_OPOSTA, :UF)",
     "Ocorreu um erro ao fazer Delete tabela ICMS!", "Procedure btn_icms 10168",
     "Ocorreu um erro ao atualizar tabela ICMS!"},
    {TabelaCsv::IBPT, "Tabela IBPT", "TABELA_IBPT_RS.csv", "TAB_IBPT.xls", "IBPT", "Carregando Tabela IBPT",
     Layout::Ibpt, 0, "CODIGO", 0, nullptr, 0, 0, false, "Registro Código : ", nullptr,
     "insert into IBPT (CODIGO, NCM, PERC_NAC_FEDERAL, PERC_IMP_FEDERAL, PERC_ESTADUAL, PERC_MUNICIPAL, "
     "INI_VIGENCIA, FIM_VIGENCIA, CHAVE, VERSAO, FONTE, UF) values (next value for COD_IBPT, :NCM, "
     ":PERC_NAC_FEDERAL, :PERC_IMP_FEDERAL, :PERC_ESTADUAL, :PERC_MUNICIPAL, :INI_VIGENCIA, :FIM_VIGENCIA, "
     ":CHAVE, :VERSAO, :FONTE, :UF)",
     "Ocorreu um erro ao carregar tabela IBPT!", "Procedure btn_IBPT 10628",
     "Ocorreu um erro ao atualizar tabela IBPT!"},
    {TabelaCsv::CFOP, "Tabela CFOP", "TABELA_CFOP.csv", "TAB_CFOP.xls", "CFOP", "Carregando Tabela CFOP",
     Layout::ChaveDescricao, 4, "COD_OPER", 0, "NATUREZA", 100, 0, false, "Registro Código operação: ",
     "Natureza operação: ", "insert into CFOP (COD_OPER, NATUREZA) values (:COD_OPER, :NATUREZA)",
     "Ocorreu um erro ao fazer Delete tabela CFOP!", "Procedure btn_CFOP 10795",
     "Ocorreu um erro ao atualizar tabela CFOP!"},
    {TabelaCsv::CEST, "Tabela CEST", "TABELA_CEST.csv", "TAB_CEST.xls", "TAB_CEST", "Carregando Tabela CEST",
     Layout::Cest, 7, "CEST", 7, "DESCRICAO", 512, 0, false, "Registro Código CEST : ", nullptr,
     "insert into TAB_CEST (ID, CEST, NCM, DESCRICAO) values (:ID, :CEST, :NCM, :DESCRICAO)",
     "Ocorreu um erro ao fazer Delete tabela TAB_CEST!", "Procedure btn_CEST 10891",
     "Ocorreu um erro ao atualizar tabela CEST!"},
    {TabelaCsv::IPI, "Tabela IPI", "TABELA_IPI.csv", "TAB_IPI.xls", "IPI", "Carregando Tabela IPI",
     Layout::ChaveDescricao, 2, "CODIGO", 0, "DESCRICAO", 50, 0, false, "Registro Código : ", "Descrição: ",
     "insert into IPI (CODIGO, DESCRICAO) values (:CODIGO, :DESCRICAO)",
     "Ocorreu um erro ao fazer Delete tabela IPI!", "Procedure btn_IPI 10994",
     "Ocorreu um erro ao atualizar tabela IPI!"},
    {TabelaCsv::PIS_COFINS, "Tab. Pis/Cofins", "TABELA_PIS_COFINS.csv", "TAB_PIS_COFINS.xls", "PIS_COFINS",
     "Carregando Tabela PIS/COFINS", Layout::ChaveDescricao, 3, "CODIGO", 2, "DESCRICAO", 150, 0, false,
     "Registro Código : ", "Descrição: ", "insert into PIS_COFINS (CODIGO, DESCRICAO) values (:CODIGO, :DESCRICAO)",
     "Ocorreu um erro ao fazer Delete tabela PIS_COFINS!", "Procedure btn_PIS_COFINS 11091",
     "Ocorreu um erro ao atualizar tabela PIS COFINS!"},
    {TabelaCsv::ENQ_IPI, "Tab. Enq. IPI", "TABELA_ENQ_IPI.csv", "TAB_ENQ_IPI.xls", "ENQ_IPI",
     "Carregando Tabela Enquadramento de IPI", Layout::ChaveDescricao, 3, "CODIGO", 3, "DESCRICAO", 600, 0, false,
     "Registro Código : ", "Descrição: ", "insert into ENQ_IPI (CODIGO, DESCRICAO) values (:CODIGO, :DESCRICAO)",
     "Ocorreu um erro ao fazer delete tabela ENQ_IPI!", "Procedure btn_ENQ_IPI 11430",
     "Ocorreu um erro ao atualizar tabela ENQ_IPI!"},
    {TabelaCsv::NCM, "Tabela NCM", "TABELA_NCM.csv", "TAB_NCM.xls", "NCM", "Carregando Tabela NCM",
     Layout::ChaveDescricao, 10, "CODIGO", 8, "DESCRICAO", 500, 8, true, "Registro Cód. NCM: ", "Descrição: ",
     "insert into NCM (CODIGO, DESCRICAO) values (:CODIGO, :DESCRICAO)",
     "Ocorreu um erro ao fazer Delete tabela NCM!", "Procedure btn_NCM 12822",
     "Ocorreu um erro ao atualizar tabela NCM!"},
};
// clang-format on

// The first `largura` characters (a text longer than its column is cut to the column's width).
std::string Corta(std::string_view texto, int largura) {
  return std::string(text::Utf8Left(texto, static_cast<std::size_t>(largura)));
}

// The line after its first ';', or the whole line when it has none.
std::string_view AposPrimeiroPontoVirgula(std::string_view linha) {
  const auto p = linha.find(';');
  return p == std::string_view::npos ? linha : linha.substr(p + 1);
}

// Parses into 32 bits although it returns 64, so digits above 2147483647 throw instead of reaching
// the column. Leading zeros are lost ("0102" gives 102), and an empty text throws.
std::int64_t Inteiro(const std::string& digitos) {
  std::int32_t v = 0;
  const auto [fim, ec] = std::from_chars(digitos.data(), digitos.data() + digitos.size(), v);
  if (ec != std::errc() || fim != digitos.data() + digitos.size())
    throw std::runtime_error("'" + digitos + "' não é um valor inteiro válido");
  return v;
}

// A number as the workstation writes it: the decimal comma (Brazilian settings), no thousands
// separators, optional sign.
Currency Numero(const std::string& campo) {
  const std::string t = Apara(campo);
  // A point is refused before the parse, so "1.234,56" is an error while "1234,56" is accepted. An
  // empty field is an error too, not zero.
  bool ok = !t.empty() && t.find('.') == std::string::npos;
  Currency v;
  if (ok) ok = Currency::TryParseBR(t, v);
  if (!ok) throw std::runtime_error("'" + campo + "' não é um número válido");
  return v;
}

// A date in the short date format of the workstation (dd/mm/yyyy).
db::Date Data(const std::string& campo) {
  const std::string t = Apara(campo);
  int d = 0, m = 0, a = 0;
  const char* p = t.data();
  const char* fim = t.data() + t.size();
  // Reads one number at p and moves p past it and its separator, so the calls must run in day,
  // month, year order. A separator of 0 means none is expected.
  auto parte = [&](int& v, char separador) {
    const auto [q, ec] = std::from_chars(p, fim, v);
    if (ec != std::errc() || q == p) return false;
    p = q;
    if (separador) {
      if (p == fim || *p != separador) return false;
      ++p;
    }
    return true;
  };
  // The && chain stops at the first part that fails, leaving the later ones at 0. Text after the
  // year is refused by p == fim, and a two-digit year such as 01/02/24 by the lower limit of 1000.
  const bool ok = parte(d, '/') && parte(m, '/') && parte(a, 0) && p == fim && a >= 1000;
  const db::Date data{std::chrono::year(a), std::chrono::month(static_cast<unsigned>(m)),
                      std::chrono::day(static_cast<unsigned>(d))};
  // ok() checks the calendar as well: 31/02/2024 has the right form but is refused here.
  if (!ok || !data.ok()) throw std::runtime_error("'" + campo + "' não é uma data válida");
  return data;
}

void LeIcms(const MembroCarga& m, std::string_view linha, Registro& r) {
  const Campos c = DivideCampos(linha, 7);
  r.chave = SomenteNumeros(c.campos[0]);
  // Set before any conversion, so that a line which fails further on can still be named in the
  // log.
  r.logTexto = std::string(m.rotuloChave) + r.chave;
  r.grava = !r.chave.empty();
  // Leaves before the numbers are converted: a heading line has no digits in its first field, and
  // its column titles would otherwise be reported as bad numbers.
  if (!r.grava) return;
  r.valores = {{"CODIGO", Inteiro(r.chave)},
               {"PERC_ICMS", Numero(c.campos[1])},
               {"PERC_BASE_ICMS", Numero(c.campos[2])},
               {"PERC_MVA", Numero(c.campos[3])},
               {"LIGACAO", Corta(c.campos[4], 2)},
               {"CFOP", SomenteNumeros(Corta(c.campos[5], 4))},
               {"CFOP_OPOSTA", SomenteNumeros(Corta(c.campos[6], 4))},
               {"UF", Corta(c.resto, 2)}};
}

// Reads nine fields, so the version too needs a ';' after it, and whatever follows is ignored. The
// fields are changed in place before conversion because Numero refuses a point: "13.45" becomes
// "13,45".
void LeIbpt(const MembroCarga& m, std::string_view linha, Registro& r) {
  Campos c = DivideCampos(linha, 9);
  r.chave = SomenteNumeros(c.campos[0]);
  r.logTexto = std::string(m.rotuloChave) + r.chave;
  r.grava = !r.chave.empty();
  if (!r.grava) return;
  // The file may use the decimal point where the workstation writes a comma.
  for (int i = 1; i <= 4; ++i)
    for (char& ch : c.campos[i])
      if (ch == '.') ch = ',';
  // CODIGO is missing here on purpose: the statement takes it from a sequence, so the key's digits
  // go to NCM, cut to eight. FONTE and UF are fixed and do not come from the line.
  r.valores = {{"NCM", r.chave.substr(0, 8)},
               {"PERC_NAC_FEDERAL", Numero(c.campos[1])},
               {"PERC_IMP_FEDERAL", Numero(c.campos[2])},
               {"PERC_ESTADUAL", Numero(c.campos[3])},
               {"PERC_MUNICIPAL", Numero(c.campos[4])},
               {"INI_VIGENCIA", Data(c.campos[5])},
               {"FIM_VIGENCIA", Data(c.campos[6])},
               {"CHAVE", Corta(c.campos[7], 8)},
               {"VERSAO", Corta(c.campos[8], 8)},
               {"FONTE", std::string("IBPT")},
               {"UF", std::string("RS")}};
}

// Cuts by position as well as by ';'. From "0100100;38151210;Texto" the first 7 characters give
// the CEST, the 8 after the first ';' give the NCM, and the text after the second ';' gives the
// description.
void LeCest(const MembroCarga& m, std::string_view linha, Registro& r, int idCest) {
  const std::string cest = SomenteNumeros(Corta(linha, 7));
  const std::string_view aposCest = AposPrimeiroPontoVirgula(linha);
  const std::string ncm = SomenteNumeros(Corta(aposCest, 8));
  const std::string descricao = Corta(AposPrimeiroPontoVirgula(aposCest), m.corte);
  r.chave = cest;
  r.logTexto = std::string(m.rotuloChave) + cest + "Registro Código NCM : " + ncm + "Descrição: " + descricao + " / ";
  r.grava = !cest.empty() && !ncm.empty();
  if (!r.grava) {
    // An empty key is the sign for passing a line over in silence, so a line with a CEST but no
    // NCM digits is made to look like one without a key.
    if (ncm.empty()) r.chave.clear();
    return;
  }
  // The CEST and NCM stay text, which keeps their leading zeros. The ID is the caller's running
  // number, used as given.
  r.valores = {{"ID", std::int64_t{idCest}}, {"CEST", cest}, {"NCM", ncm}, {"DESCRICAO", descricao}};
}

void LeChaveDescricao(const MembroCarga& m, std::string_view linha, Registro& r) {
  // The width counts characters of the line, punctuation included. For NCM it is 10, so
  // "0101.21.00;Texto" gives "0101.21.00" and then the eight digits 01012100.
  r.chave = SomenteNumeros(Corta(linha, m.larguraChave));
  const std::string descricao = Corta(AposPrimeiroPontoVirgula(linha), m.corte);
  r.logTexto = std::string(m.rotuloChave) + r.chave;
  if (m.rotuloTexto) r.logTexto += std::string(m.rotuloTexto) + descricao + " / ";
  // A key of the wrong length is not an error: with digitosExatos at 8, a four-digit key gives
  // grava false with the key kept and erro empty. That differs from a line without a key, whose
  // chave is empty.
  r.grava = !r.chave.empty() && (m.digitosExatos == 0 || static_cast<int>(r.chave.size()) == m.digitosExatos);
  if (!r.grava) return;
  // An integer column stores "01" as 1, while a text column keeps "01". Both branches are wrapped
  // in Value because a number and a string have no common type for the conditional.
  db::Param::Value chave = m.larguraColunaChave == 0 ? db::Param::Value(Inteiro(r.chave))
                                                     : db::Param::Value(Corta(r.chave, m.larguraColunaChave));
  r.valores = {{m.colunaChave, std::move(chave)}, {m.colunaTexto, descricao}};
}

}  // namespace

// The span and the reference from Membro point into a constant array that lives as long as the
// program, so callers may keep them.
std::span<const MembroCarga> MembrosCarga() { return kMembros; }

const MembroCarga& Membro(TabelaCsv tabela) {
  for (const MembroCarga& m : kMembros)
    if (m.tabela == tabela) return m;
  throw std::logic_error("tabela de referência desconhecida");
}

// Returns exactly `quantos` fields, so the readers index them without a check. When no ';' is
// left, the remaining fields are empty and the unread text stays in resto: "10;18;7" cut into 3
// gives "10", "18", "" and resto "7".
Campos DivideCampos(std::string_view linha, int quantos) {
  Campos c;
  c.campos.reserve(static_cast<std::size_t>(quantos));
  std::string_view resto = linha;
  for (int i = 0; i < quantos; ++i) {
    const auto p = resto.find(';');
    if (p == std::string_view::npos) {
      c.campos.emplace_back();
      continue;
    }
    c.campos.emplace_back(resto.substr(0, p));
    resto.remove_prefix(p + 1);
  }
  c.resto = std::string(resto);
  return c;
}

// Does not pass on a std::exception from a reader; its text goes into erro.
Registro LeRegistro(const MembroCarga& m, std::string_view linha, int idCest) {
  Registro r;
  try {
    switch (m.layout) {
      case Layout::Icms: LeIcms(m, linha, r); break;
      case Layout::Ibpt: LeIbpt(m, linha, r); break;
      case Layout::Cest: LeCest(m, linha, r, idCest); break;
      case Layout::ChaveDescricao: LeChaveDescricao(m, linha, r); break;
    }
  } catch (const std::exception& e) {
    // The key, the log text and grava keep what the reader had set, and grava is already true when
    // a value fails to convert. A caller must therefore look at erro before it stores the row.
    r.valores.clear();
    r.erro = e.what();
  }
  return r;
}

}  // namespace morvela::config::tabelas
