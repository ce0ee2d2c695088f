#pragma once
// Steps of the note's build shared by its source files (not for callers).

#include <string>

#include "nfce/MontaNFCe.h"
#include "platform/types/Numeros.h"

namespace morvela::nfce::detail {

// Amounts of the note: cents, an exact half to the even neighbour.
inline Currency Centavos(Currency v) { return v.RoundTo(2, Rounding::HalfEven); }
// base × percentage / 100, in cents, rounded once.
inline Currency Percentual(Currency base, Currency perc) { return PercentualArredonda(base, perc, 2); }

// Characters (not bytes) of a UTF-8 text, blanks at either end left out: the length the schema measures.
inline std::size_t CaracteresAparados(const std::string& t) {
  const auto a = t.find_first_not_of(" \t");
  if (a == std::string::npos) return 0;
  const auto b = t.find_last_not_of(" \t");
  std::size_t n = 0;
  for (std::size_t i = a; i <= b; ++i)
    if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) ++n;
  return n;
}

// Running sums kept while the items are filled.
struct Somas {
  Currency vBC, vICMS, vBCST, vST, vPIS, vCOFINS, vDesc, vOutro, vProd, tributos;
};

void PreencheCabecalho(const VendaLida& v, const DadosVenda& d, const ConfiguracaoEmissao& c, std::int64_t numero,
                       fiscal::TDateTime agora, bool reforma, fiscal::TNFe& nfe, Relator& relator);
void PreencheItens(const VendaLida& v, const DadosVenda& d, bool reforma, bool simples, fiscal::TNFe& nfe, Somas& somas,
                   ResultadoNFCe& r, Relator& relator);
void PreencheImpostos(const LinhaLida& l, Currency vDesc, bool reforma, bool simples, fiscal::TDetCollectionItem& det,
                      Somas& somas, ResultadoNFCe& r, Relator& relator);
void PreenchePagamentos(const VendaLida& v, const ConfiguracaoEmissao& c, fiscal::TNFe& nfe, ResultadoNFCe& r,
                        Relator& relator);
void PreencheTotais(bool reforma, const Somas& somas, const ResultadoNFCe& r, fiscal::TNFe& nfe);
// The note's money, from the sale as stored: its items with their taxes, its totals and its payments with the
// change. The build and the check before the sale commits (ConfereVendaParaNota) both fill them here.
void PreencheValores(const VendaLida& v, const DadosVenda& d, const ConfiguracaoEmissao& c, bool reforma,
                     fiscal::TNFe& nfe, ResultadoNFCe& r, Relator& relator);
void PreencheInfCpl(const DadosVenda& d, const ConfiguracaoEmissao& c, const ResultadoNFCe& r, fiscal::TNFe& nfe);

}  // namespace morvela::nfce::detail
