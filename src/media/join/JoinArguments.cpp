/*
 * Turns the argument list into one JoinArguments in a single pass. File names and options may be
 * mixed until `--`. Valued options write straight into their fields through a table of pointers,
 * the loudness options go through their own readers, and flags only set booleans. Only the first
 * problem found is kept. After the pass, the sort and chapter choices are reconciled, and the
 * request is chosen by precedence: help, then wrong usage, then version, then a join that needs at
 * least two file names.
 */
#include "src/media/join/JoinArguments.h"

#include "src/media/join/LoudnessChoice.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The values of --sort and --chapters and what they choose.
constexpr std::pair<const char*, ListSort> kSorts[] = {{"tags", ListSort::Tags}, {"name", ListSort::Name}};
// "inputs" chooses Marked: an input's own chapters where it has them, else one chapter per input.
constexpr std::pair<const char*, JoinChapters> kChapterSources[] = {
    {"inputs", JoinChapters::Marked}, {"items", JoinChapters::Items}, {"none", JoinChapters::None}};

// A linear search by exact, case-sensitive name; nullptr when the value matches no entry.
template <typename Choice, std::size_t Count>
const Choice* Find(const std::pair<const char*, Choice> (&choices)[Count], const std::string& value)
{
    for (const auto& [name, choice] : choices) {
        if (value == name) {
            return &choice;
        }
    }
    return nullptr;
}

using LoudnessRead = std::string (*)(const std::string&, LoudnessTarget&);

// The reader of a loudness option's value, or nullptr for another argument.
LoudnessRead LoudnessReader(const std::string& argument)
{
    // Each reader parses the next argument into the shared LoudnessTarget and returns a refusal
    // text, empty when accepted.
    if (argument == "--loudness") {
        return &LoudnessChoice::ReadMode;
    }
    if (argument == "--target") {
        return &LoudnessChoice::ReadTarget;
    }
    if (argument == "--true-peak") {
        return &LoudnessChoice::ReadCeiling;
    }
    return nullptr;
}

// "" when the values given (empty when not given) agree; else the problem.
std::string ChooseOrderAndChapters(const std::string& sort, const std::string& chapters, bool noChapters,
                                   JoinArguments& parsed)
{
    if (!sort.empty()) {
        const ListSort* by = Find(kSorts, sort);
        if (!by) {
            return "--sort takes tags or name, not " + sort;
        }
        parsed.sort = *by;
    }
    // A chapters file rules out both other chapter options, even `--chapters none`.
    if (!parsed.chaptersFile.empty() && (!chapters.empty() || noChapters)) {
        return "--chapters-file names the chapters; it goes with neither --chapters nor --no-chapters";
    }
    if (!chapters.empty()) {
        const JoinChapters* source = Find(kChapterSources, chapters);
        if (!source) {
            return "--chapters takes inputs, items or none, not " + chapters;
        }
        // `--no-chapters --chapters none` agree and pass; any other --chapters value beside
        // --no-chapters is a conflict.
        if (noChapters && *source != JoinChapters::None) {
            return "--no-chapters and --chapters " + chapters + " ask for different chapters";
        }
        parsed.description.chapters = *source;
    }
    // Applied after --chapters, so a chapters file, set last, always decides the mode when one was
    // given.
    if (noChapters) {
        parsed.description.chapters = JoinChapters::None;
    }
    if (!parsed.chaptersFile.empty()) {
        parsed.description.chapters = JoinChapters::Named;
    }
    return {};
}

} // namespace

JoinArguments JoinArguments::Parse(const std::vector<std::string>& arguments)
{
    JoinArguments parsed;
    std::vector<std::string> files;
    bool optionsEnded = false;
    bool help = false;
    bool version = false;
    bool noChapters = false;
    std::string sort;
    std::string chapters;
    // The options that take the next argument as their value.
    const std::pair<const char*, std::string*> valued[] = {{"--title", &parsed.description.title},
                                                           {"--artist", &parsed.description.artist},
                                                           {"--album", &parsed.description.album},
                                                           {"--sort", &sort},
                                                           {"--chapters", &chapters},
                                                           {"--chapters-file", &parsed.chaptersFile},
                                                           {"--format", &parsed.encoding.format},
                                                           {"--bitrate", &parsed.encoding.bitRate},
                                                           {"--quality", &parsed.encoding.quality},
                                                           {"--cover", &parsed.description.coverPath}};
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // The table is searched before the branch below, so after `--` a matching name such as
        // "--title" is still taken as a file, since the first branch wins.
        const auto option = std::find_if(std::begin(valued), std::end(valued),
                                         [&](const auto& entry) { return argument == entry.first; });
        // A lone dash is a file name, as most tools read it.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            files.push_back(argument);
        } else if (option != std::end(valued)) {
            // The value is the next argument whatever it looks like, so `--title --verbose` titles
            // the output "--verbose". A valued option at the very end records a problem only when
            // none was recorded before.
            if (index + 1 < arguments.size()) {
                *option->second = arguments[++index];
            } else if (parsed.problem.empty()) {
                parsed.problem = "option " + argument + " needs a value";
            }
        } else if (argument == "--no-cover") {
            parsed.description.cover = JoinCover::None;
        } else if (const auto loudness = LoudnessReader(argument)) {
            if (index + 1 >= arguments.size()) {
                if (parsed.problem.empty()) {
                    parsed.problem = "option " + argument + " needs a value";
                }
            } else if (std::string refusal = loudness(arguments[++index], parsed.loudness);
                       !refusal.empty() && parsed.problem.empty()) {
                parsed.problem = std::move(refusal);
            }
        } else if (argument == "--no-chapters") {
            noChapters = true;
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--verbose") {
            parsed.verbose = true;
        } else if (parsed.problem.empty()) {
            parsed.problem = "unknown option " + argument;
        }
    }
    // Checked only when the pass found no problem, so that a typing mistake is the one reported.
    if (parsed.problem.empty()) {
        parsed.problem = ChooseOrderAndChapters(sort, chapters, noChapters, parsed);
    }
    // Asking for help always gets it, even beside a mistake.
    if (help) {
        parsed.request = JoinRequest::ShowHelp;
        return parsed;
    }
    // A usage problem wins over --version, which is answered only on a clean command line.
    if (!parsed.problem.empty()) {
        return parsed;
    }
    if (version) {
        parsed.request = JoinRequest::ShowVersion;
        return parsed;
    }
    // With fewer than two file names the request stays WrongUsage and the problem empty, so only
    // the usage line is printed.
    if (files.size() < 2) {
        return parsed;
    }
    parsed.request = JoinRequest::Join;
    // The first file name is OUTPUT and every later one is an input, in the order given.
    parsed.outputPath = files.front();
    parsed.inputPaths.assign(files.begin() + 1, files.end());
    return parsed;
}
