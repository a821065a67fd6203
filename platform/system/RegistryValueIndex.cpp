/*
 * Finds a key's values by name through an open-addressing table of positions into the caller's
 * value list, probed linearly from each name's hash. HashOf and SameName must agree, so names that
 * SameName calls equal land on one probe chain. FindOrAdd reserves room first, then SlotOf walks
 * from the hash's slot to the matching name or to the first empty slot; nothing is ever removed,
 * so an empty slot ends every chain. Grow re-places entries in a larger table, and Rebuild indexes
 * the list afresh.
 */
#include "platform/system/RegistryValueIndex.h"

#include "platform/system/RegistryHive.h"

#include <algorithm>
#include <bit>

namespace {

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool RegistryValueIndex::SameName(std::string_view left, std::string_view right)
{
    if (IsAscii(left) && IsAscii(right)) {
        return left.size() == right.size() && std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
                   return LowerAscii(a) == LowerAscii(b);
               });
    }
    // Outside ASCII a folded name may differ in length or even be ASCII ("K" as the Kelvin sign).
    return RegistryHive::FoldName(left) == RegistryHive::FoldName(right);
}

std::uint32_t RegistryValueIndex::HashOf(std::string_view name)
{
    // The hash of the folded name, folded on the way when it is ASCII as most names are.
    std::uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](char c) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    };
    // The ASCII branch lowercases byte by byte, feeding the bytes the folded name would hold, so
    // "Volume" and "VOLUME" hash alike without building a string.
    if (IsAscii(name)) {
        for (char c : name) {
            add(LowerAscii(c));
        }
    } else {
        for (char c : RegistryHive::FoldName(name)) {
            add(c);
        }
    }
    // Folds 64 bits into the 32 a Slot keeps, mixing the high half into the low one that picks the
    // first slot.
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::size_t RegistryValueIndex::SlotOf(const std::vector<RegistryValue>& values, std::string_view name,
                                       std::uint32_t hash) const
{
    // The table size is a power of two, so the mask replaces a modulo: with 16 slots the mask is
    // 15 and hash 0x2A starts at slot 10.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& entry = m_slots[slot];
        // The stored hash is checked before the name, so most other names are passed over without
        // a folding comparison; the loop ends because the table is never more than half full.
        if (entry.position == 0 || (entry.hash == hash && SameName(values[entry.position - 1].name, name))) {
            return slot;
        }
    }
}

std::optional<std::size_t> RegistryValueIndex::Find(const std::vector<RegistryValue>& values,
                                                    std::string_view name) const
{
    // An empty table has size 0, whose mask would wrap to the largest size_t, so a lookup before
    // any insert returns at once.
    if (m_count == 0 || m_slots.empty()) {
        return std::nullopt;
    }
    const Slot& entry = m_slots[SlotOf(values, name, HashOf(name))];
    if (entry.position == 0) {
        return std::nullopt;
    }
    return entry.position - 1;
}

std::pair<std::size_t, bool> RegistryValueIndex::FindOrAdd(const std::vector<RegistryValue>& values,
                                                           std::string_view name, std::size_t position)
{
    Reserve(m_count + 1);
    const std::uint32_t hash = HashOf(name);
    // Room is made above even when the name turns out to exist, so this slot is not moved by a
    // later Grow; `values` must hold every position already indexed, as SlotOf reads names through
    // it.
    Slot& entry = m_slots[SlotOf(values, name, hash)];
    if (entry.position != 0) {
        return {entry.position - 1, false};
    }
    entry = Slot{hash, static_cast<std::uint32_t>(position + 1)};
    ++m_count;
    return {position, true};
}

void RegistryValueIndex::Reserve(std::size_t count)
{
    // Keeps the table at most half full: count 9 needs 18 slots, more than 16, so Grow gets
    // bit_ceil(18) = 32; the first insert into an empty table gets the minimum of 16.
    if (count * 2 > m_slots.size()) {
        Grow(std::bit_ceil(std::max<std::size_t>(count * 2, 16)));
    }
}

void RegistryValueIndex::Grow(std::size_t capacity)
{
    std::vector<Slot> old(capacity);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& entry : old) {
        if (entry.position == 0) {
            continue;
        }
        // Names in the table are distinct, so a free slot is all a moved entry needs.
        std::size_t slot = entry.hash & mask;
        while (m_slots[slot].position != 0) {
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = entry;
    }
}

void RegistryValueIndex::Rebuild(const std::vector<RegistryValue>& values)
{
    // The table keeps its size and every slot is cleared; when `values` repeats a name, only its
    // first position is indexed and later ones are found as that first.
    m_slots.assign(m_slots.size(), Slot{});
    m_count = 0;
    for (std::size_t position = 0; position < values.size(); ++position) {
        FindOrAdd(values, values[position].name, position);
    }
}
