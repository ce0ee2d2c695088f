/*
 * Answers three further services from lists kept in memory: the taxpayer registry query, the
 * administration of CSCs and the distribution of documents by NSU. Each handler parses the
 * request, finds its message, checks the fields by hand and builds the reply as text, so a
 * malformed request still gets a reply with code 215. AdicionarDocumento fills the list that
 * Distribuicao later reads, and the NSU counter it advances is also reported there as maxNSU. CSCs
 * created by one request can be queried or revoked by later ones.
 */
#include "sefaz-double/OtherServices.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>

#include "platform/dfe/OpenSslSupport.h"
#include "platform/dfe/XmlSupport.h"
#include "sefaz-double/MessageParts.h"

namespace morvela::sefaz {
namespace {

// Both bounds are inclusive, so equal bounds demand an exact length; with a minimum of 0 an empty
// text passes.
bool Digitos(const std::string& s, size_t min, size_t max) {
  return s.size() >= min && s.size() <= max &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}
std::string Agora() {
  // The three hours are taken off before the UTC conversion so that the printed time agrees with
  // the fixed -03:00 suffix, whatever the machine's time zone: 15:00 UTC is written
  // 12:00:00-03:00.
  const std::time_t t = std::time(nullptr) - 3 * 3600;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S-03:00", &tm);
  return texto;
}
std::string Nsu(long n) {
  std::string s = std::to_string(n);
  // The min keeps the unsigned subtraction from wrapping when the number has more than 15 digits.
  // 42 becomes 000000000000042.
  return std::string(15 - std::min<size_t>(15, s.size()), '0') + s;
}
std::string Gzip(const std::string& texto) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
  // zlib wrapper.
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst-case size, so the single deflate call with Z_FINISH can complete
  // without a loop for more output space.
  std::string saida(deflateBound(&z, static_cast<uLong>(texto.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.data()));
  z.avail_in = static_cast<uInt>(texto.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  deflate(&z, Z_FINISH);
  // Cuts the buffer to the bytes really written; the unused zeros would otherwise end up in the
  // Base64 text.
  saida.resize(z.total_out);
  deflateEnd(&z);
  return saida;
}
// The one element child of the root (the message inside nfeDadosMsg when it came wrapped).
xmlNodePtr Mensagem(xmlDocPtr doc, const char* nome) {
  // Gives null when the expected message is neither the root nor inside nfeDadosMsg, which the
  // handlers report as a schema failure.
  xmlNodePtr raiz = xmlDocGetRootElement(doc);
  if (raiz && xmlStrEqual(raiz->name, BAD_CAST nome)) return raiz;
  return raiz && xmlStrEqual(raiz->name, BAD_CAST "nfeDadosMsg") ? Grupo(raiz, nome) : nullptr;
}

}  // namespace

// The registered handlers capture this object's address, so it must outlive their use by duplo and
// must not be moved.
void ServicosDiversos::RegistrarEm(SefazDuplo& duplo) {
  duplo.RegistrarServico(kConsultaCadastro, {std::string(kWsdl) + "CadConsultaCadastro4", "consultaCadastro", false,
                                             [this](const PedidoServico& p) { return ConsultaCadastro(p); }});
  duplo.RegistrarServico(kCsc, {std::string(kWsdl) + "CscNFCe", "admCscNFCe", false,
                                [this](const PedidoServico& p) { return AdministrarCsc(p); }});
  duplo.RegistrarServico(kDistribuicao,
                         {std::string(kWsdl) + "NFeDistribuicaoDFe", "nfeDistDFeInteresse", false,
                          [this](const PedidoServico& p) { return Distribuicao(p); }, "nfeDistDFeInteresse"});
}

std::string ServicosDiversos::AdicionarDocumento(const std::string& interessado, const std::string& schema,
                                                 const std::string& xml) {
  std::string erro;
  dfe::XmlDocPtr doc = dfe::LerXml(xml, erro);
  std::string chave = doc ? Texto(xmlDocGetRootElement(doc.get()), "chNFe") : std::string();
  // The number is advanced before it is stored, so the value returned is the one this document
  // got. A text that cannot be parsed is stored too, with an empty key: it can be fetched by NSU,
  // but not by consChNFe, which demands 44 digits.
  documentos_.push_back({++nsu_, interessado, schema, xml, chave});
  return Nsu(nsu_);
}

std::string ServicosDiversos::ConsultaCadastro(const PedidoServico& pedido) {
  std::string erro;
  dfe::XmlDocPtr doc = dfe::LerXml(pedido.documento, erro);
  xmlNodePtr raiz = doc ? Mensagem(doc.get(), "ConsCad") : nullptr;
  xmlNodePtr inf = Grupo(raiz, "infCons");
  const std::string uf = Texto(inf, "UF"), ie = Texto(inf, "IE"), cnpj = Texto(inf, "CNPJ"), cpf = Texto(inf, "CPF");
  // Adds up booleans to count the identifiers given; the query is valid only with exactly one of
  // IE, CNPJ and CPF.
  const int identificadores = !ie.empty() + !cnpj.empty() + !cpf.empty();
  const bool valido = inf && Texto(inf, "xServ") == "CONS-CAD" && uf.size() == 2 && identificadores == 1 &&
                      (cnpj.empty() || Digitos(cnpj, 14, 14)) && (cpf.empty() || Digitos(cpf, 11, 11));
  std::string cad;
  int achados = 0;
  // An invalid request walks an empty list, so no taxpayer data gets into a 215 reply. The
  // conditional yields a copy of the registry, not a reference to it.
  for (const auto& c : valido ? contribuintes_ : std::vector<Contribuinte>{}) {
    // An identifier missing from the query is not compared, so the single one given decides
    // together with the UF.
    if (c.UF != uf || (!ie.empty() && c.IE != ie) || (!cnpj.empty() && c.CNPJ != cnpj) ||
        (!cpf.empty() && c.CPF != cpf))
      continue;
    ++achados;
    cad += "<infCad>" + Elemento("IE", c.IE) + (c.CNPJ.empty() ? Elemento("CPF", c.CPF) : Elemento("CNPJ", c.CNPJ)) +
           Elemento("UF", c.UF) + Elemento("cSit", std::to_string(c.cSit)) + Elemento("indCredNFe", "1") +
           Elemento("indCredCTe", "4") + Elemento("xNome", c.xNome) + "</infCad>";
  }
  const char* cStat = !valido ? "215" : achados == 0 ? "259" : achados == 1 ? "111" : "112";
  const char* xMotivo = !valido        ? "Rejeicao: Falha no schema XML"
                        : achados == 0 ? "Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na UF"
                        : achados == 1 ? "Consulta cadastro com uma ocorrencia"
                                       : "Consulta cadastro com mais de uma ocorrencia";
  // The reply needs a UF even when the request has none or one of the wrong length, and RS then
  // stands in. CNPJ and CPF are echoed only once they have passed validation.
  return std::string("<retConsCad xmlns=\"") + kNs + "\" versao=\"2.00\"><infCons>" + Elemento("verAplic", kVerAplic) +
         Elemento("cStat", cStat) + Elemento("xMotivo", xMotivo) +
         Elemento("UF", Digitos(uf, 0, 0) || uf.size() != 2 ? std::string("RS") : uf) +
         (valido && !cnpj.empty() ? Elemento("CNPJ", cnpj) : std::string()) +
         (valido && !cpf.empty() ? Elemento("CPF", cpf) : std::string()) + Elemento("dhCons", Agora()) +
         Elemento("cUF", "43") + cad + "</infCons></retConsCad>";
}

std::string ServicosDiversos::AdministrarCsc(const PedidoServico& pedido) {
  std::string erro;
  dfe::XmlDocPtr doc = dfe::LerXml(pedido.documento, erro);
  xmlNodePtr raiz = doc ? Mensagem(doc.get(), "admCscNFCe") : nullptr;
  const std::string indOp = Texto(raiz, "indOp"), raizCNPJ = Texto(raiz, "raizCNPJ");
  xmlNodePtr dados = Grupo(raiz, "dadosCsc");
  // The dadosCsc group must be present for a revocation (indOp 3) and absent for the other two
  // operations; its idCsc must have six digits and its code must not be empty.
  const bool valido = raiz && (indOp == "1" || indOp == "2" || indOp == "3") && Digitos(raizCNPJ, 8, 8) &&
                      ((indOp == "3") == (dados != nullptr)) &&
                      (!dados || (Digitos(Texto(dados, "idCsc"), 6, 6) && !Texto(dados, "codigoCsc").empty()));
  // An indOp that failed validation is not echoed; the reply carries 1 in its place.
  const auto resposta = [&](const std::string& cStat, const std::string& xMotivo, const std::string& conteudo) {
    return std::string("<retAdmCscNFCe xmlns=\"") + kNs + "\" versao=\"1.00\">" + Elemento("tpAmb", ambiente_) +
           Elemento("indOp", valido ? indOp : std::string("1")) + Elemento("cStat", cStat) +
           Elemento("xMotivo", xMotivo) + conteudo + "</retAdmCscNFCe>";
  };
  if (!valido) return resposta("215", "Rejeicao: Falha no schema XML", "");
  if (Texto(raiz, "tpAmb") != ambiente_)
    return resposta("252", "Rejeicao: Ambiente informado diverge do Ambiente de recebimento", "");
  // Creates an empty list for a CNPJ root seen for the first time, so a query for it succeeds with
  // no dadosCsc.
  auto& lista = cscs_[raizCNPJ];
  const auto dadosDe = [](const std::vector<Csc>& l) {
    std::string s;
    for (const auto& c : l) {
      std::string id = std::to_string(c.id);
      // Brings the identifier to the six digits that a revocation must send back: 7 becomes
      // 000007.
      id.insert(0, 6 - std::min<size_t>(6, id.size()), '0');
      s += "<dadosCsc>" + Elemento("idCsc", id) + Elemento("codigoCsc", c.codigo) + "</dadosCsc>";
    }
    return s;
  };
  if (indOp == "1") return resposta("150", "Consulta CSC realizada com sucesso", dadosDe(lista));
  if (indOp == "2") {
    // One counter serves all CNPJ roots, so an identifier is not reused by another root, and the
    // number inside the text makes each code different.
    std::string codigo = "CSC" + std::to_string(++proximoCsc_) + "ABCDEF0123456789ABCDEF";
    lista.push_back({proximoCsc_, codigo});
    // Only the new CSC is returned, not the whole list as in a query.
    return resposta("151", "Solicitacao de novo CSC realizada com sucesso", dadosDe({lista.back()}));
  }
  // The conversion cannot throw, because validation has already required exactly six digits.
  const int id = std::stoi(Texto(dados, "idCsc"));
  const std::string codigo = Texto(dados, "codigoCsc");
  // Identifier and code must both match, and only within the list of the requesting root.
  const auto it =
      std::find_if(lista.begin(), lista.end(), [&](const Csc& c) { return c.id == id && c.codigo == codigo; });
  if (it == lista.end()) return resposta("462", "Rejeicao: Codigo de Seguranca do Contribuinte inexistente", "");
  // Must come before the reply is built: the code depends on what remains, 153 when this was the
  // last CSC and 152 when others are left.
  lista.erase(it);
  return resposta(lista.empty() ? "153" : "152", "Revogacao de CSC realizada com sucesso", "");
}

std::string ServicosDiversos::Distribuicao(const PedidoServico& pedido) {
  std::string erro;
  dfe::XmlDocPtr doc = dfe::LerXml(pedido.documento, erro);
  xmlNodePtr raiz = doc ? Mensagem(doc.get(), "distDFeInt") : nullptr;
  const std::string cnpj = Texto(raiz, "CNPJ"), cpf = Texto(raiz, "CPF");
  xmlNodePtr dist = Grupo(raiz, "distNSU"), cons = Grupo(raiz, "consNSU"), ch = Grupo(raiz, "consChNFe");
  // The double negation turns each pointer into 0 or 1, so exactly one of the three kinds of query
  // must be present.
  const bool valido = raiz && (Digitos(cnpj, 14, 14) || Digitos(cpf, 11, 11)) && (!!dist + !!cons + !!ch) == 1 &&
                      (!dist || Digitos(Texto(dist, "ultNSU"), 15, 15)) &&
                      (!cons || Digitos(Texto(cons, "NSU"), 15, 15)) && (!ch || Digitos(Texto(ch, "chNFe"), 44, 44));
  const std::string interessado = cnpj.empty() ? cpf : cnpj;
  std::string lote;
  long ultimo = 0;
  if (valido) {
    for (const auto& d : documentos_) {
      if (d.interessado != interessado) continue;
      // distNSU asks for what comes after ultNSU, excluding it: with documents 1, 2 and 3 and an
      // ultNSU of 2, only 3 is sent. consNSU wants that very number. Other taxpayers' documents
      // were already skipped above.
      const bool quer = dist   ? d.nsu > std::stol(Texto(dist, "ultNSU"))
                        : cons ? d.nsu == std::stol(Texto(cons, "NSU"))
                               : d.chave == Texto(ch, "chNFe");
      if (!quer) continue;
      // Every match goes into this one reply; there is no limit on the batch size. The content is
      // compressed first and then Base64 encoded, since gzip bytes cannot stand in XML.
      lote += "<docZip NSU=\"" + Nsu(d.nsu) + "\" schema=\"" + d.schema + "\">" + dfe::Base64Codificar(Gzip(d.xml)) +
              "</docZip>";
      ultimo = std::max(ultimo, d.nsu);
    }
  }
  const char* cStat = !valido ? "215" : lote.empty() ? "137" : "138";
  const char* xMotivo = !valido        ? "Rejeicao: Falha no schema XML"
                        : lote.empty() ? "Nenhum documento localizado"
                                       : "Documento localizado";
  // maxNSU is the last number given to a document of any taxpayer, so it may be higher than ultNSU
  // even when this one has received everything addressed to it.
  return std::string("<retDistDFeInt xmlns=\"") + kNs + "\" versao=\"1.01\">" + Elemento("tpAmb", ambiente_) +
         Elemento("verAplic", kVerAplic) + Elemento("cStat", cStat) + Elemento("xMotivo", xMotivo) +
         Elemento("dhResp", Agora()) + Elemento("ultNSU", Nsu(ultimo)) + Elemento("maxNSU", Nsu(nsu_)) +
         (lote.empty() ? std::string() : "<loteDistDFeInt>" + lote + "</loteDistDFeInt>") + "</retDistDFeInt>";
}

}  // namespace morvela::sefaz
