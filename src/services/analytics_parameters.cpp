/*
 * Keeps an event's parameters as a flat list in order of first insertion, with each name held
 * once. The Add overloads and the view constructor all go through Put, which enforces this;
 * SetText repeats the same search so that it can reuse a text already stored. Lookups compare
 * names from the front.
 */
#include "services/analytics_parameters.h"

namespace Quillon::Game {

// Adding "a" = 1, "b" = 2 and then "a" = 3 leaves "a" = 3 before "b" = 2.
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
        // Assigning into the existing string can reuse its capacity; a number under this name is
        // replaced and becomes text.
        if (auto* text = std::get_if<std::string>(&entry.second)) text->assign(value);
        else entry.second = std::string(value);
        return *this;
    }
    _entries.emplace_back(std::string(name), std::string(value));
    return *this;
}

AnalyticsParameters::AnalyticsParameters(std::span<const AnalyticsParameterView> views) {
    _entries.reserve(views.size());
    for (const AnalyticsParameterView& view : views) {
        // Text is copied, so the set doesn't depend on the caller's buffers. The last branch
        // relies on double being the only kind left.
        if (const auto* text = std::get_if<std::string_view>(&view.value)) Put(view.name, AnalyticsValue(std::string(*text)));
        else if (const auto* integer = std::get_if<std::int64_t>(&view.value)) Put(view.name, AnalyticsValue(*integer));
        else Put(view.name, AnalyticsValue(std::get<double>(view.value)));
    }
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

// The pointer refers into the list, so adding a parameter may invalidate it.
const AnalyticsValue* AnalyticsParameters::Find(std::string_view name) const noexcept {
    for (const Entry& entry : _entries)
        if (entry.first == name) return &entry.second;
    return nullptr;
}

}  // namespace Quillon::Game
