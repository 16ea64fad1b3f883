/*
 * Keeps the application's choices by key, in a QSettings file or in memory, and checks them
 * against a rule for the key on the way in and out. Reading takes the raw value from stored() and
 * passes it through readAs(); writing passes the new value through readAs() first and, for a file,
 * through storedForm(). What fails the check reads as the default, or is dropped when being set.
 * The constructor settles which storage is used, and the typed getters and setters at the end all
 * go through value() and setValue().
 */
#include "App/Shell/Settings.h"

#include "Platform/FileName.h"
#include "Platform/NumberText.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

#include <sys/stat.h>

namespace vorla {

namespace {

enum class Kind {
    number,
    flag,
    text,
    // Text holding paths, whose names need not be UTF-8 (FileName): stored as text when it is UTF-8, as before;
    // otherwise as its bytes, since the file would write an escaped byte as '?'.
    paths,
    unknown
};

// The fallback is handed out as it is, without passing readAs(), so it must itself be a valid
// value of its kind. The bounds are looked at for numbers alone.
struct KeyRule {
    Kind kind;
    QVariant fallback;
    // Numbers outside [minimum, maximum] read as the default.
    double minimum = 0;
    double maximum = 0;
};

// The one place that ties a key to its kind, default and range. A key without a branch here gets
// Kind::unknown: its values are stored and returned unchecked, and it has no default.
KeyRule ruleFor(const QString &key) {
    if (key == QLatin1String(Settings::tintHueKey))
        return {Kind::number, 0.75, 0, 1};
    if (key == QLatin1String(Settings::drawingGridSpacingKey))
        return {Kind::number, 32.0, 1, 1024};
    if (key == QLatin1String(Settings::showsGridKey) || key == QLatin1String(Settings::fileDialogShowsDetailsKey) ||
        key == QLatin1String(Settings::fileDialogShowsHiddenKey))
        return {Kind::flag, false};
    if (key == QLatin1String(Settings::snapsKey) || key == QLatin1String(Settings::snapsToPixelsKey) ||
        key == QLatin1String(Settings::showsWallpaperKey))
        return {Kind::flag, true};
    if (key == QLatin1String(Settings::wallpaperKey))
        return {Kind::text, QStringLiteral("builtIn:6 - sine-gray.jpeg")};
    // The invalid fallback lets canvasColor() tell "no colour chosen" from a stored text.
    if (key == QLatin1String(Settings::canvasColorKey))
        return {Kind::text, QVariant()};
    if (key == QLatin1String(Settings::exportChoicesKey))
        return {Kind::text, QStringLiteral("Default,Dark;1x,homeScreen")};
    if (key == QLatin1String(Settings::exportFoldersKey) || key == QLatin1String(Settings::lastBundleFolderKey) ||
        key == QLatin1String(Settings::lastReferenceFolderKey))
        return {Kind::paths, QString()};
    return {Kind::unknown, QVariant()};
}

// A number arrives as a numeric variant from a setter or from memory, and as text from the file,
// since storedForm() writes it so. Other types, such as a bool or a list, give none.
std::optional<double> readNumber(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toDouble();
    case QMetaType::QString:
        return NumberText::parseDouble(QStringView(value.toString()).trimmed());
    default:
        return std::nullopt;
    }
}

// Text counts only as exactly "true" or "false" once trimmed; "True", "1" or "yes" give none, and
// the key then reads as its default.
std::optional<bool> readFlag(const QVariant &value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

// The stored value as its key's kind, or none when it does not read as one.
std::optional<QVariant> readAs(const KeyRule &rule, const QVariant &value) {
    switch (rule.kind) {
    case Kind::number: {
        const std::optional<double> number = readNumber(value);
        // NaN compares false with both bounds, so the finite check is what keeps it out. Both ends
        // are allowed: a grid spacing of 1 or 1024 is accepted, while a stored 0.5 or 2000 reads
        // as 32.
        if (!number || !std::isfinite(*number) || *number < rule.minimum || *number > rule.maximum)
            return std::nullopt;
        return QVariant(*number);
    }
    case Kind::flag:
        if (const std::optional<bool> flag = readFlag(value))
            return QVariant(*flag);
        return std::nullopt;
    case Kind::text:
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        return value;
    case Kind::paths:
        // A byte array is what storedForm() leaves for paths that are not UTF-8, so it is decoded
        // back to the text form here. The two functions must be changed together.
        if (value.typeId() == QMetaType::QByteArray)
            return QVariant(FileName::decode(value.toByteArray()));
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        return value;
    case Kind::unknown:
        return value;
    }
    return std::nullopt;
}

// The form written to disk: numbers and flags as locale-free text, so the file reads the same everywhere.
QVariant storedForm(const KeyRule &rule, const QVariant &value) {
    switch (rule.kind) {
    case Kind::number:
        return NumberText::shortest(value.toDouble());
    case Kind::flag:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::paths: {
        const QString text = value.toString();
        // Bytes that are not valid UTF-8 do not survive the trip through fromUtf8(), so the
        // comparison fails for them and the raw bytes are stored. Ordinary paths compare equal and
        // stay readable text, as does text that cannot be encoded.
        const std::optional<QByteArray> native = FileName::encode(text);
        if (native && QString::fromUtf8(*native) != text)
            return *native;
        return text;
    }
    case Kind::text:
    case Kind::unknown:
        return value;
    }
    return value;
}

// Nothing there, or a regular file: what QSettings can open without blocking. It also opens the lock file beside
// the settings when it saves them.
bool opensWithoutBlocking(const QString &fileName) {
    // stat() follows links, so a link to a regular file is accepted. A failing stat() counts as
    // nothing there, which lets a first run create the file.
    for (const QString &path : {fileName, fileName + QStringLiteral(".lock")}) {
        struct stat status;
        if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
            return false;
    }
    return true;
}

} // namespace

// An empty name stands for memory storage in the constructor this delegates to. userFileName()
// always ends in a fixed suffix, so it cannot be mistaken for it.
Settings::Settings(Storage storage, QObject *parent)
    : Settings(storage == Storage::user ? userFileName() : QString(), parent) {}

Settings::Settings(const QString &fileName, QObject *parent) : QObject(parent) {
    if (fileName.isEmpty())
        return;
    // Has to come before the QSettings is made, as that may already open the file. Returning early
    // leaves m_file null, which is what sends every later read and write to m_memory.
    if (!opensWithoutBlocking(fileName)) {
        qWarning("The settings at %s are not a regular file: they are left alone, and the defaults used.",
                 qUtf8Printable(fileName));
        return;
    }
    m_file = std::make_unique<QSettings>(fileName, QSettings::NativeFormat);
}

QString Settings::userFileName() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/drumwettle/Vorla.conf");
}

