// Tevrona 4: a 3D designer for DIY furniture and woodwork.
#include "app/render/glFormat.h"
#include "app/shell/frontEndMain.h"
#include "host/hostMain.h"

int main(int argc, char* argv[]) {
    tevro::RunOptions options;
    // An empty text stands for a usable platform; otherwise the text is a message written for the
    // user.
    options.checkPlatform = [] {
        return tevro::openGl33Available()
                   ? std::string()
                   : std::string(
                         "Tevrona needs OpenGL 3.3 to draw its 3D view, and this computer's "
                         "graphics driver does not offer it. Please install a current graphics "
                         "driver.");
    };
    options.mountApplication = [](tevro::HostSession& session) {
        return tevro::frontEndMain(session);
    };
    // Both callbacks are set before the options are moved away. Neither captures anything, so they
    // hold no reference to a local of main.
    return tevro::host_main(argc, argv, std::move(options));
}
