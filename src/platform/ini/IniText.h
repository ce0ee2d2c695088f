#pragma once
// How one line of an INI file reads the Windows way. Internal to the INI
// library, kept apart so the rules can be tested on their own.

#include <string>
#include <string_view>

namespace morvela::ini::detail {

std::string_view TrimBlanks(std::string_view s) noexcept;

// "[ Name ]" -> "Name". False when the line is not a section header.
bool ParseSectionHeader(std::string_view line, std::string& name);

// "Key = value" -> key "Key", value "value", valueStart = offset of the value's
// first character in `line` (after the '=' and the blanks that follow it).
// False for comments (';'), headers, lines without '=' and an empty key.
bool ParseKeyLine(std::string_view line, std::string& key, std::string& value, std::size_t& valueStart);

// The value as Windows returns it: surrounding blanks trimmed and one pair of
// matching enclosing quotes (" or ') removed.
std::string ValueAsRead(std::string_view raw);

// The text to store so that ValueAsRead gives `value` back: quoted when it
// has surrounding blanks or is itself enclosed in matching quotes.
std::string ValueToStore(std::string_view value);

// Delphi-style integer: optional sign, decimal digits or "$"/"0x" hex.
bool ParseInteger(std::string_view text, long long& out) noexcept;

// Floating text with ',' or '.' as decimal separator, whatever the locale.
bool ParseFloat(std::string_view text, double& out) noexcept;

// 15 significant digits, ',' as decimal separator (how a Brazilian Windows writes it).
std::string FormatFloat(double value);

}  // namespace morvela::ini::detail
