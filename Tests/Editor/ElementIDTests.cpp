/*
 * Checks that an element identity carries its kind along with its UUID, so a group, a layer and a
 * reference built on one UUID compare unequal, hash apart and sit side by side in a QSet. It then
 * reads the kind and the typed accessors back, and draws many fresh layer identities to see that
 * none repeats.
 */
#include "Editor/ElementID.h"

#include <QSet>
#include <gtest/gtest.h>

#include <cmath>

using namespace vorla;

TEST(ElementID, KindsWithTheSameUuidAreDifferentElements) {
    const QUuid uuid = QUuid::createUuid();
    const ElementID group = GroupID{uuid};
    const ElementID layer = LayerID{uuid};
    const ElementID reference = ReferenceID{uuid};

    EXPECT_NE(group, layer);
    EXPECT_NE(layer, reference);
    EXPECT_NE(group, reference);
    EXPECT_NE(qHash(group), qHash(layer));
    EXPECT_NE(qHash(layer), qHash(reference));
    EXPECT_EQ(QSet<ElementID>({group, layer, reference}).size(), 3);

    // Equal values must hash equally too, or a QSet would miss an element that was built by the
    // other route.
    EXPECT_EQ(group, ElementID::group(GroupID{uuid}));
    EXPECT_EQ(qHash(group), qHash(ElementID::group(GroupID{uuid})));
    EXPECT_EQ(group.rawValue(), uuid);
}

TEST(ElementID, KindAndAccessors) {
    const GroupID g = GroupID::fresh();
    const LayerID l = LayerID::fresh();
    const ReferenceID r = ReferenceID::fresh();
    const struct {
        ElementID element;
        ElementID::Kind kind;
        bool isGroupOrLayer;
    } cases[] = {
        {g, ElementID::Kind::group, true},
        {l, ElementID::Kind::layer, true},
        {r, ElementID::Kind::reference, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(c.element.kind(), c.kind);
        EXPECT_EQ(c.element.isGroupOrLayer(), c.isGroupOrLayer);
        EXPECT_EQ(c.element.groupID() != nullptr, c.kind == ElementID::Kind::group);
        EXPECT_EQ(c.element.layerID() != nullptr, c.kind == ElementID::Kind::layer);
        EXPECT_EQ(c.element.referenceID() != nullptr, c.kind == ElementID::Kind::reference);
    }
    // The loop only asks which accessor is non-null; these lines compare the identity behind the
    // pointer.
    EXPECT_EQ(*ElementID(g).groupID(), g);
    EXPECT_EQ(*ElementID(l).layerID(), l);
    EXPECT_EQ(*ElementID(r).referenceID(), r);
}

TEST(ElementID, FreshIdentitiesAreDistinct) {
    QSet<LayerID> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(LayerID::fresh());
    // A repeated identity would be absorbed by the set and leave its size below 1000.
    EXPECT_EQ(seen.size(), 1000);
    EXPECT_FALSE(LayerID::fresh().rawValue.isNull());
}
