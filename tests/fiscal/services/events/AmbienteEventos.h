/*
 * Prepares the component and the service double for event tests, in two layers of fixture. Each
 * SetUp runs the one below it first, then edits the service table as text, writes it back and
 * reloads it, so that the component finds the added routes. The helper methods then follow a
 * test's usual path: authorise a note, take its key and protocol, and add an event to the
 * component's list. The schema folder is built by a separate function that a test calls with its
 * own root.
 */
#pragma once
// The double and the component configured for events: event files saved in their own folder, and a schema folder
// that holds the published package as it is plus two small schemas of our own for the correction letter, which
// the package does not carry (the generic event envelope with a lax detail, and the letter's detail written from
// its field rules). The published files are linked, not copied.
#include <filesystem>

#include "../webservices/AmbienteServicos.h"
#include "fiscal/services/events/EventoNFe.h"
#include "fiscal/services/events/NFeEnvEvento.h"
#include "sefaz-double/OtherServices.h"

namespace morvela::fiscal::teste {

// The text starts right after the opening parenthesis because an XML declaration must be the very
// first thing in a document. The detail is accepted unchecked (processContents="skip"), so its
// fields need the separate schema below. The signature is mandatory, and its schema is found by a
// relative name, so this file must lie in the same folder as xmldsig-core-schema_v1.01.xsd. The Id
// has 52 digits after "ID": 6 of event type, 44 of key and 2 of sequence number.
inline constexpr const char* kEnvEventoGenerico = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:ds="http://www.w3.org/2000/09/xmldsig#"
  xmlns="http://www.portalfiscal.inf.br/nfe" targetNamespace="http://www.portalfiscal.inf.br/nfe"
  elementFormDefault="qualified" attributeFormDefault="unqualified">
  <xs:import namespace="http://www.w3.org/2000/09/xmldsig#" schemaLocation="xmldsig-core-schema_v1.01.xsd"/>
  <xs:element name="envEvento">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="idLote"><xs:simpleType><xs:restriction base="xs:string">
          <xs:pattern value="[0-9]{1,15}"/></xs:restriction></xs:simpleType></xs:element>
        <xs:element name="evento" maxOccurs="20">
          <xs:complexType>
            <xs:sequence>
              <xs:element name="infEvento">
                <xs:complexType>
                  <xs:sequence>
                    <xs:element name="cOrgao" type="xs:string"/>
                    <xs:element name="tpAmb" type="xs:string"/>
                    <xs:choice><xs:element name="CNPJ" type="xs:string"/><xs:element name="CPF" type="xs:string"/></xs:choice>
                    <xs:element name="chNFe"><xs:simpleType><xs:restriction base="xs:string">
                      <xs:pattern value="[0-9]{44}"/></xs:restriction></xs:simpleType></xs:element>
                    <xs:element name="dhEvento" type="xs:string"/>
                    <xs:element name="tpEvento"><xs:simpleType><xs:restriction base="xs:string">
                      <xs:pattern value="[0-9]{6}"/></xs:restriction></xs:simpleType></xs:element>
                    <xs:element name="nSeqEvento" type="xs:string"/>
                    <xs:element name="verEvento" type="xs:string"/>
                    <xs:element name="detEvento">
                      <xs:complexType>
                        <xs:sequence><xs:any processContents="skip" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
                        <xs:attribute name="versao" type="xs:string" use="required"/>
                      </xs:complexType>
                    </xs:element>
                  </xs:sequence>
                  <xs:attribute name="Id" use="required"><xs:simpleType><xs:restriction base="xs:ID">
                    <xs:pattern value="ID[0-9]{52}"/></xs:restriction></xs:simpleType></xs:attribute>
                </xs:complexType>
              </xs:element>
              <xs:element ref="ds:Signature"/>
            </xs:sequence>
            <xs:attribute name="versao" type="xs:string" use="required"/>
          </xs:complexType>
        </xs:element>
      </xs:sequence>
      <xs:attribute name="versao" type="xs:string" use="required"/>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

// Stricter than the envelope: the elements must come in this order, the description must match
// letter for letter without accents, and the correction text must have 15 to 1000 characters.
// Version 1.00 is the only one accepted.
inline constexpr const char* kDetalheCCe = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns="http://www.portalfiscal.inf.br/nfe"
  targetNamespace="http://www.portalfiscal.inf.br/nfe" elementFormDefault="qualified">
  <xs:element name="detEvento">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="descEvento"><xs:simpleType><xs:restriction base="xs:string">
          <xs:enumeration value="Carta de Correcao"/></xs:restriction></xs:simpleType></xs:element>
        <xs:element name="xCorrecao"><xs:simpleType><xs:restriction base="xs:string">
          <xs:minLength value="15"/><xs:maxLength value="1000"/></xs:restriction></xs:simpleType></xs:element>
        <xs:element name="xCondUso"><xs:simpleType><xs:restriction base="xs:string">
          <xs:minLength value="1"/><xs:maxLength value="5000"/></xs:restriction></xs:simpleType></xs:element>
      </xs:sequence>
      <xs:attribute name="versao" use="required"><xs:simpleType><xs:restriction base="xs:string">
        <xs:enumeration value="1.00"/></xs:restriction></xs:simpleType></xs:attribute>
    </xs:complexType>
  </xs:element>
</xs:schema>
)";

