#pragma once
// The settings panel's controls that mirror the TBCONFIGURACOES row, under their names in the sale form.
#include <string>

namespace morvela::config {

struct ConfiguracoesSettings {
  int seTimeOut = 5000;                       // "TimeOut", 1000..999999
  int CB_modo_impressao = 0;                  // 0 "COMPLETO", 1 "SIMPLIFICADO"
  int RG_Prior_Pesquisa = 1;                  // 0 internal code, 1 barcode, 2 alternative code; -1 no selection
  int Rdg_padrao_filtro = 0;                  // 0 description, 1 internal code, 2 barcode, 3 alternative code
  bool CHK_permite_estoque_negativo = false;  // "Controla Estoque": CONTROLA_EST exactly "S"
  bool Chk_Bloqueio = false;
  bool Chk_Imprime_Via_Cliente = false;
  bool Chk_Imprime_Via_Estabelecimento = false;
  bool chk_servico = false;
  std::string Edt_servico = "0,00";
  bool Chk_Solicita_Vendedor = false;
  bool Chk_Solicita_NSU = false;
  bool Chk_Imp_extrato = false;
  bool Chk_Habilita_Desc_Grade = false;
  bool Chk_ImpTEF_Antes = false;
  bool Chk_Tele_Entrega = false;
  bool Chk_lanca_insumos_cupom = false;
  bool Chk_CPF_Pinpad = false;  // loaded by the fiscal menu, saved here
  bool Chk_MaxVenda = false;
  std::string EDT_MAXVENDA = "0,00";
  bool CHK_MAXPROD = false;
  std::string EDT_MAXPROD = "0,00";
  bool Chk_Qtd_Max = false;
  std::string Edt_Qtd_Max = "0,00";
  bool Chk_Exibe_msg = false;
  bool Chk_ConBal = false;
  bool Chk_peso = false;
  bool Chk_preco = false;
  int Rdg_Tamanho_DigitosBalanca = 0;  // 0 "6 Dígitos", 1 "4 Dígitos", -1 no selection
  std::string EDT_NOTA;                // last NFC-e number
  bool ImportaClientesVOXA = false;    // TfrmPDV.ImportaClientesVOXA
};

}  // namespace morvela::config
