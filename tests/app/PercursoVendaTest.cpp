// The whole program on a fresh demo home, offscreen, with the program's own wiring: login, [F1], three
// scanned products, [F4], cash, and the NFC-e of the sale. With the tax-authority double on loopback the
// note is authorised: the stored nfeProc passes xmlsec1 and the procNFe schema, the order is 'ENVIADA' with
// key and protocol, and the DANFCe PDF holds the key and a QR code that decodes to the note's URL. With the
// double down the till starts offline and the sale's note is an offline one in the month's contingency folder.
#include "tests/platform/ui/QtTestApplication.h"

#include "ConferenciaNota.h"
#include "app/ProgramaPDV.h"
#include "backoffice/TFRM_Carga_tabelas.h"
#include "cash/TfrmMenuFiscal.h"
#include "config/painel/TfrmPainelConfiguracoes.h"
#include "customers/identificacao/TFRM_entracpfcnpj.h"
#include "customers/orcamentos/TFRM_Pesquisa_Pedidos.h"
#include "customers/prazo/TFrm_Venda_Prazo.h"
#include "customers/receber/TFrm_Listagem_Contas_Receber.h"
#include "db/demo/DemoData.h"
#include "dfe-test-support/TestPki.h"
#include "nfce/reprint/form/TFrmReimpressaoCupom.h"
#include "payment/screen/DialogosPagamento.h"
#include "payment/screen/DialogosTEF.h"
#include "payment/screen/TFRM_Entra_Vale_Troca.h"
#include "payment/screen/TFormPrincipal_API.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "payment/screen/TFrm_Forma_pagamento_SmarTEF.h"
#include "payment/tef/OperacaoTesteTEF.h"
#include "pinpad-double/PinPadDouble.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"
#include "platform/dfe/Certificate.h"
#include "platform/ini/IniFile.h"
#include "platform/print/report/Renderizador.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "printer-double/EscPosDecoder.h"
#include "printer-double/PrinterDouble.h"
#include "sale/TfrmPDV.h"
#include "sefaz-double/NfeServices.h"
#include "sefaz-double/OtherServices.h"
#include "sefaz-double/SefazDouble.h"
#include "smarttef-double/SmartTEFDouble.h"
#include "tef-double/TefDouble.h"
#include "tests/support/AutoridadeDaCasa.h"
#include "tests/support/ProcessoFilho.h"
#include "tests/support/RoteiroVenda.h"
#include "tests/support/caminhos/Caminhos.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

using namespace morvela;
namespace fs = std::filesystem;

namespace {

std::string Saida(const std::string& comando) {
  std::string r;
  if (FILE* p = ::popen(comando.c_str(), "r")) {
    std::array<char, 4096> b{};
    size_t n;
    while ((n = std::fread(b.data(), 1, b.size(), p)) > 0) r.append(b.data(), n);
    ::pclose(p);
  }
  return r;
}

int Executa(const std::string& comando) { return std::system((comando + " >/dev/null 2>&1").c_str()); }

std::string Le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string Elemento(const std::string& xml, const std::string& nome) {
  const auto a = xml.find("<" + nome + ">");
  if (a == std::string::npos) return {};
  const auto i = a + nome.size() + 2;
  return xml.substr(i, xml.find("</" + nome + ">", i) - i);
}

std::string SemEntidades(std::string s) {
  for (auto p = s.find("&amp;"); p != std::string::npos; p = s.find("&amp;", p + 1)) s.replace(p, 5, "&");
  return s;
}

std::vector<fs::path> Arquivos(const fs::path& pasta, const std::string& fim) {
  std::vector<fs::path> r;
  std::error_code ec;
  for (fs::recursive_directory_iterator i(pasta, ec), e; i != e; i.increment(ec))
    if (i->is_regular_file() && i->path().string().ends_with(fim)) r.push_back(i->path());
  return r;
}

// The login as the operator, then the master-data load window the demo's back-office link opens at start-up,
// run as it runs on screen.
void EntraECarrega(ui::ScriptedDialogs& script) {
  testsupport::EntraComoCaixa(script);
  script.onModal([](QDialog& f) {
    auto* carga = dynamic_cast<backoffice::TFRM_Carga_tabelas*>(&f);
    ASSERT_TRUE(carga) << f.metaObject()->className();
    if (carga->FormShow()) carga->Gravar_Produtos();
  });
}

// The login and the load, then on the sale screen a sale started ([F1]) with product 1 rung and `naVenda` done on it.
void EntraEVendeOProduto1(ui::ScriptedDialogs& script, const std::function<void(sale::TfrmPDV&)>& naVenda) {
  EntraECarrega(script);
  script.onModal([naVenda](QDialog& f) {
    auto* pdv = dynamic_cast<sale::TfrmPDV*>(&f);
    ASSERT_TRUE(pdv) << f.metaObject()->className();
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F1);
    testsupport::Escaneia(*pdv, std::vector<QString>{"1"});
    naVenda(*pdv);
  });
}

// The start of a child that pays by card: product 1 rung and [F4], which opens the payment screen.
void EntraEVaiAoPagamento(ui::ScriptedDialogs& script) {
  EntraEVendeOProduto1(script, [](sale::TfrmPDV& pdv) { QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4); });
}

// The one printer the test gives the program ("PDV-TERMICA"): every printout sent to it is written as a PDF
// file; a preview window the program opens instead is written apart, so a preview never counts as a print.
class SaidaEmPdf : public print::report::SaidaRelatorios {
 public:
  explicit SaidaEmPdf(fs::path pasta) : pasta_(std::move(pasta)) {}
  void Imprimir(const print::report::Relatorio& r, const std::string& impressora, int) override {
    pdfs.push_back(Grava(r, "impresso"));
    impressoras.push_back(impressora);
  }
  void Visualizar(const print::report::Relatorio& r, const std::string&) override {
    previas.push_back(Grava(r, "previa"));
  }
  std::vector<std::string> Impressoras() override { return {"PDV-TERMICA"}; }
  std::vector<fs::path> pdfs, previas;
  std::vector<std::string> impressoras;  // the printer name of each print

 private:
  fs::path Grava(const print::report::Relatorio& r, const std::string& tipo) {
    const fs::path arquivo = pasta_ / (tipo + "-" + std::to_string(pdfs.size() + previas.size() + 1) + ".pdf");
    print::report::GravarPdf(r, arquivo);
    return arquivo;
  }
  fs::path pasta_;
};

struct Pedido {
  std::string STATUS, CHAVEACESSO, PROTOCOLO, CONTINGENCIA, TIPODOC;
  std::int64_t NRONOTA = 0;
};

// The whole program on the home `casa`, wired as main() wires it, with its single-instance lock in a folder of its own;
// its exit code.
int ExecutaOProgramaEm(const fs::path& casa) {
  QTemporaryDir locks;
  shell::OpcoesPrograma o;
  o.pastaBase = casa;
  o.pastaInstancia = locks.path();
  app::ProgramaLigado programa;
  app::LigaPrograma(o, programa);
  return shell::ExecutaPrograma(o);
}

