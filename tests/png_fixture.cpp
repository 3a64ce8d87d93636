#include "png_fixture.h"

#include <stdexcept>
#include <vector>

#include "hosts/media/png_writer.h"

namespace testing_support {

// The colours given, then grey levels; a true-colour picture takes each pixel's value for all three of its channels.
std::string encodePng(const PngPicture& picture) {
    const bool rgb = picture.colourType == PNG_COLOR_TYPE_RGB;
    platform::PngImage image;
    image.width = picture.width;
    image.height = picture.height;
    image.colours = rgb ? platform::PngImage::Colours::Rgb : platform::PngImage::Colours::Indexed;
    image.bitDepth = picture.bitDepth;
    for (size_t i = 0; i < static_cast<size_t>(picture.paletteSize); ++i) {
        const auto level = static_cast<uint8_t>(i * 255 / static_cast<size_t>(picture.paletteSize));
        if (i < picture.colours.size())
            image.palette.push_back({picture.colours[i][0], picture.colours[i][1], picture.colours[i][2]});
        else
            image.palette.push_back({level, level, level});
    }
    for (png_uint_32 y = 0; y < picture.height; ++y)
        for (png_uint_32 x = 0; x < picture.width; ++x)
            image.samples.insert(image.samples.end(), rgb ? 3 : 1, static_cast<uint8_t>(picture.pixel(x, y)));
    const std::vector<uint8_t> file = platform::encodePng(image);
    if (file.empty()) throw std::runtime_error("cannot encode the test picture");
    return std::string(file.begin(), file.end());
}

}  // namespace testing_support
