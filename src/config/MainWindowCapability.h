// The platform commands that the main window may call, and the rule that a
// grant applies only to the window "main" and to requests from our own side.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace tevro {

// Where a request comes from: our own application layer, or anything else.
enum class CommandOrigin { Local, Remote };

struct CapabilityGrant {
    CommandOrigin context = CommandOrigin::Local;
    std::vector<std::string> windows;
};

class MainWindowCapability {
  public:
    MainWindowCapability();

    // True when a grant for the key ("plugin:fs|read_file") covers the window and origin.
    bool allows(const std::string& key, const std::string& windowLabel, CommandOrigin origin) const;
    bool contains(const std::string& key) const { return _keys.count(key) != 0; }
    const std::set<std::string>& keys() const { return _keys; }
    const CapabilityGrant& grant() const { return _grant; }

  private:
    std::set<std::string> _keys;
    CapabilityGrant _grant;
};

// The granted commands per plugin, as "plugin|command" pairs are formed from them.
struct PluginGrants {
    const char* plugin;
    std::vector<const char*> commands;
};
const std::vector<PluginGrants>& grantedPluginCommands();

}  // namespace tevro
