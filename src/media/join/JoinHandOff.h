// The registry hand-off to the mux component: before each join the output path and the
// wave-pass setting go to the default values of two subkeys under
// HKEY_CURRENT_USER\Software\KORVANE\TESSARO, where a mux that is not told its file reads
// them when its graph starts. A hand-off that cannot be written would leave such a mux the
// previous job's path, so the join must not start then.
#pragma once

#include <string>

class JoinHandOff {
public:
    static constexpr const char* kKey = "Software\\KORVANE\\TESSARO";

    // "OutputWMAName" with the output path, then "OUTPUTWAVE" with `outputWave` as decimal text.
    // Returns "" when both were written, else a sentence naming the settings file and the cause.
    static std::string Write(const std::string& outputPath, int outputWave);
    // Sets the first byte of an installed video decoder's "Disable feedback" value to 1, only
    // when that value exists; a missing key or value stays missing.
    static void DisableDivXFeedback();
};
