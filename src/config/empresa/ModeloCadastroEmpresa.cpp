/*
 * Holds the state behind the company form and carries out its actions against the database and the
 * two INI files. Abre loads everything, and after that the record being edited is a copy of the
 * current list row, so the list changes only when it is read again. Each editable group has a
 * second copy as last read or saved, which Cancela goes back to. Grava checks first, then writes
 * the rows and prepares the files in one unit of work, commits, and moves the files last. Failures
 * come back as a refusal carrying the message and the field to correct.
 */
#include "config/empresa/ModeloCadastroEmpresa.h"

#include <memory>

#include "config/GravacaoConjunta.h"
#include "config/IniValues.h"
#include "config/NfceSequence.h"
#include "config/empresa/ComumDb.h"
#include "platform/db/UnitOfWork.h"
#include "platform/files/AtomicFile.h"
#include "platform/types/DocumentNumbers.h"

namespace morvela::config::empresa {

namespace {

// An unset number becomes an empty text, which keeps it apart from a stored 0, written as "0".
std::string TextoDe(const std::optional<int>& v) { return v ? std::to_string(*v) : std::string(); }

}  // namespace

// The two structures name the same data differently: CGC goes to CNPJ, INSCRICAO to IE, EMPRESA to
// RazaoSocial and RUA to Logradouro. Unset numbers arrive as empty texts.
DadosEmitente EmitenteDe(const FichaEmpresa& f) {
  DadosEmitente e;
  e.CODIGO = TextoDe(f.CODIGO);
  e.CNPJ = f.CGC;
  e.IE = f.INSCRICAO;
  e.RazaoSocial = f.EMPRESA;
  e.Fantasia = f.FANTASIA;
  e.Fone = f.TELEFONE;
  e.CEP = f.CEP;
  e.Logradouro = f.RUA;
  e.Numero = TextoDe(f.NUMERO);
  e.Complemento = f.COMPL;
  e.Bairro = f.BAIRRO;
  e.CodCidade = TextoDe(f.CODCID);
  e.Cidade = f.CIDADE;
  e.UF = f.ESTADO;
  e.CRT = f.CRT;
  return e;
}

ModeloCadastroEmpresa::ModeloCadastroEmpresa(db::Database& banco, ConfigFeedback& feedback, ArquivosDoTerminal arquivos)
    : banco_(banco), fb_(feedback), arquivos_(std::move(arquivos)) {}

// Logs the refusal but shows nothing: the caller displays the text and uses the field to place the
// focus. The state is left alone, so a refused save stays in editing.
RespostaEmpresa ModeloCadastroEmpresa::recusa(CampoEmpresa campo, const std::string& texto) {
  fb_.Log(texto);
  return {false, texto, campo};
}

// Each source is read in its own try, so one that fails is reported and replaced by empty defaults
// while the others still load. The INI values come first because the emitter's code in them
// decides which company becomes current.
void ModeloCadastroEmpresa::Abre() {
  estado_ = EstadoRegistro::Navegando;
  try {
    valores_ = LeArquivosEmpresa(ValoresArquivos{}, arquivos_.configIni, arquivos_.pdvIni);
  } catch (const std::exception& e) {
    const std::string texto =
        std::string("Erro PDV 22600 - Cadastro Empresa - Não foi possível ler Config.ini ou PDV.ini: ") + e.what();
    fb_.Mensagem(texto);
    fb_.Log(texto + " - Procedure Abre");
    valores_ = ValoresArquivos{};
  }
  // Cancela restores from this copy, and Grava compares its emitter code to see whether the
  // emitter changed.
  valoresLidos_ = valores_;
  try {
    empresas_ = ListaEmpresas(banco_);
  } catch (const std::exception& e) {
    // Runs before the error is reported, so an exception it passes on leaves the method without a
    // message here.
    RepassaConexaoPerdida(e);
    const std::string texto =
        std::string("Erro PDV 22601 - Cadastro Empresa - Ocorreu erro ao Selecionar a tabela TEMPRESA ") + e.what();
    fb_.Mensagem(texto);
    fb_.Log(texto + " - Procedure Abre");
    empresas_.clear();
  }
  // Starts on the first row, or -1 for an empty list; the loop below moves it to the emitter's row
  // when one is listed.
  atual_ = empresas_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < empresas_.size(); ++i)
    if (EhEmitente(static_cast<int>(i))) {
      atual_ = static_cast<int>(i);
      // [Emitente] keys PDV.ini lacks are taken from the emitter's row, so a save never writes them empty.
      const DadosEmitente daLinha = EmitenteDe(empresas_[i]);
      // Only empty keys are filled. With code 3 in PDV.ini and no CEP there, the CEP of row 3 is
      // used, while a name already in the file stays as it is.
      for (const ChaveEmitente& k : ChavesEmitente())
        if ((valores_.emitente.*k.campo).empty()) valores_.emitente.*k.campo = daLinha.*k.campo;
      valoresLidos_.emitente = valores_.emitente;
    }
  carrega();
  try {
    modulos_ = LeModulos(banco_);
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    fb_.Mensagem(std::string("Erro Cadastro Empresa PDV -  Ocorreu erro ao Selecionar a tabela de Configurações ") +
                 e.what());
    fb_.Log(std::string(" Erro Cadastro Empresa PDV - Procedure leituraconfig - Selecionar tabela Configurações") +
            e.what());
    modulos_ = ModulosLoja{};
  }
  modulosLidos_ = modulos_;
  // The price list is kept as text so that what was typed can be checked and shown again
  // unchanged; it starts empty when USA_VOXA is off.
  listaPreco_ = modulos_.USA_VOXA ? TextoDe(modulos_.LISTA_PRECO) : std::string();
  listaPrecoLida_ = listaPreco_;
}

