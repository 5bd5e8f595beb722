// Build-time generator of the embedded asset table: compresses each file
// with brotli (identical contents stored once), writes the streams as files
// that an assembler source includes, and a C++ source with the sorted index.
//
//   assetTable OUT_DIR [--tree /prefix=DIR]... [--file /request/path=FILE]...
#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Turns the command-line options into pairs of request path and source file, then into one sorted
// index. Sorting comes first, because the duplicate check and the generated table both rely on it.
// After that, entries, entryBlob and entrySize run in parallel by entry, while blobInputs and
// packed run in parallel by stream number. That number also names the blob file and its assembler
// symbol, which ties the generated files together. A failure in a helper is thrown as an
// exception, and main turns it into a message and exit code 1.
struct Entry {
    std::string path;  // request path, "/" separated, leading "/"
    fs::path source;
};

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream bytes;
    // An empty file inserts no characters and sets the fail bit on bytes, not on in; str() still
    // returns an empty string, so empty assets pass through.
    bytes << in.rdbuf();
    return bytes.str();
}

// Writes only when the contents changed, so unchanged outputs keep their times.
void writeIfChanged(const fs::path& file, const std::string& bytes) {
    if (fs::exists(file) && readAll(file) == bytes)
        return;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

std::string compress(const std::string& input) {
    // Brotli's bound for this input size, plus 16 spare bytes, so the one-shot call below has room
    // for the whole stream.
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(input.size()) + 16);
    // Passed in as the capacity of out and overwritten with the length actually produced; only
    // that many bytes are returned.
    std::size_t size = out.size();
    // A 22-bit window, as the decoder side expects; quality 9 keeps the build quick.
    if (!BrotliEncoderCompress(9, 22, BROTLI_MODE_GENERIC, input.size(),
                               reinterpret_cast<const std::uint8_t*>(input.data()), &size,
                               out.data())) {
        throw std::runtime_error("brotli failed");
    }
    return std::string(reinterpret_cast<const char*>(out.data()), size);
}

// Quotes text as a C++ literal in pure ASCII. The loop variable is unsigned so that bytes from
// 0x80 up compare and print as 128 to 255 instead of negative numbers.
std::string cppString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\')
            out += '\\', out += static_cast<char>(c);
        else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            // Three octal digits, because an octal escape ends after three and cannot swallow a
            // digit that follows. The UTF-8 bytes C3 A9 become \303\251.
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out + "\"";
}

