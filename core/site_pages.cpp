// The pages are the built page's index.html with a few insertions, so that whatever the page holds (its
// scripts, its licences, files added to it later) a published issue holds too.
#include "core/site_pages.h"

#include <cctype>
#include <stdexcept>

namespace core {
namespace {

const std::string Head = "<head>", HeadEnd = "</head>";

// Three bytes form a 24-bit group, cut into four 6-bit digits from the top. A short last group is
// filled with zero bits and digits past `left` become '=': the single byte 0x4D gives the group
// 0x4D0000, digits 19 and 16, so "TQ==".
std::string base64(const FileBytes& bytes) {
    static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        const uint32_t group = bytes[i] << 16 | (left > 1 ? bytes[i + 1] << 8 : 0) | (left > 2 ? bytes[i + 2] : 0);
        for (size_t digit = 0; digit < 4; ++digit) text += digit <= left ? Digits[group >> (18 - 6 * digit) & 63] : '=';
    }
    return text;
}

// A path segment as an address may hold it.
std::string urlPart(const std::string& name) {
    // '/' is left out so that a name stays one segment, and '%' so that one in the name is not
    // read as an escape.
    static const std::string Plain = "-._~!$'()*+,;=:@";
    std::string text;
    // Unsigned, because isalnum is undefined for negative values and c >> 4 must index 0 to 15.
    for (const unsigned char c : name) {
        if (std::isalnum(c) || Plain.find(static_cast<char>(c)) != std::string::npos) {
            text += static_cast<char>(c);
        } else {
            static const char Hex[] = "0123456789ABCDEF";
            text += {'%', Hex[c >> 4], Hex[c & 15]};
        }
    }
    return text;
}

// The last dot decides and case counts: ".PNG" ends up as octet-stream, as does a name without a
// dot.
std::string mediaType(const std::string& name) {
    const std::string ending = name.substr(name.rfind('.') == std::string::npos ? name.size() : name.rfind('.'));
    if (ending == ".txt") return "text/plain;charset=utf-8";
    if (ending == ".css") return "text/css";
    if (ending == ".js") return "text/javascript";
    if (ending == ".png") return "image/png";
    if (ending == ".svg") return "image/svg+xml";
    if (ending == ".ico") return "image/x-icon";
    return "application/octet-stream";
}

// The search resumes after the inserted text, so a `to` that holds `from` cannot loop; `from` must
// not be empty. The result tells singleFilePage whether the page linked the file.
bool replaceAll(std::string& text, const std::string& from, const std::string& to) {
    bool found = false;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        found = true;
    }
    return found;
}

// Puts the script's text in place of each <script src="NAME" ...></script>, with the attributes after
// the address kept (defer, say).
bool inlineScript(std::string& text, const std::string& name, const FileBytes& bytes) {
    std::string script(bytes.begin(), bytes.end());
    // An HTML parser ends the element at a closing script tag even inside a JavaScript string; in
    // such a string "\/" means "/", so its value stays the same.
    replaceAll(script, "</script", "<\\/script");
    const std::string opening = "<script src=\"" + name + "\"", closing = "</script>";
    bool found = false;
    for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at)) {
        const size_t tagEnd = text.find('>', at), end = text.find(closing, at);
        if (tagEnd == std::string::npos || end == std::string::npos) break;
        const std::string tag = "<script" + text.substr(at + opening.size(), tagEnd - at - opening.size()) + ">\n";
        const std::string inlined = tag + script + "\n" + closing;
        text.replace(at, end + closing.size() - at, inlined);
        // Steps over the inserted script, so that its own text is not searched for the tag.
        at += inlined.size();
        found = true;
    }
    return found;
}

