// The company form's model on a real terminal database with its own Config.ini and PDV.ini: the company row,
// the emitter chosen for the terminal, the module switches and the INI keys a save writes; the checks that
// stop a save before anything is written, files that cannot be written among them.
#include <gtest/gtest.h>

#include "BancoDemoEmpresa.h"
#include "config/empresa/ModeloCadastroEmpresa.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "tests/config/TempFolder.h"

namespace morvela::config::empresa::teste {
namespace {

// Each test gets its own database, folder, INI files and feedback recorder. Modelo() builds over
// these same stores, so a second model in one test shows what the first one saved rather than what
// it still held in memory.
class EmpresaNoBanco : public ::testing::Test {
 protected:
  void SetUp() override {
    banco = BancoDemoEmpresa();
    // USA_VOXA and USA_CARDAPIO are left out on purpose of the starting file: a test that later
    // finds them knows the save wrote them. The PDV key is there to show that a save leaves
    // unrelated keys alone.
    pasta.Write("Config.ini", "[BANCOS]\r\nPDV=/dados/pdv.fdb\r\nVOXA=/dados/voxa.fdb\r\nServidor_VOXA=retaguarda\r\n");
    // [Emitente] has no Bairro and no CodCidade. GravarSemCliqueNaGradeMantemOEmitenteDoPdvIni
    // depends on that gap, so adding either key here would empty its last checks of meaning.
    pasta.Write("PDV.ini",
                "[Geral]\r\nCodCtaVoxaAV=11\r\nCodCtaVoxaAP=12\r\n[Emitente]\r\nCODIGO=1\r\nCNPJ=11222333000181\r\n"
                "IE=0960000017\r\nRazaoSocial=MERCADO MORVELA DEMONSTRACAO LTDA\r\nFantasia=MERCADO MORVELA\r\n"
                "Cidade=PORTO ALEGRE\r\n");
    arquivos.configIni = pasta.Path() / "Config.ini";
    arquivos.pdvIni = pasta.Path() / "PDV.ini";
  }
  // The paths are read from arquivos at the moment of the call, so a test that redirects a file
  // must do it first, as the one with the "fiscal" folder does. The tests call Abre() on the
  // result before anything else.
  ModeloCadastroEmpresa Modelo() { return ModeloCadastroEmpresa(banco->Db(), fb, arquivos); }

  // Reads one value of the first row as text. No row gives "<nenhuma>" and a SQL null gives
  // "<null>", so neither can pass for an empty string. The default condition suits the single
  // switches row; in a table with several rows it returns whichever comes first, so name the row
  // there. The pieces are joined into the SQL as they stand.
  std::string Coluna(const std::string& tabela, const std::string& coluna, const std::string& onde = "1 = 1") {
    db::Query q(banco->Db());
    q.SQL.Add("select " + coluna + " as V from " + tabela + " where " + onde);
    q.Open();
    if (q.Eof()) return "<nenhuma>";
    return q.FieldByName("V").IsNull() ? "<null>" : q.FieldByName("V").AsString();
  }
  // Opens the file again on each call, so it sees what is on disk and not what a model holds.
  // "<ausente>" marks a key that is not there.
  std::string Ini(const std::filesystem::path& arquivo, const char* secao, const char* chave) {
    return ini::TIniFile(arquivo).ReadString(secao, chave, "<ausente>");
  }
  // count(*) returns a row even for an empty table, so the conversion to a number does not meet
  // the "<nenhuma>" marker.
  int Empresas() { return std::stoi(Coluna("TEMPRESA", "count(*)")); }

