// Every service of the fiscal-document component against a double whose answer cannot be read (bytes that are no
// XML, an empty body, the service's own reply cut in half after it did its work): the caller is told "Erro ao
// obter resposta do webservice." and nothing is taken as done (no status, no protocol, no processed file). A
// refusal whose reply carries its status and no reason is told by its status, never as an empty message.
#include <gtest/gtest.h>

#include <functional>

#include "../../../support/Ambiente.h"
#include "AmbienteEventos.h"
#include "fiscal/services/outros/DistribuicaoDFe.h"
#include "fiscal/services/outros/OutrosServicos.h"
#include "fiscal/services/webservices/ConsultaInutilizacao.h"

namespace morvela::fiscal::teste {
namespace {

using sefaz::Falha;
using testsupport::Mensagem;

class RespostaIlegivel : public ComServicosDiversos {
 public:
  // The processed documents saved anywhere under the test's folder: authorised notes, voidings, events.
  std::size_t Processados() {
    std::size_t n = ArquivosTerminadosEm(raiz / "Inu", "-procInutNFe.xml").size() +
                    ArquivosTerminadosEm(raiz / "Eventos", "-procEventoNFe.xml").size();
    for (const auto& f : ArquivosTerminadosEm(raiz / "NFe", "-nfe.xml"))
      if (LerArquivo(f).find("<protNFe") != std::string::npos) ++n;
    return n;
  }
  TPdkNFe& Pdk() { return *pdk; }
  TWebServices& Servicos() { return Ws(); }
  using ComEventos::Autorizar;
  using ComEventos::CarregarNota;
  using ComEventos::NovoCancelamento;
  using ComServicosDiversos::diversos;
};

struct Servico {
  const char* nome;
  // What must be in place before the authority stops answering (an authorised note to consult or cancel).
  std::function<void(RespostaIlegivel&)> antes;
  std::function<void(RespostaIlegivel&)> chama;
  // Empty when the service took nothing as done.
  std::function<std::string(RespostaIlegivel&)> feito;
};

std::string Se(bool feito, const std::string& o_que) { return feito ? o_que : std::string(); }

const Servico kServicos[] = {
    {"Status", nullptr, [](RespostaIlegivel& t) { t.Pdk().StatusServico(); },
     [](RespostaIlegivel& t) {
       return Se(t.Servicos().StatusServico().cStat != 0,
                 "status " + std::to_string(t.Servicos().StatusServico().cStat));
     }},
    {"Autorizacao", [](RespostaIlegivel& t) { t.CarregarNota(); },
     [](RespostaIlegivel& t) { t.Pdk().Enviar("1", false, true); },
     [](RespostaIlegivel& t) {
       return Se(!t.Pdk().NotasFiscais().Items(0).NFe().procNFe.nProt.empty(), "protocolo da nota") +
              Se(t.Servicos().Enviar().cStat != 0, "status do envio");
     }},
    {"Consulta",
     [](RespostaIlegivel& t) {
       t.Autorizar();
       t.Pdk().NotasFiscais().Items(0).NFe().procNFe = {};
     },
     [](RespostaIlegivel& t) { t.Pdk().Consultar(); },
     [](RespostaIlegivel& t) {
       return Se(!t.Pdk().NotasFiscais().Items(0).NFe().procNFe.nProt.empty(), "protocolo da nota") +
              Se(t.Servicos().Consulta().cStat != 0, "status da consulta");
     }},
    {"Inutilizacao", nullptr,
     [](RespostaIlegivel& t) {
       t.Pdk().Inutilizar(Pki().cnpj, "Numeracao pulada por falha do sistema", 2026, 1, 500, 510);
     },
     [](RespostaIlegivel& t) {
       return Se(!t.Servicos().Inutilizacao().Protocolo.empty(), "protocolo da inutilização") +
              Se(t.Servicos().Inutilizacao().cStat != 0, "status da inutilização");
     }},
    {"Cancelamento",
     [](RespostaIlegivel& t) {
       const std::string protocolo = t.Autorizar();
       t.Pdk().EventoNFe()->Evento.Clear();
       t.NovoCancelamento(t.Pdk().NotasFiscais().Items(0).NumID(), protocolo);
     },
     [](RespostaIlegivel& t) { t.Pdk().EnviarEvento(1); },
     [](RespostaIlegivel& t) {
       const TRetInfEvento& r = t.Pdk().EventoNFe()->Evento.Items(0).RetInfEvento;
       return Se(!r.nProt.empty() || r.cStat != 0, "evento registrado");
     }},
    {"ConsultaCadastro",
     [](RespostaIlegivel& t) {
       t.diversos.AdicionarContribuinte({"RS", "0960000001", "11222333000181", "", "LOJA EXEMPLO"});
       t.Servicos().ConsultaCadastro().UF = "RS";
       t.Servicos().ConsultaCadastro().SetCNPJ("11222333000181");
     },
     [](RespostaIlegivel& t) { t.Servicos().ConsultaCadastro().Executar(); },
     [](RespostaIlegivel& t) {
       return Se(!t.Servicos().ConsultaCadastro().RetConsCad.InfCad.empty(), "contribuinte lido");
     }},
    {"AdministracaoCSC", [](RespostaIlegivel& t) { t.diversos.AdicionarCsc("11222333", 1, "0123456789ABCDEF"); },
     [](RespostaIlegivel& t) { t.Pdk().AdministrarCSC("11222333", TdfIndOperacao::ioNovoCSC, 0, ""); },
     [](RespostaIlegivel& t) {
       return Se(!t.Servicos().AdministrarCSCNFCe().retAdmCSCNFCe.dadosCsc.empty(), "CSC novo lido");
     }},
    {"Distribuicao", nullptr, [](RespostaIlegivel& t) { t.Pdk().DistribuicaoDFePorUltNSU(43, Pki().cnpj, "0"); },
     [](RespostaIlegivel& t) {
       return Se(t.Servicos().DistribuicaoDFe().retDistDFeInt.cStat != 0, "distribuição lida");
     }},
};

struct Resposta {
  const char* nome;
  Falha falha;
};
const Resposta kRespostas[] = {
    {"Lixo", Falha::Lixo}, {"CorpoVazio", Falha::CorpoVazio}, {"Cortada", Falha::RespostaCortada}};

class CadaServico : public RespostaIlegivel,
                    public ::testing::WithParamInterface<std::tuple<const Servico*, const Resposta*>> {};

TEST_P(CadaServico, DizQueARespostaNaoFoiObtidaENadaFicaFeito) {
  const auto [servico, resposta] = GetParam();
  if (servico->antes) servico->antes(*this);
  const std::size_t processadosAntes = Processados();
  duplo.DefinirFalha(resposta->falha);
  const std::string texto = Mensagem([&] { servico->chama(*this); });
  duplo.DefinirFalha(Falha::Nenhuma);
  EXPECT_EQ(texto.rfind("Erro ao obter resposta do webservice.", 0), 0u) << texto;
  EXPECT_EQ(servico->feito(*this), "");
  EXPECT_EQ(Processados(), processadosAntes);
}

std::vector<std::tuple<const Servico*, const Resposta*>> Casos() {
  std::vector<std::tuple<const Servico*, const Resposta*>> c;
  for (const Servico& s : kServicos)
    for (const Resposta& r : kRespostas) c.emplace_back(&s, &r);
  return c;
}

INSTANTIATE_TEST_SUITE_P(Tabela, CadaServico, ::testing::ValuesIn(Casos()), [](const auto& info) {
  return std::string(std::get<0>(info.param)->nome) + "_" + std::get<1>(info.param)->nome;
});

// Refused by the authority with a reply that names the status only.
struct RecusaSemMotivo {
  const char* nome;
  const char* rota;  // the route whose replies lose their reason
  std::function<void(RespostaIlegivel&)> antes;
  std::function<void(RespostaIlegivel&)> chama;
  int cStat;
};

const RecusaSemMotivo kRecusas[] = {
    {"InutilizacaoDaMesmaFaixa", sefaz::ServicosNFe::kInutilizacao,
     [](RespostaIlegivel& t) {
       t.Pdk().Inutilizar(Pki().cnpj, "Numeracao pulada por falha do sistema", 2026, 1, 500, 510);
     },
     [](RespostaIlegivel& t) {
       t.Pdk().Inutilizar(Pki().cnpj, "Numeracao pulada por falha do sistema", 2026, 1, 500, 510);
     },
     563},
    // The cancellation consults the note for its protocol first: a note the authority never received.
    {"CancelamentoDeNotaDesconhecida", sefaz::ServicosNFe::kConsultaProtocolo,
     [](RespostaIlegivel& t) { t.CarregarNota(); },
     [](RespostaIlegivel& t) { t.Pdk().Cancelamento("Venda cancelada a pedido do cliente", 1); }, 217},
    {"RevogacaoDeCscDesconhecido", sefaz::ServicosDiversos::kCsc,
     [](RespostaIlegivel& t) { t.diversos.AdicionarCsc("11222333", 1, "0123456789ABCDEF"); },
     [](RespostaIlegivel& t) { t.Pdk().AdministrarCSC("11222333", TdfIndOperacao::ioRevogaCSC, 7, "OUTRO"); }, 462},
};

class CadaRecusa : public RespostaIlegivel, public ::testing::WithParamInterface<const RecusaSemMotivo*> {};

TEST_P(CadaRecusa, DizOCodigoDeStatusDaSefaz) {
  const RecusaSemMotivo& c = *GetParam();
  c.antes(*this);
  duplo.DefinirFormaResposta(c.rota, sefaz::FormaResposta::SemMotivo);
  EXPECT_EQ(Mensagem([&] { c.chama(*this); }),
            "Resposta da SEFAZ sem motivo - Código Status: " + std::to_string(c.cStat));
}

INSTANTIATE_TEST_SUITE_P(Tabela, CadaRecusa, ::testing::Values(&kRecusas[0], &kRecusas[1], &kRecusas[2]),
                         [](const auto& info) { return std::string(info.param->nome); });

}  // namespace
}  // namespace morvela::fiscal::teste
