/*
 * Carries out the shell calls declared in Shell.h. DragQueryFileA and DragFinish only read or flag
 * the file list held in an HDROP. ShellExecuteA checks the verb, and for anything that is not an
 * address it checks that the path exists. It then hands the target to the current UiSeam:
 * StartProgram with split arguments when parameters are given, OpenDocument otherwise. WinExec
 * takes the program off the front of its command line and passes the rest, split by
 * SplitArguments, to StartProgram; WinHelpA starts nothing.
 */
#include "platform/ui/Shell.h"

#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/UiSeam.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Packs a status number into the handle type ShellExecuteA returns, so callers read it back by
// casting the handle to an integer.
HINSTANCE ShellResult(int code)
{
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(code));
}

bool IsAddress(const std::string& target)
{
    // A scheme of two letters or more ("https:", "mailto:"); "C:" would be a drive.
    std::size_t length = 0;
    while (length < target.size() &&
           (std::isalnum(static_cast<unsigned char>(target[length])) || target[length] == '+' ||
            target[length] == '.' || target[length] == '-')) {
        ++length;
    }
    return length >= 2 && length < target.size() && target[length] == ':' &&
        std::isalpha(static_cast<unsigned char>(target[0]));
}

bool IsBlank(char character)
{
    return character == ' ' || character == '\t';
}

// Arguments after the program, with the usual rules: blanks separate, double quotes group,
// backslashes are literal unless they precede a quote.
std::vector<std::string> SplitArguments(const std::string& text, std::size_t position)
{
    std::vector<std::string> arguments;
    const std::size_t size = text.size();
    while (true) {
        while (position < size && IsBlank(text[position])) {
            ++position;
        }
        if (position >= size) {
            break;
        }
        std::string argument;
        bool quoted = false;
        while (position < size && (quoted || !IsBlank(text[position]))) {
            std::size_t backslashes = 0;
            // A run of backslashes is counted first, because its meaning depends on whether a
            // quote follows it.
            while (position < size && text[position] == '\\') {
                ++backslashes;
                ++position;
            }
            if (position < size && text[position] == '"') {
                // Before a quote, each pair of backslashes yields one backslash, and an odd one
                // left over makes the quote literal: `2\"3` gives `2"3`, while `\\"` gives one
                // backslash and toggles quoting.
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument.push_back('"');
                } else if (quoted && position + 1 < size && text[position + 1] == '"') {
                    argument.push_back('"');
                    ++position;
                } else {
                    quoted = !quoted;
                }
                ++position;
            } else {
                // Backslashes that no quote follows are kept unchanged; outside quotes, a blank
                // then ends the argument.
                argument.append(backslashes, '\\');
                if (position < size && (quoted || !IsBlank(text[position]))) {
                    argument.push_back(text[position]);
                    ++position;
                }
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

} // namespace

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size)
{
    if (!drop) {
        return 0;
    }
    if (index == 0xFFFFFFFFu) {
        return static_cast<UINT>(drop->files.size());
    }
    if (index >= drop->files.size()) {
        return 0;
    }
    const std::string& path = drop->files[index];
    // With a null buffer the answer is the path's length without its terminator.
    if (!buffer) {
        return static_cast<UINT>(path.size());
    }
    // The path and its terminator must both fit. Otherwise nothing is copied, the buffer is
    // emptied when it has room for one byte, and 0 is returned.
    if (path.size() + 1 > size) {
        if (size > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<UINT>(path.size());
}

void DragFinish(HDROP drop)
{
    if (drop) {
        drop->finished = true;
    }
}

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, int)
{
    if (!file || !*file) {
        return ShellResult(SE_ERR_FNF);
    }
    // Only "open", in any letter case, or a null verb is handled.
    if (verb && strcasecmp(verb, "open") != 0) {
        return ShellResult(SE_ERR_NOASSOC);
    }
    const std::string target = file;
    // Addresses skip the existence check, since they name no file.
    if (!IsAddress(target)) {
        std::error_code error;
        if (!std::filesystem::exists(target, error)) {
            return ShellResult(SE_ERR_FNF);
        }
    }
    UiSeam& seam = UiSeam::Current();
    const bool done = parameters && *parameters ? seam.StartProgram(target, SplitArguments(parameters, 0))
                                                : seam.OpenDocument(target);
    // 33 is the smallest value above 32, which the header defines as success.
    return ShellResult(done ? 33 : SE_ERR_NOASSOC);
}

UINT WinExec(LPCSTR commandLine, UINT)
{
    const std::string line = commandLine ? commandLine : "";
    std::size_t position = 0;
    while (position < line.size() && IsBlank(line[position])) {
        ++position;
    }
    std::string program;
    if (position < line.size() && line[position] == '"') {
        // A program path whose opening quote is never closed takes the rest of the line.
        const std::size_t end = line.find('"', position + 1);
        program = line.substr(position + 1, end == std::string::npos ? std::string::npos : end - position - 1);
        position = end == std::string::npos ? line.size() : end + 1;
    } else {
        std::size_t end = position;
        while (end < line.size() && !IsBlank(line[end])) {
            ++end;
        }
        program = line.substr(position, end - position);
        position = end;
    }
    if (program.empty()) {
        return static_cast<UINT>(ERROR_FILE_NOT_FOUND);
    }
    // The arguments are split from just after the program.
    return UiSeam::Current().StartProgram(program, SplitArguments(line, position))
        ? 33
        : static_cast<UINT>(ERROR_FILE_NOT_FOUND);
}

BOOL WinHelpA(HWND, LPCSTR, UINT command, ULONG_PTR)
{
    // The named fault point can force failure before the command is even looked at.
    if (FAILED(FaultPoints::Hit("WinHelpA"))) {
        return FALSE;
    }
    return command == HELP_QUIT ? TRUE : FALSE;
}
