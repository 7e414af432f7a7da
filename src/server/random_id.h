#pragma once
// Unguessable ids the server makes (user ids, the ad network's sessions): 16 random bytes from
// OpenSSL as 32 lower-case hex digits. Throws StorageError when no random bytes can be had.

#include <string>

namespace Quillon::Server {

std::string RandomHexId();

}  // namespace Quillon::Server
