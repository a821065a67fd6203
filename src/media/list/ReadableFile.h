// Whether a file can be opened for reading right now, without the system asking the user
// anything: before a file is played, taken for an item, or replaced by a join.
// Any thread.
#pragma once

bool CanOpenForReading(const char* path);
