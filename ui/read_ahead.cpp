#include "read_ahead.h"

#include <QDBusConnection>
#include <fontconfig/fontconfig.h>
#include <sys/resource.h>
#include <unistd.h>

#include "pixel_font.h"

namespace mosalith {

void LowerThisThreadsPriority() {
  // On Linux a thread has a niceness of its own. Should it not be lowered,
  // the work only competes a little more.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}

FontConfigReadAhead::FontConfigReadAhead() {
  // Safe from any thread: should Qt ask before it is done, fontconfig loads
  // its set-up there too and keeps one of the two.
  reader_ = StartReadAhead([] { FcInit(); });
}

FontConfigReadAhead::~FontConfigReadAhead() { reader_.join(); }

ToolkitReadAhead::ToolkitReadAhead() {
  // Qt's font list and its bus connections may be asked for from any thread.
  fontList_ = StartReadAhead([] { PixelFont(12); });
  sessionBus_ = StartReadAhead([] { QDBusConnection::sessionBus(); });
}

ToolkitReadAhead::~ToolkitReadAhead() {
  fontList_.join();
  sessionBus_.join();
}

}  // namespace mosalith
