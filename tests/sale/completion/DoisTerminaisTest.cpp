// Two terminals, each in its own process, against one Firebird server for a bounded run: both ring
// and complete sales of the same products in opposite orders, receive the same customer's titles
// and pay parts of the same tables (chosen items of one, a bill shared by persons of another),
// through the real completion, stock and NFC-e numbering. At the end the database must show: stock
// = start - everything sold, exactly; each title received once, by the sale that charged it; each
// table item charged once, the charges summing to the bill; each NFC-e number used once.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ConclusaoFixture.h"
#include "customers/tabs/ModeloComandas.h"
#include "nfce/NumeracaoNFCe.h"
#include "platform/db/LockWait.h"
#include "platform/db/UnitOfWork.h"
#include "sale/lifecycle/PartesDaMesa.h"
#include "sale/lifecycle/PedidosVenda.h"
#include "stock/Estoque.h"
#include "tests/support/BancoDoFilho.h"

namespace dois_terminais_test {
namespace {

using namespace morvela;
using namespace morvela::sale;
using namespace morvela::sale::completion;
using morvela::sale::completion::teste::C;

// The parent hands these names to AmbienteDoBanco and the child hands the same ones to
// ConectaAoBancoDoPai. They must stay one shared constant, or the child finds no database and
// skips.
constexpr testsupport::VariaveisBanco kBanco{"MORVELA_DOIS_TERMINAIS_DB", "MORVELA_DOIS_TERMINAIS_SENHA_DB"};
constexpr const char* kTerminal = "MORVELA_DOIS_TERMINAIS_TERMINAL";
constexpr const char* kPasta = "MORVELA_DOIS_TERMINAIS_PASTA";
// Twelve rounds give each terminal twelve tries at every kind of payment. With 24 direct sales in
// all, product 4 (three per sale) loses at most 72 units, far from the 1000 in stock, so stock
// does not run out.
constexpr int kRodadas = 12;
constexpr int kCliente = 7;
constexpr int kMesa = 40;
constexpr int kIdMesa = 1;
// The table paid by persons: three persons, 10 % service.
constexpr int kMesaPessoas = 41;
// 110,00 does not divide by three in whole cents, so the parts cannot all be equal, and a rounding
// slip would show in the sum.
constexpr int kPessoas = 3;
constexpr int kProdutoRestaurante = 900;
// Must equal the SALDO written as a literal 1000 in the PRODUTOS inserts of the parent test; the
// stock check subtracts the sold quantities from it.
constexpr double kSaldoInicial = 1000;

// The products of the direct sales (each terminal rings them in the opposite order) and of the table.
struct ProdutoVendido {
  int codigo;
  const char* qtd;
  const char* preco;
};
// Quantities and prices are text with a decimal comma, parsed by C. One sale of all four comes to
// 4,99 + 24,70 + 0,07 + 3,33 = 33,09.
const ProdutoVendido kVenda[] = {{1, "1", "4,99"}, {2, "2", "12,35"}, {3, "1", "0,07"}, {4, "3", "1,11"}};
// Kept apart from the codes in kVenda, so a stock difference points either to the direct sales or
// to the table.
const int kProdutosMesa[] = {11, 12, 13, 14};

db::DateTime Agora() { return db::AgoraLocal(); }

items::LinhaItem LinhaDe(int produto, Currency qtd, Currency preco, const std::string& descricao = {}) {
  items::LinhaItem l;
  l.CODPRODUTO = produto;
  l.DESCRICAO = descricao.empty() ? "PRODUTO " + std::to_string(produto) : descricao;
  l.UNIDADE = "UN";
  l.QUANTIDADE = qtd;
  l.PRECO = preco;
  // Rounds half to even at two decimals, as the parent does when it seeds TOTAL_ITEM. The two must
  // agree, because the item's stored total is what gets recorded as charged: 2 x 3,33 gives 6,66
  // on both sides.
  l.VALOR_TOTAL = l.TOTAL = qtd.Multiply(preco).RoundTo(2, Rounding::HalfEven);
  l.CFOP = "5102";
  l.CSOSN = "102";
  return l;
}

// What one terminal did, written by the child and read by the parent.
struct Registro {
  // Each line is a keyword followed by fields separated by blanks, and LeRegistro splits on those
  // blanks. A field may therefore hold no space; free text such as a refusal message goes last.
  std::vector<std::string> linhas;
  void Anota(const std::string& l) { linhas.push_back(l); }
};

class Terminal {
 public:
  Terminal(db::Database& banco, int numero)
      : banco_(banco),
        numero_(numero),
        pdv_("00" + std::to_string(numero)),
        numeracao_(banco, "CAIXA0" + std::to_string(numero), relator_) {
    // The parent has already made this call for series 1 before starting the children, so the two
    // terminals do not compete to create the sequence. The series must match the one set on the
    // sale in Conclui.
    numeracao_.Cria_Sequencia_NFCe("1");
  }

