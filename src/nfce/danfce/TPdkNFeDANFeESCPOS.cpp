/*
 * Turns a consumer invoice, an event or a number invalidation into lines of tagged text for a
 * receipt printer. The Linhas methods assemble a receipt by letting section methods append to one
 * vector, and Enviar moves the result to the printer's buffer and prints it. Section order
 * matters, since Rodape ends with the paper cut or feed. Widths are counted in columns taken from
 * the printer's settings. Header and QR code have a second form in page mode, where two regions
 * stand side by side and their height must be computed before their text is sent.
 */
#include "nfce/danfce/TPdkNFeDANFeESCPOS.h"

#include <algorithm>

#include "fiscal/document/NFe.h"
#include "fiscal/services/FormatosDFeReport.h"
#include "fiscal/services/PdkNFeExceptions.h"
#include "fiscal/services/TPdkNFe.h"
#include "nfce/danfce/FormatosDANFCe.h"
#include "platform/print/PosPrinter.h"
#include "platform/print/TextoCupom.h"

namespace morvela::nfce::danfce {

using print::Centralizar;
using print::Cortar;
using print::Espalhar;
using print::Largura;
using print::PadL;
using print::PadR;
using print::Quebrar;
using print::Trocar;
using print::Zeros;

using namespace fiscal;
using formatos::Aparar;
using formatos::Dinheiro;
using formatos::FormatarMascara;

namespace {
// Line break used inside a single entry, and the one Linhas and Juntar agree on.
const std::string kCRLF = "\r\n";

// Splits at line feeds and drops one carriage return before each. Empty text gives one empty line
// and a final break adds another, which matters because the number of lines sets the height of
// page regions: "a\r\nb" counts 2.
std::vector<std::string> Linhas(const std::string& t) {
  std::vector<std::string> v;
  std::size_t ini = 0;
  while (true) {
    const auto lf = t.find('\n', ini);
    std::string l = t.substr(ini, lf == std::string::npos ? std::string::npos : lf - ini);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    v.push_back(std::move(l));
    if (lf == std::string::npos) break;
    ini = lf + 1;
  }
  return v;
}

// Puts breaks between the lines but none after the last, so splitting and joining again does not
// add height.
std::string Juntar(const std::vector<std::string>& v) {
  std::string r;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) r += kCRLF;
    r += v[i];
  }
  return r;
}

bool SoBrancos(const std::string& t) { return Aparar(t).empty(); }
}  // namespace

// The print methods call this before anything else, so a missing printer stops them before any
// receipt is built. The const helpers do not use it and fall back to defaults instead.
print::PosPrinter& TPdkNFeDANFeESCPOS::Impressora() {
  if (PosPrinter == nullptr) throw EPdkNFeException("Componente PosPrinter não associado");
  return *PosPrinter;
}

// Appends to the buffer without clearing it, so lines a caller put there earlier are printed
// first. The vector arrives by value and its strings are moved out.
void TPdkNFeDANFeESCPOS::Enviar(std::vector<std::string> linhas, int copias) {
  auto& p = Impressora();
  for (auto& l : linhas) p.Buffer.push_back(std::move(l));
  p.Imprimir(copias);
}

// Every width in a receipt derives from this number. Without a printer it is 48, which allows the
// lines to be built on their own.
int TPdkNFeDANFeESCPOS::Colunas() const {
  if (PosPrinter == nullptr) return 48;
  return SuportaCondensado ? PosPrinter->ColunasFonteCondensada() : PosPrinter->ColunasFonteNormal();
}

// True only with a printer present, condensed type allowed, at least 48 normal columns and the
// page-mode tag not listed as unsupported. Callers use PosPrinter without a null check after a
// true answer, so the first test must stay.
bool TPdkNFeDANFeESCPOS::ModoPagina() const {
  if (PosPrinter == nullptr || !SuportaCondensado) return false;
  const auto& nao = PosPrinter->Config().TagsNaoSuportadas;
  return PosPrinter->ColunasFonteNormal() >= 48 && nao.find("<mp>") == nao.end();
}

// The bitmap is used only when the printer object accepts it; in the other cases the plain logo
// tag goes out.
std::string TPdkNFeDANFeESCPOS::MarcaLogo() const {
  if (!Logo.empty() && PosPrinter != nullptr && PosPrinter->ValidaLogoBmp(Logo)) return "<bmp>" + Logo + "</bmp>";
  return "</lf></logo>";
}

std::string TPdkNFeDANFeESCPOS::BlocoQRCode(const std::string& texto) const {
  // Error-correction level M (1): the level the printer's QR size estimate is made for.
  const int modulo = PosPrinter != nullptr ? PosPrinter->Config().QRCode.LarguraModulo : 4;
  // The settings come before the text so that they apply to this code. The level given here must
  // stay the one assumed by CalcularAlturaQRCodeAlfaNumM, or the computed region height would no
  // longer suit the code.
  return "<qrcode_tipo>2</qrcode_tipo><qrcode_error>1</qrcode_error><qrcode_largura>" + std::to_string(modulo) +
         "</qrcode_largura><qrcode>" + texto + "</qrcode>";
}

