/*
 * Lays out a consumer invoice (NFC-e) as a graphic receipt for a paper roll and hands it to a
 * preview, a printer, a PDF file or a stream. The public print methods only choose sale or
 * cancelled, full or summary, and the destination; Executar then picks the note, or walks the
 * loaded ones for PDF files. ExecutarUm builds one Relatorio per note and delivers it. Both report
 * builders add their bands in reading order, header first and footer last. fCancelado is shared
 * between ExecutarUm and the builders and is raised only while a cancelled receipt is being
 * produced.
 */
#include "nfce/danfce/TPdkNFeDANFCeFortes.h"

#include <QImage>
#include <cmath>
#include <filesystem>
#include <ostream>

#include "fiscal/document/NFe.h"
#include "fiscal/services/FormatosDFeReport.h"
#include "fiscal/services/PdkNFeExceptions.h"
#include "fiscal/services/TPdkNFe.h"
#include "nfce/danfce/FormatosDANFCe.h"
#include "platform/files/BaseFolder.h"
#include "platform/print/TextoCupom.h"
#include "platform/print/report/Renderizador.h"
#include "platform/print/report/SaidaRelatorios.h"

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
using print::report::Alinhamento;
using print::report::Banda;
using print::report::Campo;
using print::report::Estilo;
using print::report::Relatorio;

namespace {

// One inch is 25.4 mm and holds 96 pixels, so a 302-pixel roll measures 79.9 mm.
constexpr double kMmPorPixel = 25.4 / 96.0;
// 72 points and 96 pixels both make an inch, which gives 0.75 point per pixel.
constexpr double kPtPorPixel = 0.75;

// Sizes are passed in pixels and stored in points: E(9) gives 6.75 points and E(12) gives 9.
// Centred is the default, so left or right alignment has to be asked for.
Estilo E(double px, bool negrito = false, Alinhamento a = Alinhamento::Centro) {
  Estilo e;
  e.tamanho = px * kPtPorPixel;
  e.negrito = negrito;
  e.alinhamento = a;
  return e;
}

// Text that Aparar reduces to nothing counts as empty, so a field filled with blanks does not
// produce a line.
bool Vazio(const std::string& t) { return Aparar(t).empty(); }

// Works on its own copy, so the note keeps its original text while the receipt gets line feeds.
std::string TrocarQuebra(std::string t, const std::string& quebra) {
  Trocar(t, quebra, "\n");
  return t;
}

// Each optional part brings its own separator, so a missing one leaves no stray comma or dash:
// "Rua A", "10", "Centro", "Recife" and "PE" give "Rua A, 10 Centro - Recife - PE". A CEP of 0
// counts as not filled in. The state registration arrives already formatted from the caller.
std::string Endereco(const TEnderecoNFe& a, const std::string& ie) {
  std::string r = a.xLgr;
  if (!a.nro.empty()) r += ", " + a.nro;
  if (!a.xCpl.empty()) r += " " + a.xCpl;
  if (!a.xBairro.empty()) r += " " + a.xBairro;
  if (!a.xMun.empty()) r += " - " + a.xMun;
  if (!a.UF.empty()) r += " - " + a.UF;
  if (a.CEP > 0) r += " " + formatos::FormatarCEP(a.CEP);
  if (!a.fone.empty()) r += " Fone: " + FormatarFone(a.fone);
  if (!ie.empty()) r += " I.E.: " + ie;
  return r;
}

}  // namespace

// The paper is rounded to whole millimetres before the margins come off: 302 pixels become 80 mm,
// and two margins of 5 mm leave 70. The floor of 10 mm keeps the width positive when the margins
// take up the roll.
double TPdkNFeDANFCeFortes::LarguraUtilMm() const {
  return std::max(10.0, std::round(LarguraBobina * kMmPorPixel) - MargemEsquerda - MargemDireita);
}

// The paper width must be rounded here just as in LarguraUtilMm; otherwise texts, logo and QR code
// would be measured for another width than the page has.
void TPdkNFeDANFCeFortes::Configurar(Relatorio& r) const {
  r.SetLarguraPapelMm(std::round(LarguraBobina * kMmPorPixel));
  r.SetMargens(MargemEsquerda, MargemDireita, MargemSuperior, MargemInferior);
  // Cut sheets of A4 length when the paper is not continuous.
  r.SetAlturaPaginaMm(FormularioContinuo ? 0 : 297.0);
}

