#include "Platform/FileName.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cerrno>
#include <string>

using namespace vorla;

namespace {

QString escaped(QStringView text, char16_t byte) {
    return text.toString() + QChar(char16_t(0xDC00 + byte));
}

} // namespace

// Every byte string a file system may hold comes back byte for byte, and different ones stay different.
TEST(FileName, KeepsEveryNameByteForByte) {
    const struct {
        const char *title;
        QByteArray native;
        QString decoded;
    } cases[] = {
        {"ASCII", "plain.svg", QStringLiteral("plain.svg")},
        {"UTF-8",
         "Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x9c\x93",
         QStringLiteral("Grüße ✓")},
        {"beyond the first plane, its low half in the escapes' range", "\xf0\x9f\x92\x80",
         QString::fromUtf8("\xf0\x9f\x92\x80")},
        {"Latin-1", "caf\xe9.icon", escaped(u"caf", 0xe9) + QStringLiteral(".icon")},
        {"byte ff", "v\xff.txt", escaped(u"v", 0xff) + QStringLiteral(".txt")},
        {"byte fe", "v\xfe.txt", escaped(u"v", 0xfe) + QStringLiteral(".txt")},
        {"a cut-off sequence", "a\xc3", escaped(u"a", 0xc3)},
        {"an overlong slash", "\xc0\xaf", escaped(escaped(u"", 0xc0), 0xaf)},
        {"a surrogate spelled in UTF-8", "\xed\xb3\xa9", escaped(escaped(escaped(u"", 0xed), 0xb3), 0xa9)},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", escaped(escaped(escaped(escaped(u"", 0xf4), 0x90), 0x80), 0x80)},
    };
    QSet<QString> seen;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const QString decoded = FileName::decode(c.native);
        EXPECT_EQ(decoded, c.decoded);
        EXPECT_EQ(FileName::encode(decoded), std::optional<QByteArray>(c.native));
        EXPECT_FALSE(seen.contains(decoded)) << "two names became one";
        seen.insert(decoded);
    }
}

// Text that did not come from the disk may have no bytes that read back as it: refused rather than changed.
TEST(FileName, RefusesTextThatWouldReadBackAsOtherText) {
    const struct {
        const char *title;
        QString name;
    } cases[] = {
        {"an unpaired high surrogate", QStringLiteral("a") + QChar(0xD800)},
        {"an unpaired low surrogate outside the escapes", QStringLiteral("a") + QChar(0xDC00) + u'b'},
        {"escapes that spell UTF-8", escaped(escaped(u"caf", 0xc3), 0xa9)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(FileName::encode(c.name), std::nullopt);
    }
}

TEST(FileName, ShowsEscapedBytesAsTheReplacementCharacter) {
    EXPECT_EQ(FileName::displayed(FileName::decode("caf\xe9.icon")), QStringLiteral("caf\uFFFD.icon"));
    const QString wide = QString::fromUtf8("\xf0\x9f\x92\x80 Gr\xc3\xbc\xc3\x9f"
                                           "e");
    EXPECT_EQ(FileName::displayed(wide), wide);
}

// A disk formatted for another system refuses some characters in names, and the system tells that only as a missing
// entry (exFAT through FUSE) or an invalid argument (the kernel's FAT and exFAT): then, and only then, the words say
// that the disk refused the name.
TEST(FileName, SaysWhenTheDiskRefusedTheNameItself) {
    const QString words =
        QStringLiteral("The name can't be used on this disk, which doesn't allow \" * : < > ? \\ | in names");
    const struct {
        const char *title;
        QString name;
        int error;
        bool refused;
    } cases[] = {
        {"a question mark, no such entry", QStringLiteral("What?.icon"), ENOENT, true},
        {"a colon, invalid", QStringLiteral("10:30.icon"), EINVAL, true},
        {"each refused character", QStringLiteral("a\"b*c<d>e\\f|g"), ENOENT, true},
        {"a refused character beside bytes that are not UTF-8", escaped(u"caf", 0xe9) + u'?', EINVAL, true},
        {"a plain name, no such entry (its folder went)", QStringLiteral("Plain.icon"), ENOENT, false},
        {"a refused character, but the disk is full", QStringLiteral("What?.icon"), ENOSPC, false},
        {"a refused character, but no permission", QStringLiteral("What?.icon"), EACCES, false},
        {"characters every disk takes", QStringLiteral("Caf\u00e9 #1 (v2) & more!.icon"), EINVAL, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(FileName::refusalText(c.name, c.error), c.refused ? std::optional(words) : std::nullopt);
    }
    // Every disk refuses a name longer than it stores, whatever it holds.
    for (const QString &name : {QString(300, u'a'), QString(100, QChar(0x30a2)) + u'?'})
        EXPECT_EQ(FileName::refusalText(name, ENAMETOOLONG), QStringLiteral("The name is too long for this disk."));
}

TEST(FileName, TellsAPathWithinAFolderByWholeNames) {
    const struct {
        const char *path;
        const char *folder;
        bool within;
    } cases[] = {
        {"/media/ada/STICK", "/media/ada/STICK", true},  {"/media/ada/STICK/a.icon", "/media/ada/STICK", true},
        {"/media/ada/STICK/a.icon", "/media/ada/STICK/", true}, {"/media/ada/STICK2", "/media/ada/STICK", false},
        {"/media/ada", "/media/ada/STICK", false},        {"/home/ada", "/", true},
        {"/", "/", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in " + c.folder);
        EXPECT_EQ(FileName::isWithin(QString::fromUtf8(c.path), QString::fromUtf8(c.folder)), c.within);
    }
}