class PercursoVenda : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(CasaDeDemonstracao().isValid());
    // demo-home.sh builds the demo home once per test process; each case starts on a fresh copy of it at the
    // same path, since the home's files name their own path.
    home = fs::path(CasaDeDemonstracao().path().toStdString()) / "home";
    const fs::path modelo = home.parent_path() / "modelo";
    if (!fs::exists(modelo)) {
      ASSERT_EQ(Executa(std::string("'") + testsupport::PastaFontes() + "/scripts/demo-home.sh' '" +
                        testsupport::PastaBuild() + "' '" + home.string() + "'"),
                0);
      fs::copy(home, modelo, fs::copy_options::recursive);
    } else {
      fs::remove_all(home);
      fs::copy(modelo, home, fs::copy_options::recursive);
    }
    ASSERT_TRUE(fs::exists(home / "pki" / "ca.pem")) << "the demo home has no fiscal set-up";
    // The terminal's report printer is the test's, the DANFCe printed without preview; the demo home's previews
    // of the other printouts are turned off too, so every printout reaches the test's printer.
    DefineImpressora("PDV-TERMICA", "0");
    {
      ini::TIniFile config(home / "Config.ini");
      for (const char* chave :
           {"PREVIEW_FECHAMENTO", "PREVIEW_LANCAIXA", "PREVIEW_REIMPRE", "PREVIEW_PEDIDOS", "PREVIEW_ORCAMENTO"})
        config.WriteString("IMPRESSAO", chave, "0");
      config.UpdateFile();
    }
    ExecutaNoBanco("update TBCONFIGURACOES set DEMO = 'N'");  // the demo's sale printouts go to preview
    setenv("MORVELA_HOME", home.c_str(), 1);
    ui::resetTermination();
  }
  void TearDown() override {
    print::report::SetSaidaDoPrograma(nullptr);
    unsetenv("MORVELA_HOME");
    ui::resetTermination();
  }

  int ExecutaOPrograma() { return ExecutaOProgramaEm(home); }

  // A port nobody listens on: bound by a double and released.
  int PortaSemNinguem() {
    sefaz::ConfiguracaoDuplo c{(home / "pki" / "servidor.pem").string(), (home / "pki" / "servidor-key.pem").string(),
                               (home / "pki" / "ca.pem").string()};
    c.porta = 0;
    sefaz::SefazDuplo duplo(c);
    duplo.Iniciar();
    const int porta = duplo.Porta();
    duplo.Parar();
    return porta;
  }

  // Card payments through the TEF library on the file provider of the folder `troca`, each card confirmed with the
  // provider as it is approved.
  void LigaTEFDaBiblioteca(const fs::path& troca) {
    ExecutaNoBanco("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2");
    ini::TIniFile config(home / "Config.ini");
    config.WriteInteger("TEF_API", "GP", 11);
    config.WriteString("TEF_API", "EnderecoServidor", troca.string());
    config.WriteInteger("TEF_API", "ConfirmarAutomaticamente", 1);
    config.WriteInteger("TEF_API", "ImpressaoViaCliente", 2);
    config.UpdateFile();
  }

  // A setting of the demo home's Config.ini.
  void ConfigIni(const char* secao, const char* chave, const char* valor) {
    ini::TIniFile arquivo(home / "Config.ini");
    arquivo.WriteString(secao, chave, valor);
    arquivo.UpdateFile();
  }

  void ExecutaNoBanco(const std::string& sql, const char* arquivo = "PDV.FDB") {
    db::Database banco;
    db::ConnectionParams p;
    p.location = (home / arquivo).string();
    banco.Connect(p);
    db::Query q(banco);
    q.SQL.Add(sql);
    q.ExecSQL();
    banco.Commit();
  }

  std::string ValorNoBanco(const std::string& sql) {
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add(sql);
    q.Open();
    if (q.Eof()) return "<nenhum>";
    return q.Fields(0).IsNull() ? std::string("<null>") : q.Fields(0).AsString();
  }

  // Config.ini's report printer and the DANFCe preview switch.
  void DefineImpressora(const std::string& impressora, const std::string& preview) {
    ini::TIniFile config(home / "Config.ini");
    config.WriteString("IMPRESSORAS", "ENDERECO_IMPRESSORA_PDV", impressora);
    config.WriteString("IMPRESSAO", "PREVIEW_CUPOM", preview);
    config.UpdateFile();
  }

  // The endpoint file of the demo home names the double's real (ephemeral) port.
  void ApontaParaPorta(int porta) {
    std::string ini = Le(home / "PdkNFeServicos.ini");
    ini = std::regex_replace(ini, std::regex("127\\.0\\.0\\.1:[0-9]+"), "127.0.0.1:" + std::to_string(porta));
    std::ofstream(home / "PdkNFeServicos.ini", std::ios::binary | std::ios::trunc) << ini;
  }

  std::vector<QString> Barras(int n) {
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add("select first " + std::to_string(n) + " CODBARRAS from PRODUTOS where CODBARRAS is not null");
    q.SQL.Add("  and CODBARRAS <> '' and CODIGO between 1 and 3 order by CODIGO");
    q.Open();
    std::vector<QString> r;
    for (; !q.Eof(); q.Next()) r.push_back(QString::fromStdString(q.FieldByName("CODBARRAS").AsString()));
    return r;
  }

  db::ConnectionParams Params() const {
    db::ConnectionParams p;
    p.location = (home / "PDV.FDB").string();
    return p;
  }

  // The program from login to the closing of the register, with one sale paid in cash; with `cpf`
  // the customer is identified by [F3] before [F4]; with `crediario` the whole sale goes on the account of
  // the customer of that CPF through the payment screen's "F3 - Crediário" instead.
  // With `orcamentos` the sale rings those quotes through [F12] instead of scanning.
  // With `cartao` the whole sale is paid by credit card through the TEF library ([F2]) instead of cash.
  int VendeUmaVenda(const QString& cpf = {}, bool crediario = false, const std::vector<int>& orcamentos = {},
                    bool cartao = false) {
    const auto codigos = Barras(3);
    EXPECT_EQ(codigos.size(), 3u);
    saida = std::make_shared<SaidaEmPdf>(fs::path(dir.path().toStdString()));
    print::report::SetSaidaDoPrograma(saida);
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    EntraECarrega(script);
    int pedido = 0;
    script.onModal([&](QDialog& f) {
      auto* ppdv = dynamic_cast<sale::TfrmPDV*>(&f);
      ASSERT_TRUE(ppdv) << f.metaObject()->className();
      auto& pdv = *ppdv;
      // The sale screen is up: the start-up is over.
      leiturasNaPartida = leituras;
      statusNaTela = pdv.LbStatus->text();
      certificadoNaTela = pdv.Lb_Data_Certificado->text();
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
      pedido = pdv.Venda.NumeroPedido();
      if (orcamentos.empty())
        testsupport::Escaneia(pdv, codigos);
      else
        QTest::keyClick(pdv.EdtCodigo, Qt::Key_F12);
      totalNaTela = pdv.Edt_Total_venda->text();
      if (!cpf.isEmpty() && !crediario) {
        QTest::keyClick(pdv.EdtCodigo, Qt::Key_F3);
        clienteNaTela = pdv.EdtCPF->text();
        nomeNaTela = pdv.LbNome->text();
        statusCliente = pdv.edt_produto->text();
      }
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
      depois = pdv.edt_produto->text();
      senhaNaTela = QString::fromStdString(pdv.Venda.Senha.numero);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    if (!orcamentos.empty()) {
      script.onModal([&](QDialog& f) {
        auto* tela = dynamic_cast<customers::orcamentos::TFRM_Pesquisa_Pedidos*>(&f);
        ASSERT_TRUE(tela) << f.metaObject()->className();
        const auto& lista = tela->Modelo().Lista();
        for (int id : orcamentos)
          for (std::size_t i = 0; i < lista.size(); ++i)
            if (lista[i].ID_ORCAMENTO == id) tela->GradeClick(static_cast<int>(i));
        QTest::keyClick(tela->DBGrid_Orcamentos, Qt::Key_F5);
      });
    }
    auto identifica = [&] {
      script.onModal([&](QDialog& f) {
        auto* d = dynamic_cast<customers::TFRM_entracpfcnpj*>(&f);
        ASSERT_TRUE(d) << f.metaObject()->className();
        QTest::keyClicks(d->EdtCPFCNPJ, cpf);
        QTest::keyClick(d->EdtCPFCNPJ, Qt::Key_Return);
        QTest::keyClick(d->EdtCPFCNPJ, Qt::Key_F5);
      });
    };
    if (!cpf.isEmpty() && !crediario) identifica();
    script.onModal([&](QDialog& f) {
      auto* ptela = dynamic_cast<payment::TFrmFormaPagamento_API*>(&f);
      ASSERT_TRUE(ptela) << f.metaObject()->className();
      auto& tela = *ptela;
      if (cartao) {
        QTest::keyClick(tela.DBG_Forma, Qt::Key_F2);  // covered by the card: [F4] follows by itself
        return;
      }
      if (!crediario) {
        testsupport::DigitaDinheiro(tela, "100");
        QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
        return;
      }
      // Enter on the empty on-account row takes the balance and enables "F3 - Crediário".
      const int prazo = tela.Pagamento().LinhaDoTPag(payment::kTPagCrediario);
      ASSERT_GE(prazo, 0) << "no on-account row on the payment screen";
      tela.DBG_Forma->setCurrentCell(prazo, 1);
      QTest::keyClick(tela.DBG_Forma, Qt::Key_Return);
      QTest::keyClick(tela.DBG_Forma, Qt::Key_F3);
    });
    if (cartao) {
      // The payment inclusion dialog: credit card, the balance it proposes.
      script.onModal([](QDialog& f) {
        auto* d = dynamic_cast<payment::TFormIncluirPagamento_API*>(&f);
        ASSERT_TRUE(d) << f.metaObject()->className();
        d->cbFormaPagamento->setCurrentIndex(0);
        d->btConfirmar->click();
      });
    }
    if (crediario) {
      // The form opens the identification itself (no customer yet), then F8 and F11.
      script.onModal([&](QDialog& f) {
        auto* p = dynamic_cast<customers::prazo::TFrm_Venda_Prazo*>(&f);
        ASSERT_TRUE(p) << f.metaObject()->className();
        QCoreApplication::processEvents();
        prazoCliente = p->Edt_Nome_Cliente->text();
        prazoF8 = p->SB_Gerar_Parcela->isEnabled();
        QTest::keyClick(p->Edt_Intervalo, Qt::Key_F8);
        prazoParcela = p->Edt_Valor_Parcela->text();
        QTest::keyClick(p->Edt_Intervalo, Qt::Key_F11);
      });
      identifica();
    }
    script.answerConfirm(true);  // close the register
    // With the day's offline notes the closing offers the reprint screen: not now.
    script.answerConfirm(false);

    // Every reading of a settings file from disk, by file name.
    leituras.clear();
    ini::SetReadObserver([this](const fs::path& p) { ++leituras[p.filename().string()]; });
    EXPECT_EQ(ExecutaOPrograma(), 0);
    ini::SetReadObserver(nullptr);
    mensagens = script.messages();
    formularios = script.modalForms();
    return pedido;
  }

  // The stored note of the order held against the order and itself (the check every road of the note passes).
  void ConfereNota(int numero) {
    db::Database banco;
    banco.Connect(Params());
    EXPECT_EQ(
        nfce::test::ConfereNotaDoPedido(banco, home / "NFe", std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30",
                                        (home / "pki" / "ca.pem").string(), numero),
        "");
  }

  Pedido LePedido(int numero) {
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add("select STATUS, CHAVEACESSO, PROTOCOLO, CONTINGENCIA, TIPODOC, NRONOTA from PEDIDOS where NUMERO = :N");
    q.ParamByName("N").AsInteger(numero);
    q.Open();
    Pedido p;
    auto t = [&](const char* c) { return q.FieldByName(c).IsNull() ? std::string() : q.FieldByName(c).AsString(); };
    if (q.Eof()) return p;
    p.STATUS = t("STATUS");
    p.CHAVEACESSO = t("CHAVEACESSO");
    p.PROTOCOLO = t("PROTOCOLO");
    p.CONTINGENCIA = t("CONTINGENCIA");
    p.TIPODOC = t("TIPODOC");
    p.NRONOTA = q.FieldByName("NRONOTA").IsNull() ? 0 : q.FieldByName("NRONOTA").AsInt64();
    return p;
  }

  // The DANFCe among the printouts: the PDF whose text holds the key; its QR code read back.
  void ConfereDANFCe(const std::string& chave, const std::string& qrEsperado) {
    ASSERT_TRUE(saida);
    std::string chaveNoTexto;
    fs::path danfce;
    for (const auto& pdf : saida->pdfs) {
      std::string texto = Saida("pdftotext -layout '" + pdf.string() + "' -");
      texto.erase(std::remove_if(texto.begin(), texto.end(), [](char c) { return c == ' ' || c == '\n'; }),
                  texto.end());
      if (texto.find(chave) != std::string::npos) {
        danfce = pdf;
        break;
      }
    }
    ASSERT_FALSE(danfce.empty()) << "no printed PDF holds the key " << chave << " (" << saida->pdfs.size()
                                 << " printouts)";
    const fs::path png = danfce.parent_path() / (danfce.stem().string() + "-qr");
    ASSERT_EQ(Executa("pdftoppm -r 300 -png -singlefile '" + danfce.string() + "' '" + png.string() + "'"), 0);
    EXPECT_EQ(Saida("zbarimg -q --raw '" + png.string() + ".png'"), qrEsperado + "\n");
  }

  // The top bar's certificate text for the demo home's certificate: its expiry (UTC day), as openssl reads it.
  std::string RotuloDoCertificado() const {
    // The password as the program reads it: the first start stores it protected.
    const std::string senha = ini::TIniFile(home / "PDV.ini").ReadProtectedString("Certificado", "Senha", "");
    if (senha.empty()) return "(no certificate password in PDV.ini)";
    const std::string fim =
        Saida("openssl pkcs12 -in '" + (home / "Certificados" / "demo-a1.pfx").string() + "' -passin pass:" + senha +
              " -nokeys -clcerts 2>/dev/null | openssl x509 -noout -enddate");
    const std::string data = fim.substr(fim.find('=') + 1);
    std::string dia = Saida("date -u -d '" + data.substr(0, data.find('\n')) + "' +%d/%m/%Y");
    return "  " + dia.substr(0, dia.find('\n')) + "  ";
  }

  // The folder of the demo home and its pristine copy, for the whole test process.
  static QTemporaryDir& CasaDeDemonstracao() {
    static QTemporaryDir casa;
    return casa;
  }

  QTemporaryDir dir;
  fs::path home;
  std::shared_ptr<SaidaEmPdf> saida;
  QString senhaNaTela;  // the sale form's pick-up ticket after [F4]
  QString statusNaTela, certificadoNaTela, depois, clienteNaTela, nomeNaTela, statusCliente, prazoCliente, prazoParcela,
      totalNaTela;
  bool prazoF8 = false;
  QStringList mensagens, formularios;
  std::map<std::string, int> leituras, leiturasNaPartida;
};

TEST_F(PercursoVenda, VendaAutorizadaPeloDuploComNotaVerificadaEDanfceComQrCode) {
  const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
  testsupport::AutoridadeDaCasa autoridade(home);
  auto& duplo = autoridade.duplo;
  auto& servicos = autoridade.servicos;
  ApontaParaPorta(duplo.Porta());

  const int pedido = VendeUmaVenda();
  duplo.Parar();
  EXPECT_EQ(statusNaTela, QString::fromUtf8("Emissão Online"));
  EXPECT_EQ(certificadoNaTela.toStdString(), RotuloDoCertificado());
  EXPECT_EQ(depois, "CAIXA LIVRE");
  EXPECT_TRUE(formularios.contains("morvela::payment::TFrmFormaPagamento_API")) << formularios.join("|").toStdString();
  EXPECT_TRUE(mensagens.filter("Erro").isEmpty()) << mensagens.join("|").toStdString();
  // The start-up reads each settings file once, whatever the number of its readers.
  EXPECT_EQ(leiturasNaPartida["Config.ini"], 1);
  EXPECT_EQ(leiturasNaPartida["PDV.ini"], 1);

  const Pedido p = LePedido(pedido);
  ConfereNota(pedido);
  EXPECT_EQ(p.STATUS, "ENVIADA");
  ASSERT_EQ(p.CHAVEACESSO.size(), 44u) << p.CHAVEACESSO;
  EXPECT_FALSE(p.PROTOCOLO.empty());
  EXPECT_EQ(p.TIPODOC, "Nfce");
  EXPECT_GT(p.NRONOTA, 0);
  EXPECT_EQ(servicos.Autorizadas(), 1);

  const auto arquivos = Arquivos(home / "NFe" / "NFCe", p.CHAVEACESSO + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  const fs::path nfeProc = arquivos[0];
  EXPECT_NE(nfeProc.parent_path().filename().string().find_first_not_of("0123456789"), 0u) << nfeProc;
  const std::string xml = Le(nfeProc);
  EXPECT_NE(xml.find("<nfeProc"), std::string::npos);
  EXPECT_EQ(Elemento(xml, "nProt"), p.PROTOCOLO);
  EXPECT_EQ(Executa("xmlsec1 --verify --trusted-pem '" + (home / "pki" / "ca.pem").string() +
                    "' --id-attr:Id infNFe '" + nfeProc.string() + "'"),
            0)
      << "xmlsec1 refuses the signature of " << nfeProc;
  EXPECT_EQ(Executa("xmllint --noout --schema '" + schemas + "/procNFe_v4.00.xsd' '" + nfeProc.string() + "'"), 0)
      << "the nfeProc does not validate against procNFe_v4.00";

  const std::string qr = SemEntidades(Elemento(xml, "qrCode"));
  ASSERT_FALSE(qr.empty());
  ConfereDANFCe(p.CHAVEACESSO, qr);
}

TEST_F(PercursoVenda, ClienteIdentificadoPeloF3VaiNoDestinatarioDaNotaAutorizada) {
  const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
  testsupport::AutoridadeDaCasa autoridade(home);
  auto& duplo = autoridade.duplo;
  ApontaParaPorta(duplo.Porta());

  // A demo customer's CPF: searched in the dialog, confirmed with [F5].
  const int pedido = VendeUmaVenda("11144477735");
  duplo.Parar();
  EXPECT_TRUE(formularios.contains("morvela::customers::TFRM_entracpfcnpj")) << formularios.join("|").toStdString();
  EXPECT_EQ(clienteNaTela, "11144477735");
  EXPECT_EQ(nomeNaTela, "JOAO PEREIRA DEMONSTRACAO");
  EXPECT_EQ(statusCliente, "CPF OK");
  EXPECT_TRUE(mensagens.filter("Erro").isEmpty()) << mensagens.join("|").toStdString();

  const Pedido p = LePedido(pedido);
  ConfereNota(pedido);
  EXPECT_EQ(p.STATUS, "ENVIADA");
  ASSERT_EQ(p.CHAVEACESSO.size(), 44u) << p.CHAVEACESSO;
  {
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add("select CPF_CNPJ, CODCLIENTE from PEDIDOS where NUMERO = :N");
    q.ParamByName("N").AsInteger(pedido);
    q.Open();
    EXPECT_EQ(q.FieldByName("CPF_CNPJ").AsString(), "11144477735");
    EXPECT_EQ(q.FieldByName("CODCLIENTE").AsString(), "2");
  }
  const auto arquivos = Arquivos(home / "NFe" / "NFCe", p.CHAVEACESSO + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  const std::string xml = Le(arquivos[0]);
  const std::string dest = Elemento(xml, "dest");
  EXPECT_EQ(Elemento(dest, "CPF"), "11144477735") << dest;
  EXPECT_EQ(Executa("xmllint --noout --schema '" + schemas + "/procNFe_v4.00.xsd' '" + arquivos[0].string() + "'"), 0)
      << "the nfeProc does not validate against procNFe_v4.00";
}

TEST_F(PercursoVenda, VendaNoCrediarioGravaOTituloENotaAutorizadaPagaComCreditoLoja) {
  const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
  testsupport::AutoridadeDaCasa autoridade(home);
  auto& duplo = autoridade.duplo;
  ApontaParaPorta(duplo.Porta());
  {
    // Both copies of the debt confirmation are printed.
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add("update TBCONFIGURACOES set IMP_DIV = 'S', IMP_DIV_EST = 'S'");
    q.ExecSQL();
    banco.CommitRetaining();
  }

  // The demo customer with a credit limit, found by her CPF in the identification dialog.
  const int pedido = VendeUmaVenda("52998224725", true);
  duplo.Parar();
  EXPECT_TRUE(formularios.contains("morvela::customers::prazo::TFrm_Venda_Prazo"))
      << formularios.join("|").toStdString();
  EXPECT_EQ(prazoCliente, "MARIA DA SILVA DEMONSTRACAO");
  EXPECT_TRUE(prazoF8);
  EXPECT_TRUE(mensagens.filter("Erro").isEmpty()) << mensagens.join("|").toStdString();
  EXPECT_EQ(depois, "CAIXA LIVRE");

  const Pedido p = LePedido(pedido);
  ConfereNota(pedido);
  EXPECT_EQ(p.STATUS, "ENVIADA");
  ASSERT_EQ(p.CHAVEACESSO.size(), 44u) << p.CHAVEACESSO;
  std::string total;
  {
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add("select p.CODCLIENTE, p.VL_TOTAL, t.COD_CONTROLE, t.TP_LANCAMENTO, t.VL_TOTAL as DEVIDO, t.SALDO,");
    q.SQL.Add("  t.NRODOCUMENTO, t.STATUS_PAG, t.FLG_CANCELA, t.CODCLIENTE as CLIENTE_TITULO");
    q.SQL.Add("from PEDIDOS p join TITULOS t on t.NROPED = p.NUMERO where p.NUMERO = :N");
    q.ParamByName("N").AsInteger(pedido);
    q.Open();
    ASSERT_FALSE(q.Eof()) << "no title for the order";
    EXPECT_EQ(q.FieldByName("CODCLIENTE").AsString(), std::to_string(demo::kClienteMaria));
    EXPECT_EQ(q.FieldByName("CLIENTE_TITULO").AsString(), std::to_string(demo::kClienteMaria));
    EXPECT_EQ(q.FieldByName("TP_LANCAMENTO").AsString(), "V");
    EXPECT_EQ(q.FieldByName("STATUS_PAG").AsString(), "0");
    EXPECT_EQ(q.FieldByName("FLG_CANCELA").AsString(), "N");
    EXPECT_EQ(q.FieldByName("NRODOCUMENTO").AsString(), std::to_string(pedido));
    EXPECT_EQ(q.FieldByName("DEVIDO").AsCurrency(), q.FieldByName("VL_TOTAL").AsCurrency());
    EXPECT_EQ(q.FieldByName("SALDO").AsCurrency(), q.FieldByName("VL_TOTAL").AsCurrency());
    EXPECT_EQ(prazoParcela, QString::fromStdString(q.FieldByName("VL_TOTAL").AsCurrency().FormatBR()));
    total = q.FieldByName("VL_TOTAL").AsCurrency().FormatPlain();
    q.Next();
    EXPECT_TRUE(q.Eof()) << "more than one title for the order";
  }
  const auto arquivos = Arquivos(home / "NFe" / "NFCe", p.CHAVEACESSO + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  const std::string xml = Le(arquivos[0]);
  const std::string detPag = Elemento(xml, "detPag");
  EXPECT_EQ(Elemento(detPag, "tPag"), "05") << detPag;
  EXPECT_EQ(Elemento(detPag, "vPag"), total) << detPag;
  EXPECT_EQ(Elemento(Elemento(xml, "dest"), "CPF"), "52998224725");
  EXPECT_EQ(Executa("xmllint --noout --schema '" + schemas + "/procNFe_v4.00.xsd' '" + arquivos[0].string() + "'"), 0)
      << "the nfeProc does not validate against procNFe_v4.00";

  // The two copies of the debt confirmation among the printouts.
  int vias = 0;
  for (const auto& pdf : saida->pdfs) {
    const std::string texto = Saida("pdftotext -layout '" + pdf.string() + "' -");
    if (texto.find("VIA CLIENTE") != std::string::npos && texto.find("Comprei") != std::string::npos) ++vias;
    if (texto.find("VIA ESTABELECIMENTO") != std::string::npos && texto.find("Assumo que devo") != std::string::npos)
      ++vias;
  }
  EXPECT_EQ(vias, 2);
}

// MARIA identified by her CPF ([F3]) pays with gift voucher 1001 ([F11]), her 12,50 of cashback ([F12]) and cash
// with change: the voucher and the cashback are payments of the note (tPag 12 and 19), not discounts; each leaves
// its cash row, the voucher is marked used and the balance falls by what was used, once.
TEST_F(PercursoVenda, ValePresenteECashbackDaClientePagamANotaComoPagamentos) {
  const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
  testsupport::AutoridadeDaCasa autoridade(home);
  ApontaParaPorta(autoridade.duplo.Porta());
  // Enough of product 1 for the voucher and the cashback to leave something to pay in cash.
  const Currency preco = Currency::ParsePlain(ValorNoBanco("select PRECOVENDA from PRODUTOS where CODIGO = 1"));
  ASSERT_GT(preco, Currency());
  const int unidades = static_cast<int>(Currency::FromUnits(80).Scaled() / preco.Scaled()) + 1;
  const QString codigo = QString::fromStdString(ValorNoBanco("select CODBARRAS from PRODUTOS where CODIGO = 1"));

  saida = std::make_shared<SaidaEmPdf>(fs::path(dir.path().toStdString()));
  print::report::SetSaidaDoPrograma(saida);
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraECarrega(script);
  int pedido = 0;
  bool f12 = false;
  QString saldoDepoisDoVale, saldoDepoisDoCashback;
  script.onModal([&](QDialog& f) {
    auto* pdv = dynamic_cast<sale::TfrmPDV*>(&f);
    ASSERT_TRUE(pdv) << f.metaObject()->className();
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F1);
    pedido = pdv->Venda.NumeroPedido();
    testsupport::Escaneia(*pdv, std::vector<QString>(static_cast<std::size_t>(unidades), codigo));
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F3);
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F9);
  });
  script.onModal([&](QDialog& f) {
    auto* d = dynamic_cast<customers::TFRM_entracpfcnpj*>(&f);
    ASSERT_TRUE(d) << f.metaObject()->className();
    QTest::keyClicks(d->EdtCPFCNPJ, "52998224725");
    QTest::keyClick(d->EdtCPFCNPJ, Qt::Key_Return);
    QTest::keyClick(d->EdtCPFCNPJ, Qt::Key_F5);
  });
  script.onModal([&](QDialog& f) {
    auto* tela = dynamic_cast<payment::TFrmFormaPagamento_API*>(&f);
    ASSERT_TRUE(tela) << f.metaObject()->className();
    f12 = tela->findChild<QPushButton*>("btn_CashBack")->isEnabled();
    QTest::keyClick(tela->DBG_Forma, Qt::Key_F11);
    saldoDepoisDoVale = tela->Edt_Saldo_Pagar->text();
    QTest::keyClick(tela->DBG_Forma, Qt::Key_F12);
    saldoDepoisDoCashback = tela->Edt_Saldo_Pagar->text();
    testsupport::DigitaDinheiro(*tela, "100");
    QTest::keyClick(tela->DBG_Forma, Qt::Key_F4);
  });
  script.onModal([](QDialog& f) {
    auto* d = dynamic_cast<payment::TFRM_Entra_Vale_Troca*>(&f);
    ASSERT_TRUE(d) << f.metaObject()->className();
    d->Edit1->clear();
    QTest::keyClicks(d->Edit1, "1001");
    QTest::keyClick(d->Edit1, Qt::Key_Return);
  });
  script.onModal([](QDialog& f) {
    auto* d = dynamic_cast<payment::TFrm_CashBack*>(&f);
    ASSERT_TRUE(d) << f.metaObject()->className();
    EXPECT_EQ(d->Edt_Valor_Utilizado->text(), "12,50");
    d->Btn_Confirmar->click();
  });
  script.answerConfirm(true);   // close the register
  script.answerConfirm(false);  // no reprint screen
  ASSERT_EQ(ExecutaOPrograma(), 0);
  autoridade.duplo.Parar();
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_TRUE(script.messages().filter("Erro").isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_TRUE(f12) << "\"F12 - CashBack\" disabled for a customer with cashback";

  const std::string n = std::to_string(pedido);
  const Currency total = Currency::ParsePlain(ValorNoBanco("select VL_PROD from PEDIDOS where NUMERO = " + n));
  ASSERT_GT(total, Currency::FromCents(6250));
  EXPECT_EQ(saldoDepoisDoVale.toStdString(), (total - Currency::FromCents(5000)).FormatBR());
  EXPECT_EQ(saldoDepoisDoCashback.toStdString(), (total - Currency::FromCents(6250)).FormatBR());
  // The order carries the whole total and no discount; its cash rows less the change are that total.
  EXPECT_EQ(ValorNoBanco("select VL_TOTAL from PEDIDOS where NUMERO = " + n), total.FormatPlain());
  EXPECT_EQ(Currency::ParsePlain(ValorNoBanco("select coalesce(VL_DESCONTO, 0) from PEDIDOS where NUMERO = " + n)),
            Currency());
  EXPECT_EQ(ValorNoBanco("select sum(VALOR) - sum(TROCO) from CAIXA where COD_PEDIDO = " + n), total.FormatPlain());
  const Currency troco = Currency::FromCents(10000) - (total - Currency::FromCents(6250));
  EXPECT_EQ(ValorNoBanco("select count(*) from CAIXA where COD_PEDIDO = " + n), "3");
  EXPECT_EQ(ValorNoBanco("select VALOR || ' ' || TROCO from CAIXA where COD_PEDIDO = " + n +
                         " and COD_FORMA_PAG = 12 and DESC_TIPO = 'TROCA VALE PRESENTE'"),
            "50.00 0.00");
  EXPECT_EQ(ValorNoBanco("select VALOR from CAIXA where COD_PEDIDO = " + n +
                         " and COD_FORMA_PAG = 19 and DESC_TIPO = 'CUPOM'"),
            "12.50");
  EXPECT_EQ(ValorNoBanco("select VALOR from CAIXA where COD_PEDIDO = " + n +
                         " and COD_FORMA_PAG = 1 and DESC_TIPO = 'CUPOM'"),
            "100.00");
  EXPECT_EQ(ValorNoBanco("select sum(TROCO) from CAIXA where COD_PEDIDO = " + n), troco.FormatPlain());
  // The voucher used once, the cashback balance down by what was used (the products earn none).
  EXPECT_EQ(ValorNoBanco("select VALE_RECEBIDO from VALE_PRESENTE where ID_VALE_PRESENTE = '1001'"), "S");
  EXPECT_EQ(ValorNoBanco("select VALE_RECEBIDO from VALE_PRESENTE where ID_VALE_PRESENTE = '1002'"), "N");
  EXPECT_EQ(Currency::ParsePlain(ValorNoBanco("select VALOR_CASHBACK from CLIENTES where CODIGO = 6")), Currency());
  EXPECT_EQ(ValorNoBanco("select VALOR_CASHBACK_USADO from CASHBACK where NROPED = " + n), "12.50");

  // The authorised note: the voucher and the cashback in its payment group, no discount, the payments less the
  // change equal to its total.
  const Pedido p = LePedido(pedido);
  ConfereNota(pedido);
  EXPECT_EQ(p.STATUS, "ENVIADA");
  const auto arquivos = Arquivos(home / "NFe" / "NFCe", p.CHAVEACESSO + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  const std::string xml = Le(arquivos[0]);
  EXPECT_EQ(Executa("xmllint --noout --schema '" + schemas + "/procNFe_v4.00.xsd' '" + arquivos[0].string() + "'"), 0)
      << "the nfeProc does not validate against procNFe_v4.00";
  const std::string tot = Elemento(xml, "ICMSTot");
  EXPECT_EQ(Elemento(tot, "vDesc"), "0.00") << tot;
  EXPECT_EQ(Elemento(tot, "vNF"), total.FormatPlain()) << tot;
  std::map<std::string, std::string> pagos;
  Currency somaPagos;
  for (auto a = xml.find("<detPag>"); a != std::string::npos; a = xml.find("<detPag>", a + 1)) {
    const std::string det = xml.substr(a, xml.find("</detPag>", a) - a);
    pagos[Elemento(det, "tPag")] = Elemento(det, "vPag");
    somaPagos += Currency::ParsePlain(Elemento(det, "vPag"));
  }
  EXPECT_EQ(pagos, (std::map<std::string, std::string>{{"01", "100.00"}, {"12", "50.00"}, {"19", "12.50"}}));
  EXPECT_EQ(Elemento(xml, "vTroco"), troco.FormatPlain());
  EXPECT_EQ(somaPagos - Currency::ParsePlain(Elemento(xml, "vTroco")), total);
}

TEST_F(PercursoVenda, OrcamentoCarregadoPeloF12EFaturadoComANotaAutorizada) {
  const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
  testsupport::AutoridadeDaCasa autoridade(home);
  auto& duplo = autoridade.duplo;
  auto& servicos = autoridade.servicos;
  ApontaParaPorta(duplo.Porta());

  // Demo quote 1001: 48,80 of goods for JOAO, less a 2,00 discount and 10,00 paid down.
  const int pedido = VendeUmaVenda({}, false, {1001});
  duplo.Parar();
  EXPECT_TRUE(formularios.contains("morvela::customers::orcamentos::TFRM_Pesquisa_Pedidos"))
      << formularios.join("|").toStdString();
  EXPECT_EQ(totalNaTela, "48,80");
  EXPECT_EQ(depois, "CAIXA LIVRE");
  EXPECT_TRUE(mensagens.filter("Erro").isEmpty()) << mensagens.join("|").toStdString();
  EXPECT_EQ(servicos.Autorizadas(), 1);

  const Pedido p = LePedido(pedido);
  ConfereNota(pedido);
  EXPECT_EQ(p.STATUS, "ENVIADA");
  ASSERT_EQ(p.CHAVEACESSO.size(), 44u) << p.CHAVEACESSO;
  {
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add("select o.FATURADO, o.NROPED, p.NUM_ORC, p.VL_DESCONTO, p.VL_TOTAL from ORCAMENTO o");
    q.SQL.Add("join PEDIDOS p on p.NUMERO = :N where o.ID_ORCAMENTO = 1001");
    q.ParamByName("N").AsInteger(pedido);
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("FATURADO").AsString(), "S");
    EXPECT_EQ(q.FieldByName("NROPED").AsInteger(), pedido);
    EXPECT_EQ(q.FieldByName("NUM_ORC").AsInteger(), 1001);
    EXPECT_EQ(q.FieldByName("VL_DESCONTO").AsString(), "12.00");
    EXPECT_EQ(q.FieldByName("VL_TOTAL").AsString(), "36.80");
  }
  const auto arquivos = Arquivos(home / "NFe" / "NFCe", p.CHAVEACESSO + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  const std::string xml = Le(arquivos[0]);
  const std::string total = Elemento(xml, "ICMSTot");
  EXPECT_EQ(Elemento(total, "vProd"), "48.80") << total;
  EXPECT_EQ(Elemento(total, "vDesc"), "12.00") << total;
  EXPECT_EQ(Elemento(total, "vNF"), "36.80") << total;
  EXPECT_EQ(Elemento(Elemento(xml, "dest"), "CPF"), "11144477735");
  EXPECT_EQ(Executa("xmllint --noout --schema '" + schemas + "/procNFe_v4.00.xsd' '" + arquivos[0].string() + "'"), 0)
      << "the nfeProc does not validate against procNFe_v4.00";
}

TEST_F(PercursoVenda, ComODuploForaDoArAVendaSaiEmContingenciaOffline) {
  ApontaParaPorta(PortaSemNinguem());

  const int pedido = VendeUmaVenda();
  EXPECT_EQ(statusNaTela, QString::fromUtf8("Emissão Offline"));
  // The certificate is read from its file: its expiry shows whether the authority answers or not.
  EXPECT_EQ(certificadoNaTela.toStdString(), RotuloDoCertificado());
  // The status is asked at start-up and again before the sale's note: the operator is told of the failure once.
  EXPECT_EQ(
      mensagens.filter(QString::fromUtf8("Não foi possível comunicar com a SEFAZ: as notas vão para contingência"))
          .size(),
      1)
      << mensagens.join("|").toStdString();
  EXPECT_EQ(depois, "CAIXA LIVRE");

  const Pedido p = LePedido(pedido);
  ConfereNota(pedido);
  EXPECT_EQ(p.STATUS, "OFFLINE");
  EXPECT_EQ(p.CONTINGENCIA, "S");
  ASSERT_EQ(p.CHAVEACESSO.size(), 47u) << p.CHAVEACESSO;
  EXPECT_EQ(p.CHAVEACESSO.rfind("NFe", 0), 0u);
  const std::string chave = p.CHAVEACESSO.substr(3);
  EXPECT_EQ(chave[34], '9') << "tpEmis in the key";
  const auto arquivos = Arquivos(home / "NFe" / "NFCe", chave + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  const fs::path arquivo = arquivos[0];
  EXPECT_EQ(arquivo.parent_path().filename(), "Contingencia");
  const std::string xml = Le(arquivo);
  EXPECT_EQ(Elemento(xml, "tpEmis"), "9");
  // The month folder is the note's emission month.
  const std::string dhEmi = Elemento(xml, "dhEmi");
  ASSERT_GE(dhEmi.size(), 7u);
  EXPECT_EQ(arquivo.parent_path().parent_path().filename().string(), dhEmi.substr(0, 4) + dhEmi.substr(5, 2));
  EXPECT_EQ(Executa("xmlsec1 --verify --trusted-pem '" + (home / "pki" / "ca.pem").string() +
                    "' --id-attr:Id infNFe '" + arquivo.string() + "'"),
            0);
  ConfereDANFCe(chave, SemEntidades(Elemento(xml, "qrCode")));
}

// The sale paid by credit card through the TEF library on the provider double, the program's own
// wiring: the card confirmed at the provider is the sale's, with its cash row and TEF row under the
// provider's NSU, the cash row of the card's kind, and no card left open.
TEST_F(PercursoVenda, VendaPagaNoCartaoPeloTEFGravaCaixaETEFComONSUDoProvedor) {
  ApontaParaPorta(PortaSemNinguem());  // the note goes offline: this test is about the card
  const fs::path troca = home / "troca-tef";
  LigaTEFDaBiblioteca(troca);
  tefdouble::TefDouble provedor(troca);
  provedor.Iniciar();

  const int pedido = VendeUmaVenda({}, false, {}, true);
  provedor.Parar();
  const auto t = provedor.Transacoes();
  ASSERT_EQ(t.size(), 1u) << mensagens.join("|").toStdString();
  EXPECT_EQ(t[0].estado, tefdouble::TefDouble::Estado::Confirmada);
  EXPECT_TRUE(provedor.Violacoes().empty()) << provedor.Violacoes().front();

  db::Database banco;
  banco.Connect(Params());
  auto conta = [&](const std::string& sql) {
    db::Query q(banco);
    q.SQL.Add("select count(*) as N from " + sql);
    q.Open();
    return q.FieldByName("N").AsInt64();
  };
  const std::string n = std::to_string(pedido);
  EXPECT_EQ(conta("CAIXA where COD_PEDIDO = " + n + " and NUM_NSU = '" + t[0].nsu + "' and COD_FORMA_PAG = 3"), 1);
  EXPECT_EQ(conta("TEF where NUM_PED = " + n + " and NSU = '" + t[0].nsu + "' and CNF = 'Sim'"), 1);
  db::Query v(banco);
  v.SQL.Add("select VALOR from TEF where NUM_PED = " + n);
  v.Open();
  ASSERT_FALSE(v.Eof());
  EXPECT_EQ(v.FieldByName("VALOR").AsCurrency().Scaled(), t[0].centavos * 100);
  std::error_code ec;
  EXPECT_TRUE(!fs::exists(home / "TEF" / "Abertos") || fs::is_empty(home / "TEF" / "Abertos", ec));
}

// The demo home as `make run` makes it takes a card: scripts/demo-cartoes.sh turns the card road on (TIPO_TEF 2, the
// exchange folder HOME/TEF, the SmartTEF double's set-up) and the provider's double on that folder confirms the
// card the sale is paid with; run twice, the script changes nothing more.
TEST_F(PercursoVenda, ACasaComoOMakeRunAFazRecebeCartaoPeloDuploDoProvedor) {
  ApontaParaPorta(PortaSemNinguem());  // the note goes offline: this test is about the card
  const std::string script = std::string("'") + testsupport::PastaFontes() + "/scripts/demo-cartoes.sh' '" +
                             testsupport::PastaBuild() + "' '" + home.string() + "'";
  ASSERT_EQ(Executa(script), 0);
  ASSERT_EQ(Executa(script), 0);
  EXPECT_EQ(ValorNoBanco("select USA_TEF || TIPO_TEF from TBCONFIGURACOES"), "S2");
  EXPECT_EQ(ValorNoBanco("select count(*) from SMART_POS"), "1");
  EXPECT_EQ(ValorNoBanco("select CNPJ_LOJA from CONFIG_SMARTEF where ID_SMARTEF = 1"), "11444777000161");
  {
    ini::TIniFile config(home / "Config.ini");
    EXPECT_EQ(config.ReadString("TEF_API", "EnderecoServidor", ""), (home / "TEF").string());
    EXPECT_EQ(config.ReadString("SMARTTEF", "ARQUIVO_CA", ""), (home / "smarttef" / "ca.pem").string());
  }
  // The card slips go to the receipt-printer double `make run` starts on the port the home keeps.
  const int portaImpressora = std::stoi(Le(home / "printer-double.port"));
  EXPECT_EQ(ini::TIniFile(home / "Config.ini").ReadString("PosPrinter_API", "Porta", ""),
            "tcp:127.0.0.1:" + std::to_string(portaImpressora));
  printerdouble::PrinterDouble impressora(portaImpressora);
  impressora.Iniciar();
  tefdouble::TefDouble provedor(home / "TEF");
  provedor.Iniciar();
  const int pedido = VendeUmaVenda({}, false, {}, true);
  provedor.Parar();
  const auto t = provedor.Transacoes();
  ASSERT_EQ(t.size(), 1u) << mensagens.join("|").toStdString();
  EXPECT_EQ(t[0].estado, tefdouble::TefDouble::Estado::Confirmada);
  EXPECT_FALSE(mensagens.join("|").contains("Comprovante TEF não impresso")) << mensagens.join("|").toStdString();
  ASSERT_TRUE(impressora.EsperarTrabalhos(1, std::chrono::seconds(10)));
  std::string slips;
  for (const auto& job : impressora.Trabalhos()) slips += printerdouble::DecodificarEscPos(job);
  EXPECT_NE(slips.find("VIA ESTABELECIMENTO"), std::string::npos) << slips;
  EXPECT_NE(slips.find("NSU " + t[0].nsu), std::string::npos) << slips;
  const std::string n = std::to_string(pedido);
  EXPECT_EQ(ValorNoBanco("select count(*) from CAIXA where COD_PEDIDO = " + n + " and NUM_NSU = '" + t[0].nsu +
                         "' and COD_FORMA_PAG = 3"),
            "1");
  // What the provider charged is what the sale took.
  EXPECT_EQ(ValorNoBanco("select cast(VL_TOTAL * 100 as integer) from PEDIDOS where NUMERO = " + n),
            std::to_string(t[0].centavos));
}

constexpr const char* kCasaDoCartaoInterrompido = "MORVELA_CARTAO_INTERROMPIDO_CASA";

// A child's run of the program on its parent's home `casa`: logged in, a sale opened with product 1 rung, then
// `naVenda` on the sale form and the forms `depois` scripts; the child is to be killed on the way.
void VendeOProduto1NoFilho(const char* casa, const std::function<void(sale::TfrmPDV&)>& naVenda,
                           const std::function<void(ui::ScriptedDialogs&)>& depois) {
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraEVendeOProduto1(script, naVenda);
  depois(script);
  ExecutaOProgramaEm(casa);
}

// The child of PercursoVenda.OCartaoDeUmaVendaInterrompidaRecusadaNaPartidaEDesfeito: the program on its parent's
// home, one product, [F4], "F2 - TEF" with 2,00 of the balance on the credit card (approved and confirmed with the
// provider), and the program killed with SIGKILL on the payment screen with the rest unpaid.
TEST(CartaoDaVendaInterrompidaFilho, PagaParteNoCartaoEMorre) {
  const char* casa = std::getenv(kCasaDoCartaoInterrompido);
  if (!casa) GTEST_SKIP() << "the child of PercursoVenda.OCartaoDeUmaVendaInterrompidaRecusadaNaPartidaEDesfeito";
  VendeOProduto1NoFilho(
      casa, [](sale::TfrmPDV& pdv) { QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4); },
      [](ui::ScriptedDialogs& script) {
        script.onModal([](QDialog& f) {
          auto* tela = dynamic_cast<payment::TFrmFormaPagamento_API*>(&f);
          ASSERT_TRUE(tela) << f.metaObject()->className();
          QTest::keyClick(tela->DBG_Forma, Qt::Key_F2);
          ASSERT_EQ(tela->TEF().TransacoesAprovadas().size(), 1u);
          std::raise(SIGKILL);
        });
        script.onModal([](QDialog& f) {
          auto* d = dynamic_cast<payment::TFormIncluirPagamento_API*>(&f);
          ASSERT_TRUE(d) << f.metaObject()->className();
          d->cbFormaPagamento->setCurrentIndex(0);
          d->setValor("2,00");
          d->btConfirmar->click();
        });
      });
  FAIL() << "never killed";
}

// A card approved for a sale whose program was killed in the middle of paying it, and the sale declined at the next
// start: the sale is cancelled and its card undone with the provider, as [F5] undoes the cards of a cancelled sale;
// the customer keeps no charge for a sale that does not exist, and nothing of it stays among the open cards.
TEST_F(PercursoVenda, OCartaoDeUmaVendaInterrompidaRecusadaNaPartidaEDesfeito) {
  ApontaParaPorta(PortaSemNinguem());  // this test is about the card
  const fs::path troca = home / "troca-tef";
  LigaTEFDaBiblioteca(troca);
  tefdouble::TefDouble provedor(troca);
  provedor.Iniciar();
  ASSERT_TRUE(testsupport::FilhoMorreComSigkill("CartaoDaVendaInterrompidaFilho.*",
                                                {{kCasaDoCartaoInterrompido, home.string()}}));
  auto t = provedor.Transacoes();
  ASSERT_EQ(t.size(), 1u);
  ASSERT_EQ(t[0].estado, tefdouble::TefDouble::Estado::Confirmada);
  ASSERT_EQ(t[0].centavos, 200);
  const std::string pedido = ValorNoBanco("select max(NUMERO) from PEDIDOS");
  ASSERT_EQ(ValorNoBanco("select coalesce(STATUS, '') from PEDIDOS where NUMERO = " + pedido), "");

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraECarrega(script);
  script.answerConfirm(true);   // the display's size, as every start of these cases is answered
  script.answerConfirm(false);  // "Deseja recuperar esta venda?"
  script.onModal([](QDialog& f) {
    auto* pdv = dynamic_cast<sale::TfrmPDV*>(&f);
    ASSERT_TRUE(pdv) << f.metaObject()->className();
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F9);
  });
  script.answerConfirm(true);   // close the register
  script.answerConfirm(false);  // no reprint screen
  EXPECT_EQ(ExecutaOPrograma(), 0);
  provedor.Parar();

  EXPECT_EQ(ValorNoBanco("select STATUS from PEDIDOS where NUMERO = " + pedido), "CANCELADA");
  t = provedor.Transacoes();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].estado, tefdouble::TefDouble::Estado::Cancelada) << script.messages().join("|").toStdString();
  EXPECT_TRUE(provedor.Violacoes().empty()) << provedor.Violacoes().front();
  std::error_code ec;
  EXPECT_TRUE(!fs::exists(home / "TEF" / "Abertos") || fs::is_empty(home / "TEF" / "Abertos", ec));
  EXPECT_EQ(ValorNoBanco("select count(*) from CAIXA where COD_PEDIDO = " + pedido + " and TIPO = 'C'"), "0");
}

