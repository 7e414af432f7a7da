// `quillon --chapter DIR`. Contents: the chapter's place; the content folder as assets; the launch
// (services, the reading stage and the library's screens, sign-in, chapter start, the chapters the
// library starts); the script's chapter comment.

#include "app/launch/chapter_launch.h"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "app/device_id_helper.h"
#include "app/game_manager.h"
#include "app/launch/reading_stage.h"
#include "app/launch/stage_library.h"
#include "app/library_ui_localization.h"
#include "app/platform_services.h"
#include "books/book_manager.h"
#include "books/library_manager.h"
#include "books/prepared_chapter.h"
#include "core/assets.h"
#include "core/game_logger.h"
#include "core/config_parser.h"
#include "core/json.h"
#include "core/json_processor.h"
#include "core/language_helper.h"
#include "core/object_loader.h"
#include "core/relative_name.h"
#include "core/part_id.h"
#include "network/game_server_data_provider.h"
#include "platform/net/http_client.h"
#include "platform/scene.h"
#include "player/player_manager.h"
#include "ui/library/gui_controller.h"
#include "ui/reading/dialog_system.h"
#include "ui/windows/messages_window.h"

namespace Quillon::App {

namespace fs = std::filesystem;
using Core::GameLogger;
using namespace Game;

namespace {

// Binary mode keeps the bytes as they are, because pictures and sounds are read here as well as
// text. A file that cannot be opened gives nothing, while an empty file gives an empty string.
std::optional<std::string> ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void PrintError(const std::string& text) { std::fprintf(stderr, "quillon: %s\n", text.c_str()); }

}  // namespace

// ---------------------------------------------------------------- the chapter's place

std::optional<ChapterSource> ChapterSource::FromFolder(const fs::path& chapterFolder, std::string* error) {
    // Lets each check below end in one return: it stores the reason if the caller wants one and
    // yields the empty result.
    auto fail = [&](std::string text) -> std::optional<ChapterSource> {
        if (error != nullptr) *error = std::move(text);
        return std::nullopt;
    };
    std::error_code ec;
    // The path is made absolute first, because everything below is read from its parents' names. A
    // plain "." given inside content/books/demo/chapter_1 would otherwise have no parents to read.
    const fs::path folder = fs::weakly_canonical(chapterFolder, ec);
    if (ec || !fs::is_directory(folder)) return fail(fmt::format("{}: no such chapter folder", chapterFolder.string()));
    ChapterSource source;
    source.chapterFolder = folder;
    source.bookFolder = folder.parent_path();
    // Two levels above the book: /c/books/demo/chapter_1 gives the book folder /c/books/demo, the
    // root /c and the ids "demo" and "chapter_1".
    source.contentRoot = source.bookFolder.parent_path().parent_path();
    source.chapterId = folder.filename().string();
    source.bookId = source.bookFolder.filename().string();
    // Only the level named "books" is checked by name; the content root itself may be called
    // anything.
    if (source.bookFolder.parent_path().filename() != "books") {
        return fail(fmt::format("{}: a chapter folder is CONTENT/books/<book>/<chapter> (e.g. content/books/demo/chapter_1)",
                                chapterFolder.string()));
    }
    // The first file not found ends the search, so the error names one file even if several are
    // missing. The texts of a language are not among them, since their name depends on the launch
    // options.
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

    // Works in two steps: the form of the name picks a path without an ending, then the kind picks
    // the endings to try. The first candidate that opens wins, and a name of no known form gives
    // nothing.
    std::optional<Core::AssetData> FindAsset(std::string_view name, Core::AssetKind kind) override {
        // This has to come before any joining, since the path operator / drops the root when its
        // right side is absolute.
        if (!Core::IsSafeRelativeName(name)) return std::nullopt;
        const std::string asset(name);
        fs::path base;
        if (asset.rfind("stories/", 0) == 0) {
            // 8 is the length of "stories/": "stories/demo/sounds/rain" becomes
            // books/demo/sounds/rain under the root.
            base = _root / "books" / asset.substr(8);
        } else if (asset.rfind("icons/", 0) == 0) {
            const std::string rest = asset.substr(6);
            const auto slash = rest.find('/');
            if (slash == std::string::npos) return std::nullopt;
            // The book and "icons" change places: "icons/demo/cover" becomes
            // books/demo/icons/cover. A name with no second slash has no book to look in and was
            // turned away above.
            base = _root / "books" / rest.substr(0, slash) / "icons" / rest.substr(slash + 1);
        } else if (asset.find("/photos/") != std::string::npos) {
            // "/photos/" may stand anywhere in the name, so this test comes after the two
            // prefixes; otherwise it would also take a "stories/" name with a photos folder in it.
            // The whole name is kept as the path below books.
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
            // The ending is appended to a copy of the base, not put in place of an existing one,
            // so a dot in the name survives: "a.b" is looked for as "a.b.json", then as "a.b.txt".
            case Core::AssetKind::Text: candidates = {fs::path(base) += ".json", fs::path(base) += ".txt"}; break;
            case Core::AssetKind::Picture: candidates = {fs::path(base) += ".png"}; break;
            case Core::AssetKind::Sound: candidates = {fs::path(base) += ".ogg", fs::path(base) += ".wav"}; break;
            // A preset's name is that of a folder, and the file inside it is what gets read.
            case Core::AssetKind::CharacterPreset: candidates = {base / "preset.json"}; break;
        }
        for (const fs::path& file : candidates) {
            // The data goes back under the name that was asked for, without the ending that was
            // found.
            if (auto bytes = ReadText(file)) return Core::AssetData{asset, kind, std::move(*bytes)};
        }
        return std::nullopt;
    }

private:
    fs::path _root;
};

}  // namespace

