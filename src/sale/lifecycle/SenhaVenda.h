#pragma once
// The pick-up ticket of the sale and the note for the kitchen printed with it. The ticket number
// stays from one sale to the next until a new one is drawn; printing the ticket uses up the note.

#include <string>

namespace morvela::sale {

struct SenhaVenda {
  std::string numero;       // the last ticket number drawn ("" before the first)
  std::string infoCozinha;  // the kitchen note of the next ticket (Ctrl+S)
};

}  // namespace morvela::sale