  // A second company typed through "Novo".
  int NovaEmpresa(ModeloCadastroEmpresa& m, const std::string& nome, const std::string& cnpj) {
    // Novo() has to come before the assignments: until then Ficha() is the current company, and
    // the values would land on it.
    m.Novo();
    m.Ficha().EMPRESA = nome;
    m.Ficha().FANTASIA = "FILIAL";
    m.Ficha().CGC = cnpj;
    m.Ficha().CIDADE = "CANOAS";
    m.Ficha().NUMERO = 77;
    // The item counts from zero and the CRT column from one: item 2 here is read back as "3", and
    // the demo company opens on item 0.
    m.DefineItemCRT(2);
    const RespostaEmpresa r = m.Grava();
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and do not
    // compile in a function that returns int.
    EXPECT_TRUE(r.aceito) << r.mensagem;
    // The code exists only once the save has assigned it. The model stays on the saved row, which
    // the deletion test relies on when it calls Exclui() straight after this helper.
    return *m.Ficha().CODIGO;
  }

  config::test::TempFolder pasta;
  std::unique_ptr<dbtest::TestDatabase> banco;
  ConfigFeedbackRecorder fb;
  ArquivosDoTerminal arquivos;
};

// Opening must gather all three sources: paths and accounts from the INI files, the emitter from
// PDV.ini and the switches from the database. An opening with nothing wrong leaves no message
// behind.
TEST_F(EmpresaNoBanco, AbreComOsArquivosOEmitenteEOsModulos) {
  auto m = Modelo();
  m.Abre();
  EXPECT_EQ(m.Arquivos().Banco_VOXA, "/dados/voxa.fdb");
  EXPECT_EQ(m.Arquivos().Servidor_VOXA, "retaguarda");
  EXPECT_EQ(m.Arquivos().CodCtaVoxaAV, "11");
  EXPECT_EQ(m.Emitente().CODIGO, "1");
  EXPECT_EQ(m.Emitente().CNPJ, "11222333000181");
  // Stops the test when no row is current, since the index is used on the next line.
  ASSERT_GE(m.Atual(), 0);
  EXPECT_TRUE(m.EhEmitente(m.Atual()));
  EXPECT_EQ(m.Ficha().EMPRESA, "MERCADO MORVELA DEMONSTRACAO LTDA");
  EXPECT_EQ(m.ItemCRT(), 0);
  // Compared with the stored column and not with a fixed value, so a change in the demo data does
  // not break the test.
  EXPECT_EQ(m.Modulos().USA_ORCAMENTOS, Coluna("TBCONFIGURACOES", "USA_ORCAMENTOS") == "S");
  EXPECT_TRUE(fb.mensagens.empty());
}

TEST_F(EmpresaNoBanco, NovaEmpresaTomaOCodigoDoGeradorEGravaPerfilECrt) {
  auto m = Modelo();
  m.Abre();
  const int antes = Empresas();
  const int codigo = NovaEmpresa(m, "FILIAL CANOAS LTDA", "11.444.777/0001-61");
  EXPECT_EQ(Empresas(), antes + 1);
  const std::string onde = "CODIGO = " + std::to_string(codigo);
  EXPECT_EQ(Coluna("TEMPRESA", "EMPRESA", onde), "FILIAL CANOAS LTDA");
  // The CNPJ was typed as 11.444.777/0001-61; only its 14 digits are stored.
  EXPECT_EQ(Coluna("TEMPRESA", "CGC", onde), "11444777000161");
  EXPECT_EQ(Coluna("TEMPRESA", "CRT", onde), "3");
  // The test never fills in PERFIL, so this value comes from the model.
  EXPECT_EQ(Coluna("TEMPRESA", "PERFIL", onde), "B");
  EXPECT_EQ(Coluna("TEMPRESA", "NUMERO", onde), "77");
  // A field left blank is stored as null, not as an empty string.
  EXPECT_EQ(Coluna("TEMPRESA", "FAX", onde), "<null>");
  EXPECT_EQ(m.Estado(), EstadoRegistro::Navegando);
  // The terminal still issues for company 1: PDV.ini keeps its emitter.
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "CODIGO"), "1");
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "RazaoSocial"), "MERCADO MORVELA DEMONSTRACAO LTDA");
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "Cidade"), "PORTO ALEGRE");
}

