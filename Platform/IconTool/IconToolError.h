#pragma once

#include <QString>

#include <exception>
#include <string>

namespace vorla {

// Why the tool stopped: bad arguments, a bundle it cannot read, an image it cannot make or write. The text
// becomes the one line the tool prints on standard error.
class IconToolError : public std::exception {
public:
    enum class Kind { usage, bundle, render, output };

    IconToolError(Kind kind, const QString &text) : kind_(kind), text_(text.simplified().toStdString()) {}

    Kind kind() const { return kind_; }
    const char *what() const noexcept override { return text_.c_str(); }

private:
    Kind kind_;
    std::string text_;
};

} // namespace vorla
