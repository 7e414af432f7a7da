#pragma once
// The demo content packed by the real quillon-pack into a scratch folder and served by the real
// quillon-server on a free port of 127.0.0.1 (game API and content in one); stopped at the end.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "screens/screenshot_checks.h"
#include "server_process.h"

namespace Quillon::Testing::Screens {

class DemoServer {
public:
    explicit DemoServer(const fs::path& scratch) {
        const ProgramRun pack =
            RunProgram(QUILLON_PACK_PROGRAM,
                       {"--quiet", (fs::path(QUILLON_SOURCE_DIR) / "content").string(), (scratch / "content").string()},
                       scratch / "pack.log");
        if (pack.exitCode != 0) {
            ADD_FAILURE() << "quillon-pack failed: " << pack.output;
            return;
        }
        std::string error;
        _ok = _process.Start(QUILLON_SERVER_PROGRAM,
                             {"--content", (scratch / "content").string(), "--data", (scratch / "data").string(),
                              "--host", "127.0.0.1", "--port", "0", "--ads-simulate"},
                             (scratch / "server.log").string(), &error);
        if (!_ok) ADD_FAILURE() << "quillon-server did not start: " << error;
    }
    ~DemoServer() {
        if (_ok) _process.KillAndWait(SIGTERM);
    }
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;
    bool Ok() const { return _ok; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_process.Port()); }

private:
    Quillon::Server::Testing::ServerProcess _process;
    bool _ok = false;
};

}  // namespace Quillon::Testing::Screens
