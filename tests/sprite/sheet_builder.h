#pragma once
// The old name of the kit's picture record owner, kept for one release while branches begun
// before the kit move onto it; new tests use test::TestPic from support/test_pic.h.
#include "support/test_pic.h"

namespace tamblin::test {

using Sheet = TestPic;

}  // namespace tamblin::test
