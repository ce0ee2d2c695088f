#pragma once
// The promotion limit refusal (TFrm_Mensagem_Promocao): a borderless 824 x 216 window with the
// refusal's lines in a memo and "Pressione ESC para sair....", closed by Esc. TelaPromocaoQt puts
// the promotion routines' messages on screen and in the daily log.

#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "sale/items/Promocoes.h"

class QPlainTextEdit;

namespace morvela::sale {

class TFrm_Mensagem_Promocao : public ui::Form {
 public:
  explicit TFrm_Mensagem_Promocao(const std::vector<std::string>& linhas, QWidget* owner = nullptr);
  QPlainTextEdit* Memo1;

 protected:
  bool previewKey(QKeyEvent& e) override;
};

class TelaPromocaoQt : public items::TelaPromocao {
 public:
  explicit TelaPromocaoQt(QWidget* owner) : owner_(owner) {}
  void MensagemPromocao(const std::vector<std::string>& linhas) override;
  void Mensagem(const std::string& texto) override;
  void Log(const std::string& texto) override;

 private:
  QWidget* owner_;
};

}  // namespace morvela::sale
