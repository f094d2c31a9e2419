/*
 * Reads and writes Latin-1 text in 64 KiB steps. TextInFile keeps a byte buffer and a read
 * position: atEnd() and readLine() refill it through fill(), which drops the bytes already
 * consumed. TextOutFile collects encoded text in pending_ and writes it out once it reaches a
 * chunk. The first failed write is kept and later writes are dropped, and commit() renames the
 * QSaveFile only when no write failed. PendingCopy splits a file copy into write() and commit(),
 * and CopyFileOver runs both.
 */
#include "TextFile.h"

#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace kel {

namespace {
// 65536 bytes: the read step, the size at which held output is written, and the copy's step.
constexpr qsizetype kChunk = 64 * 1024;
}

void ReportFileSizeLimitAsWriteError()
{
    // The setting is process-wide and stays for the life of the program.
    std::signal(SIGXFSZ, SIG_IGN);
}

QByteArray ToLatin1(const QString& text)
{
    // Characters beyond Latin-1 cannot be kept in these files; they become "?".
    return text.toLatin1();
}

bool FitsLatin1(const QString& text)
{
    // Iterates UTF-16 units, so a character outside the BMP comes as two surrogates, both above
    // 0xFF, and gives false.
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

bool TextInFile::open(const QString& path)
{
    device_ = &file_;
    error_.clear();
    file_.setFileName(path);
    const QFileInfo info(path);
    // A path that does not exist passes this check and fails in open below, with error_ empty, so
    // errorString() gives the QFile's reason.
    if (info.exists() && !info.isFile()) {
        error_ = QStringLiteral("Not a regular file");
        return false;
    }
    if (!file_.open(QIODevice::ReadOnly))
        return false;
    buffer_.clear();
    pos_ = 0;
    failed_ = false;
    eof_ = false;
    return true;
}

void TextInFile::open(QIODevice& device)
{
    device_ = &device;
    error_.clear();
    buffer_.clear();
    pos_ = 0;
    failed_ = false;
    eof_ = false;
}

bool TextInFile::fill()
{
    if (eof_)
        return false;
    buffer_.remove(0, pos_);
    pos_ = 0;
    const QByteArray more = device_->read(kChunk);
    if (more.isEmpty()) {
        // eof_ sticks: after one empty read, fill() never reads again and atEnd() stays true.
        eof_ = true;
        // Read errors are recorded only for the file opened here, never for a caller's device.
        if (file_.error() != QFileDevice::NoError && device_ == &file_)
            failed_ = true;
        return false;
    }
    buffer_.append(more);
    return true;
}

bool TextInFile::atEnd()
{
    if (pos_ < buffer_.size())
        return false;
    return !fill();
}

bool TextInFile::readLine(QString& line)
{
    // Checking the end first means a file ending in a line end gives no extra empty line: "a\r\n"
    // yields "a", then false.
    if (atEnd())
        return false;
    QByteArray bytes;
    for (;;) {
        qsizetype i = pos_;
        const qsizetype n = buffer_.size();
        while (i < n && buffer_[i] != '\r' && buffer_[i] != '\n')
            ++i;
        bytes.append(buffer_.constData() + pos_, i - pos_);
        pos_ = i;
        if (i < n) {
            const char end = buffer_[i];
            ++pos_;
            if (end == '\r') {
                // A CR that is the buffer's last byte makes one more chunk be read, so "abc\r" +
                // "\nxyz" is one line "abc", not "abc" and an empty line.
                if (pos_ >= buffer_.size())
                    fill();
                if (pos_ < buffer_.size() && buffer_[pos_] == '\n')
                    ++pos_;
            }
            break;
        }
        // With no line end in the buffer, the partial line stays in bytes and the next chunk is
        // scanned; at the end of the file, the last unterminated line is returned.
        if (!fill())
            break;
    }
    line = QString::fromLatin1(bytes);
    return true;
}

bool TextOutFile::open(const QString& path)
{
    errorNumber_ = 0;
    device_ = &file_;
    file_.setFileName(path);
    failed_ = false;
    error_.clear();
    pending_.clear();
    // Unbuffered, so that every write reaches the system and a write cut short (a full disk, a
    // size limit) fails here with its reason; a buffered file could leave its last flush to the
    // commit, which then renames a cut file over the target.
    errno = 0;
    if (file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    errorNumber_ = errno;
    return false;
}

void TextOutFile::open(QIODevice& device)
{
    errorNumber_ = 0;
    device_ = &device;
    failed_ = false;
    error_.clear();
    pending_.clear();
}

void TextOutFile::write(const QString& text)
{
    pending_.append(ToLatin1(text));
    if (pending_.size() >= kChunk) {
        flush();
    }
}

namespace {

// Qt says "Unknown error" for a write cut short (a full disk, a size limit); the system knows why.
QString WriteFailure(const QFileDevice& file, int systemError)
{
    const QString qt = file.errorString();
    if (systemError != 0
        && (file.error() == QFileDevice::NoError || qt.isEmpty() || qt == QLatin1String("Unknown error")))
        return QString::fromLocal8Bit(std::strerror(systemError));
    return qt;
}

}  // namespace

void TextOutFile::flush()
{
    // After the first failure, held bytes are thrown away without writing, so error_ keeps the
    // first reason.
    if (!failed_) {
        errno = 0;
        const qint64 written = device_->write(pending_);
        // errno is read at once, before any other call can change it.
        const int systemError = errno;
        if (written != pending_.size()) {
            failed_ = true;
            errorNumber_ = systemError;
            error_ = device_ == &file_ ? WriteFailure(file_, systemError) : device_->errorString();
        }
    }
    pending_.clear();
}

void TextOutFile::writeLine(const QString& line)
{
    write(line);
    write(QStringLiteral("\r\n"));
}

bool TextOutFile::finishWriting()
{
    if (!pending_.isEmpty())
        flush();
    return !failed_;
}

bool TextOutFile::commit()
{
    if (!pending_.isEmpty())
        flush();
    // A caller's device is never renamed or closed: the result only tells whether every write went
    // through.
    if (device_ != &file_)
        return !failed_;
    if (failed_) {
        // Committing a cancelled QSaveFile removes its temporary file and leaves the target as it
        // was.
        file_.cancelWriting();
        file_.commit();
        return false;
    }
    errno = 0;
    if (!file_.commit()) {
        errorNumber_ = errno;
        error_ = WriteFailure(file_, errorNumber_);
        return false;
    }
    return true;
}

PendingCopy::PendingCopy() = default;

PendingCopy::~PendingCopy()
{
    // Only a copy written and not yet committed is held here, and it is dropped.
    if (out_)
        out_->cancelWriting();
}

int PendingCopy::write(const QString& source, const QString& target, QString& error)
{
    // A copy from an earlier write() that was never committed is dropped before the new one
    // starts.
    out_.reset();
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return EIO;
    }
    // A link in the target's place goes, and the copy takes its name: writing through it would
    // overwrite whatever it points at.
    if (QFileInfo(target).isSymLink()) {
        QFile link(target);
        errno = 0;
        if (!link.remove()) {
            const int systemError = errno;
            error = link.errorString();
            return systemError ? systemError : EIO;
        }
    }
    auto out = std::make_unique<QSaveFile>(target);
    // Unbuffered, so that a write cut short fails at once with the system's reason.
    errno = 0;
    if (!out->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int systemError = errno;
        error = out->errorString();
        return systemError ? systemError : EIO;
    }
    for (;;) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty())
            break;
        errno = 0;
        const qint64 written = out->write(chunk);
        const int systemError = errno;
        if (written != chunk.size()) {
            error = WriteFailure(*out, systemError);
            out->cancelWriting();
            return systemError ? systemError : EIO;
        }
    }
    // The loop above also stops when a read fails, so the source's error tells a read error from
    // the end of the file.
    if (in.error() != QFileDevice::NoError) {
        error = in.errorString();
        out->cancelWriting();
        return EIO;
    }
    out_ = std::move(out);
    return 0;
}

int PendingCopy::commit(QString& error)
{
    if (!out_)
        return 0;
    // Moving out first means commit happens at most once; a second commit() finds nothing and
    // returns 0.
    const std::unique_ptr<QSaveFile> out = std::move(out_);
    errno = 0;
    if (!out->commit()) {
        const int systemError = errno;
        error = WriteFailure(*out, systemError);
        return systemError ? systemError : EIO;
    }
    return 0;
}

int CopyFileOver(const QString& source, const QString& target, QString& error)
{
    PendingCopy copy;
    // When write() fails, nothing is committed, and the destructor drops any partial copy.
    if (const int number = copy.write(source, target, error))
        return number;
    return copy.commit(error);
}

}  // namespace kel