// Defined here, where QSettings is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
Settings::~Settings() = default;

// m_file does not change after construction, so a value is held in the file or in m_memory, never
// in both.
QVariant Settings::stored(const QString &key) const {
    if (m_file)
        return m_file->value(key);
    return m_memory.value(key);
}

QVariant Settings::value(const QString &key) const {
    const KeyRule rule = ruleFor(key);
    const QVariant raw = stored(key);
    if (!raw.isValid())
        return rule.fallback;
    return readAs(rule, raw).value_or(rule.fallback);
}

QVariant Settings::defaultValue(const QString &key) { return ruleFor(key).fallback; }

void Settings::setValue(const QString &key, const QVariant &value) {
    const KeyRule rule = ruleFor(key);
    if (!value.isValid()) {
        // Asks the storage itself rather than value(), so that an entry which does not read as its
        // kind is removed as well. With "abc" stored for the tint hue, the entry goes, but the
        // value was 0.75 before and after, and no signal is sent.
        const bool wasStored = m_file ? m_file->contains(key) : m_memory.contains(key);
        if (!wasStored)
            return;
        // Must be read before the removal, to tell whether the visible value changes.
        const QVariant before = this->value(key);
        if (m_file)
            m_file->remove(key);
        else
            m_memory.remove(key);
        if (this->value(key) != before)
            emit changed(key);
        return;
    }
    const std::optional<QVariant> readable = readAs(rule, value);
    // An unreadable value is dropped silently: setTintHue(1.5) changes nothing and sends no
    // signal. The comparison is with the visible value, so setting a default on an absent key
    // writes nothing. Because readAs() has already turned an int into a double, both sides are of
    // the same type.
    if (!readable || *readable == this->value(key))
        return;
    // The file gets the text form and memory the typed one; value() brings both back through
    // readAs().
    if (m_file)
        m_file->setValue(key, storedForm(rule, *readable));
    else
        m_memory.insert(key, *readable);
    // Sent after the store is updated, so a slot that calls value(key) sees the new value.
    emit changed(key);
}

