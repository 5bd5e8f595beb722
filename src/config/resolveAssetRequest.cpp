// Request-path resolution and content types of the embedded files.
#include "config/resolveAssetRequest.h"

#include <QString>

#include <array>
#include <cstring>
#include <map>

#include "core/base/textScan.h"

namespace tevro {
namespace {

// The size test comes first, so memcmp stays inside the buffer. The length is passed explicitly
// because some signatures contain zero bytes, where strlen would stop early.
bool startsWith(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* magic,
                std::size_t n) {
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
}

// Signatures of the kinds of file the program embeds, in order.
std::string sniff(const std::vector<std::uint8_t>& bytes) {
    struct Signature {
        std::size_t at;
        const char* magic;
        std::size_t size;
        const char* type;
    };
    // The first match wins. The wasm signature is written as two literals because a hex escape
    // takes every hex digit that follows, and the "a" of "asm" is one.
    static const std::array<Signature, 13> SIGNATURES = {{
        {0, "\x89PNG\r\n\x1a\n", 8, "image/png"},
        {0, "\xFF\xD8\xFF", 3, "image/jpeg"},
        {0, "GIF8", 4, "image/gif"},
        {0, "BM", 2, "image/bmp"},
        {8, "WEBP", 4, "image/webp"},
        {8, "WAVE", 4, "audio/x-wav"},
        {0, "\x00\x01\x00\x00\x00", 5, "application/font-sfnt"},
        {0, "OTTO", 4, "application/font-sfnt"},
        {0, "ttcf", 4, "font/collection"},
        {0, "wOF2", 4, "application/font-woff"},
        {0, "wOFF", 4, "application/font-woff"},
        {0,
         "\x00"
         "asm",
         4, "application/wasm"},
        {0, "%PDF-", 5, "application/pdf"},
    }};
    for (const auto& s : SIGNATURES) {
        // Offset 8 is used just for the formats inside a RIFF container, so those entries also
        // need "RIFF" at the start; the four bytes between are not looked at.
        if (s.at == 8 && !startsWith(bytes, 0, "RIFF", 4))
            continue;
        if (startsWith(bytes, s.at, s.magic, s.size))
            return s.type;
    }
    return {};
}

// Looks up the text after the last dot, case-sensitively. No dot or an unlisted extension gives
// "text/html", so "/LICENSE" and "/a.JS" are both served as HTML.
std::string byExtension(const std::string& path) {
    static const std::map<std::string, std::string> TYPES = {
        {"css", "text/css"},
        {"less", "text/css"},
        {"sass", "text/css"},
        {"styl", "text/css"},
        {"csv", "text/csv"},
        {"html", "text/html"},
        {"ico", "image/vnd.microsoft.icon"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"json", "application/json"},
        {"jsonld", "application/ld+json"},
        {"mp4", "video/mp4"},
        {"bin", "application/octet-stream"},
        {"rtf", "application/rtf"},
        {"svg", "image/svg+xml"},
        {"txt", "text/plain"},
    };
    const auto dot = path.rfind('.');
    if (dot == std::string::npos)
        return "text/html";
    const auto it = TYPES.find(path.substr(dot + 1));
    return it == TYPES.end() ? "text/html" : it->second;
}

}  // namespace

// Decodes in one pass: "%41" becomes 4 * 16 + 1 = 65, "A", while "%2541" becomes "%41" and is not
// decoded again. A "%" without two hex digits after it is kept as it stands.
std::string percentDecode(const std::string& text) {
    std::string raw;
    raw.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
            hexDigitValue(text[i + 2]) >= 0) {
            raw += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            raw += text[i];
        }
    }
    // Invalid UTF-8 becomes replacement characters.
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())).toStdString();
}

// Both "a//b\c" and "/a/b/c/" give "/a/b/c"; a path with no parts gives "/".
std::string assetKey(const std::string& path) {
    std::string key;
    std::string part;
    auto flush = [&] {
        if (!part.empty())
            key += "/" + part;
        part.clear();
    };
    for (char c : path) {
        if (c == '/' || c == '\\')
            flush();
        else
            part += c;
    }
    flush();
    return key.empty() ? "/" : key;
}

std::string assetContentType(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Tested before the bytes, since the signatures include none for SVG.
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0)
        return "image/svg+xml";
    const std::string sniffed = sniff(bytes);
    if (!sniffed.empty() && sniffed != "text/plain")
        return sniffed;
    return byExtension(path);
}

std::variant<AssetResponse, AssetNotFound> resolveAssetRequest(const EmbeddedAssetTable& table,
                                                               const std::string& address,
                                                               const std::string& origin) {
    // The query and fragment are cut before decoding, so an encoded "%3F" or "%23" stays part of
    // the file name.
    std::string path = address.substr(0, address.find_first_of("?#"));
    if (!origin.empty() && path.rfind(origin, 0) == 0) {
        path = path.substr(origin.size());
    } else if (!path.empty() && path.front() != '/' && path.front() != '\\') {
        path.clear();  // another origin: nothing of ours
    }
    // Drops one trailing slash, so that "/docs/" can also find "/docs.html".
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    path = percentDecode(path);
    // An empty path, whether from "/", the bare origin or an address cleared above, asks for the
    // start page.
    if (path.empty())
        path = "index.html";
    else if (path.front() == '/')
        path.erase(0, 1);

    // For "docs/intro" the keys tried are "/docs/intro", "/docs/intro.html",
    // "/docs/intro/index.html" and "/index.html". Because the start page comes last, an unknown
    // path is answered with it, and AssetNotFound is returned just when that entry cannot be had
    // either.
    for (const std::string& key : {assetKey(path), assetKey(path + ".html"),
                                   assetKey(path + "/index.html"), std::string("/index.html")}) {
        // A damaged stream counts as missing: the next fallback answers.
        if (auto bytes = table.get(key)) {
            // The bytes are moved into the response first, so the type must be worked out from
            // response.bytes. It follows the key that answered, not the path asked for: "docs"
            // answered by "/docs.html" is typed by ".html".
            AssetResponse response{std::move(*bytes), {}, key};
            response.contentType = assetContentType(key, response.bytes);
            return response;
        }
    }
    return AssetNotFound{"asset not found: " + path};
}

}  // namespace tevro
