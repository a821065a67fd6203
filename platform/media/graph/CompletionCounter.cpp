/*
 * Keeps a per-run tally under its lock: Start clears it, and Pass counts EC_COMPLETE reports,
 * counting each named sender once, and latches the first EC_ERRORABORT.
 */
#include "platform/media/graph/CompletionCounter.h"

#include "platform/media/GraphInterfaces.h"

void CompletionCounter::Start(std::size_t renderers)
{
    std::lock_guard lock(m_mutex);
    m_renderers = renderers;
    m_completions = 0;
    m_completedSenders.clear();
    m_completeSent = false;
    m_aborted = false;
}

bool CompletionCounter::Pass(long code, LONG_PTR& param1, LONG_PTR& param2)
{
    std::lock_guard lock(m_mutex);
    if (code == EC_COMPLETE) {
        if (m_aborted || m_completeSent) {
            return false;
        }
        // The second parameter names the reporting filter, when it gives one.
        if (param2 != 0 && !m_completedSenders.insert(param2).second) {
            return false;
        }
        // Example: with two renderers the first report makes 1 and is held back, and the second
        // makes 2 and passes. With zero renderers the first report passes.
        if (++m_completions < m_renderers) {
            return false;
        }
        m_completeSent = true;
        param1 = S_OK;
        param2 = 0;
    } else if (code == EC_ERRORABORT) {
        if (m_aborted) {
            return false;
        }
        m_aborted = true;
    }
    return true;
}
