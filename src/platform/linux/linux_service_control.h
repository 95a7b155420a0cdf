#pragma once
// The service control manager as a table in the state folder: the folder
// "services" holds one record per service, named by the service's name in
// upper case (names match without regard to case), replaced atomically on
// every change. Only a user who may write the table opens the manager.
#include <string>

#include "platform/service_control.h"

namespace ordwell {

// Whether the table in stateFolder holds a service of that name.
bool IsServiceRegistered(const std::string& stateFolder,
                         const std::string& name);

class LinuxServiceControl : public ServiceControl {
 public:
  explicit LinuxServiceControl(std::string stateFolder);

  std::unique_ptr<ServiceManager> OpenManager(uint32_t access) override;
  uint32_t LastError() const override;

 private:
  std::string tableFolder_;
};

}  // namespace ordwell