// Logo holds either the path of an image file or the bytes of the image. The file reading is tried
// first, and a Logo that can be read neither way leaves the band without a picture.
void TPdkNFeDANFCeFortes::PorLogo(Banda& b) const {
  if (Logo.empty()) return;
  // A set width is used unless the logo is to be expanded: 77 pixels give about 20.4 mm. Otherwise
  // the logo takes the printable width, up to 40 mm.
  const double largura =
      TamanhoLogoWidth > 0 && !ExpandeLogoMarca ? TamanhoLogoWidth * kMmPorPixel : std::min(LarguraUtilMm(), 40.0);
  const Alinhamento a = ImprimeLogoLateral ? Alinhamento::Esquerda : Alinhamento::Centro;
  // With an error_code the file test answers false instead of throwing, which matters when Logo
  // holds image bytes that make no usable path.
  std::error_code ec;
  if (std::filesystem::is_regular_file(Logo, ec)) {
    // The image is decoded here only to find out whether it can be. An existing file that is no
    // image ends the method too, since its path is certainly not picture data.
    if (!QImage(QString::fromStdString(Logo)).isNull()) b.Imagem(Logo, largura, a);
    return;
  }
  // Not a file: the text may be the picture itself.
  QImage img;
  // The decoded image is only a test again; the band receives the original bytes.
  if (img.loadFromData(reinterpret_cast<const uchar*>(Logo.data()), static_cast<int>(Logo.size())))
    b.ImagemDeDados(Logo, largura, a);
}

