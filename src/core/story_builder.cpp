/*
 * Turns loaded JSON documents into a ChapterScenario or a ChapterConfig. Both CreateScenario forms
 * only differ in how they get the document and meet in BuildScenario, which hands every task
 * element to the shared task builder. CreateConfiguration loads two documents and lets
 * StoryConfigurationParser fill one result from both.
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
    // Rejected at construction, so BuildScenario can call the builder without a null check.
    if (!_taskBuilder) throw std::invalid_argument("StoryBuilder needs a task builder");
}

ChapterScenario StoryBuilder::CreateScenario(std::string_view path) {
    return BuildScenario(JsonProcessor::LoadFromTextAsset(path));
}

ChapterScenario StoryBuilder::CreateScenario(const TextAsset& file) { return BuildScenario(JsonProcessor::Parse(file)); }

ChapterScenario StoryBuilder::BuildScenario(const JsonNode& document) {
    // Absence is tested before the shape, so a missing document gets its own log line and message
    // instead of "not an object".
    if (document.IsAbsent()) {
        CrashReporter::Log("Файл сценария не найден");
        throw FormatError("the scenario has no document");
    }
    if (!document.IsObject()) throw FormatError("the scenario is not an object");
    ChapterScenario scenario;
    scenario.Parts.reserve(document.Count());
    for (const auto& [partId, tasks] : document.Members()) {
        if (!tasks.IsArray()) throw FormatError(fmt::format("part \"{}\" is not an array", partId));
        Part part;
        part.Tasks.reserve(tasks.Count());
        for (const JsonNode& element : tasks.Elements())
            if (TaskPtr task = _taskBuilder->MakeTask(element)) part.Tasks.push_back(std::move(task));
        scenario.Parts.Add(partId, std::move(part));
    }
    return scenario;
}

ChapterConfig StoryBuilder::CreateConfiguration(const InfoChapter& infoChapter) {
    // Throwing waits until both documents are loaded and checked, so when both are absent the log
    // names both, though the exception names only the chapter file.
    const JsonNode chapterFile = JsonProcessor::LoadFromTextAsset(infoChapter.ConfigPath);
    if (chapterFile.IsAbsent()) CrashReporter::Log("Файл конфига главы не найден");
    const JsonNode bookFile = JsonProcessor::LoadFromTextAsset(infoChapter.BookConfigPath);
    if (bookFile.IsAbsent()) CrashReporter::Log("Файл конфига книги не найден");
    if (chapterFile.IsAbsent())
        throw FormatError(fmt::format("the chapter configuration {} has no document", infoChapter.ConfigPath));
    if (bookFile.IsAbsent())
        throw FormatError(fmt::format("the book configuration {} has no document", infoChapter.BookConfigPath));
    ChapterConfig config;
    // The two calls fill different members: Parse sets Default, ParseBook the narrator, the
    // wardrobe background and the maps.
    StoryConfigurationParser::Parse(config, chapterFile);
    StoryConfigurationParser::ParseBook(config, bookFile);
    return config;
}

}  // namespace Quillon::Core
