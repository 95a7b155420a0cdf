#include "driver/service_registration.h"

#include "engine/ordwell_dlg.h"
#include "platform/win_errors.h"

namespace ordwell {

// Makes sure the filter's service exists as a demand-start kernel driver
// whose image is imagePath (relative to the Windows folder).
uint32_t COrdwellDlg::AddService(const std::string& imagePath) {
  ServiceControl& control = platform().services;
  const ServiceConfig config{kServiceKernelDriver, kServiceDemandStart,
                             kServiceErrorNormal, imagePath, FilterServiceName};

  /* open the manager */
  const auto manager = control.OpenManager(kScManagerAllAccess);
  if (!manager) {
    serviceErrorCode = 1;
    const uint32_t e = control.LastError();
    AppendLog("打开服务控制管理失败,返回出错代码: '" + std::to_string(e) + "'",
              1, 1);
    return e;
  }

  /* reconfigure an existing service */
  uint32_t result = 0;
  auto service = manager->OpenService(FilterServiceName, kServiceAllAccess);
  if (service) {
    if (!service->ChangeConfig(config)) {
      serviceErrorCode = 2;
      result = control.LastError();
      AppendLog("修改服务出错,返回出错代码：'" + std::to_string(result) + "'",
                1, 1);
    }
    return result;
  }

  /* or create it */
  const uint32_t openError = control.LastError();
  // Any other reason to fail the open leaves the service unknown; going on
  // would hide the failure, so it is returned, without a code of its own.
  if (openError != winerr::kServiceDoesNotExist) return openError;
  service = manager->CreateService(FilterServiceName, kServiceAllAccess, config);
  if (!service) {
    serviceErrorCode = 3;
    result = control.LastError();
    AppendLog("创建服务名失败：,返回出错代码：'" + std::to_string(result) + "'",
              1, 1);
  }
  return result;
}

void COrdwellDlg::ReportAddServiceError(uint32_t code,
                                        const std::string& detail) {
  std::string text;
  switch (code) {
    case 1:
      text = "AddService: opening service control manager failed: '" + detail +
             "'\n (Error code As:1)";
      break;
    case 2:
      text = "AddService: changing config of service failed: '" + detail +
             "'\n (Error code As:2)";
      break;
    case 3:
      text = "AddService: creating service failed: '" + detail +
             "'\n (Error code As:3)";
      break;
    default:
      text = "AddService: Add service failed !\n (Error code As: default)";
      break;
  }
  ShowMessage(text, kMbIconError);
}

}  // namespace ordwell