// Builds the sale receipt without sending it anywhere. The item bands are left out when a summary
// is asked for or when ImprimeItens is off; totals, payments, key and QR code appear in both
// forms.
Relatorio TPdkNFeDANFCeFortes::RelatorioVenda(TNFe& n, bool resumido) {
  resumido = resumido || !ImprimeItens;
  // Without a document name the report is named after the key digits, so notes with different keys
  // get different names.
  Relatorio r(NomeDocumento().empty() ? ChaveDigitos(n) + "-nfe.xml" : NomeDocumento());
  r.SetLegenda("DANFCe - NFC-e nº " + NumeroDocumento(n) + " Série " + Zeros(n.Ide.serie, 3));
  Configurar(r);
  const double largura = LarguraUtilMm();
  const auto& e = n.Emit;
  const Alinhamento texto = ImprimeLogoLateral ? Alinhamento::Esquerda : Alinhamento::Centro;

  // Header: logo, names, address, title, contingency and homologation lines.
  Banda& cab = r.NovaBanda("rlbDadosCliche");
  PorLogo(cab);
  if (ImprimeNomeFantasia && !Vazio(e.xFant)) cab.Texto(e.xFant, E(12, true, texto));
  cab.Texto("CNPJ: " + formatos::FormatarCNPJ(e.CNPJCPF) + " " + e.xNome, E(9, false, texto));
  cab.Texto(Endereco(e.EnderEmit, FormatarIE(e.IE, e.EnderEmit.UF)), E(9, false, texto));
  r.NovaBanda("rlbMsgDANFe").Texto("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA", E(7, true));
  // Both answers are kept because they are used again further down, for the fiscal messages and
  // the identification texts.
  const bool homologacao = Homologacao(n), contingencia = Contingencia(n);
  // The band opens on the emission type, while its contingency text depends on Contingencia(n). A
  // special emission type for which that answers false therefore leaves the band without text.
  if (n.Ide.tpEmis != TPdkTipoEmissao::teNormal || homologacao) {
    Banda& b = r.NovaBanda("rlbMsgContingencia");
    if (homologacao) b.Texto("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\nSEM VALOR FISCAL", E(9, true));
    if (contingencia) b.Texto("EMITIDA EM CONTINGÊNCIA\nPendente de Autorização", E(9, true));
  }

  // Items.
  Estilo item;
  // The fixed-width font is what allows the description to be fitted below by counting characters.
  item.monoespacada = true;
  item.tamanho = FonteLinhaItem.Tamanho;
  if (!resumido) {
    Estilo legenda = E(9, true, Alinhamento::Direita);
    legenda.espacejar = true;
    r.NovaBanda("rlbLegenda").Texto("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total", legenda);
    Banda& itens = r.NovaBanda("rlbDetItem");
    // Must be measured after the size of the item style is set. One character stands for all of
    // them because the font is fixed-width.
    const double larguraCaractere = print::report::LarguraTextoMm("0", item);
    Estilo espalhado = item;
    espalhado.espacejar = true;
    Estilo direita = item;
    direita.alinhamento = Alinhamento::Direita;
    for (int i = 0; i < n.Det.Count(); ++i) {
      const auto& p = n.Det[i].Prod;
      const std::string num = Zeros(p.nItem, 3), codigo = ManterCodigo(p.cEAN, p.cProd);
      const std::string qtd = FormatarQuantidade(p.qCom, false), un = Aparar(p.uCom);
      const std::string vu = FormatarValorUnitario(p.vUnCom), vt = Dinheiro(p.vProd);
      // The description cut or padded so the line fills the width less a 40-pixel margin.
      auto ajustada = [&](const std::string& resto) {
        const double alvo = largura - 40 * kMmPorPixel;
        // Space already taken by the fixed fields, that is number, code and whatever follows the
        // description.
        const double ocupado = larguraCaractere * static_cast<double>(Largura(num + " " + codigo + " " + resto));
        // With 70 mm printable the target is 59.4 mm; 25 fixed characters of 1.5 mm take 37.5, and
        // the remaining 21.9 mm hold 14.6, rounded up to 15 characters. At least 10 are kept even
        // when there is no room left. This n is the character count and hides the note of the same
        // name.
        const int n = std::max(10, static_cast<int>(std::ceil((alvo - ocupado) / larguraCaractere)));
        // LarguraUtilMm can be as low as 10 mm, less than the 10.6 mm margin, and the target is
        // then negative.
        return alvo <= 0 ? std::string() : PadR(Aparar(p.xProd), n);
      };
      const std::string totalItem = "| " + qtd + "|" + un + " X " + vu + "|";
      if (ImprimeEmUmaLinha()) {
        // Built before the description, because its length decides how many characters the
        // description may have.
        const std::string resto = " " + qtd + " " + un + " X " + vu + " " + vt;
        itens.Texto(num + " " + codigo + " " + ajustada(resto) + resto, item);
      } else {
        // The two-line form cuts the description to one line and leaves the additional information
        // out. The longer form keeps the whole description and appends that information.
        if (ImprimeEmDuasLinhas())
          itens.Texto(num + " " + codigo + " " + ajustada(""), item);
        else {
          std::string desc = num + " " + codigo + " " + Aparar(p.xProd);
          const std::string adicional = ManterinfAdProd(n, i);
          // No separator is added, so any break or blank before the additional text has to come
          // with the text itself.
          if (!Vazio(adicional)) desc += adicional;
          Trocar(desc, "\r\n", "\n");
          itens.Texto(desc, item);
        }
        // The shares 0.72 and 0.28 add up to the full width, which keeps the item totals in one
        // right-hand column.
        itens.Campos({Campo{totalItem, 0.72, espalhado}, Campo{vt, 0.28, direita}});
      }
      if (ImprimeDescAcrescItem) {
        // Insurance and other expenses are treated as one surcharge, here as in the totals.
        const Currency d = CalcularValorDescontoItem(n, i), f = p.vFrete, a = p.vSeg + p.vOutro;
        const Currency zero;
        // Prints one adjustment and, after the last one that applies, the net value. The set c
        // tells CalcularValorLiquidoItem which adjustments to take into account.
        auto ajuste = [&](const std::string& rotulo, const std::string& valor, bool liquido, const TValoresLiquido& c) {
          itens.Campos({Campo{rotulo, 0.5, item}, Campo{valor, 0.5, direita}});
          if (liquido)
            itens.Campos(
                {Campo{"Valor Líquido", 0.5, item}, Campo{Dinheiro(CalcularValorLiquidoItem(n, i, c)), 0.5, direita}});
        };
        // The net value waits while freight or surcharge is still to come. With a discount of
        // 2.00, freight of 3.00 and no surcharge, the discount stands alone and the net value
        // follows the freight.
        if (d > zero)
          ajuste("Desconto", formatos::FormatarMascara("-,0.00", d), f + a <= zero, {TValorLiquido::TVLDesconto});
        if (f > zero)
          ajuste("Frete", formatos::FormatarMascara("+,0.00", f), a <= zero,
                 {TValorLiquido::TVLFrete, TValorLiquido::TVLDesconto});
        if (a > zero)
          ajuste("Acréscimo", formatos::FormatarMascara("+,0.00", a), true,
                 {TValorLiquido::TVLFrete, TValorLiquido::TVLDesconto, TValorLiquido::TVLOutros});
      }
    }
    r.NovaBanda("rlbGap").Espaco(2 * kMmPorPixel);
  }

  // Totals and payments.
  const auto& tot = n.Total.ICMSTot;
  const Currency zero;
  Banda& totais = r.NovaBanda("rlbTotal");
  // Counts the item lines of the note, not the quantities sold: one line of 12 units counts as 1.
  totais.Valor("QTD. TOTAL DE ITENS", Zeros(n.Det.Count(), 3), E(9, true));
  // Gross amount, products plus services; discount, freight, surcharge and taxes follow on their
  // own lines.
  totais.Valor("VALOR TOTAL R$", Dinheiro(tot.vProd + n.Total.ISSQNtot.vServ), E(9, true));
  const Currency desconto = CalcularValorDescontoTotal(n);
  if (desconto > zero) totais.Valor("Descontos R$", "-" + Dinheiro(desconto), E(9));
  if (tot.vFrete > zero) totais.Valor("Frete R$", "+" + Dinheiro(tot.vFrete), E(9));
  if (tot.vSeg + tot.vOutro > zero) totais.Valor("Acréscimos R$", "+" + Dinheiro(tot.vSeg + tot.vOutro), E(9));
  const Currency impostos = ImpostosNoTotal(n);
  if (impostos > zero) totais.Valor("Impostos (ST/IPI) R$", "+" + Dinheiro(impostos), E(9));
  // The amount is the note's own vNF rather than a sum of the lines above, so the receipt shows
  // the value recorded in the document.
  if (TotaisAjustados(n)) totais.Valor("VALOR A PAGAR R$", Dinheiro(tot.vNF), E(9, true));
  Banda& pag = r.NovaBanda("rlbPagamento");
  pag.Valor("FORMA DE PAGAMENTO", "Valor Pago", E(9, true));
  // One line per payment, so a sale paid partly in cash and partly by card shows both amounts.
  for (int i = 0; i < n.pag.Count(); ++i) pag.Valor(ManterDescricaoPagamentos(n.pag[i]), Dinheiro(n.pag[i].vPag), E(9));
  const Currency troco = Troco(n);
  if (troco > zero) pag.Valor("Troco R$", Dinheiro(troco), E(9));

  // Key and consultation.
  Banda& chave = r.NovaBanda("rlbChaveDeAcesso");
  chave.Texto("Consulte pela Chave de Acesso em", E(9, true));
  Estilo url = E(9);
  // A long address may shrink from the 6.75 points of E(9) down to 5.
  url.reduzirAte = 5;
  chave.Texto(URLConsulta(n), url);
  // A normal emission without a status has had no answer from the tax authority, so a red notice
  // takes the place of the key. Other emission types show their key even with status 0.
  if (n.Ide.tpEmis == TPdkTipoEmissao::teNormal && n.procNFe.cStat == 0) {
    Estilo vermelho = E(9, true);
    vermelho.vermelho = true;
    chave.Texto("NFC-E NÃO ENVIADA PARA SEFAZ", vermelho);
  } else {
    Estilo grupos = E(9);
    grupos.reduzirAte = 5;  // the 11 groups on one line
    chave.Texto(formatos::ChaveEmGrupos(ChaveDigitos(n)), grupos);
  }

  // Consumer, identification, fiscal messages and the QR code.
  const auto& d = n.Dest;
  std::string consumidor, nome;
  // The foreign identification wins when both it and a CNPJ or CPF are filled in.
  if (!d.idEstrangeiro.empty())
    consumidor = "CONSUMIDOR Id. Estrangeiro: " + d.idEstrangeiro;
  else if (!d.CNPJCPF.empty())
    consumidor = PareceCPF(d.CNPJCPF) ? "CONSUMIDOR CPF: " + formatos::FormatarCPF(d.CNPJCPF)
                                      : "CONSUMIDOR CNPJ: " + formatos::FormatarCNPJ(d.CNPJCPF);
  else
    consumidor = "CONSUMIDOR NÃO IDENTIFICADO";
  // The name needs an identified consumer, whereas the address below is printed whenever it has
  // any text.
  if (!d.idEstrangeiro.empty() || !d.CNPJCPF.empty()) nome = Aparar(d.xNome);
  const auto& ad = d.EnderDest;
  const std::string enderecoConsumidor =
      Aparar(ad.xLgr + " " + ad.nro + " " + ad.xCpl + " " + ad.xBairro + " " + ad.xMun);
  const bool semProtocolo = Aparar(n.procNFe.nProt).empty();
  // The copy is named only while there is no authorization protocol. The leading blank joins the
  // text to the date in the one-line form, and substr(1) drops it in the side form.
  const std::string via = semProtocolo ? std::string(" Via ") + (ViaConsumidor ? "Consumidor" : "Empresa") : "";
  const std::string numero = NumeroDocumento(n), serie = Zeros(n.Ide.serie, 3);
  const std::string emissao = formatos::FormatarDataHora(n.Ide.dEmi);
  std::vector<std::string> mensagemFiscal;
  if (homologacao) mensagemFiscal = {"EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO", "SEM VALOR FISCAL"};
  if (!Vazio(n.procNFe.xMsg)) mensagemFiscal.push_back(n.procNFe.xMsg);
  // Collected once so that both layouts show the same texts in the same order and differ only in
  // style and placement.
  std::vector<std::pair<std::string, Estilo>> linhas;  // consumer and identification texts
  linhas.emplace_back(consumidor, E(9, true));
  if (!nome.empty()) linhas.emplace_back(nome, E(9));
  if (!enderecoConsumidor.empty()) linhas.emplace_back(enderecoConsumidor, E(9));
  if (ImprimeQRCodeLateral)
    linhas.emplace_back(
        "NFC-e nº " + numero + " \nSérie " + serie + " \n" + emissao + (via.empty() ? "" : "\n" + via.substr(1)),
        E(9, true));
  else
    linhas.emplace_back("NFC-e nº " + numero + " Série " + serie + " " + emissao + via, E(9, true));
  if (!semProtocolo) {
    linhas.emplace_back("Protocolo de Autorização: " + Aparar(n.procNFe.nProt), E(9));
    // A receipt time of 0 means that no date was recorded, so the line is left out.
    if (n.procNFe.dhRecbto != 0)
      linhas.emplace_back("Data de Autorização " + formatos::FormatarDataHora(n.procNFe.dhRecbto), E(9));
  }
  if (contingencia) linhas.emplace_back("EMITIDA EM CONTINGÊNCIA\nPendente de Autorização", E(9, true));
  const std::string qr = TextoQRCode(n);
  if (ImprimeQRCodeLateral) {
    std::vector<Campo> campos;
    // Beside the QR code the texts become 8 pixels (6 points) and left-aligned, while bold stays
    // as it was set.
    for (auto& [t, s] : linhas) {
      Estilo esq = s;
      esq.tamanho = 8 * kPtPorPixel;
      esq.alinhamento = Alinhamento::Esquerda;
      campos.push_back(Campo{t, 1.0, esq});
    }
    if (fCancelado) campos.push_back(Campo{"NFC-e CANCELADA", 1.0, E(8, true, Alinhamento::Esquerda)});
    for (const auto& m : mensagemFiscal) campos.push_back(Campo{m, 1.0, E(8, false, Alinhamento::Esquerda)});
    // 144 pixels are 38.1 mm. The texts are handed over together with the code because both share
    // one band.
    r.NovaBanda("rlbQRLateral").QRCodeAoLado(qr, 144 * kMmPorPixel, std::move(campos));
  } else {
    Banda& c = r.NovaBanda("rlbConsumidor");
    for (auto& [t, s] : linhas) c.Texto(t, s);
    Banda& m = r.NovaBanda("rlbMensagemFiscal");
    if (fCancelado) m.Texto("NFC-e CANCELADA", E(9, true));
    for (const auto& t : mensagemFiscal) m.Texto(t, E(9));
    // 137 pixels are about 36.2 mm; a narrower printable width reduces the code to fit.
    r.NovaBanda("rlbQRCode").QRCode(qr, std::min(largura, 137 * kMmPorPixel));
  }

  // Footer: observations, approximate taxes, system line, final space.
  Banda& rodape = r.NovaBanda("rlbRodape");
  // The note carries its line breaks as this marker, which is turned into real line feeds in the
  // observations below.
  const std::string quebra = CaractereQuebraDeLinha();
  std::vector<std::string> obs;
  if (ImprimeInfContr)
    for (int i = 0; i < n.InfAdic.obsCont.Count(); ++i)
      obs.push_back(TrocarQuebra(n.InfAdic.obsCont[i].xCampo + ": " + n.InfAdic.obsCont[i].xTexto, quebra));
  if (!n.InfAdic.infCpl.empty()) obs.push_back(TrocarQuebra(n.InfAdic.infCpl, quebra));
  const auto& ent = n.Entrega;
  // The street decides whether there is a delivery address; without it the recipient's name is not
  // printed either.
  if (!ent.xLgr.empty()) {
    obs.push_back("INFORMAÇÕES SOBRE A ENTREGA");
    if (!ent.xNome.empty()) obs.push_back(ent.xNome);
    const std::string endereco =
        Aparar(ent.xLgr + " " + ent.nro + " " + ent.xCpl + " " + ent.xBairro + " " + ent.xMun + " " + ent.UF);
    if (!endereco.empty()) obs.push_back(endereco);
  }
  for (const auto& o : obs) rodape.Texto(o, E(8, false, Alinhamento::Esquerda));
  const std::string tributos = TextoTributos(n);
  if (!tributos.empty()) rodape.Texto(tributos, E(8));
  Estilo sistema = E(8, true, Alinhamento::Direita);
  sistema.italico = true;
  rodape.Texto(Sistema.empty() ? std::string("Morvela PDV") : Sistema + "        ", sistema);
  rodape.Espaco(EspacoFinal * kMmPorPixel);
  return r;
}

