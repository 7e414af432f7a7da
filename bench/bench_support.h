#pragma once
// Shared by the benchmark programs: Google Benchmark's start and run, a console report that keeps
// each benchmark's median, and the lines scripts/bench collects at the end of a program:
//     bar: NAME MEASURED LIMIT pass|fail
// (a bar that could not be measured prints "NAME: not measured (...)" instead).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace QuillonBench {

// The console report (colours only on a terminal, so that logs and scripts read plain text) that
// also keeps, for every benchmark function, its median run: the real time in the benchmark's unit
// and the counters. Run with Repetitions(n) and ReportAggregatesOnly(true) to have medians.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    struct Median {
        double realTime = 0;
        std::map<std::string, double> counters;

        // 0 when the benchmark did not set it.
        double Counter(const std::string& name) const {
            const auto it = counters.find(name);
            return it == counters.end() ? 0 : it->second;
        }
    };

    MedianReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median" || run.error_occurred) continue;
            Median& median = medians[run.run_name.function_name];
            median.realTime = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters) median.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of a benchmark function; nullptr when it was filtered out or failed.
    const Median* Find(const std::string& function) const {
        const auto it = medians.find(function);
        return it == medians.end() ? nullptr : &it->second;
    }

    std::map<std::string, Median> medians;  // by function name ("BM_ScenarioTree")
};

// Reads Google Benchmark's flags from the command line (`printHelp` answers --help). False after
// a flag it does not know, which it has reported: the program then exits with 2.
inline bool Initialize(int* argc, char** argv, void (*printHelp)()) {
    benchmark::Initialize(argc, argv, printHelp);
    return !benchmark::ReportUnrecognizedArguments(*argc, argv);
}

// Runs the benchmarks the flags select into `reporter` (the library's own console report when
// null), shuts the library down and flushes the report, so that the lines printed next follow it.
inline void RunAll(benchmark::BenchmarkReporter* reporter = nullptr) {
    if (reporter != nullptr) {
        benchmark::RunSpecifiedBenchmarks(reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    std::fflush(stdout);
}

// The value below which a share `p` (0.5: the median, 0.99) of `values` lies; 0 for none.
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::min<double>(values.size() - 1, std::ceil(p * values.size()) - 1));
    return values[index];
}

// "bar: NAME MEASURED LIMIT pass|fail" with the measured figure to `decimals` places.
inline void PrintBar(const char* name, double measured, int decimals, double limit, bool pass) {
    std::printf("bar: %s %.*f %g %s\n", name, decimals, measured, limit, pass ? "pass" : "fail");
}

// The same for a count (bytes, requests).
inline void PrintBar(const char* name, std::uint64_t measured, double limit, bool pass) {
    std::printf("bar: %s %llu %g %s\n", name, static_cast<unsigned long long>(measured), limit, pass ? "pass" : "fail");
}

// "NAME: not measured (WHY)", in place of a bar whose figures are missing.
inline void PrintNotMeasured(const char* name, const char* why = "filtered out or failed") {
    std::printf("%s: not measured (%s)\n", name, why);
}

}  // namespace QuillonBench
