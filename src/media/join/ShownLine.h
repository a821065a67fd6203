// One line of text for the terminal that names files whose names may hold any bytes. Any
// thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// `text` on one line: each occurrence of one of `names` (the longest that fits wins) is shown
// with its control characters and undecodable bytes as \xHH, so a newline inside a name does
// not split the line and no byte of a name is lost; elsewhere a line break becomes a space and
// undecodable bytes are shown as \xHH.
std::string ShownLine(std::string_view text, const std::vector<std::string>& names);