  void VendeProdutos() {
    std::vector<items::LinhaItem> linhas;
    for (const ProdutoVendido& p : kVenda) linhas.push_back(LinhaDe(p.codigo, C(p.qtd), C(p.preco)));
    // Terminal 1 rings 1, 2, 3, 4 and terminal 2 rings 4, 3, 2, 1. If completion locked product
    // rows in the order rung, each terminal could hold a row the other is waiting for.
    if (numero_ == 2) std::reverse(linhas.begin(), linhas.end());
    Conclui("venda", linhas, [](VendaParaConcluir&, PagamentoConcluido&) {});
  }

  // The customer's open titles as the list shows them now; the two first are received.
  void RecebeTitulos() {
    db::Query q(banco_);
    // Both terminals use the same filter and order, so when they run side by side they tend to
    // pick the same two titles and compete for them.
    q.SQL.Add("select first 2 COD_CONTROLE, VL_TOTAL from TITULOS where CODCLIENTE = :C and STATUS_PAG = '0'");
    q.SQL.Add("order by COD_CONTROLE");
    q.ParamByName("C").AsInteger(kCliente);
    q.Open();
    std::vector<TituloPago> titulos;
    Currency total;
    for (; !q.Eof(); q.Next()) {
      titulos.push_back({q.FieldByName("COD_CONTROLE").AsInteger(), q.FieldByName("VL_TOTAL").AsCurrency(), {}});
      total += titulos.back().Valor;
    }
    q.Close();
    // The list is read and let go before the sale begins. The other terminal may receive the same
    // titles in between; when completion is then refused, Conclui returns nothing and no "titulo"
    // line is written.
    banco_.Commit();
    if (titulos.empty()) return;
    if (numero_ == 2) std::reverse(titulos.begin(), titulos.end());
    // The receipt is a sale of one line with product code 0, quantity 1 and the sum of the titles
    // as price. The first two titles, 10,01 and 33,33, make a line of 43,34, which is also the
    // cash paid.
    const auto numero = Conclui("recebimento", {LinhaDe(0, C("1"), total, "PAGAMENTO DE BOLETO")},
                                [&](VendaParaConcluir& v, PagamentoConcluido& p) {
                                  v.pagamentoBoleto = true;
                                  // Must be the sum of the Valor fields in v.titulos; both come
                                  // from the same loop above.
                                  v.vlContasReceber = total;
                                  v.titulos = titulos;
                                  p.cliente.codigo = std::to_string(kCliente);
                                });
    if (numero)
      for (const TituloPago& t : titulos)
        registro.Anota("titulo " + std::to_string(*numero) + " " + std::to_string(t.Cod_controle) + " " +
                       t.Valor.FormatBRNoGrouping(2));
  }

