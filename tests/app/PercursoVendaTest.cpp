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
#include "customers/identificacao/TFRM_entracpfcnpj.h"
#include "customers/orcamentos/TFRM_Pesquisa_Pedidos.h"
#include "customers/prazo/TFrm_Venda_Prazo.h"
#include "customers/receber/TFrm_Listagem_Contas_Receber.h"
#include "db/demo/DemoData.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/print/report/Renderizador.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "sefaz-double/NfeServices.h"
#include "sefaz-double/OtherServices.h"
#include "sefaz-double/SefazDouble.h"
#include "tests/support/RoteiroVenda.h"
#include "tests/support/caminhos/Caminhos.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <array>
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

// Every DANFCe and printout of the run, written as PDF files (the printer the test gives the program).
class SaidaEmPdf : public print::report::SaidaRelatorios {
 public:
  explicit SaidaEmPdf(fs::path pasta) : pasta_(std::move(pasta)) {}
  void Imprimir(const print::report::Relatorio& r, const std::string&, int) override { Grava(r); }
  void Visualizar(const print::report::Relatorio& r, const std::string&) override { Grava(r); }
  std::vector<fs::path> pdfs;

 private:
  void Grava(const print::report::Relatorio& r) {
    pdfs.push_back(pasta_ / ("impresso-" + std::to_string(pdfs.size() + 1) + ".pdf"));
    print::report::GravarPdf(r, pdfs.back());
  }
  fs::path pasta_;
};