// What a card service holds charged (`cobrado`, in cents) against the terminal: the cash rows paid by card and the
// TEF rows `somaTEF` sums hold it; each stored sale's cash rows, less the change, sum to its total.
void ConfereDinheiroCobrado(long long cobrado, const std::string& somaTEF, db::Database& banco,
                            const std::vector<std::string>& gravados) {
  auto centavos = [&](const std::string& sql) {
    db::Query q(banco);
    q.SQL.Add("select coalesce(" + sql + ", 0) as V from RDB$DATABASE");
    q.Open();
    return q.FieldByName("V").AsCurrency().Scaled() / 100;
  };
  EXPECT_EQ(centavos("(select sum(VALOR) from CAIXA where TIPO = 'C' and coalesce(NUM_NSU, '') <> '')"), cobrado);
  EXPECT_EQ(centavos(somaTEF), cobrado);
  for (const std::string& p : gravados) {
    const long long total = centavos("(select VL_TOTAL from PEDIDOS where NUMERO = " + p + ")");
    EXPECT_GT(total, 0) << "pedido " << p;
    EXPECT_EQ(centavos("(select sum(VALOR) - sum(coalesce(TROCO, 0)) from CAIXA where TIPO = 'C' and COD_PEDIDO = " +
                       p + ")"),
              total)
        << "pedido " << p;
  }
}

