// Whether a file can be opened for reading right now, without the system asking the user
// anything. Used before a file is handed to another program or accepted for an item.
// Any thread.
#pragma once

bool CanOpenForReading(const char* path);
