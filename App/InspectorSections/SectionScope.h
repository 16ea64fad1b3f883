#pragma once

#include "Editor/ElementID.h"

#include <QList>
#include <QVariant>

#include <optional>

namespace vorla {

// The scope value of a section that edits these elements: equal lists give equal scopes, so typing survives an
// update that keeps the selection and is abandoned when it changes. Identities are unique across kinds.
class SectionScope {
public:
    template <typename ID> static QVariant of(const QList<ID> &ids) {
        QVariantList scope;
        for (const ID &id : ids)
            scope.append(QVariant::fromValue(rawValue(id)));
        return QVariant(scope);
    }

    // No scope for no element.
    template <typename ID> static QVariant of(const std::optional<ID> &id) {
        return id ? QVariant::fromValue(rawValue(*id)) : QVariant();
    }

private:
    template <typename Tag> static QUuid rawValue(const Identity<Tag> &id) { return id.rawValue; }
    static QUuid rawValue(const ElementID &id) { return id.rawValue(); }
};

} // namespace vorla
