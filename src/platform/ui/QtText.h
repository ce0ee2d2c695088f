#pragma once
// UTF-8 text to and from Qt: the one conversion every screen and Qt-based layer makes.

#include <QString>
#include <string>

namespace morvela::ui {

// UTF-8 text as a QString.
inline QString toQString(const std::string& texto) { return QString::fromStdString(texto); }

// A QString as UTF-8 text.
inline std::string toStdString(const QString& texto) { return texto.toStdString(); }

}  // namespace morvela::ui
