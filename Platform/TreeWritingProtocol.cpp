/*
 * Turns write requests and their replies into QDataStream bytes and back. Fields carry no tags, so
 * each reader takes them in exactly the order and widths its writer uses, and the two must change
 * together. Optional parts are led by a bool. The part readers don't stop at a value out of range:
 * they clear a shared `valid` flag and read on, while a stream that runs out keeps its first error
 * status. Both receive functions look at the flag and at the closing mark before they hand
 * anything out.
 */
#include "Platform/TreeWritingProtocol.h"

#include <QBuffer>
#include <QDataStream>
#include <QIODevice>

#include <vector>

namespace vorla {
namespace {

// QDataStream writes big-endian by default, so the marks lie in the bytes as the letters beside
// them. Requests and replies open differently, so that neither is taken for the other.
constexpr quint32 requestMark = 0x56545752; // "VTWR"
constexpr quint32 replyMark = 0x56545741;   // "VTWA"
constexpr quint32 endMark = 0x56544e44;     // "VTND"
// Deeper than any path the system takes: a tree that claims more is not one.
constexpr int deepest = 4096;

// Writes a node, then what is below it, calling itself for each child. A folder holding one file
// "a" with the contents "hi" takes 22 bytes: 1 for the folder flag, 8 for the count, 4 + 2 for the
// name in UTF-16, 1 for the file flag, 4 + 2 for the contents.
QDataStream &operator<<(QDataStream &stream, const FileWrapper &tree) {
    stream << tree.isDirectory();
    if (!tree.isDirectory())
        return stream << tree.regularFileContents();
    stream << quint64(tree.fileWrappers().size());
    for (const auto &[name, child] : tree.fileWrappers())
        stream << name << child;
    return stream;
}

// A file's contents as QDataStream wrote them (a 32-bit length, then the bytes), referring to the bytes the stream
// reads from rather than copied.
std::optional<QByteArray> contentsIn(QDataStream &stream, const QByteArray &bytes) {
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    // The length QDataStream writes for a null array; no bytes follow it.
    if (length == 0xffffffff)
        return QByteArray();
    // The position serves as an offset into `bytes` only because the stream reads from a buffer
    // over those same bytes.
    const qint64 start = stream.device()->pos();
    // The length is checked before anything refers to the bytes: with 100 bytes and contents
    // starting at 40, 60 is accepted and 61 refused. The seek steps over the contents, so that the
    // next read starts at the next node.
    if (length > bytes.size() - start || !stream.device()->seek(start + length))
        return std::nullopt;
    return QByteArray::fromRawData(bytes.constData() + start, qsizetype(length));
}

// Reads what operator<< wrote, calling itself for each child. The root has depth 0, so a node at
// depth 4096 is still read and one at 4097 refused, which bounds the recursion on the stack.
std::optional<FileWrapper> readTree(QDataStream &stream, const QByteArray &bytes, int depth) {
    bool directory = false;
    stream >> directory;
    if (stream.status() != QDataStream::Ok || depth > deepest)
        return std::nullopt;
    if (!directory) {
        const std::optional<QByteArray> contents = contentsIn(stream, bytes);
        return contents ? std::optional(FileWrapper::regularFile(*contents)) : std::nullopt;
    }
    quint64 count = 0;
    stream >> count;
    FileWrapper::Children children;
    // Nothing is reserved for the count, which may claim more than the bytes hold: the first child
    // that can't be read ends the loop.
    for (quint64 index = 0; index < count && stream.status() == QDataStream::Ok; ++index) {
        QString name;
        stream >> name;
        std::optional<FileWrapper> child = readTree(stream, bytes, depth + 1);
        if (!child)
            return std::nullopt;
        // Where a name comes twice, the later child replaces the earlier.
        children.insert_or_assign(name, std::move(*child));
    }
    // Catches a count that could not be read: it leaves 0, which would otherwise pass for an empty
    // folder.
    return stream.status() == QDataStream::Ok ? std::optional(FileWrapper::directory(std::move(children)))
                                              : std::nullopt;
}

void writeFingerprint(QDataStream &stream, const std::optional<FileTreeFingerprint> &fingerprint) {
    stream << fingerprint.has_value();
    if (!fingerprint)
        return;
    stream << quint64(fingerprint->entries().size());
    for (const FileTreeFingerprint::Entry &entry : fingerprint->entries())
        stream << entry.path << quint8(entry.kind) << entry.fileNumber << entry.size << entry.modifiedSeconds
               << entry.modifiedNanoseconds << qint32(entry.listingError);
}

// None means either that no fingerprint was sent or that it was bad; only `valid` tells which, so
// callers must check it. A flag already cleared by an earlier part gives none too.
std::optional<FileTreeFingerprint> readFingerprint(QDataStream &stream, bool &valid) {
    bool present = false;
    stream >> present;
    if (!present)
        return std::nullopt;
    quint64 count = 0;
    stream >> count;
    std::vector<FileTreeFingerprint::Entry> entries;
    for (quint64 index = 0; index < count && stream.status() == QDataStream::Ok; ++index) {
        FileTreeFingerprint::Entry entry;
        quint8 kind = 0;
        qint32 listingError = 0;
        stream >> entry.path >> kind >> entry.fileNumber >> entry.size >> entry.modifiedSeconds >>
            entry.modifiedNanoseconds >> listingError;
        // The bound is the highest kind accepted: a kind numbered above it would be refused until
        // the bound is moved.
        if (kind > quint8(FileTreeFingerprint::Kind::other))
            valid = false;
        entry.kind = FileTreeFingerprint::Kind(kind);
        entry.listingError = listingError;
        entries.push_back(std::move(entry));
    }
    // An entry cut short has already been added by now, and is dropped here with the rest. A
    // fingerprint without entries is refused as well; having none is sent as an absent one.
    if (stream.status() != QDataStream::Ok || entries.empty())
        valid = false;
    return valid ? std::optional(FileTreeFingerprint::fromEntries(std::move(entries))) : std::nullopt;
}

void writeVolume(QDataStream &stream, const std::optional<Volume> &volume) {
    stream << volume.has_value();
    if (volume)
        stream << volume->mountPoint << volume->fileSystemType << volume->readOnly << volume->disk
               << quint8(volume->identity) << volume->mountId << volume->label << volume->device << volume->size
               << volume->listedMountId;
}

// Gives a volume back even when its identity is out of range or the stream ran out, so the result
// counts only once `valid` and the end mark are checked.
std::optional<Volume> readVolume(QDataStream &stream, bool &valid) {
    bool present = false;
    stream >> present;
    if (!present)
        return std::nullopt;
    Volume volume;
    quint8 identity = 0;
    stream >> volume.mountPoint >> volume.fileSystemType >> volume.readOnly >> volume.disk >> identity >>
        volume.mountId >> volume.label >> volume.device >> volume.size >> volume.listedMountId;
    if (identity > quint8(Volume::Identity::deviceNameOnly))
        valid = false;
    volume.identity = Volume::Identity(identity);
    return volume;
}

// The flag keeps an absent text apart from an empty one.
void writeText(QDataStream &stream, const std::optional<QString> &text) {
    stream << text.has_value();
    if (text)
        stream << *text;
}

std::optional<QString> readText(QDataStream &stream) {
    bool present = false;
    stream >> present;
    if (!present)
        return std::nullopt;
    QString text;
    stream >> text;
    return text;
}

void writeRules(QDataStream &stream, const std::optional<SaveChecks::Rules> &rules) {
    stream << rules.has_value();
    if (!rules)
        return;
    stream << quint8(rules->place);
    writeVolume(stream, rules->was);
    writeFingerprint(stream, rules->known);
    writeFingerprint(stream, rules->kept);
}

std::optional<SaveChecks::Rules> readRules(QDataStream &stream, bool &valid) {
    bool present = false;
    stream >> present;
    if (!present)
        return std::nullopt;
    SaveChecks::Rules rules;
    quint8 place = 0;
    stream >> place;
    if (place > quint8(SaveChecks::Place::inPlace))
        valid = false;
    rules.place = SaveChecks::Place(place);
    rules.was = readVolume(stream, valid);
    // Both fingerprints have the same form, so reading them in the wrong order would go unnoticed.
    rules.known = readFingerprint(stream, valid);
    rules.kept = readFingerprint(stream, valid);
    return rules;
}

void writeFindings(QDataStream &stream, const std::optional<SaveChecks::Findings> &findings) {
    stream << findings.has_value();
    if (!findings)
        return;
    stream << quint8(findings->whereabouts) << findings->changedOutside;
    writeText(stream, findings->denial);
    writeVolume(stream, findings->volume);
    writeText(stream, findings->spelledOnDisk);
}

std::optional<SaveChecks::Findings> readFindings(QDataStream &stream, bool &valid) {
    bool present = false;
    stream >> present;
    if (!present)
        return std::nullopt;
    SaveChecks::Findings findings;
    quint8 whereabouts = 0;
    stream >> whereabouts >> findings.changedOutside;
    if (whereabouts > quint8(SaveChecks::Whereabouts::perhapsAnotherDisk))
        valid = false;
    findings.whereabouts = SaveChecks::Whereabouts(whereabouts);
    findings.denial = readText(stream);
    findings.volume = readVolume(stream, valid);
    findings.spelledOnDisk = readText(stream);
    return findings;
}

// Must be the last read. The stream keeps an earlier error, so this one check also covers the
// reads before it whose status nobody looked at.
bool endsWhole(QDataStream &stream) {
    quint32 mark = 0;
    stream >> mark;
    return stream.status() == QDataStream::Ok && mark == endMark;
}

} // namespace

bool TreeWritingProtocol::send(QIODevice &device, const Request &request) {
    QDataStream stream(&device);
    stream << requestMark << request.path << request.marker << quint8(request.previous) << quint32(request.fileUser)
           << quint32(request.fileGroup) << quint8(request.turn);
    writeRules(stream, request.checks);
    stream << request.tree << endMark;
    // True means the device took the bytes, not that the other end has read them.
    return stream.status() == QDataStream::Ok;
}

std::optional<TreeWritingProtocol::Request> TreeWritingProtocol::receiveRequest(const QByteArray &bytes) {
    // The buffer shares the data of `bytes` and is needed only while reading: file contents point
    // into that data, not to the buffer.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    quint32 mark = 0;
    Request request;
    quint8 previous = 0;
    quint32 fileUser = 0;
    quint32 fileGroup = 0;
    quint8 turn = 0;
    stream >> mark >> request.path >> request.marker >> previous >> fileUser >> fileGroup >> turn;
    // Numbers are checked before they are cast to their enums, and a wrong mark ends the reading
    // before any rules or tree are parsed.
    if (stream.status() != QDataStream::Ok || mark != requestMark ||
        previous > quint8(FileWrapper::Previous::moveToTrash) || turn > quint8(Request::Turn::afterAnother))
        return std::nullopt;
    request.previous = FileWrapper::Previous(previous);
    request.fileUser = fileUser;
    request.fileGroup = fileGroup;
    request.turn = Request::Turn(turn);
    bool valid = true;
    request.checks = readRules(stream, valid);
    std::optional<FileWrapper> tree = readTree(stream, bytes, 0);
    if (!valid || !tree || !endsWhole(stream))
        return std::nullopt;
    request.tree = std::move(*tree);
    return request;
}

bool TreeWritingProtocol::send(QIODevice &device, const Reply &reply) {
    QDataStream stream(&device);
    stream << replyMark;
    writeFingerprint(stream, reply.written);
    // Sent without a flag: an empty text stands for no failure.
    stream << reply.failure;
    writeFingerprint(stream, reply.newVersionKept);
    writeFindings(stream, reply.findings);
    stream << endMark;
    return stream.status() == QDataStream::Ok;
}

// QDataStream itself doesn't wait for more data: on a device still being filled, bytes yet to come
// look like a reply cut short.
std::optional<TreeWritingProtocol::Reply> TreeWritingProtocol::receiveReply(QIODevice &device) {
    QDataStream stream(&device);
    quint32 mark = 0;
    stream >> mark;
    if (stream.status() != QDataStream::Ok || mark != replyMark)
        return std::nullopt;
    bool valid = true;
    Reply reply;
    reply.written = readFingerprint(stream, valid);
    stream >> reply.failure;
    reply.newVersionKept = readFingerprint(stream, valid);
    reply.findings = readFindings(stream, valid);
    // Neither written nor failed, it says why the user is asked.
    if (!valid || !endsWhole(stream) || (!reply.written && reply.failure.isEmpty() && !reply.findings))
        return std::nullopt;
    return reply;
}

} // namespace vorla
