// A record that reaches up into the model: the layer check refuses it.
#pragma once

#include "core/base/Text.h"
#include "core/model/Store.h"
