#pragma once
// The scale models the settings offer, in the order the settings store them
// (Config.ini [BALANCA] MODELO_BALANCA is the index into this list).
//
// Include as: #include "platform/devices/ScaleModels.h"

#include <array>
#include <optional>
#include <string_view>

namespace morvela::devices {

enum class ScaleModel : int {
  balNenhum,
  balFilizola,
  balToledo,
  balToledo2090,
  balToledo2180,
  balUrano,
  balLucasTec,
  balMagna,
  balDigitron,
  balMagellan,
  balUranoPOP,
  balLider,
  balRinnert,
  balMuller,
  balSaturno,
  balAFTS,
  balGenerica,
  balLibratek,
  balMicheletti,
  balAlfa,
  balToledo9091_8530_8540,
  balWeightechWT1000,
  balMarelCG62XL,
  balWeightechWT3000_ABS,
  balToledo2090N,
  balToledoBCS21,
  balPrecision,
  balDigitron_UL,
  balLibratekWT3000IR,
  balToledoTi420,
  balWeightechWT27R_ETH,
  balCapital,
  balMarte,
  balLenkeLK2500,
  balWeighTRUTest,
  balUranoUDC,
  balSiciliano,
  balTrentin,
  balWeightechWT3000IR_ABS,
  balRamuza
};

inline constexpr int kScaleModelCount = 40;

// The model names as the settings' combo lists them.
const std::array<std::string_view, kScaleModelCount>& ScaleModelNames();
std::string_view ScaleModelName(ScaleModel model);
// The model of a stored index; nullopt outside 0..39.
std::optional<ScaleModel> ScaleModelFromIndex(int index);
// Whether this terminal speaks the model's protocol. Only the generic
// continuous/ENQ protocol (balGenerica) is implemented.
bool ScaleModelSupported(ScaleModel model);

}  // namespace morvela::devices