// The number is the valid 11444777000161 with its last check digit changed from 1 to 2. Its length
// and characters are right, so only the check digit calculation can refuse it.
TEST_F(EmpresaNoBanco, CnpjInvalidoNaoGravaNada) {
  auto m = Modelo();
  m.Abre();
  const int antes = Empresas();
  const std::string configAntes = pasta.Read("Config.ini");
  m.Novo();
  m.Ficha().EMPRESA = "ERRADA";
  m.Ficha().CGC = "11444777000162";
  const RespostaEmpresa r = m.Grava();
  EXPECT_FALSE(r.aceito);
  EXPECT_EQ(r.campo, CampoEmpresa::CGC);
  EXPECT_NE(r.mensagem.find("Erro PDV 22602"), std::string::npos) << r.mensagem;
  EXPECT_EQ(Empresas(), antes);
  EXPECT_EQ(pasta.Read("Config.ini"), configAntes);
  // The refused record is still being added, so the operator can correct the number and save again
  // without retyping the rest.
  EXPECT_EQ(m.Estado(), EstadoRegistro::Inserindo);
}

// One choice on the form is kept in two columns, so each case names both. "<null>" is the marker
// from Coluna: without TEF the type must be a real null, not zero or an empty string.
struct CasoTEF {
  TipoTEF tef;
  const char* usaTef;
  const char* tipoTef;
};

class TefDaLoja : public EmpresaNoBanco, public ::testing::WithParamInterface<CasoTEF> {};

TEST_P(TefDaLoja, GravaOsDoisCamposEVoltaAoMesmoItem) {
  auto m = Modelo();
  m.Abre();
  // The tests enter editing before they change the record or the switches; the result is asserted
  // because the rest means nothing if editing did not start.
  ASSERT_TRUE(m.Editar());
  m.Modulos().TEF = GetParam().tef;
  ASSERT_TRUE(m.Grava().aceito);
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "USA_TEF"), GetParam().usaTef);
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "TIPO_TEF"), GetParam().tipoTef);
  // A new model has to rebuild the choice from the two columns, for example "S" with "2" back to
  // TEFAPI. The column checks above are still needed: a wrong code used the same way in writing
  // and reading would pass this round trip.
  auto outra = Modelo();
  outra.Abre();
  EXPECT_EQ(outra.Modulos().TEF, GetParam().tef);
}

INSTANTIATE_TEST_SUITE_P(Itens, TefDaLoja,
                         ::testing::Values(CasoTEF{TipoTEF::SemTEF, "N", "<null>"},
                                           CasoTEF{TipoTEF::TEFDiscado, "S", "1"}, CasoTEF{TipoTEF::TEFAPI, "S", "2"},
                                           CasoTEF{TipoTEF::SmartTEF, "S", "3"}));

