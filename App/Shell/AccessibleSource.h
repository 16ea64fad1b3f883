#pragma once

class QAccessibleInterface;

namespace vorla {

// A widget that describes itself to assistive technology through an interface of its own, where Qt's would name
// it wrongly or act unlike its click. Qt asks the widget through a factory that the first such widget installs.
class AccessibleSource {
public:
    AccessibleSource();
    virtual ~AccessibleSource() = default;

    // A new interface for this widget; Qt owns and caches it.
    virtual QAccessibleInterface *makeAccessible() = 0;
};

} // namespace vorla
