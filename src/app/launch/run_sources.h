#pragma once
// What a run of `quillon` reads from: the built-in resources, and the book or the chapter its
// command line (or a script's comments) names, checked and turned into a launch's options. Each
// error is printed on stderr ("quillon: ...") where it is found.

#include <optional>
#include <string>

#include "app/launch/book_launch.h"
#include "app/launch/chapter_launch.h"
#include "app/launch/run_options.h"
#include "platform/services/resource_locator.h"

namespace Quillon::App {

// Prints "quillon: TEXT" on stderr.
void PrintError(const std::string& text);

// --resources, else the built-in resources folder found beside the program; set as the object
// loader's built-in resources. Nothing (the error printed) when there is none.
std::optional<Platform::ResourceLocator> FindResources(const QuillonOptions& options);

// The chapter to read: --chapter, else (for a script) the script's "# chapter:" comment.
std::optional<ChapterSource> FindChapter(const QuillonOptions& options, const std::string* scriptText, bool* failed);

// The options of a chapter launch of `source`.
ChapterLaunchOptions ChapterOptions(const QuillonOptions& options, ChapterSource source,
                                    const Platform::ResourceLocator& resources, bool scripted);

// The book to read: --book (with --chapter as its chapter id), else (for a script) the script's
// "# book:" comment. *failed when a flag of a book run is given without a book.
std::optional<ScriptBook> FindBook(const QuillonOptions& options, const std::string* scriptText, bool* failed);

// The options of a launch of `book`; nothing (the error printed) when the flags do not fit
// together or the content folder to serve is missing.
std::optional<BookLaunchOptions> BookOptions(const QuillonOptions& options, const ScriptBook& book,
                                             const Platform::ResourceLocator& resources, bool scripted);

}  // namespace Quillon::App