// ---- 1. emitter header

void TPdkNFeDANFeESCPOS::Cabecalho(const TNFe& n, std::vector<std::string>& out) const {
  // half is the width of the text column beside the logo: 48 columns leave 24.
  const int cols = Colunas(), half = cols / 2;
  const auto& e = n.Emit;
  const auto& a = e.EnderEmit;
  const std::string cnpj = formatos::FormatarCNPJ(e.CNPJCPF);
  const std::string ie = FormatarIE(e.IE, a.UF);
  const std::string fone = FormatarFone(a.fone);
  const bool fantasia = ImprimeNomeFantasia && !SoBrancos(e.xFant);
  // Side-by-side form, with the logo on the left and the emitter on the right. The optional
  // address parts bring their own blanks, so a missing one leaves no gap.
  if (ModoPagina() && ImprimeLogoLateral) {
    std::string endereco = Aparar(a.xLgr);
    if (!SoBrancos(a.nro)) endereco += ", " + Aparar(a.nro);
    endereco += " ";
    if (!SoBrancos(a.xCpl)) endereco += Aparar(a.xCpl) + " ";
    if (!SoBrancos(a.xBairro)) endereco += Aparar(a.xBairro) + " ";
    endereco += Aparar(a.xMun) + "-" + Aparar(a.UF) + " ";
    if (!fone.empty()) endereco += "<n>" + fone + "</n>";
    // The whole text is composed before anything is sent, because its number of lines decides the
    // height of both regions.
    std::string t = C();
    if (fantasia) t += Quebrar("<n>" + Aparar(e.xFant) + " </n>", half) + kCRLF;
    t += Quebrar("<n>" + Aparar(e.xNome) + "</n>" + " CNPJ:" + cnpj + " IE:" + ie, half) + kCRLF;
    t += Quebrar(Aparar(endereco), half);
    // Short texts still get a height of 250, which leaves room for the logo beside them.
    const int h = std::max(250, PosPrinter->CalcularAlturaTexto(static_cast<int>(Linhas(t).size())));
    // The left region runs from 0 to 270 and the right one starts there, 325 wide. Both take the
    // same h, as they belong to one page block.
    out.push_back("</zera><mp>" + PosPrinter->ConfigurarRegiaoModoPagina(0, 0, 270, h));
    out.push_back(MarcaLogo());
    // The closing page tag comes only here: both regions must lie in the same block to be printed
    // next to each other.
    out.push_back(PosPrinter->ConfigurarRegiaoModoPagina(270, 0, 325, h) + t + "</mp>");
    return;
  }
  out.push_back("</zera></ce>" + MarcaLogo());
  if (fantasia) out.push_back("</ce>" + C() + "<n>" + Aparar(e.xFant) + "</n>");
  out.push_back("</ce>" + C() + Quebrar("CNPJ: " + cnpj + " <n>" + Aparar(e.xNome) + "</n>", cols));
  out.push_back(C() + Quebrar(Aparar(a.xLgr) + ", " + Aparar(a.nro) + " " + Aparar(a.xCpl) + " " + Aparar(a.xBairro) +
                                  " " + Aparar(a.xMun) + "-" + Aparar(a.UF) + " " + formatos::FormatarCEP(a.CEP),
                              cols));
  // Without a phone number its label is dropped too, and only the registration remains.
  if (fone.empty())
    out.push_back("</ce></fn>" + C() + "I.E.: " + ie);
  else
    out.push_back("</ce></fn>" + C() + Quebrar("Fone:<n>" + fone + "</n> I.E.:" + ie, cols));
}

// ---- 2. fiscal messages

std::vector<std::string> TPdkNFeDANFeESCPOS::MensagensFiscais(const TNFe& n, char preencher, bool lateral) const {
  // Called twice for a sale receipt: below the title with '=' as filler, and again near the QR
  // code with blanks. lateral narrows the texts to half the width for the region beside the code.
  std::vector<std::string> out;
  const int cols = Colunas();
  const int normal = PosPrinter != nullptr ? PosPrinter->ColunasFonteNormal() : 48;
  if (Homologacao(n))
    out.push_back("</ce>" + C() + "<n>" +
                  Quebrar("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", lateral ? cols / 2 : cols) + "</n>");
  if (Contingencia(n)) {
    // Three forms by available width: half the normal columns beside the QR code, normal type on
    // printers below 46 columns, and expanded type otherwise. The fallback of 24 is half the
    // default 48, as expanded characters are twice as wide.
    const std::string texto = "EMITIDA EM CONTINGÊNCIA";
    if (lateral)
      out.push_back("</ce></fn><n>" + Quebrar(texto, normal / 2) + "</n>");
    else if (normal < 46)
      out.push_back("</ce></fn><n>" + Quebrar(texto, normal) + "</n>");
    else
      out.push_back("</ce></fn><e><n>" +
                    Quebrar(texto, PosPrinter != nullptr ? PosPrinter->ColunasFonteExpandida() : 24) + "</n></e>");
    if (lateral)
      out.push_back("</ce>" + C() + "<n>Pendente de autorização</n>");
    else
      out.push_back(C() + "<n>" + Centralizar(" Pendente de autorização ", cols, preencher) + "</n>");
  }
  return out;
}

