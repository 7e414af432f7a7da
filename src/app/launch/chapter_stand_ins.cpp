#include "app/launch/chapter_stand_ins.h"

#include <fmt/format.h>

#include <algorithm>

#include "books/book_manager.h"
#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/button_view.h"
#include "platform/text_view.h"
#include "player/player_manager.h"

namespace Quillon::App {

using Core::GameLogger;
using Game::BookManager;
using Game::CustomizeType;
using Game::DialogSystem;
using Game::PlayerManager;
using Game::UnlockStatus;
using Platform::View;

namespace {

void PlayState(View* view, std::string_view state) {
    if (view == nullptr) return;
    if (Platform::Animator* animator = view->GetAnimator()) animator->Play(state);
}

void Bind(View* root, std::string_view path, std::function<void()> action) {
    auto* button = root != nullptr ? root->FindAs<Platform::ButtonView>(path) : nullptr;
    if (button != nullptr) button->SetOnClick(std::move(action));
    else GameLogger::LogError(fmt::format("quillon --chapter: no button \"{}\" on the reading screen", path));
}

std::string BookText(std::string_view key) { return BookManager::Instance().GetLocaledText(key).value_or(""); }

}  // namespace

// ---------------------------------------------------------------- the wardrobe

WardrobeStepStandIn::WardrobeStepStandIn(View& panel, Platform::Scheduler& scheduler, const Game::IHeroLook& look,
                                         Game::ICurrencyWindow& currency, Game::ICurrencyPopups& popups,
                                         Game::MessagesWindow* messages)
    : _panel(&panel), _scheduler(scheduler), _currency(currency), _popups(popups), _messages(messages) {
    if (View* figure = panel.Find("figure")) {
        _preview = std::make_unique<Game::CharacterBehaviour>(*figure, scheduler, &look);
    }
    Bind(&panel, "box/left", [this] { Step(-1); });
    Bind(&panel, "box/right", [this] { Step(1); });
    Bind(&panel, "box/apply", [this] { Apply(); });
    Bind(&panel, "box/buy", [this] { Apply(); });
    Bind(&panel, "back_to_story", [this] { BackToStory(); });
}

WardrobeStepStandIn::~WardrobeStepStandIn() = default;

View* WardrobeStepStandIn::Find(std::string_view path) const {
    View* panel = _panel.Get();
    return panel != nullptr ? panel->Find(path) : nullptr;
}

void WardrobeStepStandIn::SetText(std::string_view path, std::string text) {
    if (auto* view = dynamic_cast<Platform::TextView*>(Find(path))) view->SetText(std::move(text));
}

void WardrobeStepStandIn::Open() {
    BookManager& runner = BookManager::Instance();
    std::vector<Item> items;
    auto add = [&items](const Core::IdSetMap& styles, CustomizeType type) {
        for (const auto& [style, ids] : styles.Entries()) {
            for (const std::string& id : ids) {
                const bool seen = std::any_of(items.begin(), items.end(),
                                              [&](const Item& item) { return item.id == id && item.type == type; });
                if (!seen) items.push_back(Item{id, type});
            }
        }
    };
    try {
        add(runner.GetAvailableOutfitsStyles(), CustomizeType::outfit);
        add(runner.GetAvailableHairsStyles(), CustomizeType::head);
    } catch (const std::exception& e) {
        GameLogger::LogError("quillon --chapter: the wardrobe's styles cannot be read here", e);
    }
    std::size_t index = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].type == CustomizeType::outfit && items[i].id == runner.ClothId()) index = i;
    }
    Show(std::move(items), index, true);
}

void WardrobeStepStandIn::PartedSetup(const std::vector<std::string>& customizeIds, std::string_view customizeId,
                                      CustomizeType customizeType) {
    std::vector<Item> items;
    std::size_t index = 0;
    for (std::size_t i = 0; i < customizeIds.size(); ++i) {
        if (customizeIds[i] == customizeId) index = i;
        items.push_back(Item{customizeIds[i], customizeType});
    }
    Show(std::move(items), index, false);
}

