#include "tests/dia/Dia.h"

#include "platform/ini/IniFile.h"
#include "tef-double/TefDouble.h"
#include "tests/dia/ServidorDoDia.h"
#include "tests/dia/SmartTEFDoDia.h"
#include "tests/dia/Vida.h"
#include "tests/support/AutoridadeDaCasa.h"
#include "tests/support/CasaDemo.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace morvela::dia {

namespace {

testsupport::CasaDemo& Casa() {
  static testsupport::CasaDemo casa;
  return casa;
}

Loja LojaDaCasa(const testsupport::CasaDemo& casa, const std::vector<Produto>& produtos) {
  Loja l;
  for (const auto& p : produtos) l.produtos[p.codigo] = p;
  const auto centavos = CentavosDoBanco;
  std::istringstream presentes(
      casa.Consulta("select ID_VALE_PRESENTE, VL_VALE_PRESENTE from VALE_PRESENTE where VALE_RECEBIDO = 'N'"));
  for (std::string linha; std::getline(presentes, linha);)
    l.valesPresente[linha.substr(0, linha.find('|'))] = centavos(linha.substr(linha.find('|') + 1));
  std::istringstream trocas(casa.Consulta("select ID_TROCA, VL_VALE from TROCA where VALE_RECEBIDO = 'N'"));
  for (std::string linha; std::getline(trocas, linha);)
    l.valesTroca[linha.substr(0, linha.find('|'))] = centavos(linha.substr(linha.find('|') + 1));
  l.cashbackMaria = centavos(casa.Consulta("select VALOR_CASHBACK from CLIENTES where CPF = '52998224725'"));
  l.taxaEntregaMaria = centavos(
      casa.Consulta("select coalesce(max(r.VALOR), 0) from REGIOES r join CLIENTES c on c.REGIAO = r.ID_REGIAO "
                    "where c.CPF = '52998224725'"));
  if (casa.Consulta("select coalesce(COBRA_SRV_REST, 'N') from TBCONFIGURACOES") == "S")
    l.servicoDaMesa = centavos(casa.Consulta("select coalesce(PERC_SRV_REST, 0) from TBCONFIGURACOES"));
  // A title of a sale whose note was cancelled is cancelled with it: not to be received.
  std::istringstream titulos(
      casa.Consulta("select t.COD_CONTROLE, t.VL_TOTAL from TITULOS t join CLIENTES c on c.CODIGO = t.CODCLIENTE "
                    "where c.CPF = '52998224725' and t.STATUS_PAG = '0' and t.VENCIMENTO >= current_date "
                    "and coalesce(t.FLG_CANCELA, 'N') <> 'S'"));
  for (std::string linha; std::getline(titulos, linha);)
    l.titulosMaria[std::stoi(linha.substr(0, linha.find('|')))] = centavos(linha.substr(linha.find('|') + 1));
  return l;
}

// An open table's (or tab's) unpaid lines, in the order of their rows, and the advance taken on it; none when it is
// not open.
Orcamento MesaDaCasa(const testsupport::CasaDemo& casa, int numero) {
  Orcamento m;
  m.id = numero;
  const std::string n = std::to_string(numero);
  std::istringstream linhas(casa.Consulta(
      "select i.FK_PRODUTO, i.QTD, i.VAL_UNITARIO, i.NOME_PRODUTO from MESA_ITENS i join MESA m on m.ID_MESA = "
      "i.FK_MESA where m.NUM_MESA = " +
      n +
      " and m.STATUS = 'A' and coalesce(i.PAGO, 'N') = 'N' and "
      "coalesce(i.VAL_DESCONTO, 0) = 0 order by i.ID_MESAITENS"));
  for (std::string i; std::getline(linhas, i);) {
    std::istringstream c(i);
    std::string codigo, qtd, preco, nome;
    std::getline(c, codigo, '|');
    std::getline(c, qtd, '|');
    std::getline(c, preco, '|');
    std::getline(c, nome, '|');
    m.linhas.push_back({std::stoi(codigo), CentavosDoBanco(qtd) * 10, CentavosDoBanco(preco), nome});
  }
  m.abatimentoCentavos = CentavosDoBanco(
      casa.Consulta("select coalesce(max(VALOR_ANTECIPADO), 0) from MESA where STATUS = 'A' and NUM_MESA = " + n));
  return m;
}

// The tables the day pays: table 12 by parts or whole, tab 5 (its advance of 20,00) whole.
constexpr int kMesaDoDia = 12, kComandaDoDia = 5;

std::vector<Orcamento> OrcamentosDaCasa(const testsupport::CasaDemo& casa) {
  std::vector<Orcamento> r;
  std::istringstream cabecas(
      casa.Consulta("select ID_ORCAMENTO, coalesce(VL_DESCONTO, 0) + coalesce(VL_ENTRADA, 0) from ORCAMENTO where "
                    "coalesce(FATURADO, 'N') = 'N' and coalesce(ABERTO, 'N') = 'N' order by ID_ORCAMENTO"));
  for (std::string l; std::getline(cabecas, l);) {
    Orcamento o;
    o.id = std::stoi(l.substr(0, l.find('|')));
    o.abatimentoCentavos = CentavosDoBanco(l.substr(l.find('|') + 1));
    std::istringstream linhas(
        casa.Consulta("select COD_PRODUTO, QUANTIDADE, VL_UNIT from ITENS_ORCAMENTO where "
                      "COD_ORCAMENTO = " +
                      std::to_string(o.id) + " order by SEQ"));
    for (std::string i; std::getline(linhas, i);) {
      std::istringstream c(i);
      std::string codigo, qtd, preco;
      std::getline(c, codigo, '|');
      std::getline(c, qtd, '|');
      std::getline(c, preco, '|');
      o.linhas.push_back({std::stoi(codigo), CentavosDoBanco(qtd) * 10, CentavosDoBanco(preco)});
    }
    r.push_back(o);
  }
  return r;
}

}  // namespace

