#include "config/tabelas/CargaCsv.h"

#include <system_error>

#include "config/tabelas/ExecucaoTabelas.h"
#include "config/tabelas/LinhasDoArquivo.h"
#include "platform/db/DatabaseError.h"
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

// "1 linha lida", "3 linhas lidas".
std::string Quantas(int n, const char* uma, const char* varias) {
  return std::to_string(n) + " " + (n == 1 ? uma : varias);
}

// The failed lines in one text: the first ones in full, then how many more (all of them are in the log).
std::string ResumoDosErros(const std::vector<std::string>& erros, int comErro) {
  constexpr std::size_t kMostrados = 10;
  if (erros.empty()) return {};
  std::string r = "\n" + Quantas(comErro, "linha com erro:", "linhas com erro:");
  for (std::size_t i = 0; i < erros.size() && i < kMostrados; ++i) r += "\n" + erros[i];
  if (erros.size() > kMostrados)
    r += "\n... e mais " + std::to_string(erros.size() - kMostrados) + " (veja o log do dia).";
  return r;
}

// Why the file was refused, with its counts and what became of the table.
std::string TextoRecusa(const MembroCarga& m, const ResultadoCarga& r) {
  std::string motivo;
  if (r.lidas == 0)
    motivo = "o arquivo está vazio";
  else if (r.gravadas == 0)
    motivo = "nenhuma linha válida";
  else
    motivo = "somente " + Quantas(r.gravadas, "linha válida", "linhas válidas") + " para os " +
             std::to_string(r.anteriores) + " registros da tabela (arquivo incompleto?)";
  return std::string("Erro PDV 22706 - ") + m.titulo + " - o arquivo " + m.arquivo + " foi recusado (" + motivo +
         "): " + Quantas(r.lidas, "linha lida", "linhas lidas") + ", " +
         Quantas(r.lidas - r.gravadas, "recusada", "recusadas") + ". A tabela " + m.nomeTabela +
         " não foi alterada e continua com " + std::to_string(r.anteriores) + " registros.";
}

// The question when a file whose every line is valid is much smaller than the table: a table that really
// shrank (codes withdrawn) may replace it, on the operator's word.
std::string TextoPerguntaMenor(const MembroCarga& m, const ResultadoCarga& r) {
  return std::string("O arquivo ") + m.arquivo + " tem " + Quantas(r.gravadas, "linha", "linhas") +
         ", todas válidas, e a tabela " + m.nomeTabela + " tem " + std::to_string(r.anteriores) +
         " registros. Se o arquivo estiver completo, a tabela ficará com " +
         Quantas(r.gravadas, "registro", "registros") + ". Substituir mesmo assim?";
}

// What the operator is told of a line the database refused: a key the file repeats, or a value its column
// does not take; the engine's own text is only in the log.
std::string RecusaDoBanco(const MembroCarga& m, const Registro& r, const std::exception& e) {
  const auto* d = dynamic_cast<const db::DatabaseError*>(&e);
  if (d && d->IsUniqueViolation())
    return " Erro PDV 22707 - código " + r.chave + " repetido no arquivo: a linha foi ignorada (vale a primeira).";
  return " Erro PDV 22708 - a tabela " + std::string(m.nomeTabela) +
         " não aceita um valor da linha: a linha foi ignorada (detalhes no log do dia).";
}

}  // namespace

bool SubstituiTabela(int gravadas, int anteriores) {
  return gravadas > 0 && static_cast<std::int64_t>(gravadas) * 4 >= static_cast<std::int64_t>(anteriores) * 3;
}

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
  // Blank lines at the end (an editor's last line end) are no lines of the file.
  while (!linhas.empty() && Apara(linhas.back()).empty()) linhas.pop_back();
  res.lidas = static_cast<int>(linhas.size());
  progresso.Faixa(res.lidas);

  if (m.tabela == TabelaCsv::IBPT) PreparaIbpt(banco, m, retorno);

  std::vector<std::string> erros;  // the failed lines, for the one box at the end
  {
    db::UnitOfWork trabalho(banco);
    try {
      db::Query conta(banco);
      conta.SQL.Add(std::string("select count(*) from ") + m.nomeTabela);
      conta.Open();
      res.anteriores = static_cast<int>(conta.Fields(0).AsInt64());
      conta.Close();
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
    int numeroLinha = 0;
    const auto falhou = [&](const std::string& log, const std::string& erro) {
      retorno.Log(log);
      ++res.comErro;
      erros.push_back("Linha " + std::to_string(numeroLinha) + ": " + m.mensagemLinha + erro);
    };
    for (const std::string& linha : linhas) {
      ++numeroLinha;
      const Registro r = LeRegistro(m, linha, res.gravadas + 1);
      bool gravou = false;
      if (r.grava && r.erro.empty()) {
        try {
          for (const auto& [coluna, valor] : r.valores) Liga(insere.ParamByName(coluna), valor);
          insere.ExecSQL();
          gravou = true;
          ++res.gravadas;
        } catch (const std::exception& e) {
          RepassaConexaoPerdida(e);
          // The engine's text goes to the log; the operator is told what is wrong with the line.
          falhou(r.logTexto + e.what(), RecusaDoBanco(m, r, e));
        }
      } else if (r.grava) {
        falhou(r.logTexto + " " + r.erro, r.erro);
      }
      if (gravou || m.avancaEmTodaLinha) {
        ++contador;
        ++posicao;
        progresso.Avanca(posicao, contador);
      }
    }

    // A much smaller file is refused unless every line of it is valid and the operator confirms it.
    const bool confirmada = !SubstituiTabela(res.gravadas, res.anteriores) && res.gravadas > 0 && res.comErro == 0 &&
                            retorno.Pergunta(TextoPerguntaMenor(m, res));
    if (confirmada)
      retorno.Log(std::string("CarregaTabela ") + m.nomeTabela + " - " + m.arquivo + " com " +
                  std::to_string(res.gravadas) + " linhas substituiu " + std::to_string(res.anteriores) +
                  " registros, confirmado pelo operador");
    if (!confirmada && !SubstituiTabela(res.gravadas, res.anteriores)) {
      // Leaving the unit of work without its commit undoes the delete and the rows of this file.
      const std::string texto = TextoRecusa(m, res);
      retorno.Log(texto);
      retorno.Mensagem(texto + ResumoDosErros(erros, res.comErro));
      progresso.Esconde();
      return res;
    }

    try {
      trabalho.Commit();
    } catch (const std::exception& e) {
      RepassaConexaoPerdida(e);
      retorno.Mensagem(std::string("Erro PDV 22701 - ") + m.titulo + " - a tabela " + m.nomeTabela +
                       " não foi gravada e ficou como estava: " + e.what());
      retorno.Log(std::string("Erro PDV 22701 - CarregaTabela ") + m.nomeTabela + " - " + e.what());
      progresso.Esconde();
      res.gravadas = 0;
      return res;
    }
  }
  res.substituida = true;
  retorno.Mensagem("Atualização Encerrada" + ResumoDosErros(erros, res.comErro));
  progresso.Esconde();
  return res;
}

}  // namespace morvela::config::tabelas
