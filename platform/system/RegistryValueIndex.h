// RegistryValueIndex: finds a value of one key by name, compared without regard to case, in
// constant time. The index holds positions into the key's value list, which the caller owns
// and passes to every call; it stores no names of its own, so that a key of many values is
// indexed without an allocation a value. A plain value type: one thread at a time.
#pragma once

#include "platform/system/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct RegistryValue;

class RegistryValueIndex {
public:
    // Whether two names are one name: equal after Unicode case folding.
    static bool SameName(std::string_view left, std::string_view right);

    std::optional<std::size_t> Find(const std::vector<RegistryValue>& values, std::string_view name) const;
    // The position of `name`, or `position` after adding it there; second: whether it was added.
    std::pair<std::size_t, bool> FindOrAdd(const std::vector<RegistryValue>& values, std::string_view name,
                                           std::size_t position);
    // Room for `count` names in all without growing the table.
    void Reserve(std::size_t count);
    // Indexes `values` afresh, after positions moved.
    void Rebuild(const std::vector<RegistryValue>& values);

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t position = 0; // one past the value's position; 0 is an empty slot
    };
    static std::uint32_t HashOf(std::string_view name);
    void Grow(std::size_t capacity);
    // The slot holding `name`, or the empty slot where it would go.
    std::size_t SlotOf(const std::vector<RegistryValue>& values, std::string_view name, std::uint32_t hash) const;

    std::vector<Slot> m_slots; // a power of two in size, at most half full
    std::size_t m_count = 0;
};
