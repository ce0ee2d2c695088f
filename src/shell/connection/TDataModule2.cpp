#include "shell/connection/TDataModule2.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/SchemaMigrator.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Termination.h"
#include "shell/connection/DatabaseLocation.h"
#include "shell/connection/TFRM_CONECTA.h"
#include "shell/util/log/DailyLog.h"

#include <QDialog>
#include <QLineEdit>

namespace morvela::shell {

TDataModule2* DataModule2 = nullptr;

TDataModule2::TDataModule2(std::filesystem::path configIni, Migracao migracao)
    : configIni_(std::move(configIni)), migracao_(std::move(migracao)) {}

TDataModule2::~TDataModule2() {
  SQLConnection1.Disconnect();
  IBDatabase_VOXA.Disconnect();
  IBDatabase1.Disconnect();
  if (DataModule2 == this) DataModule2 = nullptr;
}

void TDataModule2::DataModuleCreate() {
  conectado = false;
  IBDatabase1.Disconnect();

  try {
    cfg_ = lerConfiguracaoBanco(configIni_);
  } catch (const std::exception& e) {
    // Go on with what could be read: the connection form lets the operator fix the location.
    const QString texto = QStringLiteral("Erro PDV 1001 - Leitura do Config.ini - ") + QString::fromUtf8(e.what());
    ui::dialogs().message(texto, {}, ui::MessageKind::Error);
    GeraLog((QStringLiteral("TDataModule2.DataModuleCreate / ") + texto).toStdString());
  }
  if (!cfg_.falhaPorta.empty())
    GeraLog("TDataModule2.DataModuleCreate / Config.ini [BANCOS] PORTA_PDV: " + cfg_.falhaPorta);
  DESTINO = cfg_.DESTINO;
  SERVIDOR_PDV = cfg_.SERVIDOR_PDV;
  Porta_PDV = cfg_.Porta_PDV;
  ENDERECO_IMPRESSORA = cfg_.ENDERECO_IMPRESSORA;
  PREVIEW_IMP = cfg_.PREVIEW_IMP;

  localizacao_ = localizacaoBanco(SERVIDOR_PDV, Porta_PDV, DESTINO);
  if (tentarConectar(localizacao_, false)) return;
  if (!falhaConexao_) return;  // connected, but the schema could not be brought up to date (already shown)
  if (outraInstanciaEmExecucao && outraInstanciaEmExecucao()) {
    instanciaEmExecucao = true;
    return;
  }
  mostrarFalha(localizacao_, ultimoErro_);

  TFRM_CONECTA form(cfg_, configIni_);
  form.FilenameEdit1->setText(DESTINO);
  form.EditNomeServidor->setText(SERVIDOR_PDV);
  const int resultado = form.showModal();
  // "Sair" asked the program to end: no retry with an empty location.
  if (ui::terminationRequested()) return;
  if (resultado == QDialog::Accepted) {
    DESTINO = form.endereco_banco;
    SERVIDOR_PDV = form.ENDERECO_SERVIDOR;
  }
  // Both connections use the location confirmed in the form.
  localizacao_ = localizacaoBanco(form.ENDERECO_SERVIDOR, Porta_PDV, form.endereco_banco);
  tentarConectar(localizacao_);
}

bool TDataModule2::tentarConectar(const QString& localizacao, bool mostrarFalhaConexao) {
  falhaConexao_ = false;
  arquivoDanificado_ = false;
  try {
    IBDatabase1.Connect(parametrosConexao(cfg_, localizacao));
  } catch (const std::exception& e) {
    IBDatabase1.Disconnect();
    falhaConexao_ = true;
    const auto* d = dynamic_cast<const db::DatabaseError*>(&e);
    arquivoDanificado_ = d && d->IsDamagedFile();
    ultimoErro_ = QString::fromUtf8(e.what());
    if (mostrarFalhaConexao) mostrarFalha(localizacao, ultimoErro_);
    return false;
  }
  if (migracao_) {
    try {
      migracao_(IBDatabase1);
    } catch (const db::ForeignDatabaseError& e) {
      // Another program's database: nothing in it was changed, and the program does not go on with it.
      IBDatabase1.Disconnect();
      const QString texto = QStringLiteral("Erro PDV 22913 - O arquivo ") + localizacao +
                            QStringLiteral(
                                " não é um banco de dados do PDV. O arquivo não foi alterado e o "
                                "programa será encerrado: confira o caminho do banco no Config.ini.");
      ui::dialogs().message(texto, {}, ui::MessageKind::Error);
      GeraLog((QStringLiteral("TDataModule2.DataModuleCreate / ") + texto + QStringLiteral(" / ") +
               QString::fromUtf8(e.what()))
                  .toStdString());
      return false;
    } catch (const std::exception& e) {
      IBDatabase1.Disconnect();
      const QString texto = QStringLiteral("Erro PDV 1002 - Atualização da estrutura do Banco de Dados - ") +
                            localizacao + QStringLiteral("\nFalha: ") + QString::fromUtf8(e.what());
      ui::dialogs().message(texto, {}, ui::MessageKind::Error);
      GeraLog((QStringLiteral("TDataModule2.DataModuleCreate / ") + texto).toStdString());
      return false;
    }
  }
  conectado = true;
  return true;
}

void TDataModule2::mostrarFalha(const QString& localizacao, const QString& erro) const {
  if (arquivoDanificado_) {
    const QString texto = QStringLiteral("Erro PDV 22912 - O arquivo do banco de dados ") + localizacao +
                          QStringLiteral(
                              " está danificado ou incompleto e não pode ser aberto. O arquivo não foi "
                              "alterado: restaure a cópia de segurança ou escolha outro arquivo.");
    ui::dialogs().message(texto, {}, ui::MessageKind::Error);
    GeraLog((QStringLiteral("TDataModule2.DataModuleCreate / ") + texto + QStringLiteral(" / ") + erro).toStdString());
    return;
  }
  QString texto = QStringLiteral("Servidor năo encontrado - Favor Verificar Caminho ou Rede - ") + localizacao +
                  QStringLiteral("\nFalha: ") + erro;
  // A port the file named but no server can listen on is told with the failure it may explain.
  if (!cfg_.falhaPorta.empty())
    texto += QStringLiteral("\nConfig.ini [BANCOS] PORTA_PDV: ") + QString::fromStdString(cfg_.falhaPorta);
  ui::dialogs().message(texto, {}, ui::MessageKind::Error);
  GeraLog((QStringLiteral("TDataModule2.DataModuleCreate / ") + texto).toStdString());
}

db::ConnectionParams TDataModule2::parametrosTerminal() const { return parametrosConexao(cfg_, localizacao_); }

db::ConnectionParams TDataModule2::parametrosPara(const QString& localizacao) const {
  return parametrosConexao(cfg_, localizacao);
}

void TDataModule2::conectarSQLConnection1() {
  if (!SQLConnection1.Connected()) SQLConnection1.Connect(parametrosTerminal());
}

void TDataModule2::reconectar() {
  const bool segundaEmUso = SQLConnection1.Connected();
  SQLConnection1.Disconnect();
  if (segundaEmUso) SQLConnection1.Connect(parametrosTerminal());
  IBDatabase1.Disconnect();
  IBDatabase1.Connect(parametrosTerminal());
  // The back office's connection was lost with the same server or network: taken again where it was, when it was in
  // use. The terminal sells without it, so a back office not reached now fails no reconnection: it is left
  // disconnected (its pushes wait, their rows pending, for its next connection) instead of kept dead.
  if (IBDatabase_VOXA.Connected()) {
    const QString local = QString::fromStdString(IBDatabase_VOXA.Location());
    IBDatabase_VOXA.Disconnect();
    try {
      IBDatabase_VOXA.Connect(parametrosPara(local));
    } catch (const db::DatabaseError&) {
      IBDatabase_VOXA.Disconnect();
    }
  }
}

}  // namespace morvela::shell
