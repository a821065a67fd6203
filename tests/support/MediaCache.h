// Generated test media kept in one folder that every test program of a run shares, so a file
// that many tests ask for is made once: keyed by the ffmpeg arguments that make it and the
// FFmpeg libraries' versions. Each caller gets its own copy, free to change or delete. Safe
// when test programs run side by side: a file is written under a temporary name and renamed
// into place. Test threads only.
#pragma once

#include <string>
#include <vector>

// The folder: $TESSARO_TEST_MEDIA_CACHE, else tessaro-test-media-<uid> in the temporary folder
// (the test main asks before it gives the process a private one, and keeps the answer in
// $TESSARO_TEST_MEDIA_CACHE). It outlives the run, so a second run makes nothing.
std::string MediaCacheFolder();

// Writes to `path` what ffmpeg writes when run with `arguments` followed by an output file of
// `path`'s extension, running ffmpeg only when the cache does not hold it yet. True when `path`
// holds it.
bool MakeCachedFfmpegOutput(const std::vector<std::string>& arguments, const std::string& path);
