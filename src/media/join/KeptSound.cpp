#include "src/media/join/KeptSound.h"

#include "src/media/MessageSink.h"
#include "src/media/list/MediaDurationProbe.h"

namespace {

// Below this the file holds the encoder's lead-in only, no sound of the inputs.
constexpr REFERENCE_TIME kLeastKeptSound = kUnitsPerSecond / 20;

// A file that does not read back is simply not kept; there is nothing to tell the user.
class SilentMessageSink : public MessageSink {
public:
    void ShowMessage(const std::string&, const std::string&) override { }
};

} // namespace

std::optional<REFERENCE_TIME> KeptSound(const std::string& path)
{
    SilentMessageSink ignored;
    MediaDurationProbe probe(ignored);
    REFERENCE_TIME duration = 0;
    if (probe.Probe(path.c_str(), duration) && duration >= kLeastKeptSound) {
        return duration;
    }
    return std::nullopt;
}