// Money of the card sales on the provider and in the terminal: what the provider holds charged (confirmed, not
// cancelled) is what the stored sales' rows say was paid by card, and each stored sale's cash rows, less the change,
// sum to its total.
void ConfereDinheiroDosCartoes(const std::vector<tefdouble::TefDouble::Transacao>& transacoes, db::Database& banco,
                               const std::vector<std::string>& pedidosGravados) {
  long long cobrado = 0;
  for (const auto& t : transacoes)
    if (t.estado == tefdouble::TefDouble::Estado::Confirmada) cobrado += t.centavos;
  ConfereDinheiroCobrado(cobrado, "(select sum(VALOR) from TEF)", banco, pedidosGravados);
}

// The open cards the program keeps beside the TEF exchange.
bool SemCartoesEmAberto(const fs::path& home) {
  std::error_code ec;
  return !fs::exists(home / "TEF" / "Abertos") || fs::is_empty(home / "TEF" / "Abertos", ec);
}

// The start after the kill of a sale with a card: "Sim" to the recovery of the newest interrupted sale, then [F4],
// "F2 - TEF" for the whole balance on the credit card, and the register closed, the printouts written as PDF files
// in `pastaPdf`; the messages shown.
QStringList RecuperaEPagaNoCartao(const std::function<int()>& executa, const fs::path& pastaPdf) {
  print::report::SetSaidaDoPrograma(std::make_shared<SaidaEmPdf>(pastaPdf));
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraECarrega(script);
  script.answerConfirm(true);  // the display's size, as every start of these cases is answered
  script.answerConfirm(true);  // "Deseja recuperar esta venda?"
  script.onModal([](QDialog& f) {
    auto* pdv = dynamic_cast<sale::TfrmPDV*>(&f);
    ASSERT_TRUE(pdv) << f.metaObject()->className();
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F4);
    EXPECT_EQ(pdv->edt_produto->text(), "CAIXA LIVRE");
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F9);
  });
  script.onModal([](QDialog& f) {
    auto* tela = dynamic_cast<payment::TFrmFormaPagamento_API*>(&f);
    ASSERT_TRUE(tela) << f.metaObject()->className();
    QTest::keyClick(tela->DBG_Forma, Qt::Key_F2);  // covered by the card: [F4] follows by itself
  });
  script.onModal([](QDialog& f) {
    auto* d = dynamic_cast<payment::TFormIncluirPagamento_API*>(&f);
    ASSERT_TRUE(d) << f.metaObject()->className();
    d->cbFormaPagamento->setCurrentIndex(0);
    d->btConfirmar->click();
  });
  script.answerConfirm(true);   // close the register
  script.answerConfirm(false);  // no reprint screen
  EXPECT_EQ(executa(), 0);
  return script.messages();
}

// A card approved for a sale whose program was killed in the middle of paying it, and the sale recovered at the next
// start: the card is undone with the provider as the sale comes back and the operator is told its amount is to be
// charged again; the sale is then paid in full by a new card. The customer is charged once: what the provider holds
// is what the sale's rows say was paid by card, and the sale's payments sum to its total.
TEST_F(PercursoVenda, OCartaoDeUmaVendaInterrompidaRecuperadaEDesfeitoECobradoDeNovo) {
  ApontaParaPorta(PortaSemNinguem());  // this test is about the card
  const fs::path troca = home / "troca-tef";
  LigaTEFDaBiblioteca(troca);
  tefdouble::TefDouble provedor(troca);
  provedor.Iniciar();
  ASSERT_TRUE(testsupport::FilhoMorreComSigkill("CartaoDaVendaInterrompidaFilho.*",
                                                {{kCasaDoCartaoInterrompido, home.string()}}));
  ASSERT_EQ(provedor.Transacoes().size(), 1u);
  ASSERT_EQ(provedor.Transacoes()[0].estado, tefdouble::TefDouble::Estado::Confirmada);
  const std::string pedido = ValorNoBanco("select max(NUMERO) from PEDIDOS");

  const QStringList mensagens = RecuperaEPagaNoCartao([this] { return ExecutaOPrograma(); }, dir.path().toStdString());
  provedor.Parar();

  const std::string status = ValorNoBanco("select coalesce(STATUS, '') from PEDIDOS where NUMERO = " + pedido);
  EXPECT_TRUE(status != "" && status != "CANCELADA") << status;  // stored, its note offline
  const auto t = provedor.Transacoes();
  ASSERT_EQ(t.size(), 2u) << mensagens.join("|").toStdString();
  EXPECT_EQ(t[0].estado, tefdouble::TefDouble::Estado::Cancelada);
  EXPECT_EQ(t[1].estado, tefdouble::TefDouble::Estado::Confirmada);
  EXPECT_TRUE(mensagens.contains(
      QString::fromUtf8("O pagamento no cartão de R$ 2,00 da venda %1 foi desfeito e deve ser cobrado novamente.")
          .arg(QString::fromStdString(pedido))))
      << mensagens.join("|").toStdString();
  EXPECT_TRUE(provedor.Violacoes().empty()) << provedor.Violacoes().front();
  EXPECT_TRUE(SemCartoesEmAberto(home));
  db::Database banco;
  banco.Connect(Params());
  ConfereDinheiroDosCartoes(t, banco, {pedido});
}

// Two sales killed while paying by card, the older one hidden from the start-up in between (its journal on another
// terminal, its open card aside) so that both are interrupted at once; at the next start the newer one is recovered
// and the older one cancelled: both cards are undone, the operator is told of the recovered sale's only, and the
// recovered sale is paid in full by a new card. The money holds as above; the cancelled sale keeps no charge.
TEST_F(PercursoVenda, NaPartidaQueRecusaUmaVendaERecuperaOutraOsCartoesDeAmbasSaoDesfeitos) {
  ApontaParaPorta(PortaSemNinguem());  // this test is about the card
  const fs::path troca = home / "troca-tef";
  LigaTEFDaBiblioteca(troca);
  tefdouble::TefDouble provedor(troca);
  provedor.Iniciar();
  ASSERT_TRUE(testsupport::FilhoMorreComSigkill("CartaoDaVendaInterrompidaFilho.*",
                                                {{kCasaDoCartaoInterrompido, home.string()}}));
  const std::string antiga = ValorNoBanco("select max(NUMERO) from PEDIDOS");
  const fs::path abertos = home / "TEF" / "Abertos", aParte = home / "abertos-a-parte";
  fs::rename(abertos, aParte);
  ExecutaNoBanco("update VENDA_ABERTA set PDV = PDV + 900 where NUMERO = " + antiga);
  ASSERT_TRUE(testsupport::FilhoMorreComSigkill("CartaoDaVendaInterrompidaFilho.*",
                                                {{kCasaDoCartaoInterrompido, home.string()}}));
  const std::string nova = ValorNoBanco("select max(NUMERO) from PEDIDOS");
  ASSERT_NE(nova, antiga);
  ExecutaNoBanco("update VENDA_ABERTA set PDV = PDV - 900 where NUMERO = " + antiga);
  for (const auto& e : fs::directory_iterator(aParte)) fs::rename(e.path(), abertos / e.path().filename());
  ASSERT_EQ(provedor.Transacoes().size(), 2u);

  const QStringList mensagens = RecuperaEPagaNoCartao([this] { return ExecutaOPrograma(); }, dir.path().toStdString());
  provedor.Parar();

  EXPECT_EQ(ValorNoBanco("select STATUS from PEDIDOS where NUMERO = " + antiga), "CANCELADA");
  const std::string status = ValorNoBanco("select coalesce(STATUS, '') from PEDIDOS where NUMERO = " + nova);
  EXPECT_TRUE(status != "" && status != "CANCELADA") << status;  // stored, its note offline
  const auto t = provedor.Transacoes();
  ASSERT_EQ(t.size(), 3u) << mensagens.join("|").toStdString();
  EXPECT_EQ(t[0].estado, tefdouble::TefDouble::Estado::Cancelada);
  EXPECT_EQ(t[1].estado, tefdouble::TefDouble::Estado::Cancelada);
  EXPECT_EQ(t[2].estado, tefdouble::TefDouble::Estado::Confirmada);
  const QString aviso = QString::fromUtf8(
      "O pagamento no cartão de R$ 2,00 da venda %1 foi desfeito e deve ser "
      "cobrado novamente.");
  EXPECT_TRUE(mensagens.contains(aviso.arg(QString::fromStdString(nova)))) << mensagens.join("|").toStdString();
  EXPECT_FALSE(mensagens.contains(aviso.arg(QString::fromStdString(antiga)))) << mensagens.join("|").toStdString();
  EXPECT_TRUE(provedor.Violacoes().empty()) << provedor.Violacoes().front();
  EXPECT_TRUE(SemCartoesEmAberto(home));
  db::Database banco;
  banco.Connect(Params());
  ConfereDinheiroDosCartoes(t, banco, {nova});
  EXPECT_EQ(ValorNoBanco("select count(*) from CAIXA where COD_PEDIDO = " + antiga + " and TIPO = 'C'"), "0");
}

constexpr const char* kCasaDoSmartTEFInterrompido = "MORVELA_SMARTTEF_INTERROMPIDO_CASA";

