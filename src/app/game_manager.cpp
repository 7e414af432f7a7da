#include "app/game_manager.h"

#include "core/game_logger.h"
#include "core/language_helper.h"

namespace Quillon::Game {

const Core::BookLocalizationConfig* GameManager::BookInCurrentLanguage(std::string_view bookId) const {
    std::string language = Core::LanguageHelper::CurrentLanguage();
    if (language.empty()) language = Core::LanguageHelper::GetSystemLanguage();
    const Core::LocalizationConfig* config = _gameConfig.AvailableLanguages.Find(language);
    if (config == nullptr) return nullptr;
    return config->AvailableBooks.Find(bookId);
}

bool GameManager::IsBookFinished(std::string_view bookId) const {
    const Core::BookLocalizationConfig* book = BookInCurrentLanguage(bookId);
    return book != nullptr && book->isFinished;
}

bool GameManager::IsBookNew(std::string_view bookId) const {
    const Core::BookLocalizationConfig* book = BookInCurrentLanguage(bookId);
    return book != nullptr && book->IsNew;
}

void GameManager::RetryAuth() {
    if (!_retryAuthAction) {
        Core::GameLogger::LogError("GameManager.RetryAuth: no start-up sequence to run again");
        return;
    }
    // A copy: the action may replace itself (start-up installs it again on its way).
    auto action = _retryAuthAction;
    action();
}

}  // namespace Quillon::Game
