/*
 * Stores one item's figures as a small text file per path and format, and gives them back only
 * while the format, the stored path and the file's size and modification time all still match. An
 * entry holds a header line, the format key, the file identity, the two figures, the histogram's
 * text and finally the path; Keep writes this layout and Find parses it in the same order. Reads
 * and staging writes open with O_NOFOLLOW.
 */
#include "platform/media/loudness/LoudnessCache.h"

#include "platform/system/PrivateTempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

namespace {

constexpr const char* kMagic = "tessaro-loudness 1";
constexpr std::size_t kLargestEntry = 1 << 20;

// Hashes with 64-bit FNV-1a: each byte is xored in, then the hash is multiplied by the prime. It
// is used only to name entry files.
std::uint64_t Fnv1a(const std::string& text)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char byte : text) {
        hash = (hash ^ byte) * 0x100000001b3ULL;
    }
    return hash;
}

// Gives the format as text, such as "44100 2 16". It is part of both the entry name and the stored
// key, so one file measured in two formats has two entries.
std::string FormatKey(const PcmFormat& format)
{
    return std::to_string(format.sampleRate) + ' ' + std::to_string(format.channels) + ' ' +
        std::to_string(format.bitsPerSample);
}

// %.17g prints enough digits for a double to read back unchanged. A silent item's -infinity prints
// as text that strtod in Find accepts.
std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::optional<std::string> ReadWhole(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::string content;
    char block[8192];
    for (;;) {
        const ssize_t got = read(descriptor, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Ends on end of file, returning the content. On an error, or once the total would pass 1
        // MiB, it returns nothing. A read cut short by a signal is retried above instead.
        if (got <= 0 || content.size() + static_cast<std::size_t>(got) > kLargestEntry) {
            close(descriptor);
            return got == 0 ? std::optional<std::string>(content) : std::nullopt;
        }
        content.append(block, static_cast<std::size_t>(got));
    }
}

bool WriteWhole(int descriptor, const std::string& content)
{
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t wrote = write(descriptor, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

std::optional<LoudnessCache> LoudnessCache::InPrivateTempFolder()
{
    const PrivateTempFolder temporary = PrivateTempFolder::Find();
    if (!temporary.Usable()) {
        return std::nullopt;
    }
    return LoudnessCache(temporary.Path() + "/loudness");
}

LoudnessCache::LoudnessCache(std::string folder) : m_folder(std::move(folder))
{
    // The result is not checked. An existing folder is the usual case, and any other failure shows
    // later as Find finding nothing and Keep returning false.
    mkdir(m_folder.c_str(), 0700);
}

std::string LoudnessCache::EntryPath(const std::string& path, const PcmFormat& format) const
{
    char name[32];
    // The name is sixteen hex digits of the hash of path and format key. Two keys that hash alike
    // share one file: Find's check of the stored path and key turns that into a miss, and Keep
    // replaces the entry.
    std::snprintf(name, sizeof name, "%016llx",
                  static_cast<unsigned long long>(Fnv1a(path + '\n' + FormatKey(format))));
    return m_folder + '/' + name;
}

std::optional<ItemLoudness> LoudnessCache::Find(const std::string& path, const FileIdentity& identity,
                                                const PcmFormat& format) const
{
    const auto content = ReadWhole(EntryPath(path, format));
    if (!content) {
        return std::nullopt;
    }
    std::istringstream lines(*content);
    std::string magic, key, file, figures, blocks;
    if (!std::getline(lines, magic) || magic != kMagic || !std::getline(lines, key) || !std::getline(lines, file) ||
        !std::getline(lines, figures) || !std::getline(lines, blocks)) {
        return std::nullopt;
    }
    // The path last: it may hold any byte, a line break too.
    const std::string storedPath = content->substr(static_cast<std::size_t>(lines.tellg()));
    // The hash only names the file, so the stored key, path and identity must all match before the
    // figures are used.
    if (key != FormatKey(format) || storedPath != path ||
        file != std::to_string(identity.size) + ' ' + std::to_string(identity.modified)) {
        return std::nullopt;
    }
    ItemLoudness loudness;
    char* end = nullptr;
    loudness.integrated = std::strtod(figures.c_str(), &end);
    // The integrated figure must be followed by one space, and the peak must parse and fill the
    // rest of its line; anything else is a miss.
    if (*end != ' ') {
        return std::nullopt;
    }
    const char* peak = end + 1;
    loudness.truePeak = std::strtod(peak, &end);
    if (end == peak || *end != '\0' || !loudness.blocks.ReadText(blocks)) {
        return std::nullopt;
    }
    return loudness;
}

bool LoudnessCache::Keep(const std::string& path, const FileIdentity& identity, const PcmFormat& format,
                         const ItemLoudness& figures) const
{
    const std::string content = std::string(kMagic) + '\n' + FormatKey(format) + '\n' + std::to_string(identity.size) +
        ' ' + std::to_string(identity.modified) + '\n' + Number(figures.integrated) + ' ' + Number(figures.truePeak) +
        '\n' + figures.blocks.Text() + '\n' + path;
    const std::string entry = EntryPath(path, format);
    std::random_device random;
    // The pid and a random number give each writer its own staging file, and O_EXCL refuses one
    // that already exists.
    const std::string staged = entry + ".new-" + std::to_string(getpid()) + '-' + std::to_string(random());
    const int descriptor = open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return false;
    }
    const bool written = WriteWhole(descriptor, content);
    // close is checked because a write error may show only there. rename replaces any older entry
    // in one step, so a reader sees the whole old entry or the whole new one. On any failure the
    // staging file is removed.
    if (close(descriptor) != 0 || !written || rename(staged.c_str(), entry.c_str()) != 0) {
        unlink(staged.c_str());
        return false;
    }
    return true;
}
