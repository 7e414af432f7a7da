/*
 * Turns scenario and configuration documents into ChapterScenario and ChapterConfig objects. The
 * CreateScenario overloads differ only in how far the input is already loaded and meet in
 * BuildScenario, which gives each task object to the task builder held since construction.
 * CreateConfiguration is separate and fills one ChapterConfig from two files.
 */
#include "core/story_builder.h"

#include "core/crash_reporter.h"
#include "core/format_error.h"
#include "core/json_processor.h"
#include "core/story_configuration_parser.h"

#include <fmt/format.h>
#include <stdexcept>

namespace Quillon::Core {

StoryBuilder::StoryBuilder(std::shared_ptr<ITaskBuilder> taskBuilder) : _taskBuilder(std::move(taskBuilder)) {
    if (!_taskBuilder) throw std::invalid_argument("StoryBuilder needs a task builder");
}

ChapterScenario StoryBuilder::CreateScenario(std::string_view path) {
    const std::optional<JsonDom> document = JsonProcessor::ParseDocument(*JsonProcessor::LoadTextAsset(path));
    // A text that did not parse goes on as a default value, which counts as absent, so it ends in
    // BuildScenarioParts' log line and FormatError.
    return document ? CreateScenario(*document) : BuildScenario(JsonDomValue());
}

ChapterScenario StoryBuilder::CreateScenario(const TextAsset& file) {
    const std::optional<JsonDom> document = JsonProcessor::ParseDocument(file);
    return document ? CreateScenario(*document) : BuildScenario(JsonDomValue());
}

ChapterScenario StoryBuilder::CreateScenario(const JsonDom& document) { return BuildScenario(document.Root()); }

ChapterScenario StoryBuilder::BuildScenario(const JsonDomValue& document) {
    return BuildScenarioParts(document, [this](const JsonDomValue& task) { return _taskBuilder->MakeTask(task); });
}

void ReportMissingScenario() { CrashReporter::Log("Файл сценария не найден"); }

ChapterConfig StoryBuilder::CreateConfiguration(const InfoChapter& infoChapter) {
    const JsonNode chapterFile = JsonProcessor::LoadFromTextAsset(infoChapter.ConfigPath);
    if (chapterFile.IsAbsent()) CrashReporter::Log("Файл конфига главы не найден");
    const JsonNode bookFile = JsonProcessor::LoadFromTextAsset(infoChapter.BookConfigPath);
    if (bookFile.IsAbsent()) CrashReporter::Log("Файл конфига книги не найден");
    // The throws wait until both files are loaded and checked: when neither has a document, both
    // log lines are written, though the exception names just the chapter file.
    if (chapterFile.IsAbsent())
        throw FormatError(fmt::format("the chapter configuration {} has no document", infoChapter.ConfigPath));
    if (bookFile.IsAbsent())
        throw FormatError(fmt::format("the book configuration {} has no document", infoChapter.BookConfigPath));
    ChapterConfig config;
    StoryConfigurationParser::Parse(config, chapterFile);
    StoryConfigurationParser::ParseBook(config, bookFile);
    return config;
}

}  // namespace Quillon::Core
