// A long chapter read as a player reads it: the demo book with a generated chapter of 200 parts
// of 100 lines (bench/big_chapter_story.h, a fixed seed), on the reading screen headless with the
// real book runner, the game's log file and crash log and both analytics services writing their
// files, as the game runs them.
//
//   source to first line: the chapter's files, already in memory, made into a prepared chapter
//          (configuration, scenario, the book's texts) and run by the book runner until its first
//          line is on its view, each start on a fresh reading screen and runner (as when the game
//          opens and the chapter is started); beside it, in turns, simdjson's raw DOM parse of the
//          same bytes.
//   tap:   DialogSystem::Click() to the next line on its view, line after line into the chapter
//          (a choice is taken by tapping its first option, untimed), with the heap allocations a
//          tap makes (counted by this program's own global operator new).
//   memory: the peak resident memory of this program reading the chapter (started, then 80
//          taps), less that of the same program with a one-part chapter, each in a process of
//          its own (this program run again with --memory-probe=PARTS), in turns.
//
// Ends with
//   bar: big_chapter_first_line_vs_raw <start / raw parse> 4 pass|fail
//   bar: tap_p50_us <median> 3 pass|fail
//   bar: tap_p99_us <99th percentile> 15 pass|fail
//   bar: tap_allocations <allocations a tap> 10 pass|fail
//   bar: big_chapter_memory_vs_source <memory the chapter adds / its source bytes> 2.5 pass|fail

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <simdjson.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "allocation_counter.h"
#include "bench_support.h"
#include "big_chapter_story.h"
#include "books/prepared_chapter.h"
#include "core/crash_reporter.h"
#include "core/game_logger.h"
#include "platform/animator.h"
#include "platform/services/temp_folder.h"
#include "reading_world.h"
#include "services/analytics_file_services.h"
#include "services/analytics_helper.h"
#include "ui/reading/dialog_system.h"

namespace {

using namespace Quillon;
using namespace Quillon::Game;
using Clock = std::chrono::steady_clock;

constexpr const char* kProgram = "big_chapter_bench";
constexpr int kParts = 200;
constexpr int kProbeTaps = 80;
constexpr int kProbeRuns = 3;
constexpr double kFirstLineBar = 4.0;
constexpr double kTapP50Bar = 3.0;
constexpr double kTapP99Bar = 15.0;
constexpr double kAllocationsBar = 10.0;
constexpr double kMemoryBar = 2.5;

[[noreturn]] void Die(const std::string& what) { QuillonBench::Die(kProgram, what); }

// The chapter's source: the generated story and the demo book's configurations, in memory.
struct Source {
    QuillonBench::BigChapterStory story;
    std::string chapterConfig;
    std::string bookConfig;

    std::size_t Bytes() const { return story.scenario.size() + story.texts.size() + chapterConfig.size() + bookConfig.size(); }
};

Source MakeSource(int parts) {
    const std::filesystem::path demo = QuillonBench::ContentRoot(kProgram) / "books/demo";
    Source source;
    source.story = QuillonBench::BigChapterStoryWriter::Make(parts, QuillonBench::ReadWholeFile(kProgram, demo / "localization_en.json"));
    source.chapterConfig = QuillonBench::ReadWholeFile(kProgram, demo / "chapter_1/config.json");
    source.bookConfig = QuillonBench::ReadWholeFile(kProgram, demo / "book_config.json");
    return source;
}

// The logs and analytics of the game: the log file and crash log in the data folder (the logger's
// own lines off, as without --logs), both analytics services writing there, reports on.
class GameSinks {
public:
    GameSinks() : _data("quillon-big-chapter") {
        Core::GameLogger::EnabledLogs = false;
        Core::GameLogger::SetEchoToStderr(false);
        Core::GameLogger::SetLogFile((_data.Path() / "quillon.log").string());
        Core::CrashReporter::SetLogFile((_data.Path() / "crash.log").string());
        InstallFileAnalyticsServices(_data.Path());
        AnalyticsHelper::IsEnabled = true;
    }
    ~GameSinks() {
        AnalyticsHelper::IsEnabled = false;
        AnalyticsHelper::Reset();
        Core::GameLogger::SetLogFile("");
        Core::CrashReporter::SetLogFile("");
    }

private:
    Platform::Testing::TempFolder _data;
};

// The line the dialog system handed to a line's view last; nullptr before any.
const std::string* ShownLine(DialogSystem& dialog) {
    const IDialogElement* last = dialog.LastDialog();
    for (UiDialogBehaviour* view : {static_cast<UiDialogBehaviour*>(&dialog.HeroDialog()),
                                    static_cast<UiDialogBehaviour*>(&dialog.OtherHeroDialog()), &dialog.NarratorDialog()}) {
        if (last == view) return &view->Message();
    }
    return nullptr;
}

bool Idle(const Platform::View* view) {
    const Platform::Animator* animator = view != nullptr ? view->GetAnimator() : nullptr;
    return view != nullptr && view->IsShownInHierarchy() && animator != nullptr && animator->CurrentState() == "idle";
}

// The reading screen with the chapter, under the game's sinks.
class BigChapterReader {
public:
    explicit BigChapterReader(const Source& source) : _source(source) {}

