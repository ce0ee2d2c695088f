#include "sale/items/PlanoBusca.h"

#include "sale/items/CodigoTexto.h"

namespace morvela::sale::items {

namespace {

constexpr const char* kTabela = "Ocorreu um erro ao selecionar a tabela Produtos - ";
// The error numbers of the searches below, composed as "Erro PDV <n> - " + kTabela + the search
// (docs/ERROS.md):
// erro-pdv 07 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por código codbarras!
// erro-pdv 08 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por código!
// erro-pdv 44 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por código alternativo!
// erro-pdv 45 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por código!
// erro-pdv 46 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por Código Barras!
// erro-pdv 47 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por código alternativo!
// erro-pdv 48 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por código alternativo!
// erro-pdv 49 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por código alternativo!
// erro-pdv 50 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por Código Alternativo!
// erro-pdv 51 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por Código Barras!
// erro-pdv 52 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por código interno!

Tentativa Texto(Campo campo, std::string_view texto, std::string numero, const char* busca, const char* procedure) {
  Tentativa t;
  t.campo = campo;
  t.texto = std::string(texto);
  t.mensagemErro = "Erro PDV " + numero + " - " + kTabela + busca;
  t.logErro = "Erro PDV " + numero + " - Procedure " + procedure + " ";
  return t;
}

Tentativa Codigo(std::int32_t codigo, std::string numero, const char* busca, const char* procedure) {
  Tentativa t = Texto(Campo::Codigo, {}, std::move(numero), busca, procedure);
  t.codigo = codigo;
  return t;
}

std::vector<Tentativa> Barras(std::string_view texto) {
  constexpr const char* proc = "Busca_Prioridade_Barras";
  std::vector<Tentativa> plano;
  plano.push_back(Texto(Campo::CodBarras, texto, "07", "Busca por código codbarras!", proc));
  if (TemLetras(texto)) {
    plano.push_back(Texto(Campo::CodigoAlternativo, texto, "47", "Busca por código alternativo!", proc));
  } else if (ComprimentoTexto(texto) > 7) {
    plano.push_back(Texto(Campo::CodigoAlternativo, texto, "44", "Busca por código alternativo!", proc));
  } else {
    if (auto n = InteiroNaoZero(texto)) plano.push_back(Codigo(*n, "08", "Busca por código!", proc));
    plano.push_back(Texto(Campo::CodigoAlternativo, texto, "44", "Busca por código alternativo!", proc));
  }
  return plano;
}

std::vector<Tentativa> Interno(std::string_view texto) {
  constexpr const char* proc = "Busca_Prioridade_Interno";
  constexpr const char* procLog = "Busca_Prioridde_Interno";  // as the log has always spelled it
  std::vector<Tentativa> plano;
  if (ComprimentoTexto(texto) <= 7) {
    if (auto n = InteiroNaoZero(texto)) plano.push_back(Codigo(*n < 0 ? -*n : *n, "45", "Busca por código!", proc));
  } else if (TemLetras(texto)) {
    plano.push_back(Texto(Campo::CodigoAlternativo, texto, "49", "Busca por código alternativo!", procLog));
  } else {
    plano.push_back(Texto(Campo::CodBarras, texto, "46", "Busca por Código Barras!", proc));
    plano.push_back(Texto(Campo::CodigoAlternativo, texto, "48", "Busca por código alternativo!", procLog));
  }
  return plano;
}

std::vector<Tentativa> Alternativo(std::string_view texto) {
  constexpr const char* proc = "Busca_Prioridade_Alternativo";
  std::vector<Tentativa> plano;
  plano.push_back(Texto(Campo::CodigoAlternativo, texto, "50", "Busca por Código Alternativo!", proc));
  if (TemLetras(texto)) return plano;
  plano.push_back(Texto(Campo::CodBarras, texto, "51", "Busca por Código Barras!", proc));
  if (ComprimentoTexto(texto) <= 7)
    if (auto n = InteiroNaoZero(texto)) plano.push_back(Codigo(*n, "52", "Busca por código interno!", proc));
  return plano;
}

}  // namespace

PrioridadePesquisa PrioridadeDoIndice(int itemIndex) noexcept {
  switch (itemIndex) {
    case 0: return PrioridadePesquisa::Interno;
    case 2: return PrioridadePesquisa::Alternativo;
    default: return PrioridadePesquisa::Barras;
  }
}

std::vector<Tentativa> PlanoDeBusca(std::string_view texto, PrioridadePesquisa prioridade) {
  if (texto.empty()) return {};
  switch (prioridade) {
    case PrioridadePesquisa::Interno: return Interno(texto);
    case PrioridadePesquisa::Alternativo: return Alternativo(texto);
    case PrioridadePesquisa::Barras: break;
  }
  return Barras(texto);
}

}  // namespace morvela::sale::items
