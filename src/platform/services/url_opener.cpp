/*
 * Decides whether an address may go to the desktop and, if so, starts an opener program with it as
 * one argument. DesktopUrlOpener::Open checks the address, looks the program up on PATH, then
 * forks twice: the middle process exits and is reaped while the grandchild execs the opener. A
 * close-on-exec pipe carries an errno value back, so Open waits until the exec has succeeded or
 * failed, but not for the opener to finish. RecordingUrlOpener applies the same address check but
 * only stores strings.
 */
#include "platform/services/url_opener.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <system_error>
#include <utility>

namespace Quillon::Platform {
namespace {

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lower;
}

std::string ErrnoText(int error) { return std::generic_category().message(error); }

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    const bool badCharacter = std::any_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; the cast lets UTF-8 text through.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
    if (url.empty() || badCharacter) {
        return false;
    }
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string scheme = LowerAscii(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        // "//" then a host: at least one character before the path, query or fragment begins.
        return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/' && rest[2] != '?' && rest[2] != '#';
    }
    if (scheme == "mailto") {
        return !rest.empty();
    }
    return false;
}

// ---- desktop

DesktopUrlOpener::DesktopUrlOpener(EnvironmentLookup environment, std::string openerName)
    : _environment(std::move(environment)), _openerName(std::move(openerName)) {}

std::string DesktopUrlOpener::FindOpener() const {
    // A slash in the name would let the joined path leave the PATH folder being searched.
    if (_openerName.empty() || _openerName.find('/') != std::string::npos) {
        return {};
    }
    const std::string path = _environment("PATH").value_or("");
    std::size_t start = 0;
    while (start <= path.size()) {
        // The last entry has no colon after it, so npos is capped to the length. "/usr/bin:/bin"
        // (13 characters) gives [0, 8), then [9, 13); start becomes 14 and the loop ends.
        const std::size_t colon = std::min(path.find(':', start), path.size());
        const std::string folder = path.substr(start, colon - start);
        start = colon + 1;
        if (folder.empty() || folder.front() != '/') {
            continue;  // the current folder is never searched
        }
        std::string candidate = folder;
        if (candidate.back() != '/') {
            candidate += '/';
        }
        candidate += _openerName;
        struct stat info {};
        // Folders usually carry the execute bit too, so access alone would accept a folder of that
        // name.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

bool DesktopUrlOpener::Open(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        _lastError = "not an http(s) or mailto address";
        return false;
    }
    const std::string opener = FindOpener();
    if (opener.empty()) {
        _lastError = _openerName + " was not found on PATH";
        return false;
    }
    // Everything the children need is made before fork: between fork and exec only async-signal-safe
    // calls are allowed.
    std::string argument(url);
    std::string programName = _openerName;
    // These pointers refer into the local strings, which must stay unchanged until the exec.
    char* argv[] = {programName.data(), argument.data(), nullptr};

    // The grandchild reports a failed exec through this pipe; a successful exec closes it (CLOEXEC),
    // so an empty read means the opener is running.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        _lastError = "pipe: " + ErrnoText(errno);
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        // Saved first, since the close calls may overwrite errno.
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        _lastError = "fork: " + ErrnoText(error);
        return false;
    }
    if (child == 0) {
        // The middle process exits at once so the opener is adopted by init and never left a zombie.
        ::close(report[0]);
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                const int error = errno;
                [[maybe_unused]] auto written = ::write(report[1], &error, sizeof error);
            }
            ::_exit(0);
        }
        ::setsid();
        // Descriptors of the game (sockets, the settings database) must not leak into the browser.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
            if (devNull != STDIN_FILENO) {
                ::close(devNull);
            }
        }
        ::execv(opener.c_str(), argv);
        // Reached only when execv failed. The descriptors from 3 up were marked close-on-exec
        // rather than closed, so the pipe can still carry the error.
        const int error = errno;
        [[maybe_unused]] auto written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    // The parent's write end had to be closed first, or the read below would never see end of
    // file. This wait reaps only the short-lived middle process.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int childError = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // A full int means a fork or exec failed; end of file gives 0.
    if (got == static_cast<ssize_t>(sizeof childError)) {
        _lastError = "starting " + opener + ": " + ErrnoText(childError);
        return false;
    }
    _lastError.clear();
    return true;
}

// ---- recording

bool RecordingUrlOpener::Open(std::string_view url) {
    // Stored before the check, so refused addresses are recorded too.
    _requested.emplace_back(url);
    if (!IsOpenableUrl(url) || !_succeeds) {
        return false;
    }
    _opened.emplace_back(url);
    return true;
}

}  // namespace Quillon::Platform
