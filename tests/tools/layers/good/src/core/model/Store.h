// The model may include every layer below it.
#pragma once

#include "core/base/Text.h"
#include "core/geometry/Mesh.h"
#include "core/records/Record.h"
