#include "nfce/ConferenciaDaVenda.h"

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

void ConfereVendaParaNota(db::Database& banco, std::int32_t numeroPedido, const std::string& codigoEmpresa) {
  DadosVenda dados;
  dados.numeroPedido = numeroPedido;
  ConfiguracaoEmissao config;
  config.Codigo_Empresa = codigoEmpresa;
  config.rgTipoAmb = 1;  // the reform groups are built
  RelatorDaConferencia relator;
  const VendaLida venda = LeVenda(banco, dados, config, relator);
  fiscal::TNFe nfe;
  ResultadoNFCe r;
  detail::PreencheValores(venda, dados, config, ReformaEmVigor(config, fiscal::TDateTime{}), nfe, r, relator);
  ConfereTotais(nfe);
}

}  // namespace morvela::nfce
