#pragma once
// Device sets, interfaces, registry properties and state changes: the subset
// of device installation that the installer, the sweeps, the port and the
// boot-mode lookup use. Failures leave a Windows error number for LastError().
#include <cstdint>
#include <memory>
#include <string>

#include "platform/guid.h"

namespace ordwell {

// Flags of a device set query.
inline constexpr uint32_t kDigcfPresent = 0x02;
inline constexpr uint32_t kDigcfAllClasses = 0x04;
inline constexpr uint32_t kDigcfDeviceInterface = 0x10;

// Registry properties, read and written as raw bytes (wide text is UTF-16LE,
// lists are multi-strings ending in two NULs).
inline constexpr uint32_t kSpdrpDeviceDesc = 0;
inline constexpr uint32_t kSpdrpHardwareId = 1;
inline constexpr uint32_t kSpdrpService = 4;
inline constexpr uint32_t kSpdrpUpperFilters = 17;

// State changes.
inline constexpr uint32_t kDifPropertyChange = 0x12;
inline constexpr uint32_t kDicsPropChange = 3;
inline constexpr uint32_t kDicsStart = 4;
inline constexpr uint32_t kDicsStop = 5;
inline constexpr uint32_t kDicsFlagConfigSpecific = 2;

// One member of a set. The caller sets cbSize; the set fills devInst.
struct DeviceInfoData {
  uint32_t cbSize = 28;
  uint32_t devInst = 0;
};

// One device interface of a set.
struct DeviceInterfaceData {
  uint32_t index = 0;
  uint32_t devInst = 0;
};

struct PropChangeParams {
  uint32_t installFunction = kDifPropertyChange;
  uint32_t stateChange = 0;
  uint32_t scope = 0;
  uint32_t hwProfile = 0;
};

// A device information set; destroying the object destroys the set.
class DeviceInfoSet {
 public:
  virtual ~DeviceInfoSet() = default;
  // Member at index; false once the members are exhausted.
  virtual bool EnumDeviceInfo(uint32_t index, DeviceInfoData& data) = 0;
  // Interface of the class at index; false once they are exhausted.
  virtual bool EnumDeviceInterfaces(const Guid& interfaceClass, uint32_t index,
                                    DeviceInterfaceData& data) = 0;
  // The interface's device path, such as "\\?\HID#VID_5A3D&PID_9D40#...".
  virtual bool GetDeviceInterfacePath(const DeviceInterfaceData& data,
                                      std::string& devicePath) = 0;
  // Copies the property's bytes into buffer; requiredSize (when given) gets
  // its byte length. false with kInvalidData when the device has no such
  // property, kInsufficientBuffer when it does not fit.
  virtual bool GetDeviceRegistryProperty(const DeviceInfoData& device,
                                         uint32_t property, uint8_t* buffer,
                                         uint32_t bufferSize,
                                         uint32_t* requiredSize) = 0;
  virtual bool SetDeviceRegistryProperty(const DeviceInfoData& device,
                                         uint32_t property,
                                         const uint8_t* buffer,
                                         uint32_t size) = 0;
  // Installs the parameters that the next ChangeState carries out.
  virtual bool SetClassInstallParams(const DeviceInfoData& device,
                                     const PropChangeParams& params) = 0;
  virtual bool ChangeState(const DeviceInfoData& device) = 0;
};

class DeviceInstall {
 public:
  virtual ~DeviceInstall() = default;
  // Devices (or, with kDigcfDeviceInterface, device interfaces) of a class,
  // optionally under an enumerator such as "USB"; null on failure.
  virtual std::unique_ptr<DeviceInfoSet> GetClassDevs(const Guid* classGuid,
                                                      const char* enumerator,
                                                      uint32_t flags) = 0;
  // Locates the root of the device tree and asks it to re-enumerate; false
  // when the root cannot be located.
  virtual bool ReenumerateDeviceTree() = 0;
  virtual uint32_t LastError() const = 0;
};

}  // namespace ordwell
