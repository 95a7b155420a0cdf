#pragma once
// The libusb 0.1 library of the modelled machine: its busses list the
// machine's present USB devices; control transfers reach the simulated
// keyboard. It checks that every handle is closed before it is released
// and that no device reference of an earlier binding is used.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/usb_lib.h"

namespace ordwell {

class ModelMachine;

struct ControlTransferRecord {
  uint32_t devInst = 0;
  int requestType = 0;
  int request = 0;
  int value = 0;
  int index = 0;
  std::vector<uint8_t> data;
  int timeoutMs = 0;
  int result = 0;
};

class ModelUsbLib : public UsbLib {
 public:
  ModelUsbLib(ModelMachine& machine, int busCount);

  void Init() override;
  int FindBusses() override;
  int FindDevices() override;
  std::vector<UsbBusEntry> GetBusses() override;
  std::unique_ptr<UsbDeviceHandle> Open(uintptr_t deviceRef) override;
  std::string StrError() override;
  void Release() override;
  uint32_t LastError() const override;

  // --- test controls ---
  // The library cannot be bound: GetBusses gives nothing.
  void FailBinding(bool fail);
  // usb_open fails with that error and text (error 0 lifts it).
  void FailOpen(uint32_t error, const std::string& text);
  // usb_control_msg returns result (< 0) with that error and text (result 0
  // lifts it).
  void FailControl(int result, uint32_t error, const std::string& text);
  // Every control transfer sent, in order.
  std::vector<ControlTransferRecord> ControlTransfers() const;
  int openHandles() const;
  // Handles still open when Release was called, summed over every Release.
  int handlesOpenAtRelease() const;
  int releases() const;
  // Opens with a reference from before the last Release.
  int staleReferenceUses() const;
  // The library is bound now.
  bool bound() const;

 private:
  class Handle;
  void Bind();
  void SetError(uint32_t error, const std::string& text);

  ModelMachine& machine_;
  const int busCount_;
  mutable std::mutex mutex_;
  bool bound_ = false;
  bool failBinding_ = false;
  uint64_t binding_ = 1;  // part of every device reference
  uint32_t openError_ = 0;
  std::string openErrorText_;
  int controlResult_ = 0;
  uint32_t controlError_ = 0;
  std::string controlErrorText_;
  std::string errorText_;
  std::vector<ControlTransferRecord> transfers_;
  int openHandles_ = 0;
  int handlesOpenAtRelease_ = 0;
  int releases_ = 0;
  int staleUses_ = 0;
};

}  // namespace ordwell
