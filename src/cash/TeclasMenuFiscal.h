#pragma once
// The fiscal menu's actions as tables: which key runs which action, and which button runs which action. A key and
// the button of the same action run the same command (TfrmMenuFiscal::Comando), and a key does nothing while its
// button is disabled. The menu previews keys, so they act whichever control has the focus; keys not in the table
// (F10 and F12 among them) do nothing.
//
// Include as: #include "cash/TeclasMenuFiscal.h"

#include <optional>
#include <span>

namespace morvela::cash {

enum class AcaoMenu {
  ProximoControle,  // Enter
  SaldoInicial,     // F1
  Sangria,          // F2
  Pagamento,        // F3
  Recebimento,      // F4
  Suprimento,       // F5
  Fechamento,       // F6: the closing panel
  Reimpressao,      // F7
  Configuracoes,    // F8
  CancelarVendas,   // F9
  ReceberClientes,  // F11
  Sair,             // Esc
  // The buttons without a key.
  Inutilizacao,           // "[F10] - Inutilizar Numeração" (the caption's key is not the menu's)
  GeraXml,                // "Gerar XML Contabilidade"
  ConfiguracaoTEF,        // "Configurações TEF"
  Atualizador,            // "Atualizador Sistema"
  AnyDesk,                // remote access
  ShowMyPC,               // remote access
  AcessoZelmor,           // remote access
  Certificado,            // "Certificado Digital"
  RelatorioConveniencia,  // the closing panel: "Relat. Fecham. Conveniência"
  FechaConveniencia,      // the closing panel: "Fecha Operador Conveniência"
  RelatorioMercados,      // the closing panel: "Relat. Fecham. Mercados"
};

// Each button of the menu (its object name) and its action.
struct BotaoMenu {
  const char* nome;
  AcaoMenu acao;
};
std::span<const BotaoMenu> TabelaBotoesMenu();

// The action of a key (a Qt::Key value) pressed without modifiers; nullopt for any other key.
std::optional<AcaoMenu> AcaoDaTecla(int tecla);

}  // namespace morvela::cash
