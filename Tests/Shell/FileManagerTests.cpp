#include "App/Shell/FileManager.h"
#include "Platform/FileName.h"

#include <gtest/gtest.h>

using namespace vorla;

// The file manager finds the item only by the bytes of its name: a name that is not UTF-8 must not arrive as U+FFFD.
TEST(FileManager, AddressesSpellEachByteOfTheName) {
    const struct {
        QByteArray path;
        const char *address;
    } cases[] = {
        {"/tmp/Book Player.icon", "file:///tmp/Book%20Player.icon"},
        {"/tmp/caf\xc3\xa9.icon", "file:///tmp/caf%C3%A9.icon"},
        {"/tmp/caf\xe9.icon", "file:///tmp/caf%E9.icon"},
        {"/tmp/d\xff/100%#?.icon", "file:///tmp/d%FF/100%25%23%3F.icon"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(FileManager::addressOf(FileName::decode(c.path)), QString::fromLatin1(c.address));
    }
}
