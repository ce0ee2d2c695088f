// The eleven tabs of the settings panel and their controls, in the panel's order.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/NumerosDoPdv.h"
#include "config/SerieDocumento.h"
#include "config/painel/ConstrutorAbas.h"
#include "config/painel/EspeciesPainel.h"
#include "config/painel/GanchosPainel.h"
#include "config/painel/TfrmPainelConfiguracoes.h"
#include "config/painel/ValidadorData.h"
#include "fiscal/services/SettingsEnums.h"
#include "platform/devices/ScaleModels.h"
#include "platform/devices/SerialSettings.h"
#include "platform/files/WindowsPath.h"
#include "platform/print/PrinterModels.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"

namespace morvela::config::painel {
namespace {

// Works from data() and size(), so an element needs no terminating zero. The order is kept:
// position 2 of the source list is position 2 of the combo box.
template <typename Lista>
QStringList Itens(const Lista& l) {
  QStringList r;
  for (const auto& i : l) r << QString::fromUtf8(i.data(), static_cast<qsizetype>(i.size()));
  return r;
}

QString PastaPrograma() { return QCoreApplication::applicationDirPath(); }

// A folder dialog for an edit: starts at the edit's folder, or at the program's folder when it is empty.
std::function<void()> EscolhePasta(std::string& campo, std::function<QString()> inicio = {}) {
  // The field is captured by reference and written when the button is clicked, long after this
  // function returns, so it must outlive the button. A given inicio wins even over a filled field.
  // When the dialog returns no folder the field keeps its value.
  return [&campo, inicio] {
    const QString comeco = inicio ? inicio() : campo.empty() ? PastaPrograma() : ui::toQString(campo);
    if (auto pasta = ui::dialogs().chooseFolder(QString::fromUtf8("Selecione a pasta"), comeco))
      campo = pasta->toStdString();
  };
}

// Unlike the folder picker, this one starts at the program's folder even when the field already
// holds a path. The filter is converted at each click, and a dialog that returns nothing leaves
// the field as it was.
std::function<void()> EscolheArquivo(std::string& campo, const QString& titulo, const QString& filtro) {
  return [&campo, titulo, filtro] {
    if (auto arquivo = ui::dialogs().chooseFile(titulo, PastaPrograma(), FiltroDeArquivos(filtro)))
      campo = arquivo->toStdString();
  };
}

}  // namespace

// The order is a contract with montaAbas, which picks each title by its index: t[0] for the
// certificate tab up to t[10] for the touch screen buttons. Moving or inserting a title here means
// renumbering there.
const std::vector<QString>& TitulosAbas() {
  static const std::vector<QString> titulos = {"Certificado",
                                               "Geral",
                                               "WebService",
                                               "Email",
                                               "Arquivos",
                                               "Vídeo e Impressora",
                                               "Servidor/Banco/TEF",
                                               "Balanças",
                                               "Tabelas",
                                               "Formas Pagamento",
                                               "Botões Touch Screen"};
  return titulos;
}

QString FiltroDeArquivos(const QString& pares) {
  const QStringList partes = pares.split('|');
  QStringList filtros;
  // Steps by pairs and stops when a description has no pattern after it: three parts give one
  // filter, and an empty text gives none.
  for (int i = 0; i + 1 < partes.size(); i += 2) {
    const QString& descricao = partes[i];
    QString padrao = partes[i + 1];
    // Qt separates the patterns of one filter by spaces, so "*.bmp;*.jpg" becomes "*.bmp *.jpg".
    padrao.replace(';', ' ');
    filtros << (descricao.contains("(" + padrao + ")") ? descricao : descricao + " (" + padrao + ")");
  }
  return filtros.join(";;");
}

// Builds the tabs from top to bottom with one builder, so the order of the calls is the order on
// screen. Aba starts a page, Coluna(1) moves on to its second column, and rows between Grupo and
// FimGrupo belong to that group. Most controls are bound to their field by the builder; those with
// an extra rule add a closure to renderizadores_, which carries state back to the widget. A second
// run would add pages and closures again.
void TfrmPainelConfiguracoes::montaAbas() {
  // The settings live in three stores and a tab can mix them: on Geral, EdPDV belongs to pdvIni,
  // Chk_Bloqueio to tabela and Dt_Reforma_Trib to configIni. The field given to the builder
  // decides the store, not the tab. The closures keep references to these objects, so the context
  // and the model must outlive the widgets.
  auto& s = ctx_.s;
  auto& pdv = s.pdvIni;
  auto& ini = s.configIni;
  auto& tab = s.tabela;
  auto& m = *modelo_;
  auto& nfe = ctx_.nfe;
  const auto& t = TitulosAbas();
  // The builder is a local and ends with this method, so a closure that runs later must not
  // capture it.
  ConstrutorAbas a(*this);

  // Certificado
  a.Aba(t[0]);
  a.Texto("edtCaminho", "Caminho", pdv.edtCaminho);
  a.Texto("edtSenha", "Senha", pdv.edtSenha, true);
  // The certificate picker is an optional service. Without it the click shows a notice and changes
  // nothing; with it, a picker that returns no serial number leaves the current one in place.
  a.TextoComBotao("edtNumSerie", "Número de Série", pdv.edtNumSerie, "sbtnGetCert", [this, &pdv] {
    if (!servicos_.SelecionaCertificado) {
      ui::dialogs().message(QString::fromUtf8("Seleção de certificado ainda não disponível nesta versão."));
      return;
    }
    if (auto serie = servicos_.SelecionaCertificado()) pdv.edtNumSerie = *serie;
  });
  // The enumerator tells AlterarBibliotecaSSL which of the four library combos changed, so it must
  // match the combo it is attached to. The [&] capture works after this method returns because pdv
  // and nfe are themselves references to longer-lived objects; a plain local used in such a
  // closure would dangle.
  a.Lista("cbSSLLib", "SSLLib", Itens(fiscal::kSSLLibNames), pdv.cbSSLLib,
          [&](int i) { AlterarBibliotecaSSL(pdv, nfe, ComboBibliotecaSSL::cbSSLLib, i); });
  a.Lista("cbCryptLib", "CryptLib", Itens(fiscal::kSSLCryptLibNames), pdv.cbCryptLib,
          [&](int i) { AlterarBibliotecaSSL(pdv, nfe, ComboBibliotecaSSL::cbCryptLib, i); });
  a.Lista("cbHttpLib", "HttpLib", Itens(fiscal::kSSLHttpLibNames), pdv.cbHttpLib,
          [&](int i) { AlterarBibliotecaSSL(pdv, nfe, ComboBibliotecaSSL::cbHttpLib, i); });
  a.Lista("cbXmlSignLib", "XMLSign", Itens(fiscal::kSSLXmlSignLibNames), pdv.cbXmlSignLib,
          [&](int i) { AlterarBibliotecaSSL(pdv, nfe, ComboBibliotecaSSL::cbXmlSignLib, i); });
  auto* sslType = a.Lista("cbSSLType", "SSLType", Itens(fiscal::kSSLTypeNames), pdv.cbSSLType,
                          [&](int i) { AlterarSSLType(pdv, nfe, i); });
  // The SSL type is open to change only while cbSSLTypeEnabled is set, and a render applies that
  // flag to the combo.
  renderizadores_.push_back([sslType, &pdv] { sslType->setEnabled(pdv.cbSSLTypeEnabled); });
  a.Coluna(1);
  auto* ajuda = new QLabel(QString::fromUtf8("Escolha as bibliotecas de acordo com o certificado: para certificados "
                                             "A1 use OpenSSL em todas; a biblioteca HTTP escolhe o tipo de TLS."),
                           a.Atual());
  ajuda->setWordWrap(true);
  a.Linha(ajuda);

  // Geral
  a.Aba(t[1]);
  // This row is assembled by hand, so it has to do for itself what the calls to the builder cover
  // elsewhere: the object name, the event filter, the copy from the edit to the field and the copy
  // back on render.
  auto* nota = new QWidget(a.Atual());
  {
    auto* l = new QHBoxLayout(nota);
    l->setContentsMargins(0, 0, 0, 0);
    auto* e = new QLineEdit(nota);
    e->setObjectName("EDT_NOTA");
    e->installEventFilter(this);
    SegueOFiltro(e);
    // textEdited fires for the user's typing and not for setText, so the render below does not
    // write back into the field.
    connect(e, &QLineEdit::textEdited, e, [&tab](const QString& v) { tab.EDT_NOTA = v.toStdString(); });
    renderizadores_.push_back([e, &tab] {
      // Setting the same text again would send the cursor to the end and drop the selection in the
      // middle of typing, so the edit is touched only when it differs.
      if (e->text() != ui::toQString(tab.EDT_NOTA)) e->setText(ui::toQString(tab.EDT_NOTA));
    });
    auto* b = new QPushButton(QString::fromUtf8("&Alterar Nº Sequência"), nota);
    b->setObjectName("SPB_nota");
    // In a dialog a push button is auto-default, and Enter in an edit could then press it and
    // change the sequence.
    b->setAutoDefault(false);
    // Hands over the number as it stands in the field, including what was just typed. Without the
    // service the click does nothing.
    connect(b, &QPushButton::clicked, this, [this, &tab] {
      if (servicos_.AlteraSequencia) servicos_.AlteraSequencia(tab.EDT_NOTA);
    });
    l->addWidget(e);
    l->addWidget(b);
  }
  a.Linha(nota, QString::fromUtf8("Última NFC-e:"));
  // The limit holds for text set by code as well as for typing: QLineEdit cuts anything longer
  // than kDigitosSerie.
  a.Texto("EdtSerie_Cupom", QString::fromUtf8("Série NFCe:"), pdv.EdtSerie_Cupom)->setMaxLength(kDigitosSerie);
  a.Texto("EdtSerie_NFe", QString::fromUtf8("Série NFe:"), pdv.EdtSerie_NFe)->setMaxLength(kDigitosSerie);
  // The NFC-e numbers come from one sequence per emitter in the database, whatever the series.
  auto* umaSerie =
      new QLabel(QString::fromUtf8("Uma série de NFC-e por banco de dados: todos os terminais deste banco numeram "
                                   "as notas de uma só sequência, e duas séries nele deixariam números faltando nas "
                                   "duas. Terminais de outra série usam outro banco de dados."),
                 a.Atual());
  umaSerie->setObjectName("LblUmaSeriePorBanco");
  umaSerie->setWordWrap(true);
  a.Linha(umaSerie);
  a.Texto("EdPDV", QString::fromUtf8("Nº PDV:"), pdv.EdPDV)->setMaxLength(static_cast<int>(kDigitosPdv));
  // Besides naming the field, this passes the change to the model, so look in MarcaMaxVenda for
  // what ticking the box does. The same form is used for CHK_MAXPROD, Chk_video, Chk_peso and
  // Chk_preco.
  a.Marca("Chk_MaxVenda", "Controla Valor Máximo por Venda", tab.Chk_MaxVenda, [&m](bool b) { m.MarcaMaxVenda(b); });
  a.Texto("EDT_MAXVENDA", "Valor R$", tab.EDT_MAXVENDA);
  a.Marca("CHK_MAXPROD", "Controla Valor Máximo por Produto ", tab.CHK_MAXPROD, [&m](bool b) { m.MarcaMaxProd(b); });
  a.Texto("EDT_MAXPROD", "Valor R$", tab.EDT_MAXPROD);
  a.Marca("Chk_Qtd_Max", "Controla Quantidade Máxima", tab.Chk_Qtd_Max);
  a.Texto("Edt_Qtd_Max", "Qtd Máx.", tab.Edt_Qtd_Max);
  a.Marca("chk_servico", "Acréscimo Serviço Restaurante %", tab.chk_servico);
  a.Texto("Edt_servico", "%", tab.Edt_servico);
  a.Marca("CHK_permite_estoque_negativo", "Controla Estoque", tab.CHK_permite_estoque_negativo);
  // This list and the next do not share positions: "Código Interno" is first here but second in
  // the F2 filter, which starts with "Descrição". A position from one must not be used for the
  // other.
  a.Opcoes("RG_Prior_Pesquisa", "Prioridade de Pesquisa", {"Código Interno", "Código de Barras", "Código Alternativo"},
           tab.RG_Prior_Pesquisa);
  a.Opcoes("Rdg_padrao_filtro", "Padrão Filtro Pesquisa F2",
           {"Descrição", "Código Interno", "Código de Barras", "Código Alternativo"}, tab.Rdg_padrao_filtro);
  // setValidator does not take ownership, so the validator gets the panel as its parent and is
  // deleted with it.
  a.Texto("Dt_Reforma_Trib", "Data Reforma Tributária", ini.Dt_Reforma_Trib)->setValidator(new ValidadorData(this));
  a.Coluna(1);
  a.Marca("Chk_Bloqueio", "Bloqueia Venda Cliente Limite Crédito Excedido", tab.Chk_Bloqueio);
  a.Marca("Chk_Imprime_Via_Cliente", "Imprime Confirmação Divida Via Cliente", tab.Chk_Imprime_Via_Cliente);
  a.Marca("Chk_Imprime_Via_Estabelecimento", "Imprime Confirmação Divida Via Estabelecimento",
          tab.Chk_Imprime_Via_Estabelecimento);
  a.Marca("Chk_Solicita_Vendedor", "Solicita Vendedor a cada Venda", tab.Chk_Solicita_Vendedor);
  a.Marca("Chk_Solicita_NSU", "Solicita NSU Transações Cartão", tab.Chk_Solicita_NSU);
  a.Marca("Chk_Imp_extrato", "Imprime Extrato CashBack Cliente", tab.Chk_Imp_extrato);
  a.Marca("Chk_Habilita_Desc_Grade", "Habilita Desconto na Grade", tab.Chk_Habilita_Desc_Grade);
  a.Marca("Chk_ImpTEF_Antes", "Imprime Comp. TEF Antes", tab.Chk_ImpTEF_Antes);
  a.Marca("Chk_Tele_Entrega", "Lança Tele-Entrega no Cupom", tab.Chk_Tele_Entrega);
  a.Marca("Chk_lanca_insumos_cupom", "Lança Insumos no Cupom", tab.Chk_lanca_insumos_cupom);
  auto* cpf = a.Marca("Chk_CPF_Pinpad", "Solicita CPF no PinPad", tab.Chk_CPF_Pinpad);
  // Whether the PIN pad can ask for the CPF is read at each render, so a change of
  // cpfPinpadHabilitado_ shows only after the next one.
  renderizadores_.push_back([this, cpf] { cpf->setEnabled(cpfPinpadHabilitado_); });
  a.Marca("chk_desabilta_TEF", "Desabilita TEF", ini.chk_desabilta_TEF);

  // WebService
  a.Aba(t[2]);
  a.Lista("cbFormaEmissao", "Forma de Emissão", Itens(fiscal::kTipoEmissaoNames), pdv.cbFormaEmissao);
  a.Texto("edtFormatoAlerta", "Formato Alerta", pdv.edtFormatoAlerta);
  a.Lista("cbModeloDF", "Modelo Documento Fiscal", Itens(fiscal::kModeloDFNames), pdv.cbModeloDF);
  a.Lista("cbVersaoDF", "Versão Documento Fiscal", Itens(fiscal::kVersaoDFNames), pdv.cbVersaoDF);
  a.Texto("edtIdToken", "IdCSC", pdv.edtIdToken);
  a.Texto("edtToken", "CSC", pdv.edtToken, true);
  // The field appears twice, once for the edit and once for the folder picker. Both must be the
  // same, or the chosen folder would go to another setting; the other folder rows follow this rule
  // too.
  a.TextoComBotao("edtPathSchemas", "Path Schemas", pdv.edtPathSchemas, "spPathSchemas",
                  EscolhePasta(pdv.edtPathSchemas));
  a.Marca("ckSalvar", "Salvar Arquivos de Envio e Resposta", pdv.ckSalvar);
  a.TextoComBotao("edtPathLogs", "Logs", pdv.edtPathLogs, "sbtnPathSalvar", EscolhePasta(pdv.edtPathLogs));
  a.Lista("CB_modo_impressao", "Modo de Impressão", {"COMPLETO", "SIMPLIFICADO"}, tab.CB_modo_impressao);
  a.TextoComBotao(
      "edtLogoMarca", "Logo Marca", pdv.edtLogoMarca, "sbtnLogoMarca",
      EscolheArquivo(pdv.edtLogoMarca, "Selecione o Logo", "Arquivos BMP (*.bmp)|*.bmp|Todos os Arquivos (*.*)|*.*"));
  // No item list is passed here, so the choices do not come from this method. The printer port,
  // the speed and the two printer combos are bound in the same way.
  a.Lista("cbUF", "UF", pdv.cbUF);
  a.Opcoes("rgTipoAmb", "Selecione o Ambiente de Destino", {"Produção", "Homologação"}, pdv.rgTipoAmb);
  a.Lista("CbPC", "Tipo PC:", {"ESTAÇÃO", "SERVIDOR"}, pdv.CbPC);
  a.Opcoes("rgTipoDanfe", "DANFE", {"Retrato", "Paisagem"}, pdv.rgTipoDanfe);
  a.Coluna(1);
  a.Marca("cbxVisualizar", "Visualizar Mensagem", pdv.cbxVisualizar);
  a.Marca("cbxSalvarSOAP", "Salvar envelope SOAP", pdv.cbxSalvarSOAP);
  a.Marca("cbxAjustarAut", "Ajustar Automaticamente prop. \"Aguardar\"", pdv.cbxAjustarAut);
  a.Marca("cbxAtualizarXML", "Atualizar XML", pdv.cbxAtualizarXML);
  a.Marca("cbxExibirErroSchema", "Exibir Erro Schema", pdv.cbxExibirErroSchema);
  a.Marca("cbxRetirarAcentos", "Retirar Acentos dos XMLs enviados", pdv.cbxRetirarAcentos);
  a.Texto("edtAguardar", "Aguardar", pdv.edtAguardar);
  a.Texto("edtTentativas", "Tentativas", pdv.edtTentativas)->setMaxLength(2);
  a.Texto("edtIntervalo", "Intervalo", pdv.edtIntervalo);
  // This one belongs to tabela, although the waiting and retry fields above it belong to pdvIni.
  a.Inteiro("seTimeOut", "TimeOut", tab.seTimeOut);
  a.Grupo("gbProxy", "Proxy");
  a.Texto("edtProxyHost", "Servidor", pdv.edtProxyHost);
  a.Texto("edtProxyPorta", "Porta", pdv.edtProxyPorta)->setMaxLength(5);
  a.Texto("edtProxyUser", "Usuário", pdv.edtProxyUser);
  a.Texto("edtProxySenha", "Senha", pdv.edtProxySenha, true);
  a.FimGrupo();

  // Email
  a.Aba(t[3]);
  a.Texto("edtSmtpHost", "Host SMTP", pdv.edtSmtpHost);
  a.Texto("edtSmtpPort", "Porta", pdv.edtSmtpPort)->setMaxLength(5);
  a.Texto("edtSmtpUser", "Usuário", pdv.edtSmtpUser);
  a.Texto("edtSmtpPass", "Senha", pdv.edtSmtpPass, true);
  a.Texto("edtEmailAssunto", "Assunto do email enviado", pdv.edtEmailAssunto);
  a.Marca("cbEmailSSL", "SMTP exige conexão segura", pdv.cbEmailSSL);
  a.Coluna(1);
  auto* memo = new QPlainTextEdit(a.Atual());
  memo->setObjectName("mmEmailMsg");
  // The field keeps Windows line ends while the widget uses a bare "\n", so "a\nb" in the memo is
  // stored as "a\r\nb". Unlike textEdited above, textChanged also fires when the render sets the
  // text, and the field is then rewritten in this same form.
  connect(memo, &QPlainTextEdit::textChanged, memo, [memo, &pdv] {
    QString texto = memo->toPlainText();
    texto.replace("\n", "\r\n");
    pdv.mmEmailMsg = texto.toStdString();
  });
  renderizadores_.push_back([memo, &pdv] {
    QString texto = ui::toQString(pdv.mmEmailMsg);
    texto.replace("\r\n", "\n");
    // The comparison comes after the conversion to "\n"; comparing the stored form would find a
    // difference in any message of two lines and reset the cursor at each render.
    if (memo->toPlainText() != texto) memo->setPlainText(texto);
  });
  a.Linha(memo, "Mensagem");

  // Arquivos
  a.Aba(t[4]);
  a.Marca("cbxSalvarArqs", "Salvar Arquivos em Pastas Separadas", pdv.cbxSalvarArqs);
  a.Marca("cbxPastaMensal", "Criar Pastas Mensalmente", pdv.cbxPastaMensal);
  a.Marca("cbxAdicionaLiteral", "Adicionar Literal no nome das pastas", pdv.cbxAdicionaLiteral);
  a.Marca("cbxEmissaoPathNFe", "Salvar Documento pelo campo Data de Emissão", pdv.cbxEmissaoPathNFe);
  a.Marca("cbxSalvaPathEvento", "Salvar Arquivos de Eventos", pdv.cbxSalvaPathEvento);
  a.Marca("cbxSepararPorCNPJ", "Separar Arqs pelo CNPJ do Certificado", pdv.cbxSepararPorCNPJ);
  a.Marca("cbxSepararPorModelo", "Separar Arqs pelo Modelo do Documento", pdv.cbxSepararPorModelo);
  a.Coluna(1);
  a.TextoComBotao("edtPathNFe", "Pasta NFe", pdv.edtPathNFe, "sbPathNFe", EscolhePasta(pdv.edtPathNFe));
  a.TextoComBotao("edtPathCan", "Pasta Cancelamento", pdv.edtPathCan, "sbPathCan", EscolhePasta(pdv.edtPathCan));
  a.TextoComBotao("edtPathCCe", "Pasta CCe", pdv.edtPathCCe, "sbPathCCe", EscolhePasta(pdv.edtPathCCe));
  a.TextoComBotao("edtPathDPEC", "Pasta DPEC", pdv.edtPathDPEC, "sbPathDPEC", EscolhePasta(pdv.edtPathDPEC));
  a.TextoComBotao("edtPathInu", "Pasta Inutilização", pdv.edtPathInu, "sbPathInu", EscolhePasta(pdv.edtPathInu));
  a.TextoComBotao("edtPathEvento", "Pasta Evento", pdv.edtPathEvento, "sbPathEvento", EscolhePasta(pdv.edtPathEvento));

  // Vídeo e Impressora
  a.Aba(t[5]);
  a.Lista("cbxModelo", "Modelo", Itens(print::kNomesModelos), pdv.cbxModelo);
  a.Lista("cbxPorta_NFCe", "Porta", pdv.cbxPorta_NFCe);
  a.Lista("cbxVelocidade", "Velocidade", pdv.cbxVelocidade);
  a.Texto("edtLinhasEntreCupom", "Linhas entre Cupons", pdv.edtLinhasEntreCupom);
  a.Texto("EdtCopias", "Cópias", pdv.EdtCopias);
  a.Marca("Chk_Usa_Logo", "Imprime Logo NFCe", pdv.Chk_Usa_Logo);
  // The description has no pattern in brackets, so FiltroDeArquivos adds it.
  a.TextoComBotao("Edt_Logo_NFCe", "Logo NFCe", pdv.Edt_Logo_NFCe, "btnProcurarLogomarca",
                  EscolheArquivo(pdv.Edt_Logo_NFCe, "Abrir Arquivo de imagem", "Arquivos de imagem Bitmap|*.bmp"));
  // These two have their own fields, apart from edtIdToken and edtToken on the WebService tab;
  // typing in one pair does not fill the other here.
  a.Texto("edtCSCId", "Id CSC", pdv.edtCSCId);
  a.Texto("edtCSCNumero", "Token CSC", pdv.edtCSCNumero, true);
  a.Marca("chkImprimirItem1Linha", "Imprimir Item em 1 linha", pdv.chkImprimirItem1Linha);
  a.Marca("chkDanfeResumido", "DANFCe Resumido", pdv.chkDanfeResumido);
  a.Marca("chkViaConsumidor", "Via Consumidor", pdv.chkViaConsumidor);
  a.Marca("chkIgnorarTagsFormatacao", "Ignorar Tags de Formatação", pdv.chkIgnorarTagsFormatacao);
  a.Marca("chkImprimirDescAcresItem", "Imprimir Desconto/Acréscimo por Item", pdv.chkImprimirDescAcresItem);
  // The roll width and the four margins share one limit, kDigitosMedida, so changing that constant
  // affects all five.
  a.Texto("Edt_Largura_Bobina", "Largura Bobina", pdv.Edt_Largura_Bobina)
      ->setMaxLength(static_cast<int>(kDigitosMedida));
  a.Texto("Edt_Margem_Superior", "Margem Superior", pdv.Edt_Margem_Superior)
      ->setMaxLength(static_cast<int>(kDigitosMedida));
  a.Texto("Edt_Margem_Inferior", "Margem Inferior", pdv.Edt_Margem_Inferior)
      ->setMaxLength(static_cast<int>(kDigitosMedida));
  a.Texto("Edt_Margem_Esquerda", "Margem Esquerda", pdv.Edt_Margem_Esquerda)
      ->setMaxLength(static_cast<int>(kDigitosMedida));
  a.Texto("Edt_Margem_Direita", "Margem Direita", pdv.Edt_Margem_Direita)
      ->setMaxLength(static_cast<int>(kDigitosMedida));
  a.Coluna(1);
  // From here to the end of this tab the fields belong to configIni, while the first column
  // belongs to pdvIni.
  a.Lista("ComboBoximpressora", "Impressora PDV", ini.ComboBoximpressora);
  a.Lista("ComboBox_Impressora_Cozinha", "Impressora Cozinha", ini.ComboBox_Impressora_Cozinha);
  a.Marca("ChkImpre_usb", "Impressora USB", ini.ChkImpre_usb);
  a.Marca("chkAbrirGaveta", "Abrir Gaveta", ini.chkAbrirGaveta);
  a.Texto("Edt_EndGav", "Endereço Gaveta", ini.Edt_EndGav);
  a.Marca("CB_Emite_Senha", "Emite Senha", ini.CB_Emite_Senha);
  a.Marca("chk_prw_fechamento", "Preview Fechamento", ini.chk_prw_fechamento);
  a.Marca("chk_prw_lancaixa", "Preview Lançamento Caixa", ini.chk_prw_lancaixa);
  a.Marca("chk_prw_reimpre", "Preview Reimpressão", ini.chk_prw_reimpre);
  a.Marca("chk_prw_semnfce2", "Preview Pedidos", ini.chk_prw_semnfce2);
  a.Marca("chk_prw_cupom", "Preview Cupom", ini.chk_prw_cupom);
  a.Marca("Chk_video", "Altera Resolução Monitor", ini.Chk_video, [&m](bool b) { m.MarcaVideo(b); });
  Panel13 = a.Grupo("Panel13", "Resolução");
  a.Texto("Horiz_ant", "Horizontal anterior", ini.Horiz_ant);
  a.Texto("Vert_ant", "Vertical anterior", ini.Vert_ant);
  a.Texto("Horiz_atual", "Horizontal", ini.Horiz_atual);
  a.Texto("Vert_atual", "Vertical", ini.Vert_atual);
  a.FimGrupo();
  // The group follows the check box at each render. Hiding it does not clear the resolution
  // fields, which keep their values.
  renderizadores_.push_back([this, &ini] { Panel13->setVisible(ini.Chk_video); });
  a.Grupo("gbGrade", "Grade de Itens");
  a.Texto("Edt_Larg_Panel_Grade", "Largura Painel", ini.Edt_Larg_Panel_Grade);
  a.Texto("Edt_Larg_Seq", "Seq", ini.Edt_Larg_Seq);
  a.Texto("Edt_Larg_Codigo", "Código", ini.Edt_Larg_Codigo);
  a.Texto("Edt_Larg_Descricao", "Descrição", ini.Edt_Larg_Descricao);
  a.Texto("Edt_Larg_Qtd", "Qtd", ini.Edt_Larg_Qtd);
  a.Texto("Edt_Larg_Unit", "Unitário", ini.Edt_Larg_Unit);
  a.Texto("Edt_Larg_Total", "Total", ini.Edt_Larg_Total);
  a.Texto("Edt_Fonte_Itens", "Fonte Itens", ini.Edt_Fonte_Itens);
  a.Texto("Edt_Fonte_Titulo", "Fonte Título", ini.Edt_Fonte_Titulo);
  a.FimGrupo();

  // Servidor/Banco/TEF
  a.Aba(t[6]);
  a.Texto("FilenameEdit1", "Banco de Dados PDV:", ini.FilenameEdit1);
  a.Texto("Edit4", "Servidor PDV:", ini.Edit4);
  btn_Cadastro_Empresa =
      a.Botao("btn_Cadastro_Empresa", "Cadastro da Empresa", [this] { btn_Cadastro_EmpresaClick(); });
  btn_Autorizados_XML = a.Botao("btn_Autorizados_XML", "Autorizados XML", [this] { btn_Autorizados_XMLClick(); });
  a.Botao("btn_Config_TEF", "Configuração TEF", [] {})->setVisible(false);

  // Balanças
  a.Aba(t[7]);
  a.Marca("chk_balanca", "Balança Checkout", ini.chk_balanca);
  Panel12 = a.Grupo("Panel12", "Balança Checkout");
  QStringList modelos = Itens(devices::ScaleModelNames());
  QStringList portas;
  // The ports are added in index order, so position i in the combo is SerialPortItem(i).
  for (int i = 0; i < devices::kSerialPortItemCount; ++i) portas << ui::toQString(devices::SerialPortItem(i));
  a.Lista("cmbBalanca", "Balança", modelos, ini.cmbBalanca);
  a.Lista("cmbportaserial", "Porta Serial", portas, ini.cmbportaserial);
  a.Lista("cmbBaudRate", "Baud Rate", Itens(devices::kBaudRateItems), ini.cmbBaudRate);
  a.Lista("cmbDataBits", "Data Bits", Itens(devices::kDataBitsItems), ini.cmbDataBits);
  a.Lista("cmbParity", "Paridade", Itens(devices::kParityItems), ini.cmbParity);
  a.Lista("cmbstopbits", "Stop Bits", Itens(devices::kStopBitsItems), ini.cmbstopbits);
  a.Lista("cmbHandShaking", "HandShaking", Itens(devices::kHandshakeItems), ini.cmbHandShaking);
  a.Texto("edttimeout", "Time Out", ini.edttimeout);
  a.FimGrupo();
  // The group shows only with the checkout scale ticked, and it is disabled while the scale is
  // connected, so the port settings cannot change during a connection. The buttons below are added
  // after FimGrupo, outside the group, and so are not disabled with it.
  renderizadores_.push_back([this, &ini] {
    Panel12->setVisible(ini.chk_balanca);
    Panel12->setEnabled(!balanca_->Conectado());
  });
  btnlerpeso = a.Botao("btnlerpeso", "Ler Peso", [this] { btnlerpesoClick(); });
  btnconectar = a.Botao("btnconectar", "A", [this] { btnconectarClick(); });
  btndesconectar = a.Botao("btndesconectar", "D", [this] { btndesconectarClick(); });
  btnconectar->setVisible(false);
  btndesconectar->setVisible(false);
  // Limpar changes the scale's state but not the labels, which get their text from the closure
  // below; Renderiza brings them up to date.
  btnlimpar = a.Botao("btnlimpar", "Limpar", [this] {
    balanca_->Limpar();
    Renderiza();
  });
  btnsair = a.Botao("btnsair", "Sair", [this] { btnsairClick(); });
  sttpeso = new QLabel(a.Atual());
  sttpeso->setObjectName("sttpeso");
  a.Linha(sttpeso, "Peso Lido:");
  sttresposta = new QLabel(a.Atual());
  sttresposta->setObjectName("sttresposta");
  a.Linha(sttresposta, "Resposta");
  Memo1 = new QLabel(a.Atual());
  Memo1->setObjectName("Memo1");
  a.Linha(Memo1);
  // Copies the last reading and reply from the scale's panel to the labels. The connection is read
  // once, so exactly one of the connect and disconnect buttons is enabled.
  renderizadores_.push_back([this] {
    const bool conectado = balanca_->Conectado();
    btnconectar->setEnabled(!conectado);
    btndesconectar->setEnabled(conectado);
    sttpeso->setText(ui::toQString(balanca_->Painel().sttpeso));
    sttresposta->setText(ui::toQString(balanca_->Painel().sttresposta));
    Memo1->setText(ui::toQString(balanca_->Painel().Memo1));
  });
  a.Coluna(1);
  // A starting folder is supplied here, so the dialog opens at the folder that "C:\" maps to, even
  // when the field already holds a path.
  a.TextoComBotao(
      "EdtArquivo_Balanca", "Arquivo Balança", ini.EdtArquivo_Balanca, "SpeedButton1",
      EscolhePasta(ini.EdtArquivo_Balanca, [] { return ui::toQString(files::MapWindowsPath("C:\\").string()); }));
  a.Marca("Chk_ConBal", "Configuração Balanças", tab.Chk_ConBal);
  Panel14 = a.Grupo("Panel14", "Etiquetas de Balança");
  a.Marca("Chk_peso", "Leitura por Peso", tab.Chk_peso, [&m](bool b) { m.MarcaPeso(b); });
  a.Marca("Chk_preco", "Leitura por Preço", tab.Chk_preco, [&m](bool b) { m.MarcaPreco(b); });
  a.Opcoes("Rdg_Tamanho_DigitosBalanca", "Tamanho Código", {"6 Dígitos", "4 Dígitos"}, tab.Rdg_Tamanho_DigitosBalanca);
  a.Marca("Chk_Exibe_msg", "Exibe Msg 'Produto Balança não localizado'", tab.Chk_Exibe_msg);
  a.FimGrupo();
  // The label settings follow Chk_ConBal, separately from the checkout scale group above, which
  // follows chk_balanca.
  renderizadores_.push_back([this, &tab] { Panel14->setVisible(tab.Chk_ConBal); });

  // Tabelas
  QWidget* tabelas = a.Aba(t[8]);
  // The content of this tab comes from an optional hook, which receives the page as parent.
  // Without the hook a notice takes its place; a hook that returns null leaves the page empty,
  // without the notice.
  if (const auto& cria = servicos_.Ganchos.CriaAbaTabelas; cria) {
    if (QWidget* w = cria(tabelas)) a.Linha(w);
  } else {
    auto* aviso =
        new QLabel(QString::fromUtf8("As tabelas de referência ainda não estão disponíveis nesta versão."), tabelas);
    aviso->setObjectName("LbTabelasIndisponiveis");
    a.Linha(aviso);
  }

  // Formas Pagamento
  a.Aba(t[9]);
  Btn_especie = a.Botao("Btn_especie", "Tabela Espécie", [this] { Btn_especieClick(); });
  // The grid starts with no rows and is kept in a member so that it can be filled later. The 4
  // must go with kColunasEspecie: labels beyond the fourth would be ignored, and a column without
  // a label would show its number.
  GridEspecies = new QTableWidget(0, 4, a.Atual());
  GridEspecies->setObjectName("DBGrid_Especie");
  QStringList colunas;
  for (const char* c : kColunasEspecie) colunas << QString::fromUtf8(c);
  GridEspecies->setHorizontalHeaderLabels(colunas);
  // The rows are for reading; no click or key opens a cell for editing.
  GridEspecies->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridEspecies->horizontalHeader()->setStretchLastSection(true);
  GridEspecies->setMinimumSize(600, 420);
  a.Linha(GridEspecies);

  // Botões Touch Screen
  a.Aba(t[10]);
  a.Marca("CheckBoxUsaPainelTouch", "Usa Painel Touch Screen", ini.CheckBoxUsaPainelTouch);
  a.Texto("EditPosTopo", "Posição Topo", ini.EditPosTopo);
  a.Texto("EditPosEsquerda", "Posição Esquerda", ini.EditPosEsquerda);
  a.Texto("EditPainelAltura", "Altura Painel", ini.EditPainelAltura);
  a.Texto("EditPainelLargura", "Largura Painel", ini.EditPainelLargura);
  a.Coluna(1);
  a.Grupo("gbBotoesGrupo", "Botões Grupo");
  // In spite of the names, the colours here and in the product group are plain text edits, so the
  // field holds whatever was typed.
  a.Texto("ColorComboBoxCorBtGrupo", "Cor", ini.ColorComboBoxCorBtGrupo);
  a.Texto("ColorComboBoxCorFontGrupo", "Cor Fonte", ini.ColorComboBoxCorFontGrupo);
  a.Texto("EditAlturaGrupo", "Altura", ini.EditAlturaGrupo);
  a.Texto("EditLarguraGrupo", "Largura", ini.EditLarguraGrupo);
  a.FimGrupo();
  a.Grupo("gbBotoesProduto", "Botões Produto");
  a.Texto("ColorComboBoxCorbtProd", "Cor", ini.ColorComboBoxCorbtProd);
  a.Texto("ColorComboBoxCorFontProd", "Cor Fonte", ini.ColorComboBoxCorFontProd);
  a.Texto("EditAlturaProd", "Altura", ini.EditAlturaProd);
  a.Texto("EditLarguraProd", "Largura", ini.EditLarguraProd);
  a.Texto("EditBotoesporlinha", "Botões por Linha", ini.EditBotoesporlinha);
  a.FimGrupo();
}

}  // namespace morvela::config::painel
