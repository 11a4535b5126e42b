#include "box.h"
#include <gtest/gtest.h>
