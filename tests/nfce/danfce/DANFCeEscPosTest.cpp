// The ESC/POS DANFCe: golden tagged lines per receipt kind, the same receipts sent to the printer double and
// decoded from its bytes, and the edge cases of long descriptions, many items and the lateral layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "NotasDANFCe.h"
#include "fiscal/document/NFe.h"
#include "fiscal/services/PdkNFeExceptions.h"
#include "fiscal/services/TPdkNFe.h"
#include "nfce/danfce/TPdkNFeDANFeESCPOS.h"
#include "platform/print/PosPrinter.h"
#include "platform/print/TextoCupom.h"
#include "printer-double/EscPosDecoder.h"
#include "printer-double/PrinterDouble.h"

namespace morvela::nfce::danfce {
namespace {

using namespace fiscal;
using print::Centralizar;
using print::Cortar;
using print::Espalhar;
using print::Largura;
using print::PadL;
using print::PadR;
using print::Quebrar;
using print::Trocar;
using print::Zeros;

// One golden receipt: nome completes the golden's name, nota builds a new document when the case
// runs, and ajuste changes the options of that case's layout. The rows are plain data, so a new
// receipt kind needs only a new row and its golden.
struct Caso {
  const char* nome;
  TNFe (*nota)();
  void (*ajuste)(TPdkNFeDANFeESCPOS&);
  bool resumido = false;
};

void Nada(TPdkNFeDANFeESCPOS&) {}
void UmaLinha(TPdkNFeDANFeESCPOS& d) { d.SetImprimeEmUmaLinha(true); }
// The code is inserted into the set, so the parts of the payment text chosen by default remain.
void ComAjustes(TPdkNFeDANFeESCPOS& d) {
  d.ImprimeDescAcrescItem = true;
  d.DescricaoPagamentos.insert(TDescricaoPagamento::icaAutorizacao);
}
void ViaConsumidor(TPdkNFeDANFeESCPOS& d) { d.ViaConsumidor = true; }
void Lateral(TPdkNFeDANFeESCPOS& d) { d.ImprimeQRCodeLateral = true; }
void SemCondensado(TPdkNFeDANFeESCPOS& d) { d.SuportaCondensado = false; }

// Rows that leave out the last value get resumido = false; the third one prints the same sale as
// the first, without its items.
const Caso kCasos[] = {
    {"completo_duas_linhas", test::VendaAutorizada, Nada},
    {"completo_uma_linha", test::VendaAutorizada, UmaLinha},
    {"resumido", test::VendaAutorizada, Nada, true},
    {"descontos_frete_acrescimo_pagamentos_troco", test::VendaComAjustesETroco, ComAjustes},
    {"consumidor_cpf", test::VendaComCPF, Nada},
    {"contingencia_via_consumidor", test::VendaContingencia, ViaConsumidor},
    {"homologacao", test::VendaHomologacao, Nada},
    {"qrcode_lateral", test::VendaAutorizada, Lateral},
    {"sem_condensado", test::VendaComAjustesETroco, SemCondensado},
};

class EscPos : public ::testing::Test {
 protected:
  void SetUp() override {
    impressora.Config().Modelo = print::ModeloPosPrinter::ppEscPosEpson;
    // The goldens depend on this width, and it is also the smallest that allows the lateral QR
    // code layout.
    impressora.Config().ColunasFonteNormal = 48;
    // Status queries stay off here; the test that runs through the printer modes turns them on for
    // itself.
    impressora.Config().ConsultarStatus = false;
    danfe.PosPrinter = &impressora;
    danfe.Sistema = "Zelmor Softwares";
    danfe.Site = "www.zelmor.com.br";
    danfe.CasasDecimais.SetqCom(3);
    danfe.CasasDecimais.SetvUnCom(3);
    danfe.ImprimeNomeFantasia = true;
    danfe.ImprimeDescAcrescItem = false;
  }
  // The printer is declared before the layout, so it is destroyed after it and the layout's
  // pointer stays valid for the layout's whole life.
  print::PosPrinter impressora;
  TPdkNFeDANFeESCPOS danfe;
};

TEST_F(EscPos, GoldenTaggedLinesOfEachReceipt) {
  for (const auto& c : kCasos) {
    SCOPED_TRACE(c.nome);
    // Each case gets its own layout with the fixture's settings repeated, since an option set by
    // one case on the shared danfe would carry over into the goldens that follow.
    TPdkNFeDANFeESCPOS d;
    d.PosPrinter = &impressora;
    d.Sistema = danfe.Sistema;
    d.Site = danfe.Site;
    d.CasasDecimais.SetqCom(3);
    d.CasasDecimais.SetvUnCom(3);
    d.ImprimeNomeFantasia = true;
    d.ImprimeDescAcrescItem = false;
    // The adjustment runs after the common settings so that it can override them, as ComAjustes
    // does with ImprimeDescAcrescItem.
    c.ajuste(d);
    TNFe n = c.nota();
    if (c.resumido) d.ImprimeItens = false;
    test::ConfereGolden("escpos_" + std::string(c.nome), d.LinhasDANFE(n));
  }
}

TEST_F(EscPos, EventAndVoidingReceipts) {
  TNFe n = test::VendaAutorizada();
  TEventoDANFCe ev;
  ev.chNFe = TPdkNFeDANFCEClass::ChaveDigitos(n);
  ev.TipoEvento = "110111";
  ev.DescEvento = "Cancelamento";
  // The event's time is derived from the authorisation's, and its registration from the event's,
  // so the three stay in order and the golden does not depend on the clock.
  ev.dhEvento = n.procNFe.dhRecbto + 0.01;
  ev.xJust = "CLIENTE DESISTIU DA COMPRA NO CAIXA";
  ev.nProt = n.procNFe.nProt;
  ev.cStat = 135;
  ev.xMotivo = "Evento registrado e vinculado a NF-e";
  ev.nProtEvento = "135240000999888";
  ev.dhRegEvento = ev.dhEvento + 0.0001;
  danfe.Eventos = {ev};
  test::ConfereGolden("escpos_evento_cancelamento", danfe.LinhasEvento(n));

  // The flag tells the layout that a voiding was supplied; the fields alone do not.
  danfe.TemInutilizacao = true;
  danfe.Inutilizacao.tpAmb = TPdkTipoAmbiente::taHomologacao;
  danfe.Inutilizacao.cStat = 102;
  danfe.Inutilizacao.xMotivo = "Inutilizacao de numero homologado";
  danfe.Inutilizacao.xJust = "FALHA NA SEQUENCIA DE NUMERACAO";
  danfe.Inutilizacao.cUF = 35;
  danfe.Inutilizacao.ano = 24;
  danfe.Inutilizacao.Serie = 1;
  danfe.Inutilizacao.nNFIni = 120;
  danfe.Inutilizacao.nNFFin = 125;
  danfe.Inutilizacao.dhRecbto = n.procNFe.dhRecbto;
  danfe.Inutilizacao.nProt = "135240000777666";
  test::ConfereGolden("escpos_inutilizacao", danfe.LinhasInutilizacao(&n));
  // The voiding receipt accepts a null note, and has a golden of its own for that form.
  test::ConfereGolden("escpos_inutilizacao_sem_nota", danfe.LinhasInutilizacao(nullptr));
}

// The receipts through the real port to the loopback printer, read back from the bytes.
TEST_F(EscPos, PrinterDoubleDecodesTheReceipts) {
  printerdouble::PrinterDouble dupla;
  dupla.Iniciar();
  // The double is started before its address is read and becomes the printer's port, so these
  // receipts travel the same road as on a real printer.
  impressora.Config().Porta = dupla.Endereco();
  TPdkNFe pdk;
  danfe.SetPdkNFe(&pdk);

  TNFe venda = test::VendaComAjustesETroco();
  danfe.ImprimeDescAcrescItem = true;
  danfe.ImprimirDANFE(&venda);
  TNFe contingencia = test::VendaContingencia();
  danfe.ImprimeDescAcrescItem = false;
  // The summary switches the items off for this one receipt on the same layout object, which is
  // why the option is checked afterwards.
  danfe.ImprimirDANFEResumido(&contingencia);
  EXPECT_TRUE(danfe.ImprimeItens);  // restored after the summary receipt
  TNFe homologacao = test::VendaHomologacao();
  // Two copies still make one job, so the double waits for three jobs and not four.
  danfe.SetNumCopias(2);
  danfe.ImprimirDANFE(&homologacao);
  // A fatal check, because the lines below index the jobs; they are read in the order in which the
  // receipts were printed.
  ASSERT_TRUE(dupla.EsperarTrabalhos(3));
  const auto trabalhos = dupla.Trabalhos();
  test::ConfereGoldenTexto("escpos_bytes_ajustes_troco", printerdouble::DecodificarEscPos(trabalhos[0]));
  test::ConfereGoldenTexto("escpos_bytes_contingencia_resumido", printerdouble::DecodificarEscPos(trabalhos[1]));
  const std::string hom = printerdouble::DecodificarEscPos(trabalhos[2]);
  // Two copies in one job, each with the homologation warning twice and the QR code at level M.
  std::size_t avisos = 0;
  // Each search starts one position after the last hit, counting every occurrence: 2 copies × 2
  // warnings = 4.
  for (std::size_t p = hom.find("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"); p != std::string::npos;
       p = hom.find("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", p + 1))
    ++avisos;
  EXPECT_EQ(avisos, 4u);
  EXPECT_NE(hom.find("{qrcode:" + homologacao.infNFeSupl.qrCode + "}"), std::string::npos);
  EXPECT_NE(hom.find("{qr_nivel:1}"), std::string::npos) << hom;
  dupla.Parar();
}

// The receipt (a reprint on the ESC/POS road) on each receipt printer the checkout may meet: printed where
// the printer took it; otherwise an error with what happened, so the caller never marks it printed.
TEST_F(EscPos, CadaImpressoraDizOQueAconteceuComOCupom) {
  using printerdouble::Modo;
  struct CasoImpressora {
    Modo modo;
    const char* erro;  // null: printed
  };
  // The second value is a piece of the expected message, not all of it. The empty text of the last
  // row is found in any message, so that row asks only that some error is thrown.
  const CasoImpressora casos[] = {{Modo::Normal, nullptr},
                                  {Modo::Mudo, nullptr},
                                  {Modo::Recusa, "recusou a conexão"},
                                  {Modo::Trava, "não recebeu o cupom"},
                                  {Modo::SemPapel, "sem papel"},
                                  {Modo::FechaNoMeio, ""}};  // any error: the printer dropped the job
  TPdkNFe pdk;
  danfe.SetPdkNFe(&pdk);
  for (const CasoImpressora& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.modo));
    // Every mode has a new double, so a job left by one mode cannot satisfy the wait of another.
    printerdouble::PrinterDouble dupla;
    dupla.Iniciar();
    dupla.SetModo(c.modo, 64);
    // The printer is shared by the whole loop, so it is deactivated before its port changes;
    // otherwise it could remain tied to the previous double.
    impressora.Desativar();
    impressora.Config().Porta = dupla.Endereco();
    // Short limits keep the modes that do not answer from holding up the test. Status queries are
    // turned on here, against the fixture's default.
    impressora.Config().TimeOut = std::chrono::milliseconds(800);
    impressora.Config().TimeOutStatus = std::chrono::milliseconds(100);
    impressora.Config().ConsultarStatus = true;
    TNFe venda = test::VendaComAjustesETroco();
    if (!c.erro) {
      EXPECT_NO_THROW(danfe.ImprimirDANFE(&venda));
      // No exception is not proof enough: the job must also have arrived at the double.
      ASSERT_TRUE(dupla.EsperarTrabalhos(1));
      continue;
    }
    try {
      danfe.ImprimirDANFE(&venda);
      // A non-fatal failure lets the loop go on to the remaining modes, where FAIL would end the
      // test at the first one.
      ADD_FAILURE() << "printed without error";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.erro), std::string::npos) << e.what();
    }
  }
}

