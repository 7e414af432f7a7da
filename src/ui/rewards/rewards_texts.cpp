/*
 * Resolves text keys through the interface localization and writes the results into a window's
 * labels, falling back to the key so that a gap in the table stays visible on screen.
 */
#include "ui/rewards/rewards_texts.h"

#include <fmt/format.h>

#include "app/library_ui_localization.h"
#include "core/game_logger.h"
#include "platform/text_view.h"

namespace Quillon::Game {

std::string RewardsText(std::string_view key) {
    if (auto text = LibraryUILocalization::Instance().GetUiLocaledText(key)) return *text;
    Core::GameLogger::LogWarning(fmt::format("Rewards: no interface text \"{0}\"", key));
    return std::string(key);
}

RewardsLabels::RewardsLabels(Platform::View& root, Labels labels) : _root(&root), _labels(std::move(labels)) {}

void RewardsLabels::SetLocalizationTexts() {
    Platform::View* root = _root.Get();
    if (root == nullptr) return;
    // Labels are searched by path on each call, and a missing one is logged without stopping the
    // others.
    for (const auto& [path, key] : _labels) {
        if (auto* label = root->FindAs<Platform::TextView>(path)) label->SetText(RewardsText(key));
        else Core::GameLogger::LogError(fmt::format("Rewards: no label \"{0}\" under \"{1}\"", path, root->Path()));
    }
}

}  // namespace Quillon::Game
