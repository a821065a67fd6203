// Where the join code reports a failure to the user. The main dialog shows message boxes;
// the command-line join prints one line. Called on the thread that builds the job.
#pragma once

#include <string>

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // `caption` empty: the program's standard box (the application name as caption).
    virtual void ShowMessage(const std::string& text, const std::string& caption = {}) = 0;
};
