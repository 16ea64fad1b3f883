#pragma once

#include <QByteArray>
#include <QList>

#include <iterator>

namespace vorla::test {

// A one-page PDF `width` by `height` points, its content stream as given, with a cross-reference table that is
// right, so the reader takes no repair path.
inline QByteArray onePagePdf(int width, int height, const QByteArray &content) {
    const QByteArray objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(width) + " " +
            QByteArray::number(height) + "] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype index = 0; index < qsizetype(std::size(objects)); ++index) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(index + 1) + " 0 obj\n" + objects[index] + "\nendobj\n";
    }
    const qsizetype table = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

// 200 x 100 points, the left half red, the right half left empty.
inline QByteArray halfRedPdf() { return onePagePdf(200, 100, "1 0 0 rg 0 0 100 100 re f"); }

} // namespace vorla::test
