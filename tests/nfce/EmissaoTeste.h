#pragma once
// The NFC-e emitter against the tax-authority double on loopback, over a
// terminal database with demo data and a paid sale written by the fixture:
// a recording DANFCe and order receipt, the component set up as the program
// sets it up (endpoint file naming the double, test certificates).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AmbienteServicos.h"
#include "NotaTeste.h"
#include "VendaTeste.h"
#include "nfce/emissao/EmissorNFCe.h"
#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/ProcessoFilho.h"
#include "tests/support/caminhos/Caminhos.h"

namespace morvela::nfce::test {

// The component of a test process set up against the double (files under `raiz`).
void ConfiguraComponenteTeste(fiscal::TPdkNFe& pdk, const std::filesystem::path& raiz,
                              const std::filesystem::path& tabela, const std::string& pfx, const std::string& senha,
                              const std::string& ca);

// A crash test's child that works against the double: its parent names the database, the component's
// folder and endpoint table and the test certificates in variables of the child's environment whose
// names are `prefixo` followed by "_DB", "_SENHA_DB", "_RAIZ", "_TABELA", "_PFX", "_SENHA" and "_CA".
// The parent runs the child (the cases of `filtro`, with `outras` set too) with `banco` closed while it
// runs, opens it again and tells whether the child died by SIGKILL.
bool FilhoContraODuploMorreComSigkill(dbtest::TestDatabase& banco, const std::string& prefixo,
                                      const std::filesystem::path& raiz, const std::filesystem::path& tabela,
                                      const std::string& filtro, testsupport::Ambiente outras);
// In the child: connects `banco` and sets `pdk` up from those variables. False, and nothing opened,
// when this process is not that child.
bool ConectaFilhoContraODuplo(const std::string& prefixo, db::Database& banco, fiscal::TPdkNFe& pdk);

// A paid sale of `itens` lines (demo products), settled in cash; its order number.
int GravaVendaPaga(db::Database& db, int itens = 3);

struct Impressoes {
  std::vector<std::string> danfces;  // "<key>:consumidor" / "<key>:estabelecimento"
  std::vector<int> cupons;           // order receipts
  std::vector<std::string> status;   // the sale screen's status line, as the emission set it
  int falhas = 0;                    // the next DANFCe prints that fail as a printer without paper does
};

// The emitter of a test: recording printers, the settings of `config`.
std::unique_ptr<EmissorNFCe> NovoEmissor(db::Database& db, fiscal::TPdkNFe& pdk, NumeracaoNFCe& numeracao,
                                         Relator& relator, ConfiguracaoEmissao& config, Impressoes& impressoes,
                                         std::function<void(const char*)> aoPassar = {},
                                         std::function<fiscal::TDateTime()> agora = {});

// One row of the order's fiscal columns.
struct PedidoFiscal {
  std::string STATUS, CHAVEACESSO, PROTOCOLO, TIPODOC, CONTINGENCIA, MOTIVO;
  std::int64_t NRONOTA = 0;
};
PedidoFiscal LePedido(db::Database& db, int numero);
// CONTROLE_NFCE STATUS of a number ("" when it has no row).
std::string StatusNumero(db::Database& db, std::int64_t numero);

// The schema package of the notes a sale makes in homologation (with the IBS/CBS groups).
inline const std::string kSchemasReforma = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";

class EmissaoContraODuplo : public fiscal::teste::ComDuplo {
 protected:
  EmissaoContraODuplo() : ComDuplo(kSchemasReforma) {}
  void SetUp() override;
  void TearDown() override;

  DadosVenda Venda(int pedido) {
    DadosVenda d;
    d.numeroPedido = pedido;
    d.EdtNomeOper = "CAIXA";
    return d;
  }
  EmissorNFCe& Emissor() { return *emissor; }
  // The whole check of the order's stored note (empty when it holds).
  std::string ConfereNota(int pedido);
  db::Database& Db() { return banco->Db(); }

  std::unique_ptr<dbtest::TestDatabase> banco;
  RelatorTeste relator;
  std::unique_ptr<NumeracaoNFCe> numeracao;
  ConfiguracaoEmissao config;
  Impressoes impressoes;
  std::unique_ptr<EmissorNFCe> emissor;
};

}  // namespace morvela::nfce::test