// Builds the receipt of a cancelled note: emitter, title, consumer, identification, key and QR
// code, with no items, totals or payments.
Relatorio TPdkNFeDANFCeFortes::RelatorioCancelamento(TNFe& n) {
  Relatorio r(NomeDocumento().empty() ? ChaveDigitos(n) + "-cancelado-nfe.xml" : NomeDocumento());
  r.SetLegenda("DANFCe - NFC-e nº " + NumeroDocumento(n) + " Série " + Zeros(n.Ide.serie, 3) + " - Cancelamento");
  Configurar(r);
  const auto& e = n.Emit;
  Banda& cab = r.NovaBanda("RLBand11");
  if (!e.xFant.empty()) cab.Texto(e.xFant, E(15, true));
  cab.Texto(e.xNome, E(9));
  // The documents appear here as stored, without punctuation; the registration comes again,
  // formatted, at the end of the address.
  std::string doc = "CNPJ:" + e.CNPJCPF;
  if (!e.IE.empty()) doc += " IE:" + e.IE;
  if (!e.IM.empty()) doc += " IM:" + e.IM;
  cab.Texto(doc, E(9));
  cab.Texto(Endereco(e.EnderEmit, FormatarIE(e.IE, e.EnderEmit.UF)), E(9));
  cab.Traco();
  r.NovaBanda("RLBand10")
      .Texto("DANFE NFC-e - Documento Auxiliar\nda Nota Fiscal Eletrônica para Consumidor Final\nDOCUMENTO CANCELADO",
             E(11, true));
  if (!n.InfAdic.infCpl.empty()) {
    Banda& b = r.NovaBanda("rlbMensagemContribuinteCanc");
    b.Traco();
    b.Texto("AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", E(8, true));
    b.Texto(TrocarQuebra(n.InfAdic.infCpl, CaractereQuebraDeLinha()), E(8));
  }
  const auto& d = n.Dest;
  std::string consumidor;
  if (d.idEstrangeiro.empty() && d.CNPJCPF.empty())
    consumidor = "CONSUMIDOR NÃO IDENTIFICADO";
  else if (!d.idEstrangeiro.empty())
    consumidor = "CONSUMIDOR ID Estrangeiro: " + d.idEstrangeiro + " " + d.xNome;
  else
    consumidor = (PareceCPF(d.CNPJCPF) ? "CONSUMIDOR CPF: " + formatos::FormatarCPF(d.CNPJCPF)
                                       : "CONSUMIDOR CNPJ: " + formatos::FormatarCNPJ(d.CNPJCPF)) +
                 " " + d.xNome;
  Banda& c = r.NovaBanda("rlbConsumidorCanc");
  c.Traco();
  c.Texto("CONSUMIDOR", E(9, true));
  c.Texto(consumidor, E(9));
  const auto& ad = d.EnderDest;
  const std::string endereco = Aparar(ad.xLgr + " " + ad.nro + " " + ad.xCpl + " " + ad.xBairro + " " + ad.xMun);
  if (!endereco.empty()) c.Texto(endereco, E(9));

  Banda& m = r.NovaBanda("rlbMensagemFiscalCanc");
  m.Traco();
  std::string mensagem;
  // Only one message fits here, and homologation goes first: a contingency note issued in that
  // environment shows just the homologation text.
  if (Homologacao(n))
    mensagem = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
  else if (n.Ide.tpEmis != TPdkTipoEmissao::teNormal)
    mensagem = "EMITIDA EM CONTINGÊNCIA";
  if (!mensagem.empty()) m.Texto(mensagem, E(8, true));
  m.Texto("Número " + NumeroDocumento(n) + " - Série " + Zeros(n.Ide.serie, 3), E(9));
  m.Texto("Emissão " + formatos::FormatarDataHora(n.Ide.dEmi) + " - Via " +
              (ViaConsumidor ? "Consumidor" : "Estabelecimento"),
          E(9));
  m.Traco();
  Estilo url = E(9);
  url.reduzirAte = 5;
  m.Texto("Consulte pela Chave de Acesso em " + URLConsulta(n), url);
  m.Texto("CHAVE DE ACESSO", E(9, true));
  // Unlike the sale receipt, this looks at the status alone, so a contingency note with status 0
  // also shows the notice in place of its key.
  if (n.procNFe.cStat == 0) {
    Estilo vermelho = E(9, true);
    vermelho.vermelho = true;
    m.Texto("NFC-E NÃO ENVIADA PARA SEFAZ", vermelho);
  } else {
    Estilo grupos = E(9);
    grupos.reduzirAte = 5;
    m.Texto(formatos::ChaveEmGrupos(ChaveDigitos(n)), grupos);
  }
  // The flag is up only inside ExecutarUm. A report built by calling this method directly lacks
  // this line but still has the cancelled title.
  if (fCancelado) m.Texto("NFC-e CANCELADA", E(9, true));
  if (!Vazio(n.procNFe.xMsg)) m.Texto(n.procNFe.xMsg, E(9));

  Banda& rodape = r.NovaBanda("rlbRodapeCanc");
  rodape.Traco();
  rodape.Texto("Consulta via leitor de QR Code", E(9));
  rodape.QRCode(TextoQRCode(n), std::min(LarguraUtilMm(), 137 * kMmPorPixel));
  std::string protocolo = "Protocolo de Autorização: " + Aparar(n.procNFe.nProt);
  if (n.procNFe.dhRecbto != 0) protocolo += " " + formatos::FormatarDataHora(n.procNFe.dhRecbto);
  rodape.Texto(protocolo, E(8, true));
  Estilo sistema = E(8, true, Alinhamento::Direita);
  sistema.italico = true;
  rodape.Texto(Sistema.empty() ? std::string("Morvela PDV") : Sistema + "        ", sistema);
  rodape.Espaco(EspacoFinal * kMmPorPixel);
  return r;
}

