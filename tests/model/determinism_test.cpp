// The same script on two fresh machines gives the same log and the same
// reports, byte for byte; and simulated waiting costs next to no real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/model/model_machine.h"
#include "platform/model/wide_text.h"

namespace ordwell {
namespace {

// Everything two runs must reproduce: the time-stamped log, the reports the keyboard received and
// its final code memory.
struct Transcript {
  std::string log;
  std::vector<std::vector<uint8_t>> reports;
  std::array<uint8_t, BootLoader::kMemorySize> memory;
};

// A whole hand-off and a short flash, written against the seam alone, with
// a time-stamped line per step.
Transcript RunScript() {
  ModelMachine machine;
  Platform platform = machine.platform();
  KeyboardOptions options;
  // 8-byte boot reports in both directions; the exchange below pads each report to 8 bytes and
  // reads 8-byte replies.
  options.boot.caps.inputReportByteLength = 8;
  options.boot.caps.outputReportByteLength = 8;
  options.interfaceService = std::nullopt;
  options.hidUsbAfterMs = 2'300;
  SimulatedKeyboard& keyboard = machine.AddKeyboard(options);
  keyboard.PlugIn(SimulatedKeyboard::Mode::kNormal);
  // Gives the filter named below a registered service and a driver file on disk.
  machine.services().AddService(
      {"VESKLIBUSB", {1, 3, 1, "System32\\drivers\\VESKLIBUSB.sys", "VESKLIBUSB"}, ""});
  machine.files().PutFile("C:\\Windows\\System32\\drivers\\VESKLIBUSB.sys", "driver");

  std::string log;
  // Each step's text gets the simulated local time appended, so two runs can produce identical
  // stamps only if simulated time advances the same way in both.
  auto line = [&](const std::string& text) {
    const LocalTime now = platform.clock.Now();
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, " (%02d:%02d:%02d)", now.hour, now.minute, now.second);
    log += text + stamp + "\r\n";
  };
  auto arrived = platform.clock.CreateEvent(true, false);
  auto registration = platform.notifications.Register(
      kGuidDevInterfaceHid, [&](uint32_t type, const std::string& name) {
        line((type == kDbtDeviceArrival ? "arrival " : "removal ") + name);
        // Every arrival and removal is logged, but only an arrival whose name contains PID_9D40
        // sets the event.
        if (type == kDbtDeviceArrival && name.find("PID_9D40") != std::string::npos)
          arrived->Set();
      });

  // wait for the driver, then filter and restart
  const uint32_t first = *keyboard.FirstInterface();
  while (!machine.tree().Property(first, kSpdrpService)) platform.clock.Sleep(500);
  // Reached once the service property appears; the wait polls every 500 simulated ms, so this
  // line's stamp moves if the polling step changes.
  line("driven");
  auto set = platform.devices.GetClassDevs(nullptr, "USB", kDigcfPresent | kDigcfAllClasses);
  const std::vector<uint8_t> list = model::MultiStringBytes({"VESKLIBUSB"});
  // 28 is the record size that enumeration and lookups accept; 32 is refused with invalid
  // parameter.
  DeviceInfoData device{28, first};
  // 24 bytes: ten UTF-16 characters, the string terminator and the list terminator, two bytes
  // each.
  set->SetDeviceRegistryProperty(device, kSpdrpUpperFilters, list.data(), 24);
  PropChangeParams params;
  params.stateChange = kDicsPropChange;
  // Asks for a property-change state change on the device, which carries out the "filter and
  // restart" step.
  set->SetClassInstallParams(device, params);
  set->ChangeState(device);