void WardrobeStepStandIn::Show(std::vector<Item> items, std::size_t index, bool full) {
    _items = std::move(items);
    _index = index;
    _full = full;
    _busy = false;
    if (_items.empty()) {
        // Nothing to choose: the story goes on, as after an applied step.
        GameLogger::LogWarning("quillon --chapter: a wardrobe step without items; the story goes on");
        _open = false;
        if (DialogSystem* dialog = DialogSystem::Instance()) {
            if (full) dialog->ReturnFromWardrobe([dialog] {
                dialog->UnlockClickPanel();
                dialog->ShowLastDialog();
            });
            else dialog->ReturnFromWardrobe([] { BookManager::Instance().RunNextTaskAuto(); });
        }
        return;
    }
    _open = true;
    const CustomizeType type = _items[_index].type;
    SetText("heading", full                               ? "Wardrobe"
                       : type == CustomizeType::character ? "Choose who you are"
                       : type == CustomizeType::head      ? "Choose a hairstyle"
                                                          : "Choose an outfit");
    if (View* back = Find("back_to_story")) back->SetVisible(full);
    const bool many = _items.size() > 1;
    if (View* left = Find("box/left")) left->SetVisible(many);
    if (View* right = Find("box/right")) right->SetVisible(many);
    PlayState(_panel.Get(), "appear");
    Preview();
}

void WardrobeStepStandIn::Preview() {
    if (_items.empty()) return;
    BookManager& runner = BookManager::Instance();
    const Item& item = _items[_index];
    const std::string name = BookText(item.id);
    SetText("box/name", name.empty() ? item.id : name);
    SetText("box/description", BookText(item.id + "_descr"));
    SetText("box/position", _items.size() > 1 ? fmt::format("{} of {}", _index + 1, _items.size()) : std::string());

    const bool owned = item.type == CustomizeType::character || runner.CustomizeIsAvailable(item.type, item.id);
    const int cost = item.type == CustomizeType::character ? 0 : runner.GetCost(item.id, item.type);
    const bool priced = !owned && cost > 0;
    if (View* apply = Find("box/apply")) apply->SetVisible(!priced);
    if (View* buy = Find("box/buy")) buy->SetVisible(priced);
    SetText("box/apply/label", item.type == CustomizeType::character ? "Be this one"
                               : owned && _full                      ? "Wear it"
                               : owned                               ? "Keep it on"
                                                                     : "Wear it");
    SetText("box/buy/price_tag/cost", std::to_string(cost));
    _currency.CrystalCurrencyShow(priced);

    if (!_preview) return;
    std::shared_ptr<const Game::CharacterPreset> preset =
        item.type == CustomizeType::character ? runner.GetCharacterPreset(item.id) : runner.CurrentCharacterPreset();
    if (preset == nullptr) preset = runner.GetCharacterPreset(runner.CurrentCharacterId());
    if (preset == nullptr) {
        GameLogger::LogError("quillon --chapter: the wardrobe has no preset to dress for " + item.id);
        return;
    }
    const std::string& clothId = item.type == CustomizeType::outfit ? item.id : runner.ClothId();
    const std::string& headId = item.type == CustomizeType::head ? item.id : runner.HeadId();
    const Game::BodyPart* cloth = preset->FindCloth(clothId);
    const Game::BodyPart* head = preset->FindHead(headId);
    try {
        _preview->ForceSetup(preset, cloth != nullptr ? cloth->Image : Game::PresetPicture{},
                             head != nullptr ? head->Image : Game::PresetPicture{},
                             priced ? Game::EmotionType::happy : Game::EmotionType::neutral);
    } catch (const std::exception& e) {
        GameLogger::LogError("quillon --chapter: the wardrobe's preview failed", e);
    }
}

void WardrobeStepStandIn::Step(int delta) {
    if (_busy || _items.empty()) return;
    const auto count = static_cast<long>(_items.size());
    _index = static_cast<std::size_t>(((static_cast<long>(_index) + delta) % count + count) % count);
    Preview();
}

