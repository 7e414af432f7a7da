#pragma once
// Every singleton instance of the three kinds (singleton.h), and the current scene, registers
// how to tear it down here when it comes into being. TearDownAllSingletons() destroys them all,
// newest first, so a test fixture can start each test from a fresh world.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Quillon::Platform {

class SingletonRegistry {
public:
    static SingletonRegistry& Global();

    // `key` identifies the entry (one per singleton type); registering a key again replaces
    // its teardown and moves it to the newest place.
    void Register(const void* key, std::string name, std::function<void()> teardown);
    // Called by a singleton that is destroyed by its own means.
    void Unregister(const void* key);

    // Runs every teardown, newest first; an instance created by a teardown is torn down too.
    // Teardowns run without the registry's lock held, so they may unregister and register.
    void TearDownAll();

    std::size_t Count() const;
    // The registered names, oldest first (for diagnostics).
    std::vector<std::string> Names() const;

private:
    struct Entry {
        const void* key;
        std::string name;
        std::function<void()> teardown;
    };
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
};

inline void TearDownAllSingletons() { SingletonRegistry::Global().TearDownAll(); }

}  // namespace Quillon::Platform