TEST_F(EscPos, LongDescriptionWrapsOrIsCutToTheLine) {
  TNFe n = test::VendaAutorizada();
  n.Det[0].Prod.xProd = "REFRIGERANTE DE COLA EM GARRAFA PET RETORNAVEL DE DOIS LITROS SABOR ORIGINAL SEM ACUCAR";
  n.Det[0].infAdProd = "LOTE 4471";
  // Item lines are printed in the condensed font, so the cut is measured against its columns and
  // not the 48 of the normal font.
  const int cols = impressora.ColunasFonteCondensada();
  danfe.SetImprimeEmUmaLinha(true);
  auto linhas = danfe.LinhasDANFE(n);
  auto item =
      std::find_if(linhas.begin(), linhas.end(), [](const std::string& l) { return l.rfind("</ae><c>001 ", 0) == 0; });
  // The search may find nothing, and the iterator is dereferenced next, so this check has to be
  // fatal.
  ASSERT_NE(item, linhas.end());
  // The tags take no column on paper, so they are removed before the width is measured.
  const std::string linha = item->substr(std::string("</ae><c>").size());
  const auto quebra = linha.find("\r\n");
  ASSERT_NE(quebra, std::string::npos);
  EXPECT_EQ(Largura(linha.substr(0, quebra)), static_cast<std::size_t>(cols));  // cut exactly at the columns
  EXPECT_NE(linha.find("REFRIGERANTE DE COLA"), std::string::npos);
  // The additional text is aligned under the description: "001 1001 " is 3 + 1 + 4 + 1 = 9
  // columns, hence nine blanks.
  EXPECT_EQ(linha.substr(quebra + 2), std::string(Largura("001 1001 "), ' ') + "LOTE 4471");
  // Only the description gives way when the line is too long; quantity, price and total survive
  // whole, 2 × 8,990 = 17,98.
  EXPECT_NE(linha.find(" 2 UN X 8,990 17,98"), std::string::npos);
  // Two-line form: the whole description, wrapped by the printer on the paper.
  danfe.SetImprimeEmUmaLinha(false);
  // The layout neither cuts nor breaks the long description here: the only line break is the one
  // before the additional text.
  linhas = danfe.LinhasDANFE(n);
  EXPECT_NE(std::find(linhas.begin(), linhas.end(),
                      "</ae><c>001 1001 REFRIGERANTE DE COLA EM GARRAFA PET RETORNAVEL DE DOIS LITROS SABOR ORIGINAL "
                      "SEM ACUCAR\r\nLOTE 4471"),
            linhas.end());
}

