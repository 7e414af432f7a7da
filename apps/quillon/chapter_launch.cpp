// `quillon --chapter DIR`. Contents: the chapter's place; the content folder as assets; the book
// texts; the game server inside this program; the launch (screens, services,
// sign-in, chapter start); the script's chapter comment.

#include "chapter_launch.h"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "app/device_id_helper.h"
#include "app/game_manager.h"
#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "books/book_manager.h"
#include "books/currency_counter.h"
#include "books/currency_popups.h"
#include "books/library_book_catalog.h"
#include "books/library_manager.h"
#include "books/prepared_chapter.h"
#include "chapter_stand_ins.h"
#include "core/assets.h"
#include "core/book_entity.h"
#include "core/game_logger.h"
#include "core/json.h"
#include "core/language_helper.h"
#include "core/part_id.h"
#include "core/object_loader.h"
#include "network/game_server_data_provider.h"
#include "pack/packer.h"
#include "platform/net/http_client.h"
#include "platform/scene.h"
#include "platform/singleton_registry.h"
#include "platform/text_view.h"
#include "platform/view_loader.h"
#include "player/player_manager.h"
#include "server/game_server.h"
#include "tasks/i_rate_app_controller.h"
#include "ui/reading/dialog_system.h"
#include "ui/reading/reading_screen_book.h"
#include "ui/reading/reading_screen_layout.h"
#include "ui/windows/messages_window.h"
#include "ui/windows/preloader_window.h"
#include "ui/windows/toggle_extended.h"
#include "ui/windows/web_request_loader.h"

namespace Quillon::App {

namespace fs = std::filesystem;
using Core::GameLogger;
using namespace Game;

namespace {

// The whole file is read as bytes, with no newline conversion. Nothing means the file could not be
// opened; an empty file gives an empty string instead.
std::optional<std::string> ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void PrintError(const std::string& text) { std::fprintf(stderr, "quillon: %s\n", text.c_str()); }

}  // namespace

// ---------------------------------------------------------------- the chapter's place

std::optional<ChapterSource> ChapterSource::FromFolder(const fs::path& chapterFolder, std::string* error) {
    // Lets each check below report and leave in one return; the text is dropped when the caller
    // passed no error string.
    auto fail = [&](std::string text) -> std::optional<ChapterSource> {
        if (error != nullptr) *error = std::move(text);
        return std::nullopt;
    };
    std::error_code ec;
    // The ids and parent folders are read off the path's names, so the path is resolved first: "."
    // has no usable filename or parent until it becomes the full path.
    const fs::path folder = fs::weakly_canonical(chapterFolder, ec);
    if (ec || !fs::is_directory(folder)) return fail(fmt::format("{}: no such chapter folder", chapterFolder.string()));
    ChapterSource source;
    source.chapterFolder = folder;
    source.bookFolder = folder.parent_path();
    // Two levels above the book folder: for /work/content/books/demo/chapter_1 the book folder is
    // /work/content/books/demo and the root is /work/content.
    source.contentRoot = source.bookFolder.parent_path().parent_path();
    source.chapterId = folder.filename().string();
    source.bookId = source.bookFolder.filename().string();
    // ContentFolderAssets looks under root/"books", so a folder placed elsewhere would pass as a
    // chapter here and then find none of its assets.
    if (source.bookFolder.parent_path().filename() != "books") {
        return fail(fmt::format("{}: a chapter folder is CONTENT/books/<book>/<chapter> (e.g. content/books/demo/chapter_1)",
                                chapterFolder.string()));
    }
    // Checked before anything is started, and the first file missing is the one named. The book's
    // localization file is not in this list.
    for (const fs::path& needed :
         {folder / "scenario.json", folder / "config.json", source.bookFolder / "book_config.json",
          source.contentRoot / "game" / "stories_list.json"}) {
        if (!fs::is_regular_file(needed)) {
            return fail(fmt::format("{}: the chapter needs {}", chapterFolder.string(), needed.string()));
        }
    }
    return source;
}

namespace {

// ---------------------------------------------------------------- the content folder as assets

// The assets of a content source folder by the names the packer gives them (docs/content_layout.md):
//   stories/<book>/<path>     books/<book>/<path> (a preset's folder, or a file with its ending)
//   <book>/photos/<id>        books/<book>/photos/<id>.png
//   icons/<book>/<file>       books/<book>/icons/<file>.png
//   localization/<table>      localization/<table>.json
//   config, stories_list      game/config.json, game/stories_list.json
class ContentFolderAssets final : public Core::IAssetProvider {
public:
    explicit ContentFolderAssets(fs::path root) : _root(std::move(root)) {}

