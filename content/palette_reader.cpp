#include "content/palette_reader.h"

#include <map>
#include <string>
#include <vector>

#include "content/content_error.h"
#include "content/text_file.h"

namespace content {
namespace {

constexpr int MaxValue = 63;  // the DAC takes 6 bits a component

[[noreturn]] void fail(int line, const std::string& what) { throw ContentError(located(PaletteFile, line, what)); }

uint8_t parseValue(const std::string& text, int line) {
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) {
        fail(line, quoted(text) + " is not a number");
    }
    const int value = std::stoi(text);
    if (value > MaxValue) fail(line, "value " + text + " over " + std::to_string(MaxValue));
    return static_cast<uint8_t>(value);
}

// The line's words, a colour written "r, g, b" taken as one word as "r,g,b" is.
std::vector<std::string> words(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ',') {
            while (!line.empty() && blank(line.back())) line.pop_back();
            while (i + 1 < text.size() && blank(text[i + 1])) ++i;
            line += ',';
        } else {
            line += text[i];
        }
    }
    // White space as the C library's isspace has it; no stream, whose locale machinery the page would carry.
    constexpr const char* Space = " \t\n\v\f\r";
    std::vector<std::string> result;
    for (size_t at = line.find_first_not_of(Space); at != std::string::npos;) {
        const size_t end = line.find_first_of(Space, at);
        result.push_back(line.substr(at, end - at));
        at = line.find_first_not_of(Space, end);
    }
    return result;
}

void readColours(const std::string& name, const std::vector<std::string>& fields, int line,
                 display::DacPalette& palette) {
    constexpr size_t Colours = std::tuple_size_v<display::DacPalette> / 3;
    if (fields.size() != Colours) {
        fail(line, name + " has " + std::to_string(fields.size()) + " colours, must be " + std::to_string(Colours));
    }
    for (size_t colour = 0; colour < Colours; ++colour) {
        const std::string& triple = fields[colour];
        const size_t first = triple.find(',');
        const size_t second = first == std::string::npos ? first : triple.find(',', first + 1);
        if (second == std::string::npos || triple.find(',', second + 1) != std::string::npos) {
            fail(line,
                 "colour " + std::to_string(colour) + " of " + name + " is " + quoted(triple) + ", must be r,g,b");
        }
        palette[colour * 3] = parseValue(triple.substr(0, first), line);
        palette[colour * 3 + 1] = parseValue(triple.substr(first + 1, second - first - 1), line);
        palette[colour * 3 + 2] = parseValue(triple.substr(second + 1), line);
    }
}

void readRegisters(const std::vector<std::string>& fields, int line, display::PaletteRegisters& registers) {
    if (fields.size() != registers.size()) {
        fail(line,
             "registers has " + std::to_string(fields.size()) + " values, must be " + std::to_string(registers.size()));
    }
    for (size_t i = 0; i < registers.size(); ++i) registers[i] = parseValue(fields[i], line);
}

}  // namespace

Palettes parsePalettes(const Bytes& bytes, bool* initialFromPicture) {
    Palettes palettes;
    const std::map<std::string, display::DacPalette*> colourSets = {{"initial", &palettes.initial},
                                                                    {"paletteA", &palettes.paletteA},
                                                                    {"paletteB", &palettes.paletteB},
                                                                    {"paletteC", &palettes.paletteC}};
    std::map<std::string, int> seenOn;
    Problems problems;
    const std::vector<std::string> lines = splitLines(bytes);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        std::vector<std::string> fields = words(lines[i]);
        if (fields.empty() || fields[0][0] == ';') continue;
        problems.attempt([&] {
            const std::string name = fields[0];
            fields.erase(fields.begin());
            const auto set = colourSets.find(name);
            if (set == colourSets.end() && name != "registers") fail(line, "unknown name " + quoted(name));
            if (seenOn.count(name)) {
                fail(line, name + " given twice (first on line " + std::to_string(seenOn[name]) + ")");
            }
            seenOn[name] = line;
            if (name == "initial" && fields == std::vector<std::string>{"from", PictureSource}) {
                if (!initialFromPicture)
                    fail(line, std::string("initial from ") + PictureSource + " is not taken here");
                *initialFromPicture = true;
            } else if (set != colourSets.end()) {
                readColours(name, fields, line, *set->second);
            } else {
                readRegisters(fields, line, palettes.registers);
            }
        });
    }
    for (const char* name : {"initial", "paletteA", "paletteB", "paletteC", "registers"}) {
        if (!seenOn.count(name)) problems.add(located(PaletteFile, 0, std::string(name) + " missing"));
    }
    problems.refuseAny();
    return palettes;
}

}  // namespace content