// The conversions in these getters need no checks of their own, since value() returns the key's
// kind or its default. Likewise the setters rely on setValue() for range checks and for the
// signal.
double Settings::tintHue() const { return value(QLatin1String(tintHueKey)).toDouble(); }
void Settings::setTintHue(double hue) { setValue(QLatin1String(tintHueKey), hue); }
bool Settings::showsGrid() const { return value(QLatin1String(showsGridKey)).toBool(); }
void Settings::setShowsGrid(bool shows) { setValue(QLatin1String(showsGridKey), shows); }
bool Settings::snaps() const { return value(QLatin1String(snapsKey)).toBool(); }
void Settings::setSnaps(bool snaps) { setValue(QLatin1String(snapsKey), snaps); }
bool Settings::snapsToPixels() const { return value(QLatin1String(snapsToPixelsKey)).toBool(); }
void Settings::setSnapsToPixels(bool snaps) { setValue(QLatin1String(snapsToPixelsKey), snaps); }
double Settings::drawingGridSpacing() const { return value(QLatin1String(drawingGridSpacingKey)).toDouble(); }
void Settings::setDrawingGridSpacing(double spacing) { setValue(QLatin1String(drawingGridSpacingKey), spacing); }
QString Settings::wallpaper() const { return value(QLatin1String(wallpaperKey)).toString(); }
void Settings::setWallpaper(const QString &text) { setValue(QLatin1String(wallpaperKey), text); }
bool Settings::showsWallpaper() const { return value(QLatin1String(showsWallpaperKey)).toBool(); }
void Settings::setShowsWallpaper(bool shows) { setValue(QLatin1String(showsWallpaperKey), shows); }

std::optional<QString> Settings::canvasColor() const {
    const QVariant color = value(QLatin1String(canvasColorKey));
    // Only an invalid variant means no colour; an empty text is still returned as a value.
    if (!color.isValid())
        return std::nullopt;
    return color.toString();
}

void Settings::setCanvasColor(const std::optional<QString> &text) {
    // None becomes an invalid variant, which setValue() takes as a request to remove the key.
    setValue(QLatin1String(canvasColorKey), text ? QVariant(*text) : QVariant());
}

QString Settings::exportChoices() const { return value(QLatin1String(exportChoicesKey)).toString(); }
void Settings::setExportChoices(const QString &text) { setValue(QLatin1String(exportChoicesKey), text); }
QString Settings::exportFolders() const { return value(QLatin1String(exportFoldersKey)).toString(); }
void Settings::setExportFolders(const QString &text) { setValue(QLatin1String(exportFoldersKey), text); }
QString Settings::lastBundleFolder() const { return value(QLatin1String(lastBundleFolderKey)).toString(); }
void Settings::setLastBundleFolder(const QString &folder) { setValue(QLatin1String(lastBundleFolderKey), folder); }
QString Settings::lastReferenceFolder() const {
    return value(QLatin1String(lastReferenceFolderKey)).toString();
}
void Settings::setLastReferenceFolder(const QString &folder) {
    setValue(QLatin1String(lastReferenceFolderKey), folder);
}
bool Settings::fileDialogShowsDetails() const { return value(QLatin1String(fileDialogShowsDetailsKey)).toBool(); }
void Settings::setFileDialogShowsDetails(bool shows) { setValue(QLatin1String(fileDialogShowsDetailsKey), shows); }
bool Settings::fileDialogShowsHidden() const { return value(QLatin1String(fileDialogShowsHiddenKey)).toBool(); }
void Settings::setFileDialogShowsHidden(bool shows) { setValue(QLatin1String(fileDialogShowsHiddenKey), shows); }

} // namespace vorla