// The child of PercursoVenda.OSmartTEFDeUmaVendaInterrompida*: the program on its parent's home (TIPO_TEF 3), one
// product, [F4], "F2 - TEF" with 2,00 of the balance sent to the SmartTEF service and approved, and the program
// killed with SIGKILL on the payment screen with the rest unpaid.
TEST(SmartTEFDaVendaInterrompidaFilho, PagaParteNoSmartTEFEMorre) {
  const char* casa = std::getenv(kCasaDoSmartTEFInterrompido);
  if (!casa) GTEST_SKIP() << "the child of PercursoVenda.OSmartTEFDeUmaVendaInterrompida*";
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraEVaiAoPagamento(script);
  script.onModal([](QDialog& f) {
    auto* tela = dynamic_cast<payment::TFrmFormaPagamento_API*>(&f);
    ASSERT_TRUE(tela) << f.metaObject()->className();
    QTest::keyClick(tela->DBG_Forma, Qt::Key_F2);
    ASSERT_EQ(tela->TransacoesSmartTEF.size(), 1u);
    std::raise(SIGKILL);
  });
  script.onModal([](QDialog& f) {
    auto* d = dynamic_cast<payment::TFrm_Forma_pagamento_SmarTEF*>(&f);
    ASSERT_TRUE(d) << f.metaObject()->className();
    d->EdtValor->setText("2,00");
    d->ConfirmaValor();
    d->BtEnviarClick();
    ASSERT_TRUE(QTest::qWaitFor([d] { return d->result() == QDialog::Accepted; }, 20000));
  });
  ExecutaOProgramaEm(casa);
  FAIL() << "never killed";
}

// The SmartTEF service on loopback for the program of the demo home: its certificate of the home's PKI, the
// terminal's credentials and one SmartPOS in the database, TIPO_TEF 3.
struct SmartTEFDaCasa {
  explicit SmartTEFDaCasa(const fs::path& home) {
    smarttefdouble::ConfiguracaoDuplo c;
    c.certificadoServidor = (home / "pki" / "servidor.pem").string();
    c.chaveServidor = (home / "pki" / "servidor-key.pem").string();
    c.credenciais = {"gw-integrador-teste", "jwt-integrador-teste", "11222333000181",
                     "gw-loja-teste",       "11444777000161",       ""};
    duplo = std::make_unique<smarttefdouble::SmartTEFDuplo>(c);
    duplo->Iniciar();
    db::Database banco;
    db::ConnectionParams p;
    p.location = (home / "PDV.FDB").string();
    banco.Connect(p);
    // The credentials as plain values, which the terminal reads as an earlier installation's: the child decrypts
    // nothing with a key of another home.
    const auto& k = c.credenciais;
    for (const std::string sql :
         {std::string("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 3"),
          std::string("insert into SMART_POS (NOME_POS, SERIAL_POS) values ('CAIXA 1', 'SN-0001')"),
          "update or insert into CONFIG_SMARTEF (ID_SMARTEF, CNPJ_LOJA, GW_TOKEN_INTEGRADOR, CNPJ_INTEGRADOR, "
          "GT_TOKEN_LOJA, JWT_TOKEN) values (1, '" +
              k.cnpjLoja + "', '" + k.gwIntegrador + "', '" + k.cnpjIntegrador + "', '" + k.gwLoja + "', '" +
              k.jwtIntegrador + "') matching (ID_SMARTEF)"}) {
      db::Query q(banco);
      q.SQL.Add(sql);
      q.ExecSQL();
    }
    banco.Commit();
    ini::TIniFile config(home / "Config.ini");
    config.WriteString("SMARTTEF", "URL", duplo->Url());
    config.WriteString("SMARTTEF", "ARQUIVO_CA", (home / "pki" / "ca.pem").string());
    config.UpdateFile();
  }
  ~SmartTEFDaCasa() { duplo->Parar(); }
  // What the service holds charged: its concluded orders, in cents.
  long long Cobrado() const {
    long long centavos = 0;
    for (const auto& o : duplo->Ordens())
      if (o.status == "CNC") centavos += std::llround(o.valor * 100);
    return centavos;
  }
  std::unique_ptr<smarttefdouble::SmartTEFDuplo> duplo;
};

// Money of the SmartTEF sales on the service and in the terminal: what the service holds charged is what the stored
// sales' cash rows say was paid by card, and what the TEF rows the note and the closing read (all but the refunded
// ones, "EST") hold; each stored sale's cash rows, less the change, sum to its total.
void ConfereDinheiroDoSmartTEF(long long cobrado, db::Database& banco, const std::vector<std::string>& gravados) {
  ConfereDinheiroCobrado(cobrado, "(select sum(VALOR) from TEF where coalesce(CNF, '') <> 'EST')", banco, gravados);
}

// A SmartTEF order approved for a sale whose program was killed in the middle of paying it, and the next start that
// declines the sale, or recovers it and has it paid in cash: the order is refunded at the start, its TEF row marked
// refunded, and for a recovered sale the operator is told its amount is to be charged again. The customer keeps no
// charge the sale's rows do not show. A refund the service refuses is said at the start and leaves the order's row
// approved, so that a later start refunds it.
TEST_F(PercursoVenda, OSmartTEFDeUmaVendaInterrompidaEEstornadoNaPartida) {
  struct Caso {
    const char* nome;
    bool recupera, estornoRecusado;
  };
  const std::array<Caso, 3> casos{Caso{"recusada", false, false}, Caso{"recuperada", true, false},
                                  Caso{"recusada, estorno recusado", false, true}};
  for (std::size_t i = 0; i < casos.size(); ++i) {
    const Caso& caso = casos[i];
    SCOPED_TRACE(caso.nome);
    if (i > 0) {  // each case on a fresh home
      TearDown();
      SetUp();
    }
    ApontaParaPorta(PortaSemNinguem());  // this test is about the card
    SmartTEFDaCasa servico(home);
    ASSERT_TRUE(testsupport::FilhoMorreComSigkill("SmartTEFDaVendaInterrompidaFilho.*",
                                                  {{kCasaDoSmartTEFInterrompido, home.string()}}));
    ASSERT_EQ(servico.duplo->Ordens().size(), 1u);
    const smarttefdouble::Ordem ordem = servico.duplo->Ordens()[0];
    ASSERT_EQ(ordem.status, "CNC");
    ASSERT_EQ(servico.Cobrado(), 200);
    const std::string pedido = ValorNoBanco("select max(NUMERO) from PEDIDOS");
    ASSERT_EQ(ValorNoBanco("select CNF from TEF where PAYMENT_IDENTIFIER = '" + ordem.id + "'"), "SIM");
    servico.duplo->RecusarEstornos(caso.estornoRecusado);

    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    EntraECarrega(script);
    script.answerConfirm(true);           // the display's size, as every start of these cases is answered
    script.answerConfirm(caso.recupera);  // "Deseja recuperar esta venda?"
    script.onModal([&](QDialog& f) {
      auto* pdv = dynamic_cast<sale::TfrmPDV*>(&f);
      ASSERT_TRUE(pdv) << f.metaObject()->className();
      if (caso.recupera) QTest::keyClick(pdv->EdtCodigo, Qt::Key_F4);
      QTest::keyClick(pdv->EdtCodigo, Qt::Key_F9);
    });
    if (caso.recupera) {
      script.onModal([](QDialog& f) {
        auto* tela = dynamic_cast<payment::TFrmFormaPagamento_API*>(&f);
        ASSERT_TRUE(tela) << f.metaObject()->className();
        testsupport::DigitaDinheiro(*tela, "100");
        QTest::keyClick(tela->DBG_Forma, Qt::Key_F4);
      });
    }
    script.answerConfirm(true);   // close the register
    script.answerConfirm(false);  // no reprint screen
    print::report::SetSaidaDoPrograma(std::make_shared<SaidaEmPdf>(fs::path(dir.path().toStdString())));
    EXPECT_EQ(ExecutaOPrograma(), 0);
    const QStringList mensagens = script.messages();
    const std::string todas = mensagens.join("|").toStdString();

    const std::string status = ValorNoBanco("select coalesce(STATUS, '') from PEDIDOS where NUMERO = " + pedido);
    if (caso.recupera)
      EXPECT_TRUE(status != "" && status != "CANCELADA") << status;  // stored, its note offline
    else
      EXPECT_EQ(status, "CANCELADA");
    const auto depois = servico.duplo->OrdemDe(ordem.id);
    ASSERT_TRUE(depois);
    const std::string linha = ValorNoBanco("select CNF from TEF where PAYMENT_IDENTIFIER = '" + ordem.id + "'");
    const QString aviso =
        QString::fromUtf8("O pagamento no cartão de R$ 2,00 da venda %1 foi desfeito e deve ser cobrado novamente.")
            .arg(QString::fromStdString(pedido));
    if (caso.estornoRecusado) {
      EXPECT_NE(depois->status, "EST");
      EXPECT_EQ(linha, "SIM");  // left for a later try
      EXPECT_FALSE(mensagens.filter("Erro PDV 20100").filter(QString::fromStdString(ordem.id)).isEmpty()) << todas;
    } else {
      EXPECT_EQ(depois->status, "EST") << todas;
      EXPECT_EQ(servico.Cobrado(), 0);
      EXPECT_EQ(linha, "EST");
      EXPECT_EQ(mensagens.contains(aviso), caso.recupera) << todas;
      db::Database banco;
      banco.Connect(Params());
      ConfereDinheiroDoSmartTEF(servico.Cobrado(), banco,
                                caso.recupera ? std::vector<std::string>{pedido} : std::vector<std::string>{});
    }
    EXPECT_EQ(ValorNoBanco("select count(*) from CAIXA where COD_PEDIDO = " + pedido +
                           " and TIPO = 'C' and "
                           "coalesce(NUM_NSU, '') <> ''"),
              "0");
    EXPECT_TRUE(servico.duplo->Violacoes().empty()) << servico.duplo->Violacoes().front();
  }
}

// A schema folder without schemas is the terminal's own fault: the till says so once at start-up and in the log,
// never goes offline for it, and the sale's note waits as 'NÃO ENVIADA' (no contingency key, no contingency file)
// for the reprint screen once the schemas are in place.
TEST_F(PercursoVenda, SemSchemasAVendaNaoEntraEmContingencia) {
  testsupport::AutoridadeDaCasa autoridade(home, {.diversos = false});
  auto& duplo = autoridade.duplo;
  auto& servicos = autoridade.servicos;
  ApontaParaPorta(duplo.Porta());
  const fs::path vazia = home / "SchemasVazia";
  fs::create_directories(vazia);
  std::string ini = Le(home / "PDV.ini");
  ini = std::regex_replace(ini, std::regex("\nPathSchemas=[^\n]*"), "\nPathSchemas=" + vazia.string());
  std::ofstream(home / "PDV.ini", std::ios::binary | std::ios::trunc) << ini;

  const int pedido = VendeUmaVenda();
  duplo.Parar();
  EXPECT_EQ(statusNaTela, "Sem Schemas");
  EXPECT_EQ(servicos.Autorizadas(), 0);
  EXPECT_EQ(mensagens.filter("Erro PDV 9120 - Schemas da NFC-e indisponíveis").size(), 1)
      << mensagens.join("|").toStdString();
  EXPECT_TRUE(mensagens.filter(QString::fromUtf8("contingência offline")).isEmpty())
      << mensagens.join("|").toStdString();
  const Pedido p = LePedido(pedido);
  EXPECT_EQ(p.STATUS, "NÃO ENVIADA");
  EXPECT_NE(p.CONTINGENCIA, "S");
  EXPECT_TRUE(Arquivos(home / "NFe" / "NFCe", "-nfe.xml").empty());  // nothing authorised, nothing offline
  std::string log;
  for (const auto& f : Arquivos(home, ".Log")) log += Le(f);
  EXPECT_NE(log.find("Schemas indisponíveis: nenhum arquivo de Schema (*.xsd) na pasta: " + vazia.string()),
            std::string::npos);
}

// The terminal's signing certificate is not valid yet (one installed a day early): the till never asks the
// authority nor sends it anything, its status line names the certificate, and the sale's note is not signed: the
// order waits as 'NÃO ENVIADA' (no contingency key, no note file), with the certificate, its serial number and its
// date in the operator's messages and the log, never an unreachable authority.
TEST_F(PercursoVenda, ComCertificadoForaDaValidadeNadaEAssinadoNemEntraEmContingencia) {
  testsupport::AutoridadeDaCasa autoridade(home, {.diversos = false});
  auto& duplo = autoridade.duplo;
  ApontaParaPorta(duplo.Porta());
  const std::string senha = ini::TIniFile(home / "PDV.ini").ReadProtectedString("Certificado", "Senha", "");
  ASSERT_FALSE(senha.empty());
  const testpki::PkiTeste pki = testpki::GerarPki((fs::path(dir.path().toStdString()) / "pki").string(), senha);
  fs::remove_all(home / "Certificados");
  fs::create_directories(home / "Certificados");
  fs::copy_file(pki.clienteFuturoPfx, home / "Certificados" / "futuro.pfx");
  std::string ini = Le(home / "PDV.ini");
  ini = std::regex_replace(ini, std::regex("\nNumSerie=[^\r\n]*"), "\nNumSerie=" + pki.serieClienteFuturo);
  std::ofstream(home / "PDV.ini", std::ios::binary | std::ios::trunc) << ini;
  const std::string certificado =
      "Certificado digital EMPRESA TESTE LTDA (série " + pki.serieClienteFuturo + ") válido somente a partir de " +
      dfe::FormatarData(dfe::Certificado::DeArquivoPkcs12(pki.clienteFuturoPfx, senha).DataInicio());

  const int pedido = VendeUmaVenda();
  duplo.Parar();
  EXPECT_EQ(statusNaTela, QString::fromUtf8("Certificado Inválido"));
  EXPECT_EQ(duplo.RequisicoesRecebidas(), 0);
  // At start-up, before the payment and at the sale's note.
  EXPECT_EQ(mensagens.filter(QString::fromStdString(certificado)).size(), 3) << mensagens.join("|").toStdString();
  EXPECT_EQ(mensagens.filter(QString::fromUtf8("a NFC-e desta venda não poderá ser emitida")).size(), 1)
      << mensagens.join("|").toStdString();
  EXPECT_TRUE(mensagens.filter(QString::fromUtf8("contingência offline")).isEmpty())
      << mensagens.join("|").toStdString();
  EXPECT_TRUE(mensagens.filter(QString::fromUtf8("Problemas de Conexão")).isEmpty())
      << mensagens.join("|").toStdString();
  const Pedido p = LePedido(pedido);
  EXPECT_EQ(p.STATUS, "NÃO ENVIADA");
  EXPECT_NE(p.CONTINGENCIA, "S");
  EXPECT_EQ(p.NRONOTA, 0);
  EXPECT_TRUE(Arquivos(home / "NFe", "-nfe.xml").empty());
  std::string log;
  for (const auto& f : Arquivos(home, ".Log")) log += Le(f);
  EXPECT_NE(log.find(certificado), std::string::npos);
}

