// One payment (detPag) per cash movement of the order, card data from the
// movement's own card transaction, and the change the sale gave (the cash
// rows' TROCO), never worked out again from the payments.
#include <algorithm>
#include <array>
#include <cctype>

#include "nfce/MontaNFCeInterno.h"
#include "platform/types/Digits.h"

namespace morvela::nfce {

using namespace fiscal;

TdfBandeiraCartao Retorna_Bandeira(const std::string& rede) {
  struct Nome {
    const char* nome;
    TdfBandeiraCartao bandeira;
  };
  static const std::array<Nome, 27> kNomes = {{
      {"visa", TdfBandeiraCartao::bcVisa},
      {"MasterCard", TdfBandeiraCartao::bcMasterCard},
      {"AmericanExpress", TdfBandeiraCartao::bcAmericanExpress},
      {"Sorocred", TdfBandeiraCartao::bcSorocred},
      {"DinersClub", TdfBandeiraCartao::bcDinersClub},
      {"Elo", TdfBandeiraCartao::bcElo},
      {"HiperCard", TdfBandeiraCartao::bcHipercard},
      {"Aura", TdfBandeiraCartao::bcAura},
      {"Cabal", TdfBandeiraCartao::bcCabal},
      {"BanesCard", TdfBandeiraCartao::bcBanesCard},
      {"CalCard", TdfBandeiraCartao::bcCalCard},
      {"Credz", TdfBandeiraCartao::bcCredz},
      {"Discover", TdfBandeiraCartao::bcDiscover},
      {"GoodCard", TdfBandeiraCartao::bcGoodCard},
      {"GreenCard", TdfBandeiraCartao::bcGreenCard},
      {"Hiper", TdfBandeiraCartao::bcHiper},
      {"JcB", TdfBandeiraCartao::bcJcB},
      {"Mais", TdfBandeiraCartao::bcMais},
      {"MaxVan", TdfBandeiraCartao::bcMaxVan},
      {"Policard", TdfBandeiraCartao::bcPolicard},
      {"RedeCompras", TdfBandeiraCartao::bcRedeCompras},
      {"Sodexo", TdfBandeiraCartao::bcSodexo},
      {"ValeCard", TdfBandeiraCartao::bcValeCard},
      {"VeroCheque", TdfBandeiraCartao::bcVerocheque},
      {"VR", TdfBandeiraCartao::bcVR},
      {"Ticket", TdfBandeiraCartao::bcTicket},
      {"", TdfBandeiraCartao::bcOutros},
  }};
  auto igual = [](const std::string& a, const char* b) {
    const std::string_view bv(b);
    return a.size() == bv.size() && std::equal(a.begin(), a.end(), bv.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  if (rede.empty()) return TdfBandeiraCartao::bcOutros;
  for (const Nome& n : kNomes)
    if (*n.nome && igual(rede, n.nome)) return n.bandeira;
  return TdfBandeiraCartao::bcOutros;
}

namespace detail {
namespace {

struct Forma {
  int codigo;
  TdfFormaPagamento tPag;
  bool cartao;
};
constexpr std::array<Forma, 17> kFormas = {{
    {1, TdfFormaPagamento::fpDinheiro, false},
    {2, TdfFormaPagamento::fpCheque, false},
    {3, TdfFormaPagamento::fpCartaoCredito, true},
    {4, TdfFormaPagamento::fpCartaoDebito, true},
    {5, TdfFormaPagamento::fpCreditoLoja, false},
    {10, TdfFormaPagamento::fpValeAlimentacao, true},
    {11, TdfFormaPagamento::fpValeRefeicao, true},
    {12, TdfFormaPagamento::fpValePresente, false},
    {13, TdfFormaPagamento::fpValeCombustivel, true},
    {15, TdfFormaPagamento::fpBoletoBancario, false},
    {16, TdfFormaPagamento::fpDepositoBancario, false},
    {17, TdfFormaPagamento::fpPagamentoInstantaneo, false},
    {18, TdfFormaPagamento::fpTransfBancario, false},
    {19, TdfFormaPagamento::fpProgramaFidelidade, false},
    {90, TdfFormaPagamento::fpSemPagamento, false},
    {98, TdfFormaPagamento::fpRegimeEspecial, false},
    {99, TdfFormaPagamento::fpOutro, false},
}};

// The description a kind of code 99 (or of a code the note does not know) carries in xPag, which the authority
// requires for "Outros" and the schema takes from 2 characters: its name, or "Outros" when the name is shorter
// (none, one letter), as a kind without a name is described.
std::string DescricaoDaEspecie(const std::string& especie) {
  return CaracteresAparados(especie) < 2 ? std::string("Outros") : especie;
}

}  // namespace

void PreenchePagamentos(const VendaLida& v, const ConfiguracaoEmissao& c, TNFe& nfe, ResultadoNFCe& r,
                        Relator& relator) {
  r.valorRecebido = Currency::Zero();
  r.valorTroco = Currency::Zero();
  if (!v.movimentos.empty()) r.especie = v.movimentos.front().ESPECIE;
  const bool testeTEF = c.TipoAmbienteTEF == 1;
  for (const MovimentoLido& m : v.movimentos) {
    TpagCollectionItem& pag = nfe.pag.Add();
    try {
      auto forma =
          std::find_if(kFormas.begin(), kFormas.end(), [&](const Forma& f) { return f.codigo == m.codigo_tpag_xml; });
      // The amount tendered with this means; the change the sale handed back is given once, in vTroco.
      pag.vPag = m.VALOR;
      r.valorRecebido += m.VALOR;
      r.valorTroco += m.TROCO;
      if (forma == kFormas.end()) {
        // A kind without a known NF-e code still pays its share of the note.
        pag.tPag = TdfFormaPagamento::fpOutro;
        pag.xPag = DescricaoDaEspecie(m.ESPECIE);
        continue;
      }
      pag.tPag = forma->tPag;
      if (forma->codigo == 99) pag.xPag = DescricaoDaEspecie(m.ESPECIE);
      const bool tef = m.TEF == "S";
      if (forma->cartao) {
        if (!tef) {
          pag.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
        } else if (testeTEF && (forma->codigo == 3 || forma->codigo == 4)) {
          pag.tpIntegra = TtpIntegra::tiPagIntegrado;
          pag.tBand = forma->codigo == 3 ? TdfBandeiraCartao::bcMasterCard : TdfBandeiraCartao::bcVisa;
          pag.CNPJ = "01027058000191";
        } else {
          pag.tpIntegra = TtpIntegra::tiPagIntegrado;
          pag.tBand = Retorna_Bandeira(m.REDE);
          const std::string cnpj = text::DigitsOnly(m.CNPJ_CREDENCIADO);
          pag.CNPJ = cnpj.empty() ? text::DigitsOnly(c.CNPJCredenciadora) : cnpj;
        }
        pag.cAut = m.NUM_NSU;
      } else if (forma->codigo == 17) {
        if (!tef) {
          pag.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
        } else {
          pag.tpIntegra = TtpIntegra::tiPagIntegrado;
          pag.cAut = m.NUM_NSU;
          pag.CNPJ = testeTEF ? std::string("31872495000172") : text::DigitsOnly(c.CNPJCredenciadora);
        }
      }
    } catch (const std::exception& e) {
      relator.Mensagem(std::string("Erro PDV 7279 - Erro ao ler tabela caixa !") + e.what());
      relator.Log(std::string("Erro PDV 7279 - Erro ao ler tabela caixa  ") + e.what());
    }
  }
  // What the sale stored as change: a card's withdrawal or its provider's surcharge is no change, and a
  // payment that does not add up to the note stays visible to the note's check (payments less change = vNF).
  nfe.pag.vTroco = r.valorTroco;
  nfe.Transp.modFrete = TdfModalidadeFrete::mfSemFrete;
}

}  // namespace detail
}  // namespace morvela::nfce
