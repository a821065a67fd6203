// A message sink that keeps what the join code would have shown, in order.
#pragma once

#include "src/media/MessageSink.h"

#include <string>
#include <vector>

class RecordingMessageSink : public MessageSink {
public:
    struct Message {
        std::string text;
        std::string caption;
        bool operator==(const Message&) const = default;
    };

    void ShowMessage(const std::string& text, const std::string& caption) override
    {
        messages.push_back({text, caption});
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& message : messages) {
            texts.push_back(message.text);
        }
        return texts;
    }

    std::vector<Message> messages;
};
