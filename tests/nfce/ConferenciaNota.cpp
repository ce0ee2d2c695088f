/*
 * Checks a stored NFC-e against the order it was issued for, and prints a note's figures as text.
 * The check reads the order's PEDIDOS row, finds the XML by the access key held there, then
 * compares the file with the row, the recorded sale, the other orders' numbers, the signature and
 * the schema. Its result is a string of failures, one per line, and an empty string means that
 * everything agreed. A missing order, an unsuitable status, or a file that is absent or unreadable
 * ends the check at once; later differences are all gathered. The printing half touches no
 * database and works from the XML text alone.
 */
#include "ConferenciaNota.h"

#include <algorithm>
#include <cctype>

#include "NotaTeste.h"
#include "WriterTestSupport.h"
#include "nfce/emissao/JornalEmissao.h"
#include "nfce/emissao/NotaNesteComputador.h"
#include "platform/db/Query.h"
#include "platform/dfe/SchemaValidator.h"
#include "platform/dfe/XmlSupport.h"
#include "platform/types/Currency.h"
#include "platform/types/Digits.h"
#include "sefaz-double/MessageParts.h"
#include "sefaz-double/SignatureCheck.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace morvela::nfce::test {
namespace {

// Null text columns arrive here as empty strings and null numbers as zero, so existe is the only
// sign that tells a missing order from one with nothing filled in.
struct PedidoGuardado {
  bool existe = false;
  std::string STATUS, CHAVEACESSO, PROTOCOLO, SERIE;
  std::int64_t NRONOTA = 0;
  Currency VL_TOTAL;
};

PedidoGuardado LePedidoGuardado(db::Database& db, int pedido) {
  db::Query q(db);
  q.SQL.Add("SELECT STATUS, CHAVEACESSO, PROTOCOLO, SERIE, NRONOTA, VL_TOTAL FROM PEDIDOS WHERE NUMERO = :N");
  q.ParamByName("N").AsInteger(pedido);
  q.Open();
  PedidoGuardado p;
  if (q.IsEmpty()) return p;
  p.existe = true;
  auto t = [&](const char* c) { return q.FieldByName(c).IsNull() ? std::string() : q.FieldByName(c).AsString(); };
  p.STATUS = t("STATUS");
  p.CHAVEACESSO = t("CHAVEACESSO");
  p.PROTOCOLO = t("PROTOCOLO");
  p.SERIE = t("SERIE");
  p.NRONOTA = q.FieldByName("NRONOTA").IsNull() ? 0 : q.FieldByName("NRONOTA").AsInt64();
  p.VL_TOTAL = q.FieldByName("VL_TOTAL").IsNull() ? Currency::Zero() : q.FieldByName("VL_TOTAL").AsCurrency();
  return p;
}

std::string Minusculas(std::string s) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char can yield for the bytes of an accented folder name.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

Currency Valor(const std::string& texto) { return texto.empty() ? Currency::Zero() : Currency::ParsePlain(texto); }
// The amount of the first node selected; 0 when there is none.
Currency Um(const fiscal::test::XmlLido& x, const std::string& xpath) {
  const auto t = x.Todos(xpath);
  return t.empty() ? Currency::Zero() : Valor(t.front());
}

std::string LeTexto(const std::filesystem::path& p) { return fiscal::teste::LerArquivo(p); }

// A note another terminal finished (its [F5] sent this terminal's offline note) has its file on that terminal's disk:
// this terminal reads it by the program's own road, which writes it here from the emission journal. A note whose
// journal names a file in this terminal's own folder, or none, is this terminal's to have written: not looked for.
std::filesystem::path ArquivoEscritoPorOutroTerminal(db::Database& db, const std::filesystem::path& pathNFe,
                                                     const PedidoGuardado& p) {
  const std::string chave = text::DigitsOnly(p.CHAVEACESSO);
  const auto reg = JornalEmissao(db, {}).PorChave(chave);
  if (!reg || reg->arquivo.empty()) return {};
  // Both paths are resolved before the comparison so that links or dots in either spelling don't
  // matter. The slash added to the prefix keeps a sibling out: a file in /x/NFe2 does not count as
  // being inside /x/NFe.
  std::error_code ec;
  const auto daqui = std::filesystem::weakly_canonical(pathNFe, ec).string();
  const auto dele = std::filesystem::weakly_canonical(reg->arquivo, ec).string();
  if (dele.rfind(daqui + "/", 0) == 0) return {};
  const PastaNFCe pasta = p.STATUS == "OFFLINE" ? PastaNFCe::Contingencia : PastaNFCe::Autorizada;
  return ArquivoNFCeNesteComputador(db, pathNFe, pasta, chave).value_or(std::filesystem::path());
}

}  // namespace

