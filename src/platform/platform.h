#pragma once
// The whole seam: what the logic relies on from the operating system.
#include "platform/clock.h"
#include "platform/device_install.h"
#include "platform/device_notifications.h"
#include "platform/files.h"
#include "platform/hid_devices.h"
#include "platform/probes.h"
#include "platform/resources.h"
#include "platform/service_control.h"
#include "platform/usb_lib.h"

namespace ordwell {

struct Platform {
  Resources& resources;
  Files& files;
  DeviceInstall& devices;
  ServiceControl& services;
  HidDevices& hid;
  UsbLib& usb;
  DeviceNotifications& notifications;
  Probes& probes;
  Clock& clock;
};

}  // namespace ordwell
