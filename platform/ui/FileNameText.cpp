/*
 * Converts file names between file-system bytes and the QStrings that Qt shows and returns,
 * without losing bytes that are not UTF-8. ShownText and BytesOfShownText are the display and edit
 * round trip, using \xHH for such bytes. LocalFileOf, AbsolutePathOf and FileUrlOf move paths to
 * and from file: URLs byte for byte. FileSystemPathOf and DialogFolderOf check the file system
 * with lstat and directory listings.
 */
#include "platform/ui/FileNameText.h"

#include <QByteArray>
#include <QFile>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace {

bool IsText(std::string_view bytes)
{
    // True only when displaying the bytes changes nothing, so no byte needed a \xHH escape.
    return DisplayText(bytes) == bytes;
}

bool Exists(const std::string& path)
{
    struct stat status { };
    // lstat does not follow links, so a link whose target is gone still counts as existing.
    return lstat(path.c_str(), &status) == 0;
}

std::string WorkingFolder()
{
    std::vector<char> buffer(4096);
    // The buffer doubles while the working folder is too long for it. Any other failure gives "/".
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) {
            return "/";
        }
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The entry of `folder` that Qt shows as `name`, when exactly one is.
std::string EntryShownAs(const std::string& folder, const QString& name)
{
    // An empty folder means the root, which happens for the first component of an absolute path.
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(folder.empty() ? "/" : folder.c_str()), closedir);
    if (!directory) {
        return {};
    }
    std::string found;
    int matches = 0;
    while (const dirent* entry = readdir(directory.get())) {
        if (QFile::decodeName(entry->d_name) == name) {
            found = entry->d_name;
            ++matches;
        }
    }
    // Zero matches or several give "", because an ambiguous name cannot be resolved.
    return matches == 1 ? found : std::string();
}

} // namespace

QString ShownText(std::string_view bytes, ControlCharacters control)
{
    const std::string shown = DisplayText(bytes, control);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

std::string BytesOfShownText(const QString& shown, std::string_view original)
{
    // An untouched text gives back the original bytes exactly, including any bytes the display
    // escaped.
    if (shown == ShownText(original)) {
        return std::string(original);
    }
    const QByteArray text = shown.toUtf8();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            const int high = HexValue(text[i + 2]);
            const int low = HexValue(text[i + 3]);
            // A first hex digit of 8 or more limits this to bytes 80 to FF, so a typed "\x41"
            // stays four characters. "\xE9" becomes the single byte E9, and i += 3 plus the loop
            // step skip all four characters.
            if (high >= 8 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        bytes += text[i];
    }
    return bytes;
}

std::string LocalFileOf(const QUrl& url)
{
    if (!url.isLocalFile()) {
        return {};
    }
    // Decoding the fully encoded path byte by byte turns %FF into the byte FF instead of U+FFFD.
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    const QString host = url.host();
    // As QUrl::toLocalFile does: a named host makes a network path.
    const std::string prefix = host.isEmpty() ? std::string() : "//" + host.toStdString();
    return prefix + path.toStdString();
}

std::string AbsolutePathOf(std::string_view path)
{
    // With working folder "/home", "a/../b/./c" gives "/home/b/c". A ".." at the root is dropped,
    // and a path that reduces to nothing gives "/".
    const std::string whole = path.starts_with('/') ? std::string(path) : WorkingFolder() + "/" + std::string(path);
    std::vector<std::string_view> parts;
    std::string_view rest = whole;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
    }
    std::string absolute;
    for (const std::string_view part : parts) {
        absolute += '/';
        absolute += part;
    }
    return absolute.empty() ? "/" : absolute;
}

QUrl FileUrlOf(std::string_view path)
{
    const std::string absolute = AbsolutePathOf(path);
    const QByteArray raw(absolute.data(), static_cast<qsizetype>(absolute.size()));
    // Everything but "/" is percent-encoded, so any byte survives in the URL.
    return QUrl::fromEncoded("file://" + raw.toPercentEncoding("/"), QUrl::StrictMode);
}

std::string FileSystemPathOf(const QString& decoded)
{
    std::string asWritten = decoded.toStdString();
    if (Exists(asWritten)) {
        return asWritten;
    }
    // The typed form differs only when the text holds escapes of high bytes. When only its folder
    // exists, the typed form is still taken, for a file about to be created; "/name" checks "/".
    if (std::string typed = BytesOfShownText(decoded, {}); typed != asWritten) {
        const std::size_t slash = typed.find_last_of('/');
        if (Exists(typed) || (slash != std::string::npos && Exists(typed.substr(0, std::max<std::size_t>(slash, 1))))) {
            return typed;
        }
    }
    // A relative path cannot be walked from the root, so it is returned as written.
    if (!decoded.startsWith(QLatin1Char('/'))) {
        return asWritten;
    }
    std::string path;
    bool lost = false;
    for (const QString& component : decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        std::string next = path + "/" + component.toStdString();
        // Once a component cannot be resolved, it and every later one are appended as written.
        if (!lost && !Exists(next)) {
            if (const std::string entry = EntryShownAs(path, component); !entry.empty()) {
                next = path;
                next += '/';
                next += entry;
            } else {
                lost = true;
            }
        }
        path = std::move(next);
    }
    // A decoded path of only slashes has no components and is returned as written.
    return path.empty() ? asWritten : path;
}

QString DialogFolderOf(std::string_view folder)
{
    std::string_view usable = folder;
    // Drops the last component until the rest is text. A path without a slash ends as "", and "/x"
    // with a bad byte in x ends as "/".
    while (!IsText(usable)) {
        const std::size_t slash = usable.find_last_of('/');
        usable =
            slash == std::string_view::npos ? std::string_view() : usable.substr(0, std::max<std::size_t>(slash, 1));
    }
    return ShownText(usable);
}
