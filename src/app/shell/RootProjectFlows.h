// What the application root needs of the project flows (save, open, leave),
// as an interface: the flows live with the project files and plug in here.
#pragma once

#include <functional>
#include <string>

#include "core/project/buildProjectJson.h"

namespace tevro {

class RootProjectFlows {
  public:
    virtual ~RootProjectFlows() = default;
    // Answers true when the design may go ("close", "new" or "open"): clean,
    // discarded, or saved.
    virtual void confirmLeaveProject(const std::string& reason, std::function<void(bool)> done) = 0;
    // Opens the file, asking about unsaved changes first and showing its own
    // toasts; never fails towards the caller.
    virtual void openProjectFromPath(const std::string& path, std::function<void()> done) = 0;
    // Opens a file dropped on the window as a drop on the 3D view does: asked
    // about first, then unbound and kept out of the recent list.
    virtual void openDroppedPath(const std::string& path, std::function<void()> done) = 0;
    // The whole project as a save would write it (for the backups).
    virtual ProjectContent collectProjectContent() = 0;
    // The view and a fresh thumbnail for a backup being written.
    virtual ProjectCamera currentCamera() { return {}; }
    virtual std::string renderThumbnail() { return {}; }
    // Draws the thumbnail now and leaves its encoding, the slow part, to the
    // function it gives, which may run on any thread.
    virtual std::function<std::string()> thumbnailEncoder() {
        return [thumbnail = renderThumbnail()] { return thumbnail; };
    }
};

}  // namespace tevro