    // Turns the name into a path without an ending, then lets the kind decide which endings to
    // try. A name that fits no known pattern, or a file that cannot be opened, gives nothing.
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override {
        if (!Core::IsSafeRelativeName(name)) return std::nullopt;
        const std::string asset(name);
        fs::path base;
        // rfind with position 0 is a "starts with" test, and 8 is the length of "stories/". This
        // test comes before the photos one: "stories/demo/photos/a" must become
        // books/demo/photos/a, not books/stories/demo/photos/a.
        if (asset.rfind("stories/", 0) == 0) {
            base = _root / "books" / asset.substr(8);
        } else if (asset.rfind("icons/", 0) == 0) {
            // The book and the "icons" folder swap places: "icons/demo/coin" leaves "demo/coin",
            // which becomes books/demo/icons/coin. A name without a book part has no place to look
            // in.
            const std::string rest = asset.substr(6);
            const auto slash = rest.find('/');
            if (slash == std::string::npos) return std::nullopt;
            base = _root / "books" / rest.substr(0, slash) / "icons" / rest.substr(slash + 1);
        } else if (asset.find("/photos/") != std::string::npos) {
            base = _root / "books" / asset;
        } else if (asset.rfind("localization/", 0) == 0) {
            base = _root / asset;
        } else if (asset == "config" || asset == "stories_list") {
            base = _root / "game" / asset;
        } else {
            return std::nullopt;
        }
        std::vector<fs::path> candidates;
        switch (kind) {
            // += appends to a copy of the path without a separator, so dots already in the name
            // survive and base stays as it was. JSON wins over plain text when both files exist.
            case Core::AssetKind::Text: candidates = {fs::path(base) += ".json", fs::path(base) += ".txt"}; break;
            case Core::AssetKind::Picture: candidates = {fs::path(base) += ".png"}; break;
            case Core::AssetKind::Sound: candidates = {fs::path(base) += ".ogg", fs::path(base) += ".wav"}; break;
            // A preset's name is its folder, so here the file is joined with a separator instead
            // of an ending.
            case Core::AssetKind::CharacterPreset: candidates = {base / "preset.json"}; break;
        }
        for (const fs::path& file : candidates) {
            // The result carries the asset name that was asked for, not the path or ending it was
            // found under.
            if (auto bytes = ReadText(file)) return Core::AssetData{asset, kind, std::move(*bytes)};
        }
        return std::nullopt;
    }

private:
    fs::path _root;
};

// Asks its layers in the order given and returns the first hit, so an earlier layer hides assets
// of the same name and kind in later ones.
class LayeredAssets final : public Core::IAssetProvider {
public:
    explicit LayeredAssets(std::vector<std::shared_ptr<Core::IAssetProvider>> layers) : _layers(std::move(layers)) {}
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override {
        for (const auto& layer : _layers)
            if (auto found = layer->FindAsset(name, kind)) return found;
        return std::nullopt;
    }

private:
    std::vector<std::shared_ptr<Core::IAssetProvider>> _layers;
};

// ---------------------------------------------------------------- the library texts

// The book list's and the library's texts the stand-in panels show, from the book catalogue.
class LibraryTexts final : public ChapterCatalogTexts {
public:
    std::string BookTitle(std::string_view bookId) const override {
        return LibraryManager::Instance().GetStoriesListLocaledText(bookId);
    }
    std::string ChapterTitle(std::string_view chapterId) const override {
        return LibraryManager::Instance().GetCurrentChapterTitle(chapterId);
    }
    std::vector<std::pair<std::string, std::string>> Photos(std::string_view bookId) const override {
        std::vector<std::pair<std::string, std::string>> photos;
        if (const Core::BookEntity* book = LibraryManager::Instance().FindBook(bookId)) {
            for (const auto& [id, path] : book->PhotosPaths.Entries()) photos.emplace_back(id, path);
        }
        return photos;
    }
};

// The rate-the-app prompt of a chapter run: a chapter run opens no store page.
struct LoggingRateApp final : IRateAppController {
    void Open() override { GameLogger::Log("quillon --chapter: no store page is offered at the end of a chapter run"); }
};

struct MessagesInputBlocker final : IInputBlocker {
    explicit MessagesInputBlocker(MessagesWindow*& messages) : _messages(messages) {}
    void RaycastLock() override {
        if (_messages != nullptr) _messages->RaycastLock();
    }
    void RaycastUnlock() override {
        if (_messages != nullptr) _messages->RaycastUnlock();
    }
    MessagesWindow*& _messages;
};

// ---------------------------------------------------------------- the server inside the program

// The content packed into a temporary folder and served on 127.0.0.1 (any free port) by the game
// server library; a fresh database every run. Stopped and removed with this object.
class EmbeddedServer {
public:
    static std::unique_ptr<EmbeddedServer> Start(const fs::path& content, const fs::path& resources, bool logs,
                                                 std::string* error) {
        std::unique_ptr<EmbeddedServer> server(new EmbeddedServer());
        std::random_device device;
        server->_temp = fs::temp_directory_path() /
                        fmt::format("quillon-chapter-{}-{:08x}", static_cast<long>(::getpid()), device());
        std::error_code ec;
        fs::create_directories(server->_temp, ec);
        if (ec) {
            *error = fmt::format("cannot make the server's folder {}: {}", server->_temp.string(), ec.message());
            return nullptr;
        }
        Pack::PackOptions pack;
        pack.source = content;
        pack.output = server->_temp / "content";
        pack.builtInResources = resources;
        const Pack::PackReport report = Pack::Pack(pack);
        if (!report.ok) {
            std::string why = report.failure;
            for (const auto& problem : report.problems) {
                if (!why.empty()) break;
                why = problem.message;
            }
            *error = fmt::format("the content {} cannot be packed for the server: {}", content.string(), why);
            return nullptr;
        }
        Server::GameServerOptions options;
        options.Host = "127.0.0.1";
        options.Port = 0;
        options.DataDir = (server->_temp / "data").string();
        options.ContentDir = pack.output.string();
        options.Threads = 4;
        options.LogRequests = false;
        options.Log = [logs](std::string_view line) {
            if (logs) std::fprintf(stderr, "quillon-server: %.*s\n", static_cast<int>(line.size()), line.data());
        };
        server->_server = Server::GameServer::Create(options, nullptr, error);
        if (!server->_server || !server->_server->Start(error)) return nullptr;
        return server;
    }
    ~EmbeddedServer() {
        if (_server) _server->Stop();
        _server.reset();
        std::error_code ec;
        if (!_temp.empty()) fs::remove_all(_temp, ec);
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_server->Port()); }

private:
    EmbeddedServer() = default;
    fs::path _temp;
    std::unique_ptr<Server::GameServer> _server;
};

}  // namespace

