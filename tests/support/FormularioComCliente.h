#pragma once
// A sale form with the completion and the customer identification wired as the program wires them,
// and an NFC-e emitter that records what each emission was handed instead of sending it.
//
// Include as: #include "tests/support/FormularioComCliente.h"

#include <memory>
#include <vector>

#include "app/LigacaoCliente.h"
#include "app/LigacaoConclusao.h"
#include "nfce/EmissaoNFCe.h"
#include "platform/db/Database.h"
#include "sale/TfrmPDV.h"
#include "shell/login/UsuarioLogado.h"
#include "tests/support/FormularioDeVenda.h"

namespace morvela::testsupport {

class EmissaoGravada : public nfce::EmissaoNFCe {
 public:
  nfce::ResultadoEmissao EnviarNFCe(const nfce::DadosVenda& venda) override {
    vendas.push_back(venda);
    return {};
  }
  std::vector<nfce::DadosVenda> vendas;
};

struct FormularioComCliente {
  explicit FormularioComCliente(db::Database& banco)
      : conclusao(app::CriaConclusao(banco)),
        form(banco, app::ServicosDaConclusao(conclusao, app::ServicosDaIdentificacao(banco))) {
    form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
    form.NumeroSerieCertificado = "ABC";
    app::LigaConclusao(form, conclusao);
    conclusao->Ganchos.Emissao = emissao;
    app::LigaIdentificacaoCliente(form, banco, *conclusao);
  }
  std::shared_ptr<app::ConclusaoDoFormulario> conclusao;  // made before the form, which is given its service
  FormularioDeVenda form;
  std::shared_ptr<EmissaoGravada> emissao = std::make_shared<EmissaoGravada>();
};

}  // namespace morvela::testsupport