// A customer's receivables received through the sale: [F11], "Receber Clientes" (the operator
// lacks permission 106: the supervisor authorises), the receivables list with MARIA's two open
// titles selected (the overdue one with its interest), "Receber", [F4] in cash. The two titles are
// settled with the interest handed over and the order's number, the customer's other titles stay
// open, and the payment receipt is printed in its two copies.
// "Configurações TEF" of the fiscal menu in the running program (TIPO_TEF 2, the supervisor
// authorising): the set-up form shows and saves Config.ini's communication parameters and log
// switch as they were, and its "Enviar Imagem" reaches the PIN pad on the serial port the
// environment names.
TEST_F(PercursoVenda, ConfiguracaoTEFPeloMenuFiscalGuardaOConfigIniEEnviaAImagem) {
  {
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2");
    q.ExecSQL();
    banco.Commit();
  }
  const fs::path troca = home / "TEF" / "Troca";
  fs::create_directories(troca);
  {
    std::ofstream ini(home / "Config.ini", std::ios::binary | std::ios::app);
    ini << "\r\n[TEF_API]\r\nGP=11\r\nEnderecoServidor=" << troca.string()
        << "\r\nParamComunic=porta=4096\r\nGravarLogTEF=0\r\n[Aplicacao_API]\r\nMsgPinPad=LOJA DEMO\r\n";
    std::ofstream(home / "LOGO_PDV.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << "logo";
  }
  tefdouble::TefDouble provedor(troca);
  provedor.Iniciar();
  pinpaddouble::PinPadDouble pinpad;
  pinpad.Iniciar();
  setenv("MORVELA_SERIAL_PORTS", pinpad.Caminho().c_str(), 1);

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraECarrega(script);
  script.onModal([](QDialog& f) {
    auto* pdv = dynamic_cast<sale::TfrmPDV*>(&f);
    ASSERT_TRUE(pdv) << f.metaObject()->className();
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F11);  // the fiscal menu
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F9);   // then the register closes
  });
  script.onModal([](QDialog& f) {
    auto* menu = dynamic_cast<cash::TfrmMenuFiscal*>(&f);
    ASSERT_TRUE(menu) << f.metaObject()->className();
    menu->btn_configuracao_TEF->click();
  });
  script.onModal([](QDialog& f) {  // the supervisor's login: the operator lacks the permission
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), "ADMIN");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), "ADMIN");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
  });
  QString parametros, mensagemPinPad, logNoFim;
  bool gravaLog = true;
  script.onModal([&](QDialog& f) {
    auto* psetup = dynamic_cast<payment::TFormPrincipal_API*>(&f);
    ASSERT_TRUE(psetup) << f.metaObject()->className();
    auto& setup = *psetup;
    parametros = setup.edParamComunic->text();
    gravaLog = setup.cbGravarLogTEF->isChecked();
    mensagemPinPad = setup.edMsgPinPad->text();
    setup.btGravar->click();
    setup.Operacao().TEF().Tempos.IntervaloLeituraMs = 10;
    setup.btMudarPagina->click();
    EXPECT_EQ(setup.pStatus->text(), "CAIXA LIVRE");
    setup.btEnviarImagem->click();
    setup.btMudarPagina->click();
    logNoFim = setup.mLog->toPlainText();
  });
  script.answerConfirm(true);   // close the register
  script.answerConfirm(false);  // no reprint screen

  EXPECT_EQ(ExecutaOPrograma(), 0);
  unsetenv("MORVELA_SERIAL_PORTS");
  provedor.Parar();

  const QStringList formas = script.modalForms();
  EXPECT_TRUE(formas.contains("morvela::payment::TFormPrincipal_API")) << formas.join("|").toStdString();
  EXPECT_EQ(parametros, "porta=4096");
  EXPECT_FALSE(gravaLog);
  EXPECT_EQ(mensagemPinPad, "LOJA DEMO");
  const ini::TIniFile config(home / "Config.ini");
  EXPECT_EQ(config.ReadString("TEF_API", "ParamComunic", "?"), "porta=4096");
  EXPECT_EQ(config.ReadString("TEF_API", "GravarLogTEF", "?"), "0");
  EXPECT_EQ(config.ReadString("Aplicacao_API", "MsgPinPad", "?"), "LOJA DEMO");
  EXPECT_EQ(pinpad.Exibidas(), std::vector<std::string>{"LOGO_PDV"}) << logNoFim.toStdString();
  EXPECT_TRUE(pinpad.Violacoes().empty());
  EXPECT_TRUE(provedor.Violacoes().empty());
}

// The fiscal menu's "[F11] - Receber Clientes" pressed, and the supervisor's login it asks of the operator.
void ReceberClientesComoSupervisor(ui::ScriptedDialogs& script) {
  script.onModal([](QDialog& f) {
    auto* menu = dynamic_cast<cash::TfrmMenuFiscal*>(&f);
    ASSERT_TRUE(menu) << f.metaObject()->className();
    menu->Rxbtn_Receber_Cliente->click();
  });
  script.onModal([](QDialog& f) {  // the supervisor's login
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), "ADMIN");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), "ADMIN");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
  });
}

TEST_F(PercursoVenda, RecebimentoDeTitulosPeloMenuFiscalBaixaOsTitulosEImprimeORecibo) {
  const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
  testsupport::AutoridadeDaCasa autoridade(home);
  auto& duplo = autoridade.duplo;
  ApontaParaPorta(duplo.Porta());

  struct Aberto {
    int cod;
    std::string total;
  };
  std::vector<Aberto> antes;
  {
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add("select COD_CONTROLE, VL_TOTAL from TITULOS where CODCLIENTE = :C and STATUS_PAG = '0'");
    q.SQL.Add("  and VENCIMENTO <= current_date order by COD_CONTROLE");
    q.ParamByName("C").AsInteger(demo::kClienteMaria);
    q.Open();
    for (; !q.Eof(); q.Next())
      antes.push_back({q.FieldByName("COD_CONTROLE").AsInteger(), q.FieldByName("VL_TOTAL").AsString()});
  }
  ASSERT_EQ(antes.size(), 2u) << "the demo's overdue and due-today titles of MARIA";

  saida = std::make_shared<SaidaEmPdf>(fs::path(dir.path().toStdString()));
  print::report::SetSaidaDoPrograma(saida);
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraECarrega(script);
  int pedido = 0, itens = 0;
  QString total, cliente, selecionados, juros;
  script.onModal([&](QDialog& f) {
    auto* ppdv = dynamic_cast<sale::TfrmPDV*>(&f);
    ASSERT_TRUE(ppdv) << f.metaObject()->className();
    auto& pdv = *ppdv;
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pedido = pdv.Venda.NumeroPedido();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F11);
    itens = pdv.QuantidadeItens();
    total = pdv.Edt_Total_venda->text();
    cliente = pdv.LbNome->text();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  ReceberClientesComoSupervisor(script);
  script.onModal([&](QDialog& f) {
    auto* lista = dynamic_cast<customers::receber::TFrm_Listagem_Contas_Receber*>(&f);
    ASSERT_TRUE(lista) << f.metaObject()->className();
    lista->RDG_Filtro->button(1)->click();  // "Atrasadas": overdue titles of every customer
    lista->RDG_Filtro->button(0)->click();  // "À Receber": every open title
    for (int i = 0; i < lista->DbGrid_Titulos->rowCount(); ++i) {
      const int cod = lista->DbGrid_Titulos->item(i, 0)->text().toInt();
      for (const Aberto& a : antes)
        if (a.cod == cod) lista->DbGrid_TitulosCellClick(i, lista->kColunaSel);
    }
    selecionados = lista->Label7->text();
    juros = lista->Label12->text();
    EXPECT_TRUE(lista->Rxbtn_receber->isEnabled());
    lista->Rxbtn_receber->click();
  });
  script.onModal([&](QDialog& f) {
    auto* ptela = dynamic_cast<payment::TFrmFormaPagamento_API*>(&f);
    ASSERT_TRUE(ptela) << f.metaObject()->className();
    testsupport::DigitaDinheiro(*ptela, "500");
    QTest::keyClick(ptela->DBG_Forma, Qt::Key_F4);
  });
  script.answerConfirm(true);   // close the register
  script.answerConfirm(false);  // no reprint screen

  EXPECT_EQ(ExecutaOPrograma(), 0);
  duplo.Parar();
  EXPECT_TRUE(script.scriptUsed());
  const QStringList msgs = script.messages();
  EXPECT_TRUE(msgs.filter("Erro PDV 222").isEmpty()) << msgs.join("|").toStdString();
  EXPECT_EQ(msgs.filter(QString::fromUtf8("Operador não Autorizado")).size(), 1) << msgs.join("|").toStdString();
  EXPECT_EQ(selecionados, "2");
  EXPECT_EQ(itens, 1);
  EXPECT_EQ(cliente, "MARIA DA SILVA DEMONSTRACAO");

  db::Database banco;
  banco.Connect(Params());
  const std::string n = std::to_string(pedido);
  auto texto = [&](const std::string& sql) {
    db::Query q(banco);
    q.SQL.Add(sql);
    q.Open();
    return q.Eof() || q.Fields(0).IsNull() ? std::string("-") : q.Fields(0).AsString();
  };
  // The sale's one item is the receipt: principal + interest, total in cents.
  const Currency preco = Currency::ParsePlain(texto("select PRECO from ITENS where NROPED = " + n));
  const Currency itemTotal = Currency::ParsePlain(texto("select VALOR_TOTAL from ITENS where NROPED = " + n));
  EXPECT_EQ(texto("select CODPRODUTO from ITENS where NROPED = " + n), "0");
  Currency principal;
  for (const Aberto& a : antes) principal += Currency::ParsePlain(a.total);
  const Currency jurosTela = Currency::ParseBR(juros.toStdString());
  EXPECT_GT(jurosTela, Currency()) << "the overdue title carries interest";
  EXPECT_EQ(itemTotal, preco);  // the interest of each title goes over in cents
  EXPECT_LE((principal + jurosTela - preco).Abs(), Currency::FromCents(1));
  EXPECT_EQ(total.toStdString(), itemTotal.FormatBR(2));
  // Both titles settled once, for this order, at their value + interest; the others untouched.
  Currency recebido;
  for (const Aberto& a : antes) {
    const std::string cod = std::to_string(a.cod);
    EXPECT_EQ(texto("select STATUS_PAG || ':' || TP_LANCAMENTO || ':' || SALDO || ':' || NROPED from TITULOS "
                    "where COD_CONTROLE = " +
                    cod),
              "2:P:0.00:" + n);
    recebido += Currency::ParsePlain(texto("select VALOR from TITULOS where COD_CONTROLE = " + cod));
    EXPECT_EQ(Currency::ParsePlain(texto("select VALOR - VL_JUROS from TITULOS where COD_CONTROLE = " + cod)),
              Currency::ParsePlain(a.total));
  }
  EXPECT_EQ(recebido, itemTotal);
  EXPECT_EQ(texto("select count(*) from TITULOS where CODCLIENTE = " + std::to_string(demo::kClienteMaria) +
                  " and STATUS_PAG = '0'"),
            "1");
  EXPECT_EQ(texto("select count(*) from TITULOS where NROPED = " + n), "2");
  EXPECT_EQ(texto("select FINALIDADE_NOTA from PEDIDOS where NUMERO = " + n), "PAGAMENTO");
  EXPECT_EQ(texto("select list(distinct DESC_TIPO) from CAIXA where COD_PEDIDO = " + n), "CT RECEBER");
  // The receipt and its cashier copy, for MARIA, of the amount received.
  int recibos = 0, viaCaixa = 0;
  for (const auto& pdf : saida->pdfs) {
    const std::string t = Saida("pdftotext -layout '" + pdf.string() + "' -");
    if (t.find("RECIBO DE PAGAMENTO") == std::string::npos) continue;
    ++recibos;
    EXPECT_NE(t.find("MARIA DA SILVA DEMONSTRACAO"), std::string::npos) << t;
    EXPECT_NE(t.find(preco.FormatBRNoGrouping(2)), std::string::npos) << t;
    if (t.find("Via Caixa Empresa") != std::string::npos) ++viaCaixa;
  }
  EXPECT_EQ(recibos, 2);
  EXPECT_EQ(viaCaixa, 1);
}

constexpr const char* kCasaDoRecebimentoInterrompido = "MORVELA_RECEBIMENTO_INTERROMPIDO_CASA";

// The child of PercursoVenda.UmaVendaInterrompidaComRecebimentoDeTitulosECanceladaEOsTitulosFicamEmAberto: the program
// on its parent's home, one product rung, the fiscal menu's "[F11] - Receber Clientes" (the supervisor's login) with
// every open title of MARIA selected and "Receber", and the program killed with SIGKILL before [F4].
TEST(RecebimentoDaVendaInterrompidaFilho, RecebeTitulosEMorre) {
  const char* casa = std::getenv(kCasaDoRecebimentoInterrompido);
  if (!casa) GTEST_SKIP() << "the child of PercursoVenda.UmaVendaInterrompidaComRecebimentoDeTitulos*";
  VendeOProduto1NoFilho(
      casa,
      [](sale::TfrmPDV& pdv) {
        QTest::keyClick(pdv.EdtCodigo, Qt::Key_F11);
        ASSERT_EQ(pdv.QuantidadeItens(), 2);
        std::raise(SIGKILL);
      },
      [](ui::ScriptedDialogs& script) {
        ReceberClientesComoSupervisor(script);
        script.onModal([](QDialog& f) {
          auto* lista = dynamic_cast<customers::receber::TFrm_Listagem_Contas_Receber*>(&f);
          ASSERT_TRUE(lista) << f.metaObject()->className();
          lista->RDG_Filtro->button(0)->click();  // "À Receber": every open title
          for (int i = 0; i < lista->DbGrid_Titulos->rowCount(); ++i)
            if (lista->DbGrid_Titulos->item(i, 1)->text().toInt() == demo::kClienteMaria)
              lista->DbGrid_TitulosCellClick(i, lista->kColunaSel);
          lista->Rxbtn_receber->click();
        });
      });
  FAIL() << "never killed";
}

// A sale receiving a customer's titles, interrupted before it was paid: the titles it pays are not kept with the open
// sale, so at the next start it is not offered back (paid again it would take the customer's money and settle no
// title, the note telling the receipt's amount as change). It is cancelled and the operator told that the receipt is
// to be made again; nothing was charged and every title stays open as it was.
TEST_F(PercursoVenda, UmaVendaInterrompidaComRecebimentoDeTitulosECanceladaEOsTitulosFicamEmAberto) {
  ApontaParaPorta(PortaSemNinguem());  // this test is about the receipt
  const std::string sqlTitulos =
      "select list(COD_CONTROLE || ':' || STATUS_PAG || ':' || SALDO, ' ') from (select * from TITULOS where "
      "CODCLIENTE = " +
      std::to_string(demo::kClienteMaria) + " order by COD_CONTROLE)";
  const std::string titulosAntes = ValorNoBanco(sqlTitulos);
  ASSERT_TRUE(testsupport::FilhoMorreComSigkill("RecebimentoDaVendaInterrompidaFilho.*",
                                                {{kCasaDoRecebimentoInterrompido, home.string()}}));
  const std::string pedido = ValorNoBanco("select max(NUMERO) from PEDIDOS");
  ASSERT_EQ(ValorNoBanco("select count(*) from VENDA_ABERTA_ITENS where NROPED = " + pedido), "2");
  const std::string recebido =
      Currency::ParsePlain(
          ValorNoBanco("select VALOR_TOTAL from VENDA_ABERTA_ITENS where CODPRODUTO = 0 and NROPED = " + pedido))
          .FormatBR(2);

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraECarrega(script);
  script.answerConfirm(true);  // the display's size, as every start of these cases is answered
  int itens = -1;
  script.onModal([&itens](QDialog& f) {
    auto* pdv = dynamic_cast<sale::TfrmPDV*>(&f);
    ASSERT_TRUE(pdv) << f.metaObject()->className();
    itens = pdv->QuantidadeItens();
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F9);
  });
  script.answerConfirm(true);  // close the register (no note was issued: no reprint screen is offered)
  EXPECT_EQ(ExecutaOPrograma(), 0);
  EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();

  EXPECT_TRUE(script.sawMessage(QString::fromUtf8("A venda %1 não foi finalizada e recebia R$ %2 de contas de "
                                                  "cliente: ela foi cancelada, os títulos continuam em aberto e o "
                                                  "recebimento deve ser feito novamente.")
                                    .arg(QString::fromStdString(pedido))
                                    .arg(QString::fromStdString(recebido))))
      << script.messages().join("|").toStdString();
  EXPECT_EQ(itens, 0);
  EXPECT_EQ(ValorNoBanco("select STATUS from PEDIDOS where NUMERO = " + pedido), "CANCELADA");
  EXPECT_EQ(ValorNoBanco(sqlTitulos), titulosAntes);
  EXPECT_EQ(ValorNoBanco("select count(*) from CAIXA where COD_PEDIDO = " + pedido), "0");
  EXPECT_EQ(ValorNoBanco("select count(*) from TITULOS where NROPED = " + pedido), "0");
}

