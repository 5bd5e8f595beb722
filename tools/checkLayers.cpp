// Build-time check of the include direction between the program's layers: the core
// never includes Qt, records sit below geometry, geometry below the model, and in the
// application the shell is on top. A wrong include fails the build here, naming the
// file and the line, before a compiler or linker meets it in some far-off place.
//
// Usage: tevro_check_layers <src folder> <stamp file>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct LayerRule {
    std::string_view folder;                      // under src/, with a trailing slash
    std::vector<std::string_view> mayInclude;     // folder prefixes of ours
    std::vector<std::string_view> mayNotInclude;  // exceptions inside them
    std::string_view order;                       // said when the rule is broken
};

constexpr std::string_view CORE_ORDER = "base < records < geometry < model < the rest of core";
constexpr std::string_view CATALOG_ORDER =
    "base < records < geometry < model < project, cutlist < catalog";
constexpr std::string_view APP_ORDER =
    "render, panels < scene, project and the subsystem folders < shell";
constexpr std::string_view SCENE_PARTS_ORDER =
    "the scene controller's parts (frame, camera, gizmo, selection) meet only in app/scene";

// The parts of the 3D view's controller reach each other through the
// controller only, so that each keeps its state to itself.
LayerRule scenePartRule(std::string_view folder) {
    static constexpr std::string_view PARTS[] = {"app/scene/camera/", "app/scene/frame/",
                                                 "app/scene/gizmo/", "app/scene/selection/"};
    LayerRule rule{folder, {"core/", "config/", "host/", "app/"}, {"app/shell/"}, SCENE_PARTS_ORDER};
    for (const std::string_view part : PARTS) {
        if (part != folder)
            rule.mayNotInclude.push_back(part);
    }
    return rule;
}

// The most specific folder wins; a folder not listed may include anything of ours.
const std::vector<LayerRule>& layerRules() {
    static const std::vector<LayerRule> rules = {
        {"core/base/", {"core/base/"}, {}, CORE_ORDER},
        {"core/records/", {"core/base/", "core/records/"}, {}, CORE_ORDER},
        {"core/geometry/", {"core/base/", "core/records/", "core/geometry/"}, {}, CORE_ORDER},
        {"core/model/",
         {"core/base/", "core/records/", "core/geometry/", "core/model/"},
         {},
         CORE_ORDER},
        // The catalog keeps its set files through the project's file system and
        // stands above project and cutlist, which never include it.
        {"core/catalog/",
         {"core/base/", "core/records/", "core/geometry/", "core/model/",
          "core/project/FileSystem.h", "core/project/legacyPictureData.h", "core/catalog/"},
         {},
         CATALOG_ORDER},
        {"core/", {"core/"}, {"core/catalog/"}, CATALOG_ORDER},
        {"config/", {"core/", "config/"}, {}, "core < config < host < app"},
        {"host/", {"core/", "config/", "host/"}, {}, "core < config < host < app"},
        {"app/render/", {"core/", "config/", "host/", "app/render/"}, {}, APP_ORDER},
        {"app/panels/", {"core/", "config/", "host/", "app/render/", "app/panels/"}, {}, APP_ORDER},
        {"app/shell/", {"core/", "config/", "host/", "app/"}, {}, APP_ORDER},
        scenePartRule("app/scene/camera/"),
        scenePartRule("app/scene/frame/"),
        scenePartRule("app/scene/gizmo/"),
        scenePartRule("app/scene/selection/"),
        {"app/", {"core/", "config/", "host/", "app/"}, {"app/shell/"}, APP_ORDER},
    };
    return rules;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

const LayerRule* ruleFor(std::string_view relative) {
    const LayerRule* best = nullptr;
    for (const auto& rule : layerRules()) {
        if (startsWith(relative, rule.folder) &&
            (!best || rule.folder.size() > best->folder.size()))
            best = &rule;
    }
    return best;
}

bool isOurs(std::string_view target) {
    return startsWith(target, "core/") || startsWith(target, "app/") ||
           startsWith(target, "host/") || startsWith(target, "config/");
}

bool allowed(const LayerRule& rule, std::string_view target) {
    const auto under = [&](std::string_view prefix) { return startsWith(target, prefix); };
    return std::any_of(rule.mayInclude.begin(), rule.mayInclude.end(), under) &&
           std::none_of(rule.mayNotInclude.begin(), rule.mayNotInclude.end(), under);
}

struct Finding {
    std::string where;
    std::string what;
};

void checkFile(const fs::path& file, const std::string& relative, std::vector<Finding>& out) {
    static const std::regex ourInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    static const std::regex qtInclude(
        R"re(^\s*#\s*include\s*[<"](Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/[^>"]*)[>"])re");
    const LayerRule* rule = ruleFor(relative);
    const bool inCore = startsWith(relative, "core/");
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.find("include") == std::string::npos)
            continue;
        std::smatch match;
        const std::string where = "src/" + relative + ":" + std::to_string(number);
        if (inCore && std::regex_search(line, match, qtInclude)) {
            out.push_back({where, "the core includes no Qt header (" + match[1].str() +
                                      "); move this code to src/host or src/app"});
        } else if (rule && std::regex_search(line, match, ourInclude)) {
            const std::string target = match[1].str();
            if (isOurs(target) && !allowed(*rule, target))
                out.push_back({where, std::string(rule->folder) + " may not include " + target +
                                          " (layers: " + std::string(rule->order) + ")"});
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <src folder> <stamp file>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    std::vector<Finding> findings;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp"))
            continue;
        checkFile(entry.path(), entry.path().lexically_relative(root).generic_string(), findings);
    }
    std::sort(findings.begin(), findings.end(),
              [](const Finding& a, const Finding& b) { return a.where < b.where; });
    for (const auto& f : findings)
        std::fprintf(stderr, "%s: error: %s\n", f.where.c_str(), f.what.c_str());
    if (!findings.empty())
        return 1;
    std::ofstream(argv[2]) << "ok\n";
    return 0;
}
