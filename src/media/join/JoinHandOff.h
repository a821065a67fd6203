// The registry hand-off to the mux component: before each join the output path and the
// wave-pass setting go to the default values of two subkeys under
// HKEY_CURRENT_USER\Software\KORVANE\TESSARO, where the mux reads them when its graph starts.
// Registry failures are silent: the job goes on and the mux reports what it cannot find.
#pragma once

#include <string>

class JoinHandOff {
public:
    static constexpr const char* kKey = "Software\\KORVANE\\TESSARO";

    // "OutputWMAName" with the output path, then "OUTPUTWAVE" with `outputWave` as decimal text.
    static void Write(const std::string& outputPath, int outputWave);
    // Sets the first byte of an installed video decoder's "Disable feedback" value to 1, only
    // when that value exists; a missing key or value stays missing.
    static void DisableDivXFeedback();
};
