#include "core/language_helper.h"

#include <mutex>

namespace Quillon::Core {

namespace {

struct LanguageState {
    std::mutex mutex;
    std::string current;
    LanguageHelper::SystemLanguageSource source;
};

LanguageState& State() {
    static LanguageState state;
    return state;
}

}  // namespace

std::string LanguageHelper::CurrentLanguage() {
    std::lock_guard lock(State().mutex);
    return State().current;
}

void LanguageHelper::SetCurrentLanguage(std::string language) {
    std::lock_guard lock(State().mutex);
    State().current = std::move(language);
}

std::string LanguageHelper::GetSystemLanguage() {
    SystemLanguageSource source;
    {
        std::lock_guard lock(State().mutex);
        source = State().source;
    }
    std::string language = source ? source() : std::string();
    return language.empty() ? std::string(GENERIC_LANG) : language;
}

void LanguageHelper::SetSystemLanguageSource(SystemLanguageSource source) {
    std::lock_guard lock(State().mutex);
    State().source = std::move(source);
}

void LanguageHelper::Reset() {
    std::lock_guard lock(State().mutex);
    State().current.clear();
    State().source = nullptr;
}

}  // namespace Quillon::Core
