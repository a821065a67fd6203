#include "src/ui/main/AddBatch.h"

#include "src/ui/dialogs/DialogMessageSink.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/MessagePump.h"

#include "platform/system/TextConversion.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

// Well under the tenth of a second after which a window no longer seems to follow.
constexpr std::chrono::milliseconds kPumpInterval{40};

} // namespace

AddBatch::AddBatch(CWnd& owner, std::vector<std::string> paths) : m_owner(owner), m_probe(std::move(paths))
{
    m_owner.DragAcceptFiles(FALSE);
    m_owner.UpdateWindow();
    PumpMessagesExceptInput();
    m_lastPump = std::chrono::steady_clock::now();
}

AddBatch::~AddBatch()
{
    m_owner.DragAcceptFiles(TRUE);
}

bool AddBatch::MeasureNext(const char* path, REFERENCE_TIME& duration)
{
    assert(m_next < m_probe.Count());
    const std::size_t index = m_next++;
    assert(path && m_probe.Path(index) == path);
    PumpWhenDue();
    for (;;) {
        const auto due = m_lastPump + kPumpInterval;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
        if (m_probe.WaitFor(index, std::max(left, std::chrono::milliseconds(0)))) {
            break;
        }
        PumpWhenDue();
    }
    const ParallelDurationProbe::Outcome& outcome = m_probe.Result(index);
    DialogMessageSink messages(m_owner);
    // The probe names the file as it is; a line break in the name would split the message's
    // line, so the name is shown as elsewhere, with its control characters as \xHH.
    const std::string shownPath = DisplayText(path, ControlCharacters::Escape);
    for (const ParallelDurationProbe::Message& message : outcome.messages) {
        std::string text = message.text;
        for (std::size_t at = *path ? text.find(path) : std::string::npos; at != std::string::npos;
             at = text.find(path, at + shownPath.size())) {
            text.replace(at, std::strlen(path), shownPath);
        }
        messages.ShowMessage(text, message.caption);
    }
    if (outcome.measured) {
        duration = outcome.duration;
    }
    return outcome.measured;
}

void AddBatch::PumpWhenDue()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastPump >= kPumpInterval) {
        PumpMessagesExceptInput();
        m_lastPump = std::chrono::steady_clock::now();
    }
}
