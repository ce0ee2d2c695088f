#pragma once
// The company form without its window: the emitter companies (TEMPRESA), the choice of the company this
// terminal issues for (PDV.ini [Emitente]), the shop's module switches (TBCONFIGURACOES) and the back-office
// link (Config.ini [BANCOS], PDV.ini [Geral]).
//
//   ModeloCadastroEmpresa m(banco, feedback);
//   m.Abre();
//   m.Editar(); m.Ficha().FANTASIA = "..."; m.Modulos().USA_CARDAPIO = true;
//   auto r = m.Grava();
//
// A save checks everything first and writes nothing when a check fails; the company row, the switches,
// Config.ini and PDV.ini are one joint save (config/GravacaoConjunta): the files' new contents are prepared
// beside them in the row's unit of work, which commits, and are then moved into place; a crash at any point
// leaves the whole save or none of it for the next start. When a file cannot be prepared nothing is saved;
// when one cannot be moved after the commit the next start (or the next "Gravar") finishes the move.
#include <filesystem>
#include <string>
#include <vector>

#include "config/ConfigFeedback.h"
#include "config/GravacaoConjunta.h"
#include "config/empresa/ArquivosEmpresa.h"
#include "config/empresa/EmpresaDb.h"
#include "config/empresa/EstadoRegistro.h"
#include "platform/db/Database.h"

namespace morvela::config::empresa {

enum class CampoEmpresa { Nenhum, CGC, ContaVista, ListaPreco };
using RespostaEmpresa = Resposta<CampoEmpresa>;

struct ArquivosDoTerminal {
  std::filesystem::path configIni = CaminhoConfigIni();
  std::filesystem::path pdvIni = CaminhoPdvIni();
};

class ModeloCadastroEmpresa {
 public:
  ModeloCadastroEmpresa(db::Database& banco, ConfigFeedback& feedback, ArquivosDoTerminal arquivos = {});

  // Showing: the INI keys, the companies (the current row is the terminal's emitter when listed, else the
  // first), the switches.
  void Abre();

  EstadoRegistro Estado() const noexcept { return estado_; }
  bool Pode(AcaoRegistro a) const noexcept { return Permitida(estado_, a); }

  const std::vector<FichaEmpresa>& Empresas() const noexcept { return empresas_; }
  int Atual() const noexcept { return atual_; }
  // Browsing: makes the listed company `indice` the current row.
  void VaiPara(int indice);
  // The grid's click: the company becomes this terminal's emitter (saved with the next "Gravar").
  void EscolheEmitente(int indice);
  const DadosEmitente& Emitente() const noexcept { return valores_.emitente; }
  // True when the listed company `indice` is the chosen emitter (drawn highlighted).
  bool EhEmitente(int indice) const;

  // The row browsed or edited; the form writes its edits here before a save.
  FichaEmpresa& Ficha() noexcept { return ficha_; }
  const FichaEmpresa& Ficha() const noexcept { return ficha_; }
  // "Código Regime Tributário": 0 "Simples Nacional", 1 "... Exc. Limite", 2 "Regime Normal".
  int ItemCRT() const;
  void DefineItemCRT(int item);

  ModulosLoja& Modulos() noexcept { return modulos_; }
  const ModulosLoja& Modulos() const noexcept { return modulos_; }
  // "Lista de Preço:" as typed.
  std::string& ListaPreco() noexcept { return listaPreco_; }
  // The back-office database and server, the revenue accounts.
  ValoresArquivos& Arquivos() noexcept { return valores_; }

  void Novo();
  bool Editar();  // false without a current row
  void Cancela();
  RespostaEmpresa Grava();
  // Deletes the current company (the form asked first). The terminal's emitter and a company with orders are
  // kept.
  RespostaEmpresa Exclui();

  // Told each step of the save's joint write (crash tests stop there); empty in the program.
  PassoGravacao AoPassar;

 private:
  void carrega();  // the current row into the record
  bool recarrega(int codigo);
  RespostaEmpresa recusa(CampoEmpresa campo, const std::string& texto);
  RespostaEmpresa confere();

  db::Database& banco_;
  ConfigFeedback& fb_;
  ArquivosDoTerminal arquivos_;
  EstadoRegistro estado_ = EstadoRegistro::Navegando;
  std::vector<FichaEmpresa> empresas_;
  int atual_ = -1;
  FichaEmpresa ficha_;
  ModulosLoja modulos_, modulosLidos_;
  std::string listaPreco_, listaPrecoLida_;
  ValoresArquivos valores_, valoresLidos_;
};

// The company's data as PDV.ini [Emitente] keeps them.
DadosEmitente EmitenteDe(const FichaEmpresa& f);

}  // namespace morvela::config::empresa
