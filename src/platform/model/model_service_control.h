#pragma once
// The modelled service control manager: a table of services by name
// (without regard to case), a record of every call, and the failures a test
// can ask for.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/service_control.h"

namespace ordwell {

struct ServiceRecord {
  std::string name;
  ServiceConfig config;
  std::string loadOrderGroup;  // a setting the logic never passes
};

class ModelServiceControl : public ServiceControl {
 public:
  std::unique_ptr<ServiceManager> OpenManager(uint32_t access) override;
  uint32_t LastError() const override;

  // --- test controls ---
  // Puts a service into the table as if an earlier run had left it.
  void AddService(const ServiceRecord& record);
  // The service's record; nullopt when there is none.
  std::optional<ServiceRecord> Find(const std::string& name) const;
  // Makes a step fail with error (0 lets it succeed again).
  void FailOpenManager(uint32_t error);
  void FailOpenService(uint32_t error);
  void FailCreateService(uint32_t error);
  void FailChangeConfig(uint32_t error);
  // Every call in order ("OpenSCManager", "OpenService VESKLIBUSB",
  // "CreateService VESKLIBUSB", "ChangeServiceConfig VESKLIBUSB",
  // "CloseServiceHandle VESKLIBUSB", "CloseServiceHandle SCManager").
  std::vector<std::string> Calls() const;
  // Handles open now; 0 after a caller has closed everything.
  int openHandles() const;

 private:
  class Manager;
  class Handle;

  mutable std::mutex mutex_;
  std::map<std::string, ServiceRecord> services_;  // by upper-case name
  uint32_t openManagerError_ = 0;
  uint32_t openServiceError_ = 0;
  uint32_t createServiceError_ = 0;
  uint32_t changeConfigError_ = 0;
  std::vector<std::string> calls_;
  int openHandles_ = 0;
};

}  // namespace ordwell
