/*
 * Keeps settings in a map from key to a variant whose active alternative is the value's kind.
 * Setters replace value and kind together; getters go through Find, whose null covers both a
 * missing key and another kind, so one test selects the default.
 */
#include "platform/services/memory_settings_store.h"

namespace Quillon::Platform {

bool MemorySettingsStore::SetInt(std::string_view key, int value) {
    _values.insert_or_assign(std::string(key), Value(value));
    return true;
}

bool MemorySettingsStore::SetFloat(std::string_view key, float value) {
    _values.insert_or_assign(std::string(key), Value(value));
    return true;
}

bool MemorySettingsStore::SetString(std::string_view key, std::string_view value) {
    // The text is copied, so the caller's buffer may go away after the call.
    _values.insert_or_assign(std::string(key), Value(std::string(value)));
    return true;
}

int MemorySettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(key);
    return value != nullptr ? *value : defaultValue;
}

float MemorySettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

std::string MemorySettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value != nullptr ? *value : std::string(defaultValue);
}

bool MemorySettingsStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

bool MemorySettingsStore::DeleteKey(std::string_view key) {
    // The map's transparent comparison lets find take the view without building a string; erase
    // then uses the iterator.
    if (const auto it = _values.find(key); it != _values.end()) {
        _values.erase(it);
    }
    return true;
}

bool MemorySettingsStore::DeleteAll() {
    _values.clear();
    return true;
}

}  // namespace Quillon::Platform
