#pragma once
// Latin-1 text files with CR LF line ends: one byte per character, as project and work files are.
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cerrno>
#include <memory>

namespace kel {

// Reads lines ended by CR LF, a lone CR or a lone LF, without holding the whole file in memory.
class TextInFile {
public:
    // Only a regular file is opened (after following links): a FIFO would block for ever and a
    // device such as /dev/zero would never end.
    bool open(const QString& path);
    // Reads an open device the caller keeps.
    void open(QIODevice& device);
    QString errorString() const { return error_.isEmpty() ? device_->errorString() : error_; }
    // False at the end of the file or on a read error (see failed()).
    bool readLine(QString& line);
    bool atEnd();
    bool failed() const { return failed_; }
    void close() { device_->close(); }

private:
    bool fill();
    QFile file_;
    QIODevice* device_ = &file_;
    QString error_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool failed_ = false;
    bool eof_ = false;
};

// Writes through a temporary file that replaces the target only when everything was written.
class TextOutFile {
public:
    bool open(const QString& path);
    // Writes into an open device the caller keeps; commit only flushes.
    void open(QIODevice& device);
    QString errorString() const { return error_.isEmpty() ? device_->errorString() : error_; }
    // The system's number of the failure of commit (EIO when it gave none).
    int errorNumber() const { return errorNumber_ ? errorNumber_ : EIO; }
    void writeLine(const QString& line);
    void write(const QString& text);
    // Writes out what is still held; false (with errorString) when any write failed. The target
    // is replaced only by commit.
    bool finishWriting();
    // Commits the file; false (with errorString) when any write or the rename failed.
    bool commit();
    void cancel() { file_.cancelWriting(); }

private:
    void flush();
    QSaveFile file_;
    QIODevice* device_ = &file_;
    QByteArray pending_;
    QString error_;
    int errorNumber_ = 0;
    bool failed_ = false;
};

// A copy of `source` made beside `target` under a temporary name, which replaces the target only
// at commit, so that the target is replaced only by a whole copy and only when the caller wants.
// Each step gives 0, or the system's error number (EIO when it gave none) with its reason in
// `error`; the target is then as it was. A target that is a symbolic link is replaced as a link,
// never written through. Destroyed uncommitted, the copy is dropped.
class PendingCopy {
public:
    PendingCopy();
    ~PendingCopy();
    PendingCopy(const PendingCopy&) = delete;
    PendingCopy& operator=(const PendingCopy&) = delete;
    int write(const QString& source, const QString& target, QString& error);
    int commit(QString& error);

private:
    std::unique_ptr<QSaveFile> out_;
};

// Copies `source` over `target` at once (PendingCopy written and committed).
int CopyFileOver(const QString& source, const QString& target, QString& error);

// Makes a write past the file size limit fail with its reason (EFBIG), as a full disk does, in
// place of the signal that would end the program without a word. Called once at start.
void ReportFileSizeLimitAsWriteError();

QByteArray ToLatin1(const QString& text);
// Whether every character of `text` has its own Latin-1 byte.
bool FitsLatin1(const QString& text);

}  // namespace kel
