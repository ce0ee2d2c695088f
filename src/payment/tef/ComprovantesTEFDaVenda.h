#pragma once
// When the card receipts of a completed sale are printed: before its NFC-e when IMPTEF_ANTES is
// 'S' (the emitter asks just before it issues the note), otherwise once the sale is completed;
// never twice. A sale without a note ([F10]) prints them once it is completed.
//
//   ComprovantesTEFDaVenda c(configuracoes.Chk_ImpTEF_Antes, [&] { tela.ImprimirTodosComprovantes(); });
//   emissor = std::make_shared<EmissaoComComprovantesTEF>(emissor, [&] { c.AntesDaNota(); });
//   ... completion ...
//   c.AposConcluir();
//
// Include as: #include "payment/tef/ComprovantesTEFDaVenda.h"

#include <functional>
#include <memory>

#include "nfce/EmissaoNFCe.h"

namespace morvela::payment {

class ComprovantesTEFDaVenda {
 public:
  ComprovantesTEFDaVenda(bool antesDaNota, std::function<void()> imprime)
      : antesDaNota_(antesDaNota), imprime_(std::move(imprime)) {}
  void AntesDaNota() {
    if (antesDaNota_) Imprime();
  }
  void AposConcluir() { Imprime(); }
  bool Impressos() const noexcept { return impressos_; }

 private:
  void Imprime() {
    if (impressos_) return;
    impressos_ = true;
    if (imprime_) imprime_();
  }
  bool antesDaNota_;
  std::function<void()> imprime_;
  bool impressos_ = false;
};

// The NFC-e emitter with a step run just before each note is issued.
class EmissaoComComprovantesTEF final : public nfce::EmissaoNFCe {
 public:
  EmissaoComComprovantesTEF(std::shared_ptr<nfce::EmissaoNFCe> emissor, std::function<void()> antesDaNota)
      : emissor_(std::move(emissor)), antesDaNota_(std::move(antesDaNota)) {}
  nfce::ResultadoEmissao EnviarNFCe(const nfce::DadosVenda& venda) override {
    if (antesDaNota_) antesDaNota_();
    return emissor_->EnviarNFCe(venda);
  }
  // The check before the sale commits is the emitter's own (its settings); no receipt is printed for it.
  void ConfereVenda(db::Database& banco, std::int32_t pedido, const std::string& codigoEmpresa) override {
    emissor_->ConfereVenda(banco, pedido, codigoEmpresa);
  }

 private:
  std::shared_ptr<nfce::EmissaoNFCe> emissor_;
  std::function<void()> antesDaNota_;
};

}  // namespace morvela::payment
