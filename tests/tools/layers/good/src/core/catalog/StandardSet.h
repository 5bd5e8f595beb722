// The catalog reads the model and the project's file system.
#pragma once

#include "core/model/Store.h"
#include "core/project/FileSystem.h"
