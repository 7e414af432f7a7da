// Cost of the scheduler's delayed actions: 100,000 Delay() calls with due times spread over ten
// seconds of game time, then frames of 1/60 s until every one has fired (600 passes of about 170
// actions each). The cost per action is a run's time divided by 100,000; it covers scheduling,
// the handle, the ordering and the call. A second case schedules them all for the same moment
// (the order-of-scheduling rule alone) and fires them in one pass.
//
// Ends with: "bar: scheduler_cost_per_action_us <measured> 1 pass|fail" (the median run).

#include "bench_support.h"
#include "platform/scheduler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using Quillon::Platform::Microseconds;
using Quillon::Platform::RoutineHandle;
using Quillon::Platform::Scheduler;

namespace {

constexpr int kActions = 100'000;
constexpr double kBarMicroseconds = 1.0;

// Due times from a fixed generator, so every run schedules the same spread.
std::vector<Microseconds> SpreadDelays() {
    std::vector<Microseconds> delays;
    delays.reserve(kActions);
    std::uint64_t state = 0x5eed;
    for (int i = 0; i < kActions; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        delays.emplace_back(static_cast<std::int64_t>((state >> 33) % 10'000'000));  // 0..10 s
    }
    return delays;
}

void BM_DelaySpreadOverTenSeconds(benchmark::State& state) {
    const std::vector<Microseconds> delays = SpreadDelays();
    const Microseconds frame{16'667};
    for (auto _ : state) {
        Scheduler scheduler;
        std::int64_t fired = 0;
        for (const Microseconds delay : delays) {
            RoutineHandle handle = scheduler.Delay(delay, [&fired] { ++fired; });
            benchmark::DoNotOptimize(handle);
        }
        while (fired < kActions && scheduler.Time() < Microseconds{11'000'000}) scheduler.Step(frame);
        if (fired != kActions) {
            state.SkipWithError("not every delayed action fired");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}

void BM_DelaySameMoment(benchmark::State& state) {
    for (auto _ : state) {
        Scheduler scheduler;
        std::int64_t fired = 0;
        for (int i = 0; i < kActions; ++i) {
            RoutineHandle handle = scheduler.Delay(0.5, [&fired] { ++fired; });
            benchmark::DoNotOptimize(handle);
        }
        scheduler.Step(Microseconds{500'000});
        if (fired != kActions) {
            state.SkipWithError("not every delayed action fired");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kActions);
}

BENCHMARK(BM_DelaySpreadOverTenSeconds)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DelaySameMoment)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void PrintHelp() {
    std::printf(
        "scheduler_bench: schedules and fires 100,000 delayed actions (due times spread over ten seconds,\n"
        "fired by 1/60 s frames; and all at one moment) and reports the cost per action. Ends with:\n"
        "  bar: scheduler_cost_per_action_us <measured> 1 pass|fail\n"
        "Google Benchmark's options follow.\n\n");
    benchmark::PrintDefaultHelp();
}

}  // namespace

int main(int argc, char** argv) {
    if (!QuillonBench::Initialize(&argc, argv, PrintHelp)) return 2;
    QuillonBench::MedianReporter reporter;
    QuillonBench::RunAll(&reporter);
    for (const char* name : {"BM_DelaySpreadOverTenSeconds", "BM_DelaySameMoment"}) {
        if (const auto* median = reporter.Find(name)) {
            std::printf("%s: %.3f ms for %d actions, %.3f us an action\n", name, median->realTime, kActions,
                        median->realTime * 1000.0 / kActions);
        }
    }
    const auto* spread = reporter.Find("BM_DelaySpreadOverTenSeconds");
    if (spread == nullptr) {
        QuillonBench::PrintNotMeasured("scheduler_cost_per_action_us");
        return 0;
    }
    const double perAction = spread->realTime * 1000.0 / kActions;
    QuillonBench::PrintBar("scheduler_cost_per_action_us", perAction, 3, kBarMicroseconds, perAction < kBarMicroseconds);
    return 0;
}
