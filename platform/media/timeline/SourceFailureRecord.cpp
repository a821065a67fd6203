/*
 * Keeps only the first failure noted, under a mutex, so the engine and streaming threads can note,
 * read and clear it at once; later notes are dropped until Clear.
 */
#include "platform/media/timeline/SourceFailureRecord.h"

void SourceFailureRecord::Note(Failure failure)
{
    const std::lock_guard guard(m_lock);
    if (!m_first) {
        m_first = std::move(failure);
    }
}

std::optional<SourceFailureRecord::Failure> SourceFailureRecord::First() const
{
    const std::lock_guard guard(m_lock);
    return m_first;
}

void SourceFailureRecord::Clear()
{
    const std::lock_guard guard(m_lock);
    m_first.reset();
}
