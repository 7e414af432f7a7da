#pragma once
// SIGTERM and SIGINT end the client cleanly: the handler only raises a flag, and every frame loop
// (the window's, the offscreen script's and autoplay's) checks it between frames and stops, so
// the client returns from main() within a frame of the signal, closing what it holds (settings,
// logs) and keeping whatever was saved.

namespace Quillon::Platform {

class TerminationRequest {
public:
    // Installs the handlers of SIGTERM and SIGINT (once is enough; again does no harm).
    static void InstallHandlers();
    // A signal arrived (or Request was called) since the start or the last Clear.
    static bool Requested() noexcept;
    // The signal that asked, 0 for none.
    static int Signal() noexcept;
    // What the handler does.
    static void Request(int signal) noexcept;
    static void Clear() noexcept;
};

}  // namespace Quillon::Platform
