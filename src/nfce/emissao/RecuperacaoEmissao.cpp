// The start-up half of the emitter: what a stop left in the emission journal is finished or resolved, always
// asking the authority about a kept note before anything else is sent for its sale.
#include <filesystem>

#include "fiscal/services/ToleranciaRelogio.h"
#include "nfce/ComponenteNFCe.h"
#include "nfce/emissao/ConexaoPerdida.h"
#include "nfce/emissao/EmissorNFCe.h"
#include "nfce/emissao/PastasNFCe.h"
#include "nfce/emissao/ReenvioEmCurso.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::nfce {

using fiscal::NotaFiscal;

NotaFiscal& EmissorNFCe::CarregaNota(const std::string& xml) {
  pdk_.NotasFiscais().Clear();
  if (!pdk_.NotasFiscais().LoadFromString(xml, false) || pdk_.NotasFiscais().Count() != 1) {
    const std::string texto = "Erro PDV 20314 - Emissão NFC-e - a nota guardada não pôde ser lida";
    throw ErroNFCe(texto, texto);
  }
  NotaFiscal& nota = pdk_.NotasFiscais().Items(0);
  // The text as it was signed and sent, so a protocol fetched now matches its digest.
  nota.SetXMLOriginal(xml);
  nota.SetXMLAssinado(xml);
  return nota;
}

bool EmissorNFCe::TomaParaRetomar(std::optional<ReenvioTomado>& tomado, std::int32_t pedido,
                                  std::vector<ResultadoEmissao>& resultados) {
  std::string texto;
  try {
    tomado.emplace(db_, pedido, ambiente_.pdv ? ambiente_.pdv() : 0);
    if (tomado->Tomado()) return true;
    std::string pdv = std::to_string(tomado->Ocupante());
    if (pdv.size() < 3) pdv.insert(0, 3 - pdv.size(), '0');
    texto = "Erro PDV 20326 - Recuperação da emissão NFC-e - o pedido " + std::to_string(pedido) +
            " está sendo transmitido pelo PDV " + pdv + " neste momento: a emissão fica com ele";
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    texto = "Erro PDV 20326 - Recuperação da emissão NFC-e - o pedido " + std::to_string(pedido) +
            " não pôde ser reservado (" + e.what() + "): retomado na próxima inicialização";
  }
  relator_.Mensagem(texto);
  relator_.Log(texto);
  ResultadoEmissao r;
  r.desfecho = ResultadoEmissao::Desfecho::Pendente;
  r.mensagem = texto;
  resultados.push_back(std::move(r));
  return false;
}

std::vector<ResultadoEmissao> EmissorNFCe::RecuperaEmissoes() {
  const SoNotasProcessadas soProcessadas(pdk_);
  std::vector<ResultadoEmissao> resultados;
  std::vector<RegistroEmissao> pendentes;
  try {
    pendentes = jornal_.Pendentes();
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    const std::string texto = std::string("Erro PDV 20315 - Falha ao ler as emissões NFC-e interrompidas: ") + e.what();
    relator_.Mensagem(texto);
    relator_.Log(texto);
    return resultados;
  }
  // Paid orders with no attempt at all: the completion committed and the stop came before the first row.
  std::vector<DadosVenda> semEmissao;
  if (ambiente_.pdv) {
    try {
      semEmissao = jornal_.PagasSemEmissao(ambiente_.pdv());
    } catch (const std::exception& e) {
      RepassaConexaoPerdida(e);
      const std::string texto = std::string("Erro PDV 20316 - Falha ao procurar vendas pagas sem NFC-e: ") + e.what();
      relator_.Mensagem(texto);
      relator_.Log(texto);
    }
  }
  for (const DadosVenda& d : semEmissao) {
    // Taken first, as the reprint screen's resend takes it: another live terminal may be sending it now.
    std::optional<ReenvioTomado> tomado;
    if (!TomaParaRetomar(tomado, d.numeroPedido, resultados)) continue;
    relator_.Log("Venda paga sem NFC-e - pedido " + std::to_string(d.numeroPedido) + ": emitida na inicialização");
    resultados.push_back(EnviarNFCe(d));
  }
  if (pendentes.empty()) return resultados;
  const ConfiguracaoEmissao config = ambiente_.configuracao ? ambiente_.configuracao() : ConfiguracaoEmissao{};
  for (const RegistroEmissao& lido : pendentes) {
    // Taken before it is read again: another live terminal sending the order now settles this attempt itself.
    std::optional<ReenvioTomado> tomado;
    if (!TomaParaRetomar(tomado, lido.pedido, resultados)) continue;
    // An earlier step of this run may have moved it (an offline note set aside).
    std::optional<RegistroEmissao> atual;
    try {
      atual = jornal_.Le(lido.id);
    } catch (const std::exception& e) {
      RepassaConexaoPerdida(e);
    }
    const bool semArquivo = atual && atual->etapa == EtapaEmissao::Autorizada && atual->arquivo.empty();
    if (!atual || atual->etapa != lido.etapa || (EtapaFinal(atual->etapa) && atual->impressa && !semArquivo)) continue;
    RegistroEmissao reg = *atual;
    relator_.Log("Emissão NFC-e interrompida - pedido " + std::to_string(reg.pedido) + " nota " +
                 std::to_string(reg.numero) + " etapa " + NomeEtapa(reg.etapa) + ": retomada");
    try {
      if (auto r = RetomaTentativa(reg, config)) resultados.push_back(std::move(*r));
    } catch (const std::exception& e) {
      RepassaConexaoPerdida(e);
      const std::string texto = "Erro PDV 20308 - Recuperação da emissão NFC-e do pedido " +
                                std::to_string(reg.pedido) + " (nota " + std::to_string(reg.numero) + "): " + e.what();
      relator_.Mensagem(texto);
      relator_.Log(texto);
    }
  }
  pdk_.NotasFiscais().Clear();
  return resultados;
}

