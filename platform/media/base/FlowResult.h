// FlowResult: what a pin reports back along the stream. Only Error carries a failure; the
// other outcomes tell the sender to go on or to stop pushing quietly. Plain value; any thread.
#pragma once

#include "platform/media/MediaErrors.h"

class FlowResult {
public:
    enum class Kind {
        Ok,            // go on pushing
        Flushing,      // the receiver is stopping; drop the data
        EndOfStream,   // the receiver wants no more data
        NotNegotiated, // the pin is not connected
        Error,         // a streaming failure; Code() says which
    };

    static constexpr FlowResult Ok() { return FlowResult(Kind::Ok, S_OK); }
    static constexpr FlowResult Flushing() { return FlowResult(Kind::Flushing, VFW_E_WRONG_STATE); }
    static constexpr FlowResult EndOfStream() { return FlowResult(Kind::EndOfStream, S_FALSE); }
    static constexpr FlowResult NotNegotiated() { return FlowResult(Kind::NotNegotiated, VFW_E_NOT_CONNECTED); }
    static constexpr FlowResult Error(HRESULT code) { return FlowResult(Kind::Error, code); }

    // Reads the result of IMemInputPin::Receive or IPin::EndOfStream.
    static constexpr FlowResult FromResult(HRESULT hr)
    {
        if (hr == S_OK) {
            return Ok();
        }
        if (SUCCEEDED(hr)) {
            return EndOfStream();
        }
        if (hr == VFW_E_WRONG_STATE || hr == VFW_E_NOT_COMMITTED) {
            return Flushing();
        }
        if (hr == VFW_E_NOT_CONNECTED) {
            return NotNegotiated();
        }
        return Error(hr);
    }

    constexpr Kind GetKind() const { return m_kind; }
    constexpr bool IsOk() const { return m_kind == Kind::Ok; }
    constexpr bool IsError() const { return m_kind == Kind::Error; }
    // The result code to hand across the COM boundary.
    constexpr HRESULT Code() const { return m_code; }

private:
    constexpr FlowResult(Kind kind, HRESULT code) : m_kind(kind), m_code(code) { }

    Kind m_kind;
    HRESULT m_code;
};
