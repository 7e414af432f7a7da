#include "books/library_manager.h"

#include <exception>

#include "app/platform_services.h"
#include "core/game_logger.h"

namespace Quillon::Game {

using Core::GameLogger;

std::string LibraryManager::WardrobeLockKey(std::string_view bookId) {
    return std::string(bookId) + std::string(WARDROBE_LOCK_SUFFIX);
}

bool LibraryManager::CheckWardrobeWasLockedInBook(std::string_view bookId) {
    const std::string id(bookId);
    try {
        GameLogger::Log("CHECK LOCK WARDROBE FOR " + id);
        if (_lockedWardrobes.contains(id)) {
            GameLogger::Log("HASH SET EXIST. WARDROBE IS LOCKED FOR " + id);
            return true;
        }
        if (PlatformServices::Settings().GetInt(WardrobeLockKey(id), 0) != 1) {
            GameLogger::Log("WARDROBE IS UNLOCKED FOR " + id);
            return false;
        }
        _lockedWardrobes.insert(id);
        GameLogger::Log("READ PREFS. WARDROBE IS LOCKED FOR " + id);
        return true;
    } catch (const std::exception& e) {
        GameLogger::LogError("Error check wardrobe lock for book " + id, e);
        GameLogger::LogWarning("ERROR WARDROBE FORCED UNLOCK FOR " + id);
        return false;
    }
}

void LibraryManager::LockWardrobeInBook(std::string_view bookId) {
    const std::string id(bookId);
    if (_lockedWardrobes.contains(id)) {
        GameLogger::Log("ALREADY LOCK WARDROBE FOR " + id);
        return;
    }
    _lockedWardrobes.insert(id);
    // The lock holds for this run even when the store refuses it; only the next launch forgets it.
    if (!PlatformServices::Settings().SetInt(WardrobeLockKey(id), 1))
        GameLogger::LogWarning("LockWardrobeInBook: the lock of " + id + " could not be stored");
    GameLogger::Log("LOCK WARDROBE FOR " + id);
}

void LibraryManager::UnlockWardrobeInBook(std::string_view bookId) {
    const std::string id(bookId);
    if (!PlatformServices::Settings().SetInt(WardrobeLockKey(id), 0))
        GameLogger::LogWarning("UnlockWardrobeInBook: the unlock of " + id + " could not be stored");
    _lockedWardrobes.erase(id);
    GameLogger::Log("UNLOCK WARDROBE FOR " + id);
}

}  // namespace Quillon::Game
