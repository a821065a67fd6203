// LoudnessCache: the figures of items already measured, one small file an item in a folder of
// the private temporary folder ("loudness/"), named from the item's path and the PCM format it
// was measured in. An entry holds the file's size and modification time when it was measured:
// an item whose file changed since is measured again and its entry replaced. It lives in the
// private temporary folder, not in the settings folder, because it is only a saving of time:
// it is private to the user (0700, refused when not theirs), losing it costs one measuring,
// and the user's settings stay free of data about every file ever joined. Entries are written
// to a file of their own and renamed into place, so joins running at once never read half an
// entry. Any thread; each call stands alone.
#pragma once

#include "platform/media/PcmFormat.h"
#include "platform/media/decode/FileIdentity.h"
#include "platform/media/loudness/ItemLoudness.h"

#include <optional>
#include <string>

class LoudnessCache {
public:
    // The cache in the private temporary folder; nothing when that cannot be used.
    static std::optional<LoudnessCache> InPrivateTempFolder();
    // The cache in `folder`, made (0700) when missing.
    explicit LoudnessCache(std::string folder);

    // What `path` measured in `format` when it was the file `identity` names.
    std::optional<ItemLoudness> Find(const std::string& path, const FileIdentity& identity,
                                     const PcmFormat& format) const;
    // Keeps `figures` of `path` as it was at `identity`; false when it could not be written.
    bool Keep(const std::string& path, const FileIdentity& identity, const PcmFormat& format,
              const ItemLoudness& figures) const;

    const std::string& Folder() const { return m_folder; }
    // The file that holds the entry of `path` in `format`.
    std::string EntryPath(const std::string& path, const PcmFormat& format) const;

private:
    std::string m_folder;
};