void EmissorNFCe::GravaArquivosQueFaltam() {
  std::vector<RegistroEmissao> faltam;
  try {
    faltam = jornal_.AutorizadasSemArquivo();
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    relator_.Log(std::string("Erro PDV 20321 - Falha ao procurar NFC-e autorizadas sem arquivo XML: ") + e.what());
    return;
  }
  for (RegistroEmissao& reg : faltam) {
    try {
      NotaFiscal& nota = CarregaNota(reg.xml);
      reg.arquivo =
          GravaArquivoNFCe(PastaNFe(), PastaNFCe::Autorizada, nota.NFe().Ide.dEmi, reg.chave, reg.xml).string();
      db::RunInUnitOfWork(db_, [&] { jornal_.MarcaArquivo(reg.id, reg.arquivo); });
      relator_.Log("NFC-e " + reg.chave + " autorizada: arquivo XML gravado em " + reg.arquivo);
    } catch (const std::exception& e) {
      RepassaConexaoPerdida(e);
      relator_.Log("Erro PDV 20305 - NFC-e " + std::to_string(reg.numero) +
                   " autorizada - falha ao gravar o arquivo XML: " + e.what());
    }
  }
  pdk_.NotasFiscais().Clear();
}

std::optional<ResultadoEmissao> EmissorNFCe::RetomaTentativa(RegistroEmissao reg, const ConfiguracaoEmissao& config) {
  switch (reg.etapa) {
    case EtapaEmissao::Numerada:
      // Nothing was sent under this number: the note is issued with it now.
      return Emite(reg, config, 0);
    case EtapaEmissao::Assinada: return RecuperaAssinada(reg, config);
    case EtapaEmissao::AutorizadaSemProc: {
      NotaFiscal& nota = CarregaNota(reg.xml);
      if (Consulta_(nota).tipo == Consulta::Tipo::Autorizada)
        return GravaAutorizada(reg, nota, {}, EtapaEmissao::AutorizadaSemProc, false);
      return std::nullopt;
    }
    case EtapaEmissao::Substituida: return RecuperaSubstituida(reg);
    case EtapaEmissao::ContingenciaAssinada: {
      NotaFiscal& nota = CarregaNota(reg.xml);
      return FinalizaContingencia(reg, nota);
    }
    case EtapaEmissao::Autorizada:
    case EtapaEmissao::Contingencia: {
      // Issued and stored; the print did not end (or the file was not written).
      NotaFiscal& nota = CarregaNota(reg.xml);
      ResultadoEmissao r;
      r.desfecho = reg.etapa == EtapaEmissao::Autorizada ? ResultadoEmissao::Desfecho::Autorizada
                                                         : ResultadoEmissao::Desfecho::Contingencia;
      r.numeroNota = static_cast<std::int32_t>(reg.numero);
      r.chave = reg.chave;
      r.protocolo = reg.protocolo;
      // The file on this computer: another terminal that sent this offline note wrote its own file on its disk.
      const PastaNFCe pasta = reg.etapa == EtapaEmissao::Autorizada ? PastaNFCe::Autorizada : PastaNFCe::Contingencia;
      std::error_code ec;
      if (!std::filesystem::is_regular_file(ArquivoNFCe(PastaNFe(), pasta, nota.NFe().Ide.dEmi, reg.chave), ec)) {
        reg.arquivo = GravaArquivoNFCe(PastaNFe(), pasta, nota.NFe().Ide.dEmi, reg.chave, reg.xml).string();
        db::RunInUnitOfWork(db_, [&] { jornal_.MarcaArquivo(reg.id, reg.arquivo); });
        relator_.Log("NFC-e " + reg.chave + " autorizada: arquivo XML gravado em " + reg.arquivo);
      }
      if (!reg.impressa) Imprime(reg, nota, r);
      return r;
    }
    default: return std::nullopt;
  }
}

