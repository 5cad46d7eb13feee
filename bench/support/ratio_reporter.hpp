#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace bench_support {

// Runs the registered benchmarks with the console table, and remembers each one's time per
// iteration (nanoseconds of real time) so that ratios against a baseline of the same run can be
// printed afterwards.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Without colours, so the figure lines that follow the table start with their names.
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override;

  // Time per iteration of the named benchmark (its full name as printed), or a negative
  // number when it did not run.
  double NanosPerIteration(const std::string& name) const;

 private:
  std::map<std::string, double> nanos_;
};

// The machine may be shared while benchmarks run, so ratios are taken between the medians of
// this many runs: register with ->Repetitions(kRepetitions)->ReportAggregatesOnly(true).
inline constexpr int kRepetitions = 5;
// The name of a benchmark's median row.
std::string Median(const std::string& name);
// The same for a benchmark timed with ->UseRealTime(), which carries that in its name.
std::string RealTimeMedian(const std::string& name);

// Runs everything given on the command line (`--benchmark_filter` and friends) and returns the
// reporter for reading the times.
RatioReporter& RunAll(int argc, char** argv);

// Prints "ratio <name> <measured/baseline> target <target>" when both ran.
void PrintRatio(const std::string& name, const std::string& measured, const std::string& baseline,
                double target);

// Prints "figure <name> <value> <unit>".
void PrintFigure(const std::string& name, double value, const std::string& unit);

}  // namespace bench_support
