/*
 * Checks how clipboard contents become pasted artwork or a reference picture, from the type that
 * is picked to the value or refusal the user gets. The reading tests fill mime data, wrap it in an
 * offer and let a reader choose from it; the decoding and storing tests start from raw bytes, so
 * each stage is checked without the one before it. Most tests run a table of rows through one
 * loop, with the row's title traced so that a failure names its case. The last test swaps in mime
 * data that counts questions and can leave them unanswered, to limit how often a slow clipboard
 * owner is asked.
 */
#include "App/Shell/ClipboardOffer.h"
#include "App/Shell/PasteboardArtwork.h"
#include "App/Shell/ReferenceImport.h"
#include "Platform/PdfPage.h"
#include "Platform/Raster.h"
#include "Support/CountingMimeData.h"
#include "Support/EncodedImage.h"
#include "Support/LargePicture.h"
#include "Support/OnePagePdf.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

// Plain ASCII, so it gives the same bytes whether offered as SVG data or as text turned back into
// UTF-8. Its 20 by 10 is the size the decoding test expects.
const QByteArray pastedSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10"/></svg>)";

// The picture is 6 by 4, a size the TIFF test expects to find again after conversion.
QByteArray imageBytes(const char *format) {
    return test::encodedImage(format, QSize(6, 4));
}