// ---- 3. items

void TPdkNFeDANFeESCPOS::Itens(const TNFe& n, std::vector<std::string>& out) {
  // Writes one or two lines per item, then its adjustments. The bars in the texts mark where
  // Espalhar may put the spare space.
  const int cols = Colunas();
  out.push_back("</ae>" + C() + Espalhar("#|Código|Descrição|Qtde|Un|Valor unit.|Valor total", cols));
  for (int i = 0; i < n.Det.Count(); ++i) {
    const auto& det = n.Det[i];
    const auto& p = det.Prod;
    const std::string num = Zeros(p.nItem, 3);
    const std::string codigo = ManterCodigo(p.cEAN, p.cProd);
    std::string desc = ManterXProd(n, i);
    const std::string qtd = FormatarQuantidade(p.qCom, false);
    const std::string un = Aparar(p.uCom);
    const std::string vu = FormatarValorUnitario(p.vUnCom);
    const std::string vt = Dinheiro(p.vProd);
    if (ImprimeEmUmaLinha()) {
      std::string continuacao;
      // A description may carry additional text after a line break. Only the first part can share
      // the line with the values, so the rest is held back and placed below.
      const auto quebra = desc.find(kCRLF);
      if (quebra != std::string::npos) {
        continuacao = desc.substr(quebra + 2);
        desc.erase(quebra);
      }
      const std::string antes = num + " " + codigo + " ";
      const std::string depois = " " + qtd + " " + un + " X " + vu + " " + vt;
      // Columns left for the description: with 48 in all, 18 before and 19 after, it gets 11. When
      // nothing is left the description is omitted and the values are kept.
      const int w = cols - static_cast<int>(Largura(antes) + Largura(depois));
      std::string linha = antes + (w > 0 ? PadR(desc, w) : std::string()) + depois;
      // The indent equals the width of number and code, which puts the continuation under the
      // start of the description.
      if (!continuacao.empty()) linha += kCRLF + std::string(Largura(antes), ' ') + continuacao;
      out.push_back("</ae>" + C() + linha);
    } else {
      out.push_back("</ae>" + C() + num + " " + codigo + " " + desc);
      // Narrow paper gets the bare fields. From 48 columns on they are padded to 15, 6 and 13,
      // which with the separators makes 38 and leaves 10 on a 48-column line for the total.
      const std::string q = cols < 48 ? qtd + "|" + un + " X " + vu + "|" + vt
                                      : PadR(qtd, 15) + " " + PadR(un, 6) + " X " + PadR(vu, 13) + "|" + vt;
      out.push_back("</ae>" + C() + Espalhar(q, cols));
    }
    if (ImprimeDescAcrescItem) {
      const Currency d = CalcularValorDescontoItem(n, i);
      const Currency a = p.vSeg + p.vOutro;
      const Currency f = p.vFrete;
      // Computed once and attached only to the last adjustment that applies. The leading bar lets
      // Espalhar push it to the right edge.
      const std::string liquido = "|" + Dinheiro(CalcularValorLiquidoItem(n, i));
      const Currency zero;
      // With a discount and a surcharge but no freight, a + f is above zero, so the discount line
      // stays without the net value and the surcharge line shows it.
      if (d > zero)
        out.push_back(
            "</ae>" + C() +
            Espalhar("Desconto " + PadL(FormatarMascara("-,0.00", d), 15) + (a + f <= zero ? liquido : ""), cols));
      if (f > zero)
        out.push_back("</ae>" + C() +
                      Espalhar("Frete " + PadL(FormatarMascara("+,0.00", f), 15) + (a <= zero ? liquido : ""), cols));
      if (a > zero)
        out.push_back("</ae>" + C() + Espalhar("Acréscimo " + PadL(FormatarMascara("+,0.00", a), 15) + liquido, cols));
    }
    // Applies only when the additional information is configured to be printed separately from the
    // description.
    if (ExibeInforAdicProduto == TinfAdcProd::infSeparadamente && !SoBrancos(det.infAdProd))
      out.push_back(C() + det.infAdProd);
  }
}

// ---- 4. totals, 5. payments

