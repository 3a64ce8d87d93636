#include "content/picture_writer.h"

#include "devices/scanout.h"
#include "hosts/media/png_writer.h"

namespace content {

Bytes encodeBackground(const Bytes& planes, const display::DacPalette& palette) {
    platform::PngImage image = platform::indexedScreenPicture(palette);
    // Each pixel's index gathered from its bit in the four planes.
    for (size_t i = 0; i < image.samples.size(); ++i) {
        const auto bit = static_cast<uint8_t>(0x80 >> (i % 8));
        for (int plane = 0; plane < 4; ++plane) {
            if (planes[static_cast<size_t>(plane) * display::PlaneBytes + i / 8] & bit)
                image.samples[i] |= static_cast<uint8_t>(1 << plane);
        }
    }
    return platform::encodePng(image);
}

}  // namespace content
