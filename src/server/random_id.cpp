/*
 * Draws 16 bytes from OpenSSL's generator and appends each as two zero-padded digits, so byte 10
 * gives "0a", not "a".
 */
#include "server/random_id.h"

#include <openssl/rand.h>

#include <fmt/format.h>

#include "server/player_storage.h"

namespace Quillon::Server {

std::string RandomHexId() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw StorageError("no random bytes for a new id");
    std::string id;
    id.reserve(32);
    for (unsigned char b : bytes) id += fmt::format("{:02x}", b);
    return id;
}

}  // namespace Quillon::Server
