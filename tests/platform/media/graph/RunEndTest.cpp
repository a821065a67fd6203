// The one rule for what ends a graph run, event by event.
#include "platform/media/graph/RunEnd.h"

#include "platform/media/MediaErrors.h"

#include <gtest/gtest.h>

namespace {

TEST(RunEndTest, EachEventEndsTheRunOrNot)
{
    struct Case {
        const char* name;
        long code;
        LONG_PTR param1;
        std::optional<RunEndKind> kind;
        HRESULT result;
    };
    // EC_ERRORABORT carries its failure code in param1. When that is 0, the result becomes E_FAIL,
    // so a failed run never reports S_OK. A user abort counts as stopped with S_OK, and the code
    // 0x0D stands for every other event, which gives no end at all.
    const Case cases[] = {
        {"complete", EC_COMPLETE, 0, RunEndKind::Completed, S_OK},
        {"failure with its code", EC_ERRORABORT, static_cast<LONG_PTR>(VFW_E_INVALID_FILE_FORMAT), RunEndKind::Failed,
         VFW_E_INVALID_FILE_FORMAT},
        {"failure without a failure code", EC_ERRORABORT, 0, RunEndKind::Failed, E_FAIL},
        {"user abort", EC_USERABORT, 0, RunEndKind::Stopped, S_OK},
        {"any other event", 0x0D, 0, std::nullopt, S_OK},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels any failure inside the loop with the case's name.
        SCOPED_TRACE(c.name);
        const std::optional<RunEnd> end = RunEndOf(c.code, c.param1);
        ASSERT_EQ(end.has_value(), c.kind.has_value());
        if (end) {
            EXPECT_EQ(end->kind, *c.kind);
            EXPECT_EQ(end->result, c.result);
        }
    }
}

} // namespace