// Gives the full path of the PDF and makes sure that its folder exists. A NomeDocumento is used
// exactly as given, with no extension added; otherwise the key digits form the name.
std::string TPdkNFeDANFCeFortes::NomeArquivoPDF(const TNFe& n) {
  const std::string nome = NomeDocumento().empty() ? ChaveDigitos(n) + "-nfe.pdf" : NomeDocumento();
  if (nome.empty()) throw EPdkNFeException("Erro ao gerar PDF. Arquivo não informado");
  std::filesystem::path pasta = PathPDF();
  if (pasta.empty()) pasta = files::BaseFolder();
  std::error_code ec;
  std::filesystem::create_directories(pasta, ec);
  // The outcome is judged by whether the folder is there, not by the error code, so a folder that
  // already existed passes as well.
  if (!std::filesystem::is_directory(pasta))
    throw EPdkNFeException("Erro ao gerar PDF. Diretório: " + pasta.string() + " não pode ser criado");
  return (pasta / nome).string();
}

// Handles a single note: raises the flag, builds the report, then delivers it. fluxo is read only
// for Saida::Fluxo and must not be null in that case.
void TPdkNFeDANFCeFortes::ExecutarUm(TNFe& n, bool cancelado, bool resumido, Saida saida, std::ostream* fluxo) {
  // Puts the flag back when the method is left, also by an exception, so a cancelled receipt
  // cannot mark the next sale.
  struct Marca {
    bool& m;
    bool antes;
    ~Marca() { m = antes; }
  } marca{fCancelado, fCancelado};
  // A cancelled receipt always says so.
  if (cancelado) fCancelado = true;
  // Has to come after the flag is set, because the builders read it. The summary choice does not
  // reach the cancelled report.
  const Relatorio r = cancelado ? RelatorioCancelamento(n) : RelatorioVenda(n, resumido);
  switch (saida) {
    case Saida::Impressora: {
      auto& destino = print::report::SaidaDoPrograma();
      if (MostraPreview)
        destino.Visualizar(r, Impressora);
      else
        destino.Imprimir(r, Impressora, NumCopias() > 0 ? NumCopias() : 1);
      // Taken by the queue without its saying it printed: said as it is, never as printed.
      if (!MostraPreview && !destino.AvisoUltimaImpressao.empty() && PdkNFe()) {
        bool tratado = false;
        PdkNFe()->FazerLog("DANFCe " + destino.AvisoUltimaImpressao, tratado);
      }
      break;
    }
    case Saida::Arquivo: {
      // Kept outside the try so that errors about the folder keep their own message and are not
      // prefixed a second time.
      const std::string arquivo = NomeArquivoPDF(n);
      try {
        print::report::GravarPdf(r, arquivo);
      } catch (const std::runtime_error& e) {
        throw EPdkNFeException(std::string("Erro ao gerar PDF. ") + e.what());
      }
      // Recorded only after the file was written; on failure the path stays empty, as Executar
      // cleared it beforehand.
      SetArquivoPDF(arquivo);
      break;
    }
    case Saida::Fluxo: {
      // The PDF is complete in memory before the first byte is written, so an error while
      // rendering leaves the stream untouched.
      const std::string bytes = print::report::PdfBytes(r);
      fluxo->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      break;
    }
  }
}