// A tax charged on top of the items (ICMS-ST) is part of the amount due: the receipt closes with it, not with the
// items' total alone.
TEST_F(EscPos, TaxOnTopOfTheItemsClosesTheTotalsWithTheAmountDue) {
  TNFe n = test::VendaAutorizada();
  n.Total.ICMSTot.vST = Currency::FromCents(500);
  // The total is recomputed with the tax, so the note stays consistent and the amount due differs
  // from the items' total by exactly 5,00.
  n.Total.ICMSTot.vNF = n.Total.ICMSTot.vProd + n.Total.ICMSTot.vST;
  const auto linhas = danfe.LinhasDANFE(n);
  // Looks for a piece of text in any line, so the checks hold whatever tags and blanks surround
  // it.
  auto tem = [&](const std::string& texto) {
    return std::any_of(linhas.begin(), linhas.end(), [&](const std::string& l) { return l.find(texto) != l.npos; });
  };
  EXPECT_TRUE(tem("Impostos (ST/IPI)"));
  EXPECT_TRUE(tem("+5,00"));
  EXPECT_TRUE(tem("Valor a Pagar R$")) << "the amount due";
  EXPECT_TRUE(tem(n.Total.ICMSTot.vNF.FormatBR(2)));
}

TEST_F(EscPos, NineHundredNinetyItems) {
  TNFe n = test::VendaDeItens(990);
  const auto linhas = danfe.LinhasDANFE(n);
  std::size_t itens = 0;
  // The tags "</ae><c>" take positions 0 to 7, so an item line has its first digit at 8 and, after
  // a three-digit number, a blank at 11. The size check comes first to keep both reads inside the
  // line.
  for (const auto& l : linhas)
    if (l.rfind("</ae><c>", 0) == 0 && l.size() > 11 && std::isdigit(static_cast<unsigned char>(l[8])) && l[11] == ' ')
      ++itens;
  EXPECT_EQ(itens, 990u * 2);  // number line and value line of every item
  // The width of 64 is that of the condensed font, and the count must be the number of items, not
  // the sum of printed lines.
  EXPECT_NE(std::find(linhas.begin(), linhas.end(), "<c>" + Espalhar("Qtde. total de itens|990", 64)), linhas.end());
  // The lines are turned into printer bytes without opening a port and then decoded, which shows
  // that the last item survives the translation of a very long receipt.
  const std::string bytes = impressora.TraduzirTags([&] {
    std::string t;
    for (const auto& l : linhas) t += l + "\n";
    return t;
  }());
  const std::string texto = printerdouble::DecodificarEscPos(bytes);
  EXPECT_NE(texto.find("990 1990 PRODUTO DE TESTE NUMERO 990"), std::string::npos);
}

