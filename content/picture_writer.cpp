/*
 * Gathers the four planes back into one colour index per pixel and encodes the result as a PNG,
 * the reverse of decodeBackground's packing. The image and its palette come from
 * indexedScreenPicture.
 */
#include "content/picture_writer.h"

#include "devices/scanout.h"
#include "hosts/media/png_writer.h"

namespace content {

// `planes` must hold four full planes; its size is not checked before indexing.
Bytes encodeBackground(const Bytes& planes, const display::DacPalette& palette) {
    hosts::PngImage image = devices::indexedScreenPicture(palette);
    image.comment =
        "The issue's background picture: 640 x 480, its colours those of the initial palette in palettes.txt "
        "(or written there as \"initial from background.png\"). Inside the text window (x 80-639, y 8-421) only "
        "bit 0 of a colour's index shows. The six buttons, y 446-473: MAIN x 62-104, MUSIC 116-156, "
        "PALETTE CHANGE 169-211, SAVE 223-263, PRINT 274-316, QUIT 328-368.";
    // Each pixel's index gathered from its bit in the four planes.
    for (size_t i = 0; i < image.samples.size(); ++i) {
        const auto bit = static_cast<uint8_t>(0x80 >> (i % 8));
        // Bits set in planes 0 and 3 give 1 | 8 = 9. They are ORed in, so the samples have to
        // start at zero.
        for (int plane = 0; plane < 4; ++plane) {
            if (planes[static_cast<size_t>(plane) * display::PlaneBytes + i / 8] & bit)
                image.samples[i] |= static_cast<uint8_t>(1 << plane);
        }
    }
    return hosts::encodePng(image);
}

}  // namespace content
