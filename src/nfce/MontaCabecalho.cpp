// Identification, emitter, recipient, authorised XML recipients and transport
// of the note, and the consumer text.
#include <cstdint>

#include "config/IniValues.h"
#include "fiscal/document/AccessKey.h"
#include "fiscal/document/DocumentValidator.h"
#include "nfce/LeituraVenda.h"
#include "nfce/MontaNFCeInterno.h"
#include "platform/types/Digits.h"
#include "platform/types/DocumentNumbers.h"
#include "platform/types/Numeros.h"

namespace morvela::nfce {

using namespace fiscal;

bool ReformaEmVigor(const ConfiguracaoEmissao& c, TDateTime agora) {
  if (c.rgTipoAmb == 1) return true;
  if (c.rgTipoAmb == 0) return agora >= c.DataReforma;
  return false;
}

namespace detail {
namespace {

// An NFC-e needs neither the consumer's name nor the address: a name the schema refuses (one letter) is left out,
// and so is an address that misses a part the schema requires (street, number, district, city, state), or a phone
// of the wrong size, rather than failing the note.
void DeixaForaOQueOSchemaRecusa(fiscal::TDest& dest) {
  if (CaracteresAparados(dest.xNome) < 2) dest.xNome.clear();
  fiscal::TEnderDest& e = dest.EnderDest;
  const bool completo = CaracteresAparados(e.xLgr) >= 2 && CaracteresAparados(e.nro) >= 1 &&
                        CaracteresAparados(e.xBairro) >= 2 && CaracteresAparados(e.xMun) >= 2 &&
                        CaracteresAparados(e.UF) == 2 && e.cMun > 0;
  if (!completo) {
    e.xLgr.clear();
    e.nro.clear();
    e.xCpl.clear();
    e.xBairro.clear();
    e.xMun.clear();
    e.UF.clear();
  }
  const std::size_t digitos = text::DigitsOnly(e.fone).size();
  if (digitos < 6 || digitos > 14) e.fone.clear();
}

// Text read as an integer, `padrao` when it is not one (StrToIntDef).
int InteiroDef(const std::string& t, int padrao) {
  auto v = config::ParseInteiro(t);
  return v && *v >= INT32_MIN && *v <= INT32_MAX ? static_cast<int>(*v) : padrao;
}

// Digits of a TEMPRESA column read as an integer; a column without digits cannot make a note.
int InteiroDosDigitos(const std::string& texto, const char* coluna) {
  const std::string d = text::DigitsOnly(texto);
  const int v = d.size() > 9 ? -1 : InteiroDef(d, -1);
  if (v < 0)
    throw ErroNFCe(
        std::string("Erro PDV 9601 - Cadastro da empresa - ") + coluna + " sem número válido: '" + texto + "'",
        std::string("Erro PDV 9601 - Procedure EnviarNFCe - TEMPRESA ") + coluna + " inválido: " + texto);
  return v;
}

}  // namespace

void PreencheCabecalho(const VendaLida& v, const DadosVenda& d, const ConfiguracaoEmissao& c, std::int64_t numero,
                       TDateTime agora, bool reforma, TNFe& nfe, Relator& relator) {
  const EmpresaLida& e = v.empresa;
  TIde& ide = nfe.Ide;
  nfe.infNFe.Versao = 4.00;
  ide.natOp = v.natureza.substr(0, 60);
  ide.nNF = static_cast<int>(numero);
  ide.cNF = GerarCodigoNumerico(ide.nNF, 8);
  ide.modelo = 65;
  int serie = InteiroDef(c.EdtSerie_Cupom, 1);
  ide.serie = serie == 0 ? 1 : serie;
  ide.tpImp = TPdkTipoImpressao::tiNFCe;
  ide.indFinal = TdfConsumidorFinal::cfConsumidorFinal;
  ide.tpNF = TTipoNFe::tnSaida;
  ide.indPag = TdfIndicadorPagamento::ipVista;
  ide.finNFe = TdfFinalidadeNFe::fnNormal;
  ide.idDest = TdfDestinoOperacao::doInterna;
  ide.procEmi = TPdkProcessoEmissao::peAplicativoContribuinte;
  ide.verProc = "8.0.0.0";
  if (d.Tem_Tele_Entrega) {
    ide.indPres = TdfPresencaComprador::pcEntregaDomicilio;
    ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
  } else {
    ide.indPres = TdfPresencaComprador::pcPresencial;
    ide.indIntermed = TindIntermed::iiSemOperacao;
  }
  if (reforma) {
    ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgNenhum;
    ide.gCompraGov.tpOperGov = TtpOperGov::togNenhum;
    ide.gCompraGov.pRedutor = Currency::Zero();
  }
  ide.dEmi = agora;
  ide.dSaiEnt = agora;
  ide.hSaiEnt = agora;
  if (c.emissaoOffline) {
    ide.tpEmis = TPdkTipoEmissao::teOffLine;
    ide.dhCont = agora;
    ide.xJust = "Emitida offline por problemas técnicos com a internet";
  } else {
    ide.tpEmis = TPdkTipoEmissao::teNormal;
  }
  ide.tpAmb = c.rgTipoAmb != 0 ? TPdkTipoAmbiente::taHomologacao : TPdkTipoAmbiente::taProducao;
  const int codcid = InteiroDosDigitos(e.CODCID, "CODCID");
  ide.cUF = InteiroDef(text::DigitsOnly(e.CODCID).substr(0, 2), 0);
  ide.cMunFG = codcid;

  TEmit& emit = nfe.Emit;
  emit.CNPJCPF = text::DigitsOnly(e.CGC);
  emit.IE = text::DigitsOnly(e.INSCRICAO);
  emit.xNome = e.EMPRESA;
  emit.xFant = e.FANTASIA;
  emit.EnderEmit.fone = text::DigitsOnly(e.TELEFONE);
  emit.EnderEmit.CEP = InteiroDosDigitos(e.CEP, "CEP");
  emit.EnderEmit.xLgr = e.RUA;
  emit.EnderEmit.nro = e.NUMERO;
  emit.EnderEmit.xCpl = e.COMPL;
  emit.EnderEmit.xBairro = e.BAIRRO;
  emit.EnderEmit.cMun = codcid;
  emit.EnderEmit.xMun = e.CIDADE;
  emit.EnderEmit.UF = e.ESTADO;
  emit.EnderEmit.cPais = 1058;
  emit.EnderEmit.xPais = "BRASIL";
  emit.IEST.clear();
  if (e.CRT == "1")
    emit.CRT = TdfCRT::crtSimplesNacional;
  else if (e.CRT == "2")
    emit.CRT = TdfCRT::crtSimplesExcessoReceita;
  else if (e.CRT == "3")
    emit.CRT = TdfCRT::crtRegimeNormal;

  // Recipient: only when a document was typed for the sale.
  const std::string documento = text::DigitsOnly(d.cliente.documento);
  if (!documento.empty()) {
    TDest& dest = nfe.Dest;
    dest.CNPJCPF = documento;
    dest.indIEDest = TindIEDest::inNaoContribuinte;
    dest.EnderDest.cPais = 1058;
    dest.EnderDest.xPais = "BRASIL";
    if (v.cliente) {
      const ClienteLido& cl = *v.cliente;
      dest.xNome = cl.Nome;
      dest.EnderDest.xLgr = cl.Endereco;
      dest.EnderDest.nro = cl.Numero;
      dest.EnderDest.xCpl = cl.Compl;
      dest.EnderDest.xBairro = cl.Bairro;
      // A customer without a city code is placed in the emitter's city.
      dest.EnderDest.cMun = cl.Cod_Cid > 0 ? cl.Cod_Cid : codcid;
      dest.EnderDest.xMun = cl.Cidade;
      dest.EnderDest.UF = cl.UF;
      dest.EnderDest.fone = cl.Telefone;
    } else {
      dest.xNome = d.cliente.nome;
      dest.EnderDest.xLgr = d.cliente.endereco;
      dest.EnderDest.nro = d.cliente.numero;
      dest.EnderDest.xCpl = d.cliente.complemento;
      dest.EnderDest.xBairro = d.cliente.bairro;
      dest.EnderDest.cMun = codcid;
      dest.EnderDest.xMun = d.cliente.cidade;
      dest.EnderDest.UF = d.cliente.uf;
      dest.EnderDest.fone = d.cliente.fone;
    }
    DeixaForaOQueOSchemaRecusa(dest);
  }

  // Authorised XML recipients: each valid CNPJ (14 digits) or CPF (11 digits).
  for (const std::string& a : v.autorizados) {
    const std::string doc = text::DigitsOnly(a);
    const bool valido = (doc.size() == 14 && ValidarCNPJ(doc)) || (doc.size() == 11 && ValidarCPF(doc));
    if (valido) {
      nfe.autXML.Add().CNPJCPF = doc;
    } else {
      relator.Log("Erro PDV 9602 - Autorizado XML ignorado, documento inválido: " + docs::MascaraCPF(a));
    }
  }

  // Transport: the emitter carries a delivery; no freight is charged on any note.
  if (d.Tem_Tele_Entrega) {
    TTransporta& t = nfe.Transp.Transporta;
    t.CNPJCPF = emit.CNPJCPF;
    t.xNome = e.EMPRESA;
    t.IE = emit.IE;
    t.xEnder = e.RUA;
    t.xMun = e.CIDADE;
    t.UF = e.ESTADO;
  }
  nfe.Transp.modFrete = TdfModalidadeFrete::mfSemFrete;
}

void PreencheInfCpl(const DadosVenda& d, const ConfiguracaoEmissao& c, const ResultadoNFCe& r, TNFe& nfe) {
  if (d.Reimpressao) {
    // A stored order sent again: the operator logged in now, no seller, ticket or payment name.
    nfe.InfAdic.infCpl = "PDV: " + d.EdPDV + " \\ Operador: " + d.EdtNomeOper + " - Valor aproximado tributos R$ " +
                         TextoNumero(r.totalTributos) + "(" + TextoNumero(r.percentualTributos) + "%) Fonte: IBPT" +
                         "/ Reimpressão";
    return;
  }
  std::string texto = "PDV: " + d.EdPDV + " \\ Operador: " + d.EdtNomeOper + " / Vendedor: " + d.EdtNomeVen +
                      " - Valor aproximado tributos R$ " + TextoNumero(r.totalTributos) + "(" +
                      TextoNumero(r.percentualTributos) + "%) Fonte: IBPT";
  if (c.CB_Emite_Senha && c.gera_senha) texto += " SENHA: " + c.gera_senha();
  texto += " / " + r.especie;
  nfe.InfAdic.infCpl = texto;
}

}  // namespace detail
}  // namespace morvela::nfce
