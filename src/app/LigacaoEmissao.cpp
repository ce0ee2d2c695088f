#include "app/LigacaoEmissao.h"

#include "config/PdvIniFile.h"
#include "fiscal/document/XmlElementRules.h"
#include "nfce/ComponenteNFCe.h"
#include "platform/files/BaseFolder.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/SharedIniFile.h"
#include "platform/ui/Dialogs.h"
#include "sale/VendaNaTela.h"
#include "sale/items/ControlesDaConfiguracao.h"
#include "sale/lifecycle/DiarioVenda.h"
#include "sale/printouts/Senha.h"
#include "shell/util/funx/Funx.h"

#include <QString>

namespace morvela::app {
namespace {

// Messages of the emission are kept for the operator: the completion shows a sale's outcome message, the
// start-up shows what the recovery reported; every line also goes to the daily log.
class RelatorDaVenda : public nfce::Relator {
 public:
  void Mensagem(const std::string& texto) override {
    if (mensagens.size() >= 20) mensagens.erase(mensagens.begin());
    nfce::Relator::Mensagem(texto);
  }
};

// The next pick-up ticket into the sale's model (Venda.Senha); the one it held when the draw fails.
std::string SorteiaSenha(sale::VendaNaTela& form, db::Database& banco) {
  try {
    form.Venda.Senha.numero = std::to_string(sale::printouts::GeraSenha(banco));
  } catch (const std::exception& e) {
    form.Mensagem = QString::fromUtf8("Erro PDV 18 - Procedure gera_senha - Seleção Gen_Senha ") + e.what();
    form.GeraLog();
  }
  return form.Venda.Senha.numero;
}

// The emission of each paid sale as the completion calls it: the warnings the note's build gave the operator
// ("... SEM NCM", the tax-data ones) are shown once it returns, before the completion shows its outcome.
class EmissaoComAvisos : public nfce::EmissaoNFCe {
 public:
  EmissaoComAvisos(std::shared_ptr<nfce::EmissaoNFCe> emissao, nfce::Relator& relator)
      : emissao_(std::move(emissao)), relator_(relator) {}
  nfce::ResultadoEmissao EnviarNFCe(const nfce::DadosVenda& venda) override {
    relator_.mensagens.clear();
    const nfce::ResultadoEmissao r = emissao_->EnviarNFCe(venda);
    const std::vector<std::string> avisos = std::move(relator_.mensagens);
    relator_.mensagens.clear();
    for (const std::string& aviso : avisos)
      if (aviso != r.mensagem)
        ui::dialogs().message(QString::fromStdString(aviso), QString::fromUtf8("Zelmor - PDV"),
                              ui::MessageKind::Warning);
    return r;
  }
  std::optional<nfce::ResultadoEmissao> ResolveDuplicidadeOffline(std::int32_t pedido) override {
    return emissao_->ResolveDuplicidadeOffline(pedido);
  }
  void ConfereVenda(db::Database& banco, std::int32_t pedido, const std::string& codigoEmpresa) override {
    emissao_->ConfereVenda(banco, pedido, codigoEmpresa);
  }

