#pragma once
// The local race setup is defined beside the local race host that builds races from it.

#include "race/live/local/LocalRaceConfig.h"
