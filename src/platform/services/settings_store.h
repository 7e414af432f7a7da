#pragma once
// Stored settings: small values kept on the device between runs ("sound", "LOCALIZATION_NAME",
// "last_social_id", ...), keyed by text.
//
// Each key holds one value of one kind: an int, a float or a string. Writing a key replaces its value
// and its kind. Reading a key with a getter of another kind answers the given default, as reading a
// missing key does: a key stored by SetString("sound", "1") reads GetInt("sound", 7) == 7. HasKey is
// true whatever the kind.
//
// Setters answer whether the value was stored; a false answer leaves the previous value in place.

#include <string>
#include <string_view>

namespace Quillon::Platform {

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;

    virtual bool SetInt(std::string_view key, int value) = 0;
    virtual bool SetFloat(std::string_view key, float value) = 0;
    virtual bool SetString(std::string_view key, std::string_view value) = 0;

    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0F) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;

    virtual bool HasKey(std::string_view key) const = 0;
    // Removes one key; true when it is gone afterwards (also when it never existed).
    virtual bool DeleteKey(std::string_view key) = 0;
    // Removes every key; true when the store is empty afterwards.
    virtual bool DeleteAll() = 0;
};

}  // namespace Quillon::Platform
