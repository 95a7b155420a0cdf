/*
 * Models the service control manager with a table of records keyed by upper-cased name, a log of
 * call names in order, and a count of open handles. OpenManager, OpenService and CreateService
 * raise the count only on success, and each Manager or Handle lowers it and logs a close when
 * destroyed. A test-set error takes effect while it is not 0 and is checked before the table, so
 * it hides whether a service exists.
 */
#include "platform/model/model_service_control.h"

#include "platform/model/ascii_case.h"
#include "platform/model/last_error.h"
#include "platform/win_errors.h"

namespace ordwell {

using model::ToUpperAscii;

// Keeps the name as the caller spelled it for the log, and finds the record again on each
// ChangeConfig, so a record replaced meanwhile is the one changed.
class ModelServiceControl::Handle : public Service {
 public:
  Handle(ModelServiceControl& owner, std::string name)
      : owner_(owner), name_(std::move(name)) {}

  ~Handle() override {
    std::lock_guard lock(owner_.mutex_);
    --owner_.openHandles_;
    // Logged on every destruction, pairing with each successful open or create.
    owner_.calls_.push_back("CloseServiceHandle " + name_);
  }

  bool ChangeConfig(const ServiceConfig& config) override {
    std::lock_guard lock(owner_.mutex_);
    // Logged before the fault check, so failed calls still show in Calls.
    owner_.calls_.push_back("ChangeServiceConfig " + name_);
    if (owner_.changeConfigError_ != 0) {
      model::SetLastError(owner_.changeConfigError_);
      return false;
    }
    auto found = owner_.services_.find(ToUpperAscii(name_));
    if (found == owner_.services_.end()) {
      model::SetLastError(winerr::kServiceDoesNotExist);
      return false;
    }
    // Replaces the whole config; the record's name and other fields stay.
    found->second.config = config;
    return true;
  }

 private:
  ModelServiceControl& owner_;
  const std::string name_;
};

class ModelServiceControl::Manager : public ServiceManager {
 public:
  explicit Manager(ModelServiceControl& owner) : owner_(owner) {}

  ~Manager() override {
    std::lock_guard lock(owner_.mutex_);
    --owner_.openHandles_;
    owner_.calls_.push_back("CloseServiceHandle SCManager");
  }

  std::unique_ptr<Service> OpenService(const std::string& name,
                                       uint32_t /*access*/) override {
    std::lock_guard lock(owner_.mutex_);
    owner_.calls_.push_back("OpenService " + name);
    // With no error set and no record "abc", OpenService("abc") fails with kServiceDoesNotExist
    // and leaves the count as it was, yet "OpenService abc" is still logged.
    uint32_t error = owner_.openServiceError_;
    if (error == 0 && !owner_.services_.contains(ToUpperAscii(name)))
      error = winerr::kServiceDoesNotExist;
    if (error != 0) {
      model::SetLastError(error);
      return nullptr;
    }
    ++owner_.openHandles_;
    return std::make_unique<Handle>(owner_, name);
  }

  std::unique_ptr<Service> CreateService(const std::string& name,
                                         uint32_t /*access*/,
                                         const ServiceConfig& config) override {
    std::lock_guard lock(owner_.mutex_);
    owner_.calls_.push_back("CreateService " + name);
    uint32_t error = owner_.createServiceError_;
    if (error == 0 && owner_.services_.contains(ToUpperAscii(name)))
      error = winerr::kServiceExists;
    if (error != 0) {
      model::SetLastError(error);
      return nullptr;
    }
    // The existence check ignores case, so "ABC" after "abc" fails with kServiceExists; the record
    // keeps the name as given.
    owner_.services_[ToUpperAscii(name)] = ServiceRecord{name, config, ""};
    ++owner_.openHandles_;
    return std::make_unique<Handle>(owner_, name);
  }

 private:
  ModelServiceControl& owner_;
};

std::unique_ptr<ServiceManager> ModelServiceControl::OpenManager(uint32_t /*access*/) {
  std::lock_guard lock(mutex_);
  calls_.push_back("OpenSCManager");
  if (openManagerError_ != 0) {
    model::SetLastError(openManagerError_);
    return nullptr;
  }
  ++openHandles_;
  return std::make_unique<Manager>(*this);
}

uint32_t ModelServiceControl::LastError() const { return model::GetLastError(); }

void ModelServiceControl::AddService(const ServiceRecord& record) {
  std::lock_guard lock(mutex_);
  // Replaces any record of that name, whatever its case, and logs no call and opens no handle.
  services_[ToUpperAscii(record.name)] = record;
}

std::optional<ServiceRecord> ModelServiceControl::Find(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto found = services_.find(ToUpperAscii(name));
  if (found == services_.end()) return std::nullopt;
  // The record is returned by value, so later changes to the table do not show in it.
  return found->second;
}

void ModelServiceControl::FailOpenManager(uint32_t error) {
  std::lock_guard lock(mutex_);
  openManagerError_ = error;
}

void ModelServiceControl::FailOpenService(uint32_t error) {
  std::lock_guard lock(mutex_);
  openServiceError_ = error;
}

void ModelServiceControl::FailCreateService(uint32_t error) {
  std::lock_guard lock(mutex_);
  createServiceError_ = error;
}

void ModelServiceControl::FailChangeConfig(uint32_t error) {
  std::lock_guard lock(mutex_);
  changeConfigError_ = error;
}

std::vector<std::string> ModelServiceControl::Calls() const {
  std::lock_guard lock(mutex_);
  // A copy of the log, safe to keep while calls go on.
  return calls_;
}

int ModelServiceControl::openHandles() const {
  std::lock_guard lock(mutex_);
  return openHandles_;
}

}  // namespace ordwell
