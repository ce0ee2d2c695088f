/*
 * Builds the sales the receipt tests print and offers helpers to compare text with golden files
 * and run command-line tools. A sale starts from the shared NFC-e samples, receives its items,
 * totals and payments, and is then completed with a fixed key; Autorizar adds the protocol on top.
 * That order matters, because the key is made from the note's own fields. The golden comparison
 * reads the expected text from the source tree, or rewrites it when asked to by an environment
 * variable.
 */
#include "NotasDANFCe.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fiscal/document/XmlElementRules.h"
#include "tests/support/AplicacaoQt.h"
#include "tests/support/caminhos/Caminhos.h"

namespace morvela::nfce::danfce::test {

using namespace fiscal;
using namespace fiscal::test;

namespace {
// A fixed numeric code, so the key (and the golden receipts) are the same on every run.
void FixarChave(TNFe& n) {
  // Set before the note is completed, since this code is part of the access key. Number 205 gives
  // 10000205, which has the eight digits the field requires.
  n.Ide.cNF = 10000000 + n.Ide.nNF;
  CompletarComoAssinada(n);
}

// Leaves the note as an accepted one: status 100 with protocol and receipt time, all constant so
// that the printed text can be compared exactly.
void Autorizar(TNFe& n) {
  FixarChave(n);
  n.procNFe.nProt = "135240000123456";
  n.procNFe.cStat = 100;
  n.procNFe.xMotivo = "Autorizado o uso da NF-e";
  n.procNFe.dhRecbto = xmlregras::CodificarDataHora(2024, 3, 5, 14, 30, 22);
}
}  // namespace

TNFe VendaAutorizada() {
  TNFe n = VendaDinheiroConsumidorAnonimo();
  n.Total.ICMSTot.vTotTrib = Currency::FromCents(412);
  Autorizar(n);
  return n;
}

TNFe VendaContingencia() {
  TNFe n = NovaNFCe(TdfCRT::crtSimplesNacional, 205);
  // The emission type is also part of the key, so it is set before FixarChave. Autorizar is not
  // called: this sale has to stay without a protocol.
  n.Ide.tpEmis = TPdkTipoEmissao::teOffLine;
  n.Ide.dhCont = n.Ide.dEmi;
  n.Ide.xJust = "SEM COMUNICACAO COM A SEFAZ";
  AdicionarItem(n, "AGUA MINERAL 500ML", 3, 250);
  FecharTotais(n);
  AdicionarPagamento(n, TdfFormaPagamento::fpDinheiro, 750);
  FixarChave(n);
  return n;
}

TNFe VendaHomologacao() {
  TNFe n = NovaNFCe(TdfCRT::crtSimplesNacional, 31);
  n.Ide.tpAmb = TPdkTipoAmbiente::taHomologacao;
  AdicionarItem(n, "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL", 1, 1000);
  FecharTotais(n);
  AdicionarPagamento(n, TdfFormaPagamento::fpPagamentoInstantaneo, 1000);
  CompletarComoAssinada(n);
  Autorizar(n);
  return n;
}

// Items: 6 x 3,99 + 25,90 + 2 x 8,50 = 66,84. Less 1,94 of discount, plus 5,00 of freight and 1,00
// of addition, 70,90 is due; 30,00 by card and 50,00 in cash leave 9,10 of change.
TNFe VendaComAjustesETroco() {
  TNFe n = NovaNFCe(TdfCRT::crtSimplesNacional, 412);
  auto& a = AdicionarItem(n, "CERVEJA LATA 350ML", 6, 399);
  a.Prod.vDesc = Currency::FromCents(194);
  auto& b = AdicionarItem(n, "CARVAO 5KG", 1, 2590);
  b.Prod.vFrete = Currency::FromCents(500);
  auto& c = AdicionarItem(n, "GELO 5KG", 2, 850);
  c.Prod.vOutro = Currency::FromCents(100);
  FecharTotais(n);
  // The adjustments are written to the totals after FecharTotais, and vNF is then computed from
  // them; the change below depends on that value.
  n.Total.ICMSTot.vDesc = Currency::FromCents(194);
  n.Total.ICMSTot.vFrete = Currency::FromCents(500);
  n.Total.ICMSTot.vOutro = Currency::FromCents(100);
  n.Total.ICMSTot.vNF = n.Total.ICMSTot.vProd - n.Total.ICMSTot.vDesc + n.Total.ICMSTot.vFrete + n.Total.ICMSTot.vOutro;
  auto& cartao = AdicionarPagamento(n, TdfFormaPagamento::fpCartaoDebito, 3000);
  cartao.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
  cartao.tBand = TdfBandeiraCartao::bcVisa;
  cartao.cAut = "A1B2C3";
  AdicionarPagamento(n, TdfFormaPagamento::fpDinheiro, 5000);
  n.pag.vTroco = Currency::FromCents(8000) - n.Total.ICMSTot.vNF;
  CompletarComoAssinada(n);
  Autorizar(n);
  return n;
}

TNFe VendaComCPF() {
  TNFe n = VendaConsumidorComCPF();
  // The buyer's data goes in before Autorizar, so the note is completed with it.
  n.Dest.xNome = "MARIA DA SILVA";
  n.Dest.EnderDest.xLgr = "AVENIDA BRASIL";
  n.Dest.EnderDest.nro = "1500";
  n.Dest.EnderDest.xBairro = "JARDIM";
  n.Dest.EnderDest.xMun = "SAO PAULO";
  n.Dest.EnderDest.UF = "SP";
  Autorizar(n);
  return n;
}

TNFe VendaDeItens(int itens) {
  TNFe n = NovaNFCe(TdfCRT::crtSimplesNacional, 990);
  // Prices rise by one cent per item, from 1,00 up to 10,89 for 990 items, which makes the lines
  // differ.
  for (int i = 0; i < itens; ++i) AdicionarItem(n, "PRODUTO DE TESTE NUMERO " + std::to_string(i + 1), 1, 100 + i);
  FecharTotais(n);
  // Pays the exact total. Scaled() counts ten-thousandths, so dividing by 100 gives cents:
  // 5.885,55 is 58855500 scaled and 588555 cents.
  AdicionarPagamento(n, TdfFormaPagamento::fpDinheiro, static_cast<long>(n.Total.ICMSTot.vNF.Scaled() / 100));
  CompletarComoAssinada(n);
  Autorizar(n);
  return n;
}

namespace {
std::filesystem::path Golden(const std::string& nome) {
  return std::filesystem::path(testsupport::PastaFontes()) / "tests/nfce/danfce/golden" / (nome + ".txt");
}
}  // namespace

void ConfereGoldenTexto(const std::string& nome, const std::string& texto) {
  const auto arquivo = Golden(nome);
  // Only the value "1" rewrites the file; the function then returns without comparing anything.
  if (const char* g = std::getenv("MORVELA_GRAVAR_GOLDEN"); g && std::string(g) == "1") {
    std::ofstream(arquivo, std::ios::binary) << texto;
    return;
  }
  std::ifstream in(arquivo, std::ios::binary);
  // An ASSERT leaves this function only; the calling test goes on, already marked as failed.
  ASSERT_TRUE(in) << "golden file missing: " << arquivo;
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(texto, s.str()) << "golden " << arquivo;
}

void ConfereGolden(const std::string& nome, const std::vector<std::string>& linhas) {
  std::string texto;
  for (std::string l : linhas) {
    // Works on a copy of the line. "A\r\nB" becomes "A⏎B", so a buffer line stays one line in the
    // golden file and its inner breaks remain visible.
    for (std::size_t p = l.find("\r\n"); p != std::string::npos; p = l.find("\r\n", p)) l.replace(p, 2, "⏎");
    texto += l + "\n";
  }
  ConfereGoldenTexto(nome, texto);
}

void GarantirAplicacaoQt() { morvela::testsupport::GaranteAplicacaoQt(); }

// Returns what the command writes to standard output, read in blocks until the end. If the pipe
// cannot be opened the result is an empty string, so the caller's text checks decide.
std::string Executar(const std::string& comando) {
  std::string out;
  if (FILE* p = ::popen(comando.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

}  // namespace morvela::nfce::danfce::test