void RenovaDaCasa(Loja& loja, const testsupport::CasaDemo& casa) {
  Loja agora = LojaDaCasa(casa, {});
  loja.valesPresente = agora.valesPresente;
  loja.valesTroca = agora.valesTroca;
  loja.cashbackMaria = agora.cashbackMaria;
  loja.titulosMaria = agora.titulosMaria;
  loja.orcamentos.clear();
  for (const auto& o : OrcamentosDaCasa(casa)) loja.orcamentos[o.id] = o;
  loja.mesa = MesaDaCasa(casa, kMesaDoDia);
  loja.comanda = MesaDaCasa(casa, kComandaDoDia);
}

// The products of the home's database as they are now.
std::vector<Produto> ProdutosDaCasa(const testsupport::CasaDemo& casa) {
  // Products sold as they are: active, no promotion and no wholesale price; the first 24 (not weighed), three
  // weighed ones and the kits (each with its ingredients).
  std::istringstream linhas(
      casa.Consulta("select CODIGO, PRECOVENDA, BALANCA, coalesce(CODGRUPO, 0), coalesce(KIT, 'N') from PRODUTOS p "
                    "where STATUS = 'S' and coalesce(USA_PRECOATACADO, 'N') <> 'S' and PRECOVENDA > 0 "
                    "and not exists (select 1 from ITENS_PROMOCAO i where i.CODPRODUTO = p.CODIGO) "
                    "and ((coalesce(KIT, 'N') = 'N' and (CODIGO <= 24 or CODIGO between 1001 and 1003)) or "
                    "(KIT = 'S' and exists (select 1 from KITS k where k.CODPROD_PRIN = p.CODIGO))) order by CODIGO"));
  std::vector<Produto> r;
  for (std::string l; std::getline(linhas, l);) {
    std::istringstream c(l);
    std::string codigo, preco, balanca, grupo, kit;
    std::getline(c, codigo, '|');
    std::getline(c, preco, '|');
    std::getline(c, balanca, '|');
    std::getline(c, grupo, '|');
    std::getline(c, kit, '|');
    r.push_back({std::stoi(codigo), CentavosDoBanco(preco), balanca == "S", std::atoi(grupo.c_str()), {}});
    if (kit != "S") continue;
    std::istringstream insumos(
        casa.Consulta("select CODPROD_ADIC, QTD_ADIC from KITS where CODPROD_PRIN = " + codigo + " order by 1"));
    for (std::string i; std::getline(insumos, i);)
      r.back().insumos[std::stoi(i.substr(0, i.find('|')))] += CentavosDoBanco(i.substr(i.find('|') + 1)) * 10;
  }
  return r;
}

