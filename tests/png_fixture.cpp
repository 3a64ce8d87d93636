/*
 * Makes PNG files in memory for tests, in two ways. Ordinary pictures are described by size,
 * palette and a pixel function, turned into one array of samples and handed to the project's
 * encoder. The oversized picture is put together by hand from zlib output and PNG chunks, so that
 * gigabytes of zeros are compressed once as a small piece and then repeated. Both return the whole
 * file as a byte string.
 */
#include "png_fixture.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

#include "hosts/media/png_writer.h"

namespace testing_support {

// The colours given, then grey levels; a true-colour picture takes each pixel's value for all three of its channels.
std::string encodePng(const PngPicture& picture) {
    const bool rgb = picture.colourType == PNG_COLOR_TYPE_RGB;
    hosts::PngImage image;
    image.width = picture.width;
    image.height = picture.height;
    image.colours = rgb ? hosts::PngImage::Colours::Rgb : hosts::PngImage::Colours::Indexed;
    image.bitDepth = picture.bitDepth;
    for (size_t i = 0; i < static_cast<size_t>(picture.paletteSize); ++i) {
        // With 16 entries, entry 1 is 15 and entry 15 is 239: the ramp starts at black and stops
        // short of 255.
        const auto level = static_cast<uint8_t>(i * 255 / static_cast<size_t>(picture.paletteSize));
        if (i < picture.colours.size())
            image.palette.push_back({picture.colours[i][0], picture.colours[i][1], picture.colours[i][2]});
        else
            image.palette.push_back({level, level, level});
    }
    // Samples go in row by row from the top, a byte each whatever the bit depth.
    for (png_uint_32 y = 0; y < picture.height; ++y)
        for (png_uint_32 x = 0; x < picture.width; ++x)
            image.samples.insert(image.samples.end(), rgb ? 3 : 1, static_cast<uint8_t>(picture.pixel(x, y)));
    const std::vector<uint8_t> file = hosts::encodePng(image);
    // An empty result is the encoder's sign of failure.
    if (file.empty()) throw std::runtime_error("cannot encode the test picture");
    return std::string(file.begin(), file.end());
}

namespace {

// A PNG chunk: length, type, data, CRC.
std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(data.size() >> shift & 0xFF);
    const std::string body = type + data;
    // The CRC covers the type and the data but not the length before them.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    chunk += body;
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(crc >> shift & 0xFF);
    return chunk;
}

}  // namespace

std::string pictureBomb(int gibibytes) {
    // A block filled to the brim may mean more output is pending, so deflate runs again until it
    // leaves room.
    const auto deflated = [](const std::string& bytes, std::string& out, int flush, z_stream& stream) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        char block[1 << 16];
        do {
            stream.next_out = reinterpret_cast<Bytef*>(block);
            stream.avail_out = sizeof block;
            deflate(&stream, flush);
            out.append(block, sizeof block - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    const std::string rows(480 * 321, '\0');  // a filter byte and 320 bytes of 4-bit indices a row
    const std::string mebibyte(1 << 20, '\0');
    z_stream stream{};
    deflateInit(&stream, 9);
    std::string data;
    // The rows go first, so the zlib header written at the start of the stream lands in `data` and
    // not in the repeated piece.
    deflated(rows, data, Z_FULL_FLUSH, stream);
    std::string zeros;  // a piece that needs nothing before it, so it may be repeated
    deflated(mebibyte, zeros, Z_FULL_FLUSH, stream);
    deflateEnd(&stream);
    uLong adler =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(rows.data()), static_cast<uInt>(rows.size()));
    const uLong zerosAdler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(mebibyte.data()),
                                     static_cast<uInt>(mebibyte.size()));
    for (int i = 0; i < gibibytes * 1024; ++i) {
        data += zeros;
        // Combining the two checksums needs only the length of the second part, so the gigabytes
        // are never summed.
        adler = adler32_combine(adler, zerosAdler, static_cast<z_off_t>(mebibyte.size()));
    }
    data += std::string("\x03\x00", 2);  // the last block, empty
    for (int shift = 24; shift >= 0; shift -= 8) data += static_cast<char>(adler >> shift & 0xFF);
    // The length is passed because the bytes contain zeros, which would end a plain C string.
    const std::string header("\x00\x00\x02\x80\x00\x00\x01\xE0\x04\x03\x00\x00\x00", 13);
    return "\x89PNG\r\n\x1A\n" + pngChunk("IHDR", header) + pngChunk("PLTE", std::string(48, '\0')) +
           pngChunk("IDAT", data) + pngChunk("IEND", "");
}

}  // namespace testing_support
