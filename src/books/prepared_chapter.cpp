/*
 * Turns the source texts of one chapter into a PreparedChapter, or into nothing plus one line of
 * reason. LoadPreparedChapter reads the files and passes their contents to MakePreparedChapter,
 * which parses the two configurations, the texts and the scenario. The optional save is parsed
 * last, onto a chapter that is already complete. The first failure reported ends the work, and no
 * half-filled chapter is returned.
 */
#include "books/prepared_chapter.h"

#include <exception>
#include <fmt/format.h>

#include "core/json.h"
#include "core/storage_helper.h"
#include "core/story_configuration_parser.h"
#include "core/story_save_data_parser.h"

namespace Quillon::Game {

namespace {

// Returns false so that a caller can report and leave in one statement. A null error drops the
// reason but not the failure; on success nothing writes to *error, so an old text stays there.
bool Fail(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
    return false;
}

// The JSON object of a text; false with the reason when it is none.
bool ReadObject(std::string_view text, std::string_view what, Core::JsonNode& out, std::string* error) {
    // `what` opens the message, so a list passed as the save gives "the save data: not a JSON
    // object".
    Core::JsonParseError parseError;
    out = Core::ParseJson(text, &parseError);
    if (out.IsEmpty()) return Fail(error, fmt::format("{}: not JSON ({})", what, parseError.ToString()));
    if (!out.IsObject()) return Fail(error, fmt::format("{}: not a JSON object", what));
    return true;
}

}  // namespace

std::optional<PreparedChapter> MakePreparedChapter(std::string bookId, std::string chapterId,
                                                   std::string_view chapterConfigText,
                                                   std::string_view bookConfigText, std::string scenarioText,
                                                   std::string_view textsText, std::string* error) {
    PreparedChapter chapter;
    chapter.BookId = std::move(bookId);
    chapter.ChapterId = std::move(chapterId);

    Core::JsonNode json;
    if (!ReadObject(chapterConfigText, "the chapter configuration", json, error)) return std::nullopt;
    Core::StoryConfigurationParser::Parse(chapter.Configuration, json);
    // The node is reused: its first document has already been parsed into Configuration, and
    // ParseBook adds to that same object.
    if (!ReadObject(bookConfigText, "the book configuration", json, error)) return std::nullopt;
    Core::StoryConfigurationParser::ParseBook(chapter.Configuration, json);
    // The texts first, so that their document is let go before the scenario's is made; a
    // scenario that does not read is still the failure named when both fail.
    std::optional<std::string> textsFailure;
    try {
        chapter.Texts.LoadFromText(textsText, "texts");
    } catch (const std::exception& e) {
        // Held back rather than returned, because the scenario has yet to be checked.
        textsFailure = fmt::format("the texts: {}", e.what());
    }
    // Parsed here; the runner builds its tasks from the document.
    Core::JsonParseError parseError;
    chapter.Scenario = Core::JsonDom::Parse(std::move(scenarioText), &parseError);
    if (!chapter.Scenario) {
        Fail(error, fmt::format("the scenario: not JSON ({})", parseError.ToString()));
        return std::nullopt;
    }
    if (!chapter.Scenario->Root().IsObject()) {
        Fail(error, "the scenario: not a JSON object");
        return std::nullopt;
    }
    // Reached only with a good scenario. With broken texts and the scenario "[]", the caller has
    // already been told "the scenario: not a JSON object".
    if (textsFailure) {
        Fail(error, *textsFailure);
        return std::nullopt;
    }
    return chapter;
}

std::optional<PreparedChapter> LoadPreparedChapter(const PreparedChapterFiles& files, std::string* error) {
    // Gives no path, a missing file and a failed read separate messages, the last two with the
    // path.
    auto read = [&](const std::string& path, const char* what) -> std::optional<std::string> {
        if (path.empty()) {
            Fail(error, fmt::format("no file is given for {}", what));
            return std::nullopt;
        }
        if (!Core::StorageHelper::CheckFileExist(path)) {
            Fail(error, fmt::format("{} {} does not exist", what, path));
            return std::nullopt;
        }
        auto text = Core::StorageHelper::ReadTextFile(path);
        if (!text) Fail(error, fmt::format("{} {} cannot be read", what, path));
        return text;
    };
    const auto config = read(files.ConfigPath, "the chapter configuration");
    if (!config) return std::nullopt;
    const auto bookConfig = read(files.BookConfigPath, "the book configuration");
    if (!bookConfig) return std::nullopt;
    // Not const, unlike its neighbours, so that the text can be moved into the parser instead of
    // copied.
    auto scenario = read(files.ScenarioPath, "the scenario");
    if (!scenario) return std::nullopt;
    const auto texts = read(files.TextsPath, "the texts");
    if (!texts) return std::nullopt;

    std::string inner;
    auto chapter = MakePreparedChapter(files.BookId, files.ChapterId, *config, *bookConfig, std::move(*scenario),
                                       *texts, &inner);
    if (!chapter) {
        Fail(error, inner);
        return std::nullopt;
    }
    // Without a path SaveData stays null. Once a path is given the save is required: a failure
    // here discards the whole chapter.
    if (!files.SavePath.empty()) {
        const auto save = read(files.SavePath, "the save data");
        if (!save) return std::nullopt;
        Core::JsonNode json;
        if (!ReadObject(*save, "the save data", json, error)) return std::nullopt;
        // The entity must exist before the parser fills it through the pointer.
        chapter->SaveData = std::make_shared<Core::StorySaveDataEntity>();
        Core::StorySaveDataParser::Parse(*chapter->SaveData, json);
    }
    return chapter;
}

}  // namespace Quillon::Game