std::vector<Orcamento> OrcamentosDaDemo() { return OrcamentosDaCasa(Casa()); }
Orcamento MesaDaDemo() { return MesaDaCasa(Casa(), kMesaDoDia); }
Orcamento ComandaDaDemo() { return MesaDaCasa(Casa(), kComandaDoDia); }
long long TaxaDeEntregaDaDemo() { return LojaDaCasa(Casa(), {}).taxaEntregaMaria; }

namespace {

// A fresh copy of the demo home and its products as its database holds them before the program's first start.
std::vector<Produto> ProdutosDaCasaNova() {
  auto& casa = Casa();
  if (!casa.Renova()) return {};
  return ProdutosDaCasa(casa);
}

}  // namespace

std::vector<Produto> ProdutosDaDemo() {
  // The prices a day sells at are the ones the start-up's master-data load leaves (the back office's price list and
  // promotions), not the fresh home's: an empty day is played once to read them.
  static const std::vector<Produto> doDia = [] {
    const ResultadoDoDia vazio = JogaODia({});
    return vazio.produtos.empty() ? ProdutosDaCasaNova() : vazio.produtos;
  }();
  return doDia;
}

ResultadoDoDia JogaODia(const Plano& plano) { return JogaODia(plano, OpcoesDoDia{}); }

