#include "config/registros/ModeloTabelaEspecie.h"

#include <QString>
#include <algorithm>

#include "config/FormasPadrao.h"
#include "platform/types/TextEncoding.h"

namespace morvela::config {

std::vector<MeioPagamentoXml> MeiosPagamentoXml() {
  std::vector<MeioPagamentoXml> r;
  for (const config::FormaFixa& f : config::FormasFixas()) r.push_back({f.TPag(), f.FormaXml()});
  return r;
}

bool CodigoDeMeioPagamento(int codigo) {
  const auto fixas = config::FormasFixas();
  return std::any_of(fixas.begin(), fixas.end(), [codigo](const config::FormaFixa& f) { return f.codigo == codigo; });
}

namespace {

std::string TPagDoCodigo(int codigo) {
  for (const config::FormaFixa& f : config::FormasFixas())
    if (f.codigo == codigo) return f.TPag();
  return {};
}

bool MeioDaLista(const std::string& tpag) {
  for (const config::FormaFixa& f : config::FormasFixas())
    if (f.TPag() == tpag) return true;
  return false;
}

std::string Aparado(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

}  // namespace

RespostaRegistro ConfereEspecie(const Especie& e, const Especie* anterior, const std::vector<Especie>& todas) {
  if (e.Nome.empty()) return {"Informe o Nome Finalizador!"};
  if (text::Utf8Length(e.Nome) > kTamanhoNomeEspecie) return {"O Nome Finalizador tem no máximo 60 caracteres!"};
  const bool mesmoMeio = anterior && anterior->TPag == e.TPag && anterior->FormaXml == e.FormaXml;
  if (e.TPag.empty() || (!mesmoMeio && !MeioDaLista(e.TPag))) return {"Escolha o Nome Finalizador no XML!"};
  if (anterior && CodigoDeMeioPagamento(e.Codigo) && e.TPag != anterior->TPag && e.TPag != TPagDoCodigo(e.Codigo))
    return {"A espécie " + std::to_string(e.Codigo) + " - " + anterior->Nome +
            " é usada pelo sistema pelo seu código: o Nome Finalizador no XML não pode ser trocado!"};
  if (!e.Ativa) {
    const bool outraAtiva =
        std::any_of(todas.begin(), todas.end(), [&](const Especie& x) { return x.Ativa && x.Codigo != e.Codigo; });
    if (!outraAtiva) return {"Ao menos uma espécie precisa ser utilizada na tela de pagamento!"};
  }
  return {};
}

ModeloTabelaEspecie::ModeloTabelaEspecie(db::Database& banco) : banco_(banco) {}

void ModeloTabelaEspecie::Abre() {
  estado_ = EstadoRegistro::Navegando;
  linhas_ = ListaEspecies(banco_);
  atual_ = linhas_.empty() ? -1 : 0;
  mostraAtual();
}

bool ModeloTabelaEspecie::Pode(AcaoRegistro a) const noexcept {
  if (a == AcaoRegistro::Excluir) return false;
  if (a == AcaoRegistro::Editar && atual_ < 0) return false;
  return Permitida(estado_, a);
}

void ModeloTabelaEspecie::Seleciona(int linha) {
  if (estado_ != EstadoRegistro::Navegando || linha < 0 || linha >= static_cast<int>(linhas_.size())) return;
  atual_ = linha;
  mostraAtual();
}

void ModeloTabelaEspecie::Primeiro() { Seleciona(0); }
void ModeloTabelaEspecie::Anterior() { Seleciona(atual_ - 1); }
void ModeloTabelaEspecie::Proximo() { Seleciona(atual_ + 1); }
void ModeloTabelaEspecie::Ultimo() { Seleciona(static_cast<int>(linhas_.size()) - 1); }

void ModeloTabelaEspecie::mostraAtual() {
  especie_ = atual_ >= 0 ? linhas_[static_cast<std::size_t>(atual_)] : Especie{};
  montaMeios();
}

void ModeloTabelaEspecie::montaMeios() {
  meios_ = MeiosPagamentoXml();
  if (!especie_.TPag.empty() && !MeioDaLista(especie_.TPag)) meios_.push_back({especie_.TPag, especie_.FormaXml});
}

int ModeloTabelaEspecie::MeioAtual() const {
  for (std::size_t i = 0; i < meios_.size(); ++i)
    if (meios_[i].TPag == especie_.TPag) return static_cast<int>(i);
  return -1;
}

void ModeloTabelaEspecie::EscolheMeio(int indice) {
  if (estado_ == EstadoRegistro::Navegando || !MeioEditavel()) return;
  if (indice < 0 || indice >= static_cast<int>(meios_.size())) {
    especie_.TPag.clear();
    especie_.FormaXml.clear();
    return;
  }
  especie_.TPag = meios_[static_cast<std::size_t>(indice)].TPag;
  especie_.FormaXml = meios_[static_cast<std::size_t>(indice)].FormaXml;
}

bool ModeloTabelaEspecie::MeioEditavel() const {
  if (estado_ == EstadoRegistro::Navegando) return false;
  // A kind known by its code keeps its means once it carries its own code's.
  return !(estado_ == EstadoRegistro::Editando && CodigoDeMeioPagamento(especie_.Codigo) &&
           especie_.TPag == TPagDoCodigo(especie_.Codigo));
}

void ModeloTabelaEspecie::DefineAtiva(bool ativa) {
  if (estado_ != EstadoRegistro::Navegando) especie_.Ativa = ativa;
}

void ModeloTabelaEspecie::Novo() {
  if (!Pode(AcaoRegistro::Novo)) return;
  especie_ = Especie{};
  especie_.TPag.clear();
  montaMeios();
  estado_ = EstadoRegistro::Inserindo;
}

bool ModeloTabelaEspecie::Editar() {
  if (!Pode(AcaoRegistro::Editar)) return false;
  mostraAtual();
  estado_ = EstadoRegistro::Editando;
  return true;
}

RespostaRegistro ModeloTabelaEspecie::Grava() {
  if (!Pode(AcaoRegistro::Gravar)) return {};
  especie_.Nome = Aparado(especie_.Nome);
  const Especie* anterior = nullptr;
  if (estado_ == EstadoRegistro::Editando)
    for (const Especie& x : linhas_)
      if (x.Codigo == especie_.Codigo) anterior = &x;
  RespostaRegistro r = ConfereEspecie(especie_, anterior, linhas_);
  if (!r.Aceita()) return r;
  if (estado_ == EstadoRegistro::Inserindo) especie_.Codigo = 0;
  const int codigo = GravaEspecie(banco_, especie_);
  estado_ = EstadoRegistro::Navegando;
  linhas_ = ListaEspecies(banco_);
  atual_ = linhas_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < linhas_.size(); ++i)
    if (linhas_[i].Codigo == codigo) atual_ = static_cast<int>(i);
  mostraAtual();
  return r;
}

void ModeloTabelaEspecie::Cancela() {
  if (!Pode(AcaoRegistro::Cancelar)) return;
  estado_ = EstadoRegistro::Navegando;
  mostraAtual();
}

}  // namespace morvela::config
