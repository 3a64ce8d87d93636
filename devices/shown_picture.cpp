// Rows are compared only when the adapter noted them as changed, so a still picture costs nothing.
#include "devices/shown_picture.h"

#include <algorithm>

#include "devices/scanout.h"

namespace devices {

bool ShownPicture::rowDiffers(const Vga& adapter, int y) {
    if (adapter.rowChange(y) <= change_) return false;
    if (adapter.mode() != Graphics640x480) return true;  // a text cell counts only when it changed
    const uint32_t* row = adapter.memory() + y * GraphicsRowBytes;
    uint32_t* shown = memory_.data() + y * GraphicsRowBytes;
    // Bytes written back as they were end here; otherwise the copy is refreshed, so a second call
    // for this row gives false.
    if (std::equal(row, row + GraphicsRowBytes, shown)) return false;
    std::copy(row, row + GraphicsRowBytes, shown);
    return true;
}

bool ShownPicture::update(const Vga& adapter, const std::function<void(int first, int count)>& show) {
    if (adapter.changeCount() == change_) return false;
    const int height = scanOutHeight(adapter);
    // Single rows can't be compared before the first picture, after a mode switch or after a whole
    // change.
    const bool whole = height_ == 0 || adapter.mode() != mode_ || adapter.wholeChange() > change_;
    bool any = false;
    if (whole) {
        // Text mode leaves memory_ stale; a switch back to graphics counts as whole and refills it
        // here.
        if (adapter.mode() == Graphics640x480)
            std::copy(adapter.memory(), adapter.memory() + memory_.size(), memory_.begin());
        show(0, height);
        any = true;
    } else {
        for (int y = 0; y < height;) {
            if (!rowDiffers(adapter, y)) {
                ++y;
                continue;
            }
            // With rows 5 and 6 differing, end stops at 7 and show gets (5, 2).
            int end = y + 1;
            while (end < height && rowDiffers(adapter, end)) ++end;
            show(y, end - y);
            any = true;
            y = end;
        }
    }
    height_ = height;
    mode_ = adapter.mode();
    // Moved only after the loop, since rowDiffers measures each row against the old count.
    change_ = adapter.changeCount();
    return any;
}

}  // namespace devices
