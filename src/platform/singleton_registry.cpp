#include "platform/singleton_registry.h"

#include <algorithm>

namespace Quillon::Platform {

SingletonRegistry& SingletonRegistry::Global() {
    static SingletonRegistry registry;
    return registry;
}

void SingletonRegistry::Register(const void* key, std::string name, std::function<void()> teardown) {
    std::lock_guard lock(_mutex);
    std::erase_if(_entries, [key](const Entry& e) { return e.key == key; });
    _entries.push_back(Entry{key, std::move(name), std::move(teardown)});
}

void SingletonRegistry::Unregister(const void* key) {
    std::lock_guard lock(_mutex);
    std::erase_if(_entries, [key](const Entry& e) { return e.key == key; });
}

void SingletonRegistry::TearDownAll() {
    // A teardown may create and register another instance (a destructor reaching for a
    // manager); keep going until nothing is left, with a bound against a pair that keeps
    // recreating each other.
    for (int round = 0; round < 100000; ++round) {
        Entry entry;
        {
            std::lock_guard lock(_mutex);
            if (_entries.empty()) return;
            entry = std::move(_entries.back());
            _entries.pop_back();
        }
        if (entry.teardown) entry.teardown();
    }
    std::lock_guard lock(_mutex);
    _entries.clear();
}

std::size_t SingletonRegistry::Count() const {
    std::lock_guard lock(_mutex);
    return _entries.size();
}

std::vector<std::string> SingletonRegistry::Names() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> names;
    names.reserve(_entries.size());
    for (const auto& e : _entries) names.push_back(e.name);
    return names;
}

}  // namespace Quillon::Platform