// ---------------------------------------------------------------- the launch

class ChapterLaunch::Impl {
public:
    // _chapter is copied from _options, not from the moved-from parameter; this relies on _options
    // being declared before _chapter.
    Impl(Platform::SdlPlatform& platform, std::shared_ptr<Platform::ISettingsStore> settings, ChapterLaunchOptions options)
        : _platform(platform), _settings(std::move(settings)), _options(std::move(options)), _chapter(_options.source) {}

    ~Impl() {
        // The library's screens and the stage first (screens, managers, views), then the services
        // and the server.
        if (LibraryManager::InstanceExist()) LibraryManager::Instance().SetServices({});
        _library.reset();
        _stage.reset();
        PlatformServices::Reset();
        DeviceIdHelper::Reset();
        Core::ObjectLoader::SetDownloadedAssets(nullptr);
        _server.reset();
    }

    // Runs in order of need: server address, assets, language and services, book list, game
    // settings, stage, library screens, sign-in. `error` must not be null, as some branches write
    // to it unchecked. A false return may leave the work half done; Start then drops the object,
    // and the destructor clears what was set.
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
        Core::ObjectLoader::SetBuiltInResources(std::make_shared<Core::LayeredAssetProvider>(std::vector<std::shared_ptr<Core::IAssetProvider>>{
            std::make_shared<Core::FolderAssetProvider>(_options.resources.string()),
            std::make_shared<Core::FolderAssetProvider>(source.contentRoot.string())}));
        Core::LanguageHelper::SetCurrentLanguage(_options.language);
        PlatformServices::SetSettings(_settings);
        PlatformServices::SetHttp(std::make_shared<Platform::HttpClient>());
        if (_options.scripted) {
            // A new guest every script run: the same screens whatever the server kept before.
            std::random_device device;
            const std::string id = fmt::format("quillon-script-{:08x}{:08x}", device(), device());
            // The id is made once and captured by value, so each request in this run gets the same
            // guest. It carries two random numbers of eight hex digits each, padded with zeros.
            DeviceIdHelper::SetDeviceIdSource([id] { return id; });
        }
        LibraryUILocalization::Instance().Initialize();
        // Needs the assets set above, since the book list is itself read as an asset.
        if (!LoadCatalog(error)) return false;

