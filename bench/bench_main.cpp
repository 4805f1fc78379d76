// tamblin-bench: the standard workload through our code and, where built with it, through SDL2
// and SDL2_image, for ratios taken within one run.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "cases.h"
#include "common/message_box.h"
#include "true_colour_cases.h"

namespace {

// A box during a benchmark means a routine refused its input: show it, do not wait for anyone.
class StderrSink : public tamblin::common::MessageSink {
 public:
  void Show(const tamblin::common::MessageBoxRecord& box) override {
    std::fprintf(stderr, "tamblin-bench: %s: %s\n", box.caption.c_str(), box.text.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  StderrSink sink;
  const tamblin::common::ScopedInstall<tamblin::common::MessageSink> scoped(&sink);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tamblin::bench::RegisterOurCases();
  tamblin::bench::RegisterTrueColourCases();
#if TAMBLIN_BENCH_WITH_PIXMAN
  tamblin::bench::RegisterPixmanCases();
#endif
  tamblin::bench::RegisterFileReadCases();
#if TAMBLIN_BENCH_WITH_SDL
  tamblin::bench::RegisterSdlCases();
#endif
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
