#include <gtest/gtest.h>
#include "meta/convert.h"
