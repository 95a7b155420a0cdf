// Any bytes a device may give as its report descriptor.
#include <cstddef>
#include <cstdint>

#include "platform/linux/hid_report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ordwell::ParseHidReportDescriptor({data, size});
  return 0;
}
