#include "App/Shell/ColorStep.h"

#include <cmath>

namespace vorla {

bool ColorStep::isClose(const QList<double> &a, const QList<double> &b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype index = 0; index < a.size(); ++index) {
        // A NaN fails this test, as it should.
        if (!(std::abs(a[index] - b[index]) < half))
            return false;
    }
    return true;
}

} // namespace vorla