    // Seconds from the chapter's files in memory to its first line on its view. The runner is
    // handed the scenario and the texts as the game hands over the files it read: they are let go
    // once the chapter is made.
    double StartToFirstLine(std::string scenario, std::string texts) {
        DialogSystem& dialog = _world.Dialog();
        const Clock::time_point start = Clock::now();
        std::string error;
        auto chapter = MakePreparedChapter("demo", "chapter_1", _source.chapterConfig, _source.bookConfig,
                                           std::move(scenario), texts, &error);
        std::string().swap(texts);
        if (!chapter) Die(error);
        chapter->FirstTaskDelaySeconds = 0;
        _world.Run(std::move(*chapter));
        int frames = 0;
        while (ShownLine(dialog) == nullptr || *ShownLine(dialog) != _source.story.firstLine) {
            if (++frames > 1000) Die("the chapter's first line never showed");
            _world.Platform().Frame(0.02);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        _lineNumber = 1;
        return seconds;
    }

    struct Tap {
        double microseconds = 0;  // Click()
        std::uint64_t allocations = 0;
        // When Click() left the line to a routine (another character is set up first, 0.23 s of
        // game time later): the frame that handed it to its view, whole.
        std::optional<double> handoverMicroseconds;
    };

    // The next tap: frames until the screen takes one (a choice answered with its first option on
    // the way), then Click() timed.
    Tap NextTap() {
        DialogSystem& dialog = _world.Dialog();
        for (int frame = 0;; ++frame) {
            if (frame > 5000) Die(fmt::format("the story stopped after line {}", _lineNumber));
            HeroUiDialogBehaviour& hero = dialog.HeroDialog();
            if (dialog.LastDialog() == &hero && hero.OptionsCount() > 0 && hero.IsCompleted()) {
                OptionComponent* first = hero.OptionAt(0);
                if (first != nullptr && Idle(first->Root())) {
                    const std::string path = std::string("reading_screen/dialogs/reading_hero_dialog/options/option_0/") +
                                             (first->IsPremium() ? "premium" : "free");
                    if (!_world.Platform().TapView(path)) Die("the first option of a choice cannot be tapped");
                    ++_lineNumber;
                }
            } else if (_world.Ready() && ShownLine(dialog) != nullptr) {
                break;
            }
            _world.Platform().Frame(0.02);
        }
        const std::string* before = ShownLine(dialog);
        const IDialogElement* beforeView = dialog.LastDialog();
        const std::string beforeText = before != nullptr ? *before : std::string();
        Tap tap;
        Clock::time_point start;
        Clock::time_point end;
        {
            const QuillonBench::AllocationCount count;
            start = Clock::now();
            dialog.Click();
            end = Clock::now();
            tap.allocations = count.Made();
        }
        tap.microseconds = std::chrono::duration<double, std::micro>(end - start).count();
        auto handedOver = [&] {
            const std::string* after = ShownLine(dialog);
            return after != nullptr && (dialog.LastDialog() != beforeView || *after != beforeText);
        };
        for (int frame = 0; !handedOver(); ++frame) {
            if (frame > 1000) Die(fmt::format("the line after line {} never showed", _lineNumber));
            const Clock::time_point frameStart = Clock::now();
            _world.Platform().Frame(0.02);
            tap.handoverMicroseconds = std::chrono::duration<double, std::micro>(Clock::now() - frameStart).count();
        }
        ++_lineNumber;
        return tap;
    }

    std::size_t LineNumber() const { return _lineNumber; }

private:
    const Source& _source;
    QuillonBench::ReadingWorld _world{kProgram};
    std::size_t _lineNumber = 0;
};

double RawParse(const Source& source, simdjson::dom::parser& parser) {
    const Clock::time_point start = Clock::now();
    for (const std::string* text : {&source.chapterConfig, &source.bookConfig, &source.story.scenario, &source.story.texts}) {
        simdjson::dom::element root;
        if (parser.parse(text->data(), text->size(), true).get(root) != simdjson::SUCCESS) Die("simdjson cannot parse the source");
        benchmark::DoNotOptimize(root);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Figures {
    std::vector<double> startSeconds;
    std::vector<double> rawSeconds;
    std::vector<double> tapMicroseconds;
    std::uint64_t tapAllocations = 0;
    std::vector<double> handoverMicroseconds;
    std::size_t lastLine = 0;
};

Figures g_figures;
const Source* g_source = nullptr;
std::unique_ptr<BigChapterReader> g_reader;

// In turns: the raw parse of the source, then the start of the chapter from it, each start on a
// reading screen of its own, as when the game opens and the reader starts the chapter (the screen
// and the runner made, and the last start's chapter let go, before the clock starts).
void BM_SourceToFirstLine(benchmark::State& state) {
    simdjson::dom::parser parser;
    for (auto _ : state) {
        g_figures.rawSeconds.push_back(RawParse(*g_source, parser));
        g_reader.reset();
        g_reader = std::make_unique<BigChapterReader>(*g_source);
        const double seconds = g_reader->StartToFirstLine(g_source->story.scenario, g_source->story.texts);
        g_figures.startSeconds.push_back(seconds);
        state.SetIterationTime(seconds);
    }
}

// Taps on from the last start, repetition after repetition.
void BM_Tap(benchmark::State& state) {
    if (g_reader->LineNumber() == 0) g_reader->StartToFirstLine(g_source->story.scenario, g_source->story.texts);
    for (auto _ : state) {
        const BigChapterReader::Tap tap = g_reader->NextTap();
        g_figures.tapMicroseconds.push_back(tap.microseconds);
        g_figures.tapAllocations += tap.allocations;
        if (tap.handoverMicroseconds) g_figures.handoverMicroseconds.push_back(*tap.handoverMicroseconds);
        state.SetIterationTime(tap.microseconds / 1e6);
    }
    g_figures.lastLine = g_reader->LineNumber();
}

BENCHMARK(BM_SourceToFirstLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_Tap)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(5)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------- memory

std::uint64_t PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6));
    }
    Die("/proc/self/status has no VmHWM");
}