// Copies the row, so edits to the record do not reach the list. With no current row the record
// becomes blank.
void ModeloCadastroEmpresa::carrega() {
  ficha_ = atual_ >= 0 ? empresas_[static_cast<std::size_t>(atual_)] : FichaEmpresa{};
}

void ModeloCadastroEmpresa::VaiPara(int indice) {
  if (!Pode(AcaoRegistro::Mover) || indice < 0 || indice >= static_cast<int>(empresas_.size())) return;
  atual_ = indice;
  carrega();
}

// The guard of VaiPara is repeated because that method returns nothing: without it a refused move
// would still make the record in hand the emitter. The choice lives in memory until a save.
void ModeloCadastroEmpresa::EscolheEmitente(int indice) {
  if (!Pode(AcaoRegistro::Mover) || indice < 0 || indice >= static_cast<int>(empresas_.size())) return;
  VaiPara(indice);
  valores_.emitente = EmitenteDe(ficha_);
}

// Compares by code, not by position. An emitter code that does not parse matches no row, and
// neither does a row without a code.
bool ModeloCadastroEmpresa::EhEmitente(int indice) const {
  if (indice < 0 || indice >= static_cast<int>(empresas_.size())) return false;
  const auto codigo = ParseInteiro(valores_.emitente.CODIGO);
  return codigo && empresas_[static_cast<std::size_t>(indice)].CODIGO == *codigo;
}

// Maps the stored code to the radio item: "2" gives 1, "3" gives 2, and anything else, an empty
// code included, gives 0.
int ModeloCadastroEmpresa::ItemCRT() const {
  if (ficha_.CRT == "2") return 1;
  if (ficha_.CRT == "3") return 2;
  return 0;
}

// Inverse of ItemCRT. An item outside 1 and 2, such as -1 for no button checked, is stored as "1".
void ModeloCadastroEmpresa::DefineItemCRT(int item) { ficha_.CRT = item == 1 ? "2" : item == 2 ? "3" : "1"; }

