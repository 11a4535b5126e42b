#include "car.h"
#include <gtest/gtest.h>
