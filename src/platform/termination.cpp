/*
 * Keeps the latest termination signal in one process-wide flag that loops poll and Clear resets.
 */
#include "platform/termination.h"

#include <csignal>

namespace Quillon::Platform {

namespace {

// A handler may portably write this type; volatile makes each poll read it afresh.
volatile std::sig_atomic_t gSignal = 0;

extern "C" void OnTerminationSignal(int signal) { gSignal = signal; }

}  // namespace

void TerminationRequest::InstallHandlers() {
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls that can be restarted resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool TerminationRequest::Requested() noexcept { return gSignal != 0; }

int TerminationRequest::Signal() noexcept { return static_cast<int>(gSignal); }

void TerminationRequest::Request(int signal) noexcept { gSignal = signal; }

void TerminationRequest::Clear() noexcept { gSignal = 0; }

}  // namespace Quillon::Platform
