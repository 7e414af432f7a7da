#include "services/analytics_parameters.h"

namespace Quillon::Game {

AnalyticsParameters& AnalyticsParameters::Put(std::string_view name, AnalyticsValue value) {
    for (Entry& entry : _entries) {
        if (entry.first == name) {
            entry.second = std::move(value);
            return *this;
        }
    }
    _entries.emplace_back(std::string(name), std::move(value));
    return *this;
}

AnalyticsParameters& AnalyticsParameters::SetText(std::string_view name, std::string_view value) {
    for (Entry& entry : _entries) {
        if (entry.first != name) continue;
        if (auto* text = std::get_if<std::string>(&entry.second)) text->assign(value);
        else entry.second = std::string(value);
        return *this;
    }
    _entries.emplace_back(std::string(name), std::string(value));
    return *this;
}

void AnalyticsParameters::SetTextAt(std::size_t index, std::string_view value) {
    AnalyticsValue& slot = _entries.at(index).second;
    if (auto* text = std::get_if<std::string>(&slot)) text->assign(value);
    else slot = std::string(value);
}

AnalyticsParameters& AnalyticsParameters::Add(std::string_view name, std::string value) {
    return Put(name, AnalyticsValue(std::move(value)));
}

AnalyticsParameters& AnalyticsParameters::Add(std::string_view name, std::int64_t value) {
    return Put(name, AnalyticsValue(value));
}

AnalyticsParameters& AnalyticsParameters::Add(std::string_view name, double value) {
    return Put(name, AnalyticsValue(value));
}

const AnalyticsValue* AnalyticsParameters::Find(std::string_view name) const noexcept {
    for (const Entry& entry : _entries)
        if (entry.first == name) return &entry.second;
    return nullptr;
}

}  // namespace Quillon::Game
