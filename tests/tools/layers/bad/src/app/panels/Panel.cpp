// A panel that includes the shell, which sits above it.
#include "app/render/Node.h"
#include "app/shell/Theme.h"