// Two saves through one model, the back office first on and then off, with the table and both
// files checked after each. Abre() is not called in between, so the model must be ready for
// editing again after an accepted save.
TEST_F(EmpresaNoBanco, ModulosERetaguardaNaTabelaENosArquivos) {
  auto m = Modelo();
  m.Abre();
  ASSERT_TRUE(m.Editar());
  ModulosLoja& mod = m.Modulos();
  mod.TIPO_CR = TipoContasReceber::ContaCorrente;
  mod.IMPORTA_CLI_VOXA = true;
  mod.USA_CARDAPIO = true;
  mod.USA_ORCAMENTOS = false;
  mod.USA_TELE_ENTREGA = true;
  mod.USA_VOXA = true;
  m.ListaPreco() = "4";
  // The value is a path typed with quotes around it, C:\VOXA\DADOS.FDB once the C++ escapes are
  // read.
  m.Arquivos().Banco_VOXA = "\"C:\\VOXA\\DADOS.FDB\"";
  m.Arquivos().Servidor_VOXA = "srv-voxa";
  m.Arquivos().CodCtaVoxaAV = "101";
  m.Arquivos().CodCtaVoxaAP = "202";
  const RespostaEmpresa r = m.Grava();
  ASSERT_TRUE(r.aceito) << r.mensagem;
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "TIPO_CR"), "C");
  // This column holds 1 where the neighbouring switches hold "S" or "N". Config.ini uses "1" and
  // "0" for its own copies, so the same switch is "S" in the table and "1" in the file.
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "IMPORTA_CLI_VOXA"), "1");
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "LISTA_PRECO"), "4");
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "USA_CARDAPIO"), "S");
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "USA_ORCAMENTOS"), "N");
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "USA_VOXA"), "S");
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "USA_TELE_ENTREGA"), "S");
  EXPECT_EQ(Ini(arquivos.configIni, "BANCOS", "USA_VOXA"), "1");
  EXPECT_EQ(Ini(arquivos.configIni, "BANCOS", "VOXA"), "C:\\VOXA\\DADOS.FDB");  // the quotes are dropped
  EXPECT_EQ(Ini(arquivos.configIni, "BANCOS", "SERVIDOR_VOXA"), "srv-voxa");
  EXPECT_EQ(Ini(arquivos.configIni, "BANCOS", "USA_CARDAPIO"), "1");
  EXPECT_EQ(Ini(arquivos.configIni, "BANCOS", "PDV"), "/dados/pdv.fdb");  // other keys stay
  EXPECT_EQ(Ini(arquivos.pdvIni, "Geral", "CodCtaVoxaAV"), "101");
  EXPECT_EQ(Ini(arquivos.pdvIni, "Geral", "CodCtaVoxaAP"), "202");

  // The back office turned off again: one blank as path and server; the price list stays as stored.
  ASSERT_TRUE(m.Editar());
  m.Modulos().USA_VOXA = false;
  ASSERT_TRUE(m.Grava().aceito);
  EXPECT_EQ(Ini(arquivos.configIni, "BANCOS", "USA_VOXA"), "0");
  // Compared with exactly one space, so these checks also need a reader that does not trim values.
  EXPECT_EQ(Ini(arquivos.configIni, "BANCOS", "VOXA"), " ");
  EXPECT_EQ(Ini(arquivos.configIni, "BANCOS", "SERVIDOR_VOXA"), " ");
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "USA_VOXA"), "N");
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "LISTA_PRECO"), "4");
}

// campo is the field the refusal points the operator to. trecho is only a part of the message, so
// the wording around it can change without breaking the case.
struct CasoRetaguarda {
  const char* nome;
  const char* contaVista;
  const char* contaPrazo;
  const char* lista;
  CampoEmpresa campo;
  const char* trecho;
};

class RetaguardaIncompleta : public EmpresaNoBanco, public ::testing::WithParamInterface<CasoRetaguarda> {};

