// The written file read the way VLC's ASF reader reads it: each media object goes to the
// decoder only when the next object of the stream starts, and writing to a file one more waits
// on the way. The objects are cut from the data packets here, by the object offsets as that
// reader cuts them, and decoded with FFmpeg's decoder.
#include "platform/media/encode/WmaFileEncoder.h"

#include "tests/support/TempFolder.h"
#include "tests/support/TonePcm.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

std::uint64_t Little(const std::string& data, std::size_t at, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;) {
        value = (value << 8) | static_cast<std::uint8_t>(data[at + i]);
    }
    return value;
}

std::size_t CodedSize(unsigned code)
{
    return code == 3 ? 4 : code;
}

// The stream's media objects in file order, each the bytes of the payloads from one that starts
// an object (offset 0) up to the next that does. Empty when the layout is not understood.
std::vector<std::string> MediaObjects(const std::string& data)
{
    const std::string properties("\xa1\xdc\xab\x8c\x47\xa9\xcf\x11\x8e\xe4\x00\xc0\x0c\x20\x53\x65", 16);
    const std::string dataObject("\x36\x26\xb2\x75\x8e\x66\xcf\x11\xa6\xd9\x00\xaa\x00\x62\xce\x6c", 16);
    const std::size_t fields = data.find(properties);
    const std::size_t packets = data.find(dataObject);
    if (fields == std::string::npos || packets == std::string::npos) {
        return {};
    }
    const auto packetSize = static_cast<std::size_t>(Little(data, fields + 92, 4));
    const auto end = packets + static_cast<std::size_t>(Little(data, packets + 16, 8));
    std::vector<std::string> objects;
    for (std::size_t packet = packets + 50; packet + packetSize <= end && end <= data.size(); packet += packetSize) {
        std::size_t at = packet;
        if ((static_cast<std::uint8_t>(data[at]) & 0x80) != 0) {
            at += 1 + (static_cast<std::uint8_t>(data[at]) & 0x0F);
        }
        const unsigned lengthTypes = static_cast<std::uint8_t>(data[at]);
        const unsigned property = static_cast<std::uint8_t>(data[at + 1]);
        at += 2;
        at += CodedSize((lengthTypes >> 5) & 3) + CodedSize((lengthTypes >> 1) & 3);
        const auto padding = static_cast<std::size_t>(Little(data, at, CodedSize((lengthTypes >> 3) & 3)));
        at += CodedSize((lengthTypes >> 3) & 3) + 6;
        const bool multiple = (lengthTypes & 1) != 0;
        std::size_t payloads = 1;
        unsigned lengthType = 0;
        if (multiple) {
            payloads = static_cast<std::uint8_t>(data[at]) & 0x3F;
            lengthType = static_cast<std::uint8_t>(data[at]) >> 6;
            ++at;
        }
        for (std::size_t i = 0; i < payloads; ++i) {
            ++at; // stream number
            at += CodedSize((property >> 4) & 3);
            const auto offset = Little(data, at, CodedSize((property >> 2) & 3));
            at += CodedSize((property >> 2) & 3);
            const auto replicated = static_cast<std::size_t>(Little(data, at, CodedSize(property & 3)));
            at += CodedSize(property & 3) + replicated;
            std::size_t length = packet + packetSize - padding - at;
            if (multiple) {
                length = static_cast<std::size_t>(Little(data, at, CodedSize(lengthType)));
                at += CodedSize(lengthType);
            }
            if (at + length > packet + packetSize) {
                return {};
            }
            if (offset == 0 || objects.empty()) {
                objects.emplace_back();
            }
            objects.back().append(data, at, length);
            at += length;
        }
    }
    return objects;
}

