#pragma once
// Notes for the DANFCe tests: an authorised sale as the emission leaves it (protocol, QR code, key) and the
// variations the receipts print differently, plus golden-file helpers.
#include <filesystem>
#include <string>
#include <vector>

#include "NFCeSamples.h"

namespace morvela::nfce::danfce::test {

// Authorised cash sale of two items (protocol and authorisation date set).
fiscal::TNFe VendaAutorizada();
// The same issued in offline contingency: no protocol, tpEmis offline.
fiscal::TNFe VendaContingencia();
// Homologation environment.
fiscal::TNFe VendaHomologacao();
// Item discount, freight and addition on items and totals; card with brand and authorisation; change.
fiscal::TNFe VendaComAjustesETroco();
// A consumer identified by CPF with name and address.
fiscal::TNFe VendaComCPF();
// `itens` items of one unit each, authorised.
fiscal::TNFe VendaDeItens(int itens);

// Compares `linhas` with the golden file tests/nfce/danfce/golden/<nome>.txt (one buffer line per line, CR LF
// inside a line written as "⏎"); MORVELA_GRAVAR_GOLDEN=1 writes the file instead.
void ConfereGolden(const std::string& nome, const std::vector<std::string>& linhas);
void ConfereGoldenTexto(const std::string& nome, const std::string& texto);
std::string Executar(const std::string& comando);
// The Qt application fonts and painting need (made once per test process).
void GarantirAplicacaoQt();

}  // namespace morvela::nfce::danfce::test