// This program run with --memory-probe: the chapter of `parts` parts started (its files handed
// over, as the game hands over the files it read) and read on for a few taps; prints
// "peak_kb <peak resident memory>".
int MemoryProbe(int parts) {
    Source source = MakeSource(parts);
    {
        const GameSinks sinks;
        BigChapterReader reader(source);
        reader.StartToFirstLine(std::move(source.story.scenario), std::move(source.story.texts));
        for (int i = 0; i < kProbeTaps; ++i) reader.NextTap();
    }
    std::printf("peak_kb %llu\n", static_cast<unsigned long long>(PeakResidentKb()));
    return 0;
}

// The peak of a probe run in a process of its own.
std::optional<std::uint64_t> RunProbe(int parts) {
    std::array<char, 4096> exe{};
    const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (length <= 0) return std::nullopt;
    const std::string command = fmt::format("'{}' --memory-probe={}", std::string(exe.data(), static_cast<std::size_t>(length)), parts);
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    unsigned long long kb = 0;
    const bool read = std::fscanf(pipe, "peak_kb %llu", &kb) == 1;
    const int status = ::pclose(pipe);
    if (!read || status != 0) return std::nullopt;
    return kb;
}

void PrintHelp() {
    std::printf(
        "big_chapter_bench: a generated chapter of %d parts of 100 lines for the demo book, read headless on\n"
        "the reading screen with the real book runner, the game's log files and both analytics services on:\n"
        "the source (in memory) to the first line on its view beside simdjson's raw parse of the same bytes,\n"
        "the tap (DialogSystem::Click() to the next line: median, 99th percentile, heap allocations a tap) and\n"
        "the peak resident memory the chapter adds over a one-part chapter (each in its own process). Ends with\n"
        "  bar: big_chapter_first_line_vs_raw <ratio> 4 pass|fail\n"
        "  bar: tap_p50_us <us> 3 pass|fail\n"
        "  bar: tap_p99_us <us> 15 pass|fail\n"
        "  bar: tap_allocations <count> 10 pass|fail\n"
        "  bar: big_chapter_memory_vs_source <ratio> 2.5 pass|fail\n"
        "Google Benchmark's options follow.\n\n",
        kParts);
    benchmark::PrintDefaultHelp();
}

double Median(std::vector<double> values) { return QuillonBench::Percentile(std::move(values), 0.5); }

