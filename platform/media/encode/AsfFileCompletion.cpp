#include "platform/media/encode/AsfFileCompletion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace {

using Guid = std::array<std::uint8_t, 16>;

// Object identifiers as they lie in the file.
constexpr Guid kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kFilePropertiesObject = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                        0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid kDataObject = {0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                              0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kSimpleIndexObject = {0x90, 0x08, 0x00, 0x33, 0xB1, 0xE5, 0xCF, 0x11,
                                     0x89, 0xF4, 0x00, 0xA0, 0xC9, 0x03, 0x49, 0xCB};
constexpr Guid kMarkerObject = {0x01, 0xCD, 0x87, 0xF4, 0x51, 0xA9, 0xCF, 0x11,
                                0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid kPaddingObject = {0x74, 0xD4, 0x06, 0x18, 0xDF, 0xCA, 0x09, 0x45,
                                 0xA4, 0xBA, 0x9A, 0xAB, 0xCB, 0x96, 0xAA, 0xE8};

constexpr std::size_t kObjectHeader = 24;      // identifier and size
constexpr std::size_t kHeaderObjectStart = 30; // header object's own fields before its objects
constexpr std::size_t kDataObjectStart = 50;   // data object's fields before its packets
constexpr std::size_t kDataTotalPacketsField = 40;
// Fields of the file properties object, from its start.
constexpr std::size_t kFileIdField = 24;
constexpr std::size_t kFileSizeField = 40;
constexpr std::size_t kDataPacketsField = 56;
constexpr std::size_t kPlayDurationField = 64;
constexpr std::size_t kSendDurationField = 72;
constexpr std::size_t kPrerollField = 80;
constexpr std::size_t kMinimumPacketSizeField = 92;
constexpr std::size_t kMaximumPacketSizeField = 96;
constexpr std::size_t kFilePropertiesSize = 104;
constexpr std::size_t kHeaderObjectCountField = 24;
// Fields of the marker object, from its start, and of one marker, from its start.
constexpr std::size_t kMarkerCountField = 40;
constexpr std::size_t kMarkerNameLengthField = 46;
constexpr std::size_t kMarkerNameField = 48;
constexpr std::size_t kMarkerTimeField = 8;
constexpr std::size_t kMarkerEntryLengthField = 16;
constexpr std::size_t kMarkerEntryField = 18;

// One index entry a second, as players expect of files with sound alone.
constexpr std::int64_t kIndexInterval = 10'000'000;
constexpr std::int64_t kUnitsPerMillisecond = 10'000;
// Larger headers and prerolls are not what the muxer writes.
constexpr std::uint64_t kMostHeaderBytes = 1 << 24;
constexpr std::uint64_t kMostPrerollMs = 60'000;

std::uint64_t ReadLittle(const std::uint8_t* bytes, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

bool IsGuid(const std::uint8_t* bytes, const Guid& guid)
{
    return std::memcmp(bytes, guid.data(), guid.size()) == 0;
}

// Bytes of a packet header field whose size is coded in two bits.
std::size_t CodedFieldSize(unsigned code)
{
    return code == 3 ? 4 : code;
}

// The send time (milliseconds) in a data packet's parsing information, or -1.
std::int64_t PacketSendTime(const std::uint8_t* packet, std::size_t size)
{
    std::size_t at = 0;
    if (size < 16) {
        return -1;
    }
    if ((packet[0] & 0x80) != 0) {
        at = 1 + (packet[0] & 0x0F);
    }
    const unsigned lengthTypes = packet[at];
    at += 2; // the length type flags and the property flags
    at += CodedFieldSize((lengthTypes >> 5) & 3) + CodedFieldSize((lengthTypes >> 1) & 3) +
        CodedFieldSize((lengthTypes >> 3) & 3);
    return at + 4 <= size ? static_cast<std::int64_t>(ReadLittle(packet + at, 4)) : -1;
}

// What the last payload of a data packet says about its media object.
struct PayloadFacts {
    std::uint8_t stream = 0; // stream number with the key-frame bit
    std::uint32_t objectNumber = 0;
    std::uint32_t presentationMs = 0;
    std::uint32_t objectSize = 0;
};

// A field of the size a two-bit code gives, or nothing when it runs past `size`.
std::optional<std::uint32_t> ReadCoded(const std::uint8_t* packet, std::size_t size, std::size_t& at, unsigned code)
{
    const std::size_t bytes = CodedFieldSize(code);
    if (at + bytes > size) {
        return std::nullopt;
    }
    const auto value = static_cast<std::uint32_t>(ReadLittle(packet + at, bytes));
    at += bytes;
    return value;
}

// The facts of a data packet's last payload with a presentation time, or nothing for a packet
// laid out otherwise (compressed payloads, none at all).
std::optional<PayloadFacts> LastPayload(const std::uint8_t* packet, std::size_t size)
{
    std::size_t at = 0;
    if (size < 16) {
        return std::nullopt;
    }
    if ((packet[0] & 0x80) != 0) {
        at = 1 + (packet[0] & 0x0F);
    }
    const unsigned lengthTypes = packet[at];
    const unsigned properties = packet[at + 1];
    at += 2;
    const auto packetLength = ReadCoded(packet, size, at, (lengthTypes >> 5) & 3);
    const auto sequence = ReadCoded(packet, size, at, (lengthTypes >> 1) & 3);
    const auto padding = ReadCoded(packet, size, at, (lengthTypes >> 3) & 3);
    at += 6; // send time and duration
    if (!packetLength || !sequence || !padding || at >= size || *padding > size) {
        return std::nullopt;
    }
    const bool multiple = (lengthTypes & 1) != 0;
    std::size_t payloads = 1;
    unsigned payloadLengthType = 0;
    if (multiple) {
        payloads = packet[at] & 0x3F;
        payloadLengthType = packet[at] >> 6;
        ++at;
    }
    std::optional<PayloadFacts> last;
    for (std::size_t i = 0; i < payloads; ++i) {
        if (at >= size) {
            return std::nullopt;
        }
        PayloadFacts facts;
        facts.stream = packet[at++];
        const auto object = ReadCoded(packet, size, at, (properties >> 4) & 3);
        const auto offset = ReadCoded(packet, size, at, (properties >> 2) & 3);
        const auto replicated = ReadCoded(packet, size, at, properties & 3);
        if (!object || !offset || !replicated || *replicated < 8 || at + *replicated > size) {
            return std::nullopt;
        }
        facts.objectNumber = *object;
        facts.objectSize = static_cast<std::uint32_t>(ReadLittle(packet + at, 4));
        facts.presentationMs = static_cast<std::uint32_t>(ReadLittle(packet + at + 4, 4));
        at += *replicated;
        std::size_t length = 0;
        if (multiple) {
            const auto coded = ReadCoded(packet, size, at, payloadLengthType);
            if (!coded) {
                return std::nullopt;
            }
            length = *coded;
        } else {
            length = size - *padding > at ? size - *padding - at : 0;
        }
        if (at + length > size) {
            return std::nullopt;
        }
        at += length;
        last = facts;
    }
    return last;
}

// A data packet holding the starts of two media objects of the stream that follow `last` and
// whose rest never comes. Every reader drops an object cut short at the end of the file; but
// VLC's reader hands an object to its decoder only once the next one starts, and writing to a
// file it keeps one more back on the way, so without two more objects after the last frame it
// never decodes the frame that completes the sound and cuts the last 23 to 70 ms short.
std::vector<std::uint8_t> EndTokenPacket(const PayloadFacts& last, std::uint32_t sendTime, std::size_t packetSize)
{
    constexpr std::uint8_t kMultiplePayloadsWordPadding = 0x11;
    // Stream number, object number and replicated length a byte each, object offset a DWORD.
    constexpr std::uint8_t kPayloadFieldSizes = 0x5D;
    constexpr std::uint8_t kTwoPayloadsWordLengths = 0x82;
    constexpr std::uint8_t kTokenBytes = 1;
    std::vector<std::uint8_t> packet = {0x82, 0x00, 0x00, kMultiplePayloadsWordPadding, kPayloadFieldSizes};
    const std::size_t paddingAt = packet.size();
    PutLittle(packet, 0, 2);
    PutLittle(packet, sendTime, 4);
    PutLittle(packet, 0, 2); // duration
    packet.push_back(kTwoPayloadsWordLengths);
    // Longer than what follows, so no reader ever completes either object.
    const std::uint32_t objectSize = std::max<std::uint32_t>(last.objectSize, 2 * kTokenBytes + 1);
    for (std::uint32_t next = 1; next <= 2; ++next) {
        packet.push_back(static_cast<std::uint8_t>(last.stream & 0x7F));
        packet.push_back(static_cast<std::uint8_t>(last.objectNumber + next));
        PutLittle(packet, 0, 4); // offset in the object
        packet.push_back(8);
        PutLittle(packet, objectSize, 4);
        PutLittle(packet, last.presentationMs, 4);
        PutLittle(packet, kTokenBytes, 2);
        packet.insert(packet.end(), kTokenBytes, 0);
    }
    if (packet.size() > packetSize || packetSize - packet.size() > 0xFFFF) {
        return {};
    }
    const std::size_t padding = packetSize - packet.size();
    packet[paddingAt] = static_cast<std::uint8_t>(padding);
    packet[paddingAt + 1] = static_cast<std::uint8_t>(padding >> 8);
    packet.resize(packetSize, 0);
    return packet;
}

class AsfFile {
public:
    explicit AsfFile(const std::string& path) : m_file(path, std::ios::in | std::ios::out | std::ios::binary) { }

    bool ReadLayout()
    {
        std::uint8_t start[kHeaderObjectStart];
        if (!Read(0, start, sizeof start) || !IsGuid(start, kHeaderObject)) {
            return false;
        }
        m_headerSize = ReadLittle(start + 16, 8);
        if (m_headerSize < kHeaderObjectStart || m_headerSize > kMostHeaderBytes) {
            return false;
        }
        std::vector<std::uint8_t> header(m_headerSize);
        if (!Read(0, header.data(), header.size())) {
            return false;
        }
        for (std::uint64_t at = kHeaderObjectStart; at + kObjectHeader <= m_headerSize;) {
            const std::uint64_t size = ReadLittle(header.data() + at + 16, 8);
            if (size < kObjectHeader || at + size > m_headerSize) {
                return false;
            }
            if (IsGuid(header.data() + at, kMarkerObject)) {
                m_markers = at;
                m_markersSize = size;
            }
            if (IsGuid(header.data() + at, kFilePropertiesObject) && size >= kFilePropertiesSize) {
                m_properties = at;
                const std::uint8_t* fields = header.data() + at;
                std::memcpy(m_fileId.data(), fields + kFileIdField, m_fileId.size());
                const std::uint64_t preroll = ReadLittle(fields + kPrerollField, 8);
                if (preroll > kMostPrerollMs) {
                    return false;
                }
                m_prerollMs = static_cast<std::int64_t>(preroll);
                m_packetSize = ReadLittle(fields + kMinimumPacketSizeField, 4);
                if (m_packetSize != ReadLittle(fields + kMaximumPacketSizeField, 4)) {
                    return false;
                }
            }
            at += size;
        }
        std::uint8_t data[kDataObjectStart];
        if (m_properties == 0 || m_packetSize == 0 || !Read(m_headerSize, data, sizeof data) ||
            !IsGuid(data, kDataObject)) {
            return false;
        }
        m_dataEnd = m_headerSize + ReadLittle(data + 16, 8);
        m_soundEnd = m_dataEnd;
        m_file.seekg(0, std::ios::end);
        m_fileSize = static_cast<std::uint64_t>(m_file.tellg());
        return m_dataEnd <= m_fileSize;
    }

    // Appends EndTokenPacket's packet to the data unless something already follows the data;
    // on failure the file is cut back to its old end.
    void AppendEndTokens(const std::string& path)
    {
        const std::uint64_t firstPacket = m_headerSize + kDataObjectStart;
        if (m_dataEnd != m_fileSize || m_dataEnd < firstPacket + m_packetSize) {
            return;
        }
        std::vector<std::uint8_t> packet(m_packetSize);
        std::uint8_t counts[8];
        if (!Read(m_dataEnd - m_packetSize, packet.data(), packet.size()) ||
            !Read(m_headerSize + kDataTotalPacketsField, counts, sizeof counts)) {
            return;
        }
        const std::optional<PayloadFacts> last = LastPayload(packet.data(), packet.size());
        const std::int64_t sendTime = PacketSendTime(packet.data(), packet.size());
        if (!last || sendTime < 0) {
            return;
        }
        const std::vector<std::uint8_t> tokens =
            EndTokenPacket(*last, static_cast<std::uint32_t>(sendTime), m_packetSize);
        if (tokens.empty()) {
            return;
        }
        const auto packets = static_cast<std::int64_t>(ReadLittle(counts, sizeof counts));
        if (static_cast<std::uint64_t>(packets) != (m_dataEnd - firstPacket) / m_packetSize) {
            return;
        }
        const std::uint64_t oldEnd = m_dataEnd;
        const auto dataSize = static_cast<std::int64_t>(m_dataEnd - m_headerSize);
        const auto grownSize = static_cast<std::int64_t>(m_packetSize);
        m_file.clear();
        m_file.seekp(static_cast<std::streamoff>(m_dataEnd));
        m_file.write(reinterpret_cast<const char*>(tokens.data()), static_cast<std::streamsize>(tokens.size()));
        m_file.flush();
        if (m_file && Write(m_headerSize + 16, dataSize + grownSize) &&
            Write(m_headerSize + kDataTotalPacketsField, packets + 1) &&
            Write(m_properties + kDataPacketsField, packets + 1) &&
            Write(m_properties + kFileSizeField, static_cast<std::int64_t>(oldEnd) + grownSize)) {
            m_dataEnd = m_fileSize = oldEnd + m_packetSize;
            return;
        }
        m_file.close();
        std::error_code ignored;
        std::filesystem::resize_file(path, oldEnd, ignored);
        std::fstream again(path, std::ios::in | std::ios::out | std::ios::binary);
        m_file.swap(again);
        Write(m_headerSize + 16, dataSize);
        Write(m_headerSize + kDataTotalPacketsField, packets);
        Write(m_properties + kDataPacketsField, packets);
        Write(m_properties + kFileSizeField, static_cast<std::int64_t>(oldEnd));
    }

    HRESULT StateLength(std::int64_t length)
    {
        const std::int64_t play = length + m_prerollMs * kUnitsPerMillisecond;
        if (!Write(m_properties + kPlayDurationField, play) || !Write(m_properties + kSendDurationField, length)) {
            return HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
        }
        return S_OK;
    }

    // A stopped file ends before the later items start: their markers would point past its end.
    // The marker object keeps its place and size, so nothing after it moves; the markers left
    // out become a padding object.
    HRESULT DropMarkersFrom(std::int64_t soundLength)
    {
        if (m_markers == 0 || m_markersSize < kMarkerNameField) {
            return S_OK;
        }
        std::vector<std::uint8_t> object(m_markersSize);
        if (!Read(m_markers, object.data(), object.size())) {
            return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
        }
        const std::uint64_t count = ReadLittle(object.data() + kMarkerCountField, 4);
        std::uint64_t at = kMarkerNameField + ReadLittle(object.data() + kMarkerNameLengthField, 2);
        std::uint64_t kept = 0;
        const std::int64_t preroll = m_prerollMs * kUnitsPerMillisecond;
        for (; kept < count && at + kMarkerEntryField <= object.size(); ++kept) {
            const auto time = static_cast<std::int64_t>(ReadLittle(object.data() + at + kMarkerTimeField, 8));
            if (time - preroll >= soundLength) {
                break;
            }
            at += kMarkerEntryField + ReadLittle(object.data() + at + kMarkerEntryLengthField, 2);
        }
        const std::uint64_t padding = m_markersSize - at;
        if (kept == count || at > m_markersSize || padding < kObjectHeader) {
            return S_OK;
        }
        std::vector<std::uint8_t> header(kHeaderObjectStart);
        if (!Read(0, header.data(), header.size())) {
            return HRESULT_FROM_WIN32(ERROR_READ_FAULT);
        }
        std::vector<std::uint8_t> tail(kPaddingObject.begin(), kPaddingObject.end());
        PutLittle(tail, padding, 8);
        tail.resize(padding, 0);
        const bool written = WriteBytes(m_markers + at, tail) &&
            Write(m_markers + 16, static_cast<std::int64_t>(at), 8) &&
            Write(m_markers + kMarkerCountField, static_cast<std::int64_t>(kept), 4) &&
            Write(kHeaderObjectCountField,
                  static_cast<std::int64_t>(ReadLittle(header.data() + kHeaderObjectCountField, 4) + 1), 4);
        return written ? S_OK : HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
    }

    // Appends the index unless something already follows the data; on failure the file is cut
    // back to its old end.
    void AppendIndex(std::int64_t length, std::int64_t warmUp, const std::string& path)
    {
        if (m_dataEnd != m_fileSize) {
            return;
        }
        std::vector<std::int64_t> sendTimes;
        std::vector<std::uint8_t> packet(m_packetSize);
        for (std::uint64_t at = m_headerSize + kDataObjectStart; at + m_packetSize <= m_soundEnd; at += m_packetSize) {
            if (!Read(at, packet.data(), packet.size())) {
                return;
            }
            sendTimes.push_back(PacketSendTime(packet.data(), packet.size()));
        }
        if (sendTimes.empty()) {
            return;
        }
        const std::int64_t preroll = m_prerollMs * kUnitsPerMillisecond;
        const auto entries = static_cast<std::uint32_t>((length + preroll) / kIndexInterval + 1);
        const std::uint64_t indexSize = kObjectHeader + 16 + 8 + 4 + 4 + 6ull * entries;
        std::vector<std::uint8_t> index(kSimpleIndexObject.begin(), kSimpleIndexObject.end());
        index.reserve(indexSize);
        PutLittle(index, indexSize, 8);
        index.insert(index.end(), m_fileId.begin(), m_fileId.end());
        PutLittle(index, kIndexInterval, 8);
        PutLittle(index, 1, 4); // each entry names the one packet to start reading at
        PutLittle(index, entries, 4);
        std::size_t packetNumber = 0;
        for (std::uint32_t entry = 0; entry < entries; ++entry) {
            // Entry times count the preroll; a seek there starts at the last packet that begins
            // a warm-up before it.
            const std::int64_t due = entry * kIndexInterval - preroll - warmUp;
            while (packetNumber + 1 < sendTimes.size() && sendTimes[packetNumber + 1] >= 0 &&
                   sendTimes[packetNumber + 1] * kUnitsPerMillisecond <= due) {
                ++packetNumber;
            }
            PutLittle(index, packetNumber, 4);
            PutLittle(index, 1, 2);
        }
        m_file.clear();
        m_file.seekp(static_cast<std::streamoff>(m_dataEnd));
        m_file.write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
        m_file.flush();
        if (!m_file || !Write(m_properties + kFileSizeField, static_cast<std::int64_t>(m_dataEnd + index.size()))) {
            m_file.close();
            std::error_code ignored;
            std::filesystem::resize_file(path, m_dataEnd, ignored);
            std::fstream again(path, std::ios::in | std::ios::out | std::ios::binary);
            m_file.swap(again);
            Write(m_properties + kFileSizeField, static_cast<std::int64_t>(m_dataEnd));
        }
    }

    bool Close()
    {
        m_file.close();
        return !m_file.fail();
    }

private:
    bool Read(std::uint64_t at, std::uint8_t* bytes, std::size_t size)
    {
        m_file.clear();
        m_file.seekg(static_cast<std::streamoff>(at));
        m_file.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(size));
        return static_cast<std::size_t>(m_file.gcount()) == size;
    }

    bool Write(std::uint64_t at, std::int64_t value, std::size_t size = 8)
    {
        std::vector<std::uint8_t> bytes;
        PutLittle(bytes, static_cast<std::uint64_t>(value), size);
        return WriteBytes(at, bytes);
    }

    bool WriteBytes(std::uint64_t at, const std::vector<std::uint8_t>& bytes)
    {
        m_file.clear();
        m_file.seekp(static_cast<std::streamoff>(at));
        m_file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        m_file.flush();
        return static_cast<bool>(m_file);
    }

    std::fstream m_file;
    std::uint64_t m_headerSize = 0;
    std::uint64_t m_properties = 0;
    std::uint64_t m_markers = 0;
    std::uint64_t m_markersSize = 0;
    std::uint64_t m_packetSize = 0;
    std::uint64_t m_dataEnd = 0;
    // End of the packets with sound: the index never points past them.
    std::uint64_t m_soundEnd = 0;
    std::uint64_t m_fileSize = 0;
    std::int64_t m_prerollMs = 0;
    Guid m_fileId{};
};

} // namespace

HRESULT AsfFileCompletion::Complete(const std::string& path, Lengths lengths, std::int64_t warmUp)
{
    AsfFile file(path);
    if (!file.ReadLayout()) {
        return E_FAIL;
    }
    if (HRESULT hr = file.StateLength(lengths.stated); FAILED(hr)) {
        return hr;
    }
    if (HRESULT hr = file.DropMarkersFrom(lengths.sound); FAILED(hr)) {
        return hr;
    }
    file.AppendEndTokens(path);
    file.AppendIndex(lengths.stated, warmUp, path);
    return file.Close() ? S_OK : HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
}
