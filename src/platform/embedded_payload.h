#pragma once
// The payload that the build embeds from res/resources.txt (library
// ordwell_payload). Look it up through a ResourceTable:
//   ResourceTable resources(EmbeddedPayload(), ProcessResourceLanguage());
#include <span>

#include "platform/resource_table.h"

namespace ordwell {

std::span<const EmbeddedResource> EmbeddedPayload();

}  // namespace ordwell