struct Pedido {
  std::string STATUS, CHAVEACESSO, PROTOCOLO, CONTINGENCIA, TIPODOC;
  std::int64_t NRONOTA = 0;
};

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
    setenv("MORVELA_HOME", home.c_str(), 1);
    ui::resetTermination();
  }
  void TearDown() override {
    print::report::SetSaidaDoPrograma(nullptr);
    unsetenv("MORVELA_HOME");
    ui::resetTermination();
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
  int VendeUmaVenda(const QString& cpf = {}, bool crediario = false, const std::vector<int>& orcamentos = {}) {
    const auto codigos = Barras(3);
    EXPECT_EQ(codigos.size(), 3u);
    saida = std::make_shared<SaidaEmPdf>(fs::path(dir.path().toStdString()));
    print::report::SetSaidaDoPrograma(saida);
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    testsupport::EntraComoCaixa(script);
    // The demo links the back office: the master-data load runs at start-up as it does on screen.
    script.onModal([](QDialog& f) {
      auto* carga = dynamic_cast<backoffice::TFRM_Carga_tabelas*>(&f);
      ASSERT_TRUE(carga) << f.metaObject()->className();
      if (carga->FormShow()) carga->Gravar_Produtos();
    });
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
      pedido = pdv.NumeroPedido;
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

    QTemporaryDir locks;
    shell::OpcoesPrograma o;
    o.pastaBase = home;
    o.pastaInstancia = locks.path();
    std::shared_ptr<app::LigacaoEmissao> emissao;
    // Every reading of a settings file from disk, by file name.
    leituras.clear();
    ini::SetReadObserver([this](const fs::path& p) { ++leituras[p.filename().string()]; });
    app::LigaPrograma(o, emissao);
    EXPECT_EQ(shell::ExecutaPrograma(o), 0);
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
    const std::string pdvIni = Le(home / "PDV.ini");
    std::smatch senha;
    if (!std::regex_search(pdvIni, senha, std::regex("\nSenha=([0-9a-f]+)"))) return "(no plain password in PDV.ini)";
    const std::string fim =
        Saida("openssl pkcs12 -in '" + (home / "Certificados" / "demo-a1.pfx").string() +
              "' -passin pass:" + senha[1].str() + " -nokeys -clcerts 2>/dev/null | openssl x509 -noout -enddate");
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
  QString statusNaTela, certificadoNaTela, depois, clienteNaTela, nomeNaTela, statusCliente, prazoCliente, prazoParcela,
      totalNaTela;
  bool prazoF8 = false;
  QStringList mensagens, formularios;
  std::map<std::string, int> leituras, leiturasNaPartida;
};

TEST_F(PercursoVenda, VendaAutorizadaPeloDuploComNotaVerificadaEDanfceComQrCode) {
  sefaz::ConfiguracaoDuplo c{(home / "pki" / "servidor.pem").string(), (home / "pki" / "servidor-key.pem").string(),
                             (home / "pki" / "ca.pem").string()};
  c.porta = 0;
  sefaz::SefazDuplo duplo(c);
  const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
  sefaz::ServicosNFe servicos(schemas, (home / "pki" / "ca.pem").string());
  servicos.DefinirAmbiente("2");
  servicos.RegistrarEm(duplo);
  sefaz::ServicosDiversos diversos;
  diversos.RegistrarEm(duplo);
  duplo.Iniciar();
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
  sefaz::ConfiguracaoDuplo c{(home / "pki" / "servidor.pem").string(), (home / "pki" / "servidor-key.pem").string(),
                             (home / "pki" / "ca.pem").string()};
  c.porta = 0;
  sefaz::SefazDuplo duplo(c);
  const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
  sefaz::ServicosNFe servicos(schemas, (home / "pki" / "ca.pem").string());
  servicos.DefinirAmbiente("2");
  servicos.RegistrarEm(duplo);
  sefaz::ServicosDiversos diversos;
  diversos.RegistrarEm(duplo);
  duplo.Iniciar();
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
  sefaz::ConfiguracaoDuplo c{(home / "pki" / "servidor.pem").string(), (home / "pki" / "servidor-key.pem").string(),
                             (home / "pki" / "ca.pem").string()};
  c.porta = 0;
  sefaz::SefazDuplo duplo(c);
  const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
  sefaz::ServicosNFe servicos(schemas, (home / "pki" / "ca.pem").string());
  servicos.DefinirAmbiente("2");
  servicos.RegistrarEm(duplo);
  sefaz::ServicosDiversos diversos;
  diversos.RegistrarEm(duplo);
  duplo.Iniciar();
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

TEST_F(PercursoVenda, OrcamentoCarregadoPeloF12EFaturadoComANotaAutorizada) {
  sefaz::ConfiguracaoDuplo c{(home / "pki" / "servidor.pem").string(), (home / "pki" / "servidor-key.pem").string(),
                             (home / "pki" / "ca.pem").string()};
  c.porta = 0;
  sefaz::SefazDuplo duplo(c);
  const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
  sefaz::ServicosNFe servicos(schemas, (home / "pki" / "ca.pem").string());
  servicos.DefinirAmbiente("2");
  servicos.RegistrarEm(duplo);
  sefaz::ServicosDiversos diversos;
  diversos.RegistrarEm(duplo);
  duplo.Iniciar();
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
  // A port nobody listens on: bound and released.
  int porta = 0;
  {
    sefaz::ConfiguracaoDuplo c{(home / "pki" / "servidor.pem").string(), (home / "pki" / "servidor-key.pem").string(),
                               (home / "pki" / "ca.pem").string()};
    c.porta = 0;
    sefaz::SefazDuplo duplo(c);
    duplo.Iniciar();
    porta = duplo.Porta();
    duplo.Parar();
  }
  ApontaParaPorta(porta);

  const int pedido = VendeUmaVenda();
  EXPECT_EQ(statusNaTela, QString::fromUtf8("Emissão Offline"));
  // The certificate is read from its file: its expiry shows whether the authority answers or not.
  EXPECT_EQ(certificadoNaTela.toStdString(), RotuloDoCertificado());
  // The status is asked at start-up and again before the sale's note: the operator is told of the failure once.
  EXPECT_EQ(mensagens.filter("Observar Erro possível na pasta Schemas").size(), 1) << mensagens.join("|").toStdString();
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

// A customer's receivables received through the sale: [F11], "Receber Clientes" (the operator
// lacks permission 106: the supervisor authorises), the receivables list with MARIA's two open
// titles selected (the overdue one with its interest), "Receber", [F4] in cash. The two titles are
// settled with the interest handed over and the order's number, the customer's other titles stay
// open, and the payment receipt is printed in its two copies.
TEST_F(PercursoVenda, RecebimentoDeTitulosPeloMenuFiscalBaixaOsTitulosEImprimeORecibo) {
  sefaz::ConfiguracaoDuplo c{(home / "pki" / "servidor.pem").string(), (home / "pki" / "servidor-key.pem").string(),
                             (home / "pki" / "ca.pem").string()};
  c.porta = 0;
  sefaz::SefazDuplo duplo(c);
  const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
  sefaz::ServicosNFe servicos(schemas, (home / "pki" / "ca.pem").string());
  servicos.DefinirAmbiente("2");
  servicos.RegistrarEm(duplo);
  sefaz::ServicosDiversos diversos;
  diversos.RegistrarEm(duplo);
  duplo.Iniciar();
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
  testsupport::EntraComoCaixa(script);
  script.onModal([](QDialog& f) {
    auto* carga = dynamic_cast<backoffice::TFRM_Carga_tabelas*>(&f);
    ASSERT_TRUE(carga) << f.metaObject()->className();
    if (carga->FormShow()) carga->Gravar_Produtos();
  });
  int pedido = 0, itens = 0;
  QString total, cliente, selecionados, juros;
  script.onModal([&](QDialog& f) {
    auto* ppdv = dynamic_cast<sale::TfrmPDV*>(&f);
    ASSERT_TRUE(ppdv) << f.metaObject()->className();
    auto& pdv = *ppdv;
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pedido = pdv.NumeroPedido;
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F11);
    itens = pdv.QuantidadeItens();
    total = pdv.Edt_Total_venda->text();
    cliente = pdv.LbNome->text();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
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

  QTemporaryDir locks;
  shell::OpcoesPrograma o;
  o.pastaBase = home;
  o.pastaInstancia = locks.path();
  std::shared_ptr<app::LigacaoEmissao> emissao;
  app::LigaPrograma(o, emissao);
  EXPECT_EQ(shell::ExecutaPrograma(o), 0);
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

}  // namespace
