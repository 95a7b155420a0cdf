#pragma once
// The application icon, carried as resource ICON 134.
#include <QIcon>

#include "platform/resources.h"

namespace ordwell {

// An empty icon when the resource is missing or is no picture.
QIcon LoadAppIcon(Resources& resources);

}  // namespace ordwell