void TPdkNFeDANFeESCPOS::Totais(const TNFe& n, std::vector<std::string>& out) const {
  const int cols = Colunas();
  // Expanded characters take two columns each, so an emphasised line may hold only half the
  // columns: 24 on 48-column paper. Below 46 columns the emphasis is dropped and the full width is
  // used.
  const bool largo = cols >= 46;
  const std::string e = largo ? "<e>" : "", fimE = largo ? "</e>" : "";
  const int divisor = largo ? 2 : 1;
  // When adjustments are also printed per item, the word "total" tells these sums apart from those
  // lines.
  const std::string t = ImprimeDescAcrescItem ? " total" : "";
  const auto& tot = n.Total.ICMSTot;
  // Decides which line is emphasised. Without adjustments it is the total value; with them it is
  // the amount to pay, printed last, and the total value becomes an ordinary line.
  const bool ajustado = TotaisAjustados(n);
  const Currency zero;
  out.push_back(C() + Espalhar("Qtde. total de itens|" + Zeros(n.Det.Count(), 3), cols));
  // Products plus services before any adjustment; the adjusted amount further down comes from the
  // note's vNF and is not computed here.
  const std::string valorTotal = "Valor total R$|" + Dinheiro(tot.vProd + n.Total.ISSQNtot.vServ);
  if (ajustado)
    out.push_back(C() + Espalhar(valorTotal, cols));
  else
    out.push_back("</ae>" + C() + e + Espalhar(valorTotal, cols / divisor) + fimE);
  const Currency desconto = CalcularValorDescontoTotal(n);
  if (desconto > zero) out.push_back(C() + Espalhar("Desconto" + t + "|" + FormatarMascara("-,0.00", desconto), cols));
  if (tot.vOutro + tot.vSeg > zero)
    out.push_back(C() + Espalhar("Acréscimo" + t + "|" + FormatarMascara("+,0.00", tot.vOutro + tot.vSeg), cols));
  if (tot.vFrete > zero) out.push_back(C() + Espalhar("Frete" + t + "|" + FormatarMascara("+,0.00", tot.vFrete), cols));
  const Currency impostos = ImpostosNoTotal(n);
  if (impostos > zero) out.push_back(C() + Espalhar("Impostos (ST/IPI)|" + FormatarMascara("+,0.00", impostos), cols));
  if (ajustado)
    out.push_back("</ae>" + C() + e + Espalhar("Valor a Pagar R$|" + Dinheiro(tot.vNF), cols / divisor) + fimE);
}

void TPdkNFeDANFeESCPOS::Pagamentos(const TNFe& n, std::vector<std::string>& out) const {
  // One line per payment, followed by the change only when it is above zero.
  const int cols = Colunas();
  out.push_back(C() + Espalhar("FORMA DE PAGAMENTO | VALOR PAGO R$", cols));
  for (int i = 0; i < n.pag.Count(); ++i)
    out.push_back(C() + Espalhar(ManterDescricaoPagamentos(n.pag[i]) + "|" + Dinheiro(n.pag[i].vPag), cols));
  const Currency troco = Troco(n);
  if (troco > Currency::Zero()) out.push_back(C() + Espalhar("Troco R$|" + Dinheiro(troco), cols));
}

// ---- 6. consultation of the key

void TPdkNFeDANFeESCPOS::Consulta(const TNFe& n, std::vector<std::string>& out) {
  // The key is printed whatever the authorization status, as bare digits without grouping.
  const int cols = Colunas();
  out.push_back("</ce>" + C() + "<n>Consulte pela Chave de Acesso em</n>");
  out.push_back("</ce>" + C() + Quebrar(URLConsulta(n), cols));
  out.push_back("</ce>" + C() + Quebrar(ChaveDigitos(n), cols));
}

// ---- 7. consumer, identification, QR code

std::string TPdkNFeDANFeESCPOS::TextoConsumidor(const TNFe& n, int w) const {
  // w is the width available, the full line or half of it beside the QR code. The foreign
  // identification takes precedence over CNPJ or CPF, and an unidentified consumer returns early,
  // without name or address.
  const auto& d = n.Dest;
  if (d.idEstrangeiro.empty() && d.CNPJCPF.empty()) return C() + "CONSUMIDOR NÃO IDENTIFICADO";
  std::string titulo;
  if (!d.idEstrangeiro.empty())
    titulo = "CONSUMIDOR - Id. Estrangeiro " + d.idEstrangeiro;
  else if (PareceCPF(d.CNPJCPF))
    titulo = "CONSUMIDOR - CPF " + formatos::FormatarCPF(d.CNPJCPF);
  else
    titulo = "CONSUMIDOR - CNPJ " + formatos::FormatarCNPJ(d.CNPJCPF);
  std::vector<std::string> v;
  v.push_back("</ce>" + C() + "<n>" + Quebrar(titulo, w) + "</n> ");
  v.push_back(Quebrar(Aparar(d.xNome), w));
  const auto& a = d.EnderDest;
  // The house number is used only with a street, since alone it would mean nothing.
  const std::string endereco =
      Aparar(a.xLgr + " " + (a.xLgr.empty() ? "" : a.nro) + " " + a.xCpl + " " + a.xBairro + " " + a.xMun + " " + a.UF);
  if (!endereco.empty()) v.push_back(C() + Quebrar(endereco, w));
  return Juntar(v);
}