        // The game's build-time settings (the rewards' amounts, the help pages) with this run's
        // server, and the content's game configuration (the books offered).
        std::optional<GameConfiguration> configuration = ReadGameSettings(_options.resources, _serverUrl, _serverUrl, error);
        if (!configuration) return false;
        Core::GameConfig config;
        // The parser reports trouble by throwing. It is turned into an error text here, with the
        // path of the source file, because the asset name "config" alone would not tell the user
        // which file to mend.
        try {
            Core::ConfigParser::Parse(config, Core::JsonProcessor::LoadFromTextAsset("config"));
        } catch (const std::exception& e) {
            *error = fmt::format("{}: {}", (source.contentRoot / "game" / "config.json").string(), e.what());
            return false;
        }
        Platform::Scene& scene = Platform::Scene::Current();
        GameManager* manager = scene.Create<GameManager>("GameManager");
        // Handed over without a move because the help and privacy addresses are still read from it
        // below; `config` is not used again and is moved.
        manager->SetGameConfiguration(*configuration);
        manager->SetConfig(std::move(config));
        manager->SetRetryAuthAction([this] { SignIn(); });

        ReadingStageOptions stage;
        stage.resources = _options.resources;
        stage.scripted = _options.scripted;
        // The library's screens lie over the reading screen, under the preloaders and the messages.
        stage.windows = {"library_host"};
        // One address serves for both the game server and the ad network.
        stage.adsNetworkUrl = _serverUrl;
        stage.adsMode = _options.adsMode;
        // The settings window's help pages; no store page for the rate-the-app opener (reading a
        // chapter from its files opens no store).
        stage.helpUrl = configuration->HelpUrl;
        stage.privacyUrl = configuration->PrivacyUrl;
        stage.dev = _options.dev;
        _stage = ReadingStage::Build(_platform, *_settings, std::move(stage), error);
        if (!_stage) return false;
        if (!MakeLibrary(error)) return false;
        // Comes last because the answer leads on through StartChapter to RunChapter, which uses
        // the stage and the book list. Build returns true without knowing the outcome; a later
        // failure shows up in Failure().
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
        try {
            library.Initialize("stories_list");
        } catch (const std::exception& e) {
            *error = fmt::format("{}: {}", (source.contentRoot / "game" / "stories_list.json").string(), e.what());
            return false;
        }
        // A folder can hold all its files and still be absent from the list. Checking here stops
        // the launch with a clear reason, before the book is made the current one.
        if (library.GetInfoChapter(source.bookId, source.chapterId) == nullptr) {
            *error = fmt::format("{}: the book list has no chapter \"{}\" of the book \"{}\"",
                                 (source.contentRoot / "game" / "stories_list.json").string(), source.chapterId,
                                 source.bookId);
            return false;
        }
        library.SetCurrentBookId(source.bookId);
        return true;
    }

    // The library's screens: the end of a chapter, the carousel, the photo album and the library
    // itself, as in the game. A chapter or book started from them is read from its source folder
    // of the same content folder.
    bool MakeLibrary(std::string* error) {
        StageLibraryOptions options;
        options.resources = _options.resources;
        // The library is told that this is not a first launch, whatever the settings hold.
        options.isFirstLaunch = [] { return false; };
        _library = StageLibrary::Build(*_stage, std::move(options), error);
        if (!_library) return false;
        LibraryServices services;
        services.InitBook = [this](const std::string& bookId, const std::string& chapterId) { OpenChapter(bookId, chapterId); };
        // The dialog is looked up at the moment of the call, and nothing happens if there is none
        // then.
        services.LockClickPanel = [] {
            if (DialogSystem* dialog = DialogSystem::Instance()) dialog->LockClickPanel();
        };
        services.Messages = _stage->Messages();
        services.Scheduler = &_platform.GetScheduler();
        services.SetUILocalizations = [] {
            if (GUIController* gui = GUIController::Instance()) gui->SetUILocalizations();
        };
        LibraryManager::Instance().SetServices(std::move(services));
        return true;
    }

    // A chapter the library starts: the one asked for, else the one the player is on.
    void OpenChapter(const std::string& bookId, const std::string& chapterId) {
        // An empty chapter id means that the caller named only the book.
        const std::string chapter = chapterId.empty() ? LibraryManager::Instance().GetLastPlayedChapterId(bookId) : chapterId;
        for (const std::string& id : {bookId, chapter}) {
            // Each id must be exactly one folder name, as FromFolder reads the ids back from the
            // path. An id such as "a/b" would add a level and shift which folder counts as the
            // book.
            if (id.empty() || !Core::IsSafeRelativeName(id) || id.find('/') != std::string::npos) {
                Fail(fmt::format("the library asked for the chapter \"{}\" of the book \"{}\", which names no folder",
                                 chapter, bookId));
                return;
            }
        }
        std::string error;
        std::optional<ChapterSource> source =
            ChapterSource::FromFolder(_options.source.contentRoot / "books" / bookId / chapter, &error);
        // _chapter is replaced only after the new folder has passed the checks, so a refused
        // request leaves the earlier chapter in place.
        if (!source) {
            Fail(error);
            return;
        }
        _chapter = std::move(*source);
        // With false, RunChapter does not put a fresh save in, so the player goes on from the kept
        // progress.
        StartChapter(false);
    }

    // The reason is stored and printed first, so it is known even when there is no message box to
    // show it. Retry goes back to the sign-in, and from there the chapter in _chapter starts at
    // its first part.
    void Fail(std::string text) {
        _failure = text;
        PrintError(text);
        MessagesWindow* messages = _stage ? _stage->Messages() : nullptr;
        if (messages == nullptr) return;
        messages->ErrorMessage_Setup(UiTextOrKey("error_chapter_read_title"), text, UiTextOrKey("retry"),
                                     [this, messages] {
                                         // The box is closed before the new attempt: if that fails
                                         // at once, Fail opens the box again, and a later close
                                         // would hide the new message.
                                         messages->ErrorMessage_Close();
                                         SignIn();
                                     },
                                     nullptr);
        messages->ErrorMessage_Open();
    }

    void SignIn() {
        // Forgets the last attempt's reason, so Failure() speaks only of what happened since this
        // sign-in.
        _failure.clear();
        PlayerManager::Instance().Instantiate();
        GameServerDataProvider::Instance().UserSocialAuth(
            SocialType::guest, "", "", [this](ClientResult result, const Core::JsonNode& node) {
                // Two results count as signed in, the plain success and the one for a completed
                // registration; the rest end in Fail.
                if (result != ClientResult::Success && result != ClientResult::Success_RegistrationComplete) {
                    Fail(fmt::format("signing in as a guest on {} failed ({}); check that the game server runs there, "
                                     "scripts/serve PORT starts one, or give its address with --server URL",
                                     _serverUrl, ToString(result)));
                    return;
                }
                // The player's data is taken from the answer before StartChapter calls on the same
                // manager.
                PlayerManager::Instance().Initialize(node);
                GameLogger::Log("[Quillon] signed in as a guest on " + _serverUrl);
                StartChapter(true);
            });
    }

    // The server has to accept the start before any chapter file is loaded: RunChapter is the
    // success callback, and a refusal goes to Fail. `fromStart` is captured by value because the
    // answer can arrive after this call has returned.
    void StartChapter(bool fromStart) {
        const ChapterSource& source = _chapter;
        PlayerManager::Instance().StartBook(
            source.bookId, source.chapterId, [this, fromStart] { RunChapter(fromStart); },
            [this] { Fail(fmt::format("the game server at {} did not start the chapter", _serverUrl)); });
    }

    void RunChapter(bool fromStart) {
        const ChapterSource& source = _chapter;
        PreparedChapterFiles files;
        files.BookId = source.bookId;
        files.ChapterId = source.chapterId;
        files.ScenarioPath = (source.chapterFolder / "scenario.json").string();
        files.ConfigPath = (source.chapterFolder / "config.json").string();
        files.BookConfigPath = (source.bookFolder / "book_config.json").string();
        // The texts belong to the book and are chosen by the launch language: "en" gives
        // localization_en.json in the book folder.
        files.TextsPath = (source.bookFolder / ("localization_" + _options.language + ".json")).string();
        std::string error;
        std::optional<PreparedChapter> chapter = LoadPreparedChapter(files, &error);
        if (!chapter) {
            Fail(error);
            return;
        }
        // The book list's entry, when there is one, takes the place of whatever the loader put
        // there.
        if (const Core::InfoChapter* info = LibraryManager::Instance().GetInfoChapter(source.bookId, source.chapterId)) {
            chapter->InfoChapter = *info;
        }
        if (fromStart) {
            // From the first part, with the chapter's default look and none of the choices kept.
            auto save = std::make_shared<Core::StorySaveDataEntity>(*chapter->Configuration.Default);
            // Copying the entity copies only its shared pointers. Without new containers here and
            // on the next line, options and chapters added while playing would also change the
            // configuration's default look. Both pointers must be set in that default.
            save->UsedOptions = std::make_shared<std::vector<std::string>>(*save->UsedOptions);
            save->CompletedChapters = std::make_shared<Core::OrderedSet>(*save->CompletedChapters);
            save->LastChapterId = source.chapterId;
            save->LastPartId = std::string(Core::kDefaultPartId);
            save->LastStepId = 0;
            chapter->SaveData = save;
        }
        chapter->FirstTaskDelaySeconds = 1.0;
        // The chapter is moved into the runner and must not be used after this line.
        if (!BookManager::Instance().RunPreparedChapter(std::move(*chapter), &error)) {
            Fail("the chapter cannot start: " + error);
            return;
        }
        // The book window opens the book out of black.
        _stage->Dialog().PlayFadeAnimation("fade_from_black", ColorRgba{0, 0, 0, 1});
    }

    Platform::SdlPlatform& _platform;
    std::shared_ptr<Platform::ISettingsStore> _settings;
    ChapterLaunchOptions _options;
    // Empty when the options name a server; otherwise it must live as long as the screens that
    // talk to it.
    std::unique_ptr<EmbeddedServer> _server;
    std::string _serverUrl;
    std::string _failure;
    ChapterSource _chapter;  // the chapter being read: --chapter's, then the library's choice
    std::unique_ptr<ReadingStage> _stage;
    // Built on the stage, so it has to go before the stage does.
    std::unique_ptr<StageLibrary> _library;
};

