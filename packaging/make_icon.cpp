// make-icon SOURCE X Y SIDE SIZE OUT
// Cuts the SIDE x SIDE square at X,Y out of the paletted picture SOURCE, keeps the disc inscribed in it and
// writes it SIZE x SIZE to OUT as a paletted PNG in the picture's own colours, clear outside the disc.
// Growing picks the nearest source pixel, so the art keeps its hard pixels; shrinking averages each box
// and takes the closest palette colour, so dithered shades become the solid shade they stand for.
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<Rgba> palette;
    std::vector<uint8_t> pixels;  // palette indices, one byte a pixel
};

struct Crop {
    int x, y, side;
};

Picture readPicture(const char* path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) throw std::runtime_error(image.message);
    if (!(image.format & PNG_FORMAT_FLAG_COLORMAP)) {
        png_image_free(&image);
        throw std::runtime_error("not a paletted picture");
    }
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    Picture picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.palette.resize(image.colormap_entries);
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, picture.palette.data()))
        throw std::runtime_error(image.message);
    picture.palette.resize(image.colormap_entries);
    return picture;
}

void writeIcon(const char* path, const std::vector<Rgba>& palette, const std::vector<uint8_t>& pixels, int size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(palette.size());
    if (!png_image_write_to_file(&image, path, 0, pixels.data(), 0, palette.data()))
        throw std::runtime_error(image.message);
}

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

class Scaler {
public:
    Scaler(const Picture& picture, Crop crop, int size)
        : picture_(picture), crop_(crop), size_(size), opaqueCount_(picture.palette.size()) {
        palette_ = picture.palette;
        palette_.push_back({0, 0, 0, 0});
    }

    std::vector<uint8_t> scale() const {
        std::vector<uint8_t> out(static_cast<size_t>(size_) * size_);
        for (int oy = 0; oy < size_; ++oy)
            for (int ox = 0; ox < size_; ++ox)
                out[static_cast<size_t>(oy) * size_ + ox] = size_ >= crop_.side ? nearest(ox, oy) : boxAverage(ox, oy);
        return out;
    }

    const std::vector<Rgba>& palette() const { return palette_; }

private:
    uint8_t transparent() const { return static_cast<uint8_t>(opaqueCount_); }

    bool inDisc(int sx, int sy) const {
        const double half = crop_.side / 2.0;
        const double dx = sx + 0.5 - half, dy = sy + 0.5 - half;
        return dx * dx + dy * dy <= half * half;
    }

    uint8_t source(int sx, int sy) const {
        return picture_.pixels[static_cast<size_t>(crop_.y + sy) * picture_.width + crop_.x + sx];
    }

    uint8_t nearest(int ox, int oy) const {
        const int sx = (2 * ox + 1) * crop_.side / (2 * size_);
        const int sy = (2 * oy + 1) * crop_.side / (2 * size_);
        return inDisc(sx, sy) ? source(sx, sy) : transparent();
    }

    uint8_t boxAverage(int ox, int oy) const {
        const double step = static_cast<double>(crop_.side) / size_;
        const double x0 = ox * step, x1 = x0 + step, y0 = oy * step, y1 = y0 + step;
        double covered = 0, r = 0, g = 0, b = 0;
        for (int sy = static_cast<int>(y0); sy < y1; ++sy)
            for (int sx = static_cast<int>(x0); sx < x1; ++sx) {
                if (!inDisc(sx, sy)) continue;
                const double weight = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) *
                                      (std::min<double>(sy + 1, y1) - std::max<double>(sy, y0));
                const Rgba& c = picture_.palette[source(sx, sy)];
                covered += weight;
                r += weight * c.r;
                g += weight * c.g;
                b += weight * c.b;
            }
        if (covered < step * step / 2) return transparent();
        return nearestColour(picture_.palette, opaqueCount_, r / covered, g / covered, b / covered);
    }

    const Picture& picture_;
    Crop crop_;
    int size_;
    size_t opaqueCount_;
    std::vector<Rgba> palette_;
};

int number(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 0 || value > 4096) throw std::runtime_error(std::string("bad number ") + text);
    return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: make-icon SOURCE X Y SIDE SIZE OUT\n");
        return 2;
    }
    try {
        const Picture picture = readPicture(argv[1]);
        const Crop crop{number(argv[2]), number(argv[3]), number(argv[4])};
        const int size = number(argv[5]);
        if (crop.side == 0 || size == 0 || crop.x + crop.side > static_cast<int>(picture.width) ||
            crop.y + crop.side > static_cast<int>(picture.height))
            throw std::runtime_error("the square does not fit the picture");
        if (picture.palette.size() >= 256) throw std::runtime_error("no palette entry left for the clear colour");
        const Scaler scaler(picture, crop, size);
        writeIcon(argv[6], scaler.palette(), scaler.scale(), size);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-icon: %s: %s\n", argv[1], error.what());
        return 1;
    }
    return 0;
}