std::string TPdkNFeDANFeESCPOS::TextoIdentificacao(const TNFe& n, int w, bool lateral) const {
  // The bars in the texts below are places where a break may go: a new line beside the QR code, a
  // blank when the full width is available.
  const std::string sep = lateral ? kCRLF : " ";
  auto trocar = [&](std::string t) {
    Trocar(t, "|", sep);
    return t;
  };
  const bool semProtocolo = Aparar(n.procNFe.nProt).empty();
  std::string via;
  // Names the copy only while there is no protocol. The leading bar puts it on its own line in the
  // side form.
  if (semProtocolo) via = std::string("|Via ") + (ViaConsumidor ? "Consumidor" : "Empresa");
  std::string r = "</ce>" + C() + "<n>" +
                  Quebrar(trocar("NFC-e nº " + NumeroDocumento(n) + " Série " + Zeros(n.Ide.serie, 3) + "|" +
                                 formatos::FormatarDataHora(n.Ide.dEmi) + "</n>" + via),
                          w) +
                  kCRLF;
  // An offline note still without a protocol has nothing to show here. The other emission types
  // print the label even when the protocol is empty.
  if (!(n.Ide.tpEmis == TPdkTipoEmissao::teOffLine && semProtocolo)) {
    r += C() + Quebrar(trocar("<n>Protocolo de Autorização:</n>|" + Aparar(n.procNFe.nProt)), w) + kCRLF;
    if (n.procNFe.dhRecbto != 0)
      r += C() + Quebrar(trocar("<n>Data de Autorização</n>|" + formatos::FormatarDataHora(n.procNFe.dhRecbto)), w) +
           kCRLF;
  }
  return r + "</fn>";
}

std::vector<std::string> TPdkNFeDANFeESCPOS::MensagemFisco(const TNFe& n) const {
  // Text for the tax authority first, then the message of the authorization answer; blank ones are
  // skipped, so the result may be empty.
  std::vector<std::string> v;
  if (!SoBrancos(n.InfAdic.infAdFisco)) {
    std::string t = n.InfAdic.infAdFisco;
    Trocar(t, CaractereQuebraDeLinha(), kCRLF);
    v.push_back(C() + t);
  }
  if (!SoBrancos(n.procNFe.xMsg)) v.push_back(C() + n.procNFe.xMsg);
  return v;
}

void TPdkNFeDANFeESCPOS::ConsumidorEQRCode(TNFe& n, std::vector<std::string>& out) {
  // Closes the identification part of the receipt. In page mode the QR code stands on the left
  // with the texts beside it; otherwise the texts come first and the code below them.
  const int cols = Colunas();
  const std::string qr = TextoQRCode(n);
  if (ModoPagina() && ImprimeQRCodeLateral) {
    out.push_back(" ");
    // Half the columns are used, as the right region takes about half the paper. The leading break
    // leaves one empty line above the consumer.
    std::vector<std::string> partes{kCRLF + TextoConsumidor(n, cols / 2), TextoIdentificacao(n, cols / 2, true)};
    for (auto& l : MensagemFisco(n)) partes.push_back(l);
    for (auto& l : MensagensFiscais(n, ' ', true)) partes.push_back(l);
    std::vector<std::string> linhas;
    // The parts hold breaks inside them, so they are cut into single lines before counting;
    // counting the parts would make the region too low.
    for (const auto& p : partes)
      for (auto& l : Linhas(p)) linhas.push_back(std::move(l));
    const int q = print::PosPrinter::CalcularAlturaQRCodeAlfaNumM(qr);
    // The taller of text and code sets the height, so neither is cut off.
    const int h = std::max(PosPrinter->CalcularAlturaTexto(static_cast<int>(linhas.size())), q);
    // Moves the code towards the middle of the 270-wide left region: an estimate of 240 gives (270
    // - 120) / 2 = 75 and leaves a width of 195. From 540 upwards it starts at 0.
    const int x = std::max(0, 270 - q / 2) / 2;
    out.push_back("<mp>" + PosPrinter->ConfigurarRegiaoModoPagina(x, 0, 270 - x, h) + BlocoQRCode(qr));
    out.push_back(PosPrinter->ConfigurarRegiaoModoPagina(270, 0, 325, h) + Juntar(linhas) + "</mp>");
    return;
  }
  out.push_back(TextoConsumidor(n, cols));
  out.push_back(TextoIdentificacao(n, cols, false));
  for (auto& l : MensagemFisco(n)) out.push_back(std::move(l));
  for (auto& l : MensagensFiscais(n, ' ', false)) out.push_back(std::move(l));
  out.push_back(BlocoQRCode(qr));
}

// ---- 8. additional information, 9. taxes, 10. footer

