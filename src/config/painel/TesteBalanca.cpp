/*
 * Runs the scale test on one component, which each connection sets up again from the current
 * settings. A reading comes back through the event, which fills the test texts.
 */
#include "config/painel/TesteBalanca.h"

#include "sale/items/BalancaSerial.h"
#include "sale/items/ControlesDaConfiguracao.h"

namespace morvela::config::painel {

TesteBalanca::TesteBalanca(const ConfigIniSettings& s) : s_(s) {
  scale_.OnLePeso = [this](const std::string& resposta, double peso) {
    sale::items::RegistraLeituraTeste(painel_, resposta, peso, scale_.UltimoPesoLido());
  };
}

void TesteBalanca::Conectar() {
  sale::items::ConectaBalanca(scale_, sale::items::BalancaDaConfiguracao(s_));
  conectado_ = true;
}

void TesteBalanca::Desconectar() noexcept {
  scale_.Desativar();
  conectado_ = false;
}

void TesteBalanca::LerPeso() {
  // s_ is a reference, so reconnecting picks up settings changed since "A".
  Conectar();
  scale_.LePeso(std::chrono::milliseconds(sale::items::TimeOutLeitura(s_.edttimeout)));
}

void TesteBalanca::Limpar() {
  painel_.sttpeso.clear();
  painel_.sttresposta.clear();
}

}  // namespace morvela::config::painel
