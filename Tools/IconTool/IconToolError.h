#pragma once

#include "Platform/Error.h"

#include <QString>

namespace vorla {

// Why the tool stopped: bad arguments, a bundle it cannot read, an image it cannot make or write. The text
// becomes the one line the tool prints on standard error.
class IconToolError : public Error {
public:
    enum class Case { usage, bundle, render, output };

    IconToolError(Case which, const QString &text) : Error(text.simplified()), m_case(which) {}

    Case errorCase() const { return m_case; }

private:
    Case m_case;
};

} // namespace vorla