void Report(const Source& source) {
    const Figures& f = g_figures;
    std::printf("big chapter: %d parts; scenario %.2f MB, texts %.2f MB; %zu lines and %zu choices when the first option is taken\n",
                kParts, static_cast<double>(source.story.scenario.size()) / 1e6, static_cast<double>(source.story.texts.size()) / 1e6,
                source.story.lines, source.story.choices);
    if (f.startSeconds.empty() || f.rawSeconds.empty()) {
        QuillonBench::PrintNotMeasured("big_chapter_first_line_vs_raw");
    } else {
        const double start = Median(f.startSeconds) * 1000.0;
        const double raw = Median(f.rawSeconds) * 1000.0;
        std::printf("source to first line: %.2f ms (median of %zu, %.2f to %.2f), raw simdjson parse of the same bytes %.2f ms\n",
                    start, f.startSeconds.size(), *std::min_element(f.startSeconds.begin(), f.startSeconds.end()) * 1000.0,
                    *std::max_element(f.startSeconds.begin(), f.startSeconds.end()) * 1000.0, raw);
        QuillonBench::PrintBar("big_chapter_first_line_vs_raw", start / raw, 2, kFirstLineBar, start / raw <= kFirstLineBar);
    }
    if (f.tapMicroseconds.empty()) {
        QuillonBench::PrintNotMeasured("tap_p50_us");
        QuillonBench::PrintNotMeasured("tap_p99_us");
        QuillonBench::PrintNotMeasured("tap_allocations");
    } else {
        const double p50 = QuillonBench::Percentile(f.tapMicroseconds, 0.5);
        const double p99 = QuillonBench::Percentile(f.tapMicroseconds, 0.99);
        const double allocations = static_cast<double>(f.tapAllocations) / static_cast<double>(f.tapMicroseconds.size());
        std::printf("tap: %zu taps up to line %zu, p50 %.2f us, p99 %.2f us, %.1f heap allocations a tap\n",
                    f.tapMicroseconds.size(), f.lastLine, p50, p99, allocations);
        if (!f.handoverMicroseconds.empty())
            std::printf("tap: %zu of them handed the line over 0.23 s later (another character set up first); that frame "
                        "p50 %.2f us, p99 %.2f us\n",
                        f.handoverMicroseconds.size(), QuillonBench::Percentile(f.handoverMicroseconds, 0.5),
                        QuillonBench::Percentile(f.handoverMicroseconds, 0.99));
        QuillonBench::PrintBar("tap_p50_us", p50, 2, kTapP50Bar, p50 <= kTapP50Bar);
        QuillonBench::PrintBar("tap_p99_us", p99, 2, kTapP99Bar, p99 <= kTapP99Bar);
        QuillonBench::PrintBar("tap_allocations", allocations, 1, kAllocationsBar, allocations <= kAllocationsBar);
    }
    std::vector<double> big;
    std::vector<double> small;
    for (int run = 0; run < kProbeRuns; ++run) {
        const auto a = RunProbe(kParts);
        const auto b = RunProbe(1);
        if (!a || !b) break;
        big.push_back(static_cast<double>(*a));
        small.push_back(static_cast<double>(*b));
    }
    if (big.size() < static_cast<std::size_t>(kProbeRuns)) {
        QuillonBench::PrintNotMeasured("big_chapter_memory_vs_source", "a memory probe failed");
        return;
    }
    const double addedBytes = (Median(big) - Median(small)) * 1024.0;
    const double ratio = addedBytes / static_cast<double>(source.Bytes());
    std::printf("memory: peak %.1f MB with the chapter, %.1f MB with one part (medians of %d runs each); the chapter adds %.1f MB "
                "for %.2f MB of source\n",
                Median(big) / 1024.0, Median(small) / 1024.0, kProbeRuns, addedBytes / 1e6, static_cast<double>(source.Bytes()) / 1e6);
    QuillonBench::PrintBar("big_chapter_memory_vs_source", ratio, 2, kMemoryBar, ratio <= kMemoryBar);
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view probe = "--memory-probe=";
    if (argc == 2 && std::string_view(argv[1]).substr(0, probe.size()) == probe)
        return MemoryProbe(std::max(1, std::atoi(argv[1] + probe.size())));
    if (!QuillonBench::Initialize(&argc, argv, PrintHelp)) return 2;
    const Source source = MakeSource(kParts);
    g_source = &source;
    {
        const GameSinks sinks;
        g_reader = std::make_unique<BigChapterReader>(source);
        QuillonBench::RunAll();
        g_reader.reset();
    }
    Report(source);
    return 0;
}
