// OutputEncoding: the format and quality a join writes OUTPUT in. By default OUTPUT's extension
// picks the format from OutputFormat's table, and a name with none of its extensions gets the
// .wma, as the window has always written; the command line instead refuses such a name unless
// --format names the format (Choose), before anything is measured. Handed to the mux through
// its IOutputEncoding. Plain value; the thread that builds the join.
#pragma once

#include "platform/media/GraphInterfaces.h"
#include "platform/media/encode/OutputFormat.h"

#include <string>

// What a command line asked, as typed: empty when not given.
struct OutputEncodingRequest {
    std::string format;
    std::string bitRate;
    std::string quality;
};

class OutputEncoding {
public:
    // By OUTPUT's extension, the default quality.
    OutputEncoding() = default;

    // "" with *chosen set when `asked` and OUTPUT's name make a format Tessaro writes at a
    // quality it takes; else the one sentence refusing it.
    static std::string Choose(const std::string& outputPath, const OutputEncodingRequest& asked,
                              OutputEncoding* chosen);

    // The format OUTPUT is written in.
    const OutputFormat& FormatFor(const std::string& outputPath) const;
    int Quality() const { return m_quality; }

    // The same with the format fixed as OUTPUT's, for a mux that writes under another name.
    OutputEncoding ResolvedFor(const std::string& outputPath) const;
    // Tells the mux the format (the .wma unless one was chosen or resolved) and quality. A mux
    // that cannot be told writes a .wma, so it is refused for any other format.
    HRESULT ApplyTo(IBaseFilter& mux) const;

private:
    const OutputFormat* m_format = nullptr;
    int m_quality = OutputFormat::kUnasked;
};