void WardrobeStepStandIn::Put(const Item& item) {
    BookManager& runner = BookManager::Instance();
    if (item.type == CustomizeType::outfit) runner.SetClothId(item.id);
    else if (item.type == CustomizeType::head) runner.SetHeadId(item.id);
    runner.LocalSave();
}

void WardrobeStepStandIn::Apply() {
    if (_busy || _items.empty() || !_open) return;
    BookManager& runner = BookManager::Instance();
    const Item item = _items[_index];
    if (item.type == CustomizeType::character) {
        runner.SetCharacterPreset(runner.GetCharacterPreset(item.id));
        runner.SetCurrentCharacterId(item.id);
        runner.LocalSave();
        Applied();
        return;
    }
    if (runner.CustomizeIsAvailable(item.type, item.id)) {
        Put(item);
        Applied();
        return;
    }
    const int cost = runner.GetCost(item.id, item.type);
    const Core::PlayerEntity* player = PlayerManager::Instance().Player();
    if (player == nullptr || player->Crystals < cost) {
        _popups.PopupNotEnoughGems(true);
        return;
    }
    _busy = true;
    if (_messages != nullptr) _messages->RaycastLock();
    const auto accrual = item.type == CustomizeType::outfit ? Game::CurrencyAccrualType::BuyOutfit
                                                            : Game::CurrencyAccrualType::BuyHair;
    auto handler = [this, alive = std::weak_ptr<bool>(_alive), item, cost, accrual](UnlockStatus status) {
        if (alive.expired()) return;
        auto unblock = [this] {
            if (_messages != nullptr) _messages->RaycastUnlock();
        };
        switch (status) {
            case UnlockStatus::Success:
            case UnlockStatus::SuccessFree:
                Put(item);
                _currency.UpdateGemsTask(
                    -cost,
                    [this, alive, unblock] {
                        if (alive.expired()) return;
                        unblock();
                        Applied();
                    },
                    accrual);
                return;
            case UnlockStatus::Already:
                Put(item);
                unblock();
                Applied();
                return;
            case UnlockStatus::NotEnoughCurrency:
                unblock();
                _busy = false;
                _popups.PopupNotEnoughGems(true);
                return;
            default:
                unblock();
                _busy = false;
                return;
        }
    };
    if (item.type == CustomizeType::outfit) PlayerManager::Instance().UnlockOutfit(item.id, std::move(handler));
    else PlayerManager::Instance().UnlockHair(item.id, std::move(handler));
}

void WardrobeStepStandIn::Applied() {
    _busy = false;
    if (_full) {
        Preview();
        return;
    }
    Close();
    if (DialogSystem* dialog = DialogSystem::Instance()) {
        dialog->ReturnFromWardrobe([] { BookManager::Instance().RunNextTaskAuto(); });
    }
}

void WardrobeStepStandIn::BackToStory() {
    if (_busy) return;
    Close();
    if (DialogSystem* dialog = DialogSystem::Instance()) {
        dialog->ReturnFromWardrobe([dialog] {
            dialog->UnlockClickPanel();
            dialog->ShowLastDialog();
        });
    }
}

void WardrobeStepStandIn::Close() {
    if (!_open) return;
    _open = false;
    _currency.CrystalCurrencyShow(false);
    PlayState(_panel.Get(), "hide");
}

// ---------------------------------------------------------------- the windows around

ReadingShellStandIn::ReadingShellStandIn(View& screen, Game::MessagesWindow* messages, const ChapterCatalogTexts& texts,
                                         WardrobeStepStandIn& wardrobe,
                                         std::function<Game::PhotoStatus(std::string_view)> photoStatus,
                                         std::function<void(bool)> readAgain)
    : _screen(&screen),
      _messages(messages),
      _texts(texts),
      _wardrobe(wardrobe),
      _photoStatus(std::move(photoStatus)),
      _readAgain(std::move(readAgain)) {
    Bind(&screen, "chapter_end/box/again", [this] {
        Play("chapter_end", "hide");
        if (_readAgain) _readAgain(_readFromStart);
    });
}