std::optional<ResultadoEmissao> EmissorNFCe::AcertaTentativas(std::int32_t pedido, const ConfiguracaoEmissao& config) {
  std::optional<ResultadoEmissao> resultado;
  std::int64_t numero = 0;
  try {
    for (const RegistroEmissao& t : jornal_.DoPedido(pedido)) {
      const bool eDaVenda = t.etapa == EtapaEmissao::Autorizada || t.etapa == EtapaEmissao::Contingencia;
      if (EtapaFinal(t.etapa) && !eDaVenda) continue;
      numero = t.numero;
      relator_.Log("NFC-e do pedido " + std::to_string(pedido) + ": tentativa anterior " + std::to_string(t.numero) +
                   " (" + NomeEtapa(t.etapa) + ") resolvida antes de um novo número");
      std::optional<ResultadoEmissao> r = RetomaTentativa(t, config);
      if (!r && t.etapa == EtapaEmissao::AutorizadaSemProc) {
        // The authority said this very note is authorised (204): the sale has it, protocol to come.
        r.emplace();
        r->desfecho = ResultadoEmissao::Desfecho::Autorizada;
        r->numeroNota = static_cast<std::int32_t>(t.numero);
        r->chave = t.chave;
        r->protocolo = t.protocolo;
      }
      if (r) resultado = std::move(r);
    }
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    // Not known whether the earlier note stands: no other note is issued for the sale now.
    const std::string texto = "Erro PDV 20317 - NFC-e do pedido " + std::to_string(pedido) +
                              " não emitida - a tentativa anterior (nota " + std::to_string(numero) +
                              ") não pôde ser resolvida: " + e.what();
    relator_.Mensagem(texto);
    relator_.Log(texto);
    resultado.emplace();
    resultado->desfecho = ResultadoEmissao::Desfecho::Pendente;
    resultado->numeroNota = static_cast<std::int32_t>(numero);
    resultado->mensagem = texto;
  }
  pdk_.NotasFiscais().Clear();
  return resultado;
}

ResultadoEmissao EmissorNFCe::RecuperaAssinada(RegistroEmissao reg, const ConfiguracaoEmissao& config) {
  NotaFiscal& nota = CarregaNota(reg.xml);
  const Consulta c = Consulta_(nota);
  if (c.tipo == Consulta::Tipo::Autorizada)
    return GravaAutorizada(reg, nota, {}, EtapaEmissao::Assinada, !reg.impressa);
  if (c.tipo == Consulta::Tipo::Denegada) return Denega(reg, nota, {}, EtapaEmissao::Assinada);
  if (c.tipo == Consulta::Tipo::NaoEncontrada && !config.emissaoOffline) {
    // Signed too long ago for the authority (704): never received, it is made again under its own number with
    // the current time.
    if (fiscal::AssinadaHaTempoDemais((ambiente_.agora() - nota.NFe().Ide.dEmi) * 86400.0))
      return RefazComAHoraAtual(reg, config);
    // The authority never got it and nothing is on its way any more: the same note goes once more.
    relator_.Log("NFC-e " + reg.chave + " não recebida pela SEFAZ: reenviada");
    return EnviaAssinada(reg, nota, config, 0, true);
  }
  return SubstituiPorContingencia(reg, nota, config, c.motivo);
}