TEST(PasteboardArtwork, TheSVGTextTestLooksAtTheFirst512CharactersOnly) {
    // This is 607 characters long. After the 21 characters of the XML declaration it puts the svg
    // element at offset 628, past the 512 that are looked at.
    const QString comment = "<!--" + QString(600, u'x') + "-->";
    // Blank space and a declaration may come before the element, but other words may not, and the
    // match is case-sensitive. A declaration alone is not enough: the html row has one and is
    // still refused.
    const struct {
        const char *title;
        QString text;
        bool isSVG;
    } cases[] = {
        {"an svg element", "<svg width=\"1\"/>", true},
        {"blank lines, then a declaration", "\n\n  <?xml version=\"1.0\"?>\n<svg/>", true},
        {"the element past 512 characters", "<?xml version=\"1.0\"?>" + comment + "<svg/>", false},
        {"upper case", "<SVG/>", false},
        {"a declaration without svg", "<?xml version=\"1.0\"?><html/>", false},
        {"plain words", "hello <svg", false},
        {"nothing", "", false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(PasteboardArtwork::isSVGText(row.text), row.isSVG);
    }
}

TEST(PasteboardArtwork, SVGDataWinsThenSVGTextThenPNG) {
    const QByteArray png = imageBytes("PNG");
    // The svg element starts at offset 628 here too, so this text does not count as SVG and the
    // PNG offered beside it is taken instead.
    const QString longText = "<?xml version=\"1.0\"?><!--" + QString(600, u'x') + "--><svg/>";
    const struct {
        const char *title;
        std::function<void(QMimeData &)> fill;
        // Empty when the reader should find nothing; the bytes are then not compared.
        std::optional<PastedArtwork::Kind> kind;
        QByteArray bytes;
    } cases[] = {
        {"svg and png",
         [&](QMimeData &mime) {
             mime.setData("image/svg+xml", pastedSvg);
             mime.setData("image/png", png);
         },
         PastedArtwork::Kind::svg, pastedSvg},
        {"svg text and png",
         [&](QMimeData &mime) {
             mime.setText(QString::fromUtf8(pastedSvg));
             mime.setData("image/png", png);
         },
         PastedArtwork::Kind::svg, pastedSvg},
        {"long text and png",
         [&](QMimeData &mime) {
             mime.setText(longText);
             mime.setData("image/png", png);
         },
         PastedArtwork::Kind::png, png},
        {"text only", [](QMimeData &mime) { mime.setText("just words"); }, std::nullopt, {}},
        {"nothing", [](QMimeData &) {}, std::nullopt, {}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        QMimeData mime;
        row.fill(mime);
        // The offer takes a pointer to the mime data, so it is declared after it and destroyed
        // first.
        ClipboardOffer offer(&mime);
        const std::optional<PasteboardArtwork::Found> found = PasteboardArtwork::read(offer);
        // Both sides must agree before going on: the dereference of the row's kind below relies on
        // it.
        ASSERT_EQ(found.has_value(), row.kind.has_value());
        if (found) {
            EXPECT_EQ(found->kind, *row.kind);
            EXPECT_EQ(found->bytes, row.bytes);
        }
    }
    // An offer over no mime data at all reads as an empty clipboard.
    ClipboardOffer none(nullptr);
    EXPECT_EQ(PasteboardArtwork::read(none), std::nullopt);
}

TEST(PasteboardArtwork, DecodingMeasuresAndDrawsOrSaysWhatFailed) {
    using Failure = PasteboardArtwork::Failure;
    const auto decoded = PasteboardArtwork::decode(PastedArtwork::Kind::svg, pastedSvg);
    ASSERT_TRUE(std::holds_alternative<PastedArtwork>(decoded));
    EXPECT_EQ(std::get<PastedArtwork>(decoded).size, QSizeF(20, 10));

    // The first row is well-formed SVG that only lacks a size, and gets a message of its own.
    // Forty bytes of a PNG hold its 8-byte signature and 25-byte header but no complete chunk
    // after them, so the dimensions are there and the pixels are not; that must fail like bytes
    // that were never a picture.
    const struct {
        PastedArtwork::Kind kind;
        QByteArray bytes;
        QString message;
    } failures[] = {
        {PastedArtwork::Kind::svg, R"(<svg xmlns="http://www.w3.org/2000/svg"/>)",
         "This SVG can't be drawn. It needs a width and height."},
        {PastedArtwork::Kind::png, imageBytes("PNG").left(40), "This image can't be read."},
        {PastedArtwork::Kind::png, "not a picture", "This image can't be read."},
    };
    for (const auto &row : failures) {
        SCOPED_TRACE(row.message.toStdString());
        const auto result = PasteboardArtwork::decode(row.kind, row.bytes);
        ASSERT_TRUE(std::holds_alternative<Failure>(result));
        // An unreadable picture carries only its case and kind; the pixel size and file size keep
        // their defaults, as the message needs neither.
        EXPECT_EQ(std::get<Failure>(result), (Failure{Failure::Case::unreadable, row.kind}));
        EXPECT_EQ(PasteboardArtwork::message(std::get<Failure>(result)), row.message);
    }
    EXPECT_EQ(PasteboardArtwork::message({Failure::Case::nothingToPaste, PastedArtwork::Kind::svg}),
              "The clipboard has no SVG or PNG to paste.");
}

// A picture whose file is larger than can be read is refused in words naming the file's size against the limit, not
// as unreadable: the user can do something about a size. Whatever the bytes hold, their size alone refuses them.
TEST(PasteboardArtwork, AFileTooLargeToReadIsRefusedWithItsSize) {
    using Failure = PasteboardArtwork::Failure;
    // A real PNG padded with zeros, so its start is readable and only the length can be the reason
    // for refusal.
    QByteArray picture = test::monochromePng({64, 64});
    const qsizetype fileBytes = qsizetype(276) << 20;
    picture.resize(fileBytes, '\0');
    // The same PNG bytes are also passed as SVG. They would not parse as one, yet the answer is
    // still too large and not unreadable, so the length has to be tested before the content.
    for (const PastedArtwork::Kind kind : {PastedArtwork::Kind::png, PastedArtwork::Kind::svg}) {
        SCOPED_TRACE(int(kind));
        const auto result = PasteboardArtwork::decode(kind, picture);
        ASSERT_TRUE(std::holds_alternative<Failure>(result));
        // The pixel size stays empty and the file size is filled in; the message picks its wording
        // from these.
        EXPECT_EQ(std::get<Failure>(result), (Failure{Failure::Case::tooLarge, kind, {}, fileBytes}));
        // A megabyte is 2^20 bytes here: 276 << 20 is 289406976 bytes and reads as 276 MB.
        EXPECT_EQ(PasteboardArtwork::message(std::get<Failure>(result)),
                  "This image is too large to use: its file is 276 MB, and a picture's file can be up to 256 MB.");
    }
    // One byte over the limit is told as more than the limit, never as the limit itself.
    EXPECT_EQ(PasteboardArtwork::message(
                  {Failure::Case::tooLarge, PastedArtwork::Kind::png, {}, Raster::maximumByteCount + 1}),
              "This image is too large to use: its file is 257 MB, and a picture's file can be up to 256 MB.");
}

// A picture with more pixels than can be drawn is refused in words naming its size as it is pasted: it would
// otherwise become a layer that draws nothing and exports nothing. One pixel fewer on a side is taken.
TEST(PasteboardArtwork, APictureTooLargeToDrawIsRefusedWithItsSize) {
    using Failure = PasteboardArtwork::Failure;
    // Each refused row breaks one limit alone. 10241 × 10241 is 104878081 pixels with both sides
    // well under 32767, while 32768 × 8 is only 262144 pixels but one side is too long. The taken
    // rows sit just inside: 10240 × 10240 is 104857600 pixels, which the message shortens to 104
    // million. A null message marks a picture that must be taken.
    const struct {
        QSize size;
        const char *message;
    } pictures[] = {
        {{10241, 10241},
         "This image is too large to use: it has 10241 × 10241 pixels, and a picture can have up to "
         "104 million pixels and 32767 on a side."},
        {{32768, 8},
         "This image is too large to use: it has 32768 × 8 pixels, and a picture can have up to 104 "
         "million pixels and 32767 on a side."},
        {{10240, 10240}, nullptr},
        {{32767, 8}, nullptr},
    };
    for (const auto &row : pictures) {
        SCOPED_TRACE(testing::Message() << row.size.width() << " x " << row.size.height());
        const auto result = PasteboardArtwork::decode(PastedArtwork::Kind::png, test::monochromePng(row.size));
        if (!row.message) {
            ASSERT_TRUE(std::holds_alternative<PastedArtwork>(result));
            EXPECT_EQ(std::get<PastedArtwork>(result).size, QSizeF(row.size));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<Failure>(result));
        // Here the pixel size is filled in and the file size left at its default, the reverse of a
        // file that is too long.
        EXPECT_EQ(std::get<Failure>(result), (Failure{Failure::Case::tooLarge, PastedArtwork::Kind::png, row.size}));
        // The expected words contain ×, which is not ASCII, so they are decoded as UTF-8
        // explicitly.
        EXPECT_EQ(PasteboardArtwork::message(std::get<Failure>(result)), QString::fromUtf8(row.message));
    }
}

TEST(ReferenceImport, TheFirstPictureTypeOnTheClipboardWins) {
    // First means first in the reader's own order, not in the order offered: SVG wins though it is
    // set last, and JPEG wins over HEIC though HEIC is set before it.
    const struct {
        const char *title;
        QStringList types;
        QString extension;
    } cases[] = {
        {"pdf and tiff", {"application/pdf", "image/tiff"}, "pdf"},
        {"tiff only", {"image/tiff"}, "tiff"},
        {"everything",
         {"image/tiff", "image/heic", "image/jpeg", "application/pdf", "image/png", "image/svg+xml"},
         "svg"},
        {"jpeg and heic", {"image/heic", "image/jpeg"}, "jpg"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.title);
        QMimeData mime;
        // Each type's data is just its own name, not a picture, so reading must choose by type and
        // leave decoding for later.
        for (const QString &type : row.types)
            mime.setData(type, type.toUtf8());
        ClipboardOffer offer(&mime);
        const std::optional<ReferenceImport> found = ReferenceImport::read(offer);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->fileExtension, row.extension);
        EXPECT_EQ(found->name, "Reference");
    }
    // SVG copied as plain text counts as a picture too and is kept as its UTF-8 bytes, while
    // ordinary words give nothing.
    QMimeData text;
    text.setText(QString::fromUtf8(pastedSvg));
    ClipboardOffer textOffer(&text);
    EXPECT_EQ(ReferenceImport::read(textOffer), (ReferenceImport{pastedSvg, "svg", "Reference"}));
    QMimeData words;
    words.setText("words");
    ClipboardOffer wordsOffer(&words);
    EXPECT_EQ(ReferenceImport::read(wordsOffer), std::nullopt);
}

TEST(ReferenceImport, ATIFFIsStoredAsAPNGAndEverythingElseAsItIs) {
    // Storing leaves measuring to its caller. An empty result means the bytes could not be read,
    // and storing must then give nothing as well.
    const auto measure = [](const QByteArray &bytes) -> std::optional<QSizeF> {
        const QImage image = QImage::fromData(bytes);
        if (image.isNull())
            return std::nullopt;
        return QSizeF(image.size());
    };
    const QByteArray tiff = imageBytes("TIFF");
    // Qt handles TIFF through an image plugin, so an empty encoding is caught here and not
    // mistaken for a failed conversion below.
    ASSERT_FALSE(tiff.isEmpty());
    const auto stored = ReferenceImport{tiff, "tiff", "Reference"}.stored(measure);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->first.fileExtension, "png");
    // Looking at the PNG signature shows that the bytes were converted, not just the extension
    // renamed.
    EXPECT_TRUE(stored->first.data.startsWith("\x89PNG"));
    EXPECT_EQ(stored->second, QSizeF(6, 4));

    const QByteArray jpeg = imageBytes("JPEG");
    const auto kept = ReferenceImport{jpeg, "jpg", "Photo"}.stored(measure);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->first, (ReferenceImport{jpeg, "jpg", "Photo"}));

    // Unreadable bytes give nothing on either path, whether the kind is converted first or kept as
    // it is.
    EXPECT_EQ((ReferenceImport{"broken", "tiff", "Reference"}.stored(measure)), std::nullopt);
    EXPECT_EQ((ReferenceImport{"broken", "png", "Reference"}.stored(measure)), std::nullopt);
}

