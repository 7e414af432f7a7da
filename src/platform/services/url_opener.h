#pragma once
// Opening an address (help page, terms, privacy policy, the store page, a mail address) in the
// desktop's browser or mail program.
//
// Only http://, https:// and mailto: addresses are opened: anything else (file:, javascript:, a bare
// path, a text with spaces or control characters) is refused, so data can never make the desktop run
// a local file or a command.

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/environment.h"

namespace Quillon::Platform {

// True for an http(s) address with a host, or a mailto: address with a recipient; the scheme in any
// case; no spaces, no control characters.
bool IsOpenableUrl(std::string_view url);

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // Hands the address to the desktop; true when an opener was started with it, false when the
    // address is refused or nothing can open it.
    virtual bool Open(std::string_view url) = 0;
};

// Runs `xdg-open <url>` found on PATH, with fork and exec (no shell, the address is one argument).
// Does not wait for the browser: true means the opener program was started. The opener runs in its
// own session with standard input from /dev/null, and is not left as a zombie.
class DesktopUrlOpener final : public IUrlOpener {
public:
    explicit DesktopUrlOpener(EnvironmentLookup environment = ProcessEnvironment(), std::string openerName = "xdg-open");

    bool Open(std::string_view url) override;

    // The first executable regular file named like the opener in an absolute folder of PATH
    // (relative and empty PATH entries are skipped); "" when there is none.
    std::string FindOpener() const;

    // Why the last Open answered false; "" after a success.
    const std::string& LastError() const noexcept { return _lastError; }

private:
    EnvironmentLookup _environment;
    std::string _openerName;
    std::string _lastError;
};

// Records the addresses it is asked to open, for tests of the screens that open them. Refuses what
// IsOpenableUrl refuses; otherwise answers `Succeeds()` (true unless set otherwise).
class RecordingUrlOpener final : public IUrlOpener {
public:
    bool Open(std::string_view url) override;

    // Every address Open was called with, in order, refused ones included.
    const std::vector<std::string>& Requested() const noexcept { return _requested; }
    // The addresses that were accepted (answered true).
    const std::vector<std::string>& Opened() const noexcept { return _opened; }
    void SetSucceeds(bool succeeds) noexcept { _succeeds = succeeds; }
    bool Succeeds() const noexcept { return _succeeds; }

private:
    std::vector<std::string> _requested;
    std::vector<std::string> _opened;
    bool _succeeds = true;
};

}  // namespace Quillon::Platform
