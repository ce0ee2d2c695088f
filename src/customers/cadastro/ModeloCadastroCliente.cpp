/*
 * Keeps the customer codes in codigos_ and one loaded record in ficha_, with atual_ as the
 * position that links them. The moves change atual_ and call carrega, which reads the record, the
 * block flag and the addresses afresh. Novo and Editar change estado_, the form then writes into
 * ficha_, and Grava checks and stores it or Cancela goes back to the stored data. Abre has to run
 * first, since it loads the codes, cities and regions that the other methods look up. ConfereCNPJ,
 * ConfereCPF and Grava share confereDocumento, so the same document rules hold on Enter and on
 * save.
 */
#include "customers/cadastro/ModeloCadastroCliente.h"

#include <algorithm>

#include "customers/identificacao/ClientesDb.h"
#include "platform/types/DocumentNumbers.h"
#include "platform/types/EmailAddress.h"

namespace morvela::customers {

namespace {

// Changes ASCII letters only, so the bytes of an accented UTF-8 letter pass through untouched:
// "ab1" becomes "AB1" while "ç" stays "ç".
std::string Maiusculas(std::string t) {
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return t;
}

RespostaCampo Recusa(std::string mensagem, CampoCadastro campo, bool limpa) {
  return RespostaCampo{.aceito = false, .mensagem = std::move(mensagem), .campo = campo, .limpaCampo = limpa};
}

// Accepted; the focus goes on to `proximo`.
RespostaCampo Aceita(CampoCadastro proximo) {
  RespostaCampo r;
  r.campo = proximo;
  return r;
}

}  // namespace

ModeloCadastroCliente::ModeloCadastroCliente(db::Database& banco) : banco_(banco) {}

void ModeloCadastroCliente::Abre() {
  codigos_ = CodigosClientes(banco_);
  cidades_ = CidadesPorNome(banco_);
  regioes_ = RegioesPorNome(banco_);
  // Must be set before Novo, which keeps it in antesDoNovo_: cancelling the first new customer
  // then shows the first listed one, or an empty record when none is listed.
  atual_ = codigos_.empty() ? -1 : 0;
  Novo();
  // The display rule runs after the new row is started: an empty BLOQUEADO shows the box checked.
  bloqueado_ = true;
}

void ModeloCadastroCliente::carrega() {
  std::optional<FichaCliente> f;
  if (atual_ >= 0) f = LeFicha(banco_, codigos_[static_cast<std::size_t>(atual_)]);
  // A position of -1 and a listed code whose record is not found both end in an empty record.
  ficha_ = f ? std::move(*f) : FichaCliente{};
  bloqueado_ = ficha_.Bloqueado != "N";
  // Needs the new ficha_ in place, because the addresses are looked up by its Codigo.
  RecarregaEnderecos();
}

void ModeloCadastroCliente::Primeiro() {
  if (!Pode(AcaoCadastro::Mover) || Vazio()) return;
  atual_ = 0;
  carrega();
}

void ModeloCadastroCliente::Anterior() {
  if (!Pode(AcaoCadastro::Mover) || NoInicio()) return;
  --atual_;
  carrega();
}

void ModeloCadastroCliente::Proximo() {
  if (!Pode(AcaoCadastro::Mover) || NoFim()) return;
  ++atual_;
  carrega();
}

void ModeloCadastroCliente::Ultimo() {
  if (!Pode(AcaoCadastro::Mover) || Vazio()) return;
  atual_ = static_cast<int>(codigos_.size()) - 1;
  carrega();
}

bool ModeloCadastroCliente::VaiPara(int codigo) {
  if (!Pode(AcaoCadastro::Mover)) return false;
  const auto it = std::find(codigos_.begin(), codigos_.end(), codigo);
  if (it == codigos_.end()) return false;
  atual_ = static_cast<int>(it - codigos_.begin());
  carrega();
  return true;
}

void ModeloCadastroCliente::Novo() {
  antesDoNovo_ = atual_;
  ficha_ = FichaCliente{};
  ficha_.Status = "A";
  bloqueado_ = false;
  enderecos_.clear();
  estado_ = EstadoCadastro::Inserindo;
}

bool ModeloCadastroCliente::Editar() {
  if (!Pode(AcaoCadastro::Editar) || ficha_.Codigo == 0) return false;
  bloqueado_ = ficha_.Bloqueado != "N";
  estado_ = EstadoCadastro::Editando;
  return true;
}

RespostaCampo ModeloCadastroCliente::Grava(db::Date hoje) {
  if (!Pode(AcaoCadastro::Gravar)) return Recusa({}, CampoCadastro::Nenhum, false);
  if (ficha_.Status.empty()) ficha_.Status = "A";
  if (ficha_.TipoCliente.empty())
    return Recusa("Obrigatório Preencher Tipo de Cliente", CampoCadastro::TipoCliente, false);
  // The documents and the e-mail are checked again here: a field the operator left with the mouse
  // was never checked by its Enter.
  for (const bool cnpj : {true, false}) {
    // The last argument is false so that a document refused on save stays in its field to be
    // corrected, unlike one refused by Enter.
    const RespostaCampo r = confereDocumento(cnpj, cnpj ? ficha_.CGC : ficha_.CPF, false);
    if (!r.aceito) return r;
  }
  if (!ficha_.Email.empty() && !docs::ValidarEmail(ficha_.Email))
    return Recusa("E-mail Inválido", CampoCadastro::Email, false);
  // The block flag and the date go into a copy, so ficha_ stays as the operator filled it if
  // GravaFicha throws; estado_ is not changed yet either, and the save can be tried again.
  FichaCliente f = ficha_;
  f.Bloqueado = bloqueado_ ? "S" : "N";
  f.DtCadastro = hoje;
  const int codigo = GravaFicha(banco_, f);
  codigo_cliente_ = std::to_string(codigo);
  // The codes are read again because a new customer's code is not in the list yet. If the saved
  // code is still not found, the position falls back to the first customer, or to -1 on an empty
  // list.
  codigos_ = CodigosClientes(banco_);
  const auto it = std::find(codigos_.begin(), codigos_.end(), codigo);
  atual_ = it == codigos_.end() ? (codigos_.empty() ? -1 : 0) : static_cast<int>(it - codigos_.begin());
  estado_ = EstadoCadastro::Navegando;
  carrega();
  return {};
}

void ModeloCadastroCliente::Cancela() {
  if (!Pode(AcaoCadastro::Cancelar)) return;
  // Novo leaves atual_ alone, and the clamp keeps the result inside the list: position 3 of 5
  // customers gives min(3, 4) = 3, and an empty list gives min(-1, -1) = -1. After an edit the
  // position has not moved.
  if (estado_ == EstadoCadastro::Inserindo) atual_ = std::min(antesDoNovo_, static_cast<int>(codigos_.size()) - 1);
  estado_ = EstadoCadastro::Navegando;
  carrega();
}

bool ModeloCadastroCliente::Exclui() {
  if (!Pode(AcaoCadastro::Excluir) || atual_ < 0) return false;
  // The database row goes first: if this throws, the list and the position still match what is
  // stored.
  ExcluiCliente(banco_, codigos_[static_cast<std::size_t>(atual_)]);
  codigos_.erase(codigos_.begin() + atual_);
  // The next customer slides into the freed position. Deleting index 2 of 3 gives min(2, 1) = 1,
  // the new last one; deleting the only customer gives -1 and carrega shows an empty record.
  atual_ = std::min(atual_, static_cast<int>(codigos_.size()) - 1);
  carrega();
  return true;
}

RespostaCampo ModeloCadastroCliente::DefineTipoPessoa(const std::string& tipo, bool saindo) {
  // Only the first character counts, so "fis" is read as "F"; substr(0, 1) is also valid on an
  // empty text.
  const std::string t = Maiusculas(tipo.substr(0, 1));
  if (t.empty()) {
    if (saindo) return Recusa("Favor indicar o tipo de pessoa", CampoCadastro::TipoPessoa, false);
    return Aceita(CampoCadastro::Nome);
  }
  if (t == "F" || t == "J") ficha_.TipoPessoa = t;
  if (saindo && ficha_.TipoPessoa == "F") ficha_.TipoCliente = "1";
  return Aceita(CampoCadastro::Nome);
}

void ModeloCadastroCliente::SaiIE() {
  if (ficha_.TipoPessoa == "J") ficha_.TipoCliente = ficha_.IE.empty() ? "0" : "2";
}

// An empty document is accepted without a query. The duplicate lookup comes before the validator,
// so a number that is both taken and invalid is reported as taken. `limpa` is only handed on in
// the refusal, and the callers clear the record themselves.
RespostaCampo ModeloCadastroCliente::confereDocumento(bool cnpj, const std::string& texto, bool limpa) {
  const CampoCadastro campo = cnpj ? CampoCadastro::CNPJ : CampoCadastro::CPF;
  const std::string doc = Maiusculas(texto);
  if (doc.empty()) return Aceita(CampoCadastro::IE);
  const std::optional<std::string> outro =
      NomeDeQuemTemDocumento(banco_, cnpj ? ColunaCliente::CGC : ColunaCliente::CPF, doc, ficha_.Codigo);
  if (outro)
    return Recusa(std::string(cnpj ? "Este CNPJ já está cadastrado para o Cliente "
                                   : "Este CPF já está cadastrado para o Cliente ") +
                      *outro,
                  campo, limpa);
  // Only the full lengths are checked: 14 characters a CNPJ, 11 a CPF.
  if (cnpj && doc.size() == 14 && !docs::ValidarCNPJ(doc)) return Recusa("CNPJ Inválido", campo, limpa);
  if (!cnpj && doc.size() == 11 && !docs::ValidarCPF(doc)) return Recusa("CPF Inválido", campo, limpa);
  return Aceita(CampoCadastro::IE);
}

RespostaCampo ModeloCadastroCliente::ConfereCNPJ(const std::string& texto) {
  RespostaCampo r = confereDocumento(true, texto, true);
  ficha_.CGC = r.aceito ? Maiusculas(texto) : std::string();
  return r;
}

RespostaCampo ModeloCadastroCliente::ConfereCPF(const std::string& texto) {
  RespostaCampo r = confereDocumento(false, texto, true);
  ficha_.CPF = r.aceito ? texto : std::string();
  return r;
}

RespostaCampo ModeloCadastroCliente::ConfereEmail(const std::string& texto) {
  if (!texto.empty() && !docs::ValidarEmail(texto)) {
    ficha_.Email.clear();
    return Recusa("E-mail Inválido", CampoCadastro::Email, true);
  }
  ficha_.Email = texto;
  return {};
}

void ModeloCadastroCliente::EscolheCidade(int indice) {
  AplicaCidade(cidades_, indice, ficha_.Cidade, ficha_.UF, ficha_.Cod_Cid);
}

int ModeloCadastroCliente::CidadeAtual() const { return IndiceCidade(cidades_, ficha_.Cod_Cid); }

void ModeloCadastroCliente::EscolheRegiao(int indice) {
  if (indice < 0 || indice >= static_cast<int>(regioes_.size()))
    ficha_.Regiao.clear();
  else
    ficha_.Regiao = regioes_[static_cast<std::size_t>(indice)].Id;
}

int ModeloCadastroCliente::RegiaoAtual() const {
  for (std::size_t i = 0; i < regioes_.size(); ++i)
    if (regioes_[i].Id == ficha_.Regiao) return static_cast<int>(i);
  return -1;
}

void ModeloCadastroCliente::RecarregaEnderecos() {
  // A record with code 0 has not been saved, so it has no addresses to query.
  enderecos_ = ficha_.Codigo == 0 ? std::vector<EnderecoAdicional>{} : EnderecosDoCliente(banco_, ficha_.Codigo);
}

std::vector<ItemComprado> ModeloCadastroCliente::Historico(std::optional<db::Date> de,
                                                           std::optional<db::Date> ate) const {
  if (ficha_.Codigo == 0) return {};
  return HistoricoCompras(banco_, ficha_.Codigo, de, ate);
}

}  // namespace morvela::customers