TEST_F(EscPos, QrCodeTooLargeInTheLateralLayout) {
  TNFe n = test::VendaAutorizada();
  // 600 characters are too many for the QR code that has to fit beside the text.
  n.infNFeSupl.qrCode = std::string(600, 'A');
  danfe.ImprimeQRCodeLateral = true;
  try {
    // The error comes while the lines are being built, before anything is sent to a printer.
    danfe.LinhasDANFE(n);
    FAIL();
  } catch (const print::PrinterError& e) {
    EXPECT_STREQ(e.what(), "QRCode muito grande");
  }
  // Fewer than 48 columns: no page mode, so the plain layout prints it.
  impressora.Config().ColunasFonteNormal = 42;
  // The same note and option now give a receipt: no line opens page mode, and the size limit of
  // the lateral layout no longer applies.
  const auto linhas = danfe.LinhasDANFE(n);
  EXPECT_TRUE(std::none_of(linhas.begin(), linhas.end(),
                           [](const std::string& l) { return l.find("<mp>") != std::string::npos; }));
}

TEST_F(EscPos, FreeTextAndCupomVerde) {
  // The printer has no port: the job fails after the buffer was filled, and the buffer is emptied.
  EXPECT_THROW(danfe.ImprimirRelatorio({"LINHA 1", "LINHA 2"}, 1, false, true), print::PrinterError);
  EXPECT_TRUE(impressora.Buffer.empty());
  printerdouble::PrinterDouble dupla;
  dupla.Iniciar();
  // The same printer object that has just failed receives a port and must print normally, so the
  // earlier error may not leave it unusable.
  impressora.Config().Porta = dupla.Endereco();
  TNFe n = test::VendaAutorizada();
  danfe.ImprimirCupomVerde("https://cupomverde.example/q?c=123", "Obrigado pela preferência", &n);
  // The wait is fatal because the first job is read right after it.
  ASSERT_TRUE(dupla.EsperarTrabalhos(1));
  const std::string t = printerdouble::DecodificarEscPos(dupla.Trabalhos()[0]);
  // The receipt must carry the sale's access key as well as the link, which the double decodes
  // back from the QR code's bytes.
  EXPECT_NE(t.find(TPdkNFeDANFCEClass::ChaveDigitos(n)), std::string::npos);
  EXPECT_NE(t.find("{qrcode:https://cupomverde.example/q?c=123}"), std::string::npos);
  EXPECT_NE(t.find("Obrigado pela preferência"), std::string::npos);
  dupla.Parar();
}

}  // namespace
}  // namespace morvela::nfce::danfce