// Only the PDF file destination without a given note goes through all loaded notes. The printer
// and the stream receive the one document that DocumentoDaImpressao chooses.
void TPdkNFeDANFCeFortes::Executar(TNFe* ANFe, bool cancelado, bool resumido, Saida saida, std::ostream* fluxo) {
  // Clears the path of an earlier run, which could otherwise be taken for the result of this one.
  if (saida == Saida::Arquivo) SetArquivoPDF({});
  if (saida == Saida::Arquivo && ANFe == nullptr) {
    // One PDF per loaded note, each named by its own key.
    if (PdkNFe() == nullptr) throw EPdkNFeException("Componente PdkNFe não atribuído");
    auto& notas = PdkNFe()->NotasFiscais();
    if (notas.Count() == 0) DocumentoDaImpressao(nullptr);
    // Sets the index back to 0 on leaving, even when one of the notes throws in the middle of the
    // loop.
    struct Zerar {
      int& i;
      ~Zerar() { i = 0; }
    } zerar{IndexImpressaoIndividual};
    for (int i = 0; i < notas.Count(); ++i) {
      IndexImpressaoIndividual = i;
      // Each pass records its own path, so after the loop the last file written is the one
      // reported.
      ExecutarUm(notas.Items(i).NFe(), cancelado, resumido, saida, fluxo);
    }
    return;
  }
  ExecutarUm(DocumentoDaImpressao(ANFe), cancelado, resumido, saida, fluxo);
}