void TPdkNFeDANFeESCPOS::InformacoesAdicionais(const TNFe& n, std::vector<std::string>& out) const {
  // Prints the contributor's observations, if enabled, then the complementary information and the
  // delivery address.
  const int cols = Colunas();
  const std::string quebra = CaractereQuebraDeLinha();
  if (ImprimeInfContr)
    for (int i = 0; i < n.InfAdic.obsCont.Count(); ++i) {
      std::string t = Aparar(n.InfAdic.obsCont[i].xCampo) + ": " + Aparar(n.InfAdic.obsCont[i].xTexto);
      // The note marks its line breaks with its own marker, which has to become a real break
      // before printing.
      Trocar(t, quebra, kCRLF);
      out.push_back(C() + t);
    }
  if (!SoBrancos(n.InfAdic.infCpl)) {
    std::string t = n.InfAdic.infCpl;
    Trocar(t, quebra, kCRLF);
    out.push_back(C() + t);
  }
  const auto& e = n.Entrega;
  // The street decides whether a delivery block is printed; a name without a street is left out.
  if (!e.xLgr.empty()) {
    std::vector<std::string> v{C() + "INFORMAÇÕES SOBRE A ENTREGA"};
    if (!e.xNome.empty()) v.push_back(Quebrar(Aparar(e.xNome), cols));
    const std::string endereco =
        Aparar(e.xLgr + " " + e.nro + " " + e.xCpl + " " + e.xBairro + " " + e.xMun + " " + e.UF);
    if (!endereco.empty()) v.push_back(C() + Quebrar(endereco, cols));
    out.push_back(Juntar(v));
  }
}

void TPdkNFeDANFeESCPOS::Tributos(const TNFe& n, std::vector<std::string>& out) const {
  // An empty tax text adds no line at all.
  const std::string t = TextoTributos(n);
  if (!t.empty()) out.push_back(C() + Quebrar(t, Colunas()));
}

void TPdkNFeDANFeESCPOS::Rodape(std::vector<std::string>& out) const {
  // Must be the last section, because its final entry cuts the paper. Without a printer or with
  // cutting turned off, the paper is only fed forward.
  const int cols = Colunas();
  if (!Sistema.empty()) out.push_back("</ce>" + C() + Quebrar(Sistema, cols));
  if (!Site.empty()) out.push_back("</ce>" + C() + Quebrar(Site, cols));
  out.push_back(PosPrinter != nullptr && PosPrinter->Config().CortaPapel ? "</corte>" : "</pular_linhas>");
}

// ---- receipts

std::vector<std::string> TPdkNFeDANFeESCPOS::LinhasDANFE(TNFe& n) {
  std::vector<std::string> out;
  // Room for the fixed sections and about three entries per item; a longer receipt just makes the
  // vector grow.
  out.reserve(32 + static_cast<std::size_t>(n.Det.Count()) * 3);
  Cabecalho(n, out);
  out.push_back("</ce>" + C() + "<n>" +
                Quebrar("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica", Colunas()) + "</n>");
  for (auto& l : MensagensFiscais(n, '=', false)) out.push_back(std::move(l));
  // ImprimirDANFEResumido relies on this switch to obtain the summary from the same sequence.
  if (ImprimeItens) Itens(n, out);
  Totais(n, out);
  Pagamentos(n, out);
  Consulta(n, out);
  ConsumidorEQRCode(n, out);
  InformacoesAdicionais(n, out);
  Tributos(n, out);
  Rodape(out);
  return out;
}

void TPdkNFeDANFeESCPOS::ImprimirDANFE(TNFe* ANFe) {
  // A cancelled note is printed through the event receipt, which requires Eventos to be filled and
  // throws if it is not.
  if (Cancelada()) {
    ImprimirDANFECancelado(ANFe);
    return;
  }
  // Printer and document are both settled before Ativar, so a missing one does not leave the
  // device activated for nothing.
  auto& impressora = Impressora();
  TNFe& n = DocumentoDaImpressao(ANFe);
  impressora.Ativar();
  Enviar(LinhasDANFE(n), NumCopias());
}

void TPdkNFeDANFeESCPOS::ImprimirDANFEResumido(TNFe* ANFe) {
  auto& impressora = Impressora();
  TNFe& n = DocumentoDaImpressao(ANFe);
  impressora.Ativar();
  // Restores ImprimeItens on leaving, even if printing throws; without it the next full receipt
  // would come out without items.
  struct Restaurar {
    bool& itens;
    bool antes;
    ~Restaurar() { itens = antes; }
  } restaurar{ImprimeItens, ImprimeItens};
  ImprimeItens = false;
  Enviar(LinhasDANFE(n), NumCopias());
}

