// Build step: turns the endpoint data files (endpoints-nfe-4.00.csv, nfce-qrcode-urls.csv) into the program's
// built-in endpoint table, an INI text with one section per model, place and environment, and a C++ source that
// holds it. A state served by a shared authority gets "Usar" = that authority's section and only the addresses
// that differ from it. Any missing or malformed input stops the build with the file, line and reason.
//
// Usage: GerarTabelaServicos endpoints.csv qrcode.csv saida.ini saida.cpp
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Falha(const std::string& arquivo, int linha, const std::string& motivo) {
  std::cerr << arquivo << ":" << linha << ": tabela de serviços inválida: " << motivo << "\n";
  std::exit(1);
}

std::vector<std::string> Campos(const std::string& linha) {
  std::vector<std::string> out;
  std::string atual;
  for (char c : linha) {
    if (c == ',') {
      out.push_back(atual);
      atual.clear();
    } else {
      atual += c;
    }
  }
  out.push_back(atual);
  return out;
}

std::vector<std::string> Linhas(const std::string& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) Falha(arquivo, 0, "arquivo não encontrado");
  std::vector<std::string> out;
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

const std::set<std::string> kEstados{"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                     "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
const std::set<std::string> kCompartilhados{"SVRS", "SVAN", "SVC-AN", "SVC-RS", "AN"};
const std::set<std::string> kServicos{"NfeStatusServico",     "NfeAutorizacao",    "NfeRetAutorizacao",
                                      "NfeConsultaProtocolo", "NfeInutilizacao",   "RecepcaoEvento",
                                      "NfeConsultaCadastro",  "NFeDistribuicaoDFe"};

bool EhVersao(const std::string& v) {
  return v.size() == 4 && std::isdigit(static_cast<unsigned char>(v[0])) && v[1] == '.' &&
         std::isdigit(static_cast<unsigned char>(v[2])) && std::isdigit(static_cast<unsigned char>(v[3]));
}

bool SemBrancos(const std::string& s) {
  return !s.empty() && std::none_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) || c < 32; });
}

bool ComEsquema(const std::string& url, bool soHttps) {
  if (url.rfind("https://", 0) == 0) return url.size() > 8;
  return !soHttps && url.rfind("http://", 0) == 0 && url.size() > 7;
}

struct Secao {
  std::string nome;
  std::string autorizador;
  std::vector<std::pair<std::string, std::string>> chaves;  // key, value (file order)
};

std::string NomeSecao(const std::string& modelo, const std::string& lugar, const std::string& amb) {
  return (modelo == "55" ? "NFe_" : "NFCe_") + lugar + "_" + (amb == "1" ? "P" : "H");
}