 private:
  std::shared_ptr<nfce::EmissaoNFCe> emissao_;
  nfce::Relator& relator_;
};

fiscal::TDateTime DataReformaDoFormulario(const std::string& texto) {
  const auto data = sale::items::DataReforma(texto, db::DateTime{});
  const std::chrono::year_month_day dia{std::chrono::floor<std::chrono::days>(data)};
  if (data == db::DateTime{}) return fiscal::xmlregras::CodificarDataHora(2025, 10, 1);
  return fiscal::xmlregras::CodificarDataHora(int(dia.year()), int(unsigned(dia.month())), int(unsigned(dia.day())));
}

// The start-up's recovery of this terminal's interrupted emissions, at the start and after a reconnection (`quando`
// in the log): the emitter's messages shown, one log line per sale touched. A lost connection goes on as it is.
void RetomaEmissoesDoTerminal(LigacaoEmissao& l, sale::VendaNaTela& form, const char* quando) {
  if (!l.emissor) return;  // not bound to the form yet (LigaEmissao)
  // The terminal is its PDV number (held by this run at start-up), never its host.
  l.emissor->DefineTerminal(nfce::TerminalDoPDV(sale::NumeroTerminal(form.Venda.Terminal.pdv)));
  l.numeracao->Cria_Sequencia_NFCe(form.Codigo_Empresa.isEmpty() ? "1" : form.Codigo_Empresa.toStdString());
  l.relator->mensagens.clear();
  const auto resultados = l.emissor->RecuperaEmissoes();
  for (const auto& m : l.relator->mensagens)
    ui::dialogs().message(QString::fromStdString(m), QString::fromUtf8("Zelmor - PDV"), ui::MessageKind::Warning);
  l.relator->mensagens.clear();
  for (const auto& r : resultados) {
    form.Mensagem =
        QString::fromUtf8("NFC-e nº %1 retomada %2: %3")
            .arg(r.numeroNota)
            .arg(QString::fromUtf8(quando))
            .arg(r.desfecho == nfce::ResultadoEmissao::Desfecho::Autorizada     ? "autorizada"
                 : r.desfecho == nfce::ResultadoEmissao::Desfecho::Contingencia ? "emitida em contingência offline"
                                                                                : "não enviada");
    form.GeraLog();
  }
}

}  // namespace

nfce::ConfiguracaoEmissao ConfiguracaoDaEmissao(sale::VendaNaTela& form, db::Database& banco) {
  nfce::ConfiguracaoEmissao c;
  const auto& pdv = form.Ajustes().Configuracoes.pdvIni;
  c.EdtSerie_Cupom = pdv.EdtSerie_Cupom.empty() ? "1" : pdv.EdtSerie_Cupom;
  c.rgTipoAmb = pdv.rgTipoAmb == 0 ? 0 : 1;
  c.DataReforma = DataReformaDoFormulario(form.Ajustes().Configuracoes.configIni.Dt_Reforma_Trib);
  c.CB_Emite_Senha = form.Ajustes().Configuracoes.configIni.CB_Emite_Senha;
  c.emissaoOffline = !form.EmissaoOnline;
  c.Codigo_Empresa = form.Codigo_Empresa.isEmpty() ? "1" : form.Codigo_Empresa.toStdString();
  // The card group of the payments: the TEF provider's environment and the acquirer of the sale's card.
  c.TipoAmbienteTEF = form.Ajustes().Configuracoes.tef.TipoAmbienteTEF;
  c.CNPJCredenciadora = form.Venda.CNPJCredenciadora;
  // The pick-up ticket of the consumer text: drawn into the form, so the ticket printout carries the same.
  c.gera_senha = [&form, &banco] { return SorteiaSenha(form, banco); };
  return c;
}

sale::ServicosDaVenda ServicosDaEmissao(std::shared_ptr<LigacaoEmissao> emissao, sale::ServicosDaVenda servicos) {
  // The CSC of PDV.ini [CONFIG] and the receipts' item options on the component: when the form is shown and
  // when the settings panel is left (its reading of PDV.ini puts the [Geral] CSC back).
  servicos.ConfiguraComponente = [l = emissao](sale::VendaNaTela& form) {
    if (!l->emissor) return;  // not bound to the form yet (LigaEmissao)
    // The terminal's number as the form holds it now: the settings panel may have changed it.
    l->emissor->DefineTerminal(nfce::TerminalDoPDV(sale::NumeroTerminal(form.Venda.Terminal.pdv)));
    nfce::ConfigurarComponente(l->controles(), form.Ajustes().PdkNFe, l->ajustesEscPos, l->emissor->AjustesRelatorio());
  };
  servicos.RecuperaEmissoes = [l = emissao](sale::VendaNaTela& form) {
    RetomaEmissoesDoTerminal(*l, form, "na inicialização");
  };
  servicos.RetomaEmissoes = [l = emissao](sale::VendaNaTela& form) {
    RetomaEmissoesDoTerminal(*l, form, "ao reconectar");
  };
  return servicos;
}

void LigaEmissao(sale::VendaNaTela& form, db::Database& banco, LigacaoEmissao& emissao) {
  LigacaoEmissao* l = &emissao;
  l->relator = std::make_unique<RelatorDaVenda>();
  l->numeracao = std::make_unique<nfce::NumeracaoNFCe>(
      banco, nfce::TerminalDoPDV(sale::NumeroTerminal(form.Venda.Terminal.pdv)), *l->relator);

  // The endpoint replacement file (PdkNFeServicos.ini) and the trusted authorities of the tax authority's
  // servers (PDV.ini [WebService] ArquivoCA, empty: the system's) are taken from the base folder.
  auto& conf = form.Ajustes().PdkNFe.Configuracoes();
  conf.SetPastaPrograma(files::BaseFolder().string());
  conf.WebServices().LerParams();
  form.Ajustes().PdkNFe.CarregarTabelaServicos(false);
  try {
    const std::string ca = ini::SharedIniFile(config::CaminhoPdvIni())->ReadString("WebService", "ArquivoCA", "");
    if (!ca.empty()) form.Ajustes().PdkNFe.SSL().SetArquivoCA(ca);
  } catch (const std::exception&) {
    // PDV.ini unreadable: its reader reports it when the form is created.
  }

  nfce::AmbienteEmissao a;
  a.configuracao = [&form, &banco] { return ConfiguracaoDaEmissao(form, banco); };
  l->controles = [&form] {
    nfce::ControlesNFCe c;
    const auto& pdv = form.Ajustes().Configuracoes.pdvIni;
    c.edtCSCId = pdv.edtCSCId;
    c.edtCSCNumero = pdv.edtCSCNumero;
    c.chkImprimirItem1Linha = pdv.chkImprimirItem1Linha;
    c.chkImprimirDescAcresItem = pdv.chkImprimirDescAcresItem;
    c.chkDanfeResumido = pdv.chkDanfeResumido;
    c.chkViaConsumidor = pdv.chkViaConsumidor;
    c.chkIgnorarTagsFormatacao = pdv.chkIgnorarTagsFormatacao;
    c.cbModeloDF = pdv.cbModeloDF;
    c.cbVersaoDF = pdv.cbVersaoDF;
    c.CB_modo_impressao = form.Ajustes().Configuracoes.tabela.CB_modo_impressao;
    c.Edt_Largura_Bobina = pdv.Edt_Largura_Bobina;
    c.Edt_Margem_Inferior = pdv.Edt_Margem_Inferior;
    c.Edt_Margem_Superior = pdv.Edt_Margem_Superior;
    c.Edt_Margem_Esquerda = pdv.Edt_Margem_Esquerda;
    c.Edt_Margem_Direita = pdv.Edt_Margem_Direita;
    c.Chk_Usa_Logo = pdv.Chk_Usa_Logo;
    c.Edt_Logo_NFCe = pdv.Edt_Logo_NFCe;
    c.ComboBoximpressora = form.Ajustes().Configuracoes.configIni.ComboBoximpressora.ItemIndex;
    c.Preview_Cupom = form.Ajustes().Configuracoes.configIni.Preview_Cupom;
    c.TIPO_IMPRESSAO = form.Ajustes().CampoConfiguracao("TIPO_IMPRESSAO");
    return c;
  };
  a.controles = l->controles;
  a.pdv = [&form] { return sale::NumeroTerminal(form.Venda.Terminal.pdv); };
  a.aoPassar = [l](const char* passo) {
    if (l->aoPassar) l->aoPassar(passo);
  };
  a.imprimeCupom = [l](std::int32_t pedido) {
    if (l->imprimeCupom) l->imprimeCupom(pedido);
  };
  a.viaEstabelecimento = [&form] { return form.Ajustes().CampoConfiguracao("VIA_ESTABELECIMENTO") == "S"; };
  a.mostraStatus = [&form](const std::string& texto) { form.MostraStatus(QString::fromStdString(texto)); };
  l->preparaDANFCe = [l, &form](nfce::danfce::DANFCesDoPDV& objetos) {
    nfce::danfce::PrepararDANFCes(objetos, objetos.PdkNFeDANFeESCPOS.PosPrinter,
                                  form.Ajustes().Configuracoes.configIni.EndImpressora);
    nfce::AjustesDoRelatorio(l->controles(), l->emissor->AjustesRelatorio());
    nfce::danfce::AplicarAjustes(l->ajustesEscPos, l->emissor->AjustesRelatorio(), objetos);
  };
  // The report DANFCe readied from the settings, linked to the component.
  a.imprimeDANFCe = [l, &form](fiscal::NotaFiscal& nota, bool viaConsumidor) {
    if (l->imprimeDANFCeDaReimpressao) return l->imprimeDANFCeDaReimpressao(nota, viaConsumidor);
    l->preparaDANFCe(l->danfces);
    nfce::danfce::VincularDANFCe(l->danfces, nfce::DanfeDaEmissao::Relatorio, form.Ajustes().PdkNFe);
    l->danfces.PdkNFeDANFCeFortes1.ViaConsumidor = viaConsumidor;
    nota.Imprimir();
  };
  l->emissor =
      std::make_shared<nfce::EmissorNFCe>(banco, form.Ajustes().PdkNFe, *l->numeracao, *l->relator, std::move(a));
  l->emissaoDaVenda = std::make_shared<EmissaoComAvisos>(l->emissor, *l->relator);
}

}  // namespace morvela::app
