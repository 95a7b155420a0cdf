// The exchange path and a whole 64-byte run against devices that answer at
// once: exchanges per second and allocations per exchange. The loopback
// device isolates the port's own cost; the simulated keyboard adds the
// modelled machine's.
#include <benchmark/benchmark.h>

#include <memory>

#include "allocation_counter.h"
#include "device/flash_commands.h"
#include "flash_scenario.h"

namespace ordwell {
namespace {

// The exchanges in one full run. The full-run benchmark divides its allocations by runs times this
// count to report allocations per exchange.
constexpr int64_t kExchangesPerRun = 283;
// The keyboard records every report; a fresh one now and then keeps that
// record from growing without bound.
constexpr int64_t kExchangesPerKeyboard = 4096;

// Answers every report at once with a reply that allocates nothing.
class LoopbackDevice : public HidDevice {
 public:
  bool GetAttributes(HidAttributes&) override { return true; }
  // The descriptive queries succeed without filling anything in.
  std::unique_ptr<HidPreparsedData> GetPreparsedData() override { return nullptr; }
  bool GetManufacturerString(std::string&) override { return true; }
  bool GetProductString(std::string&) override { return true; }
  bool GetSerialNumberString(std::string&) override { return true; }
  // Keeps the command byte of the last report so the reply can echo it.
  bool WriteReport(const uint8_t* report, size_t, uint32_t) override {
    command_ = report[1];
    return true;
  }
  // The reply repeats that command at index 1 and claims the whole buffer as read, with no
  // allocation per call.
  bool ReadReport(uint8_t* buffer, size_t length, uint32_t, size_t& bytesRead) override {
    buffer[0] = 0x01;
    buffer[1] = command_;
    buffer[2] = 0x03;
    bytesRead = length;
    return true;
  }

 private:
  uint8_t command_ = 0;
};

// kIsRate makes the framework divide the exchange count by elapsed time, while the allocation
// figure is a plain ratio over every counted exchange.
void SetCounters(benchmark::State& state, uint64_t allocations, int64_t exchanges) {
  state.counters["exchanges_per_s"] =
      benchmark::Counter(static_cast<double>(exchanges), benchmark::Counter::kIsRate);
  state.counters["allocs_per_exchange"] =
      static_cast<double>(allocations) / static_cast<double>(exchanges);
}

void BM_ExchangeLoopback(benchmark::State& state) {
  ModelMachine machine;
  CUsbPort port(machine.devices(), machine.hid());
  // The device and report lengths are set on the port directly, so no detection runs before the
  // loop.
  port.m_device = std::make_unique<LoopbackDevice>();
  port.m_inputReportLength = 64;
  port.m_outputReportLength = 64;
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    CommandBuffer[0] = 7;
    if (port.SendFramedCommand(CMD_ERASE, 1, false) != 1) state.SkipWithError("exchange failed");
  }
  SetCounters(state, AllocationCount() - before, state.iterations());
}
BENCHMARK(BM_ExchangeLoopback);

void BM_ExchangeSimulatedKeyboard(benchmark::State& state) {
  std::unique_ptr<DeviceScenario> scenario;
  // Starting at the limit makes the first iteration build a keyboard.
  int64_t sinceFresh = kExchangesPerKeyboard;
  uint64_t setupAllocations = 0;
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    if (sinceFresh == kExchangesPerKeyboard) {
      // Building a keyboard runs with timing paused, and its allocations are summed and later
      // subtracted from the total, so only exchanges are measured.
      state.PauseTiming();
      const uint64_t setupStart = AllocationCount();
      // Resetting first destroys the old keyboard before the new one is built.
      scenario.reset();
      scenario = FlashScenario(64, 64);
      setupAllocations += AllocationCount() - setupStart;
      sinceFresh = 0;
      state.ResumeTiming();
    }
    ++sinceFresh;
    CommandBuffer[0] = 7;
    if (scenario->dialog.port.SendFramedCommand(CMD_ERASE, 1, false) != 1)
      state.SkipWithError("exchange failed");
  }
  SetCounters(state, AllocationCount() - before - setupAllocations, state.iterations());
}
BENCHMARK(BM_ExchangeSimulatedKeyboard);

void BM_FullRunAllSpeed(benchmark::State& state) {
  uint64_t runAllocations = 0;
  for (auto _ : state) {
    // Each run gets a new keyboard, built and destroyed with timing paused and outside the counted
    // allocations.
    state.PauseTiming();
    auto scenario = FlashScenario(64, 64);
    const uint64_t before = AllocationCount();
    state.ResumeTiming();
    if (scenario->dialog.FlashAllSpeed() != 1) state.SkipWithError("run failed");
    state.PauseTiming();
    runAllocations += AllocationCount() - before;
    scenario.reset();
    state.ResumeTiming();
  }
  SetCounters(state, runAllocations, state.iterations() * kExchangesPerRun);
  state.counters["runs_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullRunAllSpeed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ordwell

BENCHMARK_MAIN();
