#pragma once
// Shared by the fuzz targets: the libFuzzer entry points, quiet logging that still formats every
// line, input as text, and checks that abort (so libFuzzer records the input) when an invariant
// breaks.
//
// A target is one of
//     QUILLON_FUZZ_TEXT_TARGET(text) { ... }   // the input as a std::string_view
//     QUILLON_FUZZ_JSON_TARGET(json) { ... }   // the input read as one JSON document (ParseJson:
//                                              // an empty node when the bytes are no JSON)
// followed by the body run for each input.

#include "core/crash_reporter.h"
#include "core/game_logger.h"
#include "core/json.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace QuillonFuzz {

// Logging on, into a sink that touches each line and drops it: the readers' log paths run, the
// fuzzer's output stays readable.
inline void QuietLogs() {
    Quillon::Core::GameLogger::EnabledLogs = true;
    Quillon::Core::GameLogger::SetSink([](Quillon::Core::LogLevel, std::string_view text) {
        volatile std::size_t size = text.size();
        (void)size;
    });
    Quillon::Core::CrashReporter::SetLogFile("");
    Quillon::Core::CrashReporter::SetObserver({});
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Reads every value of a tree the way readers do (all the conversions), to the bottom.
inline std::size_t Walk(const Quillon::Core::JsonNode& node) {
    std::size_t seen = 1 + node.AsString().size() + static_cast<std::size_t>(node.AsInt() & 1) +
                       static_cast<std::size_t>(node.AsBool()) + static_cast<std::size_t>(node.AsInt64() & 1);
    volatile double asDouble = node.AsDouble();
    (void)asDouble;
    for (const auto& element : node.Elements()) seen += Walk(element);
    for (const auto& [key, value] : node.Members()) seen += key.size() + Walk(value);
    return seen;
}

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void Check(bool condition, const char* what) {
    if (!condition) Fail(what);
}

// Fails, with both documents on stderr, unless what was read back from `first` wrote `again` equal to it.
inline void CheckSameJson(const Quillon::Core::JsonNode& first, const Quillon::Core::JsonNode& again, const char* what) {
    if (again == first) return;
    std::fprintf(stderr, "first: %s\nagain: %s\n", first.ToString().c_str(), again.ToString().c_str());
    Fail(what);
}

}  // namespace QuillonFuzz

#define QUILLON_FUZZ_TEXT_TARGET(text)                                                  \
    static void QuillonFuzzText(std::string_view text);                                 \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                \
        QuillonFuzz::QuietLogs();                                                       \
        return 0;                                                                       \
    }                                                                                   \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        QuillonFuzzText(QuillonFuzz::AsText(data, size));                               \
        return 0;                                                                       \
    }                                                                                   \
    static void QuillonFuzzText(std::string_view text)

#define QUILLON_FUZZ_JSON_TARGET(json)                                                 \
    static void QuillonFuzzJson(const Quillon::Core::JsonNode& json);                  \
    QUILLON_FUZZ_TEXT_TARGET(quillonFuzzInput) {                                       \
        QuillonFuzzJson(Quillon::Core::ParseJson(quillonFuzzInput));                    \
    }                                                                                  \
    static void QuillonFuzzJson(const Quillon::Core::JsonNode& json)