TEST(ReferenceImport, APdfIsKeptAndMeasuredByItsFirstPage) {
    const QByteArray pdf = test::onePagePdf(300, 150, "0 0 1 rg 0 0 300 150 re f");
    QMimeData mime;
    mime.setData(QStringLiteral("application/pdf"), pdf);
    ClipboardOffer offer(&mime);
    const std::optional<ReferenceImport> read = ReferenceImport::read(offer);
    ASSERT_TRUE(read);
    const auto stored = read->stored([](const QByteArray &bytes) { return PdfPage::naturalSize(bytes); });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->first, (ReferenceImport{pdf, "pdf", "Reference"}));
    EXPECT_EQ(stored->second, QSizeF(300, 150));
    // The import still holds the whole PDF; only the measuring function sees a cut one. A failed
    // measurement alone is therefore enough to store nothing.
    EXPECT_EQ(read->stored([](const QByteArray &bytes) { return PdfPage::naturalSize(bytes.left(40)); }), std::nullopt);
}

// Both readers ask an owner that may not answer once for its types, then only for the data they are about to use,
// and nothing more after the first empty answer: a paste waits for one time-out at most.
TEST(ClipboardReaders, AskForTheTypesOnceAndStopAtTheFirstUnansweredType) {
    const QByteArray png = imageBytes("PNG");
    const QString svgType = "image/svg+xml", pngType = "image/png", text = "text/plain", pdf = "application/pdf";
    // An answer that is no use differs from no answer: words that are not SVG let the reader go on
    // to the PNG, but an unanswered SVG, text or PDF ends the read even though another picture is
    // offered. A type that cannot be a picture, such as HTML, is not asked for at all.
    const struct {
        const char *title;
        bool reference;
        QList<std::pair<QString, QByteArray>> offered;
        // Holds the types whose data goes unanswered, then whether the list of types is answered;
        // the default answers everything.
        test::CountingMimeData::Answers answers;
        // The artwork's bytes or the reference's extension; empty when nothing is found.
        QByteArray found;
        // The types whose data is requested, in order. Asking for the list of types is counted
        // separately.
        QStringList asked;
    } cases[] = {
        {"no answer to the list of types", false, {{svgType, pastedSvg}, {pngType, png}}, {{}, false}, {}, {}},
        {"SVG unanswered, PNG offered too", false, {{svgType, pastedSvg}, {pngType, png}}, {{svgType}}, {}, {svgType}},
        {"text unanswered, PNG offered too", false, {{text, pastedSvg}, {pngType, png}}, {{text}}, {}, {text}},
        {"words, then PNG", false, {{text, "words"}, {pngType, png}}, {}, png, {text, pngType}},
        {"SVG answered", false, {{svgType, pastedSvg}, {pngType, png}}, {}, pastedSvg, {svgType}},
        {"no answer to the list of types", true, {{pdf, "%PDF"}}, {{}, false}, {}, {}},
        {"PDF unanswered, TIFF offered too", true, {{pdf, "%PDF"}, {"image/tiff", "II*"}}, {{pdf}}, {}, {pdf}},
        {"PDF answered", true, {{pdf, "%PDF"}, {"image/tiff", "II*"}}, {}, "pdf", {pdf}},
        {"nothing that is a picture", true, {{"text/html", "<p>"}}, {}, {}, {}},
    };
    for (const auto &row : cases) {
        // The reader is named in the trace because both have a row with the same title.
        SCOPED_TRACE(std::string(row.reference ? "reference: " : "artwork: ") + row.title);
        test::CountingMimeData mime;
        for (const auto &[type, bytes] : row.offered)
            mime.setData(type, bytes);
        mime.answers = row.answers;
        ClipboardOffer offer(&mime);
        // Both readers' results are brought down to one byte array, so a single comparison serves
        // either kind of row and an empty one stands for nothing found.
        QByteArray found;
        if (row.reference) {
            if (const std::optional<ReferenceImport> import = ReferenceImport::read(offer))
                found = import->fileExtension.toUtf8();
        } else if (const std::optional<PasteboardArtwork::Found> artwork = PasteboardArtwork::read(offer)) {
            found = artwork->bytes;
        }
        EXPECT_EQ(found, row.found);
        // The list is asked for exactly once even when that goes unanswered: it is neither retried
        // nor asked again for each type.
        EXPECT_EQ(mime.typeLists, 1);
        EXPECT_EQ(mime.asked, row.asked);
    }
}

} // namespace
