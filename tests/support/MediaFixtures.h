// Generated test media: tone files of a known frequency and length in the formats users add,
// broken files, and checks on decoded sound (which tone plays where). Files are made with
// the ffmpeg tool, run without a shell, once a run (see MediaCache.h). Test threads only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ToneKind {
    Mp3,          // CBR with its Xing/LAME header
    Mp3VbrNoXing, // VBR without Xing header: the container only estimates its length
    Mp3WithCover, // with an attached cover picture
    OggVorbis,
    Flac,
    Wav,
    Mp4WithVideo, // H.264 video and AAC sound; the video lasts `seconds` + `audioOffset`
    VideoOnly,    // H.264 in MP4 without sound
    M4aAac,       // AAC in .m4a: priming and remainder in its edit list
    OggOpus,      // Opus in Ogg with its pre-skip; Opus always plays at 48000 Hz
    WebmOpus,     // Opus in WebM (Matroska), pre-skip as codec delay
    WebmOpusLive, // the same written as a live recording: no stated length
};

struct ToneSpec {
    ToneKind kind = ToneKind::Wav;
    double frequency = 440.0;
    double seconds = 2.0;
    int sampleRate = 44100;
    int channels = 2;
    double audioOffset = 0.0; // Mp4WithVideo: the sound starts this late
};

// Runs ffmpeg with `arguments` (after "-nostdin -hide_banner -loglevel error -y"); true when
// it exited with 0.
bool RunFfmpeg(const std::vector<std::string>& arguments);
// Writes a tone file to `path`; returns `path`, or "" (and a test failure) when ffmpeg failed.
std::string MakeToneFile(const std::string& path, const ToneSpec& spec);
// A copy of the FLAC file `source` at `path` whose stream header states `sampleRate`
// (0 included) while its frames keep their own.
std::string MakeFlacWithHeaderRate(const std::string& source, const std::string& path, int sampleRate);
// A one-frame PNG picture.
std::string MakeStillImage(const std::string& path);
// A file holding `text` (for example a text file named .mp3); "" makes an empty file.
std::string MakeTextFile(const std::string& path, const std::string& text);
// The first `bytes` bytes of `source`, written to `path`.
std::string MakeTruncatedCopy(const std::string& source, const std::string& path, std::size_t bytes);
// A copy of `source` at `path` with `bytes` written over it from `offset` on; "" when `source`
// holds fewer bytes than that reaches.
std::string MakePatchedCopy(const std::string& source, const std::string& path, std::size_t offset,
                            const std::string& bytes);
// Where `needle` first occurs in the file at `path`, or std::string::npos.
std::size_t FindInFile(const std::string& path, const std::string& needle);

// Interleaved signed 16-bit samples of a file's first audio stream at `rate` and `channels`,
// decoded with the ffmpeg tool; empty when it failed.
std::vector<std::int16_t> DecodeToPcm(const std::string& path, int rate, int channels);

// Goertzel power of `frequency` in `frames` frames of channel 0 of interleaved samples,
// normalised so a full-scale sine gives about 0.25 and silence 0.
double TonePower(const std::int16_t* samples, std::size_t frames, int channels, int rate, double frequency);
// Mean square of channel 0, normalised to full scale (a full-scale sine gives 0.5).
double SignalPower(const std::int16_t* samples, std::size_t frames, int channels);
// Which of `candidates` plays in the window: its index, or -1 for silence (no energy) and -2
// when the window holds sound that is none of them.
int DominantTone(const std::int16_t* samples, std::size_t frames, int channels, int rate,
                 const std::vector<double>& candidates);
