#include "fiscal/document/TimeZoneNow.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "fiscal/document/PdkException.h"

namespace morvela::fiscal {

namespace {

TDateTime ParaTDateTime(std::chrono::system_clock::time_point t, int offsetMinutos) {
  using namespace std::chrono;
  const auto epocaDelphi = sys_days{year{1899} / December / 30};
  const auto local = t + minutes{offsetMinutos};
  const duration<double, std::ratio<86400>> dias = local - epocaDelphi;
  return dias.count();
}

int OffsetDaMaquina(std::chrono::system_clock::time_point t) {
  const std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&tt, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

TFusoHorario& FusoHorarioGlobal() {
  static TFusoHorario fuso;
  return fuso;
}

int OffsetMinutosDoEstado(std::string_view uf) {
  if (uf == "AC") return -300;
  if (uf == "AM" || uf == "MT" || uf == "MS" || uf == "RO" || uf == "RR") return -240;
  return -180;
}

std::string FormatarOffset(int minutos) {
  const char sinal = minutos < 0 ? '-' : '+';
  const int m = minutos < 0 ? -minutos : minutos;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", sinal, m / 60, m % 60);
  return buf;
}

bool LerOffset(std::string_view t, int& minutos) {
  auto d = [](char c) { return c >= '0' && c <= '9'; };
  if (t.size() != 6 || (t[0] != '+' && t[0] != '-') || !d(t[1]) || !d(t[2]) || t[3] != ':' ||
      !d(t[4]) || !d(t[5]))
    return false;
  const int h = (t[1] - '0') * 10 + (t[2] - '0');
  const int m = (t[4] - '0') * 10 + (t[5] - '0');
  if (h > 14 || m > 59) return false;
  minutos = (t[0] == '-' ? -1 : 1) * (h * 60 + m);
  return true;
}

int OffsetMinutos(const TFusoHorario& fuso, const TRelogio& relogio) {
  switch (fuso.Modo) {
    case TFusoHorarioModo::Estado: return OffsetMinutosDoEstado(fuso.UF);
    case TFusoHorarioModo::Manual: {
      int minutos = 0;
      if (!LerOffset(fuso.OffsetManual, minutos))
        throw EPdkException("Fuso horário inválido: \"" + fuso.OffsetManual + "\"");
      return minutos;
    }
    case TFusoHorarioModo::Sistema: break;
  }
  return OffsetDaMaquina(AgoraUTC(relogio));
}

TDateTime AgoraNoFusoHorario(const TFusoHorario& fuso, const TRelogio& relogio) {
  const auto agora = AgoraUTC(relogio);
  if (fuso.Modo == TFusoHorarioModo::Sistema) return ParaTDateTime(agora, OffsetDaMaquina(agora));
  FusoHorarioGlobal() = fuso;
  return ParaTDateTime(agora, OffsetMinutos(fuso, relogio));
}

}  // namespace morvela::fiscal