// The published package linked file by file, plus the two schemas above.
inline std::filesystem::path PastaSchemasComCCe(const std::filesystem::path& raiz) {
  // Returns the folder for the caller to configure; nothing here points the component at it.
  const auto pasta = raiz / "schemas";
  std::filesystem::create_directories(pasta);
  // Creating a link throws if the name already exists, so each call needs a root whose schemas
  // folder is still empty. The link stores the path as given, and a relative one would be resolved
  // from the new folder, so kSchemas has to be absolute.
  for (const auto& e : std::filesystem::directory_iterator(kSchemas))
    std::filesystem::create_symlink(e.path(), pasta / e.path().filename());
  // These two names must not occur in the package, since the path would then already be a link to
  // a published file.
  GravarArquivo(pasta / "envEvento_v1.00.xsd", kEnvEventoGenerico);
  GravarArquivo(pasta / "e110110_v1.00.xsd", kDetalheCCe);
  return pasta;
}

class ComEventos : public ComDuplo {
 protected:
  void SetUp() override {
    // Must come first: pdk, raiz, duplo and tabela, used below, belong to the base set-up.
    ComDuplo::SetUp();
    auto& a = pdk->Configuracoes().Arquivos();
    a.SetSalvarEvento(true);
    a.SetPathEvento((raiz / "Eventos").string());
    // The national and shared-authority sections of the events, on the same double.
    const std::string rota = "RecepcaoEvento_4.00=" + duplo.Url(sefaz::ServicosNFe::kRecepcaoEvento) + "\n";
    // The sections are appended to the existing table, so the routes already in it stay. Both
    // point at the same address on the double, whichever authority an event is sent to.
    GravarArquivo(tabela, LerArquivo(tabela) + "[NFCe_AN_H]\n" + rota + "\n[NFCe_SVRS_H]\n" + rota + "\n");
    // Both reloads must follow the write, since an earlier one could not see the new sections.
    pdk->Configuracoes().WebServices().LerParams();
    pdk->CarregarTabelaServicos(false);
  }

  // Authorises the sample note at the double; returns its protocol.
  std::string Autorizar(testpki::DadosNfceExemplo dados = {}) {
    // The reference is kept across the send, so the protocol is read from the same note object
    // that Enviar has filled in.
    NotaFiscal& nota = CarregarNota(dados);
    pdk->Enviar("1", false, true);
    return nota.NFe().procNFe.nProt;
  }

  // Fills in the fields common to all event types and returns the new entry by reference, so that
  // the caller can add the detail before sending. Earlier events are not cleared here: a second
  // call adds to the same list. The time comes from the component's own clock and zone.
  TInfEvento& NovoEvento(TPdkTipoEvento tipo, const std::string& chave) {
    TInfEvento& e = pdk->EventoNFe()->Evento.New().InfEvento;
    e.tpEvento = tipo;
    e.chNFe = chave;
    e.CNPJ = Pki().cnpj;
    e.dhEvento = pdk->AgoraNoFusoHorario();
    return e;
  }

  // Adds to the common fields what a cancellation needs, the authorisation protocol and a reason.
  // The protocol is normally the value returned by Autorizar for the same note.
  TInfEvento& NovoCancelamento(const std::string& chave, const std::string& nProt) {
    TInfEvento& e = NovoEvento(TPdkTipoEvento::teCancelamento, chave);
    e.detEvento.nProt = nProt;
    e.detEvento.xJust = "Venda cancelada a pedido do cliente";
    return e;
  }

  TInfEventoCollectionItem& Evento(int i) { return pdk->EventoNFe()->Evento.Items(i); }
  TNFeEnvEvento& Servico() { return Ws().EnvEvento(); }
};

// ... and the services offered and never run (taxpayer register, CSC administration, distribution), on the same
// double.
class ComServicosDiversos : public ComEventos {
 protected:
  void SetUp() override {
    // Must run before the table is edited, because it writes the [NFCe_AN_H] section that colocar
    // looks for.
    ComEventos::SetUp();
    diversos.RegistrarEm(duplo);
    const std::string rotas = "NfeConsultaCadastro_2.00=" + duplo.Url(sefaz::ServicosDiversos::kConsultaCadastro) +
                              "\n" + "AdministrarCSCNFCe_1.00=" + duplo.Url(sefaz::ServicosDiversos::kCsc) + "\n" +
                              "NFeDistribuicaoDFe_1.01=" + duplo.Url(sefaz::ServicosDiversos::kDistribuicao) + "\n";
    std::string tabelaTexto = LerArquivo(tabela);
    // Inserts the routes directly below the section's header line, so no second section of the
    // same name arises. The offset adds 3 for "[", "]" and the line break: for NFCe_AN_H that is 9
    // + 3 = 12 characters past the start. The section must already exist, as the search result is
    // used unchecked.
    const auto colocar = [&](const std::string& secao) {
      const auto p = tabelaTexto.find("[" + secao + "]\n");
      tabelaTexto.insert(p + secao.size() + 3, rotas);
    };
    // Both insertions change the same text in memory, which is written once afterwards.
    colocar("NFCe_RS_H");
    colocar("NFCe_AN_H");
    GravarArquivo(tabela, tabelaTexto);
    // A second reload is needed because the one in ComEventos ran before these routes were in the
    // table.
    pdk->Configuracoes().WebServices().LerParams();
    pdk->CarregarTabelaServicos(false);
  }
  // A member and not a local of SetUp, so that it lives through the whole test and tests can reach
  // it.
  sefaz::ServicosDiversos diversos;
};

}  // namespace morvela::fiscal::teste