void TPdkNFeDANFCeFortes::ImprimirDANFE(TNFe* ANFe) { Executar(ANFe, false, false, Saida::Impressora, nullptr); }
void TPdkNFeDANFCeFortes::ImprimirDANFEResumido(TNFe* ANFe) { Executar(ANFe, false, true, Saida::Impressora, nullptr); }
void TPdkNFeDANFCeFortes::ImprimirDANFEPDF(TNFe* ANFe) { Executar(ANFe, false, false, Saida::Arquivo, nullptr); }
void TPdkNFeDANFCeFortes::ImprimirDANFEPDF(std::ostream& AStream, TNFe* ANFe) {
  Executar(ANFe, false, false, Saida::Fluxo, &AStream);
}
void TPdkNFeDANFCeFortes::ImprimirDANFEResumidoPDF(TNFe* ANFe) { Executar(ANFe, false, true, Saida::Arquivo, nullptr); }
void TPdkNFeDANFCeFortes::ImprimirDANFEResumidoPDF(std::ostream& AStream, TNFe* ANFe) {
  Executar(ANFe, false, true, Saida::Fluxo, &AStream);
}
// The summary flag has no effect here, as the cancelled report has no items to leave out.
void TPdkNFeDANFCeFortes::ImprimirDANFECancelado(TNFe* ANFe) { Executar(ANFe, true, true, Saida::Impressora, nullptr); }
// This layout reads no event data, so an event prints as the cancelled receipt of its note.
void TPdkNFeDANFCeFortes::ImprimirEVENTO(TNFe* ANFe) { ImprimirDANFECancelado(ANFe); }
void TPdkNFeDANFCeFortes::ImprimirEVENTOPDF(TNFe* ANFe) { Executar(ANFe, true, true, Saida::Arquivo, nullptr); }
void TPdkNFeDANFCeFortes::ImprimirEVENTOPDF(std::ostream& AStream, TNFe* ANFe) {
  Executar(ANFe, true, true, Saida::Fluxo, &AStream);
}

}  // namespace morvela::nfce::danfce
