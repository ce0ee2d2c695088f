#include "sefaz-double/NfeServices.h"

#include <ctime>

#include "platform/dfe/SchemaValidator.h"
#include "platform/dfe/XmlSupport.h"

namespace morvela::sefaz {
namespace {

constexpr const char* kNs = "http://www.portalfiscal.inf.br/nfe";
constexpr const char* kVerAplic = "MORVELA-SEFAZ-DUPLO";

// Now in Brasília time, as the authorities stamp their replies.
std::string AgoraBrasilia() {
  const std::time_t t = std::time(nullptr) - 3 * 3600;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S-03:00", &tm);
  return texto;
}

std::string Texto(xmlNodePtr raiz, const char* nome) {
  const auto nos = dfe::ElementosPorNome(raiz, nome);
  return nos.empty() ? std::string() : dfe::TextoDoNo(nos.front());
}

std::string Elemento(const char* nome, const std::string& valor) {
  return std::string("<") + nome + ">" + valor + "</" + nome + ">";
}

std::string ZeroEsquerda(long valor, int largura) {
  std::string s = std::to_string(valor);
  return std::string(s.size() < static_cast<size_t>(largura) ? largura - s.size() : 0, '0') + s;
}

}  // namespace

ServicosNFe::ServicosNFe(std::string pastaSchemas, const std::string& caConfiavel)
    : pastaSchemas_(std::move(pastaSchemas)), verificador_(caConfiavel) {}

void ServicosNFe::RegistrarEm(SefazDuplo& duplo) {
  duplo.RegistrarServico(kStatusServico, {"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4",
                                          [this](const std::string& d) { return StatusServico(d); }});
  duplo.RegistrarServico(kAutorizacao, {"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4",
                                        [this](const std::string& d) { return Autorizacao(d); }});
}

void ServicosNFe::Limpar() {
  autorizadas_.clear();
  numeros_.clear();
}

std::string ServicosNFe::StatusServico(const std::string& documento) {
  std::string msg, erro;
  const bool valido = dfe::ValidarContraSchema(documento, Schema("consStatServ_v4.00.xsd"), msg);
  dfe::XmlDocPtr doc = dfe::LerXml(documento, erro);
  xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  const std::string tpAmb = valido ? Texto(raiz, "tpAmb") : "2";
  const std::string cUF = valido ? Texto(raiz, "cUF") : "43";
  return std::string("<retConsStatServ xmlns=\"") + kNs + "\" versao=\"4.00\">" + Elemento("tpAmb", tpAmb) +
         Elemento("verAplic", kVerAplic) + Elemento("cStat", valido ? "107" : "215") +
         Elemento("xMotivo", valido ? "Servico em Operacao" : "Rejeicao: Falha no schema XML") + Elemento("cUF", cUF) +
         Elemento("dhRecbto", AgoraBrasilia()) + (valido ? Elemento("tMed", "1") : std::string()) +
         "</retConsStatServ>";
}

std::string ServicosNFe::Autorizacao(const std::string& documento) {
  std::string msg, erro;
  const bool valido = dfe::ValidarContraSchema(documento, Schema("enviNFe_v4.00.xsd"), msg);
  dfe::XmlDocPtr doc = dfe::LerXml(documento, erro);
  xmlNodePtr raiz = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  const auto notas = dfe::ElementosPorNome(raiz, "NFe");
  const std::string tpAmb = notas.empty() ? std::string("2") : Texto(notas.front(), "tpAmb");
  const std::string cUF = notas.empty() ? std::string("43") : Texto(notas.front(), "cUF");
  const auto lote = [&](const char* cStat, const std::string& xMotivo, const std::string& prot) {
    return std::string("<retEnviNFe xmlns=\"") + kNs + "\" versao=\"4.00\">" +
           Elemento("tpAmb", tpAmb.empty() ? "2" : tpAmb) + Elemento("verAplic", kVerAplic) +
           Elemento("cStat", cStat) + Elemento("xMotivo", xMotivo) + Elemento("cUF", cUF.empty() ? "43" : cUF) +
           Elemento("dhRecbto", AgoraBrasilia()) + prot + "</retEnviNFe>";
  };
  if (!valido) return lote("225", "Rejeicao: Falha no Schema XML do lote de NFe", "");
  if (Texto(raiz, "indSinc") != "1")
    return lote("999", "Rejeicao: Erro nao catalogado (lote assincrono nao atendido por este servico)", "");
  if (notas.size() > 1)
    return lote("452", "Rejeicao: Solicitada resposta sincrona para Lote com mais de uma NF-e (indSinc=1)", "");

  dfe::XmlDocPtr copia(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  xmlDocSetRootElement(copia.get(), xmlDocCopyNode(notas.front(), copia.get(), 1));
  return lote("104", "Lote processado", ProtocoloDaNota(dfe::SerializarDocumento(copia.get(), {}), tpAmb));
}

std::string ServicosNFe::ProtocoloDaNota(const std::string& nota, const std::string& tpAmb) {
  std::string erro;
  dfe::XmlDocPtr doc = dfe::LerXml(nota, erro);
  xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
  const auto inf = dfe::ElementosPorNome(raiz, "infNFe");
  const std::string id = inf.empty() ? std::string() : dfe::Atributo(inf.front(), "Id");
  const std::string chave = id.size() > 3 ? id.substr(3) : id;
  const std::string digVal = Texto(raiz, "DigestValue");
  const std::string recebimento = AgoraBrasilia();

  std::string cStat, xMotivo, nProt;
  std::string motivo;
  const auto resultado = verificador_.Verificar(nota, motivo);
  const std::string numero = Texto(raiz, "CNPJ") + "|" + Texto(raiz, "mod") + "|" + Texto(raiz, "serie") + "|" +
                             Texto(raiz, "nNF");
  if (resultado == ResultadoAssinatura::CertificadoVencido) {
    cStat = "291";
    xMotivo = "Rejeicao: Certificado Assinatura Data Validade";
  } else if (resultado != ResultadoAssinatura::Valida) {
    cStat = "297";
    xMotivo = "Rejeicao: Assinatura difere do calculado";
  } else if (auto it = autorizadas_.find(chave); it != autorizadas_.end()) {
    cStat = "204";
    xMotivo = "Rejeicao: Duplicidade de NF-e [nRec:" + it->second.nRec + "]";
  } else if (auto n = numeros_.find(numero); n != numeros_.end()) {
    cStat = "539";
    xMotivo = "Rejeicao: Duplicidade de NF-e, com diferenca na Chave de Acesso [chNFe:" + n->second + "][nRec:" +
              autorizadas_[n->second].nRec + "]";
  } else {
    ++sequencia_;
    cStat = "100";
    xMotivo = "Autorizado o uso da NF-e";
    nProt = "1" + chave.substr(0, 2) + chave.substr(2, 2) + ZeroEsquerda(sequencia_, 10);
    autorizadas_[chave] = {nProt, chave.substr(0, 2) + "1" + ZeroEsquerda(sequencia_, 12), digVal};
    numeros_[numero] = chave;
  }
  return std::string("<protNFe versao=\"4.00\"><infProt>") + Elemento("tpAmb", tpAmb) +
         Elemento("verAplic", kVerAplic) + Elemento("chNFe", chave) + Elemento("dhRecbto", recebimento) +
         (nProt.empty() ? std::string() : Elemento("nProt", nProt)) +
         (digVal.empty() ? std::string() : Elemento("digVal", digVal)) + Elemento("cStat", cStat) +
         Elemento("xMotivo", xMotivo) + "</infProt></protNFe>";
}

}  // namespace morvela::sefaz
