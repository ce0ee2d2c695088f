/*
 * Maps the stored model index to the enum and to its name, and says which model can be read. The
 * index, the enum value and the position in the name table are one and the same number, so the
 * three must stay in step. Scale::Ativar uses the name and the support check to refuse a model
 * before the port is opened.
 */
#include "platform/devices/ScaleModels.h"

namespace morvela::devices {

// The table is static, so the returned reference and the views into it stay valid for the whole
// run.
const std::array<std::string_view, kScaleModelCount>& ScaleModelNames() {
  // Must follow the order of ScaleModel entry by entry: balGenerica is value 16 and its name
  // stands at position 16. A missing name would still compile, shifting the later ones and leaving
  // an empty view at the end, while one too many is a compile error. A new model therefore needs
  // the enum, this table and kScaleModelCount changed together.
  static constexpr std::array<std::string_view, kScaleModelCount> names = {"balNenhum",
                                                                           "balFilizola",
                                                                           "balToledo",
                                                                           "balToledo2090",
                                                                           "balToledo2180",
                                                                           "balUrano",
                                                                           "balLucasTec",
                                                                           "balMagna",
                                                                           "balDigitron",
                                                                           "balMagellan",
                                                                           "balUranoPOP",
                                                                           "balLider",
                                                                           "balRinnert",
                                                                           "balMuller",
                                                                           "balSaturno",
                                                                           "balAFTS",
                                                                           "balGenerica",
                                                                           "balLibratek",
                                                                           "balMicheletti",
                                                                           "balAlfa",
                                                                           "balToledo9091_8530_8540",
                                                                           "balWeightechWT1000",
                                                                           "balMarelCG62XL",
                                                                           "balWeightechWT3000_ABS",
                                                                           "balToledo2090N",
                                                                           "balToledoBCS21",
                                                                           "balPrecision",
                                                                           "balDigitron_UL",
                                                                           "balLibratekWT3000IR",
                                                                           "balToledoTi420",
                                                                           "balWeightechWT27R_ETH",
                                                                           "balCapital",
                                                                           "balMarte",
                                                                           "balLenkeLK2500",
                                                                           "balWeighTRUTest",
                                                                           "balUranoUDC",
                                                                           "balSiciliano",
                                                                           "balTrentin",
                                                                           "balWeightechWT3000IR_ABS",
                                                                           "balRamuza"};
  return names;
}

std::string_view ScaleModelName(ScaleModel model) {
  auto i = static_cast<int>(model);
  // An enum can hold a number outside its list after a cast, so the range is checked here too;
  // such a value gives an empty name instead of a read past the table.
  return i >= 0 && i < kScaleModelCount ? ScaleModelNames()[static_cast<std::size_t>(i)] : std::string_view{};
}

std::optional<ScaleModel> ScaleModelFromIndex(int index) {
  // Checked before the cast, so a damaged or foreign setting gives nullopt: 39 is the last index
  // accepted, 40 and -1 are not.
  if (index < 0 || index >= kScaleModelCount) return std::nullopt;
  return static_cast<ScaleModel>(index);
}

// Scale::LePeso sends and parses the generic protocol whatever the model, so allowing another
// model here also needs its protocol there.
bool ScaleModelSupported(ScaleModel model) { return model == ScaleModel::balGenerica; }

}  // namespace morvela::devices
