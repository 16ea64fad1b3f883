#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QStringList>

#include <optional>

namespace vorla {

// What the asset compiler said about a bundle.
struct ValidationReport {
    QStringList errors;
    QStringList warnings;
    QStringList notices;

    // Reads the compiler's XML property list: the entries under "com.apple.actool.errors", "…warnings" and
    // "…notices", each entry's "description" and "failure-reason" texts joined by a blank (an entry without
    // either gives an empty message). A value that is not a list of dictionaries counts as no entries. None
    // when the bytes are not a property list with a dictionary at the top.
    static std::optional<ValidationReport> fromActoolOutput(const QByteArray &output);

    // Notices do not count.
    bool isClean() const { return errors.isEmpty() && warnings.isEmpty(); }

    friend bool operator==(const ValidationReport &, const ValidationReport &) = default;
};

inline size_t qHash(const ValidationReport &report, size_t seed = 0) noexcept {
    return qHashMulti(seed, report.errors, report.warnings, report.notices);
}

} // namespace vorla
