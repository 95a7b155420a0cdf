#pragma once
// The service control manager. Closing a handle is the object's end.
// Failures leave a Windows error number for LastError().
#include <cstdint>
#include <memory>
#include <string>

namespace ordwell {

inline constexpr uint32_t kScManagerAllAccess = 0xF003F;
inline constexpr uint32_t kServiceAllAccess = 0xF01FF;
inline constexpr uint32_t kServiceKernelDriver = 1;
inline constexpr uint32_t kServiceDemandStart = 3;
inline constexpr uint32_t kServiceErrorNormal = 1;

struct ServiceConfig {
  uint32_t serviceType = kServiceKernelDriver;
  uint32_t startType = kServiceDemandStart;
  uint32_t errorControl = kServiceErrorNormal;
  std::string imagePath;
  std::string displayName;
};

class Service {
 public:
  virtual ~Service() = default;
  // Rewrites type, start, error control, image path and display name; the
  // settings the logic never passes keep their old values.
  virtual bool ChangeConfig(const ServiceConfig& config) = 0;
};

class ServiceManager {
 public:
  virtual ~ServiceManager() = default;
  // null with kServiceDoesNotExist when there is no such service.
  virtual std::unique_ptr<Service> OpenService(const std::string& name,
                                               uint32_t access) = 0;
  virtual std::unique_ptr<Service> CreateService(const std::string& name,
                                                 uint32_t access,
                                                 const ServiceConfig& config) = 0;
};

class ServiceControl {
 public:
  virtual ~ServiceControl() = default;
  // The manager of the local machine's "ServicesActive" database; null on
  // failure (kAccessDenied without the rights).
  virtual std::unique_ptr<ServiceManager> OpenManager(uint32_t access) = 0;
  virtual uint32_t LastError() const = 0;
};

}  // namespace ordwell
