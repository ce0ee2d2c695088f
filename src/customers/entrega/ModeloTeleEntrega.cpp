/*
 * Holds one order's delivery while the operator fills it in, from the lookups through customer,
 * region, courier and amounts to a recorded copy. A transition table decides which step is
 * allowed, and changes to the fee or the cash end in recalcula so the totals follow. Gravar copies
 * the working fields into registrada_; Cancelar during an edit brings them back from there. Abre
 * has to run first, because region, courier, payment kind and city are held as indexes into the
 * lists it loads.
 */
#include "customers/entrega/ModeloTeleEntrega.h"

#include <algorithm>
#include <stdexcept>

#include "customers/identificacao/ClientesDb.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/types/DocumentNumbers.h"
#include "platform/types/TextEncoding.h"
#include "platform/types/ValorDigitado.h"

namespace morvela::customers::entrega {

namespace {

using E = EstadoTeleEntrega;
using A = AcaoTeleEntrega;

struct Movimento {
  E de;
  A acao;
  E para;
};

// Every allowed move. A recorded delivery is never replaced by a new one: the order keeps one,
// which "Editar" changes; "Cancelar" while editing it goes back to what was recorded.
constexpr Movimento kMovimentos[] = {
    {E::Ocioso, A::Novo, E::Novo},        {E::Novo, A::Gravar, E::Gravado},     {E::Novo, A::Cancelar, E::Ocioso},
    {E::Gravado, A::Editar, E::Editando}, {E::Editando, A::Gravar, E::Gravado}, {E::Editando, A::Cancelar, E::Gravado},
};

// Trims blanks only, not tabs or line breaks. Text made of blanks returns early, since substr
// would throw on npos. For "  ab " the first index is 2 and the last 3, so 3 - 2 + 1 = 2
// characters are taken.
std::string Apara(const std::string& t) {
  const auto i = t.find_first_not_of(' ');
  if (i == std::string::npos) return {};
  return t.substr(i, t.find_last_not_of(' ') - i + 1);
}

// The column's width in characters: a longer text would make the sale's completion fail.
std::string Corta(const std::string& t, std::size_t largura) { return std::string(text::Utf8Left(Apara(t), largura)); }

}  // namespace

// Each pair of state and action occurs at most once in the table, so the order of its rows does
// not matter. Gravado with Novo has no row and gives nullopt, which is how a second delivery for
// the order is refused.
std::optional<EstadoTeleEntrega> Transicao(EstadoTeleEntrega de, AcaoTeleEntrega acao) {
  for (const Movimento& m : kMovimentos)
    if (m.de == de && m.acao == acao) return m.para;
  return std::nullopt;
}

TotaisTeleEntrega CalculaTotais(Currency produtos, Currency taxa, std::optional<Currency> dinheiro) {
  TotaisTeleEntrega t;
  t.produtos = produtos;
  t.taxa = taxa;
  t.geral = produtos + taxa;
  // Missing or zero cash leaves troco at its default. With products 40,00 and fee 5,00, cash of
  // 50,00 gives a change of 5,00 and cash of 40,00 gives -5,00.
  if (dinheiro && !dinheiro->IsZero()) t.troco = *dinheiro - t.geral;
  return t;
}

// The database is held by reference and must outlive the model. The totals are computed here so
// that they show the sale's products even before Abre or Novo runs.
ModeloTeleEntrega::ModeloTeleEntrega(db::Database& banco, VendaParaEntrega venda, InteracaoTeleEntrega interacao)
    : banco_(banco), venda_(std::move(venda)), interacao_(std::move(interacao)) {
  recalcula();
}

db::DateTime ModeloTeleEntrega::agora() const { return interacao_.Agora ? interacao_.Agora() : db::AgoraLocal(); }

void ModeloTeleEntrega::log(const std::string& t) const {
  // An empty std::function throws when called, so a callback the form did not set is skipped;
  // mostra and agora guard theirs in the same way.
  if (interacao_.Log) interacao_.Log(t);
}

void ModeloTeleEntrega::mostra(const std::string& t) const {
  if (interacao_.Mensagem) interacao_.Mensagem(t);
}

void ModeloTeleEntrega::falha(const std::string& mostrada, const std::string& logada, const std::exception& e) const {
  // A lost connection is no failure of the step: it goes on, the step left where it stopped, for the form to close on.
  db::RepassaConexaoPerdida(e);
  // The error's text is appended without a separator, so a caller that wants a blank puts it at
  // the end of its own text or at the start of the error's.
  mostra(mostrada + e.what());
  log(logada + e.what());
}

// Changes the state or throws with the state untouched. Novo relies on this check alone: with
// items in the sale but outside Ocioso it ends in std::logic_error. Editar and Cancelar ask
// Transicao first and return quietly instead.
void ModeloTeleEntrega::move(AcaoTeleEntrega acao) {
  const auto para = Transicao(estado_, acao);
  if (!para) throw std::logic_error("Tele Entrega: movimento não permitido neste estado");
  estado_ = *para;
}

HabilitadosTeleEntrega ModeloTeleEntrega::Habilitados() const noexcept {
  HabilitadosTeleEntrega h;
  const bool editando = estado_ == E::Novo || estado_ == E::Editando;
  h.novo = estado_ == E::Ocioso;
  h.editar = estado_ == E::Gravado;
  h.gravar = h.cancelar = h.cliente = h.campos = editando;
  // Only Novo clears cadastroFeito_, so editing a recorded delivery does not offer the
  // registration again once it was used.
  h.cadastrar = editando && !cadastroFeito_;
  return h;
}

void ModeloTeleEntrega::Abre() {
  try {
    // The list is assigned only after the read returns, so a failure leaves it as it was. With no
    // cities loaded, localizaCidade falls back to the name stored with the address.
    cidades_ = LeCidades(banco_);
  } catch (const std::exception& e) {
    falha("Falha 586 ao Abrir a Tabelas  - Falha: ",
          "Erro PDV Tele Entrega - 586 - Procedure FormShow - Abrir IBDS_cidades  ", e);
  }
  try {
    regioes_ = LeRegioes(banco_);
  } catch (const std::exception& e) {
    falha("Falha 597 ao Abrir a Tabelas  - Falha: ",
          "Erro PDV Tele Entrega - 597 - Procedure FormShow - Abrir tabelas IBQ_Regiao  ", e);
  }
  try {
    motoboys_ = LeMotoboys(banco_);
  } catch (const std::exception& e) {
    falha("Falha 607 ao Abrir a Tabelas  - Falha: ",
          "Erro PDV Tele Entrega - 607 - Procedure FormShow - Abrir tabelas IBQ_MotoBoy  ", e);
  }
  try {
    // Without this list nothing can be recorded: SelecionaEspecie turns every index into none when
    // especies_ is empty, and Gravar refuses a delivery without a payment kind.
    especies_ = LeEspeciesAtivas(banco_);
  } catch (const std::exception& e) {
    falha("Erro PDV 22301 - Tele Entrega - Falha ao abrir as formas de pagamento! ",
          "Erro PDV 22301 - Procedure FormShow - Abrir formas de pagamento ", e);
  }
  // The order number is compared so that a delivery recorded for another order is not shown. This
  // comes after the lookups because mostraRegistrada searches them for the recorded codes. The
  // state is set directly, as the table has no move from Ocioso to Gravado.
  if (venda_.registrada && venda_.registrada->linha.PED_CODIGO == venda_.numeroPedido) {
    mostraRegistrada(*venda_.registrada);
    estado_ = E::Gravado;
  }
}

// Empties the working delivery but keeps the lookups, the state, registrada_ and cadastroFeito_.
// Setting idTele_ to 0 makes the next Gravar draw a new number.
void ModeloTeleEntrega::limpa() {
  campos_ = {};
  codigoCliente_ = 0;
  documento_.clear();
  cep_.clear();
  taxa_ = Currency();
  dinheiro_.reset();
  regiao_.reset();
  motoboy_.reset();
  especie_.reset();
  cidade_.reset();
  historico_.clear();
  enderecos_.clear();
  idTele_ = 0;
  recalcula();
}

void ModeloTeleEntrega::recalcula() {
  // The change follows every amount (fee, region, courier, cash), so it never shows a stale figure.
  totais_ = CalculaTotais(venda_.totalProdutos, taxa_, dinheiro_);
}

bool ModeloTeleEntrega::Novo() {
  if (venda_.quantidadeItens <= 0) {
    mostra("Para abrir nova Tele Entrega é necessário haver produtos lançados");
    return false;
  }
  // The move comes before limpa, so a call refused by the state throws before any field is wiped.
  move(A::Novo);
  limpa();
  cadastroFeito_ = false;
  if (venda_.codCliente != 0) {
    try {
      if (auto c = LeClienteEntrega(banco_, venda_.codCliente)) {
        // With false, documento_ takes the customer's document but the typed field and cep_ stay
        // empty. Gravar demands the typed field and then overwrites documento_ with it.
        // EscolheCliente passes true and fills both.
        aplicaCliente(*c, false);
        carregaHistoricoEEnderecos("Erro 1035 - Falha Ocorreu um erro no Select tabela Itens!",
                                   "Erro 1035 - Falha Ocorreu um erro no Select tabela Itens ",
                                   "Erro 1052 - Falha Ocorreu um erro no Select tabela endereços!",
                                   "Erro 1052 - Falha Ocorreu um erro no select tabela endereços ");
      }
    } catch (const std::exception& e) {
      // The state is already Novo here, so a failed read does not undo the step: the operator goes
      // on and can type the customer's data.
      falha("Erro 994 - Falha Ocorreu um erro no Select tabela Clientes!",
            "Erro 994 - Falha Ocorreu um erro no Select tabela Clientes ", e);
    }
  }
  foco_ = Foco::Nome;
  return true;
}

void ModeloTeleEntrega::aplicaCliente(const ClienteEntrega& c, bool comDocumento) {
  codigoCliente_ = c.CODIGO;
  documento_ = c.Documento();
  if (comDocumento) {
    campos_.Documento = documento_;
    cep_ = c.CEP;
  }
  campos_.Nome = c.NOME;
  campos_.Endereco = c.ENDERECO;
  campos_.Bairro = c.BAIRRO;
  campos_.Numero = c.NUMERO;
  campos_.Compl = c.COMPL;
  campos_.Telefone = c.TELEFONE;
  campos_.Celular = c.CELULAR;
  localizaCidade(c.COD_CID, c.CIDADE);
}

// The old choice is dropped first, so the city of an earlier customer cannot remain. Code 0
// matches no row; without a match cidade_ stays empty while the text takes nome.
void ModeloTeleEntrega::localizaCidade(std::int32_t codMunicipio, const std::string& nome) {
  cidade_.reset();
  for (std::size_t i = 0; i < cidades_.size(); ++i)
    if (codMunicipio != 0 && cidades_[i].CID_CODMUNICIPIO == codMunicipio) cidade_ = i;
  // Without the city register the name stored with the address is shown.
  campos_.Cidade = cidade_ ? cidades_[*cidade_].CID_NOME : nome;
}

// Goes through SelecionaRegiao instead of setting regiao_, because choosing a region also sets its
// fee and the totals. A missing or unknown id leaves the current region and fee alone.
void ModeloTeleEntrega::localizaRegiao(std::optional<std::int32_t> id) {
  if (!id) return;
  for (std::size_t i = 0; i < regioes_.size(); ++i)
    if (regioes_[i].ID_REGIAO == *id) {
      SelecionaRegiao(i);
      return;
    }
}

// Both lists are emptied before reading, so a failure cannot leave another customer's rows on
// screen, and code 0 simply leaves them empty. The separate try blocks let the addresses load when
// the history fails. The callers pass the texts because each has its own error numbers.
void ModeloTeleEntrega::carregaHistoricoEEnderecos(const char* erroItens, const char* logItens, const char* erroEnd,
                                                   const char* logEnd) {
  historico_.clear();
  enderecos_.clear();
  try {
    if (codigoCliente_ != 0) historico_ = LeHistoricoCompras(banco_, codigoCliente_);
  } catch (const std::exception& e) {
    falha(erroItens, logItens, e);
  }
  try {
    if (codigoCliente_ != 0) enderecos_ = LeEnderecosAdicionais(banco_, codigoCliente_);
  } catch (const std::exception& e) {
    falha(erroEnd, logEnd, e);
  }
}

void ModeloTeleEntrega::EscolheCliente() {
  if (!Habilitados().cliente) return;
  std::optional<std::int32_t> codigo;
  if (interacao_.EscolheCliente) codigo = interacao_.EscolheCliente();
  // No choice, code 0 and a customer that is not found all leave the fields as they were.
  if (codigo && *codigo != 0) {
    try {
      if (auto c = LeClienteEntrega(banco_, *codigo)) {
        aplicaCliente(*c, true);
        localizaRegiao(c->REGIAO);
      }
    } catch (const std::exception& e) {
      falha("Erro PDV 22302 - Tele Entrega - Falha ao ler o cliente escolhido! ",
            "Erro PDV 22302 - Procedure Btn_ClienteClick - Select tabela Clientes ", e);
    }
  }
  carregaHistoricoEEnderecos("Erro 840 - Falha Ocorreu um erro no select tabela itens!",
                             "Erro 840 - Falha Ocorreu um erro no select tabela itens ",
                             "Erro 857 - Falha Ocorreu um erro no select tabela enderecos!",
                             "Erro 857 - Falha Ocorreu um erro no select tabela enderecos ");
  foco_ = Foco::Nome;
}

// Replaces only the address part; name, document and telephones stay as typed. A row past the end,
// or a state in which the fields are not editable, is ignored.
void ModeloTeleEntrega::UsaEndereco(std::size_t linha) {
  if (!Habilitados().campos || linha >= enderecos_.size()) return;
  const EnderecoAdicional& e = enderecos_[linha];
  campos_.Endereco = e.ENDERECO;
  campos_.Bairro = e.BAIRRO;
  campos_.Numero = e.NUMERO;
  campos_.Compl = e.COMPL;
  campos_.PontoRef = e.PONTO_REF;
  localizaCidade(e.COD_CID, e.CIDADE);
  // An unregistered city or region does not stop the address from being used. The operator is told
  // through falha, with an error built here that is never thrown, and the stored city name stays
  // in the field.
  if (e.COD_CID != 0 && !cidade_)
    falha("Erro 838871 - Falha Ocorreu um erro no Locate tabela Cidades!",
          "Erro 388 - Falha Ocorreu um erro no Locate tabela Cidades ",
          std::runtime_error(" - cidade de código " + std::to_string(e.COD_CID) + " não cadastrada"));
  if (e.REGIAO &&
      std::none_of(regioes_.begin(), regioes_.end(), [&](const Regiao& r) { return r.ID_REGIAO == *e.REGIAO; }))
    falha("Erro 403 - Falha Ocorreu um erro no Locate tabela Regioes!",
          "Erro 403 - Falha Ocorreu um erro no Locate tabela Regioes ",
          std::runtime_error(" - região " + std::to_string(*e.REGIAO) + " não cadastrada"));
  localizaRegiao(e.REGIAO);
  recalcula();
}

void ModeloTeleEntrega::SelecionaRegiao(std::optional<std::size_t> linha) {
  // An index outside the list becomes no choice, because the later accesses to regioes_ are not
  // range-checked.
  if (linha && *linha >= regioes_.size()) linha.reset();
  log("DS_RegiaoDataChange 01 do FRM_TELE_ENTREGA");
  regiao_ = linha;
  // Choosing a region overwrites a typed fee or a courier's; choosing none keeps the fee that was
  // there.
  if (regiao_) {
    taxa_ = regioes_[*regiao_].VALOR;
    log("DS_RegiaoDataChange 02 do FRM_TELE_ENTREGA");
  }
  recalcula();
}

// With a region at 8,00 and a courier at 5,00 the fee is 8,00 in either order of choice: the
// region overwrites the courier's fee, and the courier does not touch the region's. Without a
// region, choosing a courier also replaces a typed fee.
void ModeloTeleEntrega::SelecionaMotoboy(std::optional<std::size_t> linha) {
  if (linha && *linha >= motoboys_.size()) linha.reset();
  log("RxDB_MotoboyChange 01 do FRM_TELE_ENTREGA");
  motoboy_ = linha;
  // A region's fee stands; without a region the courier's fee is the delivery fee.
  if (motoboy_ && !regiao_) taxa_ = motoboys_[*motoboy_].COMISSAO;
  recalcula();
}

// No recalculation follows, since the payment kind does not enter into any amount.
void ModeloTeleEntrega::SelecionaEspecie(std::optional<std::size_t> linha) {
  if (linha && *linha >= especies_.size()) linha.reset();
  log("RxDB_EspecieChange 01 do FRM_TELE_ENTREGA");
  especie_ = linha;
}

void ModeloTeleEntrega::SelecionaCidade(std::optional<std::size_t> linha) {
  if (linha && *linha >= cidades_.size()) linha.reset();
  cidade_ = linha;
  // Clearing the choice keeps the city text, so a name typed by hand or taken from an address
  // survives.
  if (cidade_) campos_.Cidade = cidades_[*cidade_].CID_NOME;
}

// Nothing is changed until all checks have passed, so a refused text leaves fee and totals as they
// were. Empty text is valid and means no fee.
bool ModeloTeleEntrega::DefineTaxa(const std::string& texto, OrigemTaxa origem) {
  log("Edt_valor_teleChange 01 do FRM_TELE_ENTREGA");
  const std::string t = Apara(texto);
  const ValorDigitado lido = LeValorDigitado(t);
  // Tested ahead of the general refusal so that too many decimals get their own message.
  if (!t.empty() && lido.leitura == LeituraValor::CasasDemais) {
    // A third decimal is refused as in every money field, never rounded; the fee stays as it was.
    mostra(kValorCasasDemais);
    return false;
  }
  const Currency v = lido.valor;
  if (!t.empty() && (!lido.Lido() || v.IsNegative())) {
    // Only carries the text for falha, which appends what() to the message and to the log.
    const std::runtime_error erro(" valor inválido: " + t);
    if (origem == OrigemTaxa::Enter)
      falha("Erro 574 - Falha Ocorreu um erro no Edt_valor_teleKeyDown !",
            "Erro 574 - Falha Ocorreu um erro no Edt_valor_teleKeyDown ", erro);
    else  // leaving the field, or saving what it holds
      falha("Erro 554 - Falha Ocorreu um erro no Edt_valor_teleExit !",
            "Erro 554 - Falha Ocorreu um erro no Edt_valor_teleExit ", erro);
    return false;
  }
  taxa_ = t.empty() ? Currency() : v;
  recalcula();
  return true;
}

bool ModeloTeleEntrega::DefineDinheiro(const std::string& texto) {
  log("Edt_valor_dinheiroChange 01 do FRM_TELE_ENTREGA");
  const std::string t = Apara(texto);
  const ValorDigitado lido = LeValorDigitado(t);
  if (!t.empty() && lido.leitura == LeituraValor::CasasDemais) {
    mostra(kValorCasasDemais);
    return false;
  }
  const Currency v = lido.valor;
  if (!t.empty() && (!lido.Lido() || v.IsNegative())) return false;
  // Empty and zero both become nullopt, so there is one form of "no cash": TextoDinheiro shows
  // "0,00" and CalculaTotais works out no change.
  if (t.empty() || v.IsZero())
    dinheiro_.reset();
  else
    dinheiro_ = v;
  recalcula();
  return true;
}

std::string ModeloTeleEntrega::TextoTaxa() const { return taxa_.FormatBRNoGrouping(2); }
std::string ModeloTeleEntrega::TextoDinheiro() const {
  return dinheiro_ ? dinheiro_->FormatBRNoGrouping(2) : std::string("0,00");
}
std::string ModeloTeleEntrega::TextoTroco() const { return totais_.troco.FormatBRNoGrouping(2); }

bool ModeloTeleEntrega::CadastrarCliente() {
  if (!Habilitados().cadastrar) return false;
  // The document is checked as the register checks it: required, right check digits, and held by
  // no other customer.
  const docs::DocumentoAvaliado doc =
      docs::AvaliaDocumento(docs::DocumentoPontuado(campos_.Documento).value_or(Apara(campos_.Documento)));
  // Stays null only for a CPF or CNPJ that passed the check. Results without a case of their own
  // are reported as a bad CPF.
  const char* recusa = nullptr;
  switch (doc.avaliacao) {
    case docs::AvaliacaoDocumento::CPF:
    case docs::AvaliacaoDocumento::CNPJ: break;
    case docs::AvaliacaoDocumento::Vazio: recusa = "CPF / CNPJ Obrigatório"; break;
    case docs::AvaliacaoDocumento::CNPJInvalido: recusa = "CNPJ Inválido"; break;
    default: recusa = "CPF Inválido"; break;
  }
  if (recusa) {
    mostra(recusa);
    foco_ = Foco::Documento;
    return false;
  }
  const bool cnpj = doc.avaliacao == docs::AvaliacaoDocumento::CNPJ;
  try {
    const std::optional<std::string> outro =
        NomeDeQuemTemDocumento(banco_, cnpj ? ColunaCliente::CGC : ColunaCliente::CPF, doc.documento, codigoCliente_);
    if (outro) {
      mostra(std::string(cnpj ? "Este CNPJ já está cadastrado para o Cliente "
                              : "Este CPF já está cadastrado para o Cliente ") +
             *outro);
      foco_ = Foco::Documento;
      return false;
    }
  } catch (const std::exception& e) {
    falha("Erro PDV 22303 - Tele Entrega - Falha ao conferir o CPF / CNPJ do cliente! ",
          "Erro PDV 22303 - Procedure Rxbtn_Cadastrar_ClienteClick - Select tabela Clientes ", e);
    // If the duplicate check itself fails, the registration is refused, since the document may
    // already belong to someone else.
    return false;
  }
  cadastroFeito_ = true;
  CadastroEntrega c;
  // Code 0 means a customer not registered yet; the catch around the write uses it to tell a
  // failed insert from a failed edit.
  c.CODIGO = codigoCliente_;
  // The widths belong to the customer record and differ from those in Gravar: the name is cut at
  // 100 here and at 60 there, the complement at 50 and at 20.
  c.NOME = Corta(campos_.Nome, 100);
  // The document alone, without its punctuation, in its own column.
  c.Documento = Corta(doc.documento, 18);
  c.TELEFONE = Corta(campos_.Telefone, 13);
  c.CELULAR = Corta(campos_.Celular, 15);
  c.ENDERECO = Corta(campos_.Endereco, 50);
  c.BAIRRO = Corta(campos_.Bairro, 30);
  c.NUMERO = Corta(campos_.Numero, 11);
  c.COMPL = Corta(campos_.Compl, 50);
  if (cidade_) c.cidade = cidades_[*cidade_];
  c.nomeCidade = Corta(campos_.Cidade, 30);
  if (regiao_) c.REGIAO = regioes_[*regiao_].ID_REGIAO;
  try {
    // The code is replaced only when the write returns, so after a failure the delivery keeps the
    // customer code it had.
    codigoCliente_ = GravaClienteEntrega(banco_, c, db::DatePart(agora()));
  } catch (const std::exception& e) {
    if (c.CODIGO != 0)
      falha("Falha 699 ao Editar a Tabela Clientes - Falha: ",
            "Erro PDV Tele Entrega - 699 - Procedure Rxbtn_Cadastrar_ClienteClick - Editar tabela Clientes ", e);
    else
      falha("Falha 635 ao Inserir a Tabela Clientes - Falha: ",
            "Erro PDV Tele Entrega - 635 - Procedure Rxbtn_Cadastrar_ClienteClick - Insert tabela Clientes ", e);
    return false;
  }
  documento_ = c.Documento;
  return true;
}

bool ModeloTeleEntrega::GravarComDigitados(const std::string& taxa, const std::string& dinheiro) {
  // Evaluation stops at the first refusal: a refused fee leaves the cash unread, while a fee
  // already accepted stays set when the cash is refused.
  if (!DefineTaxa(taxa, OrigemTaxa::Gravacao) || !DefineDinheiro(dinheiro)) return false;
  return Gravar();
}

bool ModeloTeleEntrega::Gravar() {
  if (!Habilitados().gravar) return false;
  if (!especie_) {
    mostra("Escolha formade pagamento");
    foco_ = Foco::Especie;
    return false;
  }
  // Only the presence of the document is required here; its check digits are tested in
  // CadastrarCliente.
  if (Apara(campos_.Documento).empty()) {
    mostra("CPF / CNPJ Obrigatório");
    foco_ = Foco::Documento;
    return false;
  }
  // The document reaches the log only through MascaraCPF, and customer code 0 is written as an
  // empty text.
  log("Tele Entrega - Selecionado Cliente nº: " + (codigoCliente_ ? std::to_string(codigoCliente_) : std::string()) +
      " CPF nº: " + docs::MascaraCPF(campos_.Documento));
  // An edited delivery keeps its number; only one still at 0 draws a new one. The number goes into
  // idTele_ after the move has succeeded.
  std::int32_t id = idTele_;
  if (id == 0) {
    try {
      id = ProximoIdTele(banco_);
    } catch (const std::exception& e) {
      falha("Erro 949 - Falha Ocorreu um erro no Gravar tabela IBDS_Tele_Entrega!",
            "Erro 949 - Falha Ocorreu um erro no Gravar tabela IBDS_Tele_Entrega ", e);
      return false;
    }
  }
  // The document typed is the one the sale takes.
  documento_ = Corta(campos_.Documento, 18);
  const db::DateTime quando = agora();
  // Built apart and moved into registrada_ at the end, so an exit before that point leaves the
  // previous record intact.
  EntregaRegistrada r;
  LinhaTeleEntrega& l = r.linha;
  l.ID_TELE = id;
  l.PED_CODIGO = venda_.numeroPedido;
  l.PED_DATA = db::DatePart(quando);
  // Drops the fraction of a second: 14:30:05.9 is recorded as 14:30:05.
  l.PED_HORA = std::chrono::floor<std::chrono::seconds>(db::TimePart(quando));
  l.CLI_CODIGO = codigoCliente_;
  // Products without the fee, which has its own column: 40,00 and 5,00 are kept as two amounts,
  // not as 45,00.
  l.PED_TOTAL = totais_.produtos;
  l.VALOR_TELE = taxa_;
  l.TROCO_TELE = totais_.troco;
  // The courier is optional and 0 stands for none; mostraRegistrada skips that 0 when it looks the
  // courier up again.
  l.COD_MOTOBOY = motoboy_ ? motoboys_[*motoboy_].CODIGO : 0;
  // The dereference relies on the refusal of a missing payment kind at the top.
  l.COD_ESPECIE = especies_[*especie_].CODIGO;
  l.OBSERVACAO = Corta(campos_.Observacao, 200);
  l.TELEFONE = Corta(campos_.Telefone, 13);
  l.CELULAR = Corta(campos_.Celular, 15);
  l.END_TELE = Corta(campos_.Endereco, 50);
  l.BAIRRO_TELE = Corta(campos_.Bairro, 30);
  l.CIDADE = Corta(campos_.Cidade, 30);
  l.REGIAO = regiao_ ? Corta(regioes_[*regiao_].NOME_REGIAO, 50) : std::string();
  l.NUMERO = Corta(campos_.Numero, 11);
  l.COMPL_TELE = Corta(campos_.Compl, 20);
  l.PONTOREF = Corta(campos_.PontoRef, 100);
  l.OPER_CODIGO = venda_.codOperador;
  l.NOME_CLIENTE = Corta(campos_.Nome, 60);
  r.documento = documento_;
  r.cep = cep_;
  r.dinheiro = dinheiro_;
  // The row keeps only the region's name, so the id is stored beside it for finding the same
  // region again.
  if (regiao_) r.regiao = regioes_[*regiao_].ID_REGIAO;
  move(A::Gravar);
  idTele_ = id;
  registrada_ = std::move(r);
  foco_ = Foco::Nenhum;
  return true;
}

void ModeloTeleEntrega::Editar() {
  if (!Transicao(estado_, A::Editar)) return;
  // A delivery the delivery query (of this or another terminal) cancelled meanwhile is not edited.
  try {
    // The error thrown for a cancelled delivery is caught just below, so it and a failed read end
    // the same way: message, log and the state still Gravado.
    if (idTele_ != 0 && TeleEntregaCancelada(banco_, idTele_))
      throw std::runtime_error(" - a tele entrega " + std::to_string(idTele_) + " foi cancelada");
  } catch (const std::exception& e) {
    falha("Erro 871 - Falha Ocorreu um erro no edit tabela IBDS_Tele_Entrega!",
          "Erro 871 - Falha Ocorreu um erro no edit tabela IBDS_Tele_Entrega ", e);
    return;
  }
  move(A::Editar);
  foco_ = Foco::Nome;
}

void ModeloTeleEntrega::Cancelar() {
  if (!Transicao(estado_, A::Cancelar)) return;
  move(A::Cancelar);
  // The state is already the one after the move: Gravado means an edit was dropped and the record
  // comes back, Ocioso means a new delivery was dropped and everything is emptied.
  if (estado_ == E::Gravado && registrada_)
    mostraRegistrada(*registrada_);
  else
    limpa();
}

void ModeloTeleEntrega::mostraRegistrada(const EntregaRegistrada& r) {
  const LinhaTeleEntrega& l = r.linha;
  campos_ = {};
  campos_.Nome = l.NOME_CLIENTE;
  campos_.Documento = r.documento;
  campos_.Telefone = l.TELEFONE;
  campos_.Celular = l.CELULAR;
  campos_.Endereco = l.END_TELE;
  campos_.Numero = l.NUMERO;
  campos_.Compl = l.COMPL_TELE;
  campos_.Bairro = l.BAIRRO_TELE;
  campos_.Cidade = l.CIDADE;
  campos_.PontoRef = l.PONTOREF;
  campos_.Observacao = l.OBSERVACAO;
  codigoCliente_ = l.CLI_CODIGO;
  documento_ = r.documento;
  cep_ = r.cep;
  // The recorded fee is restored as it was, and the region is set further down without
  // SelecionaRegiao, which would replace it: a fee recorded at 6,00 stays 6,00 even if the region
  // now charges 8,00.
  taxa_ = l.VALOR_TELE;
  dinheiro_ = r.dinheiro;
  idTele_ = l.ID_TELE;
  motoboy_.reset();
  especie_.reset();
  regiao_.reset();
  cidade_.reset();
  for (std::size_t i = 0; i < motoboys_.size(); ++i)
    if (l.COD_MOTOBOY != 0 && motoboys_[i].CODIGO == l.COD_MOTOBOY) motoboy_ = i;
  for (std::size_t i = 0; i < especies_.size(); ++i)
    if (especies_[i].CODIGO == l.COD_ESPECIE) especie_ = i;
  for (std::size_t i = 0; i < regioes_.size(); ++i)
    if (r.regiao && regioes_[i].ID_REGIAO == *r.regiao) regiao_ = i;
  // The city is found by name, as the lookup here has no code to go by. If no name is equal, for
  // example because it was cut to 30 characters, no city is selected but the text remains.
  for (std::size_t i = 0; i < cidades_.size(); ++i)
    if (cidades_[i].CID_NOME == l.CIDADE) cidade_ = i;
  // When Cancelar calls this, r is the content of registrada_ itself, so registrada_ must not be
  // cleared while r is still being read.
  registrada_ = r;
  recalcula();
}

void ModeloTeleEntrega::Sair() {
  // An unrecorded delivery leaves nothing behind; with an empty name the sale takes empty values.
  if (estado_ == E::Novo || estado_ == E::Editando) Cancelar();
  // Tested after Cancelar, so the name is the recorded one when an edit was dropped, and empty
  // when a new delivery was. Blanks alone count as empty.
  if (Apara(campos_.Nome).empty()) {
    campos_ = {};
    codigoCliente_ = 0;
    documento_.clear();
    cep_.clear();
    taxa_ = Currency();
    dinheiro_.reset();
    recalcula();
  }
}

}  // namespace morvela::customers::entrega
