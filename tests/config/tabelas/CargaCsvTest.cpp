// Each of the eight loaders on a small file: the header passed over, short lines, a number that does not
// convert, over-long texts cut, files with and without a byte-order mark, and a missing file. The load
// replaces the old rows whole; bad lines are logged one by one and summed up in the one box at the end, and the
// others stored.
#include <gtest/gtest.h>

#include <filesystem>

#include "../TempFolder.h"
#include "TabelasTeste.h"
#include "config/tabelas/CargaCsv.h"
#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

namespace morvela::config::tabelas::test {
namespace {

// Each case writes a file into a temporary folder, runs the load on a terminal database of its own
// and compares what is left: the rows read back as text, the progress events, the message box and
// the log. The old spreadsheet is planted beside the file, so its removal can be seen as well.
// Separate tests then check what a repeated key says to the user, that a second load numbers its
// rows from 1 again, and how a line is split at its semicolons.
struct CasoCarga {
  const char* nome;
  TabelaCsv tabela;
  const char* antiga;   // an old row inserted first (SQL), or null
  std::string arquivo;  // the file's bytes; "<ausente>": no file
  const char* select;   // the table read back afterwards
  std::vector<std::string> esperado;
  int recusadas;     // lines that failed (logged, and listed in the box)
  int posicaoFinal;  // the bar at the end of the loop
};

// GoogleTest finds this by argument lookup and prints the case's name on a failure; without it the
// parameter would be dumped as raw bytes.
void PrintTo(const CasoCarga& c, std::ostream* os) { *os << c.nome; }

// Builds texts longer than their column, so the expected row can show where the cut falls: 300
// letters go in for a CFOP text and 100 come back.
std::string Repete(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Writes the FF FE mark and then two bytes for each code unit; 'ç' (U+00E7) becomes E7 00.
std::string Utf16Le(const std::u16string& s) {
  std::string out = "\xFF\xFE";
  for (char16_t c : s) {
    // The low byte goes first, to match the little-endian mark above.
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

// The final bar position equals the rows stored in each case except NCM: the ICMS file has four
// data lines, two are refused and the bar ends at 2. NCM counts every line, so its header and four
// codes give 5 although only two rows are stored. A line skipped for an empty or unusable key,
// such as the CEST line with no NCM or the IPI code AB, is neither stored nor counted as refused.
std::vector<CasoCarga> CasosCarga() {
  // Some expected values depend on the order of cutting and cleaning. In the ICMS case "5.405x" is
  // cut to four characters, "5.40", before the dot goes, which leaves 540; the CEST code
  // "2203.00.00" is likewise cut to eight and ends as 220300. The NCM load takes the digits first,
  // so "0101.29.00" still yields all eight. In the second IBPT line V1 has no semicolon after it,
  // so the version is stored empty.
  return {
      {"IcmsSemBomCabecalhoNumeroRuimLinhaCurta",
       TabelaCsv::ICMS,
       "insert into ICMS (CODIGO, PERC_ICMS) values (99, 1)",
       "CODIGO;ICMS;BASE;MVA;LIGACAO;CFOP;CFOP_OPOSTA;UF\r\n"
       "1;17,00;100,00;0;SP;5102;1102;RS\r\n"
       "2;dezessete;100;0;SP;5102;1102;RS\r\n"
       "3;12,5;90;30,25;XYZ;5.405x;64056;SCX\r\n"
       "4;18;\r\n",
       "select CODIGO, PERC_ICMS, PERC_BASE_ICMS, PERC_MVA, LIGACAO, CFOP, CFOP_OPOSTA, UF from ICMS order by CODIGO",
       {"1|17.00|100.00|0.00|SP|5102|1102|RS", "3|12.50|90.00|30.25|XY|540|6405|SC"},
       2,
       2},
      {"IbptComBomPontoDecimalOitoPontoVirgulas",
       TabelaCsv::IBPT,
       nullptr,
       "\xEF\xBB\xBF"
       "codigo;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;chave;versao;\n"
       "0101.21.00;4.20;6,10;17.00;0;01/01/2026;31/12/2026;ABCDEFGHIJK;26.1.A;\n"
       "02013000;1.5;2.5;3;0;1/7/2026;30/6/2027;K;V1\n"
       "02013001;1.5;2.5;3;0;31/02/2026;30/6/2027;K;V1;\n",
       "select CODIGO, NCM, PERC_NAC_FEDERAL, PERC_IMP_FEDERAL, PERC_ESTADUAL, PERC_MUNICIPAL, INI_VIGENCIA, "
       "FIM_VIGENCIA, CHAVE, VERSAO, FONTE, UF from IBPT order by CODIGO",
       {"1|01012100|4.20|6.10|17.00|0.00|01/01/2026|31/12/2026|ABCDEFGH|26.1.A|IBPT|RS",
        "2|02013000|1.50|2.50|3.00|0.00|01/07/2026|30/06/2027|K||IBPT|RS"},
       1,
       2},
      {"CfopCp1252SemPontoVirgulaTextoLongo",
       TabelaCsv::CFOP,
       "insert into CFOP (COD_OPER, NATUREZA) values (1, 'x')",
       "COD;NATUREZA\r\n5102;Venda de mercadoria\r\n5101;Venda de produ\xE7\xE3o do estabelecimento\r\n"
       "5405 Venda ST\r\n6102;" +
           Repete('a', 300) + "\r\n",
       "select COD_OPER, NATUREZA from CFOP order by COD_OPER",
       {"5101|Venda de produção do estabelecimento", "5102|Venda de mercadoria", "5405|5405 Venda ST",
        "6102|" + Repete('a', 100)},
       0,
       4},
      {"CfopUtf8SemBomLidoComoUtf8",
       TabelaCsv::CFOP,
       nullptr,
       "COD;NATUREZA\n5101;Venda de produ\xC3\xA7\xC3\xA3o\n5202;DEVOLU\xC3\x87\xC3\x83O DE COMPRA\n",
       "select COD_OPER, NATUREZA from CFOP order by COD_OPER",
       {"5101|Venda de produção", "5202|DEVOLUÇÃO DE COMPRA"},
       0,
       2},
      {"CestNcmVazioPassaSemAviso",
       TabelaCsv::CEST,
       nullptr,
       "CEST;NCM;DESCRICAO\n0100100;22021000;\xC1gua mineral\n0100200;;Cerveja\n0300100;2203.00.00;" +
           Repete('c', 600) + "\n",
       "select ID, CEST, NCM, char_length(DESCRICAO) from TAB_CEST order by ID",
       {"1|0100100|22021000|12", "2|0300100|220300|512"},
       0,
       2},
      {"IpiChaveSemDigitos",
       TabelaCsv::IPI,
       nullptr,
       "CODIGO;DESCRICAO\n01;Produto tributado\nAB;sem codigo\n5;" + Repete('i', 80) + "\n",
       "select CODIGO, DESCRICAO from IPI order by CODIGO",
       {"1|Produto tributado", "5|" + Repete('i', 50)},
       0,
       2},
      {"PisCofinsUtf16",
       TabelaCsv::PIS_COFINS,
       nullptr,
       Utf16Le(u"CODIGO;DESCRICAO\r\n01;Operação Tributável\r\n49;Outras Operações de Saída\r\n"),
       "select CODIGO, DESCRICAO from PIS_COFINS order by CODIGO",
       {"01|Operação Tributável", "49|Outras Operações de Saída"},
       0,
       2},
      {"EnqIpiChaveRepetidaRecusada",
       TabelaCsv::ENQ_IPI,
       nullptr,
       "001;Imunidade livros\n999;Tributa\xE7\xE3o normal\n001;de novo\n",
       "select CODIGO, DESCRICAO from ENQ_IPI order by CODIGO",
       {"001|Imunidade livros", "999|Tributação normal"},
       1,
       2},
      {"NcmSoOitoDigitosContaTodas",
       TabelaCsv::NCM,
       "insert into NCM (CODIGO, DESCRICAO) values ('99999999', 'x')",
       "NCM;DESCRICAO\n01012100;Cavalos reprodutores\n0101.29.00;Outros cavalos\n0101210;sete\n010121001;nove\n",
       "select CODIGO, DESCRICAO from NCM order by CODIGO",
       {"01012100|Cavalos reprodutores", "01012900|Outros cavalos"},
       0,
       5},
      {"ArquivoAusenteDeixaATabela",
       TabelaCsv::ICMS,
       "insert into ICMS (CODIGO, PERC_ICMS) values (99, 1)",
       "<ausente>",
       "select CODIGO from ICMS",
       {"99"},
       0,
       0},
  };
}

class CargaDeTabela : public ::testing::TestWithParam<CasoCarga> {};

TEST_P(CargaDeTabela, SubstituiATabelaPeloArquivo) {
  const CasoCarga& c = GetParam();
  // The folder and the database are new for each case, so no row or file of one case can reach the
  // next.
  config::test::TempFolder pasta;
  auto banco = dbtest::TestDatabase::Terminal();
  const MembroCarga& m = Membro(c.tabela);
  // The old row is committed before the load, so a rollback inside the load could not be what
  // removes it; the missing-file case needs it to be still there.
  if (c.antiga) {
    db::Query q(banco->Db());
    q.SQL.Add(c.antiga);
    q.ExecSQL();
    banco->Db().CommitRetaining();
  }
  // Written in every case, the one without a data file included, because the load is expected to
  // delete it either way.
  pasta.Write(m.planilhaAntiga, "planilha");
  if (c.arquivo != "<ausente>") pasta.Write(m.arquivo, c.arquivo);

  ProgressoGravado progresso;
  ConfigFeedbackRecorder retorno;
  const ResultadoCarga r = CarregaTabela(banco->Db(), m, pasta.Path(), progresso, retorno);

  // Checked ahead of the early return below, so it holds for a missing file too.
  EXPECT_FALSE(std::filesystem::exists(pasta.Path() / m.planilhaAntiga));
  EXPECT_EQ(Linhas(banco->Db(), c.select), c.esperado);
  EXPECT_EQ(r.comErro, c.recusadas);
  EXPECT_EQ(progresso.posicao, c.posicaoFinal);
  // The progress window is shown once and hidden once, even when there is nothing to load.
  EXPECT_EQ(progresso.eventos, (std::vector<std::string>{"mostra", "esconde"}));
  ASSERT_FALSE(retorno.mensagens.empty());
  // With no file the old row stays, the box holds only the "not found" text, and the checks on
  // titles and failed lines further down do not apply.
  if (c.arquivo == "<ausente>") {
    EXPECT_FALSE(r.substituida);
    EXPECT_EQ(retorno.mensagens, (std::vector<std::string>{std::string(m.arquivo) +
                                                           " não encontrada - O Sistema não pôde atualizar o banco "
                                                           "de dados"}));
    return;
  }
  EXPECT_TRUE(r.substituida);
  EXPECT_EQ(progresso.titulos, (std::vector<std::string>{m.titulo}));
  // One box, whatever failed: the end of the load, then the failed lines.
  ASSERT_EQ(retorno.mensagens.size(), 1u);
  const std::string& caixa = retorno.mensagens[0];
  // The sentence has a singular and a plural form. Searching backwards from position 0 makes rfind
  // a prefix test: it gives 0 only if the box starts with this text.
  if (c.recusadas == 0)
    EXPECT_EQ(caixa, "Atualização Encerrada");
  else
    EXPECT_EQ(caixa.rfind("Atualização Encerrada\n" + std::to_string(c.recusadas) +
                              (c.recusadas == 1 ? " linha com erro:" : " linhas com erro:"),
                          0),
              0u)
        << caixa;
  // Counts the failed lines listed in the box by the message each one carries; moving on by one
  // character after a hit keeps the search from finding the same place again.
  std::size_t erros = 0;
  for (std::size_t p = caixa.find(m.mensagemLinha); p != std::string::npos; p = caixa.find(m.mensagemLinha, p + 1))
    ++erros;
  EXPECT_EQ(erros, static_cast<std::size_t>(c.recusadas)) << caixa;
  // A fatal check, because the loop below indexes the log by the expected count.
  ASSERT_EQ(retorno.logs.size(), static_cast<std::size_t>(c.recusadas));
  for (int i = 0; i < c.recusadas; ++i) EXPECT_EQ(retorno.logs[i].rfind(m.rotuloChave, 0), 0u) << retorno.logs[i];
  // Counted lines: the header too.
  EXPECT_GE(progresso.maximo, c.posicaoFinal);
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Arquivos, CargaDeTabela, ::testing::ValuesIn(CasosCarga()),
                         [](const auto& info) { return std::string(info.param.nome); });

// A key the file repeats is told in the system's words, the line named; the engine's text is in the log only.
TEST(CargaDeTabela, ChaveRepetidaDitaSemOTextoDoBanco) {
  config::test::TempFolder pasta;
  auto banco = dbtest::TestDatabase::Terminal();
  const MembroCarga& m = Membro(TabelaCsv::ENQ_IPI);
  pasta.Write(m.arquivo, "001;Imunidade livros\n999;Tributacao normal\n001;de novo\n");
  ProgressoGravado progresso;
  ConfigFeedbackRecorder retorno;
  CarregaTabela(banco->Db(), m, pasta.Path(), progresso, retorno);
  ASSERT_EQ(retorno.mensagens.size(), 1u);
  EXPECT_EQ(retorno.mensagens[0],
            "Atualização Encerrada\n1 linha com erro:\nLinha 3: Ocorreu um erro ao atualizar tabela ENQ_IPI! Erro PDV "
            "22707 - código 001 repetido no arquivo: a linha foi ignorada (vale a primeira).");
  ASSERT_EQ(retorno.logs.size(), 1u);
  // The engine's own wording is looked for in the log, while the exact comparison above proves
  // that it is absent from the box.
  EXPECT_NE(retorno.logs[0].find("violation"), std::string::npos) << retorno.logs[0];
  EXPECT_EQ(Linhas(banco->Db(), "select CODIGO, DESCRICAO from ENQ_IPI order by CODIGO"),
            (std::vector<std::string>{"001|Imunidade livros", "999|Tributacao normal"}));
}

// Loading the same file twice must give codes 1 and 2 both times; a generator that simply ran on
// would number the second load 3 and 4.
TEST(CargaDeTabelaIbpt, RecomecaOGeradorACadaCarga) {
  config::test::TempFolder pasta;
  auto banco = dbtest::TestDatabase::Terminal();
  const MembroCarga& m = Membro(TabelaCsv::IBPT);
  pasta.Write(m.arquivo, "01012100;1;2;3;4;01/01/2026;31/12/2026;K;V;\n02013000;1;2;3;4;01/01/2026;31/12/2026;K;V;\n");
  ProgressoGravado progresso;
  ConfigFeedbackRecorder retorno;
  CarregaTabela(banco->Db(), m, pasta.Path(), progresso, retorno);
  CarregaTabela(banco->Db(), m, pasta.Path(), progresso, retorno);
  EXPECT_EQ(Linhas(banco->Db(), "select CODIGO, NCM from IBPT order by CODIGO"),
            (std::vector<std::string>{"1|01012100", "2|02013000"}));
  // After the loads the table's numbering trigger must stand as inactive, which the system table
  // shows as 1.
  EXPECT_EQ(Linhas(banco->Db(),
                   "select RDB$TRIGGER_INACTIVE from RDB$TRIGGERS where RDB$TRIGGER_NAME = "
                   "'AUTO_NUMERA_IBPT'"),
            (std::vector<std::string>{"1"}));
}

// A field counts only once a semicolon closes it. "a;b;c" therefore gives a and b, two empty
// fields to make up the four asked for, and leaves the unclosed "c" in the rest.
TEST(DivisaoDeCampos, CampoSemPontoVirgulaDepoisEVazio) {
  const Campos c = DivideCampos("a;b;c", 4);
  EXPECT_EQ(c.campos, (std::vector<std::string>{"a", "b", "", ""}));
  EXPECT_EQ(c.resto, "c");
}

}  // namespace
}  // namespace morvela::config::tabelas::test
