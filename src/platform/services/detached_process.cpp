#include "platform/services/detached_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace Quillon::Platform {

namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

}  // namespace

std::string FindProgramOnPath(const EnvironmentLookup& environment, std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    const std::string path = environment("PATH").value_or("");
    std::size_t start = 0;
    while (start <= path.size()) {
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
        candidate += name;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

bool StartDetached(const std::string& program, const std::string& programName,
                   const std::vector<std::string>& arguments, std::string* error) {
    // Everything the children need is made before fork: between fork and exec only async-signal-safe
    // calls are allowed.
    std::vector<std::string> owned;
    owned.reserve(arguments.size() + 1);
    owned.push_back(programName);
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : owned) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto fail = [error](std::string text) {
        if (error != nullptr) *error = std::move(text);
        return false;
    };

    // The grandchild reports a failed exec through this pipe; a successful exec closes it (CLOEXEC),
    // so an empty read means the program is running.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return fail("pipe: " + ErrnoText(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        const int forkError = errno;
        ::close(report[0]);
        ::close(report[1]);
        return fail("fork: " + ErrnoText(forkError));
    }
    if (child == 0) {
        // The middle process exits at once so the program is adopted by init and never left a zombie.
        ::close(report[0]);
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                const int forkError = errno;
                [[maybe_unused]] auto written = ::write(report[1], &forkError, sizeof forkError);
            }
            ::_exit(0);
        }
        ::setsid();
        // Descriptors of the game (sockets, the settings database) must not leak into the helper.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
            if (devNull != STDIN_FILENO) {
                ::close(devNull);
            }
        }
        ::execv(program.c_str(), argv.data());
        const int execError = errno;
        [[maybe_unused]] auto written = ::write(report[1], &execError, sizeof execError);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int childError = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof childError)) return fail("starting " + program + ": " + ErrnoText(childError));
    return true;
}

}  // namespace Quillon::Platform
