#include "nfce/ConferenciaDaVenda.h"

#include "nfce/EmissaoNFCe.h"

#include "nfce/LeituraVenda.h"
#include "nfce/MontaNFCeInterno.h"

namespace morvela::nfce {

namespace {

// The build's notices ("... SEM NCM") are the emission's to show, once; the check says nothing.
struct RelatorDaConferencia : Relator {
  void Mensagem(const std::string&) override {}
  void Log(const std::string&) override {}
};

}  // namespace

void ConfereVendaParaNota(db::Database& banco, std::int32_t numeroPedido, const ConfiguracaoEmissao& config,
                          fiscal::TDateTime agora) {
  DadosVenda dados;
  dados.numeroPedido = numeroPedido;
  RelatorDaConferencia relator;
  const VendaLida venda = LeVenda(banco, dados, config, relator);
  fiscal::TNFe nfe;
  ResultadoNFCe r;
  detail::PreencheValores(venda, dados, config, ReformaEmVigor(config, agora), nfe, r, relator);
  ConfereTotais(nfe);
}

void EmissaoNFCe::ConfereVenda(db::Database& banco, std::int32_t pedido, const std::string& codigoEmpresa) {
  ConfiguracaoEmissao config;
  config.Codigo_Empresa = codigoEmpresa;
  config.rgTipoAmb = 1;  // homologation: the reform groups are built
  ConfereVendaParaNota(banco, pedido, config, fiscal::TDateTime{});
}

}  // namespace morvela::nfce
