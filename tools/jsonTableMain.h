// The frame of a build-time generator that turns one JSON data file into one
// C++ source: the arguments, the reading and writing, and a failure that names
// the data file and stops the build; and the string literals it writes.
#pragma once

#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace tevro::tools {

using Json = nlohmann::ordered_json;

[[noreturn]] inline void fail(const std::string& why) { throw std::runtime_error(why); }

// The text as a C++ string literal.
inline std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// `dataName` is the data file's name in the usage line.
inline int runJsonTableMain(int argc, char** argv, const char* dataName,
                            void (*generate)(const Json& data, std::ostream& out)) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <%s> <out.cpp>\n", argv[0], dataName);
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) fail(std::string("cannot read ") + argv[1]);
        const Json data = Json::parse(in);
        std::ostringstream text;
        generate(data, text);
        std::ofstream out(argv[2], std::ios::binary);
        out << text.str();
        if (!out) fail(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}

}  // namespace tevro::tools