  // Two unpaid items of the table as the tab screen loaded them (terminal 2 skips one, so the
  // two overlap in part); the last few close the table.
  void PagaMesa() {
    struct ItemLido {
      int id, produto;
      Currency qtd, unit, total;
    };
    std::vector<ItemLido> itens;
    {
      // The query sits in its own block so that it is destroyed before the commit that follows.
      db::Query q(banco_);
      q.SQL.Add("select ID_MESAITENS, FK_PRODUTO, QTD, VAL_UNITARIO, TOTAL_ITEM from MESA_ITENS");
      q.SQL.Add("where FK_MESA = :M and coalesce(PAGO, 'N') <> 'S' order by ID_MESAITENS");
      q.ParamByName("M").AsInteger(kIdMesa);
      for (q.Open(); !q.Eof(); q.Next())
        itens.push_back({q.FieldByName("ID_MESAITENS").AsInteger(), q.FieldByName("FK_PRODUTO").AsInteger(),
                         q.FieldByName("QTD").AsCurrency(), q.FieldByName("VAL_UNITARIO").AsCurrency(),
                         q.FieldByName("TOTAL_ITEM").AsCurrency()});
    }
    banco_.Commit();
    if (itens.empty()) return;
    // Above three items a terminal pays two, and the indexes used below (up to 2) are then sure to
    // exist. Starting from 20 items, nine partial payments leave two, and the tenth closes the
    // table.
    const bool mesaToda = itens.size() <= 3;
    std::vector<ItemLido> escolhidos;
    if (mesaToda)
      escolhidos = itens;
    else
      escolhidos = {itens[0], itens[numero_ == 1 ? 1 : 2]};
    std::vector<items::LinhaItem> linhas;
    DadosComanda comanda;
    // Has to agree with FECHAMENTO on each line below: partial goes with "P", whole table with
    // "T".
    comanda.parcial = !mesaToda;
    for (const ItemLido& i : escolhidos) {
      linhas.push_back(LinhaDe(i.produto, i.qtd, i.unit));
      // Each chosen item goes into the comanda twice, as a selected product and as a table line.
      // Both carry the same ID_MESA_ITENS, quantity and values, so a change to one needs the same
      // change in the other.
      ProdutoSelecionado s;
      s.ID_MESA_ITENS = i.id;
      s.COD_PRODUTO = i.produto;
      s.QTD = i.qtd;
      s.VALOR_UNIT = i.unit;
      s.VALOR_TOTAL = i.total;
      s.PAGAR = true;
      comanda.selecionados.push_back(s);
      LinhaMesa l;
      l.Id_Mesa = kIdMesa;
      l.Num_Mesa = kMesa;
      l.FECHAMENTO = mesaToda ? "T" : "P";
      l.ID_MESA_ITENS = i.id;
      l.PAGAR = true;
      l.QTD = i.qtd;
      l.VL_UNIT = i.unit;
      l.VL_TOTAL = i.total;
      l.COD_PRODUTO = i.produto;
      comanda.linhas.push_back(l);
    }
    // Closing the whole table puts one extra line in front, with the table, "T" and the last
    // item's id but no product, quantity, value or PAGAR set. Two remaining items thus give three
    // lines and two selected products.
    if (mesaToda) {
      LinhaMesa l;
      l.Id_Mesa = kIdMesa;
      l.Num_Mesa = kMesa;
      l.FECHAMENTO = "T";
      l.ID_MESA_ITENS = itens.back().id;
      comanda.linhas.insert(comanda.linhas.begin(), l);
    }
    // The kind is a single word because it becomes a field of the record, and the parent counts
    // table payments by its "mesa" prefix. With items 500, 501 and 502 first in the list, terminal
    // 1 asks for 500 and 501 and terminal 2 for 500 and 502, so at most one of them can succeed.
    const auto numero =
        Conclui(mesaToda ? "mesa-toda" : "mesa-parte", linhas, [&](VendaParaConcluir& v, PagamentoConcluido&) {
          v.fecharMesa = true;
          v.comanda = comanda;
        });
    // Items are recorded only after a completed sale. The parent counts these lines, so writing
    // them for a refused sale would look like a double charge.
    if (numero)
      for (const ItemLido& i : escolhidos)
        registro.Anota("item " + std::to_string(*numero) + " " + std::to_string(i.id) + " " +
                       i.total.FormatBRNoGrouping(2));
  }

  // The table of kMesaPessoas paid by persons: the part this terminal owes first; else, while no
  // terminal is paying it in parts, its first part.
  void PagaPorPessoas() {
    // A part already waiting for this terminal comes before starting the table anew, and it brings
    // its own comanda and its count in qtdImpressoes.
    std::optional<MesaDaVenda> parte = ParteDevida(banco_, numero_);
    banco_.Commit();
    ComandaVenda comanda;
    int restantes = 0;
    if (parte) {
      comanda = parte->comanda;
      restantes = parte->qtdImpressoes;
    } else {
      // Parts remain but none was handed to this terminal, so the table is already being split.
      // Starting a second split here would charge the bill again; a later round tries once more.
      if (PartesRestantes(banco_, kMesaPessoas) > 0) return;
      customers::tabs::ConfigComandas config;
      config.cobraServico = true;
      config.percServico = C("10");
      config.codProduto = kProdutoRestaurante;
      customers::tabs::ModeloComandas modelo(banco_, config, {});
      modelo.Pesquisa(std::to_string(kMesaPessoas));
      banco_.Commit();
      // Reached in the rounds after the table has been paid and removed; there is nothing left to
      // charge.
      if (!modelo.MesaAtual() || modelo.Itens().empty()) return;
      // The number of persons has to be set before PagaPorPessoa, which works out the first part
      // from it. The 100,00 of items plus 10 % service makes 110,00 to share by three.
      modelo.DefinePessoas(kPessoas);
      const auto entrega = modelo.PagaPorPessoa();
      if (!entrega) return;
      comanda = entrega->comanda;
      restantes = entrega->Qtd_Impressoes;
    }
    std::vector<items::LinhaItem> linhas;
    for (const ProdutoSelecionado& s : comanda.Cds_Produtos_Selecionados)
      linhas.push_back(LinhaDe(s.COD_PRODUTO, s.QTD, s.VALOR_UNIT, s.PRODUTO));
    Currency servico;
    // The service travels on the table lines and not in the sale lines. It is summed here because
    // the total that Conclui computes from the lines leaves it out.
    for (const LinhaMesa& l : comanda.Cds_Mesa) servico += l.SERVICO;
    const auto numero = Conclui(
        "pessoa", linhas,
        [&](VendaParaConcluir& v, PagamentoConcluido& p) {
          v.fecharMesa = true;
          v.comanda.linhas = comanda.Cds_Mesa;
          v.comanda.selecionados = comanda.Cds_Produtos_Selecionados;
          v.qtdImpressoes = restantes;
          p.txServico = servico;
          // Conclui has already set the cash payment to the total of the lines. Without this
          // addition the payment would fall short of the part by the service.
          p.formas.front().VALOR += servico;
        },
        [&](int pedido) {
          // Only a part taken over from ParteDevida is tied to the new order. For the first part
          // `parte` is empty and this does nothing.
          if (parte) ParteNaVenda(banco_, kMesaPessoas, pedido);
        });
    if (numero) {
      Currency linha;
      for (const items::LinhaItem& l : linhas) linha += l.VALOR_TOTAL;
      // Records lines plus service, the full amount of the part, so that the three records can add
      // up to 110,00.
      registro.Anota("pessoa " + std::to_string(*numero) + " " + (linha + servico).FormatBRNoGrouping(2) + " " +
                     std::to_string(restantes));
    }
  }