// The blank record has no CODIGO; Grava learns it from GravaEmpresa. The current row is not moved,
// so Cancela can return to it.
void ModeloCadastroEmpresa::Novo() {
  if (!Pode(AcaoRegistro::Novo)) return;
  ficha_ = FichaEmpresa{};
  ficha_.CRT = "1";
  estado_ = EstadoRegistro::Inserindo;
}

bool ModeloCadastroEmpresa::Editar() {
  if (!Pode(AcaoRegistro::Editar) || atual_ < 0) return false;
  // Copies the row again so that editing starts from the listed values.
  carrega();
  estado_ = EstadoRegistro::Editando;
  return true;
}

void ModeloCadastroEmpresa::Cancela() {
  if (!Pode(AcaoRegistro::Cancelar)) return;
  estado_ = EstadoRegistro::Navegando;
  modulos_ = modulosLidos_;
  listaPreco_ = listaPrecoLida_;
  // The emitter is held across the restore because it is chosen by a grid click outside the edit:
  // cancelling the edit must not undo that choice.
  const DadosEmitente emitente = valores_.emitente;
  valores_ = valoresLidos_;
  valores_.emitente = emitente;
  carrega();
}

// Stops at the first failed check. It also changes the model on success: CGC is replaced by the
// evaluated document and LISTA_PRECO receives the parsed number, so it must run before the writes
// in Grava.
RespostaEmpresa ModeloCadastroEmpresa::confere() {
  if (!ficha_.CGC.empty()) {
    const docs::DocumentoAvaliado d = docs::AvaliaDocumento(ficha_.CGC);
    // A document evaluated as CPF or CNPJ is still refused if it holds anything but digits. An
    // empty CGC skips the whole check.
    const bool numerico = d.documento.find_first_not_of("0123456789") == std::string::npos;
    if ((d.avaliacao != docs::AvaliacaoDocumento::CNPJ && d.avaliacao != docs::AvaliacaoDocumento::CPF) || !numerico)
      return recusa(CampoEmpresa::CGC, "Erro PDV 22602 - Cadastro Empresa - CNPJ inválido: " + ficha_.CGC +
                                           ". A empresa não foi gravada.");
    ficha_.CGC = d.documento;
  }
  if (modulos_.USA_VOXA) {
    if (valores_.CodCtaVoxaAV.empty() || valores_.CodCtaVoxaAP.empty())
      return recusa(CampoEmpresa::ContaVista,
                    "Impossivel gravar configuração - Verifique os Códigos de Conta na ABA Servidor/Banco/Conecta "
                    "VOXA/Códigos de Conta - Não podem estar em branco");
    if (listaPreco_.empty())
      return recusa(CampoEmpresa::ListaPreco,
                    "Impossivel gravar configuração - Informe a Lista de Preços a ser utilizada - Não pode estar em "
                    "branco");
    const auto lista = ParseInteiro(listaPreco_);
    // The range is tested before the cast to int: 2147483647 passes, 2147483648 is refused instead
    // of being cut, and 0 is accepted.
    if (!lista || *lista < 0 || *lista > 2147483647)
      return recusa(CampoEmpresa::ListaPreco, "Erro PDV 22603 - Cadastro Empresa - A Lista de Preços \"" + listaPreco_ +
                                                  "\" não é um número inteiro. Nada foi gravado.");
    modulos_.LISTA_PRECO = static_cast<int>(*lista);
  }
  return {};
}

