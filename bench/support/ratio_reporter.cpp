/*
 * Keeps benchmark times in one function-local reporter, keyed by full printed name, so ratios can
 * be worked out once the table is done. RunAll fills the map through ReportRuns, and PrintRatio
 * reads it, so it must come after RunAll. Names of repeated benchmarks go through Median or
 * RealTimeMedian to match the stored keys.
 */
#include "support/ratio_reporter.hpp"

#include <cstdio>
#include <string>

namespace bench_support {
namespace {
RatioReporter& Reporter() {
  static RatioReporter reporter;
  return reporter;
}
}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const auto& run : runs) {
    if (run.error_occurred || run.iterations == 0) continue;
    // The multiplier is units per second: a run of 2.5 ms is stored as 2.5 * (1e9 / 1e3) =
    // 2,500,000 ns.
    nanos_[run.benchmark_name()] =
        run.GetAdjustedRealTime() * (1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit));
  }
}

double RatioReporter::NanosPerIteration(const std::string& name) const {
  const auto found = nanos_.find(name);
  return found == nanos_.end() ? -1.0 : found->second;
}

std::string Median(const std::string& name) {
  return name + "/repeats:" + std::to_string(kRepetitions) + "_median";
}

std::string RealTimeMedian(const std::string& name) {
  return name + "/repeats:" + std::to_string(kRepetitions) + "/real_time_median";
}

RatioReporter& RunAll(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&Reporter());
  benchmark::Shutdown();
  return Reporter();
}

void PrintRatio(const std::string& name, const std::string& measured, const std::string& baseline,
                double target) {
  const double m = Reporter().NanosPerIteration(measured);
  const double b = Reporter().NanosPerIteration(baseline);
  // A negative time marks a name with no stored run; a zero baseline is refused too, as it is the
  // divisor.
  if (m < 0 || b <= 0) {
    std::printf("ratio %s unmeasured target %.2f\n", name.c_str(), target);
    return;
  }
  std::printf("ratio %s %.2f target %.2f\n", name.c_str(), m / b, target);
}

void PrintFigure(const std::string& name, double value, const std::string& unit) {
  std::printf("figure %s %.3f %s\n", name.c_str(), value, unit.c_str());
}

}  // namespace bench_support