// Returns an empty path when the stored key doesn't have 44 digits, the NFCe folder doesn't exist,
// or no file lies in a folder that suits the order's status.
std::filesystem::path ArquivoGuardadoDoPedido(db::Database& db, const std::filesystem::path& pathNFe, int pedido) {
  const PedidoGuardado p = LePedidoGuardado(db, pedido);
  const std::string chave = text::DigitsOnly(p.CHAVEACESSO);
  if (chave.size() != 44 || !std::filesystem::exists(pathNFe / "NFCe")) return {};
  const bool offline = p.STATUS == "OFFLINE";
  for (const auto& e : std::filesystem::recursive_directory_iterator(pathNFe / "NFCe")) {
    if (!e.is_regular_file() || e.path().filename() != chave + "-nfe.xml") continue;
    const std::string pasta = Minusculas(e.path().parent_path().filename().string());
    // The same key may have files in several folders, so the parent folder's name decides. An
    // OFFLINE order takes only the one in contingencia; any other status skips contingencia and
    // descartadas, and the search goes on after a skipped file.
    if (offline ? pasta == "contingencia" : (pasta != "contingencia" && pasta != "descartadas")) return e.path();
  }
  return {};
}

std::string ConfereNotaDoPedido(db::Database& db, const std::filesystem::path& pathNFe, const std::string& pastaSchemas,
                                const std::string& caPem, int pedido) {
  const PedidoGuardado p = LePedidoGuardado(db, pedido);
  if (!p.existe) return "pedido " + std::to_string(pedido) + " não existe\n";
  if (p.STATUS != "ENVIADA" && p.STATUS != "OFFLINE") return "pedido sem NFC-e (STATUS '" + p.STATUS + "')\n";
  // This terminal's own folder comes first. The journal is consulted only when nothing is found
  // there, since that road may write a file to this disk.
  std::filesystem::path arquivo = ArquivoGuardadoDoPedido(db, pathNFe, pedido);
  if (arquivo.empty()) arquivo = ArquivoEscritoPorOutroTerminal(db, pathNFe, p);
  if (arquivo.empty()) return "arquivo da NFC-e " + p.CHAVEACESSO + " não encontrado\n";
  const std::string xml = LeTexto(arquivo);
  fiscal::test::XmlLido x(xml);
  if (!x.BemFormado()) return "arquivo " + arquivo.string() + " ilegível\n";

  std::string erros = ConfereSomasDoXml(xml);
  auto falha = [&](const std::string& t) { erros += t + "\n"; };
  const bool autorizada = p.STATUS == "ENVIADA";
  // Fails both ways: an ENVIADA order whose file lacks the nfeProc root, and an OFFLINE order
  // whose file already has it.
  if (autorizada != (x.Quantos("/n:nfeProc") == 1)) falha("o arquivo de um pedido " + p.STATUS + " não é o esperado");

  // The note against the order.
  const Currency vNF = Um(x, "//n:total/n:ICMSTot/n:vNF");
  if (vNF != p.VL_TOTAL) falha("vNF " + vNF.FormatPlain(2) + " != total do pedido " + p.VL_TOTAL.FormatPlain(2));
  // What the sale charged and what its rows hold against the order.
  const testsupport::ContasDaVendaGravada contas = testsupport::ContasDaVenda(db, pedido);
  if (contas.caixa != vNF) falha("caixa menos troco " + contas.caixa.FormatPlain(2) + " != vNF " + vNF.FormatPlain(2));
  // The order's total is its rows' net plus the tax the note adds (ICMS-ST), charged with the sale.
  if (contas.itensLiquidos + contas.itensImposto != p.VL_TOTAL)
    falha("itens líquidos " + contas.itensLiquidos.FormatPlain(2) + " + ICMS-ST " + contas.itensImposto.FormatPlain(2) +
          " != total do pedido " + p.VL_TOTAL.FormatPlain(2));
  const int itens = x.Quantos("//n:infNFe/n:det");
  // XPath positions start at 1, hence the loop's bounds.
  for (int i = 1; i <= itens; ++i) {
    const std::string det = "//n:infNFe/n:det[" + std::to_string(i) + "]";
    // A missing vDesc counts as zero. With vProd 10.00 and vDesc 1.50, the tax base must be 8.50.
    const Currency liquido = Um(x, det + "/n:prod/n:vProd") - Um(x, det + "/n:prod/n:vDesc");
    for (const char* grupo : {"ICMS00", "ICMS10"}) {
      const auto base = x.Todos(det + "/n:imposto/n:ICMS/n:" + grupo + "/n:vBC");
      // An item without a vBC in either group is not compared, so other kinds of ICMS pass through
      // here without a failure.
      if (!base.empty() && Valor(base.front()) != liquido)
        falha("item " + std::to_string(i) + ": base do ICMS " + base.front() + " != valor líquido " +
              liquido.FormatPlain(2));
    }
  }

  // Its number and key.
  const std::string id = x.Texto("//n:infNFe/@Id");
  // The Id is the three letters NFe followed by the 44 digits of the key, 47 characters in all.
  // Any other length leaves chave empty, which is reported below.
  const std::string chave = id.size() == 47 ? id.substr(3) : std::string();
  if (chave.size() != 44) {
    falha("chave de acesso ausente: " + id);
  } else {
    // The note number takes nine digits of the key from offset 25. Converting them drops the
    // leading zeros, so 000000123 matches an NRONOTA of 123.
    if (std::stoll(chave.substr(25, 9)) != p.NRONOTA)
      falha("número da chave " + chave.substr(25, 9) + " != NRONOTA " + std::to_string(p.NRONOTA));
    if (text::DigitsOnly(p.CHAVEACESSO) != chave) falha("CHAVEACESSO " + p.CHAVEACESSO + " != chave " + chave);
  }
  if (x.Texto("//n:infNFe/n:ide/n:nNF") != std::to_string(p.NRONOTA))
    falha("nNF " + x.Texto("//n:infNFe/n:ide/n:nNF") + " != NRONOTA " + std::to_string(p.NRONOTA));
  {
    db::Query q(db);
    q.SQL.Add("SELECT NUMERO FROM PEDIDOS WHERE NRONOTA = :NOTA AND NUMERO <> :N");
    // An order with no series recorded can't be told apart, so it counts as a clash. If this order
    // has no series itself, any other order with the number does.
    if (!p.SERIE.empty()) q.SQL.Add("  AND (SERIE IS NULL OR SERIE = :SERIE)");
    q.ParamByName("NOTA").AsInt64(p.NRONOTA);
    q.ParamByName("N").AsInteger(pedido);
    // Bound under the same condition that added the clause, because otherwise the statement has no
    // SERIE parameter.
    if (!p.SERIE.empty()) q.ParamByName("SERIE").AsString(p.SERIE);
    q.Open();
    for (; !q.Eof(); q.Next())
      falha("número " + std::to_string(p.NRONOTA) + " também no pedido " + q.FieldByName("NUMERO").AsString());
  }
  if (autorizada) {
    if (x.Texto("//n:protNFe/n:infProt/n:cStat") != "100") falha("protocolo sem cStat 100");
    if (x.Texto("//n:protNFe/n:infProt/n:nProt") != p.PROTOCOLO)
      falha("nProt " + x.Texto("//n:protNFe/n:infProt/n:nProt") + " != PROTOCOLO " + p.PROTOCOLO);
    if (x.Texto("//n:protNFe/n:infProt/n:chNFe") != chave) falha("protocolo de outra chave");
  }

  // Signed and valid.
  std::string erro;
  dfe::XmlDocPtr doc = dfe::LerXml(xml, erro);
  // The nodes point into doc, which must stay alive until the signature has been verified. A
  // failed parse gives an empty list and is reported as not having exactly one NFe.
  const auto notas = doc ? dfe::ElementosPorNome(xmlDocGetRootElement(doc.get()), "NFe") : std::vector<xmlNodePtr>{};
  if (notas.size() != 1) {
    falha("o arquivo não tem exatamente uma NFe");
  } else {
    std::string motivo;
    const sefaz::VerificadorAssinatura verificador(caPem);
    if (verificador.Verificar(sefaz::ComoDocumento(notas.front()), motivo) != sefaz::ResultadoAssinatura::Valida)
      falha("assinatura não confere: " + motivo);
  }
  // An authorised file is validated as an nfeProc, an offline one as a bare NFe.
  const std::string schema = pastaSchemas + (autorizada ? "/procNFe_v4.00.xsd" : "/nfe_v4.00.xsd");
  std::string mensagem;
  if (!dfe::ValidarContraSchema(xml, schema, mensagem)) falha("fora do schema: " + mensagem);
  return erros;
}

