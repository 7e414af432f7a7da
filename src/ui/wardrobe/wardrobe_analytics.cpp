/*
 * Sends one analytics event that describes a change of customization, with the current language
 * added to the values the caller passes.
 */
#include "ui/wardrobe/wardrobe_analytics.h"

#include <string>

#include "core/language_helper.h"
#include "services/analytics_helper.h"

namespace Quillon::Game {

void WardrobeAnalytics::ChangeCustomizeEvent(std::string_view bookId, std::string_view chapterId,
                                             std::string_view oldCustomizeId, std::string_view newCustomizeId,
                                             CustomizeType customizeType) {
    // Tested first, so that no parameters are built for an event that would be dropped.
    if (!AnalyticsHelper::IsEnabled) return;
    AnalyticsParameters parameters;
    parameters.Add("book_id", std::string(bookId))
        .Add("chapter_id", std::string(chapterId))
        .Add("language", Core::LanguageHelper::CurrentLanguage())
        .Add("old_customize_id", std::string(oldCustomizeId))
        .Add("new_customize_id", std::string(newCustomizeId))
        .Add("customize_type", std::string(CustomizeTypeName(customizeType)));
    // Both arguments point to the one local set, which lives until the call returns.
    AnalyticsHelper::SendCustomEvent("change_customize", &parameters, &parameters);
}

}  // namespace Quillon::Game