ResultadoEmissao EmissorNFCe::RefazComAHoraAtual(RegistroEmissao reg, const ConfiguracaoEmissao& config) {
  if (auto recusa = RecusaPeloCertificado(reg, EtapaEmissao::Assinada, true)) return *recusa;
  const std::string antiga = reg.chave;
  pdk_.NotasFiscais().Clear();
  NotaFiscal* nota = nullptr;
  try {
    if (ambiente_.controles) AjustesDaEmissao(ambiente_.controles(), pdk_, relatorio_);
    nota = &pdk_.NotasFiscais().Add();
    montador_.Monta(reg.dados, config, reg.numero, ambiente_.agora(), nota->NFe(), relator_);
    nota->Assinar();
    nota->Validar();
    reg.chave = nota->NumID();
    reg.xml = nota->XMLAssinado();
    db::RunInUnitOfWork(db_, [&] { jornal_.Grava(reg, EtapaEmissao::Assinada); });
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    // The kept note stays as it is: the next start asks for it again.
    reg.chave = antiga;
    return Falha(reg, e.what(), EtapaEmissao::Assinada, true);
  }
  relator_.Log("NFC-e " + antiga + " nunca recebida pela SEFAZ e assinada há mais tempo do que a SEFAZ aceita: " +
               "refeita com a hora atual e o mesmo número " + std::to_string(reg.numero) + " (chave " + reg.chave +
               ")");
  refazendo_ = true;
  struct Volta {
    bool& refazendo;
    ~Volta() { refazendo = false; }
  } volta{refazendo_};
  return EnviaAssinada(reg, *nota, config, 0, true);
}

std::optional<ResultadoEmissao> EmissorNFCe::ResolveDuplicidadeOffline(std::int32_t pedido) {
  const SoNotasProcessadas soProcessadas(pdk_);
  std::optional<ResultadoEmissao> r;
  try {
    for (const RegistroEmissao& reg : jornal_.DoPedido(pedido))
      if (reg.etapa == EtapaEmissao::Substituida) {
        relator_.Log("NFC-e offline do pedido " + std::to_string(pedido) +
                     " recusada por duplicidade (539): consulta da NFC-e online " + reg.chave);
        r = RecuperaSubstituida(reg);
        break;
      }
  } catch (const std::exception& e) {
    const std::string texto = "Erro PDV 21201 - Transmissão OffLine - consulta da NFC-e online do pedido " +
                              std::to_string(pedido) + ": " + e.what();
    relator_.Log(texto);
    r.reset();
  }
  pdk_.NotasFiscais().Clear();
  return r;
}

ResultadoEmissao EmissorNFCe::RecuperaSubstituida(RegistroEmissao reg) {
  NotaFiscal& nota = CarregaNota(reg.xml);
  const Consulta c = Consulta_(nota);
  if (c.tipo == Consulta::Tipo::Autorizada) {
    relator_.Log("NFC-e " + reg.chave + " sem resposta na emissão foi autorizada: o pedido " +
                 std::to_string(reg.pedido) + " fica com ela e a NFC-e offline do mesmo número é descartada");
    return GravaAutorizada(reg, nota, {}, EtapaEmissao::Substituida, true);
  }
  if (c.tipo == Consulta::Tipo::Denegada) return Denega(reg, nota, {}, EtapaEmissao::Substituida);
  ResultadoEmissao r;
  r.desfecho = ResultadoEmissao::Desfecho::Contingencia;
  r.numeroNota = static_cast<std::int32_t>(reg.numero);
  if (c.tipo == Consulta::Tipo::NaoEncontrada) {
    // Never received: the offline note is the sale's, to be transmitted as any other.
    RegistroEmissao f = reg;
    f.etapa = EtapaEmissao::NaoRecebida;
    db::RunInUnitOfWork(db_, [&] { jornal_.Grava(f, EtapaEmissao::Substituida); });
    for (const auto& outra : jornal_.DoPedido(reg.pedido))
      if (outra.idOrigem == reg.id) r.chave = outra.chave;
    return r;
  }
  r.desfecho = ResultadoEmissao::Desfecho::Pendente;
  r.chave = reg.chave;
  return r;
}

}  // namespace morvela::nfce