// The first channel of what FFmpeg's decoder makes of `objects`, drained at the end.
std::vector<float> DecodeFirstChannel(const std::string& path, const std::vector<std::string>& objects)
{
    AVFormatContext* rawFormat = nullptr;
    if (avformat_open_input(&rawFormat, path.c_str(), nullptr, nullptr) < 0) {
        return {};
    }
    const auto closeFormat = [](AVFormatContext* format) { avformat_close_input(&format); };
    std::unique_ptr<AVFormatContext, decltype(closeFormat)> format(rawFormat, closeFormat);
    const AVCodec* codec = nullptr;
    if (avformat_find_stream_info(format.get(), nullptr) < 0 ||
        av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0) < 0 || !codec) {
        return {};
    }
    const auto freeCodec = [](AVCodecContext* context) { avcodec_free_context(&context); };
    std::unique_ptr<AVCodecContext, decltype(freeCodec)> decoder(avcodec_alloc_context3(codec), freeCodec);
    if (avcodec_parameters_to_context(decoder.get(), format->streams[0]->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0 || decoder->sample_fmt != AV_SAMPLE_FMT_FLTP) {
        return {};
    }
    const auto freeFrame = [](AVFrame* frame) { av_frame_free(&frame); };
    std::unique_ptr<AVFrame, decltype(freeFrame)> frame(av_frame_alloc(), freeFrame);
    const auto freePacket = [](AVPacket* packet) { av_packet_free(&packet); };
    std::unique_ptr<AVPacket, decltype(freePacket)> packet(av_packet_alloc(), freePacket);
    std::vector<float> samples;
    // Handed over when one object is held back, the first of the two objects that never end is
    // refused by the decoder, as in that reader: its complaint is expected.
    const int level = av_log_get_level();
    av_log_set_level(AV_LOG_FATAL);
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
            const auto* left = reinterpret_cast<const float*>(frame->extended_data[0]);
            samples.insert(samples.end(), left, left + frame->nb_samples);
        }
    };
    for (const std::string& object : objects) {
        if (av_new_packet(packet.get(), static_cast<int>(object.size())) < 0) {
            av_log_set_level(level);
            return {};
        }
        std::memcpy(packet->data, object.data(), object.size());
        if (avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
            drain();
        }
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(decoder.get(), nullptr);
    drain();
    av_log_set_level(level);
    return samples;
}

} // namespace

// Without two objects after the one that completes the sound, that reader never decodes it:
// the last frame comes out faded (the decoder's drain without its overlap) or not at all, and
// its error is 30 dB and more above the middle's. Held back: one object when playing, two when
// writing to a file.
TEST(WmaHeldBackReadTest, AReaderThatHoldsBackTheLastObjectsStillDecodesTheWholeSound)
{
    TempFolder folder;
    const std::string path = folder.File("tone.wma");
    constexpr long long kFrames = 3 * kRate + 1234;
    const auto pcm = TonePcm({kRate, 2, 16, 440.0, 1000.0, PcmTone::Shape::Cosine}, 0, kFrames);
    {
        HRESULT hr = E_FAIL;
        auto encoder = WmaFileEncoder::Create(path, kRate, 2, 16, &hr);
        ASSERT_TRUE(encoder) << std::hex << hr;
        ASSERT_EQ(encoder->Write(pcm.data(), pcm.size()), S_OK);
        ASSERT_EQ(encoder->Finish(), S_OK);
    }
    std::ifstream file(path, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::vector<std::string> objects = MediaObjects(data);
    ASSERT_GT(objects.size(), 2u);
    for (const std::size_t held : {1u, 2u}) {
        SCOPED_TRACE(testing::Message() << held << " held back");
        const std::vector<std::string> handed(objects.begin(), objects.end() - static_cast<std::ptrdiff_t>(held));
        const std::vector<float> decoded = DecodeFirstChannel(path, handed);
        ASSERT_GE(static_cast<long long>(decoded.size()), kFrames);
        const auto errorDb = [&](long long first, long long count) {
            double sum = 0.0;
            for (long long i = first; i < first + count; ++i) {
                std::int16_t sample = 0;
                std::memcpy(&sample, pcm.data() + i * 4, sizeof sample);
                const double error = decoded[static_cast<std::size_t>(i)] - sample / 32768.0;
                sum += error * error;
            }
            return 10.0 * std::log10(sum / static_cast<double>(count) + 1e-20);
        };
        const long long tenMs = kRate / 100;
        EXPECT_LT(errorDb(kFrames - tenMs, tenMs), errorDb(kFrames / 2, tenMs) + 15.0);
        EXPECT_LT(errorDb(kFrames - 4 * tenMs, tenMs), errorDb(kFrames / 2, tenMs) + 15.0);
    }
}
