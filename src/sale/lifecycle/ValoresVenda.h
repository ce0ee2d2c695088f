#pragma once
// The open sale's amounts beside its lines: what tabs, quotes, deliveries, receivables, cashback
// and the payment add to it or take from it. The sale's model holds them; the completion and the
// payment read them there.

#include "platform/types/Currency.h"

namespace morvela::sale {

struct ValoresVenda {
  Currency Valor_Adicional_Comandas, Valor_Pago_Antecipado, Valor_a_ser_Recebido, Valor_Tele_Entrega;
  Currency Taxa_Servico, Total_Servico, DescontoPedido, Desconto, Total_Desc, Total_Receber, Limite_Cliente,
      Vl_Contas_Receber, Valor_Controle_Cliente, Valor_Troco_Pedido;
  Currency Vl_CashBack_Usado, Vl_CashBack_Gerado;
  Currency Total_IBS_Municipal, Total_IBS_Estadual, Total_IBS, Total_CBS;
};

}  // namespace morvela::sale
