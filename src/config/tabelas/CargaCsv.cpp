#include "config/tabelas/CargaCsv.h"

#include <system_error>

#include "config/tabelas/ExecucaoTabelas.h"
#include "config/tabelas/LinhasDoArquivo.h"
#include "platform/db/Generators.h"
#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::config::tabelas {

namespace {

// The IBPT key comes from its generator, restarted before each load; the old auto-numbering trigger is
// kept inactive. Committed on its own before the load: generators stand outside transactions anyway,
// and the old table is not touched here.
void PreparaIbpt(db::Database& banco, const MembroCarga& m, ConfigFeedback& retorno) {
  try {
    db::SetGenerator(banco, "COD_IBPT", 0);
    banco.ExecuteImmediate(
        "CREATE OR ALTER trigger auto_numera_ibpt for ibpt\n"
        "inactive before insert position 0 as Begin\n"
        "if (new.codigo is null) then new.codigo = gen_id(cod_ibpt,1); end");
    banco.CommitRetaining();
  } catch (const std::exception& e) {
    try {
      banco.RollbackRetaining();
    } catch (const std::exception&) {}
    Relata(retorno, m.mensagemDelete, std::string(m.logDelete) + " ", e);
  }
}

}  // namespace

ResultadoCarga CarregaTabela(db::Database& banco, const MembroCarga& m, const std::filesystem::path& pasta,
                             Progresso& progresso, ConfigFeedback& retorno) {
  ResultadoCarga res;
  progresso.Mostra();
  std::error_code ec;
  std::filesystem::remove(pasta / m.planilhaAntiga, ec);  // nothing else is done with it

  const std::filesystem::path arquivo = pasta / m.arquivo;
  if (!std::filesystem::exists(arquivo, ec)) {
    retorno.Mensagem(std::string(m.arquivo) + " não encontrada - O Sistema não pôde atualizar o banco de dados");
    progresso.Esconde();
    return res;
  }
  progresso.Titulo(m.titulo);

  std::vector<std::string> linhas;
  try {
    linhas = LinhasDoArquivo(arquivo);
  } catch (const std::exception& e) {
    retorno.Mensagem(std::string("Erro PDV 22700 - ") + m.titulo + " - falha ao ler o arquivo " + m.arquivo + ": " +
                     e.what());
    retorno.Log(std::string("Erro PDV 22700 - CarregaTabela ") + m.nomeTabela + " - " + e.what());
    progresso.Esconde();
    return res;
  }
  progresso.Faixa(static_cast<int>(linhas.size()));

  if (m.tabela == TabelaCsv::IBPT) PreparaIbpt(banco, m, retorno);

  {
    db::UnitOfWork trabalho(banco);
    try {
      db::Query apaga(banco);
      apaga.SQL.Add(std::string("delete from ") + m.nomeTabela);
      // Another terminal of a shared database may be changing the table: wait for it a while.
      db::ExecSQLAguardandoBloqueio(apaga);
    } catch (const std::exception& e) {
      // Rows are never added on top of a table that could not be emptied: the load stops here and
      // the table stays as it was.
      Relata(retorno, m.mensagemDelete, std::string(m.logDelete) + " ", e);
      progresso.Esconde();
      return res;
    }

    db::Query insere(banco);
    insere.SQL.Add(m.insert);
    int contador = 1;
    int posicao = 0;
    for (const std::string& linha : linhas) {
      const Registro r = LeRegistro(m, linha, res.gravadas + 1);
      bool gravou = false;
      if (r.grava && r.erro.empty()) {
        try {
          for (const auto& [coluna, valor] : r.valores) Liga(insere.ParamByName(coluna), valor);
          insere.ExecSQL();
          gravou = true;
          ++res.gravadas;
        } catch (const std::exception& e) {
          Relata(retorno, m.mensagemLinha, r.logTexto, e);
          ++res.recusadas;
        }
      } else if (r.grava) {
        retorno.Mensagem(std::string(m.mensagemLinha) + r.erro);
        retorno.Log(r.logTexto + " " + r.erro);
        ++res.recusadas;
      }
      if (gravou || m.avancaEmTodaLinha) {
        ++contador;
        ++posicao;
        progresso.Avanca(posicao, contador);
      }
    }

    try {
      trabalho.Commit();
    } catch (const std::exception& e) {
      RepassaConexaoPerdida(e);
      retorno.Mensagem(std::string("Erro PDV 22701 - ") + m.titulo + " - a tabela " + m.nomeTabela +
                       " não foi gravada e ficou como estava: " + e.what());
      retorno.Log(std::string("Erro PDV 22701 - CarregaTabela ") + m.nomeTabela + " - " + e.what());
      progresso.Esconde();
      return ResultadoCarga{false, 0, res.recusadas};
    }
  }
  res.substituida = true;
  retorno.Mensagem("Atualização Encerrada");
  progresso.Esconde();
  return res;
}

}  // namespace morvela::config::tabelas