RespostaEmpresa ModeloCadastroEmpresa::Grava() {
  // An action not allowed in this state is refused with an empty message, which the window takes
  // as nothing to show.
  if (!Pode(AcaoRegistro::Gravar)) return {false, {}, CampoEmpresa::Nenhum};
  if (RespostaEmpresa r = confere(); !r.aceito) return r;

  const std::filesystem::path pasta = arquivos_.configIni.parent_path();
  // An earlier save left half done is finished before the files are read below; otherwise this
  // save would start from contents about to be replaced.
  try {
    ConcluiGravacaoPendente(banco_, pasta);
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    return recusa(CampoEmpresa::Nenhum, std::string("Erro PDV 23010 - Cadastro Empresa - Uma gravação anterior não "
                                                    "pôde ser concluída; nada foi gravado: ") +
                                            e.what());
  }
  // Both files are read before anything is written: one that cannot be read stops the save here.
  std::unique_ptr<GravacaoArquivosEmpresa> arquivos;
  try {
    arquivos = std::make_unique<GravacaoArquivosEmpresa>(arquivos_.configIni, arquivos_.pdvIni);
  } catch (const std::exception& e) {
    return recusa(CampoEmpresa::Nenhum,
                  std::string("Erro PDV 22604 - Cadastro Empresa - Não foi possível ler Config.ini ou PDV.ini; nada "
                              "foi gravado: ") +
                      e.what());
  }

  // The company row, the switches, Config.ini and PDV.ini as one save: the files' new contents are prepared
  // beside them inside the unit of work, which commits, and are then moved into place. A crash on the way
  // leaves all of it or none of it for the next start.
  GravacaoConjunta gravacao(pasta, AoPassar);
  // Declared outside the try because the steps after the commit need the row's code.
  int codigo = 0;
  // Works on a copy, so a save that fails leaves the chosen emitter as it was.
  DadosEmitente emitente = valores_.emitente;
  try {
    db::UnitOfWork trabalho(banco_);
    codigo = GravaEmpresa(banco_, ficha_);
    GravaModulos(banco_, modulos_);
    // The emitter's keys in PDV.ini follow its row as saved.
    if (const auto e = ParseInteiro(emitente.CODIGO); e && *e == codigo) {
      FichaEmpresa gravada = ficha_;
      gravada.CODIGO = codigo;
      emitente = EmitenteDe(gravada);
    }
    arquivos->EscreveConfig(modulos_.USA_VOXA, valores_.Banco_VOXA, valores_.Servidor_VOXA, modulos_.USA_CARDAPIO);
    arquivos->EscrevePdv(valores_.CodCtaVoxaAV, valores_.CodCtaVoxaAP, emitente);
    // File errors get their own message; other failures go to the outer catch. Returning here
    // skips the commit, so the rows are not kept either.
    try {
      gravacao.Prepara(arquivos_.configIni, arquivos->TextoConfig());
      gravacao.Prepara(arquivos_.pdvIni, arquivos->TextoPdv());
      gravacao.Registra(banco_, {LinhaGravada{LinhaGravada::Tabela::Empresa, codigo},
                                 LinhaGravada{LinhaGravada::Tabela::Configuracoes, 0}});
    } catch (const files::FileError& e) {
      return recusa(CampoEmpresa::Nenhum, std::string("Erro PDV 23011 - Cadastro Empresa - Não foi possível preparar "
                                                      "Config.ini ou PDV.ini; nada foi gravado: ") +
                                              e.what());
    }
    // The dividing line of the save: a failure before it keeps nothing, a failure after it leaves
    // the rows stored and only the files to be moved.
    trabalho.Commit();
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    return recusa(CampoEmpresa::Nenhum,
                  std::string("Erro Gravação - Ocorreu um erro ao Gravar Empresa! ") + e.what() + " Nada foi gravado.");
  }
  // From here on a repeated "Gravar" updates this row: it never inserts the company twice.
  ficha_.CODIGO = codigo;
  ficha_.PERFIL = "B";
  // Stays in editing until the files are in place, so that a failed move leaves "Gravar" available
  // to finish it.
  estado_ = EstadoRegistro::Editando;
  // The switches are committed by now, so a later Cancela must return to these values and not to
  // the ones from before the save.
  modulosLidos_ = modulos_;
  listaPrecoLida_ = listaPreco_;
  // Taken before valoresLidos_ is overwritten below, for the comparison that follows the save.
  const std::string emitenteLido = valoresLidos_.emitente.CODIGO;
  valores_.emitente = emitente;
  // The result is ignored: if the list cannot be read the old one stays, and the committed save
  // still counts.
  recarrega(codigo);

  try {
    gravacao.Conclui();
  } catch (const std::exception& e) {
    return recusa(CampoEmpresa::Nenhum,
                  std::string("Erro PDV 23012 - Cadastro Empresa - A empresa e os módulos foram gravados no banco de "
                              "dados, mas Config.ini e PDV.ini não puderam ser substituídos: ") +
                      e.what() + " A gravação será concluída ao iniciar o programa ou ao clicar em Gravar novamente.");
  }
  valoresLidos_ = valores_;
  estado_ = EstadoRegistro::Navegando;
  fb_.Log("Cadastro Empresa - empresa " + std::to_string(codigo) +
          " gravada; emitente do terminal: " + valores_.emitente.CODIGO);

  // A new emitter gets its NFC-e number generator now, so the next sale need not wait for the next start.
  if (valores_.emitente.CODIGO != emitenteLido) {
    // The save is already complete, so a failure here is only logged and the answer stays
    // accepted.
    try {
      CriaSequenciaNFCe(banco_, valores_.emitente.CODIGO);
    } catch (const std::exception& e) {
      RepassaConexaoPerdida(e);
      fb_.Log(std::string("Erro PDV 22607 - Cadastro Empresa - Sequência da NFC-e do emitente ") +
              valores_.emitente.CODIGO + " não criada: " + e.what());
    }
  }
  return {};
}

