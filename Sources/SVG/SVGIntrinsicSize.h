#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <optional>

namespace vorla {

// The natural size of SVG artwork from its root element alone: width and height when both are plain user-unit
// lengths, else the size of the viewBox; nothing when neither gives a finite size greater than zero.
std::optional<QSizeF> svgIntrinsicSize(const QByteArray &data);

// The attributes of the document's first element, names as written (prefix included), when that element is an
// svg ("svg" or any "prefix:svg"); nothing when the data is not XML or starts with another element. Reads no
// further than the end of that first start tag.
std::optional<QHash<QString, QString>> svgRootAttributes(const QByteArray &data);

// An SVG length in user units: a plain number with an optional "px", blanks and tabs around it allowed.
std::optional<double> userUnits(QStringView text);

// The numbers of a viewBox text split at commas and white space; pieces that are not numbers are dropped.
QList<double> svgViewBoxNumbers(QStringView text);

} // namespace vorla
