// SIGTERM and SIGINT only raise the termination flag that the frame loops check.

#include "platform/termination.h"

#include <gtest/gtest.h>

#include <csignal>

namespace Quillon::Platform {
namespace {

TEST(TerminationRequestTest, TheSignalsRaiseTheFlagInsteadOfEndingTheProcess) {
    TerminationRequest::InstallHandlers();
    TerminationRequest::Clear();
    EXPECT_FALSE(TerminationRequest::Requested());
    for (const int signal : {SIGTERM, SIGINT}) {
        ASSERT_EQ(std::raise(signal), 0);
        // Still running: the handler only set the flag.
        EXPECT_TRUE(TerminationRequest::Requested());
        EXPECT_EQ(TerminationRequest::Signal(), signal);
        TerminationRequest::Clear();
        EXPECT_FALSE(TerminationRequest::Requested());
        EXPECT_EQ(TerminationRequest::Signal(), 0);
    }
}

}  // namespace
}  // namespace Quillon::Platform