TEST_P(RetaguardaIncompleta, RecusaSemGravarNadaEmLugarNenhum) {
  const CasoRetaguarda& c = GetParam();
  auto m = Modelo();
  m.Abre();
  // The whole text of both files is kept, so a change to any key shows and not only to the ones
  // this save deals with.
  const std::string configAntes = pasta.Read("Config.ini"), pdvAntes = pasta.Read("PDV.ini");
  const std::string tipoCR = Coluna("TBCONFIGURACOES", "TIPO_CR"), fantasia = Coluna("TEMPRESA", "FANTASIA");
  ASSERT_TRUE(m.Editar());
  m.Ficha().FANTASIA = "NOVA FANTASIA";
  // Set to the opposite of what is stored. With the same value, the check on TIPO_CR below would
  // pass even if the refused save had written the row. The new FANTASIA serves the same end for
  // the company table.
  m.Modulos().TIPO_CR = tipoCR == "C" ? TipoContasReceber::ControleTitulos : TipoContasReceber::ContaCorrente;
  m.Modulos().USA_VOXA = true;
  m.Arquivos().CodCtaVoxaAV = c.contaVista;
  m.Arquivos().CodCtaVoxaAP = c.contaPrazo;
  m.ListaPreco() = c.lista;
  const RespostaEmpresa r = m.Grava();
  EXPECT_FALSE(r.aceito);
  EXPECT_EQ(r.campo, c.campo);
  EXPECT_NE(r.mensagem.find(c.trecho), std::string::npos) << r.mensagem;
  EXPECT_EQ(Coluna("TEMPRESA", "FANTASIA"), fantasia);
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "TIPO_CR"), tipoCR);
  EXPECT_EQ(pasta.Read("Config.ini"), configAntes);
  EXPECT_EQ(pasta.Read("PDV.ini"), pdvAntes);
  EXPECT_EQ(m.Estado(), EstadoRegistro::Editando);
}

// A blank in either account is reported at ContaVista. "2,5" is filled in but is not a whole
// number, so it is refused with a code of its own and not cut down to 2. The lambda supplies the
// test names, which GoogleTest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, RetaguardaIncompleta,
    ::testing::Values(
        CasoRetaguarda{"SemContaAVista", "", "12", "1", CampoEmpresa::ContaVista, "Verifique os Códigos de Conta"},
        CasoRetaguarda{"SemContaAPrazo", "11", "", "1", CampoEmpresa::ContaVista, "Não podem estar em branco"},
        CasoRetaguarda{"SemListaDePreco", "11", "12", "", CampoEmpresa::ListaPreco, "Informe a Lista de Preços"},
        CasoRetaguarda{"ListaNaoInteira", "11", "12", "2,5", CampoEmpresa::ListaPreco, "Erro PDV 22603"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EmpresaNoBanco, EmitenteEscolhidoNaGradeVaiParaOPdvIni) {
  auto m = Modelo();
  m.Abre();
  const int codigo = NovaEmpresa(m, "FILIAL CANOAS LTDA", "11444777000161");
  // The grid click chooses the new company; its row is saved with the next "Gravar".
  int indice = -1;
  // The row is looked up by its code, so the test does not depend on the order in which the
  // companies are listed.
  for (std::size_t i = 0; i < m.Empresas().size(); ++i)
    if (m.Empresas()[i].CODIGO == codigo) indice = static_cast<int>(i);
  ASSERT_GE(indice, 0);
  m.EscolheEmitente(indice);
  EXPECT_TRUE(m.EhEmitente(indice));
  ASSERT_TRUE(m.Editar());
  m.Ficha().BAIRRO = "CENTRO";  // edited on the way: PDV.ini gets the row as saved
  ASSERT_TRUE(m.Grava().aceito);
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "CODIGO"), std::to_string(codigo));
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "CNPJ"), "11444777000161");
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "RazaoSocial"), "FILIAL CANOAS LTDA");
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "Bairro"), "CENTRO");
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "Numero"), "77");
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "CRT"), "3");
  // The setup had PORTO ALEGRE here. The section must follow the new emitter as a whole and not
  // mix the data of two companies.
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "Cidade"), "CANOAS");
  // The new emitter's NFC-e numbering is ready.
  EXPECT_EQ(Coluna("RDB$GENERATORS", "count(*)", "RDB$GENERATOR_NAME = 'SEQ_NFCE_" + std::to_string(codigo) + "'"),
            "1");
  // Opening again starts on the emitter's row.
  auto outra = Modelo();
  outra.Abre();
  EXPECT_EQ(outra.Ficha().CODIGO, codigo);
}