// The template, its title replaced and `head` put first in its head.
std::string fromTemplate(const PageFiles& page, const std::string& title, const std::string& head) {
    const FileBytes& bytes = page.at(PageTemplate);
    std::string text(bytes.begin(), bytes.end());
    const size_t open = text.find("<title>"), close = text.find("</title>");
    if (open != std::string::npos && close > open) text.replace(open + 7, close - open - 7, html(title));
    const size_t at = text.find(Head);
    // Both are required here because singleFilePage later inserts at HeadEnd without testing the
    // search.
    if (at == std::string::npos || text.find(HeadEnd) == std::string::npos)
        throw std::runtime_error(std::string(PageTemplate) + ": no " + Head + " or " + HeadEnd);
    // issuePage's base element has to stand before the relative addresses it governs.
    if (!head.empty()) text.insert(at + Head.size(), "\n" + head);
    return text;
}

}  // namespace

// Quote marks are escaped too, so the result fits both element text and quoted attributes. Call it
// once per text: a second call would escape the ampersands of the first.
std::string html(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The name is escaped first as an address, then as an attribute value: "it's 1" becomes
// "it's%201", and then its quote mark becomes &#39;.
std::string issuePage(const PageFiles& page, const std::string& name, const std::string& title) {
    // The viewer's files lie at the site's top, one folder up.
    return fromTemplate(
        page, title,
        "<base href=\"../\">\n<meta name=\"diskmag-issue\" content=\"" + html(urlPart(name) + "/" + PackName) + "\">");
}

// Each file but the template goes in by the first way that fits: in place of its script tag, as a
// data address where an href names it, or else as an embedded block. The blocks are gathered apart
// and inserted after the loop, so the replacements do not search them.
std::string singleFilePage(const PageFiles& page, const FileBytes& pack, const std::string& title) {
    std::string embedded = "<meta name=\"diskmag-issue\" content=\"" + std::string(PackName) + "\">\n";
    const auto embed = [&](const std::string& name, const FileBytes& bytes) {
        // Browsers do not run a script element of this type, and base64 holds no '<' that could
        // end it early.
        embedded += "<script type=\"application/octet-stream\" data-file=\"" + html(name) + "\">" + base64(bytes) +
                    "</script>\n";
    };
    std::string text = fromTemplate(page, title, "");
    for (const auto& [name, bytes] : page) {
        if (name == PageTemplate) continue;
        if (inlineScript(text, name, bytes)) continue;
        if (replaceAll(text, "href=\"" + name + "\"",
                       "href=\"data:" + mediaType(name) + ";base64," + base64(bytes) + "\""))
            continue;
        embed(name, bytes);
    }
    embed(PackName, pack);
    // At the head's end: the character set must be declared in the page's first bytes.
    text.insert(text.find(HeadEnd), embedded);
    return text;
}

// Keeps the order given, so writeSite sorts first. Titles are HTML already and go in as they are;
// names are plain and get escaped. ShelfMark has to be in the page, since checkSite looks for it
// before publishing into a folder that is not empty.
std::string shelfPage(const std::vector<ShelfEntry>& issues) {
    std::string list;
    for (const ShelfEntry& issue : issues)
        list += "<li><a href=\"" + html(urlPart(issue.name)) + "/index.html\">" + issue.titleHtml + "</a></li>\n";
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
           std::string(ShelfMark) +
           "\n<title>Issues</title>\n"
           "<style>\n"
           "  html, body { margin: 0; background: #000; color: #aaa; font: 16px/24px monospace; }\n"
           "  body { max-width: 60ch; margin: 0 auto; padding: 24px; }\n"
           "  a { color: #ccc; }\n"
           "</style>\n</head>\n<body>\n<h1>Issues</h1>\n<ul id=\"issues\">\n" +
           list + "</ul>\n</body>\n</html>\n";
}

// The title comes back still escaped, as fromTemplate wrote it, so that shelfPage can put it in
// unchanged.
std::string pageTitleHtml(const std::string& pageText) {
    const size_t open = pageText.find("<title>"), close = pageText.find("</title>");
    return open == std::string::npos || close < open ? "" : pageText.substr(open + 7, close - open - 7);
}

}  // namespace core
