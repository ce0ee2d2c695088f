/*
 * Plain value structs that hold, per note item, what a tax-reform event reports. A caller fills an
 * item struct, with its nested stock or credit group, and puts it in the matching collection, and
 * TDetEvento keeps one such collection per kind of event. Nothing is calculated or checked here,
 * so amounts, quantities and item numbers stay exactly as assigned, and numbers start at zero.
 * Equality is defaulted throughout and feeds the defaulted comparison of TDetEvento, so a field
 * added to a struct joins the comparison of the whole event.
 */
#pragma once
// Detail groups of the tax-reform events (IBS, CBS): credits, losses, stock uses per note item. Amounts and
// quantities are doubles, as in the layout's reform groups.
//
// Include as: #include "fiscal/services/events/EventoNFeReforma.h"

#include <string>

#include "fiscal/document/Det.h"
#include "fiscal/document/ModelCollection.h"

namespace morvela::fiscal {

struct TgIBSgCBS_CredPres : TModelGroup<TgIBSgCBS_CredPres> {
  double pCredPres = 0, vCredPres = 0;
  // Compares doubles exactly, with no tolerance: an amount computed as 0.1 + 0.2 differs from one
  // assigned 0.3. The same holds for the other groups with double fields.
  bool operator==(const TgIBSgCBS_CredPres&) const = default;
};
struct TgCredPresCollectionItem : TModelGroup<TgCredPresCollectionItem> {
  int nItem = 0;
  // One base stored once for both taxes; the rate and amount are kept apart in the two groups
  // below, and neither amount is recalculated when the base changes.
  double vBCCredPres = 0;
  TgIBSgCBS_CredPres gIBSCredPres, gCBSCredPres;
  bool operator==(const TgCredPresCollectionItem&) const = default;
};
using TgCredPresCollection = TModelCollection<TgCredPresCollectionItem>;

struct TgControleEstoque : TModelGroup<TgControleEstoque> {
  double qConsumo = 0;
  std::string uConsumo;
  bool operator==(const TgControleEstoque&) const = default;
};
struct TgConsumoCollectionItem : TModelGroup<TgConsumoCollectionItem> {
  int nItem = 0;
  double vIBS = 0, vCBS = 0;
  TgControleEstoque gControleEstoque;
  // Among the item structs here, just this one carries a document reference. Its type comes from
  // Det.h and must stay comparable, or the defaulted operator== below becomes deleted.
  TDFeReferenciado DFeReferenciado;
  bool operator==(const TgConsumoCollectionItem&) const = default;
};
using TgConsumoCollection = TModelCollection<TgConsumoCollectionItem>;

// A separate type from TgControleEstoque because its members have other names; the two do not
// convert into each other, so code must copy field by field.
struct TgControleEstoqueZFM : TModelGroup<TgControleEstoqueZFM> {
  double qtde = 0;
  std::string unidade;
  bool operator==(const TgControleEstoqueZFM&) const = default;
};
struct TgConsumoZFMCollectionItem : TModelGroup<TgConsumoZFMCollectionItem> {
  int nItem = 0;
  double vIBS = 0, vCBS = 0;
  TgControleEstoqueZFM gControleEstoque;
  bool operator==(const TgConsumoZFMCollectionItem&) const = default;
};
using TgConsumoZFMCollection = TModelCollection<TgConsumoZFMCollectionItem>;

struct TgControleEstoquePerecimento : TModelGroup<TgControleEstoquePerecimento> {
  double qPerecimento = 0;
  std::string uPerecimento;
  bool operator==(const TgControleEstoquePerecimento&) const = default;
};
struct TgPerecimentoCollectionItem : TModelGroup<TgPerecimentoCollectionItem> {
  int nItem = 0;
  double vIBS = 0, vCBS = 0;
  TgControleEstoquePerecimento gControleEstoque;
  bool operator==(const TgPerecimentoCollectionItem&) const = default;
};
using TgPerecimentoCollection = TModelCollection<TgPerecimentoCollectionItem>;

struct TgControleEstoquePerecimentoForn : TModelGroup<TgControleEstoquePerecimentoForn> {
  double qPerecimento = 0;
  std::string uPerecimento;
  // Amounts of the stock group itself, independent of the item's own vIBS and vCBS: setting
  // gControleEstoque.vIBS to 5 leaves the item's vIBS at 0. CBS is declared first here, unlike in
  // the item, which matters to any positional initialisation.
  double vCBS = 0, vIBS = 0;
  bool operator==(const TgControleEstoquePerecimentoForn&) const = default;
};
struct TgPerecimentoFornCollectionItem : TModelGroup<TgPerecimentoFornCollectionItem> {
  int nItem = 0;
  double vIBS = 0, vCBS = 0;
  TgControleEstoquePerecimentoForn gControleEstoque;
  bool operator==(const TgPerecimentoFornCollectionItem&) const = default;
};
using TgPerecimentoFornCollection = TModelCollection<TgPerecimentoFornCollectionItem>;

struct TgControleEstoqueItemNaoFornecido : TModelGroup<TgControleEstoqueItemNaoFornecido> {
  double qNaoFornecida = 0;
  std::string uNaoFornecida;
  bool operator==(const TgControleEstoqueItemNaoFornecido&) const = default;
};
struct TgItemNaoFornecidoCollectionItem : TModelGroup<TgItemNaoFornecidoCollectionItem> {
  int nItem = 0;
  double vIBS = 0, vCBS = 0;
  TgControleEstoqueItemNaoFornecido gControleEstoque;
  bool operator==(const TgItemNaoFornecidoCollectionItem&) const = default;
};
using TgItemNaoFornecidoCollection = TModelCollection<TgItemNaoFornecidoCollectionItem>;

struct TgControleEstoqueImobilizacao : TModelGroup<TgControleEstoqueImobilizacao> {
  double qImobilizado = 0;
  std::string uImobilizado;
  bool operator==(const TgControleEstoqueImobilizacao&) const = default;
};
struct TgImobilizacaoCollectionItem : TModelGroup<TgImobilizacaoCollectionItem> {
  int nItem = 0;
  double vIBS = 0, vCBS = 0;
  TgControleEstoqueImobilizacao gControleEstoque;
  bool operator==(const TgImobilizacaoCollectionItem&) const = default;
};
using TgImobilizacaoCollection = TModelCollection<TgImobilizacaoCollectionItem>;

struct TgControleEstoqueComb : TModelGroup<TgControleEstoqueComb> {
  double qComb = 0;
  std::string uComb;
  bool operator==(const TgControleEstoqueComb&) const = default;
};
struct TgConsumoCombCollectionItem : TModelGroup<TgConsumoCombCollectionItem> {
  int nItem = 0;
  double vIBS = 0, vCBS = 0;
  TgControleEstoqueComb gControleEstoque;
  bool operator==(const TgConsumoCombCollectionItem&) const = default;
};
using TgConsumoCombCollection = TModelCollection<TgConsumoCombCollectionItem>;

// Has no stock group: the item number and the two credit amounts are all it holds.
struct TgCreditoCollectionItem : TModelGroup<TgCreditoCollectionItem> {
  int nItem = 0;
  double vCredIBS = 0, vCredCBS = 0;
  bool operator==(const TgCreditoCollectionItem&) const = default;
};
using TgCreditoCollection = TModelCollection<TgCreditoCollectionItem>;

}  // namespace morvela::fiscal