TEST_F(EmpresaNoBanco, GravarSemCliqueNaGradeMantemOEmitenteDoPdvIni) {
  auto m = Modelo();
  m.Abre();
  ASSERT_TRUE(m.Editar());
  // The emitter is not touched; the switch is flipped only to give the save something to write.
  m.Modulos().USA_CARDAPIO = !m.Modulos().USA_CARDAPIO;
  ASSERT_TRUE(m.Grava().aceito);
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "CODIGO"), "1");
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "RazaoSocial"), "MERCADO MORVELA DEMONSTRACAO LTDA");
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "Fantasia"), "MERCADO MORVELA");
  // Keys PDV.ini lacked come from the emitter's row instead of being written empty.
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "Bairro"), Coluna("TEMPRESA", "BAIRRO", "CODIGO = 1"));
  // The key and its column have different names, CodCidade and CODCID. The helpers also use
  // different markers, so a key still absent ("<ausente>") cannot match a null column ("<null>").
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "CodCidade"), Coluna("TEMPRESA", "CODCID", "CODIGO = 1"));
}

TEST_F(EmpresaNoBanco, CancelarDescartaFichaEModulos) {
  auto m = Modelo();
  m.Abre();
  const std::string fantasia = m.Ficha().FANTASIA;
  const bool cardapio = m.Modulos().USA_CARDAPIO;
  ASSERT_TRUE(m.Editar());
  m.Ficha().FANTASIA = "OUTRA";
  m.Modulos().USA_CARDAPIO = !cardapio;
  m.Cancela();
  EXPECT_EQ(m.Ficha().FANTASIA, fantasia);
  EXPECT_EQ(m.Modulos().USA_CARDAPIO, cardapio);
  // Being able to add again shows that the model has left editing.
  EXPECT_TRUE(m.Pode(AcaoRegistro::Novo));
  EXPECT_EQ(Coluna("TEMPRESA", "FANTASIA", "CODIGO = 1"), fantasia);
}

TEST_F(EmpresaNoBanco, ExcluiOutraEmpresaMasNaoOEmitenteNemQuemTemVendas) {
  auto m = Modelo();
  m.Abre();
  // The emitter.
  RespostaEmpresa r = m.Exclui();
  EXPECT_FALSE(r.aceito);
  EXPECT_NE(r.mensagem.find("Erro PDV 22609"), std::string::npos) << r.mensagem;
  // A company with an order.
  const int comVenda = NovaEmpresa(m, "COM VENDA LTDA", "");
  {
    db::Query q(banco->Db());
    q.SQL.Add("insert into PEDIDOS (NUMERO, CODIGO_EMPRESA) values (987654, :C)");
    q.ParamByName("C").AsInteger(comVenda);
    q.ExecSQL();
    // Committed here so that the order does not hang on what the model later does with the
    // transaction.
    banco->Db().CommitRetaining();
  }
  r = m.Exclui();
  EXPECT_FALSE(r.aceito);
  EXPECT_NE(r.mensagem.find("Erro PDV 22610"), std::string::npos) << r.mensagem;
  // Any other.
  const int livre = NovaEmpresa(m, "SEM VENDA LTDA", "");
  // Counted after the third company is stored, so the deletion must bring the number down by
  // exactly one.
  const int antes = Empresas();
  r = m.Exclui();
  EXPECT_TRUE(r.aceito) << r.mensagem;
  EXPECT_EQ(Empresas(), antes - 1);
  EXPECT_EQ(Coluna("TEMPRESA", "EMPRESA", "CODIGO = " + std::to_string(livre)), "<nenhuma>");
}