// Day 1, the authority down: the sale's note is an offline one, its consumer text with the pick-up ticket the
// ticket printout carries. Day 2 (the note now 26 hours old), the authority back: the closing ([F9]) offers
// the note, telling how old it is, though it is not of the day; the reprint screen opens on its day and [F5]
// sends it: the order is 'ENVIADA' with the number it had, the month's file is the verified, schema-valid
// nfeProc, the contingency file is gone, and the emission journal holds the authorised note and that file.
TEST_F(PercursoVenda, NotaOfflineDeOntemOferecidaNoFechamentoComAIdadeETransmitidaPeloF5) {
  ConfigIni("SENHA", "EMITE_SENHA", "1");
  ConfigIni("VIDEO", "RESVID", "0");  // no question about the screen size at start-up
  ApontaParaPorta(PortaSemNinguem());
  const int pedido = VendeUmaVenda();
  const Pedido offline = LePedido(pedido);
  ASSERT_EQ(offline.STATUS, "OFFLINE");
  ASSERT_EQ(offline.CHAVEACESSO.size(), 47u) << offline.CHAVEACESSO;
  const std::string chave = offline.CHAVEACESSO.substr(3);
  const auto contingencia = Arquivos(home / "NFe" / "NFCe", chave + "-nfe.xml");
  ASSERT_EQ(contingencia.size(), 1u);
  ASSERT_FALSE(senhaNaTela.isEmpty());
  EXPECT_NE(Elemento(Le(contingencia[0]), "infCpl").find("Fonte: IBPT SENHA: " + senhaNaTela.toStdString() + " / "),
            std::string::npos)
      << Elemento(Le(contingencia[0]), "infCpl");
  const std::string N = std::to_string(pedido);
  // Yesterday and 26 hours ago by the shop's clock (the notes' zone, the one the program reads), not the engine's.
  const db::DateTime agora = db::AgoraLocal();
  const db::DateTime antes = agora - std::chrono::hours(26);
  const auto dataSql = [](db::Date d) {
    char t[16];
    std::snprintf(t, sizeof t, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return std::string(t);
  };
  const std::string ontem = dataSql(db::Date(std::chrono::floor<std::chrono::days>(agora) - std::chrono::days(1)));
  ExecutaNoBanco("update PEDIDOS set DATAPED = '" + ontem + "', DATASAIDA = '" + ontem + "' where NUMERO = " + N);
  ExecutaNoBanco("update EMISSAO_NFCE set CRIADA_EM = '" + dataSql(db::DatePart(antes)) + " " +
                 db::HoraBR(db::TimePart(antes)) + "' where NUM_PED = " + N);

  const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
  testsupport::AutoridadeDaCasa autoridade(home);
  auto& duplo = autoridade.duplo;
  auto& servicos = autoridade.servicos;
  ApontaParaPorta(duplo.Porta());

  ui::resetTermination();  // the first run ended the program
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraECarrega(script);
  script.onModal([&](QDialog& f) {
    auto* pdv = dynamic_cast<sale::TfrmPDV*>(&f);
    ASSERT_TRUE(pdv) << f.metaObject()->className();
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F9);
  });
  script.answerConfirm(true);  // close the register
  script.answerConfirm(true);  // transmit the offline notes now
  QDate inicioDaTela;
  bool listada = false;
  script.onModal([&](QDialog& f) {
    auto* tela = dynamic_cast<nfce::reprint::TFrmReimpressaoCupom*>(&f);
    ASSERT_TRUE(tela) << f.metaObject()->className();
    inicioDaTela = tela->Data1->date();
    for (int r = 0; r < tela->DBGrid1->rowCount(); ++r)
      listada = listada || tela->DBGrid1->item(r, 0)->text() == QString::number(pedido);
    QTest::keyClick(tela->EdtCupom, Qt::Key_F5);
    QTest::keyClick(tela->EdtCupom, Qt::Key_Escape);
  });
  EXPECT_EQ(ExecutaOPrograma(), 0);
  duplo.Parar();

  QString pergunta;
  for (const auto& chamada : script.calls())
    if (chamada.kind == ui::DialogCall::Kind::Confirm && chamada.text.startsWith(QString::fromUtf8("Há Cupons")))
      pergunta = chamada.text;
  EXPECT_TRUE(
      pergunta.startsWith(QString::fromUtf8("Há Cupons Emitidos em Modo OFFLINE, Deseja Fazer a Transmissão agora?")))
      << pergunta.toStdString();
  EXPECT_TRUE(pergunta.contains("1 cupom(ns) OFFLINE deste PDV a transmitir; o mais antigo (pedido " +
                                QString::number(pedido) + ")"))
      << pergunta.toStdString();
  EXPECT_TRUE(pergunta.contains(QString::fromUtf8("há 26 hora(s).")) ||
              pergunta.contains(QString::fromUtf8("há 27 hora(s).")))
      << pergunta.toStdString();
  EXPECT_TRUE(pergunta.contains(QString::fromUtf8("O prazo de 24 horas para a transmissão já venceu")))
      << pergunta.toStdString();
  // Yesterday by the shop's clock (the notes' zone, as the screen takes its day), not the machine's.
  const db::Date hojeNaLoja = db::DatePart(db::AgoraLocal());
  EXPECT_EQ(inicioDaTela, QDate(static_cast<int>(hojeNaLoja.year()), static_cast<int>(unsigned(hojeNaLoja.month())),
                                static_cast<int>(unsigned(hojeNaLoja.day())))
                              .addDays(-1));
  EXPECT_TRUE(listada);
  EXPECT_TRUE(script.messages().filter("Erro").isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_TRUE(script.messages().filter("erros de transmiss").isEmpty()) << script.messages().join("|").toStdString();

  const Pedido p = LePedido(pedido);
  EXPECT_EQ(p.STATUS, "ENVIADA");
  EXPECT_EQ(p.CONTINGENCIA, "S");
  EXPECT_EQ(p.CHAVEACESSO, chave);
  EXPECT_EQ(p.NRONOTA, offline.NRONOTA);
  EXPECT_FALSE(p.PROTOCOLO.empty());
  EXPECT_EQ(servicos.Autorizadas(), 1);
  const auto arquivos = Arquivos(home / "NFe" / "NFCe", chave + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u) << "the contingency file is gone, the nfeProc is the month's file";
  const fs::path nfeProc = arquivos[0];
  EXPECT_NE(nfeProc.parent_path().filename(), "Contingencia");
  const std::string xml = Le(nfeProc);
  EXPECT_NE(xml.find("<nfeProc"), std::string::npos);
  EXPECT_EQ(Elemento(xml, "nProt"), p.PROTOCOLO);
  EXPECT_EQ(Elemento(xml, "tpEmis"), "9");
  EXPECT_EQ(Executa("xmlsec1 --verify --trusted-pem '" + (home / "pki" / "ca.pem").string() +
                    "' --id-attr:Id infNFe '" + nfeProc.string() + "'"),
            0);
  EXPECT_EQ(Executa("xmllint --noout --schema '" + schemas + "/procNFe_v4.00.xsd' '" + nfeProc.string() + "'"), 0);
  // The emission journal moved on with the order.
  EXPECT_EQ(ValorNoBanco("select ETAPA || '|' || PROTOCOLO from EMISSAO_NFCE where NUM_PED = " + N + " and CHAVE = '" +
                         chave + "'"),
            "AUTORIZADA|" + p.PROTOCOLO);
  EXPECT_EQ(
      fs::path(ValorNoBanco("select ARQUIVO from EMISSAO_NFCE where NUM_PED = " + N + " and CHAVE = '" + chave + "'")),
      nfeProc);
}

// A product without NCM: the operator is told of it when the sale's note is built (the note cannot be
// signed as valid, and the sale is left to be sent again).
TEST_F(PercursoVenda, ProdutoSemNCMAvisaOOperador) {
  ApontaParaPorta(PortaSemNinguem());
  // The start-up loads the catalogue from the back office: the product lacks its NCM there.
  ExecutaNoBanco("update PRODUTO set NCM_CODIGO = NULL where PRO_CODIGO = 1", "VOXA.FDB");
  const std::string descricao = ValorNoBanco("select DESCRICAO from PRODUTOS where CODIGO = 1");
  const int pedido = VendeUmaVenda();
  const QStringList avisos = mensagens.filter("SEM NCM");
  ASSERT_EQ(avisos.size(), 1) << mensagens.join("|").toStdString();
  EXPECT_EQ(avisos[0].toStdString(), descricao + " Código==> 1  SEM NCM");
  EXPECT_NE(LePedido(pedido).STATUS, "ENVIADA");
}

// A stored sale whose note was never sent, sent again with [F12] from the reprint screen ([F11], [F7]): its
// DANFCe is a reprint, printed by the layout TBCONFIGURACOES TIPO_IMPRESSAO chooses: the report layout with
// 'N', the receipt printer's with 'S' (no report DANFCe of it then).
class ReenvioPeloF12 : public PercursoVenda, public ::testing::WithParamInterface<bool> {};

TEST_P(ReenvioPeloF12, ODanfceDoReenvioSegueOTipoDeImpressao) {
  const bool escpos = GetParam();
  ConfigIni("VIDEO", "RESVID", "0");
  ApontaParaPorta(PortaSemNinguem());
  const int pedido = VendeUmaVenda();
  ASSERT_EQ(LePedido(pedido).STATUS, "OFFLINE");
  // Made a sale whose note never went anywhere.
  const std::string N = std::to_string(pedido);
  ExecutaNoBanco(
      "update PEDIDOS set STATUS = 'NÃO ENVIADA', NRONOTA = NULL, CHAVEACESSO = NULL, TIPODOC = NULL, "
      "CONTINGENCIA = NULL where NUMERO = " +
      N);
  ExecutaNoBanco("delete from EMISSAO_NFCE where NUM_PED = " + N);
  ExecutaNoBanco(std::string("update TBCONFIGURACOES set TIPO_IMPRESSAO = '") + (escpos ? "S" : "N") + "'");

  const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
  testsupport::AutoridadeDaCasa autoridade(home);
  auto& duplo = autoridade.duplo;
  auto& servicos = autoridade.servicos;
  ApontaParaPorta(duplo.Porta());

  ui::resetTermination();
  saida = std::make_shared<SaidaEmPdf>(fs::path(dir.path().toStdString()));
  print::report::SetSaidaDoPrograma(saida);
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraECarrega(script);
  script.onModal([&](QDialog& f) {
    auto* pdv = dynamic_cast<sale::TfrmPDV*>(&f);
    ASSERT_TRUE(pdv) << f.metaObject()->className();
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F11);
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F9);
  });
  script.onModal([](QDialog& f) {
    auto* menu = dynamic_cast<cash::TfrmMenuFiscal*>(&f);
    ASSERT_TRUE(menu) << f.metaObject()->className();
    menu->btReimprime_Cupom->click();
  });
  script.onModal([&](QDialog& f) {
    auto* tela = dynamic_cast<nfce::reprint::TFrmReimpressaoCupom*>(&f);
    ASSERT_TRUE(tela) << f.metaObject()->className();
    QTest::keyClicks(tela->EdtCupom, QString::number(pedido));
    QTest::keyClick(tela->EdtCupom, Qt::Key_F12);
    QTest::keyClick(tela->EdtCupom, Qt::Key_Escape);
  });
  script.answerConfirm(true);  // close the register
  EXPECT_EQ(ExecutaOPrograma(), 0);
  duplo.Parar();

  const Pedido p = LePedido(pedido);
  ASSERT_EQ(p.STATUS, "ENVIADA") << script.messages().join("|").toStdString();
  ASSERT_EQ(p.CHAVEACESSO.size(), 44u);
  EXPECT_EQ(servicos.Autorizadas(), 1);
  int comAChave = 0;
  for (const auto& pdf : saida->pdfs) {
    std::string texto = Saida("pdftotext -layout '" + pdf.string() + "' -");
    texto.erase(std::remove_if(texto.begin(), texto.end(), [](char ch) { return ch == ' ' || ch == '\n'; }),
                texto.end());
    if (texto.find(p.CHAVEACESSO) != std::string::npos) ++comAChave;
  }
  EXPECT_EQ(comAChave, escpos ? 0 : 1) << saida->pdfs.size() << " printouts";
}

INSTANTIATE_TEST_SUITE_P(TipoImpressao, ReenvioPeloF12, ::testing::Values(false, true),
                         [](const auto& i) { return std::string(i.param ? "EscPos" : "Relatorio"); });

// A sale whose note the authority will not authorise, on the program's own wiring: the customer gets the order
// receipt as the proof of the sale, printed once, and no DANFCe; the operator is told the authority's reason.
struct NotaNaoAutorizada {
  const char* nome;
  const char* cpf;       // the customer identified by [F3] ("" for none)
  bool ncmInexistente;   // the authority lacks the NCM of the first product sold: the note is refused 778
  const char* status;    // the order's status after the sale
  const char* mensagem;  // in what the operator was shown
};

class CupomSemNotaAutorizada : public PercursoVenda, public ::testing::WithParamInterface<NotaNaoAutorizada> {};

TEST_P(CupomSemNotaAutorizada, OCupomDoPedidoSaiUmaVezEONenhumDanfce) {
  const NotaNaoAutorizada& c = GetParam();
  testsupport::AutoridadeDaCasa autoridade(home);
  sefaz::ChavesServico chaves;
  chaves.destinatariosIrregulares = {"11144477735"};
  if (c.ncmInexistente) chaves.ncmsInexistentes = {ValorNoBanco("select NCM from PRODUTOS where CODIGO = 1")};
  autoridade.servicos.DefinirChaves(chaves);
  ApontaParaPorta(autoridade.duplo.Porta());

  const int pedido = VendeUmaVenda(QString::fromUtf8(c.cpf));
  autoridade.duplo.Parar();
  const Pedido p = LePedido(pedido);
  EXPECT_EQ(p.STATUS, c.status) << mensagens.join("|").toStdString();
  EXPECT_EQ(autoridade.servicos.Autorizadas(), 0);
  EXPECT_FALSE(mensagens.filter(QString::fromUtf8(c.mensagem)).isEmpty()) << mensagens.join("|").toStdString();
  ASSERT_TRUE(saida);
  int cupons = 0, danfces = 0;
  for (const auto& pdf : saida->pdfs) {
    std::string texto = Saida("pdftotext -layout '" + pdf.string() + "' -");
    texto.erase(std::remove_if(texto.begin(), texto.end(), [](char ch) { return ch == ' ' || ch == '\n'; }),
                texto.end());
    if (texto.find("***PEDIDOCLIENTE***") != std::string::npos) ++cupons;
    if (texto.find("DOCUMENTOAUXILIARDANOTAFISCAL") != std::string::npos) ++danfces;
  }
  EXPECT_EQ(cupons, 1) << saida->pdfs.size() << " printouts";
  EXPECT_EQ(danfces, 0) << saida->pdfs.size() << " printouts";
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CupomSemNotaAutorizada,
    ::testing::Values(NotaNaoAutorizada{"CpfDenegado", "11144477735", false, "DENEGADA", "Uso Denegado"},
                      NotaNaoAutorizada{"NotaRecusada", "", true, "NÃO ENVIADA", "NCM inexistente"}),
    [](const auto& i) { return std::string(i.param.nome); });

// What one run of the settings table printed: the sale's DANFCe and the reprint's, as text, and what the
// program did besides.
struct Impressao {
  std::vector<std::string> venda, reimpressao;  // the printed DANFCe (text of the PDFs holding the key)
  std::vector<fs::path> pdfsVenda, pdfsReimpressao;
  int previas = 0;         // preview windows opened for a DANFCe
  std::string escpos;      // what reached the ESC/POS printer double, decoded
  std::string idCSC, csc;  // the component's CSC pair during the sale
  std::string chave;
};

// The settings panel's widgets, set as the operator does.
void Marca(QWidget& painel, const char* nome, bool marcado) {
  auto* c = painel.findChild<QCheckBox*>(nome);
  ASSERT_TRUE(c) << nome;
  if (c->isChecked() != marcado) c->click();
  ASSERT_EQ(c->isChecked(), marcado) << nome;
}
void Escolhe(QWidget& painel, const char* nome, const QString& texto) {
  auto* c = painel.findChild<QComboBox*>(nome);
  ASSERT_TRUE(c) << nome;
  const int i = c->findText(texto);
  ASSERT_GE(i, 0) << nome << " has no " << texto.toStdString();
  c->setCurrentIndex(i);
  emit c->activated(i);
}
void Digita(QWidget& painel, const char* nome, const QString& texto) {
  auto* e = painel.findChild<QLineEdit*>(nome);
  ASSERT_TRUE(e) << nome;
  e->selectAll();
  QTest::keyClicks(e, texto);
}

std::string SemEspacos(std::string t) {
  t.erase(std::remove_if(t.begin(), t.end(), [](char c) { return c == ' ' || c == '\n' || c == '\f'; }), t.end());
  return t;
}

// The item lines of a DANFCe's text: the lines that begin with an item number ("001 ").
std::vector<std::string> LinhasDeItem(const std::string& texto) {
  std::vector<std::string> r;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) {
    const auto i = l.find_first_not_of(' ');
    if (i != std::string::npos && std::regex_search(l.substr(i), std::regex("^00[1-9] "))) r.push_back(l.substr(i));
  }
  return r;
}

// The left edge, in points, of the first place in a PDF's text where the word `palavra` is followed by `seguinte`.
double XDaPalavra(const fs::path& pdf, const std::string& palavra, const std::string& seguinte) {
  const std::string html = Saida("pdftotext -bbox '" + pdf.string() + "' -");
  std::smatch m;
  if (std::regex_search(
          html, m,
          std::regex("<word xMin=\"([0-9.]+)\"[^>]*>" + palavra + "</word>\\s*<word[^>]*>" + seguinte + "</word>")))
    return std::stod(m[1].str());
  return -1;
}

