#include "core/issue_pack.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

namespace core {
namespace {

constexpr size_t Block = 512;
constexpr size_t NameBytes = 100, PrefixBytes = 155;

struct Header {
    std::array<char, Block> bytes{};

    void put(size_t at, const std::string& text) { std::copy(text.begin(), text.end(), bytes.begin() + at); }
    // `digits` octal digits and a NUL.
    void octal(size_t at, size_t digits, uint64_t value) {
        char text[24];
        std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(digits), static_cast<unsigned long long>(value));
        put(at, text);
    }
};

// A path longer than the name field is split at a slash into the ustar prefix and the name.
std::pair<std::string, std::string> prefixAndName(const std::string& path) {
    if (path.size() <= NameBytes) return {"", path};
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (slash <= PrefixBytes && path.size() - slash - 1 <= NameBytes)
            return {path.substr(0, slash), path.substr(slash + 1)};
    }
    throw std::runtime_error(path + ": too long a name for the pack");
}

}  // namespace

std::vector<uint8_t> packFiles(const std::vector<PackedFile>& files) {
    std::vector<uint8_t> out;
    for (const PackedFile& file : files) {
        const auto [prefix, name] = prefixAndName(file.path);
        Header header;
        header.put(0, name);
        header.octal(100, 7, 0644);  // mode
        header.octal(108, 7, 0);     // owner
        header.octal(116, 7, 0);     // group
        header.octal(124, 11, file.bytes.size());
        header.octal(136, 11, 0);  // modified
        header.bytes[156] = '0';   // a regular file
        header.put(257, "ustar");
        header.put(263, "00");
        header.put(345, prefix);
        // The checksum counts its own field as eight spaces.
        std::fill_n(header.bytes.begin() + 148, 8, ' ');
        unsigned sum = 0;
        for (const char c : header.bytes) sum += static_cast<unsigned char>(c);
        header.octal(148, 6, sum);
        out.insert(out.end(), header.bytes.begin(), header.bytes.end());
        out.insert(out.end(), file.bytes.begin(), file.bytes.end());
        out.resize((out.size() + Block - 1) / Block * Block, 0);
    }
    out.resize(out.size() + 2 * Block, 0);  // the end of the archive
    return out;
}

}  // namespace core
