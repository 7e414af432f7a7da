#pragma once
// The parameters of one analytics event: names with typed values (text, integer or double), in
// the order the event builds them. Each analytics service gets its own set.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Quillon::Game {

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

class AnalyticsParameters {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsParameters() = default;

    // Appends a parameter; a name given again replaces the value in its first place.
    AnalyticsParameters& Add(std::string_view name, std::string value);
    AnalyticsParameters& Add(std::string_view name, const char* value) { return Add(name, std::string(value)); }
    AnalyticsParameters& Add(std::string_view name, std::int64_t value);
    AnalyticsParameters& Add(std::string_view name, int value) { return Add(name, static_cast<std::int64_t>(value)); }
    AnalyticsParameters& Add(std::string_view name, double value);

    // Room for `count` parameters without growing.
    void Reserve(std::size_t count) { _entries.reserve(count); }
    // Sets a text parameter (appended when new), writing into the text already there so that an
    // event built again with the same names reuses its room.
    AnalyticsParameters& SetText(std::string_view name, std::string_view value);

    // Writes the value of the parameter at `index` (one the set already has) in place, for an
    // event sent again and again with the same names: the name is not looked for.
    void SetTextAt(std::size_t index, std::string_view value);
    void SetIntegerAt(std::size_t index, std::int64_t value) { _entries.at(index).second = value; }

    const std::vector<Entry>& Entries() const noexcept { return _entries; }
    bool Empty() const noexcept { return _entries.empty(); }
    std::size_t Size() const noexcept { return _entries.size(); }
    // The value of a parameter, or nothing.
    const AnalyticsValue* Find(std::string_view name) const noexcept;

    friend bool operator==(const AnalyticsParameters&, const AnalyticsParameters&) = default;

private:
    AnalyticsParameters& Put(std::string_view name, AnalyticsValue value);
    std::vector<Entry> _entries;
};

}  // namespace Quillon::Game