struct CasoImpressao {
  const char* nome;
  // The printer chosen on the panel and the DANFCe preview switched off there (false: neither).
  bool escolheImpressora = true;
  std::function<void(QWidget& painel)> muda;  // the case's changes on the panel, before its save
  bool escpos = false;                        // the terminal prints its receipts on the ESC/POS double
  std::function<void(const Impressao&)> confere;
};

class ConfiguracoesDeImpressao : public PercursoVenda {
 protected:
  // The program on the demo home with the authority's double: the fiscal menu's [F8] opens the settings
  // panel (the supervisor authorises), the case changes it, saves it and leaves it; then a sale of quote
  // 1001 (its discount shared over the items) paid in cash, its DANFCe, and the fiscal menu's [F7] reprint
  // screen reprinting that order with [F11]; then the register is closed.
  Impressao Roda(const CasoImpressao& caso) {
    // A terminal not set up yet: no report printer, the DANFCe previewed.
    DefineImpressora("", "1");
    printerdouble::PrinterDouble termica;
    if (caso.escpos) {
      termica.Iniciar();
      ini::TIniFile pdvIni(home / "PDV.ini");
      pdvIni.WriteString("CONFIG", "Modelo", "1");  // ppEscPosEpson
      pdvIni.WriteString("CONFIG", "Porta", termica.Endereco());
      pdvIni.UpdateFile();
      db::Database banco;
      banco.Connect(Params());
      db::Query q(banco);
      q.SQL.Add("update TBCONFIGURACOES set TIPO_IMPRESSAO = 'S'");
      q.ExecSQL();
      banco.Commit();
    }
    testsupport::AutoridadeDaCasa autoridade(home);
    auto& duplo = autoridade.duplo;
    ApontaParaPorta(duplo.Porta());

    Impressao r;
    saida = std::make_shared<SaidaEmPdf>(fs::path(dir.path().toStdString()));
    print::report::SetSaidaDoPrograma(saida);
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    EntraECarrega(script);
    int pedido = 0;
    std::size_t impressosAntes = 0, previasAntes = 0;
    auto entraComoAdmin = [&] {
      script.onModal([](QDialog& f) {
        QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), "ADMIN");
        QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
        QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), "ADMIN");
        QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
      });
    };
    script.onModal([&](QDialog& f) {
      auto* ppdv = dynamic_cast<sale::TfrmPDV*>(&f);
      ASSERT_TRUE(ppdv) << f.metaObject()->className();
      auto& pdv = *ppdv;
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F11);  // the menu's [F8]: the settings panel
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
      pedido = pdv.Venda.NumeroPedido();
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F12);
      r.idCSC = pdv.Ajustes().PdkNFe.Configuracoes().Geral().IdCSC();
      r.csc = pdv.Ajustes().PdkNFe.Configuracoes().Geral().CSC();
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
      impressosAntes = saida->pdfs.size();
      previasAntes = saida->previas.size();
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F11);  // the menu's [F7]: the reprint screen
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    script.onModal([](QDialog& f) {
      auto* menu = dynamic_cast<cash::TfrmMenuFiscal*>(&f);
      ASSERT_TRUE(menu) << f.metaObject()->className();
      QTest::keyClick(menu, Qt::Key_F8);
    });
    entraComoAdmin();
    script.onModal([&](QDialog& f) {
      auto* painel = dynamic_cast<config::painel::TfrmPainelConfiguracoes*>(&f);
      ASSERT_TRUE(painel) << f.metaObject()->className();
      if (caso.escolheImpressora) {
        Escolhe(*painel, "ComboBoximpressora", "PDV-TERMICA");
        Marca(*painel, "chk_prw_cupom", false);
        Marca(*painel, "chk_prw_reimpre", false);
      }
      if (caso.muda) caso.muda(*painel);
      painel->btnSalvarConfig->click();
      painel->BtFinaliza->click();
    });
    script.onModal([](QDialog& f) {
      auto* tela = dynamic_cast<customers::orcamentos::TFRM_Pesquisa_Pedidos*>(&f);
      ASSERT_TRUE(tela) << f.metaObject()->className();
      const auto& lista = tela->Modelo().Lista();
      for (std::size_t i = 0; i < lista.size(); ++i)
        if (lista[i].ID_ORCAMENTO == 1001) tela->GradeClick(static_cast<int>(i));
      QTest::keyClick(tela->DBGrid_Orcamentos, Qt::Key_F5);
    });
    testsupport::PagaEmDinheiro(script, "100");
    script.onModal([](QDialog& f) {
      auto* menu = dynamic_cast<cash::TfrmMenuFiscal*>(&f);
      ASSERT_TRUE(menu) << f.metaObject()->className();
      QTest::keyClick(menu, Qt::Key_F7);
    });
    script.onModal([&](QDialog& f) {
      auto* tela = dynamic_cast<nfce::reprint::TFrmReimpressaoCupom*>(&f);
      ASSERT_TRUE(tela) << f.metaObject()->className();
      QTest::keyClicks(tela->EdtCupom, QString::number(pedido));  // the order, then "[F11] - Reimpressão"
      tela->SpReimpressao->click();
      tela->Rxbtn_Sair->click();
    });
    script.answerConfirm(true);   // close the register
    script.answerConfirm(false);  // no reprint screen

    EXPECT_EQ(ExecutaOPrograma(), 0);
    duplo.Parar();
    EXPECT_TRUE(script.scriptUsed()) << caso.nome << ": " << script.messages().join("|").toStdString();
    EXPECT_TRUE(script.messages().filter("Erro").isEmpty())
        << caso.nome << ": " << script.messages().join("|").toStdString();

    // The panel's save keeps what it does not show: the tax authority's CA bundle.
    EXPECT_NE(Le(home / "PDV.ini").find("ArquivoCA=" + (home / "pki" / "ca.pem").string()), std::string::npos);
    const Pedido p = LePedido(pedido);
    EXPECT_EQ(p.STATUS, "ENVIADA") << caso.nome;
    r.chave = p.CHAVEACESSO;
    auto comChave = [&](const fs::path& pdf) {
      const std::string texto = Saida("pdftotext -layout '" + pdf.string() + "' -");
      return !r.chave.empty() && SemEspacos(texto).find(r.chave) != std::string::npos ? texto : std::string();
    };
    for (std::size_t i = 0; i < saida->pdfs.size(); ++i)
      if (const std::string t = comChave(saida->pdfs[i]); !t.empty()) {
        (i < impressosAntes ? r.venda : r.reimpressao).push_back(t);
        (i < impressosAntes ? r.pdfsVenda : r.pdfsReimpressao).push_back(saida->pdfs[i]);
      }
    for (const auto& previa : saida->previas)
      if (!comChave(previa).empty()) ++r.previas;
    (void)previasAntes;
    if (caso.escpos) {
      termica.EsperarTrabalhos(1, std::chrono::seconds(5));
      for (const auto& t : termica.Trabalhos()) r.escpos += printerdouble::DecodificarEscPos(t);
      termica.Parar();
    }
    return r;
  }
};

// Each setting of the panel's printing and NFC-e tabs, changed through the panel's own save, changes what
// the sale and the reprint print.
TEST_F(ConfiguracoesDeImpressao, CadaAjusteDoPainelMudaODANFCeDaVendaEDaReimpressao) {
  const auto umaVenda = [](const Impressao& r) {
    EXPECT_EQ(r.venda.size(), 1u) << "the sale's DANFCe printed once";
    EXPECT_EQ(r.reimpressao.size(), 1u) << "the reprint printed once";
    EXPECT_EQ(r.previas, 0) << "no preview window";
  };
  const CasoImpressao casos[] = {
      {"sem impressora escolhida: preview",
       false,
       {},
       false,
       [](const Impressao& r) {
         EXPECT_TRUE(r.venda.empty());
         EXPECT_TRUE(r.reimpressao.empty());
         EXPECT_EQ(r.previas, 2) << "the sale's and the reprint's DANFCe in preview";
       }},
      {"impressora escolhida: impresso, itens em duas linhas",
       true,
       {},
       false,
       [&](const Impressao& r) {
         umaVenda(r);
         for (const auto& t : r.venda) {
           const auto itens = LinhasDeItem(t);
           ASSERT_FALSE(itens.empty()) << t;
           for (const auto& l : itens) EXPECT_EQ(l.find(" X "), std::string::npos) << l;
           EXPECT_NE(t.find("Valor Líquido"), std::string::npos) << "the discount per item (default on)\n" << t;
         }
         // The QR code above the consumer's lines, which are centred.
         for (const auto& pdf : r.pdfsVenda) {
           const double x = XDaPalavra(pdf, "CONSUMIDOR", "CPF:");
           EXPECT_GE(x, 0) << pdf;
           EXPECT_LT(x, 60) << pdf;
         }
       }},
      {"item em 1 linha", true, [](QWidget& p) { Marca(p, "chkImprimirItem1Linha", true); }, false,
       [&](const Impressao& r) {
         umaVenda(r);
         for (const auto* lista : {&r.venda, &r.reimpressao})
           for (const auto& t : *lista) {
             const auto itens = LinhasDeItem(t);
             ASSERT_FALSE(itens.empty()) << t;
             for (const auto& l : itens) EXPECT_NE(l.find(" X "), std::string::npos) << l;
           }
       }},
      {"sem desconto por item", true, [](QWidget& p) { Marca(p, "chkImprimirDescAcresItem", false); }, false,
       [&](const Impressao& r) {
         umaVenda(r);
         for (const auto* lista : {&r.venda, &r.reimpressao})
           for (const auto& t : *lista) {
             EXPECT_FALSE(LinhasDeItem(t).empty()) << t;
             EXPECT_EQ(t.find("Valor Líquido"), std::string::npos) << t;
           }
       }},
      {"DANFCe resumido", true, [](QWidget& p) { Marca(p, "chkDanfeResumido", true); }, false,
       [&](const Impressao& r) {
         umaVenda(r);
         for (const auto& t : r.venda) {
           EXPECT_TRUE(LinhasDeItem(t).empty()) << t;
           EXPECT_NE(t.find("VALOR A PAGAR"), std::string::npos) << t;
         }
         // The reprint of a stored note prints the consumer's copy with its items.
         for (const auto& t : r.reimpressao) EXPECT_FALSE(LinhasDeItem(t).empty()) << t;
       }},
      {"QR Code ao lado do texto", true, [](QWidget& p) { Escolhe(p, "CB_modo_impressao", "SIMPLIFICADO"); }, false,
       [&](const Impressao& r) {
         umaVenda(r);
         for (const auto* lista : {&r.pdfsVenda, &r.pdfsReimpressao})
           for (const auto& pdf : *lista) EXPECT_GT(XDaPalavra(pdf, "CONSUMIDOR", "CPF:"), 60) << pdf;
       }},
      {"CSC de [CONFIG]", true,
       [](QWidget& p) {
         Digita(p, "edtCSCId", "000007");
         Digita(p, "edtCSCNumero", "CSC-DO-PAINEL-0007");
       },
       false,
       [&](const Impressao& r) {
         umaVenda(r);
         EXPECT_EQ(r.idCSC, "000007");
         EXPECT_EQ(r.csc, "CSC-DO-PAINEL-0007");
       }},
      {"reimpressão na impressora ESC/POS, item em 1 linha", true,
       [](QWidget& p) { Marca(p, "chkImprimirItem1Linha", true); }, true,
       [&](const Impressao& r) {
         // The sale's DANFCe is the report layout whatever TIPO_IMPRESSAO says; the reprint goes to the
         // receipt printer.
         EXPECT_EQ(r.venda.size(), 1u);
         EXPECT_TRUE(r.reimpressao.empty());
         EXPECT_EQ(r.previas, 0);
         ASSERT_NE(r.escpos.find(r.chave.substr(0, 4)), std::string::npos) << r.escpos;
         EXPECT_TRUE(std::regex_search(r.escpos, std::regex("001 [^\n]* X [^\n]*"))) << r.escpos;
         EXPECT_NE(r.escpos.find("{ce}"), std::string::npos) << "formatted: centred lines\n" << r.escpos;
       }},
      {"reimpressão na impressora ESC/POS sem as tags de formatação", true,
       [](QWidget& p) { Marca(p, "chkIgnorarTagsFormatacao", true); }, true,
       [&](const Impressao& r) {
         EXPECT_EQ(r.venda.size(), 1u);
         ASSERT_NE(r.escpos.find(r.chave.substr(0, 4)), std::string::npos) << r.escpos;
         for (const char* comando : {"{ce}", "{n}", "{e}", "{c}"})
           EXPECT_EQ(r.escpos.find(comando), std::string::npos) << comando << "\n" << r.escpos;
       }},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    if (&caso != &casos[0]) SetUp();
    const Impressao r = Roda(caso);
    caso.confere(r);
    // The QR code checked in every printed DANFCe of the sale against the note's.
    if (!r.pdfsVenda.empty()) {
      const auto arquivos = Arquivos(home / "NFe" / "NFCe", r.chave + "-nfe.xml");
      ASSERT_EQ(arquivos.size(), 1u);
      ConfereDANFCe(r.chave, SemEntidades(Elemento(Le(arquivos[0]), "qrCode")));
    }
    TearDown();
  }
}

// The sale screen's "[F10] - Offline" button finishes the sale without NFC-e as the key does, with the
// order receipt on the receipt printer: the amount handed over and the change as the payment screen took them.
TEST_F(ConfiguracoesDeImpressao, BotaoF10ImprimeOReciboDoPedidoComOValorRecebidoEOTroco) {
  printerdouble::PrinterDouble termica;
  termica.Iniciar();
  {
    ini::TIniFile pdvIni(home / "PDV.ini");
    pdvIni.WriteString("CONFIG", "Modelo", "1");  // ppEscPosEpson
    pdvIni.WriteString("CONFIG", "Porta", termica.Endereco());
    pdvIni.UpdateFile();
    ini::TIniFile config(home / "Config.ini");
    config.WriteString("IMPRESSORAS", "TIPOIMP", "0");  // the slips on the receipt printer, not as reports
    config.UpdateFile();
  }
  ApontaParaPorta(PortaSemNinguem());
  const auto codigos = Barras(3);
  ASSERT_EQ(codigos.size(), 3u);
  saida = std::make_shared<SaidaEmPdf>(fs::path(dir.path().toStdString()));
  print::report::SetSaidaDoPrograma(saida);
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  EntraECarrega(script);
  int pedido = 0;
  QString total;
  script.onModal([&](QDialog& f) {
    auto* ppdv = dynamic_cast<sale::TfrmPDV*>(&f);
    ASSERT_TRUE(ppdv) << f.metaObject()->className();
    QTest::keyClick(ppdv->EdtCodigo, Qt::Key_F1);
    pedido = ppdv->Venda.NumeroPedido();
    testsupport::Escaneia(*ppdv, codigos);
    total = ppdv->Edt_Total_venda->text();
    ppdv->SPsemNFE->click();
    QTest::keyClick(ppdv->EdtCodigo, Qt::Key_F9);
  });
  testsupport::PagaEmDinheiro(script, "100");
  script.answerConfirm(true);   // close the register
  script.answerConfirm(false);  // no reprint screen
  EXPECT_EQ(ExecutaOPrograma(), 0);
  EXPECT_TRUE(script.scriptUsed()) << script.messages().join("|").toStdString();

  ASSERT_TRUE(termica.EsperarTrabalhos(1, std::chrono::seconds(5)));
  std::string recibo;
  for (const auto& t : termica.Trabalhos()) {
    const std::string texto = printerdouble::DecodificarEscPos(t);
    if (texto.find("PEDIDO: " + std::string(8 - std::to_string(pedido).size(), '0') + std::to_string(pedido)) !=
        std::string::npos)
      recibo = texto;
  }
  ASSERT_FALSE(recibo.empty()) << "no order receipt of order " << pedido << " at the receipt printer";
  const Currency vendido = Currency::ParseBR(total.toStdString());
  ASSERT_GT(vendido, Currency());
  EXPECT_TRUE(std::regex_search(recibo, std::regex("VALOR RECEBIDO R\\$ +100,00"))) << recibo;
  EXPECT_TRUE(std::regex_search(
      recibo, std::regex("VALOR TROCO +R\\$ +" + (Currency::ParsePlain("100") - vendido).FormatBR(2))))
      << recibo;
  EXPECT_EQ(LePedido(pedido).NRONOTA, 0) << "finished without NFC-e";
}

}  // namespace
