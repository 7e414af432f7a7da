#pragma once
// `quillon-check inspect DIR`: reads a chapter source folder and prints what it holds.
//
// The folder's files (only scenario.json is required):
//   scenario.json            the chapter scenario: part id -> array of task objects
//   config.json              the chapter configuration ("default": the save data a reader starts with)
//   book_config.json         the book configuration (actors, sounds, backgrounds, costs, styles, ...)
//   localization_<xx>.json   the book's texts in language xx (two lower-case letters): key -> text
//
// The report: the parts with their task counts by kind, the default save data, the book
// configuration's maps with their sizes and entries, and for each language the text keys the
// scenario uses that the language's table lacks; then whatever the readers logged as errors.

#include <filesystem>
#include <ostream>
#include <string>

namespace QuillonCheck {

struct InspectOptions {
    std::filesystem::path folder;
    bool strict = false;  // exit 1 when a language lacks a key or a reader logged an error
};

// The exit code: 0 after a report, 1 when `strict` and something is missing, 2 when the folder
// cannot be read (no such folder, no scenario.json, malformed JSON: the message names the file,
// line and column, and goes to `err`).
int RunInspect(const InspectOptions& options, std::ostream& out, std::ostream& err);

}  // namespace QuillonCheck
