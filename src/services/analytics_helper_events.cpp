// The events AnalyticsHelper builds for the interface, the books, the balance and the purchases.
// Each builds its parameters and hands them to SendCustomEvent, which fans them out to both
// services; like every report they are dropped while IsEnabled is false.

#include <exception>
#include <string>

#include "core/game_logger.h"
#include "core/language_helper.h"
#include "services/analytics_helper.h"

namespace Quillon::Game {

namespace {

std::string Language() { return Core::LanguageHelper::CurrentLanguage(); }

// Two null sets select the form that carries only the event name. No parameters are built here, so
// unlike the events below there is no early IsEnabled check to save work.
void SendBare(std::string_view eventName) { AnalyticsHelper::SendCustomEvent(eventName, nullptr, nullptr); }

// Passes one set by address for both services. The reference may bind to a temporary, as in
// ChapterStartEvent, which lives only until this call returns.
void SendSame(std::string_view eventName, const AnalyticsParameters& parameters) {
    AnalyticsHelper::SendCustomEvent(eventName, &parameters, &parameters);
}

// A direct call to the game-analytics service; a failure is logged under `what`.
template <class Call>
void GuardedGame(std::string_view what, Call&& call) {
    // The local copy of the shared pointer keeps the service alive through the call, even if
    // SetServices or Reset replaces it meanwhile. Without a service nothing is called and nothing
    // is logged.
    const auto game = AnalyticsHelper::GameAnalytics();
    if (!game) return;
    try {
        call(*game);
    } catch (const std::exception& e) {
        Core::GameLogger::LogError(std::string(what), e);
    } catch (...) {
        // Exceptions not derived from std::exception have no message to log, so a fixed text
        // stands in and the caller still goes on.
        Core::GameLogger::LogError(std::string(what), std::string_view("unknown failure"));
    }
}

// The shared start of the chapter events. Insertion order is kept, so what SaveExtendedEvent
// appends follows "language".
AnalyticsParameters BookChapter(std::string_view bookId, std::string_view chapterId) {
    AnalyticsParameters parameters;
    parameters.Add("book_id", std::string(bookId)).Add("chapter_id", std::string(chapterId)).Add("language", Language());
    return parameters;
}

// The restart events use their own spelling, "bookId" rather than "book_id", and carry no
// language, so they can't be built with BookChapter without changing the reported names.
AnalyticsParameters Restart(std::string_view bookId, std::string_view lastChapterId, std::string_view lastPartId) {
    AnalyticsParameters parameters;
    parameters.Add("bookId", std::string(bookId))
        .Add("lastChapterId", std::string(lastChapterId))
        .Add("lastPartId", std::string(lastPartId));
    return parameters;
}

// Without save data both names are left out rather than sent as empty texts, so a receiver can
// tell an unknown place from a known one.
void AddPlace(AnalyticsParameters& parameters, const AnalyticsHelper::PlayerPlace& place) {
    if (!place.hasSave) return;
    parameters.Add("current_chapter", place.currentChapter).Add("current_part", place.currentPart);
}

// One event for all three answers, told apart by the integer alone: RateApp_Like sends "click" =
// 1. The int is widened to the 64-bit integer kind by Add.
void RateApp(int click) {
    if (!AnalyticsHelper::IsEnabled) return;
    AnalyticsParameters parameters;
    parameters.Add("click", click);
    SendSame("rate_app", parameters);
}

}  // namespace

void AnalyticsHelper::NotificationOpened() { SendBare("notification_click"); }
void AnalyticsHelper::OfferwallClick() { SendBare("offerwall_click"); }
void AnalyticsHelper::HelpClick() { SendBare("help_click"); }
void AnalyticsHelper::TermsOfServiceClick() { SendBare("terms_of_service_click"); }
void AnalyticsHelper::LanguageClick() { SendBare("language_click"); }
void AnalyticsHelper::FreeGemsClick() { SendBare("free_gems_click"); }

void AnalyticsHelper::LanguageChange(std::string_view language) {
    // Returning here skips building a set that would be dropped anyway; the other events with
    // parameters do the same.
    if (!IsEnabled) return;
    AnalyticsParameters parameters;
    parameters.Add("language", std::string(language));
    SendSame("language_change", parameters);
}

void AnalyticsHelper::RateApp_Dislike() { RateApp(0); }
void AnalyticsHelper::RateApp_Like() { RateApp(1); }
void AnalyticsHelper::RateApp_Later() { RateApp(2); }

void AnalyticsHelper::ChapterStartEvent(std::string_view bookId, std::string_view chapterId) {
    if (!IsEnabled) return;
    SendSame("chapter_start", BookChapter(bookId, chapterId));
}

void AnalyticsHelper::ChapterEndEvent(std::string_view bookId, std::string_view chapterId) {
    if (!IsEnabled) return;
    SendSame("chapter_end", BookChapter(bookId, chapterId));
}

void AnalyticsHelper::SaveExtendedEvent(std::string_view bookId, std::string_view chapterId,
                                        std::int64_t completedChapters, std::int64_t percent, std::int64_t keys,
                                        std::int64_t crystals) {
    if (!IsEnabled) return;
    // Starts from the three common parameters and adds four integers, so a complete event carries
    // seven, from "book_id" to "crystals".
    AnalyticsParameters parameters = BookChapter(bookId, chapterId);
    parameters.Add("completed_chapters", completedChapters)
        .Add("percent", percent)
        .Add("keys", keys)
        .Add("crystals", crystals);
    SendSame("save_extended", parameters);
}

void AnalyticsHelper::SendChooseFirstBook(std::string_view bookId) {
    if (!IsEnabled) return;
    AnalyticsParameters parameters;
    parameters.Add("book_id", std::string(bookId)).Add("language", Language());
    SendSame("choose_first_book", parameters);
}

void AnalyticsHelper::RestartChapter(std::string_view bookId, std::string_view lastChapterId,
                                     std::string_view lastPartId) {
    if (!IsEnabled) return;
    SendSame("restart_chapter", Restart(bookId, lastChapterId, lastPartId));
}

void AnalyticsHelper::RestartBook(std::string_view bookId, std::string_view lastChapterId, std::string_view lastPartId) {
    if (!IsEnabled) return;
    SendSame("restart_book", Restart(bookId, lastChapterId, lastPartId));
}

// Calls the game-analytics service directly instead of through SendCustomEvent, so the IsEnabled
// check here is what drops the report before start-up has finished. The app-analytics service
// doesn't hear it.
void AnalyticsHelper::LevelUp(std::int64_t level, std::int64_t keys, std::int64_t crystals) {
    if (!IsEnabled) return;
    GuardedGame("SendLevelUp", [&](IGameAnalyticsService& game) { game.SendLevelUp(level, keys, crystals); });
}

void AnalyticsHelper::AccrualCrystalsAt(std::int64_t amount, std::string_view accrualType, const PlayerPlace& place) {
    if (!IsEnabled) return;
    // The services need separate sets because only the app one has "value", a second copy of the
    // amount. For 50 crystals the app set begins with "amount" = 50, the accrual type and "value"
    // = 50, while the game set has just the first two.
    AnalyticsParameters app;
    app.Add("amount", amount).Add("accrual_type", std::string(accrualType)).Add("value", amount);
    AnalyticsParameters game;
    game.Add("amount", amount).Add("accrual_type", std::string(accrualType));
    // The part both sets share is appended in one loop, after their own parameters, so the two
    // can't drift apart in names or order.
    for (AnalyticsParameters* parameters : {&game, &app}) {
        parameters->Add("current_book", place.currentBook).Add("language", Language());
        AddPlace(*parameters, place);
    }
    // The game set comes first and the app set second. Both have the same type, so swapping them
    // would compile and send "value" to the wrong service.
    SendCustomEvent("accrual_crystals", &game, &app);
}

void AnalyticsHelper::InAppPurchasesAt(std::string_view purchaseId, std::string_view purchaseType,
                                       std::int64_t purchasePrice, const PlayerPlace& place) {
    if (!IsEnabled) return;
    std::string currency;
    // The currency follows from the type alone and is settled before anything is sent, so an
    // unlisted type leaves neither a payment nor an event. For example, "hair" gives "crystals"
    // and "restart_chapter" gives "keys". A new purchase type has to be added here to be reported.
    if (purchaseType == "chapter" || purchaseType == "restart_chapter") currency = "keys";
    else if (purchaseType == "outfit" || purchaseType == "hair" || purchaseType == "option" || purchaseType == "photo")
        currency = "crystals";
    else return;
    // The payment has its own guard, so when it throws, the failure is logged and the custom event
    // below is still sent. The lambda may capture by reference because GuardedGame calls it before
    // returning.
    GuardedGame("SendInAppPurchase", [&](IGameAnalyticsService& game) {
        game.SendVirtualCurrencyPayment(purchaseId, purchaseType, 1, purchasePrice, currency);
    });
    // This try covers building the parameters as well as sending them, and logs under a different
    // name from the payment, so the log shows which of the two reports failed.
    try {
        AnalyticsParameters parameters;
        // Amount and price go out as text here, whereas the payment above takes them as integers:
        // a price of 120 is sent as "120".
        parameters.Add("purchaseId", std::string(purchaseId))
            .Add("purchaseType", std::string(purchaseType))
            .Add("purchaseAmount", "1")
            .Add("purchasePrice", std::to_string(purchasePrice))
            .Add("purchaseCurrency", currency)
            .Add("current_book", place.currentBook)
            .Add("language", Language());
        AddPlace(parameters, place);
        SendSame("ingame_purchases", parameters);
    } catch (const std::exception& e) {
        Core::GameLogger::LogError("CustomSendInAppPurchase", e);
    }
}

}  // namespace Quillon::Game
