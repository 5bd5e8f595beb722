// The paths the file-system commands may touch: allow and deny globs over
// absolute paths, a leading "$NAME" standing for a per-user folder.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tevro {

class FsScope {
  public:
    // variables: "APPDATA" -> "/home/u/.local/share/com.vanq.tevrona.desktop", ...
    FsScope(std::vector<std::string> allow, std::vector<std::string> deny,
            std::map<std::string, std::string> variables);

    // The program's scope: the per-user folders and "**", which admits every path.
    static FsScope standard(std::map<std::string, std::string> variables);

    // The same globs with the per-user folders filled in.
    FsScope withVariables(std::map<std::string, std::string> variables) const {
        return FsScope(_allow, _deny, std::move(variables));
    }

    // True when an allow glob matches the absolute path and no deny glob does.
    bool admits(const std::string& path) const;

    const std::vector<std::string>& allowed() const { return _allow; }
    const std::vector<std::string>& denied() const { return _deny; }

  private:
    bool anyMatches(const std::vector<std::string>& globs, const std::string& path) const;
    std::string expand(const std::string& glob, bool& resolved) const;

    std::vector<std::string> _allow;
    std::vector<std::string> _deny;
    std::map<std::string, std::string> _variables;
};

// Glob match: "**" spans folders, "*" and "?" stay inside one path part.
bool globMatches(const std::string& glob, const std::string& path);

}  // namespace tevro
