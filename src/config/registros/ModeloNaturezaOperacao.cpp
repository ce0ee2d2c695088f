#include "config/registros/ModeloNaturezaOperacao.h"

#include <QString>
#include <algorithm>

#include "platform/types/TextEncoding.h"

namespace morvela::config {

std::string DescricaoNatureza(std::string_view digitada) {
  return QString::fromUtf8(digitada.data(), static_cast<qsizetype>(digitada.size())).trimmed().toUpper().toStdString();
}

RespostaRegistro ConfereDescricaoNatureza(std::string_view descricao) {
  if (descricao.empty()) return {"Informe a Descrição da Natureza de Operação!"};
  if (text::Utf8Length(descricao) > kTamanhoDescricaoNatureza)
    return {"A Descrição da Natureza de Operação tem no máximo 40 caracteres!"};
  return {};
}

std::string RecusaExclusaoNaturezaNomeada(int codigo) {
  return "A Natureza de Operação " + std::to_string(codigo) +
         " é a Natureza de Operação de Serviço das configurações e não pode ser excluída!";
}

ModeloNaturezaOperacao::ModeloNaturezaOperacao(db::Database& banco) : banco_(banco) {}

void ModeloNaturezaOperacao::Abre() {
  estado_ = EstadoRegistro::Navegando;
  linhas_ = ListaNaturezasOperacao(banco_);
  atual_ = linhas_.empty() ? -1 : 0;
  mostraAtual();
}

bool ModeloNaturezaOperacao::Pode(AcaoRegistro a) const noexcept {
  if ((a == AcaoRegistro::Editar || a == AcaoRegistro::Excluir) && atual_ < 0) return false;
  return Permitida(estado_, a);
}

void ModeloNaturezaOperacao::Seleciona(int linha) {
  if (estado_ != EstadoRegistro::Navegando || linha < 0 || linha >= static_cast<int>(linhas_.size())) return;
  atual_ = linha;
  mostraAtual();
}

void ModeloNaturezaOperacao::mostraAtual() {
  natureza_ = atual_ >= 0 ? linhas_[static_cast<std::size_t>(atual_)] : NaturezaOperacao{};
}

void ModeloNaturezaOperacao::Novo() {
  if (!Pode(AcaoRegistro::Novo)) return;
  natureza_ = {};
  estado_ = EstadoRegistro::Inserindo;
}

bool ModeloNaturezaOperacao::Editar() {
  if (!Pode(AcaoRegistro::Editar)) return false;
  mostraAtual();
  estado_ = EstadoRegistro::Editando;
  return true;
}

RespostaRegistro ModeloNaturezaOperacao::Grava() {
  if (!Pode(AcaoRegistro::Gravar)) return {};
  natureza_.Descricao = DescricaoNatureza(natureza_.Descricao);
  RespostaRegistro r = ConfereDescricaoNatureza(natureza_.Descricao);
  if (!r.Aceita()) return r;
  const int codigo = GravaNaturezaOperacao(banco_, natureza_);
  estado_ = EstadoRegistro::Navegando;
  recarrega(codigo);
  return r;
}

void ModeloNaturezaOperacao::Cancela() {
  if (!Pode(AcaoRegistro::Cancelar)) return;
  estado_ = EstadoRegistro::Navegando;
  mostraAtual();
}

RespostaRegistro ModeloNaturezaOperacao::Exclui() {
  if (!Pode(AcaoRegistro::Excluir)) return {};
  const int codigo = linhas_[static_cast<std::size_t>(atual_)].Codigo;
  if (ExcluiNaturezaOperacao(banco_, codigo) == ExclusaoNatureza::NomeadaNasConfiguracoes)
    return {RecusaExclusaoNaturezaNomeada(codigo)};
  const int depois = atual_;
  linhas_ = ListaNaturezasOperacao(banco_);
  atual_ = linhas_.empty() ? -1 : std::min(depois, static_cast<int>(linhas_.size()) - 1);
  mostraAtual();
  return {};
}

void ModeloNaturezaOperacao::recarrega(int codigo) {
  linhas_ = ListaNaturezasOperacao(banco_);
  atual_ = linhas_.empty() ? -1 : 0;
  for (std::size_t i = 0; i < linhas_.size(); ++i)
    if (linhas_[i].Codigo == codigo) atual_ = static_cast<int>(i);
  mostraAtual();
}

}  // namespace morvela::config
