#pragma once
// A picture of the window in the middle of flashing, for the documentation:
// presses Update, waits until the bar shows the flashing stage well under
// way, saves what the screen shows of the window, then stops the run and
// closes the window.
#include <memory>

#include <QString>

namespace ordwell {

class OrdwellWindow;

// Sets the sequence going on window's event loop (call it before the window
// runs). The flag turns true once the picture has been saved.
std::shared_ptr<bool> TakeScreenshotWhileFlashing(OrdwellWindow& window,
                                                  const QString& file);

}  // namespace ordwell
