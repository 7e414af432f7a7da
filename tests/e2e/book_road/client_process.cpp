/*
 * Forks a program with its standard output and error joined in one pipe, cuts what arrives into
 * lines until the pipe closes, then reaps the child and records how it ended. A line is logged and
 * stored before the kill predicate sees it, so the line that triggers a kill is kept. The query
 * methods work afterwards on those stored lines.
 */
#include "client_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace Quillon::Testing::BookRoad {

std::string ClientRun::Text() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> ClientRun::LinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        // Searching backwards from position 0 can match only at the start of the line.
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
}

std::string ClientRun::FirstLineWith(const std::string& marker) const {
    for (const std::string& line : lines) {
        if (line.find(marker) != std::string::npos) return line;
    }
    return {};
}

ClientRun RunClient(const std::string& program, const std::vector<std::string>& arguments,
                    const std::filesystem::path& log, const KillWhen& killWhen, int limitSeconds) {
    ClientRun run;
    std::ofstream out(log, std::ios::app);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        run.lines.push_back(std::string("pipe: ") + std::strerror(errno));
        return run;
    }
    std::vector<std::string> all = {program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers refer to the strings in `all`, which must not change or go away before execv;
    // the null entry ends the array.
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        run.lines.push_back(std::string("fork: ") + std::strerror(errno));
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return run;
    }
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails: the run then reports exit code 127, and _exit skips the
        // exit handlers and stream buffers copied from the parent.
        _exit(127);
    }
    // While the parent held this write end, read would never report the end of the output.
    close(pipeEnds[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    std::string pending;
    bool killed = false;
    // After a kill the predicate is not asked again, but lines still in the pipe are recorded.
    auto takeLine = [&](std::string line) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out << line << '\n';
        run.lines.push_back(line);
        if (!killed && killWhen && killWhen(run.lines.back())) {
            kill(pid, SIGKILL);
            killed = true;
            run.killedByTest = true;
        }
    };
    pollfd fd{pipeEnds[0], POLLIN, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            if (!killed) {
                kill(pid, SIGKILL);
                killed = true;
                run.timedOut = true;
            }
        }
        // Past the deadline `left` is zero or negative, and a negative timeout would make poll
        // wait forever; -5 becomes 100 ms, so the loop keeps draining.
        const int ready = poll(&fd, 1, static_cast<int>(std::max<long long>(left.count(), 100)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buffer[8192];
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // every writer closed its end: the program is gone
        pending.append(buffer, static_cast<std::size_t>(n));
        // With "ab\ncd" pending, "ab" is taken and "cd" waits for the next read.
        std::size_t start = 0;
        for (std::size_t at = pending.find('\n'); at != std::string::npos; at = pending.find('\n', start)) {
            takeLine(pending.substr(start, at - start));
            start = at + 1;
        }
        pending.erase(0, start);
    }
    // A last line without a newline, as a kill may leave, still counts. The child is not yet
    // reaped, so its pid cannot have been reused.
    if (!pending.empty()) takeLine(pending);
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A SIGKILL that ends the child leaves exitCode at -1 and sets signal to 9.
    if (WIFEXITED(status)) {
        run.exited = true;
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    return run;
}

}  // namespace Quillon::Testing::BookRoad
