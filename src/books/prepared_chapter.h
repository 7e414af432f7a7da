#pragma once
// A chapter made ready outside the book runner, to be handed to it with
// BookManager::RunPreparedChapter: its configuration, its scenario file, the book's texts and,
// optionally, the save data to resume. The runner builds the scenario itself (its task builder
// looks the texts up as it builds), so the scenario travels as the parser's document of the file.
//
// This is how tests, the reading screen's own checks and `quillon --chapter DIR` play a chapter
// before the chapter start of the library (content bundles, the server's start) runs it.

#include <optional>
#include <string>

#include "core/chapter_config.h"
#include "core/info_chapter.h"
#include "core/json_dom.h"
#include "core/localization_manager.h"
#include "core/story_save_data_entity.h"

namespace Quillon::Game {

struct PreparedChapter {
    std::string BookId;
    std::string ChapterId;
    // The chapter's entry: its default background and sound are shown when the chapter starts
    // from its first part. Nothing: the save data's background and sound stay.
    std::optional<Core::InfoChapter> InfoChapter;
    Core::ChapterConfig Configuration;
    // The scenario file (a JSON object of part id -> array of tasks), parsed.
    std::optional<Core::JsonDom> Scenario;
    // The book's text table in the language being read.
    Core::LocalizationManager Texts;
    // The save data to resume. nullptr: the player record's save of the book when it has one,
    // else a copy of the configuration's default. A save of another chapter starts this chapter
    // from its first part.
    Core::StorySaveDataPtr SaveData;
    // Seconds of game time before the first task runs (the book window's opening); 0 runs it
    // before RunPreparedChapter returns.
    double FirstTaskDelaySeconds = 1.0;
};

// The source files of one chapter, as the content folder holds them.
struct PreparedChapterFiles {
    std::string BookId;
    std::string ChapterId;
    std::string ScenarioPath;    // the scenario file
    std::string ConfigPath;      // the chapter configuration (its "default" save data)
    std::string BookConfigPath;  // the book configuration (actors, sounds, backgrounds, costs...)
    std::string TextsPath;       // the book's text table in the language to read
    std::string SavePath;        // optional: a save-data object to resume
};

// Reads the files into a prepared chapter. Nothing, with the reason in *error (naming the file),
// when a file cannot be read or is no JSON object; the sections of a configuration are read as
// the configuration parser reads them (a broken section is logged and skipped).
std::optional<PreparedChapter> LoadPreparedChapter(const PreparedChapterFiles& files, std::string* error = nullptr);

// The same from texts already loaded.
std::optional<PreparedChapter> MakePreparedChapter(std::string bookId, std::string chapterId,
                                                   std::string_view chapterConfigText,
                                                   std::string_view bookConfigText, std::string scenarioText,
                                                   std::string_view textsText, std::string* error = nullptr);

}  // namespace Quillon::Game