ChapterLaunch::ChapterLaunch(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
ChapterLaunch::~ChapterLaunch() = default;

std::unique_ptr<ChapterLaunch> ChapterLaunch::Start(Platform::SdlPlatform& platform,
                                                    std::shared_ptr<Platform::ISettingsStore> settings,
                                                    const ChapterLaunchOptions& options, std::string* error) {
    // Gives Build a string it can always write to, although the caller may pass no `error`.
    std::string why;
    // Callbacks keep the address of this Impl. It stays the same when the unique_ptr is moved into
    // the launch below.
    auto impl = std::make_unique<Impl>(platform, std::move(settings), options);
    if (!impl->Build(&why)) {
        if (error != nullptr) *error = why.empty() ? std::string("the chapter cannot be opened") : why;
        return nullptr;
    }
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<ChapterLaunch>(new ChapterLaunch(std::move(impl)));
}

// This and the next return references into Impl, valid only while the launch lives; the failure
// text changes with later attempts.
const std::string& ChapterLaunch::ServerUrl() const { return _impl->ServerUrl(); }
const std::string& ChapterLaunch::Failure() const { return _impl->Failure(); }

// ---------------------------------------------------------------- the script's chapter comment

std::optional<fs::path> ScriptChapter(const std::string& scriptText, const fs::path& scriptFile) {
    std::istringstream lines(scriptText);
    std::string line;
    constexpr std::string_view kComment = "chapter:";
    // Goes through the leading blank and comment lines and stops at the first match or the first
    // command. "# chapter: ../content/books/demo/chapter_1" in scripts/run.txt gives
    // scripts/../content/books/demo/chapter_1; the ".." is left for FromFolder to resolve.
    while (std::getline(lines, line)) {
        // getline splits at the newline only, so a file with Windows line ends leaves a "\r" on
        // each line, which counts as blank here.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        if (line[first] != '#') return std::nullopt;  // the first command: no chapter comment before it
        std::string rest = line.substr(first + 1);
        const auto start = rest.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        rest = rest.substr(start);
        // The comment has to begin with the word: "# see chapter: x" is passed over like any other
        // comment.
        if (rest.compare(0, kComment.size(), kComment) != 0) continue;
        std::string path = rest.substr(kComment.size());
        const auto from = path.find_first_not_of(" \t");
        const auto to = path.find_last_not_of(" \t\r");
        if (from == std::string::npos) continue;
        // Spaces inside the path stay and only the ends are trimmed: " a b " has from 1 and to 3,
        // which makes the three characters "a b".
        path = path.substr(from, to - from + 1);
        return fs::path(path).is_absolute() ? fs::path(path) : scriptFile.parent_path() / path;
    }
    return std::nullopt;
}

}  // namespace Quillon::App
