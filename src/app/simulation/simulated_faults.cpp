/*
 * Maps each error code a run can end with to a way of breaking the modelled machine. Each entry
 * can shape the keyboard's options before the keyboard is built, arm a fault on the machine once
 * the keyboard is on the bus, or both. SimulatedMachine looks a code up with FindSimulatedFault
 * and calls shapeKeyboard before AddKeyboard and arm after PlugIn. Arming needs that order because
 * some faults act on the plugged keyboard or its interface.
 */
#include "app/simulation/simulated_faults.h"

#include <string>
#include <vector>

#include "platform/device_install.h"
#include "platform/win_errors.h"

namespace ordwell {

namespace {

constexpr uint32_t kDenied = winerr::kAccessDenied;

// The name is appended without a separator.
std::string TempFile(const char* name) {
  return std::string(ModelFiles::kTempPath) + name;
}

// The driver's path under the modelled Windows directory; systemFolder picks System32 or SysWOW64.
std::string DriverFile(const char* systemFolder) {
  return std::string(ModelFiles::kWindowsDirectory) + "\\" + systemFolder +
         "\\drivers\\VESKLIBUSB.sys";
}

// The view carries its length, so embedded NUL bytes such as those of the filter list are copied
// too.
std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// The protocols are chosen by the output report length.
void ShortReports(KeyboardOptions& keyboard) {
  auto& caps = keyboard.boot.caps;
  // Only the 64-byte length is shortened; any other length the operator chose is kept.
  if (caps.outputReportByteLength == 64) {
    caps.outputReportByteLength = 8;
    caps.inputReportByteLength = 8;
  }
}

void FullReports(KeyboardOptions& keyboard) {
  keyboard.boot.caps.outputReportByteLength = 64;
  keyboard.boot.caps.inputReportByteLength = 64;
}

void NeverBack(KeyboardOptions& keyboard) {
  keyboard.rebootDelayMs = kNeverBackMs;
}

// The template arguments let a captureless function pointer carry the command, occurrence and
// fault. Nothing is injected when no keyboard is plugged in.
template <uint8_t command, int occurrence, BootFault fault>
void Inject(ModelMachine&, SimulatedKeyboard* keyboard) {
  if (keyboard) keyboard->InjectFault(command, occurrence, fault);
}

// The write of the upper-filter list fails.
void RefuseFilterList(ModelMachine& m, SimulatedKeyboard*) {
  m.devices().FailPropertyWrite(0, kSpdrpUpperFilters, kDenied);
}

// Occurrences count from zero, as the 230th write at 229 shows.
constexpr int kLastFullPacket = 229;  // 64-byte protocol: the 230th write
constexpr int kPageEndPacket = 51;    // short protocol: a page's last byte

// Captureless lambdas convert to the plain function pointers of SimulatedFault, which keeps the
// table constexpr.
constexpr SimulatedFault kFaults[] = {
    /* payload */
    {"A1", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) { m.files().SetTempPath(""); }},
    {"A2", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       m.files().SetModulePath(ModelFiles::kModulePath,
                               winerr::kInsufficientBuffer);
     }},
    {"A3", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       // Left read-only and hidden, and now held open by another program.
       m.files().PutFile(TempFile("VESKTemp"), "",
                         kFileAttributeReadOnly | kFileAttributeHidden);
       // The file exists with these attributes, and opening it still fails with a sharing
       // violation.
       m.files().FailOpen(TempFile("VESKTemp"), winerr::kSharingViolation);
     }},
    {"A4", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       m.resources().Remove("HEX", 158);
     }},
    {"A5", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       // A data record and no end record.
       m.resources().PutText("HEX", 158, ":0400000001020304F2\r\n");
     }},
    {"Init2", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       m.resources().Remove("DLL", 165);
     }},

    /* filter driver installer */
    {"In:1", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       m.files().SetWindowsDirectory(ModelFiles::kWindowsDirectory, kDenied);
     }},
    {"In:3", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       // Unlike In:5, an old read-only driver file is already in place when its open is denied.
       m.files().PutFile(DriverFile("System32"), "old driver",
                         kFileAttributeReadOnly);
       m.files().FailOpen(DriverFile("System32"), kDenied);
     }},
    {"In:4", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       // Under WOW64 the denied path is the SysWOW64 one rather than System32.
       m.probes().SetWow64(true);
       m.files().FailOpen(DriverFile("SysWOW64"), kDenied);
     }},
    {"In:5", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       m.files().FailOpen(DriverFile("System32"), kDenied);
     }},
    {"In:8", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       m.devices().FailClassDevs(
           [](const Guid* classGuid, const std::string&, uint32_t) {
             // Only enumerations of the keyboard class fail; a null class GUID or any other class
             // gets 0, success.
             return classGuid && *classGuid == kGuidDevClassKeyboard
                        ? winerr::kInvalidParameter
                        : 0u;
           });
     }},
    {"In:9", nullptr,
     [](ModelMachine& m, SimulatedKeyboard* keyboard) {
       // The interface already has a list of its own ("kbdhid").
       const std::string_view list("k\0b\0d\0h\0i\0d\0\0\0\0\0", 16);
       // The existing list is planted only when a keyboard is present, but the refused write is
       // armed either way.
       if (keyboard)
         m.tree().SetProperty(*keyboard->FirstInterface(), kSpdrpUpperFilters,
                              Bytes(list));
       RefuseFilterList(m, keyboard);
     }},
    {"In:10", nullptr, RefuseFilterList},

    /* service registration */
    {"As:1", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       m.services().FailOpenManager(kDenied);
     }},
    {"As:2", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       // The service is registered beforehand and changing its configuration fails, while As:3
       // leaves it absent and makes creation fail.
       m.services().AddService({"VESKLIBUSB", {}, {}});
       m.services().FailChangeConfig(kDenied);
     }},
    {"As:3", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       m.services().FailCreateService(kDenied);
     }},
    {"As: default", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       m.services().FailOpenService(kDenied);
     }},

    /* hand-off: the codes are the values of handOffError */
    {"HandOff:2", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       m.usb().FailOpen(kDenied, "could not open device: Access denied");
     }},
    {"HandOff:3", nullptr,
     [](ModelMachine& m, SimulatedKeyboard*) {
       m.usb().FailControl(-32, winerr::kGenFailure,
                           "error sending control message: Broken pipe");
     }},

    /* waiting and opening */
    {"SCD:1", NeverBack, nullptr},
    {"SCD:2", NeverBack,
     [](ModelMachine& m, SimulatedKeyboard*) {
       // The keyboard never returns, and the kernel version is also set to the Windows 7 one.
       m.probes().SetKernelVersion(ModelProbes::kWindows7);
     }},
    {"SCD:3",
     [](KeyboardOptions& keyboard) { keyboard.boot.openError = kDenied; },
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
  // Linear scan with exact, case-sensitive comparison; the first entry with the code wins.
  for (const SimulatedFault& fault : kFaults)
    if (fault.code == code) return &fault;
  return nullptr;
}

}  // namespace ordwell
