/*
 * Runs the server as a child process for a test. Start forks, sends the child's standard error to
 * a log file and reads its standard output until a line gives the port; KillAndWait signals the
 * child and collects its status. The process id is the shared state: positive while a child is
 * owned, which the destructor relies on.
 */
#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace Quillon::Server::Testing {

ServerProcess::~ServerProcess() {
    if (_pid > 0) KillAndWait(SIGKILL);
}

bool ServerProcess::Start(const std::string& binary, const std::vector<std::string>& args,
                          const std::string& stderrFile, std::string* error) {
    int out[2];
    if (pipe(out) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    std::vector<std::string> all = {binary};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        *error = std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        // Appending keeps the log of an earlier run when a server is restarted with the same file.
        const int err = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (err >= 0) dup2(err, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    _pid = pid;

    std::string line;
    pollfd fd{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos) {
        if (poll(&fd, 1, 20000) <= 0) break;
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    const std::string marker = "listening on http://";
    const auto at = line.find(marker);
    const auto colon = at == std::string::npos ? std::string::npos : line.find(':', at + marker.size());
    if (colon == std::string::npos) {
        *error = "no listening line from the server, got: " + line;
        KillAndWait(SIGKILL);
        return false;
    }
    _port = std::atoi(line.c_str() + colon + 1);
    return _port > 0;
}

int ServerProcess::KillAndWait(int signal) {
    if (_pid <= 0) return -1;
    kill(_pid, signal);
    int status = 0;
    waitpid(_pid, &status, 0);
    // Forgetting the id keeps a second call or the destructor from signalling an unrelated process
    // that got the same number.
    _pid = -1;
    return status;
}

}  // namespace Quillon::Server::Testing
