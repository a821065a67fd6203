// Whole-string conversion between the system code page (UTF-8) and wide text, for code that
// holds std::string and std::wstring rather than fixed buffers. Built on MultiByteToWideChar
// and WideCharToMultiByte, so invalid input turns into U+FFFD (or '?') the same way. Any thread.
#pragma once

#include <string>
#include <string_view>

std::string NarrowText(std::wstring_view wide);
std::wstring WideText(std::string_view text);
