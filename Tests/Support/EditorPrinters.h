#pragma once

#include "Support/ModelPrinters.h"

#include "Editor/EditorCommand.h"
#include "Editor/EditorDocument.h"

#include <QString>
#include <QStringList>

#include <iterator>
#include <ostream>
#include <variant>

namespace vorla::test {

// "Front[a b c] Middle[d] Back[] / One Two Three / notes.txt | one.png shared.png / a.svg b.png": groups
// with their layers, references, sidecar folder files (extras | images) and assets, each in stored order.
inline QString outline(const EditorDocument &document) {
    QStringList groups;
    for (const IconGroup &group : document.bundle().document.groups) {
        QStringList layers;
        for (const IconLayer &layer : group.layers)
            layers.append(layer.name.value_or(QStringLiteral("?")));
        groups.append(group.name.value_or(QStringLiteral("?")) + u'[' + layers.join(u' ') + u']');
    }
    QStringList references;
    for (const Reference &reference : document.references())
        references.append(reference.name);
    QStringList extras, images, assets;
    for (const auto &[name, bytes] : document.sidecar().contents.extras)
        extras.append(name);
    for (const auto &[name, bytes] : document.sidecar().contents.images)
        images.append(name);
    for (const auto &[name, bytes] : document.bundle().assets)
        assets.append(name.rawValue);
    return QStringList{groups.join(u' '), references.join(u' '),
                       extras.join(u' ') + QStringLiteral(" | ") + images.join(u' '), assets.join(u' ')}
        .join(QStringLiteral(" / "));
}

} // namespace vorla::test

namespace vorla {

// A failing comparison prints a document as its outline and its "icon.json", so that a changed property shows
// too, and a command as its kind, the element it names and, for a batch, its members, instead of their bytes.
inline void PrintTo(const EditorDocument &document, std::ostream *out) {
    *out << "EditorDocument(" << test::outline(document).toStdString() << ", icon.json ";
    PrintTo(document.bundle().document, out);
    *out << ')';
}

inline const char *kindName(EditorCommand::Kind kind) {
    static constexpr const char *names[] = {
        "setHidden",       "setGroupProperties", "setLayer",          "setBackground", "insertGroup", "removeGroup",
        "insertLayer",     "removeLayer",        "moveGroup",         "moveLayer",     "setAsset",    "insertReference",
        "removeReference", "setReference",       "setCanvasBackdrop", "batch"};
    static_assert(std::size(names) == std::variant_size_v<EditorCommand::Payload>);
    return names[int(kind)];
}

inline void PrintTo(const EditorCommand &command, std::ostream *out) {
    // Identities print as the first eight digits of their UUID: enough to tell two apart.
    const auto shortID = [](const QUuid &id) { return id.toString(QUuid::WithoutBraces).left(8).toStdString(); };
    *out << kindName(command.kind());
    std::visit(
        [&](const auto &payload) {
            if constexpr (requires { payload.commands; }) {
                *out << '[';
                for (std::size_t i = 0; i < payload.commands.size(); ++i) {
                    *out << (i ? ", " : "");
                    PrintTo(payload.commands[i], out);
                }
                *out << ']';
            } else if constexpr (requires { payload.element; }) {
                *out << '(' << shortID(payload.element.rawValue()) << ')';
            } else if constexpr (requires { payload.id.rawValue; }) {
                *out << '(' << shortID(payload.id.rawValue) << ')';
            } else if constexpr (requires { payload.name.rawValue; }) {
                *out << "(\"" << payload.name.rawValue.toStdString() << "\")";
            }
        },
        command.payload());
}

} // namespace vorla
