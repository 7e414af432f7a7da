#pragma once
// The wardrobe's analytics event through AnalyticsHelper's fan-out to both analytics services:
//   ChangeCustomizeEvent  "change_customize"  "book_id", "chapter_id", "language",
//                         "old_customize_id", "new_customize_id", "customize_type" (the kind's name)
// Dropped while AnalyticsHelper::IsEnabled is false; never fails its caller.

#include "ui/wardrobe/wardrobe_services.h"

namespace Quillon::Game {

class WardrobeAnalytics final : public IWardrobeAnalytics {
public:
    void ChangeCustomizeEvent(std::string_view bookId, std::string_view chapterId, std::string_view oldCustomizeId,
                              std::string_view newCustomizeId, CustomizeType customizeType) override;
};

}  // namespace Quillon::Game
