/*
 * Computes MD5 digests through OpenSSL and converts them to and from hexadecimal text. Bytes in
 * memory and files read in chunks go through the same digest wrapper, so both give the same hash
 * for the same contents. Parsing accepts either letter case but writing uses lower case, which
 * gives each hash a single spelling as a file name.
 */
#include "platform/bundles/bundle_hash.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Quillon::Platform {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Owns one OpenSSL digest context for one hash: construct, Update any number of times, then Finish
// once. Copying is disabled because two owners would free the same context.
struct DigestContext {
    DigestContext() : ctx(EVP_MD_CTX_new()) {
        if (!ctx || EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1) {
            // The destructor does not run when the constructor throws, so the context is freed
            // here; freeing null does nothing.
            EVP_MD_CTX_free(ctx);
            throw std::runtime_error("MD5 is not available");
        }
    }
    ~DigestContext() { EVP_MD_CTX_free(ctx); }
    DigestContext(const DigestContext&) = delete;
    DigestContext& operator=(const DigestContext&) = delete;

    void Update(const void* data, std::size_t size) { EVP_DigestUpdate(ctx, data, size); }
    BundleHash Finish() {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(ctx, out, &length);
        std::array<std::uint8_t, BundleHash::kBytes> bytes{};
        // OpenSSL's buffer is sized for its largest digest, while MD5 fills 16 bytes of it; both
        // bounds keep the copy inside the two arrays.
        for (std::size_t i = 0; i < bytes.size() && i < length; ++i) bytes[i] = out[i];
        return BundleHash(bytes);
    }

    EVP_MD_CTX* ctx;
};

}  // namespace

std::optional<BundleHash> BundleHash::Parse(std::string_view text) {
    if (text.size() != kHexDigits) return std::nullopt;
    std::array<std::uint8_t, kBytes> bytes{};
    for (std::size_t i = 0; i < kBytes; ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        // HexValue gives -1 for a character that is no digit, so this must come before the pair is
        // combined. "9f" becomes 9 * 16 + 15 = 159.
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return BundleHash(bytes);
}

BundleHash BundleHash::Md5Of(std::string_view bytes) {
    DigestContext digest;
    digest.Update(bytes.data(), bytes.size());
    return digest.Finish();
}

std::optional<BundleHash> BundleHash::Md5OfFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path.string();
        return std::nullopt;
    }
    DigestContext digest;
    std::vector<char> buffer(1 << 16);
    // The last read usually comes up short and sets the end-of-file state, yet its bytes still
    // count. A file of 100000 bytes gives 65536, then 34464, and the loop ends.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = in.gcount();
        if (got > 0) digest.Update(buffer.data(), static_cast<std::size_t>(got));
    }
    // Reaching the end also puts the stream in a failed state, so bad() is asked instead: it
    // reports real read errors only.
    if (in.bad()) {
        if (error) *error = "cannot read " + path.string();
        return std::nullopt;
    }
    return digest.Finish();
}

std::string BundleHash::ToString() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(kHexDigits);
    for (std::uint8_t b : _bytes) {
        // High half first, so 0x9f is written as "9f", the order Parse reads.
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

// Stricter than Parse, which takes upper case too: cache files are named by ToString, and their
// names are compared as text.
bool IsHashFileName(std::string_view name) {
    if (name.size() != BundleHash::kHexDigits) return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace Quillon::Platform
