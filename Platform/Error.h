#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <utility>

namespace vorla {

// The base of every error the system throws. `text()` is the wording an alert shows; `what()` is the one-line
// form for logs and test failures, which may name the case instead. Each error type adds its own cases as
// `errorCase()`.
class Error : public std::exception {
public:
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_what.constData(); }

protected:
    explicit Error(QString text) : m_text(std::move(text)), m_what(m_text.toUtf8()) {}
    Error(QString text, QByteArray what) : m_text(std::move(text)), m_what(std::move(what)) {}

private:
    QString m_text;
    QByteArray m_what;
};

} // namespace vorla
