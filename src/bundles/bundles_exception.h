#pragma once
// An error object of the bundle system that carries only a message. One is made for each failed
// chapter lookup or bundle download and handed to the crash reporter; it is never thrown across
// the bundle system's interface.

#include "core/crash_reporter.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace Quillon::BooksBundlesSystem {

class BundlesException : public std::runtime_error {
public:
    static constexpr std::string_view TypeName = "BundlesException";

    explicit BundlesException(const std::string& message) : std::runtime_error(message) {}

    std::string_view Message() const noexcept { return what(); }
    // Hands the error to the crash reporter's log.
    void Report() const { Core::CrashReporter::RecordException(TypeName, Message()); }
};

}  // namespace Quillon::BooksBundlesSystem
