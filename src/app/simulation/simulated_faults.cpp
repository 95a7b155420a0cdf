#include "app/simulation/simulated_faults.h"

#include <string>
#include <vector>

#include "platform/device_install.h"
#include "platform/win_errors.h"

namespace ordwell {

namespace {

constexpr uint32_t kDenied = winerr::kAccessDenied;

std::string TempFile(const char* name) {
  return std::string(ModelFiles::kTempPath) + name;
}

std::string DriverFile(const char* systemFolder) {
  return std::string(ModelFiles::kWindowsDirectory) + "\\" + systemFolder +
         "\\drivers\\VESKLIBUSB.sys";
}

std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// The protocols are chosen by the output report length.
void ShortReports(FaultSetUp& s) {
  auto& caps = s.keyboard.boot.caps;
  if (caps.outputReportByteLength == 64) {
    caps.outputReportByteLength = 8;
    caps.inputReportByteLength = 8;
  }
}

void FullReports(FaultSetUp& s) {
  s.keyboard.boot.caps.outputReportByteLength = 64;
  s.keyboard.boot.caps.inputReportByteLength = 64;
}

void NeverBack(FaultSetUp& s) { s.keyboard.rebootDelayMs = kNeverBackMs; }

template <uint8_t command, int occurrence, BootFault fault>
void Inject(ModelMachine&, SimulatedKeyboard& keyboard) {
  keyboard.InjectFault(command, occurrence, fault);
}

// The write of the upper-filter list fails.
void RefuseFilterList(ModelMachine& m, SimulatedKeyboard&) {
  m.devices().FailPropertyWrite(0, kSpdrpUpperFilters, kDenied);
}

constexpr int kLastFullPacket = 229;  // 64-byte protocol: the 230th write
constexpr int kPageEndPacket = 51;    // short protocol: a page's last byte

constexpr SimulatedFault kFaults[] = {
    /* payload */
    {"A1", [](FaultSetUp& s) { s.machine.files().SetTempPath(""); }, nullptr},
    {"A2",
     [](FaultSetUp& s) {
       s.machine.files().SetModulePath(ModelFiles::kModulePath,
                                       winerr::kInsufficientBuffer);
     },
     nullptr},
    {"A3",
     [](FaultSetUp& s) {
       // Left read-only and hidden, and now held open by another program.
       s.machine.files().PutFile(TempFile("VESKTemp"), "",
                                 kFileAttributeReadOnly | kFileAttributeHidden);
       s.machine.files().FailOpen(TempFile("VESKTemp"),
                                  winerr::kSharingViolation);
     },
     nullptr},
    {"A4", [](FaultSetUp& s) { s.resources.Remove("HEX", 158); }, nullptr},
    {"A5",
     [](FaultSetUp& s) {
       // A data record and no end record.
       const auto text = Bytes(":0400000001020304F2\r\n");
       s.resources.Set("HEX", 158, text);
     },
     nullptr},
    {"Init2", [](FaultSetUp& s) { s.resources.Remove("DLL", 165); }, nullptr},

    /* filter driver installer */
    {"In:1",
     [](FaultSetUp& s) {
       s.machine.files().SetWindowsDirectory(ModelFiles::kWindowsDirectory,
                                             kDenied);
     },
     nullptr},
    {"In:3",
     [](FaultSetUp& s) {
       s.machine.files().PutFile(DriverFile("System32"), "old driver",
                                 kFileAttributeReadOnly);
       s.machine.files().FailOpen(DriverFile("System32"), kDenied);
     },
     nullptr},
    {"In:4",
     [](FaultSetUp& s) {
       s.machine.probes().SetWow64(true);
       s.machine.files().FailOpen(DriverFile("SysWOW64"), kDenied);
     },
     nullptr},
    {"In:5",
     [](FaultSetUp& s) {
       s.machine.files().FailOpen(DriverFile("System32"), kDenied);
     },
     nullptr},
    {"In:8",
     [](FaultSetUp& s) {
       s.machine.devices().FailClassDevs(
           [](const Guid* classGuid, const std::string&, uint32_t) {
             return classGuid && *classGuid == kGuidDevClassKeyboard
                        ? winerr::kInvalidParameter
                        : 0u;
           });
     },
     nullptr},
    {"In:9", nullptr,
     [](ModelMachine& m, SimulatedKeyboard& keyboard) {
       // The interface already has a list of its own ("kbdhid").
       const std::string_view list("k\0b\0d\0h\0i\0d\0\0\0\0\0", 16);
       m.tree().SetProperty(*keyboard.FirstInterface(), kSpdrpUpperFilters,
                            Bytes(list));
       RefuseFilterList(m, keyboard);
     }},
    {"In:10", nullptr, RefuseFilterList},

    /* service registration */
    {"As:1",
     [](FaultSetUp& s) { s.machine.services().FailOpenManager(kDenied); },
     nullptr},
    {"As:2",
     [](FaultSetUp& s) {
       s.machine.services().AddService({"VESKLIBUSB", {}, {}});
       s.machine.services().FailChangeConfig(kDenied);
     },
     nullptr},
    {"As:3",
     [](FaultSetUp& s) { s.machine.services().FailCreateService(kDenied); },
     nullptr},
    {"As: default",
     [](FaultSetUp& s) { s.machine.services().FailOpenService(kDenied); },
     nullptr},

    /* hand-off: the codes are the values of handOffError */
    {"HandOff:2",
     [](FaultSetUp& s) {
       s.machine.usb().FailOpen(kDenied, "could not open device: Access denied");
     },
     nullptr},
    {"HandOff:3",
     [](FaultSetUp& s) {
       s.machine.usb().FailControl(-32, winerr::kGenFailure,
                                   "error sending control message: Broken pipe");
     },
     nullptr},

    /* waiting and opening */
    {"SCD:1", NeverBack, nullptr},
    {"SCD:2",
     [](FaultSetUp& s) {
       NeverBack(s);
       s.machine.probes().SetKernelVersion(ModelProbes::kWindows7);
     },
     nullptr},
    {"SCD:3", [](FaultSetUp& s) { s.keyboard.boot.openError = kDenied; },
     nullptr},

    /* short-report protocol */
    {"SCD:4", ShortReports, Inject<kBootCmdErase, 0, BootFault::kNoReply>},
    {"SCD:5", ShortReports, Inject<kBootCmdErase, 0, BootFault::kWrongStatus>},
    {"SCD:6", ShortReports, Inject<kBootCmdErase, 0, BootFault::kWrongEcho>},
    {"SCD:7", ShortReports, Inject<kBootCmdWrite, 0, BootFault::kNoReply>},
    {"SCD:8", ShortReports, Inject<kBootCmdWrite, 0, BootFault::kWrongEcho>},
    {"SCD:9", ShortReports, Inject<kBootCmdData, 0, BootFault::kNoReply>},
    {"SCD:10", ShortReports, Inject<kBootCmdData, 0, BootFault::kWrongStatus>},
    {"SCD:11", ShortReports, Inject<kBootCmdData, 0, BootFault::kWrongEcho>},
    {"SCD:12", ShortReports,
     Inject<kBootCmdData, kPageEndPacket, BootFault::kNoReply>},
    {"SCD:13", ShortReports,
     Inject<kBootCmdData, kPageEndPacket, BootFault::kWrongStatus>},
    {"SCD:14", ShortReports,
     Inject<kBootCmdData, kPageEndPacket, BootFault::kWrongEcho>},
    {"SCD:15", nullptr, Inject<kBootCmdComplete, 0, BootFault::kStallWrite>},

    /* 64-byte protocol */
    {"SCDAS:1", FullReports, Inject<kBootCmdErase, 0, BootFault::kNoReply>},
    {"SCDAS:2", FullReports, Inject<kBootCmdErase, 0, BootFault::kWrongStatus>},
    {"SCDAS:3", FullReports, Inject<kBootCmdWrite, 0, BootFault::kNoReply>},
    {"SCDAS:4", FullReports, Inject<kBootCmdWrite, 0, BootFault::kWrongStatus>},
    {"SCDAS:5", FullReports,
     Inject<kBootCmdWrite, kLastFullPacket, BootFault::kNoReply>},
    {"SCDAS:6", FullReports,
     Inject<kBootCmdWrite, kLastFullPacket, BootFault::kWrongStatus>},
};

}  // namespace

std::span<const SimulatedFault> SimulatedFaults() { return kFaults; }

const SimulatedFault* FindSimulatedFault(std::string_view code) {
  for (const SimulatedFault& fault : kFaults)
    if (fault.code == code) return &fault;
  return nullptr;
}

}  // namespace ordwell
