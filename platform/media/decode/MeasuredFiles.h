// MeasuredFiles: which file each path named when its length was measured (its device, inode,
// size and modification time), kept for the life of the process. A join reads a file for the
// length measured earlier, when it entered the list or by the command-line join's probe; a
// reader asks here whether the path still names that file, so a file replaced, rewritten or
// cut in between fails by name instead of giving a span of the wrong sound. Measuring a path
// again replaces what was kept. Any thread.
#pragma once

#include <string>

class MeasuredFiles {
public:
    // Keeps what `path` is now; called before the measurement reads it, so that a change while
    // measuring counts as a change.
    static void Note(const std::string& path);
    // False when `path` was measured and now names another file, a changed one or none.
    static bool Unchanged(const std::string& path);
};
