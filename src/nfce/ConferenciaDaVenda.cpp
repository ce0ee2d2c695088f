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

// The read's notices, kept in order for the emission that uses the read.
struct RelatorGuardado : Relator {
  explicit RelatorGuardado(std::vector<VendaJaLida::Aviso>& avisos) : avisos_(avisos) {}
  void Mensagem(const std::string& texto) override { avisos_.push_back({true, texto}); }
  void Log(const std::string& texto) override { avisos_.push_back({false, texto}); }
  std::vector<VendaJaLida::Aviso>& avisos_;
};

}  // namespace

VendaJaLida ConfereELeVendaParaNota(db::Database& banco, std::int32_t numeroPedido, const ConfiguracaoEmissao& config,
                                    fiscal::TDateTime agora) {
  DadosVenda dados;
  dados.numeroPedido = numeroPedido;
  VendaJaLida lida;
  RelatorGuardado guardado(lida.avisos);
  lida.venda = LeVenda(banco, dados, config, guardado);
  RelatorDaConferencia relator;
  fiscal::TNFe nfe;
  ResultadoNFCe r;
  detail::PreencheValores(lida.venda, dados, config, ReformaEmVigor(config, agora), nfe, r, relator);
  ConfereTotais(nfe);
  return lida;
}

void ConfereVendaParaNota(db::Database& banco, std::int32_t numeroPedido, const ConfiguracaoEmissao& config,
                          fiscal::TDateTime agora) {
  ConfereELeVendaParaNota(banco, numeroPedido, config, agora);
}

void EmissaoNFCe::ConfereVenda(db::Database& banco, std::int32_t pedido, const std::string& codigoEmpresa) {
  ConfiguracaoEmissao config;
  config.Codigo_Empresa = codigoEmpresa;
  config.rgTipoAmb = 1;  // homologation: the reform groups are built
  ConfereVendaParaNota(banco, pedido, config, fiscal::TDateTime{});
}

}  // namespace morvela::nfce
