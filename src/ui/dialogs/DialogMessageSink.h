// Shows the join code's messages as message boxes owned by a dialog: the standard box (the
// application's name as caption) or a box with the given caption. User-interface thread.
#pragma once

#include "src/media/MessageSink.h"

#include "platform/ui/CWnd.h"

class DialogMessageSink : public MessageSink {
public:
    explicit DialogMessageSink(CWnd& owner) : m_owner(owner) { }

    void ShowMessage(const std::string& text, const std::string& caption) override;

private:
    CWnd& m_owner;
};
