// Mp3InfoTag: the frame count and the encoder's delay and padding that an MP3 encoder writes
// into the silent first frame (the Xing/Info frame with its encoder extension). The
// container's length counts whole frames, so it includes the delay before the sound and the
// padding after it; the demuxer drops both when decoding, and the length of the sound is
// what is left. Reads only the file's first frames. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct Mp3InfoTag {
    std::int64_t frames = 0;
    int samplesPerFrame = 0;
    int sampleRate = 0;
    int encoderDelay = 0; // samples of the encoder's own start-up before the sound
    int padding = 0;      // samples after the sound that fill the last frame

    // The tag of the file at `path`, when its first frame carries one with a frame count and
    // gapless figures from an encoder whose figures the demuxer honours.
    static std::optional<Mp3InfoTag> Read(const std::string& path);
    // Samples the frames hold in all.
    std::int64_t FrameSamples() const { return frames * samplesPerFrame; }
    // Samples a decoder gives once the delay and the padding are dropped. The decoder's own
    // delay (529 samples) comes out of the padding, so a shorter padding still costs that much.
    std::int64_t SoundSamples() const;
};