TEST_F(EmpresaNoBanco, PdvIniQueNaoSePreparaNaoGravaNadaEGravarDeNovoGravaUmaVez) {
  // PDV.ini in a folder that is not there yet: it reads as empty, its new contents cannot be written.
  const auto pastaPdv = pasta.Path() / "fiscal";
  // Must be changed before Modelo() is called, which hands the paths to the model.
  arquivos.pdvIni = pastaPdv / "PDV.ini";
  const std::string configAntes = pasta.Read("Config.ini");
  auto m = Modelo();
  m.Abre();
  const int antes = Empresas();
  const std::string cardapio = Coluna("TBCONFIGURACOES", "USA_CARDAPIO");
  m.Novo();
  m.Ficha().EMPRESA = "FILIAL NOVA";
  // The opposite of the stored switch, so a write would show. If the column holds "S", the save
  // asks for false, and the second attempt must leave "N" in the table and "0" in Config.ini.
  m.Modulos().USA_CARDAPIO = cardapio != "S";
  RespostaEmpresa r = m.Grava();
  EXPECT_FALSE(r.aceito);
  EXPECT_NE(r.mensagem.find("Erro PDV 23011"), std::string::npos) << r.mensagem;
  EXPECT_NE(r.mensagem.find("nada foi gravado"), std::string::npos) << r.mensagem;
  EXPECT_EQ(m.Estado(), EstadoRegistro::Inserindo);
  EXPECT_EQ(Empresas(), antes);
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "USA_CARDAPIO"), cardapio);
  EXPECT_EQ(pasta.Read("Config.ini"), configAntes);
  EXPECT_FALSE(std::filesystem::exists(arquivos.pdvIni));
  // Neither the new contents set beside Config.ini nor the save's note may outlive the refusal.
  EXPECT_FALSE(std::filesystem::exists(pasta.Path() / "Config.ini.novo"));
  EXPECT_FALSE(std::filesystem::exists(pasta.Path() / "Gravacao.pendente"));

  std::filesystem::create_directories(pastaPdv);
  // The same record is saved again with nothing retyped. One more company than at the start proves
  // that the first attempt left no row behind.
  r = m.Grava();
  EXPECT_TRUE(r.aceito) << r.mensagem;
  EXPECT_EQ(Empresas(), antes + 1);
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "USA_CARDAPIO"), cardapio != "S" ? "S" : "N");
  EXPECT_EQ(Ini(arquivos.configIni, "BANCOS", "USA_CARDAPIO"), cardapio != "S" ? "1" : "0");
  // There was no earlier PDV.ini to take this from, and the branch just added does not become the
  // emitter.
  EXPECT_EQ(Ini(arquivos.pdvIni, "Emitente", "CODIGO"), "1");
}

TEST_F(EmpresaNoBanco, ConfigIniQueNaoSePodeSubstituirNaoGravaNada) {
  // A folder where Config.ini should be: it reads as empty and cannot be replaced by a file.
  std::filesystem::remove(arquivos.configIni);
  // The file has to be removed first, because a folder cannot be created where a regular file of
  // that name stands.
  std::filesystem::create_directories(arquivos.configIni);
  const std::string pdvAntes = pasta.Read("PDV.ini");
  auto m = Modelo();
  m.Abre();
  ASSERT_TRUE(m.Editar());
  const std::string orcamentos = Coluna("TBCONFIGURACOES", "USA_ORCAMENTOS");
  m.Modulos().USA_ORCAMENTOS = orcamentos != "S";
  const RespostaEmpresa r = m.Grava();
  EXPECT_FALSE(r.aceito);
  EXPECT_NE(r.mensagem.find("Erro PDV 23011"), std::string::npos) << r.mensagem;
  EXPECT_EQ(Coluna("TBCONFIGURACOES", "USA_ORCAMENTOS"), orcamentos);
  EXPECT_EQ(pasta.Read("PDV.ini"), pdvAntes);
  EXPECT_FALSE(std::filesystem::exists(pasta.Path() / "PDV.ini.novo"));
  EXPECT_EQ(m.Estado(), EstadoRegistro::Editando);
  // Calling back() on an empty list is undefined, so the test stops here if nothing was logged.
  ASSERT_FALSE(fb.logs.empty());
  EXPECT_EQ(fb.logs.back(), r.mensagem);
}

}  // namespace
}  // namespace morvela::config::empresa::teste
