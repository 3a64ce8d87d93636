// libpng's simplified interface reads a paletted file into its own palette unchanged and writes PLTE and
// tRNS from the palette given, so the colours go through exactly as stored.
#include "icon_cutter.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "hosts/media/png_writer.h"

namespace icon {

namespace {

// Cuts a round icon out of a paletted picture, adding no colour but one clear entry. readPicture
// loads palette and indices, cutIcon checks the square, appends the clear entry and asks a Cutter
// for the index of each output pixel, and writePicture stores colours and alpha values as separate
// lists. The Cutter copies single source pixels when enlarging; when shrinking it averages colours
// and has nearestColour map the mean back to an index. Failures leave as std::runtime_error.
uint8_t nearestColour(const std::vector<Rgba>& palette, size_t opaqueCount, double r, double g, double b) {
    size_t best = 0;
    double bestDistance = INFINITY;
    for (size_t i = 0; i < opaqueCount; ++i) {
        const double dr = palette[i].r - r, dg = palette[i].g - g, db = palette[i].b - b;
        const double distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

// The source is held by reference and must outlive the Cutter. clear_ is the size of the source
// palette, which is the index cutIcon's appended entry gets, so the two must change together.
class Cutter {
public:
    Cutter(const Picture& source, Square square, int size)
        : source_(source), square_(square), size_(size), clear_(static_cast<uint8_t>(source.palette.size())) {}

    uint8_t pixel(int ox, int oy) const { return size_ >= square_.side ? nearest(ox, oy) : boxAverage(ox, oy); }

private:
    // Pixel centres within half the side of the square's centre.
    bool inDisc(int sx, int sy) const {
        // With side 4, pixel (0,0) has its centre 1.5 from the middle both ways: 4.5 is more than
        // 4, so it is out; (1,0) gives 2.5 and is in.
        const double half = square_.side / 2.0;
        const double dx = sx + 0.5 - half, dy = sy + 0.5 - half;
        return dx * dx + dy * dy <= half * half;
    }

    uint8_t source(int sx, int sy) const {
        return source_.at(static_cast<uint32_t>(square_.x + sx), static_cast<uint32_t>(square_.y + sy));
    }

    uint8_t nearest(int ox, int oy) const {
        // The output pixel's centre, (ox + 0.5) * side / size, with both parts doubled to stay in
        // integers. Side 2 to size 4 gives source columns 0, 0, 1, 1.
        const int sx = (2 * ox + 1) * square_.side / (2 * size_);
        const int sy = (2 * oy + 1) * square_.side / (2 * size_);
        return inDisc(sx, sy) ? source(sx, sy) : clear_;
    }

    // Each source pixel counts by the part of it the output pixel's box covers.
    uint8_t boxAverage(int ox, int oy) const {
        const double step = static_cast<double>(square_.side) / size_;
        const double x0 = ox * step, x1 = x0 + step, y0 = oy * step, y1 = y0 + step;
        double covered = 0, r = 0, g = 0, b = 0;
        for (int sy = static_cast<int>(y0); sy < y1; ++sy)
            for (int sx = static_cast<int>(x0); sx < x1; ++sx) {
                // Rounding can push x1 just past the side; sx == side then fails this test, so
                // source() is not asked for a pixel outside the square.
                if (!inDisc(sx, sy)) continue;
                // Overlap width times overlap height. With step 2.5, output column 1 spans 2.5 to
                // 5, so source columns 2, 3 and 4 weigh 0.5, 1 and 1 across.
                const double weight = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) *
                                      (std::min<double>(sy + 1, y1) - std::max<double>(sy, y0));
                const Rgba& c = source_.palette[source(sx, sy)];
                covered += weight;
                r += weight * c.r;
                g += weight * c.g;
                b += weight * c.b;
            }
        // Returning here also keeps the divisions below from a zero weight.
        if (covered < step * step / 2) return clear_;
        return nearestColour(source_.palette, clear_, r / covered, g / covered, b / covered);
    }

    const Picture& source_;
    Square square_;
    int size_;
    uint8_t clear_;
};

}  // namespace

Picture readPicture(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) throw std::runtime_error(image.message);
    if (!(image.format & PNG_FORMAT_FLAG_COLORMAP)) {
        png_image_free(&image);
        throw std::runtime_error("not a paletted picture");
    }
    // Set before PNG_IMAGE_SIZE, which depends on it; four bytes an entry in r, g, b, a order
    // match Rgba.
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    Picture picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.palette.resize(256);
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, picture.palette.data()))
        throw std::runtime_error(image.message);
    // cutIcon takes the clear index from this size, so the unused entries must go.
    picture.palette.resize(image.colormap_entries);
    return picture;
}

// The palette's see-through entries go into its transparency list, up to the last of them.
void writePicture(const std::string& path, const Picture& picture) {
    hosts::PngImage image;
    image.width = picture.width;
    image.height = picture.height;
    image.colours = hosts::PngImage::Colours::Indexed;
    for (const Rgba& colour : picture.palette) {
        image.palette.push_back({colour.r, colour.g, colour.b});
        image.paletteAlpha.push_back(colour.a);
    }
    while (!image.paletteAlpha.empty() && image.paletteAlpha.back() == 255) image.paletteAlpha.pop_back();
    image.samples = picture.pixels;
    if (!hosts::writePng(path, image)) throw std::runtime_error(path + ": cannot be written");
}

Picture cutIcon(const Picture& source, Square square, int size) {
    if (square.side <= 0 || size <= 0 || square.x < 0 || square.y < 0 ||
        square.x + square.side > static_cast<int>(source.width) ||
        square.y + square.side > static_cast<int>(source.height))
        throw std::runtime_error("the square does not fit the picture");
    // Indices are bytes: 255 colours leave index 255 for the clear one, 256 leave none.
    if (source.palette.size() >= 256) throw std::runtime_error("no palette entry left for the clear colour");
    Picture icon;
    icon.width = icon.height = static_cast<uint32_t>(size);
    icon.palette = source.palette;
    icon.palette.push_back({0, 0, 0, 0});
    icon.pixels.resize(static_cast<size_t>(size) * size);
    const Cutter cutter(source, square, size);
    for (int oy = 0; oy < size; ++oy)
        for (int ox = 0; ox < size; ++ox) icon.pixels[static_cast<size_t>(oy) * size + ox] = cutter.pixel(ox, oy);
    return icon;
}

}  // namespace icon
