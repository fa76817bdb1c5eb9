// Native cost of one page call on the headless backend: endpoint request parse, invoke-key check,
// origin classification and access decision, name split, dispatch to the command, and the reply
// built from its outcome, for commands that do nothing. Baselines in the same run: a call of an
// empty function, and the bare parse of the same endpoint request.
//
// Ends with the figures per call and the verdict on the target: under 5 microseconds of
// processor time for an empty command. Not a test: the verdict is printed, the exit code only
// tells whether everything was measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "base/url.h"
#include "bench/bridge/bench_application.h"
#include "bench/bridge/median_reporter.h"
#include "bridge/endpoint_request_parser.h"

namespace tarnwick::bench {
namespace {

constexpr double kTargetNs = 5000.0;
constexpr int kRepetitions = 5;

// Built once, before the benchmarks run, on the thread that runs them.
BenchApplication* g_application = nullptr;

[[gnu::noinline]] void empty_function(void* value) {
  benchmark::DoNotOptimize(value);
}

void BM_EmptyFunction(benchmark::State& state) {
  int value = 0;
  for (auto _ : state)
    empty_function(&value);
}

// The web view hands the request over by value, so every figure below includes one copy of it.
void BM_EndpointRequestParse(benchmark::State& state) {
  const bridge::EndpointRequest request = g_application->page_request(kEmptyServiceCommand);
  for (auto _ : state) {
    bridge::EndpointRequest copy = request;
    auto call = bridge::parse_endpoint_request(copy);
    if (!call) {
      state.SkipWithError(call.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(call);
  }
}

// The endpoint parse and the origin classification each read the Origin header as a URL.
void BM_OriginUrlParse(benchmark::State& state) {
  const bridge::EndpointRequest request = g_application->page_request(kEmptyServiceCommand);
  const std::string origin(request.headers.get("Origin").value_or(""));
  for (auto _ : state) {
    auto url = parse_url(origin);
    if (!url) {
      state.SkipWithError(url.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(url);
  }
}

void send_until_done(benchmark::State& state, std::string_view command) {
  const bridge::EndpointRequest request = g_application->page_request(command);
  for (auto _ : state) {
    auto reply = g_application->send(request);
    if (!reply || !is_ok_reply(*reply)) {
      const std::string why =
          reply ? std::string(reply->body.begin(), reply->body.end()) : reply.error();
      state.SkipWithError(("the call was not answered ok: " + why).c_str());
      break;
    }
    benchmark::DoNotOptimize(reply);
  }
}

void BM_EmptyServiceCommand(benchmark::State& state) {
  send_until_done(state, kEmptyServiceCommand);
}

void BM_EmptyApplicationCommand(benchmark::State& state) {
  send_until_done(state, kEmptyApplicationCommand);
}

void register_benchmarks() {
  for (auto* benchmark : {
           benchmark::RegisterBenchmark("BM_EmptyFunction", BM_EmptyFunction),
           benchmark::RegisterBenchmark("BM_EndpointRequestParse", BM_EndpointRequestParse),
           benchmark::RegisterBenchmark("BM_OriginUrlParse", BM_OriginUrlParse),
           benchmark::RegisterBenchmark("BM_EmptyServiceCommand", BM_EmptyServiceCommand),
           benchmark::RegisterBenchmark("BM_EmptyApplicationCommand", BM_EmptyApplicationCommand),
       }) {
    benchmark->Unit(benchmark::kNanosecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
  }
}

using Median = MedianReporter::Median;

void print_line(const char* what, const std::optional<Median>& time,
                const std::optional<Median>& parse) {
  if (!time) {
    std::printf("  %-46s did not run\n", what);
    return;
  }
  std::printf("  %-46s %9.1f ns cpu %9.1f ns wall", what, time->cpu_ns, time->real_ns);
  if (parse && parse->cpu_ns > 0)
    std::printf("  (%.2fx the parse)", time->cpu_ns / parse->cpu_ns);
  std::printf("\n");
}

// Prints the per-call figures and the verdict; returns whether every figure was measured. The
// verdict reads processor time: on a machine shared with other work the wall-clock figure also
// counts the time other processes held the processor.
bool print_summary(const MedianReporter& reporter) {
  const auto function = reporter.median("BM_EmptyFunction");
  const auto parse = reporter.median("BM_EndpointRequestParse");
  const auto origin = reporter.median("BM_OriginUrlParse");
  const auto service = reporter.median("BM_EmptyServiceCommand");
  const auto application = reporter.median("BM_EmptyApplicationCommand");

  std::printf("\nbridge call overhead, median of %d repetitions, per call:\n", kRepetitions);
  print_line("empty function (baseline)", function, std::nullopt);
  print_line("endpoint request parse (baseline)", parse, std::nullopt);
  print_line("  of it: one parse of the Origin URL", origin, parse);
  print_line("empty service command, request to reply", service, parse);
  print_line("empty application command, request to reply", application, parse);
  if (parse && service) {
    std::printf("  %-46s %9.1f ns cpu\n", "past the parse (service command)",
                service->cpu_ns - parse->cpu_ns);
  }

  if (!service || !application) {
    std::printf("target: empty command under %.0f us per call: FAIL (not measured)\n",
                kTargetNs / 1000);
    return false;
  }
  const double worst_ns = std::max(service->cpu_ns, application->cpu_ns);
  std::printf("target: empty command under %.0f us per call (processor time): %s (%.2f us)\n",
              kTargetNs / 1000, worst_ns < kTargetNs ? "PASS" : "FAIL", worst_ns / 1000);
  return function && parse && origin;
}

}  // namespace
}  // namespace tarnwick::bench

int main(int argc, char** argv) {
  using namespace tarnwick::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 2;
  auto application = BenchApplication::create();
  if (!application) {
    std::fprintf(stderr, "cannot build the application: %s\n", application.error().c_str());
    return 1;
  }
  g_application = application->get();
  register_benchmarks();
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const bool measured = print_summary(reporter);
  g_application = nullptr;
  return measured ? 0 : 1;
}
