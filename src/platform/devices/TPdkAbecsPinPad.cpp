#include "platform/devices/TPdkAbecsPinPad.h"

#include <cstdio>

#include "platform/devices/AbecsQuadro.h"

namespace morvela::devices {

namespace {

using Relogio = std::chrono::steady_clock;

constexpr int kTentativasEnvio = 3;
constexpr std::size_t kBytesPorRegistro = 400;  // of the file in each MLR (800 hex digits)

std::string EmHex(std::string_view bytes) {
  static constexpr char kDigitos[] = "0123456789ABCDEF";
  std::string t;
  t.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    t += kDigitos[b >> 4];
    t += kDigitos[b & 0x0F];
  }
  return t;
}

}  // namespace

void TPdkAbecsPinPad::Ativar() {
  SerialSettings s;
  s.port = Porta;
  s.baudRate = Velocidade;
  porta_.Open(s);
  porta_.FlushInput();
}

void TPdkAbecsPinPad::Desativar() noexcept { porta_.Close(); }

std::string TPdkAbecsPinPad::Executa(const std::string& nome, const std::string& comando) {
  if (!porta_.IsOpen()) throw DeviceError("PinPad não ativado");
  const std::string quadro = abecs::Enquadra(comando);
  std::string sobra;  // what came after the ACK
  for (int tentativa = 1;; ++tentativa) {
    porta_.Write(quadro, Relogio::now() + TempoAck);
    const auto prazo = Relogio::now() + TempoAck;
    char resposta = 0;
    while (resposta == 0) {
      const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(prazo - Relogio::now());
      if (falta.count() <= 0) throw DeviceError("PinPad não respondeu ao comando " + nome);
      const std::string lido = porta_.ReadSome(falta);
      if (lido.empty()) continue;
      resposta = lido[0];
      sobra = lido.substr(1);
    }
    if (resposta == abecs::kACK) break;
    if (resposta != abecs::kNAK) throw DeviceError("Resposta inválida do PinPad ao comando " + nome);
    if (tentativa == kTentativasEnvio) throw DeviceError("PinPad recusou o pacote do comando " + nome);
  }

  abecs::LeitorQuadro leitor;
  const auto prazo = Relogio::now() + TempoResposta;
  for (;;) {
    for (char c : sobra) {
      switch (leitor.Alimenta(c)) {
        case abecs::LeitorQuadro::Estado::Incompleto: continue;
        case abecs::LeitorQuadro::Estado::Invalido:
          throw DeviceError("Resposta inválida do PinPad ao comando " + nome + ": " + leitor.Motivo());
        case abecs::LeitorQuadro::Estado::Completo: {
          const abecs::Resposta r = abecs::LeResposta(leitor.Pacote());
          if (r.nome != nome) throw DeviceError("PinPad respondeu " + r.nome + " ao comando " + nome);
          if (r.status != 0) {
            char codigo[8];
            std::snprintf(codigo, sizeof codigo, "%03d", r.status);
            throw DeviceError("PinPad retornou o código " + std::string(codigo) + " ao comando " + nome);
          }
          return r.dados;
        }
      }
    }
    const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(prazo - Relogio::now());
    if (falta.count() <= 0) throw DeviceError("PinPad não terminou a resposta ao comando " + nome);
    sobra = porta_.ReadSome(falta);
  }
}

void TPdkAbecsPinPad::OPN() { Executa("OPN", abecs::Comando("OPN")); }

void TPdkAbecsPinPad::CLO(std::string_view mensagem) {
  std::string texto(mensagem.substr(0, 32));
  texto.resize(32, ' ');
  Executa("CLO", abecs::Comando("CLO", texto));
}

std::vector<std::string> TPdkAbecsPinPad::LMF() {
  const std::string dados = Executa("LMF", abecs::Comando("LMF"));
  std::vector<std::string> nomes;
  for (const abecs::TLV& t : abecs::DecodificaTLV(dados))
    if (t.tag == abecs::kTagNomeMidia) nomes.push_back(t.valor);
  return nomes;
}

void TPdkAbecsPinPad::LoadMedia(const std::string& nome, std::string_view conteudo, TipoMidia tipo) {
  char info[16];
  std::snprintf(info, sizeof info, "%02d%09zu", static_cast<int>(tipo), conteudo.size());
  Executa("MLI",
          abecs::Comando("MLI", abecs::CodificaTLV({{abecs::kTagNomeMidia, nome}, {abecs::kTagInfoMidia, info}})));
  for (std::size_t i = 0; i < conteudo.size(); i += kBytesPorRegistro)
    Executa("MLR", abecs::Comando("MLR", abecs::CodificaTLV(
                                             {{abecs::kTagDadosMidia, EmHex(conteudo.substr(i, kBytesPorRegistro))}})));
  Executa("MLE", abecs::Comando("MLE"));
}

void TPdkAbecsPinPad::DSI(const std::string& nome) {
  Executa("DSI", abecs::Comando("DSI", abecs::CodificaTLV({{abecs::kTagNomeMidia, nome}})));
}

}  // namespace morvela::devices
