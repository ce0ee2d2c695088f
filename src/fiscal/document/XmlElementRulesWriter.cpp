/*
 * Turns typed values into XML elements and collects alerts about them on the way. AddNode formats
 * the value, checks its length, records at most one length or missing-value alert, and only then
 * decides whether an element is made. CreateNode supplies the prefix and the current namespace,
 * and AdicionarAlerta adds the formatted line to ListaDeAlertas. Lines pile up there across calls,
 * since nothing here empties the list.
 */
#include "fiscal/document/XmlElementRulesWriter.h"

#include <utility>

namespace morvela::fiscal {
using namespace xmlregras;

TPdkXmlWriter::TPdkXmlWriter(std::unique_ptr<TPdkXmlWriterOptions> opcoes) : opcoes_(std::move(opcoes)) {
  // Guarantees that opcoes_ is never null after construction; Opcoes and AddNode dereference it
  // unchecked.
  if (!opcoes_) opcoes_ = std::make_unique<TPdkXmlWriterOptions>();
}

TPdkXmlWriter::~TPdkXmlWriter() = default;

std::string TPdkXmlWriter::AlertasComoTexto() const {
  std::string s;
  for (const auto& linha : ListaDeAlertas) {
    s += linha;
    s += '\n';
  }
  return s;
}

TPdkXmlNode* TPdkXmlWriter::CreateNode(std::string_view name) {
  if (PrefixoPadrao.empty()) return Document.CreateElement(name, NamespaceAtual);
  std::string n = PrefixoPadrao + ":" + std::string(name);
  return Document.CreateElement(n, NamespaceAtual);
}

void TPdkXmlWriter::AdicionarAlerta(std::string_view id, std::string_view tag, std::string_view descricao,
                                    std::string_view mensagem) {
  if (Aparar(mensagem).empty()) return;
  ListaDeAlertas.push_back(FormatarAlerta(opcoes_->FormatoAlerta, id, tag, descricao, mensagem));
}

void TPdkXmlWriter::AlertarOcorrencias(std::string_view id, std::string_view tag, std::string_view descricao,
                                       int quantidade, int maximo) {
  if (quantidade <= maximo) return;
  AdicionarAlerta(id, tag, descricao, std::string(kMsgOcorrenciasMaior) + std::to_string(maximo));
}

TPdkXmlNode* TPdkXmlWriter::AddNode(TPdkTipoCampo tipo, std::string_view idIn, std::string_view tagIn, int min, int max,
                                    int ocorrencias, const XmlValue& valor, std::string_view descricao,
                                    bool parseTextoXml, std::string_view atributoIn) {
  const std::string_view id = Aparar(idIn);
  const std::string_view tag = Aparar(tagIn);
  const std::string_view atributo = Aparar(atributoIn);
  const TPdkXmlWriterOptions& op = *opcoes_;
  const bool obrigatorio = ocorrencias == 1;

  // The limits given by callers leave out the decimal separator, so both grow by one: a decimal
  // field of 1 to 15 is checked as 2 to 16. With SuprimirDecimais they stay as given.
  if (CasasDecimais(tipo) >= 0 && !op.SuprimirDecimais) {
    ++min;
    ++max;
  }
  XmlFieldText campo = FormatarCampo(tipo, valor, min, obrigatorio, op);
  if (campo.conteudoInvalido) AdicionarAlerta(id, tag, descricao, kMsgConteudoInvalido);

  // length checks on the formatted text, before text processing
  std::string mensagem;
  const int tamanho = ComprimentoTexto(campo.texto);
  if (obrigatorio && campo.vazio && min > 0) mensagem = kMsgNenhumValor;
  // Texts of zero or one character are not reported as too short; an empty required one already
  // has its own message.
  if (tamanho < min && mensagem.empty() && tamanho > 1) mensagem = kMsgTamanhoMenor;
  if (tamanho > max) mensagem = kMsgTamanhoMaior;
  if (!mensagem.empty() && mensagem.find(kMsgNenhumValor) == std::string::npos && !campo.vazio)
    mensagem += " [" + valor.AsText() + "]";
  AdicionarAlerta(id, tag, descricao, mensagem);

  // The alerts are recorded by now, so a validation run reports the same problems without building
  // elements.
  if (op.SomenteValidar) return nullptr;
  if (!obrigatorio && campo.vazio) return nullptr;

  TPdkXmlNode* node = CreateNode(tag);
  if (!campo.vazio) {
    std::string texto = parseTextoXml && !TextoXmlSimples(campo.texto, op) ? ProcessarTextoXml(campo.texto, op)
                                                                           : std::move(campo.texto);
    // Only the part between the markers is written, as a real CDATA node; the 9 is the length of
    // the opening marker. Without a closing marker the rest of the text is taken.
    const auto cdata = texto.find("<![CDATA[");
    if (cdata != std::string::npos) {
      const auto inicio = cdata + 9;
      const auto fim = texto.find("]]>", inicio);
      TPdkXmlDocument::SetCData(
          node, std::string_view(texto).substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
    } else {
      TPdkXmlDocument::SetText(node, texto);
    }
  }
  if (!atributo.empty()) {
    // Splits at the first equals sign: "a=b=c" gives the name a and the value b=c. Text without
    // one adds no attribute.
    const auto eq = atributo.find('=');
    if (eq != std::string_view::npos)
      TPdkXmlDocument::SetAttribute(node, Aparar(atributo.substr(0, eq)), Aparar(atributo.substr(eq + 1)));
  }
  return node;
}

}  // namespace morvela::fiscal
