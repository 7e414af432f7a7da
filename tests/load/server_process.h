#pragma once
// The real quillon-server program run as a child process: started with --port 0, its port read
// from the line it prints, killed with any signal, waited for.

#include <sys/types.h>

#include <string>
#include <vector>

namespace Quillon::Server::Testing {

// The program under test and the repository's test content.
inline std::string ServerBinaryPath() { return std::string(QUILLON_BINARY_DIR) + "/bin/quillon-server"; }
inline std::string TestContentDir() { return std::string(QUILLON_SOURCE_DIR) + "/tests/data/server_content"; }

class ServerProcess {
public:
    ~ServerProcess();

    // Starts `binary` with `args`; its standard error goes to `stderrFile`. Waits (at most 20 s)
    // for the "listening on http://HOST:PORT" line. False with *error when it does not come.
    bool Start(const std::string& binary, const std::vector<std::string>& args, const std::string& stderrFile,
               std::string* error);
    int Port() const { return _port; }
    pid_t Pid() const { return _pid; }
    // Sends `signal` and waits for the process to end; returns its wait status.
    int KillAndWait(int signal);

private:
    pid_t _pid = -1;
    int _port = 0;
};

}  // namespace Quillon::Server::Testing
