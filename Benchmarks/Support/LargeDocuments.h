#pragma once

#include "Editor/EditorDocument.h"
#include "IconFormat/IconBundle.h"
#include "IconFormat/IconDocument.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>

namespace vorla {

// The large documents the benchmarks measure against: many layers of artwork in evenly filled groups, optionally
// carrying a total weight of asset bytes, each layer dressed further by the benchmark that needs more of it.
class LargeDocuments {
public:
    struct Options {
        int layers = 200;
        int layersPerGroup = 20;
        // Spread evenly over one asset per layer; none at 0 (the layers then name assets that are missing).
        qsizetype assetBytes = 0;
        // Called for each layer, with its index, after its name, asset and opacity are set.
        std::function<void(int, IconLayer &)> dress = {};
    };

    // Layers named "Layer n" showing "layer n.png" at opacity 1, in groups named "Group n".
    static EditorDocument layers(const Options &options) {
        IconDocument icon;
        std::map<AssetName, QByteArray> assets;
        for (int i = 0; i < options.layers; ++i) {
            if (i % options.layersPerGroup == 0) {
                IconGroup group;
                group.name = QStringLiteral("Group %1").arg(icon.groups.size());
                icon.groups.append(group);
            }
            IconLayer layer;
            const AssetName name(QStringLiteral("layer %1.png").arg(i));
            layer.name = QStringLiteral("Layer %1").arg(i);
            layer.imageName = Specializable<AssetName>::plain(name);
            layer.opacity = Specializable<double>::plain(1);
            if (options.dress)
                options.dress(i, layer);
            icon.groups.last().layers.append(layer);
            if (options.assetBytes > 0) {
                // A PNG signature in front, so nothing takes the bytes for another kind of file.
                QByteArray bytes(options.assetBytes / options.layers, char(i));
                bytes.replace(0, 4, "\x89PNG");
                assets.emplace(name, bytes);
            }
        }
        return EditorDocument(IconBundle(icon, assets, {}));
    }
};

} // namespace vorla