ResultadoDoDia JogaODia(const Plano& plano, const OpcoesDoDia& opcoes) {
  testsupport::CasaDemo dada;
  dada.home = opcoes.home;
  dada.banco = opcoes.banco;
  auto& casa = opcoes.home.empty() ? Casa() : dada;
  const auto produtos = opcoes.home.empty() ? ProdutosDaCasaNova() : ProdutosDaCasa(casa);  // a fresh home too
  if (produtos.empty()) {
    ResultadoDoDia r;
    r.violacoes.push_back({0, "the demo home", "made", "scripts/demo-home.sh failed"});
    return r;
  }
  const bool compartilhado = opcoes.pdv > 0;
  testsupport::AutoridadeDaCasa autoridade(casa.home);
  casa.ApontaParaPorta(autoridade.Porta());
  const auto troca = casa.home / "troca-tef";
  if (opcoes.home.empty()) {
    casa.LigaTEFDaBiblioteca(troca);
    // The restaurant's tables charge their service (10 % of what a sale pays of a table), as a restaurant sets it.
    casa.Executa("update TBCONFIGURACOES set COBRA_SRV_REST = 'S', PERC_SRV_REST = 10");
  }
  if (opcoes.home.empty() && std::any_of(plano.begin(), plano.end(), [](const Acao& a) { return a.verbo == "TAB"; }))
    // A day that pays a tab keeps the restaurant's tabs ("Comandas") instead of its tables, as a bar sets it.
    casa.Executa("update TBCONFIGURACOES set MESAS_COMANDAS = 'C'");
  if (std::any_of(plano.begin(), plano.end(), [](const Acao& a) { return a.verbo == "PRINTER"; })) {
    // The DANFCe printed on the terminal's report printer, no preview: what a PRINTER action makes refuse.
    ini::TIniFile config(casa.home / "Config.ini");
    config.WriteString("IMPRESSORAS", "ENDERECO_IMPRESSORA_PDV", "PDV-TERMICA");
    config.WriteString("IMPRESSAO", "PREVIEW_CUPOM", "0");
    config.UpdateFile();
  }
  if (std::any_of(plano.begin(), plano.end(), [](const Acao& a) { return a.verbo == "ITEM" && a.Arg(3) == "TOUCH"; })) {
    // The touch panel on the sale form, for a plan that rings products by touch.
    ini::TIniFile config(casa.home / "Config.ini");
    config.WriteInteger("PainelTouch", "Usa", 1);
    config.UpdateFile();
  }
  tefdouble::TefDouble provedor(troca);
  provedor.Iniciar();
  // A day that pays its cards through the SmartTEF service: the company's TEF is the SmartTEF then.
  std::unique_ptr<SmartTEFDoDia> smart =
      opcoes.home.empty() && TemSmartTEF(plano) ? std::make_unique<SmartTEFDoDia>(casa) : nullptr;

  Partida pt;
  pt.plano = plano;
  pt.loja = LojaDaCasa(casa, produtos);
  for (const auto& o : OrcamentosDaCasa(casa)) pt.loja.orcamentos[o.id] = o;
  pt.loja.mesa = MesaDaCasa(casa, kMesaDoDia);
  pt.loja.comanda = MesaDaCasa(casa, kComandaDoDia);
  Conferente conferente(casa);
  if (compartilhado) conferente.Compartilhado(opcoes.pdv);
  // With another terminal on the database: what it may take first (vouchers, cashback, titles, quotes, the table)
  // read again from the database.
  const std::function<void(Loja&)> renova =
      compartilhado ? std::function<void(Loja&)>([&casa](Loja& loja) { RenovaDaCasa(loja, casa); }) : nullptr;
  // In lives also when the server may be killed: a sale a lost connection left stored but open is closed by a kill.
  if (TemKill(plano) || trava::Ativa()) {
    JogaAsVidas(casa, pt, conferente, provedor, troca, autoridade, opcoes, smart.get());
  } else {
    Duplos duplos;
    duplos.autoridade = [&](const std::string& estado) { PoeAutoridade(autoridade.duplo, estado); };
    duplos.cartao = [&](const tefdouble::Roteiro& r) {
      provedor.EsvaziaRoteiro();
      provedor.Enfileira(r);
    };
    duplos.eventos = [&](const std::string& chave) { return autoridade.servicos.Eventos().Registrados(chave); };
    duplos.smart = [&](int caso) {
      if (smart) smart->Proxima(caso);
    };
    duplos.cartoes = [&] { return CartoesDoProvedor(provedor, smart.get()); };
    Vive(casa, pt, conferente, duplos, {}, {}, opcoes, renova);
  }
  provedor.Parar();
  autoridade.duplo.Parar();
  for (const auto& v : provedor.Violacoes()) pt.r.violacoes.push_back({0, "the card provider's protocol", "kept", v});
  if (smart)
    for (const auto& v : smart->Violacoes())
      pt.r.violacoes.push_back({0, "the SmartTEF service's protocol", "kept", v});
  smart.reset();
  for (const auto& [codigo, p] : pt.loja.produtos) pt.r.produtos.push_back(p);
  pt.r.vendido = conferente.Vendido();
  pt.r.concluidas = conferente.Concluidas();
  pt.r.cancelados = conferente.PedidosCancelados();
  pt.r.notas = conferente.Notas();
  return pt.r;
}

std::string TextoDasViolacoes(const ResultadoDoDia& r) {
  std::string t;
  for (const auto& v : r.violacoes) t += "  " + v.Texto() + "\n";
  return t;
}

std::string TextoDoRegistro(const ResultadoDoDia& r) {
  std::string t;
  for (const auto& l : r.registro) t += "  " + l + "\n";
  return t;
}

}  // namespace morvela::dia
