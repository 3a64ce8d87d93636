// The screen as the user sees it, as a picture file; a build without a picture encoder (the page) has none.
#include "devices/scanout.h"
#include "hosts/media/png_writer.h"

namespace platform {

bool writeScreenshot(const std::string& path) {
    Frame frame;
    scanOut(vga(), frame);
    return writePng(path, frame);
}

}  // namespace platform