// Builds the event receipt around the first entry of Eventos; further entries are not printed.
// With none, the event parts are skipped and only header, consumer and QR code data remain.
std::vector<std::string> TPdkNFeDANFeESCPOS::LinhasEvento(TNFe& n) {
  std::vector<std::string> out;
  Cabecalho(n, out);
  const std::string chave = ChaveDigitos(n);
  if (!Eventos.empty()) {
    const auto& ev = Eventos[0];
    out.push_back("</fn></ce><n>Nota Fiscal para Consumidor Final</n>");
    out.push_back("Número: " + NumeroDocumento(n) + " Série: " + Zeros(n.Ide.serie, 3));
    out.push_back("Emissão: " + formatos::FormatarDataHora(n.Ide.dEmi) + "</n>");
    if (n.Total.ICMSTot.vNF > Currency::Zero())
      out.push_back("Valor Documento: R$ " + Dinheiro(n.Total.ICMSTot.vNF) + "</n>");
    out.push_back(" ");
    out.push_back(C() + "CHAVE ACESSO");
    out.push_back(formatos::ChaveEmGrupos(chave));
    out.push_back("</linha_simples>");
    out.push_back("</fn><n>EVENTO</n>");
    out.push_back("</fn></ae>" + PadR("Evento:", 11) + ev.TipoEvento);
    out.push_back(PadR("Descrição:", 11) + ev.DescEvento);
    // When the event names no agency, the first two digits of the access key stand in: they are
    // the state code.
    out.push_back(PadR("Orgão:", 11) + (ev.cOrgao.empty() ? chave.substr(0, 2) : ev.cOrgao));
    out.push_back(PadR("Ambiente:", 11) +
                  (ev.tpAmb == TPdkTipoAmbiente::taProducao ? "PRODUCAO" : "HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    out.push_back(PadR("Emissão:", 11) + formatos::FormatarDataHora(ev.dhEvento));
    out.push_back(PadR("Sequencia:", 11) + std::to_string(ev.nSeqEvento));
    out.push_back(PadR("Versão:", 11) + ev.versaoEvento);
    out.push_back(PadR("Status:", 11) + ev.xMotivo);
    out.push_back(PadR("Protocolo:", 11) + ev.nProtEvento);
    out.push_back(PadR("Registro:", 11) + formatos::FormatarDataHora(ev.dhRegEvento));
    out.push_back("</linha_simples>");
  }
  out.push_back(TextoConsumidor(n, Colunas()));
  if (!Eventos.empty()) {
    const auto& ev = Eventos[0];
    // A justification takes the place of a correction text, so at most one of these blocks is
    // printed.
    if (!ev.xJust.empty()) {
      out.push_back("</linha_simples>");
      out.push_back("</fn></ce><n>JUSTIFICATIVA</n>");
      out.push_back("</fn></ae>" + ev.xJust);
    } else if (!ev.xCorrecao.empty()) {
      out.push_back("</linha_simples>");
      out.push_back("</fn></ce><n>CORREÇÃO</n>");
      out.push_back("</fn></ae>" + ev.xCorrecao);
    }
  }
  out.push_back("</fn></linha_simples>");
  out.push_back("</ce>Consulta via leitor de QR Code");
  out.push_back(BlocoQRCode(TextoQRCode(n)));
  out.push_back(C() + "Protocolo de Autorização");
  // This is the protocol of the note's own authorization; the event's protocol was listed further
  // up.
  out.push_back(C() + Aparar(n.procNFe.nProt) + " " + formatos::FormatarDataHora(n.procNFe.dhRecbto) + "</fn>");
  out.push_back("</linha_simples>");
  Rodape(out);
  return out;
}

void TPdkNFeDANFeESCPOS::ImprimirDANFECancelado(TNFe* ANFe) {
  auto& impressora = Impressora();
  // The order of the checks matters: the next one reads the note list and needs the component to
  // exist. Without a note passed in, at least one must be loaded.
  if (ANFe == nullptr && PdkNFe() == nullptr) throw EPdkNFeException("Componente PdkNFe não atribuído");
  if (ANFe == nullptr && PdkNFe()->NotasFiscais().Count() == 0)
    throw EPdkNFeException("XML da NFe não informado, obrigatório para o modelo ESCPOS");
  // The receipt describes the event itself, so it is refused when there is no event data, even
  // with a valid note.
  if (Eventos.empty()) throw EPdkNFeException("Arquivo de Evento não informado!");
  TNFe& n = DocumentoDaImpressao(ANFe);
  impressora.Ativar();
  Enviar(LinhasEvento(n), NumCopias());
}

// One layout serves the different events, since type, description and protocol are read from the
// event data.
void TPdkNFeDANFeESCPOS::ImprimirEVENTO(TNFe* ANFe) { ImprimirDANFECancelado(ANFe); }

std::vector<std::string> TPdkNFeDANFeESCPOS::LinhasInutilizacao(TNFe* n) {
  // n may be null, as a range of numbers can be invalidated without any note; the emitter header
  // is then left out and the rest comes from Inutilizacao.
  const int cols = Colunas();
  std::vector<std::string> out;
  out.push_back("</ce>" + C() + "<n>" + Quebrar("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E", cols) + "</n>");
  out.push_back("</ae> Não possui valor fiscal, simples representação do fato indicado abaixo.");
  out.push_back("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA");
  out.push_back("</linha_simples>");
  if (n != nullptr) {
    Cabecalho(*n, out);
    out.push_back("</linha_simples>");
  }
  const auto& r = Inutilizacao;
  out.push_back("</fn></ce><n>INUTILIZAÇÃO</n>");
  out.push_back("</fn></ae>" + PadR("ÓRGÃO:", 18) + std::to_string(r.cUF));
  out.push_back(PadR("AMBIENTE:", 18) +
                (r.tpAmb == TPdkTipoAmbiente::taProducao ? "PRODUÇÃO" : "HOMOLOGAÇÃO - SEM VALOR FISCAL"));
  out.push_back(PadR("ANO:", 18) + std::to_string(r.ano));
  out.push_back(PadR("MODELO:", 18) + std::to_string(r.Modelo));
  out.push_back(PadR("SERIE:", 18) + std::to_string(r.Serie));
  // Both ends of the range are always shown, so a single number 5 reads "5 a 5".
  out.push_back(PadR("NUM. INUTILIZADA:", 18) + std::to_string(r.nNFIni) + " a " + std::to_string(r.nNFFin));
  out.push_back(PadR("STATUS:", 18) + std::to_string(r.cStat) + " - " + r.xMotivo);
  out.push_back(PadR("NÚM. PROTOCOLO:", 18) + r.nProt + " " + formatos::FormatarDataHora(r.dhRecbto));
  out.push_back("</linha_simples>");
  if (!r.xJust.empty()) {
    out.push_back("</fn></ce><n>JUSTIFICATIVA</n>");
    out.push_back("</fn></ae>" + r.xJust);
    out.push_back("</linha_simples>");
  }
  Rodape(out);
  return out;
}

void TPdkNFeDANFeESCPOS::ImprimirINUTILIZACAO(TNFe* ANFe) {
  // Called only for its check, so a missing printer is reported before the missing invalidation
  // data.
  Impressora();
  if (!TemInutilizacao) throw EPdkNFeException("Objeto de inutilização não atribuído.");
  TNFe* n = ANFe;
  // The first loaded note supplies the emitter header when none is passed in. Having none is
  // accepted, and n stays null.
  if (n == nullptr && PdkNFe() != nullptr && PdkNFe()->NotasFiscais().Count() > 0)
    n = &PdkNFe()->NotasFiscais().Items(0).NFe();
  Enviar(LinhasInutilizacao(n), NumCopias());
}

void TPdkNFeDANFeESCPOS::ImprimirCupomVerde(const std::string& AQRCode, const std::string& ARodape, TNFe* ANFe) {
  auto& impressora = Impressora();
  TNFe& n = DocumentoDaImpressao(ANFe);
  impressora.Ativar();
  // Prints a short receipt with key, QR code and identification. It uses page mode without asking
  // ModoPagina, so the printer must understand the page tags.
  const int cols = Colunas();
  std::vector<std::string> out;
  out.push_back("<n>" + ChaveDigitos(n) + "</n>");
  out.push_back(" ");
  // Split into lines so they can be counted for the region height; the side form is used because
  // the text stands beside the code.
  const auto linhas = Linhas(TextoIdentificacao(n, cols / 2, true));
  const int h = impressora.CalcularAlturaTexto(static_cast<int>(linhas.size()));
  // Here the offset follows the height of the text: 180 gives (270 - 90) / 2 = 90, leaving a width
  // of 180.
  const int x = std::max(0, 270 - h / 2) / 2;
  out.push_back("<mp>" + impressora.ConfigurarRegiaoModoPagina(x, 0, 270 - x, h) + BlocoQRCode(AQRCode));
  out.push_back(impressora.ConfigurarRegiaoModoPagina(270, 0, 325, h) + Juntar(linhas) + "</mp>");
  out.push_back("</ce>" + C() + ARodape);
  Rodape(out);
  // Exactly one copy is printed, whatever NumCopias says.
  Enviar(std::move(out), 1);
}

void TPdkNFeDANFeESCPOS::ImprimirRelatorio(const std::vector<std::string>& linhas, int copias, bool cortar, bool logo) {
  // Fetched first so that a missing printer raises its error before any line is copied.
  auto& impressora = Impressora();
  std::vector<std::string> out;
  out.push_back(std::string("</zera>") + (logo ? "</ce></logo>" : "") + "</ae>");
  // The caller's lines pass unchanged, so tags in them take effect and long lines are not wrapped
  // here.
  for (const auto& l : linhas) out.push_back(l);
  // The caller decides about the cut here, independently of the CortaPapel setting that Rodape
  // follows.
  out.push_back(cortar ? "</corte>" : "</pular_linhas>");
  (void)impressora;
  Enviar(std::move(out), copias);
}

}  // namespace morvela::nfce::danfce
