// What the media libraries may print on standard error. By default nothing: the program reports
// failures in its own words. Verbose passes their lines through, for someone chasing a file
// the program refuses. Any thread; takes effect for every later line.
#pragma once

enum class MediaLogOutput { Quiet, Verbose };

void SetMediaLogOutput(MediaLogOutput output);
