// Project flows for tests of the root without the real ones: a dirty design
// asks save / discard / cancel, where save only succeeds through `saveProject`;
// the backup content is the objects and the folders.
#pragma once

#include <functional>
#include <string>

#include "app/shell/RootProjectFlows.h"

namespace tevro {

struct DesignStores;

class StandInProjectFlows : public RootProjectFlows {
  public:
    explicit StandInProjectFlows(DesignStores& design) : _design(design) {}

    // Saves and answers whether it worked; without it, save fails.
    std::function<bool()> saveProject;

    void confirmLeaveProject(const std::string& reason, std::function<void(bool)> done) override;
    void openProjectFromPath(const std::string& path, std::function<void()> done) override;
    void openDroppedPath(const std::string& path, std::function<void()> done) override;
    ProjectContent collectProjectContent() override;

  private:
    DesignStores& _design;
};

}  // namespace tevro