  Registro registro;

 private:
  // A sale of `linhas` rung, paid in cash and completed as the payment screen does (one unit of
  // work); its NFC-e number taken after the commit. The order, or nothing when it was refused
  // (the sale is then cancelled, as the operator would).
  std::optional<int> Conclui(const std::string& tipo, const std::vector<items::LinhaItem>& linhas,
                             const std::function<void(VendaParaConcluir&, PagamentoConcluido&)>& ajusta,
                             const std::function<void(int)>& aoLancar = {}) {
    VendaAberta venda(banco_);
    venda.Operador.codOperador = "1";
    venda.Operador.login = "CAIXA";
    venda.Terminal.pdv = pdv_;
    venda.Terminal.serie = "1";
    const int numero = venda.Abre(Agora());
    Currency total;
    // Copied by value because the order number is stamped on each line while the caller's list
    // stays untouched.
    for (items::LinhaItem l : linhas) {
      l.NROPED = numero;
      venda.Itens.Acrescenta(l);
      total += l.VALOR_TOTAL;
    }
    // Runs once the items are in the order and before completion, in a unit of work of its own,
    // separate from the one that completes the sale.
    if (aoLancar) db::RunInUnitOfWork(banco_, [&] { aoLancar(numero); });
    VendaParaConcluir v;
    v.numeroPedido = numero;
    // Taken back from the open sale instead of from the parameter, so completion works on the
    // lines the order really holds, with their order number.
    v.linhas = venda.Itens.Linhas();
    v.codOperador = "1";
    v.pdv = pdv_;
    v.nomeComputador = "CAIXA0" + std::to_string(numero_);
    PagamentoConcluido p;
    payment::FormaPagamento dinheiro;
    dinheiro.CODIGO = 1;
    dinheiro.ESPECIE = "Dinheiro";
    dinheiro.CODIGO_TPAG_XML = 1;
    dinheiro.VALOR = total;
    p.formas = {dinheiro};
    // Called after the defaults are in place, so the caller can override them. PagaPorPessoas
    // relies on p.formas already holding its one entry.
    ajusta(v, p);
    ConfiguracaoConclusao config;
    config.tipoCR = "T";
    GanchosConclusao g;
    std::vector<std::string> avisos;
    // Stock problems come back as messages through `relato` and are gathered in `avisos`, which
    // must outlive the GravaConclusao call. They are recorded after a successful completion, and
    // the parent turns each one into a test failure.
    g.AtualizaSaldo_Deposito = [this, &avisos](std::int32_t pedido) {
      stock::ContextoEstoque c;
      c.usuario = "CAIXA";
      c.codigoUsuario = "1";
      c.computador = "CAIXA0" + std::to_string(numero_);
      c.relato = [&avisos](const std::string& m) { avisos.push_back(m); };
      stock::AtualizaSaldo_Deposito(banco_, pedido, c);
    };
    const auto inicio = std::chrono::steady_clock::now();
    // Only FalhaConclusao counts as a refusal. Another exception leaves the round loop, so the
    // child fails and never writes its record file; the parent notices both the exit status and
    // the missing sales.
    try {
      db::RunInUnitOfWork(banco_, [&] { GravaConclusao(banco_, config, v, p, g, Agora()); });
    } catch (const FalhaConclusao& e) {
      registro.Anota("recusa " + tipo + " " + std::to_string(numero) + " " + std::string(e.what()).substr(0, 120));
      venda.Cancela(OrigemCancelamento::OperadorF5, Agora());
      return std::nullopt;
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count();
    for (const std::string& a : avisos) registro.Anota("aviso " + a.substr(0, 120));
    venda.Conclui();
    // Taken only once the sale is committed, so a refused sale uses up no number and the parent
    // can expect exactly one number per completed order.
    const nfce::NumeroNFCe nota = numeracao_.TomaNumero();
    numeracao_.MarcaUsado(nota.numero);
    // Stores the number on the order in a second unit of work, since the first one is already
    // committed. The parent's last query looks for repeats in this column.
    db::RunInUnitOfWork(banco_, [&] {
      db::Query q(banco_);
      q.SQL.Add("update PEDIDOS set NRONOTA = :N where NUMERO = :P");
      q.ParamByName("N").AsInteger(static_cast<std::int32_t>(nota.numero));
      q.ParamByName("P").AsInteger(numero);
      q.ExecSQL();
    });
    // The parent reads these fields by position: 1 kind, 2 order, 3 NFC-e number, 4 total, 5
    // milliseconds. The total is that of the lines, so for a "pessoa" sale it leaves out the
    // service.
    registro.Anota("concluida " + tipo + " " + std::to_string(numero) + " " + std::to_string(nota.numero) + " " +
                   total.FormatBRNoGrouping(2) + " " + std::to_string(ms));
    // Both branches write the quantities the stock check adds up, for direct sales and for table
    // items. Receipts (product 0) and payments by persons are left out, so the parent expects
    // those to leave the checked products' stock alone.
    if (tipo == "venda")
      for (const items::LinhaItem& l : linhas)
        registro.Anota("vendido " + std::to_string(l.CODPRODUTO) + " " + l.QUANTIDADE.FormatBRNoGrouping(3));
    else if (tipo != "recebimento" && tipo != "pessoa")
      for (const items::LinhaItem& l : linhas)
        registro.Anota("vendido " + std::to_string(l.CODPRODUTO) + " " + l.QUANTIDADE.FormatBRNoGrouping(3));
    return numero;
  }

  db::Database& banco_;
  int numero_;
  std::string pdv_;
  // Must stay declared before numeracao_, which receives it in its constructor; members are built
  // in the order of declaration.
  nfce::Relator relator_;
  nfce::NumeracaoNFCe numeracao_;
};

// The child: one terminal's bounded run, started by the parent below.
TEST(DoisTerminaisFilho, Terminal) {
  db::Database banco;
  // In an ordinary run of the test program nobody has set the database variables, so this test
  // skips itself and does its work only when the parent starts it.
  if (!testsupport::ConectaAoBancoDoPai(banco, kBanco)) GTEST_SKIP() << "one terminal of the two-terminal run";
  // Read only after the connection check, because the parent sets these two variables along with
  // the database ones, and getenv gives null for a variable that is not set.
  const int numero = std::atoi(std::getenv(kTerminal));
  const std::filesystem::path pasta = std::getenv(kPasta);
  // Built before the wait, so its sequence set-up does not eat into the time the terminals
  // compete. The wait lasts at most 3000 x 10 ms = 30 s; after that the run starts even without
  // the sign.
  Terminal terminal(banco, numero);
  // Both start together (bounded wait for the parent's sign).
  for (int i = 0; i < 3000 && !std::filesystem::exists(pasta / "comeca"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    terminal.VendeProdutos();
    terminal.RecebeTitulos();
    terminal.PagaMesa();
    terminal.PagaPorPessoas();
  }
  // Written once, after the last round. The parent waits for the process to end before reading, so
  // it does not see a half-written file.
  std::ofstream out(pasta / ("terminal" + std::to_string(numero) + ".txt"));
  for (const std::string& l : terminal.registro.linhas) out << l << '\n';
  out << "esperas " << db::EsperasPorBloqueio() << '\n';
  banco.Disconnect();
}

// Splits each line into words and drops empty lines. A file that cannot be opened yields an empty
// list, which later fails the check that each terminal sold something.
std::vector<std::vector<std::string>> LeRegistro(const std::filesystem::path& arquivo) {
  std::vector<std::vector<std::string>> r;
  std::ifstream in(arquivo);
  std::string linha;
  while (std::getline(in, linha)) {
    std::istringstream s(linha);
    std::vector<std::string> campos;
    std::string c;
    while (s >> c) campos.push_back(c);
    if (!campos.empty()) r.push_back(campos);
  }
  return r;
}

Currency Moeda(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.Open();
  // A SUM over no rows is NULL in SQL; here that means zero, as when no title has been received.
  return q.Fields(0).IsNull() ? Currency() : q.Fields(0).AsCurrency();
}

double Numero(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.Open();
  return q.Fields(0).IsNull() ? 0 : q.Fields(0).AsDouble();
}

TEST(DoisTerminais, SellReceiveAndPayOneTableWithoutLosingOrChargingTwice) {
  if (!dbtest::TestDatabase::ThroughServer())
    GTEST_SKIP() << "two terminal processes share one database through the test Firebird server only";
  auto t = dbtest::TestDatabase::Terminal();
  db::Database& db = t->Db();
  using teste::Executa;
  for (int p : {1, 2, 3, 4, 11, 12, 13, 14})
    Executa(db, "INSERT INTO PRODUTOS (CODIGO, DESCRICAO, TIPOPRODUTO, SALDO, SALDO_LOJA, QTD_PROD_PED) VALUES (" +
                    std::to_string(p) + ", 'PRODUTO " + std::to_string(p) + "', 'P', 1000, 1000, 0)");
  Executa(db, "INSERT INTO CLIENTES (CODIGO, NOME, TIPOPESSOA, CPF) VALUES (7, 'CARLA DIAS', 'F', '11144477735')");
  // Ten titles of the customer, due in the future (no interest), with awkward cents.
  const char* valores[] = {"10,01", "33,33", "0,07", "120,50", "19,99", "45,45", "7,77", "88,88", "1,01", "250,00"};
  // Sum of the ten titles, 577,01. Received and open titles together must still give this at the
  // end.
  Currency titulos;
  for (int i = 0; i < 10; ++i) {
    Executa(db,
            "INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, TP_LANCAMENTO, VL_TOTAL, SALDO, STATUS_PAG, "
            "FLG_CANCELA, VENCIMENTO, DT_LANCAMENTO) VALUES (" +
                std::to_string(900 + i) + ", 7, 'V', " + C(valores[i]).FormatPlain(2) + ", " +
                C(valores[i]).FormatPlain(2) + ", '0', 'N', '2099-01-01', '2026-03-01')");
    titulos += C(valores[i]);
  }
  // The table: 20 items, one or two of each, 3,33 to 21,10.
  Executa(db, "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS, VALOR_ANTECIPADO) VALUES (1, 40, 'A', 0)");
  const char* precos[] = {"3,33", "7,35", "12,90", "21,10", "4,45"};
  Currency conta;
  for (int i = 0; i < 20; ++i) {
    // Items 0, 3, 6 and so on have quantity 2, the others 1. Item 503, for example, is 2 x 21,10 =
    // 42,20 of product 14, and the whole bill comes to 270,08.
    const Currency qtd = C(i % 3 == 0 ? "2" : "1");
    const Currency unit = C(precos[i % 5]);
    const Currency total = qtd.Multiply(unit).RoundTo(2, Rounding::HalfEven);
    conta += total;
    Executa(db,
            "INSERT INTO MESA_ITENS (ID_MESAITENS, FK_MESA, FK_PRODUTO, QTD, VAL_UNITARIO, TOTAL_ITEM, PAGO) "
            "VALUES (" +
                std::to_string(500 + i) + ", 1, " + std::to_string(kProdutosMesa[i % 4]) + ", " + qtd.FormatPlain(3) +
                ", " + unit.FormatPlain(2) + ", " + total.FormatPlain(2) + ", 'N')");
  }
  // The table paid by persons: 100,00 of items, 10 % service, 110,00 over three.
  Executa(db,
          "INSERT INTO PRODUTOS (CODIGO, DESCRICAO, TIPOPRODUTO, SALDO, SALDO_LOJA, QTD_PROD_PED) VALUES (900, "
          "'CONSUMO RESTAURANTE', 'S', 0, 0, 0)");
  // Here ID_MESA is 2 and NUM_MESA is 41. The terminals find this table by its number, while the
  // final checks use the id.
  Executa(db, "INSERT INTO MESA (ID_MESA, NUM_MESA, STATUS, VALOR_ANTECIPADO) VALUES (2, 41, 'A', 0)");
  for (const auto& [id, produto, total] :
       {std::tuple{600, 11, "33,33"}, std::tuple{601, 12, "33,33"}, std::tuple{602, 13, "33,34"}})
    Executa(db,
            "INSERT INTO MESA_ITENS (ID_MESAITENS, FK_MESA, FK_PRODUTO, QTD, VAL_UNITARIO, TOTAL_ITEM, PAGO) "
            "VALUES (" +
                std::to_string(id) + ", 2, " + std::to_string(produto) + ", 1, " + C(total).FormatPlain(2) + ", " +
                C(total).FormatPlain(2) + ", 'N')");
  const Currency contaPessoas = C("110,00");
  {
    // Creates the series before any child exists, so both terminals start from the same sequence.
    nfce::Relator relator;
    nfce::NumeracaoNFCe numeracao(db, "CAIXA00", relator);
    numeracao.Cria_Sequencia_NFCe("1");
  }

  const std::filesystem::path pasta = t->Folder() / "terminais";
  std::filesystem::create_directories(pasta);
  std::vector<pid_t> filhos;
  for (int n : {1, 2})
    filhos.push_back(testsupport::IniciaFilho(
        "DoisTerminaisFilho.Terminal",
        testsupport::AmbienteDoBanco(kBanco, t->Params(), {{kTerminal, std::to_string(n)}, {kPasta, pasta.string()}})));
  // The children poll for this file by its existence alone. It is created only after both have
  // been launched, so that neither gets a head start.
  std::ofstream(pasta / "comeca") << "1";
  for (pid_t f : filhos) {
    ASSERT_GT(f, 0);
    int estado = 0;
    ASSERT_EQ(waitpid(f, &estado, 0), f);
    // A child killed by a signal fails here as well, since WIFEXITED is then false.
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "a terminal failed: " << estado;
  }
  // Ends the parent's own transaction, so the checks below run in a new one that can see what the
  // children committed.
  db.Commit();

  std::map<int, double> vendido;
  std::map<int, int> titulosRecebidos;  // title -> times received
  std::map<int, int> pedidoDoTitulo;
  std::map<int, int> itensCobrados;  // table item -> times charged
  Currency cobradoNaMesa;
  Currency cobradoPorPessoas;
  int partesPagas = 0;
  std::set<std::string> notas;
  std::set<int> concluidos;
  int totalConcluidas = 0;
  for (int n : {1, 2}) {
    int vendas = 0, recebimentos = 0, mesas = 0, recusasTitulo = 0, recusasMesa = 0, recusasEstoque = 0, esperas = 0,
        esperasBloqueio = 0;
    long maisLonga = 0;
    for (const auto& c : LeRegistro(pasta / ("terminal" + std::to_string(n) + ".txt"))) {
      if (c[0] == "concluida") {
        ++totalConcluidas;
        concluidos.insert(std::stoi(c[2]));
        // The set spans both terminals, so a number repeated within one terminal or between the
        // two is caught.
        EXPECT_TRUE(notas.insert(c[3]).second) << "NFC-e number " << c[3] << " used twice";
        const long ms = std::stol(c[5]);
        maisLonga = std::max(maisLonga, ms);
        // Slow completions are only counted and printed; no check depends on the time.
        if (ms >= 100) ++esperas;
        if (c[1] == "venda") ++vendas;
        if (c[1] == "recebimento") ++recebimentos;
        if (c[1].rfind("mesa", 0) == 0 || c[1] == "pessoa") ++mesas;
      } else if (c[0] == "vendido") {
        // The quantities are whole numbers, so adding them as doubles stays exact.
        vendido[std::stoi(c[1])] += C(c[2].c_str()).ToDouble();
      } else if (c[0] == "titulo") {
        ++titulosRecebidos[std::stoi(c[2])];
        pedidoDoTitulo[std::stoi(c[2])] = std::stoi(c[1]);
      } else if (c[0] == "item") {
        ++itensCobrados[std::stoi(c[2])];
        cobradoNaMesa += C(c[3].c_str());
      } else if (c[0] == "esperas") {
        esperasBloqueio = std::stoi(c[1]);
      } else if (c[0] == "pessoa") {
        cobradoPorPessoas += C(c[2].c_str());
        ++partesPagas;
      } else if (c[0] == "recusa") {
        // A refusal is an expected result of the race. It is printed and sorted by kind, and does
        // not fail the test.
        std::string texto;
        for (std::size_t k = 1; k < c.size(); ++k) texto += " " + c[k];
        std::cout << "terminal " << n << " refused:" << texto << "\n";
        if (c[1] == "recebimento")
          ++recusasTitulo;
        else if (c[1].rfind("mesa", 0) == 0 || c[1] == "pessoa")
          ++recusasMesa;
        else
          ++recusasEstoque;
      } else if (c[0] == "aviso") {
        ADD_FAILURE() << "terminal " << n << " reported a stock failure: " << c[1];
      }
    }
    std::cout << "terminal " << n << ": " << vendas << " product sales, " << recebimentos << " receipts, " << mesas
              << " table payments completed; refused: " << recusasTitulo << " receipts (titles taken first), "
              << recusasMesa << " table payments (items taken first), " << recusasEstoque
              << " product sales; statements that waited for the other terminal's rows: " << esperasBloqueio
              << "; completions of 100 ms or more: " << esperas << " (longest " << maisLonga << " ms)\n";
    RecordProperty("terminal" + std::to_string(n),
                   std::to_string(vendas) + " sales, " + std::to_string(recebimentos) + " receipts, " +
                       std::to_string(mesas) + " table payments, refusals " + std::to_string(recusasTitulo) + "/" +
                       std::to_string(recusasMesa) + "/" + std::to_string(recusasEstoque) + ", waits " +
                       std::to_string(esperasBloqueio) + "/" + std::to_string(esperas));
    // Keeps the run from passing emptily when a terminal did nothing or left no record.
    EXPECT_GT(vendas, 0);
  }

  // Stock: start less everything sold, exactly; and what the completed orders hold is what was sold.
  for (int p : {1, 2, 3, 4, 11, 12, 13, 14}) {
    SCOPED_TRACE("product " + std::to_string(p));
    // If all 24 direct sales complete, product 4 has sold 72 and its balance must be 928. A lost
    // update between the terminals would leave it higher.
    EXPECT_DOUBLE_EQ(Numero(db, "select SALDO from PRODUTOS where CODIGO = " + std::to_string(p)),
                     kSaldoInicial - vendido[p]);
    // Cancelled orders are filtered out by FATURADO. A product that never sold gives 0 on both
    // sides: NULL becomes 0 in Numero, and the map creates a missing entry as 0.
    EXPECT_DOUBLE_EQ(Numero(db,
                            "select sum(i.QUANTIDADE) from ITENS i join PEDIDOS p on p.NUMERO = i.NROPED "
                            "where p.FATURADO = 'S' and i.CODPRODUTO = " +
                                std::to_string(p)),
                     vendido[p]);
  }
  EXPECT_EQ(teste::Conta(db, "PEDIDOS where FATURADO = 'S'"), totalConcluidas);

  // Each title received once, by the sale that charged it, for its own value.
  EXPECT_FALSE(titulosRecebidos.empty());
  for (const auto& [titulo, vezes] : titulosRecebidos) EXPECT_EQ(vezes, 1) << "title " << titulo;
  // Together with the loop above, this catches a title marked as received in the database that no
  // terminal recorded.
  EXPECT_EQ(teste::Conta(db, "TITULOS where STATUS_PAG = '2'"), static_cast<long>(titulosRecebidos.size()));
  for (const auto& [titulo, pedido] : pedidoDoTitulo) {
    EXPECT_EQ(teste::Valor(db, "select NROPED from TITULOS where COD_CONTROLE = " + std::to_string(titulo)),
              std::to_string(pedido));
  }
  // The value written on the received titles must equal the cash booked by the completed receipt
  // orders.
  EXPECT_EQ(Moeda(db, "select sum(VALOR) from TITULOS where STATUS_PAG = '2'"),
            Moeda(db,
                  "select sum(c.VALOR) from CAIXA c join PEDIDOS p on p.NUMERO = c.COD_PEDIDO "
                  "where p.FINALIDADE_NOTA = 'PAGAMENTO' and p.FATURADO = 'S'"));
  EXPECT_EQ(Moeda(db, "select sum(VALOR) from TITULOS where STATUS_PAG = '2'") +
                Moeda(db, "select sum(VL_TOTAL) from TITULOS where STATUS_PAG = '0'"),
            titulos);

  // Each table item charged once; what was charged and what is still on the table make the bill.
  EXPECT_FALSE(itensCobrados.empty());
  for (const auto& [item, vezes] : itensCobrados) EXPECT_EQ(vezes, 1) << "table item " << item;
  // The query has no table filter, so it also relies on the table paid by persons having lost all
  // its items by now.
  EXPECT_EQ(cobradoNaMesa + Moeda(db, "select sum(TOTAL_ITEM) from MESA_ITENS where coalesce(PAGO, 'N') <> 'S'"),
            conta);
  EXPECT_EQ(teste::Conta(db, "MESA_ITENS where coalesce(PAGO, 'N') <> 'S'") + static_cast<long>(itensCobrados.size()),
            20);
  // How the two terminals interleave decides whether this table is emptied within the rounds, so
  // the stricter checks apply only when it was. MESA must then be empty altogether, including the
  // table paid by persons.
  if (teste::Conta(db, "MESA_ITENS where coalesce(PAGO, 'N') <> 'S'") == 0) {
    EXPECT_EQ(cobradoNaMesa, conta);
    EXPECT_EQ(teste::Conta(db, "MESA"), 0);
  }

  // The table paid by persons: its three parts were paid once each, adding up to the bill with its
  // service exactly, and the table left with its items; no part is still owed.
  EXPECT_EQ(partesPagas, kPessoas);
  // Compared to the cent: parts such as 36,67 + 36,67 + 36,66 pass, three times 36,67 would not.
  EXPECT_EQ(cobradoPorPessoas, contaPessoas);
  EXPECT_EQ(teste::Conta(db, "MESA_ITENS where FK_MESA = 2"), 0);
  EXPECT_EQ(teste::Conta(db, "MESA where ID_MESA = 2"), 0);
  EXPECT_EQ(sale::PartesRestantes(db, kMesaPessoas), 0);

  // Each NFC-e number once, on one completed order each.
  EXPECT_EQ(static_cast<int>(notas.size()), totalConcluidas);
  // GROUP BY puts NULLs in one group, so two completed orders left without a number would show up
  // here too.
  EXPECT_EQ(teste::Conta(db, "(select NRONOTA from PEDIDOS where FATURADO = 'S' group by NRONOTA having count(*) > 1)"),
            0);
}

}  // namespace
}  // namespace dois_terminais_test