void ReadingShellStandIn::SetChapter(std::string bookId, std::string chapterId) {
    _bookId = std::move(bookId);
    _chapterId = std::move(chapterId);
}

void ReadingShellStandIn::Play(std::string_view path, std::string_view state) {
    View* screen = _screen.Get();
    PlayState(screen != nullptr ? screen->Find(path) : nullptr, state);
}

void ReadingShellStandIn::SetText(std::string_view path, std::string text) {
    View* screen = _screen.Get();
    if (auto* view = screen != nullptr ? screen->FindAs<Platform::TextView>(path) : nullptr) {
        view->SetText(std::move(text));
    }
}

void ReadingShellStandIn::KeysCurrencyShow(bool) {
    // The reading screen of a chapter run shows no keys counter: keys only unlock chapters in the library.
}

void ReadingShellStandIn::ShowStoreFromBook() {
    if (_onLeave) {
        _onLeave();
        return;
    }
    ShowEnd("You closed the book",
            fmt::format("Your place in <b>{}</b> is kept. Open it again to read on from the last line you read.",
                        _texts.BookTitle(_bookId)),
            false);
}

void ReadingShellStandIn::ShowChaptersCatalog(std::string_view bookId) {
    GameLogger::Log(fmt::format("quillon --chapter: no library screen yet; the end panel stands in for {}'s chapters",
                                bookId));
}

void ReadingShellStandIn::ShowPopupWindow() {
    GameLogger::Log("quillon --chapter: no library reminders in a chapter run");
}

void ReadingShellStandIn::OpenPhotoView(std::string_view bookId, std::function<void()> onClose) {
    const auto photos = _texts.Photos(bookId);
    int discovered = 0;
    int open = 0;
    for (const auto& [id, path] : photos) {
        const Game::PhotoStatus status = _photoStatus ? _photoStatus(id) : Game::PhotoStatus::locked;
        if (status == Game::PhotoStatus::open) ++open;
        if (status == Game::PhotoStatus::discovered) ++discovered;
    }
    const std::string text = fmt::format(
        "<b>{}</b> keeps {} photos: {} opened, {} found in the story and waiting to be opened. Photos are opened "
        "where the story shows them.",
        _texts.BookTitle(bookId), photos.size(), open, discovered);
    if (_messages == nullptr) {
        if (onClose) onClose();
        return;
    }
    _messages->InfoMessage_Setup("Photos", text, "Back to the story",
                                 [this, onClose] {
                                     _messages->InfoMessage_Close();
                                     if (onClose) onClose();
                                 },
                                 Game::E_UiMessageType::Info, nullptr);
    _messages->InfoMessage_Open();
}

void ReadingShellStandIn::SettingsClick() {
    if (_onSettings) _onSettings();
}

void ReadingShellStandIn::RewardsClick() {
    if (_openRewards) _openRewards();
    else GameLogger::LogError("quillon: no rewards window is bound");
}

void ReadingShellStandIn::CompleteChapter(std::string_view bookId) {
    // Leaving the completed book opened the library's book panel; the end screen goes over it.
    if (_onHideBookInfo) _onHideBookInfo();
    ShowEnd("Chapter complete",
            fmt::format("<b>{}</b>\n{} is read to its end. Your choices and your look go on with you.",
                        _texts.BookTitle(bookId), _texts.ChapterTitle(_chapterId)),
            true);
}

void ReadingShellStandIn::HideBookInfo() {
    if (_onHideBookInfo) _onHideBookInfo();
    else GameLogger::Log("quillon: no book info panel to hide");
}

void ReadingShellStandIn::ShowEnd(std::string title, std::string text, bool fromStart) {
    _readFromStart = fromStart;
    SetText("chapter_end/box/title", std::move(title));
    SetText("chapter_end/box/text", std::move(text));
    SetText("chapter_end/box/again/label", fromStart ? _chapterEndLabel : std::string("Open the book again"));
    Play("chapter_end", "appear");
}

}  // namespace Quillon::App
