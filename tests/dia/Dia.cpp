#include "tests/dia/Dia.h"

#include "backoffice/TFRM_Carga_tabelas.h"
#include "platform/ini/IniFile.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tef-double/TefDouble.h"
#include "tests/support/AutoridadeDaCasa.h"
#include "tests/support/CasaDemo.h"
#include "tests/support/Teclado.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace morvela::dia {

namespace {

// Every printout is taken, none printed: its title and plain text kept, for the closing reports' lines.
class SemPapel : public print::report::SaidaRelatorios {
 public:
  void Imprimir(const print::report::Relatorio& r, const std::string&, int) override {
    relatorios.emplace_back(r.Titulo(), r.TextoPlano());
  }
  void Visualizar(const print::report::Relatorio& r, const std::string&) override {
    relatorios.emplace_back(r.Titulo(), r.TextoPlano());
  }
  std::vector<std::pair<std::string, std::string>> relatorios;
};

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
  std::istringstream titulos(
      casa.Consulta("select t.COD_CONTROLE, t.VL_TOTAL from TITULOS t join CLIENTES c on c.CODIGO = t.CODCLIENTE "
                    "where c.CPF = '52998224725' and t.STATUS_PAG = '0' and t.VENCIMENTO >= current_date"));
  for (std::string linha; std::getline(titulos, linha);)
    l.titulosMaria[std::stoi(linha.substr(0, linha.find('|')))] = centavos(linha.substr(linha.find('|') + 1));
  return l;
}

void Login(QDialog& f, const char* usuario, const char* senha) {
  testsupport::Digita(f, usuario);
  testsupport::Tecla(f, Qt::Key_Return);
  testsupport::Digita(f, senha);
  testsupport::Tecla(f, Qt::Key_Return);
}

// The products of the home's database as they are now.
std::vector<Produto> ProdutosDaCasa(const testsupport::CasaDemo& casa) {
  // Products sold as they are: active, not weighed, no promotion and no wholesale price; and three weighed ones.
  std::istringstream linhas(
      casa.Consulta("select CODIGO, PRECOVENDA, BALANCA, coalesce(CODGRUPO, 0) from PRODUTOS p where STATUS = 'S' and "
                    "coalesce(KIT, 'N') = 'N' "
                    "and coalesce(USA_PRECOATACADO, 'N') <> 'S' and PRECOVENDA > 0 "
                    "and not exists (select 1 from ITENS_PROMOCAO i where i.CODPRODUTO = p.CODIGO) "
                    "and (CODIGO <= 24 or CODIGO between 1001 and 1003) order by CODIGO"));
  std::vector<Produto> r;
  for (std::string l; std::getline(linhas, l);) {
    std::istringstream c(l);
    std::string codigo, preco, balanca, grupo;
    std::getline(c, codigo, '|');
    std::getline(c, preco, '|');
    std::getline(c, balanca, '|');
    std::getline(c, grupo, '|');
    r.push_back({std::stoi(codigo), CentavosDoBanco(preco), balanca == "S", std::atoi(grupo.c_str())});
  }
  return r;
}

