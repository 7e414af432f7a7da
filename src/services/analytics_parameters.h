#pragma once
// The parameters of one analytics event: names with typed values (text, integer or double), in
// the order the event builds them. Each analytics service gets its own set.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Quillon::Game {

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

// One parameter as a view of the caller's text, for an event that is packed at once and never
// kept as it is (AnalyticsHelper::SendCustomEvent with views). The same kinds in the same order.
using AnalyticsValueView = std::variant<std::string_view, std::int64_t, double>;
struct AnalyticsParameterView {
    std::string_view name;
    AnalyticsValueView value;
};

class AnalyticsParameters {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsParameters() = default;
    // The views' names and values, copied.
    explicit AnalyticsParameters(std::span<const AnalyticsParameterView> views);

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
