#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>
#include <QStringList>

#include <new>

namespace vorla::test {

// Clipboard contents as the application that owns them answers, counting every question: on X11 each one goes to
// that application, and one that has stopped costs Qt's time-out.
class CountingMimeData : public QMimeData {
public:
    struct Answers {
        // Listed, but no data given, as after a time-out.
        QSet<QString> unanswered;
        // False: no type listed at all, as when the list itself timed out.
        bool types = true;
        // Every question for data fails, as a copy too large for memory does.
        bool throws = false;
    };

    Answers answers;
    mutable int typeLists = 0;
    mutable QStringList asked;

    QStringList formats() const override {
        ++typeLists;
        return answers.types ? QMimeData::formats() : QStringList();
    }

    // Hands these contents to the application's clipboard, which owns them from now on, and forgets the questions
    // asked so far.
    void putOnClipboard() {
        QGuiApplication::clipboard()->setMimeData(this);
        typeLists = 0;
        asked.clear();
    }

protected:
    QVariant retrieveData(const QString &type, QMetaType metaType) const override {
        asked.append(type);
        if (answers.throws)
            throw std::bad_alloc();
        if (!answers.types || answers.unanswered.contains(type))
            return QByteArray();
        return QMimeData::retrieveData(type, metaType);
    }
};

} // namespace vorla::test
