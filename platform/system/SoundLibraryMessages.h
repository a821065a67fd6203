// The sound libraries' own messages. SDL opens the sound server libraries (ALSA's above all),
// which write several lines to standard error for every device they fail to open: on a
// machine without a sound card, one per hover of a button. The program reports what matters to
// it in its own words, so those lines are turned off before SDL first opens a device.
// Any thread; idempotent; the setting lasts for the process.
#pragma once

void SilenceSoundLibraryMessages();
