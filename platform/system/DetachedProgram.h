// Starting a program that outlives the caller, with its arguments passed as the bytes they are
// (a file name need not be UTF-8) and no shell in between. Any thread.
#pragma once

#include <string>
#include <vector>

// Runs `program` (looked up on PATH when it holds no '/') with `arguments` in a new session,
// not a child of the caller, so nothing needs to wait for it. True once the program is running;
// false when it could not be started (not found, not executable).
bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments);
