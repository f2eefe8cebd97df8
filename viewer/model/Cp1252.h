#pragma once

#include <optional>
#include <string>

// Texts in measurement, library and names files are Windows-1252 bytes; windows and JSON speak
// Unicode (UTF-8 here). The five bytes the code page leaves unused map to the C1 controls of
// the same number, so every stored byte survives the trip there and back.

// Stored bytes as UTF-8.
std::string AnsiToUtf8(const std::string& strAnsi);
// The same, appended to out (whose storage a caller converting many texts reuses).
void AppendAnsiAsUtf8(std::string& out, const std::string& strAnsi);
// UTF-8 as stored bytes; nullopt when a character has no Windows-1252 byte or the text is not
// UTF-8. Nothing is ever replaced.
std::optional<std::string> Utf8ToAnsi(const std::string& strUtf8);
// The first character of a UTF-8 text that Windows-1252 cannot hold (as UTF-8), or empty.
std::string FirstNonAnsiCharacter(const std::string& strUtf8);