// Adds the regular files below dir, at any depth, under prefix. A folder that does not exist adds
// nothing and is no error.
void addTree(std::vector<Entry>& entries, const std::string& prefix, const fs::path& dir) {
    if (!fs::is_directory(dir))
        return;
    for (const auto& item : fs::recursive_directory_iterator(dir)) {
        if (!item.is_regular_file())
            continue;
        // With prefix /icons, the file a/b.svg below dir becomes /icons/a/b.svg; generic_string
        // gives forward slashes on every platform.
        const std::string rel = fs::relative(item.path(), dir).generic_string();
        entries.push_back({prefix + "/" + rel, item.path()});
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc < 2)
            throw std::runtime_error("usage: assetTable OUT_DIR [--tree /p=DIR] [--file /p=FILE]");
        const fs::path outDir = argv[1];
        fs::create_directories(outDir);
        std::vector<Entry> entries;
        for (int i = 2; i + 1 < argc; i += 2) {
            const std::string kind = argv[i];
            const std::string spec = argv[i + 1];
            // Splits at the first equals sign, so the source part may contain more of them but the
            // request path may not.
            const auto eq = spec.find('=');
            if (eq == std::string::npos)
                throw std::runtime_error("expected /path=SOURCE: " + spec);
            const std::string path = spec.substr(0, eq);
            const fs::path source = spec.substr(eq + 1);
            // A root prefix becomes empty because addTree puts its own slash before the relative
            // name; otherwise paths would start with two.
            if (kind == "--tree")
                addTree(entries, path == "/" ? std::string() : path, source);
            else if (kind == "--file")
                entries.push_back({path, source});
            else
                throw std::runtime_error("unknown option " + kind);
        }
        // Byte order of the paths. It also puts equal paths next to each other, which lets the
        // loop below find duplicates by comparing neighbours.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.path < b.path; });
        for (std::size_t i = 1; i < entries.size(); ++i) {
            if (entries[i].path == entries[i - 1].path)
                throw std::runtime_error("two files for " + entries[i].path);
        }

        // Identical contents share one stream; the streams compress in parallel.
        std::map<std::string, std::size_t> blobOf;
        // Points at the keys of blobOf. Map nodes do not move when others are inserted, so these
        // pointers stay valid while the map grows.
        std::vector<const std::string*> blobInputs;
        std::vector<std::size_t> entryBlob, entrySize;
        for (const auto& entry : entries) {
            std::string bytes = readAll(entry.source);
            // The size must be taken before the move below, which may leave bytes empty.
            entrySize.push_back(bytes.size());
            // The next free stream number is offered and used only if the contents are new.
            // Contents A, B, A give the stream numbers 0, 1, 0.
            auto [it, fresh] = blobOf.emplace(std::move(bytes), blobInputs.size());
            if (fresh)
                blobInputs.push_back(&it->first);
            entryBlob.push_back(it->second);
        }
        // Sized before the jobs start, so each job assigns its own element and no lock is needed.
        std::vector<std::string> packed(blobInputs.size());
        {
            std::vector<std::future<void>> jobs;
            for (std::size_t i = 0; i < blobInputs.size(); ++i) {
                jobs.push_back(std::async(std::launch::async,
                                          [&, i] { packed[i] = compress(*blobInputs[i]); }));
            }
            // get() waits and rethrows a failed compression here. The futures then still wait for
            // the other jobs in their destructors, before packed can go away.
            for (auto& job : jobs)
                job.get();
        }
        std::ostringstream assembly, table;
        assembly << "/* Generated: the compressed asset streams. */\n\t.section .rodata\n";
        table << "// Generated: the embedded asset index, sorted by path.\n"
              << "#include \"config/EmbeddedAssetTable.h\"\n\n";
        for (std::size_t i = 0; i < packed.size(); ++i) {
            const fs::path blobFile = outDir / ("blob" + std::to_string(i) + ".br");
            writeIfChanged(blobFile, packed[i]);
            const std::string symbol = "tevro_asset_blob_" + std::to_string(i);
            // The path is made absolute so that .incbin does not depend on the folder the
            // assembler runs in.
            assembly << "\t.global " << symbol << "\n\t.balign 16\n"
                     << symbol << ":\n\t.incbin \"" << fs::absolute(blobFile).generic_string()
                     << "\"\n";
            // C linkage keeps the name unmangled, so it matches the assembler label.
            table << "extern \"C\" const std::uint8_t " << symbol << "[];\n";
        }
        std::vector<std::string> rows;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            const std::size_t blob = entryBlob[e];
            // The array is declared without a bound, so the row carries the compressed length,
            // followed by the original size.
            rows.push_back("    {" + cppString(entries[e].path) + ", tevro_asset_blob_" +
                           std::to_string(blob) + ", " + std::to_string(packed[blob].size()) +
                           ", " + std::to_string(entrySize[e]) + "},");
        }
        // Marks the object as needing no executable stack. The condition is left for the C
        // preprocessor, which runs on a .S file.
        assembly << "#if defined(__linux__) && defined(__ELF__)\n\t.section "
                    ".note.GNU-stack,\"\",%progbits\n#endif\n";
        table
            << "\nnamespace tevro {\n\nconst std::vector<EmbeddedAsset>& builtInAssetEntries() {\n"
            << "    static const std::vector<EmbeddedAsset> ENTRIES = {\n";
        for (const auto& row : rows)
            table << row << "\n";
        table << "    };\n    return ENTRIES;\n}\n\n}  // namespace tevro\n";
        writeIfChanged(outDir / "assetBlobs.S", assembly.str());
        writeIfChanged(outDir / "assetIndex.cpp", table.str());
        std::cout << "asset table: " << entries.size() << " files, " << packed.size()
                  << " streams\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "assetTable: " << e.what() << "\n";
        return 1;
    }
}
