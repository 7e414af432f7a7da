/*
 * Checks whether a book's texts fit the reading screen's views and reports those that do not.
 * RunFit locates the content, the resources and the data folder, and returns 2 if one of them, the
 * screen size or the views cannot be had. ChooseLayout supplies the text layout, which one
 * DialogTextChecker per book and language uses with the same view settings. Log output is
 * redirected for the length of that loop and put back after it. The result is 1 when a text
 * overflows or a text table cannot be read, else 0.
 */
#include "fit_command.h"

#include "core/game_logger.h"
#include "core/json.h"
#include "core/whole_file.h"
#include "dev/content_books.h"
#include "dev/dialog_text_checker.h"
#include "dev/reading_text_views.h"
#include "pack/content_location.h"
#include "platform/headless/fixed_metric_text_layout.h"
#include "platform/services/data_folder.h"
#include "platform/services/resource_locator.h"

#ifdef QUILLON_CHECK_HAS_SDL
#include "platform/sdl/sdl_context.h"
#include "platform/sdl/sdl_font_library.h"
#include "platform/sdl/sdl_text_layout.h"
#endif

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

namespace QuillonCheck {

namespace fs = std::filesystem;
using namespace Quillon;

namespace {

// The text layout the views are measured with, and how to name it.
struct Measuring {
    // Set on both ways out of ChooseLayout; RunFit dereferences it without a check.
    std::unique_ptr<Platform::ITextLayout> layout;
    std::string description;
#ifdef QUILLON_CHECK_HAS_SDL
    // SDL and the font library are held here so that they last through the measuring: the SDL
    // layout is built from *fonts.
    std::shared_ptr<Platform::SdlContext> sdl;
    std::unique_ptr<Platform::SdlFontLibrary> fonts;
#endif
};

// Tries SDL with the fonts under `resources` and falls through to fixed metrics when SDL does not
// start or the default font is not found, so the caller gets a layout either way. Such a fallback
// is said on `err`; with `fixedOnly`, or in a build without SDL, nothing is written there.
Measuring ChooseLayout(const fs::path& resources, bool fixedOnly, std::ostream& err) {
    Measuring measuring;
#ifdef QUILLON_CHECK_HAS_SDL
    if (!fixedOnly) {
        std::string error;
        // Only text is measured, so SDL starts offscreen and without audio.
        measuring.sdl = Platform::SdlContext::Start({.offscreen = true, .audio = false}, &error);
        if (measuring.sdl) {
            measuring.fonts = std::make_unique<Platform::SdlFontLibrary>(resources / "fonts");
            if (const auto map = Core::ReadWholeFile(resources / "fonts" / "fonts.json")) {
                // An error in the font map is reported but does not end the attempt: the lookup of
                // the default font below decides. A fonts.json that cannot be read is passed over
                // without a message.
                if (const std::string mapError = measuring.fonts->LoadMap(*map, "fonts/fonts.json"); !mapError.empty())
                    err << "quillon-check fit: " << mapError << "\n";
            }
            if (const auto file = measuring.fonts->FileOf("default", false, false)) {
                measuring.layout = std::make_unique<Platform::SdlTextLayout>(*measuring.fonts);
                measuring.description = fmt::format("SDL_ttf with the game's fonts ({})", file->filename().string());
                return measuring;
            }
            err << "quillon-check fit: the game's default font is not installed; measuring with fixed metrics\n";
        } else {
            err << "quillon-check fit: SDL does not start (" << error << "); measuring with fixed metrics\n";
        }
    }
#else
    (void)resources;
    (void)err;
#endif
    measuring.layout = std::make_unique<Platform::FixedMetricTextLayout>();
    measuring.description = fixedOnly ? "the headless fixed-metric layout (--fixed-metrics)"
                                      : "the headless fixed-metric layout (this build has no SDL_ttf): widths are "
                                        "estimates, not the game's";
    return measuring;
}

std::string Describe(const char* name, const Dev::TextViewSettings& view) {
    return fmt::format("{} {:.0f}x{:.0f} px ({} {:.0f} px)", name, view.width, view.height, view.font, view.fontSize);
}

// Takes a string, not a char, because a letter may need several bytes: "Ш" is two in UTF-8, so
// three of them make six bytes.
std::string Repeated(std::string_view piece, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += piece;
    return out;
}

}  // namespace

// The exit codes in this text repeat what RunFit returns and have to change together with it.
std::string FitHelp() {
    return "Lays every text of a book out in the reading screen's own text views, as the game's text checker does, "
           "for every language of the book: lines in the hero's line panel at its largest, choices in the same panel, "
           "options in an option button (priced ones beside their price tag), names in the name plate. Keys with "
           "\"outfit\", \"head\", \"title\", \"descr\", \"hair\", \"style\" or \"name\" are the wardrobe's and the "
           "library's and are left out. PLAYER_NAME is replaced by the longest hero name the name prompt accepts. The "
           "fonts are the game's own through SDL_ttf when they are installed, else fixed metrics (the report says "
           "which). Each text that does not fit is printed with its key, language, view and how many characters it "
           "loses; the report lines go to DATA/text_check/<book>/<language>/_result.json.\n"
           "Example: quillon-check fit content/books/demo --language ru\n"
           "Exit codes: 0 every text fits; 1 some do not; 2 the content or the screen layouts cannot be read.";
}

int RunFit(const FitOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    auto where = Pack::LocateContent(options.content, options.book, "", &error);
    if (!where) {
        err << "quillon-check fit: " << error << "\n";
        return 2;
    }
    where->chapter.clear();  // the book's table holds every chapter's texts
    const auto books = Dev::ReadContentBooks(*where, &error);
    if (!books) {
        err << "quillon-check fit: " << error << "\n";
        return 2;
    }
    const Platform::ResourceLocator resources = Platform::ResourceLocator::Find(options.resources, &error);
    if (!resources.Found()) {
        // `error` can be empty here, and then the message names the option that gives the folder.
        err << "quillon-check fit: " << (error.empty() ? "the resources folder is not found (give --resources DIR)" : error)
            << "\n";
        return 2;
    }
    const auto data = Platform::DataFolder::Locate(options.dataFolder, Platform::ProcessEnvironment(), &error);
    if (!data) {
        err << "quillon-check fit: " << error << " (give --data DIR)\n";
        return 2;
    }
    float width = 0, height = 0;
    // Both numbers must be read, so "1080" alone is refused, as is a side under 100. Text after
    // the second number is not looked at: "1080x1920px" passes as 1080 by 1920.
    if (std::sscanf(options.screenSize.c_str(), "%fx%f", &width, &height) != 2 || width < 100 || height < 100) {
        err << "quillon-check fit: --size " << options.screenSize << " is no screen size (WIDTHxHEIGHT, e.g. 1080x1920)\n";
        return 2;
    }

    Measuring measuring = ChooseLayout(resources.Root(), options.fixedMetrics, err);
    const auto views = Dev::ReadReadingTextViews(resources.Root(), width, height, &error);
    if (!views) {
        err << "quillon-check fit: " << error << "\n";
        return 2;
    }
    out << fmt::format("fit of {} at {:.0f}x{:.0f}, measured with {}\n", where->rootLabel, width, height,
                       measuring.description);
    out << "  views: " << Describe("line", views->heroText) << ", " << Describe("name", views->heroName) << ",\n"
        << "         " << Describe("option", views->optionLabel) << ", " << Describe("priced option", views->pricedOption)
        << "\n";

    // The game's checker logs each overflow and "Complete" as warnings; the report below says it all.
    const bool wasEnabled = Core::GameLogger::EnabledLogs;
    Core::GameLogger::EnabledLogs = true;
    std::vector<std::string> readerErrors;
    // Only error lines are kept. The sink holds a reference to the local readerErrors, so it has
    // to be taken out before this function ends; a return added inside the loop below must do that
    // first.
    Core::GameLogger::SetSink([&](Core::LogLevel level, std::string_view text) {
        if (level == Core::LogLevel::Error) readerErrors.emplace_back(text);
    });

    std::size_t overflowing = 0;
    int code = 0;
    for (const Dev::ContentBook& book : *books) {
        std::vector<Core::TextAsset> scenarios;
        // Option ids with a cost above 0 in some chapter's configuration: costs a 10 and b 0 leave
        // only a. The set covers the whole book, so an id priced in one chapter is treated as
        // priced for the book's table.
        std::set<std::string> priced;
        for (const Dev::ContentChapter& chapter : book.chapters) {
            // A scenario that cannot be read is left out of the list and does not end the run.
            if (auto text = Core::ReadWholeFile(chapter.scenario))
                scenarios.push_back({chapter.scenario.string(), std::move(*text)});
            if (auto text = Core::ReadWholeFile(chapter.bookConfig))
                for (const auto& [id, cost] : Core::ParseJson(*text)["options"].Members())
                    if (cost.AsInt() > 0) priced.insert(id);
        }
        out << fmt::format("\nbook {}: {} chapter{}\n", book.id, book.chapters.size(), book.chapters.size() == 1 ? "" : "s");
        for (const std::string& language : book.languages) {
            // The filter narrows the book's own list of languages; an empty one lets them all
            // through.
            if (!options.languages.empty() &&
                std::find(options.languages.begin(), options.languages.end(), language) == options.languages.end())
                continue;
            auto table = Core::ReadWholeFile(book.Texts(language));
            if (!table) {
                out << fmt::format("  {}: no text table {} (lint reports it)\n", language, book.Texts(language).string());
                // The other languages are still checked, but the run can no longer return 0 even
                // if no text overflows.
                code = std::max(code, 1);
                continue;
            }
            Dev::DialogTextCheckerSettings settings;
            settings.scenarioFiles = scenarios;
            settings.textTable = Core::TextAsset{book.Texts(language).string(), std::move(*table)};
            settings.heroText = views->heroText;
            // Choices are shown in the same panel as lines, so both get the same view.
            settings.choiceLabel = views->heroText;
            settings.heroName = views->heroName;
            settings.optionLabel = views->optionLabel;
            settings.pricedOptionLabel = views->pricedOption;
            settings.pricedOptions = priced;
            // 16 is used when the views give no limit for the name.
            const std::size_t longest = views->longestHeroName > 0 ? views->longestHeroName : 16;
            // A name from the options wins. Otherwise a wide letter is repeated up to the limit,
            // so that texts with the hero's name are measured near their widest: a limit of 12
            // gives twelve "Ш" for ru and twelve "W" for the other languages.
            settings.playerName = !options.heroName.empty() ? options.heroName
                                                            : Repeated(language == "ru" ? "Ш" : "W", longest);
            settings.dataFolder = *data / "text_check" / book.id / language;
            // Receives the error of the removal and is not read: on a first run there is no report
            // to remove, which is no failure.
            std::error_code ec;
            fs::remove(settings.dataFolder / Dev::DialogTextChecker::kReportFile, ec);  // no stale report

            // The checker is new for each language, while the layout is shared by all of them.
            // Overflows and the text map are read only after CheckLocalization has run.
            Dev::DialogTextChecker checker(settings, *measuring.layout);
            checker.CheckLocalization();
            const auto& overflows = checker.Overflows();
            out << fmt::format("  {}: {} texts measured (hero name \"{}\"), {}\n", language, checker.TextMap().size(),
                               settings.playerName,
                               overflows.empty() ? std::string("all fit") : fmt::format("{} do not fit", overflows.size()));
            for (const Dev::TextOverflow& overflow : overflows)
                out << fmt::format("    {}: {} [{}] {} of {} characters do not fit the {}\n",
                                   Dev::DialogTextChecker::KindName(overflow.kind), overflow.key, language,
                                   overflow.hiddenCharacters, overflow.characters, overflow.view);
            if (!overflows.empty()) out << "    report: " << checker.ReportPath().string() << "\n";
            overflowing += overflows.size();
        }
    }
    // The empty sink comes first, so nothing refers to readerErrors once the function returns;
    // then the caller's log setting is put back.
    Core::GameLogger::SetSink({});
    Core::GameLogger::EnabledLogs = wasEnabled;
    // These errors are shown after the per-language results and do not change the exit code.
    for (const std::string& line : readerErrors) err << "quillon-check fit: " << line << "\n";
    out << fmt::format("\n{}\n", overflowing == 0 ? std::string("every text fits its view")
                                                  : fmt::format("{} text{} do not fit: shorten them or split them into "
                                                                "two lines or options",
                                                                overflowing, overflowing == 1 ? "" : "s"));
    // An overflow gives 1 whatever `code` holds; without one, `code` is still 1 if a text table
    // could not be read.
    return overflowing > 0 ? 1 : code;
}

}  // namespace QuillonCheck
