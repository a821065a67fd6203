// Whole-string conversion between the system code page and wide text, for code that holds
// std::string and std::wstring rather than fixed buffers. Built on MultiByteToWideChar and
// WideCharToMultiByte with CP_ACP, so the bytes of a file name that is not valid UTF-8 come
// back unchanged from a trip to wide text and back. Any thread.
#pragma once

#include <string>
#include <string_view>

std::string NarrowText(std::wstring_view wide);
std::wstring WideText(std::string_view text);

enum class ControlCharacters { Keep, Escape };

// Bytes as text for people to read: valid UTF-8 stays as it is and each byte that is not part
// of it is written as \xHH (two upper-case hex digits), so nothing in a name is dropped or
// hidden behind a replacement mark. Escape also writes control characters (a newline in a file
// name) that way, for a text that must stay on one line.
std::string DisplayText(std::string_view bytes, ControlCharacters control = ControlCharacters::Keep);
