/*
 * Checks an address against a short list of schemes and hands an accepted one to a separate
 * program as a single argument. Both openers share the IsOpenableUrl check, so tests with the
 * recording one meet the same refusals. The desktop one checks the address before it searches
 * PATH, so a refused address starts nothing.
 */
#include "platform/services/url_opener.h"

#include "platform/services/detached_process.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <system_error>
#include <utility>

namespace Quillon::Platform {
namespace {

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII byte can
    // be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lower;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    const bool badCharacter = std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Refuses the space, control bytes and DEL; bytes from 0x80 up pass, so unescaped UTF-8 is
        // accepted.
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

std::string DesktopUrlOpener::FindOpener() const { return FindProgramOnPath(_environment, _openerName); }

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
    if (!StartDetached(opener, _openerName, {std::string(url)}, &_lastError)) return false;
    _lastError.clear();
    return true;
}

// ---- recording

bool RecordingUrlOpener::Open(std::string_view url) {
    // Recorded before the check, so refused addresses are listed too.
    _requested.emplace_back(url);
    if (!IsOpenableUrl(url) || !_succeeds) {
        return false;
    }
    _opened.emplace_back(url);
    return true;
}

}  // namespace Quillon::Platform