// The WSDL namespaces and SOAP actions of the layout-4.00 services.
const std::vector<std::pair<std::string, std::pair<std::string, std::string>>> kWsdl{
    {"NfeAutorizacao", {"NFeAutorizacao4", "nfeAutorizacaoLote"}},
    {"NfeRetAutorizacao", {"NFeRetAutorizacao4", "nfeRetAutorizacaoLote"}},
    {"NfeInutilizacao", {"NFeInutilizacao4", "nfeInutilizacaoNF"}},
    {"NfeConsultaProtocolo", {"NFeConsultaProtocolo4", "nfeConsultaNF"}},
    {"NfeStatusServico", {"NFeStatusServico4", "nfeStatusServicoNF"}},
    {"RecepcaoEvento", {"NFeRecepcaoEvento4", "nfeRecepcaoEvento"}},
    {"NfeConsultaCadastro", {"CadConsultaCadastro4", "consultaCadastro"}},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "uso: GerarTabelaServicos endpoints.csv qrcode.csv saida.ini saida.cpp\n";
    return 2;
  }
  const std::string arqEnd = argv[1], arqQr = argv[2];

  // ---- endpoints
  const auto linhas = Linhas(arqEnd);
  if (linhas.empty() || linhas[0] != "uf,model,environment,service,version,url,authorizer")
    Falha(arqEnd, 1, "cabeçalho esperado \"uf,model,environment,service,version,url,authorizer\"");
  std::vector<Secao> secoes;
  std::map<std::string, std::size_t> indice;
  std::set<std::string> vistos;
  for (std::size_t i = 1; i < linhas.size(); ++i) {
    const int n = static_cast<int>(i + 1);
    if (linhas[i].empty()) continue;
    const auto c = Campos(linhas[i]);
    if (c.size() != 7) Falha(arqEnd, n, "esperados 7 campos, há " + std::to_string(c.size()));
    const std::string &uf = c[0], &mod = c[1], &amb = c[2], &serv = c[3], &ver = c[4], &url = c[5], &aut = c[6];
    if (!kEstados.count(uf) && !kCompartilhados.count(uf)) Falha(arqEnd, n, "lugar desconhecido \"" + uf + "\"");
    if (mod != "55" && mod != "65") Falha(arqEnd, n, "modelo \"" + mod + "\" (55 ou 65)");
    if (amb != "1" && amb != "2") Falha(arqEnd, n, "ambiente \"" + amb + "\" (1 ou 2)");
    if (!kServicos.count(serv)) Falha(arqEnd, n, "serviço desconhecido \"" + serv + "\"");
    if (!EhVersao(ver)) Falha(arqEnd, n, "versão \"" + ver + "\" (n.nn)");
    if (!SemBrancos(url) || !ComEsquema(url, true)) Falha(arqEnd, n, "endereço \"" + url + "\" (https://...)");
    if (aut != uf && !kCompartilhados.count(aut)) Falha(arqEnd, n, "autorizador \"" + aut + "\"");
    const std::string chaveLinha = uf + "|" + mod + "|" + amb + "|" + serv + "|" + ver;
    if (!vistos.insert(chaveLinha).second) Falha(arqEnd, n, "linha repetida");
    const std::string nome = NomeSecao(mod, uf, amb);
    auto it = indice.find(nome);
    if (it == indice.end()) {
      it = indice.emplace(nome, secoes.size()).first;
      secoes.push_back({nome, aut, {}});
    } else if (secoes[it->second].autorizador != aut) {
      Falha(arqEnd, n, "autorizador diferente das outras linhas de " + uf);
    }
    secoes[it->second].chaves.emplace_back(serv + "_" + ver, url);
  }

  // A state served by a shared authority redirects to it and keeps only the addresses that differ.
  for (auto& s : secoes) {
    const auto pos1 = s.nome.find('_');
    const auto pos2 = s.nome.rfind('_');
    const std::string lugar = s.nome.substr(pos1 + 1, pos2 - pos1 - 1);
    if (s.autorizador == lugar) continue;
    const std::string destino = s.nome.substr(0, pos1 + 1) + s.autorizador + s.nome.substr(pos2);
    auto it = indice.find(destino);
    if (it == indice.end()) Falha(arqEnd, 0, s.nome + " usa " + destino + ", que não tem linhas");
    const auto& alvo = secoes[it->second].chaves;
    std::vector<std::pair<std::string, std::string>> proprias{{"Usar", destino}};
    for (const auto& kv : s.chaves) {
      const auto achou = std::find(alvo.begin(), alvo.end(), kv);
      if (achou == alvo.end()) proprias.push_back(kv);
    }
    s.chaves = proprias;
  }

  // ---- QR code and consultation addresses of the NFC-e
  const auto lqr = Linhas(arqQr);
  if (lqr.empty() || lqr[0] != "uf,environment,qrcode_url,consulta_url")
    Falha(arqQr, 1, "cabeçalho esperado \"uf,environment,qrcode_url,consulta_url\"");
  std::set<std::string> qrVistos;
  for (std::size_t i = 1; i < lqr.size(); ++i) {
    const int n = static_cast<int>(i + 1);
    if (lqr[i].empty()) continue;
    const auto c = Campos(lqr[i]);
    if (c.size() != 4) Falha(arqQr, n, "esperados 4 campos, há " + std::to_string(c.size()));
    if (!kEstados.count(c[0])) Falha(arqQr, n, "estado desconhecido \"" + c[0] + "\"");
    if (c[1] != "1" && c[1] != "2") Falha(arqQr, n, "ambiente \"" + c[1] + "\" (1 ou 2)");
    if (!SemBrancos(c[2]) || !ComEsquema(c[2], false)) Falha(arqQr, n, "endereço do QR Code \"" + c[2] + "\"");
    if (!SemBrancos(c[3])) Falha(arqQr, n, "endereço de consulta vazio ou com brancos");
    const std::string nome = NomeSecao("65", c[0], c[1]);
    if (!qrVistos.insert(nome).second) Falha(arqQr, n, "linha repetida");
    auto it = indice.find(nome);
    if (it == indice.end()) {
      it = indice.emplace(nome, secoes.size()).first;
      secoes.push_back({nome, c[0], {}});
    }
    secoes[it->second].chaves.emplace_back("URL-QRCode", c[2]);
    secoes[it->second].chaves.emplace_back("URL-ConsultaNFCe", c[3]);
  }
  for (const auto& e : kEstados)
    for (const char* amb : {"1", "2"})
      if (!qrVistos.count(NomeSecao("65", e, amb)))
        Falha(arqQr, 0, "faltam os endereços de " + e + " no ambiente " + amb);

  Secao wsdl{"WSDL_V4", "", {}}, soap{"SOAP_V4", "", {}};
  for (const auto& [serv, par] : kWsdl) {
    const std::string ns = "http://www.portalfiscal.inf.br/nfe/wsdl/" + par.first;
    wsdl.chaves.emplace_back(serv + "_4.00", ns);
    soap.chaves.emplace_back(serv + "_4.00", ns + "/" + par.second);
  }
  secoes.push_back(wsdl);
  secoes.push_back(soap);

  std::ostringstream ini;
  ini << "; Built-in endpoint table, generated from endpoints-nfe-4.00.csv and nfce-qrcode-urls.csv.\r\n";
  for (const auto& s : secoes) {
    ini << "\r\n[" << s.nome << "]\r\n";
    for (const auto& [k, v] : s.chaves) ini << k << "=" << v << "\r\n";
  }
  const std::string texto = ini.str();

  {
    std::ofstream out(argv[3], std::ios::binary);
    out << texto;
    if (!out) Falha(argv[3], 0, "não foi possível gravar");
  }
  std::ofstream cpp(argv[4], std::ios::binary);
  cpp << "// Generated by GerarTabelaServicos from the endpoint data files; do not edit.\n"
         "#include \"fiscal/services/TabelaServicosEmbutida.h\"\n\n"
         "namespace morvela::fiscal {\n\nnamespace {\nconstexpr char kTexto[] =\n";
  std::size_t ini0 = 0;
  while (ini0 < texto.size()) {
    const std::size_t fim =
        std::min(texto.size(), texto.find('\n', ini0) == std::string::npos ? texto.size() : texto.find('\n', ini0) + 1);
    cpp << "    \"";
    for (std::size_t i = ini0; i < fim; ++i) {
      const char ch = texto[i];
      if (ch == '\r')
        cpp << "\\r";
      else if (ch == '\n')
        cpp << "\\n";
      else if (ch == '"' || ch == '\\')
        cpp << '\\' << ch;
      else
        cpp << ch;
    }
    cpp << "\"\n";
    ini0 = fim;
  }
  cpp << "    ;\n}  // namespace\n\nstd::string_view TabelaServicosEmbutida() { return {kTexto, sizeof kTexto - 1}; "
         "}\n\n"
         "}  // namespace morvela::fiscal\n";
  if (!cpp) Falha(argv[4], 0, "não foi possível gravar");
  return 0;
}
