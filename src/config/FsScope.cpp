// Glob evaluation for the file-system scope.
#include "config/FsScope.h"

#include <filesystem>

namespace tevro {

FsScope::FsScope(std::vector<std::string> allow, std::vector<std::string> deny,
                 std::map<std::string, std::string> variables)
    : _allow(std::move(allow)), _deny(std::move(deny)), _variables(std::move(variables)) {}

FsScope FsScope::standard(std::map<std::string, std::string> variables) {
    return FsScope({"$APPDATA/**", "$APPCONFIG/**", "$DOCUMENT/**", "$DESKTOP/**", "$DOWNLOAD/**",
                    "$HOME/**", "**"},
                   {}, std::move(variables));
}

std::string FsScope::expand(const std::string& glob, bool& resolved) const {
    resolved = true;
    if (glob.empty() || glob.front() != '$')
        return glob;
    const auto slash = glob.find('/');
    const std::string name =
        glob.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const auto it = _variables.find(name);
    if (it == _variables.end() || it->second.empty()) {
        resolved = false;
        return {};
    }
    std::string folder = it->second;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return slash == std::string::npos ? folder : folder + glob.substr(slash);
}

bool FsScope::anyMatches(const std::vector<std::string>& globs, const std::string& path) const {
    for (const auto& glob : globs) {
        bool resolved = false;
        const std::string expanded = expand(glob, resolved);
        // A glob whose folder is unknown is skipped, not compared as an empty pattern.
        if (resolved && globMatches(expanded, path))
            return true;
    }
    return false;
}

bool FsScope::admits(const std::string& path) const {
    std::filesystem::path p(path);
    if (path.empty() || !p.is_absolute())
        return false;
    // ".." must not lead out of an allowed folder: match the normal form.
    std::string normal = p.lexically_normal().generic_string();
    // Normalising keeps a trailing slash, so "/a/b/" is trimmed to match the same globs as "/a/b".
    // The root "/" stays whole.
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return anyMatches(_allow, normal) && !anyMatches(_deny, normal);
}

namespace {

// Matches the glob from g against the path from p. Plain characters advance both in the loop; each
// wildcard tries its possible lengths by recursion and returns the verdict.
bool matchFrom(const std::string& glob, std::size_t g, const std::string& path, std::size_t p) {
    while (g < glob.size()) {
        // Tested before the single "*", which would otherwise consume the first star and stop at
        // the next slash.
        if (glob.compare(g, 2, "**") == 0) {
            std::size_t next = g + 2;
            // "dir/**" also admits "dir" itself; "**/" also matches no folder.
            if (next == glob.size())
                return true;
            if (glob[next] == '/' && matchFrom(glob, next + 1, path, p))
                return true;
            for (std::size_t k = p; k <= path.size(); ++k) {
                if (matchFrom(glob, next, path, k))
                    return true;
            }
            return false;
        }
        if (glob[g] == '*') {
            for (std::size_t k = p; k <= path.size(); ++k) {
                if (matchFrom(glob, g + 1, path, k))
                    return true;
                if (k < path.size() && path[k] == '/')
                    break;
            }
            return false;
        }
        if (glob.compare(g, 3, "/**") == 0 && g + 3 == glob.size() && p == path.size())
            return true;
        // This comes after the wildcard cases because those can still match when the path is used
        // up.
        if (p >= path.size())
            return false;
        if (glob[g] == '?' ? path[p] == '/' : glob[g] != path[p])
            return false;
        ++g;
        ++p;
    }
    // The glob is used up here, so path text left over means no match: "/a" doesn't match "/ab".
    return p == path.size();
}

}  // namespace

bool globMatches(const std::string& glob, const std::string& path) {
    return matchFrom(glob, 0, path, 0);
}

}  // namespace tevro