// Gives one labelled line per field, with the values found after the label. A field that is absent
// still gets its line, so two notes with the same number of items can be compared line by line.
// Key and note number are left out, so notes differing only in those give the same text.
std::string FigurasDaNota(const std::string& xml) {
  fiscal::test::XmlLido x(xml);
  if (!x.BemFormado()) return "<ilegível>";
  std::string r;
  auto linha = [&](const std::string& nome, const std::string& xpath) {
    r += nome + ":";
    for (const std::string& t : x.Todos(xpath)) r += " " + t;
    r += "\n";
  };
  const int itens = x.Quantos("//n:infNFe/n:det");
  for (int i = 1; i <= itens; ++i) {
    const std::string det = "//n:infNFe/n:det[" + std::to_string(i) + "]";
    for (const char* campo : {"cProd", "qCom", "vUnCom", "vProd", "vDesc", "vOutro", "vFrete", "vSeg"})
      linha("item " + std::to_string(i) + " " + campo, det + "/n:prod/n:" + campo);
    linha("item " + std::to_string(i) + " ICMS", det + "/n:imposto/n:ICMS/*/*");
    linha("item " + std::to_string(i) + " PIS", det + "/n:imposto/n:PIS/*/*");
    linha("item " + std::to_string(i) + " COFINS", det + "/n:imposto/n:COFINS/*/*");
    // Selects just the elements without children, at whatever depth, because a parent's text would
    // repeat that of its children.
    linha("item " + std::to_string(i) + " IBSCBS", det + "/n:imposto/n:IBSCBS//*[not(*)]");
  }
  linha("ICMSTot", "//n:total/n:ICMSTot/*");
  linha("IBSCBSTot", "//n:total/n:IBSCBSTot//*[not(*)]");
  // With several payments, the values share a line, and tPag and vPag correspond by position.
  linha("detPag tPag", "//n:pag/n:detPag/n:tPag");
  linha("detPag vPag", "//n:pag/n:detPag/n:vPag");
  linha("detPag card", "//n:pag/n:detPag/n:card/*");
  linha("vTroco", "//n:pag/n:vTroco");
  return r;
}

}  // namespace morvela::nfce::test