// ---------------------------------------------------------------- the launch

class ChapterLaunch::Impl {
public:
    Impl(Platform::SdlPlatform& platform, std::shared_ptr<Platform::ISettingsStore> settings, ChapterLaunchOptions options)
        : _platform(platform), _settings(std::move(settings)), _options(std::move(options)), _blocker(_messages) {}

    ~Impl() {
        for (Platform::PollerId id : _pollers) _platform.Loop().RemovePoller(id);
        _platform.Loop().Input().SetOnBack({});
        if (BookManager::InstanceExist()) {
            BookManager& runner = BookManager::Instance();
            runner.Reset();
            runner.SetReadingScreen(nullptr);
            runner.SetCurrencyWindow(nullptr);
            runner.SetCurrencyPopups(nullptr);
            runner.SetRateAppController(nullptr);
            runner.SetLibraryWindow(nullptr);
            runner.SetScheduler(nullptr);
        }
        // Screen objects and managers first (they let go of their views and routines), then the
        // views, the services and the server.
        Platform::TearDownAllSingletons();
        _shell.reset();
        _wardrobe.reset();
        _popups.reset();
        _counter.reset();
        _book.reset();
        for (Platform::ViewRef& view : _windows) {
            if (Platform::View* v = view.Get(); v != nullptr && v->Parent() != nullptr) v->Parent()->RemoveChild(v);
        }
        ReadingScreenLayout::Unload(_views);
        PlatformServices::Reset();
        DeviceIdHelper::Reset();
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        _server.reset();
    }

