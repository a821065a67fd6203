// File names between the program and Qt. The program holds names as the file system's bytes,
// which need not be UTF-8; Qt decodes such bytes into U+FFFD and cannot give them back. So
// names reach the file system and the desktop as bytes, and are turned into QString only to be
// shown, with each byte that is not text written as \xHH. User-interface thread.
#pragma once

#include "platform/system/TextConversion.h"

#include <QString>
#include <QUrl>

#include <string>
#include <string_view>

// What the user sees for `bytes`: valid UTF-8 as it is, other bytes as \xHH.
QString ShownText(std::string_view bytes, ControlCharacters control = ControlCharacters::Keep);

// The bytes behind `shown`, a text the user may have edited that started as ShownText(`original`):
// `original` while the text is unchanged, otherwise its UTF-8 with each \xHH of a byte from 80
// to FF turned back into that byte, so a name that is not UTF-8 can be typed as it is shown.
std::string BytesOfShownText(const QString& shown, std::string_view original);

// The local file of a file: URL as bytes, percent-escapes decoded byte for byte; "" for a URL
// that is not a local file.
std::string LocalFileOf(const QUrl& url);

// `path` made absolute against the working folder, without "." and "..", as QDir::cleanPath
// would, but on its bytes.
std::string AbsolutePathOf(std::string_view path);

// The file: URL of the path `path` (made absolute against the working folder).
QUrl FileUrlOf(std::string_view path);

// The file system path behind a path from a file dialog: as written when that exists; else the
// path with each \xHH of a byte past ASCII turned into that byte (a name typed as the program
// shows it) when that exists or its folder does; else, where a component does not exist, the
// one entry of its folder that Qt decodes to the same text (Qt shows bad bytes as U+FFFD). A
// component no entry or several entries decode to stays as written.
std::string FileSystemPathOf(const QString& decoded);

// The deepest folder of `folder` that Qt can name without loss, to start a file dialog in.
QString DialogFolderOf(std::string_view folder);
