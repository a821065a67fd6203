#include "platform/media/encode/AsfFileCompletion.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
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
// Fields of the file properties object, from its start.
constexpr std::size_t kFileIdField = 24;
constexpr std::size_t kFileSizeField = 40;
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
        m_file.seekg(0, std::ios::end);
        m_fileSize = static_cast<std::uint64_t>(m_file.tellg());
        return m_dataEnd <= m_fileSize;
    }

    HRESULT StateLength(std::int64_t soundLength)
    {
        const std::int64_t play = soundLength + m_prerollMs * kUnitsPerMillisecond;
        if (!Write(m_properties + kPlayDurationField, play) || !Write(m_properties + kSendDurationField, soundLength)) {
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
    void AppendIndex(std::int64_t soundLength, std::int64_t warmUp, const std::string& path)
    {
        if (m_dataEnd != m_fileSize) {
            return;
        }
        std::vector<std::int64_t> sendTimes;
        std::vector<std::uint8_t> packet(m_packetSize);
        for (std::uint64_t at = m_headerSize + kDataObjectStart; at + m_packetSize <= m_dataEnd; at += m_packetSize) {
            if (!Read(at, packet.data(), packet.size())) {
                return;
            }
            sendTimes.push_back(PacketSendTime(packet.data(), packet.size()));
        }
        if (sendTimes.empty()) {
            return;
        }
        const std::int64_t preroll = m_prerollMs * kUnitsPerMillisecond;
        const auto entries = static_cast<std::uint32_t>((soundLength + preroll) / kIndexInterval + 1);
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
    std::uint64_t m_fileSize = 0;
    std::int64_t m_prerollMs = 0;
    Guid m_fileId{};
};

} // namespace

HRESULT AsfFileCompletion::Complete(const std::string& path, std::int64_t soundLength, std::int64_t warmUp)
{
    AsfFile file(path);
    if (!file.ReadLayout()) {
        return E_FAIL;
    }
    if (HRESULT hr = file.StateLength(soundLength); FAILED(hr)) {
        return hr;
    }
    if (HRESULT hr = file.DropMarkersFrom(soundLength); FAILED(hr)) {
        return hr;
    }
    file.AppendIndex(soundLength, warmUp, path);
    return file.Close() ? S_OK : HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
}
