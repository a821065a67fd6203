/*
 * Turns what a command line typed into the format and quality a mux is told. Choose takes the
 * format from --format or else from OUTPUT's extension, then checks --bitrate or --quality against
 * the kind of quality that format takes and its range. FormatFor and ResolvedFor fill in an
 * unchosen format by extension, else the .wma, and ApplyTo passes the format's name and the
 * quality through IOutputEncoding.
 */
#include "src/media/join/OutputEncoding.h"

#include "platform/com/ComPtr.h"
#include "platform/media/OutputEncodingInterfaces.h"

#include <charconv>

namespace {

std::string NameList()
{
    std::string list;
    for (const OutputFormat& format : OutputFormat::All()) {
        list += (list.empty() ? "" : ", ") + std::string(format.name);
    }
    return list;
}

// What the format takes, for a refusal: "--bitrate 32 to 320 kbit/s (default 128)".
std::string Offered(const OutputFormat& format)
{
    const std::string range = std::to_string(format.lowestQuality) + " to " + std::to_string(format.highestQuality);
    const std::string fallback = " (default " + std::to_string(format.defaultQuality) + ")";
    switch (format.quality) {
    case OutputQuality::BitRate:
        return "--bitrate " + range + " kbit/s" + fallback;
    case OutputQuality::VariableQuality:
        return "--quality " + range + ", 0 the best" + fallback;
    case OutputQuality::CompressionLevel:
        return "--quality " + range + ", 12 the smallest" + fallback;
    case OutputQuality::Fixed:
        break;
    }
    return "no quality of its own: its bit rate follows the sample rate";
}

// The number `text` holds, a bit rate's "k" allowed after it; false when it holds none.
bool ReadNumber(const std::string& text, bool kiloAllowed, int* value)
{
    std::string_view digits = text;
    // Only a bit rate may end in one "k" or "K": "128k" reads as 128, while a quality of "5k"
    // keeps its k and fails.
    if (kiloAllowed && !digits.empty() && (digits.back() == 'k' || digits.back() == 'K')) {
        digits.remove_suffix(1);
    }
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), *value);
    // False for "k" alone, a value beyond int, or anything before or after the digits, such as "
    // 128" or "128kb".
    return !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
}

} // namespace

std::string OutputEncoding::Choose(const std::string& outputPath, const OutputEncodingRequest& asked,
                                   OutputEncoding* chosen)
{
    const OutputFormat* format = nullptr;
    if (!asked.format.empty()) {
        // A leading dot is dropped, so ".ext" and "ext" name the same format.
        format = OutputFormat::ForName(asked.format[0] == '.' ? asked.format.substr(1) : asked.format);
        if (!format) {
            return "--format " + asked.format + " is not a format Tessaro writes: " + NameList() + ".";
        }
    } else {
        format = OutputFormat::ForPath(outputPath);
        if (!format) {
            return outputPath + " is not a format Tessaro writes: " + OutputFormat::ExtensionList() +
                ". Name OUTPUT with one of these extensions or choose the format with --format.";
        }
    }
    const std::string& named = format->extension;
    int quality = OutputFormat::kUnasked;
    if (!asked.bitRate.empty() || !asked.quality.empty()) {
        const bool byBitRate = !asked.bitRate.empty();
        const std::string option = byBitRate ? "--bitrate" : "--quality";
        const std::string& text = byBitRate ? asked.bitRate : asked.quality;
        // Both options given is refused before either is checked against the format.
        if (!asked.bitRate.empty() && !asked.quality.empty()) {
            return "--bitrate and --quality cannot both be given; " + named + " takes " + Offered(*format) + ".";
        }
        // --bitrate fits only a BitRate format, --quality only a VariableQuality or
        // CompressionLevel one, and neither fits a Fixed one.
        if (byBitRate != (format->quality == OutputQuality::BitRate) || format->quality == OutputQuality::Fixed) {
            return option + " does not apply to " + named + ", which takes " + Offered(*format) + ".";
        }
        if (!ReadNumber(text, byBitRate, &quality) || !format->Accepts(quality)) {
            return option + " " + text + " is not one " + named + " takes: " + Offered(*format) + ".";
        }
    }
    // *chosen is written only here, so a refusal leaves it as it was.
    chosen->m_format = format;
    chosen->m_quality = quality;
    return {};
}

const OutputFormat& OutputEncoding::FormatFor(const std::string& outputPath) const
{
    if (m_format) {
        return *m_format;
    }
    const OutputFormat* named = OutputFormat::ForPath(outputPath);
    return named ? *named : OutputFormat::Wma();
}

OutputEncoding OutputEncoding::ResolvedFor(const std::string& outputPath) const
{
    OutputEncoding resolved = *this;
    // Filling in the format here makes ApplyTo on the copy name it instead of falling back to the
    // .wma.
    resolved.m_format = &FormatFor(outputPath);
    return resolved;
}

HRESULT OutputEncoding::ApplyTo(IBaseFilter& mux) const
{
    const OutputFormat& format = m_format ? *m_format : OutputFormat::Wma();
    ComPtr<IOutputEncoding> target;
    if (FAILED(mux.QueryInterface(IID_PPV_ARGS(&target))) || !target) {
        // A mux without IOutputEncoding passes only for the .wma with no quality asked; any other
        // format or an asked quality gives E_NOINTERFACE.
        return format.IsWma() && m_quality == OutputFormat::kUnasked ? S_OK : E_NOINTERFACE;
    }
    return target->SetEncoding(format.name, m_quality);
}
