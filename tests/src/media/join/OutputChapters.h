// The chapters a player reads from a joined file, through the media libraries.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Start (100 ns units) and title of each chapter, in the file's order; a test failure when
// the file cannot be opened.
std::vector<std::pair<std::int64_t, std::string>> ReadChapters(const std::string& path);
