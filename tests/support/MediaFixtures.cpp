/*
 * This file makes test media with the ffmpeg tool and checks decoded sound. Tone and still-image
 * files go through MakeCachedFfmpegOutput, which adds its own output name; RunFfmpeg spawns ffmpeg
 * directly for the raw decode. The copy makers read the whole source, cut or overwrite bytes and
 * write the result through MakeTextFile. The sound checks work on channel 0 of 16-bit PCM from
 * DecodeToPcm and compare a frequency's Goertzel power with the window's mean square.
 */
#include "tests/support/MediaFixtures.h"
#include "tests/support/GoertzelPower.h"
#include "tests/support/MediaCache.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// The spawned ffmpeg inherits this process's environment.
extern char** environ;

namespace {

// Ten significant digits in shortest form, so 440 prints as 440 and 0.25 as 0.25; the same value
// always gives the same filter text and so the same cache key.
std::string Number(double value)
{
    std::ostringstream text;
    text.precision(10);
    text << value;
    return text.str();
}

std::string SineSource(const ToneSpec& spec)
{
    return "sine=frequency=" + Number(spec.frequency) + ":sample_rate=" + std::to_string(spec.sampleRate) +
        ":duration=" + Number(spec.seconds);
}

std::string VideoSource(double seconds)
{
    return "testsrc=size=160x120:rate=25:duration=" + Number(seconds);
}

} // namespace