  // hand-off
  platform.usb.Init();
  // Sends one 8-byte class request to each device with product 0x00C6 and logs its return value.
  for (const UsbBusEntry& bus : platform.usb.GetBusses())
    for (const UsbDeviceEntry& entry : bus.devices)
      if (entry.idProduct == 0x00C6) {
        auto handle = platform.usb.Open(entry.ref);
        uint8_t data[8] = {0xAA, 0x55};
        // Under the USB HID specification, 0x21, 9 and 0x200 form a class request to the
        // interface, SET_REPORT for output report 0.
        line("request " + std::to_string(handle->ControlMsg(0x21, 9, 0x200, 0, data, 8, 1000)));
      }
  platform.usb.Release();

  // wait and flash two pages
  line(arrived->Wait(60'000) ? "boot device" : "timeout");
  std::string path;
  auto hidSet = platform.devices.GetClassDevs(&kGuidDevInterfaceHid, nullptr,
                                              kDigcfPresent | kDigcfDeviceInterface);
  DeviceInterfaceData data;
  // path keeps the last interface found.
  for (uint32_t i = 0; hidSet->EnumDeviceInterfaces(kGuidDevInterfaceHid, i, data); ++i)
    hidSet->GetDeviceInterfacePath(data, path);
  auto hid = platform.hid.Open(path);
  // True when the write succeeded and, for every command but complete, an 8-byte reply was read
  // whose byte 2 echoes the report's byte 2.
  auto exchange = [&](std::vector<uint8_t> report) {
    report.resize(8, 0);
    uint8_t reply[8] = {};
    size_t read = 0;
    const bool ok = hid->WriteReport(report.data(), 8, 2000) &&
                    (report[1] == kBootCmdComplete || hid->ReadReport(reply, 8, 2000, read));
    return ok && (report[1] == kBootCmdComplete || reply[2] == report[2]);
  };
  // Each page takes erase, select and 52 data packets (indices 0 to 51), 54 reports; each packet's
  // data is the page, the index and three constants.
  for (uint8_t page = 0; page < 2; ++page) {
    bool ok = exchange({1, kBootCmdErase, page}) && exchange({1, kBootCmdWrite, page});
    for (uint8_t k = 0; k <= 51; ++k)
      ok = ok && exchange({1, kBootCmdData, k, page, k, 0x5A, 0xA5, 0x0F});
    line("page " + std::to_string(page) + (ok ? " written" : " failed"));
  }
  exchange({1, kBootCmdComplete});
  line("complete");
  return {log, keyboard.ReceivedReports(), keyboard.CodeMemory()};
}

TEST(Determinism, TheSameScriptGivesTheSameLogAndReports) {
  const Transcript first = RunScript();
  const Transcript second = RunScript();
  EXPECT_EQ(first.log, second.log);
  EXPECT_EQ(first.reports, second.reports);
  EXPECT_EQ(first.memory, second.memory);
  EXPECT_NE(first.log.find("page 1 written"), std::string::npos) << first.log;
  // The stamp fixes when the driver wait ended in simulated time.
  EXPECT_NE(first.log.find("driven (14:03:29)"), std::string::npos) << first.log;
  // Two pages of 54 reports plus the complete command make 109.
  EXPECT_EQ(first.reports.size(), 2u * 54 + 1);
}

// Prints the real time a simulated minute of waiting takes; not asserted,
// since a loaded machine may be slow.
TEST(Determinism, ASimulatedMinuteOfWaiting) {
  ModelMachine machine;
  auto event = machine.clock().CreateEvent(true, false);
  const auto start = std::chrono::steady_clock::now();
  // The event is never set, so the wait times out and moves simulated time by the full 60 s.
  EXPECT_FALSE(event->Wait(60'000));
  for (int poll = 0; poll < 15; ++poll) machine.clock().Sleep(4'000);
  const auto real = std::chrono::steady_clock::now() - start;
  // 60 s of waiting plus 15 sleeps of 4 s make 120000 simulated ms.
  EXPECT_EQ(machine.clock().ElapsedMs(), 120'000);
  std::cout << "two simulated minutes of waiting took "
            << std::chrono::duration<double, std::micro>(real).count() << " us\n";
}

}  // namespace
}  // namespace ordwell