// The open table 12's unpaid lines, in the order of their rows.
Orcamento MesaDaCasa(const testsupport::CasaDemo& casa) {
  Orcamento m;
  m.id = 12;
  std::istringstream linhas(casa.Consulta(
      "select i.FK_PRODUTO, i.QTD, i.VAL_UNITARIO, i.NOME_PRODUTO from MESA_ITENS i join MESA m on m.ID_MESA = "
      "i.FK_MESA where m.NUM_MESA = 12 and m.STATUS = 'A' and coalesce(i.PAGO, 'N') = 'N' and "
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
  return m;
}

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

// The messages by which the program refuses a sale whole at its completion because another terminal took one of its
// rows first (a title, a table's line, a voucher, the cashback, a product's stock being written).
bool RecusadaPeloOutroTerminal(const std::string& mensagem) {
  for (const char* t : {"outro terminal", "já foi utilizado", "CashBack do cliente"})
    if (mensagem.find(t) != std::string::npos) return true;
  return false;
}

// What the other terminal may have taken since: the vouchers, the cashback, the titles, the quotes, the table.
void RenovaDaCasa(Loja& loja, const testsupport::CasaDemo& casa) {
  Loja agora = LojaDaCasa(casa, {});
  loja.valesPresente = agora.valesPresente;
  loja.valesTroca = agora.valesTroca;
  loja.cashbackMaria = agora.cashbackMaria;
  loja.titulosMaria = agora.titulosMaria;
  loja.orcamentos.clear();
  for (const auto& o : OrcamentosDaCasa(casa)) loja.orcamentos[o.id] = o;
  loja.mesa = MesaDaCasa(casa);
}

}  // namespace

std::vector<Orcamento> OrcamentosDaDemo() { return OrcamentosDaCasa(Casa()); }
Orcamento MesaDaDemo() { return MesaDaCasa(Casa()); }
long long TaxaDeEntregaDaDemo() { return LojaDaCasa(Casa(), {}).taxaEntregaMaria; }

std::vector<Produto> ProdutosDaDemo() {
  auto& casa = Casa();
  if (!casa.Renova()) return {};
  return ProdutosDaCasa(casa);
}

ResultadoDoDia JogaODia(const Plano& plano) { return JogaODia(plano, OpcoesDoDia{}); }

ResultadoDoDia JogaODia(const Plano& plano, const OpcoesDoDia& opcoes) {
  ResultadoDoDia r;
  testsupport::CasaDemo dada;
  dada.home = opcoes.home;
  dada.banco = opcoes.banco;
  auto& casa = opcoes.home.empty() ? Casa() : dada;
  const auto produtos = opcoes.home.empty() ? ProdutosDaDemo() : ProdutosDaCasa(casa);  // a fresh home too
  if (produtos.empty()) {
    r.violacoes.push_back({0, "the demo home", "made", "scripts/demo-home.sh failed"});
    return r;
  }
  const bool compartilhado = opcoes.pdv > 0;
  testsupport::AutoridadeDaCasa autoridade(casa.home);
  casa.ApontaParaPorta(autoridade.Porta());
  const auto troca = casa.home / "troca-tef";
  if (opcoes.home.empty()) casa.LigaTEFDaBiblioteca(troca);
  if (std::any_of(plano.begin(), plano.end(), [](const Acao& a) { return a.verbo == "ITEM" && a.Arg(3) == "TOUCH"; })) {
    // The touch panel on the sale form, for a plan that rings products by touch.
    ini::TIniFile config(casa.home / "Config.ini");
    config.WriteInteger("PainelTouch", "Usa", 1);
    config.UpdateFile();
  }
  tefdouble::TefDouble provedor(troca);
  provedor.Iniciar();
  setenv("MORVELA_HOME", casa.home.c_str(), 1);
  ui::resetTermination();
  auto papel = std::make_shared<SemPapel>();
  print::report::SetSaidaDoPrograma(papel);

  Loja loja = LojaDaCasa(casa, produtos);
  for (const auto& o : OrcamentosDaCasa(casa)) loja.orcamentos[o.id] = o;
  loja.mesa = MesaDaCasa(casa);
  Conferente conferente(casa);
  if (compartilhado) conferente.Compartilhado(opcoes.pdv);
  conferente.EventosDaChave = [&](const std::string& chave) {
    return autoridade.servicos.Eventos().Registrados(chave);
  };
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  Roteador roteador(script);
  Jogador jogador(roteador, loja, &provedor);
  jogador.Autoridade(&autoridade.duplo);
  if (compartilhado) jogador.RenovaLoja = [&] { RenovaDaCasa(loja, casa); };
  jogador.NumeroDaNota = [&](int pedido) {
    return casa.Consulta("select coalesce(NRONOTA, '') from PEDIDOS where NUMERO = " + std::to_string(pedido));
  };
  int logins = 0;
  roteador.Sempre("TFRM_acesso", [&](QDialog& f) {
    if (logins++ == 0)
      Login(f, opcoes.login.c_str(), opcoes.senha.c_str());
    else
      Login(f, "ADMIN", "ADMIN");  // the supervisor, for what the operator may not do
  });
  roteador.Sempre("TFRM_Carga_tabelas", [](QDialog& f) {
    auto& carga = dynamic_cast<backoffice::TFRM_Carga_tabelas&>(f);
    if (carga.FormShow()) carga.Gravar_Produtos();
  });
  bool vendeu = false;
  roteador.Uma("TfrmPDV", [&](QDialog& f) {
    vendeu = true;
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    // The prices as the start-up's master-data load left them (the back office's promotions included).
    for (const auto& p : ProdutosDaCasa(casa)) loja.produtos[p.codigo] = p;
    r.registro.push_back("start: " + [&] {
      std::string t;
      for (const auto& m : roteador.Mensagens()) t += m + " | ";
      return t;
    }());
    if (opcoes.antesDeJogar) opcoes.antesDeJogar();
    jogador.Joga(pdv, plano, [&](VendaJogada& v) {
      if (!v.entreVendas) ++r.vendas;
      if (!v.entreVendas) r.pedidos.push_back(v.pedido);
      if (compartilhado && !v.entreVendas && !v.concluida) {
        // Refused whole because the other terminal took a row first: the program's answer, no violation; the
        // checker still finds no money and no note of it.
        std::string recusa;
        for (const auto& m : v.mensagens)
          if (recusa.empty() && RecusadaPeloOutroTerminal(m)) recusa = m;
        if (!recusa.empty()) {
          std::erase_if(v.desvios, [](const std::string& d) {
            return d.rfind("FINISH: the payment screen did not finish the sale", 0) == 0 ||
                   d == "the sale was still open after its last action";
          });
          r.recusas.push_back("sale " + std::to_string(v.indice) + " (order " + std::to_string(v.pedido) +
                              "): " + recusa);
        }
      }
      std::string t = "sale " + std::to_string(v.indice) + " (order " + std::to_string(v.pedido) + "):";
      for (const auto& a : v.acoes) t += " " + a.Texto() + ";";
      for (const auto& m : v.mensagens) t += "\n    said: " + m;
      for (const auto& d : v.desvios) t += "\n    off the plan: " + d;
      r.registro.push_back(t);
      conferente.ConfereVenda(v);
      if (v.fechamento) {
        conferente.ConfereFechamento(papel->relatorios, v.indice);
        for (const auto& [titulo, texto] : papel->relatorios)
          if (titulo.rfind("Relatório de Caixa", 0) == 0) r.registro.push_back(titulo + ":\n" + texto);
      }
      for (const auto& n : v.valesUsados) {
        loja.valesPresente.erase(n);
        loja.valesTroca.erase(n);
      }
      if (v.cashbackUsado) loja.cashbackMaria = 0;
      if (v.concluida) {
        for (int t : v.titulos) loja.titulosMaria.erase(t);
        loja.orcamentos.erase(v.orcamento);
        auto& devidas = loja.mesa.linhas;
        devidas.erase(devidas.begin(), devidas.begin() + static_cast<std::ptrdiff_t>(v.linhasDaMesa));
      }
      if (compartilhado) RenovaDaCasa(loja, casa);
    });
    script.answerConfirm(true);   // close the register
    script.answerConfirm(false);  // not the reprint screen of the day's offline notes
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  const int saida = casa.ExecutaOPrograma();
  provedor.Parar();
  autoridade.duplo.Parar();
  print::report::SetSaidaDoPrograma(nullptr);
  unsetenv("MORVELA_HOME");
  ui::resetTermination();
  if (!vendeu) r.violacoes.push_back({0, "the sale form", "shown after the login", "never shown"});
  if (saida != 0) r.violacoes.push_back({0, "the program's exit code", "0", std::to_string(saida)});
  conferente.ConfereDia();
  for (const auto& v : conferente.Violacoes()) r.violacoes.push_back(v);
  for (const auto& v : provedor.Violacoes()) r.violacoes.push_back({0, "the card provider's protocol", "kept", v});
  // Every approved card is in a finished sale or reversed at the provider: what it holds charged is what the cash
  // rows say was paid by card.
  long long cobrado = 0;
  for (const auto& t : provedor.Transacoes())
    if (t.estado == tefdouble::TefDouble::Estado::Confirmada) cobrado += t.centavos;
  const std::string cartoes =
      casa.Consulta("select coalesce(sum(VALOR), 0) from CAIXA where TIPO = 'C' and COD_FORMA_PAG in (3, 4)" +
                    (compartilhado ? " and CODCAIXA_PDV = " + std::to_string(opcoes.pdv) : std::string()));
  const long long nasLinhas = CentavosDoBanco(cartoes);
  if (nasLinhas != cobrado)
    r.violacoes.push_back(
        {0, "the cards the provider holds charged are the card rows of the sales", Reais(cobrado), Reais(nasLinhas)});
  r.acoes = jogador.Acoes();
  r.vendido = conferente.Vendido();
  r.concluidas = conferente.Concluidas();
  r.cancelados = conferente.PedidosCancelados();
  r.notas = conferente.Notas();
  return r;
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
