// The libraries and packages the program is built with, as the build's
// package list names them, and the fonts it embeds.
#include "app/online/aboutTexts.h"

namespace tevro {

// The braces fill each entry by position: name, licence, web address, and a last text that is
// empty for all entries but Noto Sans JP, where it is "oflLocation". Keep that order when adding
// an entry, and write the empty text out as the others do. Sections and their entries stay in the
// order written here. Qt 6 and nlohmann/json stand in both of the first two sections, because each
// section lists its own set; a change to the licence or address of one of them has to be made in
// both places.
const std::vector<OpenSourceSection>& OPEN_SOURCE_LICENSES() {
    // The table is built on the first call and then kept until the program ends, so a caller may
    // hold on to the returned reference, and later calls cost nothing. It is const, so callers
    // cannot alter the shared copy.
    static const std::vector<OpenSourceSection> sections = {
        {"Application libraries",
         {
             {"Qt 6 (Widgets, OpenGL, SVG, Multimedia)", "GNU LGPL 3.0", "https://www.qt.io", ""},
             {"nlohmann/json", "MIT License", "https://github.com/nlohmann/json", ""},
             {"CGAL", "GNU GPL 3.0 / GNU LGPL 3.0", "https://www.cgal.org", ""},
             {"GNU MP", "GNU LGPL 3.0", "https://gmplib.org", ""},
             {"GNU MPFR", "GNU LGPL 3.0", "https://www.mpfr.org", ""},
             {"Clipper", "Boost Software License 1.0", "https://www.angusj.com/delphi/clipper.php", ""},
             {"pugixml", "MIT License", "https://pugixml.org", ""},
             {"Open Asset Import Library (Assimp)", "BSD 3-Clause License", "https://www.assimp.org", ""},
             {"TinyGLTF", "MIT License", "https://github.com/syoyo/tinygltf", ""},
             {"stb", "MIT License", "https://github.com/nothings/stb", ""},
             {"FreeType", "FreeType License", "https://freetype.org", ""},
             {"Fontconfig", "MIT License", "https://www.freedesktop.org/wiki/Software/fontconfig", ""},
             {"libwebp", "BSD 3-Clause License", "https://developers.google.com/speed/webp", ""},
             {"FFmpeg (libavformat, libavcodec, libavutil, libswscale, libswresample)", "GNU LGPL 2.1",
              "https://ffmpeg.org", ""},
             {"x264", "GNU GPL 2.0", "https://www.videolan.org/developers/x264.html", ""},
             {"libvpx", "BSD 3-Clause License", "https://www.webmproject.org", ""},
             {"Material Design Icons", "Apache License 2.0", "https://pictogrammers.com/library/mdi", ""},
         }},
        {"Host packages",
         {
             {"Qt 6 (Core, GUI, Network)", "GNU LGPL 3.0", "https://www.qt.io", ""},
             {"QtKeychain", "BSD 3-Clause License", "https://github.com/frankosterfeld/qtkeychain", ""},
             {"OpenSSL", "Apache License 2.0", "https://www.openssl.org", ""},
             {"zlib", "zlib License", "https://zlib.net", ""},
             {"Brotli", "MIT License", "https://github.com/google/brotli", ""},
             {"nlohmann/json", "MIT License", "https://github.com/nlohmann/json", ""},
         }},
        {"Fonts",
         {
             {"Noto Sans JP", "SIL Open Font License 1.1", "https://fonts.google.com/noto/specimen/Noto+Sans+JP",
              "oflLocation"},
             {"Roboto", "Apache License 2.0", "https://fonts.google.com/specimen/Roboto", ""},
             {"M PLUS 1", "SIL Open Font License 1.1", "https://mplusfonts.github.io", ""},
             {"DejaVu Sans, DejaVu Sans Mono", "Bitstream Vera Fonts License", "https://dejavu-fonts.github.io", ""},
         }},
    };
    return sections;
}

}  // namespace tevro