    bool Build(std::string* error) {
        const ChapterSource& source = _options.source;
        if (!_options.server) {
            _server = EmbeddedServer::Start(source.contentRoot, _options.resources, _options.logs, error);
            if (!_server) return false;
            _serverUrl = _server->BaseUrl();
            GameLogger::Log("[Quillon] serving " + source.contentRoot.string() + " at " + _serverUrl);
        } else {
            _serverUrl = *_options.server;
        }
        // Assets: the content folder stands in for the downloaded bundles; the built-in
        // resources and the content's interface texts are the resources.
        Core::ObjectLoader::SetDownloadedAssets(std::make_shared<ContentFolderAssets>(source.contentRoot));
        Core::ObjectLoader::SetBuiltInResources(std::make_shared<LayeredAssets>(std::vector<std::shared_ptr<Core::IAssetProvider>>{
            std::make_shared<Core::FolderAssetProvider>(_options.resources.string()),
            std::make_shared<Core::FolderAssetProvider>(source.contentRoot.string())}));
        Core::LanguageHelper::SetCurrentLanguage(_options.language);
        PlatformServices::SetSettings(_settings);
        PlatformServices::SetHttp(std::make_shared<Platform::HttpClient>());
        if (_options.scripted) {
            // A new guest every script run: the same screens whatever the server kept before.
            std::random_device device;
            const std::string id = fmt::format("quillon-script-{:08x}{:08x}", device(), device());
            DeviceIdHelper::SetDeviceIdSource([id] { return id; });
        }
        LibraryUILocalization::Instance().Initialize();
        if (!LoadCatalog(error)) return false;

        Platform::Scene& scene = Platform::Scene::Current();
        _platform.Loop().SetScene(&scene);
        GameManager* manager = scene.Create<GameManager>("GameManager");
        GameConfiguration configuration;
        configuration.GameId = "quillon";
        configuration.LiveServerUrl = _serverUrl;
        manager->SetGameConfiguration(configuration);
        manager->SetRetryAuthAction([this] { SignIn(); });

        // The reading screen at the bottom, the windows over it.
        auto loaded = ReadingScreenLayout::Load(_options.resources, _platform.Tree().Root(), error);
        if (!loaded) return false;
        _views = *loaded;
        auto addWindow = [&](std::string_view name) -> Platform::View* {
            Platform::ViewLoadResult result = Platform::LoadScreen(_options.resources, name);
            if (!result.Ok()) {
                *error = result.error;
                return nullptr;
            }
            Platform::View* view = _platform.Tree().Root().AddChild(std::move(result.root));
            _windows.emplace_back(view);
            return view;
        };
        Platform::View* preloader = addWindow("preloader_window");
        Platform::View* loader = addWindow("web_request_loader");
        Platform::View* messages = addWindow("messages_window");
        Platform::View* toggle = nullptr;
        if (preloader == nullptr || loader == nullptr || messages == nullptr) return false;
        scene.Create<PreloaderWindow>("MainPreloader", *preloader, _platform.GetScheduler());
        scene.Create<WebRequestLoader>("WebRequestLoader", *loader, _platform.GetScheduler());
        _messages = scene.Create<MessagesWindow>("MessagesWindow", *messages, _platform.GetScheduler());

        Platform::Scheduler& scheduler = _platform.GetScheduler();
        BookManager& runner = BookManager::Instance();
        _book = std::make_unique<BookManagerReadingBook>(runner);
        _counter = std::make_unique<CurrencyCounter>(scheduler);
        _popups = std::make_unique<CurrencyPopups>(scheduler);
        Platform::View* wardrobePanel = _views.screen->Find("wardrobe_step");
        if (wardrobePanel == nullptr) {
            *error = "ui/reading_screen.json: the view \"wardrobe_step\" is missing";
            return false;
        }
        _wardrobe = std::make_unique<WardrobeStepStandIn>(*wardrobePanel, scheduler, *_book, *_counter, *_popups, _messages);
        _shell = std::make_unique<ReadingShellStandIn>(
            *_views.screen, _messages, _texts, *_wardrobe,
            [](std::string_view id) { return PlayerManager::Instance().GetPhotoStatus(id); },
            [this](bool fromStart) { StartChapter(fromStart); });
        _shell->SetChapter(source.bookId, source.chapterId);

        DialogSystemServices services;
        services.book = _book.get();
        services.library = &_library;
        services.player = &_library;
        services.shell = _shell.get();
        services.wardrobe = _wardrobe.get();
        services.views.heroLook = _book.get();
        services.views.optionPrices = _book.get();
        services.views.photoShop = &_library;
        services.views.inputBlocker = &_blocker;
        services.views.currencyWindow = _counter.get();
        services.views.currencyPopups = _popups.get();
        if (_options.scripted) {
            // The tap hint counts game time in a script run, so that it shows on the same frame every run.
            services.nowSeconds = [&scheduler] { return 1'700'000'000 + scheduler.Time().count() / 1'000'000; };
        }
        _dialog = scene.Create<DialogSystem>("DialogSystem", _views, scheduler, &_platform.Sound(), std::move(services));
        if (_dialog == nullptr) {
            *error = "the reading screen's controller could not be made";
            return false;
        }
        BindReadingScreen(*_dialog, runner);
        runner.SetScheduler(&scheduler);
        runner.SetPlayerServices(nullptr, nullptr);
        runner.SetCurrencyWindow(_counter.get());
        runner.SetCurrencyPopups(_popups.get());
        runner.SetRateAppController(&_rateApp);
        runner.SetLibraryWindow(_shell.get());
        InstallLibraryBookCatalog();

        // The sound switch of the settings panel mutes the reading screen.
        if (Platform::View* slot = _views.screen->Find("settings/box/sound_slot")) {
            Platform::ViewLoadResult result = Platform::LoadScreen(_options.resources, "sound_toggle");
            if (!result.Ok()) {
                *error = result.error;
                return false;
            }
            toggle = slot->AddChild(std::move(result.root));
            scene.Create<ToggleExtended>("ToggleExtended", *toggle, *_settings, *_dialog);
        }

        _platform.Loop().Input().SetOnBack([] {
            if (BookManager::Instance().BookIsActive() && DialogSystem::Instance() != nullptr) {
                DialogSystem::Instance()->BackToStore_GUIAction();
            }
        });
        AddPollers();
        SignIn();
        return true;
    }

    const std::string& ServerUrl() const { return _serverUrl; }
    const std::string& Failure() const { return _failure; }

private:
    // The book list ("stories_list" of the content folder) and the library texts, in the book
    // catalogue; the chapter must be one of the list's.
    bool LoadCatalog(std::string* error) {
        const ChapterSource& source = _options.source;
        LibraryManager& library = LibraryManager::Instance();
        // A list that cannot be loaded throws; the exception becomes an error text that starts
        // with the list's path, so the user knows which file to look at.
        try {
            library.Initialize("stories_list");
        } catch (const std::exception& e) {
            *error = fmt::format("{}: {}", (source.contentRoot / "game" / "stories_list.json").string(), e.what());
            return false;
        }
        // The chapter's files being on disk is not enough. RunChapter also takes the chapter's
        // catalogue entry from this list.
        if (library.GetInfoChapter(source.bookId, source.chapterId) == nullptr) {
            *error = fmt::format("{}: the book list has no chapter \"{}\" of the book \"{}\"",
                                 (source.contentRoot / "game" / "stories_list.json").string(), source.chapterId,
                                 source.bookId);
            return false;
        }
        library.SetCurrentBookId(source.bookId);
        return true;
    }

    void AddPollers() {
        const bool scripted = _options.scripted;
        _pollers.push_back(_platform.Loop().AddPoller([scripted] {
            Platform::HttpClient& http = PlatformServices::Http();
            if (!scripted) {
                PlatformServices::PollHttp();
                return;
            }
            // A script run waits for every answer within the frame that asked (at most 15 s), so
            // the frames a script sees do not depend on how fast the server answers.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            http.Poll();
            while (http.PendingCount() > 0 && std::chrono::steady_clock::now() < until) {
                http.WaitForActivity(20);
                http.Poll();
            }
        }));
        // The crystal counter's place shows the balance while the counter is shown.
        _pollers.push_back(_platform.Loop().AddPoller([this] {
            Platform::View* currency = _views.screen != nullptr ? _views.screen->Find("currency") : nullptr;
            if (currency == nullptr || !_counter) return;
            currency->SetVisible(_counter->IsShown());
            const Core::PlayerEntity* player = PlayerManager::Instance().Player();
            if (auto* count = currency->FindAs<Platform::TextView>("count"); count != nullptr && player != nullptr) {
                std::string text = std::to_string(player->Crystals);
                if (count->Text() != text) count->SetText(std::move(text));
            }
        }));
    }

    void Fail(std::string text) {
        _failure = text;
        PrintError(text);
        if (_messages == nullptr) return;
        _messages->ErrorMessage_Setup("Cannot read the chapter", text, "Try again",
                                      [this] {
                                          _messages->ErrorMessage_Close();
                                          SignIn();
                                      },
                                      nullptr);
        _messages->ErrorMessage_Open();
    }

    // Clears the last failure and signs in with empty credentials as a guest. The rest runs from
    // the answer: player data, then StartChapter, then RunChapter.
    void SignIn() {
        _failure.clear();
        PlayerManager::Instance().Instantiate();
        GameServerDataProvider::Instance().UserSocialAuth(
            SocialType::guest, "", "", [this](ClientResult result, const Core::JsonNode& node) {
                if (result != ClientResult::Success && result != ClientResult::Success_RegistrationComplete) {
                    Fail(fmt::format("signing in as a guest on {} failed ({})", _serverUrl, ToString(result)));
                    return;
                }
                // The player's data must be in place before StartChapter, which goes through the
                // same manager.
                PlayerManager::Instance().Initialize(node);
                GameLogger::Log("[Quillon] signed in as a guest on " + _serverUrl);
                StartChapter(true);
            });
    }

    // The server is told first and the chapter runs only from the success callback. fromStart is
    // captured so that it survives the wait for the answer.
    void StartChapter(bool fromStart) {
        const ChapterSource& source = _options.source;
        PlayerManager::Instance().StartBook(
            source.bookId, source.chapterId, [this, fromStart] { RunChapter(fromStart); },
            [this] { Fail(fmt::format("the game server at {} did not start the chapter", _serverUrl)); });
    }

    void RunChapter(bool fromStart) {
        const ChapterSource& source = _options.source;
        PreparedChapterFiles files;
        files.BookId = source.bookId;
        files.ChapterId = source.chapterId;
        files.ScenarioPath = (source.chapterFolder / "scenario.json").string();
        files.ConfigPath = (source.chapterFolder / "config.json").string();
        files.BookConfigPath = (source.bookFolder / "book_config.json").string();
        files.TextsPath = (source.bookFolder / ("localization_" + _options.language + ".json")).string();
        std::string error;
        std::optional<PreparedChapter> chapter = LoadPreparedChapter(files, &error);
        if (!chapter) {
            Fail(error);
            return;
        }
        if (const Core::InfoChapter* info = LibraryManager::Instance().GetInfoChapter(source.bookId, source.chapterId)) {
            chapter->InfoChapter = *info;
        }
        if (fromStart) {
            // From the first part, with the chapter's default look and none of the choices kept.
            auto save = std::make_shared<Core::StorySaveDataEntity>(*chapter->Configuration.Default);
            save->UsedOptions = std::make_shared<std::vector<std::string>>(*save->UsedOptions);
            save->CompletedChapters = std::make_shared<Core::OrderedSet>(*save->CompletedChapters);
            save->LastChapterId = source.chapterId;
            save->LastPartId = std::string(Core::kDefaultPartId);
            save->LastStepId = 0;
            chapter->SaveData = save;
        }
        chapter->FirstTaskDelaySeconds = 1.0;
        if (!BookManager::Instance().RunPreparedChapter(std::move(*chapter), &error)) {
            Fail("the chapter cannot start: " + error);
            return;
        }
        // The book window opens the book out of black.
        _dialog->PlayFadeAnimation("fade_from_black", ColorRgba{0, 0, 0, 1});
    }

    Platform::SdlPlatform& _platform;
    std::shared_ptr<Platform::ISettingsStore> _settings;
    ChapterLaunchOptions _options;
    std::unique_ptr<EmbeddedServer> _server;
    std::string _serverUrl;
    std::string _failure;
    LibraryTexts _texts;
    LibraryReadingServices _library;
    MessagesWindow* _messages = nullptr;
    MessagesInputBlocker _blocker;
    LoggingRateApp _rateApp;
    ReadingScreenViews _views;
    std::vector<Platform::ViewRef> _windows;
    DialogSystem* _dialog = nullptr;
    std::unique_ptr<BookManagerReadingBook> _book;
    std::unique_ptr<CurrencyCounter> _counter;
    std::unique_ptr<CurrencyPopups> _popups;
    std::unique_ptr<WardrobeStepStandIn> _wardrobe;
    std::unique_ptr<ReadingShellStandIn> _shell;
    std::vector<Platform::PollerId> _pollers;
};

ChapterLaunch::ChapterLaunch(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here because deleting the Impl needs its full type, which the header only declares.
ChapterLaunch::~ChapterLaunch() = default;

std::unique_ptr<ChapterLaunch> ChapterLaunch::Start(Platform::SdlPlatform& platform,
                                                    std::shared_ptr<Platform::ISettingsStore> settings,
                                                    const ChapterLaunchOptions& options, std::string* error) {
    std::string why;
    // The callbacks made in Build hold the Impl's address. Handing the pointer to ChapterLaunch
    // below moves ownership, not the object, so they stay valid.
    auto impl = std::make_unique<Impl>(platform, std::move(settings), options);
    if (!impl->Build(&why)) {
        // Build gets a local string, so callers may pass no error; an empty reason is replaced by
        // a general one.
        if (error != nullptr) *error = why.empty() ? std::string("the chapter cannot be opened") : why;
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique here.
    return std::unique_ptr<ChapterLaunch>(new ChapterLaunch(std::move(impl)));
}

const std::string& ChapterLaunch::ServerUrl() const { return _impl->ServerUrl(); }
// Refers to the live text, so what the caller sees changes with later failures and retries.
const std::string& ChapterLaunch::Failure() const { return _impl->Failure(); }

// ---------------------------------------------------------------- the script's chapter comment

std::optional<fs::path> ScriptChapter(const std::string& scriptText, const fs::path& scriptFile) {
    std::istringstream lines(scriptText);
    std::string line;
    constexpr std::string_view kComment = "chapter:";
    while (std::getline(lines, line)) {
        // A carriage return counts as blank, so empty lines of a script with Windows line ends are
        // skipped instead of being taken for a command.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        if (line[first] != '#') return std::nullopt;  // the first command: no chapter comment before it
        std::string rest = line.substr(first + 1);
        const auto start = rest.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        rest = rest.substr(start);
        // Other comments before the first command are passed over, and the search goes on with the
        // next line.
        if (rest.compare(0, kComment.size(), kComment) != 0) continue;
        std::string path = rest.substr(kComment.size());
        const auto from = path.find_first_not_of(" \t");
        // For "# chapter: demo\r" the part after the colon is " demo\r": from is 1, to is 4, and
        // the four characters kept are "demo". A comment with nothing after the colon is skipped.
        const auto to = path.find_last_not_of(" \t\r");
        if (from == std::string::npos) continue;
        path = path.substr(from, to - from + 1);
        return fs::path(path).is_absolute() ? fs::path(path) : scriptFile.parent_path() / path;
    }
    return std::nullopt;
}

}  // namespace Quillon::App
