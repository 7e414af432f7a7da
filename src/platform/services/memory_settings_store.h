#pragma once
// Stored settings kept in memory only, with the same rules as the SQLite store (see
// settings_store.h): for tests of the game and for runs that must leave nothing on disk.

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/services/settings_store.h"

namespace Quillon::Platform {

class MemorySettingsStore final : public ISettingsStore {
public:
    bool SetInt(std::string_view key, int value) override;
    bool SetFloat(std::string_view key, float value) override;
    bool SetString(std::string_view key, std::string_view value) override;

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0F) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;

    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;

    std::size_t Count() const noexcept { return _values.size(); }

private:
    using Value = std::variant<int, float, std::string>;
    // The value of `key` when it holds one of kind T; nullptr when it is missing or of another kind.
    template <typename T>
    const T* Find(std::string_view key) const {
        const auto it = _values.find(key);
        return it == _values.end() ? nullptr : std::get_if<T>(&it->second);
    }

    std::map<std::string, Value, std::less<>> _values;
};

}  // namespace Quillon::Platform
