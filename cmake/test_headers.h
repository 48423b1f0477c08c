// The headers nearly every test source includes, compiled once for all the
// test executables (lathe_add_gtest): GoogleTest's header alone costs each
// source about two seconds of compiling. Only standard and GoogleTest headers
// belong here, nothing that defines macros a source would not expect.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