bool RunFfmpeg(const std::vector<std::string>& arguments)
{
    // -nostdin keeps ffmpeg off the terminal, -y lets it overwrite an output, and error-level
    // logging keeps test output quiet.
    std::vector<std::string> words{"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) {
        // posix_spawnp wants non-const pointers; `words` lives until the call returns, so they
        // stay valid.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    // ffmpeg is found through PATH and no shell runs, so arguments with spaces or colons pass
    // through unquoted.
    if (posix_spawnp(&child, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    // A wait interrupted by a signal is retried; any other error counts as failure.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    // A child killed by a signal counts as failure, as does a non-zero exit.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string MakeToneFile(const std::string& path, const ToneSpec& spec)
{
    const std::string rate = std::to_string(spec.sampleRate);
    const std::string channels = std::to_string(spec.channels);
    std::vector<std::string> arguments;
    switch (spec.kind) {
    case ToneKind::Mp3:
        arguments = {"-f",     "lavfi", "-i",         SineSource(spec), "-ar",  rate, "-ac",
                     channels, "-c:a",  "libmp3lame", "-b:a",           "128k", path};
        break;
    case ToneKind::Mp3VbrNoXing:
        // -q:a 5 selects LAME's variable bitrate, and -write_xing 0 keeps the mp3 muxer from
        // writing the Xing header.
        arguments = {"-f",         "lavfi", "-i", SineSource(spec), "-ar", rate, "-ac", channels, "-c:a",
                     "libmp3lame", "-q:a",  "5",  "-write_xing",    "0",   path};
        break;
    case ToneKind::Mp3WithCover:
        // Both inputs are mapped: the sine as audio, and one frame of the test pattern encoded as
        // JPEG and marked as an attached picture, so it is cover art rather than a video track.
        arguments = {"-f",
                     "lavfi",
                     "-i",
                     SineSource(spec),
                     "-f",
                     "lavfi",
                     "-i",
                     "testsrc=size=64x64:duration=1",
                     "-map",
                     "0",
                     "-map",
                     "1",
                     "-frames:v",
                     "1",
                     "-c:v",
                     "mjpeg",
                     "-disposition:v",
                     "attached_pic",
                     "-ar",
                     rate,
                     "-ac",
                     channels,
                     "-c:a",
                     "libmp3lame",
                     path};
        break;
    case ToneKind::OggVorbis:
        arguments = {"-f", "lavfi", "-i", SineSource(spec), "-ar", rate, "-ac", channels, "-c:a", "libvorbis", path};
        break;
    case ToneKind::Flac:
        arguments = {"-f", "lavfi", "-i", SineSource(spec), "-ar", rate, "-ac", channels, "-c:a", "flac", path};
        break;
    case ToneKind::Wav:
        arguments = {"-f", "lavfi", "-i", SineSource(spec), "-ar", rate, "-ac", channels, "-c:a", "pcm_s16le", path};
        break;
    case ToneKind::Mp4WithVideo:
        // -itsoffset delays the input after it, the sine, by audioOffset; the video runs that much
        // longer so it still covers the end of the sound.
        arguments = {"-f",         "lavfi",
                     "-i",         VideoSource(spec.seconds + spec.audioOffset),
                     "-itsoffset", Number(spec.audioOffset),
                     "-f",         "lavfi",
                     "-i",         SineSource(spec),
                     "-c:v",       "libx264",
                     "-pix_fmt",   "yuv420p",
                     "-c:a",       "aac",
                     "-ar",        rate,
                     "-ac",        channels,
                     path};
        break;
    case ToneKind::M4aAac:
        // The movie counts in samples, as music encoders write it, so that the edit list
        // holding priming and remainder is exact to the sample rather than the millisecond.
        arguments = {"-f",     "lavfi", "-i",  SineSource(spec),   "-ar", rate, "-ac",
                     channels, "-c:a",  "aac", "-movie_timescale", rate,  path};
        break;
    case ToneKind::OggOpus:
    case ToneKind::WebmOpus:
    case ToneKind::WebmOpusLive:
        arguments = {"-f", "lavfi", "-i", SineSource(spec), "-ar", rate, "-ac", channels, "-c:a", "libopus"};
        if (spec.kind == ToneKind::WebmOpusLive) {
            arguments.insert(arguments.end(), {"-live", "1"});
        }
        // The container is named with -f rather than taken from the extension, and -live, a WebM
        // muxer option, is added only for WebmOpusLive.
        arguments.insert(arguments.end(), {"-f", spec.kind == ToneKind::OggOpus ? "ogg" : "webm", path});
        break;
    case ToneKind::VideoOnly:
        arguments = {"-f", "lavfi", "-i", VideoSource(spec.seconds), "-c:v", "libx264", "-pix_fmt", "yuv420p", path};
        break;
    }
    // Every kind above names the output file last; the cache writes its own and copies it.
    arguments.pop_back();
    // The arguments without the output name form the cache key, so specs differing only in the
    // file's folder or name share one ffmpeg run.
    if (!MakeCachedFfmpegOutput(arguments, path)) {
        ADD_FAILURE() << "ffmpeg could not make " << path;
        return {};
    }
    return path;
}

std::string MakeFlacWithHeaderRate(const std::string& source, const std::string& path, int sampleRate)
{
    // The stream header's rate is 20 bits from byte 18: "fLaC", the block header, then four
    // bytes of block sizes and six of frame sizes.
    std::ifstream in(source, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 21 bytes reach byte 20, the last one rewritten.
    if (data.size() < 21 || data.compare(0, 4, "fLaC") != 0) {
        ADD_FAILURE() << source << " is no FLAC file";
        return "";
    }
    const auto rate = static_cast<unsigned>(sampleRate);
    // Bits 19..12 go in byte 18 and bits 11..4 in byte 19. Bits 3..0 fill byte 20's high nibble,
    // and its low nibble, which begins the next fields, is kept. Example: 44100 = 0xAC44 gives 0A,
    // C4 and 4x.
    data[18] = static_cast<char>((rate >> 12) & 0xff);
    data[19] = static_cast<char>((rate >> 4) & 0xff);
    data[20] = static_cast<char>((static_cast<unsigned char>(data[20]) & 0x0f) | ((rate & 0x0f) << 4));
    return MakeTextFile(path, data);
}

std::string MakeStillImage(const std::string& path)
{
    if (!MakeCachedFfmpegOutput({"-f", "lavfi", "-i", "testsrc=size=64x48:duration=1", "-frames:v", "1"}, path)) {
        ADD_FAILURE() << "ffmpeg could not make " << path;
        return {};
    }
    return path;
}

std::string MakeTextFile(const std::string& path, const std::string& text)
{
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete when the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string MakeTruncatedCopy(const std::string& source, const std::string& path, std::size_t bytes)
{
    std::ifstream in(source, std::ios::binary);
    std::string data(bytes, '\0');
    in.read(data.data(), static_cast<std::streamsize>(bytes));
    // A source shorter than `bytes` makes gcount smaller, so the whole source is copied: asking
    // 1000 bytes of a 600-byte file writes 600.
    data.resize(static_cast<std::size_t>(in.gcount()));
    return MakeTextFile(path, data);
}

std::string MakePatchedCopy(const std::string& source, const std::string& path, std::size_t offset,
                            const std::string& bytes)
{
    std::ifstream in(source, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // In a 10-byte file, 2 bytes at offset 8 fit, but at offset 9 they fail. The copy keeps the
    // source's size.
    if (offset + bytes.size() > data.size()) {
        ADD_FAILURE() << source << " is too short to patch at " << offset;
        return "";
    }
    data.replace(offset, bytes.size(), bytes);
    return MakeTextFile(path, data);
}

std::size_t FindInFile(const std::string& path, const std::string& needle)
{
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return data.find(needle);
}

std::vector<std::int16_t> DecodeToPcm(const std::string& path, int rate, int channels)
{
    // The raw decode sits next to the file and is removed below whether or not ffmpeg succeeded.
    const std::string raw = path + ".decoded.raw";
    std::vector<std::int16_t> samples;
    // The file under test is decoded by ffmpeg itself, not through the cache. Only the first audio
    // stream is mapped, so cover pictures and video are ignored, and the output is headerless
    // little-endian 16-bit.
    if (RunFfmpeg({"-i", path, "-map", "0:a:0", "-ar", std::to_string(rate), "-ac", std::to_string(channels), "-f",
                   "s16le", "-c:a", "pcm_s16le", raw})) {
        std::ifstream in(raw, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An odd trailing byte is dropped by the integer division.
        samples.resize(bytes.size() / sizeof(std::int16_t));
        if (!samples.empty()) {
            std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
        }
    }
    std::error_code ignored;
    std::filesystem::remove(raw, ignored);
    return samples;
}

double TonePower(const std::int16_t* samples, std::size_t frames, int channels, int rate, double frequency)
{
    // An empty window returns 0 instead of dividing by zero below.
    if (frames == 0) {
        return 0.0;
    }
    const double power = GoertzelPower(frames, rate, frequency, [&](std::size_t frame) {
        // Frame f's channel 0 is sample f * channels; dividing by 32768 puts full scale at 1.0.
        return samples[frame * static_cast<std::size_t>(channels)] / 32768.0;
    });
    const double n = static_cast<double>(frames);
    // Dividing by frames squared removes the window length, so a sine of amplitude 0.5 gives about
    // 0.0625 over any window.
    return power / (n * n);
}

double SignalPower(const std::int16_t* samples, std::size_t frames, int channels)
{
    if (frames == 0) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const double value = samples[frame * channels] / 32768.0;
        sum += value * value;
    }
    return sum / static_cast<double>(frames);
}

int DominantTone(const std::int16_t* samples, std::size_t frames, int channels, int rate,
                 const std::vector<double>& candidates)
{
    const double total = SignalPower(samples, frames, channels);
    // A mean square below 1e-6 (RMS under 0.001 of full scale) counts as silence.
    if (total < 1e-6) {
        return -1;
    }
    // A pure tone's Goertzel power is half its mean square; most of the energy must be there.
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        // The first candidate in order that passes wins, so a tone needs about 60% of the energy.
        // A lone sine of amplitude 0.5 gives 0.0625 against a threshold of 0.0375 and passes. The
        // same sine under noise of equal power gives 0.0625 against 0.075 and fails.
        if (TonePower(samples, frames, channels, rate, candidates[index]) > 0.3 * total) {
            return static_cast<int>(index);
        }
    }
    return -2;
}
