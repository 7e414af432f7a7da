#pragma once
// The crash reporter's log: free-text lines and handed-over errors, one line a report, appended
// to crash.log in the data folder (a person can read it; nothing leaves the machine).
// Line form: "<UTC time ISO 8601>\t<kind>\t<text>" where kind is "log" or the error's type name
// ("ServerException", "BundlesException"); line breaks inside a text are written as "\n".

#include <functional>
#include <string>
#include <string_view>

namespace Quillon::Core {

class CrashReporter {
public:
    // A free-text line of the crash reporter's log.
    static void Log(std::string_view text);
    // An error object handed to the reporter (never thrown): its type name and message.
    static void RecordException(std::string_view typeName, std::string_view message);

    // Where reports go: a file path ("" writes no file).
    static void SetLogFile(const std::string& path);
    // Observer for tests and tools; called with (kind, text) for every report.
    using Observer = std::function<void(std::string_view kind, std::string_view text)>;
    static void SetObserver(Observer observer);
};

}  // namespace Quillon::Core
