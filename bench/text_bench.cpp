// Cost of a very long line in a text view: the view lays it out once and is then shown word by
// word over 16 steps (as the reading screen types a line), with a draw list built after each
// step, on the headless backend's fixed metrics. A 1 MB and a 10 MB line of words.
//
// Ends with: "bar: text_line_1mb_typed_ms <measured> 1000 pass|fail" (the median run).

#include "bench_support.h"
#include "platform/draw_list.h"
#include "platform/headless/fixed_metric_text_layout.h"
#include "platform/text_view.h"
#include "platform/view_tree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace Quillon::Platform;

namespace {

constexpr double kBarMilliseconds = 1000.0;

std::string LineOf(std::size_t bytes) {
    std::string line;
    line.reserve(bytes + 32);
    while (line.size() < bytes) line += "The tide turns under the lamp. ";
    return line;
}

void TypeLine(benchmark::State& state, std::size_t megabytes) {
    const std::string line = LineOf(megabytes << 20);
    for (auto _ : state) {
        FixedMetricTextLayout layout;
        ViewTree tree(1080, 1920);
        tree.SetTextLayout(&layout);
        auto text = std::make_unique<TextView>("line");
        text->SetSize(Vec2{930, 635});
        text->SetText(line);
        text->SetShownCharacters(0);
        TextView* view = tree.Root().AddChild(std::move(text));
        const std::size_t words = view->Layout().WordCount();
        DrawList list;
        for (std::size_t step = 0; step <= 15; ++step) {
            view->SetShownCharacters(view->Layout().CharactersOfWords(words * step / 15));
            tree.BuildDrawList(list);
            benchmark::DoNotOptimize(list.commands.size());
        }
    }
}

void BM_TypedLine1MB(benchmark::State& state) { TypeLine(state, 1); }
void BM_TypedLine10MB(benchmark::State& state) { TypeLine(state, 10); }

BENCHMARK(BM_TypedLine1MB)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_TypedLine10MB)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void PrintHelp() {
    std::printf(
        "text_bench: a 1 MB and a 10 MB line laid out once in a text view and shown word by word in 16\n"
        "steps with a draw list each, on fixed metrics. Ends with:\n"
        "  bar: text_line_1mb_typed_ms <measured> 1000 pass|fail\n"
        "Google Benchmark's options follow.\n\n");
    benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) {
    if (!QuillonBench::Initialize(&argc, argv, PrintHelp)) return 2;
    QuillonBench::MedianReporter reporter;
    QuillonBench::RunAll(&reporter);
    for (const char* name : {"BM_TypedLine1MB", "BM_TypedLine10MB"}) {
        if (const auto* m = reporter.Find(name)) std::printf("%s: %.1f ms laid out once and typed in 16 steps\n", name, m->realTime);
    }
    const auto* median = reporter.Find("BM_TypedLine1MB");
    if (median == nullptr) {
        QuillonBench::PrintNotMeasured("text_line_1mb_typed_ms");
        return 0;
    }
    QuillonBench::PrintBar("text_line_1mb_typed_ms", median->realTime, 1, kBarMilliseconds,
                           median->realTime < kBarMilliseconds);
    return 0;
}
