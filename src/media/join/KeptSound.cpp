#include "src/media/join/KeptSound.h"

#include "src/media/MessageSink.h"
#include "src/media/list/MediaDurationProbe.h"

#include "platform/media/encode/WmaFileEncoder.h"

namespace {

// Below this the file holds the encoder's lead-in only, no sound of the inputs.
constexpr REFERENCE_TIME kLeastKeptSound = kUnitsPerSecond / 20;

// A file that does not read back is simply not kept; there is nothing to tell the user.
class SilentMessageSink : public MessageSink {
public:
    void ShowMessage(const std::string&, const std::string&) override { }
};

} // namespace

std::optional<REFERENCE_TIME> KeptSound(const std::string& path, DWORD samplesPerSecond, WORD channels)
{
    SilentMessageSink ignored;
    MediaDurationProbe probe(ignored);
    REFERENCE_TIME duration = 0;
    if (!probe.Probe(path.c_str(), duration)) {
        return std::nullopt;
    }
    // The file's length counts the decoder's warm-up frames ahead of the sound.
    const REFERENCE_TIME sound = duration - WmaFileEncoder::StatedLead(samplesPerSecond, channels);
    if (sound >= kLeastKeptSound) {
        return sound;
    }
    return std::nullopt;
}
