/*
 * Writes the progress line to a terminal stream only, rewriting it in place after a carriage
 * return and skipping unchanged text. End closes an open line with a newline, and the destructor
 * calls it again.
 */
#include "src/media/join/JoinProgressLine.h"

#include <ostream>
#include <unistd.h>

ProgressDisplay JoinProgressLine::DisplayFor(int descriptor)
{
    return isatty(descriptor) == 1 ? ProgressDisplay::TerminalLine : ProgressDisplay::Nothing;
}

void JoinProgressLine::Show(const JoinProgress& progress)
{
    if (m_display != ProgressDisplay::TerminalLine) {
        return;
    }
    const std::string text = "tessaro-join: " + progress.LineText();
    // Identical text is not written again while the line is open.
    if (m_open && text == m_shown) {
        return;
    }
    // Spaces cover what a longer line before left at the end.
    const std::size_t cover = m_shown.size() > text.size() ? m_shown.size() - text.size() : 0;
    m_stream << '\r' << text << std::string(cover, ' ') << std::flush;
    m_shown = text;
    m_open = true;
}

void JoinProgressLine::End()
{
    if (m_open) {
        m_stream << '\n' << std::flush;
        m_open = false;
    }
}