// Reads the list again and puts the current row on the given code, or on the first row when none
// matches. It does not touch the record; on a failed read the list and the position stay as they
// were.
bool ModeloCadastroEmpresa::recarrega(int codigo) {
  try {
    empresas_ = ListaEmpresas(banco_);
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    fb_.Log(std::string("Erro PDV 22608 - Cadastro Empresa - Ocorreu erro ao Selecionar a tabela TEMPRESA ") +
            e.what());
    return false;
  }
  atual_ = empresas_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < empresas_.size(); ++i)
    if (empresas_[i].CODIGO == codigo) atual_ = static_cast<int>(i);
  return true;
}

RespostaEmpresa ModeloCadastroEmpresa::Exclui() {
  if (!Pode(AcaoRegistro::Excluir) || atual_ < 0) return {false, {}, CampoEmpresa::Nenhum};
  const int codigo = *empresas_[static_cast<std::size_t>(atual_)].CODIGO;
  const std::string nome = std::to_string(codigo);
  // Tests the emitter as chosen in memory, so a company just picked in the grid is protected
  // before it is saved.
  if (EhEmitente(atual_))
    return recusa(CampoEmpresa::Nenhum, "Erro PDV 22609 - Cadastro Empresa - A empresa " + nome +
                                            " é a emitente deste terminal e não pode ser excluída.");
  try {
    if (EmpresaTemPedidos(banco_, codigo))
      return recusa(CampoEmpresa::Nenhum, "Erro PDV 22610 - Cadastro Empresa - A empresa " + nome +
                                              " tem vendas registradas e não pode ser excluída.");
    db::RunInUnitOfWork(banco_, [&] { ExcluiEmpresa(banco_, codigo); });
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    return recusa(CampoEmpresa::Nenhum,
                  std::string("Erro PDV 22611 - Cadastro Empresa - Ocorreu um erro ao Excluir a empresa! ") + e.what());
  }
  fb_.Log("Cadastro Empresa - empresa " + nome + " excluída");
  // The position is remembered because the reload goes back to the first row. Deleting index 4 of
  // five rows gives min(4, 3) = 3, the new last row; deleting index 1 stays on 1, where the next
  // company now is.
  const int antes = atual_;
  recarrega(-1);
  if (!empresas_.empty()) atual_ = std::min(antes, static_cast<int>(empresas_.size()) - 1);
  carrega();
  return {};
}

}  // namespace morvela::config::empresa
