// Cost of the scheduler's delayed actions: 100,000 Delay() calls with due times spread over ten
// seconds of game time, then frames of 1/60 s until every one has fired (600 passes of about 170
// actions each). The cost per action is a run's time divided by 100,000; it covers scheduling,
// the handle, the ordering and the call. A second case schedules them all for the same moment
// (the order-of-scheduling rule alone) and fires them in one pass.
//
// Ends with: "bar: scheduler_cost_per_action_us <measured> 1 pass|fail" (the median run).

#include "platform/scheduler.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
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

class MedianReporter : public benchmark::ConsoleReporter {
public:
    MedianReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median" && !run.error_occurred) {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();  // milliseconds
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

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
    benchmark::Initialize(&argc, argv, PrintHelp);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    for (const char* name : {"BM_DelaySpreadOverTenSeconds", "BM_DelaySameMoment"}) {
        if (auto it = reporter.medians.find(name); it != reporter.medians.end()) {
            std::printf("%s: %.3f ms for %d actions, %.3f us an action\n", name, it->second, kActions,
                        it->second * 1000.0 / kActions);
        }
    }
    const auto it = reporter.medians.find("BM_DelaySpreadOverTenSeconds");
    if (it == reporter.medians.end()) {
        std::printf("scheduler_cost_per_action_us: not measured (filtered out or failed)\n");
        return 0;
    }
    const double perAction = it->second * 1000.0 / kActions;
    std::printf("bar: scheduler_cost_per_action_us %.3f %g %s\n", perAction, kBarMicroseconds,
                perAction < kBarMicroseconds ? "pass" : "fail");
    return 0;
}
