#include "payment/tef/CartoesDaVendaCancelada.h"

#include <exception>

#include "config/BibliotecaTEF.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/tef/TPdkTEFAPI.h"
#include "platform/types/Digits.h"

namespace morvela::payment {

namespace {

// The row's day and time as the provider's cancellation takes the transaction's: ddmmyyyy + hhmmss.
std::string DataHoraDaLinha(const std::optional<db::Date>& dia, const std::optional<db::Time>& hora) {
  if (!dia) return {};
  return text::DigitsOnly(db::DataBR(*dia)) + (hora ? text::DigitsOnly(db::HoraBR(*hora)) : std::string("000000"));
}

void TiraMarcaAEstornar(db::Database& banco, std::int32_t idTef) {
  db::Query q(banco);
  q.SQL.Add("delete from TEF_A_ESTORNAR where ID_TEF = :ID");
  q.ParamByName("ID").AsInteger(idTef);
  q.ExecSQL();
}

// The card's row marked refunded and its mark to give back gone, together; false when it was marked already
// (another cancellation took it back first).
bool MarcaEstornado(db::Database& banco, std::int32_t idTef) {
  std::uint64_t linhas = 0;
  db::RunInUnitOfWork(banco, [&] {
    db::Query q(banco);
    q.SQL.Add("update TEF set CNF = 'EST' where ID_TEF = :ID and coalesce(CNF, '') <> 'EST'");
    q.ParamByName("ID").AsInteger(idTef);
    q.ExecSQL();
    linhas = q.RowsAffected();
    TiraMarcaAEstornar(banco, idTef);
  });
  return linhas > 0;
}

}  // namespace

std::string DescricaoDoCartao(const CartaoCobrado& c) {
  std::string t = c.tipo.empty() ? std::string("Cartão") : c.tipo;
  if (!c.nsu.empty()) t += " NSU " + c.nsu;
  if (!c.rede.empty()) t += " " + c.rede;
  if (c.SmartTEF()) t += " (SmartTEF " + c.paymentIdentifier + ")";
  return t;
}

std::vector<CartaoCobrado> CartoesCobradosDoPedido(db::Database& banco, std::int32_t pedido) {
  db::Query q(banco);
  q.SQL.Add("select T.ID_TEF, T.NUM_PED, T.NSU, T.REDE, T.TIPO_PAGAMENTO, T.VALOR, T.DATA_INCLUSAO, T.HORA_INCLUSAO,");
  q.SQL.Add("  T.PAYMENT_IDENTIFIER, coalesce(A.SAQUE, 0) as SAQUE from TEF T join PEDIDOS P on P.NUMERO = T.NUM_PED");
  q.SQL.Add("  left join TEF_A_ESTORNAR A on A.ID_TEF = T.ID_TEF");
  q.SQL.Add("where T.NUM_PED = :P and P.STATUS = 'CANCELADA' and coalesce(T.CNF, '') <> 'EST'");
  q.SQL.Add("order by T.ITEM, T.ID_TEF");
  q.ParamByName("P").AsInteger(pedido);
  std::vector<CartaoCobrado> r;
  for (q.Open(); !q.Eof(); q.Next()) {
    CartaoCobrado c;
    c.idTef = db::Inteiro(q, "ID_TEF");
    c.pedido = db::Inteiro(q, "NUM_PED");
    c.nsu = db::Texto(q, "NSU");
    c.rede = db::Texto(q, "REDE");
    c.tipo = db::Texto(q, "TIPO_PAGAMENTO");
    c.valor = db::Dinheiro(q, "VALOR");
    c.dataHora = DataHoraDaLinha(db::Data(q, "DATA_INCLUSAO"), db::Hora(q, "HORA_INCLUSAO"));
    c.paymentIdentifier = db::Texto(q, "PAYMENT_IDENTIFIER");
    c.saque = db::Dinheiro(q, "SAQUE");
    r.push_back(std::move(c));
  }
  return r;
}

std::vector<EstornoDoCartao> EstornaCartoesDoPedido(db::Database& banco, std::int32_t pedido,
                                                    const ProvedoresDoEstorno& provedores) {
  std::vector<EstornoDoCartao> r;
  for (const CartaoCobrado& c : CartoesCobradosDoPedido(banco, pedido)) {
    EstornoDoCartao e;
    e.cartao = c;
    const CancelaCartao& cancela = c.SmartTEF() ? provedores.smartTEF : provedores.biblioteca;
    bool respondeu = true;  // the provider answered (or there is none here): nothing to ask again at the start
    try {
      if (!cancela)
        e.motivo = c.SmartTEF() ? "SmartTEF não configurado neste terminal" : "TEF não configurado neste terminal";
      else
        e.estornado = cancela(c, e.motivo);
    } catch (const std::exception& falha) {
      e.estornado = false;
      e.motivo = falha.what();
      respondeu = false;
    }
    if (!e.estornado && respondeu) {
      try {
        db::RunInUnitOfWork(banco, [&] { TiraMarcaAEstornar(banco, c.idTef); });
      } catch (const std::exception&) {
        // The mark stays: the next start asks the provider again, which refuses or takes it back then.
      }
    }
    if (!e.estornado && e.motivo.empty()) e.motivo = "cancelamento não aprovado pelo provedor";
    if (e.estornado) {
      e.motivo.clear();
      try {
        MarcaEstornado(banco, c.idTef);
      } catch (const std::exception& falha) {
        // The provider took it back: the customer has the money; only the row does not say so yet.
        e.motivo = std::string("estornado, mas a tabela TEF não foi atualizada: ") + falha.what();
      }
    }
    r.push_back(std::move(e));
  }
  return r;
}

std::vector<std::int32_t> PedidosComCartoesAEstornar(db::Database& banco, int pdv) {
  db::RunInUnitOfWork(banco, [&] {
    db::Query q(banco);
    q.SQL.Add("delete from TEF_A_ESTORNAR A where A.PDV = :PDV and not exists (select 1 from TEF T");
    q.SQL.Add("  where T.ID_TEF = A.ID_TEF and coalesce(T.CNF, '') <> 'EST')");
    q.ParamByName("PDV").AsInteger(pdv);
    q.ExecSQL();
  });
  db::Query q(banco);
  q.SQL.Add("select A.NUM_PED, min(A.MOMENTO) as DESDE from TEF_A_ESTORNAR A where A.PDV = :PDV");
  q.SQL.Add("group by A.NUM_PED order by 2, 1");
  q.ParamByName("PDV").AsInteger(pdv);
  std::vector<std::int32_t> r;
  for (q.Open(); !q.Eof(); q.Next()) r.push_back(db::Inteiro(q, "NUM_PED"));
  return r;
}

int MarcaCartaoCanceladoNoProvedor(db::Database& banco, int pdv, const std::string& rede, const std::string& nsu) {
  if (nsu.empty()) return 0;
  int linhas = 0;
  db::RunInUnitOfWork(banco, [&] {
    // Networks hand an NSU out again in time, and every terminal has its own: the card the administration of this
    // terminal cancelled is this terminal's still charged row of that NSU and network that a cancelled sale left to
    // give back, else its newest one; never another terminal's.
    db::Query l(banco);
    l.SQL.Add("select first 1 T.ID_TEF from TEF T where T.NSU = :NSU and T.REDE = :REDE and T.PDV = :PDV");
    l.SQL.Add("  and coalesce(T.CNF, '') <> 'EST'");
    l.SQL.Add(
        "order by case when exists (select 1 from TEF_A_ESTORNAR A where A.ID_TEF = T.ID_TEF) then 0 else 1 end,");
    l.SQL.Add("  T.DATA_INCLUSAO desc, T.HORA_INCLUSAO desc, T.ID_TEF desc");
    l.ParamByName("NSU").AsString(nsu);
    l.ParamByName("REDE").AsString(rede.substr(0, 20));
    l.ParamByName("PDV").AsInteger(pdv);
    l.Open();
    if (l.Eof()) return;
    const std::int32_t id = l.FieldByName("ID_TEF").AsInteger();
    db::Query m(banco);
    m.SQL.Add("delete from TEF_A_ESTORNAR where ID_TEF = :ID");
    m.ParamByName("ID").AsInteger(id);
    m.ExecSQL();
    db::Query q(banco);
    q.SQL.Add("update TEF set CNF = 'EST' where ID_TEF = :ID");
    q.ParamByName("ID").AsInteger(id);
    q.ExecSQL();
    linhas = static_cast<int>(q.RowsAffected());
  });
  return linhas;
}

CancelaCartao CancelamentoNaBibliotecaTEF(config::TefIniSettings configuracao, std::string pastaTrocaPadrao,
                                          std::function<void(const std::string&)> log,
                                          std::optional<tef::ConfiguracaoProvedor> tempos) {
  return [configuracao = std::move(configuracao), pasta = std::move(pastaTrocaPadrao), log = std::move(log), tempos](
             const CartaoCobrado& c, std::string& motivo) {
    tef::TPdkTEFAPI biblioteca;
    config::ConfiguraBibliotecaTEF(biblioteca, configuracao, {}, pasta);
    if (tempos) biblioteca.Tempos = *tempos;
    // Only this card is asked about: what else the working folder holds is settled where it belongs (the sale's
    // cancellation, the next payment).
    biblioteca.TratamentoTransacaoInicializacao = tef::TPdkTEFTratamentoInicializacao::tefopiNenhum;
    biblioteca.QuandoGravarLog = [&log](const std::string& linha, bool& tratado) {
      tratado = true;
      if (log) log(linha);
    };
    bool cancelado = false;
    try {
      biblioteca.Inicializar();
      cancelado = biblioteca.CancelarTransacao(c.rede, c.nsu, c.dataHora, c.valor);
    } catch (...) {
      biblioteca.DesInicializar();
      throw;
    }
    if (!cancelado) motivo = biblioteca.UltimoCancelamento().TextoEspecialOperador;
    biblioteca.DesInicializar();
    return cancelado;
  };
}

}  // namespace morvela::payment
