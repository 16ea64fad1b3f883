#pragma once

#include "IconFormat/Appearance.h"

namespace vorla::test {

// The three appearances most tests name; shared so that test files compiled together never define them twice.
inline const Appearance light{Appearance::Kind::light};
inline const Appearance dark{Appearance::Kind::dark};
inline const Appearance tinted{Appearance::Kind::tinted};

} // namespace vorla::test
