#pragma once
// The real `quillon` run as a child process on SDL's dummy drivers, its standard output and error
// read line by line as they come, so a test can kill it with SIGKILL at a chosen moment of its
// run (after a given line), and read everything it printed afterwards.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Quillon::Testing::BookRoad {

struct ClientRun {
    std::vector<std::string> lines;  // stdout and stderr, in the order read
    bool exited = false;             // ended by itself
    int exitCode = -1;               // when exited
    int signal = 0;                  // the signal that ended it, when one did
    bool killedByTest = false;       // the test sent the SIGKILL
    bool timedOut = false;           // still running after the wall-clock limit (then killed)

    std::string Text() const;
    // The lines that start with `prefix`, in order.
    std::vector<std::string> LinesStartingWith(const std::string& prefix) const;
    // The first line holding `marker`, or "" when none does.
    std::string FirstLineWith(const std::string& marker) const;
};

// Told each line as it is read; answering true kills the program with SIGKILL at once.
using KillWhen = std::function<bool(const std::string& line)>;

// Runs `program` with `arguments`; everything it prints also goes to `log`. `limitSeconds` of
// wall-clock time guard a hung program (it is killed and the run says timedOut).
ClientRun RunClient(const std::string& program, const std::vector<std::string>& arguments,
                    const std::filesystem::path& log, const KillWhen& killWhen = {}, int limitSeconds = 120);

}  // namespace Quillon::Testing::BookRoad
